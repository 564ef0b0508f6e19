// TCommandManager's menus: binding the items of a menu built from a
// resource to the commands (click handler, hot-key text), refreshing them
// before the menu shows (enabled, checked, captions that follow the
// document, hidden markers, free access keys), and the history parts of
// the main menu (favourites, recent documents, the window list).

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/ToolbarManager.h"
#include "dialogs/fields/FieldFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/undo/Operation.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "foundation/tables/ResConst.h"
#include "language/Spellchecker.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/favourites/Favorites.h"

namespace {

// The history parts: each first id marks where the part goes (hidden), the
// second ends the items made for it.
constexpr Integer FavoritesMarker = 1250;
constexpr Integer FavoritesEnd = 1251;
constexpr Integer RecentDocsEnd = 1301;
constexpr Integer WindowListMarker = 90300;
constexpr Integer WindowListEnd = 90301;
constexpr Integer OtherWindows = 90100;
// Nine ids for the nine numbered windows of the list: window n gets 90104 + n, so the first has
// 90105 and the ninth 90113. BindItems tests the same range to leave out hot-key text, so the
// range and the limit of nine in RebuildWindowListMenu have to change together.
constexpr Integer FirstWindowItem = 90105;
constexpr Integer LastWindowItem = 90113;
// The tag of a favourites folder's submenu.
constexpr Integer FavoritesFolderTag = 1;
// The width recent documents are shortened to, in pixels.
constexpr Integer MenuPathWidth = 300;
// The space before or after that the spacing items add and remove (twips).
constexpr Integer ParagraphSpacingStep = 240;
// The document bar's place among the toolbars.
constexpr Byte DocBarEmbedded = 0;

// The toggle and radio commands whose items show a check mark.
bool IsCheckCommand(Integer id) {
    // An id found neither here nor in IsBarCommand keeps the check mark it had, unless the switch
    // in UpdateItem sets it. That is how 5800, 6133, the cell alignments and the section breaks
    // get theirs, since their state needs its own test or goes with other changes to the item.
    static constexpr Integer Single[] = {290, 291, 825, 828, 875, 3485, 3486, 3675, 4534, 4535, 5315, 5316, 6000,
                                         6020, 6131, 6132, 6400, 6500, 6505, 6506, 6510, 7000, 7200, 7300, 7340,
                                         8110, 8120, 8125, 15088, 15095, 15096, 16100};
    if (std::find(std::begin(Single), std::end(Single), id) != std::end(Single)) return true;
    return IdInRange(id, 700, 706) || IdInRange(id, 3670, 3672) || IdInRange(id, 5801, 5803) ||
           IdInRange(id, 6070, 6072) || IdInRange(id, 6075, 6079) || IdInRange(id, 6120, 6125) ||
           IdInRange(id, 6170, 6190) || IdInRange(id, 6470, 6495) || IdInRange(id, 6520, 6528) ||
           IdInRange(id, 6560, 6564) || IdInRange(id, 8100, 8102) || IdInRange(id, 8129, 8132) ||
           IdInRange(id, 9320, 9322);
}

// The bar commands whose main-menu items show the bar's state; in popups
// they are the Hide commands and never checked.
bool IsBarCommand(Integer id) {
    return id == 6060 || id == 6065 || id == 6080 || id == 6081 || id == 6100 || id == 6140;
}

// Joins caption and key with a tab, which a Windows menu shows as a separate column. A command
// without a key gets no tab at all. The caption passed in must not hold a tab already, which is
// why BindItems cuts it first.
AnsiString WithHotKey(const TCommandManager& manager, const AnsiString& caption, Integer id) {
    const AnsiString key = manager.GetHotKeyText(id);
    return key.empty() ? caption : caption + "\t" + key;
}

AnsiString CutAtTab(const AnsiString& caption) {
    const std::size_t tab = caption.find('\t');
    return tab == AnsiString::npos ? caption : caption.substr(0, tab);
}

// Makes an item that belongs to the caller until it is moved into a level. Tag 0 means no command:
// BindItems and UpdateItems pass over such items, which suits separators (caption "-") and the
// "(Empty)" line. No click handler is set here, so the caller has to supply one.
std::unique_ptr<TMenuItem> NewItem(const AnsiString& caption, Integer tag) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->Tag = tag;
    return item;
}

// Every level (the item's own sub-items and theirs) that holds a sub-item
// with the tag.
void LevelsHolding(TMenuItem& level, Integer tag, std::vector<TMenuItem*>& out) {
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem* item = level.Item(i);
        // A level goes into the list once even when several of its items carry the tag, so the
        // callers do not fill the same level twice. The search goes on into the sub-items either
        // way, because a marker may stand at several depths.
        if (item->Tag == tag && std::find(out.begin(), out.end(), &level) == out.end()) out.push_back(&level);
        LevelsHolding(*item, tag, out);
    }
}

