#pragma once
// A recently-used list of file or folder names, newest first, that loads
// and saves itself in the section a store has open: "Count" and the names
// under "A", "B", ... (at most 30), as portable paths.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TSettingsStorage;

class TFileList {
public:
    static constexpr Byte fkFiles = 0;
    static constexpr Byte fkFolders = 1;
    static constexpr Integer MaxEntries = 30;

    explicit TFileList(Byte kind) : Kind(kind) {}

    Byte Kind;
    std::vector<AnsiString> Names;  // newest first
    // Folder lists only: a locked list is neither changed by AddRecent nor
    // trimmed.
    bool Locked = false;

    void LoadFromStorage(TSettingsStorage& store);
    void SaveToStorage(TSettingsStorage& store) const;
    // Puts the name at the top, keeping at most "DocsToKeep" entries.
    void AddRecent(const AnsiString& name);
    void TrimToCount(Integer maximum);
    // Drops the entries that no longer exist. Folders on removable drives
    // are kept unchecked (the drive may just be out).
    void RemoveMissing();
};
