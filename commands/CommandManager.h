#pragma once
// TCommandManager: the one object every user action ends in. A command is a
// numeric id; the manager runs it against the target document (the active
// document unless a caller pushed another one), after checking that it is
// enabled, by handing it to the handler of its id range. Ids that carry a
// value (200000 to 217999) run through ExecuteWithData with a caller-owned
// data record.

#include <functional>
#include <vector>

#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/WinTypes.h"
#include "platform/res/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The standard edit messages ExecuteClipboardMessage turns into commands.
constexpr Cardinal WmCut = 0x0300;
constexpr Cardinal WmCopy = 0x0301;
constexpr Cardinal WmPaste = 0x0302;
constexpr Cardinal WmClear = 0x0303;

// A window message as the command manager sees it.
struct TCommandMessage {
    Cardinal Msg = 0;
    Integer Result = 0;
};

class TCommandManager;
class TCheckBox;
class TMenu;
class TMenuItem;
class TSpellchecker;
class TStrings;
class TStrLstEditForm;
struct TZarizArazControls;

// The parameter of a complex-command hot key: a font name, or a size in
// half-points or a colour.
struct TVarCommandParam {
    AnsiString Text;
    Integer Value = 0;
};

// The 31 command categories (the hot-key dialog's and the toolbar
// customisation's pick lists): names may hold a line break "\r".
int CommandCategoryCount();
AnsiString CommandCategoryName(int category);
const std::vector<Integer>& CommandCategoryIds(int category);

// The handler of one range of plain command ids; it acts on
// GetCommandTargetDoc (which may be nullptr for commands that need no
// document).
using TCommandHandler = std::function<void(TCommandManager&, Integer)>;

// The ranges of plain command ids and their handlers' places in
// TCommandManager::Handlers.
enum TCommandRangeIndex : int {
    crFile,       // 100 to 2999: file, tools and program commands
    crEdit,       // 3000 to 5999: edit and insert commands
    crView,       // 6000 to 8999
    crParagraph,  // 9000 to 11999
    crCharacter,  // 12000 to 14999
    crObjects,    // 15000 to 17999: picture, section and table commands
    crWindow,     // 90000 to 92999
    crHelp,       // 100000 to 102999
    CommandRangeCount
};

struct TCommandRange {
    Integer Start;
    Integer Width;
};
constexpr TCommandRange CommandRanges[CommandRangeCount] = {{100, 2900},   {3000, 3000},  {6000, 3000},
                                                            {9000, 3000},  {12000, 3000}, {15000, 3000},
                                                            {90000, 3000}, {100000, 3000}};

// The range an id belongs to; CommandRangeCount for ids outside every
// range (negative ids included: ranges are tested unsigned).
TCommandRangeIndex CommandRangeOf(Integer id);

class TCommandManager final : public TCommandRunner {
public:
    TCommandManager();
    ~TCommandManager();
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    // Runs a plain command against the target document when it is enabled;
    // ids outside every command range do nothing. The time of the last user
    // action is recorded unless a handler throws.
    void Execute(Integer id) override;
    // The same for value commands; data is the id's record (see the
    // TxxxCommandData records; a style name is an AnsiString).
    void ExecuteWithData(Integer id, const void* data) override;
    // Whether the command can run now. While the toolbars are customised
    // nothing is enabled (and no reason is recorded); otherwise a failing
    // test records its reason code at its nesting level (level 0: the
    // outermost test).
    bool IsEnabled(Integer id) override;
    // The paste that Paste (3360) stands for now: with copied table cells
    // on the clipboard and the caret in a table, the table mode the cells
    // go in by (3381 new rows, 3382 new columns, 3383 over the cells),
    // else 3360. The Paste menu item is named after it and Paste runs it.
    Integer GetEffectivePasteCommand();
    // The state of a toggle command: csChecked, csMixed or csUnchecked.
    Byte GetCheckState(Integer id);
    // The text of the outermost test's reason (meaningful right after it
    // failed), and the text of any reason code ("" past the last).
    AnsiString GetDisabledReasonText() const;
    static const char* DisabledReasonText(Byte reason);
    static constexpr int DisabledReasonCount = CommandUnavailableReasonCount;
    static constexpr int DisabledReasonLevels = 11;
    static constexpr Byte csChecked = 0;
    static constexpr Byte csUnchecked = 1;
    static constexpr Byte csMixed = 2;

