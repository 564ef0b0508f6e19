// The document window's context menu: a right press first puts the caret
// and selection on what was clicked (a picture or floating shape gets
// selected, text outside the selection gets the caret), then one popup is
// composed from the menu resources that fit what lies under the point and
// what the selection touches; the chosen item runs its command. A right
// click on a misspelt word offers its suggestions instead.

#include <algorithm>
#include <memory>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/LangManager.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/text/CodePages.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"
#include "shell/docwindow/DocForm.h"

namespace {

// The position in this table is the bit number in a menu set, so the order has to match the cms
// flags. It is also the order in which the groups follow one another in the composed popup, and
// ContextMenuSources refers to positions 4 to 6 by number.
const char* const MenuNames[ContextMenuCount] = {"CLIPBRD", "TXTFMT", "PIC",   "HR",    "FIELD",
                                                 "HLINK",   "TOC",    "FOOTNOTE", "ENDNOTE", "FOOTENDNOTE",
                                                 "BLIST",   "NLIST",  "TABLE", "INDEX", "HEADING"};

// A horizontal rule is an inline shape too but has a menu of its own, so it is kept apart from
// pictures here. Null gives false.
bool IsPicture(const TShape* shape) { return shape != nullptr && !shape->IsHorizontalRule(); }

}  // namespace

const char* ContextMenuName(Integer bit) { return bit >= 0 && bit < ContextMenuCount ? MenuNames[bit] : ""; }

// Has the document sort the fields the selection touches into its SelectionFieldLists, then turns
// each list that isn't empty into a menu bit. The lists are refilled by CollectSelectionFields, so
// that call has to come before they are read. The picture, rule and text format bits are left to
// the caller, which knows what was hit.
Cardinal TDocForm::CollectMenuSet(Byte fieldType) {
    TDoc& doc = *Doc;
    Cardinal set = cmsClipboard;
    doc.CollectSelectionFields(fieldType);
    // AnyFieldType means that no particular field lies under the point, so the general field group
    // is left out even if the selection contains fields.
    if (fieldType != AnyFieldType && !doc.SelectionFieldLists[sflAskedType].Empty()) set |= cmsField;
    if (!doc.SelectionFieldLists[sflHyperlinks].Empty()) set |= cmsHyperlink;
    if (!doc.SelectionFieldLists[sflTOCs].Empty()) set |= cmsTOC;
    const bool footnotes = !doc.SelectionFieldLists[sflFootnotes].Empty();
    const bool endnotes = !doc.SelectionFieldLists[sflEndnotes].Empty();
    // The three note groups exclude one another: a selection with both kinds gets the combined
    // menu instead of two separate ones.
    if (footnotes && endnotes) set |= cmsFootEndnote;
    else if (footnotes) set |= cmsFootnote;
    else if (endnotes) set |= cmsEndnote;
    if (!doc.SelectionFieldLists[sflIndexes].Empty()) set |= cmsIndex;
    if (!doc.SelectionHeadingPars.empty()) set |= cmsHeading;
    return set;
}

