// The toolbars without the main window: the stored toolbar record and its
// edge cases, the numbers the zoom and size boxes accept, a command bar's
// layout of a command list, and a bar's buttons and boxes following the
// document (checked state, the style list, the zoom box running its
// command).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarButton.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/CommandBarCatHintWindow.h"
#include "commands/toolbars/CommandBarExtHintWindow.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/DialogPictureBar.h"
#include "commands/toolbars/PersonalizeForm.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "dialogs/ListGallery.h"
#include "dialogs/format/EditTabFrm.h"
#include "panels/board/BoardPageTable.h"
#include "document/model/AutoList.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/app/HelpManager.h"
#include "foundation/controls/AdvComboBox.h"
#include "foundation/controls/ComboBoxHint.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/system/Memory.h"
#include "commands/HotKeyManager.h"
#include "foundation/text/LangManager.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menus.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/ShellOpen.h"
#include "foundation/system/AppDataFolders.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/palette/FormatPalette.h"
#include "foundation/text/LayoutManager.h"
#include "platform/text/KeyboardLayouts.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

using namespace qrv::test;

namespace {

// Writes the RTF text into the sandbox under the name and opens it in the
// document (its file closed again, as a test document needs no lock).
void LoadRtfFile(TDoc& doc, const std::string& name, const std::string& rtf) {
    // The assertion below returns only from this helper, not from the test that calls it, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop when the text does not load.
    const std::string path = SandboxFile(name);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before Load opens the path.
    std::ofstream(path, std::ios::binary) << rtf;
    TDocOpeningOptions opening;
    opening.FileName = path;
    AnsiString message;
    ASSERT_TRUE(doc.Load(opening, SilentLoadPrompts(message))) << message;
    doc.CloseFile();
}

// A stored block made of records {tag, payload words}.
std::vector<Byte> Block(const std::vector<std::pair<Word, std::vector<Cardinal>>>& records) {
    // Each record is written low byte first: two bytes of tag, two of payload length in bytes,
    // then four bytes per word. {100, {20}} gives 100 0, 4 0, 20 0 0 0. The length leaves out the
    // four header bytes, which the case with the overrunning record relies on.
    std::vector<Byte> out;
    for (const auto& [tag, words] : records) {
        // The length field has 16 bits, so a record can carry at most 16383 words before the cast
        // would wrap.
        const auto length = static_cast<Word>(words.size() * 4);
        out.insert(out.end(), {Byte(tag), Byte(tag >> 8), Byte(length), Byte(length >> 8)});
        for (Cardinal w : words) out.insert(out.end(), {Byte(w), Byte(w >> 8), Byte(w >> 16), Byte(w >> 24)});
    }
    return out;
}

// Every case decodes its bytes into a new record of the case's toolbar style and hands it to its
// own check. The style matters even for bad input, because a rejected value falls back to that
// style's default and not to a common one.
TEST(ToolbarSettingsTest, StoredBlocksReadByTheirRules) {
    struct TCase {
        const char* Name;
        Byte Style;
        std::vector<Byte> Stored;
        std::function<void(const TToolbarSettings&)> Check;
    };
    // In these payloads a bar is written as its index plus one: the pair 2, 200 ends up in
    // BarWidths[1], and a command list headed by 2 belongs to bar 1.
    const std::vector<TCase> cases = {
        {"an empty block gives the defaults and is written back empty", 0, {},
         [](const TToolbarSettings& s) {
             EXPECT_FALSE(s.Customized);
             EXPECT_TRUE(s.Encode().empty());
             // Bars 7, 8 and 9 are off in an untouched record. Other tests here build on that
             // default when they switch bars on and off.
             EXPECT_EQ(s.DisabledBars, (std::vector<int>{7, 8, 9}));
             EXPECT_EQ(s.CommandRows, 3);
         }},
        {"a disabled document bar stays enabled", 0, Block({{40, {27, 2}}}),
         [](const TToolbarSettings& s) {
             // The record counts as customised once a block has been read, even though one of its
             // two entries was ignored.
             EXPECT_TRUE(s.Customized);
             // The stored list replaces the default one and is not added to it: 7, 8 and 9 are no
             // longer disabled, and the entry 2 stands for bar 1.
             EXPECT_EQ(s.DisabledBars, (std::vector<int>{1}));
         }},
        {"a width for the help bar is ignored, one of 20 pixels dropped", 0, Block({{70, {26, 300, 1, 20, 2, 200}}}),
         [](const TToolbarSettings& s) {
             // A width of 0 means that none is stored, so both the ignored entry and the dropped
             // one leave their bars at the default width.
             EXPECT_EQ(s.BarWidths[HelpBar], 0);
             EXPECT_EQ(s.BarWidths[0], 0);
             EXPECT_EQ(s.BarWidths[1], 200);
         }},
        {"a tool-band width of 20 becomes 36", 0, Block({{100, {20}}}),
         [](const TToolbarSettings& s) { EXPECT_EQ(s.ToolBandWidth, 36); }},
        {"brightness 7 and rows 0 fall back to the tool bands' defaults", 0, Block({{10, {7}}, {20, {0}}}),
         [](const TToolbarSettings& s) {
             // The two cases with the same bytes differ only in the style given to the
             // constructor: style 0 falls back to brightness 1 and three rows, style 1 to
             // brightness 4 and two rows.
             EXPECT_EQ(s.IconBrightness, 1);
             EXPECT_EQ(s.CommandRows, 3);
         }},
        {"brightness 7 and rows 0 fall back to the classic defaults", 1, Block({{10, {7}}, {20, {0}}}),
         [](const TToolbarSettings& s) {
             EXPECT_EQ(s.IconBrightness, 4);
             EXPECT_EQ(s.CommandRows, 2);
         }},
        {"combo widths of a length not a multiple of 12 are ignored", 0, Block({{110, {3, 212100, 90, 4}}}),
         [](const TToolbarSettings& s) { EXPECT_TRUE(s.ComboWidths.empty()); }},
        {"a second command list for a bar is ignored", 0, Block({{80, {2, 3420}}, {80, {2, 3340}}}),
         [](const TToolbarSettings& s) { EXPECT_EQ(s.BarCommandList(1), (std::vector<Integer>{3420})); }},
        {"a record running past the end stops the walk", 0,
         [] {
             // Two records of four header and four payload bytes make 16 bytes. The second starts
             // at byte 8, so its length field is at byte 10, which is size minus 6. A length of
             // 200 there points far past the four bytes that are left.
             std::vector<Byte> b = Block({{50, {0}}, {60, {0}}});
             b[b.size() - 6] = 200;  // the second record's length
             return b;
         }(),
         [](const TToolbarSettings& s) {
             // The record before the broken one has been applied, and the broken one has changed
             // nothing: ShowBanners took the stored 0, while AdvancedTooltips still has its
             // default.
             EXPECT_FALSE(s.ShowBanners);
             EXPECT_TRUE(s.AdvancedTooltips);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolbarSettings s(c.Style);
        s.Decode(c.Stored);
        c.Check(s);
    }
}

// The round trip covers the kinds of value the block holds: edited command lists, switched bars,
// widths, rows, colour, box widths and flags. A new stored setting should be given a value other
// than its default here, or a lost one would go unnoticed.
TEST(ToolbarSettingsTest, ACustomisedRecordReadsBackAsItWasWritten) {
    TToolbarSettings s(0);
    s.Customized = true;
    // EditBarCommands gives a list that can be changed in place. A push_back on it changes what
    // BarCommandList returns for the bar, so the comparison after decoding covers the default
    // commands as well as the added one.
    s.EditBarCommands(2).push_back(206100);
    s.BarCommands[5] = std::vector<Integer>{6000, cmToolbarSeparator, 7000};
    s.SetBarDisabled(3, true);
    s.SetBarDisabled(7, false);
    s.BarWidths[1] = 150;
    s.BarRows[4] = 4;
    s.BackgroundColor = 0x202020;
    s.ToolBandWidth = 180;
    s.SetComboWidth(2, 212100, 120);
    s.ButtonSize = 2;
    s.CompactSpacing = false;
    // The reading record has to be of the same style as the written one, because whatever the
    // block does not mention is filled from the style's defaults.
    TToolbarSettings read(0);
    read.Decode(s.Encode());
    EXPECT_TRUE(read.Customized);
    EXPECT_EQ(read.BarCommandList(2), s.BarCommandList(2));
    EXPECT_EQ(read.BarCommandList(5), s.BarCommandList(5));
    // A bar whose list was never edited must come back without a list of its own. It then goes on
    // following the default list, where a stored copy would freeze it.
    EXPECT_FALSE(read.BarCommands[0].has_value());
    std::vector<int> disabled = read.DisabledBars;
    std::sort(disabled.begin(), disabled.end());
    // From the default 7, 8, 9 the test added 3 and took away 7, which leaves 3, 8, 9. The list is
    // sorted first, so the order in which the bars are stored is not part of what is tested.
    EXPECT_EQ(disabled, (std::vector<int>{3, 8, 9}));
    EXPECT_EQ(read.BarWidths, s.BarWidths);
    EXPECT_EQ(read.BarRows, s.BarRows);
    EXPECT_EQ(read.BackgroundColor, 0x202020u);
    EXPECT_EQ(read.ToolBandWidth, 180);
    EXPECT_EQ(read.GetComboWidth(2, 212100), 120);
    EXPECT_EQ(read.ButtonSize, 2);
    EXPECT_FALSE(read.CompactSpacing);
    // Reset gives the defaults back.
    read.Reset();
    // Reset has to drop the edited lists as well as the flag: an empty optional for bar 2 shows
    // that the bar is back on its default commands.
    EXPECT_FALSE(read.Customized);
    EXPECT_FALSE(read.BarCommands[2].has_value());
}

TEST(ToolbarSettingsTest, ABarIsNeverNarrowerThanItsWidestItem) {
    // A stored width of 30 is kept in the record as it is and raised only when it is asked for,
    // which is why the test compares GetBarWidth with GetMinBarWidth and not with a changed
    // BarWidths entry.
    TToolbarSettings s(0);
    s.BarWidths[6] = 30;
    EXPECT_EQ(s.GetBarWidth(6), s.GetMinBarWidth(6));
    // Both calls must return the very same vector, as the iterator from one is used in an insert
    // on the other. An EditBarCommands that returned a copy would make this line undefined
    // behaviour.
    s.EditBarCommands(6).insert(s.EditBarCommands(6).begin(), 209050);
    // The style box (112 pixels, small compact) plus spacing on both sides.
    EXPECT_EQ(s.GetMinBarWidth(6), 112 + 2 * 2 + 2);
    // The minimum follows the edited list: with the style box in it, it is 112 + 4 + 2 = 118, so
    // the stored 30 now gives 118.
    EXPECT_EQ(s.GetBarWidth(6), s.GetMinBarWidth(6));
    s.BarWidths[6] = 0;
    // With 0 stored there is no width to raise, and the bar gets its default of 70.
    EXPECT_EQ(s.GetBarWidth(6), 70);
}

// The strip is loaded anew at each scale, so a size for which pictures are missing or merely
// stretched would show up here. The expected sides are 20, 30 and 40 pixels for 96, 144 and 192
// dots per inch.
TEST(ToolbarImagesTest, EachScreenScaleHasSolidPicturesOfItsSize) {
    constexpr Integer BoldCommand = 12120;
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        const TToolbarMetrics m = ComputeToolbarMetrics(0, false, dpi);
        EXPECT_EQ(m.ImageSize, 20 * dpi / 96) << "the picture grows with the scale";
        TToolbarImages images;
        images.Load(m.ImageSize);
        ASSERT_EQ(images.ImageSize(), m.ImageSize);
        const int cell = images.FindImage(BoldCommand);
        // Cell 0 is what a command without a picture gets, so a test for a picture of its own has
        // to ask for more than 0 and not just for a valid cell.
        ASSERT_GT(cell, 0) << "Bold has a picture of its own";
        const std::uint32_t* pixels = images.Cell(cell);
        ASSERT_NE(pixels, nullptr);
        // The strokes are solid: most of the inked pixels are fully dark,
        // only their edges are grey.
        int inked = 0;
        int solid = 0;
        for (int i = 0; i < m.ImageSize * m.ImageSize; ++i) {
            // Green serves as the measure of ink: the lower it is, the darker the pixel. Below
            // 0xF0 a pixel counts as inked at all, below 0x60 as solid, so the solid ones are a
            // part of the inked ones.
            const int green = static_cast<int>((pixels[i] >> 8) & 0xFF);
            if (green < 0xF0) ++inked;
            if (green < 0x60) ++solid;
        }
        EXPECT_GT(inked, m.ImageSize) << "the picture is not blank";
        // Doubling the solid count avoids a division: the check holds when more than half of the
        // inked pixels are solid. A picture scaled from another size would have mostly grey edges
        // and fail.
        EXPECT_GT(solid * 2, inked) << "the strokes are solid";
    }
}

// The Control Board header's 12-pixel buttons (settings, help, close) have
// pictures of their own drawn at the size inside their frame at 100, 150
// and 200 %, not a larger strip scaled down (whose thin strokes would reach
// no pixel at full ink).
TEST(ToolbarImagesTest, TheSmallHeaderButtonsHavePicturesDrawnAtTheirSize) {
    constexpr Integer HeaderPictures[] = {1000000025, 1000000034, 1000000027};
    const struct {
        int Dpi;
        int Picture;
    } scales[] = {{96, 10}, {144, 16}, {192, 20}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(scale.Dpi);
        // A button side of 12 grows to 12, 18 and 24 pixels. Less the frame of one pixel on either
        // side that leaves 10, 16 and 22, and the largest drawn size that fits these is 10, 16 and
        // 20: at 200 % the picture is smaller than its room and is not stretched to 22.
        const int side = 12 * scale.Dpi / 96;
        EXPECT_EQ(DrawnImageSizeAtMost(side - 2), scale.Picture);
        TToolbarImages images;
        images.Load(scale.Picture);
        for (const Integer id : HeaderPictures) {
            SCOPED_TRACE(id);
            const std::uint32_t* pixels = images.Cell(images.FindImage(id));
            ASSERT_NE(pixels, nullptr) << "a picture of its own";
            int inked = 0;
            int full = 0;
            for (int i = 0; i < scale.Picture * scale.Picture; ++i) {
                const int green = static_cast<int>((pixels[i] >> 8) & 0xFF);
                if (green < 0xF0) ++inked;
                // One pixel at 0x34 or darker is enough. A thin stroke scaled down from a larger
                // strip spreads over neighbouring pixels and would leave every one of them lighter
                // than that.
                if (green <= 0x34) ++full;
            }
            EXPECT_GT(inked, scale.Picture) << "the picture is not blank";
            EXPECT_GT(full, 0) << "at full ink";
        }
    }
}

// The Control Board's buttons show pictures of their own: the page
// selector's and every page's commands along its bottom, none the strip's
// stand-in picture.
TEST(ToolbarImagesTest, EveryControlBoardButtonHasAPicture) {
    // The list of commands is collected from the board's own page table and not written out, so a
    // page or command added there is checked here without a change to the test.
    TToolbarImages images;
    images.Load(20);
    std::vector<Integer> commands;
    for (int page = 0; page < board::PageCount; ++page) {
        // The selector's buttons are numbered in a row from SelectorCommand, one for each page.
        commands.push_back(board::SelectorCommand + page);
        for (const Integer id : board::PageCommands(page)) commands.push_back(id);
    }
    for (const Integer id : commands) EXPECT_GT(images.FindImage(id), 0) << id;
}

// A dialog's picture buttons show their pictures while the toolbars are
// hidden (no band has loaded a strip then), and keep their own size
// whatever the toolbars' is: 22-pixel buttons with the pictures of the
// strip drawn at 20 pixels (16-pixel pictures with their margin), side by
// side the spacing apart.
TEST(ToolbarImagesTest, ADialogsPictureBarHasPicturesAndASizeOfItsOwn) {
    constexpr Integer BoldCommand = 12120;
    constexpr Integer SortPicture = 1000000015;
    // The shared strip is replaced by an empty one, so that pictures loaded by an earlier test
    // cannot hide a dialog bar that fails to load its own.
    ToolbarImages() = TToolbarImages();
    const TDialogPictureBar hidden({{BoldCommand, "Bold", nullptr}}, 3);
    ASSERT_EQ(hidden.Buttons().size(), 1u);
    EXPECT_GT(hidden.Buttons().front()->ImageCell, 0);

    // The large toolbar size is loaded on purpose: if the dialog's bar took its measures from the
    // toolbars, its buttons would come out wider than 30 pixels and not 22.
    TToolbarSettings large(0);
    large.ButtonSize = 2;
    LoadToolbarImages(large);
    ASSERT_GT(ToolbarMetrics().ButtonSize, 30);
    const TDialogPictureBar bar({{BoldCommand, "Bold", nullptr}, {SortPicture, "Sort", nullptr}}, 3);
    EXPECT_EQ(bar.ButtonSide(), 22);
    EXPECT_EQ(bar.PictureSize(), 20);
    const RECT bold = bar.ButtonRect(BoldCommand);
    // The second button starts after the first one's 22 pixels and the spacing of 3, at 25, and
    // ends at 47. That is also the bar's width, so no spacing follows the last button.
    const RECT sort = bar.ButtonRect(SortPicture);
    EXPECT_EQ((std::array<int, 4>{bold.left, bold.top, bold.right, bold.bottom}), (std::array<int, 4>{0, 0, 22, 22}));
    EXPECT_EQ((std::array<int, 4>{sort.left, sort.top, sort.right, sort.bottom}), (std::array<int, 4>{25, 0, 47, 22}));
    EXPECT_EQ(bar.Width(), 47);
    EXPECT_EQ(bar.Height(), 22);
    for (const auto& button : bar.Buttons()) EXPECT_GT(button->ImageCell, 0) << button->Tag;
    // The strip and its measures are shared by the whole program, so the active record's are
    // loaded again for the tests that follow.
    LoadToolbarImages(GetToolbarManager().ActiveSettings());
}

TEST(ToolbarManagerTest, TheZoomAndSizeBoxesTakeNumbersInTheirRanges) {
    struct TCase {
        const char* Text;
        bool Zoom;
        bool Accepted;
        Integer Value;
        const char* Message;
    };
    // Two kinds of refusal are told apart: text that is no number gets the "invalid" message, and
    // a number outside the limits gets the one that names them. The limits themselves are accepted
    // at the top of the size range, while 1000.5 is not.
    const TCase cases[] = {
        {"150 %", true, true, 150, ""},
        {"150", true, true, 150, ""},
        {"5", true, false, 0, "The number must be between 10% and 500%."},
        {"501%", true, false, 0, "The number must be between 10% and 500%."},
        {"wide", true, false, 0, "The specified number is invalid."},
        {"10.5", false, true, 21, ""},
        {"12", false, true, 24, ""},
        {"1000", false, true, 2000, ""},
        {"1000.5", false, false, 0, "The number must be between 1 and 1000."},
        {"0.5", false, false, 0, "The number must be between 1 and 1000."},
        {"big", false, false, 0, "The specified number is invalid."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Integer value = 0;
        AnsiString message;
        const bool accepted = c.Zoom ? TToolbarManager::ParseZoom(c.Text, value, message)
                                     : TToolbarManager::ParseFontSize(c.Text, value, message);
        EXPECT_EQ(accepted, c.Accepted);
        // The value is compared only for accepted text, and the message only for refused text.
        // What a parser leaves in the other one is not tested.
        if (accepted) EXPECT_EQ(value, c.Value);
        else EXPECT_EQ(message, c.Message);
    }
}

// Value commands take a pointer to their argument, whose type depends on the command; the ones
// here all expect an Integer. Each case selects "alpha" (positions 0 to 5) and looks at position 2
// inside it and position 8 in "beta" outside it.
TEST(ValueCommandsTest, CharacterValuesAndTheOutlineLevelChangeTheSelection) {
    struct TCase {
        const char* Name;
        Integer Id;
        Integer Value;
        int Slot;
        Integer Expected;
    };
    const TCase cases[] = {
        {"a size in half-points", cmFontSizeValue, 36, csSize, 36},
        {"a font colour", cmFontColorValue, 0x0000FF, csColor, 0x0000FF},
        {"an underline style", cmUnderlineValue, 3, csUnderline, 3},
        {"an underline colour", cmUnderlineColorValue, 0x00FF00, csUnderlineColor, 0x00FF00},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture f({"alpha beta"});
        TCharFormat before;
        // The format outside the selection is recorded before the command runs, so the comparison
        // afterwards does not depend on what the document's defaults are.
        f.doc->GetCharFormatAtPos(0, 8, before);
        f.Select(0, 0, 0, 5);
        GetCommandManager().ExecuteWithData(c.Id, &c.Value);
        TCharFormat format;
        f.doc->GetCharFormatAtPos(0, 2, format);
        EXPECT_EQ(format[c.Slot], c.Expected);
        f.doc->GetCharFormatAtPos(0, 8, format);
        EXPECT_EQ(format[c.Slot], before[c.Slot]) << "outside the selection nothing changes";
        // -1 keeps the attribute (not the size, which has no such value).
        if (c.Id != cmFontSizeValue) {
            // This runs on the text the command has just changed, so keeping the attribute means
            // that the new value stays and the earlier default does not come back.
            const Integer keep = -1;
            GetCommandManager().ExecuteWithData(c.Id, &keep);
            f.doc->GetCharFormatAtPos(0, 2, format);
            EXPECT_EQ(format[c.Slot], c.Expected);
        }
    }
    // A new document with two paragraphs: the outline level belongs to paragraphs, so a caret is
    // enough and no selection is made.
    TCommandDocFixture f({"alpha", "beta"});
    f.Caret(1, 2);
    // The first paragraph's level is read beforehand. The last check then shows that it was left
    // alone, whatever level a new paragraph has.
    const Integer first = f.doc->Par(0)->Format[psOutlineLevel];
    const Integer level = 2;
    GetCommandManager().ExecuteWithData(cmOutlineLevelValue, &level);
    EXPECT_EQ(f.doc->Par(1)->Format[psOutlineLevel], 2) << "the caret's paragraph";
    EXPECT_EQ(f.doc->Par(0)->Format[psOutlineLevel], first);
}

// PickToolColor has two possible targets. In the Format Brush's mode the colour goes only into the
// brush. Otherwise it becomes the button's colour and is applied to the selection. Each case
// checks all three places, so a colour that lands in one too many is found.
TEST(ToolbarManagerTest, AColourPickedForTheColourButtonsIsKeptAndApplied) {
    struct TCase {
        const char* Name;
        Byte Mode;
        Integer Command;
        int Slot;
        Integer TextAfter;   // the selected word's slot
        Integer ToolAfter;   // the button's colour
        Integer BrushAfter;  // the Format Brush's slot
    };
    constexpr Integer red = 0x0000FF, auto_ = static_cast<Integer>(0xFF000000u), start = 0x00FF00;
    const TCase cases[] = {
        {"the font colour button turns its mode on and colours the selection", mmEditing, 705, csColor, red, red,
         UndefinedAttr},
        {"in the font colour mode the selection takes the colour", mmFontColor, 705, csColor, red, red,
         UndefinedAttr},
        {"the highlight button highlights the selection", mmEditing, 704, csHighlight, red, red, UndefinedAttr},
        {"in the Format Brush's mode the colour goes into the brush", mmFormatBrush, 705, csColor, auto_, start, red},
    };
    // These are references into the global options, so the assignments in the loop change the
    // program's settings. The saved values are put back after the last case.
    Integer& fontCol = Options.Internal.FontCol;
    Integer& hiliteCol = Options.Internal.HiliteCol;
    const Integer savedFont = fontCol, savedHilite = hiliteCol;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDocFixture f({"alpha beta"});
        f.Select(0, 0, 0, 5);
        // Both tool colours start as green, which differs from the red that is picked and from the
        // automatic colour. A button that still shows green afterwards was therefore not touched.
        fontCol = hiliteCol = start;
        TCommandManager& manager = GetCommandManager();
        manager.MouseMode = c.Mode;
        GetToolbarManager().PickToolColor(c.Command, red);
        TCharFormat format;
        f.doc->GetCharFormatAtPos(0, 2, format);
        EXPECT_EQ(format[c.Slot], c.TextAfter);
        // Command 704 keeps its colour in HiliteCol and 705 in FontCol, so the case's command
        // decides which of the two is compared.
        EXPECT_EQ(c.Command == 704 ? hiliteCol : fontCol, c.ToolAfter);
        // UndefinedAttr in the brush means that the colour did not go there. It is the expected
        // value for the cases outside the brush's mode.
        EXPECT_EQ(manager.FormatBrush.CharFormat[c.Slot], c.BrushAfter);
        f.doc->GetCharFormatAtPos(0, 8, format);
        EXPECT_EQ(format[c.Slot], auto_) << "outside the selection nothing changes";
    }
    fontCol = savedFont;
    hiliteCol = savedHilite;
}

TEST(ToolbarManagerTest, TheCellShadingButtonShadesTheCaretsCellAndKnowsTheCommonShading) {
    TDoc doc(false);
    // The row has two cells, "north" in paragraph 0 and "south" in paragraph 1, with a plain
    // paragraph after the table. The positions used below follow from this.
    ASSERT_NO_FATAL_FAILURE(LoadRtfFile(doc, "shading.rtf",
                                        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24"
                                        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl north\\cell south\\cell\\row"
                                        "\\pard after\\par}"));
    // There is no document fixture in this test, so the scope makes the local document the one
    // that commands and the toolbar manager work on.
    const TCommandTargetScope target(&doc);
    TToolbarManager& toolbars = GetToolbarManager();
    doc.SetCaretAt(0, 1, -1, 0);
    doc.SelectionChanged();
    // The colour of an unshaded cell is taken from the program and not assumed. It is needed again
    // for the second cell, which must still have it.
    const Integer before = toolbars.ToolColor(16180);
    constexpr Integer red = 0x0000FF;
    toolbars.PickToolColor(16180, red);
    EXPECT_EQ(toolbars.ToolColor(16180), red) << "the caret's cell is shaded";
    // A count of exactly 1 also says that loading the file and moving the caret left nothing in
    // the undo history.
    EXPECT_EQ(doc.UndoHistory.Count(), 1) << "as one step";
    doc.SetCaretAt(1, 1, -1, 0);
    doc.SelectionChanged();
    EXPECT_EQ(toolbars.ToolColor(16180), before) << "the other cell is not";
    // The selection runs from the first cell into the second. slNoUIUpdate leaves the update out
    // of Select, so the change is announced by hand on the next line.
    doc.Select(0, 0, 1, 3, slNoUIUpdate);
    doc.SelectionChanged();
    // One cell is red and the other is not, so there is no single colour to return. A value of its
    // own stands for the mix.
    EXPECT_EQ(toolbars.ToolColor(16180), kMixedCellShading) << "both cells selected, shaded differently";
}

TEST(ToolbarManagerTest, TheUnderlineGalleryAndColourUnderlineTheSelection) {
    TCommandDocFixture f({"alpha beta"});
    f.Select(0, 0, 0, 5);
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(12160, menu);
    ASSERT_EQ(menu.Items().Count(), 18) << "one drawn sample per underline style";
    std::vector<Integer> styles;
    for (Integer i = 0; i < menu.Items().Count(); ++i) {
        const TMenuItem& item = *menu.Items().Item(i);
        // An item's tag is its underline style, so the list compared below is both the set of
        // styles offered and their order in the gallery. The order is not numerical: style 2
        // stands before style 1.
        styles.push_back(item.Tag);
        EXPECT_TRUE(item.OnDrawItem && item.DrawWidth > 0 && item.DrawHeight > 0);
        EXPECT_EQ(item.Checked, item.Tag == 0) << "the selection has no underline, style " << item.Tag;
    }
    EXPECT_EQ(styles, (std::vector<Integer>{0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43}));
    // The item at index 3 also has tag 3. That is a coincidence of the order above: the items at 1
    // and 2 have the tags 2 and 1.
    TMenuItem& doubleLine = *menu.Items().Item(3);
    // A click is simulated by calling the handler with the item itself, which is the argument the
    // menu would pass.
    doubleLine.OnClick(doubleLine);
    TCharFormat format;
    f.doc->GetCharFormatAtPos(0, 2, format);
    EXPECT_EQ(format[csUnderline], 3) << "the double line chosen";
    f.doc->GetCharFormatAtPos(0, 8, format);
    EXPECT_EQ(format[csUnderline], 0);
    // The check marks are set while a menu is filled, so the new state can be seen only in a menu
    // filled after the click.
    TPopupMenu again;
    GetToolbarManager().FillDropDownMenu(12160, again);
    EXPECT_TRUE(again.Items().Item(3)->Checked) << "the selection's style is checked";

    // A colour for a word without an underline gives it a single one.
    constexpr Integer red = 0x0000FF;
    // The second word still has no underline. A colour alone would not be visible there, which is
    // why picking one also sets style 1.
    f.Select(0, 6, 0, 10);
    GetToolbarManager().PickToolColor(12150, red);
    f.doc->GetCharFormatAtPos(0, 8, format);
    EXPECT_EQ(format[csUnderlineColor], red);
    EXPECT_EQ(format[csUnderline], 1);
    // ToolColor is answered from the selection here, so it must be asked while the word just
    // coloured is still selected.
    EXPECT_EQ(GetToolbarManager().ToolColor(12150), red) << "the palette marks the selection's colour";
    // One that has a line keeps its style.
    f.Select(0, 0, 0, 5);
    // The first word was given the double line earlier. Only its colour may change now, so style 3
    // is expected and not the 1 given to a word without a line.
    GetToolbarManager().PickToolColor(12150, red);
    f.doc->GetCharFormatAtPos(0, 2, format);
    EXPECT_EQ(format[csUnderline], 3);
    EXPECT_EQ(format[csUnderlineColor], red);
}

TEST(ToolbarManagerTest, TheLanguageDropDownOffersTheRecentLanguagesFirst) {
    TCommandDocFixture f({"alpha beta"});
    TLangManager& langs = GetLangManager();
    // The history of recent languages is kept in the shared manager, so it is emptied both here
    // and at the end of the test.
    langs.ClearHistory();
    {
        TPopupMenu menu;
        GetToolbarManager().FillDropDownMenu(12440, menu);
        ASSERT_GT(menu.Items().Count(), 0);
        // The first item may be a separator as long as it is hidden. The check fails only for a
        // line that would be seen at the top of the menu.
        EXPECT_FALSE(menu.Items().Item(0)->IsLine() && menu.Items().Item(0)->Visible)
            << "no line above the menu's own items without recent languages";
    }
    // German is added first and French second, so the order in the menu, French and then German,
    // shows that the latest one leads.
    constexpr LANGID german = 0x0407, french = 0x040C;
    langs.AddToHistory(german);
    langs.AddToHistory(french);
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(12440, menu);
    ASSERT_GT(menu.Items().Count(), 3);
    // A recent language has its language number, negated, as its tag: 0x040C gives -1036 for
    // French and 0x0407 gives -1031 for German.
    EXPECT_EQ(menu.Items().Item(0)->Tag, -Integer(french)) << "the most recent first";
    EXPECT_EQ(menu.Items().Item(0)->Caption, EscapeMenuCaption(langs.GetLanguageName(french)));
    EXPECT_EQ(menu.Items().Item(1)->Tag, -Integer(german));
    EXPECT_TRUE(menu.Items().Item(2)->IsLine() && menu.Items().Item(2)->Visible);
    f.Select(0, 0, 0, 5);
    // The second entry is chosen, the older language, so a handler that used the latest language
    // whatever was clicked would fail.
    TMenuItem& item = *menu.Items().Item(1);
    item.OnClick(item);
    TCharFormat format;
    f.doc->GetCharFormatAtPos(0, 2, format);
    EXPECT_EQ(format[csLanguage], german);
    f.doc->GetCharFormatAtPos(0, 8, format);
    EXPECT_NE(format[csLanguage], german) << "outside the selection nothing changes";
    langs.ClearHistory();
}

TEST(ToolbarManagerTest, TheColumnsGalleryLaysTheDocumentOutInTheChosenColumns) {
    TCommandDocFixture f({"alpha beta", "gamma"});
    // The test starts in draft view so that the switch to print layout made by choosing columns
    // can be seen.
    f.doc->SetViewMode(vmDraft);
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(15600, menu);
    std::vector<std::string> captions;
    for (Integer i = 0; i < menu.Items().Count(); ++i) {
        const TMenuItem& item = *menu.Items().Item(i);
        captions.push_back(item.Caption);
        EXPECT_TRUE(item.OnDrawItem && item.DrawWidth > 0 && item.DrawHeight > 0) << item.Caption;
        // The gallery is filled down its columns: items 0 to 3 form the left one, and item 4 opens
        // the right one. The captions below are therefore in column order, not in the order in
        // which they are read across.
        EXPECT_EQ(item.BreakBefore, i == 4) << "the second column starts at " << item.Caption;
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"1 column", "3 columns", "5 columns", "Left", "2 columns",
                                                  "4 columns", "6 columns", "Right"}));
    // The sections' ranges are brought up to date before the section of paragraph 0 is looked up,
    // as a choice from the gallery may have changed the sections since the last call.
    const auto columnsOfFirstSection = [&] {
        f.doc->UpdateSectionRanges();
        return f.doc->GetSectionOfPar(0)->Format;
    };
    TMenuItem& three = *menu.Items().Item(1);
    three.OnClick(three);
    EXPECT_EQ(f.doc->ViewMode, vmPrintLayout) << "columns show in the print layout";
    TSectionFormat format = columnsOfFirstSection();
    EXPECT_EQ(format.ColumnCount, 3);
    EXPECT_EQ(format.EqualColumns, 1);
    // "Left": a narrow column and a wide one.
    TMenuItem& narrowFirst = *menu.Items().Item(3);
    // "Left" and "Right" stand for two columns of unequal width. EqualColumns must therefore go
    // back to 0 after the three equal columns chosen before.
    narrowFirst.OnClick(narrowFirst);
    format = columnsOfFirstSection();
    ASSERT_EQ(format.ColumnCount, 2);
    EXPECT_EQ(format.EqualColumns, 0);
    EXPECT_LT(format.Columns[0].Width, format.Columns[1].Width);
}

