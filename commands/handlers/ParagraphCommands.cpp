// The handler of the paragraph and list commands (ids 9000 to 11999):
// alignment, indents, line spacing, spacing before and after, the keep and
// break options, resetting and copying paragraph formats, styles, bullets,
// numbering and outline lists, list levels, restarting and resuming
// numbering, label sizes and selecting a list.
//
// Most commands fill a change record whose slots start unchanged and end
// with one "format paragraphs" operation on the selected paragraphs (the
// caret's without a selection); while the Format Brush is the mouse tool
// its commands change the brush's paragraph format instead. The list
// commands run the list operations of the model.

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "shell/mainwindow/Main.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/ListGallery.h"
#include "dialogs/styles/EditStyleListFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"

TAutoList* AddList(TDoc& doc, std::unique_ptr<TAutoList> list) {
    TAutoList* added = list.get();
    doc.Objects.Add(added);
    doc.Lists.Add(std::move(list));
    return added;
}

TAutoList* AddListCopy(TDoc& doc, const TAutoList& list) {
    auto copy = std::make_unique<TAutoList>();
    copy->Assign(list);
    return AddList(doc, std::move(copy));
}

namespace {

constexpr Integer cmOpenStyleBox = 9060;
constexpr Integer cmParagraphFormat = 9000;
constexpr Integer cmCopyParFormat = 9020;
constexpr Integer cmPasteParFormat = 9040;
constexpr Integer cmAlignLeft = 9080;
constexpr Integer cmAlignJustify = 9083;
constexpr Integer cmIncreaseIndent = 9100;
constexpr Integer cmDecreaseIndent = 9120;
constexpr Integer cmIncreaseOutdent = 9140;
constexpr Integer cmDecreaseOutdent = 9160;
constexpr Integer cmFirstLineIndent = 9170;
constexpr Integer cmSingleSpacing = 9180;
constexpr Integer cmOneAndHalfSpacing = 9200;
constexpr Integer cmDoubleSpacing = 9220;
constexpr Integer cmSpaceBefore = 9240;
constexpr Integer cmSpaceAfter = 9243;
constexpr Integer cmSpaceBeforeAfter = 9246;
constexpr Integer cmLessSpaceBefore = 9250;
constexpr Integer cmMoreSpaceBefore = 9251;
constexpr Integer cmLessSpaceAfter = 9255;
constexpr Integer cmMoreSpaceAfter = 9256;
constexpr Integer cmResetParFormat = 9260;
constexpr Integer cmKeepWithNext = 9270;
constexpr Integer cmNoSpaceSameStyle = 9274;
constexpr Integer cmTabs = 9280;
constexpr Integer cmStyle = 9300;
constexpr Integer cmUpdateStyle = 9310;
constexpr Integer cmList = 9315;
constexpr Integer cmBullets = 9320;
constexpr Integer cmNumbering = 9321;
constexpr Integer cmOutlineList = 9322;
constexpr Integer cmPromoteFirst = 9340;
constexpr Integer cmDemoteLast = 9343;
constexpr Integer cmStartNewList = 9350;
constexpr Integer cmResumeList = 9351;
constexpr Integer cmLessBulletSize = 9370;
constexpr Integer cmMoreNumberSize = 9373;
constexpr Integer cmManualList = 9380;
constexpr Integer cmManualList2 = 9381;
constexpr Integer cmBulletSymbol = 9530;
constexpr Integer cmBulletPicture = 9531;
constexpr Integer cmCopyPictureBullet = 9532;
constexpr Integer cmRemoveBullets = 9535;
constexpr Integer cmRemoveNumbering = 9536;
constexpr Integer cmEditListFormat = 9560;
constexpr Integer cmEditListFormat2 = 9561;
constexpr Integer cmSelectList = 9562;
constexpr Integer cmSelectListLevelLast = 9565;

// The change record forces the default list to be applied (the list
// commands of the Control Board set it).
constexpr Cardinal ForceDefaultListBit = 0x200;

// One indent step and the spacing the toggles set, in twips.
constexpr Integer IndentStep = 360;
constexpr Integer FirstLineIndent = 720;
constexpr Integer ToggledSpacing = 240;

// Kinds of the default lists.
enum : Integer {
    lkBullets = 0,
    lkNumbering = 1,
    lkOutline = 2,
};

TAutoList* ListOfHandle(const TDoc& doc, Integer handle) {
    if (handle == 0 || handle == UndefinedAttr) return nullptr;
    return doc.Objects.FindAs<TAutoList>(Cardinal(handle));
}

// The list of the selected paragraphs; nullptr for none or a mix.
TAutoList* CurrentList(const TDoc& doc) { return ListOfHandle(doc, doc.CommonParFormat[psList]); }

Integer CurrentLevel(const TDoc& doc) {
    const Integer level = doc.CommonParFormat[psListLevel];
    return level == UndefinedAttr ? 0 : std::clamp<Integer>(level, 0, ListLevelCount - 1);
}

// A list of the document equal to the given one and owned by no style, or
// the given one added to the document's lists.
TAutoList* EqualOrAddedList(TDoc& doc, std::unique_ptr<TAutoList> list) {
    if (TAutoList* own = doc.FindEqualList(*list)) return own;
    return AddList(doc, std::move(list));
}

void ApplyList(TDoc& doc, TAutoList* list) { doc.PerformOperation(otApplyListToSelection, {list}); }
void RemoveList(TDoc& doc) { doc.PerformOperation(otRemoveListFromSelection, {}); }

// Bullets, numbering and outline lists: the default list of the kind on
// the selection, unless the selection has that kind of list already, when
// the list goes.
void ToggleDefaultList(TCommandManager& manager, TDoc& doc, Integer kind) {
    if (!doc.ConfirmDirectListFormatting()) return;
    LoadListGallery();
    const TAutoList* entry = GetListGallery().DefaultEntry(kind);
    const Integer handle = doc.CommonParFormat[psList];
    const TAutoList* current = CurrentList(doc);
    const Integer level = CurrentLevel(doc);
    bool apply = (manager.State & ForceDefaultListBit) != 0;
    if (!apply && handle != UndefinedAttr) {
        switch (kind) {
            case lkBullets: apply = !current || !current->IsLevelBullet(level); break;
            case lkNumbering: apply = !current || !current->IsLevelNumbered(level); break;
            default: apply = !current || current->SingleLevel != 0; break;
        }
    }
    if (apply && entry != nullptr) {
        auto list = std::make_unique<TAutoList>();
        list->Assign(*entry);
        ApplyList(doc, EqualOrAddedList(doc, std::move(list)));
    } else {
        RemoveList(doc);
    }
}

// The paragraphs of the caret's story from paragraph from on that carry the
// list, as one range each.
void CollectListPars(const TDoc& doc, Integer from, Integer handle, Integer level, TCompoundFragment& out) {
    TDocRange story;
    doc.GetCaretStoryRange(story);
    out.Clear();
    for (Integer p = std::max(from, story.Start.Par); p <= story.End.Par && p < doc.ParCount(); ++p) {
        const TParFormat& f = doc.Par(p)->Format;
        if (f[psList] != handle || (level != UndefinedAttr && f[psListLevel] != level)) continue;
        TDocRange whole;
        MakeDocRange(p, 0, p, doc.GetParLength(p), whole);
        out.InsertItem(out.GetCount(), whole);
    }
    // Drops the empty range the fragment started with.
    out.Normalize();
}

// Start new list: the caret's paragraph and the paragraphs of its list
// after it get a copy of the list. Resume: the paragraphs of the list join
// the nearest compatible list before the selection.
void RestartOrResume(TDoc& doc, bool restart, TCompoundFragment& selected) {
    TAutoList* current = CurrentList(doc);
    if (!current) return;
    TAutoList* target = nullptr;
    if (restart) {
        target = AddListCopy(doc, *current);
    } else {
        TDocRange story;
        doc.GetCaretStoryRange(story);
        for (Integer p = doc.GetSelectionStartPar() - 1; p >= story.Start.Par && !target; --p) {
            TAutoList* other = ListOfHandle(doc, doc.Par(p)->Format[psList]);
            if (other && other != current && other->SameAs(*current, lcOnlyNumberFormats)) target = other;
        }
        if (!target) return;
    }
    TParFormat change = UndefinedParFormat;
    change[psList] = Integer(target->Handle());
    if (selected.GetCount() > 1) {
        doc.PerformOperation(otFormatParagraphs, {&selected, nullptr, &change});
        return;
    }
    TDocRange story;
    doc.GetCaretStoryRange(story);
    TPooledFragment pars;
    CollectListPars(doc, restart ? doc.Caret.Par : story.Start.Par, Integer(current->Handle()), UndefinedAttr, *pars);
    if (!pars->IsEmpty()) doc.PerformOperation(otFormatParagraphs, {pars.get(), nullptr, &change});
}

// Every paragraph of the caret's story with the current list (and level)
// becomes the selection.
void SelectList(TDoc& doc, bool level) {
    const TAutoList* current = CurrentList(doc);
    if (!current) return;
    TPooledFragment pars;
    CollectListPars(doc, 0, Integer(current->Handle()), level ? doc.CommonParFormat[psListLevel] : UndefinedAttr, *pars);
    if (pars->IsEmpty()) return;
    doc.NormalizeFragment(*pars);
    doc.ExpandCollapsedInRanges(*pars);
    doc.Selection->Assign(*pars);
    doc.MoveCaretToSelectionStart();
    doc.SelectionChanged();
    RequestCommandUIUpdate();
}

// The style that controls the list: the caret paragraph's style when it
// carries the list, else the first style that does; -1 when none.
Integer ControllingStyle(const TDoc& doc, const TAutoList& list) {
    const Integer own = doc.CommonParFormat[psStyle];
    if (own >= 0 && own < doc.Styles->Count() && doc.Styles->Get(own)->ListHandle() == list.Handle()) return own;
    for (Integer i = 0; i < doc.Styles->Count(); ++i)
        if (doc.Styles->Get(i)->ListHandle() == list.Handle()) return i;
    return -1;
}

void RunListDialog(TDoc& doc);

// The level whose bullet the bullet commands take: the selection start's,
// level 0 of a list of one level.
Integer BulletLevel(const TDoc& doc, const TAutoList& list) {
    if (list.SingleLevel != 0) return 0;
    const Integer start = doc.Par(doc.GetSelectionStartPar())->Format[psListLevel];
    return start == UndefinedAttr ? 0 : std::clamp<Integer>(start, 0, ListLevelCount - 1);
}

// The bullet picture on the clipboard, copied from a scratch document that
// holds only it.
void CopyPictureBullet(TCommandManager& manager, const TDoc& doc) {
    const TShape* bullet = SelectionPictureBullet(doc);
    if (bullet == nullptr) return;
    TDoc scratch(true);
    scratch.InitNewDocument();
    AppendShapeToScratch(scratch, *scratch.CopyShape(*bullet));
    scratch.Select(0, 0, 0, 1, slNoUIUpdate);
    scratch.SelectionChanged();
    const TCommandTargetScope target(&scratch);
    manager.Execute(cmCopy);
}

// A new bullet symbol or picture for the level of the selection start, made
// on a copy of the list: when the whole list is selected the list itself
// changes, else the copy joins the document's lists and goes on the
// selection.
void ChooseBullet(TDoc& doc, TAutoList& current, bool picture) {
    auto copy = std::make_unique<TAutoList>();
    copy->Assign(current);
    TListLevel& edited = copy->Levels[BulletLevel(doc, current)];
    if (!(picture ? ChooseBulletPicture(edited, doc) : ChooseBulletSymbol(edited))) return;
    if (doc.IsWholeListSelected(&current, UndefinedAttr))
        doc.PerformOperation(otChangeListDefinition, {&current, copy.get()});
    else
        ApplyList(doc, AddList(doc, std::move(copy)));
}

// Label sizes, bullet symbols and pictures, removing bullets or numbers:
// they format a list directly, which a style-controlled list refuses with
// the offer to edit the style's list format.
void DirectListCommand(TCommandManager& manager, TDoc& doc, Integer id) {
    TAutoList* current = CurrentList(doc);
    if (current && doc.IsStyleListUsed(current)) {
        const Integer style = ControllingStyle(doc, *current);
        const AnsiString name = style >= 0 ? doc.Styles->Get(style)->DisplayName : AnsiString();
        const AnsiString hint = manager.GetCommandHint(id, false, false, true);
        AnsiString text = "The \"";
        text += hint;
        text +=
            "\" command formats lists directly. Accordingly, it cannot be used on the selected bullets/numbers "
            "because these are style-controlled. In Quorvane, direct list formatting cannot be used to override "
            "the list formatting characteristics of a style.\r\rIf you want to change the list formatting "
            "characteristics of the selected paragraphs, please open the \"Format | Style...\" dialog, select the "
            "associated \"";
        text += name;
        text +=
            "\" style, click \"Modify > List\", and adjust the list formatting characteristics of this style to "
            "your liking.\r\rWould you like to adjust the list formatting characteristics of the \"";
        text += name;
        text += "\" style right now?";
        if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) == MessageDlgButtonResult(0) && style >= 0)
            doc.EditStyleListFormat(style);
        return;
    }
    if (id >= cmLessBulletSize && id <= cmMoreNumberSize) {
        Byte grow = (id == cmLessBulletSize || id == 9372) ? 0 : 1;
        doc.PerformOperation(otResizeListLabelFonts, {&grow});
    } else if (id == cmBulletSymbol || id == cmBulletPicture) {
        if (current) ChooseBullet(doc, *current, id == cmBulletPicture);
    } else if (id == cmRemoveBullets || id == cmRemoveNumbering) {
        RemoveList(doc);
    } else if (id == cmEditListFormat || id == cmEditListFormat2) {
        RunListDialog(doc);
    }
}

