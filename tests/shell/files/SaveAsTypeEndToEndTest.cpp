// The file type chosen in the Save As dialog, tried as a person would on a
// virtual display (xdotool): a name typed without an extension and the
// type picked in "Files of type" give a file of that type, named with its
// extension; the default extension of the document's own format does not
// undo the choice.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/sys/Files.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

std::string FirstBytesOf(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST_F(TProgramFixture, ANameWithoutExtensionIsSavedAsTheTypeChosenInTheList) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(person.Start(""));
    person.Type("Letter");
    const std::string dialog = person.Shows("F12", "Save Document As", 120);
    ASSERT_FALSE(dialog.empty()) << "F12 did not open the Save As dialog";
    person.Keys("ctrl+a", 60);
    person.Type(SandboxFile("letter"), 60);
    // Tab reaches "Files of type", which offers the document's own RTF
    // first; two steps down is the DOCX type.
    person.Keys("Tab", 120);
    person.Keys("Down Down", 120);
    person.Keys("Return", 120);
    const std::string saved = SandboxFile("letter.docx");
    ASSERT_TRUE(WaitUntil([&] { return FirstBytesOf(saved, 2) == "PK"; })) << "no DOCX file came";
    EXPECT_TRUE(person.Closes(dialog));
    EXPECT_FALSE(FileExists(SandboxFile("letter.rtf")));
    EXPECT_FALSE(FileExists(SandboxFile("letter")));
    person.Focus();
    EXPECT_EQ(person.Quit(), 0);

    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, saved, prompts));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    EXPECT_EQ(pars[0], u"Letter");
}

}  // namespace
