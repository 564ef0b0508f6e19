#pragma once
// Files and folders: queries, copies, renames, deletions and folder
// searches. Paths use PathDelim; relative paths are taken from the current
// folder. Every function reports failure by its result and never throws.

#include <memory>

#include "platform/rtl/SysTypes.h"

// File attributes as folder searches report them.
constexpr Integer faReadOnly = 0x01;
constexpr Integer faHidden = 0x02;   // the name begins with "."
constexpr Integer faSysFile = 0x04;  // neither a regular file nor a folder
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;  // a regular file
constexpr Integer faAnyFile = 0x3F;

// A point in local time.
struct TSystemTime {
    Word Year = 0;
    Word Month = 0;  // 1..12
    Word DayOfWeek = 0;  // 0 Sunday
    Word Day = 0;
    Word Hour = 0;
    Word Minute = 0;
    Word Second = 0;
    Word Milliseconds = 0;
};

// The current folder, without a trailing delimiter (except for "/").
AnsiString GetCurrentDirectory();
bool SetCurrentDirectory(const AnsiString& path);

// True for an existing file (a folder is no file), resp. an existing folder.
bool FileExists(const AnsiString& path);
bool DirectoryExists(const AnsiString& path);

// The absolute path of an existing file or folder with every link and "."
// or ".." resolved (two paths name the same folder when these are equal);
// empty when it does not exist.
AnsiString ResolvedPath(const AnsiString& path);

// The size of a file in bytes; -1 when it does not exist or is a folder.
Int64 GetFileSize(const AnsiString& path);

// The creation and last-write times of a file or folder in local time.
// Where the file system keeps no creation time, the last-write time is
// given for both. Either pointer may be null.
bool GetFileTimes(const AnsiString& path, TSystemTime* creation, TSystemTime* lastWrite);

// Copies a file with its permission bits and last-write time. The copy is
// written to a temporary file beside the target and renamed into place, so
// an interrupted copy never leaves a partial target. With failIfExists an
// existing target makes the call fail and stays untouched.
bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists);

// Deletes a file (not a folder).
bool DeleteFile(const AnsiString& path);

// Renames or moves a file or folder. Fails when the new name exists. A file
// is moved to another file system by copying it and deleting the original.
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);

// Creates one folder (its parent must exist) / removes an empty folder.
bool CreateDirectory(const AnsiString& path);
bool RemoveDirectory(const AnsiString& path);

// One entry found by a folder search.
struct TSearchRec {
    AnsiString Name;  // the entry's name without its folder
    Int64 Size = 0;
    Integer Attr = 0;
    TSystemTime Time;  // last write, local time

    TSearchRec();
    ~TSearchRec();
    TSearchRec(TSearchRec&&) noexcept;
    TSearchRec& operator=(TSearchRec&&) noexcept;

    struct TState;
    std::unique_ptr<TState> State;  // the open search
};

// Searches the folder part of pattern for names matching its last part
// ("*" and "?" wildcards, letter case ignored; "*.*" matches every name).
// Entries that are hidden, system entries or folders are found only when
// attr includes faHidden, faSysFile or faDirectory respectively. "." and
// ".." are never returned. FindFirst and FindNext give false when nothing
// (more) is found; FindClose ends the search (the destructor does too).
bool FindFirst(const AnsiString& pattern, Integer attr, TSearchRec& rec);
bool FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
