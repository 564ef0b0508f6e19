// The bullets-and-numbering dialog tried as a new user would, on a virtual
// display through the X server (xdotool): three paragraphs selected,
// Format > List, the simple numbered scheme chosen from the keyboard, OK:
// saved as RTF the paragraphs read "1.", "2.", "3."; the second one demoted
// from its context menu indents and reads "a)", the third "2.".

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

struct TLabelled {
    std::u16string Label;
    Integer LeftIndent = 0;
};

// The label (without its follower) and left indent of each paragraph of
// the saved file.
std::vector<TLabelled> SavedLabels(const std::string& path) {
    std::vector<TLabelled> out;
    TDoc doc(true);
    TRecordedPrompts prompts;
    if (!LoadFile(doc, path, prompts)) return out;
    doc.RenumberLists();
    for (Integer p = 0; p < 3 && p < doc.ParCount(); ++p) {
        std::u16string label = doc.Par(p)->GetListLabelText();
        while (!label.empty() && (label.back() == u'\t' || label.back() == u' ')) label.pop_back();
        const Integer left = doc.Par(p)->Format[psLeftIndent];
        out.push_back({label, left == UndefinedAttr ? 0 : left});
    }
    return out;
}

TEST_F(TProgramFixture, TheListDialogNumbersThreeParagraphsAndASecondLevelLettersItsItem) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("list.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha\\par beta\\par gamma\\par}");
    std::string stamp = FileStamp(file);
    pid_t running = -1;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string dialog = KeysUntilWindow("ctrl+Home shift+Down shift+Down shift+End alt+o l",
                                               "^Bullets and Numbering$", std::string(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Format > List showed no Bullets and Numbering dialog";
    Xdo("key --delay 80 alt+m Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";

    const auto saved = [&]() {
        Xdo("windowfocus --sync " + main);
        Xdo("key --delay 120 ctrl+s");
        EXPECT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
        stamp = FileStamp(file);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return SavedLabels(TextFile("saved.rtf", bytes.str()));
    };
    const std::vector<TLabelled> numbered = saved();
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[0].Label, u"1.");
    EXPECT_EQ(numbered[1].Label, u"2.");
    EXPECT_EQ(numbered[2].Label, u"3.");

    // The second paragraph one level down, from its context menu.
    Xdo("key --delay 120 ctrl+Home Down Menu");
    Xdo("key --delay 200 n e");
    const std::vector<TLabelled> demoted = saved();
    ASSERT_EQ(demoted.size(), 3u);
    EXPECT_EQ(demoted[0].Label, u"1.");
    EXPECT_EQ(demoted[1].Label, u"a)");
    EXPECT_GT(demoted[1].LeftIndent, demoted[0].LeftIndent) << "the second level indents";
    EXPECT_EQ(demoted[2].Label, u"2.");
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);
}

}  // namespace