// The list dialog on a copy of the current list; a different choice is
// applied (an equal list of the document reused), a changed definition
// changes the list, no list removes it.
void RunListDialog(TDoc& doc) {
    TAutoList* current = CurrentList(doc);
    std::unique_ptr<TAutoList> chosen;
    if (current) {
        chosen = std::make_unique<TAutoList>();
        chosen->Assign(*current);
    }
    bool modify = false;
    if (!doc.ConfirmDirectListFormatting() || !ExecuteListDialog(doc, chosen, modify)) return;
    if (!chosen) {
        if (current) RemoveList(doc);
        return;
    }
    if (current && chosen->SameAs(*current, 0)) return;
    if (current && modify) {
        doc.PerformOperation(otChangeListDefinition, {current, chosen.get()});
        return;
    }
    ApplyList(doc, EqualOrAddedList(doc, std::move(chosen)));
}

// Alignment, line spacing, the space and indent toggles and the keep and
// break toggles: the slots of the change record they set. False for ids
// that are no such command.
bool FillChangeRecord(Integer id, bool brush, const TParFormat& reference, TParFormat& change) {
    if (id >= cmAlignLeft && id <= cmAlignJustify) {
        const Integer alignment = id - cmAlignLeft;
        change[psAlignment] = brush && reference[psAlignment] == alignment ? UndefinedAttr : alignment;
        return true;
    }
    if (id >= cmKeepWithNext && id <= cmNoSpaceSameStyle) {
        constexpr int Slots[] = {psKeepWithNext, psKeepTogether, psPageBreakBefore, psWidowControl, psContextualSpacing};
        const int slot = Slots[id - cmKeepWithNext];
        const Integer ref = reference[slot];
        if (ref == UndefinedAttr) change[slot] = 1;
        else if (brush && ref == 0) change[slot] = UndefinedAttr;
        else change[slot] = (ref & 0x7F) ^ 1;
        return true;
    }
    switch (id) {
        case cmSingleSpacing:
        case cmOneAndHalfSpacing:
        case cmDoubleSpacing: {
            const Integer spacing = id == cmSingleSpacing ? 240 : id == cmOneAndHalfSpacing ? 360 : 480;
            if (brush && reference[psLineSpacing] == spacing && reference[psLineSpacingMode] == 1) {
                change[psLineSpacing] = change[psLineSpacingMode] = UndefinedAttr;
            } else {
                change[psLineSpacing] = spacing;
                change[psLineSpacingMode] = 1;
            }
            return true;
        }
        case cmFirstLineIndent:
            change[psFirstIndent] = reference[psFirstIndent] < 1 ? FirstLineIndent : 0;
            return true;
        case cmSpaceBefore:
            change[psSpaceBefore] = reference[psSpaceBefore] == ToggledSpacing ? 0 : ToggledSpacing;
            return true;
        case cmSpaceAfter:
            change[psSpaceAfter] = reference[psSpaceAfter] == ToggledSpacing ? 0 : ToggledSpacing;
            return true;
        case cmSpaceBeforeAfter: {
            const bool both = reference[psSpaceBefore] == ToggledSpacing && reference[psSpaceAfter] == ToggledSpacing;
            change[psSpaceBefore] = change[psSpaceAfter] = both ? 0 : ToggledSpacing;
            return true;
        }
        default: return false;
    }
}

