// The toolbars tried as a new user would, on a virtual display through the
// X server (xdotool): the program starts with its default bars; the Bold
// button follows the caret into bold text (the band changes in that
// button only); a word selected from the keyboard is given a style typed
// into the style box, bolded by a click on Bold and sized by typing 18 and
// Enter into the size box; saved as RTF the document reads back so. The
// Font color button's drop-down part drops the colour palette, whose keys
// pick Gray for the selected word. Three words copied one after another
// are listed in the Paste button's drop-down, newest first; the last entry
// there, the third-last copy, is pasted into a new paragraph. The zoom box,
// put on the View bar, zooms to a typed 150 %; the Underline button's
// gallery of drawn lines underlines the selected word with a double line.
// Shown on demand, the toolbars come while the pointer touches the top
// edge and stay while it is on them, so Bold can be clicked, and go when
// it leaves for the document. The pointer resting on Bold for more than
// three seconds opens its extended hint beside the Font bar, which goes
// when the pointer leaves; so does the font box's. The browse button of
// the document's vertical scroll bar opens the "Select object" bar;
// Heading clicked there makes
// Ctrl+PgDn go to the next heading. The Format palette button's gallery
// lays "Bold Italic" on the selected word. The size box's open list shows
// the highlighted size beside it, drawn at that size, and Enter sets the
// highlighted size on the selection. While Customize Toolbars is open,
// buttons dragged along the Font bar, off it and from the dialog's
// available commands onto it change the stored bar as dropped;
// the drag from the dialog marks its drop place on the bar; the size box
// dragged before the font box goes there. With one command row the Font
// bar's overflow bar hangs pinned under it, and its Italic dragged before
// its Bold moves there in the stored bar. The Font bar's red border
// dragged widens it, a double click there gives its width back, and the
// width dragged last is stored. Moved to the left edge (View, Toolbars,
// Position), the customised Font bar's outer edge and bottom are red: the
// outer edge dragged widens the column (a hint tells the width meanwhile),
// the bottom dragged a row down gives the bar four rows; at the right edge
// its left edge is the red one and its overflow bar opens to its left.
// With one command row the red right edge of the overflow bar under the
// Font bar widens the bar too.
// Docked in the band after the help bar, the document bar's left edge is
// the red one while customising, and dragged it widens the bar.
// The size box's right edge dragged while customising widens the box.
// With Bold loaded into the Format Brush, Bold and the font box are framed
// red.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/toolbars/ToolbarSettings.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "panels/ClipboardManager.h"
#include "platform/registry/Registry.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// Where the default tool bands put their controls on a 1280-pixel screen
// (small buttons, compact spacing, 96 dpi), from the band's top left
// corner: the Font bar starts at 214 behind the File and Edit bars, the
// Paragraph bar at 339; buttons are 26 pixels square in rows 28 apart
// that start 3 pixels down, the value boxes are centred on the first row.
constexpr int FontBarLeft = 214;
constexpr int ParagraphBarLeft = 339;
struct TBarSpot {
    int X, Y;
};
constexpr TBarSpot BoldButtonSpot{FontBarLeft + 3 + 13, 3 + 28 + 13};
constexpr TBarSpot SizeBoxSpot{FontBarLeft + 80 + 14, 3 + 13};
// The size box's drop-down arrow at its right end.
constexpr TBarSpot SizeArrowSpot{FontBarLeft + 80 + 36, 3 + 13};
constexpr TBarSpot StyleBoxSpot{ParagraphBarLeft + 3 + 40, 3 + 13};
// The style box is 112 pixels wide; its drop-down arrow at its right end.
constexpr TBarSpot StyleArrowSpot{ParagraphBarLeft + 3 + 112 - 8, 3 + 13};
// The third row starts with Highlight and Font color, each a button and
// an 11-pixel drop-down part.
constexpr TBarSpot FontColorArrowSpot{FontBarLeft + 3 + 26 + 11 + 2 + 26 + 5, 3 + 2 * 28 + 13};
constexpr int SmallButtonSize = 26;
// The Format palette button follows Font color; its drop-down part's
// middle lies 34 pixels further.
constexpr TBarSpot PaletteArrowSpot{FontColorArrowSpot.X + 34, FontColorArrowSpot.Y};
// The Edit bar's second row holds Cut, Copy and Paste with its drop-down
// part, whose middle lies 206 pixels from the band's left.
constexpr TBarSpot PasteArrowSpot{206, 3 + 28 + 13};
// The second row of the Font bar: Bold, Italic and Underline with its
// 9-pixel drop-down part, which starts 85 pixels into the bar.
constexpr TBarSpot UnderlineArrowSpot{FontBarLeft + 85 + 4, 3 + 28 + 13};
// The View bar follows the Paragraph and Insert bars; a zoom box put first
// on it is 54 pixels wide.
constexpr int ViewBarLeft = ParagraphBarLeft + 117 + 125;
constexpr TBarSpot ZoomBoxSpot{ViewBarLeft + 3 + 20, 3 + 13};

// The band's top in the main window: the first row of the toolbar face
// (white) under the menu bar. The face runs on where a document window's
// caption strip, were it there, would show its icon's white (from 2 to
// 18) and then the caption's colour.
int ToolbarBandTop(const QImage& screen, const TWindowGeometry& g) {
    for (int y = 5; y < 80; ++y)
        if (ColorAt(screen, g, 4, y) == 0xFFFFFF && ColorAt(screen, g, 20, y) == 0xFFFFFF) return y - 1;
    return -1;
}

// A document of two words.
constexpr const char* kTwoWords = "{\\rtf1\\ansi alpha beta\\par}";
// A person at the program whose toolbars show under the menu: points,
// colours and parts of the tool band read from its top left corner, the
// Customize Toolbars dialog opened and closed.
class TBarsPerson : public TPerson {
public:
    // Starts the program on the file (TPerson::Start) and finds the tool
    // band; false, with the failure added, when none shows under the menu.
    bool StartAtTheBars(const std::string& file, const TStartAs& as = {}) {
        return Start(file, as) && FindsTheBand();
    }
    // The main window's place and the band's top in it as they are now;
    // false, with the failure added, when no toolbars show under the menu.
    bool FindsTheBand() {
        window_ = WindowGeometry(Main());
        top_ = ToolbarBandTop(GrabScreen(), window_);
        if (top_ <= 0) ADD_FAILURE() << "no toolbars under the menu";
        return top_ > 0;
    }
    // The band's top in the main window; the main window's place.
    int Top() const { return top_; }
    const TWindowGeometry& Window() const { return window_; }

