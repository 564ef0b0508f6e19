/*
 * Finds running instances through socket files in a private folder, and trades a request for a
 * 32-bit answer with one of them over a non-blocking Unix socket. InstanceFolder settles where the
 * sockets live, ListRunningInstances probes what it finds there, and a path it returns is what
 * SendInstanceRequest takes as its instance. Connecting, sending and receiving work against one
 * absolute deadline, so a slow step uses up the time of the later ones. Nothing is remembered
 * between calls; the folder itself is the shared record.
 */
#include "platform/instance/InstanceLink.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

#include "platform/sys/Sandbox.h"

namespace {

using qrv::instance::Clock;
using namespace qrv::instance;

// A folder this user alone may use: created when missing, refused when it is
// a link, belongs to someone else or others may write to it.
bool EnsurePrivateFolder(const AnsiString& path) {
    // An existing entry is no failure here; the checks below decide whether it is acceptable.
    // lstat looks at the entry itself, so a symbolic link fails the S_ISDIR test instead of being
    // followed.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    // Read access for others is tolerated: mode 0755 passes, 0775 is refused.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Clamped at zero because poll takes a negative timeout as "wait without limit".
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, RemainingMs(deadline));
        // A hang-up or error counts as ready too, so the caller's next send or recv runs and
        // reports what happened.
        if (rc > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (rc == 0) return false;
        if (errno != EINTR) return false;
    }
}

bool FillAddress(const AnsiString& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that a zero byte from the memset remains as its
    // terminator.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Connects without blocking. Returns the socket, or -1 with errno telling
// why (ECONNREFUSED and ENOENT: nobody listens there any more).
int ConnectTo(const AnsiString& path, Clock::time_point deadline) {
    sockaddr_un address;
    if (!FillAddress(path, address)) {
        // Differs from ECONNREFUSED and ENOENT on purpose: ListRunningInstances deletes the socket
        // file on those two.
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (errno != EINPROGRESS && errno != EAGAIN) {
        // close may overwrite errno, which callers read to learn why the connection failed.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    // A listener whose backlog is full: wait for room until the deadline.
    while (RemainingMs(deadline) > 0) {
        ::usleep(10000);
        // Tried again every 10 ms; EISCONN means an earlier attempt has succeeded meanwhile.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
            errno == EISCONN)
            return fd;
        if (errno != EINPROGRESS && errno != EAGAIN && errno != EALREADY) break;
    }
    int saved = errno;
    ::close(fd);
    // After waiting, anything but a refusal is reported as a timeout, so ListRunningInstances
    // keeps the entry as a busy instance.
    errno = saved == ECONNREFUSED ? ECONNREFUSED : ETIMEDOUT;
    return -1;
}

}  // namespace

namespace qrv::instance {

bool SendAll(int fd, const Byte* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        // With MSG_NOSIGNAL a vanished peer gives an EPIPE error here instead of a SIGPIPE that
        // could end the process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The deadline is consulted just when the socket would block; a transfer that keeps moving
        // is not cut off by it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool ReceiveAll(int fd, Byte* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        ssize_t n = ::recv(fd, data, size, 0);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        // The peer closed before the buffer was full. Bytes received so far stay in data, but the
        // caller must treat them as unusable.
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLIN, deadline)) continue;
        return false;
    }
    return true;
}

void PutLE32(Byte* to, std::uint32_t value) {
    // Shifting makes the byte order independent of the host: 2024 (0x7E8) is stored as E8 07 00
    // 00.
    for (int i = 0; i < 4; ++i) to[i] = static_cast<Byte>(value >> (8 * i));
}

std::uint32_t GetLE32(const Byte* from) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(from[i]) << (8 * i);
    return value;
}