void TDocForm::WMRButtonDown(POINT client, UINT keys) {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    // The magnifier uses the press for zooming, and format picking is merely cancelled by it, both
    // without a menu. mmVadeDovu is also ended, but the press then goes on to open the menu.
    switch (CommandRunner().MouseMode) {
        case mmMagnifier: ZoomAtPoint(client, false, keys); return;
        case mmPickFormat: CommandRunner().MouseMode = mmEditing; return;
        case mmVadeDovu: CommandRunner().MouseMode = mmEditing; break;
        default: break;
    }
    EndMouseOperation();
    if (HandleAllocated()) ::SetFocus(Handle());
    // The press is handled again once the caret or selection moved onto
    // what was clicked (at most a few times: each pass settles one thing).
    for (int pass = 0; pass < 4; ++pass) {
        // Tested afresh in each pass, since the pass before may have changed the caret or
        // selection that InSelection and the branches below depend on.
        TDocHitInfo hit;
        HitTest(client.x, client.y, hit, 0);
        if (!hit.HasTextPos() || !IsActiveStoryPar(hit.Pos.Par)) return;
        RightClickPos = hit.Pos;
        Byte fieldType = AnyFieldType;
        // A symbol field is treated like ordinary text: it neither asks for the field menu nor
        // pulls the caret to itself.
        if (hit.Field != nullptr && hit.Field->FieldType != ftSYMBOL) {
            fieldType = hit.Field->FieldType;
            const TDocPosition at = hit.CharPos;
            // A field outside the selection drops the selection and takes the caret. The next pass
            // finds no selection, skips this step and goes on to the branches below.
            if (doc.HasSelection() && !doc.IsInSelection(at)) {
                doc.Deselect(0);
                SetCaretTo(at);
                continue;
            }
        }
        Cardinal set = 0;
        const bool keyboard = (State & dsKeyboardMenu) != 0;
        const bool onSelectedShape = hit.FloatShape != nullptr && doc.SelectedShapes.IndexOf(hit.FloatShape) >= 0;
        // A menu opened by key comes in at the caret, which need not lie on the selected shapes.
        // With no text selected, the shapes therefore decide the menu, whatever the hit test
        // found.
        if (keyboard && !doc.HasSelection() && !doc.SelectedShapes.Empty()) {
            set = CollectMenuSet(fieldType) | cmsPicture;
        } else if (hit.InSelection || onSelectedShape) {
            set = CollectMenuSet(fieldType);
            const bool picture = IsPicture(hit.InlineShape) || hit.FloatShape != nullptr;
            // A picture that merely lies within a longer text selection doesn't get the picture
            // menu: it has to be the single selected shape, or some floating shape has to be
            // selected.
            if (picture && (doc.IsSingleShapeSelected() || !doc.SelectedShapes.Empty())) {
                set |= cmsPicture;
            } else if (hit.InlineShape != nullptr && hit.InlineShape->IsHorizontalRule()) {
                set |= cmsHorizontalRule;
            } else {
                // A selected misspelt word, exactly: its suggestions (or the
                // note that no spellchecker serves its language).
                const TDocRange& only = *doc.Selection->GetItem(0);
                TSpellFinding finding;
                // The finding must match both ends of a single range in one paragraph. With a
                // misspelt word at offsets 10 to 15, a selection of 10 to 15 opens the
                // suggestions, while 10 to 14 falls through to the text format menu.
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
            // An inline shape takes up one character, so it counts as selected when the only range
            // runs from its offset to the next one, such as 7 to 8.
            if (doc.Selection->GetCount() == 1 && only.Start.Par == hit.CharPos.Par &&
                only.Start.Offset == hit.CharPos.Offset && only.End.Offset == hit.CharPos.Offset + 1) {
                set = CollectMenuSet(fieldType) | (hit.InlineShape->IsHorizontalRule() ? cmsHorizontalRule : cmsPicture);
            } else {
                // Selects just the shape's character and goes round again; the next pass then
                // finds it selected and composes the menu.
                doc.Select(hit.CharPos.Par, hit.CharPos.Offset, hit.CharPos.Par, hit.CharPos.Offset + 1, 0);
                continue;
            }
        } else if (hit.FloatShape != nullptr) {
            {
                // The shape is put in the list before the text is deselected, and the keep flag
                // covers that call so that the new shape selection outlasts it. The inner block
                // ends both flags before the window is invalidated below.
                TStateFlagScope noRepaint(doc, sfNoSelectionRepaint);
                TStateFlagScope keep(doc, sfKeepSelectedShapes);
                doc.SelectedShapes.Clear();
                doc.SelectedShapes.Add(hit.FloatShape);
                doc.Deselect(0);
            }
            doc.InvalidateWindow();
            set = CollectMenuSet(fieldType) | cmsPicture;
        } else if (doc.HasSelection() || CompareDocPositions(doc.Caret, hit.Pos) != 0) {
            // The selection is given up and the caret put at the click. When the next pass finds
            // the caret already there, it reaches the last branch and opens a menu.
            doc.Deselect(0);
            SetCaretTo(hit.Pos);
            continue;
        } else {
            TSpellFinding finding;
            // An unselected word whose language has no spellchecker gets the ordinary text menu.
            // The note about the missing spellchecker opens only when exactly that word is
            // selected, in the branch further up.
            if (MisspeltWordAt(hit.Pos, finding) && !finding.NoSpellchecker) {
                doc.UpdateUI();
                ShowMisspeltWordMenu(finding);
                return;
            }
            set = CollectMenuSet(fieldType) | cmsTextFormat;
        }
        if (set != 0) {
            {
                // The selected pictures stay selected: the menu acts on them.
                TStateFlagScope keep(doc, sfKeepSelectedShapes);
                doc.SelectionChanged();
            }
            // List and table groups depend on where the selection stands and not on what was hit,
            // so they are added to whichever set the branches chose.
            set |= ListMenuSet();
            if (doc.IsSelectionInOneTable()) set |= cmsTable;
        }
        doc.UpdateUI();
        POINT screen = client;
        if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
        ShowContextMenu(screen, set);
        return;
    }
}

// Only the paragraph where the selection starts decides, even if the selection runs on into other
// lists. The result is one bit, or 0 outside a list.
Cardinal TDocForm::ListMenuSet() {
    TDoc& doc = *Doc;
    const Integer start = doc.GetSelectionStartPar();
    // The start is clamped into the document, so an out-of-range value still reads an existing
    // paragraph.
    const TPar* par = doc.Par(std::clamp<Integer>(start, 0, doc.ParCount() - 1));
    if (par->Format[psList] == 0) return 0;
    const TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(par->Format[psList]));
    // A list id that finds no list object is treated as numbered.
    return list != nullptr && list->IsLevelBullet(par->Format[psListLevel]) ? cmsBulletList : cmsNumberedList;
}

