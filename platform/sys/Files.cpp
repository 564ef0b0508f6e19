/*
 * Offers file calls in the Windows style on top of POSIX, reporting failure through false, an
 * empty text or -1. A copy is written to a temporary file beside its target and then moved into
 * place, so the target name does not show a half-written file. RenameFile falls back to such a
 * copy when the names lie on different file systems. A search keeps its open folder in the
 * record's State, from FindFirst through FindNext until FindClose or the record's end.
 */
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// Owns the open folder of a search; destroying the state closes it, so resetting State is all that
// ending a search takes.
struct TSearchRec::TState {
    DIR* Dir = nullptr;
    AnsiString Mask;
    bool MatchAll = false;
    Integer ExcludeAttr = 0;

    ~TState() {
        if (Dir != nullptr) closedir(Dir);
    }
};

// These are defaulted below TState so that code destroying State sees the full type and its
// destructor.
TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

namespace {

TSystemTime ToLocalTime(const timespec& moment) {
    TSystemTime result;
    tm parts{};
    time_t seconds = moment.tv_sec;
    // A moment that cannot be converted gives the default TSystemTime.
    if (localtime_r(&seconds, &parts) == nullptr) return result;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    result.Year = static_cast<Word>(parts.tm_year + 1900);
    result.Month = static_cast<Word>(parts.tm_mon + 1);
    result.DayOfWeek = static_cast<Word>(parts.tm_wday);
    result.Day = static_cast<Word>(parts.tm_mday);
    result.Hour = static_cast<Word>(parts.tm_hour);
    result.Minute = static_cast<Word>(parts.tm_min);
    // A leap second can arrive as 60 and is reported as 59.
    result.Second = static_cast<Word>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    result.Milliseconds = static_cast<Word>(moment.tv_nsec / 1000000);
    return result;
}

Integer AttributesOf(const AnsiString& name, const struct stat& st) {
    Integer attr = 0;
    if (S_ISDIR(st.st_mode)) {
        attr |= faDirectory;
    } else if (S_ISREG(st.st_mode)) {
        attr |= faArchive;
    } else {
        // Devices, pipes, sockets and unresolved links all count as system files.
        attr |= faSysFile;
    }
    // Only the owner's write bit is looked at, not whether this process may write.
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (!name.empty() && name[0] == '.') attr |= faHidden;
    return attr;
}

bool StatPath(const AnsiString& path, struct stat& st) {
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so it is simply repeated.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered; the loop goes on with the rest.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CopyContents(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(got))) return false;
    }
}

// Moves a finished temporary file to its final name; without replace an
// existing target makes it fail.
bool PlaceFile(const AnsiString& temp, const AnsiString& target, bool replace) {
    if (replace) return rename(temp.c_str(), target.c_str()) == 0;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the no-replace flag or the call itself is not supported. Others,
    // such as an existing target, are the real answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link fails on an
    // existing name as well.
    if (link(temp.c_str(), target.c_str()) != 0) return false;
    // The file now has both names; dropping the temporary one leaves it under the target name.
    unlink(temp.c_str());
    return true;
}

}  // namespace

AnsiString GetCurrentDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer was too small, so it doubles from 4096 to 8192 and so on; other
        // errors give an empty text.
        if (errno != ERANGE) return AnsiString();
        buffer.resize(buffer.size() * 2);
    }
    return AnsiString(buffer.data());
}

