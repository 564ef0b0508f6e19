/*
 * Compares what the system calls report about user, memory and program with values the test can
 * get or bound for itself.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <regex>

#include "platform/sys/Files.h"
#include "platform/sys/SystemInfo.h"

TEST(SystemInfo, UserNameIsTheLoginName) {
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetLogonUserName(), entry->pw_name);
}

TEST(SystemInfo, GuidsHaveRegistryFormAndDiffer) {
    // The fixed 4 and the 8, 9, A or B mark a random (version 4) UUID. Letters are upper case and
    // there are no braces.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const AnsiString first = MakeGuidText(), second = MakeGuidText();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

// 64LL << 20 is 64 MiB in bytes.
TEST(SystemInfo, PhysicalMemoryIsKnown) { EXPECT_GT(GetTotalPhysicalMemory(), 64LL << 20); }

TEST(SystemInfo, ProgramPathNamesThisTestProgram) {
    const AnsiString path = GetProgramFilePath();
    EXPECT_TRUE(FileExists(path));
    // Tied to the name of the test binary: renaming it means changing this line.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform");
    EXPECT_EQ(GetProgramFolder(), path.substr(0, path.rfind('/')));
    EXPECT_TRUE(DirectoryExists(GetProgramFolder()));
}
