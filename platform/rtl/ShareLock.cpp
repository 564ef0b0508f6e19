#include "platform/rtl/ShareLock.h"

#include <cerrno>
#include <fcntl.h>

namespace qrv {
namespace {

// Byte offsets of the marks: holds read, holds write, denies read,
// denies write.
constexpr off_t kMarkBase = 0x7FFFFFFF00000000LL;
constexpr off_t kHoldsRead = kMarkBase;
constexpr off_t kHoldsWrite = kMarkBase + 1;
constexpr off_t kDeniesRead = kMarkBase + 2;
constexpr off_t kDeniesWrite = kMarkBase + 3;

bool OpenForReading(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

enum class MarkResult { kSet, kConflict, kUnsupported };

MarkResult SetMark(int fd, off_t at, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EACCES ? MarkResult::kConflict : MarkResult::kUnsupported;
    }
    return MarkResult::kSet;
}

void ClearMarks(int fd) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kMarkBase;
    fl.l_len = 4;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another open description holds a mark at `at`.
bool MarkedByOther(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace

bool AcquireShareMarks(int fd, unsigned access, unsigned deny) {
    // A read lock needs a descriptor open for reading; a write-only one
    // marks with write locks, which also keeps out other write-only opens.
    const short type = OpenForReading(fd) ? F_RDLCK : F_WRLCK;
    const struct {
        bool wanted;
        off_t mark;
        off_t opposite;
    } marks[] = {
        {(access & kShareRead) != 0, kHoldsRead, kDeniesRead},
        {(access & kShareWrite) != 0, kHoldsWrite, kDeniesWrite},
        {(deny & kShareRead) != 0, kDeniesRead, kHoldsRead},
        {(deny & kShareWrite) != 0, kDeniesWrite, kHoldsWrite},
    };
    for (const auto& m : marks) {
        if (!m.wanted) continue;
        const MarkResult result = SetMark(fd, m.mark, type);
        if (result == MarkResult::kSet) continue;
        ClearMarks(fd);
        // A file system without locks keeps no share modes: the open
        // goes ahead unguarded.
        return result == MarkResult::kUnsupported;
    }
    for (const auto& m : marks) {
        if (m.wanted && MarkedByOther(fd, m.opposite)) {
            ClearMarks(fd);
            return false;
        }
    }
    return true;
}

bool ShareDenied(int fd, unsigned access) {
    return ((access & kShareRead) != 0 && MarkedByOther(fd, kDeniesRead)) ||
           ((access & kShareWrite) != 0 && MarkedByOther(fd, kDeniesWrite));
}

}  // namespace qrv