// Lists the item trees to show in bit order, with nullptr standing for a separator line. The
// pointers lead into the loaded menus, and the caller doesn't own them. Pass afterItems when other
// items come first, so that the first group is set off by a line as well.
std::vector<const TMenuItem*> TDocForm::ContextMenuSources(Cardinal set, bool afterItems) {
    std::vector<const TMenuItem*> menus;
    Integer previous = -1;
    for (Integer bit = 0; bit < ContextMenuCount; ++bit) {
        if ((set & (1u << bit)) == 0) continue;
        const TPopupMenu* menu = LoadPopupMenu(MenuNames[bit]);
        // A menu that can't be loaded is skipped before its separator is added and without
        // becoming the previous group, so it leaves no stray line.
        if (menu == nullptr) continue;
        // Fields, hyperlinks and tables of contents run on as one group.
        const bool joined = (previous == 4 && bit == 5) || ((previous == 4 || previous == 5) && bit == 6);
        // Clipboard, field and hyperlink bits, for example, give CLIPBRD, a separator, FIELD,
        // HLINK: bit 5 follows bit 4 and is joined to it.
        if (!joined && (afterItems || !menus.empty())) menus.push_back(nullptr);
        menus.push_back(&menu->Items());
        previous = bit;
    }
    return menus;
}

// The set and point are stored before the popup runs. A result of 0 means nothing was chosen. Only
// a menu opened by key passes the strip to keep free, because KeyboardContextMenu has just worked
// it out.
void TDocForm::ShowContextMenu(POINT screen, Cardinal set) {
    ContextMenuSet = set;
    ContextMenuPoint = screen;
    const bool keyboard = (State & dsKeyboardMenu) != 0;
    const Integer chosen =
        ShowCommandPopup(screen, ContextMenuSources(set, false), keyboard ? &KeyboardMenuExclude : nullptr);
    if (chosen != 0) CommandRunner().HandleClick(chosen, true);
}

