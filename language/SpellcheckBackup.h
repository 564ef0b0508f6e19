#pragma once
// TSpellcheckBackup: a copy of the files the spellcheckers use in the user's
// spellcheck folder, taken before a dialog changes them on disk at once, so
// that a cancel can put them back. Only files inside the manager's
// UserFolder are taken: the files installed beside the program are never
// changed by the user's actions (an installed spellchecker keeps the user's
// changes in its user part). The copies live in a temporary folder that the
// backup deletes when it ends (its destructor).

#include <vector>

#include "platform/rtl/SysTypes.h"

class TSpellcheckManager;

class TSpellcheckBackup {
public:
    // Releases every spellchecker's files (a changed descriptor is saved
    // first) and copies the descriptors, main dictionaries (with a Hunspell
    // dictionary's affix file), user dictionaries and word-completion caches.
    explicit TSpellcheckBackup(TSpellcheckManager& manager);
    ~TSpellcheckBackup();
    TSpellcheckBackup(const TSpellcheckBackup&) = delete;
    TSpellcheckBackup& operator=(const TSpellcheckBackup&) = delete;

    // Copies the file once, when it exists and lies in the user's folder.
    // With absentToo, a missing file is remembered as missing: Restore
    // deletes what was made in its place (an installed spellchecker's user
    // part and its default user dictionary, which stand for its descriptor).
    void BackupFile(const AnsiString& path, bool absentToo = false);
    // Frees the manager's spellcheckers, copies every file back (deleting
    // those that were missing) and lets the manager find its spellcheckers
    // again. False when a file could not be put back.
    bool Restore();

    // The temporary folder of the copies; empty when it could not be made.
    const AnsiString& Folder() const { return folder_; }

private:
    struct TEntry {
        AnsiString Path;
        AnsiString Copy;  // empty: the file was missing
    };

    TSpellcheckManager& manager_;
    AnsiString folder_;
    std::vector<TEntry> entries_;
};
