#pragma once
// The handlers of the plain command ranges. Each takes the id of its range
// and acts on GetCommandTargetDoc; TCommandManager::Execute calls them
// after the enabled test.

#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TAutoList;
class TCommandManager;
class TControlBoard;
class TDoc;
class TField;
class TLangDateTimeFormatInfo;
class TShape;
class TSpellchecker;
struct TDocPosition;

// The start of a single selected range, else the caret (EditCommands.cpp).
TDocPosition CommandPosition(const TDoc& doc);
// The history entry the last operation made, if it made one, marked to
// undo together with the one before (SelectionCommands.cpp).
void ChainIfRecorded(TDoc& doc, Cardinal before);
// Why the last paragraph mark of a note cannot be deleted (EditCommands.cpp).
extern const char* const NoteEndMessage;

// 100 to 2999: file, tools and program commands (FileCommands.cpp).
void ExecuteFileCommand(TCommandManager& manager, Integer id);
// The tools commands of that range: word count, options, mouse tools,
// spelling switches (ToolsCommands.cpp); false for other ids.
bool ExecuteToolsCommand(TCommandManager& manager, Integer id);
// The spelling commands of that range on the word under the context menu
// (or the selected misspelt word, or the one at the caret): 813 ignore
// all, 814 clear the ignored words, 816 add to the first user dictionary,
// 817 edit it, 840 delete the doubled word, 845 go to the next misspelling
// (SpellingCommands.cpp), 880 the thesaurus; false for other ids.
bool ExecuteSpellingCommand(Integer id);
// The spellchecker whose ignored words Clear Ignored Words (814) forgets:
// the selected misspelt word's, else the one of the language at the
// caret; nullptr when none serves it.
TSpellchecker* IgnoredWordsSpellchecker(TDoc& doc);
// Zariz Araz (863): the word-list editor on the typed words and phrases of
// the selection's language, with the options block of the command manager;
// Cancel puts the options back. Add to Zariz Araz (864): each selected text
// (at most 63 characters) joins those words (ZarizArazCommands.cpp).
void RunZarizArazDialog(TCommandManager& manager, TDoc& doc);
void AddSelectionToZarizAraz(TDoc& doc);
// The thesaurus on the word at the caret or the selected word; a chosen
// replacement goes in as one undoable step.
void RunThesaurus(TDoc& doc);
// The thesaurus's replacement in the case of the word it replaces: all
// capitals for a word without lower-case letters, else a capital first
// letter for a capitalised word when the replacement has no capitals.
AnsiString AdaptThesaurusResult(LANGID lang, const AnsiString& replaced, const AnsiString& result);
// The context menu's dictionary items: the misspelt word into user
// dictionary index of its spellchecker (made first after asking when there
// is none; a word with capitals in the form the user chooses), or that
// dictionary opened in the word-list editor with the word in its edit box.
void AddWordToUserDictionary(TDoc& doc, Integer index);
void EditUserDictionaryOfWord(TDoc& doc, Integer index);
// The context menu's language items: the selection gets the language (one
// undoable step), which leads the recent languages (FontCommands.cpp).
void SetSelectionLanguage(TDoc& doc, LANGID lang);
// Lays the active mouse tool (Format Brush, Highlight, Font color) on the
// target document's new selection; nothing without a selection.
void ApplyMouseToolToSelection(TCommandManager& manager);
// The Format Brush laid on the selection the mouse made, as one undoable
// step; the caret stays where the selection left it (ToolsCommands.cpp).
void ApplyFormatBrushToSelection(TCommandManager& manager, TDoc& doc);
// 3000 to 5999: the edit commands (EditCommands.cpp).
void ExecuteEditCommand(TCommandManager& manager, Integer id);
// The commands of that range that select, reshape paragraphs, search and
// switch options (SelectionCommands.cpp), and those that insert dates,
// fields, symbols, lines, files and bookmarks (InsertCommands.cpp); false
// for other ids.
bool ExecuteSelectionCommand(TCommandManager& manager, TDoc& doc, Integer id);
bool ExecuteInsertCommand(TCommandManager& manager, TDoc& doc, Integer id);
// The pictures chosen in the picture dialog, started in the folder (its
// own when empty), each pasted as one step in the dialog's order.
void InsertPicturesFromFiles(TDoc& doc, const AnsiString& folder);
// Every selected table cell (the caret's without a selection) gets the
// shading colour, as one step (TableCommands.cpp).
void ShadeSelectedCells(TDoc& doc, Integer color);
// The vertical alignment the selected cells share and the paragraph
// alignment of the selection: -1 outside a table, UndefinedAttr when
// mixed.
void GetTableCellAlignment(TDoc& doc, Integer& vertical, Integer& horizontal);
// The shading colour the selected cells share: kNoCellShading outside a
// table, kMixedCellShading when they differ.
constexpr Integer kNoCellShading = static_cast<Integer>(0xFF000000);
constexpr Integer kMixedCellShading = static_cast<Integer>(0x80000000);
Integer SelectedCellsShading(TDoc& doc);
// The date and time formats of a language, with the user's own formats
// and choices from the stored options; commands 4260 and on insert the
// date or time in format id - 4260.
TLangDateTimeFormatInfo LanguageFormats(Integer language);
// The commands of that range on the selection's hyperlinks, tables of
// contents, fields, indexes and notes, locking, and those that run other
// commands (ReferenceCommands.cpp); false for other ids.
bool ExecuteReferenceCommand(TCommandManager& manager, TDoc& doc, Integer id);
// The fields of the selection (or the one at the caret) of a field type,
// or of every type but the tables of contents, indexes and hyperlinks
// when type is AnyFieldType (ReferenceCommands.cpp).
std::vector<TField*> SelectedFields(TDoc& doc, Byte type);
// The commands of that range that act on links, tables of contents,
// indexes and notes (StructureCommands.cpp); false for other ids.
bool ExecuteStructureCommand(TDoc& doc, Integer id);
// The commands of that range that move through the document: go back,
// centring, browsing by object, note navigation, collapsing headings
// (NavigationCommands.cpp); false for other ids.
bool ExecuteNavigationCommand(TCommandManager& manager, TDoc& doc, Integer id);
// The Rizuda Zida's commands of that range on the command target (nullptr:
// none) (ClipBankCommands.cpp); false for other ids.
bool ExecuteClipBankCommand(TCommandManager& manager, TDoc* doc, Integer id);
// The clip library's commands (5200 to 5260) on the recent clip
// (ClipLibCommands.cpp); false for other ids. Whether one can run: insert
// needs a document and an existing recent clip, the others a clip chosen
// on the shown Clip Library page.
bool ExecuteClipLibraryCommand(TCommandManager& manager, TDoc* doc, Integer id);
bool ClipLibraryCommandEnabled(TDoc* doc, Integer id);
// The format palette's commands (15800, 15811 to 15814, 15820, 15825, 15830,
// 15835) on the Format Palette page's highlighted format
// (FormatPaletteCommands.cpp); false for other ids. Whether one can run:
// restoring needs a customised palette, the others a highlighted format.
bool ExecuteFormatPaletteCommand(TDoc* doc, Integer id);
bool FormatPaletteCommandEnabled(Integer id);
// The palette's format (1..) in the Format Brush, which stays as it is.
void LoadFormatIntoBrush(Integer index);
// Repaints the Format Palette page's list when it shows (the format the
// brush carries is framed there).
void RepaintFormatPaletteList();
// The hot key of the palette's format (1..): the format on the selection
// when there is one and the brush is off; otherwise the brush on with it.
void UsePaletteFormatByKey(TDoc& doc, Integer index);
// The page commands of the Control Board (Bookmarks, Index and Headings
// pages) on their selected rows (BoardCommands.cpp); false for other ids.
bool ExecuteBoardPageCommand(TDoc& doc, Integer id);
// Whether the Headings page's command can run on the map as it shows.
bool BoardPageCommandEnabled(Integer id);
// Compare formatting: a selection of two ranges is compared at once, one
// range is the first fragment and the Reveal page asks for the second,
// else it asks for both (BoardCommands.cpp).
void StartFormatComparison(TCommandManager& manager, TDoc& doc);
// The Lists page's commands (9330 to 9335) on the list highlighted there
// (ListsPageCommands.cpp); false for other ids. Why one cannot run (71 no
// list highlighted, 72 the whole list selected, 73 the selection in it
// already), -1 when it can; 9332 needs only the page.
bool ExecuteListsPageCommand(TDoc& doc, Integer id);
Integer ListsPageDisabledReason(const TDoc& doc, Integer id);
// Adds the list to the document's lists; returns it (ParagraphCommands.cpp).
TAutoList* AddList(TDoc& doc, std::unique_ptr<TAutoList> list);
// Adds a copy of the list to the document's lists; returns the copy.
TAutoList* AddListCopy(TDoc& doc, const TAutoList& list);
// The Control Board shown (6500 when it is hidden) on the page (board::pg*),
// the page made and filled; the board, nullptr when there is none.
TControlBoard* ShowControlBoardOnPage(TCommandManager& manager, Byte page);
// 6000 to 8999: view commands (ViewCommands.cpp).
void ExecuteViewCommand(TCommandManager& manager, Integer id);
// 9000 to 11999: paragraph and list commands (ParagraphCommands.cpp).
void ExecuteParagraphCommand(TCommandManager& manager, Integer id);
// The picture bullet of the selection's list at the level the bullet
// commands take (the selection start's), nullptr when it has none.
const TShape* SelectionPictureBullet(const TDoc& doc);
// The zoom one step of 10 % in or out from percent: the next multiple of
// 10 within the zoom limits.
Integer SteppedZoom(Integer percent, bool zoomIn);
// Whether the edited header or footer is the previous section's, shown by
// the section of its page ("Same as Previous" is on).
bool IsEditedHeaderFooterLinked(TDoc& doc);
// Whether the main window is in full-screen mode (command 7000).
bool IsFullScreen();
// Whether full-screen mode is on and hides the element (an "FS_GUI" bit,
// fsMenu to fsStatusBar).
bool HiddenByFullScreen(Byte element);
// 12000 to 14999: character commands (FontCommands.cpp).
void ExecuteFontCommand(TCommandManager& manager, Integer id);
// 15000 to 17999: the table commands of the objects range (TableCommands.cpp).
void ExecuteTableCommand(TCommandManager& manager, Integer id);
// The picture commands (PictureCommands.cpp) and the section and page
// commands (PageCommands.cpp) of that range; false for other ids.
bool ExecutePictureCommand(TDoc& doc, Integer id);
// The selected pictures, or horizontal lines: the floating shapes picked
// and the inline ones in the selection (PictureCommands.cpp).
std::vector<TShape*> SelectedPictures(const TDoc& doc, bool horizontalLines);
// The largest text width among the sections of the selected ranges, else
// the text width of the caret's section (InsertCommands.cpp).
Integer AvailableTextWidth(TDoc& doc);
bool ExecutePageCommand(TDoc& doc, Integer id);
// 90000 to 92999: window commands (WindowCommands.cpp).
void ExecuteWindowCommand(TCommandManager& manager, Integer id);
// 100000 to 102999: help commands (HelpCommands.cpp).
void ExecuteHelpCommand(TCommandManager& manager, Integer id);

// Asks the main window for a refresh of menus, bars and status bar.
void RequestCommandUIUpdate();