// Returns true when the key was the menu key or Shift+F10 and has been dealt with. Ctrl or Alt
// rules out both; Shift is accepted with the menu key.
bool TDocForm::ContextMenuKey(WPARAM key) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const int vk = static_cast<int>(key & 0xFF);
    const bool menuKey = vk == VK_APPS && !ctrl && !alt;
    // VK_F1 + 9 is F10, as the function key codes are consecutive.
    const bool shiftF10 = vk == VK_F1 + 9 && shift && !ctrl && !alt;
    if (!menuKey && !shiftF10) return false;
    KeyboardContextMenu();
    return true;
}

// Opens the menu by acting out a right press at the caret, so that mouse and keyboard share the
// composing code in WMRButtonDown.
void TDocForm::KeyboardContextMenu() {
    if (!IsReady() || CommandRunner().CustomizingToolbars) return;
    TDoc& doc = *Doc;
    // With the caret outside the selection, the acted press would land outside it too, and
    // WMRButtonDown would deselect the text the menu is meant for.
    if (doc.HasSelection() && !doc.IsInSelection(doc.Caret)) {
        // The last selected character, the selection kept.
        TDocPosition last = doc.Selection->GetItem(doc.Selection->GetCount() - 1)->End;
        // The end of a range lies behind its last character: an end offset of 12 puts the caret at
        // 11. An end at offset 0 stays where it is.
        if (last.Offset > 0) --last.Offset;
        doc.Caret = last;
    }
    // The caret's size and place are worked out anew before they are read, since the caret may
    // just have been moved.
    doc.UpdateCaretSize();
    doc.CalcCaretPos();
    const POINT caret = DocToClient(POINT{doc.CaretX, doc.CaretY});
    POINT top{0, caret.y};
    POINT bottom{0, caret.y + doc.CaretHeight};
    if (HandleAllocated()) {
        ::ClientToScreen(Handle(), top);
        ::ClientToScreen(Handle(), bottom);
    }
    // A strip as wide as the screen and as high as the caret, in screen coordinates, so that the
    // popup leaves the caret's line visible. Only the converted y values are used.
    KeyboardMenuExclude = RECT{0, top.y, GetSystemMetrics(SM_CXSCREEN), bottom.y};
    // The right press the menu is composed by sees the caret instead of the
    // point while the flag is set.
    struct TKeyboardMenuScope {
        // The destructor clears the flag on every way out of the press. ShowContextMenu runs
        // within that press and still finds it set.
        Cardinal& state;
        explicit TKeyboardMenuScope(Cardinal& s) : state(s) { state |= dsKeyboardMenu; }
        ~TKeyboardMenuScope() { state &= ~static_cast<Cardinal>(dsKeyboardMenu); }
    } scope(State);
    // Aims just right of the caret and halfway down its line: a caret 20 high at y 100 is pressed
    // at y 110. The minimum of 1 keeps the point below the caret's top even when its height is 0
    // or 1.
    WMRButtonDown(POINT{caret.x + 1, caret.y + std::max<Integer>(1, doc.CaretHeight / 2)}, static_cast<UINT>(MK_RBUTTON));
}

namespace {

// The "Add to AutoCorrect" submenu: its suggestions (tags -1000, -1001,
// ...) go in at the place holder; "More..." opens the options dialog.
constexpr Integer cmAutocorrectSuggestionsEnd = 818;
constexpr Integer cmAddToAutocorrect = 819;
constexpr Integer AutocorrectSuggestionTag = -1000;
// Language tags are -LANGID: below the suggestions' and above the
// dictionaries'.
constexpr Integer LowestLanguageTag = -0xFFFF;
// Autocorrect tags run from -1000 down to one above this value, so the language range starts right
// below them. A LANGID of 0x0409 becomes tag -1033.
constexpr Integer HighestLanguageTag = AutocorrectSuggestionTag - static_cast<Integer>(MaxSuggestions);

std::unique_ptr<TMenuItem> NewMenuItem(const AnsiString& caption, Integer tag) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->Tag = tag;
    return item;
}

