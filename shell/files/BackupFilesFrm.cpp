// Backup file names and the pruning of backup groups.

#include "shell/files/BackupFilesFrm.h"

#include <cstdio>

#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"

namespace {

// Builds, reads and strips the time stamps in backup file names, and thins out groups of backups.
// The functions share one rule: the stamp is the BackupStampLength characters right before the
// extension, so they find it by counting back from ExtensionStart. FormatBackupStamp and
// ParseBackupStamp must therefore agree on the layout. PruneBackupGroups uses StripBackupStamp to
// tell which neighbouring entries belong to one document.
constexpr Integer MaxFilesTable[10] = {1, 2, 3, 4, 6, 10, 20, 30, 50, 2147483647};
constexpr Integer MinDiffTable[17] = {1, 2, 5, 10, 15, 20, 30, 45, 60, 120, 180, 240, 300, 360, 540, 720, 1440};

// Where the extension begins in a path (its length when there is none).
std::size_t ExtensionStart(const AnsiString& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind(PathDelim);
    // A dot in a folder name begins no extension: "/my.docs/Report" gives the full length, so a
    // stamp would go at the very end.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return path.size();
    return dot;
}

}  // namespace

AnsiString FormatBackupStamp(TDateTime time) {
    Word year, month, day, hour, minute, second, msec;
    DecodeDate(time, year, month, day);
    DecodeTime(time, hour, minute, second, msec);
    char text[BackupStampLength + 1];
    // The remainders hold each field to two digits, which keeps the text at 14 characters and
    // inside the buffer; 2026 becomes "26".
    std::snprintf(text, sizeof text, " %02u-%02u-%02u %02u%02u", unsigned(year % 100), unsigned(month % 100),
                  unsigned(day % 100), unsigned(hour % 100), unsigned(minute % 100));
    return AnsiString(text);
}

AnsiString GetBackupStamp(const AnsiString& fileName) {
    return FormatBackupStamp(FileExists(fileName) ? GetFileWriteTime(fileName) : Now());
}

AnsiString MakeBackupFileName(const AnsiString& docFileName, const AnsiString& stampFileName) {
    const std::size_t ext = ExtensionStart(docFileName);
    return docFileName.substr(0, ext) + GetBackupStamp(stampFileName) + docFileName.substr(ext);
}

AnsiString StripBackupStamp(const AnsiString& backupPath) {
    const AnsiString name = PathFileName(backupPath);
    const std::size_t ext = ExtensionStart(name);
    // For "Report 26-12-14 2250.doc" ext is 20, so 6 characters are kept and the result is
    // "Report.doc". The test keeps the unsigned subtraction from wrapping on short names.
    const std::size_t keep = ext > std::size_t(BackupStampLength) ? ext - BackupStampLength : 0;
    return name.substr(0, keep) + name.substr(ext);
}

bool ParseBackupStamp(const AnsiString& backupPath, TDateTime& time) {
    const AnsiString name = PathFileName(backupPath);
    const std::size_t ext = ExtensionStart(name);
    if (ext < std::size_t(BackupStampLength)) return false;
    const AnsiString stamp = name.substr(ext - BackupStampLength, BackupStampLength);
    unsigned year, month, day, hour, minute;
    char tail;
    // A blank in a sscanf format also matches no blank at all, so both blanks are checked by
    // position. The extra %c must stay unfilled: a result of 6 means text was left over after the
    // minutes.
    if (stamp[0] != ' ' || stamp[9] != ' ' ||
        std::sscanf(stamp.c_str(), " %2u-%2u-%2u %2u%2u%c", &year, &month, &day, &hour, &minute, &tail) != 5) {
        return false;
    }
    TDateTime date, clock;
    // The two-digit year is read as 20xx, and values such as month 13 are refused here. The output
    // parameter is left untouched on failure.
    if (!TryEncodeDate(Word(2000 + year), Word(month), Word(day), date) ||
        !TryEncodeTime(Word(hour), Word(minute), 0, 0, clock)) {
        return false;
    }
    time = date + clock;
    return true;
}

Integer BackupMaxFilesCount(Integer index) {
    // An index outside the table is moved to its nearest end, so -1 gives 1 and 12 gives the last
    // entry.
    return MaxFilesTable[index < 0 ? 0 : index > 9 ? 9 : index];
}

Integer BackupMinDiffMinutes(Integer index) {
    return MinDiffTable[index < 0 ? 0 : index > 16 ? 16 : index];
}

void PruneBackupGroups(TStringList& sortedFiles, Integer keep, const AnsiString& keepFor, Integer keepForCount) {
    Integer first = 0;
    while (first < sortedFiles.Count()) {
        const AnsiString owner = StripBackupStamp(sortedFiles.Strings(first));
        Integer end = first + 1;
        while (end < sortedFiles.Count() && SameText(StripBackupStamp(sortedFiles.Strings(end)), owner)) ++end;
        const Integer limit = SameText(owner, keepFor) ? keepForCount : keep;
        // A negative limit counts as 0, which empties the group. With the largest limit excess is
        // negative and the loop below does nothing.
        const Integer excess = end - first - (limit < 0 ? 0 : limit);
        for (Integer i = 0; i < excess; ++i) {
            DeleteFile(sortedFiles.Strings(first));
            // The next oldest entry moves up into position first, so the index stays the same.
            sortedFiles.Delete(first);
        }
        // The deletions shifted the list. With a group at 3 to 7 (end 8) and a limit of 2, three
        // entries go and the next group begins at 8 - 3 = 5.
        first = excess > 0 ? end - excess : end;
    }
}
