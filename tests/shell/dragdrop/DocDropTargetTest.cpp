// The document window's drop target, driven with the drag data a desktop
// drag would bring: which drags it takes and with which effect, and what a
// drop of files does to the document.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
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
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

using qrv::test::SandboxFile;

// The tests call the form's DropTarget directly with drag data built by hand, in the order a
// desktop would: DragEnter, DragOver, then Drop or DragLeave. The document and its window come
// from the base fixture; the sound and status bar fixtures below build on this one.
class DocDropTargetTest : public qrv::test::DocWindowFixture {
protected:
    // The left button is always down, as in a real drag, and keys adds to it. The point is a fixed
    // one in the window; tests that care where the drop lands set Point afterwards.
    TDragData Drag(TClipboardEntries entries, UINT keys, Cardinal allowed) const {
        TDragData data;
        data.Entries = std::move(entries);
        data.Point = POINT{20, 20};
        data.Keys = MK_LBUTTON | keys;
        data.Allowed = allowed;
        return data;
    }
    std::string MainText() const {
        TDocRange range;
        // The range ends one short of the last paragraph's length, which leaves out its end mark,
        // so a document of one paragraph reads as just "Alpha".
        const Integer last = doc_->StoryCounts[stMain] - 1;
        MakeDocRange(0, 0, last, doc_->GetParLength(last) - 1, range);
        return WideToUtf8(doc_->GetRangeTextW(range, 0));
    }
    // The main story's paragraphs, "|" between them.
    std::string Paragraphs() const {
        // Each paragraph is read as a range of its own, again without its end mark, so that the
        // separator is the "|" put in here.
        std::string out;
        for (Integer i = 0; i < doc_->StoryCounts[stMain]; ++i) {
            TDocRange range;
            MakeDocRange(i, 0, i, doc_->GetParLength(i) - 1, range);
            out += (i > 0 ? "|" : "") + WideToUtf8(doc_->GetRangeTextW(range, 0));
        }
        return out;
    }
};

TEST_F(DocDropTargetTest, TheEffectFollowsTheKeysTheSourceAndTheOption) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    const TClipboardEntries text{{"text/plain", "words"}};
    constexpr Cardinal both = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Keys and Allowed decide the effect together: Ctrl asks for a copy, Ctrl with Shift for a
    // move, but a source that allows only a copy gets a copy with no key held at all.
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
        {"the window's own drag is left to it in the window", text, 0, both, true, true, DROPEFFECT_NONE},
    };
    for (const TCase& c : cases) {
        // Bit 0x1 is the option that lets the window take drags. The other flags are kept, and the
        // bit is set or cleared for each case, so that the case with the option off does not spill
        // into the next ones.
        Options.Edit.Flags = c.OptionOn ? (Options.Edit.Flags | 0x1) : (Options.Edit.Flags & ~0x1);
        TDragData data = Drag(c.Entries, c.Keys, c.Allowed);
        // Only the source window is set, without dsDragSource in the form's state; the test of a
        // drag brought back from the desktop sets both, and there the drag is taken.
        if (c.FromThisWindow) data.SourceWindow = form_->Handle();
        EXPECT_EQ(form_->DropTarget.DragEnter(data), c.Effect) << c.Why;
        // The source hears the answer to every move, so DragOver has to agree with DragEnter for
        // the same data.
        EXPECT_EQ(form_->DropTarget.DragOver(data), c.Effect) << c.Why;
        form_->DropTarget.DragLeave();
        // These state bits must be gone after a refused drag as well as after an accepted one, or
        // the next drag would start with leftovers.
        EXPECT_EQ(form_->State & (dsOleDrag | dsDropCaret), 0u) << c.Why;
    }
    // While a modal window runs (the top-level window disabled) nothing
    // drops, and the document stays as it was.
    Options.Edit.Flags |= 0x1;
    const TDragData data = Drag(text, 0, both);
    EnableWindow(host_.Handle(), false);
    EXPECT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
    // Drop is called although DragEnter refused: it has to check for the disabled window itself
    // and not count on the caller.
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_NONE);
    EnableWindow(host_.Handle(), true);
    EXPECT_EQ(MainText(), "Alpha");
}