// Inserts the items before the one with the tag (in whatever submenu it
// stands).
void InsertBefore(TPopupMenu& menu, Integer tag, std::vector<std::unique_ptr<TMenuItem>> items) {
    TMenuItem* end = FindMenuItemByTag(menu, tag);
    // Without the place holder, or when it has no parent to insert into, the items are dropped
    // along with the vector.
    if (end == nullptr || end->Parent() == nullptr) return;
    TMenuItem& sub = *end->Parent();
    Integer place = 0;
    while (place < sub.Count() && sub.Item(place) != end) ++place;
    // Each insertion pushes the place holder down by one and the place moves on with it, so the
    // items keep their order and end up directly before it.
    for (auto& item : items) sub.Insert(place++, std::move(item));
}

// Turns a path into a name for the menu: "a/b/user.dic" gives "user". Without a slash, the npos
// result plus 1 wraps to 0 and the whole string is kept.
AnsiString FileTitle(const AnsiString& path) {
    AnsiString name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == AnsiString::npos ? name : name.substr(0, dot);
}

// One item per user dictionary under the item with the tag, which then
// runs no command of its own.
void AddDictionaryItems(TPopupMenu& menu, Integer tag, Integer firstTag, const std::vector<AnsiString>& dictionaries) {
    TMenuItem* parent = FindMenuItemByTag(menu, tag);
    if (parent == nullptr) return;
    for (std::size_t k = 0; k < dictionaries.size(); ++k)
        parent->Add(NewMenuItem(EscapeMenuCaption(FileTitle(dictionaries[k])), firstTag - static_cast<Integer>(k)));
    // Dictionary k has the tag firstTag - k, from which RunMisspeltWordChoice gets the index back.
    // The parent's zero tag also lets the word menu recognise it as a plain submenu and show it.
    parent->Tag = 0;
}

// Whether "Add to AutoCorrect" offers the suggestion as the word's
// replacement: not the one the autocorrect list has for it already, nor
// one that adds a space at an edge of the word (a quote set apart).
bool IsAutocorrectChoice(const TSpellFinding& finding, const WideString& suggestion) {
    if (suggestion.empty() || suggestion.front() == L' ' || suggestion.back() == L' ') return false;
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(finding.Language);
    const Integer at = options.FindReplacement(finding.Text);
    // A pair that is found counts only if its Wrong is exactly this word. The suggestion is then
    // left out if Right is the same text as well, since adding it would change nothing.
    return at < 0 || options.GetPair(at).Wrong != finding.Text || options.GetPair(at).Right != suggestion;
}

// Negative tags are the suggestions, dictionaries and languages added while the menu is built; the
// others are fixed commands about the word.
bool IsWordItem(Integer tag) {
    return tag < 0 || tag == cmIgnoreAllSpelling || tag == cmAddToDictionary || tag == cmEditDictionary ||
           tag == cmDeleteDoubledWord || tag == cmClearIgnoredWords;
}

}  // namespace