    // The colour at the band's point as the screen shows it now.
    int BandColor(int x, int y) const { return ColorAt(GrabScreen(), window_, x, top_ + y); }
    // The part of the band (from its top left corner) as it shows now.
    QImage BandPart(int x, int y, int width, int height) const {
        return GrabScreen().copy(window_.X + x, window_.Y + top_ + y, width, height);
    }
    // Drag (TPerson::Drag) through points of the band.
    void DragOnTheBand(std::vector<POINT> points) const {
        for (POINT& p : points) p.y += top_;
        Drag(Main(), points);
    }
    // A click at the band's point; the mouse moved there and left resting.
    void ClickOnTheBand(int x, int y) const { Click(Main(), x, top_ + y); }
    void MoveOnTheBand(int x, int y) const { MoveTo(Main(), x, top_ + y); }
    // The left button pressed at the band's point and held; let go at
    // another.
    void PressOnTheBand(int x, int y) const { Press(Main(), x, top_ + y); }
    void ReleaseOnTheBand(int x, int y) const { Release(Main(), x, top_ + y); }
    // ClickUntilSomethingShows at the band's point (a drop-down part).
    std::string DropsDown(int x, int y) const { return ClickUntilSomethingShows(Main(), x, top_ + y); }
    // The text typed over all of the box that has the keys, and Enter.
    void TypesOver(const std::string& text, int delay = 80) const {
        Keys("ctrl+a");
        Type(text);
        Keys("Return", delay);
    }

    // StartAtTheBars on a document of two words in the sandbox under the
    // name, and OpensCustomizeToolbars; the dialog, empty (with the
    // failure added) when a step did not show.
    std::string StartsCustomizing(const std::string& name) {
        return StartAtTheBars(TProgramFixture::TextFile(name, kTwoWords)) ? OpensCustomizeToolbars() : std::string();
    }
    // Tools, Customize, Toolbars from the main window; the dialog, empty
    // (with the failure added) when none shows.
    std::string OpensCustomizeToolbars() const {
        const std::string dialog = Open("alt+t u t", "Customize Toolbars", Main());
        if (dialog.empty()) ADD_FAILURE() << "Tools, Customize, Toolbars showed no dialog";
        return dialog;
    }
    // The dialog closed with its keys (OK) and the program with Alt+F4
    // from the main window.
    ::testing::AssertionResult ClosesAndQuits(const std::string& dialog, const std::string& keys) {
        Focus(dialog);
        Keys(keys, 120);
        if (!Closes(dialog)) return ::testing::AssertionFailure() << "OK did not close the dialog";
        Focus();
        if (Quit(60s) != 0) return ::testing::AssertionFailure() << "the program did not end cleanly on Alt+F4";
        return ::testing::AssertionSuccess();
    }

private:
    TWindowGeometry window_;
    int top_ = -1;
};

// The toolbars shown on demand from the program's next start (the
// settings' "View" "Toolbars" 2).
void ShowToolbarsOnDemand() {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true));
    registry.WriteInteger("Toolbars", 2);
}

// A document of three words in Arial.
constexpr const char* kThreeWords = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}";

TEST_F(TProgramFixture, BoldSizeAndStyleFromTheToolbarsReachTheSavedDocument) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "bars.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}}"
        "\\pard\\plain\\s0\\f0\\fs24 alpha {\\b beta} gamma\\par}");
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file, {.ClickInto = POINT{500, 400}}));
    const TWindowGeometry g = person.Window();

    // The caret at the start, then inside "beta": the band differs only in
    // the Bold button, which shows down.
    const int bandHeight = 3 * 28 + 4;
    const auto band = [&] { return person.BandPart(0, 0, g.Width, bandHeight); };
    person.Keys("ctrl+Home");
    QImage before;
    ASSERT_TRUE(WaitUntil([&] {
        before = band();
        return ColorAt(before, {0, 0, before.width(), before.height()}, BoldButtonSpot.X, BoldButtonSpot.Y) != -1;
    }));
    person.Keys("Right Right Right Right Right Right Right Right");
    QImage after;
    ASSERT_TRUE(WaitUntil([&] {
        after = band();
        return after != before;
    })) << "the toolbars did not follow the caret into bold text";
    int left = g.Width, right = -1, upper = bandHeight, lower = -1;
    for (int y = 0; y < bandHeight; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                upper = std::min(upper, y), lower = std::max(lower, y);
            }
    EXPECT_GE(left, BoldButtonSpot.X - SmallButtonSize / 2);
    EXPECT_LT(right, BoldButtonSpot.X + SmallButtonSize / 2);
    EXPECT_GE(upper, BoldButtonSpot.Y - SmallButtonSize / 2);
    EXPECT_LT(lower, BoldButtonSpot.Y + SmallButtonSize / 2);

    // "alpha" selected and bolded by the button, sized 18 in the size box,
    // styled "Quote" in the style box.
    // The style goes first: a style brings its own character formats.
    person.Keys("ctrl+Home shift+ctrl+Right");
    person.ClickOnTheBand(StyleBoxSpot.X, StyleBoxSpot.Y);
    person.TypesOver("Quote");
    person.ClickOnTheBand(BoldButtonSpot.X, BoldButtonSpot.Y);
    person.ClickOnTheBand(SizeBoxSpot.X, SizeBoxSpot.Y);
    person.TypesOver("18");
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    ASSERT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1) << "Bold bolds the selection";
    EXPECT_EQ(f[csSize], 36) << "18 in the size box sets 18 points";
    doc.GetCharFormatAtPos(0, 13, f);
    EXPECT_EQ(f[csBold], 0) << "the rest stays";
    const Integer style = doc.Par(0)->Format[psStyle];
    ASSERT_TRUE(style >= 0 && style < doc.Styles->Count());
    EXPECT_EQ(doc.Styles->Get(style)->DisplayName, "Quote") << "the style box applies the typed style";
    EXPECT_EQ(person.Quit(60s), 0);
}

