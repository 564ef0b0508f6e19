// The document window's drop target, driven with the drag data a desktop
// drag would bring: which drags it takes and with which effect, and what a
// drop of files does to the document.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

using qrv::test::SandboxFile;

// Drives the window's drop target by direct calls, with no real drag or mouse involved. Each test
// opens a small RTF document through the fixture, builds a TDragData with Drag, passes it to
// DragEnter, DragOver, Drop or DragLeave, and then checks the returned effect, the window's State
// bits and the text that MainText reads back. Open must come first, since it sets the doc_ and
// form_ that the rest relies on. The option bit 0x1 in Options.Edit.Flags is global, and the
// fixture's TearDown restores it.
class DocDropTargetTest : public qrv::test::DocWindowFixture {
protected:
    // Hides the fixture's mouse-driven Drag(from, to) inside this class. SourceWindow keeps its
    // default, so a test that wants the window's own drag sets it afterwards. The left button is
    // added to the keys, as it is held during a drag.
    TDragData Drag(TClipboardEntries entries, UINT keys, Cardinal allowed) const {
        TDragData data;
        data.Entries = std::move(entries);
        data.Point = POINT{20, 20};
        data.Keys = MK_LBUTTON | keys;
        data.Allowed = allowed;
        return data;
    }
    // Reads the main story from its first position to just before the end of its last paragraph.
    // The "- 1" leaves out the closing paragraph mark, so an untouched document compares equal to
    // plain "Alpha".
    std::string MainText() const {
        TDocRange range;
        const Integer last = doc_->StoryCounts[stMain] - 1;
        MakeDocRange(0, 0, last, doc_->GetParLength(last) - 1, range);
        return WideToUtf8(doc_->GetRangeTextW(range, 0));
    }
};

TEST_F(DocDropTargetTest, TheEffectFollowsTheKeysTheSourceAndTheOption) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    const TClipboardEntries text{{"text/plain", "words"}};
    constexpr Cardinal both = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The first row is the plain case, and each later one departs from it in one respect: keys,
    // allowed effects, option, data type or source window. In the copy-only row the default move
    // is not allowed, so the answer falls to copy.
    struct TCase {
        const char* Why;
        TClipboardEntries Entries;
        UINT Keys;
        Cardinal Allowed;
        bool OptionOn;
        bool FromThisWindow;
        Cardinal Effect;
    } cases[] = {
        {"text moves by default", text, 0, both, true, false, DROPEFFECT_MOVE},
        {"Ctrl alone copies", text, MK_CONTROL, both, true, false, DROPEFFECT_COPY},
        {"Ctrl with Shift moves", text, MK_CONTROL | MK_SHIFT, both, true, false, DROPEFFECT_MOVE},
        {"a source that only copies gets a copy", text, 0, DROPEFFECT_COPY, true, false, DROPEFFECT_COPY},
        {"a source that allows nothing is refused", text, 0, DROPEFFECT_NONE, true, false, DROPEFFECT_NONE},
        {"the option off refuses", text, 0, both, false, false, DROPEFFECT_NONE},
        {"nothing that pastes is refused", {{"application/x-unknown", "?"}}, 0, both, true, false, DROPEFFECT_NONE},
        {"the window's own drag is left to it", text, 0, both, true, true, DROPEFFECT_NONE},
    };
    for (const TCase& c : cases) {
        // Touches bit 0x1 alone, so the other edit options stay as they were.
        Options.Edit.Flags = c.OptionOn ? (Options.Edit.Flags | 0x1) : (Options.Edit.Flags & ~0x1);
        TDragData data = Drag(c.Entries, c.Keys, c.Allowed);
        if (c.FromThisWindow) data.SourceWindow = form_->Handle();
        EXPECT_EQ(form_->DropTarget.DragEnter(data), c.Effect) << c.Why;
        // DragOver gets the same data as DragEnter and must give the same answer.
        EXPECT_EQ(form_->DropTarget.DragOver(data), c.Effect) << c.Why;
        // Ends the drag in refused rows too, so no row starts with state left by the one before.
        form_->DropTarget.DragLeave();
        EXPECT_EQ(form_->State & (dsOleDrag | dsDropCaret), 0u) << c.Why;
    }
    // While a modal window runs (the top-level window disabled) nothing
    // drops, and the document stays as it was.
    Options.Edit.Flags |= 0x1;
    // The option is on and the data is the kind that moved in the first row, so only the disabled
    // host window can cause the refusal.
    const TDragData data = Drag(text, 0, both);
    EnableWindow(host_.Handle(), false);
    EXPECT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
    // Drop is called although DragEnter refused, which shows that it makes the check itself.
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_NONE);
    EnableWindow(host_.Handle(), true);
    EXPECT_EQ(MainText(), "Alpha");
}

TEST_F(DocDropTargetTest, FilesDroppedWithCtrlBecomeLinksThatOneUndoTakesAway) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string a = SandboxFile("a.txt"), b = SandboxFile("b.txt"), c = SandboxFile("c.txt");
    const TDragData data =
        Drag({{"text/uri-list", "file://" + a + "\r\nfile://" + b + "\r\nfile://" + c + "\r\n"}}, MK_CONTROL,
             DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Both effects are allowed, so the copy comes from Ctrl.
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    EXPECT_EQ(doc_->Fields.Count(), 3);
    const std::string text = MainText();
    // The paths must stand in list order with single spaces between them, though line breaks
    // separate them in the dragged list.
    EXPECT_NE(text.find(a + " " + b + " " + c), std::string::npos) << text;
    // A single Undo must take the field count from 3 to 0, so the whole drop has to be one undo
    // step.
    doc_->Undo(true);
    EXPECT_EQ(doc_->Fields.Count(), 0);
    EXPECT_EQ(MainText(), "Alpha");
}

