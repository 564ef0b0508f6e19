// The copy of the spellcheckers' files that a cancelled dialog puts back.

#include "language/SpellcheckBackup.h"

#include <algorithm>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/sys/Files.h"

// Copies the spellcheckers' files in the user's folder and can later write them back. The
// constructor first unloads the lexicons and saves changed descriptors, so that the files on disk
// match memory before they are copied. BackupFile then records one entry per path, and Restore
// frees the spellcheckers, replays the entries and has the manager load anew. The copies last as
// long as this object, because the destructor deletes their folder, so Restore has to be called
// before that.
TSpellcheckBackup::TSpellcheckBackup(TSpellcheckManager& manager) : manager_(manager), folder_(CreateTempSubfolder()) {
    auto& checkers = manager_.Spellcheckers;
    for (auto it = checkers.rbegin(); it != checkers.rend(); ++it) {
        TSpellchecker& checker = **it;
        if (!checker.DescriptorLoaded && !checker.LoadDescriptor()) continue;
        checker.UnloadLexicons();
        if (checker.DescriptorChanged) {
            const AnsiString error = checker.SaveDescriptor();
            if (!error.empty()) manager_.Problems.push_back(error);
        }
    }
    for (const auto& owned : checkers) {
        const TSpellchecker& checker = *owned;
        if (!checker.DescriptorLoaded) continue;
        BackupFile(checker.DescriptorPath);
        if (!checker.UserPartPath.empty()) {
            BackupFile(checker.UserPartPath, true);
            BackupFile(manager_.UserDictionaryPath(checker), true);
        }
        for (const AnsiString& path : checker.FixedLexicons) {
            BackupFile(path);
            if (checker.UsesHunspell) BackupFile(path.substr(0, path.find_last_of('.')) + ".aff");
        }
        for (const AnsiString& path : checker.EditableLexicons) BackupFile(path);
        BackupFile(checker.CachePath());
    }
}

TSpellcheckBackup::~TSpellcheckBackup() {
    if (!folder_.empty()) DeleteFolderTree(folder_);
}

void TSpellcheckBackup::BackupFile(const AnsiString& path, bool absentToo) {
    if (folder_.empty() || path.empty() || !manager_.InUserFolder(path)) return;
    // Two spellcheckers may list the same dictionary. The first entry stands, so a later call
    // cannot replace the copy with a file changed since.
    if (std::any_of(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Path == path; })) return;
    if (!FileExists(path)) {
        if (absentToo) entries_.push_back({path, AnsiString()});
        return;
    }
    // Copies are named by the number of entries so far, "0", "1" and so on, which keeps files of
    // the same name from different subfolders apart.
    const AnsiString copy = folder_ + "/" + std::to_string(entries_.size());
    if (CopyFile(path, copy, false)) entries_.push_back({path, copy});
}

bool TSpellcheckBackup::Restore() {
    // Freed first: a changed descriptor or word list is written on release,
    // and the copies then go over it.
    manager_.Spellcheckers.clear();
    bool restored = true;
    for (const TEntry& entry : entries_) {
        if (entry.Copy.empty()) {
            if (FileExists(entry.Path)) restored = DeleteFile(entry.Path) && restored;
        } else {
            // The copy stands before the && so that one failure does not keep the remaining files
            // from being put back.
            restored = CopyFile(entry.Copy, entry.Path, false) && restored;
        }
    }
    manager_.LoadSpellcheckers();
    return restored;
}