TEST(ToolbarManagerTest, TheBulletsGalleryGivesTheParagraphTheChosenListAndMarksIt) {
    TCommandDocFixture f({"alpha", "beta"});
    // The gallery is shared and has to be loaded before its entries are read. The test needs two
    // bullet lists at least, since it chooses the second one.
    LoadListGallery();
    const std::vector<TAutoList*>& bullets = GetListGallery().EntriesOfKind(0);
    ASSERT_GE(bullets.size(), 2u);
    const Integer savedChoice = Options.Internal.DefBulList;
    // A new menu is filled each time, because the marks show the state at the moment of filling.
    // Assigning the result to the same pointer destroys the earlier menu, so references to its
    // items must not be used after that.
    const auto gallery = [] {
        auto menu = std::make_unique<TPopupMenu>();
        GetToolbarManager().FillDropDownMenu(9320, *menu);
        return menu;
    };
    auto menu = gallery();
    // Item 0 is "no list", so gallery entry n is at item n + 1: the item at index 2, clicked
    // below, is bullets[1].
    ASSERT_EQ(menu->Items().Count(), static_cast<Integer>(bullets.size()) + 1) << "no list, then each gallery list";
    EXPECT_EQ(menu->Items().Item(0)->Tag, -1);
    EXPECT_TRUE(menu->Items().Item(0)->Checked) << "the paragraph has no list";
    f.Caret(0, 2);
    TMenuItem& second = *menu->Items().Item(2);
    second.OnClick(second);
    // A paragraph stores the handle of its list and not the list. Handle 0 means none, and any
    // other is looked up in the document's objects.
    const Integer handle = f.doc->Par(0)->Format[psList];
    ASSERT_NE(handle, 0) << "the paragraph got a list";
    const TAutoList* list = f.doc->Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
    ASSERT_NE(list, nullptr);
    // The document's list is compared with the gallery's by content, not by address.
    EXPECT_TRUE(list->SameAs(*bullets[1], 0)) << "the chosen gallery list";
    EXPECT_EQ(f.doc->Par(1)->Format[psList], 0) << "only the caret's paragraph";
    // Choosing a list from the drop-down must not change the default that the options remember, or
    // the plain button would give another list afterwards.
    EXPECT_EQ(Options.Internal.DefBulList, savedChoice) << "the gallery's own choice stays";
    f.doc->SelectionChanged();
    menu = gallery();
    EXPECT_FALSE(menu->Items().Item(0)->Checked);
    EXPECT_TRUE(menu->Items().Item(2)->Checked) << "the paragraph's list is marked";
    EXPECT_FALSE(menu->Items().Item(1)->Checked);
    TMenuItem& noList = *menu->Items().Item(0);
    // The item comes from the second menu. The first menu was destroyed when the pointer was
    // assigned again.
    noList.OnClick(noList);
    EXPECT_EQ(f.doc->Par(0)->Format[psList], 0) << "no list takes it away";
}

