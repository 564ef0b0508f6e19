// The writing time through the commands: editing commands count it, the
// view commands do not, and the two reset commands start it again.

#include <gtest/gtest.h>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/PackedDocLists.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/commands/CommandDocFixture.h"

namespace qrv::test {
namespace {

constexpr Integer cmResetWritingTime = 1400;
constexpr Integer cmResetAllWritingTimes = 1401;
constexpr Integer cmToggleStatusBar = 6140;

// The document as one of the dispatcher's open documents.
struct TOpenWritingDoc : TCommandDocFixture {
    TOpenWritingDoc() : TCommandDocFixture({"some text"}) { GetDocDispatcher().Docs.Add(doc.get()); }
    ~TOpenWritingDoc() {
        GetDocDispatcher().Docs.Remove(doc.get());
        GetOptionsHolder().WritingData.clear();
    }
};

TEST(WritingTimeCommands, EditingCountsAsWritingAndTheResetsStartItAgain) {
    TOpenWritingDoc d;
    TCommandManager& m = GetCommandManager();
    EXPECT_FALSE(m.IsEnabled(cmResetWritingTime)) << "nothing written yet";
    EXPECT_FALSE(m.IsEnabled(cmResetAllWritingTimes));

    // Shown and hidden again: the view is as it was.
    m.Execute(cmToggleStatusBar);
    m.Execute(cmToggleStatusBar);
    EXPECT_EQ(d.doc->WritingTime.Milliseconds, 0) << "a view command is no writing";
    d.SelectPars(0, 0);
    m.Execute(cmBold);
    EXPECT_EQ(d.doc->WritingTime.Milliseconds, 1000) << "the first keystroke counts a second";
    ASSERT_TRUE(m.IsEnabled(cmResetWritingTime));

    d.doc->FileName = "/docs/letter.rtf";
    d.doc->WritingTime.Store(d.doc->FileName, GetOptionsHolder().WritingData, 20000);
    TWritingTime().Store("/docs/other.rtf", GetOptionsHolder().WritingData, 20000);
    m.Execute(cmResetWritingTime);
    EXPECT_TRUE(d.doc->WritingTime.IsZero());
    ASSERT_EQ(GetOptionsHolder().WritingData.size(), 1u) << "the document's kept record goes";
    EXPECT_EQ(GetOptionsHolder().WritingData[0].Path, "/docs/other.rtf");

    ASSERT_TRUE(m.IsEnabled(cmResetAllWritingTimes)) << "a record of another file is kept";
    m.Execute(cmBold);
    m.Execute(cmResetAllWritingTimes);
    EXPECT_TRUE(d.doc->WritingTime.IsZero());
    EXPECT_TRUE(GetOptionsHolder().WritingData.empty());
    EXPECT_FALSE(m.IsEnabled(cmResetAllWritingTimes));
}

}  // namespace
}  // namespace qrv::test
