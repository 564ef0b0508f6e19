// The document window's keyboard: key-downs before translation (the keys
// the window decides, then the hot keys, then caret movement with its goal
// column), key-up, typed characters as typing steps of the document,
// input-method units, the Alt keys with the Alt+keypad character entry,
// and inserting a character by its code.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/writing/CompletionPopup.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/editing/MultiRangeTyping.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeFormatting.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/tables/TableEditing.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/completion/WordCompletion.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Ticks.h"
#include "platform/text/CodePage.h"
#include "shell/docwindow/DocForm.h"
#include "shell/docwindow/FastNavForm.h"

namespace {

// Edit option: word completion offers words as they are typed.
constexpr Integer ZarizArazEnabledFlag = 0x1000;
// Words typed into encrypted documents are not collected for completion.
constexpr Integer ZarizArazSkipsEncryptedFlag = 0x4000;


bool IsModifierKey(Integer vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

// Whether the words typed into the document count for word completion.
bool CollectsTypedWords(const TDoc& doc) {
    return (Options.Edit.Flags & ZarizArazEnabledFlag) != 0 &&
           ((Options.Edit.Flags & ZarizArazSkipsEncryptedFlag) == 0 || doc.FormatIndex != 4);
}

bool IsNavigationKey(Integer vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

bool IsHighSurrogate(WideChar c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(WideChar c) { return c >= 0xDC00 && c < 0xE000; }

// The pictures code page 437 shows for the control codes 1 to 31.
constexpr WideChar OemPictures[31] = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
                                      0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
                                      0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
                                      0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr WideChar OptionalHyphenCode = 16;

// A placed line and where its box draws it, in document pixels.
struct TPlacedLine {
    TLine* Line = nullptr;
    POINT Origin{};
};

RECT BoxRect(const TBox& box) {
    POINT p{0, 0};
    box.OffsetToRoot(p);
    return RECT{p.x, p.y, p.x + (box.PixelRect.right - box.PixelRect.left),
                p.y + (box.PixelRect.bottom - box.PixelRect.top)};
}

// The placed line holding the caret, or nullptr.
TLine* CaretLine(TDoc& doc) {
    if (doc.Caret.Par < 0 || doc.Caret.Par >= doc.ParCount()) return nullptr;
    TDocPosition pos = doc.Caret;
    doc.EnsurePosPaginated(pos, false);
    const TPar* par = doc.Par(pos.Par);
    if (!par->Lines || par->Lines->Count() == 0) return nullptr;
    Integer index = pos.Line;
    if (index < 0 || index >= par->Lines->Count()) index = par->FindLineOfChar(pos.Offset, 0x7FFFFFFF, false);
    TLine* line = par->Lines->Get(std::clamp<Integer>(index, 0, par->Lines->Count() - 1));
    return IsLinePlaced(line) ? line : nullptr;
}

// The boxes holding placed lines of the story on a page, depth first.
void CollectLineBoxes(TDoc& doc, TBox* box, Integer story, std::vector<TBox*>& out) {
    bool has = false;
    for (TLine* line : box->Lines) {
        if (line != nullptr && line->Par != nullptr && doc.GetStoryOfPar(line->Par->Index) == story) has = true;
    }
    if (has && !(box->Flags & bfMergedContinuation)) out.push_back(box);
    for (TBox* child : box->Children) CollectLineBoxes(doc, child, story, out);
}

}  // namespace

// --- Key-down ------------------------------------------------------------------

bool TDocForm::CNKeyDown(WPARAM key, LPARAM) {
    if (CommandRunner().CustomizingToolbars || !IsReady()) return false;
    const Integer vk = static_cast<Integer>(key & 0xFF);
    if (IsNavigationKey(vk)) Doc->EndOvertypeMulSelection();
    if (!IsModifierKey(vk)) ++KeyDownCount;
    const TKeyShiftState shift = CurrentShiftState();
    LastKey = vk;
    // A key the hot keys take sends no character, so a mark left by the
    // last one must not swallow this key's character.
    THotKeyRunner& hotKeys = HotKeyRunner();
    if (!IsModifierKey(vk)) hotKeys.State &= static_cast<Byte>(~THotKeyRunner::hsKeyConsumed);
    if (ClipNameKey(vk, IsModifierKey(vk)) || CompletionKey(vk)) return true;
    if (!shift.Shift && !shift.Ctrl && !shift.Alt && InstancesKey(vk)) return true;
    if ((vk == VK_TAB || vk == VK_RETURN) && TableKey(vk, shift.Shift, shift.Ctrl || shift.Alt)) return true;
    if (!shift.Ctrl && !shift.Alt && ShapeKey(vk, shift.Shift)) return true;
    if ((vk == VK_TAB || vk == VK_BACK) && !shift.Ctrl && !shift.Alt && ListKey(vk, shift.Shift)) return true;
    if (hotKeys.ProcessKey(shift, static_cast<Byte>(vk))) return true;
    // Right Alt (AltGr) types characters: they come as character messages.
    if (shift.RightAlt && shift.Ctrl) return false;
    if (shift.Shift && vk != VK_SHIFT && vk != VK_CONTROL)
        State = IsNavigationKey(vk) ? (State | dsShiftExtend) : (State & ~dsShiftExtend);
    const bool vertical = vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN;
    if (!(vertical && !shift.Alt) && !IsModifierKey(vk)) GoalX = NoGoal;
    const bool handled = NavigationKey(vk, shift.Shift, shift.Ctrl, shift.Alt);
    if (vk != VK_PRIOR && vk != VK_NEXT) PageCaretRect = RECT{};
    State &= ~dsShiftExtend;
    return handled;
}

bool TDocForm::InstancesKey(Integer vk) {
    if (vk != VK_RETURN || (Options.Edit.Flags & efEnterSelectsInstances) == 0 || !Doc->OccurrencesShown()) return false;
    Doc->SelectOccurrences();
    Doc->RequestUIUpdate();
    return true;
}

bool TDocForm::TableKey(Integer vk, bool shift, bool otherModifier) {
    TDoc& doc = *Doc;
    if (otherModifier || !doc.SelectedShapes.Empty() || !doc.IsTablePar(doc.Caret.Par)) return false;
    if (vk == VK_RETURN) {
        // Enter at a row end adds a row after it; a paragraph break there
        // would have no cell to go to.
        if (shift || doc.HasSelection() || !doc.IsRowEndPar(doc.Caret.Par)) return false;
        doc.PerformOperation(otInsertTableRowsBelow, {});
    } else if (shift) {
        // Tab goes to the next cell (adding a row after the last one),
        // Shift+Tab to the previous one.
        GoToPreviousCell(doc, doc.Caret.Par);
    } else {
        doc.PerformOperation(otTableEditAtCaret, {});
    }
    doc.ScrollCaretIntoView(4);
    doc.InvalidateWindow();
    return true;
}

bool TDocForm::ShapeKey(Integer vk, bool shift) {
    TDoc& doc = *Doc;
    if (doc.HasSelection() || doc.SelectedShapes.Empty()) return false;
    if (vk == VK_TAB) {
        SelectNextShape(!shift);
        return true;
    }
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN) return false;
    NudgeSelectedShapes(vk, shift);
    return true;
}

void TDocForm::SelectNextShape(bool forward) {
    TDoc& doc = *Doc;
    // The floating shapes of the main text and the notes in reading order:
    // by page, then top, then left, then anchor paragraph.
    struct TPlaced {
        Integer Page;
        RECT Rect;
        Integer Par;
        TShape* Shape;
    };
    std::vector<TPlaced> order;
    for (Integer i = 0; i < doc.Pages.Count(); ++i)
        for (TShape* shape : doc.Pages[i]->Shapes) {
            if (shape->Layer != 0 || shape->AnchorPar == nullptr) continue;
            if (doc.GetStoryOfPar(shape->AnchorPar->Index) == stHeadersFooters) continue;
            order.push_back({i, shape->PageRect, shape->AnchorPar->Index, shape});
        }
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(), [](const TPlaced& a, const TPlaced& b) {
        if (a.Page != b.Page) return a.Page < b.Page;
        if (a.Rect.top != b.Rect.top) return a.Rect.top < b.Rect.top;
        if (a.Rect.left != b.Rect.left) return a.Rect.left < b.Rect.left;
        return a.Par < b.Par;
    });
    const auto current = std::find_if(order.begin(), order.end(),
                                      [&](const TPlaced& p) { return p.Shape == doc.SelectedShapes[0]; });
    const Integer count = static_cast<Integer>(order.size());
    Integer at = current == order.end() ? (forward ? -1 : 0) : static_cast<Integer>(current - order.begin());
    at = (at + (forward ? 1 : count - 1)) % count;
    TShape* next = order[std::size_t(at)].Shape;
    doc.SelectedShapes.Clear();
    doc.SelectedShapes.Add(next);
    {
        TStateFlagScope keep(doc, sfKeepSelectedShapes);
        if (next->AnchorPar->Index != doc.Caret.Par) doc.SetCaretAt(next->AnchorPar->Index, next->AnchorOffset, -1, 0);
    }
    doc.RequestUIUpdate();
    doc.InvalidateWindow();
}

void TDocForm::NudgeSelectedShapes(Integer vk, bool resize) {
    TDoc& doc = *Doc;
    // 20 twips a key; after two seconds of holding the keys, 160.
    const Cardinal now = GetTickCount();
    if (NudgeStart == 0) NudgeStart = now;
    const Integer step = now - NudgeStart > 2000 ? 160 : 20;
    const bool draft = doc.ViewMode == vmDraft || doc.ViewMode == vmDraftWrapped;
    TList<TShape> shapes;
    std::vector<std::unique_ptr<TShapeProps>> aligned;
    TFormatShapesData data;
    for (TShape* shape : doc.SelectedShapes) {
        if (shape->Props == nullptr || shape->Props->WrapType == wtInline) continue;
        const TShapeProps& props = *shape->Props;
        const RECT r = props.PositionRect;
        if (r.left == UndefinedAttr) continue;
        if (resize) {
            // Right and Up grow, Left and Down shrink, on both sides; the
            // width keeps the shape's proportion.
            const Integer width = r.right - r.left, height = r.bottom - r.top;
            const Integer dy = vk == VK_RIGHT || vk == VK_UP ? step : -step;
            const Integer dx = height > 0 ? static_cast<Integer>(std::lround(double(dy) * width / height)) : dy;
            const Integer w = width + 2 * dx, h = height + 2 * dy;
            if (w < 360 || w > 31680 || h < 360 || h > 31680) continue;
            shape->PendingRect = RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
        } else if (draft) {
            // The draft views place shapes left, centred or right.
            if (vk != VK_LEFT && vk != VK_RIGHT) continue;
            const Integer posh = std::clamp<Integer>(props.GetProp(spPosH), 1, 3);
            const Integer to = std::clamp<Integer>(posh + (vk == VK_RIGHT ? 1 : -1), 1, 3);
            if (to == props.GetProp(spPosH)) continue;
            auto changed = std::make_unique<TShapeProps>();
            changed->Assign(props);
            changed->SetProp(spPosH, to);
            data.Props.push_back(changed.get());
            aligned.push_back(std::move(changed));
        } else {
            // A shape aligned to its frame keeps its place, as it does
            // under the mouse.
            if (props.GetProp(spPosH) > 0 || props.GetProp(spPosV) > 0) continue;
            const Integer dx = vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
            const Integer dy = vk == VK_UP ? -step : vk == VK_DOWN ? step : 0;
            shape->PendingRect = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        }
        shapes.Add(shape);
    }
    if (shapes.Count() == 0) return;
    Byte mode = resize ? fsmResize : draft ? fsmProperties : fsmMove;
    doc.PerformOperation(otFormatShapes, {&shapes, &mode, &data});
}

bool TDocForm::ListKey(Integer vk, bool shift) {
    TDoc& doc = *Doc;
    if (doc.HasSelection() || !doc.SelectedShapes.Empty() || doc.Caret.Offset != 0) return false;
    TCommandRunner& manager = CommandRunner();
    if (Options.Edit.Flags & efTabChangesListLevels) {
        // Tab moves the item a level down (Shift+Tab up); Backspace moves it
        // up while it is below the first level.
        const Integer id = vk == VK_TAB && !shift ? cmDemoteListItem : cmPromoteListItem;
        if (vk == VK_TAB ? manager.IsEnabled(cmPromoteListItem) || manager.IsEnabled(cmDemoteListItem)
                         : manager.IsEnabled(cmPromoteListItem)) {
            if (manager.IsEnabled(id)) manager.Execute(id);
            return true;
        }
    }
    // Backspace at the start of a list item takes it out of its list
    // rather than joining it to the paragraph above.
    if (vk != VK_BACK || doc.Par(doc.Caret.Par)->Format[psList] == 0) return false;
    if (doc.ConfirmDirectListFormatting()) doc.PerformOperation(otRemoveListFromSelection, {});
    return true;
}

void TDocForm::WMKeyDown(WPARAM key) {
    const Integer vk = static_cast<Integer>(key & 0xFF);
    if (vk != VK_CONTROL) CtrlReleasedAt = 0;
    if (CommandRunner().CustomizingToolbars || !IsReady()) return;
    if (vk == VK_CONTROL && DragsOwnSelection()) {
        // Ctrl during the window's own drag: the drop copies.
        State |= dsDragCopy;
        ApplyCursor(dcDupText);
        ShowDragStatus();
    }
    if (vk == VK_ESCAPE && !(State & dsMainWindowMark)) {
        if (Doc->IsMouseOperationActive()) {
            WMCancelMode();
        } else if (Doc->PrintPreview) {
            CommandRunner().Execute(290);
        }
    }
    if (vk == VK_ESCAPE) {
        Doc->EndOvertypeMulSelection();
        UpdateCaretWanted();
        State &= ~dsMainWindowMark;
    }
}

void TDocForm::WMKeyUp(WPARAM key) {
    KeyDownCount = 0;
    NudgeStart = 0;
    if ((key & 0xFF) != VK_CONTROL) {
        CtrlReleasedAt = 0;
        return;
    }
    if (CommandRunner().CustomizingToolbars || !IsReady()) return;
    if (DragsOwnSelection()) {
        // Ctrl let go during the window's own drag: the drop moves again.
        State &= ~dsDragCopy;
        ApplyCursor(dcDragText);
        ShowDragStatus();
        return;
    }
    CountCtrlRelease();
}

void TDocForm::CountCtrlRelease() {
    // Three quick releases of Ctrl alone open Fast Navigation.
    const bool alone = (GetKeyState(VK_SHIFT) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
    if (Doc->EditedHeaderFooter != nullptr || !alone || (Options.Edit.Flags & efNoFastNavigation) != 0 ||
        GetCapture() != 0) {
        CtrlReleasedAt = 0;
        return;
    }
    const Cardinal now = GetTickCount();
    if (CtrlReleasedAt == 0 || now - CtrlReleasedAt > GetDoubleClickTime()) {
        CtrlReleasedAt = now;
        CtrlReleases = 1;
    } else if (CtrlReleases > 1) {
        CtrlReleasedAt = 0;
        ExecuteFastNavigationDialog(*Doc);
    } else {
        CtrlReleasedAt = now;
        ++CtrlReleases;
    }
}

bool TDocForm::DragsOwnSelection() const {
    return (State & (dsSelDrag | dsDropCaret)) == (dsSelDrag | dsDropCaret) && (State & dsOleDrag) == 0;
}

// --- Caret movement ----------------------------------------------------------

bool TDocForm::NavigationKey(Integer vk, bool shift, bool ctrl, bool alt) {
    const bool extend = (State & dsShiftExtend) != 0;
    switch (vk) {
        case VK_CAPITAL:
        case VK_NUMLOCK: {
            // The lock keys click (not while they repeat), and the next
            // character typed may warn that one of them was pressed.
            TSoundManager* sounds = GetSoundManager();
            if (KeyDownCount <= 1 && sounds != nullptr && sounds->KeySoundsEnabled())
                PlayEventSound(vk == VK_CAPITAL ? seCapsLockKey : seNumLockKey);
            State |= vk == VK_CAPITAL ? dsCapsLockPressed : dsNumLockPressed;
            return false;
        }
        default: break;
    }
    if (!IsNavigationKey(vk)) return false;
    if (alt && (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN)) return false;
    TDoc& doc = *Doc;
    const bool selected = doc.HasSelection();
    const TDocRange* first = selected ? doc.Selection->GetItem(0) : nullptr;
    const TDocRange* last = selected ? doc.Selection->GetLast() : nullptr;
    const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
    const Integer storyFirst = doc.GetStoryFirstPar(story);
    const Integer storyLast = doc.GetStoryLastPar(story);
    TDocPosition target = doc.Caret;
    const Byte mode = extend ? 0 : 1;
    // Ctrl+Home in the main text shows the top of the document, not only
    // the caret; Ctrl+End brings the caret's line to the window's bottom,
    // or scrolls nothing when it shows already with the document's top.
    auto moveToStoryEdge = [&](bool end) {
        if (end) MakeDocPosition(storyLast, std::max<Integer>(0, doc.GetParLength(storyLast) - (extend ? 0 : 1)), target);
        else MakeDocPosition(storyFirst, 0, target);
        if (story != 0) {
            doc.MoveCaretByKey(target, mode);
            return;
        }
        doc.PushStateFlagOn(sfNoScrollToCaret);
        doc.MoveCaretByKey(target, mode);
        doc.PopStateFlag();
        if (!end) doc.ScrollToY(0);
        doc.ScrollCaretIntoView(end ? 7 : 0);
        // The caret goes where its line is now drawn.
        doc.RecreateCaret();
    };
    switch (vk) {
        case VK_PRIOR:
        case VK_NEXT:
            if (ctrl) {
                CommandRunner().Execute(vk == VK_PRIOR ? cmBrowsePrevious : cmBrowseNext);
                return true;
            }
            PageMove(vk == VK_NEXT, shift);
            return true;
        case VK_HOME:
            if (ctrl) {
                moveToStoryEdge(false);
                return true;
            }
            if (selected && !extend) doc.MoveCaretToSelectionStart();
            if (TLine* line = CaretLine(doc)) MakeDocPosition(doc.Caret.Par, line->FirstChar, target);
            break;
        case VK_END:
            if (ctrl) {
                moveToStoryEdge(true);
                return true;
            }
            if (selected && !extend) MakeDocPosition(last->End.Par, last->End.Offset, doc.Caret);
            if (TLine* line = CaretLine(doc)) {
                const bool before = line->IsParLastLine() || line->EndsWithBreak();
                MakeDocPosition(doc.Caret.Par, line->FirstChar + line->CharCount - (before ? 1 : 0), target);
            }
            break;
        case VK_LEFT:
            if (ctrl) {
                target = doc.GetPrevWordStart(doc.Caret);
            } else if (selected && !extend) {
                target = first->Start;
            } else if (doc.Caret.Offset > 0) {
                MakeDocPosition(doc.Caret.Par, doc.Caret.Offset - 1, target);
                if (SplitsSurrogatePair(doc, target)) --target.Offset;
            } else {
                Integer p = doc.Caret.Par - 1;
                while (p > storyFirst && doc.IsParHidden(p)) --p;
                if (p < storyFirst) return true;
                MakeDocPosition(p, doc.GetParLength(p) - 1, target);
            }
            break;
        case VK_RIGHT:
            if (ctrl) {
                target = doc.GetNextWordStart(doc.Caret);
            } else if (selected && !extend) {
                target = last->End;
            } else if (doc.Caret.Offset < doc.GetParLength(doc.Caret.Par) - 1) {
                MakeDocPosition(doc.Caret.Par, doc.Caret.Offset + 1, target);
                if (SplitsSurrogatePair(doc, target)) ++target.Offset;
            } else {
                Integer p = doc.Caret.Par + 1;
                while (p < storyLast && doc.IsParHidden(p)) ++p;
                if (p > storyLast) return true;
                MakeDocPosition(p, 0, target);
            }
            break;
        case VK_UP:
        case VK_DOWN:
            if (ctrl) {
                const bool up = vk == VK_UP;
                Integer p = doc.Caret.Par;
                if (up) {
                    if (doc.Caret.Offset == 0 || (extend && CompareDocPositions(doc.Caret, doc.Anchor) > 0)) --p;
                    while (p > storyFirst && doc.IsParHidden(p)) --p;
                    if (p < storyFirst) return true;
                    const bool toEnd = extend && CompareDocPositions(doc.Caret, doc.Anchor) > 0 && p < doc.Caret.Par;
                    MakeDocPosition(p, toEnd ? doc.GetParLength(p) - 1 : 0, target);
                } else {
                    ++p;
                    while (p < storyLast && doc.IsParHidden(p)) ++p;
                    if (p > storyLast) MakeDocPosition(storyLast, doc.GetParLength(storyLast) - 1, target);
                    else MakeDocPosition(p, 0, target);
                }
                break;
            }
            if (extend && !selected) GoalX = NoGoal;
            if (!LineAtGoal(vk == VK_DOWN, target)) return true;
            break;
        default: return false;
    }
    doc.MoveCaretByKey(target, mode);
    return true;
}

void TDocForm::TakeGoalColumn() {
    if (GoalX != NoGoal) return;
    TLine* line = CaretLine(*Doc);
    if (line == nullptr) return;
    const POINT origin = LineOrigin(*line);
    GoalOrigin = origin.x;
    GoalX = origin.x + Doc->ApplyZoom(line->GetCharX(Doc->Caret.Offset - line->FirstChar));
}

// The offset of a line nearest to the goal column.
namespace {

Integer OffsetAtGoal(TDoc& doc, TLine& line, Integer goal, bool extend) {
    const POINT origin = LineOrigin(line);
    Integer lastAllowed = line.CharCount;
    if (!extend && (line.IsParLastLine() || line.EndsWithBreak())) lastAllowed = std::max<Integer>(0, lastAllowed - 1);
    Integer k = 0;
    for (; k <= lastAllowed; ++k) {
        if (origin.x + doc.ApplyZoom(line.GetCharX(k)) >= goal) break;
    }
    if (k > lastAllowed) return line.FirstChar + lastAllowed;
    if (k > 0) {
        const Integer here = origin.x + doc.ApplyZoom(line.GetCharX(k));
        const Integer before = origin.x + doc.ApplyZoom(line.GetCharX(k - 1));
        if (goal - before < here - goal) --k;
    }
    return line.FirstChar + k;
}

}  // namespace

bool TDocForm::LineAtGoal(bool down, TDocPosition& target) {
    TDoc& doc = *Doc;
    TakeGoalColumn();
    TLine* line = CaretLine(doc);
    if (line == nullptr || GoalX == NoGoal) return false;
    const bool extend = (State & dsShiftExtend) != 0;
    TLine* found = nullptr;
    // The next or previous line of the same box.
    TBox* box = line->Box;
    const Integer at = box->Lines.IndexOf(line);
    for (Integer i = at + (down ? 1 : -1); i >= 0 && i < box->Lines.Count(); i += down ? 1 : -1) {
        if (box->Lines[i] != nullptr) {
            found = box->Lines[i];
            break;
        }
    }
    if (found == nullptr) {
        // The nearest box above or below, page by page.
        const Integer story = doc.GetStoryOfPar(line->Par->Index);
        const RECT here = BoxRect(*box);
        Integer page = box->Page != nullptr ? box->Page->PageIndex : 0;
        Integer extraPages = 0;
        while (found == nullptr && page >= 0) {
            if (page >= doc.Pages.Count()) {
                if (!down || doc.PaginationComplete || extraPages >= 4) break;
                doc.Paginate(doc.Pages.Count(), doc.Pages.Count() + 1);
                ++extraPages;
                if (page >= doc.Pages.Count()) break;
            }
            std::vector<TBox*> boxes;
            CollectLineBoxes(doc, doc.Pages[page], story, boxes);
            TBox* best = nullptr;
            Integer bestV = 0x7FFFFFFF, bestH = 0x7FFFFFFF;
            for (TBox* candidate : boxes) {
                if (candidate == box) continue;
                const RECT r = BoxRect(*candidate);
                const Integer v = down ? r.top - here.bottom : here.top - r.bottom;
                if (v < -1) continue;
                const Integer h = GoalX < r.left ? r.left - GoalX : GoalX > r.right ? GoalX - r.right : 0;
                if (v < bestV || (v == bestV && h < bestH)) {
                    best = candidate;
                    bestV = v;
                    bestH = h;
                }
            }
            if (best != nullptr) found = down ? FirstPlacedLine(best->Lines) : LastPlacedLine(best->Lines);
            page += down ? 1 : -1;
        }
    }
    if (found == nullptr) {
        // Nothing further: PgDn and Down stay on the last line at the goal.
        return false;
    }
    MakeDocPosition(found->Par->Index, OffsetAtGoal(doc, *found, GoalX, extend), target);
    target.Line = found->LineIndex;
    return true;
}

void TDocForm::PageMove(bool down, bool shift) {
    TDoc& doc = *Doc;
    const Byte mode = (State & dsShiftExtend) ? 0 : 1;
    const Integer y = doc.ScrollOrigin.y;
    const Integer maxY = std::max<Integer>(0, doc.DocumentExtent.cy - ClientSize.cy);
    const bool canScroll = down ? y < maxY : y > 0;
    TakeGoalColumn();
    if (canScroll) {
        if (PageCaretRect.right <= PageCaretRect.left) {
            doc.CalcCaretPos();
            PageCaretRect = RECT{doc.CaretX - doc.ScrollOrigin.x, doc.CaretY - doc.ScrollOrigin.y,
                                 doc.CaretX - doc.ScrollOrigin.x + doc.CaretWidth,
                                 doc.CaretY - doc.ScrollOrigin.y + doc.CaretHeight};
            if (PageCaretRect.top < 0 || PageCaretRect.bottom > ClientSize.cy) {
                const Integer h = doc.CaretHeight;
                PageCaretRect.top = down ? ClientSize.cy - 10 - h : 10;
                PageCaretRect.bottom = PageCaretRect.top + h;
            }
        }
        const Integer step = std::min<Integer>(ClientSize.cy * 9 / 10, down ? maxY - y : y);
        TDocPosition hit;
        POINT point{std::max<Integer>(0, std::min<Integer>(GoalX - doc.ScrollOrigin.x, ClientSize.cx - 1)),
                    PageCaretRect.top + (down ? step : -step)};
        const bool found = doc.PositionAtPoint(point, hit);
        doc.PushStateFlagOn(sfNoScrollToCaret);
        if (found) doc.MoveCaretByKey(hit, mode);
        doc.PopStateFlag();
        doc.ScrollToY(y + (down ? step : -step));
        doc.RecreateCaret();
    } else {
        const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
        TDocPosition target;
        if (!down) {
            MakeDocPosition(doc.GetStoryFirstPar(story), 0, target);
        } else {
            // The last line of the story at the goal column.
            const Integer lastPar = doc.GetStoryLastPar(story);
            MakeDocPosition(lastPar, doc.GetParLength(lastPar) - 1, target);
            doc.EnsurePosPaginated(target, false);
            const TPar* par = doc.Par(lastPar);
            if (par->Lines && par->Lines->Count() > 0) {
                TLine* line = par->Lines->Last();
                if (IsLinePlaced(line) && GoalX != NoGoal) {
                    MakeDocPosition(lastPar, OffsetAtGoal(doc, *line, GoalX, mode == 0), target);
                    target.Line = line->LineIndex;
                }
            }
        }
        doc.MoveCaretByKey(target, mode);
    }
    (void)shift;
}

// --- Typing ------------------------------------------------------------------

bool TDocForm::CNChar(Byte ansi, WideChar wide) {
    if (CommandRunner().CustomizingToolbars || !IsReady()) return false;
    THotKeyRunner& hotKeys = HotKeyRunner();
    // A character whose key ran a hot key (or an Alt+keypad entry) is not
    // typed.
    if (hotKeys.State & THotKeyRunner::hsKeyConsumed) {
        hotKeys.State &= static_cast<Byte>(~THotKeyRunner::hsKeyConsumed);
        return true;
    }
    WideChar unit = wide;
    if (unit == 0) {
        const char byte = static_cast<char>(ansi);
        if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) != 1) return false;
    }
    if (unit < 32) return false;
    if (LastKey < 32) LastKey = unit;
    InsertTypedUnit(unit);
    LastKey = 0;
    return true;
}

