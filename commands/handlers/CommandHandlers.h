#pragma once
// The handlers of the plain command ranges. Each takes the id of its range
// and acts on GetCommandTargetDoc; TCommandManager::Execute calls them
// after the enabled test.

#include "platform/rtl/SysTypes.h"

class TCommandManager;
class TDoc;

// 100 to 2999: file, tools and program commands (FileCommands.cpp).
void ExecuteFileCommand(TCommandManager& manager, Integer id);
// 3000 to 5999: the edit commands of the typing keys (EditCommands.cpp).
void ExecuteEditCommand(TCommandManager& manager, Integer id);
// The commands of that range that act on links, tables of contents,
// indexes and notes (StructureCommands.cpp); false for other ids.
bool ExecuteStructureCommand(TDoc& doc, Integer id);
// 6000 to 8999: view commands (ViewCommands.cpp).
void ExecuteViewCommand(TCommandManager& manager, Integer id);
// The zoom one step of 10 % in or out from percent: the next multiple of
// 10 within the zoom limits.
Integer SteppedZoom(Integer percent, bool zoomIn);
// Whether the edited header or footer is the previous section's, shown by
// the section of its page ("Same as Previous" is on).
bool IsEditedHeaderFooterLinked(TDoc& doc);
// Whether the main window is in full-screen mode (command 7000).
bool IsFullScreen();
// 12000 to 14999: character commands (FontCommands.cpp).
void ExecuteFontCommand(TCommandManager& manager, Integer id);
// 15000 to 17999: the table commands of the objects range (TableCommands.cpp).
void ExecuteTableCommand(TCommandManager& manager, Integer id);

// Asks the main window for a refresh of menus, bars and status bar.
void RequestCommandUIUpdate();