    // Hints (loaded from the "COMMANDHINTS" resources on first use). The
    // short hint, "Unknown command" (empty when quiet) for ids without one;
    // with the first hot key as "%s (%s)" and the first category as
    // "%s (Category: %s)" when asked.
    void LoadHintTables();
    AnsiString GetCommandHint(Integer id, bool withHotKey, bool withCategory, bool quiet) override;
    // The text of the command's first hot key; empty when it has none.
    AnsiString GetHotKeyText(Integer id) const;
    // The rich text of the large hint window: the short hint, the hot key,
    // the extended text, the state notes or why the command is unavailable;
    // helpTopic gets the help topic the extended text names (0: none).
    AnsiString GetExtendedHint(Integer id, Integer& helpTopic);
    // Kind 0 font, 1 size, 2 font colour, 3 highlight colour.
    AnsiString GetComplexCommandCaption(Byte kind, const TVarCommandParam& param) const;
    // Adds each command of the categories in the mask (bit n: category n)
    // that the list lacks: its quiet short hint, the id as the object.
    void AddCategoryCommands(TStrings& list, Cardinal mask);

    // Menus. BindMenu gives every command item the click handler (a popup
    // menu's items run with sbFromPopupMenu) and its hot-key text after a
    // tab. UpdateMenu, run just before a menu shows, sets each command
    // item's enabled and checked state, the captions that follow the
    // document and the hidden markers, and frees clashing access keys of
    // the top level; mainMenu tells the main menu from popups (the bar
    // commands are checked in the main menu only).
    void BindMenu(TMenu& menu) override;
    void UpdateMenu(TMenu& menu, bool mainMenu) override;
    // The history parts of a menu, rebuilt when their state bit is set
    // (sbFavouritesChanged, sbRecentChanged, sbDocumentsChanged); the bit
    // is cleared. The favourites are a tree of submenus by folder, each
    // level with its folders first, items sorted by caption.
    void RebuildFavoritesMenu(TMenu& menu);
    // Puts the favourites of Favorites after the menu's 1250 marker (the
    // Add to Favorites button's drop-down shows them too).
    void InsertFavorites(TMenu& menu);
    void RebuildRecentDocsMenu(TMenu& menu);
    // Opens the target of entry index of Favorites; false when nothing
    // opened.
    bool OpenFavorite(Integer index);
    void RebuildWindowListMenu(TMenu& menu);
    // The click handler of menu items and command-bar buttons: fromPopup
    // marks a popup menu's item, which handlers see as sbFromPopupMenu.
    void HandleClick(Integer tag, bool fromPopup) override;
    // Cut, copy, paste and clear messages run their commands on the target
    // document and get result 1 (whether or not the command was enabled);
    // false and the message untouched for every other message.
    bool ExecuteClipboardMessage(TCommandMessage& message);

    // A command-bar button's drop-down menu is being refreshed (its items
    // show no default).
    bool ButtonMenuUpdating = false;
    // The favourites the menu lists (ListFavorites), by the index its items
    // carry as minus their tags.
    std::vector<AnsiString> Favorites;
    // The reason of the last failed test per nesting level, and the level
    // of the test running now (-1 outside every test).
    Byte DisabledReasons[DisabledReasonLevels] = {};
    Integer IsEnabledNesting = -1;
    // The first byte of the program's table clipboard data (1 to 3), 255
    // when there is none or it was not inspected.
    Byte ClipboardTableShape = 255;
    bool ClipboardHasData = false;
    // While a refresh asks many commands in a row (TCommandStateBatch), the
    // paste rule looks at the clipboard once: each look is a round trip to
    // the window system.
    Integer StateBatchDepth = 0;
    bool ClipboardLookedInBatch = false;
    // The handlers of the plain ranges (empty: the range's ids do nothing
    // yet). Filled with the program's handlers by the constructor.
    TCommandHandler Handlers[CommandRangeCount];
    // The Format Brush's character format was taken (MouseMode and
    // FormatBrush are the runner's).
    bool FormatBrushHoldsFormat = false;
    // Whether the Format Brush takes over the formatting of the command.
    static bool IsFormatBrushCommand(Integer id);
    // Repaints the views that show what the Format Brush carries: the
    // bars (through a UI refresh) and the Format Palette's list.
    void RefreshFormatBrushViews();
    // A style name loaded onto the brush stays only while the brush's
    // character and paragraph formats keep every slot; otherwise it is
    // dropped and the views repainted.
    void ValidateFormatBrush();