// A click on Bold while a word's completion is offered ends the offer, as
// any command does: the Enter after it starts a new paragraph instead of
// taking the completion (the list stayed up over the text, and Enter took
// it).
TEST_F(TProgramFixture, AToolbarClickEndsTheOfferedCompletion) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("offer.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
                                                   "\\pard\\plain\\f0\\fs24\\lang1033 \\par}");
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file, {.TestMode = true, .ClickInto = POINT{500, 400}}));
    const std::string before = VisibleWindows("");
    person.Type("An extraordinary day. An extraord", 100);
    // The completion's list is the window that came.
    const std::string offer = person.SeesANewWindow(before);
    ASSERT_FALSE(offer.empty()) << "no completion was offered";
    person.ClickOnTheBand(BoldButtonSpot.X, BoldButtonSpot.Y);
    EXPECT_TRUE(person.Closes(offer)) << "the completion is still offered after the click";
    person.Keys("Return", 150);
    person.Type("Next.", 100);
    EXPECT_TRUE(person.SaveHere()) << "Ctrl+S wrote nothing";
    EXPECT_EQ(person.Quit(), 0);

    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    EXPECT_EQ(MainParagraphs(doc), (std::vector<std::u16string>{u"An extraordinary day. An extraord", u"Next."}));
}

// Ctrl+Shift+S, Ctrl+Shift+P and Ctrl+Shift+F take the keyboard to the
// style, size and font boxes: the name typed then and Enter style the
// caret's paragraph or format the selection, and nothing typed reaches the
// text. (The keys went into the document; P and F did nothing.)
TEST_F(TProgramFixture, CtrlShiftSPAndFTakeTheTypedNamesToTheirBoxes) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "styled.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}}"
        "\\pard\\plain\\s0\\f0\\fs24 alpha beta\\par}");
    TBarsPerson person;
    ASSERT_TRUE(person.Start(file, {.ClickInto = POINT{500, 400}})) << "no document window";
    person.Keys("ctrl+Home");
    person.Keys("ctrl+shift+s", 120);
    // The box's list drops down and takes the name.
    person.TypesOver("Quote", 120);
    person.Keys("ctrl+Home shift+ctrl+Right");
    person.Keys("ctrl+shift+p", 120);
    person.TypesOver("18", 120);
    person.Keys("ctrl+shift+f", 120);
    person.TypesOver("Liberation Mono", 120);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha beta") << "the name went into the text";
    const Integer style = doc.Par(0)->Format[psStyle];
    ASSERT_TRUE(style >= 0 && style < doc.Styles->Count());
    EXPECT_EQ(doc.Styles->Get(style)->DisplayName, "Quote");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csSize], 36) << "18 in the size box sets 18 points";
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_NE(f[csSize], 36) << "the rest stays";
    EXPECT_NE(person.SavedBytes().find("Liberation Mono"), std::string::npos) << "the font box sets the font";
    EXPECT_EQ(person.Quit(60s), 0);
}

// With the toolbars shown on demand, Ctrl+Shift+S brings them and takes
// the keyboard to the style box: the name typed and Enter style the
// caret's paragraph. (Hidden, the band took no key: the name went into the
// text.)
TEST_F(TProgramFixture, CtrlShiftSBringsToolbarsShownOnDemandAndTheirStyleBox) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ShowToolbarsOnDemand();
    const std::string file = TextFile(
        "demand-style.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}}"
        "\\pard\\plain\\s0\\f0\\fs24 alpha beta\\par}");
    TBarsPerson person;
    ASSERT_TRUE(person.Start(file, {.ClickInto = POINT{500, 400}})) << "no document window";
    const TWindowGeometry g = WindowGeometry(person.Main());
    EXPECT_LT(ToolbarBandTop(GrabScreen(), g), 0) << "toolbars while the pointer is in the document";
    person.Keys("ctrl+Home");
    person.Keys("ctrl+shift+s", 120);
    ASSERT_TRUE(WaitUntil([&] { return ToolbarBandTop(GrabScreen(), g) > 0; })) << "Ctrl+Shift+S brought no toolbars";
    person.TypesOver("Quote", 120);
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha beta") << "the name went into the text";
    const Integer style = doc.Par(0)->Format[psStyle];
    ASSERT_TRUE(style >= 0 && style < doc.Styles->Count());
    EXPECT_EQ(doc.Styles->Get(style)->DisplayName, "Quote");
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheFontColorButtonsPalettePicksTheSelectedWordsColour) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("palette.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    person.Keys("ctrl+Home ctrl+shift+Right");
    // A click on the drop-down part shows the palette; clicked again only
    // while none shows (a second click would take it away).
    std::string palette;
    ASSERT_TRUE(WaitUntil([&] {
        person.ClickOnTheBand(FontColorArrowSpot.X, FontColorArrowSpot.Y);
        palette = WaitForWindow("Color palette", 10s);
        return !palette.empty();
    })) << "the Font color button dropped no palette";
    person.Focus(palette);
    // Home is "Auto"; Down under its middle is the fifth swatch, Gray.
    person.Keys("Home Down Return");
    ASSERT_TRUE(person.Closes(palette)) << "Enter in the palette did not pick and close it";
    person.Focus();
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csColor], 0x808080) << "the picked colour is on the word";
    doc.GetCharFormatAtPos(0, 13, f);
    EXPECT_EQ(f[csColor], static_cast<Integer>(0xFF000000u)) << "the rest keeps the automatic colour";
    EXPECT_EQ(person.Quit(60s), 0);
}

// The entries of the clipboard history the program keeps in its folder.
int HistoryEntries() {
    std::error_code error;
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TClipboardManager::HistoryFolder().c_str(), error))
        if (entry.path().extension() == ".dat") ++n;
    return n;
}

