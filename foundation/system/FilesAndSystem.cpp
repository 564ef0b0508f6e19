/*
 * Gathers the helpers that other code uses for files, folders, command-line switches, program
 * starts, file times and path display. Much of it rests on where the program runs from: AppExePath
 * gives the path, IsRemovableDrive judges its drive, IsPortableMode keeps the answer, and
 * GetTempFolder chooses its folder by it. These answers are held in function statics and worked
 * out again when the sandbox root changes. Temporary names are built on one prefix, by which
 * DeleteLeftoverTempFiles recognizes them in a later run.
 */
#include "foundation/system/FilesAndSystem.h"

#include "platform/rtl/TextCompare.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/Memory.h"
#include "foundation/settings/Options.h"
#include "foundation/app/SingleInstance.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/Sandbox.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/sys/SystemInfo.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

// The program that RunQueuedProgram starts, with its arguments below; an empty path means that
// none is queued.
AnsiString QueuedProgramPath;
std::vector<AnsiString> QueuedProgramParams;

namespace {

// Its length and first character matter: DeleteLeftoverTempFiles compares exactly four characters,
// and MakePlainTempFileName skips the tilde by pointing one character further.
constexpr const char* kTempPrefix = "~Qrv";
constexpr const char* kDownloadedInstaller = "Quorvane Word Processor Setup.exe";

// A static inside a function is built at its first use, so the stack is ready even for a caller
// that runs during static initialization.
std::vector<AnsiString>& FolderStack() {
    static std::vector<AnsiString> stack;
    return stack;
}

// State derived from the sandbox root is recomputed when the root changes.
template <typename T>
struct TSandboxCached {
    // The sandbox root that was in force when Set stored the value; Get compares it with the
    // present one.
    AnsiString Root;
    bool Valid = false;
    T Value{};
    // Gives null when nothing is stored or the root has changed, and the caller must then compute
    // and Set. The pointer leads into the cache itself, so changes made through it are kept.
    T* Get() {
        AnsiString root = SandboxRoot();
        if (!Valid || root != Root) return nullptr;
        return &Value;
    }
    void Set(T value) {
        Root = SandboxRoot();
        Value = std::move(value);
        Valid = true;
    }
};

// Falls back to a point when the locale names no separator.
AnsiString DecimalSeparator() {
    AnsiString sep = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL);
    return sep.empty() ? AnsiString(".") : sep;
}

// Uses lstat, so a symbolic link counts as an entry even when its target is missing, and its name
// is not taken for a free one.
bool EntryExists(const AnsiString& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Shared by all temporary names of the process, whatever their extension.
Integer& TempCounter() {
    static Integer counter = 0;
    return counter;
}

// Finds a free name but creates no file. The process number keeps instances apart, and the counter
// moves on at each try, so two calls differ even if the first name is not used yet: process 812
// gets "~Qrv812-0.rtf", then "~Qrv812-1.rtf".
AnsiString NextTempName(const char* prefix, const AnsiString& extension) {
    AnsiString folder = GetTempFolder();
    const AnsiString pid = std::to_string(::getpid());
    for (;;) {
        AnsiString name = folder + prefix + pid + "-" + std::to_string(TempCounter()++) + extension;
        if (!EntryExists(name)) return name;
    }
}

// Entries of the temporary folder that belong to this user.
bool OwnedByThisUser(const AnsiString& path, bool& isFolder) {
    struct stat info {};
    // Judges a link by its own owner and kind, not by its target's. isFolder is set only when the
    // result is true.
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::getuid()) return false;
    isFolder = S_ISDIR(info.st_mode);
    return true;
}

}  // namespace

AnsiString GetCurrentFolder() {
    AnsiString folder = GetCurrentDirectory();
    AppendBackslash(folder);
    return folder;
}

void PushCurrentFolder() { FolderStack().push_back(GetCurrentFolder()); }

// Without a matching push it does nothing, so an extra call leaves the current folder alone.
void PopCurrentFolder() {
    auto& stack = FolderStack();
    if (stack.empty()) return;
    SetCurrentDirectory(stack.back());
    stack.pop_back();
}

