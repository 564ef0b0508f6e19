#pragma once
// Shell and system helpers: the work area, small integer-array routines,
// memory size, the sound-scheme-aware beep, URL parsing and resolving, the
// test whether a word is a web or mail address, opening a hyperlink target,
// shortcuts (desktop entry files) and internet shortcuts. None keeps state
// between calls.

#include <optional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

struct TURLComponents {
    AnsiString Scheme;  // lower case as the scheme table writes it, or a drive letter
    AnsiString NetLoc;
    AnsiString Path;  // without a leading "/"
    AnsiString Params;
    AnsiString Query;
    AnsiString Fragment;
    bool PathIsAbsolute = false;
    bool IsFile = false;
};

// The prefix of mail addresses.
extern const char* const MailPrefix;

// The work area of the screen (the main window's screen when it has one).
void GetMainWorkArea(RECT& rect);

// MulDiv(value, percent, 100), rounded half away from zero.
Integer PercentOf(Integer value, Integer percent);
void FillIntegers(Integer* array, Integer count, Integer value);
// Sets count slots to 0x80000000, the marker of an undefined value.
void FillUndefined(Integer* array, Integer count);
// Copies count values; source and destination may overlap.
void MoveInts(const Integer* source, Integer* destination, Integer count);

// The total physical memory, 2147483647 when it does not fit in 31 bits.
Integer GetPhysicalMemorySize();

// The beep of a message-box icon type, only when the user's sound scheme
// assigns a sound to it; an unassigned question falls back to the
// exclamation sound.
void SchemeMessageBeep(Cardinal beepType);

// The desktop's folder picker with the title, starting in the folder's
// part up to its last path delimiter; true with the chosen folder (without
// a closing delimiter) in folder, false on Cancel with folder as it was.
bool BrowseForFolder(const AnsiString& title, AnsiString& folder);

void ParseURL(const AnsiString& text, TURLComponents& url);
// Resolves a relative address against a base after the rules of RFC 1808.
void ResolveRelativeURL(const AnsiString& base, const AnsiString& relative, TURLComponents& url,
                        AnsiString& text);
bool StartsLikeURL(const AnsiString& text);
bool HasDomainLikeDot(const AnsiString& text);
bool HasKnownDomainEnding(const AnsiString& text);
bool LooksLikeURL(const AnsiString& text);
AnsiString AddHttpPrefix(const AnsiString& text);
// Opens a web address in the browser, a mail address in the mail program,
// or a file with the program the desktop gives it (asking first about files
// that might be harmful); failures are reported in message boxes.
void OpenHyperlink(const AnsiString& target);

// Shortcuts are desktop entry files (".desktop").
bool IsShortcutFile(const AnsiString& fileName);
// The shortcut's target: its arguments decoded when they are a portable
// path, else its program path; the file name itself when it cannot be read.
AnsiString GetShortcutTarget(const AnsiString& fileName);
// Writes a shortcut that starts the target with the arguments in the
// working folder; raises EFCreateError when it cannot be written.
void CreateShellShortcut(const AnsiString& linkFileName, const AnsiString& targetPath,
                         const std::optional<AnsiString>& arguments, const AnsiString& workingFolder,
                         const std::optional<AnsiString>& description);
// The rest of the first line beginning with "URL=" of the text, or of the
// file when no text is given (EFOpenError when it cannot be read); the text
// (or empty) when there is no such line.
AnsiString GetInternetShortcutURL(const AnsiString& fileName, const std::optional<AnsiString>& text);
