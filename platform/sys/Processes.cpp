/*
 * Launches programs with posix_spawn and collects their exit statuses with waitpid. Both public
 * entry points go through Spawn, which builds the argument and environment vectors and returns a
 * pid or -1. StartProgram hands that pid to a detached thread, while the two RunProgramAndWait
 * overloads block in WaitFor and return its result.
 */
#include "platform/sys/Processes.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace {

// This process's variables with the entries of the overrides put in place
// of those of the same name.
std::vector<char*> MergedEnvironment(const std::vector<AnsiString>& overrides) {
    // The vector only borrows pointers, from environ and from the overrides, so both must stay
    // unchanged until the spawn call has returned.
    std::vector<char*> merged;
    for (char** v = environ; *v != nullptr; ++v) {
        const AnsiString entry(*v);
        // The name keeps its "=", so an override "PATH=/bin" replaces "PATH=/usr/bin" but leaves
        // "PATHEXT=x" alone.
        const AnsiString name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const AnsiString& o : overrides) replaced = replaced || o.compare(0, name.size(), name) == 0;
        if (!replaced) merged.push_back(*v);
    }
    for (const AnsiString& o : overrides) merged.push_back(const_cast<char*>(o.c_str()));
    merged.push_back(nullptr);
    return merged;
}

// Returns the child's pid, or -1 when args is empty, the program name is empty or the spawn fails.
// The caller must wait for the pid, or the finished child stays a zombie.
pid_t Spawn(const std::vector<AnsiString>& args, const AnsiString& workFolder, bool ownSession,
            const std::vector<AnsiString>& environment = {}) {
    if (args.empty() || args[0].empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const AnsiString& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // The argument and variable vectors must both end with a null pointer, as exec expects.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The folder change happens in the child, so this process's current folder stays as it is.
    if (!workFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());

    // The child starts with no blocked signals and default handlers.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownSession) flags |= POSIX_SPAWN_SETSID;
    // The mask, default handlers and session settings take effect only through these flags.
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> variables = MergedEnvironment(environment);
    pid_t pid = -1;
    const bool searchPath = args[0].find(PathDelim) == AnsiString::npos;
    const int error = searchPath ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), variables.data())
                                 : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handler in this process can interrupt the wait; only then is it repeated.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

bool StartProgram(const std::vector<AnsiString>& args, const AnsiString& workFolder) {
    const pid_t pid = Spawn(args, workFolder, true);
    if (pid < 0) return false;
    // Collects the exit status, so no finished child lingers as a zombie.
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

int RunProgramAndWait(const std::vector<AnsiString>& args, const AnsiString& workFolder) {
    const pid_t pid = Spawn(args, workFolder, false);
    return pid < 0 ? -1 : WaitFor(pid);
}

int RunProgramAndWait(const std::vector<AnsiString>& args, const std::vector<AnsiString>& environment) {
    const pid_t pid = Spawn(args, AnsiString(), false, environment);
    return pid < 0 ? -1 : WaitFor(pid);
}