void TDocForm::WMImeChar(WideChar unit) {
    if (CommandRunner().CustomizingToolbars || !IsReady() || unit < 32) return;
    // Committed text goes in as typed: the document gives each character a
    // font that has it.
    InsertTypedUnit(unit);
}

namespace {

// The room left on the line after the caret (layout units) at which a
// typed character warns of the line's end.
constexpr Integer EndOfLineWarningRoom = 400;

// The click of a key by its virtual-key code (or the character typed):
// the space, the digits and the letters have sounds of their own when the
// scheme holds them.
Integer KeyClickEvent(Integer key) {
    if (key == ' ') return seSpaceKey;
    if (key >= '0' && key <= '9') return seDigitKey + (key - '0');
    if (key >= 'A' && key <= 'Z') return seLetterKey + (key - 'A');
    if (key >= 'a' && key <= 'z') return seLetterKey + (key - 'a');
    return seKeystroke;
}

}  // namespace

void TDocForm::PlayTypingWarning(WideChar typed) {
    TSoundManager* sounds = GetSoundManager();
    if (sounds == nullptr) return;
    const bool lockPressed = ((State & dsCapsLockPressed) != 0 && typed > 31) ||
                             ((State & dsNumLockPressed) != 0 && typed >= '0' && typed <= '9');
    if (lockPressed && sounds->HasSound(seLockKeyWarning)) {
        PlayEventSound(seLockKeyWarning);
        return;
    }
    if (Doc->HasSelection() || !sounds->HasSound(seEndOfLineWarning)) return;
    // Near the right end of a left-aligned or justified line.
    const TPar* par = Doc->Par(Doc->Caret.Par);
    if (par == nullptr || par->GetLineCount() == 0) return;
    const Integer alignment = par->Format[psAlignment];
    if (alignment != 0 && alignment != 3) return;
    const Integer lineIndex = par->FindLineOfChar(Doc->Caret.Offset, 0, true);
    if (lineIndex < 0 || lineIndex >= par->GetLineCount()) return;
    const TLine* line = par->Lines->Get(lineIndex);
    const Integer at = Doc->Caret.Offset - line->FirstChar;
    if (at < 0 || at > line->CharCount) return;
    const Integer left = qrv::TwipsToLayout(line->Width, Doc) - line->Positions[static_cast<std::size_t>(at)];
    if (left <= EndOfLineWarningRoom) PlayEventSound(seEndOfLineWarning);
}

