/*
 * Turns help context ids into page names and opens the pages in the browser. ShowContents and
 * ShowTopic both end in OpenHelpPage, which alone applies the 3-second limit.
 */
#include "foundation/app/HelpManager.h"

#include <utility>

#include "foundation/tables/IdTables.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/ShellUtils.h"
#include "platform/sys/Ticks.h"

const char* const HelpBaseAddress = "https://www.quorvane.com/en/help/";

namespace {

std::unique_ptr<THelpManager> helpManager;

TResourceData ProgramPageTable() {
    TResourceData data;
    if (!FindProgramResource("HELPINDEX", "HELPINDEX", data)) return TResourceData();
    return data;
}

}  // namespace

THelpManager::THelpManager() : THelpManager(ProgramPageTable()) {}

THelpManager::THelpManager(const TResourceData& pageTable) {
    if (pageTable.Data && pageTable.Size > 0) pageTable_.SetData(pageTable.Data, Integer(pageTable.Size));
}

void THelpManager::ShowContents() { OpenHelpPage(AnsiString()); }

void THelpManager::ShowTopic(Cardinal contextId) {
    AnsiString page;
    LookupIdString(TResourceData{pageTable_.Data(), size_t(pageTable_.Size())}, contextId, page);
    if (!page.empty()) OpenHelpPage(page);
}

void THelpManager::OpenHelpPage(const AnsiString& pageName) {
    Cardinal now = GetTickCount();
    // Unsigned difference: right across the wrap of the tick count too.
    if (opened_ && now - lastOpening_ < 3000) return;
    OpenHyperlink(HelpBaseAddress + pageName);
    PlayEventSound(8300);
    // Ignored calls do not move this time, so a held key cannot extend the wait: after an opening
    // at 10000, a call at 13000 opens again.
    lastOpening_ = now;
    // Needed beside the time, since a zero lastOpening_ would block help while the tick count is
    // below 3000.
    opened_ = true;
}

THelpManager& GetHelpManager() {
    if (!helpManager) helpManager = std::make_unique<THelpManager>();
    return *helpManager;
}

// Destroys the previous instance, so references obtained from GetHelpManager earlier become
// invalid.
void SetHelpManager(std::unique_ptr<THelpManager> manager) { helpManager = std::move(manager); }

void FreeHelpManager() { helpManager.reset(); }
