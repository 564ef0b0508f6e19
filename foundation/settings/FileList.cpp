/*
 * Keeps a recently-used list and moves it to and from a settings store. Loading and saving work in
 * whichever section the store has open, so the caller opens it first. AddRecent, TrimToCount and
 * RemoveMissing change just the list in memory, which has to be saved afterwards to last.
 */
#include "foundation/settings/FileList.h"

#include <strings.h>

#include <algorithm>

#include "foundation/settings/Options.h"
#include "foundation/app/PathMacros.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"

namespace {

// Index 0 gives "A" and 25 "Z"; the last index, 29, gives character 94, "^".
AnsiString EntryName(Integer index) { return AnsiString(1, static_cast<char>(65 + index)); }

bool SameName(const AnsiString& a, const AnsiString& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

void TFileList::LoadFromStorage(TSettingsStorage& store) {
    Names.clear();
    const Integer count = store.ReadInteger("Count", 0, MaxEntries, 0);
    // Reading from the oldest entry and inserting at the front leaves the newest first; empty
    // names are skipped.
    for (Integer i = count - 1; i >= 0; --i) {
        const AnsiString name = DecodePortablePath(store.ReadString(EntryName(i), AnsiString()));
        if (!name.empty()) Names.insert(Names.begin(), name);
    }
    if (Kind == fkFolders) Locked = store.ReadBool("Locked", false);
}

void TFileList::SaveToStorage(TSettingsStorage& store) const {
    // A registry key keeps the values of earlier saves, so without this the names beyond a shorter
    // new list would linger.
    if (auto* registry = dynamic_cast<TRegistryEx*>(&store)) {
        for (Integer i = 0; i < MaxEntries; ++i) registry->DeleteValue(EntryName(i));
    }
    const Integer count = static_cast<Integer>(std::min<std::size_t>(Names.size(), MaxEntries));
    store.WriteInteger("Count", count);
    for (Integer i = 0; i < count; ++i) store.WriteString(EntryName(i), EncodePortablePath(Names[i]));
    if (Kind == fkFolders) store.WriteBool("Locked", Locked);
}

void TFileList::AddRecent(const AnsiString& name) {
    if (Locked) return;
    const Integer maximum = Options.General.DocsToKeep;
    bool found = false;
    for (auto it = Names.begin(); it != Names.end(); ++it) {
        if (SameName(*it, name)) {
            Names.erase(it);
            found = true;
            break;
        }
    }
    // A name already listed just moves up and the size stays. A new one needs room first: with
    // DocsToKeep 10 and 10 names, the oldest goes.
    if (!found) {
        while (!Names.empty() && static_cast<Integer>(Names.size()) > maximum - 1) Names.pop_back();
    }
    if (maximum > 0) Names.insert(Names.begin(), name);
}

void TFileList::TrimToCount(Integer maximum) {
    if (Locked) return;
    while (!Names.empty() && static_cast<Integer>(Names.size()) > maximum) Names.pop_back();
}

void TFileList::RemoveMissing() {
    // Runs from the end so that an erase does not shift entries still to be checked.
    for (std::size_t i = Names.size(); i-- > 0;) {
        const AnsiString& name = Names[i];
        const bool keep = Kind == fkFolders
                              ? GetDriveType(name) == DRIVE_REMOVABLE || DirectoryExists(name)
                              : FileExists(name);
        if (!keep) Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
