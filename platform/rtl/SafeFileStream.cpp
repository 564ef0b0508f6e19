/*
 * Builds a replacement for a file under a temporary name and swaps it in at the end. The
 * constructor follows a symbolic link, checks that the target may be replaced and opens the
 * temporary file; Commit then flushes and closes it, looks at the target's share marks and
 * renames. A handle_ of zero or more means the temporary file is still pending, and the destructor
 * goes by that.
 */
#include "platform/rtl/SafeFileStream.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/ShareLock.h"

namespace {

// The name stays in the target's folder, so that the later rename does not cross file systems:
// "data/a.txt" gives something like "data/.a.txt.k3x9q0zb.tmp".
AnsiString TempNameFor(const AnsiString& path) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937 random{std::random_device{}()};
    const auto slash = path.rfind(PathDelim);
    const AnsiString folder = slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
    const AnsiString name = slash == AnsiString::npos ? path : path.substr(slash + 1);
    AnsiString suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
    return folder + "." + name + "." + suffix + ".tmp";
}

// A rename is sure to outlast a power loss once the folder entry is on disk too. The new file is
// already in place by then, so failures here are ignored.
void SyncFolder(const AnsiString& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// True when another open of the existing target denies writing to it.
bool TargetLocked(const AnsiString& fileName) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer. A target that is missing
    // or cannot be opened counts as not locked.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool denied = qrv::ShareDenied(fd, qrv::kShareWrite);
    ::close(fd);
    return denied;
}

// Saving through a symbolic link replaces the file it points to, not the
// link.
AnsiString LinkTarget(const AnsiString& fileName) {
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) return fileName;
    AnsiString target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace

TSafeFileStream::TSafeFileStream(const AnsiString& fileName)
    : THandleStream(-1), fileName_(fileName), targetName_(LinkTarget(fileName)) {
    struct stat target {};
    const bool exists = ::stat(targetName_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) throw EFCreateError(fileName, EISDIR);
    // A file that may not be written is not replaced either.
    if (exists && ::access(targetName_.c_str(), W_OK) != 0) throw EFCreateError(fileName, errno);
    for (int attempt = 0; attempt < 100 && handle_ < 0; ++attempt) {
        tempName_ = TempNameFor(targetName_);
        // O_EXCL refuses a name that already exists; that case draws a new suffix, while other
        // errors end the loop at once.
        handle_ = ::open(tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle_ < 0 && errno != EEXIST) break;
    }
    if (handle_ < 0) throw EFCreateError(fileName, errno);
    // The new file keeps the permissions of the one it replaces.
    if (exists) ::fchmod(handle_, target.st_mode & 07777);
}

TSafeFileStream::~TSafeFileStream() {
    if (handle_ >= 0) {
        ::close(handle_);
        ::unlink(tempName_.c_str());
    }
}

void TSafeFileStream::Commit() {
    if (handle_ < 0) return;
    const int fd = handle_;
    // From here the destructor has nothing to do and a second Commit returns at once, so the
    // failure paths below remove the temporary file themselves.
    handle_ = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName_.c_str());
        throw EWriteError(fileName_, error);
    }
    if (TargetLocked(targetName_)) {
        ::unlink(tempName_.c_str());
        throw EFCreateError(fileName_, kSharingViolation);
    }
    if (::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName_.c_str());
        throw EFCreateError(fileName_, error);
    }
    SyncFolder(PathParentFolder(targetName_));
}

void TSafeFileStream::WriteFile(const AnsiString& fileName, const void* data, std::size_t size) {
    TSafeFileStream stream(fileName);
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // Write counts in Integer, so big blocks go out in pieces of at most 1 GiB: 2.5 GiB takes
        // three writes.
        const Integer chunk = size > 0x40000000u ? 0x40000000 : static_cast<Integer>(size);
        if (stream.Write(p, chunk) != chunk) throw EWriteError(fileName, errno);
        p += chunk;
        size -= static_cast<std::size_t>(chunk);
    }
    stream.Commit();
}
