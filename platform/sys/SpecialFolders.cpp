/*
 * Resolves the user's folders from environment variables, the user-dirs.dirs file and the password
 * database, with fixed places below home as fallback. The configuration and data folders build on
 * GetUserHomeFolder, and GetSpecialFolderPath chooses among all of these by kind. In a sandbox the
 * variables are passed over and home moves below SandboxRoot. Nothing is cached, so a changed
 * variable or file counts from the next call on.
 */
#include "platform/sys/SpecialFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/sys/Files.h"
#include "platform/sys/Sandbox.h"

namespace {

// An empty result tells the caller to use its own default below home; the sandbox test comes first
// so that a real XDG variable cannot lead out of the sandbox.
AnsiString EnvironmentFolder(const char* name) {
    if (InSandbox()) return AnsiString();
    const char* value = std::getenv(name);
    // XDG variables count only when they hold an absolute path.
    if (value == nullptr || value[0] != PathDelim) return AnsiString();
    AnsiString folder(value);
    while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
    return folder;
}

AnsiString DataHome() {
    AnsiString folder = EnvironmentFolder("XDG_DATA_HOME");
    return folder.empty() ? GetUserHomeFolder() + "/.local/share" : folder;
}

// A folder named in the configuration file user-dirs.dirs by a line such as
// XDG_DOCUMENTS_DIR="$HOME/Documents"; otherwise home + fallback.
AnsiString UserDir(const char* key, const char* fallback) {
    const AnsiString home = GetUserHomeFolder();
    std::ifstream file(GetUserConfigFolder() + "/user-dirs.dirs");
    const AnsiString prefix = AnsiString(key) + "=\"";
    AnsiString line;
    while (std::getline(file, line)) {
        // The size test demands a character beyond the prefix: a line that is just
        // XDG_DESKTOP_DIR=" also ends in a quote, and the length taken below would then wrap
        // around.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') {
            continue;
        }
        AnsiString value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // With home "/home/u", "$HOME/Documents" becomes "/home/u/Documents"; other variables are
        // not expanded, so such a value fails the absolute path test below.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        while (value.size() > 1 && value.back() == PathDelim) value.pop_back();
        // A folder equal to home means the kind is switched off.
        if (value.empty() || value[0] != PathDelim || value == home) break;
        // The first well-formed line for the key decides, as an unusable value leaves the loop for
        // the fallback.
        return value;
    }
    return home + PathDelim + fallback;
}

}  // namespace

AnsiString GetUserHomeFolder() {
    if (InSandbox()) return SandboxRoot() + "/home";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == PathDelim) {
        AnsiString folder(home);
        while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
        return folder;
    }
    // Reached when HOME is unset or not absolute; the entry is that of the effective user.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return AnsiString(entry->pw_dir);
    }
    return "/";
}

AnsiString GetUserConfigFolder() {
    AnsiString folder = EnvironmentFolder("XDG_CONFIG_HOME");
    return folder.empty() ? GetUserHomeFolder() + "/.config" : folder;
}

AnsiString GetUserDataFolder() { return DataHome(); }

AnsiString GetSpecialFolderPath(Integer csidl) {
    AnsiString folder;
    // The create flag is masked off before the choice, so 0x8005 selects CSIDL_PERSONAL (0x0005).
    switch (csidl & ~CSIDL_FLAG_CREATE) {
        case CSIDL_PROGRAMS:
        case CSIDL_COMMON_PROGRAMS: folder = DataHome() + "/applications"; break;
        case CSIDL_PERSONAL: folder = UserDir("XDG_DOCUMENTS_DIR", "Documents"); break;
        case CSIDL_DESKTOPDIRECTORY:
        case CSIDL_COMMON_DESKTOPDIRECTORY: folder = UserDir("XDG_DESKTOP_DIR", "Desktop"); break;
        case CSIDL_FONTS: folder = DataHome() + "/fonts"; break;
        case CSIDL_APPDATA: folder = GetUserConfigFolder(); break;
        case CSIDL_COMMON_APPDATA: folder = DataHome(); break;
        case CSIDL_PROGRAM_FILES: folder = GetUserHomeFolder() + "/.local/opt"; break;
        case CSIDL_MYPICTURES: folder = UserDir("XDG_PICTURES_DIR", "Pictures"); break;
        default: return AnsiString();
    }
    // Unknown kinds have already returned, so only a mapped folder is ever created.
    if ((csidl & CSIDL_FLAG_CREATE) != 0 && !ForceDirectories(folder)) return AnsiString();
    return folder;
}

std::vector<AnsiString> DesktopToolEnvironment() {
    if (!InSandbox()) return {};
    return {"HOME=" + GetUserHomeFolder(), "XDG_CONFIG_HOME=" + GetUserConfigFolder(), "XDG_DATA_HOME=" + DataHome()};
}

AnsiString GetTempDirectory() {
    if (InSandbox()) {
        AnsiString folder = SandboxRoot() + "/tmp";
        ForceDirectories(folder);
        return folder;
    }
    AnsiString folder = "/tmp";
    if (const char* value = std::getenv("TMPDIR"); value != nullptr && value[0] == PathDelim) folder = value;
    while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
    return folder;
}

bool ForceDirectories(const AnsiString& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    AnsiString folder = path;
    while (folder.size() > 1 && folder.back() == PathDelim) folder.pop_back();
    const auto slash = folder.rfind(PathDelim);
    // Parents are made first: for "/a/b/c" with only "/a" present, the calls go down to "/a", then
    // "/a/b" and "/a/b/c" are made. The recursion stops at a name directly below the root or one
    // without a delimiter.
    if (slash != AnsiString::npos && slash > 0 && !ForceDirectories(folder.substr(0, slash))) return false;
    // Another process may create the folder after the check above; EEXIST then counts as success,
    // unless the name belongs to something other than a folder.
    return mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(folder));
}