void BuildMisspeltWordMenu(TPopupMenu& menu, const TSpellFinding& finding, const std::vector<AnsiString>& dictionaries,
                           const std::vector<LANGID>& recentLanguages) {
    TMenuItem& root = menu.Items();
    // The first condition that holds picks the resource, so a doubled word gets its own menu
    // whatever else the finding says.
    const char* name = finding.Doubled                ? "DBLDWRD"
                       : finding.NoSpellchecker       ? "NOSPELLCHECKER"
                       : finding.Suggestions.empty() ? "MSPLTWRD_NOSUGG"
                                                     : "MSPLTWRD";
    AppendMenuFromResource(root, name);
    // With several dictionaries both commands become submenus. With just one they stay plain
    // commands, and the edit command only gains its dots.
    if (dictionaries.size() > 1) {
        AddDictionaryItems(menu, cmAddToDictionary, AddToDictionaryTag, dictionaries);
        AddDictionaryItems(menu, cmEditDictionary, EditDictionaryTag, dictionaries);
    } else if (TMenuItem* edit = FindMenuItemByTag(menu, cmEditDictionary); edit && dictionaries.size() == 1) {
        edit->Caption += "...";
    }
    // The resource caption is a format string, and the name of the word's language is put into it.
    if (TMenuItem* none = FindMenuItemByTag(menu, cmNoSpellchecker)) {
        const AnsiString language = EscapeMenuCaption(GetLocaleLanguageName(finding.Language));
        none->Caption = Format(none->Caption, language);
    }
    // A doubled word has no use for replacements or a change of language, so its menu is finished
    // here.
    if (finding.Doubled) return;
    std::vector<std::unique_ptr<TMenuItem>> suggestions;
    std::vector<std::unique_ptr<TMenuItem>> autocorrect;
    // Suggestions are in the language's code page, captions in the menus'.
    const int codePage = GetLangAnsiCodePage(finding.Language);
    for (std::size_t i = 0; i < finding.Suggestions.size(); ++i) {
        const WideString wide = AnsiToWideCP(finding.Suggestions[i], codePage);
        const AnsiString caption = EscapeMenuCaption(qrv::FromWide(wide, CP_UI));
        suggestions.push_back(NewMenuItem(caption, -static_cast<Integer>(i + 1)));
        // The tag is made from the index in the finding and not from the place in the submenu, so
        // leaving out a suggestion doesn't shift the ones after it.
        if (IsAutocorrectChoice(finding, wide))
            autocorrect.push_back(NewMenuItem(caption, AutocorrectSuggestionTag - static_cast<Integer>(i)));
    }
    InsertBefore(menu, cmSuggestionsEnd, std::move(suggestions));
    InsertBefore(menu, cmAutocorrectSuggestionsEnd, std::move(autocorrect));
    std::vector<LANGID> languages(recentLanguages.begin(),
                                  recentLanguages.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(recentLanguages.size(), MaxMenuLanguages)));
    // The word's own language is added behind the recent ones if it isn't among them, so the list
    // can be one longer than MaxMenuLanguages. Language 0 is not offered.
    if (finding.Language != 0 && std::find(languages.begin(), languages.end(), finding.Language) == languages.end())
        languages.push_back(finding.Language);
    std::vector<std::unique_ptr<TMenuItem>> languageItems;
    for (const LANGID lang : languages) {
        auto item = NewMenuItem(EscapeMenuCaption(GetLocaleLanguageName(lang)), -static_cast<Integer>(lang));
        item->Checked = lang == finding.Language;
        languageItems.push_back(std::move(item));
    }
    InsertBefore(menu, cmLanguagesEnd, std::move(languageItems));
}

bool TDocForm::MisspeltWordAt(const TDocPosition& pos, TSpellFinding& finding) {
    constexpr Word asYouType = 0x80;
    constexpr Word underline = 0x100;
    TDoc& doc = *Doc;
    // Both bits have to be set: without marks on the page a click has no misspelt word to offer,
    // and the print preview has none either.
    if (doc.PrintPreview || (Options.SpellFlags & (asYouType | underline)) != (asYouType | underline)) return false;
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return false;
    TSpellcheckManager& manager = GetSpellcheckManager();
    // The manager works on its own copy of the flags, so they are handed over before each search.
    manager.Options = Options.SpellFlags;
    // A finding without any characters is refused, as callers rely on the word having a length.
    return manager.FindMisspeltWordAt(doc, pos, finding) && finding.Word.End > finding.Word.Start;
}

// Returns true as soon as an issue was reached, even if no menu opens: MisspeltWordAt also
// requires checking as you type and underlining to be on.
bool TDocForm::GoToNextSpellingIssue() {
    if (!IsReady()) return false;
    TDoc& doc = *Doc;
    if (doc.PrintPreview) return false;
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Options = Options.SpellFlags;
    if (!manager.GoToNextSpellingIssue(doc)) return false;
    if (!doc.Flag(sfHeadless)) doc.ScrollCaretIntoView(4);
    doc.InvalidateWindow();
    TSpellFinding finding;
    if (MisspeltWordAt(doc.Caret, finding)) {
        doc.UpdateUI();
        ShowMisspeltWordMenu(finding);
    }
    return true;
}