// Dates and times come from one table of formats per language, with the dates first. An item's tag
// is 4260 plus its index in that table, so an index below DateFormatCount has to be in the date
// menu (3540) and the others in the time menu (3560).
TEST(ToolbarManagerTest, TheDateAndTimeDropDownsListTheLanguagesFormatsAndInsertOne) {
    TCommandDocFixture f({"end"});
    for (const Integer command : {3540, 3560}) {
        SCOPED_TRACE(command);
        TPopupMenu menu;
        GetToolbarManager().FillDropDownMenu(command, menu);
        const TLangDateTimeFormatInfo formats = LanguageFormats(f.doc->GetCurrentLanguage());
        ASSERT_GT(menu.Items().Count(), 1);
        int defaults = 0;
        std::set<std::string> captions;
        for (Integer i = 0; i < menu.Items().Count(); ++i) {
            const TMenuItem& item = *menu.Items().Item(i);
            const Integer index = item.Tag - 4260;
            ASSERT_TRUE(index >= 0 && index < formats.FormatCount());
            EXPECT_EQ(index < formats.DateFormatCount(), command == 3540) << item.Caption;
            defaults += item.Default ? 1 : 0;
            // Two formats may give the same text for the current day or hour. insert reports false
            // for a caption that is already there, so a doubled entry fails.
            EXPECT_TRUE(captions.insert(item.Caption).second) << "listed once: " << item.Caption;
        }
        EXPECT_EQ(defaults, 1) << "the language's default format";
    }
    // A chosen format is inserted at the caret as the menu showed it.
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(3540, menu);
    TMenuItem& last = *menu.Items().Item(menu.Items().Count() - 1);
    // The caption is copied before the click, so the comparison does not depend on what the
    // handler does to the menu.
    const std::string shown = last.Caption;
    last.OnClick(last);
    std::string text = CodesOf(*f.doc, 0);
    EXPECT_NE(text.find("end"), std::string::npos);
    std::string unescaped;
    // The menu doubles an ampersand to show it as text. The loop skips the first one of a pair and
    // keeps what follows, so "A && B" becomes "A & B"; an ampersand at the very end is kept.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '&' && i + 1 < shown.size()) ++i;
        unescaped += shown[i];
    }
    // Position 0 is expected because the caret of the new document is at its start, in front of
    // "end".
    EXPECT_EQ(text.find(unescaped), 0u) << text << " / " << unescaped;
}

// A tall gallery takes columns of as many items as fit in the larger room
// above or below the button it drops from (at most 12): a button with little
// room on either side gets more, shorter columns.
TEST(ToolbarManagerTest, ATallGallerysColumnsFitTheRoomBesideItsButton) {
    TCommandDocFixture f({"alpha beta"});
    // With fewer than four formats two rows a column would make at most two columns, and the
    // comparison with the roomy menu could not be relied on.
    ASSERT_GE(GetFormatPalette().Count(), 4);
    RECT work{};
    ASSERT_TRUE(GetWorkArea(work));
    // A column starts at each item with BreakBefore, and the first one needs no break, so the
    // count is the breaks plus one, or 0 for an empty menu.
    const auto columns = [](const TPopupMenu& menu) {
        int count = menu.Items().Count() > 0 ? 1 : 0;
        for (Integer i = 0; i < menu.Items().Count(); ++i) count += menu.Items().Item(i)->BreakBefore ? 1 : 0;
        return count;
    };
    TPopupMenu roomy;
    // A button 20 pixels high at the top of the work area has almost the whole height below it,
    // which gives the longest columns.
    const RECT top{0, work.top, 20, work.top + 20};
    GetToolbarManager().FillDropDownMenu(702, roomy, &top);
    const int itemHeight = roomy.Items().Item(0)->DrawHeight;
    ASSERT_GT(itemHeight, 0);
    // Room for two items above and below a button as tall as the rest.
    TPopupMenu cramped;
    // The button is made so tall that it leaves only two items and 6 pixels above it and the same
    // below it, so the larger of the two rooms still holds just two rows.
    const RECT tall{0, work.top + 2 * itemHeight + 6, 20, work.bottom - 2 * itemHeight - 6};
    GetToolbarManager().FillDropDownMenu(702, cramped, &tall);
    const int count = static_cast<int>(cramped.Items().Count());
    // The division rounds up, as a last column may be half full: five formats take three columns
    // of two rows.
    EXPECT_EQ(columns(cramped), (count + 1) / 2) << "two rows a column";
    EXPECT_LT(columns(roomy), columns(cramped));
}

TEST(ToolbarManagerTest, TheFormatPaletteGalleryAppliesAFormatOrLoadsItIntoTheBrush) {
    TCommandDocFixture f({"alpha beta"});
    const TFormatPalette& palette = GetFormatPalette();
    ASSERT_GE(palette.Count(), 2);
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(702, menu);
    ASSERT_EQ(menu.Items().Count(), palette.Count()) << "one sample per format";
    for (Integer i = 0; i < menu.Items().Count(); ++i) {
        const TMenuItem& item = *menu.Items().Item(i);
        // Tags are the palette's numbers negated, and these numbers start at 1. The second item
        // therefore has tag -2 and belongs to BrushOf(2).
        EXPECT_EQ(item.Tag, -(i + 1));
        EXPECT_TRUE(item.OnDrawItem);
        EXPECT_GE(item.DrawWidth, 50);
        EXPECT_LE(item.DrawWidth, 300);
    }
    // With a selection the format goes on it: every attribute it sets.
    const TFormatBrush format = palette.BrushOf(2);
    f.Select(0, 0, 0, 5);
    TMenuItem& second = *menu.Items().Item(1);
    second.OnClick(second);
    TCharFormat applied;
    f.doc->GetCharFormatAtPos(0, 2, applied);
    // A format defines only some of the attributes, and the undefined ones are skipped since they
    // must not be applied. The counter makes sure that at least one was compared; a format that
    // set nothing would otherwise pass.
    int set = 0;
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (format.CharFormat[slot] == UndefinedAttr) continue;
        ++set;
        EXPECT_EQ(applied[slot], format.CharFormat[slot]) << "slot " << slot;
    }
    EXPECT_GT(set, 0) << "the format sets something";
    // The format went straight onto the selection, so the brush must not have been switched on as
    // well.
    EXPECT_FALSE(GetCommandManager().FormatBrushActive());
    // Without one it is loaded into the Format Brush.
    f.Caret(0, 8);
    second.OnClick(second);
    // The same item does two things: what a click means depends on whether something is selected
    // at that moment, not on how the menu was filled.
    EXPECT_TRUE(GetCommandManager().FormatBrushActive());
    EXPECT_TRUE(palette.IsLoadedInBrush(2, GetCommandManager().FormatBrush));
}

