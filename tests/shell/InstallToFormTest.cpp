// The portable copy's destination and copy list: a drive's root gets the
// "Quorvane" folder, blanks and trailing delimiters go; the list takes the
// program's files, its spellcheckers, the whole data tree (empty folders as
// folder entries) and the settings file as "Quorvane.ini". The worker
// copies the list, skips a missing source and creates folder entries; a
// file it cannot write is asked about: Ignore goes on, Abort stops there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "foundation/forms/InstallThreadStatus.h"
#include "platform/gui/TestHooks.h"
#include "shell/settings/InstallToForm.h"
#include "shell/settings/InstallToThread.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(InstallToFormTest, TheTypedFolderIsMadeWhole) {
    const std::string stick = qrv::test::SandboxFile("stick");
    fs::create_directories(stick);
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    const struct {
        std::string Typed, Folder;
    } cases[] = {
        {"  " + stick + "/Mine  ", stick + "/Mine"},
        {stick + "/Mine/", stick + "/Mine"},
        {stick, stick + "/Quorvane"},
        {stick + "/", stick + "/Quorvane"},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeInstallFolder(c.Typed), c.Folder) << c.Typed;
    unsetenv("QRV_REMOVABLE_DRIVE");
}

TEST(InstallToFormTest, TheCopyListCarriesTheProgramItsDataAndItsSettingsAndTheWorkerCopiesIt) {
    const std::string root = qrv::test::SandboxFile("installto") + "/";
    const std::string program = root + "program/", data = root + "data/", target = root + "stick/Quorvane/";
    Touch(program + "zqv", "program");
    Touch(program + "License.txt", "licence");
    Touch(program + "Spellcheck/English.tlx", "words");
    Touch(data + "Templates/Letter.rtf", "letter");
    Touch(data + "Notes.txt", "notes");
    fs::create_directories(data + "Empty");
    Touch(root + "settings.ini", "[General]");

    const TInstallCopyList list = BuildPortableCopyList(target, program, data, root + "settings.ini");
    ASSERT_EQ(list.Sources.size(), list.Targets.size());
    const std::set<std::string> targets(list.Targets.begin(), list.Targets.end());
    for (const char* name : {"zqv", "License.txt", "Hyphenation.dat", "Spellcheck/English.tlx",
                             "Templates/Letter.rtf", "Notes.txt", "Empty/", "Quorvane.ini"})
        EXPECT_TRUE(targets.count(target + name)) << name;

    ResetInstallStatus();
    InstallStatus().State = 1;
    {
        TInstallToThread worker(list.Sources, list.Targets);
        for (int i = 0; i < 20000 && InstallStatus().State == 1; ++i) PauseInstallWorker();
    }
    EXPECT_EQ(InstallStatus().State.load(), 3);
    EXPECT_EQ(InstallStatus().Position.load(), Int64(list.Sources.size()));
    std::ifstream letter(target + "Templates/Letter.rtf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letter), {}), "letter");
    EXPECT_TRUE(fs::is_directory(target + "Empty"));
    EXPECT_TRUE(fs::exists(target + "Quorvane.ini"));
    // The hyphenation data was not there to copy.
    EXPECT_FALSE(fs::exists(target + "Hyphenation.dat"));
    ResetInstallStatus();
}

TEST(InstallToFormTest, AWriteErrorIsAskedAboutAndIgnoreGoesOnWhileAbortStops) {
    const struct {
        const char* Name;
        int Answer;
        Byte End;
        bool LastCopied;
    } cases[] = {{"Ignore", 5, 3, true}, {"Abort", 3, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string root = qrv::test::SandboxFile(std::string("writeerror") + c.Name) + "/";
        Touch(root + "a.txt", "a");
        Touch(root + "b.txt", "b");
        // A folder stands where the first copy should go.
        fs::create_directories(root + "out/a.txt");
        const std::vector<AnsiString> sources = {root + "a.txt", root + "b.txt"};
        const std::vector<AnsiString> targets = {root + "out/a.txt", root + "out/b.txt"};
        ClearModalAnswers();
        QueueModalAnswer(c.Answer);
        ResetInstallStatus();
        InstallStatus().State = 1;
        bool asked = false;
        {
            TInstallToThread worker(sources, targets);
            for (int i = 0; i < 20000 && InstallStatus().State != 3 && InstallStatus().State != 4; ++i) {
                asked = ServeWorkerMessage() || asked;
                PauseInstallWorker();
            }
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(InstallStatus().State.load(), c.End);
        EXPECT_EQ(fs::exists(root + "out/b.txt"), c.LastCopied);
        ResetInstallStatus();
    }
}

}  // namespace
