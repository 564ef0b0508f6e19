/*
 * Finds and creates the program's data folders, walks folder trees to list, measure, copy, move or
 * delete them, and converts dates to and from ISO 8601 text. The walks share one listing helper
 * that reports a link as a plain entry, so they do not descend through a link found inside a tree.
 * A tree copy first records the paths the source holds and then copies only those; a move deletes
 * each source file after its own copy. The data folder paths are kept in static variables that
 * belong to one sandbox root and one portable setting, and are worked out again when either
 * changes.
 */
#include "foundation/system/AppDataFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/User.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sandbox.h"
#include "platform/sys/SpecialFolders.h"

namespace {

struct TEntry {
    AnsiString Name;
    bool Folder = false;
    bool Link = false;
};

// The entries of a folder in search order; links are reported as links.
std::vector<TEntry> ListEntries(const AnsiString& folder) {
    std::vector<TEntry> entries;
    AnsiString base = folder;
    AppendBackslash(base);
    TSearchRec rec;
    if (FindFirst(base + "*", faAnyFile, rec)) {
        do {
            TEntry entry;
            entry.Name = rec.Name;
            struct stat info {};
            // lstat describes the link itself, so a link to a folder gets Folder false and is
            // handled like a file. When the call fails both flags stay false, with the same
            // effect.
            if (::lstat((base + rec.Name).c_str(), &info) == 0) {
                entry.Link = S_ISLNK(info.st_mode);
                entry.Folder = S_ISDIR(info.st_mode);
            }
            entries.push_back(entry);
        } while (FindNext(rec));
    }
    FindClose(rec);
    return entries;
}

// Drops all final delimiters, but leaves a path of one character alone, so that the root does not
// turn into an empty path.
AnsiString WithoutDelimiter(AnsiString path) {
    while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
    return path;
}

// A mask of "*" and "?" against a name, letter case ignored.
bool MatchesMask(const char* mask, const char* name) {
    for (; *mask; ++mask, ++name) {
        if (*mask == '*') {
            // A star tries each tail of the name, the empty one included, against the rest of the
            // mask. For "a*c" and "abc" the tail "bc" fails against "c", then the tail "c"
            // matches.
            for (const char* rest = name;; ++rest) {
                if (MatchesMask(mask + 1, rest)) return true;
                if (*rest == '\0') return false;
            }
        }
        if (*name == '\0') return false;
        if (*mask != '?' && std::tolower(static_cast<unsigned char>(*mask)) !=
                                std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
    return *name == '\0';
}

bool NameMatches(const AnsiString& mask, const AnsiString& name) {
    // Taken literally, "*.*" would demand a dot and miss a name such as "README".
    if (mask == "*.*" || mask == "*") return true;
    return MatchesMask(mask.c_str(), name.c_str());
}

bool FindFilesIn(const AnsiString& folder, const AnsiString& mask, TStrings& list,
                 bool addEmptyFolders, bool isStart) {
    AnsiString base = folder;
    AppendBackslash(base);
    std::vector<TEntry> entries = ListEntries(base);
    bool any = false;
    for (const TEntry& entry : entries) {
        if (!entry.Folder) continue;
        // A subfolder counts even when nothing inside it matches, and the result of the recursive
        // call is not used. So of a chain of nested folders without matching files only the
        // innermost is listed as empty.
        any = true;
        FindFilesIn(base + entry.Name, mask, list, addEmptyFolders, false);
    }
    for (const TEntry& entry : entries) {
        if (entry.Folder || !NameMatches(mask, entry.Name)) continue;
        any = true;
        list.Add(base + entry.Name);
    }
    if (addEmptyFolders && !isStart && !any) list.Add(base);
    return any;
}

void CopyTree(const AnsiString& source, const AnsiString& target, bool overwrite, bool move,
              const std::set<AnsiString>& snapshot) {
    AnsiString from = source, to = target;
    AppendBackslash(from);
    AppendBackslash(to);
    for (const TEntry& entry : ListEntries(from)) {
        AnsiString path = from + entry.Name;
        // The paths are compared as text, which works because ListFolderTree joins folder and name
        // in the same way. Change one and the other has to follow.
        if (snapshot.count(path) == 0) continue;  // appeared during the copy
        if (entry.Folder) {
            CreateFolderPath(to + entry.Name);
            CopyTree(path, to + entry.Name, overwrite, move, snapshot);
            // The contents have to be moved before this call. Entries that were skipped or could
            // not be copied are still in the folder at this point.
            if (move) RemoveDirectory(path);
        } else if (CopyFile(path, to + entry.Name, !overwrite)) {
            if (move) DeleteFile(path);
        }
        // A failed copy keeps its source, whatever the target holds.
    }
}

AnsiString PercentEncodePath(const AnsiString& path) {
    AnsiString out;
    // The bytes are taken as unsigned because a negative value is not valid for isalnum and would
    // print as more than two hex digits.
    for (unsigned char c : path) {
        // The slash stays as it is to keep the folders of the path apart. Other bytes outside this
        // set are written one by one, so a space becomes "%20".
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

AnsiString GetShellFolderPath(Integer csidl) {
    return WithoutDelimiter(GetSpecialFolderPath(csidl | CSIDL_FLAG_CREATE));
}

AnsiString GetAppFolder(Integer kind) {
    static AnsiString cachedRoot;
    static bool cachedPortable = false;
    static AnsiString cached[6];
    if (kind < 0 || kind > 5) return AnsiString();
    const bool portable = IsPortableMode();
    // A change of the root or of portable mode makes all the cached paths wrong at once, so they
    // are cleared together.
    if (cachedRoot != SandboxRoot() || cachedPortable != portable) {
        for (AnsiString& folder : cached) folder.clear();
        cachedRoot = SandboxRoot();
        cachedPortable = portable;
    }
    AnsiString& folder = cached[kind];
    // A cached path is returned without looking at the disk: a folder deleted after its first
    // request is not created again here.
    if (!folder.empty()) return folder;
    if (portable) {
        // The empty names mean that kinds 0, 3 and 4 all share the program's folder itself in
        // portable mode.
        static const char* const kPortable[] = {"", "Hidden", "Public", "", "", "Spellcheck"};
        folder = AppExeFolder() + kPortable[kind];
    } else {
        auto base = [](Integer csidl) {
            AnsiString path = GetShellFolderPath(csidl);
            // When the wanted special folder is not available, the personal folder takes its
            // place.
            if (path.empty()) path = GetShellFolderPath(CSIDL_PERSONAL);
            return path + PathDelim + "Quorvane";
        };
        switch (kind) {
            case 0: folder = base(CSIDL_COMMON_APPDATA); break;
            // The nested call fills another slot of the cache and returns a path that already ends
            // with a delimiter, so the name can follow directly. The root and mode were brought up
            // to date above, so that call does not clear the slots again.
            case 1: folder = GetAppFolder(0) + "Hidden"; break;
            case 2: folder = GetAppFolder(0) + "Public"; break;
            case 3: folder = base(CSIDL_APPDATA); break;
            case 4: folder = GetShellFolderPath(CSIDL_PERSONAL) + PathDelim + "Quorvane"; break;
            case 5: folder = GetAppFolder(4) + "Spellcheck"; break;
        }
    }
    AppendBackslash(folder);
    CreateFolderPath(folder);
    return folder;
}

bool FolderExists(const AnsiString& path) { return !path.empty() && DirectoryExists(path); }

void CreateFolderPath(const AnsiString& path) {
    if (!path.empty() && !DirectoryExists(path)) ForceDirectories(WithoutDelimiter(path));
}

bool IsFolderEmpty(const AnsiString& path) { return ListEntries(path).empty(); }

void AppendBackslash(AnsiString& path) {
    if (!path.empty() && path.back() != PathDelim) path += PathDelim;
}

void SplitPathIntoFolders(const AnsiString& path, TStrings& list) {
    list.Clear();
    AnsiString rest = path;
    while (!rest.empty()) {
        // Each round drops the last character, which has to be a delimiter, and then cuts off the
        // name before it. "/A/B/" becomes "/A/B" and gives "B", "/A/" gives "A", and "/" gives the
        // empty entry of the root.
        rest.pop_back();
        std::size_t cut = rest.rfind(PathDelim);
        cut = cut == AnsiString::npos ? 0 : cut + 1;
        list.Insert(0, rest.substr(cut));
        rest.erase(cut);
    }
}

Int64 GetFolderDiskUsage(const AnsiString& folder) {
    Int64 cluster = GetClusterSize(folder);
    Int64 total = 0;
    TStringList files;
    FindFilesInTree(folder, "*.*", files, false);
    for (Integer i = 0; i < files.Count(); ++i) {
        Int64 size = GetFileSizeByName(files[i]);
        if (size <= 0) continue;
        // Rounds up to whole clusters: with clusters of 4096 bytes a file of 5000 bytes counts as
        // 9095 / 4096 * 4096 = 8192. Without a known cluster size the plain file size is added.
        total += cluster > 0 ? (size + cluster - 1) / cluster * cluster : size;
    }
    return total;
}

void FindFilesInTree(const AnsiString& folder, const AnsiString& mask, TStrings& list,
                     bool addEmptyFolders) {
    FindFilesIn(folder, mask, list, addEmptyFolders, true);
}

// Looks only one level down and does not repeat, so a subfolder whose sole content is an empty
// folder stays.
void RemoveEmptySubfolders(const AnsiString& folder) {
    AnsiString base = folder;
    AppendBackslash(base);
    for (const TEntry& entry : ListEntries(base))
        if (entry.Folder && IsFolderEmpty(base + entry.Name)) RemoveDirectory(base + entry.Name);
}

void DeleteToRecycleBin(const AnsiString& path) {
    // With a final delimiter lstat would follow a link to its target, and the name taken after the
    // last delimiter below would be empty.
    AnsiString source = WithoutDelimiter(path);
    struct stat info {};
    if (source.empty() || ::lstat(source.c_str(), &info) != 0) return;
    AnsiString trash = GetShellFolderPath(CSIDL_COMMON_APPDATA) + "/Trash";
    ForceDirectories(trash + "/files");
    ForceDirectories(trash + "/info");
    std::size_t slash = source.rfind(PathDelim);
    AnsiString name = slash == AnsiString::npos ? source : source.substr(slash + 1);
    AnsiString unique = name;
    // The name has to be free among both the stored files and the info records, because the two
    // belong together by name. A second "a.txt" becomes "a.txt.2", the next one "a.txt.3".
    for (int n = 2; ::lstat((trash + "/files/" + unique).c_str(), &info) == 0 ||
                    ::lstat((trash + "/info/" + unique + ".trashinfo").c_str(), &info) == 0;
         ++n)
        unique = name + "." + std::to_string(n);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // The record keeps the full path, since a relative one would depend on the current folder.
    std::filesystem::path absolute = std::filesystem::absolute(source);
    AnsiString infoFile = trash + "/info/" + unique + ".trashinfo";
    // The record is written before the entry is moved; when that fails the entry stays where it
    // is.
    if (!SaveStringToFile(infoFile, "[Trash Info]\nPath=" + PercentEncodePath(absolute.string()) +
                                        "\nDeletionDate=" + date + "\n"))
        return;
    if (::rename(source.c_str(), (trash + "/files/" + unique).c_str()) == 0) return;
    ::unlink(infoFile.c_str());
    if (errno != EXDEV) return;
    // No trash on the entry's drive: delete it.
    if (S_ISDIR(info.st_mode))
        DeleteFolderTree(source);
    else
        ::unlink(source.c_str());
}

void DeleteFolderTree(const AnsiString& folder) {
    AnsiString base = WithoutDelimiter(folder);
    // Without this check an empty path would lead to entry paths directly under the root.
    if (base.empty()) return;
    // The contents go first because rmdir removes only an empty folder.
    for (const TEntry& entry : ListEntries(base)) {
        AnsiString path = base + PathDelim + entry.Name;
        if (entry.Folder)
            DeleteFolderTree(path);
        else
            ::unlink(path.c_str());
    }
    ::rmdir(base.c_str());
}

void ListFolderTree(const AnsiString& folder, TStrings& list) {
    AnsiString base = folder;
    AppendBackslash(base);
    for (const TEntry& entry : ListEntries(base)) {
        list.Add(base + entry.Name);
        if (entry.Folder) ListFolderTree(base + entry.Name, list);
    }
}

void CopyFolderTree(const AnsiString& source, const AnsiString& target, bool overwrite, bool move) {
    TStringList entries;
    ListFolderTree(source, entries);
    std::set<AnsiString> snapshot;
    for (Integer i = 0; i < entries.Count(); ++i) snapshot.insert(entries[i]);
    // The target is created after the list was taken. A new target inside the source, such as
    // "/A/New" for "/A", is therefore not in the set and is not copied into itself.
    CreateFolderPath(target);
    CopyTree(source, target, overwrite, move, snapshot);
}

// The top bit of the 16-bit state means that the key is down; the lowest bit is the toggle state
// of keys such as Caps Lock and must not count.
bool IsKeyDown(Integer virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

Integer GetAsyncShiftState() {
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    Integer state = 0;
    if (down(VK_SHIFT)) state |= 0x01;
    if (down(VK_CONTROL)) state |= 0x04;
    if (down(VK_LBUTTON)) state |= 0x08;
    if (down(VK_RBUTTON)) state |= 0x10;
    return state;
}

// Cuts toward zero, so 45000.75 gives 45000 and -1.25 gives -1. This fits dates below zero, whose
// time part counts away from zero.
Integer DateToDayIndex(TDateTime date) { return static_cast<Integer>(std::trunc(date)); }

AnsiString TwoDigits(Integer n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

AnsiString FormatISO8601DateTime(TDateTime dateTime) {
    Word year, month, day, hour, minute, second, msec;
    DecodeDate(dateTime, year, month, day);
    DecodeTime(dateTime, hour, minute, second, msec);
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day) + "T" + TwoDigits(hour) + ":" +
           TwoDigits(minute) + ":" + TwoDigits(second) + "Z";
}

bool ParseISO8601DateTime(const AnsiString& text, TDateTime& dateTime) {
    std::size_t t = text.find('T');
    if (t == AnsiString::npos) return false;
    AnsiString date, time;
    for (char c : text.substr(0, t))
        if (c != '-' && c != ':') date += c;
    AnsiString rest = text.substr(t + 1);
    // A sign after the "T" starts a time-zone offset.
    if (rest.find_first_of("+-") != AnsiString::npos) return false;
    if (!rest.empty() && rest.back() == 'Z') rest.pop_back();
    for (char c : rest)
        if (c != ':') time += c;
    std::size_t dot = time.find('.');
    if (dot != AnsiString::npos) {
        for (char c : time.substr(dot + 1))
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // The fraction is checked for digits and then dropped, not rounded: "10:20:30.9" is read
        // as 10:20:30.
        time.erase(dot);
    }
    auto digits = [](const AnsiString& s, std::size_t n) {
        if (s.size() != n) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    // The exact lengths, 8 digits and 6 digits, are what lets the code below cut at fixed places
    // and call stoi without an exception.
    if (!digits(date, 8) || !digits(time, 6)) return false;
    auto number = [](const AnsiString& s, std::size_t at, std::size_t n) {
        return static_cast<Word>(std::stoi(s.substr(at, n)));
    };
    TDateTime d, tm;
    if (!TryEncodeDate(number(date, 0, 4), number(date, 4, 2), number(date, 6, 2), d)) return false;
    if (!TryEncodeTime(number(time, 0, 2), number(time, 2, 2), number(time, 4, 2), 0, tm)) return false;
    // Below zero the time is subtracted, because it counts away from zero: day -2 at 06:00 is
    // -2.25, not -1.75. The caller's value is set only here, so it is unchanged after a false
    // result.
    dateTime = d >= 0 ? d + tm : d - tm;
    return true;
}