// Sets an environment variable for the scope.
class TEnvScope {
public:
    // Only the pointer to the name is kept, so the name must outlive the scope; string literals
    // do. The old value is copied into a string, since setenv may change or free the text that
    // getenv returned.
    TEnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed and not set to an empty text, which the
    // program could tell apart. Scopes end in the reverse order of their making, so nested ones
    // restore correctly.
    ~TEnvScope() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly over a change made in between,
    // so copying is ruled out.
    TEnvScope(const TEnvScope&) = delete;
    TEnvScope& operator=(const TEnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ToolbarManagerTest, TheKeyboardLayoutDropDownOffersEveryPairAndRetypesTheSelection) {
    ActivateKeyboardLayout(0);
    {
        // With a single layout there is no pair to convert between. The menu then holds one
        // disabled item and is not left empty.
        const TEnvScope one("QRV_KEYBOARD_LAYOUTS", "1033");
        TCommandDocFixture f({"ghbdtn"});
        TPopupMenu menu;
        GetToolbarManager().FillDropDownMenu(3960, menu);
        ASSERT_EQ(menu.Items().Count(), 1);
        EXPECT_EQ(menu.Items().Item(0)->Caption, "(Empty)");
        EXPECT_FALSE(menu.Items().Item(0)->Enabled);
    }
    // The order of this list gives the layouts their indices: 1033 is 0, 1049 is 1 and 1031 is 2.
    // The tags below are built from these indices.
    const TEnvScope three("QRV_KEYBOARD_LAYOUTS", "1033,1049,1031");
    const TEnvScope current("QRV_KEYBOARD_LAYOUT", "1049");
    TCommandDocFixture f({"ghbdtn"});
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(3960, menu);
    std::vector<Integer> tags;
    int lines = 0;
    const TMenuItem* preferred = nullptr;
    for (Integer i = 0; i < menu.Items().Count(); ++i) {
        const TMenuItem& item = *menu.Items().Item(i);
        // Separators are counted but their tags are not collected, so the list below holds only
        // the pairs.
        if (item.IsLine()) {
            ++lines;
            continue;
        }
        tags.push_back(item.Tag);
        if (item.Default) preferred = &item;
    }
    // Three layouts give six ordered pairs. From 0 come 1 and 2, from 1 come 256 + 0 and 256 + 2,
    // from 2 come 512 + 0 and 512 + 1; a layout is never paired with itself.
    EXPECT_EQ(tags, (std::vector<Integer>{1, 2, 256, 258, 512, 513})) << "to + 256 x from, grouped by source";
    EXPECT_EQ(lines, 2) << "a line between the groups";
    ASSERT_NE(preferred, nullptr);
    // Tag 256 is from layout 1 to layout 0. The current layout, 1049, has index 1, so the default
    // converts text out of it.
    EXPECT_EQ(preferred->Tag, 256) << "from the current layout to the one before it";
    TLayoutManager layouts;
    layouts.Refresh();
    EXPECT_EQ(menu.Items().Item(0)->Caption,
              EscapeMenuCaption(Format("%s >>> %s", layouts.Layout(0).LanguageName, layouts.Layout(1).LanguageName)));
    // English typed where Russian was meant.
    f.Select(0, 0, 0, 6);
    // Item 0 has tag 1, from layout 0 to layout 1. It is not the default item, so the click also
    // shows that a pair is used as its tag says and not as the current layout would suggest.
    TMenuItem& englishToRussian = *menu.Items().Item(0);
    englishToRussian.OnClick(englishToRussian);
    EXPECT_EQ(CodesOf(*f.doc, 0).substr(0, 6), "\xEF\xF0\xE8\xE2\xE5\xF2");
    // The layout is set back to the one with which the test began.
    ActivateKeyboardLayout(0);
}

TEST(ToolbarManagerTest, TheQuickTablesGalleryShowsTheTablesFolderAndInsertsATable) {
    const AnsiString savedFolder = Options.ClipLib.Folder;
    const AnsiString savedClip = Options.ClipLib.RecentClip;
    // The library folder has to be set before RootPath is asked, as the path of the tables is
    // built from it. It points into the sandbox so that no library of the user is read or changed.
    Options.ClipLib.Folder = SandboxFile("Quick Tables Library");
    const AnsiString tables = TClipLibrary::RootPath() + "Tables/";
    CreateFolderPath(tables);
    TCommandDocFixture f({"end"});
    {
        // The folder exists by now but has no files in it, which is the state a new library is in.
        TPopupMenu menu;
        GetToolbarManager().FillDropDownMenu(15900, menu);
        ASSERT_EQ(menu.Items().Count(), 1);
        EXPECT_EQ(menu.Items().Item(0)->Caption, "(Empty)") << "no tables yet";
    }
    const char* table = "{\\rtf1\\ansi {\\trowd\\cellx1000\\cellx2000 \\intbl North\\cell\\intbl South\\cell\\row}}";
    // The files are written in an order other than the alphabetical one, so the menu's order must
    // come from sorting. The text file is there to be left out, as only the two tables are
    // expected.
    ASSERT_TRUE(SaveStringToFile(tables + "Two cells.rtf", table));
    ASSERT_TRUE(SaveStringToFile(tables + "A & B.rtf", table));
    ASSERT_TRUE(SaveStringToFile(tables + "notes.txt", "not a table"));
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(15900, menu);
    ASSERT_EQ(menu.Items().Count(), 3) << "two tables, then the command that edits them";
    // The ampersand of the file's name is doubled in the caption; otherwise the menu would take it
    // for the mark of a shortcut letter.
    EXPECT_EQ(menu.Items().Item(0)->Caption, "A && B") << "by name, without the extension";
    EXPECT_EQ(menu.Items().Item(1)->Caption, "Two cells");
    for (Integer i = 0; i < 2; ++i) {
        EXPECT_TRUE(menu.Items().Item(i)->OnDrawItem);
        EXPECT_GT(menu.Items().Item(i)->DrawWidth, 250);
    }
    const TMenuItem& edit = *menu.Items().Item(2);
    EXPECT_EQ(edit.Caption, "Edit Quick Tables...");
    EXPECT_TRUE(edit.Default);
    TMenuItem& chosen = *menu.Items().Item(1);
    chosen.OnClick(chosen);
    std::string text;
    // The cells of a table are paragraphs of their own, so the whole document is joined before the
    // words are looked for.
    for (const std::string& codes : AllCodesOf(*f.doc)) text += codes + "|";
    EXPECT_NE(text.find("North"), std::string::npos) << text;
    EXPECT_NE(text.find("South"), std::string::npos) << "the table went in at the caret: " << text;
    Options.ClipLib.Folder = savedFolder;
    Options.ClipLib.RecentClip = savedClip;
}

TEST(CommandBarCatHintWindowTest, BannersCountWhatTheSelectionHolds) {
    TDoc doc(false);
    // The document holds two hyperlinks, two footnotes and one endnote. Two of a kind give a
    // number in the banner and a single one does not, so both forms are covered.
    ASSERT_NO_FATAL_FAILURE(LoadRtfFile(doc, "banners.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\pard "
        "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt one}} and "
        "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt two}} A"
        "{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} first}} B"
        "{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} second}} C"
        "{\\super\\chftn{\\footnote\\ftnalt\\pard\\plain\\fs20{\\super\\chftn} an endnote}}\\par}"));
    // The text is copied into a string so that it can be compared by content.
    const auto banner = [&doc](int bar) { return std::string(TCommandBarCatHintWindow::BannerTextFor(bar, &doc)); };
    doc.SetCaretAt(0, 0, -1, 0);
    doc.SelectionChanged();
    // With nothing selected the banner is the plain name of the bar, even though the document
    // contains links.
    EXPECT_EQ(banner(11), "Hyperlink") << "nothing selected";
    EXPECT_EQ(banner(24), "Footnotes (0) &\rEndnotes (0)") << "the notes bar always counts";
    doc.SelectStory();
    doc.SelectionChanged();
    // Bar 24 covers both kinds of note and shows its numbers even for 0 and 1, unlike bars 22 and
    // 23. Bars 20 and 0 show that a bar with nothing to count in the selection keeps its name.
    const struct {
        int Bar;
        const char* Text;
    } cases[] = {
        {11, "Hyperlinks (2)"},  {22, "Footnotes (2)"}, {23, "Endnote"} /* one is not counted */,
        {24, "Footnotes (2) &\rEndnotes (1)"}, {20, "Picture"}, {0, "File"},
    };
    for (const auto& c : cases) EXPECT_EQ(banner(c.Bar), c.Text) << "bar " << c.Bar;
    EXPECT_EQ(std::string(TCommandBarCatHintWindow::BannerTextFor(11, nullptr)), "Hyperlink") << "no document";
}

// The item of the tag anywhere in the menu level, nullptr when none is.
TMenuItem* FindMenuItem(TMenuItem& level, Integer tag) {
    // The search goes depth first: an item is compared before its submenu is entered, so with
    // equal tags the outer or earlier one is found. The result points into the menu and is valid
    // only while that menu lives.
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem& item = *level.Item(i);
        if (item.Tag == tag) return &item;
        if (TMenuItem* inner = FindMenuItem(item, tag)) return inner;
    }
    return nullptr;
}

// The pixels an owner-drawn item paints.
std::vector<std::uint32_t> PaintedItem(const TMenuItem& item) {
    // The bitmap has exactly the item's own size, so pictures of equal size can be compared pixel
    // by pixel. Rows are read one at a time through ScanLine, with no assumption about how they
    // lie in memory.
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(item.DrawWidth, item.DrawHeight);
    item.OnDrawItem(item, bitmap.Canvas().Handle(), RECT{0, 0, item.DrawWidth, item.DrawHeight}, false);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = static_cast<const std::uint32_t*>(bitmap.ScanLine(y));
        pixels.insert(pixels.end(), row, row + bitmap.Width());
    }
    return pixels;
}

TEST(ToolbarManagerTest, PictureMenusShowWrappingStylesPositionsAndCellAlignmentsAsPictures) {
    TCommandDocFixture f({"alpha"});
    TPopupMenu layout;
    GetToolbarManager().FillDropDownMenu(15001, layout);
    TPopupMenu cells;
    GetToolbarManager().FillDropDownMenu(16170, cells);
    // The struct keeps a reference to the root of each menu, so both menus have to stay alive
    // while the groups are checked.
    const struct {
        const char* What;
        TMenuItem& Menu;
        Integer First, Last;
    } groups[] = {
        {"wrapping styles", layout.Items(), 15081, 15087},
        {"picture positions", layout.Items(), 15097, 15105},
        {"cell alignments", cells.Items(), 16120, 16128},
    };
    for (const auto& g : groups) {
        // A set keeps equal pictures only once. Its size equals the number of commands only when
        // no two of them look the same: 7 for the first group, 9 for each of the others.
        std::set<std::vector<std::uint32_t>> pictures;
        for (Integer id = g.First; id <= g.Last; ++id) {
            TMenuItem* item = FindMenuItem(g.Menu, id);
            ASSERT_NE(item, nullptr) << g.What << " " << id;
            ASSERT_TRUE(item->OnDrawItem) << g.What << " " << id;
            ASSERT_GT(item->DrawWidth, 0);
            ASSERT_GT(item->DrawHeight, 0);
            // The mark is cleared first, because the frame of a checked item would make its
            // picture differ from the others even if the drawings were the same.
            item->Checked = false;
            pictures.insert(PaintedItem(*item));
        }
        EXPECT_EQ(pictures.size(), static_cast<std::size_t>(g.Last - g.First + 1)) << g.What << ": each its own picture";
        // The wrapping styles are not arranged in three columns, so the count of breaks is checked
        // for the other two groups only. Two breaks divide nine pictures into three columns.
        if (g.First != 15081) {
            // Nine pictures in three columns.
            int breaks = 0;
            for (Integer id = g.First; id <= g.Last; ++id) breaks += FindMenuItem(g.Menu, id)->BreakBefore ? 1 : 0;
            EXPECT_EQ(breaks, 2) << g.What;
        }
        // The checked one is framed red.
        TMenuItem& first = *FindMenuItem(g.Menu, g.First);
        first.Checked = true;
        const std::vector<std::uint32_t> checked = PaintedItem(first);
        // In the bitmap's 32-bit pixels red is 0xFF0000, unlike the 0x0000FF of the colours given
        // to commands. The mask drops the top byte, which holds no colour.
        EXPECT_TRUE(std::any_of(checked.begin(), checked.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFF0000; }))
            << g.What;
    }
    TMenuItem* heading = FindMenuItem(layout.Items(), 150204);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->OnDrawItem) << "the \"Wrapping style\" heading";
    EXPECT_GT(heading->DrawHeight, 10);
}

// The captions of a drop-down menu's items from the first separator on.
std::vector<std::string> CaptionsFromFirstLine(const TMenuItem& root) {
    // Nothing is taken until the first separator is met. After that the list is no longer empty
    // and every item is added, later separators included.
    std::vector<std::string> out;
    for (Integer i = 0; i < root.Count(); ++i)
        if (!out.empty() || root.Item(i)->IsLine()) out.push_back(root.Item(i)->Caption);
    return out;
}

TEST(ToolbarManagerTest, ThePasteDropDownListsTheClipboardHistoryAndPastesAChosenEntry) {
    // The whole options record is saved because two groups of it are changed; it is put back at
    // the end.
    const TOptions saved = Options;
    Options.Edit.Flags |= 0x800;
    Options.General.DocsToKeep = 10;
    TClipboardManager& clipboard = GetClipboardManager();
    // The history belongs to the shared clipboard manager, so entries from earlier tests have to
    // go before the empty case is tried.
    clipboard.ClearHistory();
    TCommandDocFixture f({"end"});
    {
        TPopupMenu menu;
        GetToolbarManager().FillDropDownMenu(cmPaste, menu);
        EXPECT_GT(menu.Items().Count(), 0);
        EXPECT_TRUE(CaptionsFromFirstLine(menu.Items()).empty()) << "an empty history adds nothing, not even Clear";
    }
    // Each text is written to the clipboard and then captured by hand, as no clipboard message is
    // delivered in the test. The one with the ampersand checks how captions are escaped.
    for (const char* text : {"first copy", "a & b", "third copy"}) {
        WriteSystemClipboard({{MimeText, text}});
        clipboard.CaptureClipboardChange(true);
    }
    TPopupMenu menu;
    GetToolbarManager().FillDropDownMenu(cmPaste, menu);
    EXPECT_EQ(CaptionsFromFirstLine(menu.Items()),
              (std::vector<std::string>{"-", "\"third copy\"", "\"a && b\"", "\"first copy\"", "-",
                                        "Cl&ear Clipboard History"}))
        << "newest first, an ampersand kept as text";
    // The third-last copy, chosen, is pasted at the caret and goes first.
    const Integer entries = menu.Items().Count();
    // Counted from the end come the Clear command, a separator and then the oldest copy, so
    // entries - 3 is "first copy" however many items stand above the history.
    TMenuItem& oldest = *menu.Items().Item(entries - 3);
    ASSERT_TRUE(oldest.OnClick);
    oldest.OnClick(oldest);
    EXPECT_EQ(CodesOf(*f.doc, 0).find("first copyend"), 0u) << CodesOf(*f.doc, 0);
    // A pasted entry moves to the front of the history. The menu is not filled again, so its last
    // item is still the Clear command used below.
    EXPECT_EQ(WideToUtf8(clipboard.History().front()->Caption), "\"first copy\"");
    TMenuItem& clear = *menu.Items().Item(entries - 1);
    ASSERT_TRUE(clear.OnClick);
    clear.OnClick(clear);
    EXPECT_TRUE(clipboard.History().empty());
    Options = saved;
}

