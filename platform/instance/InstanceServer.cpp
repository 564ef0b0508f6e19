/*
 * Publishes a listening socket for this process and turns incoming connections into calls on the
 * receiver, sending its result back. Publish must succeed before ServeRequests does anything; that
 * method accepts waiting connections, checks their owner and passes them to ServeConnection one
 * after another on the calling thread. The listener and its address are set and cleared together,
 * so listener_ alone tells whether the instance is published.
 */
#include "platform/instance/InstanceServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/instance/InstanceAtoms.h"
#include "platform/instance/InstanceLink.h"

namespace {

using qrv::instance::Clock;

// A sender that connects and then stalls holds the receiver up at most this
// long.
constexpr int kRequestReadMs = 1000;

// Uses the system-wide clock, since the names of different processes are compared; 2 s and 5 ns
// become 2000000005.
Int64 StartNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<Int64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Only processes of this user may hand requests over.
bool PeerIsThisUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, not the sender's data. A failed query counts as a
    // stranger.
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::getuid();
}

}  // namespace

TInstanceServer::TInstanceServer(IInstanceReceiver* receiver) : receiver_(receiver) {}

TInstanceServer::~TInstanceServer() { Withdraw(); }

bool TInstanceServer::Publish() {
    if (listener_ >= 0) return true;
    AnsiString folder = InstanceFolder();
    if (folder.empty()) return false;
    AnsiString path = folder + "/" +
                      qrv::instance::MakeInstanceName(StartNanoseconds(), static_cast<Integer>(::getpid()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Non-blocking is essential: ServeRequests accepts until accept4 finds nothing left, and would
    // otherwise hang there.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    ::unlink(path.c_str());
    // Once the backlog is full, further senders get EAGAIN and retry in ConnectTo.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Stored only after bind and listen worked, so a failed Publish leaves the object unpublished
    // and can be repeated.
    listener_ = fd;
    address_ = path;
    return true;
}

void TInstanceServer::Withdraw() {
    if (listener_ < 0) return;
    ::close(listener_);
    ::unlink(address_.c_str());
    listener_ = -1;
    address_.clear();
}

bool TInstanceServer::Published() const { return listener_ >= 0; }

const AnsiString& TInstanceServer::Address() const { return address_; }

int TInstanceServer::Handle() const { return listener_; }

int TInstanceServer::ServeRequests(Integer waitMs) {
    if (listener_ < 0) return 0;
    pollfd p{listener_, POLLIN, 0};
    int rc;
    do {
        // A negative waitMs means no wait, whereas poll itself would wait without limit.
        rc = ::poll(&p, 1, waitMs < 0 ? 0 : waitMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return 0;
    int served = 0;
    for (;;) {
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (PeerIsThisUser(connection)) {
            ServeConnection(connection);
            ++served;
        }
        ::close(connection);
    }
    return served;
}

void TInstanceServer::ServeConnection(int connection) {
    using namespace qrv::instance;
    // One deadline covers header and path together, so a sender can't win extra time by splitting
    // them.
    auto deadline = Clock::now() + std::chrono::milliseconds(kRequestReadMs);
    Byte header[RequestHeaderSize];
    // Probe connections (see ListRunningInstances) close without a request.
    if (!ReceiveAll(connection, header, sizeof header, deadline)) return;
    if (std::memcmp(header, RequestMagic, sizeof RequestMagic) != 0) return;
    std::uint32_t code = GetLE32(header + 4);
    std::uint32_t length = GetLE32(header + 8);
    // Checked before the string is allocated, so the sender's number can't demand more than the
    // limit.
    if (length > InstanceMaxPathLength) return;
    AnsiString path(length, '\0');
    if (length > 0 && !ReceiveAll(connection, reinterpret_cast<Byte*>(path.data()), length, deadline))
        return;
    if (path.find('\0') != AnsiString::npos) return;

    Word atom = 0;
    // Other codes, an empty path or a full atom table reach the receiver with lParam 0.
    if ((code == 2 || code == 3) && !path.empty()) atom = AddAtom(path);
    std::intptr_t result = 0;
    if (receiver_ != nullptr) result = receiver_->InstanceMessageReceived(InstanceMessage, code, atom);
    // The receiver has to fetch the text before it returns; its atom is released here.
    if (atom != 0) DeleteAtom(atom);

    Byte answer[4];
    // Cut to 32 bits: -1 travels as FF FF FF FF and becomes -1 again at the sender.
    PutLE32(answer, static_cast<std::uint32_t>(result));
    // Gets a fresh deadline because the receiver may have taken longer than the reading limit.
    SendAll(connection, answer, sizeof answer, Clock::now() + std::chrono::milliseconds(kRequestReadMs));
}