void TDocForm::InsertTypedUnit(WideChar unit) {
    // The two halves of a character beyond the first plane are one typing
    // step: the first waits for the second.
    if (IsHighSurrogate(unit)) {
        pendingHighSurrogate_ = unit;
        return;
    }
    WideChar units[2] = {unit, 0};
    Integer count = 1;
    if (IsLowSurrogate(unit)) {
        if (pendingHighSurrogate_ == 0) return;
        units[0] = pendingHighSurrogate_;
        units[1] = unit;
        count = 2;
    }
    pendingHighSurrogate_ = 0;
    PlayTypingWarning(units[0]);
    State &= ~(dsCapsLockPressed | dsNumLockPressed);
    TMemory text;
    Word flags = 0;
    if (count == 1 && units[0] < 0x80) {
        text.AppendByte(static_cast<Byte>(units[0]));
    } else {
        text.AppendData(units, static_cast<Integer>(count * sizeof(WideChar)));
        flags = TDoc::iptWideText;
    }
    // The corrections after the character at the caret: at each range
    // typed into, or once at the caret.
    const bool correcting = count == 1 && (Options.AutocorrectFlags & acAsYouType) != 0;
    const bool capsLock = correcting && (GetKeyState(VK_CAPITAL) & 1) != 0;
    bool corrected = false;
    bool capsLockFixed = false;
    const auto correct = [&] {
        TAutocorrectEngine engine(*Doc, Options.AutocorrectFlags);
        engine.CapsLockOn = capsLock;
        corrected |= engine.Typed(units[0]);
        // A word typed with Caps Lock on by mistake was set right.
        capsLockFixed |= capsLock && !engine.CapsLockOn;
    };
    const auto soundCorrections = [&] {
        if (corrected) PlayEventSound(seAutoCorrect);
        if (capsLockFixed) SwitchCapsLockOff();
    };
    // Several selected ranges: the character replaces every one of them,
    // and the keys after it type at each of them, until a move ends that;
    // each range is corrected as it is typed into.
    if (TypeIntoRanges(*Doc, text, flags, correcting ? std::function<void()>(correct) : std::function<void()>())) {
        Doc->WritingTime.AddKeystroke(GetTickCount());
        ++Doc->WritingTime.TypedChars;
        soundCorrections();
        HideCompletion();
        return;
    }
    // Overwrite mode: the character after the caret is typed over, not a
    // paragraph mark or a break.
    bool overtyping = false;
    if (CommandRunner().OverwriteMode && !Doc->HasSelection()) {
        const TDocPosition caret = Doc->Caret;
        const TMemory& codes = Doc->Par(caret.Par)->Codes;
        overtyping = caret.Offset + 1 < codes.Size();
        if (overtyping && codes.Data()[caret.Offset] >= 32)
            Doc->Select(caret.Par, caret.Offset, caret.Par, caret.Offset + 1, slNoUIUpdate);
    }
    Doc->WritingTime.AddKeystroke(GetTickCount());
    ++Doc->WritingTime.TypedChars;
    const Cardinal before = Doc->GetLastOperationId();
    Doc->PerformOperation(otInsertTypedText, {&text, &flags});
    if (Doc->GetLastOperationId() != before && Doc->UndoIndex >= 0) {
        TOperation* step = Doc->UndoHistory[Doc->UndoIndex];
        if (units[0] == ' ') step->SeparatorStep = 1;
        else step->CharStep = 1;
        if (TSoundManager* sounds = GetSoundManager()) {
            const Integer key = LastKey != 0 ? LastKey : units[0];
            Integer event = KeyClickEvent(key);
            if (overtyping && sounds->HasSound(seOvertyping)) event = seOvertyping;
            if (event == seOvertyping || sounds->KeySoundsEnabled()) {
                if (!sounds->HasSound(event)) event = seKeystroke;
                PlayEventSound(event, KeyDownCount > 1 && key == LastSoundKey);
                LastSoundKey = key;
            }
        }
        // The correction after a word is a step of its own: one undo takes
        // it back and leaves the typed text.
        if (correcting) {
            correct();
            soundCorrections();
        }
        if (count == 1 && CollectsTypedWords(*Doc) && TAutocorrectEngine::TriggersCorrection(units[0]))
            GetWordCompletion().CollectTypedWord(*Doc);
    }
    ScheduleCompletion(units[0]);
    UpdateClipNamePopup();
}