// The Tabs value command takes the index of the stop to choose first (the
// ruler gives the double-clicked stop's): the dialog opens on that stop,
// and what is done there reaches the caret's paragraph as one tab change.
TEST(ValueCommandsTest, TheTabsCommandOpensTheDialogOnTheStopGiven) {
    // The paragraphs refer to their tab tables through the global TabManager. The small scope
    // object sets it to the local manager and clears it on leaving, so that no pointer to a
    // destroyed object remains. The document is made after it and is therefore destroyed first.
    TTabManager tabs;
    struct TTabsOn {
        TTabsOn(TTabManager& t) { TabManager = &t; }
        ~TTabsOn() { TabManager = nullptr; }
    } on(tabs);
    TCommandDocFixture f({"alpha", "beta"});
    TTabTable table;
    table.AddTab(MakeTabStop(720, 0, 0));
    table.AddTab(MakeTabStop(2160, 0, 0));
    table.Sort();
    // The paragraph is given the index of the table in the manager and not the table itself, so
    // the table must be complete and sorted before GetTableIndex is called.
    f.SetPar(1, psTabTable, tabs.GetTableIndex(table));
    f.Caret(1, 2);
    // A paragraph without tabs has no table, and Table then gives a null pointer. The result is an
    // empty list.
    auto stops = [&](Integer par) {
        std::vector<Integer> positions;
        if (const TTabTable* t = TabManager->Table(f.doc->Par(par)->Format[psTabTable]))
            for (Cardinal stop : t->Stops()) positions.push_back(TabStopPosition(stop));
        return positions;
    };
    // The start value is neither an index nor the usual -1 for nothing selected, so a callback
    // that never ran can be told from a dialog without a selection.
    int chosen = -2;
    // The callback and the answer are set up before the command, because ExecuteWithData returns
    // only when the dialog has closed.
    OnNextModalForm([&](HWND wnd) {
        auto* form = dynamic_cast<TEditTabsForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr) << "no Tabs dialog";
        chosen = form->Selected();
        form->DeleteTabStop();
    });
    QueueModalAnswer(1);
    // The index counts from 0, so 1 is the stop at 2160. Deleting the selected stop must leave 720
    // alone.
    const Integer second = 1;
    GetCommandManager().ExecuteWithData(cmTabsDialog, &second);
    EXPECT_EQ(chosen, 1) << "the dialog did not open on the stop given";
    EXPECT_EQ(stops(1), std::vector<Integer>{720}) << "Delete took another stop";
    EXPECT_TRUE(stops(0).empty()) << "the other paragraph keeps its tabs";
}

// The toolbar pictures are loaded in the constructor because the load also sets the measures by
// which a bar is laid out. The reference m is bound earlier, but it shows the values the load has
// set.
struct TBarFixture : TCommandDocFixture {
    TBarFixture() : TCommandDocFixture({"alpha beta gamma"}) {
        LoadToolbarImages(GetToolbarManager().ActiveSettings());
    }
    TCommandBar bar;
    const TToolbarMetrics& m = ToolbarMetrics();
    // A split button consists of two buttons in the bar. Its drop-down part is skipped, so each
    // command appears once, in the order of the bar.
    std::vector<Integer> Shown() const {
        std::vector<Integer> ids;
        for (const auto& b : bar.Buttons())
            if (!b->IsDropDownPart) ids.push_back(b->Tag);
        return ids;
    }
};

TEST(CommandBarTest, ACommandListIsLaidOutInRowsAndTheRestOverflows) {
    TBarFixture f;
    const int wide = 2000;
    struct TCase {
        const char* Name;
        std::vector<Integer> List;
        int Rows;
        int Width;
        std::vector<Integer> Shown;
        std::vector<Integer> Overflow;
    };
    // This is the width that holds exactly two buttons: one pixel of border, two buttons each with
    // its spacing, and a spacing at both ends. The widths for one button further down are built in
    // the same way.
    const int twoButtons = 1 + 2 * (f.m.ButtonSize + f.m.Spacing) + 2 * f.m.Spacing;
    // The last case fills two rows of two and leaves the fifth command over. In the second case a
    // width of 10 is far too small, yet nothing overflows: the bar has a single row and no place
    // to show an overflow.
    const std::vector<TCase> cases = {
        {"a list ends at its 0", {12120, 12140, 0, 12160}, 1, wide, {12120, 12140}, {}},
        {"one row without overflow keeps every item", {12120, 12140, 12160, 12170}, 1, 10, {12120, 12140, 12170}, {}},
        {"the first item of a row is placed even when wider", {12120, 12140}, 2, 5, {12120, 12140}, {}},
        {"what does not fit the rows overflows", {12120, 12140, 12170, 12180, 12200}, 2, twoButtons,
         {12120, 12140, 12170, 12180}, {12200}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.bar.BuildFromCommands(c.List, c.Rows, c.Width);
        // The split button is taken out of the list afterwards, which is why 12160 is missing from
        // the expected commands of the second case although the bar contains it.
        std::vector<Integer> shown = f.Shown();
        // 12160 is a split button: its drop-down part is not counted.
        std::erase(shown, 12160);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(f.bar.Overflow(), c.Overflow);
    }
    // A split button is followed by its drop-down part, linked both ways.
    f.bar.BuildFromCommands({12160}, 1, wide);
    ASSERT_EQ(f.bar.Buttons().size(), 2u);
    EXPECT_EQ(f.bar.Buttons()[0]->LinkedPart, f.bar.Buttons()[1].get());
    EXPECT_TRUE(f.bar.Buttons()[1]->IsDropDownPart);
    // The drop-down part begins where the main part ends, without the spacing that separates other
    // buttons, so the two look like one.
    EXPECT_EQ(f.bar.Buttons()[1]->Left(), f.bar.Buttons()[0]->Left() + f.m.ButtonSize);
    // A row break ends its row and shows only while customising.
    f.bar.BuildFromCommands({12120, cmToolbarRowBreak, 12140}, 2, wide);
    // The row break takes a place among the buttons even while it is hidden, so the command after
    // it is at index 2.
    ASSERT_EQ(f.bar.Buttons().size(), 3u);
    EXPECT_FALSE(f.bar.Buttons()[1]->Visible());
    EXPECT_GT(f.bar.Buttons()[2]->Top(), f.bar.Buttons()[0]->Top());
    EXPECT_EQ(f.bar.RowsUsed(), 2);
    // While customising it shows, kept inside a bar too narrow for it.
    GetCommandManager().CustomizingToolbars = true;
    // The row has room for one button and 6 pixels more, too little for the row break at its
    // normal place. It is therefore moved or cut so that it ends 3 pixels before the bar's edge.
    const int narrow = 1 + (f.m.ButtonSize + f.m.Spacing) + 2 * f.m.Spacing + 6;
    f.bar.BuildFromCommands({12120, cmToolbarRowBreak, 12140}, 2, narrow);
    // UpdateButtons has to follow the build, as the visibility of the row break depends on whether
    // customising is on.
    f.bar.UpdateButtons();
    const TCommandBarButton& rowBreak = *f.bar.Buttons()[1];
    EXPECT_TRUE(rowBreak.Visible());
    EXPECT_EQ(rowBreak.Left() + rowBreak.Width(), f.bar.Width() - 3);
    // The flag is global to the program; left on, it would change the layout in later tests.
    GetCommandManager().CustomizingToolbars = false;
}

// While customising, a dragged item drops beside the nearest button of the
// pointer's row: before it over its left half, after it (before the next
// list entry) over its right half or beyond the row's end; outside the
// bar it drops nowhere.
TEST(CommandBarTest, ADraggedItemDropsBesideTheNearestItemOfThePointersRow) {
    TBarFixture f;
    // Positions 0 and 1 in the first row, 3 (after the row start) alone in
    // the second; 12160 at 1 is a split button with its drop-down part.
    f.bar.BuildFromCommands({12120, 12160, -2, 12170}, 2, 2000);
    ASSERT_EQ(f.bar.RowsUsed(), 2);
    const TCommandBarButton& bold = *f.bar.FindButton(12120);
    const TCommandBarButton& underline = *f.bar.FindButton(12160);
    const TCommandBarButton& strike = *f.bar.FindButton(12170);
    // The pointer is placed 5 pixels below the top of a button, safely within its row.
    const int firstRow = bold.Top() + 5;
    const int secondRow = strike.Top() + 5;
    const int splitRight = underline.LinkedPart->Left() + underline.LinkedPart->Width();
    struct TCase {
        const char* Name;
        POINT At;
        Integer Before;
        int MarkerX;
        int MarkerTop;
    };
    // The marker is drawn in the gap between two items. With a spacing of 2 this is 2, so the
    // marker lies 2 pixels left of an item it stands before, and exactly at the right edge of an
    // item it stands after.
    const int half = f.m.Spacing / 2 + 1;
    // Before is an index in the command list, in which the row break has place 2. A drop beyond
    // the end of the first row thus gives 2, before the break, and the item stays in that row; 3
    // would put it into the next one.
    const std::vector<TCase> cases = {
        {"the first button's left half", {bold.Left() + 2, firstRow}, 0, bold.Left() - half, bold.Top()},
        {"the first button's right half", {bold.Left() + bold.Width() - 2, firstRow}, 1,
         bold.Left() + bold.Width() + half - 2, bold.Top()},
        {"a split button counts with its drop-down part", {underline.LinkedPart->Left() + 1, firstRow}, 2,
         splitRight + half - 2, bold.Top()},
        {"beyond the row's end", {splitRight + 300, firstRow}, 2, splitRight + half - 2, bold.Top()},
        {"the second row", {strike.Left() + 1, secondRow}, 3, strike.Left() - half, strike.Top()},
        {"outside the bar", {f.bar.Width() + 5, firstRow}, -1, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandBar::TDropPlace place = f.bar.DropPlaceAt(c.At);
        EXPECT_EQ(place.Before, c.Before);
        // With -1 there is no place to drop, so the marker's position has no meaning and is not
        // compared.
        if (c.Before < 0) continue;
        EXPECT_EQ(place.MarkerX, c.MarkerX);
        EXPECT_EQ(place.MarkerTop, c.MarkerTop);
    }
}

// A drop-down menu opened from a button and a value box's list each sound
// their event.
TEST(CommandBarTest, DroppingAMenuOrAListSoundsItsEvent) {
    TBarFixture f;
    // The sound manager is created for this test and freed at its end. The scheme contains only
    // the two events looked for, each with a silent wave.
    CreateSoundManager();
    const std::string scheme = SandboxFile("bars.qsn");
    std::ofstream(scheme, std::ios::binary) << SchemeFileBytes(
        {{"TOOLBAR_DROPDOWNMENU_DROP", SilentWave(1)}, {"TOOLBAR_COMBOBOX_LISTDROP", SilentWave(1)}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    // Sounds are recorded as lines in the log, and whole lines are counted. The expected 1
    // therefore also fails when an event sounds twice.
    const auto sounded = [](const char* event) {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), AnsiString("sound event ") + event);
    };
    f.bar.BuildFromCommands({12150, 212200}, 1, 2000);
    f.bar.SetBounds(0, 0, 2000, 40);
    f.bar.SetVisible(true);
    // The menu keeps ClickCommand from returning until it is closed, so the Escape key that closes
    // it has to be arranged before the click.
    OnNextModalForm([](HWND) { InjectKey(VK_ESCAPE); });
    ASSERT_TRUE(f.bar.ClickCommand(12150));
    EXPECT_EQ(sounded("400"), 1);
    ASSERT_TRUE(f.bar.ClickCommand(212200));
    EXPECT_EQ(sounded("410"), 1);
    FreeSoundManager();
}

TEST(CommandBarTest, WhatDoesNotFitShowsInTheOverflowBarWhenExpanded) {
    TBarFixture f;
    TWinControl host;
    host.SetBounds(0, 0, 800, 600);
    f.bar.SetParent(&host);
    // With a host for its overflow even a bar of one row lets go of what does not fit. Without
    // one, as in the layout test above, it keeps every item.
    f.bar.SetOverflowHost(&host);
    const int oneButton = 1 + (f.m.ButtonSize + f.m.Spacing) + 2 * f.m.Spacing;
    f.bar.BuildFromCommands({12120, 12140, 12170}, 1, oneButton);
    ASSERT_NE(f.bar.OverflowBar(), nullptr);
    std::vector<Integer> rest;
    for (const auto& b : f.bar.OverflowBar()->Buttons()) rest.push_back(b->Tag);
    EXPECT_EQ(rest, (std::vector<Integer>{12140, 12170}));
    // The overflow bar is built together with its bar but stays hidden until Expand.
    EXPECT_FALSE(f.bar.OverflowBar()->Visible());
    f.bar.Expand();
    EXPECT_TRUE(f.bar.Expanded());
    EXPECT_TRUE(f.bar.OverflowBar()->Visible());
    // The two bars overlap by one pixel, so that their borders form a single line.
    EXPECT_EQ(f.bar.OverflowBar()->Top(), f.bar.Top() + f.bar.Height() - 1) << "it hangs below the bar";
    // Everything fits again: the overflow bar empties and closes.
    f.bar.BuildFromCommands({12120, 12140, 12170}, 1, 2000);
    // Rebuilding a bar closes its overflow when nothing is left for it, so a caller need not
    // collapse the bar first.
    EXPECT_FALSE(f.bar.Expanded());
    EXPECT_TRUE(f.bar.OverflowBar()->Buttons().empty());
    // The host is declared after the fixture and is destroyed before it, so the bar is taken off
    // its parent while both still exist.
    f.bar.SetParent(nullptr);
}

// The overflow bar's items carry their places in the list of the bar they
// drop out of, so that an item dragged on the overflow bar, or between it
// and its bar, moves within the one list: its drop places count on from
// the bar's last item.
TEST(CommandBarTest, TheOverflowBarsItemsKeepTheirPlacesInTheBarsList) {
    TBarFixture f;
    TWinControl host;
    host.SetBounds(0, 0, 800, 600);
    f.bar.SetParent(&host);
    f.bar.SetOverflowHost(&host);
    const int oneButton = 1 + (f.m.ButtonSize + f.m.Spacing) + 2 * f.m.Spacing;
    f.bar.BuildFromCommands({12120, 12140, 12170, 12180}, 1, oneButton);
    ASSERT_NE(f.bar.OverflowBar(), nullptr);
    const TCommandBar& overflow = *f.bar.OverflowBar();
    std::vector<Integer> places;
    for (const auto& b : overflow.Buttons()) places.push_back(b->Position);
    // The first command fills the bar and has place 0, so the overflow starts at 1 and not at 0.
    EXPECT_EQ(places, (std::vector<Integer>{1, 2, 3}));
    const TCommandBarButton& italic = *overflow.FindButton(12140);
    const int row = italic.Top() + 5;
    EXPECT_EQ(overflow.DropPlaceAt({italic.Left() + 2, row}).Before, 1) << "before the overflow's first item";
    // Behind the first overflow item the place is 2, an index in the whole list. It can be used to
    // insert into that list without any correction.
    EXPECT_EQ(overflow.DropPlaceAt({italic.Left() + italic.Width() - 2, row}).Before, 2);
    f.bar.SetParent(nullptr);
}

// Value boxes on a light bar take the bar's colour with black text; on a
// dark bar they keep the system's window colours.
TEST(CommandBarTest, ValueBoxesTakeTheBarsColourUnlessItIsDark) {
    TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    const Cardinal saved = settings.BackgroundColor;
    struct TCase {
        Cardinal Background;
        bool Dark;
    } cases[] = {{0xF0F0F0, false}, {RGB(150, 190, 230), false}, {0x202020, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Background);
        // The colour is set before the fixture is made, since the fixture loads the toolbar
        // pictures and with them the colours the boxes take.
        settings.BackgroundColor = c.Background;
        TBarFixture f;
        f.bar.BuildFromCommands({212100, 212200}, 1, 2000);
        for (Integer id : {212100, 212200}) {
            const TCommandBarComboBox* box = f.bar.FindBox(id);
            ASSERT_NE(box, nullptr);
            // A light bar hands its band colour to the box, which may differ from the colour in
            // the record; BandBackgroundOf gives the one to expect. SystemColor means that the box
            // has no colour of its own.
            EXPECT_EQ(box->Color, c.Dark ? TComboBox::SystemColor : BandBackgroundOf(c.Background));
            EXPECT_EQ(box->FontColor, c.Dark ? TComboBox::SystemColor : RGB(0, 0, 0));
        }
    }
    settings.BackgroundColor = saved;
}

TEST(CommandBarTest, ButtonsAndBoxesFollowTheDocument) {
    TBarFixture f;
    // The names are added in reverse alphabetical order, so that a box listing them unsorted would
    // fail. "Zeta" is the first style of the document and therefore the one the paragraph has.
    for (const char* name : {"Zeta", "Alpha"}) {
        auto style = std::make_unique<TStyle>(f.doc->Styles.get());
        style->StoredName = style->DisplayName = name;
        f.doc->Styles->Add(std::move(style));
    }
    f.Select(0, 6, 0, 10);
    // Starting from the undefined format means that the operation changes nothing but the
    // attribute set here, which makes "beta" bold and leaves the rest of it as it was.
    TCharFormat change = UndefinedCharFormat;
    change[csBold] = 1;
    Byte flags = 0;
    f.doc->PerformOperation(otFormatFont, {f.doc->Selection, nullptr, &change, &flags});
    f.bar.BuildFromCommands({12120, 209050, 206100}, 1, 2000);
    TCommandBarButton* bold = f.bar.FindButton(12120);
    ASSERT_NE(bold, nullptr);
    f.Caret(0, 2);
    // Buttons do not follow the caret by themselves; their state is worked out in UpdateButtons,
    // which has to come after each move.
    f.bar.UpdateButtons();
    EXPECT_EQ(bold->State, TCommandBarButton::bsUp);
    f.Caret(0, 8);
    f.bar.UpdateButtons();
    EXPECT_EQ(bold->State, TCommandBarButton::bsDown) << "the caret in bold text";
    // The selection covers "alpha" in plain text and "beta" in bold, so the button can be neither
    // up nor down.
    f.Select(0, 0, 0, 10);
    f.bar.UpdateButtons();
    EXPECT_EQ(bold->State, TCommandBarButton::bsMixed);

    // The style box lists the document's styles, sorted, and shows the
    // paragraph's.
    TCommandBarComboBox* style = f.bar.FindBox(209050);
    ASSERT_NE(style, nullptr);
    // The expected names are taken from the document and sorted in the same way as for the box, so
    // the test does not repeat the sorting rule.
    TStringList names;
    f.doc->Styles->GetDisplayNames(names);
    names.Sort();
    ASSERT_EQ(style->Count(), names.Count());
    for (int i = 0; i < style->Count(); ++i) EXPECT_EQ(style->Item(i), names.Get(i));
    ASSERT_EQ(style->Count(), 2);
    EXPECT_EQ(style->Item(0), "Alpha");
    EXPECT_EQ(style->Text(), "Zeta") << "the paragraph's style, the first of the list";
    // In the Format Brush mode the brush's style, when the document has it.
    TCommandManager& manager = GetCommandManager();
    // The command manager is shared, so both the mode and the brush are put back as soon as this
    // part is done.
    manager.FormatBrush.StyleName = "Alpha";
    manager.MouseMode = mmFormatBrush;
    f.bar.UpdateButtons();
    EXPECT_EQ(style->Text(), "Alpha");
    manager.FormatBrush.StyleName = "Missing";
    f.bar.UpdateButtons();
    EXPECT_EQ(style->Text(), "Zeta") << "a style the document lacks: the paragraph's";
    manager.MouseMode = mmEditing;
    manager.FormatBrush = TFormatBrush{};

    // The zoom box: nine percentages and four fit modes in print layout,
    // one fit mode in draft view; a typed percentage and Enter zoom.
    TCommandBarComboBox* zoom = f.bar.FindBox(206100);
    ASSERT_NE(zoom, nullptr);
    // Nine percentages and four fit modes make 13 items in print layout; in draft view nine and
    // one make 10.
    EXPECT_EQ(zoom->Count(), 13);
    f.doc->SetViewMode(vmDraft);
    f.bar.UpdateButtons();
    EXPECT_EQ(zoom->Count(), 10);
    zoom->SetText("150%");
    // The key is passed by reference. The handler sets it to 0 when it has used the key, so that
    // the box does not handle Enter as well.
    char16_t enter = 13;
    GetToolbarManager().ValueBoxKeyPress(*zoom, enter);
    EXPECT_EQ(enter, 0) << "Enter is taken from the box";
    EXPECT_EQ(f.doc->ZoomPercent, 150);
}

TEST(CommandBarBandTest, TheMaskShowsTheMainBarsAndLeavesOutDisabledOnes) {
    TCommandDocFixture f({"alpha"});
    TToolbarSettings bands(0);
    // 0x7F has the bits of bars 0 to 6; bars 7, 8 and 9 are off by default. The Help bar is added
    // as a bit of its own.
    const Cardinal main = 0x7F | (Cardinal(1) << HelpBar);
    // Bit 25 is left out of the comparison made with a document. The next check, made without one,
    // compares the mask in full.
    EXPECT_EQ(TCommandBarBand::ComputeMask(bands, f.doc.get(), false) & ~(Cardinal(1) << 25), main);
    bands.SetBarDisabled(1, true);
    // Bar 1 has the bit 2, so disabling it takes exactly that bit away and moves no other bar.
    EXPECT_EQ(TCommandBarBand::ComputeMask(bands, nullptr, false), main & ~Cardinal(2));
    TToolbarSettings classic(1);
    EXPECT_EQ(TCommandBarBand::ComputeMask(classic, nullptr, false), Cardinal(1) << ClassicBar);
    // While customising with the context bars asked for, they show too.
    bands.CustomizeContextBars = true;
    EXPECT_NE(TCommandBarBand::ComputeMask(bands, nullptr, true) & (Cardinal(1) << 20), 0u);
}

TEST(CommandBarBandTest, ASelectedHorizontalLineBringsTheHorizontalLineBar) {
    TCommandDocFixture f({"some text"});
    const Integer savedFlags = Options.Internal.Flags;
    // Without its dialog the line goes in on a paragraph of its own.
    Options.Internal.Flags |= 0x08;
    f.Caret(0, 4);
    GetCommandManager().Execute(3590);
    // The flags are put back before the assertions, since a failing ASSERT leaves the test at once
    // and would skip a later line.
    Options.Internal.Flags = savedFlags;
    ASSERT_EQ(f.doc->Shapes.Count(), 1);
    ASSERT_TRUE(f.doc->Shapes[0]->IsHorizontalRule());
    const TToolbarSettings bands(0);
    constexpr Cardinal lineBar = Cardinal(1) << 21, pictureBar = Cardinal(1) << 20;
    // With a mere caret the line exists in the document but is not part of a selection, so its bar
    // must stay away.
    f.Caret(0, 0);
    EXPECT_EQ(TCommandBarBand::ComputeMask(bands, f.doc.get(), false) & lineBar, 0u) << "nothing selected";
    f.doc->SelectStory();
    f.doc->SelectionChanged();
    const Cardinal mask = TCommandBarBand::ComputeMask(bands, f.doc.get(), false);
    EXPECT_NE(mask & lineBar, 0u) << "the line lies in the selection";
    // The line is kept among the document's shapes like a picture, so the mask has to tell the two
    // apart by kind.
    EXPECT_EQ(mask & pictureBar, 0u) << "a line is no picture";
}

// The pixels of the preview painted for an item of the box, and how many
// of them are inked (not the page colour).
std::pair<std::vector<std::uint32_t>, int> PaintedPreview(Integer command, TComboBoxHint& hint, int item) {
    // The preview always shows the combo box's current item, so the item is chosen first. It stays
    // chosen afterwards, and later measurements in the tests depend on that.
    hint.Combo.SetItemIndex(item);
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(hint.Width(), hint.Height());
    PaintValueBoxHint(command, hint, bitmap.Canvas().Handle());
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* row = static_cast<const std::uint32_t*>(bitmap.ScanLine(y));
        pixels.insert(pixels.end(), row, row + bitmap.Width());
    }
    // The first pixel is taken as the page's colour, which holds as long as the preview writes
    // nothing into its top left corner. Every pixel of another colour then counts as ink.
    const std::uint32_t page = pixels.empty() ? 0 : pixels.front();
    const int inked = static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [page](std::uint32_t p) { return p != page; }));
    return {pixels, inked};
}