// The measure steps: (mode, step) of operation "step paragraph format".
bool StepOf(Integer id, Byte& mode, Integer& step) {
    step = 0;
    switch (id) {
        case cmIncreaseIndent: mode = spmLeftIndent, step = IndentStep; return true;
        case cmDecreaseIndent: mode = spmLeftIndent, step = -IndentStep; return true;
        case cmIncreaseOutdent: mode = spmHangingIndent, step = IndentStep; return true;
        case cmDecreaseOutdent: mode = spmHangingIndent, step = -IndentStep; return true;
        case cmLessSpaceBefore: mode = spmLessSpaceBefore; return true;
        case cmMoreSpaceBefore: mode = spmMoreSpaceBefore; return true;
        case cmLessSpaceAfter: mode = spmLessSpaceAfter; return true;
        case cmMoreSpaceAfter: mode = spmMoreSpaceAfter; return true;
        case 9340:
        case 9342: mode = spmPromote; return true;
        case 9341:
        case cmDemoteLast: mode = spmDemote; return true;
        default: return false;
    }
}

// The commands that end without the common apply step; false for those
// that fill the change record.
bool RunOwnCommand(TCommandManager& manager, TDoc& doc, Integer id, TCompoundFragment& selected) {
    Byte mode = 0;
    Integer step = 0;
    if (StepOf(id, mode, step)) {
        doc.PerformOperation(otStepParagraphFormat, {&selected, nullptr, &mode, &step});
        return true;
    }
    if ((id >= cmLessBulletSize && id <= cmMoreNumberSize) || id == cmBulletSymbol || id == cmBulletPicture ||
        id == cmRemoveBullets || id == cmRemoveNumbering || id == cmEditListFormat || id == cmEditListFormat2) {
        DirectListCommand(manager, doc, id);
        return true;
    }
    if (id >= cmSelectList && id <= cmSelectListLevelLast) {
        SelectList(doc, id >= 9564);
        return true;
    }
    if (ExecuteBoardPageCommand(doc, id)) return true;
    switch (id) {
        case cmOpenStyleBox:
            // Ctrl+Shift+S: the typed style name goes into the band's style
            // box, not into the document.
            FocusToolbarBox(cmStyleByName);
            return true;
        case cmTabs: {
            const Integer noStop = UndefinedAttr;
            manager.ExecuteWithData(cmTabsDialog, &noStop);
            return true;
        }
        case cmCopyParFormat:
            CopyParFormatToClipboard(doc.CommonParFormat, AnsiString());
            RequestCommandUIUpdate();
            return true;
        case cmResetParFormat: {
            Byte which = 0;
            doc.PerformOperation(otReapplyStyleFormats, {&selected, nullptr, &which});
            return true;
        }
        case cmStyle: {
            // The dialog edits a copy of the style list; the whole change,
            // with the style applied by "Apply", is one undoable step.
            auto info = std::make_unique<TFormatStyleListInfo>();
            const Integer common = doc.CommonParFormat[psStyle];
            info->Style = common == UndefinedAttr ? -1 : common;
            if (ExecuteStyleListDialog(doc, *info) && (info->NewStyles || info->Style >= 0 || info->Lists))
                doc.PerformOperation(otChangeStyleList, {&info});
            return true;
        }
        case cmUpdateStyle: {
            Integer style = -1;
            doc.PerformOperation(otUpdateStyleFromSelection, {&style});
            return true;
        }
        case cmList: RunListDialog(doc); return true;
        case cmBullets:
            ToggleDefaultList(manager, doc, lkBullets);
            PlayEventSound(seBullets);
            return true;
        case cmNumbering: ToggleDefaultList(manager, doc, lkNumbering); return true;
        case cmOutlineList: ToggleDefaultList(manager, doc, lkOutline); return true;
        case cmStartNewList:
        case cmResumeList: RestartOrResume(doc, id == cmStartNewList, selected); return true;
        case cmManualList:
        case cmManualList2:
            if (TAutoList* list = CurrentList(doc)) doc.PerformOperation(otConvertToManualList, {list});
            return true;
        case cmCopyPictureBullet: CopyPictureBullet(manager, doc); return true;
        default: return false;
    }
}

}  // namespace