// Deletes the items after the marker up to and including the end marker.
void ClearHistoryPart(TMenuItem& level, Integer marker, Integer end) {
    Integer at = -1;
    for (Integer i = 0; i < level.Count(); ++i) {
        if (level.Item(i)->Tag == marker) at = i;
    }
    // Without a marker there is nothing to clear. Without an end marker after it, as before the
    // part is first filled, last stays -1 and the deleting loop does not run, so the items that
    // follow the marker by design are kept.
    if (at < 0) return;
    Integer last = -1;
    for (Integer i = at + 1; i < level.Count(); ++i) {
        if (level.Item(i)->Tag == end) {
            last = i;
            break;
        }
    }
    // Runs backwards so that a deletion does not shift the items still to be deleted. The marker
    // itself stays, as the callers look it up again to find where the new items go.
    for (Integer i = last; i > at; --i) level.Delete(i);
}

// The submenu of the folder in the level, made when it is not there yet.
TMenuItem& FolderItem(TMenuItem& level, const AnsiString& caption) {
    // Both sides of the comparison are escaped captions, since AddFavoritesTree escapes the folder
    // name before it calls this. The tag is compared as well, so a favourite that happens to have
    // the folder's name is not taken for the folder.
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem* item = level.Item(i);
        if (item->Tag == FavoritesFolderTag && item->Caption == caption) return *item;
    }
    return *level.Add(NewItem(caption, FavoritesFolderTag));
}

// Folders before other items, each group by caption without regard to
// case; the submenus likewise.
void SortFavoritesLevel(TMenuItem& level) {
    // The items are taken out of the level, sorted as owned pointers and put back, so nothing is
    // copied and their handlers and sub-items survive. The sort is stable: captions that differ in
    // case alone keep the order in which they were added.
    std::vector<std::unique_ptr<TMenuItem>> items;
    while (level.Count() > 0) items.push_back(level.Extract(0));
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const bool aFolder = a->Tag == FavoritesFolderTag, bFolder = b->Tag == FavoritesFolderTag;
        if (aFolder != bFolder) return aFolder;
        return CompareText(a->Caption, b->Caption) < 0;
    });
    for (auto& item : items) {
        if (item->Tag == FavoritesFolderTag) SortFavoritesLevel(*item);
        level.Add(std::move(item));
    }
}

// The favourites as a tree of folder submenus below the root.
void AddFavoritesTree(TMenuItem& root, const std::vector<AnsiString>& favorites) {
    // An entry below the favourites folder loses that prefix, and what is left is split at the
    // path delimiters. If "Work", a delimiter and "Plans.url" remain, the item lands in a submenu
    // "Work". An entry from elsewhere is split whole, so its own directories become the submenus.
    const AnsiString base = FavoritesFolder() + PathDelim;
    for (std::size_t n = 0; n < favorites.size(); ++n) {
        const AnsiString& entry = favorites[n];
        AnsiString relative = entry.compare(0, base.size(), base) == 0 ? entry.substr(base.size()) : entry;
        TMenuItem* level = &root;
        for (std::size_t slash = relative.find(PathDelim); slash != AnsiString::npos;
             slash = relative.find(PathDelim)) {
            level = &FolderItem(*level, EscapeMenuCaption(relative.substr(0, slash)));
            relative.erase(0, slash + 1);
        }
        // An entry that ends in a delimiter names a folder and no file, so nothing is left once
        // the folders are split off. The folder then gets a disabled line, which keeps it from
        // opening as a blank submenu.
        if (relative.empty()) {
            auto empty = NewItem("(Empty)", 0);
            empty->Enabled = false;
            level->Add(std::move(empty));
            continue;
        }
        // The tag is the negated index into the list, so entry 2 gets -2 and the handler turns it
        // back into 2. File items therefore have tags of 0 or less and cannot be confused with
        // FavoritesFolderTag, which is 1. Sorting afterwards does no harm, because the index goes
        // with the item.
        auto item = NewItem(EscapeMenuCaption(FavoriteCaption(entry)), -static_cast<Integer>(n));
        item->OnClick = [](TMenuItem& sender) { GetCommandManager().OpenFavorite(-sender.Tag); };
        level->Add(std::move(item));
    }
    SortFavoritesLevel(root);
}

Integer IndexOfTag(const TMenuItem& level, Integer tag) {
    for (Integer i = 0; i < level.Count(); ++i) {
        if (level.Item(i)->Tag == tag) return i;
    }
    return -1;
}

