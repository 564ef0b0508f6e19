// The interface's colour set follows the toolbars' background: a dark
// background gives the dark form (light text) on a face lighter than the
// band, a light one the light form on a face a tenth darker; the set is
// made whenever the toolbar pictures are loaded, so a rebuild of the
// toolbars repaints the status bar in it. The style box of the band
// compares its items with the document's styles after a style-list change
// of the active document, not at every update.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/CommandBarComboBox.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"
#include "tests/common/Sandbox.h"

namespace {

TEST(ToolbarColors, TakeTheFormOfTheBackgroundAndShiftTheFaceTextFromTheFace) {
    struct TCase {
        const char* Name;
        Cardinal Background;
        bool Dark;
        COLORREF Face, FaceText, FaceGrayText;
    } cases[] = {
        {"white", RGB(255, 255, 255), false, RGB(229, 229, 229), RGB(0, 0, 0), RGB(163, 163, 163)},
        {"silver", RGB(192, 192, 192), false, RGB(215, 215, 215), RGB(0, 0, 0), RGB(162, 162, 162)},
        {"navy is not dark (blue above 80)", RGB(0, 0, 128), false, RGB(37, 37, 134), RGB(0, 0, 0),
         RGB(198, 198, 198)},
        {"one channel above 80", RGB(81, 80, 80), false, RGB(121, 121, 121), RGB(0, 0, 0), RGB(203, 203, 203)},
        {"80 in every channel is dark", RGB(80, 80, 80), true, RGB(182, 182, 182), RGB(255, 255, 255),
         RGB(137, 137, 137)},
        {"dark grey", RGB(40, 40, 40), true, RGB(121, 121, 121), RGB(253, 253, 253), RGB(181, 181, 181)},
        {"black", RGB(0, 0, 0), true, RGB(0, 0, 0), RGB(241, 241, 241), RGB(169, 169, 169)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGuiColors colors = ToolbarColorsOf(c.Background);
        EXPECT_EQ(colors.Dark, c.Dark);
        EXPECT_EQ(colors.Text, c.Dark ? RGB(240, 240, 240) : RGB(0, 0, 0));
        EXPECT_EQ(colors.Face, c.Face);
        EXPECT_EQ(colors.FaceText, c.FaceText);
        EXPECT_EQ(colors.FaceGrayText, c.FaceGrayText);
        // The panels stand on the face in the dark form, on the system's
        // colours in the light one.
        EXPECT_EQ(colors.PanelFace, c.Dark ? c.Face : GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(colors.Panel, c.Dark ? c.Face : GetSysColor(COLOR_WINDOW));
    }
}

TEST(ToolbarColors, AreTheProgramsOnceTheToolbarPicturesAreLoaded) {
    TToolbarSettings settings(0);
    settings.BackgroundColor = RGB(30, 30, 60);
    LoadToolbarImages(settings);
    EXPECT_TRUE(GuiColors().Dark);
    EXPECT_EQ(GuiColors().HotFrame, RGB(208, 208, 255));
    EXPECT_EQ(GuiFaceColor(), GuiFaceColorOf(RGB(30, 30, 60)));
    LoadToolbarImages(GetToolbarManager().ActiveSettings());
    EXPECT_EQ(GuiColors().Dark, IsDarkColor(GetToolbarManager().ActiveSettings().BackgroundColor));
}

// A main window on a document, its toolbars built.
class TMainWindowBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        saved_ = Options;
        Options.Internal.NewDocMaximize = true;
        // The toolbar band and the status bar show, with all its sections.
        Options.View.Toolbars = 1;
        Options.View.SBarPanels = static_cast<Integer>((1u << TStatusBar::SectionCount) - 1);
        GetOptionsHolder().ViewBars.StatusBar = true;
        SetMainForm(&main_);
        main_.SetBounds(0, 0, 1200, 700);
        main_.Show();
        main_.ArrangeControls();
        d_.WindowClient = main_.Client();
        const std::string path = qrv::test::SandboxFile("bars.txt");
        std::ofstream(path, std::ios::binary) << "Some text.";
        ASSERT_TRUE(d_.OpenDocument(path, fiDetect, 0));
        doc_ = d_.Docs.Last();
        RebuildToolbars();
        Refresh();
    }
    void TearDown() override {
        TToolbarSettings& bands = GetToolbarManager().ActiveSettings();
        bands.BackgroundColor = background_;
        RebuildToolbars();
        d_.CloseAll();
        d_.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        GetOptionsHolder().ViewBars = savedBars_;
        Options = saved_;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    void Refresh() {
        Pump();
        main_.UpdateUI();
        Pump();
    }

    TOptions saved_;
    TViewBars savedBars_ = GetOptionsHolder().ViewBars;
    Cardinal background_ = GetToolbarManager().ActiveSettings().BackgroundColor;
    TMainForm main_;
    TDocDispatcher& d_ = GetDocDispatcher();
    TDoc* doc_ = nullptr;
};

// How many pixels of the status bar's left part (its page and section
// texts) are near black, and how many near white.
struct TInk {
    int Dark = 0, Light = 0;
};
TInk StatusBarInk(TStatusBar& bar) {
    const int w = bar.Width(), h = bar.Height();
    bar.UpdatePanels();
    bar.Layout(w);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(w, h);
    bar.PaintTo(picture.Canvas().Handle(), RECT{0, 0, w, h});
    TInk ink;
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < std::min(w, 200); ++x) {
            const COLORREF c = GetPixel(picture.Canvas().Handle(), x, y);
            const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            ink.Dark += r < 60 && g < 60 && b < 60;
            ink.Light += r > 220 && g > 220 && b > 220;
        }
    return ink;
}

TEST_F(TMainWindowBarsTest, ADarkToolbarBackgroundGivesTheStatusBarLightTextAndALightOneDarkText) {
    TStatusBar* bar = main_.StatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->Width(), 200);
    TToolbarSettings& bands = GetToolbarManager().ActiveSettings();
    bands.BackgroundColor = RGB(255, 255, 255);
    RebuildToolbars();
    Refresh();
    const TInk light = StatusBarInk(*bar);
    EXPECT_GT(light.Dark, 20) << "no dark text on the light status bar";
    EXPECT_EQ(light.Light, 0);

