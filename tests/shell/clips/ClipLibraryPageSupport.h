#pragma once
// The Control Board's Clip Library page as the window tests find it on the
// screen: the program started with the board on that page, and the page's
// highlighted rows (the chosen folder in the tree, the chosen clip in the
// list).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

namespace qrv::test {

inline constexpr int ClipBoardFaceColor = 0xD4D0C8;
// The interface's selection colour on the light toolbars.
inline constexpr int ClipRowHighlight = 0x2A90FF;
inline constexpr int ClipBoardProbeX = 120;
inline constexpr int ClipCaptionRowY = 27;

// The highlighted rows of the board's lists, top to bottom.
struct TLitRow {
    int Top = -1, Bottom = -1;
};
inline std::vector<TLitRow> HighlightedRows(const QImage& screen, const TWindowGeometry& g) {
    std::vector<TLitRow> rows;
    TLitRow row;
    for (int y = 80; y < g.Height - 20; ++y) {
        bool lit = false;
        for (int x = 8; x < 160 && !lit; ++x) lit = ColorAt(screen, g, x, y) == ClipRowHighlight;
        if (lit && row.Top < 0) row.Top = y;
        if (!lit && row.Top >= 0) {
            row.Bottom = y;
            rows.push_back(row);
            row = TLitRow();
        }
    }
    return rows;
}

inline QImage SettledClipScreen() {
    QImage before = GrabScreen();
    WaitUntil([&] {
        const QImage now = GrabScreen();
        const bool same = now == before;
        before = now;
        return same;
    });
    return before;
}

// The program's next start shows the board on its Clip Library page and
// no toolbars.
inline void ShowTheClipLibraryPageNext() {
    SetControlBoardShown(true);
    SetToolbarsShown(false);
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("ControlBoardTab", 6);  // the stored id of the Clip Library page
}

// Whether the main window comes to show the Clip Library page with its
// chosen folder and clip as highlighted rows (thumbnails frame the clip
// instead: one row), as long as a start may take on a loaded machine; a
// failure when it does not.
inline bool WaitForTheClipLibraryPage(const std::string& main, std::size_t highlighted = 2) {
    const TWindowGeometry g = WindowGeometry(main);
    const bool shown = WaitForScreen([&](const QImage& s) {
        return ColorAt(s, g, ClipBoardProbeX, ClipCaptionRowY) == ClipBoardFaceColor && HighlightedRows(s, g).size() >= highlighted;
    });
    EXPECT_TRUE(shown) << "no Clip Library page with a chosen folder and clip";
    return shown;
}

// Starts the program (the built one, or the one given) on the document
// with the board on its Clip Library page and no toolbars, and waits for
// the page (WaitForTheClipLibraryPage).
inline pid_t StartOnTheClipLibraryPage(const std::string& file, std::string& main, std::size_t highlighted = 2,
                                       const std::string& program = ZqvPath()) {
    ShowTheClipLibraryPageNext();
    const pid_t running = Spawn({program, file});
    main = WaitForWindow("Quorvane Word Processor");
    if (!main.empty()) WaitForTheClipLibraryPage(main, highlighted);
    return running;
}

}  // namespace qrv::test
