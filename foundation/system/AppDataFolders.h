#pragma once
// The program's data folders, folder trees (create, list, copy, move,
// delete, measure) and ISO 8601 date text. In portable mode every data
// folder lies inside the program's folder.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The special folder of a kind (CSIDL_* of platform/sys/SpecialFolders.h),
// created when missing, without a trailing delimiter; empty on failure.
AnsiString GetShellFolderPath(Integer csidl);

// Folder kinds, each ending with a delimiter, created when missing:
// 0 shared data, 1 its "Hidden", 2 its "Public", 3 the user's settings data,
// 4 the user's documents data (the data folder), 5 its "Spellcheck".
AnsiString GetAppFolder(Integer kind);

bool FolderExists(const AnsiString& path);
// Creates the folder with every missing parent.
void CreateFolderPath(const AnsiString& path);
// True when the folder holds nothing or cannot be searched.
bool IsFolderEmpty(const AnsiString& path);
// Appends the delimiter to a non-empty path that does not end with one.
void AppendBackslash(AnsiString& path);
// "/A/B/" gives "", "A", "B": one entry per folder, the root's empty.
void SplitPathIntoFolders(const AnsiString& path, TStrings& list);

// The bytes the folder tree takes on its drive (sizes rounded up to whole
// clusters).
Int64 GetFolderDiskUsage(const AnsiString& folder);
// Appends the files of the tree that match the mask, the files of
// subfolders before a folder's own; with addEmptyFolders also every folder
// below the start that holds neither subfolders nor matching files (with a
// trailing delimiter).
void FindFilesInTree(const AnsiString& folder, const AnsiString& mask, TStrings& list,
                     bool addEmptyFolders);
// Removes the empty direct subfolders.
void RemoveEmptySubfolders(const AnsiString& folder);
// Moves a file or folder to the user's trash; where the trash is on another
// drive the entry is deleted.
void DeleteToRecycleBin(const AnsiString& path);
// Deletes the folder with everything in it; links are removed, never
// followed. Failures are ignored.
void DeleteFolderTree(const AnsiString& folder);
// Appends every entry of the tree, a folder before its contents.
void ListFolderTree(const AnsiString& folder, TStrings& list);
// Copies (with move: moves) what the source tree holds when the call begins
// into the target. Existing target files are replaced only with overwrite.
// A source file is deleted on a move only once its copy succeeded.
void CopyFolderTree(const AnsiString& source, const AnsiString& target, bool overwrite, bool move);

// Keys: the key is held down (GetKeyState); the shift state from the
// asynchronous key states: bit 0 Shift, bit 2 Ctrl, bit 3 left and bit 4
// right mouse button (bit 1, Alt, is never set).
bool IsKeyDown(Integer virtualKey);
Integer GetAsyncShiftState();

// Dates. DateToDayIndex grows with the date (the day number itself), for
// comparisons only.
Integer DateToDayIndex(TDateTime date);
// Decimal text with a leading "0" below 10.
AnsiString TwoDigits(Integer n);
// "YYYY-MM-DDTHH:MM:SSZ", the value written as it is.
AnsiString FormatISO8601DateTime(TDateTime dateTime);
// Reads "YYYY-MM-DDTHH:MM:SS" with an optional fraction of a second and an
// optional final "Z" (separators may be left out); a time-zone offset or
// any other shape gives false. No time-zone conversion is made.
bool ParseISO8601DateTime(const AnsiString& text, TDateTime& dateTime);
