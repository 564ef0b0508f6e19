// The document windows' small icons: the picture of the document's file
// type on the interface's face colour, a shade of the toolbars' background.
// A window has its icon once shown; when the toolbars' look changes (their
// background colour here) every window's icon is made again on the new
// face colour.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Bitmap.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"

namespace {

// The colour (as COLORREF) of the icon's top left pixel, where the
// desktop's pictures leave the background showing.
COLORREF CornerOf(const TBitmap* icon) {
    if (icon == nullptr || icon->PixelFormat() != TPixelFormat::pf24bit) return 0xFFFFFFFF;
    const auto* p = static_cast<const Byte*>(const_cast<TBitmap*>(icon)->ScanLine(0));
    return RGB(p[2], p[1], p[0]);
}

TEST(GuiFaceColor, IsTheBandBackgroundATenthDarkerOrOnADarkOneLighter) {
    struct TCase {
        const char* Name;
        Cardinal Background;
        COLORREF Face;
    } cases[] = {
        {"white", RGB(255, 255, 255), RGB(229, 229, 229)},
        {"mid grey (its band shows 191)", RGB(128, 128, 128), RGB(171, 171, 171)},
        {"dark grey (its band shows 73)", RGB(40, 40, 40), RGB(121, 121, 121)},
        {"black", RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GuiFaceColorOf(c.Background), c.Face);
    }
}

TEST(DocWindowIcon, StandsOnTheFaceColourAndFollowsTheToolbarsBackground) {
    const TOptions saved = Options;
    TMainForm main;
    SetMainForm(&main);
    main.SetBounds(0, 0, 900, 700);
    main.Show();
    main.ArrangeControls();
    TDocDispatcher& d = GetDocDispatcher();
    d.WindowClient = main.Client();
    const std::string path = qrv::test::SandboxFile("icon.txt");
    std::ofstream(path, std::ios::binary) << "Text";
    ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
    TDocForm& window = *d.Docs.Last()->Window;
    ASSERT_NE(window.WindowIcon(), nullptr) << "a shown window has its icon";
    EXPECT_EQ(CornerOf(window.WindowIcon()), GuiFaceColor());

    // The bars are built (the stored settings taken) before the colour
    // changes.
    RebuildToolbars();
    TToolbarSettings& bands = GetToolbarManager().ActiveSettings();
    const Cardinal background = bands.BackgroundColor;
    bands.BackgroundColor = RGB(40, 40, 40);
    RebuildToolbars();
    EXPECT_EQ(GuiFaceColor(), GuiFaceColorOf(RGB(40, 40, 40)));
    EXPECT_EQ(CornerOf(window.WindowIcon()), RGB(121, 121, 121)) << "the icon was not made again on the new colour";

    bands.BackgroundColor = background;
    RebuildToolbars();
    d.CloseAll();
    d.WindowClient = nullptr;
    SetMainForm(nullptr);
    Options = saved;
}

}  // namespace
