/*
 * Looks up resources built into the program and compares them with their source file on disk.
 * FindProgramResource reports a miss through its result, while LoadProgramResource raises
 * EResNotFound; both must agree on what exists.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/res/Resources.h"
#include "tests/common/Sandbox.h"

TEST(Resources, FoundByNameAndTypeInAnyLetterCase) {
    std::ifstream file(qrv::test::SourcePath("resources/TXT/TESTRESOURCE.txt"), std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {{"TESTRESOURCE", "TXT"}, {"testresource", "txt"}, {"TestResource", "Txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TResourceData data;
        ASSERT_TRUE(FindProgramResource(c.name, c.type, data));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Data), data.Size), expected);
        const TResourceData loaded = LoadProgramResource(c.name, c.type);
        // The addresses are compared, not just the contents: both functions hand out the same
        // stored bytes and make no copy for the caller.
        EXPECT_EQ(loaded.Data, data.Data);
        EXPECT_EQ(loaded.Size, data.Size);
    }
}

TEST(Resources, MissingResourceRaises) {
    // Name and type must both match in full: a name one letter short or long is missing, as is a
    // known name under another type.
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {{"NOPE", "TXT"}, {"TESTRESOURCE", "PNG"}, {"TESTRESOURC", "TXT"}, {"TESTRESOURCEX", "TXT"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TResourceData data;
        EXPECT_FALSE(FindProgramResource(c.name, c.type, data));
        EXPECT_EQ(data.Data, nullptr);
        // The exception is caught by hand to compare its message, which repeats the name as the
        // caller gave it.
        try {
            LoadProgramResource(c.name, c.type);
            ADD_FAILURE() << "no exception";
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message(), AnsiString("Resource ") + c.name + " not found");
        }
    }
}