TEST_F(DocDropTargetTest, FilesDroppedWithCtrlBecomeLinksThatOneUndoTakesAway) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    // The test writes none of these files, as a link is made from the path alone.
    const std::string a = SandboxFile("a.txt"), b = SandboxFile("b.txt"), c = SandboxFile("c.txt");
    const TDragData data =
        Drag({{"text/uri-list", "file://" + a + "\r\nfile://" + b + "\r\nfile://" + c + "\r\n"}}, MK_CONTROL,
             DROPEFFECT_COPY | DROPEFFECT_MOVE);
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    // One field for each dropped file. Their results stand in the order of the list with a single
    // space between them.
    EXPECT_EQ(doc_->Fields.Count(), 3);
    const std::string text = MainText();
    EXPECT_NE(text.find(a + " " + b + " " + c), std::string::npos) << text;
    // A single undo has to remove all three links, so the whole drop must be recorded as one step.
    doc_->Undo(true);
    EXPECT_EQ(doc_->Fields.Count(), 0);
    EXPECT_EQ(MainText(), "Alpha");
}

TEST_F(DocDropTargetTest, FilesDroppedWithoutCtrlGoInWithTheirContents) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string a = SandboxFile("a.txt"), b = SandboxFile("b.txt");
    std::ofstream(a, std::ios::binary) << "First file";
    std::ofstream(b, std::ios::binary) << "Second file";
    const TDragData data = Drag({{"text/uri-list", "file://" + a + "\r\nfile://" + b + "\r\n"}}, 0,
                                DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Which effect is offered while the drag hovers is left open here; only the answer to the drop
    // is fixed.
    ASSERT_NE(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
    // The source is told of a copy even though it allowed a move. A move would let it delete the
    // original files, whose text is now only duplicated in the document.
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    const std::string text = MainText();
    EXPECT_NE(text.find("First file"), std::string::npos) << text;
    EXPECT_NE(text.find("Second file"), std::string::npos) << text;
    // Both files went in as one step, so one undo brings back the document as it was opened.
    doc_->Undo(true);
    EXPECT_EQ(MainText(), "Alpha");
}

// Desktop links among the dropped files stand for what they point to: a
// file link for its file, a web link (when contents go in) for a file of
// its address; a link that says nothing is left out.
TEST_F(DocDropTargetTest, DroppedDesktopLinksStandForWhatTheyPointTo) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string doc = SandboxFile("linked.txt");
    std::ofstream(doc, std::ios::binary) << "Linked content";
    // Writes a desktop link with the same head each time; the body is its URL line, or nothing for
    // the link without an address.
    const auto link = [](const char* name, const std::string& body) {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << "[Desktop Entry]\nType=Link\nName=Link\n" << body;
        return path;
    };
    const std::string fileLink = link("file.desktop", "URL=file://" + doc + "\n");
    const std::string webLink = link("web.desktop", "URL=https://example.org/page\n");
    const std::string empty = link("empty.desktop", "");
    // Puts the files into a text/uri-list the way a desktop sends them, each address on a line of
    // its own ended by CR LF.
    const auto dropOf = [&](const std::vector<std::string>& files) {
        std::string list;
        for (const std::string& f : files) list += "file://" + f + "\r\n";
        return Drag({{"text/uri-list", list}}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    };
    using TMode = TDocDispatcher::TDropMode;
    // The mode matters to the result only in part: a file link gives its file whether it is opened
    // or linked, and a web link stays the .desktop file itself in both. Replacing a web link by
    // its address happens when contents go in, which the real drop below covers.
    const struct {
        const char* Why;
        std::string Dropped;
        TMode Mode;
        std::vector<AnsiString> Names;
    } cases[] = {
        {"a file link opens its file", fileLink, TDocDispatcher::dmOpen, {doc}},
        {"a link to a file links to the file", fileLink, TDocDispatcher::dmLinks, {doc}},
        {"a web link is opened as itself", webLink, TDocDispatcher::dmOpen, {webLink}},
        {"a link to a web link links to it", webLink, TDocDispatcher::dmLinks, {webLink}},
        {"a link that says nothing is left out", empty, TDocDispatcher::dmOpen, {}},
        {"a plain file is itself", doc, TDocDispatcher::dmContents, {doc}},
    };
    // The whole list is compared, so the link without an address must give an empty list and not
    // an empty name. No window or document takes part in this call.
    for (const auto& c : cases) EXPECT_EQ(TDocDispatcher::GetDroppedFileNames(dropOf({c.Dropped}), c.Mode), c.Names) << c.Why;
    // The contents of both links go in: the file's text and the address.
    const TDragData data = dropOf({fileLink, webLink});
    ASSERT_NE(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    const std::string text = MainText();
    EXPECT_NE(text.find("Linked content"), std::string::npos) << text;
    EXPECT_NE(text.find("https://example.org/page"), std::string::npos) << text;
    // The link files' own text must not have gone in beside what they point to.
    EXPECT_EQ(text.find("[Desktop Entry]"), std::string::npos) << text;
}

// The window's text drag handed to the desktop and brought back: it
// drops as the window's own drag would, moved (or copied with Ctrl) as one
// step, and the source is told a copy so that it deletes nothing more; a
// drop into the selection itself only puts the caret there.
TEST_F(DocDropTargetTest, TheWindowsOwnDragBroughtBackFromTheDesktopMovesTheTextThere) {
    Options.Edit.Flags |= 0x1;
    const struct {
        const char* Why;
        UINT Keys;
        // With -1 the drop goes to character 2 of the first line, which lies inside the selection
        // of characters 0 to 6.
        Integer DropAt;  // a character of the second paragraph, -1: in the selection
        const char* After;
    } cases[] = {
        {"moved", 0, 5, "beta|GammaAlpha "},
        {"copied with Ctrl", MK_CONTROL, 5, "Alpha beta|GammaAlpha "},
        {"let go on the selection", 0, -1, "Alpha beta|Gamma"},
    };
    // Opened once for all the cases: each starts from the same text because the one before undid
    // its drop, or changed nothing.
    Open("{\\rtf1\\ansi Alpha beta\\par Gamma\\par}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // The selection is "Alpha " with its space, the same text as the drag data below. Moved to
        // character 5 of "Gamma", it leaves "beta" and gives "GammaAlpha ".
        doc_->Select(0, 0, 0, 6, 0);
        TLine* line = c.DropAt < 0 ? LineOf(0) : LineOf(1);
        TDragData data = Drag({{"text/plain", "Alpha "}}, c.Keys, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        data.SourceWindow = form_->Handle();
        data.Point = ToClient(POINT{EdgeX(line, c.DropAt < 0 ? 2 : c.DropAt), MidY(line)});
        // The form recognises its own drag by this state bit together with the source window. It
        // is set by hand, as no drag was started through the mouse, and cleared after the drop so
        // that the next case starts without it.
        form_->State |= dsDragSource;
        EXPECT_NE(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE);
        form_->DropTarget.DragOver(data);
        EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
        form_->State &= ~dsDragSource;
        EXPECT_EQ(Paragraphs(), c.After);
        // The drop on the selection made no step, so there is nothing to undo in that case.
        if (c.DropAt >= 0) {
            doc_->Undo(true);
            EXPECT_EQ(Paragraphs(), "Alpha beta|Gamma") << "one step";
        }
    }
}

// A clip dragged from the Clip Library page: taken as a copy, and the
// drop puts the recent clip in at the drop point with its formats.
TEST_F(DocDropTargetTest, AClipDraggedFromTheClipLibraryGoesInAtTheDrop) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    const std::string clip = SandboxFile("Greeting.rtf");
    std::ofstream(clip, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0{\\b Warm} \\par}";
    // Options is shared by the whole test program, so the recent clip is put back at the end.
    const AnsiString saved = Options.ClipLib.RecentClip;
    // The drop inserts the recent clip, so the option names the same file as the drag data.
    Options.ClipLib.RecentClip = clip;
    const TDragData data = Drag({{ClipLibraryDragType(), clip}}, 0, DROPEFFECT_COPY);
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.Drop(data), DROPEFFECT_COPY);
    const std::string text = MainText();
    EXPECT_NE(text.find("Warm"), std::string::npos) << text;
    const Integer at = static_cast<Integer>(text.find("Warm"));
    TCharFormat f;
    // The offset found in the UTF-8 text serves as a character position only because the text is
    // plain ASCII and the drop lands in the first paragraph. One further on is inside the bold
    // word, clear of its edge with the text before.
    doc_->GetCharFormatAtPos(0, at + 1, f);
    EXPECT_EQ(f[csBold], 1);
    // Another program's data of that kind (another process's number) is
    // refused.
    const TDragData foreign = Drag({{"application/x-qrv-cliplib-1", clip}}, 0, DROPEFFECT_COPY);
    EXPECT_EQ(form_->DropTarget.DragEnter(foreign), DROPEFFECT_NONE);
    // The target is told that the drag has left even after a refusal, as a desktop would do.
    form_->DropTarget.DragLeave();
    Options.ClipLib.RecentClip = saved;
}

}  // namespace

