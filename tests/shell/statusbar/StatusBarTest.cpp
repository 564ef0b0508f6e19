/*
 * Checks the status bar against a real open document: section texts, hints, layout, painting,
 * mouse handling and commands. The usual path is to change the document or the global Options,
 * call UpdatePanels to refill the sections, call Layout to place them, and only then read
 * rectangles, click or paint. Word and character counts need RefreshCounts before UpdatePanels,
 * because the bar takes them apart from the other texts. Dialogs and menus are answered from a
 * queue filled beforehand, and commands are observed through a log. Options and the managers are
 * global, so a change that SetUp does not reset lasts into the next test unless it is put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/app/SharedManagers.h"
#include "language/SpellcheckManager.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"
#include "platform/text/CodePage.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/windows/GoToTargets.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/statusbar/StatusBar.h"
#include "shell/settings/WritingTargetForm.h"
#include "shell/statusbar/ContextPanel.h"
#include "shell/statusbar/CustomizeStatusBarForm.h"
#include "tests/commands/CommandTestSupport.h"
#include "platform/gui/Bitmap.h"
#include "tests/common/GoldenPicture.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

using qrv::test::SandboxFile;
using qrv::test::TCommandLog;

namespace {

// Bit i stands for section i. The tests build their masks from this value, so a section added to
// the bar is switched on here without further change.
constexpr LongWord AllSections = (1u << TStatusBar::SectionCount) - 1;

// Gives each test a fresh bar and one open document whose text is "Some text": 9 bytes, 2 words, 8
// characters without the space. Many expected values below are derived from these numbers, so
// changing the text changes them too. The bar is a member and is destroyed after TearDown, when
// the documents are closed and the shared managers freed.
struct TStatusBarFixture : ::testing::Test {
    void SetUp() override {
        // The shared objects, the glyph strip of the icons among them.
        CreateSharedManagers();
        // The queue of answers is global; one left by an earlier test would otherwise answer this
        // test's first dialog.
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        // Set anew for each test, which is why tests may switch sections off and leave the mask
        // changed.
        Options.View.SBarPanels = static_cast<Integer>(AllSections);
        const std::string path = SandboxFile("a.txt");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before OpenDocument reads it.
        std::ofstream(path, std::ios::binary) << "Some text";
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a commandLog that was not made.
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.ActiveDoc;
        commandLog = std::make_unique<TCommandLog>(doc);
    }
    void TearDown() override {
        // The log was made on the document, so it goes before the documents are closed.
        commandLog.reset();
        d.CloseAll();
        // An answer still queued means that a dialog or menu the test counted on did not open.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
        FreeSharedManagers();
    }
    // The sum of the widths of the sections in the mask.
    int Widths(LongWord mask) const {
        // The left sections, those before sbDraftView, take one pixel more than their width for
        // the separator after them; the view buttons and the zoom do not. The widths come from the
        // texts, so call UpdatePanels first.
        int w = 0;
        for (int i = 0; i < TStatusBar::SectionCount; ++i) {
            if ((mask & (1u << i)) != 0) w += bar.Panel(i).Width + (i < TStatusBar::sbDraftView ? 1 : 0);
        }
        return w;
    }
    // Needs a Layout before it, and one wide enough: a hidden section has an empty rectangle, and
    // its centre would hit no section.
    POINT CentreOf(int section) const {
        const RECT& r = bar.Panel(section).Rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TDocDispatcher& d = GetDocDispatcher();
    // Owned by the dispatcher, not by the fixture. It dangles after CloseAll, and a test that
    // opens another document must point it there itself.
    TDoc* doc = nullptr;
    TStatusBar bar;
    // The commands that reached their handlers.
    std::unique_ptr<TCommandLog> commandLog;
};

// Sections 0 to 13 stand on the left and are dropped from the highest index down, while the right
// ones keep their place at the bar's right edge. The widths tried are computed from the real
// section widths, so the edge cases hold whatever font the texts are measured with.
TEST_F(TStatusBarFixture, ANarrowBarHidesTheLeftSectionsFromTheLastOneDown) {
    bar.UpdatePanels();
    const LongWord right = AllSections & ~((1u << TStatusBar::sbDraftView) - 1);
    const int rightWidth = Widths(right);
    // Extra is the room left over for the left sections. With exactly their total width nothing is
    // hidden; one pixel less already costs section 13 whole, as sections are not shortened. Room
    // for sections 0 to 11 hides bits 12 and 13, and no room hides all fourteen, (1 << 14) - 1.
    const struct {
        const char* Name;
        int Extra;  // pixels beyond the right sections
        LongWord Hidden;
    } cases[] = {
        {"everything fits", Widths(AllSections & ~right), 0},
        {"one pixel short", Widths(AllSections & ~right) - 1, 1u << 13},
        {"room for sections 0 to 11", Widths((1u << 12) - 1), (1u << 12) | (1u << 13)},
        {"no room at all", 0, (1u << 14) - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int width = rightWidth + c.Extra;
        bar.Layout(width);
        EXPECT_EQ(bar.HiddenMask(), c.Hidden);
        // The view buttons and the zoom stay, against the right edge.
        EXPECT_EQ(bar.Panel(TStatusBar::sbZoom).Rect.right, width);
        EXPECT_GT(bar.Panel(TStatusBar::sbZoomSlider).Rect.right, bar.Panel(TStatusBar::sbZoomSlider).Rect.left);
        for (int i = 0; i < TStatusBar::sbDraftView; ++i) {
            const RECT& r = bar.Panel(i).Rect;
            // The mask and the rectangles have to agree: a left section has a width exactly when
            // its bit in Hidden is clear.
            EXPECT_EQ(r.right > r.left, (c.Hidden & (1u << i)) == 0) << i;
        }
    }
    // Sections switched off take no room.
    Options.View.SBarPanels = static_cast<Integer>(right | 1u);
    // UpdatePanels is not called after the mask changed, so Layout has to read the mask itself.
    // Section 1 collapses although there are 500 pixels to spare, and section 0 starts at the left
    // edge.
    bar.Layout(rightWidth + 500);
    EXPECT_EQ(bar.Panel(1).Rect.right, bar.Panel(1).Rect.left);
    EXPECT_EQ(bar.Panel(0).Rect.left, 0);
}

// Walks one document through its states and reads the texts after each UpdatePanels. The texts are
// a snapshot: a change to the document or the options shows only after the next call.
TEST_F(TStatusBarFixture, TheSectionsDescribeTheActiveDocument) {
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbPageAndSection).Text, "Page 1/1   Sec 1/1");
    EXPECT_EQ(bar.Panel(TStatusBar::sbModified).Text, "");
    EXPECT_EQ(bar.Panel(TStatusBar::sbInsertMode).Text, "Ins");
    EXPECT_EQ(bar.Panel(TStatusBar::sbFileSize).Text, "9 bytes");
    EXPECT_EQ(bar.Panel(TStatusBar::sbZoom).Text, "100%");
    EXPECT_EQ(bar.Icons(), 0);

    doc->SetModified(true);
    doc->SetViewMode(vmDraft);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbModified).Text, "Modified");
    // A draft view has no pages, so only the section part of "Page 1/1   Sec 1/1" remains.
    EXPECT_EQ(bar.Panel(TStatusBar::sbPageAndSection).Text, "Sec 1/1");
    GetCommandManager().OverwriteMode = true;
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbInsertMode).Text, "Ovr");
    // The overwrite mode belongs to the global command manager, not to the bar or the document,
    // and would carry over into later tests.
    GetCommandManager().OverwriteMode = false;
    // Widths only grow, and each holds its text.
    for (int i = 0; i < TStatusBar::SectionCount; ++i) EXPECT_GE(bar.Panel(i).Width, TStatusBar::MinimumWidth(i)) << i;

    // A section switched off is not filled; without a document nothing is.
    Options.View.SBarPanels = static_cast<Integer>(AllSections & ~(1u << TStatusBar::sbZoom));
    // The text "100%" from the earlier update has to be emptied, not merely left unpainted.
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbZoom).Text, "");
    doc->SetModified(false);
    // From here on doc must not be used. TearDown calls CloseAll once more, so that call has to
    // work with no document open.
    d.CloseAll();
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbModified).Text, "");
    EXPECT_EQ(bar.SectionAt(POINT{1, 5}), TStatusBar::NoSection);
}

// Separates the two ways a text gets into the bar: the caret's line is computed by UpdatePanels at
// once, the counts only after RefreshCounts has taken them.
TEST_F(TStatusBarFixture, TheCaretLineAndTheCountsFollowTheCaretAndTheSelection) {
    doc->SetViewMode(vmPrintLayout);
    doc->PaginateAll();
    TDocPosition caret;
    caret.Offset = 5;
    doc->SetCaret(caret, 0);
    bar.UpdatePanels();
    const AnsiString line = bar.Panel(TStatusBar::sbLineAndColumn).Text;
    EXPECT_EQ(line.substr(0, 3), "At ") << line;
    EXPECT_EQ(line.substr(line.size() - 13), "Line 1  Col 6") << line;
    // The counts wait for the idle work, and are taken once per input.
    EXPECT_EQ(bar.Panel(TStatusBar::sbWords).Text, "");
    // "Some text" as a whole has 2 words, 9 characters and 8 without the space. The selection from
    // 0 to 5 holds "Some ", so 1 word, 5 characters and 4 without the space.
    const struct {
        const char* Name;
        Integer SelectionEnd;  // -1: no selection
        const char* Words;
        const char* Chars;
        const char* CharsWithoutSpaces;
    } cases[] = {
        {"the whole document", -1, "Words: 2", "Chars: 9", "Chars: 8"},
        {"a selected word and its space", 5, "Words: 1", "Chars: 5", "Chars: 4"},
    };
    // Stands for the time of the last input. RefreshCounts compares it with the one it counted
    // for, so a new number makes it count and the same number again does not.
    Cardinal input = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.SelectionEnd >= 0) doc->Select(0, 0, 0, c.SelectionEnd, 0);
        EXPECT_TRUE(bar.RefreshCounts(*doc, ++input));
        // The same number a second time: false tells that nothing was counted again. Without this
        // the idle work would recount an unchanged text over and over.
        EXPECT_FALSE(bar.RefreshCounts(*doc, input));
        bar.UpdatePanels();
        EXPECT_EQ(bar.Panel(TStatusBar::sbWords).Text, c.Words);
        EXPECT_EQ(bar.Panel(TStatusBar::sbCharsWithSpaces).Text, c.Chars);
        EXPECT_EQ(bar.Panel(TStatusBar::sbCharsWithoutSpaces).Text, c.CharsWithoutSpaces);
    }
    // Draft views count the lines from the start of the text.
    doc->SetViewMode(vmDraft);
    doc->PaginateAll();
    bar.UpdatePanels();
    // No distance on the page in a draft view, hence no "At " part. The column is still 6, as the
    // selection made last ends at offset 5.
    EXPECT_EQ(bar.Panel(TStatusBar::sbLineAndColumn).Text, "Line 1   Col 6");
    // Counts switched off are not taken; a closed document's are dropped.
    Options.View.SBarPanels = static_cast<Integer>(AllSections & ~0x380u);
    // 0x380 is bits 7, 8 and 9. The input number is new here, so false can only come from the
    // sections being off.
    EXPECT_FALSE(bar.RefreshCounts(*doc, ++input));
    Options.View.SBarPanels = static_cast<Integer>(AllSections);
    // Dropping the counts is what empties the text below: the sections are switched on again, but
    // no RefreshCounts follows before the update.
    bar.ForgetDocument(doc);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWords).Text, "");
}

// Brings up two icons by setting the document's state directly: the flag gives the one, format
// index 4 the other. The picture then checks that each icon keeps its own cell instead of moving
// up into the empty one.
TEST_F(TStatusBarFixture, TheIconsSectionShowsTheSafeCopyAndTheEncryptionInTheirCells) {
    doc->SetFlag(sfOwnsSafeCopy, true);
    doc->WritingTime.Reset();
    const Integer format = doc->FormatIndex;
    doc->FormatIndex = 4;
    doc->SetViewMode(vmPrintLayout);
    doc->PaginateAll();
    // The counts are dropped first so that the next line takes them anew and the golden picture
    // shows the numbers of this document.
    bar.ForgetDocument(doc);
    bar.RefreshCounts(*doc, 1);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Icons(), TStatusBar::siSafeCopy | TStatusBar::siEncrypted);
    // The golden picture has a fixed size, so the width is fixed as well.
    const int width = 1100, height = bar.BarHeight();
    bar.Layout(width);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(width, height);
    bar.PaintTo(picture.Canvas().Handle(), RECT{0, 0, width, height});
    // The first and the third cell hold their icons, the restored copy's
    // cell between them stays empty.
    qrv::test::ExpectGoldenPicture(picture, "tests/shell/golden/status-bar-icons.png");
    // The flag and the format were set without a real copy or an encrypted file behind them, so
    // both go back before TearDown closes the document.
    doc->SetFlag(sfOwnsSafeCopy, false);
    doc->FormatIndex = format;
}

// The picture turns when three things hold together: the check runs, checking as you type is on
// and the bar is visible. The test takes each of them away in turn and expects it to stand still.
TEST_F(TStatusBarFixture, TheSpellingPictureTurnsOnlyWhileABackgroundCheckRuns) {
    // SetUp does not reset SpellFlags, so the test has to put the old value back at its end.
    const Word savedSpellFlags = Options.SpellFlags;
    Options.SpellFlags = 0x1F0;
    bar.SetVisible(true);
    const int width = 1100, height = bar.BarHeight();
    // Paints the whole bar off screen and returns just the pixels of the spelling section, so that
    // two phases can be compared without other sections having a say. The rectangle is read after
    // Layout, which may move it.
    const auto paint = [&] {
        bar.Layout(width);
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, height);
        bar.PaintTo(picture.Canvas().Handle(), RECT{0, 0, width, height});
        const RECT& s = bar.Panel(TStatusBar::sbSpelling).Rect;
        std::vector<COLORREF> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = s.left; x < s.right; ++x) pixels.push_back(picture.Canvas().Pixel(x, y));
        return pixels;
    };
    doc->SpellCheckState = ssRunning;
    bar.UpdatePanels();
    EXPECT_TRUE(bar.SpellingAnimates());
    EXPECT_EQ(bar.SpellPhase(), 0);
    // Six phases, each a picture of its own, then round again.
    std::vector<std::vector<COLORREF>> phases;
    // Each phase is compared with all earlier ones, 15 pairs for six phases, so two equal pictures
    // anywhere in the round are found and not only neighbours. The sixth advance wraps the phase
    // back to 0.
    for (int k = 0; k < 6; ++k) {
        phases.push_back(paint());
        for (int j = 0; j < k; ++j) EXPECT_NE(phases[k], phases[j]) << "phases " << j << " and " << k;
        bar.AdvanceSpellPhase();
    }
    EXPECT_EQ(bar.SpellPhase(), 0);
    EXPECT_EQ(paint(), phases[0]);
    // Leaves the phase at 1 on purpose. Otherwise the check for phase 0 below would hold even if
    // the end of a spelling check did not reset it.
    bar.AdvanceSpellPhase();
    // The check done, the picture stands still and shows the result.
    for (const Byte done : {ssClean, ssMisspellings, ssNoSpellchecker, ssOff}) {
        SCOPED_TRACE(int(done));
        doc->SpellCheckState = done;
        bar.UpdatePanels();
        EXPECT_FALSE(bar.SpellingAnimates());
        EXPECT_EQ(bar.SpellPhase(), 0);
    }
    // Nor does it turn with checking as you type off, or while the bar is
    // hidden.
    doc->SpellCheckState = ssRunning;
    Options.SpellFlags = 0;
    bar.UpdatePanels();
    EXPECT_FALSE(bar.SpellingAnimates());
    Options.SpellFlags = 0x1F0;
    bar.SetVisible(false);
    bar.UpdatePanels();
    EXPECT_FALSE(bar.SpellingAnimates());
    Options.SpellFlags = savedSpellFlags;
}

// A message box switches checking as you type off while it shows; the
// spelling section goes on showing the check behind it, and shows it off
// when it was off before the box.
TEST_F(TStatusBarFixture, TheSpellingSectionShowsTheCheckBehindAMessageBox) {
    const Word savedSpellFlags = Options.SpellFlags;
    // Without the manager nothing would react to the message box, and the state inside it would be
    // unchanged for the wrong reason.
    GetSpellcheckManager();  // made: it watches the message boxes
    doc->SpellCheckState = ssRunning;
    // The two values differ in bit 0x80 alone, the one that says whether checking as you type was
    // on: 0x1F0 has it, 0x170 does not. The section is expected to show ssRunning for the first
    // and 0 for the second.
    for (const Word flags : {Word(0x1F0), Word(0x170)}) {
        SCOPED_TRACE(flags);
        Options.SpellFlags = flags;
        const Byte shown = SpellingSectionState(*doc);
        EXPECT_EQ(shown, (flags & 0x80) != 0 ? ssRunning : 0);
        // Proves that the function below ran. Its own check would otherwise pass unnoticed by not
        // being reached.
        bool asked = false;
        OnNextModalForm([&](HWND) {
            asked = true;
            EXPECT_EQ(SpellingSectionState(*doc), shown);
        });
        // The function and the answer must both be in place before ShowInfoMessage, which returns
        // only once the box has been answered.
        QueueModalAnswer(mrOK);
        ShowInfoMessage("A message.");
        EXPECT_TRUE(asked);
        EXPECT_EQ(SpellingSectionState(*doc), shown);
    }
    Options.SpellFlags = savedSpellFlags;
}

// Paints the bar in each state and compares it with a stored picture. What depends on time or on
// earlier tests is pinned first: the writing time is reset, the spelling state is set by hand and
// the counts are taken with a fixed input number.
TEST_F(TStatusBarFixture, TheBarLooksAsItDidForEachStateOfTheDocument) {
    const struct {
        const char* Picture;
        bool Modified;
        bool Overwrite;
        Byte ViewMode;
        Integer Zoom;
        Integer Progress;  // -1: the sections
        // Unit, amount and baseline, in that order. {2, 4, 1} is unit 2 (words), four wanted,
        // counted from 1, so the 2 words of the text give 2 - 1 = 1 of 4. {2, 10, 5} gives 2 - 5 =
        // -3.
        TWritingTarget Target;
        int Width = 1100;  // the target section needs more room
    } states[] = {
        {"status-bar-plain.png", false, false, vmPrintLayout, 100, -1, {}},
        {"status-bar-modified-overwrite.png", true, true, vmPrintLayout, 100, -1, {}},
        {"status-bar-draft-zoom-150.png", false, false, vmDraft, 150, -1, {}},
        {"status-bar-progress.png", false, false, vmPrintLayout, 100, 7, {}},
        // "Some text" has 2 words: one of four written, and three fewer
        // than when the target was set.
        {"status-bar-target-quarter.png", false, false, vmPrintLayout, 100, -1, {2, 4, 1}, 1280},
        {"status-bar-target-negative.png", false, false, vmPrintLayout, 100, -1, {2, 10, 5}, 1280},
    };
    // The spelling section shows misspellings met; no time was spent writing.
    doc->WritingTime.Reset();
    const Word savedSpellFlags = Options.SpellFlags;
    Options.SpellFlags = 0x1F0;
    doc->SpellCheckState = ssMisspellings;
    for (const auto& s : states) {
        SCOPED_TRACE(s.Picture);
        doc->SetModified(s.Modified);
        GetCommandManager().OverwriteMode = s.Overwrite;
        doc->SetViewMode(s.ViewMode);
        doc->SetZoom(s.Zoom);
        doc->PaginateAll();
        doc->WritingTarget = s.Target;
        // Each state passes the same input number 1, so the counts of the state before have to be
        // dropped or they would count as already taken.
        bar.ForgetDocument(doc);
        bar.RefreshCounts(*doc, 1);
        bar.UpdatePanels();
        // A number other than 0 puts the message and the progress in the place of the sections; 0
        // brings the sections back. It is called in each round because the bar is shared by all
        // states.
        bar.SetMessage(s.Progress >= 0 ? 1 : 0, s.Progress >= 0 ? "Saving..." : "");
        bar.SetProgressMax(20);
        // States without progress carry -1, which is raised to 0. The progress state stands at 7
        // of 20.
        bar.SetProgressPosition(std::max<Integer>(s.Progress, 0));
        const int width = s.Width;
        const int height = bar.BarHeight();
        bar.Layout(width);
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, height);
        bar.PaintTo(picture.Canvas().Handle(), RECT{0, 0, width, height});
        qrv::test::ExpectGoldenPicture(picture, std::string("tests/shell/golden/") + s.Picture);
    }
    GetCommandManager().OverwriteMode = false;
    doc->SetModified(false);
    doc->WritingTarget = TWritingTarget();
    Options.SpellFlags = savedSpellFlags;
}

// The track has two scales that meet in its middle: 10 to 100 percent on the left half, 100 to 500
// on the right. One pixel is therefore worth more zoom on the right, and the way back from a pixel
// is rounded more coarsely there.
TEST_F(TStatusBarFixture, TheZoomSliderMapsZoomsToTheTrackAndBack) {
    bar.UpdatePanels();
    bar.Layout(2000);
    const RECT track = bar.SliderTrack();
    const int middle = track.left + (track.right - track.left) / 2;
    EXPECT_EQ(bar.ThumbCentre(100), middle);
    EXPECT_EQ(bar.ThumbCentre(10), track.left);
    // The thumb moves by half the track's width, rounded down, to either side of the middle. With
    // an odd width the right end is thus one pixel short: a track from 0 to 101 has its middle at
    // 50 and its last thumb position at 100.
    EXPECT_EQ(bar.ThumbCentre(500), track.right - (track.right - track.left) % 2);
    EXPECT_EQ(bar.ZoomAtTrackPoint(middle), 100);
    // Points beyond the ends give the limits, so a drag that leaves the track does not leave the
    // range.
    EXPECT_EQ(bar.ZoomAtTrackPoint(track.left - 5), 10);
    EXPECT_EQ(bar.ZoomAtTrackPoint(track.right + 5), 500);
    // Going there and back keeps a zoom within the slider's rounding.
    for (Integer zoom : {10, 25, 50, 75, 150, 200, 300, 500}) {
        const Integer back = bar.ZoomAtTrackPoint(bar.ThumbCentre(zoom));
        // Zooms read from the track are multiples of 5 below 100 and of 10 from there on. The
        // result may be off by one such step, but has to be a multiple itself.
        EXPECT_NEAR(back, zoom, zoom < 100 ? 5 : 10) << zoom;
        EXPECT_EQ(back % (zoom < 100 ? 5 : 10), 0) << zoom;
    }
    // The parts of the slider.
    const RECT& s = bar.Panel(TStatusBar::sbZoomSlider).Rect;
    const int y = (s.top + s.bottom) / 2;
    EXPECT_EQ(bar.SliderPartAt(POINT{s.left + 1, y}), TStatusBar::zpMinus);
    EXPECT_EQ(bar.SliderPartAt(POINT{s.right - 2, y}), TStatusBar::zpPlus);
    EXPECT_EQ(bar.SliderPartAt(POINT{middle, y}), TStatusBar::zpThumb);
    // The thumb stands in the middle at 100 percent, so a point three pixels from the left end
    // meets the bare track.
    EXPECT_EQ(bar.SliderPartAt(POINT{track.left + 3, y}), TStatusBar::zpTrack);
    EXPECT_EQ(bar.SliderPartAt(POINT{s.left - 3, y}), TStatusBar::NoSection);
}

// A step goes to the next multiple of ten in its direction and not simply ten further: 95 gives
// 100 or 90, and 15 goes out to 10. At 10 and at 500 a step outward leaves the zoom as it is.
TEST_F(TStatusBarFixture, ZoomButtonsStepByTenWithinTheLimits) {
    const struct {
        Integer From;
        bool In;
        Integer To;
    } steps[] = {{100, true, 110}, {100, false, 90}, {10, false, 10}, {500, true, 500},
                 {95, true, 100}, {95, false, 90}, {15, false, 10}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.From) + (s.In ? " in" : " out"));
        doc->SetZoom(s.From);
        bar.StepZoom(s.In);
        EXPECT_EQ(doc->ZoomPercent, s.To);
    }
}

// The repeat is driven by times handed in and not by a running timer, so the test neither waits
// nor depends on the speed of the machine.
TEST_F(TStatusBarFixture, AHeldZoomButtonRepeatsAfter350MsThenEvery50Ms) {
    bar.UpdatePanels();
    bar.Layout(3000);
    doc->SetZoom(100);
    const RECT track = bar.SliderTrack();
    const RECT& slider = bar.Panel(TStatusBar::sbZoomSlider).Rect;
    // Halfway between the end of the track and the end of the section, where the plus button is.
    // The assertion after it guards the point should the slider's layout change.
    const POINT plus{(track.right + slider.right) / 2, (slider.top + slider.bottom) / 2};
    ASSERT_EQ(bar.SliderPartAt(plus), TStatusBar::zpPlus);
    const LPARAM at = MAKELPARAM(plus.x, plus.y);
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    const Cardinal pressed = GetTickCount();
    // Starts the repeat again from a moment the test knows, so that the offsets below are exact.
    bar.StartZoomRepeat(pressed);
    const struct {
        Cardinal After;
        // The first step is due 350 ms after the press, the later ones 50 ms after the step
        // before. 300 is too early and 351 steps; 380 is only 29 ms later, while 402 and 453 each
        // come 51 ms after the last step. Three steps take the zoom from 100 to 130.
        bool Steps;
    } ticks[] = {{300, false}, {351, true}, {380, false}, {402, true}, {453, true}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.After);
        EXPECT_EQ(bar.ZoomRepeatTick(pressed + t.After), t.Steps);
    }
    EXPECT_EQ(bar.ZoomRepeatSteps(), 3);
    EXPECT_EQ(doc->ZoomPercent, 130);
    // The release after repeated steps adds none.
    bar.Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(doc->ZoomPercent, 130);
    // A short press steps once, on the release.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(doc->ZoomPercent, 140);
    // The release has ended the repeat, so even a tick far beyond both delays does nothing.
    EXPECT_FALSE(bar.ZoomRepeatTick(GetTickCount() + 1000));
    doc->SetZoom(100);
}

// Feeds mouse messages to the bar and looks at both results, the document's zoom and the colour
// painted. A part is tinted when the mouse is over it or holds it pressed.
TEST_F(TStatusBarFixture, TheDraggedThumbZoomsAndTheSliderPartUnderTheMouseIsTinted) {
    bar.UpdatePanels();
    bar.Layout(2000);
    doc->SetZoom(100);
    const RECT& slider = bar.Panel(TStatusBar::sbZoomSlider).Rect;
    const int y = (slider.top + slider.bottom) / 2;
    const int width = 2000, height = bar.BarHeight();
    // Paints anew on each call, so the pixel shows the state at that moment. The coordinates are
    // those of the bar, as the picture has the bar's size.
    const auto pixel = [&](int x, int atY) {
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(width, height);
        bar.PaintTo(picture.Canvas().Handle(), RECT{0, 0, width, height});
        return GetPixel(picture.Canvas().Handle(), x, atY);
    };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int minusX = slider.left + 5;
    // Taken before the mouse arrives; without it a sign that is always in the highlight colour
    // would pass the hover check.
    EXPECT_NE(pixel(minusX, y), highlight);
    // The minus button hovered: its sign in the highlight colour.
    bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(minusX, y));
    EXPECT_EQ(pixel(minusX, y), highlight);

    // The thumb pressed and dragged to the right: the zoom follows the
    // cursor, and the thumb, pressed, is tinted where it now is.
    const int thumb = bar.ThumbCentre(100);
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb, y));
    const int to = bar.ThumbCentre(300);
    bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
    // Exact against the bar's own mapping, then within 10 of 300, because the zoom read from the
    // track is rounded.
    EXPECT_EQ(doc->ZoomPercent, bar.ZoomAtTrackPoint(to));
    EXPECT_NEAR(doc->ZoomPercent, 300, 10);
    // Looks where the thumb stands for the rounded zoom, which may be some pixels away from the
    // cursor. The zoom changed during the drag, so the position is computed again.
    EXPECT_EQ(pixel(bar.ThumbCentre(doc->ZoomPercent), y - 2), highlight);
    const Integer dragged = doc->ZoomPercent;
    bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(to, y));
    EXPECT_EQ(doc->ZoomPercent, dragged);
    // A move without the button held zooms nothing.
    bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(bar.ThumbCentre(50), y));
    // The move was to the place of 50 percent. An unchanged zoom shows that the release really
    // ended the drag.
    EXPECT_EQ(doc->ZoomPercent, dragged);
    doc->SetZoom(100);
}

// The bar recognises the double click from two ordinary presses at the same place; no double-click
// message is sent here. The first pair must run nothing, the second runs 6200, the same command as
// a click on the zoom section.
TEST_F(TStatusBarFixture, TheSecondClickOnTheThumbOpensTheZoomDialog) {
    bar.UpdatePanels();
    bar.Layout(2000);
    doc->SetZoom(100);
    const RECT& slider = bar.Panel(TStatusBar::sbZoomSlider).Rect;
    const LPARAM at = MAKELPARAM(bar.ThumbCentre(100), (slider.top + slider.bottom) / 2);
    commandLog->Runs.clear();
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(commandLog->Ids(), std::vector<Integer>{}) << "one click on the thumb is no double click";
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    bar.Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(commandLog->Ids(), std::vector<Integer>{6200});
    // Pressing the thumb without moving it must not change the zoom, or opening the dialog would
    // alter the value it is to show.
    EXPECT_EQ(doc->ZoomPercent, 100);
}

// Goes through both halves of a click: SectionAt has to find the section at its centre, and
// ClickSection has to run its command. The bar is laid out at 3000 pixels so that the sections
// clicked have a rectangle to hit.
TEST_F(TStatusBarFixture, AClickOnASectionRunsItsCommand) {
    bar.UpdatePanels();
    bar.Layout(3000);
    const struct {
        Byte Section;
        Integer Command;  // 0: none
    } clicks[] = {
        {TStatusBar::sbModified, 0},  // nothing to save
        {TStatusBar::sbInsertMode, 3720},
        {TStatusBar::sbLanguage, 12440},
        {TStatusBar::sbWords, 600},
        {TStatusBar::sbFileSize, 600},
        {TStatusBar::sbDraftView, 8100},
        {TStatusBar::sbDraftWrappedView, 8102},
        {TStatusBar::sbPrintLayoutView, 8101},
        {TStatusBar::sbZoom, 6200},
        {TStatusBar::sbWritingTime, 0},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(TStatusBar::SectionName(c.Section));
        // The log collects over the whole test, so it is emptied before each click to hold that
        // click's command alone.
        commandLog->Runs.clear();
        const POINT p = CentreOf(c.Section);
        EXPECT_EQ(bar.SectionAt(p), c.Section);
        bar.ClickSection(c.Section, p);
        EXPECT_EQ(commandLog->Ids(), c.Command == 0 ? std::vector<Integer>{} : std::vector<Integer>{c.Command});
    }
    // A modified document is saved by a click on "Modified".
    doc->SetModified(true);
    commandLog->Runs.clear();
    bar.ClickSection(TStatusBar::sbModified, CentreOf(TStatusBar::sbModified));
    EXPECT_EQ(commandLog->Ids(), std::vector<Integer>{180});
    doc->SetModified(false);
}

// The caret parts open the Go To window on what they show: the page, the
// section (in a draft view, or the right half of the part with more than
// one section) or the line. (Both opened it on its first kind, the page.)
TEST_F(TStatusBarFixture, TheCaretPartsOpenGoToOnThePageTheSectionOrTheLineClicked) {
    // A second document beside the fixture's, so that the cases can switch between one with a
    // single section and one with two.
    const std::string rtf = SandboxFile("two sections.rtf");
    std::ofstream(rtf, std::ios::binary) << "{\\rtf1\\ansi One\\sect Two\\par}";
    ASSERT_TRUE(d.OpenDocument(rtf, fiDetect, 0));
    TDoc* sections = d.ActiveDoc;
    ASSERT_GT(sections->Sections.Count(), 1);
    // The half clicked matters only in a page view with more than one section. With one section
    // the right half still opens on the page, and in a draft view even the left half opens on the
    // section, because no page is shown there.
    const struct {
        const char* Name;
        TDoc* Doc;
        Byte View;
        Byte Section;
        bool RightHalf;
        Byte Kind;
    } cases[] = {
        {"one section, right half", doc, vmPrintLayout, TStatusBar::sbPageAndSection, true, gkPage},
        {"two sections, left half", sections, vmPrintLayout, TStatusBar::sbPageAndSection, false, gkPage},
        {"two sections, right half", sections, vmPrintLayout, TStatusBar::sbPageAndSection, true, gkSection},
        {"draft view", doc, vmDraft, TStatusBar::sbPageAndSection, false, gkSection},
        {"line and column", sections, vmPrintLayout, TStatusBar::sbLineAndColumn, false, gkLine},
    };
    TGoToForm& form = GetGoToForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The bar describes the active document, and its texts decide the widths. So the document
        // and its view come first, then the texts, then the layout, and the rectangle is read
        // last.
        d.Activate(c.Doc);
        c.Doc->SetViewMode(c.View);
        bar.UpdatePanels();
        bar.Layout(3000);
        const RECT& part = bar.Panel(c.Section).Rect;
        // Two pixels inside either edge, clearly in the one half or the other.
        const POINT p{c.RightHalf ? part.right - 2 : part.left + 2, (part.top + part.bottom) / 2};
        bar.ClickSection(c.Section, p);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.Kind(), c.Kind);
        form.Close();
        // The fixture's document appears in two cases, so its view is put back for the next one.
        c.Doc->SetViewMode(vmPrintLayout);
    }
}

// Follows one target from the dialog to the sound. The progress shown is the present count minus
// the baseline, RelativeTo, so the test plays typing by lowering the baseline instead of changing
// the text.
TEST_F(TStatusBarFixture, TheWritingTargetCountsFromWhenItWasSetAndItsSectionShowsTheProgress) {
    Options.Internal.WritingTarget = 500;
    Options.Internal.WritingTargetType = 1;
    Cardinal input = 2000;
    {
        // No target yet: the last amount and unit are offered, switched off.
        TTargetForm form(*doc);
        EXPECT_FALSE(form.ChkBx.Checked());
        EXPECT_FALSE(form.Edt.Enabled());
        EXPECT_EQ(form.Edt.Value(), 500);
        EXPECT_EQ(form.CmbBx.ItemIndex(), 1);
        form.ChkBx.SetChecked(true);
        // The handler is called directly after the box is set, as a click would do; it is what
        // enables the amount and the unit.
        form.ChkBxClick();
        EXPECT_TRUE(form.CmbBx.Enabled());
        form.Edt.SetValue(10);
        form.CmbBx.SetItemIndex(2);
        form.Apply();
    }
    // "Some text": 2 words when it was set.
    EXPECT_EQ(doc->WritingTarget, (TWritingTarget{2, 10, 2}));
    // Applying also stores the amount and the unit as the next offer, which replaces the 500 and 1
    // set above.
    EXPECT_EQ(Options.Internal.WritingTarget, 10);
    EXPECT_EQ(Options.Internal.WritingTargetType, 2);
    bar.RefreshCounts(*doc, ++input);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWritingTarget).Text, "   0 of 10 words   ");
    // Three more words count (as if typed: the baseline three lower); the
    // same unit again keeps the baseline.
    doc->WritingTarget.RelativeTo = -1;
    bar.RefreshCounts(*doc, ++input);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWritingTarget).Text, "   3 of 10 words   ");
    // Words are at 2 - (-1) = 3 of 10, so the target is not reached yet.
    EXPECT_FALSE(bar.TargetReached(*doc));
    {
        TTargetForm form(*doc);
        EXPECT_TRUE(form.ChkBx.Checked());
        form.Edt.SetText("3");  // below the range: OK refuses it
        EXPECT_FALSE(form.Edt.IsValueValid());
        form.Edt.SetValue(20);
        form.Apply();
    }
    // The unit stayed the same, so only the amount changed and the baseline of -1 survived.
    // Resetting it would throw away the three words already counted.
    EXPECT_EQ(doc->WritingTarget, (TWritingTarget{2, 20, -1}));
    {
        // Another unit counts from the text as it is.
        TTargetForm form(*doc);
        form.CmbBx.SetItemIndex(0);
        form.Edt.SetValue(10);
        form.Apply();
    }
    // Unit 0 counts characters without spaces, 8 in "Some text", and that count becomes the new
    // baseline. The progress starts again at 8 - 8 = 0.
    EXPECT_EQ(doc->WritingTarget, (TWritingTarget{0, 10, 8}));
    bar.RefreshCounts(*doc, ++input);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWritingTarget).Text, "   0 of 10 chars   ");
    // Reached, the section shows the target and the target's sound is
    // heard once; a click clears it and opens the dialog (cancelled here).
    CreateSoundManager();
    const std::string scheme = SandboxFile("target.qsn");
    std::ofstream(scheme, std::ios::binary)
        << qrv::test::SchemeFileBytes({{"WRITINGTARGET", qrv::test::SilentWave(1)}});
    // The scheme's path has to be set before LoadScheme, which reads the file it names.
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    const auto targetSounds = [] {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), "sound event 15000");
    };
    // 8 - (-2) = 10 of 10: the target counts as reached at the exact amount, not only beyond it.
    doc->WritingTarget.RelativeTo = -2;
    bar.RefreshCounts(*doc, ++input);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWritingTarget).Text, "   10 of 10 chars   ");
    EXPECT_TRUE(bar.TargetReached(*doc));
    EXPECT_EQ(targetSounds(), 1);
    bar.RefreshCounts(*doc, ++input);
    // The target is still reached and the input number is new, yet the sound is not played a
    // second time.
    EXPECT_EQ(targetSounds(), 1);
    FreeSoundManager();
    // It blinks while the bar shows.
    EXPECT_EQ(bar.Blinking(), bar.Visible());
    bar.SetVisible(true);
    bar.UpdatePanels();
    EXPECT_TRUE(bar.Blinking());
    // Must be queued before the click, which opens the dialog and waits in it.
    QueueModalAnswer(2);
    bar.ClickSection(TStatusBar::sbWritingTarget, POINT{0, 0});
    // The target stays cleared although the dialog was cancelled, since the click clears it before
    // asking.
    EXPECT_FALSE(doc->WritingTarget.IsSet());
    bar.RefreshCounts(*doc, ++input);
    bar.UpdatePanels();
    EXPECT_EQ(bar.Panel(TStatusBar::sbWritingTarget).Text, "");
    EXPECT_FALSE(bar.Blinking());
    EXPECT_FALSE(bar.BlinkPhase());
    // More text removed than added since the target was set: the hint says so.
    const AnsiString note = "you removed more text than added.";
    // 2 words against a baseline of 5 make -3, which brings the note. The baseline of 1 below
    // makes +1, and the note has to go again. The hint is asked for after RefreshCounts, as the
    // progress rests on its counts.
    doc->WritingTarget = TWritingTarget{2, 10, 5};
    bar.RefreshCounts(*doc, ++input);
    EXPECT_NE(bar.SectionHint(TStatusBar::sbWritingTarget, POINT{0, 0}).find(note), AnsiString::npos);
    doc->WritingTarget.RelativeTo = 1;
    bar.RefreshCounts(*doc, ++input);
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbWritingTarget, POINT{0, 0}).find(note), AnsiString::npos);
    doc->WritingTarget = TWritingTarget();
}

// Checks the hint and the popup menu of the sections, first with checking as you type off, then
// with the states that change a hint. The last part runs a menu command through the queue.
TEST_F(TStatusBarFixture, EachSectionExplainsItselfAndRightClicksOpenItsMenu) {
    const Word savedSpellFlags = Options.SpellFlags;
    Options.SpellFlags = 0;
    bar.UpdatePanels();
    bar.Layout(3000);
    const struct {
        Byte Section;
        const char* Hint;
        const char* Menu;
    } cases[] = {
        {TStatusBar::sbPageAndSection, "Caret position in document.\r\rClick to go to another document location.",
         "STATBAR"},
        {TStatusBar::sbModified, "Modified/Unmodified", "STATBAR"},
        {TStatusBar::sbInsertMode, "Insert/Overwrite mode.\r\rClick to toggle.", "STATBAR"},
        {TStatusBar::sbStatusIcons, "", "STATBAR"},
        {TStatusBar::sbSpelling, "Automatic spellchecking disabled.\r\rRight-click for options.", "STATBAR_SPLCHCK"},
        {TStatusBar::sbWords, "Number of words in document.\r\rClick to open the dialog with detailed statistics.",
         "STATBAR"},
        {TStatusBar::sbFileSize, "Document file size.\r\rClick to open the dialog with detailed statistics.",
         "STATBAR"},
        {TStatusBar::sbWritingTime, "Writing time (Hours:Minutes:Seconds).\r\rRight-click for options.",
         "STATBAR_WRITINGDATA"},
        {TStatusBar::sbWritingSpeed,
         "Writing speed.\r\rType more text to make this information available.\r\rRight-click for options.",
         "STATBAR_WRITINGDATA"},
        {TStatusBar::sbZoom, "Zoom level.\r\rClick to open the Zoom dialog.", "STATBAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TStatusBar::SectionName(c.Section));
        EXPECT_EQ(bar.SectionHint(c.Section, CentreOf(c.Section)), c.Hint);
        EXPECT_EQ(bar.SectionMenuName(c.Section), c.Menu);
    }
    // The hints follow the document's state; so does the spelling
    // section's with checking as you type on.
    Options.SpellFlags = 0x1F0;
    const struct {
        Byte State;
        const char* Hint;
    } spelling[] = {
        {ssOff, "Click to start automatic spellchecking"},
        {ssClean, "Automatic spellchecking complete. No misspelling to report"},
        {ssNoSpellchecker, "Automatic spellchecking complete. Some words have no identifiable language (<none> "
                           "marking)\ror belong to a language with no installed spellchecker.\r\rClick to move on "
                           "to the next item"},
        {ssMisspellings, "Automatic spellchecking complete. Potential misspellings detected.\r\rClick to move on to "
                         "the next item"},
        {ssRunning, "Automatic spellchecking in progress"},
    };
    // The spelling state reaches the bar through UpdatePanels, so it is called for each state
    // before the hint is read.
    for (const auto& c : spelling) {
        SCOPED_TRACE(c.State);
        doc->SpellCheckState = c.State;
        bar.UpdatePanels();
        EXPECT_EQ(bar.SpellState(), c.State);
        EXPECT_EQ(bar.SectionHint(TStatusBar::sbSpelling, CentreOf(TStatusBar::sbSpelling)),
                  std::string(c.Hint) + ".\r\rRight-click for options.");
    }
    Options.SpellFlags = savedSpellFlags;
    doc->SetModified(true);
    // No UpdatePanels comes between the change and the hint: this hint looks at the document
    // itself and not at the section's text.
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbModified, CentreOf(TStatusBar::sbModified)),
              "Modified/Unmodified.\r\rClick to save changes.");
    doc->SetModified(false);
    doc->Select(0, 0, 0, 4, 0);
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbWords, CentreOf(TStatusBar::sbWords)),
              "Number of words in selection.\r\rClick to open the dialog with detailed statistics.");
    // The zoom slider's parts, the track with the zoom under the cursor.
    const RECT& s = bar.Panel(TStatusBar::sbZoomSlider).Rect;
    const int y = (s.top + s.bottom) / 2;
    const RECT track = bar.SliderTrack();
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbZoomSlider, POINT{s.left + 1, y}), "Zoom out");
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbZoomSlider, POINT{s.right - 2, y}), "Zoom in");
    // The track's hint has to name the zoom that the same point gives when it is clicked or
    // dragged to, so it is compared with the bar's own mapping.
    EXPECT_EQ(bar.SectionHint(TStatusBar::sbZoomSlider, POINT{track.left + 3, y}),
              "Zoom " + std::to_string(bar.ZoomAtTrackPoint(track.left + 3)) + "%");

    // The bar's menu: its command runs.
    commandLog->Runs.clear();
    // For a menu the queued answer is the command chosen from it, here 644, which then has to
    // arrive in the log.
    QueueModalAnswer(644);
    bar.ShowSectionMenu(TStatusBar::sbZoom, POINT{10, 10});
    EXPECT_EQ(commandLog->Ids(), std::vector<Integer>{644});
}

// The dialog writes each tick into the options at once, so cancelling has to restore them. Both
// cases untick "Words"; they differ only in the answer and in what remains afterwards.
TEST_F(TStatusBarFixture, TheStatusBarDialogShowsEachChangeAtOnceAndCancelPutsThemBack) {
    const Integer opening = Options.View.SBarPanels;
    struct TCase {
        const char* Name;
        int Answer;
        Integer Expected;
    } cases[] = {
        {"cancelled", 2, opening},
        {"accepted", 1, opening & ~(1 << TStatusBar::sbWords)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.View.SBarPanels = opening;
        Integer whileOpen = 0;
        // Runs while the dialog is open. The assertion inside leaves only this function, not the
        // test; whileOpen then stays 0 and the comparison after the dialog fails.
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TCustomizeStatusBar*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            TCheckBox& words = form->Boxes[TStatusBar::sbWords];
            EXPECT_TRUE(words.Checked());
            EXPECT_EQ(words.Caption(), "Words");
            words.SetChecked(false);
            // The handler is called by hand, as it is what carries the changed box over to the
            // options.
            words.OnClick(words);
            whileOpen = Options.View.SBarPanels;
        });
        QueueModalAnswer(c.Answer);
        EXPECT_EQ(RunCustomizeStatusBar(), c.Answer == 1);
        // Checked for both answers: the section was off while the dialog still stood open, before
        // it was accepted or cancelled.
        EXPECT_EQ(whileOpen, opening & ~(1 << TStatusBar::sbWords));
        EXPECT_EQ(Options.View.SBarPanels, c.Expected);
    }
    Options.View.SBarPanels = opening;
}

// Takes the panel from a running count to its closing. Its text carries the formatting and the
// links as control characters, and octal escapes take at most three digits: "\0021" is \002
// followed by a 1.
TEST_F(TStatusBarFixture, TheInstancesPanelCountsTheHighlightedInstancesAndItsLinksAct) {
    const std::string path = SandboxFile("cats.txt");
    std::ofstream(path, std::ios::binary) << "A cat, a dog. Cat and cat.";
    ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
    doc = d.ActiveDoc;
    // No highlight, no panel.
    bar.UpdatePanels();
    EXPECT_FALSE(bar.InstancesPanelShown());
    // Offsets 2 to 5 are the first "cat". The text holds three, the capitalised "Cat" among them,
    // so the final count of 3 also shows that case is ignored.
    doc->Select(0, 2, 0, 5, 0);
    doc->CaptureWordForOccurrences();
    // A count that runs shows only after a few steps, with its marker and
    // no link on the number.
    bar.UpdatePanels();
    EXPECT_FALSE(bar.InstancesPanelShown());
    // Set by hand to bring the count past the delay without counting a long text.
    doc->OccurrenceSteps = 3;
    bar.UpdatePanels();
    ASSERT_TRUE(bar.InstancesPanelShown());
    const std::string links = std::string("        \001\002") + "2\003[\f...\f]\001   \001\002" +
                              "3\003[\f?\f]\001   \001\002" + "4\003[\fX\f]\001";
    EXPECT_EQ(bar.InstancesPanel()->Box().Text,
              qrv::ToWide("The document contains \f1\016255\016 ...  \016\f instance of the selected text." + links,
                          CP_UI));
    // The dots move inside a field of six characters, such as "...   " and "  ... ", so the text
    // keeps its length while they do. Step -1 means the count is finished: the marker goes and the
    // number becomes link 1.
    const struct {
        Integer Count;
        Integer Step;
        const char* Start;
    } running[] = {
        {2, 4, "The document contains \f2\f instances\016255\016...   \016 of"},
        {12, 6, "The document contains \f12\f instances\016255\016  ... \016 of"},
        {7, -1, "The document contains \001\0021\003\f7\001\f instances of"},
    };
    for (const auto& r : running) {
        SCOPED_TRACE(r.Step);
        const std::string start = r.Start;
        EXPECT_EQ(InstancesPanelText(r.Count, false, r.Step).substr(0, start.size()), qrv::ToWide(start, CP_UI));
    }
    while (doc->OccurrencesCounting()) doc->FindOccurrencesFor(1000);
    bar.UpdatePanels();
    ASSERT_TRUE(bar.InstancesPanelShown());
    const THyperBox& box = bar.InstancesPanel()->Box();
    const std::string expected = std::string("The document contains \001\002") + "1\003\f3\001\f instances of the selected text." +
                                 "        \001\002" + "2\003[\f...\f]\001   \001\002" + "3\003[\f?\f]\001   \001\002" +
                                 "4\003[\fX\f]\001";
    EXPECT_EQ(box.Text, qrv::ToWide(expected, CP_UI));
    // The first 35 characters are the words for a header or footer and the \001 that begins the
    // link on the number.
    EXPECT_EQ(InstancesPanelText(3, true, -1).substr(0, 35), qrv::ToWide("The active header/footer contains \001", CP_UI));
    ASSERT_EQ(box.Links.size(), 4u);
    for (std::size_t i = 0; i < box.Links.size(); ++i) EXPECT_EQ(box.Links[i].Id, static_cast<Integer>(i + 1));
    EXPECT_EQ(box.LineCount(), 1);

    // Where it stands: in the gap after the left sections, else over the
    // left sections from the right, else over the right ones, else over
    // the whole bar.
    bar.Layout(5000);
    const int w = bar.InstancesPanel()->Width();
    ASSERT_GT(w, 128);
    int leftEnd = 0;
    // One pixel is added for the separator. The rightmost end is taken over all left sections.
    for (int i = 0; i < TStatusBar::sbDraftView; ++i) leftEnd = std::max<int>(leftEnd, bar.Panel(i).Rect.right + 1);
    EXPECT_EQ(bar.InstancesPanel()->Left(), leftEnd);
    // One narrow section on the left ("Ins"), one wider on the right.
    Options.View.SBarPanels = static_cast<Integer>((1u << TStatusBar::sbZoom) | (1u << TStatusBar::sbInsertMode));
    bar.UpdatePanels();
    const int left = bar.Panel(TStatusBar::sbInsertMode).Width + 1;
    // The second case below rests on this. Were the left section the wider one, the panel would
    // fit over the left sections there and not reach the right ones.
    ASSERT_LT(left, bar.Panel(TStatusBar::sbZoom).Width);
    // The places are tried in order. With w plus the zoom's width, the gap is short by the left
    // section, but from 0 to the zoom there are exactly w pixels. With left + w that room is less
    // than w, as the zoom is wider than the left section, so the panel starts after the left
    // section and covers the zoom. With w - 1 nothing fits, and the panel is cut to the bar's
    // width.
    const struct {
        const char* Name;
        int BarWidth;
        int Left;
        int Right;
    } cases[] = {
        {"over the left sections", w + bar.Panel(TStatusBar::sbZoom).Width, 0, w},
        {"over the right sections", left + w, left, left + w},
        {"over the whole bar", w - 1, 0, w - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bar.Layout(c.BarWidth);
        EXPECT_EQ(bar.InstancesPanel()->Left(), c.Left);
        EXPECT_EQ(bar.InstancesPanel()->Left() + bar.InstancesPanel()->Width(), c.Right);
    }
    Options.View.SBarPanels = static_cast<Integer>(AllSections);

    // The links' hints; Enter adds its line when it selects them too.
    const Integer savedFlags = Options.Edit.Flags;
    EXPECT_EQ(bar.InstancesLinkHint(1), "Click to select all the highlighted instances.");
    Options.Edit.Flags |= efEnterSelectsInstances;
    EXPECT_EQ(bar.InstancesLinkHint(1),
              "Click to select all the highlighted instances.\r\rAlternatively, press the Enter key.");
    Options.Edit.Flags = savedFlags;
    EXPECT_EQ(bar.InstancesLinkHint(2), "Options");
    EXPECT_EQ(bar.InstancesLinkHint(4), "Close");

    // While another program is the active one the panel waits.
    std::unique_ptr<TApp> app;
    // The global application object may not exist in a test run; it is then made here and lives
    // until the end of the test.
    if (App == nullptr) app = std::make_unique<TApp>();
    App->Active = false;
    bar.UpdatePanels();
    // Only the visibility changes. The highlight is kept, which is why the panel returns as soon
    // as the program is active again.
    EXPECT_FALSE(bar.InstancesPanel()->Visible());
    App->Active = true;
    bar.UpdatePanels();
    EXPECT_TRUE(bar.InstancesPanel()->Visible());

    // A message on the bar hides the panel until the sections come back.
    bar.SetMessage(1, "Saving...");
    // Hidden by SetMessage itself, without an UpdatePanels; coming back does take one.
    EXPECT_FALSE(bar.InstancesPanel()->Visible());
    bar.SetMessage(0, "");
    bar.UpdatePanels();
    EXPECT_TRUE(bar.InstancesPanel()->Visible());

    // The count selects the three instances; the close link ends the
    // highlight and the panel goes.
    bar.InstancesLinkClicked(1, POINT{0, 0});
    ASSERT_NE(doc->Selection, nullptr);
    EXPECT_EQ(doc->Selection->GetCount(), 3);
    // Link 1 has turned the highlight into a selection of three parts, so the word is selected and
    // captured again to have a panel to close.
    doc->Select(0, 2, 0, 5, 0);
    doc->CaptureWordForOccurrences();
    while (doc->OccurrencesCounting()) doc->FindOccurrencesFor(1000);
    bar.UpdatePanels();
    EXPECT_TRUE(bar.InstancesPanelShown());
    bar.InstancesLinkClicked(4, POINT{0, 0});
    bar.UpdatePanels();
    // The panel is neither wanted nor visible any more: the close link ends the highlight in the
    // document, and the next update follows it.
    EXPECT_FALSE(bar.InstancesPanelShown());
    EXPECT_FALSE(bar.InstancesPanel()->Visible());
}

}  // namespace
