// The document window's context menu: a right press first puts the caret
// and selection on what was clicked (a picture or floating shape gets
// selected, text outside the selection gets the caret), then one popup is
// composed from the menu resources that fit what lies under the point and
// what the selection touches; the chosen item runs its command. A right
// click on a misspelt word offers its suggestions instead.

#include <algorithm>
#include <memory>

#include "commands/CommandManager.h"
#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/OperationTypes.h"
#include "document/model/Shape.h"
#include "document/structure/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/CodePages.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/res/Resources.h"
#include "shell/DocForm.h"

namespace {

// Indexed by bit number, so the order must match the cms* flags: cmsTable is 0x1000, bit 12, and
// entry 12 is "TABLE". The same order decides how the groups follow each other in the popup.
const char* const MenuNames[ContextMenuCount] = {"CLIPBRD", "TXTFMT", "PIC",   "HR",    "FIELD",
                                                 "HLINK",   "TOC",    "FOOTNOTE", "ENDNOTE", "FOOTENDNOTE",
                                                 "BLIST",   "NLIST",  "TABLE", "INDEX", "HEADING"};

bool IsPicture(const TShape* shape) { return shape != nullptr && !shape->IsHorizontalRule(); }

}  // namespace

// A bit out of range gives an empty string, so the result is never null.
const char* ContextMenuName(Integer bit) { return bit >= 0 && bit < ContextMenuCount ? MenuNames[bit] : ""; }

// Works from the lists CollectSelectionFields fills, so that call must come before the first test.
// Doc is used without a check and must be set.
Cardinal TDocForm::CollectMenuSet(Byte fieldType) {
    TDoc& doc = *Doc;
    Cardinal set = cmsClipboard;
    doc.CollectSelectionFields(fieldType);
    if (fieldType != AnyFieldType && !doc.SelectionFieldLists[sflAskedType].Empty()) set |= cmsField;
    if (!doc.SelectionFieldLists[sflHyperlinks].Empty()) set |= cmsHyperlink;
    if (!doc.SelectionFieldLists[sflTOCs].Empty()) set |= cmsTOC;
    const bool footnotes = !doc.SelectionFieldLists[sflFootnotes].Empty();
    const bool endnotes = !doc.SelectionFieldLists[sflEndnotes].Empty();
    // A selection with both kinds of note gets the one combined group in place of the two separate
    // ones.
    if (footnotes && endnotes) set |= cmsFootEndnote;
    else if (footnotes) set |= cmsFootnote;
    else if (endnotes) set |= cmsEndnote;
    if (!doc.SelectionFieldLists[sflIndexes].Empty()) set |= cmsIndex;
    if (!doc.SelectionHeadingPars.empty()) set |= cmsHeading;
    return set;
}