AnsiString MakeInstanceName(Int64 startNanoseconds, Integer pid) {
    char name[64];
    // The zero padding makes plain text order equal numeric order: start 255 and pid 42 give
    // "00000000000000ff-42".
    std::snprintf(name, sizeof name, "%016llx-%d", static_cast<unsigned long long>(startNanoseconds),
                  static_cast<int>(pid));
    return name;
}

Integer InstancePidOf(const AnsiString& name) {
    // 18 is the shortest possible name: 16 hex digits, the dash and one digit of the process id.
    if (name.size() < 18 || name[16] != '-') return -1;
    for (std::size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return -1;
    long pid = 0;
    for (std::size_t i = 17; i < name.size(); ++i) {
        // The size test comes before the multiplication, so the largest result is 1000000009,
        // which still fits 32 bits.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return -1;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid > 0 ? static_cast<Integer>(pid) : -1;
}

}  // namespace qrv::instance

AnsiString InstanceFolder() {
    AnsiString base;
    if (InSandbox()) {
        base = SandboxRoot() + "/run";
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        base = runtime;
    } else {
        base = "/tmp/qrv-" + std::to_string(::getuid());
    }
    // The base comes first because mkdir creates a single level; the marker folder inside it then
    // has to pass the same checks.
    if (!EnsurePrivateFolder(base)) return AnsiString();
    AnsiString folder = base + "/" + InstanceMarker;
    return EnsurePrivateFolder(folder) ? folder : AnsiString();
}

std::vector<AnsiString> ListRunningInstances(bool includeOwn) {
    std::vector<AnsiString> result;
    AnsiString folder = InstanceFolder();
    if (folder.empty()) return result;
    std::vector<AnsiString> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            AnsiString name = entry->d_name;
            // Also drops "." and ".." and foreign files, so the clean-up below can't unlink
            // anything that isn't named like an instance.
            if (qrv::instance::InstancePidOf(name) > 0) names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    const Integer self = static_cast<Integer>(::getpid());
    for (const AnsiString& name : names) {
        AnsiString path = folder + "/" + name;
        // Skipped before the probe, so a process does not connect to its own listener unless asked
        // to.
        if (!includeOwn && qrv::instance::InstancePidOf(name) == self) continue;
        // A probe connection tells a live instance from a leftover socket.
        int fd = ConnectTo(path, Clock::now() + std::chrono::milliseconds(200));
        if (fd >= 0) {
            ::close(fd);
            result.push_back(path);
        } else if (errno == ECONNREFUSED || errno == ENOENT) {
            ::unlink(path.c_str());
        } else {
            result.push_back(path);  // alive but too busy to take the probe
        }
    }
    return result;
}

Integer SendInstanceRequest(const AnsiString& instance, Integer code, const AnsiString& path,
                            Integer timeoutMs, bool* answered) {
    // Set first so that every early return below reports "not answered".
    if (answered != nullptr) *answered = false;
    if (path.size() > InstanceMaxPathLength) return 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int fd = ConnectTo(instance, deadline);
    if (fd < 0) return 0;
    // Layout: magic at 0, code at 4, path length at 8, path text from 12 without a terminator. A
    // 5-byte path makes a request of 17 bytes.
    std::vector<Byte> request(qrv::instance::RequestHeaderSize + path.size());
    std::memcpy(request.data(), qrv::instance::RequestMagic, 4);
    PutLE32(request.data() + 4, static_cast<std::uint32_t>(code));
    PutLE32(request.data() + 8, static_cast<std::uint32_t>(path.size()));
    std::memcpy(request.data() + qrv::instance::RequestHeaderSize, path.data(), path.size());
    Byte answer[4];
    bool ok = SendAll(fd, request.data(), request.size(), deadline) &&
              ReceiveAll(fd, answer, sizeof answer, deadline);
    ::close(fd);
    if (!ok) return 0;
    if (answered != nullptr) *answered = true;
    // The receiver may itself answer 0; answered is what tells that from a failed delivery.
    return static_cast<Integer>(GetLE32(answer));
}