// The bookmark or style a reference field names ("" for other kinds): the
// field group's head shows it beside the kind.
AnsiString FieldTargetName(const TField& field) {
    // The parsers also report switches through their reference arguments; those are dropped here.
    // REF and PAGEREF share one parser. The NOTEREF parser takes UTF-8, so that instruction is
    // converted first, while the others get the wide text as it is.
    switch (field.FieldType) {
        case ftREF:
        case ftPAGEREF: {
            bool hyperlink = false, relative = false;
            AnsiString bookmark;
            ParsePageRefInstruction(field.Instruction, hyperlink, relative, bookmark);
            return bookmark;
        }
        case ftNOTEREF: {
            bool hyperlink = false, likeMark = false;
            AnsiString bookmark;
            ParseNoteRefInstruction(WideToUtf8(field.Instruction), hyperlink, likeMark, bookmark);
            return bookmark;
        }
        case ftSTYLEREF: {
            Integer index = -1;
            bool number = false;
            AnsiString style;
            ParseStyleRefInstruction(nullptr, field.Instruction, index, number, style);
            return style;
        }
        default: return AnsiString();
    }
}

// The caption of a picture position (15097 on, by horizontal then
// vertical place) or a cell alignment (16120 on, by vertical then
// horizontal alignment); the menus show these as words, not pictures.
AnsiString PlaceCaption(Integer id) {
    static const char* const Vertical[] = {"Top", "Center", "Bottom"};
    static const char* const Horizontal[] = {"Left", "Center", "Right"};
    const bool cell = id >= 16120;
    // The two groups count in different orders. For 15098 n is 1, so v is 1 and h is 0: "Center
    // Left". For 16125 n is 5, so v is 1 and h is 2: "Center Right". The middle place, 15101 or
    // 16124, is plain "Center". The id must lie in 15097 to 15105 or 16120 to 16128, or the arrays
    // are read out of bounds.
    const Integer n = id - (cell ? 16120 : 15097);
    const Integer v = cell ? n / 3 : n % 3;
    const Integer h = cell ? n % 3 : n / 3;
    if (v == 1 && h == 1) return "Center";
    return AnsiString(Vertical[v]) + " " + Horizontal[h];
}

}  // namespace

// True for ordinary ids and false for the six ids that mark the start or end of a history part.
// Callers negate it to find a marker: UpdateItem to hide it, RemoveSurplusSeparators to look past
// it.
bool IsHistoryMarkerCommand(Integer id) {
    return id != FavoritesMarker && id != FavoritesEnd && id != cmRecentDocsHead && id != RecentDocsEnd &&
           id != WindowListMarker && id != WindowListEnd;
}

void RemoveSurplusSeparators(TMenuItem& level) {
    // Hidden history markers count as absent, so a separator next to one is judged by what lies
    // beyond it. Other hidden items still count as items, and a separator beside them stays.
    auto placeholder = [](const TMenuItem* item) { return !item->Visible && !IsHistoryMarkerCommand(item->Tag); };
    // Goes from the bottom up so that deleting leaves the indexes still to be visited valid. Of
    // several separators in a row the topmost survives, since the lower ones each find a line
    // before them. At the start or end of the level the whole run goes.
    for (Integer i = level.Count() - 1; i >= 0; --i) {
        if (!level.Item(i)->IsLine()) continue;
        bool onlyBefore = true;
        const TMenuItem* previous = nullptr;
        for (Integer j = i - 1; j >= 0; --j) {
            if (placeholder(level.Item(j))) continue;
            onlyBefore = false;
            previous = level.Item(j);
            break;
        }
        bool onlyAfter = true;
        for (Integer j = i + 1; j < level.Count(); ++j) {
            if (!placeholder(level.Item(j))) {
                onlyAfter = false;
                break;
            }
        }
        if (onlyBefore || onlyAfter || (previous && previous->IsLine())) level.Delete(i);
    }
}

void AssignMenuAccelerators(TMenuItem& top) {
    // Works from the last item up, so of two items with the same key the later one gives way; the
    // first item is not changed. With "&File" and "&Format" the second loses its F, finds F taken
    // and becomes "F&ormat". Submenus are not entered.
    for (Integer i = top.Count() - 1; i >= 1; --i) {
        TMenuItem& item = *top.Item(i);
        const char own = MenuAccessKey(item.Caption);
        if (own == 0) continue;
        AnsiString taken;
        // Collects the keys of the items on both sides, including later ones that were just given
        // a new key. An item whose key is not among them keeps its caption untouched.
        for (Integer j = 0; j < top.Count(); ++j) {
            if (j != i) taken.push_back(MenuAccessKey(top.Item(j)->Caption));
        }
        if (taken.find(own) == AnsiString::npos) continue;
        AnsiString plain;
        for (std::size_t k = 0; k < item.Caption.size(); ++k) {
            // A doubled ampersand is a literal one in a menu caption and has to be copied as a
            // pair. Single ampersands, which mark the access key, are dropped so that one can be
            // put in elsewhere.
            if (item.Caption[k] == '&' && k + 1 < item.Caption.size() && item.Caption[k + 1] == '&') {
                plain += "&&";
                ++k;
            } else if (item.Caption[k] != '&') {
                plain.push_back(item.Caption[k]);
            }
        }
        // Stops at the tab, so no letter of the hot-key text is marked. Characters are compared in
        // upper case with the keys in use. When no letter or digit is free, the item ends up
        // without an access key.
        for (std::size_t k = 0; k < plain.size() && plain[k] != '\t'; ++k) {
            const unsigned char c = static_cast<unsigned char>(plain[k]);
            if (c == '&') {
                ++k;
                continue;
            }
            if (std::isalnum(c) && taken.find(static_cast<char>(std::toupper(c))) == AnsiString::npos) {
                plain.insert(k, "&");
                break;
            }
        }
        item.Caption = plain;
    }
}