const TShape* SelectionPictureBullet(const TDoc& doc) {
    const TAutoList* list = CurrentList(doc);
    return list != nullptr ? list->Levels[BulletLevel(doc, *list)].PictureBullet : nullptr;
}

void ExecuteParagraphCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->EndOvertypeMulSelection();
    TPooledFragment selected(doc->GetSelectionOrCaretPar());
    if (RunOwnCommand(manager, *doc, id, *selected)) {
        RequestCommandUIUpdate();
        return;
    }
    const bool brush = manager.FormatBrushActive() && TCommandManager::IsFormatBrushCommand(id);
    const TParFormat reference = brush ? manager.FormatBrush.ParFormat : doc->CommonParFormat;
    TParFormat change = brush ? manager.FormatBrush.ParFormat : UndefinedParFormat;

    if (id == cmParagraphFormat) {
        change = reference;
        change[psStyle] = UndefinedAttr;
        const Byte dialogMode = brush ? 3 : doc->SelectionHasHeading() ? 2 : 0;
        if (!ExecuteParFormatDialog(*doc, change, dialogMode, brush ? 10100 : 10000)) return;
    } else if (id == cmPasteParFormat) {
        if (!ParFormatClipboard.HasFormat) return;
        change = ParFormatClipboard.Format;
    } else if (!FillChangeRecord(id, brush, reference, change)) {
        // The ids of the list gallery and the other pages have nothing to
        // change.
        return;
    }

    if (brush) {
        manager.FormatBrush.ParFormat = change;
        RequestCommandUIUpdate();
        manager.ValidateFormatBrush();
        return;
    }
    ClearParAttrsEqualTo(change, doc->CommonParFormat);
    if (!IsParFormatUndefined(change)) doc->PerformOperation(otFormatParagraphs, {selected.get(), nullptr, &change});
    RequestCommandUIUpdate();
    if (id >= cmAlignLeft && id <= cmAlignJustify) PlayEventSound(seAlignLeft + (id - cmAlignLeft));
}