    // What the Customize Toolbars dialog's colour palette does: the
    // record's colour, then the toolbars rebuilt.
    bands.BackgroundColor = RGB(40, 40, 40);
    RebuildToolbars();
    Refresh();
    const TInk dark = StatusBarInk(*bar);
    EXPECT_GT(dark.Light, 20) << "no light text on the dark status bar";
    EXPECT_EQ(dark.Dark, 0);
}

// The band's style box, as the person sees it.
std::vector<std::string> StyleBoxItems(TMainForm& main) {
    std::vector<std::string> items;
    TProgramToolbars* toolbars = ProgramToolbarsOf(&main);
    TCommandBar* bar = toolbars != nullptr ? toolbars->Band().Bar(3) : nullptr;
    const TCommandBarComboBox* box = bar != nullptr ? bar->FindBox(cmStyleByName) : nullptr;
    if (box == nullptr) return {"(no style box)"};
    for (int i = 0; i < box->Count(); ++i) items.push_back(box->Item(i));
    return items;
}

bool Lists(const std::vector<std::string>& items, const std::string& name) {
    return std::find(items.begin(), items.end(), name) != items.end();
}

TEST_F(TMainWindowBarsTest, TheStyleBoxTakesANewStyleAfterAStyleListChangeAndIsNotRebuiltWithoutOne) {
    ASSERT_FALSE(GetToolbarManager().ActiveSettings().IsBarDisabled(3)) << "the Paragraph bar is not shown";
    ASSERT_TRUE(Lists(StyleBoxItems(main_), "Normal"));
    // A style renamed behind the list's back: the next update keeps the
    // items it has.
    TStyle* normal = doc_->Styles->Get(0);
    const AnsiString name = normal->DisplayName;
    normal->DisplayName = normal->StoredName = "Renamed";
    main_.RequestUIUpdate();
    Refresh();
    EXPECT_FALSE(Lists(StyleBoxItems(main_), "Renamed")) << "an update without a style-list change rebuilt the box";
    normal->DisplayName = normal->StoredName = name;

    // A new style typed into the style box (Yes to adding it) changes the
    // style list: the box lists it at the next update.
    for (int i = 0; i < OptionalMessageCount; ++i) SetOptionalMessageAnswer(i, 0);
    QueueModalAnswer(IDYES);
    const AnsiString added = "Aside";
    GetCommandManager().ExecuteWithData(cmStyleByName, &added);
    EXPECT_FALSE(HasModalAnswer()) << "no question about the new style";
    ASSERT_GE(doc_->Styles->IndexOfDisplayName("Aside"), 0);
    EXPECT_TRUE(main_.StyleListChanged);
    Refresh();
    EXPECT_TRUE(Lists(StyleBoxItems(main_), "Aside")) << "the new style is not in the style box";
    EXPECT_FALSE(main_.StyleListChanged) << "the band did not clear the flag";
    // Undone, the style goes from the box again.
    doc_->Undo(true);
    Refresh();
    EXPECT_FALSE(Lists(StyleBoxItems(main_), "Aside"));
}

}  // namespace