// Sub-items are bound first, at whatever depth, and items without a command are left as they are.
// A handler that is already set is kept, so the items of the history parts keep their own. The
// popup flag is copied into the handler and reaches HandleClick with the item's tag.
void TCommandManager::BindItems(TMenuItem& level, bool popup) {
    AttachMenuItemPainters(level);
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem& item = *level.Item(i);
        BindItems(item, popup);
        if (item.Tag == 0) continue;
        if (!item.OnClick)
            item.OnClick = [popup](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, popup); };
        // Drops the hot-key text that came from the resource or from an earlier binding before the
        // current one is added. Binding a menu again after the keys have changed therefore
        // replaces the text and does not add a second one.
        item.Caption = CutAtTab(item.Caption);
        if (!IdInRange(item.Tag, FirstWindowItem, LastWindowItem))
            item.Caption = WithHotKey(*this, item.Caption, item.Tag);
    }
}

void TCommandManager::BindMenu(TMenu& menu) {
    BindItems(menu.Items(), dynamic_cast<TPopupMenu*>(&menu) != nullptr);
}

void TCommandManager::UpdateItem(TMenuItem& item, bool mainMenu) {
    const Integer id = item.Tag;
    TDoc* doc = GetCommandTargetDoc();
    // Set before the rest because many cases below read item.Enabled to decide about caption,
    // visibility, check mark or default. The target document can be null, and the cases that use
    // it fall back to zero counts or plain captions.
    item.Enabled = IsEnabled(id);
    if (IsCheckCommand(id)) item.Checked = GetCheckState(id) == csChecked;
    if (IsBarCommand(id)) item.Checked = mainMenu && GetCheckState(id) == csChecked;
    if (!IsHistoryMarkerCommand(id)) item.Visible = false;
    switch (id) {
        case 3840:
        case 3860: {
            AnsiString caption = UndoRedoCaptions[id == 3840 ? 0 : 1];
            if (item.Enabled && doc) {
                // UndoIndex is the operation Undo would take back, and the one after it is what
                // Redo would repeat. With three operations and UndoIndex 1, Undo names operation 1
                // and Redo operation 2. An index outside the history gives 255, for no operation,
                // and the caption stays bare.
                const Integer index = id == 3840 ? doc->UndoIndex : doc->UndoIndex + 1;
                const Byte kind = index >= 0 && index < doc->UndoHistory.Count() ? doc->UndoHistory[index]->Kind : 255;
                if (kind < OperationKindCount) caption += " " + EscapeMenuCaption(OperationNames[kind]);
            }
            item.Caption = WithHotKey(*this, caption, id);
            break;
        }
        case cmPaste: item.Caption = WithHotKey(*this, GetClipboardCommandCaption(GetEffectivePasteCommand()), id); break;
        // The Rizuda Zida's window, checked while it shows.
        case 6400: item.Caption = WithHotKey(*this, "Rizuda Zida", id); break;
        case 660:
            item.Caption = WithHotKey(*this, IsPortableMode() ? "Install to PC..." : "Install to Removable Drive...", id);
            break;
        case 90400: {
            const TDocDispatcher& d = GetDocDispatcher();
            AnsiString caption = "View Side by Side With ...";
            // A comparison that is already running comes first, as the command then ends it.
            // Otherwise, with exactly two documents open, the partner can be just the other one,
            // so its name goes into the caption, escaped because a file name may hold an
            // ampersand.
            if (d.SideBySide[0]) caption = "Close Side by Side";
            else if (d.Docs.Count() == 2 && doc) {
                const TDoc* other = d.Docs[0] == doc ? d.Docs[1] : d.Docs[0];
                caption = Format("View Side by Side With \"%s\"", EscapeMenuCaption(other->FileName));
            }
            item.Caption = WithHotKey(*this, caption, id);
            break;
        }
        case 4510:
        case 4511: item.Visible = doc && doc->BookmarkNames.Count() > 0; break;
        // The heads of the context menu's picture, line, hyperlink and note
        // groups name what is selected, with the number when it is more
        // than one.
        case 150200:
        case 150201: {
            const bool lines = id == 150201;
            const Integer n = doc ? static_cast<Integer>(SelectedPictures(*doc, lines).size()) : 0;
            const char* one = lines ? "Horizon&tal Line" : "Pic&ture";
            item.Caption = n <= 1 ? AnsiString(one) : Format(lines ? "Horizon&tal Lines (%d)" : "Pic&tures (%d)", n);
            break;
        }
        case 150205: item.Visible = IsEnabled(15050); break;
        // The note groups' items, singular while at most one note of the
        // kind they count is selected.
        case 5057:
        case 5058:
        case 5063:
        case 5064:
        case 5080:
        case 5081:
        case 5085:
        case 5086: {
            const Integer footnotes = doc ? doc->SelectionFieldLists[sflFootnotes].Count() : 0;
            const Integer endnotes = doc ? doc->SelectionFieldLists[sflEndnotes].Count() : 0;
            struct TNoteCaption {
                // ByFootnotes tells which count decides between One and Many. For the two
                // conversions it is the count of the notes to be converted, not of the result:
                // with two endnotes and one footnote selected, 5057 reads "Convert To Footnotes"
                // and 5058 "Convert To Endnote".
                Integer Id;
                bool ByFootnotes;
                const char* One;
                const char* Many;
            };
            static const TNoteCaption Captions[] = {
                {5057, false, "&Convert To Footnote", "&Convert To Footnotes"},
                {5058, true, "&Convert To Endnote", "&Convert To Endnotes"},
                {5063, true, "&Delete Footnote", "&Delete Footnotes"},
                {5064, false, "&Delete Endnote", "&Delete Endnotes"},
                {5080, true, "&Select Footnote Reference", "&Select Footnote References"},
                {5081, false, "&Select Endnote Reference", "&Select Endnote References"},
                {5085, true, "Se&lect Footnote", "Se&lect Footnotes"},
                {5086, false, "Selec&t Endnote", "Selec&t Endnotes"},
            };
            for (const TNoteCaption& c : Captions) {
                if (c.Id != id) continue;
                const Integer n = c.ByFootnotes ? footnotes : endnotes;
                item.Caption = WithHotKey(*this, n <= 1 ? c.One : c.Many, id);
            }
            break;
        }
        case 5075:
        case 5076: {
            const bool foot = id == 5075;
            // The same command works in both directions: with the selection inside the note text
            // it leads back to the reference, and from elsewhere it leads to the note.
            const bool inStory = doc && doc->GetSelectionStory() == (foot ? stFootnotes : stEndnotes);
            const char* caption = foot ? (inStory ? "&Go To Footnote Reference" : "&Go To Footnote")
                                       : (inStory ? "&Go To Endnote Reference" : "&Go To Endnote");
            item.Caption = WithHotKey(*this, caption, id);
            break;
        }
        // The list groups' heads: an outline list unless the list at the
        // caret has a single level.
        case 150210:
        case 150211: {
            // Zero and UndefinedAttr both mean there is no single list to look up. The pointer
            // then stays null, and the outline caption is used.
            const Integer handle = doc ? doc->CommonParFormat[psList] : 0;
            const TAutoList* list =
                handle != 0 && handle != UndefinedAttr ? doc->Objects.FindAs<TAutoList>(Cardinal(handle)) : nullptr;
            const bool single = list != nullptr && list->SingleLevel != 0;
            if (id == 150210) item.Caption = single ? "Bulleted &List" : "Bulleted Outline &List";
            else item.Caption = single ? "Numbered &List" : "Numbered Outline &List";
            break;
        }
        case 16150: {
            static const char* const Captions[] = {"Delete Cells...", "Delete Columns", "Delete Rows", "Delete Table"};
            // A kind of 4 or more would read past the captions, so it falls back to "Delete
            // Cells...", as does having no document.
            const Byte kind = doc ? doc->GetTableSelectionKind() : 0;
            item.Caption = Captions[kind < 4 ? kind : 0];
            break;
        }
        // The field group's head names the kind of the fields at the
        // selection (all of the kind the menu was asked for).
        case 150220: {
            const Integer n = doc ? doc->SelectionFieldLists[sflAskedType].Count() : 0;
            const Byte type = n > 0 ? doc->SelectionFieldLists[sflAskedType].First()->FieldType : 0;
            const char* name = type < FieldKindCount ? FieldKindNames[type] : "?";
            // The target is looked up for a lone field only, since several fields may name
            // different bookmarks. One field that refers to a bookmark Intro shows its kind and
            // "Intro", one without a target shows the kind alone, and three show the kind and (3).
            const AnsiString target = n == 1 ? FieldTargetName(*doc->SelectionFieldLists[sflAskedType].First()) : "";
            if (n == 0) item.Caption = "&Field";
            else if (!target.empty()) item.Caption = Format("&Field (%s - \"%s\")", name, EscapeMenuCaption(target));
            else if (n == 1) item.Caption = Format("&Field (%s)", name);
            else item.Caption = Format("&Fields (%s) (%d)", name, n);
            break;
        }
        case 150350: {
            const std::size_t n = doc ? doc->SelectionHeadingPars.size() : 0;
            item.Caption = n <= 1 ? AnsiString("Heading") : Format("Headings (%d)", static_cast<int>(n));
            break;
        }
        case 150222:
        case 150224:
        case 150225: {
            const Integer list = id == 150222 ? sflHyperlinks : id == 150224 ? sflFootnotes : sflEndnotes;
            const Integer n = doc ? doc->SelectionFieldLists[list].Count() : 0;
            static const char* const One[] = {"&Hyperlink", "&Footnote", "&Endnote"};
            static const char* const Many[] = {"&Hyperlinks (%d)", "&Footnotes (%d)", "&Endnotes (%d)"};
            const int k = id == 150222 ? 0 : id == 150224 ? 1 : 2;
            item.Caption = n <= 1 ? AnsiString(One[k]) : Format(Many[k], n);
            break;
        }
        case 150226: {
            const Integer footnotes = doc ? doc->SelectionFieldLists[sflFootnotes].Count() : 0;
            const Integer endnotes = doc ? doc->SelectionFieldLists[sflEndnotes].Count() : 0;
            // The doubled ampersand shows as a literal one, while the first sets the access key:
            // two footnotes and one endnote read "Footnotes (2) & Endnotes (1)".
            item.Caption = Format("&Footnotes (%d) && Endnotes (%d)", footnotes, endnotes);
            break;
        }
        // Spacing before and after: each item adds 12 points or, when the
        // paragraphs have them, removes them.
        case 9240:
        case 9243:
        case 9246: {
            const Integer before = doc ? doc->CommonParFormat[psSpaceBefore] : 0;
            const Integer after = doc ? doc->CommonParFormat[psSpaceAfter] : 0;
            const char* caption = nullptr;
            if (id == 9240) {
                caption = before == ParagraphSpacingStep ? "Remove Spacing &Before" : "Add Spacing &Before";
            } else if (id == 9243) {
                caption = after == ParagraphSpacingStep ? "Remove Spacing &After" : "Add Spacing &After";
            } else {
                // The combined item is hidden when exactly one side has the 240 twips, as neither
                // adding nor removing both would fit. Before 240 and after 0 hides it; 240 on both
                // sides shows "Remove"; 120 and 60 shows "Add", because neither side equals the
                // step.
                item.Visible = before == after || (before != ParagraphSpacingStep && after != ParagraphSpacingStep);
                caption = before == ParagraphSpacingStep && after == ParagraphSpacingStep ? "Remove &Spacing Before && After"
                                                                        : "Add &Spacing Before && After";
            }
            item.Caption = WithHotKey(*this, caption, id);
            break;
        }
        case 5800:
            item.Checked = GetCheckState(id) == csChecked;
            item.Default = true;
            break;
        case 5200: item.Default = true; break;
        // Shown as the default in popups alone, and not while ButtonMenuUpdating is set. The value
        // is assigned either way, so a default left from an earlier update is cleared.
        case 15000: item.Default = !mainMenu && item.Enabled && !ButtonMenuUpdating; break;
        // The pictures inserted before, and the items that clear them.
        case 349:
        case 350:
        case 150315:
        case 150320: item.Visible = !GetOptionsHolder().InsertPictureFiles.Names.empty(); break;
        // Customize Toolbars on the document bar's menu, while the bar is
        // one of the toolbars.
        case 646:
        case 150333: item.Visible = Options.View.DocBarAlign == DocBarEmbedded; break;
        case 880:
        case 150330: item.Visible = IsEnabled(880); break;
        // Clear Ignored Words while there are words to clear.
        case 814: {
            const TSpellchecker* checker = doc != nullptr ? IgnoredWordsSpellchecker(*doc) : nullptr;
            item.Visible = checker != nullptr && checker->HasIgnoredWords();
            break;
        }
        // Update for a field the program computes, Modify Properties for
        // one the Field dialog edits (the first field of the selection).
        case 4900:
        case 4930: {
            const std::vector<TField*> fields = doc != nullptr ? SelectedFields(*doc, AnyFieldType) : std::vector<TField*>{};
            const Byte type = fields.empty() ? AnyFieldType : fields.front()->FieldType;
            item.Visible = !fields.empty() &&
                           (id == 4900 ? TDoc::UpdatableFieldTypes().Contains(type) : TFieldForm::OffersFieldType(type));
            break;
        }
        case 12600:
        case 12601:
        case 12602: item.Visible = !GetLangManager().History().empty(); break;
        default:
            // These commands disappear when they cannot be used, where others stay visible but
            // greyed. They rely on Enabled having been set above.
            if (IdInRange(id, 3381, 3384) || IdInRange(id, 15050, 15057) || id == 15089 || id == 6133)
                item.Visible = item.Enabled;
            // The table paste that Paste stands for now shows as the default.
            if (IdInRange(id, 3381, 3384)) item.Default = item.Enabled && id == GetEffectivePasteCommand();
            if (id == 6133) item.Checked = GetCheckState(id) == csChecked;
            // The id carries the format's number as an offset from 1000, so a default format of 3
            // makes item 1003 the default in a popup.
            if (IdInRange(id, 1000, 1099)) item.Default = !mainMenu && id - 1000 == DefaultNewDocFormat();
            if (IdInRange(id, 15097, 15105)) item.Caption = PlaceCaption(id);
            if (IdInRange(id, 16120, 16128)) {
                item.Caption = PlaceCaption(id);
                // Starting at -1 means that no item matches when the command is disabled or there
                // is no document. The mark needs both directions to agree: 16125 is offset 5, so
                // it is checked for vertical 1 and horizontal 2.
                Integer vertical = -1, horizontal = -1;
                if (item.Enabled && doc) GetTableCellAlignment(*doc, vertical, horizontal);
                item.Checked = item.Enabled && vertical == (id - 16120) / 3 && horizontal == (id - 16120) % 3;
            }
            if (IdInRange(id, 15650, 15653)) {
                // The section of the caret's paragraph decides, and the offset from 15650 is
                // compared with its break kind: 15652 is checked for kind 2. Without a section no
                // item of the group is checked.
                const TSection* section = item.Enabled && doc ? doc->GetSectionOfPar(doc->Caret.Par) : nullptr;
                item.Checked = section != nullptr && section->Format.BreakKind == id - 15650;
            }
            break;
    }
}