TEST(CommandBarTest, TheFontAndSizeBoxesPreviewTheItemUnderThePointer) {
    TCommandDocFixture f({"alpha"});
    // The second argument is the size in half-points: 16 is 8 points, 144 is 72 and 800 would be
    // 400. The last two have the same text, so their pictures can be equal only if the size is
    // limited.
    TAdvComboBox sizes;
    sizes.AddItem("8", 16);
    sizes.AddItem("72", 144);
    sizes.AddItem("72", 800);  // a larger size under the same text
    TComboBoxHint sizeHint(sizes, nullptr, 150, 200);
    sizeHint.SetBounds(0, 0, 200, 150);
    const int small = PaintedPreview(212200, sizeHint, 0).second;
    const int large = PaintedPreview(212200, sizeHint, 1).second;
    EXPECT_GT(small, 0) << "the size is written";
    EXPECT_GT(large, 4 * small) << "72 points show far larger than 8";
    EXPECT_EQ(PaintedPreview(212200, sizeHint, 2).first, PaintedPreview(212200, sizeHint, 1).first)
        << "at most 72 points, whatever the size";
    TAdvComboBox fonts;
    fonts.AddItem("DejaVu Serif");
    fonts.AddItem("DejaVu Sans Mono");
    TComboBoxHint fontHint(fonts, nullptr, 50, 320);
    fontHint.SetBounds(0, 0, 320, 50);
    const auto serif = PaintedPreview(212100, fontHint, 0);
    EXPECT_GT(serif.second, 0) << "the font's name is written";
    // After this line the second font is the current item, and the measurements that follow are
    // made with its name and in its face.
    EXPECT_NE(serif.first, PaintedPreview(212100, fontHint, 1).first) << "each in its own font";
    // The font's preview shows the selected text, else the word the caret
    // is inside when formatting without a selection is on, else the
    // font's name; it grows to the text.
    const SIZE name = MeasureValueBoxHint(212100, fontHint);
    EXPECT_GT(name.cx, 20);
    f.Select(0, 0, 0, 5);
    // The selected "alpha" is shorter than the font's name, so a narrower result shows which of
    // the two texts was measured.
    const SIZE selected = MeasureValueBoxHint(212100, fontHint);
    EXPECT_LT(selected.cx, name.cx) << "the selected word, not the font's name";
    // The flags are saved whole because the option is switched on and then off below, whatever it
    // was before.
    const Integer flags = Options.Edit.Flags;
    f.Caret(0, 2);
    Options.Edit.Flags |= efFormatWithoutSelection;
    EXPECT_EQ(MeasureValueBoxHint(212100, fontHint).cx, selected.cx) << "the word the caret is inside";
    Options.Edit.Flags &= ~efFormatWithoutSelection;
    EXPECT_EQ(MeasureValueBoxHint(212100, fontHint).cx, name.cx) << "without the option the font's name";
    Options.Edit.Flags = flags;
}

// The style box's preview lays the style's name out as a line of the style:
// its indent moves the text right and the hint grows by it, a larger size
// makes it taller.
TEST(CommandBarTest, TheStyleBoxPreviewsTheStyleAsALineOfIt) {
    const TInstalledFonts installed;
    TCommandDocFixture f({"alpha"});
    // Every attribute is set to its default and then only the size and the left indent are
    // changed, so differences between the previews can come from these two and the name. The size
    // is in half-points: 24 is 12 points and 72 is 36.
    const auto add = [&](const char* name, Integer size, Integer indent) {
        auto style = std::make_unique<TStyle>(f.doc->Styles.get());
        style->StoredName = style->DisplayName = name;
        style->CharFormat = DefaultCharFormat;
        style->CharFormat[csSize] = size;
        style->ParFormat = DefaultParFormat;
        style->ParFormat[psLeftIndent] = indent;
        f.doc->Styles->Add(std::move(style));
    };
    add("Plain", 24, 0);
    add("Plain indented", 24, 1440);
    add("Large", 72, 0);
    TAdvComboBox styles;
    for (const char* name : {"Plain", "Plain indented", "Large"}) styles.AddItem(name);
    TComboBoxHint hint(styles, nullptr, 120, 400);
    hint.SetBounds(0, 0, 400, 120);
    // MeasureValueBoxHint has no parameter for the item and uses the one chosen in the box, so it
    // is set first.
    const auto measured = [&](int item) {
        styles.SetItemIndex(item);
        return MeasureValueBoxHint(209050, hint);
    };
    // The first inked column of the painted preview.
    const auto inkStart = [&](int item) {
        // The pixels lie row after row, so the index modulo the width is the column. The search
        // starts with the full width, which is also what comes back when there is no ink at all.
        const auto [pixels, inked] = PaintedPreview(209050, hint, item);
        EXPECT_GT(inked, 0) << "the name is written";
        int first = hint.Width();
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != pixels.front()) first = std::min(first, static_cast<int>(i % std::size_t(hint.Width())));
        return first;
    };
    const SIZE plain = measured(0), indented = measured(1), large = measured(2);
    EXPECT_GT(plain.cy, 20) << "as high as the line and 20 pixels more";
    // An indent of 1440 is one inch, 96 pixels at the normal scale. The hint has to grow by more
    // than that because its text is longer too.
    EXPECT_GT(indented.cx - plain.cx, ScaleToolbarPixels(96)) << "an inch of indent and a longer name";
    EXPECT_GT(large.cy, plain.cy + 10);
    EXPECT_GT(large.cx, plain.cx);
    const int plainStart = inkStart(0);
    EXPECT_GE(plainStart, ScaleToolbarPixels(10));
    // Only the start of the ink is compared here, so the longer name plays no part. The three
    // pixels allow for the shape of the letters and for rounding.
    EXPECT_NEAR(inkStart(1) - plainStart, ScaleToolbarPixels(96), 3) << "the text starts at the style's indent";
}