TEST_F(TProgramFixture, ThePasteDropDownPastesTheThirdLastCopyFromTheClipboardHistory) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        // The clipboard history is off by default ("Edit" flag 0x800).
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Edit", true));
        registry.WriteInteger("Flags", 0x2095BF | 0x800);
    }
    const std::string file = TextFile("history.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    // Each word copied on its own, once the one before is in the history.
    const char* const selections[] = {"ctrl+Home ctrl+shift+Right", "Right ctrl+shift+Right", "Right shift+End"};
    for (int n = 0; n < 3; ++n) {
        person.Keys(std::string(selections[n]) + " ctrl+c");
        ASSERT_TRUE(WaitUntil([&] { return HistoryEntries() == n + 1; })) << "copy " << n + 1 << " is not in the history";
    }
    person.Keys("ctrl+End Return");
    // The drop-down is a window of its own below the Paste button. Its
    // last entry above "Clear Clipboard History" is the oldest.
    const std::string before = person.DropsDown(PasteArrowSpot.X, PasteArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the Paste button dropped no menu";
    person.Keys("End Up Return");
    ASSERT_TRUE(person.ShowsOnly(before)) << "the menu did not close on Enter";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_EQ(pars.size(), 2u);
    EXPECT_EQ(pars[0], u"alpha beta gamma");
    EXPECT_EQ(pars[1], u"alpha") << "the third-last copy is pasted";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheZoomBoxZoomsAndTheUnderlineGalleryUnderlinesTheSelection) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        // The zoom box is on no bar by default: the View bar is given one
        // first, as Customize Toolbars would.
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        TToolbarSettings bands(0);
        std::vector<Integer>& view = bands.EditBarCommands(5);
        view.insert(view.begin(), 206100);
        bands.Customized = true;
        holder.ToolbarBlocks[0] = bands.Encode();
        holder.SaveToRegistry();
    }
    const std::string file = TextFile("zoom.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    person.Keys("ctrl+Home ctrl+shift+Right");
    // The Underline button's drop-down part shows the gallery; the fourth
    // sample is the double line.
    const std::string before =
        person.DropsDown(UnderlineArrowSpot.X, UnderlineArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the Underline button dropped no gallery";
    person.Keys("Down Down Down Down Return");
    ASSERT_TRUE(person.ShowsOnly(before)) << "the gallery did not close on Enter";
    // A click opens the box's list; 150 names none of its items, so Enter
    // closes the list and zooms to what was typed.
    person.ClickOnTheBand(ZoomBoxSpot.X, ZoomBoxSpot.Y);
    person.TypesOver("150");
    ASSERT_TRUE(person.SaveHere()) << "the document was not saved";
    const std::string saved = person.SavedBytes();
    EXPECT_NE(saved.find("\\viewscale150"), std::string::npos) << "the zoom box zoomed to 150 %";
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csUnderline], 3) << "the gallery's double line is on the word";
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_EQ(f[csUnderline], 0) << "the rest has none";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, ToolbarsShownOnDemandComeAtTheTopEdgeAndGoWhenThePointerLeaves) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    ShowToolbarsOnDemand();
    const std::string file = TextFile("demand.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(person.Main());
    constexpr int menuHeight = 17;
    person.MoveTo(person.Main(), 500, 400);
    EXPECT_LT(ToolbarBandTop(GrabScreen(), g), 0) << "no toolbars while the pointer is in the document";
    person.MoveTo(person.Main(), 500, menuHeight + 1);
    ASSERT_TRUE(WaitUntil([&] { return ToolbarBandTop(GrabScreen(), g) > 0; }))
        << "the toolbars did not come at the top edge";
    ASSERT_TRUE(person.FindsTheBand());
    // On the band they stay: "alpha" bolded from the Bold button.
    person.Keys("ctrl+Home shift+ctrl+Right");
    person.ClickOnTheBand(BoldButtonSpot.X, BoldButtonSpot.Y);
    person.MoveTo(person.Main(), 500, 400);
    ASSERT_TRUE(WaitUntil([&] { return ToolbarBandTop(GrabScreen(), g) < 0; }))
        << "the toolbars did not go when the pointer left";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1) << "Bold was clicked on the band shown on demand";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, ThePointerRestingOnAButtonOpensItsExtendedHintAfterThreeSeconds) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("hint.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    const TWindowGeometry g = person.Window();
    const int top = person.Top();
    person.MoveOnTheBand(BoldButtonSpot.X, BoldButtonSpot.Y);
    const auto rested = std::chrono::steady_clock::now();
    const std::string hint = WaitForWindow("Command hint", 20s);
    ASSERT_FALSE(hint.empty()) << "no extended hint opened";
    EXPECT_GE(std::chrono::steady_clock::now() - rested, 3s) << "the hint opened before three seconds";
    const TWindowGeometry shown = WindowGeometry(hint);
    EXPECT_GT(shown.Width, 0);
    EXPECT_GE(shown.X, g.X + FontBarLeft + 100) << "beside the Font bar, which drops out more commands";
    EXPECT_GE(shown.Y, g.Y + top) << "below the bar's top";
    person.MoveTo(person.Main(), 500, 400);
    EXPECT_TRUE(person.Closes(hint)) << "the hint stayed when the pointer left";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, ThePointerRestingOnTheFontBoxOpensItsExtendedHint) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("boxhint.rtf", kTwoWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    person.MoveOnTheBand(FontBarLeft + 30, 3 + 13);
    const std::string hint = WaitForWindow("Command hint", 20s);
    ASSERT_FALSE(hint.empty()) << "no extended hint opened over the font box";
    person.MoveTo(person.Main(), 500, 400);
    EXPECT_TRUE(person.Closes(hint)) << "the hint stayed when the pointer left";
    EXPECT_EQ(person.Quit(60s), 0);
}

