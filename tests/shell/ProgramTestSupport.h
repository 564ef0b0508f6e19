#pragma once
// Runs of the program itself for the tests: the built programs' paths,
// starting a program with its output dropped, waiting for its end, and a
// fixture that gives each test a virtual display of its own (Xvfb) with
// the sandbox as the current folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/Sandbox.h"

namespace qrv::test {

using namespace std::chrono_literals;

inline std::string BuildPath(const std::string& name) {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/')) + "/../" + name;
}

inline std::string ZqvPath() { return BuildPath("zqv"); }

inline bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Runs xdotool with the arguments (a shell word list) and gives its output.
inline std::string Xdo(const std::string& args) {
    std::string out;
    if (FILE* p = popen(("xdotool " + args + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), p) != nullptr) out += buffer;
        pclose(p);
    }
    return out;
}

// The first visible window of that name, waited for up to the limit;
// empty if none shows.
inline std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string window;
    for (;;) {
        window = Xdo("search --onlyvisible --name \"" + name + "\"");
        if (!window.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(100ms);
    }
    return window.substr(0, window.find('\n'));
}

inline bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

inline pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when the process did not end in time (it is then
// killed).
inline int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A virtual display of its own for the test; the program's runs see it
// through DISPLAY.
struct TProgramFixture : ::testing::Test {
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        const int display = 200 + getpid() % 500;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        xvfb_ = Spawn({"/usr/bin/Xvfb", ":" + std::to_string(display), "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp"});
        struct stat st {};
        for (int i = 0; i < 250 && ::stat(socket.c_str(), &st) != 0; ++i) std::this_thread::sleep_for(20ms);
        ASSERT_EQ(::stat(socket.c_str(), &st), 0) << "no display " << display;
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::array<char, 4096> cwd{};
        if (getcwd(cwd.data(), cwd.size()) != nullptr) cwd_ = cwd.data();
        ASSERT_EQ(chdir(SandboxPath().c_str()), 0);
    }
    void TearDown() override {
        if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            WaitFor(xvfb_, 5s);
        }
    }
    static std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    pid_t xvfb_ = -1;
    std::string cwd_;
};

}  // namespace qrv::test
