#pragma once
// Backup file names: a backup of "Report.doc" is "Report 26-12-14 2250.doc",
// the document's name with a 14-character stamp (a space, year within the
// century, month, day, a space, hour and minute) taken from a file's
// last-write time inserted before the extension. Every stamp has the same
// length, so a backup's stamp is found by position, and the names of one
// document's backups sort by time. The save side groups a folder's backups
// by StripBackupStamp and counts them against the "Backup_MaxFiles" limit.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

constexpr Integer BackupStampLength = 14;

// The stamp of a point in time.
AnsiString FormatBackupStamp(TDateTime time);
// The stamp of the file's last-write time (of the current time when the
// file does not exist).
AnsiString GetBackupStamp(const AnsiString& fileName);
// The document's file name with the stamp of the second file inserted in
// front of its extension.
AnsiString MakeBackupFileName(const AnsiString& docFileName, const AnsiString& stampFileName);
// The name of the document a backup belongs to: the backup's file name
// without folder and without the 14 characters in front of its extension
// (the whole name part when it is shorter). No check that a stamp is there.
AnsiString StripBackupStamp(const AnsiString& backupPath);
// The time a backup's stamp gives, to the minute; false when the 14
// characters in front of the extension are not a stamp.
bool ParseBackupStamp(const AnsiString& backupPath, TDateTime& time);

// Backups kept per document by "Backup_MaxFiles" index (index 9 and above:
// no limit) and minutes of "Backup_MinDiff" by index.
Integer BackupMaxFilesCount(Integer index);
Integer BackupMinDiffMinutes(Integer index);

// Deletes, in each group of backups of one document (consecutive entries
// of the list sorted by path whose StripBackupStamp names are equal without
// regard to case), the oldest files so that at most keep remain; keepFor
// names a document (without folder) whose group keeps keepForCount instead.
void PruneBackupGroups(TStringList& sortedFiles, Integer keep, const AnsiString& keepFor, Integer keepForCount);