// The middle of the browse button of the vertical scroll bar in the main
// window: the one button at the bar's lower end whose glyph is a 4-pixel
// dark square; {-1, -1} when none shows.
TBarSpot BrowseButtonSpot(const QImage& screen, const TWindowGeometry& g) {
    const auto dark = [&](int x, int y) {
        const int c = ColorAt(screen, g, x, y);
        return c != -1 && ((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110;
    };
    for (int y = g.Height - 5; y > g.Height / 2; --y)
        for (int x = g.Width - 40; x < g.Width - 4; ++x) {
            bool square = true;
            for (int dy = -1; dy <= 4 && square; ++dy)
                for (int dx = -1; dx <= 4 && square; ++dx) {
                    const bool inside = dx >= 0 && dx < 4 && dy >= 0 && dy < 4;
                    square = dark(x + dx, y + dy) == inside;
                }
            if (square) return TBarSpot{x + 2, y + 2};
        }
    return TBarSpot{-1, -1};
}

TEST_F(TProgramFixture, TheBrowseButtonsBarChoosesHeadingsForCtrlPageDown) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "browse.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
        "\\pard\\plain\\s0\\f0\\fs24 Intro text\\par\\pard\\plain\\s0\\f0\\fs24 More text\\par"
        "\\pard\\plain\\s1\\outlinelevel0\\f0\\fs24 Chapter\\par\\pard\\plain\\s0\\f0\\fs24 Body\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    const TWindowGeometry g = WindowGeometry(person.Main());
    const QImage screen = GrabScreen();
    const TBarSpot browse = BrowseButtonSpot(screen, g);
    if (browse.X < 0) screen.save(QString::fromStdString(SandboxFile("browse.png")));
    ASSERT_GE(browse.X, 0) << "no browse button on the vertical scroll bar";
    person.Click(person.Main(), browse.X, browse.Y);
    const std::string bar = WaitForWindow("Select object");
    ASSERT_FALSE(bar.empty()) << "the browse button opened no bar";
    // Heading is the second button of the first row.
    person.Click(bar, 3 + 28 + 13, 3 + 13);
    ASSERT_TRUE(person.Closes(bar)) << "the bar stayed after Heading was chosen";
    person.Focus();
    person.Keys("ctrl+Home ctrl+Next");
    person.Type("New ");
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    ASSERT_EQ(MainParagraphs(doc).size(), 4u);
    EXPECT_EQ(MainParagraphs(doc)[2], u"New Chapter") << "Ctrl+PgDn did not go to the heading";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheFormatPaletteGalleryLaysAFormatOnTheSelectedWord) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("palette.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    person.Keys("ctrl+Home ctrl+shift+Right");
    const std::string before =
        person.DropsDown(PaletteArrowSpot.X, PaletteArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the Format palette button dropped no gallery";
    // The built-in palette: No formatting, Bold, Italic, Bold Italic, ...
    person.Keys("Down Down Down Down Return");
    ASSERT_TRUE(person.ShowsOnly(before)) << "the gallery did not close on Enter";
    TDoc doc(true);
    ASSERT_TRUE(person.SavesAndReadsBack(doc));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1) << "the word is bold";
    EXPECT_EQ(f[csItalic], 1) << "and italic";
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_NE(f[csBold], 1) << "the rest is not";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheSizeBoxsOpenListPreviewsTheSizeUnderThePointerAndSetsTheOneChosen) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("sizes.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    const TWindowGeometry g = person.Window();
    const int top = person.Top();
    // "alpha" selected, then the list dropped.
    person.Keys("ctrl+Home shift+ctrl+Right");
    const std::string before = person.DropsDown(SizeArrowSpot.X, SizeArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the size box dropped no list";
    // Right of the open list (and as high) the preview shows the
    // highlighted size; the next size highlighted, it shows that one.
    const auto preview = [&] {
        const QImage screen = GrabScreen();
        std::vector<std::uint32_t> pixels;
        for (int y = top + 30; y < top + 440; ++y)
            for (int x = FontBarLeft + 130; x < FontBarLeft + 290; ++x) pixels.push_back(ColorAt(screen, g, x, y));
        return pixels;
    };
    const auto inked = [](const std::vector<std::uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0xFFFFFF; });
    };
    std::vector<std::uint32_t> first;
    ASSERT_TRUE(WaitUntil([&] {
        first = preview();
        return inked(first) > 10;
    })) << "no preview beside the list";
    person.Keys("Down");
    EXPECT_TRUE(WaitUntil([&] { return preview() != first; })) << "the preview did not follow the highlight";
    // Enter takes the highlighted size, the one after 12, for the selection.
    person.Keys("Return");
    ASSERT_TRUE(person.ShowsOnly(before)) << "the list stayed open";
    ASSERT_TRUE(SaveWithCtrlS(file)) << "the document was not saved";
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csSize], 28) << "the size chosen in the list sets 14 points";
    doc.GetCharFormatAtPos(0, 8, f);
    EXPECT_EQ(f[csSize], 24) << "the rest stays";
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, TheStyleBoxsOpenListPreviewsTheStyleUnderThePointer) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("styles.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
                                      "{\\s1\\sbasedon0\\b\\f0\\fs28 Big;}{\\s2\\sbasedon0\\i\\f0\\fs20 Small;}}"
                                      "\\f0\\fs24 alpha beta gamma\\par}");
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    const TWindowGeometry g = person.Window();
    const int top = person.Top();
    // A strip from just right of the open list (as wide as the box), where
    // the preview shows.
    const auto strip = [&] {
        const QImage screen = GrabScreen();
        std::vector<std::uint32_t> pixels;
        for (int y = top + 28; y < top + 60; ++y)
            for (int x = ParagraphBarLeft + 3 + 112 + 4; x < ParagraphBarLeft + 400; ++x) pixels.push_back(ColorAt(screen, g, x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> closed = strip();
    const std::string before = person.DropsDown(StyleArrowSpot.X, StyleArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the style box dropped no list";
    std::vector<std::uint32_t> first;
    ASSERT_TRUE(WaitUntil([&] {
        first = strip();
        return first != closed;
    })) << "no preview beside the list";
    person.Keys("Down");
    EXPECT_TRUE(WaitUntil([&] { return strip() != first; })) << "the preview did not follow the highlight";
    // Esc leaves the list and changes nothing: Alt+F4 typed in the box
    // closes the program without asking about changes.
    person.Keys("Escape");
    EXPECT_EQ(person.Quit(60s), 0) << "Esc in the list changed the document";
}

// The tool bands' record as the stored settings hold it.
TToolbarSettings SavedToolBands() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    TToolbarSettings bands(0);
    bands.Decode(holder.ToolbarBlocks[0]);
    return bands;
}

// The Font bar's commands as the stored settings hold them.
auto StoredFontBar() {
    return SavedToolBands().BarCommandList(2);
}

}  // namespace

TEST_F(TProgramFixture, ButtonsDraggedAlongOffAndOntoTheirBarWhileCustomizingAreKeptAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("drag.rtf", kTwoWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    // Under the Font bar, where its overflow and banner drop out.
    const auto belowFontBar = [&] { return person.BandPart(FontBarLeft, 3 * 28 + 8, 140, 60); };
    const QImage document = belowFontBar();
    const std::string dialog = person.OpensCustomizeToolbars();
    ASSERT_FALSE(dialog.empty());
    // The dialog stays open while the bars take the mouse: Italic (right
    // of Bold) pressed selects the Font bar and is dragged onto Bold's left
    // half, before it; then Bold, now second, is dragged off the bar into
    // the document, which takes it off.
    const TBarSpot italic{BoldButtonSpot.X + 28, BoldButtonSpot.Y};
    person.DragOnTheBand({{italic.X, italic.Y}, {italic.X - 10, italic.Y}, {BoldButtonSpot.X - 8, BoldButtonSpot.Y}});
    person.DragOnTheBand({{italic.X, italic.Y}, {italic.X, italic.Y + 40}, {italic.X, italic.Y + 200}});
    EXPECT_TRUE(WaitUntil([&] { return belowFontBar() != document; }))
        << "the Font bar being customised did not drop out its overflow and banner";
    // Bold, now the first of the dialog's available commands, is dragged
    // from its sample bar onto Italic's right half: it comes back after
    // Italic.
    // While it drags, its place on the bar is marked: the pixels right of
    // Italic (beside the frame the pointer gives it) change before the drop.
    const auto italicRow = [&] { return person.BandPart(FontBarLeft + 29, 28 + 6, 3, 20); };
    const QImage unmarked = person.Settled(italicRow);
    ASSERT_FALSE(unmarked.isNull());
    // The dialog's sample bar lies 207, 225 design pixels into it (the
    // dialog is 620 of them wide); its first button 3 pixels further.
    const double scale = WindowGeometry(dialog).Width / 620.0;
    const int sampleX = static_cast<int>(207 * scale) + 3 + 13, sampleY = static_cast<int>(225 * scale) + 3 + 13;
    person.Press(dialog, sampleX, sampleY);
    person.MoveTo(dialog, sampleX, sampleY - 20);
    person.MoveOnTheBand(BoldButtonSpot.X + 4, BoldButtonSpot.Y);
    person.MoveOnTheBand(BoldButtonSpot.X + 8, BoldButtonSpot.Y);
    EXPECT_TRUE(WaitUntil([&] { return italicRow() != unmarked; })) << "the drop place was not marked on the bar";
    // The drop lays the bar out again; the next drag waits until its two
    // top rows no longer show the drag and have settled.
    const auto fontBarRows = [&] { return person.BandPart(FontBarLeft, 0, 140, 2 * 28 + 6); };
    const QImage dragging = fontBarRows();
    person.ReleaseOnTheBand(BoldButtonSpot.X + 8, BoldButtonSpot.Y);
    ASSERT_TRUE(WaitUntil([&] { return fontBarRows() != dragging; })) << "the drop did not lay the bar out again";
    const QImage laidOut = person.Settled(fontBarRows);
    ASSERT_FALSE(laidOut.isNull());
    // The size box pressed and dragged onto the font box's left half goes
    // before it, as a button would; let go once its drop place shows
    // marked (on a loaded machine a press, moves and release arriving
    // together may be taken before the drag starts).
    person.PressOnTheBand(SizeBoxSpot.X, SizeBoxSpot.Y);
    person.MoveOnTheBand(SizeBoxSpot.X - 10, SizeBoxSpot.Y);
    person.MoveOnTheBand(FontBarLeft + 8, SizeBoxSpot.Y);
    EXPECT_TRUE(WaitUntil([&] { return fontBarRows() != laidOut; })) << "the size box's drop place was not marked";
    person.ReleaseOnTheBand(FontBarLeft + 8, SizeBoxSpot.Y);
    // OK (Enter from the list of bars) keeps the changes.
    person.Focus(dialog);
    person.Keys("alt+e Return", 120);
    ASSERT_TRUE(person.Closes(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return belowFontBar() == document; })) << "the Font bar stayed dropped out";
    person.Focus();
    ASSERT_EQ(person.Quit(60s), 0);
    std::vector<Integer> wanted = DefaultBarCommands(2, 0);
    ASSERT_EQ(std::vector<Integer>(wanted.begin(), wanted.begin() + 4), (std::vector<Integer>{212100, 212200, 12120, 12140}));
    // The size box before the font box, Italic first, Bold after it.
    std::swap(wanted[0], wanted[1]);
    std::swap(wanted[2], wanted[3]);
    EXPECT_EQ(StoredFontBar(), wanted);

    // Started again, the changed bar is loaded and stored back as it is.
    ASSERT_TRUE(person.Start(file));
    ASSERT_EQ(person.Quit(60s), 0);
    EXPECT_EQ(StoredFontBar(), wanted);
}

TEST_F(TProgramFixture, AnItemOfTheOverflowBarDraggedOntoItsBarWhileCustomizingMovesThere) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TBarsPerson person;
    const std::string dialog = person.StartsCustomizing("overflow.rtf");
    ASSERT_FALSE(dialog.empty());
    // One command row: the Font bar keeps its two boxes, the rest goes to
    // its overflow bar, which hangs pinned under it once the bar is
    // clicked (selected): Bold, Italic, Underline... in its first row.
    person.Keys("alt+r Down Down Down", 120);
    const auto overflowRow = [&] { return person.BandPart(FontBarLeft, 31, 100, 26); };
    const QImage before = overflowRow();
    person.ClickOnTheBand(SizeBoxSpot.X, SizeBoxSpot.Y);
    ASSERT_TRUE(WaitUntil([&] { return overflowRow() != before; })) << "the Font bar's overflow bar did not show";
    // Italic, the overflow's second item, dragged onto the left half of
    // Bold, its first, goes before it.
    const int row = 31 + 13;
    person.DragOnTheBand({{FontBarLeft + 3 + 28 + 13, row}, {FontBarLeft + 3 + 28, row}, {FontBarLeft + 3 + 5, row}});
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+e Return"));
    std::vector<Integer> wanted = DefaultBarCommands(2, 0);
    std::swap(wanted[2], wanted[3]);
    EXPECT_EQ(StoredFontBar(), wanted);
}