// --- Word completion ---------------------------------------------------------

void TDocForm::CaretPopupPlace(POINT& caret, POINT& below) {
    TDoc& doc = *Doc;
    doc.CalcCaretPos();
    caret = DocToClient(POINT{doc.CaretX, doc.CaretY});
    below = POINT{caret.x, caret.y + doc.CaretHeight};
    ::ClientToScreen(Handle(), caret);
    ::ClientToScreen(Handle(), below);
}

bool TDocForm::CompletesAfter(WideChar typed) {
    return (Options.Edit.Flags & ZarizArazEnabledFlag) != 0 && !TAutocorrectEngine::TriggersCorrection(typed) &&
           !CommandRunner().OverwriteMode && HandleAllocated();
}

void TDocForm::ScheduleCompletion(WideChar typed) {
    if (!CompletesAfter(typed)) {
        HideCompletion();
        return;
    }
    completionTyped_ = typed;
    completionOperation_ = Doc->GetLastOperationId();
    completionCaret_ = Doc->Caret;
    SetTimer(Handle(), CompletionTimer, CompletionDelayMs, nullptr);
}

void TDocForm::CancelPendingCompletion() {
    if (completionTyped_ == 0) return;
    completionTyped_ = 0;
    if (HandleAllocated()) KillTimer(Handle(), CompletionTimer);
}