    // The Zariz Araz block of the word-list editor that command 863 opens
    // (ZarizArazControls.h). AddZarizArazControls is the editor's
    // initialiser: the block goes in above and below the editor's controls,
    // which the dialog grows to hold. ValidateZarizArazControls is its OK
    // test (the length box must hold a number from 1 to 20). The clicks of
    // the boxes write the settings at once; the command puts them back when
    // the editor is cancelled.
    void AddZarizArazControls(TStrLstEditForm& dialog);
    bool ValidateZarizArazControls();
    void ZarizArazEnableClick();
    void ZarizArazOptionClick(TCheckBox& sender);
    void UpdateZarizArazControls();
    // While that editor is open: the spellchecker whose words it edits and
    // the block's controls (both observed; nullptr otherwise).
    TSpellchecker* ZarizArazSpellchecker = nullptr;
    TZarizArazControls* ZarizArazControls = nullptr;

    // Tick count of the last Execute or ExecuteWithData.
    Cardinal LastActivityTick = 0;
    Cardinal ActivityCount = 0;

private:
    AnsiString GetStateNotes(Integer id);
    void BindItems(TMenuItem& level, bool popup);
    void UpdateItems(TMenuItem& level, bool mainMenu);
    void UpdateItem(TMenuItem& item, bool mainMenu);
    bool hintTablesLoaded_ = false;
    TResourceData hints_;
    TResourceData extendedHints_;

    void BeginCommand(TDoc* doc);
    void MarkActivity();
    void ExecuteValueCommand(TDoc& doc, Integer id, const void* data);
    void SetZoomCommand(TDoc& doc, const TZoomCommandData& data);
    void ZoomStepCommand(TDoc& doc, const TZoomStepCommandData& data);
    void ApplyStyleByName(TDoc& doc, const AnsiString& name);
    void TabsCommand(TDoc& doc, Integer stopIndex);
    void ConvertKeyboardLayout(TDoc& doc, const TKeyboardLayoutCommandData& data);
    // Font name (a string), size (half-points), font colour, underline
    // style and underline colour (-1 keeps them) of the selection, or of
    // the Format Brush in its mode.
    void SetCharacterValue(TDoc& doc, Integer id, const void* data);
    // The outline level (0 to 8 the headings, 9 body text) of the selected
    // paragraphs or the caret's, as one operation.
    void SetOutlineLevelCommand(TDoc& doc, Integer level);

    // Guards the side-by-side zoom from bouncing back.
    bool syncingZoom_ = false;
};

TCommandManager& GetCommandManager();

// Brackets a refresh that asks the state of many commands (the toolbars,
// a menu): the clipboard is looked at once inside it.
class TCommandStateBatch {
public:
    TCommandStateBatch();
    ~TCommandStateBatch();
    TCommandStateBatch(const TCommandStateBatch&) = delete;
    TCommandStateBatch& operator=(const TCommandStateBatch&) = delete;
};

// False for the six ids that mark the history parts of menus (favourites,
// recent documents, window list), true for every other id.
bool IsHistoryMarkerCommand(Integer id);
// Deletes, in one menu level, each separator with only hidden markers
// before or after it, or right after another separator.
void RemoveSurplusSeparators(TMenuItem& level);
// Gives each top-level item whose access key another item has (the first
// item keeps its own) the first free letter of its caption.
void AssignMenuAccelerators(TMenuItem& top);

// The document commands act on: the pushed override when there is one,
// else the active document (nullptr when none is open).
TDoc* GetCommandTargetDoc();
