#pragma once
// The program's help is a web site: help context ids map to page names
// through the "HELPINDEX" id-indexed table, and a page is opened in the
// user's web browser. Opening again within 3 seconds of the last opening
// does nothing, so that one key press held down opens one page.

#include <memory>

#include "foundation/system/Memory.h"
#include "platform/res/Resources.h"
#include "platform/rtl/SysTypes.h"

// The help site's base address; a page address is this plus the page name.
extern const char* const HelpBaseAddress;

class THelpManager {
public:
    // Loads the page table from the resource "HELPINDEX" of type
    // "HELPINDEX" (an empty table when the program carries none).
    THelpManager();
    // Copies the given id-indexed page table.
    explicit THelpManager(const TResourceData& pageTable);

    // Opens the help start page.
    void ShowContents();
    // Opens the page of a help context id; an unknown id does nothing.
    void ShowTopic(Cardinal contextId);
    // Opens base address + page name unless a page was opened less than
    // 3000 ms ago.
    void OpenHelpPage(const AnsiString& pageName);

private:
    TMemory pageTable_;
    Cardinal lastOpening_ = 0;
    bool opened_ = false;
};

// The single instance, created on the first call (or the one put in its
// place, with another page table, by SetHelpManager).
THelpManager& GetHelpManager();
void SetHelpManager(std::unique_ptr<THelpManager> manager);
// Frees the instance (at shutdown); the next GetHelpManager makes a new one.
void FreeHelpManager();