TEST_F(TProgramFixture, TheRedRightEdgeOfTheOverflowBarUnderTheFontBarWidensTheBar) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TBarsPerson person;
    const std::string dialog = person.StartsCustomizing("overflowedge.rtf");
    ASSERT_FALSE(dialog.empty());
    // One command row: the Font bar, selected by a click on its size box,
    // hangs its overflow bar under it, whose right edge is red too.
    person.Keys("alt+r Home", 120);
    person.ClickOnTheBand(SizeBoxSpot.X, SizeBoxSpot.Y);
    const int edge = ParagraphBarLeft - 2;
    const int row = 31 + 13;
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(edge, row) == 0xFF0000; }))
        << "the overflow bar's right edge is not red";
    EXPECT_EQ(person.BandColor(FontBarLeft + 1, row), 0x0000FF) << "its left edge is not blue";
    // Dragged 30 pixels to the right, it widens the bar.
    person.DragOnTheBand({{edge, row}, {edge + 15, row}, {edge + 30, row}});
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(edge + 30, row) == 0xFF0000; }))
        << "the bar did not widen to the dropped edge";
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+o Return"));
    EXPECT_EQ(SavedToolBands().BarWidths[2], TToolbarSettings(0).DefaultBarWidth(2) + 30);
}

TEST_F(TProgramFixture, TheFontBarsRedBorderDraggedWhileCustomizingWidensTheBarAndTheWidthIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TBarsPerson person;
    const std::string dialog = person.StartsCustomizing("wide.rtf");
    ASSERT_FALSE(dialog.empty());
    // The Font bar's right edge, just left of the Paragraph bar, pressed
    // (which selects the bar) and dragged 60 pixels to the right.
    const int edge = ParagraphBarLeft - 2;
    person.DragOnTheBand({{edge, 40}, {edge + 30, 40}, {edge + 60, 40}});
    // A double click on the moved edge gives the bar its default width
    // back; dragged again by 30 pixels, that width is kept.
    const auto shown = [&] { return person.BandPart(FontBarLeft, 0, 200, 90); };
    const QImage wide = person.Settled(shown);
    ASSERT_FALSE(wide.isNull());
    person.DoubleClick(person.Main(), edge + 60, person.Top() + 40);
    ASSERT_TRUE(WaitUntil([&] { return shown() != wide; })) << "the double click left the bar as wide";
    person.DragOnTheBand({{edge, 40}, {edge + 15, 40}, {edge + 30, 40}});
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+e Return"));
    EXPECT_EQ(SavedToolBands().BarWidths[2], TToolbarSettings(0).DefaultBarWidth(2) + 30);
}