// Each pass hit-tests the point anew and either moves the caret or selection onto what was clicked
// and goes round again, or settles on a menu and returns. A click on plain text away from a
// selection takes two passes: the first deselects and moves the caret, the second finds the caret
// at the hit and composes the text menu. If four passes settle nothing, no menu shows.
void TDocForm::WMRButtonDown(POINT client, UINT keys) {
    if (!IsReady() || GetCommandManager().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    (void)keys;
    // The magnifier uses the press up as a zoom step, and format picking is merely cancelled by
    // it. mmVadeDovu is cancelled as well, but the press then goes on to the menu.
    switch (GetCommandManager().MouseMode) {
        case mmMagnifier: {
            TZoomStepCommandData data{false, client, 10};
            GetCommandManager().ExecuteWithData(cmZoomStep, &data);
            return;
        }
        case mmPickFormat: GetCommandManager().MouseMode = mmEditing; return;
        case mmVadeDovu: GetCommandManager().MouseMode = mmEditing; break;
        default: break;
    }
    EndMouseOperation();
    if (HandleAllocated()) ::SetFocus(Handle());
    // The press is handled again once the caret or selection moved onto
    // what was clicked (at most a few times: each pass settles one thing).
    for (int pass = 0; pass < 4; ++pass) {
        TDocHitInfo hit;
        HitTest(client.x, client.y, hit, 0);
        if (!hit.HasTextPos() || !IsActiveStoryPar(hit.Pos.Par)) return;
        RightClickPos = hit.Pos;
        Byte fieldType = AnyFieldType;
        // A SYMBOL field leaves fieldType at AnyFieldType, so it brings up no field group.
        if (hit.Field != nullptr && hit.Field->FieldType != ftSYMBOL) {
            fieldType = hit.Field->FieldType;
            const TDocPosition at = hit.CharPos;
            if (doc.HasSelection() && !doc.IsInSelection(at)) {
                doc.Deselect(0);
                SetCaretTo(at);
                continue;
            }
        }
        Cardinal set = 0;
        const bool keyboard = (State & dsKeyboardMenu) != 0;
        const bool onSelectedShape = hit.FloatShape != nullptr && doc.SelectedShapes.IndexOf(hit.FloatShape) >= 0;
        // With shapes selected and no text selection, a keyboard menu is about the shapes,
        // whatever the point taken from the caret happens to hit. This test must therefore come
        // before those that look at the hit.
        if (keyboard && !doc.HasSelection() && !doc.SelectedShapes.Empty()) {
            set = CollectMenuSet(fieldType) | cmsPicture;
        } else if (hit.InSelection || onSelectedShape) {
            set = CollectMenuSet(fieldType);
            const bool picture = IsPicture(hit.InlineShape) || hit.FloatShape != nullptr;
            if (picture && (doc.IsSingleShapeSelected() || !doc.SelectedShapes.Empty())) {
                set |= cmsPicture;
            } else if (hit.InlineShape != nullptr && hit.InlineShape->IsHorizontalRule()) {
                set |= cmsHorizontalRule;
            } else {
                // A selected misspelt word, exactly: its suggestions (or the
                // note that no spellchecker serves its language).
                const TDocRange& only = *doc.Selection->GetItem(0);
                TSpellFinding finding;
                // The selection has to cover the word exactly: for a word at 4 to 9, a selection
                // of 4 to 8 gets the ordinary text menu.
                if (doc.Selection->GetCount() == 1 && only.Start.Par == only.End.Par &&
                    MisspeltWordAt(only.Start, finding) &&
                    finding.Par == only.Start.Par && finding.Word.Start == only.Start.Offset &&
                    finding.Word.End == only.End.Offset) {
                    doc.UpdateUI();
                    ShowMisspeltWordMenu(finding);
                    return;
                }
                set |= cmsTextFormat;
            }
        } else if (hit.OnInlineShape && hit.InlineShape != nullptr) {
            const TDocRange& only = *doc.Selection->GetItem(0);
            // An inline shape takes up one character, so a shape at offset 7 counts as selected
            // when the sole range is 7 to 8. Otherwise that range is selected and the next pass
            // looks again.
            if (doc.Selection->GetCount() == 1 && only.Start.Par == hit.CharPos.Par &&
                only.Start.Offset == hit.CharPos.Offset && only.End.Offset == hit.CharPos.Offset + 1) {
                set = CollectMenuSet(fieldType) | (hit.InlineShape->IsHorizontalRule() ? cmsHorizontalRule : cmsPicture);
            } else {
                doc.Select(hit.CharPos.Par, hit.CharPos.Offset, hit.CharPos.Par, hit.CharPos.Offset + 1, 0);
                continue;
            }
        } else if (hit.FloatShape != nullptr) {
            {
                // Both flags are held just for this block. The shape is added before Deselect
                // runs, so sfKeepSelectedShapes has to cover that call; the repaint is asked for
                // after the scopes have ended.
                TStateFlagScope noRepaint(doc, sfNoSelectionRepaint);
                TStateFlagScope keep(doc, sfKeepSelectedShapes);
                doc.SelectedShapes.Clear();
                doc.SelectedShapes.Add(hit.FloatShape);
                doc.Deselect(0);
            }
            doc.InvalidateWindow();
            set = CollectMenuSet(fieldType) | cmsPicture;
        } else if (doc.HasSelection() || CompareDocPositions(doc.Caret, hit.Pos) != 0) {
            doc.Deselect(0);
            SetCaretTo(hit.Pos);
            continue;
        } else {
            // Here nothing is selected and the caret is already at the hit. Unlike an exactly
            // selected word, a word whose language has no spellchecker gets the text menu, not the
            // note.
            TSpellFinding finding;
            if (MisspeltWordAt(hit.Pos, finding) && !finding.NoSpellchecker) {
                doc.UpdateUI();
                ShowMisspeltWordMenu(finding);
                return;
            }
            set = CollectMenuSet(fieldType) | cmsTextFormat;
        }
        if (set != 0) {
            doc.SelectionChanged();
            const Integer start = doc.GetSelectionStartPar();
            // The clamp keeps the index within the document's paragraphs whatever start position
            // the selection reports.
            const TPar* par = doc.Par(std::clamp<Integer>(start, 0, doc.ParCount() - 1));
            if (par->Format[psList] != 0) {
                const TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(par->Format[psList]));
                // The conditional is evaluated before the |=, so exactly one list group is added.
                // A list number that finds no list counts as numbered.
                set |= list != nullptr && list->IsLevelBullet(par->Format[psListLevel]) ? cmsBulletList : cmsNumberedList;
            }
            if (doc.IsSelectionInOneTable()) set |= cmsTable;
        }
        doc.UpdateUI();
        POINT screen = client;
        if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
        ShowContextMenu(screen, set);
        return;
    }
}