void TDocForm::RunPendingCompletion(bool waitForLists) {
    if (completionTyped_ == 0) return;
    const WideChar typed = completionTyped_;
    CancelPendingCompletion();
    // A click, a command or a key since the character moved on from the
    // word as it was typed.
    if (!IsReady() || Doc->GetLastOperationId() != completionOperation_ ||
        CompareDocPositions(Doc->Caret, completionCaret_) != 0)
        return;
    if (!waitForLists && CompletesAfter(typed) && !GetWordCompletion().ListsReadFor(*Doc)) {
        completionTyped_ = typed;
        SetTimer(Handle(), CompletionTimer, CompletionListsPollMs, nullptr);
        return;
    }
    UpdateCompletion(typed);
}

void TDocForm::UpdateCompletion(WideChar typed) {
    if (!CompletesAfter(typed)) {
        HideCompletion();
        return;
    }
    TWordCompletion& completion = GetWordCompletion();
    completion.AddedLength = Options.Edit.ZarizArazSuggAddedLength > 0 ? Options.Edit.ZarizArazSuggAddedLength : 2;
    const std::vector<WideString> words = completion.FindCandidates(*Doc);
    if (words.empty()) {
        HideCompletion();
        return;
    }
    // In the font of the text typed, under the caret's line from where the
    // typed part starts.
    if (!completionPopup_) {
        completionPopup_ = std::make_unique<TCompletionPopup>();
        completionPopup_->OnAccept = [this] { AcceptCompletion(); };
    }
    const TDocRange& range = completion.TypedRange();
    TCharFormat format;
    Doc->GetCharFormatAtPos(range.Start.Par, range.Start.Offset, format);
    const AnsiString face =
        FontManager != nullptr ? FontManager->Entry(format[csFont]).GetName(FontManager->Families()) : AnsiString();
    completionPopup_->SetFont(face, format[csSize], Doc->ZoomPercent, format[csBold] != 0, format[csItalic] != 0);
    const WideString typedText =
        Doc->GetTextW(TTextPart{range.Start.Par, range.Start.Offset, range.End.Offset - range.Start.Offset}, 0);
    POINT caret;
    POINT below;
    CaretPopupPlace(caret, below);
    if (!completionPopup_->Shown()) PlayEventSound(seZarizAraz);
    completionPopup_->ShowAt(POINT{below.x - completionPopup_->TextWidth(typedText) - 5, below.y}, caret.y, words);
}