TEST(CommandBarTest, AnExtendedHintIsAsNarrowAsItsTextAllowsWithoutMoreLines) {
    TCommandBarExtHintWindow hint;
    const int least = ScaleToolbarPixels(100), widest = ScaleToolbarPixels(300);
    hint.FitText("^bBold^d");
    // A single line could be shown in less than 100 pixels, so here the lower limit decides the
    // width and not the text.
    EXPECT_EQ(hint.Viewer.Lines.size(), 1u);
    EXPECT_EQ(hint.Viewer.Width(), least) << "a short hint is never narrower than 100 pixels";
    const AnsiString text = "^bBold^d^p^pWould be applied to the current word because the option is checked on the tab "
                            "of the dialog, and more words follow so that the text takes several lines.";
    // The second window shows the text at the greatest width allowed and gives the smallest
    // possible number of lines. FitText may narrow its hint only as long as that number does not
    // grow.
    TCommandBarExtHintWindow wide;
    wide.Viewer.SetBounds(0, 0, widest, 1000);
    wide.Viewer.SetText(text);
    const std::size_t lines = wide.Viewer.Lines.size();
    ASSERT_GT(lines, 2u);
    hint.FitText(text);
    EXPECT_EQ(hint.Viewer.Lines.size(), lines) << "no line is added";
    const int width = hint.Viewer.Width();
    EXPECT_LE(width, widest);
    EXPECT_GE(width, least);
    // The height is made of a margin of 7 pixels above and below the text and the height of its
    // lines.
    EXPECT_EQ(hint.Viewer.Height(), 2 * 7 + static_cast<int>(lines) * hint.Viewer.LineHeight);
    // This proves that the width found is nearly the least possible: laid out again only 5 pixels
    // narrower, the same text needs another line.
    hint.Viewer.SetBounds(0, 0, width - 5, 1000);
    EXPECT_GT(hint.Viewer.Lines.size(), lines) << "5 pixels narrower would take another line";
}

TEST(CommandBarTest, F1OpensTheHelpTopicOfTheExtendedHintOnShow) {
    constexpr Integer topic = 204000;
    // A page table that knows that topic alone.
    TMemory table;
    table.AppendInteger(1);
    table.AppendInteger(static_cast<Cardinal>(topic));
    table.AppendInteger((12u << 10) | 9);
    table.AppendString("topic.htm");
    SetHelpManager(std::make_unique<THelpManager>(TResourceData{table.Data(), std::size_t(table.Size())}));
    THotKeyManager& keys = GetHotKeyManager();
    constexpr Byte F1 = 0x70;
    // Other tests write to the same log, so its state is recorded and only the lines added since
    // then are compared.
    const std::vector<AnsiString> before = ReadShellLog();
    // What the extended hint of a command with that topic leaves while it
    // shows.
    keys.HelpTopic = topic;
    // A result of true says that the key was used up, here by opening the topic's page.
    EXPECT_TRUE(keys.ProcessKey(TKeyShiftState{}, F1));
    const std::vector<AnsiString> after = ReadShellLog();
    EXPECT_EQ(std::vector<AnsiString>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
              (std::vector<AnsiString>{"open https://www.quorvane.com/en/help/topic.htm"}));
    TCommandBarExtHintWindow hint;
    // The topic still set from the lines above has to be replaced by that of the new command,
    // which has none. A topic left over would make F1 open the page of another command.
    hint.ShowFor(nullptr, 12120, RECT{0, 0, 100, 30}, POINT{10, 10}, false);
    EXPECT_EQ(keys.HelpTopic, 0) << "Bold's hint names no topic";
    keys.HelpTopic = topic;
    hint.HideHint();
    EXPECT_EQ(keys.HelpTopic, 0) << "the hint gone, F1 is the help key again";
    // F1 in Customize Toolbars (whose controls hand it to the dialog) while
    // the hint shows opens the hint's topic (a new help manager: one page
    // opens at most every 3 seconds).
    SetHelpManager(std::make_unique<THelpManager>(TResourceData{table.Data(), std::size_t(table.Size())}));
    {
        TCustomizeToolbarsForm form;
        keys.HelpTopic = topic;
        // The length of the log is taken after the dialog has been made, so that anything logged
        // by its making is not counted as an effect of F1.
        const std::size_t logged = ReadShellLog().size();
        // The help message is sent to the dialog itself, the way its controls pass it on; 1 means
        // that it was handled.
        EXPECT_EQ(form.Perform(WM_HELP, 0, 0), 1);
        const std::vector<AnsiString> opened = ReadShellLog();
        EXPECT_EQ(std::vector<AnsiString>(opened.begin() + static_cast<std::ptrdiff_t>(logged), opened.end()),
                  (std::vector<AnsiString>{"open https://www.quorvane.com/en/help/topic.htm"}));
        keys.HelpTopic = 0;
        form.Finish(false);
    }
    FreeHelpManager();
}

// The bars that show, in band order, and whether they lie one after
// another between the stepping buttons (or the band's ends).
std::vector<int> VisibleBars(const TCommandBarBand& band) {
    // A band need not have every bar, so a missing one has to be tested for before its visibility
    // is asked.
    std::vector<int> shown;
    for (int i = 0; i < ToolbarBarCount; ++i)
        if (band.Bar(i) != nullptr && band.Bar(i)->Visible()) shown.push_back(i);
    return shown;
}

TEST(CommandBarBandTest, AnExpandedBarShowsItsBannerUnderItsOverflowAndABarWithNothingLeftOverItsBannerAlone) {
    TCommandDocFixture f({"alpha"});
    TCommandTargetScope target(f.doc.get());
    TToolbarSettings& settings = GetToolbarManager().Settings(0);
    settings.Reset();
    ASSERT_TRUE(settings.ShowBanners);
    TCommandBarBand band;
    band.SetBounds(0, 0, 2000, 600);
    band.Refresh(f.doc.get());
    constexpr int whole = 2;
    TCommandBar& bar = *band.Bar(whole);
    // The bar is laid out again with a list and width of the test's own, which settles whether
    // anything is left over and does not depend on the default commands.
    bar.BuildFromCommands({12120, 12140}, 1, 2000);
    ASSERT_TRUE(bar.Overflow().empty());
    // Nothing left over: the banner drops alone, as wide as its text and
    // 50 pixels more, under the bar.
    bar.Expand();
    ASSERT_TRUE(bar.Expanded());
    // The banner is asked for only after Expand, and it may not be null by then. The same object
    // is used for the rest of the test, also when the bar is rebuilt.
    TCommandBarCatHintWindow* banner = band.BannerMade();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->Visible());
    EXPECT_EQ(banner->ShownFor(), &bar);
    EXPECT_EQ(banner->Text(), CommandCategoryName(whole));
    const SIZE text = TCommandBarCatHintWindow::MeasureText(banner->Text());
    EXPECT_EQ(banner->Width(), text.cx + 50);
    EXPECT_EQ(banner->Height(), text.cy + 8);
    EXPECT_EQ(banner->Left(), bar.Left());
    // Under the bar itself the banner overlaps its last pixel row. Under an overflow bar, further
    // down, it starts right below without an overlap.
    EXPECT_EQ(banner->Top(), bar.Top() + bar.Height() - 1);
    bar.Collapse();
    EXPECT_FALSE(banner->Visible());

    // A bar too narrow for its commands: the banner hangs under the
    // overflow bar, at least as wide.
    const int oneButton = 1 + (ToolbarMetrics().ButtonSize + ToolbarMetrics().Spacing) + 2 * ToolbarMetrics().Spacing;
    bar.BuildFromCommands({12120, 12140, 12170}, 1, oneButton);
    ASSERT_NE(bar.OverflowBar(), nullptr);
    bar.Expand();
    const TCommandBar& overflow = *bar.OverflowBar();
    EXPECT_TRUE(overflow.Visible());
    EXPECT_EQ(banner->Top(), overflow.Top() + overflow.Height());
    EXPECT_GE(banner->Width(), overflow.Width());
    bar.Collapse();

    // Banners off: a bar with nothing left over does not expand.
    settings.ShowBanners = false;
    // This is the same bar as before under another name. With all its commands shown and the
    // banners off, there is nothing Expand could open.
    TCommandBar& other = *band.Bar(whole);
    other.BuildFromCommands({12120}, 1, 2000);
    other.Expand();
    EXPECT_FALSE(other.Expanded());
    EXPECT_FALSE(banner->Visible());
    // The record belongs to the shared manager, so the switched-off banners must not be left for
    // other tests.
    settings.Reset();
}

TEST(CommandBarBandTest, BarsThatDoNotFitAreSteppedThroughABarAtATime) {
    TCommandDocFixture f({"alpha"});
    TCommandTargetScope target(f.doc.get());
    GetToolbarManager().Settings(0).Reset();
    TCommandBarBand band;
    band.SetBounds(0, 0, 2000, 100);
    band.Refresh(f.doc.get());
    // The bars shown at full width are the reference for the rest of the test: their order is used
    // to judge what is shown, skipped or last in the narrow band.
    const std::vector<int> all = VisibleBars(band);
    ASSERT_GT(all.size(), 3u);
    EXPECT_FALSE(band.Scrolling()) << "everything fits 2000 pixels";
    EXPECT_FALSE(band.StepButton(0).Visible());
    EXPECT_EQ(band.Bar(HelpBar)->Left() + band.Bar(HelpBar)->Width(), 2000) << "the help bar takes the rest";

    // Narrower than the bars: the stepping buttons show at both ends and
    // the bars that fit between them follow each other from the first.
    const int width = 420;
    band.SetBounds(0, 0, width, 100);
    band.Layout();
    ASSERT_TRUE(band.Scrolling());
    // The references are taken once and used throughout, because the band keeps its two stepping
    // buttons and only moves, shows or disables them.
    const TCommandBarButton& back = band.StepButton(0);
    const TCommandBarButton& forward = band.StepButton(1);
    ASSERT_TRUE(back.Visible() && forward.Visible());
    EXPECT_EQ(back.Left(), 0);
    EXPECT_EQ(forward.Left() + forward.Width(), width);
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<int> shown = VisibleBars(band);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), band.FirstShown());
        // The first shown bar is looked up in the full list, and the shown ones are compared with
        // the list from there on. They must therefore be an unbroken run of it.
        const auto from = std::find(all.begin(), all.end(), shown.front());
        ASSERT_NE(from, all.end());
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), from)) << "no shown bar is skipped";
        // The position starts behind the back button. Each bar adds its width less one, as
        // neighbours share a border: after bars of 100 and 80 pixels it has moved by 178.
        int p = back.Width();
        for (int i : shown) {
            EXPECT_EQ(band.Bar(i)->Left(), p) << "bar " << i;
            p += band.Bar(i)->Width() - 1;
        }
        // Since the last step took one pixel off, p + 1 is the right edge of the last bar shown.
        EXPECT_LE(p + 1, forward.Left()) << "the bars stay between the buttons";
        EXPECT_EQ(back.Enabled(), shown.front() != all.front());
        EXPECT_EQ(forward.Enabled(), shown.back() != all.back());
    };
    check("at the start");
    EXPECT_FALSE(back.Enabled());
    int steps = 0;
    // The number of steps is limited by the number of bars, so a button that stays enabled by
    // mistake ends in a failure and not in an endless loop.
    while (forward.Enabled() && steps < ToolbarBarCount) {
        const int before = band.FirstShown();
        band.Step(1);
        ++steps;
        EXPECT_GT(band.FirstShown(), before);
        check("after a step forward");
    }
    EXPECT_FALSE(forward.Enabled()) << "the far end is reached";
    EXPECT_EQ(VisibleBars(band).back(), all.back());
    // Going back is limited to as many steps as were made forward, so it also shows that the band
    // needs no more steps one way than the other.
    while (back.Enabled() && steps > 0) {
        band.Step(-1);
        --steps;
        check("after a step back");
    }
    EXPECT_EQ(band.FirstShown(), all.front());

    // A command of a bar scrolled out brings its bar to the front.
    band.Step(1);
    band.Step(1);
    ASSERT_EQ(band.Bar(0)->Visible(), false);
    EXPECT_TRUE(band.ClickCommand(3740)) << "Select All, on the Edit bar";
    // The bar with the command becomes the first one shown, though the band stood further on
    // before the click.
    EXPECT_EQ(band.FirstShown(), 1);
    EXPECT_TRUE(band.Bar(1)->Visible());

    // A context bar that comes scrolls the band to its far end, where it is.
    while (band.StepButton(0).Enabled()) band.Step(-1);
    // The band is first brought back to its start, so that the jump to the far end can only come
    // from the bar that appears. Bars take their places in Refresh.
    f.doc->PrintPreview = true;
    band.Refresh(f.doc.get());
    EXPECT_TRUE(band.Bar(28)->Visible()) << "the Print Preview bar shows at once";
    EXPECT_FALSE(forward.Enabled()) << "the band is at its far end";
    f.doc->PrintPreview = false;
    band.Refresh(f.doc.get());

    // Wide again: no stepping, the first bar back in its place.
    band.SetBounds(0, 0, 2000, 100);
    // A change of the bounds alone does not place the bars here; Layout is called after it, as
    // with the narrow width above. The scroll position must not survive when everything fits
    // again.
    band.Layout();
    EXPECT_FALSE(band.Scrolling());
    EXPECT_EQ(VisibleBars(band), all);
    EXPECT_EQ(band.Bar(all.front())->Left(), 0);
}

// A command of a bar's overflow bar run from the keyboard drops the
// overflow bar out and runs there as a click would.
TEST(CommandBarBandTest, ACommandOfAnOverflowBarDropsItOutAndRuns) {
    TCommandDocFixture f({"alpha"});
    TCommandTargetScope target(f.doc.get());
    TToolbarSettings& settings = GetToolbarManager().Settings(0);
    settings.Reset();
    TWinControl host;
    host.SetBounds(0, 0, 2000, 600);
    TCommandBarBand band;
    band.SetParent(&host);
    band.SetBounds(0, 0, 2000, 60);
    band.Refresh(f.doc.get());
    // The number of rows is read when the bars are built, so RebuildBars has to follow. With one
    // row Bold no longer fits into the Font bar and goes to its overflow.
    settings.CommandRows = 1;
    band.RebuildBars();
    TCommandBar& font = *band.Bar(2);
    ASSERT_EQ(font.FindButton(12120), nullptr) << "one row holds the two boxes only";
    ASSERT_NE(font.OverflowBar(), nullptr);
    ASSERT_NE(font.OverflowBar()->FindButton(12120), nullptr);
    // The state is compared before and after and not with a fixed value, which shows that the
    // command really ran and the overflow bar did not merely open.
    const Byte before = GetCommandManager().GetCheckState(12120);
    EXPECT_TRUE(band.ClickCommand(12120));
    EXPECT_TRUE(font.Expanded());
    EXPECT_TRUE(font.OverflowBar()->Visible());
    EXPECT_NE(GetCommandManager().GetCheckState(12120), before) << "Bold ran";
    font.Collapse();
    band.SetParent(nullptr);
    settings.Reset();
}

}  // namespace