TEST_F(DocDropTargetTest, FilesDroppedWithoutCtrlGoInWithTheirContents) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string a = SandboxFile("a.txt"), b = SandboxFile("b.txt");
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the drop reads them.
    std::ofstream(a, std::ios::binary) << "First file";
    std::ofstream(b, std::ios::binary) << "Second file";
    const TDragData data = Drag({{"text/uri-list", "file://" + a + "\r\nfile://" + b + "\r\n"}}, 0,
                                DROPEFFECT_COPY | DROPEFFECT_MOVE);
    ASSERT_NE(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
    // Without Ctrl, plain text would move, but files must report a copy: a source told of a move
    // may delete its originals.
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    const std::string text = MainText();
    EXPECT_NE(text.find("First file"), std::string::npos) << text;
    EXPECT_NE(text.find("Second file"), std::string::npos) << text;
    doc_->Undo(true);
    EXPECT_EQ(MainText(), "Alpha");
}

// A clip dragged from the Clip Library page: taken as a copy, and the
// drop puts the recent clip in at the drop point with its formats.
TEST_F(DocDropTargetTest, AClipDraggedFromTheClipLibraryGoesInAtTheDrop) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string clip = SandboxFile("Greeting.rtf");
    std::ofstream(clip, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0{\\b Warm} \\par}";
    // The fixture restores only the edit flags, so this test puts the recent clip back itself.
    const AnsiString saved = Options.ClipLib.RecentClip;
    Options.ClipLib.RecentClip = clip;
    const TDragData data = Drag({{ClipLibraryDragType(), clip}}, 0, DROPEFFECT_COPY);
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    const std::string text = MainText();
    EXPECT_NE(text.find("Warm"), std::string::npos) << text;
    const Integer at = static_cast<Integer>(text.find("Warm"));
    TCharFormat f;
    // The byte offset serves as a character position because the text before the word is ASCII and
    // in paragraph 0. With "AlphaWarm", find gives 5 and position 6 is asked, inside the word and
    // not at its border.
    doc_->GetCharFormatAtPos(0, at + 1, f);
    EXPECT_EQ(f[csBold], 1);
    // Another program's data of that kind (another process's number) is
    // refused.
    const TDragData foreign = Drag({{"application/x-qrv-cliplib-1", clip}}, 0, DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.DragEnter(foreign), DROPEFFECT_NONE);
    form_->DropTarget.DragLeave();
    Options.ClipLib.RecentClip = saved;
}

}  // namespace

namespace {

// Another program's drag over the window tells in the status bar what a
// drop does, and held near the text area's bottom edge scrolls the
// document after the delay, until it leaves.
// A drag from another program sounds its start once and its drop when the
// text is in.
TEST_F(DocDropTargetTest, TheDragsStartAndItsDropAreHeard) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    CreateSoundManager();
    const std::string scheme = qrv::test::SandboxFile("drag.qsn");
    // The scheme file has to be written before LoadScheme reads it.
    std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(
        {{"STARTDRAG", qrv::test::SilentWave(1)}, {"DRAGDROP", qrv::test::SilentWave(1)}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    // Reads the log afresh on each call and counts the entries equal to the whole text, such as
    // "sound event 10000".
    const auto sounded = [](const char* event) {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), AnsiString("sound event ") + event);
    };
    TDragData data = Drag({{"text/plain", "words"}}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    const RECT text = form_->TextRect;
    data.Point = POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_MOVE);
    // A move after entering must not sound the start again, so the count below stays 1.
    form_->DropTarget.DragOver(data);
    EXPECT_EQ(sounded("10000"), 1);
    EXPECT_EQ(sounded("10020"), 0);
    form_->DropTarget.Drop(data);
    EXPECT_NE(MainText().find("words"), std::string::npos);
    EXPECT_EQ(sounded("10000"), 1);
    EXPECT_EQ(sounded("10020"), 1);
    FreeSoundManager();
}

TEST_F(DocDropTargetTest, ADragNearTheBottomEdgeScrollsAndTheStatusBarSaysWhatADropDoes) {
    std::string rtf = "{\\rtf1\\ansi ";
    // Two hundred paragraphs give the document room to scroll below the window.
    for (int i = 0; i < 200; ++i) rtf += "Line of text\\par ";
    Open(rtf + "}");
    Options.Edit.Flags |= 0x1;
    TDragData data = Drag({{"text/plain", "words"}}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    const RECT text = form_->TextRect;
    data.Point = POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_MOVE);
    EXPECT_NE(form_->State & dsDragStatusShown, 0u);
    EXPECT_EQ(form_->State & dsAutoScroll, 0u) << "the middle of the window does not scroll";
    // Two pixels above the bottom of the text area, against the middle used before.
    data.Point = POINT{text.left + 40, text.bottom - 2};
    form_->DropTarget.DragOver(data);
    EXPECT_NE(form_->State & dsAutoScroll, 0u) << "near the bottom edge the auto-scroll is armed";
    const Integer before = doc_->ScrollOrigin.y;
    // Past the delay the timer's step scrolls down.
    form_->AutoScrollStart -= 1000;
    form_->AutoScrollStep();
    EXPECT_GT(doc_->ScrollOrigin.y, before);
    form_->DropTarget.DragLeave();
    EXPECT_EQ(form_->State & (dsAutoScroll | dsOleDrag | dsDragStatusShown), 0u) << "leaving ends the scrolling";
}

}  // namespace
