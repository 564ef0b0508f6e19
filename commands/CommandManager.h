#pragma once
// TCommandManager: the one object every user action ends in. A command is a
// numeric id; the manager runs it against the target document (the active
// document unless a caller pushed another one), after checking that it is
// enabled, by handing it to the handler of its id range. Ids that carry a
// value (200000 to 217999) run through ExecuteWithData with a caller-owned
// data record.

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Command ids other code runs by number.
constexpr Integer cmClear = 3200;
constexpr Integer cmCopy = 3340;
constexpr Integer cmPaste = 3360;
constexpr Integer cmCut = 3420;
constexpr Integer cmSetZoom = 206100;
constexpr Integer cmZoomStep = 206200;
constexpr Integer cmStyleByName = 209050;

// The standard edit messages ExecuteClipboardMessage turns into commands.
constexpr Cardinal WmCut = 0x0300;
constexpr Cardinal WmCopy = 0x0301;
constexpr Cardinal WmPaste = 0x0302;
constexpr Cardinal WmClear = 0x0303;

// Data record of 206100: the percent is used when the mode is 0; modes 1 to
// 4 fit the page width, the text width, the whole page or two pages.
struct TZoomCommandData {
    Word Percent = 100;
    Byte Mode = 0;
};

// Data record of 206200: zoom in (else out) by Step percent keeping the
// window point Anchor under the pointer.
struct TZoomStepCommandData {
    bool ZoomIn = true;
    POINT Anchor{0, 0};
    Integer Step = 10;
};

// A window message as the command manager sees it.
struct TCommandMessage {
    Cardinal Msg = 0;
    Integer Result = 0;
};

class TCommandManager {
public:
    // State bits.
    static constexpr Cardinal sbClipboardChanged = 0x01;
    static constexpr Cardinal sbFavouritesChanged = 0x20;
    static constexpr Cardinal sbRecentChanged = 0x40;
    static constexpr Cardinal sbDocumentsChanged = 0x80;
    static constexpr Cardinal sbFromPopupMenu = 0x100;

    TCommandManager() = default;
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    // Runs a plain command against the target document when it is enabled;
    // ids outside every command range do nothing. The time of the last user
    // action is recorded unless a handler throws.
    void Execute(Integer id);
    // The same for value commands; data is the id's record (see the
    // TxxxCommandData records; a style name is an AnsiString).
    void ExecuteWithData(Integer id, const void* data);
    // Stands in for the command-state tables: every command is enabled
    // except while the toolbars are being customised.
    bool IsEnabled(Integer id) const;
    // The click handler of menu items and command-bar buttons: fromPopup
    // marks a popup menu's item, which handlers see as sbFromPopupMenu.
    void HandleClick(Integer tag, bool fromPopup);
    // Cut, copy, paste and clear messages run their commands on the target
    // document and get result 1 (whether or not the command was enabled);
    // false and the message untouched for every other message.
    bool ExecuteClipboardMessage(TCommandMessage& message);

    Cardinal State = 0xE1;
    // The first byte of the program's table clipboard data (1 to 3), 255
    // when there is none or it was not inspected.
    Byte ClipboardTableShape = 255;
    bool ClipboardHasData = false;
    // Set while the toolbar customisation dialog runs.
    bool CustomizingToolbars = false;
    // Tick count of the last Execute or ExecuteWithData.
    Cardinal LastActivityTick = 0;
    Cardinal ActivityCount = 0;

private:
    void BeginCommand(TDoc* doc);
    void MarkActivity();
    void ExecuteValueCommand(TDoc& doc, Integer id, const void* data);
    void SetZoomCommand(TDoc& doc, const TZoomCommandData& data);
    void ZoomStepCommand(TDoc& doc, const TZoomStepCommandData& data);
    void ApplyStyleByName(TDoc& doc, const AnsiString& name);

    // Guards the side-by-side zoom from bouncing back.
    bool syncingZoom_ = false;
};

TCommandManager& GetCommandManager();

// The document commands act on: the pushed override when there is one,
// else the active document (nullptr when none is open).
TDoc* GetCommandTargetDoc();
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
