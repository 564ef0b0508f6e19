#pragma once
// Files, folders and the system: the current folder, file sizes and times,
// display forms of paths and sizes, the program's temporary folder and
// temporary names with their cleanup, the removable-drive test behind
// portable mode, command-line switch queries, GUID text, the user name,
// elevation, and the start of a queued program at exit.
//
// Every function reports failure by its result and never throws.

#include <functional>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

class TEdit;

// Folders and files.
AnsiString GetCurrentFolder();  // with a trailing delimiter
void PushCurrentFolder();
void PopCurrentFolder();
bool SameTextNoCase(const AnsiString& a, const AnsiString& b);
bool SameFileContents(const AnsiString& a, const AnsiString& b);
AnsiString StripFileExt(const AnsiString& path);
// The size in bytes; -1 when the file cannot be opened.
Int64 GetFileSizeByName(const AnsiString& path);
// The size rounded up to whole clusters of its drive.
Int64 GetFileDiskSize(const AnsiString& path);
Int64 GetClusterSize(const AnsiString& path);
AnsiString FormatByteSize(Int64 n);
AnsiString FileSizeText(const AnsiString& path);
AnsiString FormatFolderDiskUsage(const AnsiString& folder);
// The file's last-write (lastWrite set) or creation time in local time, in
// steps of two seconds; the current time when the file is missing.
TDateTime GetFileTimeOf(const AnsiString& path, bool lastWrite);
TDateTime GetFileCreationTime(const AnsiString& path);
TDateTime GetFileWriteTime(const AnsiString& path);
// Days (counted from the year 1) x 86400 + whole seconds of the day.
double DateTimeToSeconds(TDateTime dateTime);
// Writes the text's bytes as the whole file (through a renamed temporary).
bool SaveStringToFile(const AnsiString& path, const AnsiString& text);
// Sets the file position of an open file descriptor to 0.
bool RewindFile(int handle);
// The full path an argument stands for when it names an existing file or
// folder (relative names become absolute); other texts come back unchanged.
AnsiString NormalizePathThroughShell(const AnsiString& path);
AnsiString RemoveInvalidFileNameChars(const AnsiString& text);
Cardinal GetDriveTypeOfPath(const AnsiString& path);
// Removable, USB or FireWire drive; asked once per drive.
bool IsRemovableDrive(const AnsiString& path);

// The program file: its path, its folder (with a trailing delimiter), the
// root of the drive it lies on (without one; empty for "/"), and portable
// mode: the program file lies on a removable drive.
AnsiString AppExePath();
AnsiString AppExeFolder();
AnsiString AppExeDrive();
bool IsPortableMode();
// Whether the drive the program started from (its AppExeDrive then) has
// gone: the program file is no longer there, or its path now lies on
// another drive (the stick was pulled out and its mount point left).
bool ProgramDriveGone(const AnsiString& startDrive);
// Set when the program's drive went while it ran: nothing more is written
// there (settings, word lists) and its temporary files are left alone.
extern bool DriveGone;
// Whether a portable copy's drive has gone since the program started
// (DriveGone set the first time it is found). The first call takes the
// drive: the program makes it at its start. The timers that write (safe
// copies, backups) ask it first, so that none asks about a file on a gone
// drive before the program ends.
bool PortableDriveGone();

// Display.
// The path (or, unless the option to show full paths is on, its file name)
// shortened with "..." until it fits the width in the DC's font.
AnsiString ShortenPathForDisplay(const AnsiString& path, HDC dc, Integer width);
AnsiString EscapeMenuCaption(const AnsiString& text);
// The edit's text becomes its hint when the edit is too narrow to show all
// of it (measured in the dialog font); otherwise the hint is cleared.
void SetHintIfTextTruncated(TEdit& edit);
// A + B + C of the character's ABC widths; 0 when they cannot be had.
Integer GetWideCharWidth(HDC dc, WideChar ch);

// Temporary files. Names begin with "~Qrv" and carry the process id and a
// process-wide counter, so that instances running side by side never pick
// the same name.
AnsiString GetTempFolder();  // with a trailing delimiter
AnsiString MakeTempFileName(const AnsiString& extension);
AnsiString MakePlainTempFileName(const AnsiString& extension);
// Kinds 0 "tmp", 1 "qad" (safe copy), 2 "rtf", 3 "bmp".
AnsiString MakeTempFileNameForFormat(Integer kind);
// A new empty "~Qrv<n>" folder, without a trailing delimiter; empty on failure.
AnsiString CreateTempSubfolder();
// At shutdown, unless another instance runs: deletes this user's "~Qrv"
// entries of the temporary folder and a downloaded installer.
void DeleteLeftoverTempFiles();

// Command-line switches (see CommandLine.h for the table).
Integer SwitchIndexOf(const AnsiString& text);  // 0..16, 255 for none
Integer FindSwitchParam(const AnsiString& name);  // 1-based, 0 for none
bool HasSwitch(Integer n);
AnsiString GetSwitchValue(Integer n, const AnsiString& defaultValue);

// The system.
AnsiString NewGuidText();
AnsiString GetUserNameText();
// Nothing this program writes needs administrator rights, so the process
// counts as elevated. The platform setting QRV_NOT_ELEVATED=<file> makes it
// report "not elevated" and makes RestartElevated append the command line
// it would start to that file instead of starting it.
bool IsProcessElevated();
bool RestartElevated();

// The program started at the very end of the run (a downloaded update, or
// a restart with other switches); empty path: none.
extern AnsiString QueuedProgramPath;
extern std::vector<AnsiString> QueuedProgramParams;
bool RunQueuedProgram();

namespace qrv {

// The shortening of ShortenPathForDisplay with the width of a text given by
// a measure.
AnsiString ShortenPath(const AnsiString& text, Integer width,
                       const std::function<Integer(const AnsiString&)>& measure);

}  // namespace qrv