void TCommandManager::UpdateItems(TMenuItem& level, bool mainMenu) {
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem& item = *level.Item(i);
        UpdateItems(item, mainMenu);
        if (item.Tag != 0) UpdateItem(item, mainMenu);
    }
}

void TCommandManager::UpdateMenu(TMenu& menu, bool mainMenu) {
    // The batch object is named so that it lives until the function returns and spans the whole
    // update; an unnamed temporary would be destroyed at the end of this statement.
    const TCommandStateBatch batch;
    UpdateItems(menu.Items(), mainMenu);
    // Has to follow the update, which writes many captions anew together with their access keys;
    // done earlier, its choices would be overwritten. It covers the top level of the menu, not the
    // submenus.
    AssignMenuAccelerators(menu.Items());
}

void TCommandManager::RebuildFavoritesMenu(TMenu& menu) {
    // The flag belongs to the manager, not to the menu: the first call after a change clears it,
    // and later calls return at once until it is set again. The list is read again before the
    // items are made, so that the indexes in their tags match it.
    if ((State & sbFavouritesChanged) == 0) return;
    State &= ~sbFavouritesChanged;
    Favorites = ListFavorites();
    InsertFavorites(menu);
}

void TCommandManager::InsertFavorites(TMenu& menu) {
    std::vector<TMenuItem*> levels;
    LevelsHolding(menu.Items(), FavoritesMarker, levels);
    for (TMenuItem* level : levels) {
        ClearHistoryPart(*level, FavoritesMarker, FavoritesEnd);
        if (!Favorites.empty()) {
            // Built afresh for each level, because the items are moved out of the tree and a level
            // owns what it holds. The part then reads: marker, separator, favourites, separator,
            // hidden end marker. With no favourites, clearing the old part is enough.
            TMenuItem tree;
            AddFavoritesTree(tree, Favorites);
            Integer at = IndexOfTag(*level, FavoritesMarker) + 1;
            level->Insert(at++, NewItem("-", 0));
            while (tree.Count() > 0) level->Insert(at++, tree.Extract(0));
            level->Insert(at++, NewItem("-", 0));
            auto end = NewItem("", FavoritesEnd);
            end->Visible = false;
            level->Insert(at, std::move(end));
        }
        // The marker must be hidden before the separators are tidied, since it is looked past only
        // when invisible. A visible one would keep a separator that has nothing else on one side.
        level->Item(IndexOfTag(*level, FavoritesMarker))->Visible = false;
        RemoveSurplusSeparators(*level);
    }
}