// Docked in the toolbar band, the document bar (bar 30, 270 pixels wide)
// ends the strip after the help bar: while customising, its left edge is
// the red one, and dragged 30 pixels to the left it widens the bar.
TEST_F(TProgramFixture, TheDocumentBarsLeftEdgeInTheBandDraggedWhileCustomizingWidensIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TRegistry registry;
        if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true)) {
            registry.WriteInteger("DocBar", 1);
            registry.WriteInteger("DocBarAlign", 0);
        }
    }
    const std::string file = TextFile("farside.rtf", kTwoWords);
    TBarsPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    Xdo("windowmove --sync " + person.Main() + " 0 0 windowsize --sync " + person.Main() + " 1280 1000");
    ASSERT_TRUE(person.FindsTheBand());
    const TWindowGeometry g = person.Window();
    ASSERT_EQ(g.Width, 1280);
    const std::string dialog = person.OpensCustomizeToolbars();
    ASSERT_FALSE(dialog.empty());
    // The press on the left edge selects the bar and grabs the edge.
    const int edge = g.Width - 270 + 1;
    const int row = 40;
    person.PressOnTheBand(edge, row);
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(edge, row) == 0xFF0000; }))
        << "the selected document bar's left edge is not red";
    EXPECT_EQ(person.BandColor(g.Width - 2, row), 0x0000FF) << "its right edge is not blue";
    person.MoveOnTheBand(edge - 15, row);
    person.ReleaseOnTheBand(edge - 30, row);
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(edge - 30, row) == 0xFF0000; }))
        << "the bar did not widen to the dropped edge";
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+o Return"));
    EXPECT_EQ(SavedToolBands().BarWidths[DocumentBarIndex], TToolbarSettings(0).DefaultBarWidth(DocumentBarIndex) + 30);
}

namespace {

// The column of bars at the left edge (small buttons, compact spacing):
// 126 pixels wide, the File and Edit bars of three rows (88 pixels high)
// above the Font bar, the bars overlapping by a pixel.
constexpr int ColumnWidth = 126;
constexpr int ColumnFontBarTop = 2 * 87;
constexpr int ColumnFontBarHeight = 88;

}  // namespace

TEST_F(TProgramFixture, AtTheLeftTheCustomizedBarsRedEdgesSizeTheColumnWidthAndTheBarsRows) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("column.rtf", kTwoWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    const TWindowGeometry g = person.Window();
    const int top = person.Top();
    // View, Toolbars, Position, Left: the bars stand in a column at the
    // left edge; the document starts right of it.
    const auto column = [&] { return person.BandPart(ColumnWidth + 20, 40, 200, 60); };
    const QImage strip = column();
    person.Keys("alt+v b p l", 120);
    ASSERT_TRUE(WaitUntil([&] { return column() != strip; })) << "the toolbars did not move to the left";
    const std::string dialog = person.OpensCustomizeToolbars();
    ASSERT_FALSE(dialog.empty());
    // A click on the Font bar's Bold selects the bar: its outer (right)
    // edge and its bottom turn red.
    const int bold = ColumnFontBarTop + 3 + 28 + 13;
    person.ClickOnTheBand(16, bold);
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(ColumnWidth - 2, bold) == 0xFF0000; }))
        << "the selected bar's outer edge is not red";
    EXPECT_EQ(person.BandColor(40, ColumnFontBarTop + ColumnFontBarHeight - 2), 0xFF0000)
        << "its bottom edge is not red";
    EXPECT_EQ(person.BandColor(1, bold), 0x0000FF) << "its inner edge is not blue";
    // The red right edge dragged 40 pixels to the right widens the column;
    // while it drags a hint tells the width.
    const std::string before = VisibleWindows("");
    person.PressOnTheBand(ColumnWidth - 3, bold);
    person.MoveOnTheBand(ColumnWidth + 17, bold);
    person.MoveOnTheBand(ColumnWidth + 37, bold);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("") != before; })) << "no size hint while the edge drags";
    Xdo("mouseup 1");
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(ColumnWidth + 40 - 2, bold) == 0xFF0000; }))
        << "the column did not widen to the dropped edge";
    // The red bottom edge dragged a row's height down gives the bar a
    // fourth row; while it drags a line marks the new bottom and the bar
    // keeps its size.
    const int bottom = ColumnFontBarTop + ColumnFontBarHeight - 2;
    person.PressOnTheBand(40, bottom);
    person.MoveOnTheBand(40, bottom + 14);
    person.MoveOnTheBand(40, bottom + 28);
    // Four rows end 28 pixels lower; the line stands 3 pixels above that
    // end, black on the white bars.
    // (A pixel either way: the bars overlap by one.)
    const int line = ColumnFontBarTop + ColumnFontBarHeight + 28 - 3;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage screen = GrabScreen();
        return ColorAt(screen, g, 40, top + line) == 0x000000 || ColorAt(screen, g, 40, top + line + 1) == 0x000000;
    })) << "no line while the bottom edge drags";
    EXPECT_NE(person.BandColor(40, bottom + 28), 0xFF0000) << "the bar grew before the edge was let go";
    Xdo("mouseup 1");
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(40, bottom + 28) == 0xFF0000; }))
        << "the bar did not grow by a row";
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+o Return"));
    const TToolbarSettings stored = SavedToolBands();
    EXPECT_EQ(stored.ToolBandWidth, ColumnWidth + 40);
    EXPECT_EQ(stored.BarRows[2], 4);
}

