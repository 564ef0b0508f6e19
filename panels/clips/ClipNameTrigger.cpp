/*
 * Finds the last run of asterisks in the text and takes what follows it as the name, the length of
 * the run choosing the kind of search.
 */
#include "panels/clips/ClipNameTrigger.h"

#include "foundation/text/CodePages.h"
#include "panels/clips/ClipLibFolder.h"

std::optional<TClipNameTrigger> FindClipNameTrigger(const AnsiString& text) {
    const std::size_t last = text.find_last_of('*');
    if (last == AnsiString::npos) return std::nullopt;
    std::size_t start = last;
    while (start > 0 && text[start - 1] == '*') --start;
    const std::size_t run = last + 1 - start;
    if (run >= 4) return std::nullopt;
    TClipNameTrigger trigger;
    trigger.Mode = run == 3 ? cmClipsOfFolder : run == 2 ? cmFolders : cmClipsEverywhere;
    trigger.Name = text.substr(last + 1);
    trigger.Start = start;
    // Counted in UTF-16 units, not bytes: "äb" is three bytes but two units, so "*äb" offers
    // nothing.
    if (trigger.Mode != cmClipsOfFolder && Utf8ToWide(trigger.Name).size() < 3) return std::nullopt;
    return trigger;
}