// Builds the popup into ContextMenu, replacing the one before, and runs the chosen command once
// tracking has returned. The groups and screen point are recorded before the popup opens.
void TDocForm::ShowContextMenu(POINT screen, Cardinal set) {
    ContextMenu = std::make_unique<TPopupMenu>();
    TMenuItem& root = ContextMenu->Items();
    // The last group really added, -1 before the first. For the set 0x31 the bits are 0, 4 and 5:
    // a line goes between 0 and 4, none between 4 and 5.
    Integer previous = -1;
    for (Integer bit = 0; bit < ContextMenuCount; ++bit) {
        if ((set & (1u << bit)) == 0) continue;
        const AnsiString name = MenuNames[bit];
        TResourceData data;
        // A group without a resource is skipped before the line is added and leaves previous
        // alone, so it causes no doubled or trailing line.
        if (!FindProgramResource(name, "_MENU", data)) continue;
        // Fields, hyperlinks and tables of contents run on as one group.
        const bool joined = (previous == 4 && bit == 5) || ((previous == 4 || previous == 5) && bit == 6);
        if (previous >= 0 && !joined && root.Count() > 0) {
            auto line = std::make_unique<TMenuItem>();
            line->Caption = "-";
            root.Add(std::move(line));
        }
        AppendMenuFromResource(root, name);
        previous = bit;
    }
    // The items show their commands' state and hot keys, with access keys
    // for every item.
    GetCommandManager().BindMenu(*ContextMenu);
    GetCommandManager().UpdateMenu(*ContextMenu, false);
    ContextMenuSet = set;
    ContextMenuPoint = screen;
    const bool keyboard = (State & dsKeyboardMenu) != 0;
    const Integer chosen = TrackContextMenu(*ContextMenu, screen, keyboard ? &KeyboardMenuExclude : nullptr);
    if (chosen != 0) GetCommandManager().HandleClick(chosen, true);
}

// Shift+F10 (VK_F1 + 9) and the menu key open the menu, the latter with or without Shift; Ctrl or
// Alt rules out both. True means the key was recognised, even if KeyboardContextMenu then declines
// to show anything.
bool TDocForm::ContextMenuKey(WPARAM key) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const int vk = static_cast<int>(key & 0xFF);
    const bool menuKey = vk == VK_APPS && !ctrl && !alt;
    const bool shiftF10 = vk == VK_F1 + 9 && shift && !ctrl && !alt;
    if (!menuKey && !shiftF10) return false;
    KeyboardContextMenu();
    return true;
}