void TDocForm::HideCompletion() {
    CancelPendingCompletion();
    if (completionPopup_ && completionPopup_->Shown()) completionPopup_->Hide();
}

void TDocForm::HideTypingPopups() {
    HideCompletion();
    HideClipNamePopup();
}

void TDocForm::AcceptCompletion() {
    if (!completionPopup_ || !completionPopup_->Shown()) return;
    const WideString chosen = completionPopup_->Selected();
    HideCompletion();
    GetWordCompletion().Accept(*Doc, chosen, CollectsTypedWords(*Doc));
    Doc->ScrollCaretIntoView(4);
}

bool TDocForm::CompletionKey(Integer vk) {
    const TKeyShiftState shift = CurrentShiftState();
    const bool plain = !shift.Shift && !shift.Ctrl && !shift.Alt;
    if (plain && (vk == VK_RETURN || vk == VK_UP || vk == VK_DOWN)) RunPendingCompletion();
    if (!completionPopup_ || !completionPopup_->Shown()) {
        if (!IsModifierKey(vk)) CancelPendingCompletion();
        return false;
    }
    if (plain && vk == VK_RETURN) {
        AcceptCompletion();
        return true;
    }
    if (plain && (vk == VK_UP || vk == VK_DOWN)) {
        completionPopup_->MoveSelection(vk == VK_UP ? -1 : 1);
        return true;
    }
    if (!IsModifierKey(vk)) HideCompletion();
    // Escape only closes the list.
    return plain && vk == VK_ESCAPE;
}

