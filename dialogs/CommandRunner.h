#pragma once
// TCommandRunner: what the floors below the commands (the dialogs and the
// shell) see of the command manager: running a command, asking whether it
// can run and its hint, the popup menus whose items are commands, and the
// manager's state that the windows follow (the state bits, the mouse tool,
// the Format Brush, toolbar customisation, overwrite mode). The command
// manager is the one runner; the program registers it at start-up
// (InstallProgramServices). Unregistered, a runner that runs nothing, has
// nothing enabled and gives empty hints stands in.
// Also here: the command target the commands act on while a caller pushes
// a document of its own.

#include <functional>

#include "dialogs/CommandIds.h"
#include "document/model/formatting/FormatBrush.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TMenu;

class TCommandRunner {
public:
    // State bits.
    static constexpr Cardinal sbClipboardChanged = 0x01;
    // A browse-object command runs (the search then asks no wrap question
    // and shows no not-found message); a find or replace runs.
    static constexpr Cardinal sbBrowsing = 0x04;
    static constexpr Cardinal sbSearching = 0x08;
    static constexpr Cardinal sbFavouritesChanged = 0x20;
    static constexpr Cardinal sbRecentChanged = 0x40;
    static constexpr Cardinal sbDocumentsChanged = 0x80;
    static constexpr Cardinal sbFromPopupMenu = 0x100;

    TCommandRunner() = default;
    virtual ~TCommandRunner() = default;
    TCommandRunner(const TCommandRunner&) = delete;
    TCommandRunner& operator=(const TCommandRunner&) = delete;

    // Runs a plain command (id) against the target document when it is
    // enabled; ids outside every command range do nothing.
    virtual void Execute(Integer) {}
    // The same for value commands; data is the id's record (see the
    // TxxxCommandData records; a style name is an AnsiString).
    virtual void ExecuteWithData(Integer, const void*) {}
    // Whether the command can run now.
    virtual bool IsEnabled(Integer) { return false; }
    // The short hint of (id, withHotKey, withCategory, quiet): with the
    // first hot key and the first category when asked; "Unknown command"
    // (empty when quiet) for ids without one.
    virtual AnsiString GetCommandHint(Integer, bool, bool, bool) { return {}; }
    // BindMenu (menu) gives every command item the click handler and its
    // hot-key text; UpdateMenu (menu, mainMenu), run just before a menu
    // shows, sets each command item's state (mainMenu tells the main menu
    // from popups); HandleClick (tag, fromPopup) runs a menu item's or
    // button's command (fromPopup: a popup menu's).
    virtual void BindMenu(TMenu&) {}
    virtual void UpdateMenu(TMenu&, bool) {}
    virtual void HandleClick(Integer, bool) {}
    // The captions of the clipboard commands in the context menus.
    static AnsiString GetClipboardCommandCaption(Integer id);

    Cardinal State = 0xE1;
    // Set while the toolbar customisation dialog runs.
    bool CustomizingToolbars = false;
    // Set while the Control Board's Sections page runs a section dialog
    // (page settings, columns, notes) for the caret's section alone.
    bool SectionOnly = false;
    // The mouse tool of the documents (mm...), and what the Format Brush
    // picked up.
    Byte MouseMode = mmEditing;
    TFormatBrush FormatBrush;
    bool FormatBrushActive() const { return MouseMode == mmFormatBrush; }
    // Typed characters replace the one after the caret (command 3720).
    bool OverwriteMode = false;
};

// The registered runner (the stand-in while none is).
TCommandRunner& CommandRunner();
// Registers the function that gives the runner (empty: none).
void SetCommandRunner(std::function<TCommandRunner&()> runner);

// The document pushed as the command target, nullptr when none is (the
// commands then act on the active document).
TDoc* CommandTargetOverride();
// Saves the current override (nullptr included) and makes doc the target.
void PushCommandTargetDoc(TDoc* doc);
// Restores the override saved by the matching push.
void PopCommandTargetDoc();

// Makes doc the command target for its lifetime; the previous target comes
// back however the scope is left, a handler's exception included.
class TCommandTargetScope {
public:
    explicit TCommandTargetScope(TDoc* doc) { PushCommandTargetDoc(doc); }
    ~TCommandTargetScope() { PopCommandTargetDoc(); }
    TCommandTargetScope(const TCommandTargetScope&) = delete;
    TCommandTargetScope& operator=(const TCommandTargetScope&) = delete;
};