TEST_F(TProgramFixture, AtTheRightTheCustomizedBarsLeftEdgeSizesTheColumnAndItsOverflowOpensToTheLeft) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("right.rtf", kTwoWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    const TWindowGeometry g = person.Window();
    // View, Toolbars, Position, Right: the column stands at the right edge.
    const int column = g.Width - ColumnWidth;
    const auto left = [&] { return person.BandPart(column - 200, 40, 190, 60); };
    const QImage strip = left();
    person.Keys("alt+v b p r", 120);
    ASSERT_TRUE(WaitUntil([&] { return left() != strip; })) << "the toolbars did not move to the right";
    const std::string dialog = person.OpensCustomizeToolbars();
    ASSERT_FALSE(dialog.empty());
    // Bold clicked selects the Font bar: its left edge (the outer one) is
    // red, its right edge blue, and its overflow bar opens left of it.
    const int bold = ColumnFontBarTop + 3 + 28 + 13;
    const QImage beside = person.BandPart(column - 60, ColumnFontBarTop + 10, 50, 20);
    person.ClickOnTheBand(column + 16, bold);
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(column + 1, bold) == 0xFF0000; }))
        << "the selected bar's outer edge is not red";
    EXPECT_EQ(person.BandColor(g.Width - 2, bold), 0x0000FF) << "its inner edge is not blue";
    EXPECT_TRUE(WaitUntil([&] {
        return person.BandPart(column - 60, ColumnFontBarTop + 10, 50, 20) != beside;
    })) << "the overflow bar did not open left of the bar";
    // The red left edge dragged 40 pixels to the left widens the column.
    person.DragOnTheBand({{column + 1, bold}, {column - 19, bold}, {column - 39, bold}});
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(column - 40 + 1, bold) == 0xFF0000; }))
        << "the column did not widen to the dropped edge";
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+o Return"));
    EXPECT_EQ(SavedToolBands().ToolBandWidth, ColumnWidth + 40);
}

TEST_F(TProgramFixture, TheSizeBoxsRightEdgeDraggedWhileCustomizingWidensItAndTheWidthIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TBarsPerson person;
    const std::string dialog = person.StartsCustomizing("box.rtf");
    ASSERT_FALSE(dialog.empty());
    // The size box (42 pixels wide, from 80 pixels into the Font bar)
    // clicked selects the bar; its right edge is then dragged 30 pixels.
    person.ClickOnTheBand(SizeBoxSpot.X, SizeBoxSpot.Y);
    ASSERT_TRUE(WaitUntil([&] { return person.BandColor(ParagraphBarLeft - 2, 40) == 0xFF0000; }))
        << "the Font bar was not selected";
    const int edge = FontBarLeft + 80 + 42 - 2;
    const std::string before = VisibleWindows("");
    person.PressOnTheBand(edge, SizeBoxSpot.Y);
    person.MoveOnTheBand(edge + 15, SizeBoxSpot.Y);
    person.MoveOnTheBand(edge + 30, SizeBoxSpot.Y);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("") != before; })) << "no size hint while the edge drags";
    Xdo("mouseup 1");
    ASSERT_TRUE(person.ClosesAndQuits(dialog, "alt+o Return"));
    EXPECT_EQ(SavedToolBands().GetComboWidth(2, 212200), 42 + 30);
}

TEST_F(TProgramFixture, TheFormatBrushFramesTheButtonsAndBoxesOfTheFormatsItCarriesRed) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("brush.rtf", kThreeWords);
    TBarsPerson person;
    ASSERT_TRUE(person.StartAtTheBars(file));
    // Bold's left edge and the font box's frame, a pixel left of the box.
    const auto boldEdge = [&] { return person.BandColor(FontBarLeft + 3, BoldButtonSpot.Y); };
    const auto boxFrame = [&] { return person.BandColor(FontBarLeft + 2, 3 + 13); };
    EXPECT_NE(boldEdge(), 0xFF0000);
    // With nothing selected, Bold picked from the Format palette's gallery
    // goes into the Format Brush.
    person.Keys("ctrl+Home");
    const std::string before =
        person.DropsDown(PaletteArrowSpot.X, PaletteArrowSpot.Y);
    ASSERT_FALSE(before.empty()) << "the Format palette button dropped no gallery";
    person.Keys("Down Down Return");
    ASSERT_TRUE(person.ShowsOnly(before)) << "the gallery did not close on Enter";
    EXPECT_TRUE(WaitUntil([&] { return boldEdge() == 0xFF0000; })) << "Bold is not framed red";
    EXPECT_EQ(boxFrame(), 0xFF0000) << "the font box is not framed red";
    EXPECT_EQ(person.Quit(60s), 0);
}