void TDocForm::InsertCharByCode(const AnsiString& given) {
    if (Doc == nullptr || given.empty()) return;
    AnsiString text = given;
    bool hex = false;
    if (text[0] == 'X' || text[0] == 'x') {
        hex = true;
        text.erase(0, 1);
    }
    // 0 OEM, 1 ANSI, 2 Unicode.
    int mode = 0;
    if (!text.empty() && text[0] == '0') {
        mode = 1;
        if (text.size() > 1 && text[1] == '0') mode = 2;
    }
    if (text.empty() || text.size() > 8) return;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, hex ? 16 : 10);
    if (end == nullptr || *end != '\0') return;
    if (parsed > 0xFFFF) return;
    const Cardinal value = static_cast<Cardinal>(parsed);
    if (value >= 256 && value <= 0xFFFD) mode = 2;
    if ((mode != 0 && value < 32) || (mode == 0 && value < 1) || (value >= 256 && mode != 2) || value >= 0xFFFE)
        return;
    WideChar unit = static_cast<WideChar>(value);
    bool typingFont = mode == 1;
    if (mode == 0) {
        if (value < 32) {
            unit = OemPictures[value - 1];
        } else if (value == 173) {
            unit = OptionalHyphenCode;
            typingFont = true;
        } else {
            const char byte = static_cast<char>(value);
            if (MultiByteToWideChar(CP_OEMCP, 0, &byte, 1, &unit, 1) != 1) return;
            if (unit == 0xA0) typingFont = true;
        }
    } else if (mode == 1) {
        const char byte = static_cast<char>(value);
        if (MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1) != 1) return;
    }
    Doc->UpdateTypingFormat(Doc->Caret, false);
    if (!typingFont && !IsHighSurrogate(unit) && !IsLowSurrogate(unit) &&
        Doc->FindFontForChar(unit, Doc->TypingFormat).empty()) {
        ShowInfoMessage(Format("Sorry but no font on your system has a character with code %s.", given.c_str()));
        return;
    }
    InsertTypedUnit(unit);
}

// --- Alt keys ------------------------------------------------------------------

bool TDocForm::WMSysKeyDown(WPARAM key, LPARAM) {
    if (CommandRunner().CustomizingToolbars) return false;
    return HotKeyRunner().SysKeyDown(CurrentShiftState(), static_cast<Byte>(key & 0xFF), IsReady());
}

bool TDocForm::WMSysKeyUp(WPARAM key) {
    THotKeyRunner& hotKeys = HotKeyRunner();
    // The entered code goes in as typed by code, so that its leading zeros
    // choose the code page.
    const AnsiString entry = hotKeys.EntryText();
    Word character = 0;
    if (!hotKeys.SysKeyUp(static_cast<Byte>(key & 0xFF), character)) return false;
    if ((key & 0xFF) == VK_MENU && !entry.empty() && IsReady()) InsertCharByCode(entry);
    return true;
}