bool TCommandManager::OpenFavorite(Integer index) {
    // The index comes from an item's tag, and the list may have been replaced since the menu was
    // filled, so it is checked before use.
    if (index < 0 || index >= static_cast<Integer>(Favorites.size())) return false;
    // A copy: opening may rebuild the list.
    const AnsiString target = GetShortcutTarget(Favorites[static_cast<std::size_t>(index)]);
    return GetDocDispatcher().OpenFile(target);
}

void TCommandManager::RebuildRecentDocsMenu(TMenu& menu) {
    if ((State & sbRecentChanged) == 0) return;
    State &= ~sbRecentChanged;
    const std::vector<AnsiString>& names = GetDocDispatcher().RecentDocuments().Names;
    std::vector<TMenuItem*> levels;
    LevelsHolding(menu.Items(), cmRecentDocsHead, levels);
    // A memory device context with the dialog font selected lets the path shortening measure text
    // against the width in pixels without a window. One is shared by all the levels and deleted at
    // the end.
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    for (TMenuItem* level : levels) {
        ClearHistoryPart(*level, cmRecentDocsHead, RecentDocsEnd);
        if (!names.empty()) {
            Integer at = IndexOfTag(*level, cmRecentDocsHead) + 1;
            level->Insert(at++, NewItem("-", 0));
            for (std::size_t n = 0; n < names.size(); ++n) {
                // The shortened path is for display alone. The tag holds the negated place in the
                // list, and the handler asks the dispatcher to open the document at that place
                // when clicked, so these items must be rebuilt whenever the list changes.
                auto item = NewItem(EscapeMenuCaption(ShortenPathForDisplay(names[n], dc, MenuPathWidth)),
                                    -static_cast<Integer>(n));
                item->OnClick = [](TMenuItem& sender) { GetDocDispatcher().OpenRecentDocument(-sender.Tag); };
                level->Insert(at++, std::move(item));
            }
            level->Insert(at++, NewItem("-", 0));
            level->Insert(at++, NewItem("Remove Obsolete", cmRemoveObsoleteRecent));
            level->Insert(at++, NewItem("Remove All", cmRemoveAllRecent));
            level->Insert(at++, NewItem("-", 0));
            auto end = NewItem("", RecentDocsEnd);
            end->Visible = false;
            level->Insert(at, std::move(end));
            // NewItem leaves these two commands without a handler, so they are found by tag and
            // sent through HandleClick like the items BindItems has bound. A handler already
            // present is kept.
            for (Integer i = 0; i < level->Count(); ++i) {
                TMenuItem& item = *level->Item(i);
                if ((item.Tag == cmRemoveObsoleteRecent || item.Tag == cmRemoveAllRecent) && !item.OnClick)
                    item.OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, false); };
            }
        }
        level->Item(IndexOfTag(*level, cmRecentDocsHead))->Visible = false;
        RemoveSurplusSeparators(*level);
    }
    DeleteDC(dc);
}

