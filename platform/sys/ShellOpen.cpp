#include "platform/sys/ShellOpen.h"

#include <fstream>

#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/Sandbox.h"

namespace {

Integer sandboxOpenResult = 42;

// A local target: an absolute path, or one relative to the current folder
// (no scheme before a colon).
bool IsLocalPath(const AnsiString& target) {
    if (target.empty()) return false;
    if (target[0] == '/' || target[0] == '.') return true;
    auto colon = target.find(':');
    return colon == AnsiString::npos;
}

}  // namespace

AnsiString ShellLogFileName() {
    AnsiString root = SandboxRoot();
    return root.empty() ? AnsiString() : root + "/shell.log";
}

void AppendToShellLog(const AnsiString& line) {
    const AnsiString name = ShellLogFileName();
    if (name.empty()) return;
    std::ofstream log(name, std::ios::app | std::ios::binary);
    log << line << '\n';
}

std::vector<AnsiString> ReadShellLog() {
    std::vector<AnsiString> lines;
    AnsiString name = ShellLogFileName();
    if (name.empty()) return lines;
    std::ifstream log(name, std::ios::binary);
    for (AnsiString line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

void SetShellOpenResult(Integer result) { sandboxOpenResult = result; }

Integer ShellOpen(const AnsiString& target) {
    if (InSandbox()) {
        AppendToShellLog("open " + target);
        return sandboxOpenResult;
    }
    AnsiString argument = target;
    if (IsLocalPath(target) && !FileExists(target) && !DirectoryExists(target)) return 2;
    // A target that begins with "-" must not read as an option: it can only
    // be a relative file name.
    if (!argument.empty() && argument[0] == '-') argument = "./" + argument;
    return StartProgram({"xdg-open", argument}) ? 42 : 31;
}

bool ShellSendMail(const std::vector<AnsiString>& attachments) {
    std::vector<AnsiString> args{"xdg-email"};
    for (const AnsiString& file : attachments) {
        args.push_back("--attach");
        // A name that begins with "-" must not read as an option.
        args.push_back(!file.empty() && file[0] == '-' ? "./" + file : file);
    }
    if (InSandbox()) {
        AnsiString line = "email";
        for (std::size_t i = 1; i < args.size(); ++i) line += "\t" + args[i];
        AppendToShellLog(line);
        return true;
    }
    return StartProgram(args);
}

void MessageBeep(Cardinal beepType) {
    if (InSandbox()) {
        AppendToShellLog("beep " + std::to_string(beepType));
        return;
    }
    std::ofstream tty("/dev/tty", std::ios::binary);
    if (tty) tty << '\a' << std::flush;
}