namespace {

// A scheme that logs the drag's start and its drop, and how often each was
// heard.
class DragSoundsTest : public DocDropTargetTest {
protected:
    // The scheme has to be named in the settings before LoadScheme reads it. It holds a sound for
    // PASTE too: without one, finding no paste sound in the log would prove nothing about the drop
    // keeping it silent.
    void SetUp() override {
        DocDropTargetTest::SetUp();
        CreateSoundManager();
        const std::string scheme = qrv::test::SandboxFile("drag.qsn");
        std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(
            {{"STARTDRAG", qrv::test::SilentWave(1)}, {"DRAGDROP", qrv::test::SilentWave(1)},
             {"PASTE", qrv::test::SilentWave(1)}});
        GetSoundManager()->Settings.SoundScheme = scheme;
        GetSoundManager()->LoadScheme();
    }
    void TearDown() override {
        // The sound manager goes before the window, the reverse of the order in SetUp.
        FreeSoundManager();
        DocDropTargetTest::TearDown();
    }
    // Counts the log lines that match exactly "sound event " and the given id. The log is read
    // anew each time and covers everything so far, so the counts add up over a test and a repeated
    // sound shows as 2.
    static long Sounded(const char* event) {
        const std::vector<AnsiString> log = ReadShellLog();
        return static_cast<long>(std::count(log.begin(), log.end(), AnsiString("sound event ") + event));
    }
};

// A drag from another program comes in without the drag's start sound;
// its drop is heard once the text is in, the paste that puts it there
// silent.
TEST_F(DragSoundsTest, AnotherProgramsDragStartsSilentlyAndItsDropIsHeard) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    TDragData data = Drag({{"text/plain", "words"}}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    const RECT text = form_->TextRect;
    // The middle of the text area keeps the drag away from the edges, where hovering would arm the
    // auto-scroll.
    data.Point = POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_MOVE);
    form_->DropTarget.DragOver(data);
    EXPECT_EQ(Sounded("10000"), 0);
    form_->DropTarget.Drop(data);
    EXPECT_NE(MainText().find("words"), std::string::npos);
    // Checked again after the drop, since the start sound must not come late either.
    EXPECT_EQ(Sounded("10000"), 0);
    EXPECT_EQ(Sounded("10020"), 1);
    EXPECT_EQ(Sounded("2340"), 0) << "the drop's paste sounded";
}