void TCommandManager::RebuildWindowListMenu(TMenu& menu) {
    if ((State & sbDocumentsChanged) == 0) return;
    State &= ~sbDocumentsChanged;
    const TDocDispatcher& d = GetDocDispatcher();
    std::vector<TMenuItem*> levels;
    LevelsHolding(menu.Items(), WindowListMarker, levels);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    for (TMenuItem* level : levels) {
        ClearHistoryPart(*level, WindowListMarker, WindowListEnd);
        if (d.Docs.Count() > 0) {
            Integer at = IndexOfTag(*level, WindowListMarker) + 1;
            level->Insert(at++, NewItem("-", 0));
            // Nine at most, so that a single digit can serve as the access key and the tags stay
            // within the window item ids.
            const Integer shown = std::min<Integer>(9, d.Docs.Count());
            bool activeShown = false;
            for (Integer n = 1; n <= shown; ++n) {
                const TDoc* doc = d.Docs[n - 1];
                const AnsiString name = ShortenPathForDisplay(doc->FileName, dc, MenuPathWidth);
                auto item = NewItem(Format("&%d %s", n, EscapeMenuCaption(name)), FirstWindowItem - 1 + n);
                // Marks the active document and remembers whether it was among those listed. With
                // twelve documents and the eleventh active, none of the nine is checked and
                // "Other..." gets the mark instead; with no active document nothing is checked.
                item->Checked = doc == d.ActiveDoc;
                activeShown = activeShown || item->Checked;
                item->OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, false); };
                level->Insert(at++, std::move(item));
            }
            if (d.Docs.Count() > 9) {
                auto other = NewItem("O&ther...", OtherWindows);
                other->Checked = !activeShown && d.ActiveDoc;
                other->OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, false); };
                level->Insert(at++, std::move(other));
            }
            level->Insert(at++, NewItem("-", 0));
            auto end = NewItem("", WindowListEnd);
            end->Visible = false;
            level->Insert(at, std::move(end));
        }
        level->Item(IndexOfTag(*level, WindowListMarker))->Visible = false;
        RemoveSurplusSeparators(*level);
    }
    DeleteDC(dc);
}
