// TDoc::CreateBackup: the copy of a document's file made in the backup
// folder before the file is overwritten, with the folder's per-document
// count, minimum age and size limit kept.

#include <algorithm>

#include "document/model/Document.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "shell/files/BackupFilesFrm.h"

namespace {

// Makes one stamped copy of a document's file before it is overwritten. CreateBackup lists the
// backup folder, leaves early when the newest copy is recent enough, prunes by count, settles the
// size limit with the user and then copies. The listing is taken once and shared by these steps. A
// result of true means that saving may go on, with or without a new copy; false means that the
// user stopped or the copy could not be made.
constexpr Word BackupsOn = 0x10;
constexpr Word BackupSubfolders = 0x20;
constexpr Integer cmBackupOptions = 123;
constexpr Integer MaxBackupPathLength = 256;
constexpr Int64 MegaByte = 1048576;

// The backup folder's files, sorted by path, so that one document's
// backups follow each other oldest first.
void ListBackups(const AnsiString& folder, TStringList& files) {
    FindFilesInTree(folder, "*", files, false);
    files.Sort();
}

// True when the newest backup of the document is fewer than the minimum
// difference's minutes older than the file's last write.
bool NewestBackupTooRecent(const TStringList& files, const AnsiString& docName, const AnsiString& existingFile) {
    TDateTime newest = 0;
    bool found = false;
    for (Integer i = 0; i < files.Count(); ++i) {
        TDateTime stamp;
        // Backups are matched by file name without regard to case. Names without a readable stamp
        // are passed over, as they give no time to compare.
        if (!SameText(StripBackupStamp(files.Strings(i)), docName) || !ParseBackupStamp(files.Strings(i), stamp)) {
            continue;
        }
        newest = found ? std::max(newest, stamp) : stamp;
        found = true;
    }
    if (!found) return false;
    // With a minimum of 10 minutes, a backup stamped 8 minutes before the file's last write gives
    // 480 seconds, below 600, and no new copy is made. A backup later than the last write gives a
    // negative number and also counts as recent.
    const double seconds = DateTimeToSeconds(GetFileWriteTime(existingFile)) - DateTimeToSeconds(newest);
    return seconds < double(BackupMinDiffMinutes(Options.LoadSave.BackupMinDiff)) * 60;
}

// Deletes backups, oldest by the date in their names first, until the
// folder and the new file fit the limit.
void DeleteOldestUntilFit(TStringList& files, const AnsiString& folder, Int64 limit, Int64 newSize) {
    struct TEntry {
        TDateTime Time;
        AnsiString Path;
    };
    std::vector<TEntry> entries;
    for (Integer i = 0; i < files.Count(); ++i) {
        TDateTime t = 0;
        // A file without a readable stamp takes its place in the order by its last write time.
        if (!ParseBackupStamp(files.Strings(i), t)) t = GetFileWriteTime(files.Strings(i));
        entries.push_back({t, files.Strings(i)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Time < b.Time; });
    Int64 used = GetFolderDiskUsage(folder);
    for (const TEntry& e : entries) {
        // Tested before each deletion, so no more backups go than needed. If the list runs out
        // first, the function just ends and the backup is still made.
        if (used + newSize <= limit) break;
        // The size is read while the file exists, and is subtracted only when the deletion worked.
        const Int64 size = GetFileDiskSize(e.Path);
        if (DeleteFile(e.Path)) used -= size;
    }
}

// The size limit: false when the user chose to review the options.
bool KeepSizeLimit(TDoc& doc, TStringList& files, const AnsiString& folder, const AnsiString& existingFile) {
    // A negative size counts as 0, so it cannot lower the space needed.
    const Int64 newSize = std::max<Int64>(GetFileDiskSize(existingFile), 0);
    Int64 limit = Int64(Options.LoadSave.BackupMaxAmount) * MegaByte;
    if (GetFolderDiskUsage(folder) <= limit - newSize) return true;
    const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[5].Text, mtConfirmation, 5);
    if (answer == mrYes) {
        DeleteOldestUntilFit(files, folder, limit, newSize);
    } else if (answer == mrNo) {
        Integer megabytes = std::max(Options.LoadSave.BackupMaxAmount, 1);
        const Int64 needed = GetFolderDiskUsage(folder) + newSize;
        // Raises the limit by a fifth at a time: from 100 MB with 130 needed it goes to 120, then
        // 144. Small values would not grow by integer division (4 * 120 / 100 is 4), so each step
        // adds at least 1. The upper bound keeps the next step within Integer.
        while (Int64(megabytes) * MegaByte < needed && megabytes < 0x7FFFFFFF / 2) {
            megabytes = std::max(megabytes + 1, Integer(Int64(megabytes) * 120 / 100));
        }
        // The raised limit replaces the user's option and so holds for later backups too.
        Options.LoadSave.BackupMaxAmount = megabytes;
    } else {
        doc.RunCommand(cmBackupOptions);
        return false;
    }
    return true;
}

}  // namespace

bool TDoc::CreateBackup(const AnsiString& docName, const AnsiString& existingFile, bool noAgeCheck) {
    // ForcesBackup makes a copy even when the option is off.
    if ((Options.LoadSave.Flags & BackupsOn) == 0 && !ForcesBackup) return true;
    AnsiString folder;
    GetBackupFolder(folder);
    if (folder.empty()) return true;
    AppendBackslash(folder);
    CreateFolderPath(folder);

    TStringList files;
    ListBackups(folder, files);
    const AnsiString name = PathFileName(docName);
    if (!noAgeCheck && NewestBackupTooRecent(files, name, existingFile)) return true;
    if (Options.LoadSave.BackupMaxFiles < 9) {
        const Integer keep = BackupMaxFilesCount(Options.LoadSave.BackupMaxFiles);
        // With keep at 5, the call passes 5 and, along with this document's name, 4: one fewer,
        // for the copy about to be added. Pruning comes before the size check, so the space it
        // frees is counted.
        PruneBackupGroups(files, keep, name, keep - 1);
    }
    if (!KeepSizeLimit(*this, files, folder, existingFile)) return false;

    // Has to run before the destination folder is created, which would still be empty and could be
    // removed again.
    RemoveEmptySubfolders(folder);
    AnsiString destination = folder;
    if ((Options.LoadSave.Flags & BackupSubfolders) != 0 && Options.LoadSave.BackupMaxFiles != 0) {
        destination += name;
        AppendBackslash(destination);
        CreateFolderPath(destination);
    }
    const AnsiString backup = MakeBackupFileName(destination + name, existingFile);
    // A path of 255 characters passes; from 256 on the backup is refused before any copy is tried.
    if (Integer(backup.size()) >= MaxBackupPathLength) {
        ShowInfoMessage(Format("Quorvane cannot back up\r\"%s\"\rbecause this filename is too long.\r\rPlease either "
                               "disable the \"Create backup files\" option of Quorvane (launch \"Tools | Options...\", "
                               "\"Load/Save\", \"Backup Files...\"), or save this document with a shorter filename "
                               "(use \"File | Save As...\").",
                               docName));
        return false;
    }
    while (!CopyFile(existingFile, backup, false)) {
        const AnsiString text = Format("Error creating backup file (%s) for document \"%s\". Please, check whether file "
                                       "\"%s\" is not locked by another application and there is enough free space "
                                       "on the destination drive.",
                                       backup, docName, backup);
        if (ShowMessageDlg(text, mtError, mbRetry | mbCancel) != mrRetry) return false;
    }
    // Noted only after a successful copy; the earlier returns leave both values as they were.
    BackupUndoIndex = UndoIndex;
    LastBackupTime = Now();
    return true;
}
