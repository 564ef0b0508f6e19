// The clip library's commands on the recent clip: Insert clip puts a
// document clip in at the caret with its formats, a damaged clip is
// refused with a message and leaves the document as it was, a missing one
// cannot be inserted; the clip-name prompt refuses with its message.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "commands/CommandManager.h"
#include "commands/handlers/NameChecks.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "panels/clips/ClipLibrary.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Runs the insert command and the clip-name check against a clip library built in the sandbox. The
// fixture points the library's folder there, writes clip files into "Letters" and makes one
// document the command target. Each test picks the recent clip through the options and then reads
// the document's codes or the queue of modal answers, where a used-up answer means that a message
// was shown.
constexpr Integer InsertClipCommand = 5200;

struct TClipDoc {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    // Takes the pointer of doc, so it must stay declared after it; it is then also destroyed
    // before the document.
    TCommandTargetScope target{doc.get()};
    TClipLibraryOptions saved = Options.ClipLib;
    AnsiString library;

    TClipDoc() {
        SetStoryText(*doc, {"Dear reader"});
        doc->SetCaretAt(0, 0, -1, 0);
        Options.ClipLib.Folder = SandboxFile("Clip Library");
        library = TClipLibrary::RootPath();
        CreateFolderPath(library + "Letters");
        // The folder was changed behind the library's back, so it is marked changed here and again
        // when the old options return.
        MarkClipLibraryChanged();
    }
    ~TClipDoc() {
        ClearModalAnswers();
        Options.ClipLib = saved;
        MarkClipLibraryChanged();
    }
    AnsiString Put(const std::string& name, const std::string& bytes) {
        const AnsiString path = library + "Letters/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST(ClipLibCommands, InsertClipPutsTheClipInWithItsFormatsAndRefusesADamagedOne) {
    TClipDoc d;
    TCommandManager& manager = GetCommandManager();
    Options.ClipLib.RecentClip = d.library + "Letters/Missing.rtf";
    EXPECT_FALSE(manager.IsEnabled(InsertClipCommand)) << "a clip that is not there";

    // A Word document cut short after its signature.
    Options.ClipLib.RecentClip = d.Put("Broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "cut");
    ASSERT_TRUE(manager.IsEnabled(InsertClipCommand));
    const std::string before = CodesOf(*d.doc, 0);
    QueueModalAnswer(1);
    manager.Execute(InsertClipCommand);
    EXPECT_FALSE(HasModalAnswer()) << "no message about the damaged clip";
    EXPECT_EQ(CodesOf(*d.doc, 0), before);

    Options.ClipLib.RecentClip =
        d.Put("Greeting.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0{\\b\\i Warm} \\par}");
    manager.Execute(InsertClipCommand);
    // "Warm " has 5 characters and "Dear reader" 11, so the first 16 codes cover both.
    EXPECT_EQ(CodesOf(*d.doc, 0).substr(0, 16), "Warm Dear reader");
    TCharFormat f;
    d.doc->GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(f[csBold], 1);
    EXPECT_EQ(f[csItalic], 1);
    // Offset 6 is the "e" of "Dear", past the five inserted characters.
    d.doc->GetCharFormatAtPos(0, 6, f);
    EXPECT_EQ(f[csBold], 0) << "the document's own text keeps its format";
}

TEST(ClipLibCommands, TheClipNamePromptRefusesWithOneMessage) {
    TClipDoc d;
    Options.ClipLib.RecentClip = d.Put("Greeting.rtf", "{\\rtf1 x}");
    d.Put("Other.rtf", "{\\rtf1 y}");
    GetClipLibrary().Rescan();
    const struct {
        // "other" is refused because Other.rtf exists, whatever the case of its letters;
        // "GREETING" passes because it is the recent clip's own name.
        const char* Typed;
        bool Accepted;
    } cases[] = {{"", false}, {"a|b", false}, {"other", false}, {"GREETING", true}, {"Best wishes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // An accepted name leaves its answer in the queue, which would falsify the next case.
        ClearModalAnswers();
        QueueModalAnswer(1);
        EXPECT_EQ(ValidateClipName(c.Typed), c.Accepted);
        EXPECT_EQ(HasModalAnswer(), c.Accepted) << "a refusal shows one message, an acceptance none";
    }
}

}  // namespace