bool SameTextNoCase(const AnsiString& a, const AnsiString& b) { return LocaleCompare(a, b, false) == 0; }

// Compares the sizes first, which settles most differing files without loading them; equal ones
// are read whole into memory.
bool SameFileContents(const AnsiString& a, const AnsiString& b) {
    Int64 size = GetFileSizeByName(a);
    if (size != GetFileSizeByName(b)) return false;
    // Two files whose size cannot be read both give a negative number and would pass the
    // comparison above; they must not count as equal.
    if (size < 0) return false;
    try {
        TMemory first, second;
        first.LoadFromFile(a);
        second.LoadFromFile(b);
        // Checked again because a file may have changed since its size was asked. Empty contents
        // skip memcmp, which must not be given a null pointer.
        return first.Size() == second.Size() &&
               (first.Size() == 0 || std::memcmp(first.Data(), second.Data(), first.Size()) == 0);
    } catch (const Exception&) {
        return false;
    }
}

AnsiString StripFileExt(const AnsiString& path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind(PathDelim);
    // A dot before the last delimiter belongs to a folder, so "/a.b/c" comes back whole. A name
    // that starts with its only dot loses everything: "/x/.profile" gives "/x/".
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

Int64 GetFileSizeByName(const AnsiString& path) { return GetFileSize(path); }

// Rounds up to whole clusters: 5000 bytes in clusters of 4096 give 8192. An empty file, a failed
// size query and an unknown cluster size all return the plain size.
Int64 GetFileDiskSize(const AnsiString& path) {
    Int64 size = GetFileSizeByName(path);
    if (size <= 0) return size;
    Int64 cluster = GetClusterSize(path);
    if (cluster <= 0) return size;
    return (size + cluster - 1) / cluster * cluster;
}

Int64 GetClusterSize(const AnsiString& path) {
    TDiskSpace space;
    if (!GetDiskFreeSpace(path, space)) return 0;
    return space.BytesPerCluster;
}

// Picks the unit by size, and the order of the tests matters: bytes below 65535, megabytes with
// two decimals from 16777215, and between them whole megabytes or else kilobytes. A negative size,
// as from a failed query, shows as zero.
AnsiString FormatByteSize(Int64 n) {
    constexpr Int64 kMega = 1 << 20;
    if (n < 0) n = 0;
    const auto value = static_cast<unsigned long long>(n);
    if (n < 65535) return FormatNumberSpaceGrouped(static_cast<double>(value)) + " bytes";
    if (n >= 16777215) {
        // Two decimals, rounded.
        unsigned long long hundredths = (value * 100 + kMega / 2) / kMega;
        char decimals[4];
        std::snprintf(decimals, sizeof decimals, "%02llu", hundredths % 100);
        return FormatNumberSpaceGrouped(static_cast<double>(hundredths / 100)) + DecimalSeparator() + decimals +
               " MB";
    }
    // Exact multiples only: 2097152 is shown as 2 MB, while one byte more falls through to
    // kilobytes.
    if (n / kMega * kMega == n) return FormatNumberSpaceGrouped(static_cast<double>(value / kMega)) + " MB";
    return FormatNumberSpaceGrouped(static_cast<double>(value) / 1024) + " KB";
}

AnsiString FileSizeText(const AnsiString& path) { return FormatByteSize(GetFileSizeByName(path)); }

AnsiString FormatFolderDiskUsage(const AnsiString& folder) { return FormatByteSize(GetFolderDiskUsage(folder)); }

bool SaveStringToFile(const AnsiString& path, const AnsiString& text) {
    try {
        TMemory memory;
        memory.AppendString(text);
        memory.SaveToFile(path);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// lseek returns the new position, so 0 is success; a handle that cannot seek, such as a pipe,
// gives false.
bool RewindFile(int handle) { return handle >= 0 && ::lseek(handle, 0, SEEK_SET) == 0; }

AnsiString NormalizePathThroughShell(const AnsiString& path) {
    // Text that names no existing entry comes back untouched. GetSwitchValue relies on this, as a
    // switch's value need not be a path.
    if (path.empty() || !EntryExists(path)) return path;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return path;
    // Works on the text alone: "/a/../b" becomes "/b", and symbolic links are not resolved.
    return full.lexically_normal().string();
}

// Meant for a bare name, since the delimiters are dropped as well; text made of such characters
// alone gives an empty result.
AnsiString RemoveInvalidFileNameChars(const AnsiString& text) {
    AnsiString out;
    for (char c : text)
        if (AnsiString("\\/:*?\"<>|").find(c) == AnsiString::npos) out += c;
    return out;
}

Cardinal GetDriveTypeOfPath(const AnsiString& path) { return GetDriveType(path); }

// Remembers the answer for each drive root, so a device is queried once. The whole map is dropped
// when the sandbox root changes.
bool IsRemovableDrive(const AnsiString& path) {
    static TSandboxCached<std::map<AnsiString, bool>> cache;
    if (cache.Get() == nullptr) cache.Set({});
    auto& known = *cache.Get();
    AnsiString drive = GetDriveRoot(path);
    if (auto it = known.find(drive); it != known.end()) return it->second;
    bool removable = false;
    Cardinal type = GetDriveType(path);
    if (type == DRIVE_REMOVABLE) {
        removable = true;
    } else if (type == DRIVE_FIXED) {
        // Drives attached over USB or 1394 can report themselves as fixed, so the device is asked
        // for its bus and medium. When that query fails, the drive counts as not removable.
        TStorageDeviceInfo info;
        removable = QueryStorageDevice(path, info) &&
                    (info.BusType == BusType1394 || info.BusType == BusTypeUsb || info.RemovableMedia);
    }
    known[drive] = removable;
    return removable;
}

AnsiString AppExePath() { return NormalizePathThroughShell(ParamStr(0)); }

// The result ends with the delimiter, so a file name can be appended directly; it is empty when
// the path holds none.
AnsiString AppExeFolder() {
    AnsiString path = AppExePath();
    std::size_t slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// Trailing delimiters are stripped, which leaves nothing of the root "/".
AnsiString AppExeDrive() {
    AnsiString root = GetDriveRoot(AppExePath());
    while (!root.empty() && root.back() == PathDelim) root.pop_back();
    return root;
}

// Goes from false to true once and stays there, so a drive that is plugged in again does not
// revive the run.
bool DriveGone = false;

// The file may be missing, or its path may now belong to another drive because the original one is
// no longer mounted there.
bool ProgramDriveGone(const AnsiString& startDrive) {
    return !FileExists(AppExePath()) || AppExeDrive() != startDrive;
}

bool PortableDriveGone() {
    // Recorded at the first call, so that call has to come while the drive is still present.
    static const AnsiString start = AppExeDrive();
    if (!DriveGone && IsPortableMode() && ProgramDriveGone(start)) DriveGone = true;
    return DriveGone;
}

bool IsPortableMode() {
    // Fixed for the run; the key only tells test set-ups apart.
    static AnsiString key;
    static bool portable = false;
    const char* forced = std::getenv("QRV_REMOVABLE_DRIVE");
    // Line feeds separate the three parts, so that different combinations do not run together into
    // the same key.
    AnsiString now = SandboxRoot() + '\n' + ParamStr(0) + '\n' + (forced ? forced : "");
    if (now != key || key.empty()) {
        portable = IsRemovableDrive(AppExePath());
        key = now;
    }
    return portable;
}

// A caption of "-" alone would become a separator line, and a single ampersand would mark the next
// letter as the access key: "A&B" becomes "A&&B".
AnsiString EscapeMenuCaption(const AnsiString& text) {
    if (text == "-") return "- ";
    AnsiString out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

// Measures on a memory device context with the dialog font selected, as the width depends on the
// font.
void SetHintIfTextTruncated(TEdit& edit) {
    const AnsiString text = edit.Text();
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const int width = UiTextWidth(dc, text);
    DeleteDC(dc);
    // The frame and the margins of the edit take a few pixels each side.
    edit.Hint = width > edit.Width() - 8 ? text : AnsiString();
}

// Worked out once for each sandbox root, including the check for portable mode. In portable mode
// the folder lies under the program's own data; otherwise it is the system's.
AnsiString GetTempFolder() {
    static TSandboxCached<AnsiString> cache;
    if (AnsiString* cached = cache.Get()) return *cached;
    AnsiString folder;
    if (IsPortableMode())
        folder = GetAppFolder(3) + "Temp";
    else
        folder = NormalizePathThroughShell(GetTempDirectory());
    CreateFolderPath(folder);
    // When the folder cannot be made, the user's personal folder takes its place, so that
    // temporary files still have somewhere to go.
    if (folder.empty() || !FolderExists(folder)) folder = GetShellFolderPath(CSIDL_PERSONAL);
    AppendBackslash(folder);
    cache.Set(folder);
    return folder;
}

AnsiString MakeTempFileName(const AnsiString& extension) { return NextTempName(kTempPrefix, extension); }

// Without the tilde the name does not match the clean-up's prefix, so DeleteLeftoverTempFiles
// passes such files over and whoever makes them has to remove them.
AnsiString MakePlainTempFileName(const AnsiString& extension) { return NextTempName(kTempPrefix + 1, extension); }

AnsiString MakeTempFileNameForFormat(Integer kind) {
    static const char* const kExtensions[] = {"tmp", "qad", "rtf", "bmp"};
    // An unknown kind gets the extension "tmp".
    if (kind < 0 || kind > 3) kind = 0;
    return MakeTempFileName(AnsiString(".") + kExtensions[kind]);
}

// Creates the folder, unlike the functions above that just find a name. Its names start with the
// common prefix, so a forgotten folder is cleaned up later; the result is empty when no number
// could be used.
AnsiString CreateTempSubfolder() {
    AnsiString folder = GetTempFolder();
    for (Integer i = 0; i < 100000; ++i) {
        AnsiString path = folder + kTempPrefix + std::to_string(i);
        if (EntryExists(path)) continue;
        // Creating is the test that wins a race with another instance.
        if (CreateDirectory(path)) return path;
    }
    return AnsiString();
}

void DeleteLeftoverTempFiles() {
    // Another instance may still be using files with this prefix, so nothing is deleted while one
    // runs.
    if (!FindRunningInstance(0).empty()) return;
    AnsiString folder = GetTempFolder();
    std::vector<AnsiString> names;
    TSearchRec rec;
    if (FindFirst(folder + "*", faAnyFile, rec)) {
        do {
            // Names are collected first and deleted after the search is closed, so the folder does
            // not change while it is being listed.
            if (rec.Name.compare(0, 4, kTempPrefix) == 0) names.push_back(rec.Name);
        } while (FindNext(rec));
    }
    FindClose(rec);
    // Does not carry the prefix and is added by name; when it is not there, the ownership check
    // below skips it.
    names.emplace_back(kDownloadedInstaller);
    for (const AnsiString& name : names) {
        AnsiString path = folder + name;
        bool isFolder = false;
        // A system temporary folder is shared, so entries of other users are left alone. A link to
        // a folder is not itself a folder, so only the link is removed.
        if (!OwnedByThisUser(path, isFolder)) continue;
        if (isFolder)
            DeleteFolderTree(path);
        else
            ::unlink(path.c_str());
    }
}

// Accepts the name with or without one leading mark, in its short or long form, and returns its
// index in the table, or 255 when there is none.
Integer SwitchIndexOf(const AnsiString& text) {
    AnsiString name = text;
    if (!name.empty() && (name[0] == '-' || name[0] == '/')) name.erase(0, 1);
    for (Integer i = 0; i < SwitchCount; ++i)
        if (SameText(name, SwitchNames[i].Short) || SameText(name, SwitchNames[i].Long)) return i;
    return 255;
}

// Counts from 1 because parameter 0 is the program itself, which leaves 0 free to mean not found.
Integer FindSwitchParam(const AnsiString& name) {
    for (Integer i = 1; i <= ParamCount(); ++i) {
        AnsiString param = ParamStr(i);
        if (!param.empty() && (param[0] == '-' || param[0] == '/') && SameText(param.substr(1), name))
            return i;
    }
    return 0;
}

bool HasSwitch(Integer n) {
    if (n < 0 || n >= SwitchCount) return false;
    return FindSwitchParam(SwitchNames[n].Short) > 0 || FindSwitchParam(SwitchNames[n].Long) > 0;
}

AnsiString GetSwitchValue(Integer n, const AnsiString& defaultValue) {
    if (n < 0 || n >= SwitchCount) return defaultValue;
    Integer index = FindSwitchParam(SwitchNames[n].Short);
    if (index == 0) index = FindSwitchParam(SwitchNames[n].Long);
    // The value is the argument after the switch, so a switch that stands last has none and gives
    // the default.
    if (index == 0 || index >= ParamCount()) return defaultValue;
    // An existing file becomes an absolute path, independent of later changes of the current
    // folder; other text stays as typed.
    return NormalizePathThroughShell(ParamStr(index + 1));
}

AnsiString GetUserNameText() { return GetLogonUserName(); }

bool IsProcessElevated() {
    const char* setting = std::getenv("QRV_NOT_ELEVATED");
    return setting == nullptr || *setting == '\0';
}

bool RestartElevated() {
    std::vector<AnsiString> args{AppExePath()};
    args.insert(args.end(), CommandLineSwitchArgs.begin(), CommandLineSwitchArgs.end());
    // With this variable set, no program starts: the command line is appended as one tab-separated
    // line to the file the variable names, and the result tells whether that was written.
    if (const char* record = std::getenv("QRV_NOT_ELEVATED"); record != nullptr && *record != '\0') {
        std::ofstream out(record, std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) out << (i ? "\t" : "") << args[i];
        out << "\n";
        return static_cast<bool>(out);
    }
    return StartProgram(args, AppExeFolder());
}

// False also when nothing is queued. The queue is not emptied, so a second call starts the program
// again.
bool RunQueuedProgram() {
    if (QueuedProgramPath.empty()) return false;
    std::vector<AnsiString> args{QueuedProgramPath};
    args.insert(args.end(), QueuedProgramParams.begin(), QueuedProgramParams.end());
    return StartProgram(args);
}

// Falls back to the present time when the file's times cannot be read or encoded, so callers
// cannot tell a failure from a new file.
TDateTime GetFileTimeOf(const AnsiString& path, bool lastWrite) {
    TSystemTime creation, written;
    if (!GetFileTimes(path, &creation, &written)) return Now();
    const TSystemTime& t = lastWrite ? written : creation;
    TDateTime date, time;
    // File dates keep seconds in steps of two.
    if (!TryEncodeDate(t.Year, t.Month, t.Day, date) ||
        !TryEncodeTime(t.Hour, t.Minute, static_cast<Word>(t.Second & ~1), 0, time))
        return Now();
    // A day before the zero date is negative, yet its time still counts as a positive fraction:
    // day -1 at six in the morning is -1.25, not -0.75.
    return date >= 0 ? date + time : date - time;
}

TDateTime GetFileCreationTime(const AnsiString& path) { return GetFileTimeOf(path, false); }

TDateTime GetFileWriteTime(const AnsiString& path) { return GetFileTimeOf(path, true); }

double DateTimeToSeconds(TDateTime dateTime) {
    // Days since 0001-01-01 plus one, as time stamps count them.
    constexpr double kDaysBefore1899 = 693594;
    double days = std::trunc(dateTime) + kDaysBefore1899;
    // The absolute value follows the same rule for negative dates, so -1.25 gives 21600000
    // milliseconds. Rounding to milliseconds before cutting to seconds keeps a fraction stored
    // slightly too small from losing a whole second.
    double msOfDay = std::round(std::fabs(dateTime - std::trunc(dateTime)) * 86400000.0);
    return days * 86400 + std::floor(msOfDay / 1000);
}

// When no GUID could be made, the current date and time stand in for it.
AnsiString NewGuidText() {
    AnsiString guid = MakeGuidText();
    return guid.empty() ? FormatISO8601DateTime(Now()) : guid;
}

namespace qrv {

// Shortens in two stages: whole folders are dropped from the middle first, then characters from
// the middle of the last part. The caller's measure defines the unit of width. The result can
// still be too wide, because a last part of ten or fewer characters is not cut.
AnsiString ShortenPath(const AnsiString& text, Integer width,
                       const std::function<Integer(const AnsiString&)>& measure) {
    if (measure(text) <= width) return text;
    // The prefix: leading delimiters, the first part and the delimiters
    // after it ("/home/" of "/home/u/a.rtf").
    std::size_t end = 0;
    while (end < text.size() && text[end] == PathDelim) ++end;
    while (end < text.size() && text[end] != PathDelim) ++end;
    while (end < text.size() && text[end] == PathDelim) ++end;
    AnsiString prefix, rest;
    Integer limit;
    // With nothing after the first part, there is no prefix to keep and the text is handled as one
    // piece.
    if (end >= text.size()) {
        rest = text;
        limit = width;
    } else {
        prefix = text.substr(0, end);
        rest = text.substr(end);
        limit = width - measure(prefix);
    }
    std::vector<AnsiString> parts;
    // Empty pieces between doubled delimiters are kept, so joining the parts gives the same text
    // again.
    for (std::size_t start = 0;;) {
        std::size_t next = rest.find(PathDelim, start);
        parts.push_back(rest.substr(start, next == AnsiString::npos ? AnsiString::npos : next - start));
        if (next == AnsiString::npos) break;
        start = next + 1;
    }
    auto joined = [&] {
        AnsiString s = prefix;
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? AnsiString(1, PathDelim) : AnsiString()) + parts[i];
        return s;
    };
    if (parts.size() >= 2) {
        const Integer ellipsisPart = measure(AnsiString("...") + PathDelim);
        bool removed = false;
        std::size_t removedAt = 0;
        // The dots are inserted after the loop, so their width is added here as soon as something
        // has been removed.
        while (parts.size() > 1 && measure(joined()) + (removed ? ellipsisPart : 0) > limit) {
            // While more than two parts remain, the second one goes, which keeps the first folder
            // and the file name longest: "a/b/c/d" shrinks to "a/.../d", and then to ".../d". The
            // index also marks where the dots belong.
            removedAt = parts.size() > 2 ? 1 : 0;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(removedAt));
            removed = true;
        }
        if (removed) parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(removedAt), "...");
    }
    const Integer ellipsis = measure("...");
    bool shortened = false;
    while (parts.back().size() >= 11 && measure(joined()) + (shortened ? ellipsis : 0) > limit) {
        AnsiString& last = parts.back();
        // Takes out one character just before the middle. For "abcdefghijk" that is the e; the ten
        // left are not cut further, and the dots then go into the gap: "abcd...fghijk".
        last.erase(last.size() / 2 - 1, 1);
        shortened = true;
    }
    if (shortened) {
        AnsiString& last = parts.back();
        last.insert(last.size() / 2 + last.size() % 2 - 1, "...");
    }
    return joined();
}

}  // namespace qrv

// Measures with whatever font is selected into dc, so it must be the one the text will be drawn
// with.
AnsiString ShortenPathForDisplay(const AnsiString& path, HDC dc, Integer width) {
    AnsiString text = path;
    // Unless full paths are switched on, only the file name is shown. A path ending in a delimiter
    // is kept whole, since its name part would be empty.
    if ((Options.General.Flags & gfShowFullPaths) == 0 && !path.empty() && path.back() != PathDelim) {
        std::size_t slash = path.rfind(PathDelim);
        if (slash != AnsiString::npos) text = path.substr(slash + 1);
    }
    return qrv::ShortenPath(text, width, [dc](const AnsiString& s) {
        WideString wide = qrv::ToWide(s, CP_UTF8);
        SIZE size{};
        // A failed measurement counts as width 0, so the text passes as fitting and is returned
        // uncut.
        if (!GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), size)) return 0;
        return static_cast<Integer>(size.cx);
    });
}

Integer GetWideCharWidth(HDC dc, WideChar ch) {
    ABC abc{};
    if (!GetCharABCWidthsW(dc, ch, abc)) return 0;
    // The spacing before and after the glyph can be negative where it overhangs, so the unsigned
    // middle part is converted to keep the sum signed.
    return abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC;
}