bool SetCurrentDirectory(const AnsiString& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool FileExists(const AnsiString& path) {
    struct stat st {};
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

AnsiString ResolvedPath(const AnsiString& path) {
    if (path.empty()) return AnsiString();
    // With a null buffer realpath allocates the result itself, which is why it is freed below.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return AnsiString();
    AnsiString out(resolved);
    std::free(resolved);
    return out;
}

Int64 GetFileSize(const AnsiString& path) {
    struct stat st {};
    // -1 keeps a missing file or a folder apart from an empty file, whose size is 0.
    if (!StatPath(path, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<Int64>(st.st_size);
}

bool GetFileTimes(const AnsiString& path, TSystemTime* creation, TSystemTime* lastWrite) {
    if (path.empty()) return false;
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) return false;
    const timespec written{sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    // Not every file system records a birth time; the last write time then takes its place.
    const timespec born = (sx.stx_mask & STATX_BTIME) != 0
                              ? timespec{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec}
                              : written;
    if (creation != nullptr) *creation = ToLocalTime(born);
    if (lastWrite != nullptr) *lastWrite = ToLocalTime(written);
    return true;
}

bool CopyFile(const AnsiString& source, const AnsiString& target, bool failIfExists) {
    if (source.empty() || target.empty()) return false;
    struct stat existing {};
    // An early answer before any copying; PlaceFile enforces failIfExists again for a target that
    // appears in the meantime.
    if (stat(target.c_str(), &existing) == 0 && (failIfExists || S_ISDIR(existing.st_mode))) return false;

    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st {};
    if (fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(from);
        return false;
    }
    // The temporary file shares the target's folder because a rename works only within one file
    // system. mkostemp replaces the X characters in this very string.
    AnsiString temp = PathParentFolder(target) + PathDelim + "." + PathFileName(target) + ".XXXXXX";
    const int to = mkostemp(temp.data(), O_CLOEXEC);
    if (to < 0) {
        close(from);
        return false;
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // Mode and times are set after the contents, since writing would change the modification time
    // again. fsync comes before the move, so that the final name is not given to data still
    // waiting to reach the disk.
    bool ok = CopyContents(from, to) && fchmod(to, st.st_mode & 07777) == 0 && futimens(to, times) == 0 &&
              fsync(to) == 0;
    // close stands first so that it runs even after a failure, and its own error, which may report
    // a late write problem, also spoils the copy.
    ok = close(to) == 0 && ok;
    close(from);
    ok = ok && PlaceFile(temp, target, !failIfExists);
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool DeleteFile(const AnsiString& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder can be deleted, and a link without a
    // target too.
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(path.c_str()) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    if (oldName.empty() || newName.empty()) return false;
    if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        struct stat st {};
        // The plain rename would replace an existing file, so the name is checked first; lstat
        // also notices a link without a target.
        if (lstat(newName.c_str(), &st) == 0) return false;
        if (rename(oldName.c_str(), newName.c_str()) == 0) return true;
    }
    // errno is now that of the last rename tried. Only a move between file systems goes on, and
    // only for files, so a folder fails here.
    if (errno != EXDEV || !FileExists(oldName)) return false;
    // The old file is deleted only once the copy is complete.
    return CopyFile(oldName, newName, true) && DeleteFile(oldName);
}

bool CreateDirectory(const AnsiString& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }

bool RemoveDirectory(const AnsiString& path) { return !path.empty() && rmdir(path.c_str()) == 0; }

bool FindFirst(const AnsiString& pattern, Integer attr, TSearchRec& rec) {
    FindClose(rec);
    if (pattern.empty()) return false;
    auto state = std::make_unique<TSearchRec::TState>();
    const AnsiString folder = PathParentFolder(pattern);
    state->Mask = PathFileName(pattern);
    // "*.*" would demand a dot in fnmatch and miss a name like README, so it is treated as
    // matching everything.
    state->MatchAll = state->Mask == "*" || state->Mask == "*.*";
    // Kinds not asked for are excluded: with attr = faDirectory, hidden and system files are
    // skipped while folders pass. Ordinary and read-only files are reported whatever attr says.
    state->ExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    state->Dir = opendir(folder.c_str());
    if (state->Dir == nullptr) return false;
    rec.State = std::move(state);
    // The first match comes from FindNext; when there is none, the folder is closed again at once.
    if (FindNext(rec)) return true;
    FindClose(rec);
    return false;
}

bool FindNext(TSearchRec& rec) {
    if (!rec.State) return false;
    TSearchRec::TState& state = *rec.State;
    const int folder = dirfd(state.Dir);
    while (dirent* entry = readdir(state.Dir)) {
        const AnsiString name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (!state.MatchAll && fnmatch(state.Mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st {};
        // The entry is looked up relative to the open folder, following links. A link without a
        // target is then described as itself, and an entry that fails both ways, such as one just
        // deleted, is skipped.
        if (fstatat(folder, entry->d_name, &st, 0) != 0 &&
            fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const Integer entryAttr = AttributesOf(name, st);
        if ((entryAttr & state.ExcludeAttr) != 0) continue;
        rec.Name = name;
        rec.Attr = entryAttr;
        rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<Int64>(st.st_size);
        rec.Time = ToLocalTime(st.st_mtim);
        return true;
    }
    return false;
}

// Calling this on a record without a search does nothing, which lets FindFirst call it on a new
// one.
void FindClose(TSearchRec& rec) { rec.State.reset(); }
