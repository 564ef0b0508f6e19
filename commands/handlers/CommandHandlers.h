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
// The Rizuda Zida's commands of that range on the command target (nullptr:
// none) (ClipBankCommands.cpp); false for other ids.
bool ExecuteClipBankCommand(TCommandManager& manager, TDoc* doc, Integer id);
// 6000 to 8999: view commands (ViewCommands.cpp).
void ExecuteViewCommand(TCommandManager& manager, Integer id);
// 9000 to 11999: paragraph and list commands (ParagraphCommands.cpp).
void ExecuteParagraphCommand(TCommandManager& manager, Integer id);
// 12000 to 14999: character commands (FontCommands.cpp).
void ExecuteFontCommand(TCommandManager& manager, Integer id);
// 15000 to 17999: the table commands of the objects range (TableCommands.cpp).
void ExecuteTableCommand(TCommandManager& manager, Integer id);
// The picture commands (PictureCommands.cpp) and the section and page
// commands (PageCommands.cpp) of that range; false for other ids.
bool ExecutePictureCommand(TDoc& doc, Integer id);
bool ExecutePageCommand(TDoc& doc, Integer id);

// Asks the main window for a refresh of menus, bars and status bar.
void RequestCommandUIUpdate();