// The window's own drag of its selection: its start is heard at the first
// move that shows the drop mark, not at the later ones, and its drop when
// the text has moved.
TEST_F(DragSoundsTest, TheWindowsOwnDragSoundsItsStartOnceAndItsDrop) {
    Open("{\\rtf1\\ansi Alpha beta\\par Gamma\\par}");
    Options.Edit.Flags |= 0x1;
    // Five characters, "Alpha" without the space after it, which is why the first paragraph is
    // left as " beta" at the end.
    doc_->Select(0, 0, 0, 5, 0);
    TLine* first = LineOf(0);
    TLine* second = LineOf(1);
    // The press is at character 2, inside the selection, so that it can begin a drag and does not
    // just set the caret.
    form_->WMLButtonDown(ToClient(POINT{EdgeX(first, 2), MidY(first)}), MK_LBUTTON);
    EXPECT_EQ(Sounded("10000"), 0) << "a press alone is no drag";
    // Four moves over the second line, each at another character: the start sound belongs to the
    // first that shows the drop mark, so the count stays at 1.
    for (Integer i = 1; i <= 4; ++i) form_->WMMouseMove(ToClient(POINT{EdgeX(second, i), MidY(second)}), MK_LBUTTON);
    EXPECT_EQ(Sounded("10000"), 1);
    form_->WMMouseMove(ToClient(POINT{EdgeX(second, 5), MidY(second)}), MK_LBUTTON);
    form_->WMLButtonUp(ToClient(POINT{EdgeX(second, 5), MidY(second)}), 0);
    EXPECT_EQ(Sounded("10000"), 1);
    EXPECT_EQ(Sounded("10020"), 1);
    EXPECT_EQ(Paragraphs(), " beta|GammaAlpha");
}