void TDocForm::ShowMisspeltWordMenu(const TSpellFinding& finding) {
    TDoc& doc = *Doc;
    // The menu opens below the word and keeps its line free; the caret goes
    // back where the click put it.
    const TDocPosition caret = doc.Caret;
    RECT exclude{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
    POINT point{};
    // The caret is put at both ends of the word in turn to measure them. The top comes from the
    // start, while the bottom and the menu's point are left by the last round, the end. A word
    // broken over two lines thus keeps both lines free.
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
    doc.SetCaretAt(caret.Par, caret.Offset, -1, 0);
    TSpellcheckManager& manager = GetSpellcheckManager();
    TSpellchecker* checker =
        finding.NoSpellchecker || finding.Language == 0 ? nullptr : manager.GetSpellchecker(finding.Language, true);
    // Without a spellchecker the list is empty, and the dictionary commands stay as the resource
    // has them.
    const std::vector<AnsiString> dictionaries = checker ? checker->EditableLexicons : std::vector<AnsiString>();
    TPopupMenu words;
    BuildMisspeltWordMenu(words, finding, dictionaries, GetLangManager().History());
    // A selected word can go through the clipboard.
    TMenuItem& root = words.Items();
    if (doc.HasSelection()) {
        root.Add(NewMenuItem("-", 0));
        for (const Integer id : {cmCut, cmCopy, cmPaste, cmClear})
            root.Add(NewMenuItem(TCommandRunner::GetClipboardCommandCaption(id), id));
    }
    // The menus of what the word lies in.
    const TField* field = doc.FindInnermostField(TDocPosition{finding.Par, finding.Word.Start}, nullptr, nullptr,
                                                 AnyFieldType, fkField);
    const Byte fieldType = field != nullptr && field->FieldType != ftSYMBOL ? field->FieldType : AnyFieldType;
    // CollectMenuSet includes the clipboard bit, which this mask removes: the clipboard commands
    // were added to the word's own items above, and only for a selection.
    constexpr Cardinal objectGroups =
        cmsField | cmsHyperlink | cmsTOC | cmsFootnote | cmsEndnote | cmsFootEndnote | cmsIndex | cmsHeading;
    // The popup gets pointers into the local menu, which therefore has to live until
    // ShowCommandPopup has returned.
    std::vector<const TMenuItem*> menus{&root};
    for (const TMenuItem* menu : ContextMenuSources((CollectMenuSet(fieldType) & objectGroups) | ListMenuSet(),
                                                    root.Count() > 0))
        menus.push_back(menu);
    // The word's own items are this menu's: they always apply, but for
    // "Clear Ignored Words", which shows while words are ignored (as the
    // menu's update found).
    const auto showWordItems = [](TPopupMenu& popup) {
        // The lambda is handed itself as a parameter so that it can descend into submenus.
        const auto show = [](TMenuItem& level, const auto& self) -> void {
            for (Integer i = 0; i < level.Count(); ++i) {
                TMenuItem& item = *level.Item(i);
                if (item.Count() > 0) self(item, self);
                // These two items are notes: they can be read but not chosen.
                if (item.Tag == cmNoSuggestions || item.Tag == cmNoSpellchecker) {
                    item.Enabled = false;
                    item.Visible = true;
                } else if (item.Tag == cmClearIgnoredWords) {
                    // Visibility is taken over as found and not forced, so the command can be
                    // chosen only while it shows.
                    item.Enabled = item.Visible;
                } else if (IsWordItem(item.Tag) || item.Tag == cmLanguagesEnd ||
                           (item.Tag == 0 && item.Count() > 0 && item.Caption != "-")) {
                    item.Enabled = item.Tag != cmLanguagesEnd;
                    item.Visible = true;
                }
            }
        };
        show(popup.Items(), show);
        // The autocorrect submenu's place holder shows only as the line
        // under the suggestions.
        if (TMenuItem* end = FindMenuItemByTag(popup, cmAutocorrectSuggestionsEnd)) {
            end->Enabled = false;
            const TMenuItem& sub = *end->Parent();
            // The line is wanted only if a suggestion stands before it. As the first item it would
            // separate nothing.
            end->Visible = sub.Count() > 0 && sub.Item(0) != end;
        }
        if (TMenuItem* more = FindMenuItemByTag(popup, cmAddToAutocorrect)) {
            more->Enabled = true;
            more->Visible = true;
        }
    };
    ContextMenuSet = 0;
    ContextMenuPoint = point;
    // The first suggestion is highlighted: Enter takes it.
    const Integer chosen = ShowCommandPopup(point, menus, &exclude, !finding.Suggestions.empty(), showWordItems);
    RunMisspeltWordChoice(finding, chosen);
}

// Carries out what the chosen tag encodes. The negative tags are told apart from the lowest range
// upwards, so the order of the tests matters: a language tag such as -1033 would also pass the
// later test for autocorrect suggestions. A choice of 0 does nothing.
void TDocForm::RunMisspeltWordChoice(const TSpellFinding& finding, Integer chosen) {
    TDoc& doc = *Doc;
    if (chosen <= EditDictionaryTag) {
        EditDictionaryOfWord(doc, EditDictionaryTag - chosen);
        return;
    }
    if (chosen <= AddToDictionaryTag) {
        AddWordToDictionary(doc, AddToDictionaryTag - chosen);
        return;
    }
    if (chosen >= LowestLanguageTag && chosen <= HighestLanguageTag) {
        // The word gets the language and is checked in it.
        doc.Deselect(slNoUIUpdate);
        // The word is selected because the language is set on the selection.
        doc.Select(finding.Par, finding.Word.Start, finding.Par, finding.Word.End, 0);
        SetLanguageOfSelection(doc, static_cast<LANGID>(-chosen));
        if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
        doc.InvalidateWindow();
        return;
    }
    // Undoes both ways of numbering: -3 gives index 2, and so does -1002. For 0 and positive
    // commands the number is meaningless and isn't used.
    const auto suggestion = static_cast<std::size_t>(chosen <= AutocorrectSuggestionTag ? AutocorrectSuggestionTag - chosen
                                                                                       : -chosen - 1);
    if (chosen < 0 && suggestion >= finding.Suggestions.size()) return;
    if (chosen <= AutocorrectSuggestionTag) {
        // The pair goes into the list, then the word is corrected as with
        // a suggestion.
        const WideString right = AnsiToWideCP(finding.Suggestions[suggestion], GetLangAnsiCodePage(finding.Language));
        // There is no return here: the tag is negative, so the branch for suggestions below also
        // corrects the word in the text.
        GetAutocorrectManager().GetLangOptions(finding.Language).SetReplacement(finding.Text, right);
    }
    if (chosen == cmAddToAutocorrect) {
        ShowAutocorrectOptions(finding.Language, AnsiToWideCP(finding.Text, GetLangAnsiCodePage(finding.Language)));
    } else if (chosen < 0) {
        // One undoable step; the caret after the corrected word.
        const Integer put =
            ReplaceWordText(doc, finding.Par, finding.Word, finding.Suggestions[suggestion], finding.Language);
        // The replacement may be longer or shorter than the word, so the caret is placed by the
        // length ReplaceWordText returns and not by the old end of the word.
        doc.SetCaretAt(finding.Par, finding.Word.Start + put, -1, 0);
        // The paragraph is checked again: its other marks come back at once.
        if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
    } else if (chosen != 0) {
        // The remaining commands, such as the clipboard ones or those of the surrounding field or
        // table, run as they would from the ordinary context menu.
        CommandRunner().HandleClick(chosen, true);
        doc.InvalidateWindow();
    }
}
