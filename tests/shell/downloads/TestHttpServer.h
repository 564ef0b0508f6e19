#pragma once
// A small HTTP server on the loopback interface for tests of downloads.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qrv::test {

// Serves each connection on a thread of its own: the handler gets the
// request's head and the connection, writes what it likes and returns
// (the connection is closed then, unless the handler keeps it by
// returning false: it stays open until the server stops).
class TTestHttpServer {
public:
    using THandler = std::function<bool(int fd, const std::string& head, int index)>;
    explicit TTestHttpServer(THandler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        accepter_ = std::thread([this] { Accept(); });
    }
    ~TTestHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (accepter_.joinable()) accepter_.join();
        std::lock_guard lock(mutex_);
        for (int fd : kept_) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
        for (std::thread& t : workers_) t.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> Heads() {
        std::lock_guard lock(mutex_);
        return heads_;
    }

private:
    void Accept() {
        for (int index = 0; !stopping_; ++index) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd, index] { Serve(fd, index); });
        }
    }
    void Serve(int fd, int index) {
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) head += c;
        {
            std::lock_guard lock(mutex_);
            heads_.push_back(head);
        }
        if (handler_(fd, head, index)) {
            ::close(fd);
            return;
        }
        std::lock_guard lock(mutex_);
        kept_.push_back(fd);
    }

    THandler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread accepter_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<int> kept_;
    std::vector<std::string> heads_;
};

inline void Send(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

// A whole answer of the body, the connection closed after it.
inline std::string OkAnswer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// The environment's proxy for HTTP set to a port of this machine where
// nothing listens (the other proxy variables cleared) while the scope
// lasts; the variables as they were afterwards.
class TDeadProxyScope {
public:
    TDeadProxyScope() {
        int closed = 0;
        {
            TTestHttpServer gone([](int, const std::string&, int) { return true; });
            closed = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
        }
        for (TSaved& v : saved_) {
            if (const char* value = std::getenv(v.Name)) v.Value = value;
            unsetenv(v.Name);
        }
        setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(closed)).c_str(), 1);
    }
    ~TDeadProxyScope() {
        for (const TSaved& v : saved_) {
            if (v.Value) setenv(v.Name, v.Value->c_str(), 1);
            else unsetenv(v.Name);
        }
    }
    TDeadProxyScope(const TDeadProxyScope&) = delete;
    TDeadProxyScope& operator=(const TDeadProxyScope&) = delete;

private:
    struct TSaved {
        const char* Name;
        std::optional<std::string> Value;
    };
    TSaved saved_[5] = {{"http_proxy", {}}, {"no_proxy", {}}, {"NO_PROXY", {}}, {"all_proxy", {}}, {"ALL_PROXY", {}}};
};

}  // namespace qrv::test
