/*
 * Asks for the special folders under two regimes: inside the sandbox, where the paths lie below
 * its "home" folder, and with QRV_PLATFORM_ROOT unset, where HOME, the XDG variables and TMPDIR
 * decide. ScopedEnv changes those variables for one test and puts them back, and kKinds holds the
 * expected folder for each kind. The tests also tell apart asking for a path, which makes nothing,
 * from asking with CSIDL_FLAG_CREATE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;
using qrv::test::SandboxPath;

namespace {

// Sets an environment variable for the rest of a scope.
class ScopedEnv {
public:
    // Copies the old value, because the pointer from getenv may not survive the change. A null
    // value removes the variable. setenv makes its own copy, so the value may come from a
    // temporary string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Guards in one scope are undone in reverse order, so changing the same variable twice would
    // still end with the first value.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty text and
    // decides between unsetenv and setenv at the end.
    std::optional<std::string> old_;
};

struct KindCase {
    Integer csidl;
    const char* below;  // relative to the home folder
};

// The common kinds for programs and desktop share the user's own folders, so when the test creates
// them the second of each pair finds its folder already there and must still succeed.
const KindCase kKinds[] = {
    {CSIDL_PROGRAMS, ".local/share/applications"},
    {CSIDL_COMMON_PROGRAMS, ".local/share/applications"},
    {CSIDL_PERSONAL, "Documents"},
    {CSIDL_DESKTOPDIRECTORY, "Desktop"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, "Desktop"},
    {CSIDL_FONTS, ".local/share/fonts"},
    {CSIDL_APPDATA, ".config"},
    {CSIDL_COMMON_APPDATA, ".local/share"},
    {CSIDL_PROGRAM_FILES, ".local/opt"},
    {CSIDL_MYPICTURES, "Pictures"},
};

}  // namespace

TEST(SpecialFolders, EveryKindLiesBelowTheSandboxAndIsMadeOnRequest) {
    // The sandbox wins over the environment.
    ScopedEnv config("XDG_CONFIG_HOME", "/nonexistent/config");
    // These folders do not exist, so a path taken from the environment would show up as a
    // mismatch.
    ScopedEnv data("XDG_DATA_HOME", "/nonexistent/data");
    const std::string home = SandboxFile("home");
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.below);
        EXPECT_EQ(GetSpecialFolderPath(c.csidl), home + "/" + c.below);
    }
    // Asking without CSIDL_FLAG_CREATE makes nothing.
    EXPECT_FALSE(DirectoryExists(home));
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.below);
        const std::string expected = home + "/" + c.below;
        EXPECT_EQ(GetSpecialFolderPath(c.csidl | CSIDL_FLAG_CREATE), expected);
        EXPECT_TRUE(DirectoryExists(expected));
    }
    // An unknown kind gives an empty path.
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
    EXPECT_EQ(GetUserConfigFolder(), home + "/.config");
}

TEST(SpecialFolders, UserDirsFileNamesTheDocumentsDesktopAndPictures) {
    const std::string home = SandboxFile("home");
    ASSERT_TRUE(ForceDirectories(home + "/.config"));
    // Covers a comment line, a path with $HOME, and an absolute path whose closing slash must be
    // dropped from the result.
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                                    << "XDG_DESKTOP_DIR=\"" << home << "/Table/\"\n"
                                                    << "XDG_PICTURES_DIR=\"$HOME\"\n";
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home + "/Papers");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home + "/Table");
    // A kind set to the home folder itself is switched off: the default.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), home + "/Pictures");
}

TEST(SpecialFolders, OutsideTheSandboxTheEnvironmentCounts) {
    // The sandbox path is taken before the variable is removed, and the folders below still point
    // into it.
    const std::string root = SandboxPath();
    ScopedEnv sandbox("QRV_PLATFORM_ROOT", nullptr);
    ScopedEnv homeVar("HOME", (root + "/h").c_str());
    // The closing slash is dropped, so the fonts lie in "/d/fonts" without a double slash.
    ScopedEnv data("XDG_DATA_HOME", (root + "/d/").c_str());
    // A relative path in an XDG variable is ignored, so the configuration folder falls back to
    // .config below HOME.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv temp("TMPDIR", (root + "/t").c_str());
    EXPECT_EQ(GetUserHomeFolder(), root + "/h");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), root + "/h/.config");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), root + "/d");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_FONTS), root + "/d/fonts");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), root + "/h/Documents");
    EXPECT_EQ(GetTempDirectory(), root + "/t");
}

TEST(SpecialFolders, TemporaryFolderOfTheSandboxExists) {
    // Asking for the temporary folder comes first; after that it must exist without a create flag.
    EXPECT_EQ(GetTempDirectory(), SandboxFile("tmp"));
    EXPECT_TRUE(DirectoryExists(SandboxFile("tmp")));
}

TEST(SpecialFolders, ForceDirectoriesMakesEveryMissingParent) {
    // Makes three levels in one call and accepts a closing slash. A folder that exists already is
    // a success, while a plain file in the way is not.
    EXPECT_TRUE(ForceDirectories(SandboxFile("a/b/c/")));
    EXPECT_TRUE(DirectoryExists(SandboxFile("a/b/c")));
    EXPECT_TRUE(ForceDirectories(SandboxFile("a/b")));
    std::ofstream(SandboxFile("file")) << "x";
    EXPECT_FALSE(ForceDirectories(SandboxFile("file/sub")));
    EXPECT_FALSE(ForceDirectories(""));
}
