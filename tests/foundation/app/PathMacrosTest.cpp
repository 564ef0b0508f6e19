/*
 * Checks the translation between full paths and portable ones, in which a leading % stands for the
 * data folder and %% for the drive the program runs from. The second form depends on shared state:
 * the drive set in the environment, the program path given to SetCommandLineParams and the flag
 * for exporting settings. Retargeting is a separate step that repairs a missing path by looking
 * for the same file on the program's drive. The plain tests run without that state, the fixture's
 * tests with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/app/PathMacros.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;
using qrv::test::SandboxFile;

namespace {

// The program runs from a removable drive mounted at <sandbox>/usb.
class PortablePathMacros : public testing::Test {
protected:
    // Portable mode needs both settings: a removable drive in the environment and a program path
    // that lies on it.
    void SetUp() override {
        fs::create_directories(SandboxFile("usb/Q"));
        std::ofstream(SandboxFile("usb/Q/zqv")) << "";
        setenv("QRV_REMOVABLE_DRIVE", SandboxFile("usb").c_str(), 1);
        SetCommandLineParams(SandboxFile("usb/Q/zqv"), {});
    }
    // The export flag is cleared here because the test that sets it leaves it on.
    void TearDown() override {
        unsetenv("QRV_REMOVABLE_DRIVE");
        SetCommandLineParams("zqv", {});
        ExportingSettingsToFixedDrive = false;
    }
};

TEST(PathMacros, DataFolderPathsRoundTrip) {
    std::string data = GetAppFolder(4);
    ASSERT_EQ(data.back(), '/');
    std::string upper = data;
    // toupper is undefined for negative values, so a char has to be made unsigned first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    EXPECT_EQ(EncodePortablePath(data + "a.rtf"), "%a.rtf");
    // The folder is matched without regard to case, while the rest of the path keeps its spelling.
    // The folder's closing slash belongs to the replaced part, so none follows the %.
    EXPECT_EQ(EncodePortablePath(upper + "sub/a.rtf"), "%sub/a.rtf");
    EXPECT_EQ(DecodePortablePath("%a.rtf"), data + "a.rtf");
    EXPECT_EQ(DecodePortablePath(EncodePortablePath(data + "x y/b.rtf")), data + "x y/b.rtf");
}

TEST(PathMacros, OtherPathsStayAsTheyAre) {
    // The last case shows that a % has a meaning only at the start of a path.
    const char* cases[] = {"", "/elsewhere/a.rtf", "relative.rtf", "x%y"};
    for (const char* path : cases) {
        EXPECT_EQ(EncodePortablePath(path), path);
        EXPECT_EQ(DecodePortablePath(path), path);
    }
    // Outside portable mode the program's drive is not encoded.
    EXPECT_EQ(EncodePortablePath(SandboxFile("usb/Docs/b.rtf")), SandboxFile("usb/Docs/b.rtf"));
}

TEST_F(PortablePathMacros, ProgramDrivePathsRoundTrip) {
    std::string path = SandboxFile("usb/Docs/b.rtf");
    // The drive is replaced without its slash, which therefore stays in the result, unlike in the
    // data folder's form.
    EXPECT_EQ(EncodePortablePath(path), "%%/Docs/b.rtf");
    EXPECT_EQ(DecodePortablePath("%%/Docs/b.rtf"), path);
    // The data folder is the program's folder and takes precedence.
    EXPECT_EQ(GetAppFolder(4), SandboxFile("usb/Q/"));
    // This path lies in both places; trying the drive first would have given %%/Q/c.rtf.
    EXPECT_EQ(EncodePortablePath(SandboxFile("usb/Q/c.rtf")), "%c.rtf");
    // A name that merely begins like the drive is not on it.
    EXPECT_EQ(EncodePortablePath(SandboxFile("usb2/d.rtf")), SandboxFile("usb2/d.rtf"));
}

TEST_F(PortablePathMacros, SettingsExportWritesNoDrivePaths) {
    ExportingSettingsToFixedDrive = true;
    EXPECT_EQ(EncodePortablePath(SandboxFile("usb/Docs/b.rtf")), SandboxFile("usb/Docs/b.rtf"));
}

TEST_F(PortablePathMacros, MissingPathIsRetargetedToTheProgramsDrive) {
    // The same drive once mounted at <sandbox>/old: same depth, other name.
    fs::create_directories(SandboxFile("usb/Docs"));
    std::ofstream(SandboxFile("usb/Docs/b.rtf")) << "";
    std::string root = SandboxFile("");
    std::string usbRoot = SandboxFile("usb");
    std::string old = SandboxFile("old/Docs/b.rtf");
    std::string path = old;
    // The folder old is exchanged for usb and the rest, Docs/b.rtf, is kept. The path changes only
    // because a file exists at the new place; the next case has none there and comes back
    // unchanged, as does a path that already exists.
    RetargetToProgramDrive(path);
    EXPECT_EQ(path, SandboxFile("usb/Docs/b.rtf"));

    std::string missingEverywhere = SandboxFile("old/Docs/none.rtf");
    path = missingEverywhere;
    RetargetToProgramDrive(path);
    EXPECT_EQ(path, missingEverywhere);

    std::string existing = SandboxFile("usb/Q/zqv");
    path = existing;
    RetargetToProgramDrive(path);
    EXPECT_EQ(path, existing);
}

TEST(PathMacros, NoRetargetingOutsidePortableMode) {
    std::string path = "/nowhere/b.rtf";
    RetargetToProgramDrive(path);
    EXPECT_EQ(path, "/nowhere/b.rtf");
}

}  // namespace
