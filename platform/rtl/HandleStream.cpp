/*
 * Maps the stream operations onto system calls on a descriptor opened elsewhere. Reads and writes
 * loop until the full count is moved, so callers see a short result only at the end of the data or
 * on an error. The current position is the descriptor's own file offset; no copy of it is kept
 * here.
 */
#include "platform/rtl/HandleStream.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

Integer THandleStream::Read(void* buffer, Integer count) {
    Integer done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(handle_, p + done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes already moved are reported in preference to the error; -1 means that nothing
            // was read. Write follows the same rule.
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Integer THandleStream::Write(const void* buffer, Integer count) {
    Integer done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(handle_, p + done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        // A write that accepts nothing ends the loop, which would otherwise spin forever.
        if (n == 0) break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(handle_, static_cast<off_t>(offset), whence);
}

Int64 THandleStream::Size() {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) return -1;
    return st.st_size;
}

void THandleStream::SetSize(Int64 newSize) {
    if (::ftruncate(handle_, static_cast<off_t>(newSize)) != 0) throw EWriteError();
    // ftruncate leaves the file offset alone. Without this step a write after a cut would start
    // past the new end and leave a gap of zero bytes.
    if (Position() > newSize) SetPosition(newSize);
}