// The status bar tells what a drop would do while a drag is over the
// window, and goes back to its panels when the drag ends.
class DragStatusTest : public DocDropTargetTest {
protected:
    // The messages appear on the main form's status bar, so these tests need a real main form,
    // shown, laid out and registered as the global one. The dispatcher is pointed at the fixture's
    // host window, which holds the document window.
    void SetUp() override {
        DocDropTargetTest::SetUp();
        main_ = std::make_unique<TMainForm>();
        main_->SetBounds(0, 0, 800, 600);
        main_->Show();
        main_->ArrangeControls();
        SetMainForm(main_.get());
        GetDocDispatcher().WindowClient = &host_;
    }
    // The base is torn down while the main form still exists. The global pointer is then cleared
    // before the form is destroyed, so that nothing can reach a dead form through it.
    void TearDown() override {
        DocDropTargetTest::TearDown();
        SetMainForm(nullptr);
        main_.reset();
    }
    // Gives the text only while the bar is in mode 2, the one that shows a message. An empty
    // result therefore means that the bar is back at its panels, even if an old message is still
    // stored.
    AnsiString Shown() const {
        const TStatusBar* bar = main_->StatusBar();
        return bar->Mode() == 2 ? bar->Message() : AnsiString();
    }
    std::unique_ptr<TMainForm> main_;
};

TEST_F(DragStatusTest, AnotherProgramsDragSaysMoveCopyOrInsert) {
    Open("{\\rtf1\\ansi Alpha\\par}");
    Options.Edit.Flags |= 0x1;
    constexpr Cardinal both = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const TClipboardEntries text{{"text/plain", "words"}};
    const TClipboardEntries clip{{ClipLibraryDragType(), SandboxFile("Clip.rtf")}};
    const AnsiString move = "Move to where?   Hold the Ctrl key down to copy.";
    struct TCase {
        const char* Why;
        TClipboardEntries Entries;
        UINT Keys;
        Cardinal Allowed;
        AnsiString Message;
    } cases[] = {
        {"text moves by default", text, 0, both, move},
        {"Ctrl alone copies", text, MK_CONTROL, both, "Copy to where?"},
        {"a source that only copies", text, 0, DROPEFFECT_COPY, "Copy to where?"},
        {"a clip goes in as a clip", clip, 0, DROPEFFECT_COPY, "Insert to where?"},
        {"a clip with Ctrl too", clip, MK_CONTROL, both, "Insert to where?"},
    };
    for (const TCase& c : cases) {
        // The drag enters with no extra key and the case's keys are added only for DragOver, so
        // the message has to follow a key pressed while the drag is already over the window.
        TDragData data = Drag(c.Entries, 0, c.Allowed);
        ASSERT_NE(form_->DropTarget.DragEnter(data), DROPEFFECT_NONE) << c.Why;
        data.Keys |= c.Keys;
        form_->DropTarget.DragOver(data);
        EXPECT_EQ(Shown(), c.Message) << c.Why;
        form_->DropTarget.DragLeave();
        // Checked for each case, so that the next message cannot be one left over from the drag
        // before.
        EXPECT_EQ(Shown(), AnsiString()) << c.Why << ": leaving clears the message";
    }
}