namespace {

constexpr int FontBarIndexForTest = 2;

// The fixture brings the records of both styles to their defaults and stores them in the options.
// It has to be made before the dialog, because Cancel goes back to the state found when the dialog
// opened.
struct TCustomizeFixture {
    TCustomizeFixture() {
        GetToolbarManager().Settings(0).Reset();
        GetToolbarManager().Settings(1).Reset();
        GetToolbarManager().StoreToOptions();
    }
    ~TCustomizeFixture() {
        GetToolbarManager().Settings(0).Reset();
        GetToolbarManager().StoreToOptions();
    }
    TToolbarSettings& Bands() { return GetToolbarManager().Settings(0); }
};

TEST(CustomizeToolbarsFormTest, OkKeepsTheChangesCancelPutsThemBack) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "OK" : "Cancel");
        TCustomizeFixture f;
        {
            // The dialog has a block of its own so that it is destroyed before the checks, which
            // look at the state after it has gone.
            TCustomizeToolbarsForm form;
            EXPECT_TRUE(GetCommandManager().CustomizingToolbars);
            form.SelectBar(FontBarIndexForTest);
            ASSERT_EQ(form.SelectedBar(), FontBarIndexForTest);
            // The first command is removed and the separator is added at the largest possible
            // position, which stands for the end of the list. The expected front is therefore what
            // used to be the second command.
            form.RemoveBarCommand(0);
            form.InsertBarCommand(cmToolbarSeparator, INT32_MAX);
            form.EnabledListBox.SetChecked(1, false);
            // Setting the check mark from code does not raise the event, so the handler is called
            // as a click would do it.
            form.EnabledListBox.OnCheckClick(form.EnabledListBox, 1);
            form.Finish(accepted);
        }
        EXPECT_FALSE(GetCommandManager().CustomizingToolbars);
        const std::vector<Integer>& list = f.Bands().BarCommandList(FontBarIndexForTest);
        TToolbarSettings stored(0);
        // What the options hold is read back through Decode and not compared as bytes. After
        // Cancel the block must give a record that is not customised.
        stored.Decode(GetOptionsHolder().ToolbarBlocks[0]);
        if (accepted) {
            EXPECT_EQ(list.front(), 212200) << "the font box is gone";
            EXPECT_EQ(list.back(), cmToolbarSeparator) << "a separator is added at the end";
            EXPECT_TRUE(f.Bands().IsBarDisabled(1));
            EXPECT_TRUE(stored.Customized) << "the record is handed to the options";
            EXPECT_EQ(stored.BarCommandList(FontBarIndexForTest), list);
        } else {
            EXPECT_EQ(list, DefaultBarCommands(FontBarIndexForTest, 0));
            EXPECT_FALSE(f.Bands().IsBarDisabled(1));
            EXPECT_FALSE(stored.Customized);
        }
    }
}

// A bar clicked on the main window is selected; its commands dragged along
// it move (not onto their own place or the one right after it), dragged
// off it are taken off, and the record counts as customised.
TEST(CustomizeToolbarsFormTest, ABarsCommandsDraggedAlongItMoveAndOffItAreTakenOff) {
    const std::vector<Integer> d = DefaultBarCommands(FontBarIndexForTest, 0);
    // The helper gives the default list with its first entries replaced by the given ones. For a
    // move within the first two, {d[1], d[0]} is followed by d[2] and the rest unchanged.
    const auto with = [&](std::initializer_list<Integer> head) {
        std::vector<Integer> list(head);
        list.insert(list.end(), d.begin() + static_cast<std::ptrdiff_t>(head.size()), d.end());
        return list;
    };
    struct TCase {
        const char* Name;
        int From;
        int To;
        bool Moved;
        std::vector<Integer> List;
    };
    // The target is the index of the entry before which the command goes, counted before it is
    // taken out. From 0 to 2 thus gives d[1], d[0], d[2], and both From and From + 1 leave the
    // list as it was.
    const std::vector<TCase> cases = {
        {"forward, before the third", 0, 2, true, with({d[1], d[0]})},
        {"back to the start", 2, 0, true, with({d[2], d[0], d[1]})},
        {"onto its own place", 1, 1, false, d},
        {"right after itself", 1, 2, false, d},
        {"to the end", 0, static_cast<int>(d.size()), true,
         [&] {
             std::vector<Integer> list(d.begin() + 1, d.end());
             list.push_back(d[0]);
             return list;
         }()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomizeFixture f;
        TCustomizeToolbarsForm form;
        form.SelectBar(FontBarIndexForTest);
        ASSERT_EQ(form.SelectedBar(), FontBarIndexForTest);
        EXPECT_EQ(form.MoveBarCommand(c.From, c.To), c.Moved);
        EXPECT_EQ(f.Bands().BarCommandList(FontBarIndexForTest), c.List);
        // A move that changes nothing must not mark the record as customised, or the Restore
        // Default button would be offered without need.
        EXPECT_EQ(f.Bands().Customized, c.Moved);
        form.Finish(true);
    }
    TCustomizeFixture f;
    TCustomizeToolbarsForm form;
    form.SelectBar(FontBarIndexForTest);
    // Bar 12 exists but is not listed while the context bars are not asked for, so the request is
    // ignored and the earlier selection stays.
    form.SelectBar(12);
    EXPECT_EQ(form.SelectedBar(), FontBarIndexForTest) << "a context bar the list does not offer is not selected";
    form.RemoveBarCommand(0);
    EXPECT_EQ(f.Bands().BarCommandList(FontBarIndexForTest), std::vector<Integer>(d.begin() + 1, d.end()));
    EXPECT_TRUE(form.DefBtn.Enabled());
    // The list of available commands is worked out from what the selected bar lacks, so a command
    // taken off comes back into it at once.
    const std::vector<Integer> available = form.AvailableCommands();
    EXPECT_NE(std::find(available.begin(), available.end(), d[0]), available.end())
        << "the command taken off is offered again";
    ASSERT_NE(form.SampleBar.FindBox(d[0]), nullptr) << "the sample bar offers it";
    form.Finish(true);
}

TEST(CustomizeToolbarsFormTest, RestoreDefaultAsksAndResetsTheActiveRecord) {
    TCustomizeFixture f;
    f.Bands().Customized = true;
    f.Bands().SetBarDisabled(0, true);
    TCustomizeToolbarsForm form;
    EXPECT_TRUE(form.DefBtn.Enabled());
    // The answers are the numbers of the message box buttons: 7 is No and 6 is Yes. Each is queued
    // before the question, which would otherwise have no one to answer it.
    QueueModalAnswer(7);
    form.RestoreDefault();
    EXPECT_TRUE(f.Bands().IsBarDisabled(0)) << "No keeps the record";
    QueueModalAnswer(6);
    form.RestoreDefault();
    // The button acts on the record directly, so the change can be seen before the dialog is
    // closed.
    EXPECT_FALSE(f.Bands().IsBarDisabled(0));
    EXPECT_FALSE(f.Bands().Customized);
    EXPECT_FALSE(form.DefBtn.Enabled());
    form.Finish(true);
    ClearModalAnswers();
}

// The bar of an entry is kept as the entry's object. It must be read from there, since entries are
// left out of the list and an entry's index is not always the bar's.
std::vector<int> ListedEntries(const TCustomizeToolbarsForm& form) {
    std::vector<int> bars;
    for (int i = 0; i < form.EnabledListBox.Count(); ++i) bars.push_back(static_cast<int>(form.EnabledListBox.Object(i)));
    return bars;
}

// The second parameter is a position in the list and not a bar. The two agree only up to the first
// bar that is left out.
void TickEntry(TCustomizeToolbarsForm& form, int entry, bool checked) {
    form.EnabledListBox.SetChecked(entry, checked);
    form.EnabledListBox.OnCheckClick(form.EnabledListBox, entry);
}

// The Document Bar's entry is ticked while the bar shows in the band;
// ticked it goes there, cleared it goes back where it was docked when the
// dialog opened (else it is switched off), and Cancel puts it back. The
// entry is no bar of the record: ticking it customises nothing.
TEST(CustomizeToolbarsFormTest, TheDocumentBarsEntryPutsItInTheBandAndClearedBackWhereItWas) {
    struct TCase {
        const char* Name;
        bool DocBar;
        Byte Align;
        bool TickedAtOpening;
        bool ShownAfterClearing;
        Byte AlignAfterClearing;
    };
    const TCase cases[] = {
        {"docked at the bottom", true, 2, false, true, 2},
        {"switched off", false, 0, false, false, 0},
        {"in the band", true, 0, true, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomizeFixture f;
        // The view options are saved whole and put back after each case, so one case's dock
        // position cannot reach the next.
        const TViewOptions view = Options.View;
        Options.View.DocBar = c.DocBar;
        Options.View.DocBarAlign = c.Align;
        {
            TCustomizeToolbarsForm form;
            // The Document Bar is the last entry of the list, whatever bars are listed before it.
            const int entry = form.EnabledListBox.Count() - 1;
            ASSERT_EQ(ListedEntries(form).back(), DocumentBarIndex);
            EXPECT_EQ(form.EnabledListBox.Checked(entry), c.TickedAtOpening);
            TickEntry(form, entry, true);
            EXPECT_TRUE(Options.View.DocBar);
            // Alignment 0 means in the band. For the bar docked at the bottom the values go from
            // true and 2 to true and 0 when ticked, and back to true and 2 when cleared.
            EXPECT_EQ(Options.View.DocBarAlign, 0);
            TickEntry(form, entry, false);
            EXPECT_EQ(Options.View.DocBar, c.ShownAfterClearing);
            EXPECT_EQ(Options.View.DocBarAlign, c.AlignAfterClearing);
            EXPECT_FALSE(f.Bands().Customized);
            // The entry is ticked once more so that Cancel has a change to undo in the cases that
            // began outside the band.
            TickEntry(form, entry, true);
            form.Finish(false);
        }
        EXPECT_EQ(Options.View.DocBar, c.DocBar) << "Cancel puts the Document Bar back";
        EXPECT_EQ(Options.View.DocBarAlign, c.Align);
        Options.View = view;
    }
}

// The list offers the style's bars (the context bars too once their box is
// ticked); in the classic style its one toolbar cannot be switched off.
TEST(CustomizeToolbarsFormTest, TheListOffersTheContextBarsWhenAskedAndKeepsTheClassicToolbarOn) {
    TCustomizeFixture f;
    const TViewOptions view = Options.View;
    Options.View.ToolbarStyle = 0;
    {
        TCustomizeToolbarsForm form;
        // Bars 10 and up, apart from the Help bar and the Document Bar, are context bars and are
        // missing until their box is ticked.
        EXPECT_EQ(ListedEntries(form), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, HelpBar, DocumentBarIndex}));
        EXPECT_EQ(form.SelectedBar(), 0) << "the first ticked entry is selected";
        form.SelectBar(FontBarIndexForTest);
        form.CustomizeContextChkBx.SetChecked(true);
        // As with the check list, the handler is called by hand after the box has been set.
        form.CustomizeContextChkBx.OnClick(form.CustomizeContextChkBx);
        EXPECT_TRUE(f.Bands().CustomizeContextBars);
        EXPECT_TRUE(f.Bands().Customized);
        std::vector<int> all;
        for (int bar = 0; bar <= DocumentBarIndex; ++bar) all.push_back(bar);
        EXPECT_EQ(ListedEntries(form), all);
        EXPECT_EQ(form.SelectedBar(), FontBarIndexForTest) << "the selected bar stays selected";
        // All bars are listed now, so the entry at position 12 is bar 12 itself.
        TickEntry(form, 12, false);
        EXPECT_TRUE(f.Bands().IsBarDisabled(12));

        form.ClassicBtn.SetChecked(true);
        form.ClassicBtn.OnClick(form.ClassicBtn);
        // The change of style takes effect while the dialog is open, and the list is filled again
        // with the bars of the new style.
        ASSERT_EQ(Options.View.ToolbarStyle, 1);
        ASSERT_EQ(ListedEntries(form), (std::vector<int>{ClassicBar, DocumentBarIndex}));
        EXPECT_EQ(form.EnabledListBox.Item(0), "Classic toolbars");
        EXPECT_TRUE(form.EnabledListBox.Checked(0));
        // The attempt to clear the only classic toolbar must be undone in the list and must not
        // reach the record either, so both are checked.
        TickEntry(form, 0, false);
        EXPECT_TRUE(form.EnabledListBox.Checked(0)) << "the classic toolbar was switched off";
        EXPECT_FALSE(GetToolbarManager().Settings(1).IsBarDisabled(ClassicBar));
        form.Finish(false);
    }
    EXPECT_EQ(Options.View.ToolbarStyle, 0);
    EXPECT_FALSE(f.Bands().CustomizeContextBars) << "Cancel puts the record back";
    EXPECT_FALSE(f.Bands().IsBarDisabled(12));
    Options.View = view;
}

// The hints say what can be done with the selected bar: no resizing of the
// Help bar at the top, no icons on the Document Bar, nothing for an entry
// switched off; the commands show for a bar with commands only.
TEST(CustomizeToolbarsFormTest, TheHintsAndTheCommandsFollowTheSelectedBar) {
    struct TCase {
        const char* Name;
        int Bar;
        int Selected;
        bool Resize;
        bool Icons;
    };
    // A bar that is switched off cannot be selected, which is why -1 is expected and everything
    // tied to a selection is hidden. The first hint is about the list and shows in every case.
    const TCase cases[] = {
        {"the Font bar", FontBarIndexForTest, FontBarIndexForTest, true, true},
        {"the Help bar", HelpBar, HelpBar, false, true},
        {"the Document Bar", DocumentBarIndex, DocumentBarIndex, true, false},
        {"a bar switched off", 1, -1, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomizeFixture f;
        const TViewOptions view = Options.View;
        Options.View.DocBar = true;
        Options.View.DocBarAlign = 0;
        f.Bands().SetBarDisabled(1, true);
        TCustomizeToolbarsForm form;
        form.SelectBar(c.Bar);
        // The click handler is what brings the hints up to date for the chosen entry, so it is
        // called after the selection.
        form.EnabledListBox.OnClick(form.EnabledListBox);
        EXPECT_EQ(form.SelectedBar(), c.Selected);
        EXPECT_TRUE(form.InfoLbl1.Visible());
        EXPECT_EQ(form.InfoLbl2.Visible(), c.Resize);
        for (const TLabel* info : {&form.InfoLbl3, &form.InfoLbl4, &form.InfoLbl5}) EXPECT_EQ(info->Visible(), c.Icons);
        EXPECT_EQ(form.SampleBar.Visible(), c.Icons);
        // A bar that takes commands has both a sample bar and a list of available commands; a bar
        // without commands has neither.
        EXPECT_EQ(form.AvailableCommands().empty(), !c.Icons);
        form.Finish(false);
        Options.View = view;
    }
}

}  // namespace

// The personalization wizard offers its sounds step only with the basic
// scheme installed and chosen (or no scheme at all).
TEST(PersonalizeSteps, TheSoundsStepIsOfferedOnlyForTheBasicSchemeOrNone) {
    struct TCase {
        bool Installed;
        const char* Scheme;
        bool Sounds;
    };
    // The scheme is judged by its file name without regard to case. An installed basic scheme is
    // needed in any event: without one neither an empty nor a matching name brings the step.
    const TCase cases[] = {
        {false, "", false},
        {true, "", true},
        {true, "/data/Public/Basic.qsn", true},
        {true, "/data/Public/BASIC.QSN", true},
        {true, "/home/me/Typewriter.qsn", false},
        {false, "/data/Public/Basic.qsn", false},
    };
    for (const TCase& c : cases) {
        const std::vector<int> steps = OfferedPersonalizeSteps(c.Installed, c.Scheme);
        const bool sounds = std::find(steps.begin(), steps.end(), PersonalizeSoundStep) != steps.end();
        EXPECT_EQ(sounds, c.Sounds) << c.Installed << " " << c.Scheme;
        // The sounds step is the only one that comes and goes, so there are ten steps with it and
        // nine without. The sorted order shows that it takes its own place and is not added at the
        // end.
        EXPECT_EQ(steps.size(), c.Sounds ? 10u : 9u) << c.Scheme;
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    }
}
