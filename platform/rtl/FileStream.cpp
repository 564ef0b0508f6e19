/*
 * Opens a named file under an open mode and a share mode, then leaves reading and writing to the
 * base stream through the stored descriptor. The constructor works in a fixed order: open, refuse
 * directories, take the share marks, and only then empty the file for a create. A failure after
 * the open closes the descriptor before throwing, and the choice of exception class depends on
 * whether the file was being created.
 */
#include "platform/rtl/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ShareLock.h"

namespace {

// Exclusive, compatibility mode and unknown share values all land in the default branch, which
// denies both reading and writing.
unsigned DeniedBy(Word share) {
    switch (share) {
        case fmShareDenyWrite: return qrv::kShareWrite;
        case fmShareDenyRead: return qrv::kShareRead;
        case fmShareDenyNone: return 0;
        default: return qrv::kShareRead | qrv::kShareWrite;
    }
}

[[noreturn]] void Fail(const AnsiString& fileName, bool create, int error) {
    if (create) throw EFCreateError(fileName, error);
    throw EFOpenError(fileName, error);
}

}  // namespace

TFileStream::TFileStream(const AnsiString& fileName, Word mode)
    : THandleStream(-1), fileName_(fileName) {
    const bool create = (mode & fmCreate) == fmCreate;
    // The share bits lie outside the high byte that fmCreate fills: fmCreate | fmShareDenyWrite is
    // 0xFF20, which gives share 0x20.
    const Word share = mode & 0x00F0;
    int flags = O_CLOEXEC;
    unsigned access = 0;
    if (create) {
        // Not O_TRUNC: an existing file is emptied only once the share
        // check has passed.
        flags |= O_RDWR | O_CREAT;
        access = qrv::kShareRead | qrv::kShareWrite;
    } else {
        switch (mode & 0x0003) {
            case fmOpenWrite:
                // Opened for reading too where allowed, so that its share
                // marks can be read locks (see ShareLock.h).
                flags |= O_RDWR;
                access = qrv::kShareWrite;
                break;
            case fmOpenReadWrite:
                flags |= O_RDWR;
                access = qrv::kShareRead | qrv::kShareWrite;
                break;
            default:
                flags |= O_RDONLY;
                access = qrv::kShareRead;
                break;
        }
    }
    int fd = ::open(fileName.c_str(), flags, 0666);
    // A file that may be written but not read refuses O_RDWR with EACCES; the retry swaps only the
    // access bits and keeps O_CLOEXEC.
    if (fd < 0 && errno == EACCES && !create && (mode & 0x0003) == fmOpenWrite)
        fd = ::open(fileName.c_str(), (flags & ~O_ACCMODE) | O_WRONLY, 0666);
    if (fd < 0) Fail(fileName, create, errno);

    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // Opening a directory read-only succeeds, so it is refused here. The error is saved first
        // because close may change errno.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        Fail(fileName, create, error);
    }
    if (!qrv::AcquireShareMarks(fd, access, DeniedBy(share))) {
        ::close(fd);
        Fail(fileName, create, kSharingViolation);
    }
    if (create && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(fileName, create, error);
    }
    // Stored last: a constructor that throws never reaches this class's destructor, which is why
    // the failure paths above close fd themselves.
    handle_ = fd;
}

TFileStream::~TFileStream() {
    if (handle_ >= 0) ::close(handle_);
}