TEST_F(DragStatusTest, CtrlSwitchesTheWindowsOwnDragBetweenMoveAndCopy) {
    Open("{\\rtf1\\ansi Alpha beta\\par Gamma\\par}");
    Options.Edit.Flags |= 0x1;
    doc_->Select(0, 0, 0, 5, 0);
    TLine* first = LineOf(0);
    TLine* second = LineOf(1);
    // A press in the selection is not yet a drag, so the bar must stay as it is until the first
    // move.
    form_->WMLButtonDown(ToClient(POINT{EdgeX(first, 2), MidY(first)}), MK_LBUTTON);
    EXPECT_EQ(Shown(), AnsiString());
    const POINT drop = ToClient(POINT{EdgeX(second, 5), MidY(second)});
    form_->WMMouseMove(drop, MK_LBUTTON);
    EXPECT_EQ(Shown(), "Move to where?   Hold the Ctrl key down to copy.");
    // No mouse move comes with the key, so the key handler itself has to work out the effect again
    // and renew the message.
    form_->WMKeyDown(VK_CONTROL);
    EXPECT_EQ(Shown(), "Copy to where?");
    form_->WMKeyUp(VK_CONTROL);
    EXPECT_EQ(Shown(), "Move to where?   Hold the Ctrl key down to copy.");
    // Ctrl is held once more for the release. The drop then copies: "Alpha" stays in the first
    // paragraph and is added after "Gamma".
    form_->WMKeyDown(VK_CONTROL);
    form_->WMLButtonUp(drop, MK_CONTROL);
    EXPECT_EQ(Shown(), AnsiString()) << "the drop clears the message";
    EXPECT_EQ(Paragraphs(), "Alpha beta|GammaAlpha") << "Ctrl held at the drop copies";
}

TEST_F(DocDropTargetTest, ADragNearTheBottomEdgeScrollsAndTheStatusBarSaysWhatADropDoes) {
    std::string rtf = "{\\rtf1\\ansi ";
    // Two hundred lines do not fit the window, so there is text below the bottom edge to scroll
    // to.
    for (int i = 0; i < 200; ++i) rtf += "Line of text\\par ";
    Open(rtf + "}");
    Options.Edit.Flags |= 0x1;
    TDragData data = Drag({{"text/plain", "words"}}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    const RECT text = form_->TextRect;
    data.Point = POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
    ASSERT_EQ(form_->DropTarget.DragEnter(data), DROPEFFECT_MOVE);
    EXPECT_NE(form_->State & dsDragStatusShown, 0u);
    EXPECT_EQ(form_->State & dsAutoScroll, 0u) << "the middle of the window does not scroll";
    // Two pixels above the bottom of the text area, well inside the zone that arms the scrolling.
    data.Point = POINT{text.left + 40, text.bottom - 2};
    form_->DropTarget.DragOver(data);
    EXPECT_NE(form_->State & dsAutoScroll, 0u) << "near the bottom edge the auto-scroll is armed";
    // Taken after DragOver, so that any difference below comes from the scroll step and not from
    // arming it.
    const Integer before = doc_->ScrollOrigin.y;
    // Past the delay the timer's step scrolls down.
    form_->AutoScrollStart -= 1000;
    // The step is called directly instead of waiting for the timer; the start time set back by
    // 1000 makes the delay count as over.
    form_->AutoScrollStep();
    EXPECT_GT(doc_->ScrollOrigin.y, before);
    form_->DropTarget.DragLeave();
    EXPECT_EQ(form_->State & (dsAutoScroll | dsOleDrag | dsDragStatusShown), 0u) << "leaving ends the scrolling";
}

}  // namespace