// Turns the key into a right press at the caret, so WMRButtonDown chooses the menu by much the
// same rules as for the mouse. dsKeyboardMenu marks the difference.
void TDocForm::KeyboardContextMenu() {
    if (!IsReady() || GetCommandManager().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    if (doc.HasSelection() && !doc.IsInSelection(doc.Caret)) {
        // The last selected character, the selection kept.
        TDocPosition last = doc.Selection->GetItem(doc.Selection->GetCount() - 1)->End;
        // End lies behind the last selected character: for a selection of 3 to 8 the caret goes to
        // 7. At offset 0 there is nothing to step back over.
        if (last.Offset > 0) --last.Offset;
        doc.Caret = last;
    }
    // CaretX, CaretY and CaretHeight are read below and must first be brought up to date for a
    // caret that may just have moved.
    doc.UpdateCaretSize();
    doc.CalcCaretPos();
    const POINT caret = DocToClient(POINT{doc.CaretX, doc.CaretY});
    POINT top{0, caret.y};
    POINT bottom{0, caret.y + doc.CaretHeight};
    if (HandleAllocated()) {
        ::ClientToScreen(Handle(), top);
        ::ClientToScreen(Handle(), bottom);
    }
    // A band across the whole screen width, as high as the caret, in screen coordinates. The popup
    // is to keep clear of it so that the line stays readable.
    KeyboardMenuExclude = RECT{0, top.y, GetSystemMetrics(SM_CXSCREEN), bottom.y};
    // The right press the menu is composed by sees the caret instead of the
    // point while the flag is set.
    struct TKeyboardMenuScope {
        // A reference to the form's State, so the destructor clears the flag however WMRButtonDown
        // returns. The flag has to last through that whole call, since ShowContextMenu reads it
        // again.
        Cardinal& state;
        explicit TKeyboardMenuScope(Cardinal& s) : state(s) { state |= dsKeyboardMenu; }
        ~TKeyboardMenuScope() { state &= ~static_cast<Cardinal>(dsKeyboardMenu); }
    } scope(State);
    // One pixel right of the caret and half its height down, so that the point falls inside the
    // line: a caret 16 high gives 8. The minimum of 1 covers a caret without height.
    WMRButtonDown(POINT{caret.x + 1, caret.y + std::max<Integer>(1, doc.CaretHeight / 2)}, static_cast<UINT>(MK_RBUTTON));
}

namespace {

// The "Add to AutoCorrect" submenu: its suggestions (tags -1000, -1001,
// ...) go in at the place holder; "More..." opens the options dialog.
constexpr Integer cmAutocorrectSuggestionsEnd = 818;
constexpr Integer cmAddToAutocorrect = 819;
// Suggestion i has the tag -(i + 1) in the main menu and -1000 - i in the submenu. The two ranges
// stay apart as long as there are fewer than 1000 suggestions.
constexpr Integer AutocorrectSuggestionTag = -1000;

}  // namespace

// Fills the menu from one of three resources and adds the suggestions. Enabling the items, showing
// the popup and acting on the choice are left to ShowMisspeltWordMenu.
void BuildMisspeltWordMenu(TPopupMenu& menu, const TSpellFinding& finding) {
    TMenuItem& root = menu.Items();
    // A missing spellchecker is tested first, so an empty suggestion list then doesn't pass for
    // "no suggestions".
    const char* name = finding.NoSpellchecker         ? "NOSPELLCHECKER"
                       : finding.Suggestions.empty() ? "MSPLTWRD_NOSUGG"
                                                     : "MSPLTWRD";
    AppendMenuFromResource(root, name);
    Integer at = 0;
    while (at < root.Count() && root.Item(at)->Tag != cmSuggestionsEnd) ++at;
    // Items go in before the place holder, and at moves along with it, which keeps the suggestions
    // in order. Without a place holder, at equals the item count and they are appended.
    for (std::size_t i = 0; i < finding.Suggestions.size() && at <= root.Count(); ++i) {
        auto item = std::make_unique<TMenuItem>();
        item->Caption = EscapeMenuCaption(finding.Suggestions[i]);
        // Negative from -1 on: 0 has to stay free for a dismissed menu, and positive tags are
        // command ids.
        item->Tag = -static_cast<Integer>(i + 1);
        root.Insert(at++, std::move(item));
    }
    if (TMenuItem* end = FindMenuItemByTag(menu, cmAutocorrectSuggestionsEnd); end && end->Parent()) {
        TMenuItem& sub = *end->Parent();
        Integer place = 0;
        while (place < sub.Count() && sub.Item(place) != end) ++place;
        for (std::size_t i = 0; i < finding.Suggestions.size(); ++i) {
            auto item = std::make_unique<TMenuItem>();
            item->Caption = EscapeMenuCaption(finding.Suggestions[i]);
            item->Tag = AutocorrectSuggestionTag - static_cast<Integer>(i);
            sub.Insert(place++, std::move(item));
        }
    }
    if (TMenuItem* none = FindMenuItemByTag(menu, cmNoSpellchecker)) {
        const AnsiString language = EscapeMenuCaption(GetLocaleLanguageName(finding.Language));
        // The caption loaded from the resource serves as the format string, with the language name
        // as its argument.
        none->Caption = Format(none->Caption, language);
    }
}

bool TDocForm::MisspeltWordAt(const TDocPosition& pos, TSpellFinding& finding) {
    constexpr Word asYouType = 0x80;
    constexpr Word underline = 0x100;
    TDoc& doc = *Doc;
    // Both bits are required: flags of 0x80 alone give 0x80, not 0x180, and no word is reported.
    if (doc.PrintPreview || (Options.SpellFlags & (asYouType | underline)) != (asYouType | underline)) return false;
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return false;
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Options = Options.SpellFlags;
    // An empty range is turned down, so on success callers have at least one character to replace
    // or compare with.
    return manager.FindMisspeltWordAt(doc, pos, finding) && finding.Word.End > finding.Word.Start;
}

// Finds the word's place on screen by moving the caret to its two ends, shows the suggestions menu
// there, then decodes the chosen tag and carries it out.
void TDocForm::ShowMisspeltWordMenu(const TSpellFinding& finding) {
    TDoc& doc = *Doc;
    // The menu opens below the word and keeps its line free.
    RECT exclude{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
    POINT point{};
    // The order matters: the start sets the top of the band, while the end comes last and so
    // decides its bottom and the opening point. A word broken over two lines is thus covered
    // whole. The caret is left at the word's end.
    for (const Integer offset : {finding.Word.Start, finding.Word.End}) {
        doc.SetCaretAt(finding.Par, offset, -1, 0);
        doc.UpdateCaretSize();
        doc.CalcCaretPos();
        const POINT caret = DocToClient(POINT{doc.CaretX, doc.CaretY});
        POINT top{0, caret.y};
        POINT bottom{caret.x, caret.y + doc.CaretHeight};
        if (HandleAllocated()) {
            ::ClientToScreen(Handle(), top);
            ::ClientToScreen(Handle(), bottom);
        }
        if (offset == finding.Word.Start) exclude.top = top.y;
        exclude.bottom = bottom.y;
        point = POINT{bottom.x + 1, bottom.y + 1};
    }
    ContextMenu = std::make_unique<TPopupMenu>();
    BuildMisspeltWordMenu(*ContextMenu, finding);
    GetCommandManager().BindMenu(*ContextMenu);
    GetCommandManager().UpdateMenu(*ContextMenu, false);
    // The word's own items are this menu's: they always apply.
    for (Integer i = 0; i < ContextMenu->Items().Count(); ++i) {
        TMenuItem& item = *ContextMenu->Items().Item(i);
        // Must follow UpdateMenu, whose settings it overrides. Negative tags are the suggestions.
        // Adding to the dictionary stays visible but is disabled when the language has no
        // spellchecker.
        if (item.Tag < 0 || item.Tag == cmIgnoreAllSpelling || item.Tag == cmAddToDictionary) {
            item.Enabled = item.Tag != cmAddToDictionary || !finding.NoSpellchecker;
            item.Visible = true;
        } else if (item.Tag == cmNoSuggestions || item.Tag == cmNoSpellchecker) {
            // These are notes to read, not commands, so they show but can't be chosen.
            item.Enabled = false;
            item.Visible = true;
        }
    }
    // So are those of its "Add to AutoCorrect" submenu.
    if (TMenuItem* more = FindMenuItemByTag(*ContextMenu, cmAddToAutocorrect)) {
        TMenuItem* sub = more->Parent();
        // Should the item stand in the top menu itself, the loop is skipped and the states set
        // above are kept.
        for (Integer i = 0; sub && sub != &ContextMenu->Items() && i < sub->Count(); ++i) {
            TMenuItem& item = *sub->Item(i);
            // The place holder can't be chosen, and it shows only when there are suggestions in
            // front of it.
            item.Enabled = item.Tag != cmAutocorrectSuggestionsEnd;
            item.Visible = item.Tag != cmAutocorrectSuggestionsEnd || !finding.Suggestions.empty();
        }
        // Every item on the way up must be enabled and visible too, or the submenu couldn't be
        // reached.
        for (TMenuItem* up = sub; up && up != &ContextMenu->Items(); up = up->Parent()) {
            up->Enabled = true;
            up->Visible = true;
        }
        more->Enabled = true;
        more->Visible = true;
    }
    ContextMenuSet = 0;
    ContextMenuPoint = point;
    const Integer chosen = TrackContextMenu(*ContextMenu, point, &exclude);
    // Turns the tag back into an index: -1002 and -3 both give 2. Zero and positive choices give a
    // negative number that the cast makes huge, so the size checks below reject them.
    const auto suggestion = static_cast<std::size_t>(chosen <= AutocorrectSuggestionTag ? AutocorrectSuggestionTag - chosen
                                                                                       : -chosen - 1);
    if (chosen <= AutocorrectSuggestionTag && suggestion < finding.Suggestions.size()) {
        // The pair goes into the list, then the word is corrected as with
        // a suggestion.
        const WideString right = AnsiToWideCP(finding.Suggestions[suggestion], GetLangAnsiCodePage(finding.Language));
        GetAutocorrectManager().GetLangOptions(finding.Language).SetReplacement(finding.Text, right);
    }
    if (chosen == cmAddToAutocorrect) {
        ShowAutocorrectOptions(finding.Language, AnsiToWideCP(finding.Text, GetLangAnsiCodePage(finding.Language)));
    } else if (chosen < 0 && suggestion < finding.Suggestions.size()) {
        // One undoable step; the caret after the corrected word.
        TDocPosition start{finding.Par, finding.Word.Start};
        TDocPosition end{finding.Par, finding.Word.End};
        const AnsiString& replacement = finding.Suggestions[suggestion];
        TMemory text;
        text.AppendData(replacement.data(), static_cast<Integer>(replacement.size()));
        Word flags = 0;
        doc.PerformOperation(otReplaceRangeWithText, {&start, &end, &text, &flags});
        // Counted from the new text, since its length may differ from the old word's: a word at 10
        // replaced by five characters puts the caret at 15.
        doc.SetCaretAt(finding.Par, finding.Word.Start + static_cast<Integer>(replacement.size()), -1, 0);
        // The paragraph is checked again: its other marks come back at once.
        if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
    } else if (chosen == cmIgnoreAllSpelling) {
        GetSpellcheckManager().IgnoreAll(doc, finding);
        doc.InvalidateWindow();
    } else if (chosen == cmAddToDictionary) {
        // A word with capitals is stored in the form the user chooses.
        AnsiString word = finding.Text;
        // When this returns false nothing is stored and the method ends without a repaint.
        if (!AdjustWordCaseForDictionary(word, finding.Language)) return;
        if (!GetSpellcheckManager().AddToDictionary(doc, finding, word)) {
            MessageBox(HandleAllocated() ? Handle() : 0, "The word could not be saved in the user dictionary.", "",
                       MB_OK | MB_ICONERROR);
        }
        doc.InvalidateWindow();
    } else if (chosen != 0) {
        GetCommandManager().HandleClick(chosen, true);
    }
}

// A prepared answer takes the popup's place, but counts only if the menu has an item with that
// tag; otherwise it reads as dismissed. Tags can be negative, so callers must compare with 0 and
// not test for a positive result.
Integer TrackContextMenu(TPopupMenu& menu, POINT screen, const RECT* exclude) {
    if (HasModalAnswer()) {
        const Integer id = TakeModalAnswer("context menu");
        return id != 0 && FindMenuItemByTag(menu, id) != nullptr ? id : 0;
    }
    TMenuItem* chosen = TrackPopupMenu(menu.Items(), screen, exclude);
    return chosen != nullptr ? chosen->Tag : 0;
}
