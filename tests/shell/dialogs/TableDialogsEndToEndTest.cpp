// The table and columns dialogs tried as a new user would, on a virtual
// display through the X server (xdotool): Insert > Table with 4 columns and
// 3 rows; Table Properties from the cell's context menu with the first row
// exactly 2 cm high, the first cell shaded and a thick border round the
// whole table; Insert > Columns with the "Two" pattern and a line between.
// The document saved as DOCX and as DOC reads
// back with all of it, the office suite reads the same grid, height,
// shading, borders and two columns from both files, and the screen and
// the printed PDF show the shaded cell, the thick border and the line
// between the two columns.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/tables/TableMap.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer kNoColor = static_cast<Integer>(0xFF000000u);

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// What the document read back holds of the edits.
struct TTableFacts {
    std::vector<Integer> Shape;
    Integer FirstRowHeight = 0;
    Integer FirstCellColor = kNoColor;
    Integer ShadedCells = 0;
    Integer OuterBorderWidth = 0;  // the smallest outside border width, 0 when one is missing
    Integer Columns = 0;
    Integer LineBetween = 0;
};

TTableFacts FactsOf(TDoc& doc) {
    TTableFacts f;
    Integer tablePar = -1;
    for (Integer p = 0; p < doc.ParCount() && tablePar < 0; ++p)
        if (doc.Par(p)->Format[psTableLevel] > 0) tablePar = p;
    TTableMap map;
    if (tablePar >= 0 && map.Read(doc, tablePar)) {
        f.OuterBorderWidth = 1 << 20;
        const std::size_t rows = map.Rows.size();
        for (std::size_t r = 0; r < rows; ++r) {
            f.Shape.push_back(map.Rows[r].Cells());
            if (!map.Rows[r].Row) continue;
            const TRowRecord& record = map.Rows[r].Row->Record;
            if (r == 0) {
                f.FirstRowHeight = record.Height;
                f.FirstCellColor = record.Cells[0].BackColor;
            }
            const Integer cells = record.UsedCells();
            for (Integer c = 0; c < cells; ++c) {
                if (record.Cells[c].BackColor != kNoColor) ++f.ShadedCells;
                const auto outer = [&](int side) {
                    const TTableBorder& b = record.Cells[c].Borders[side];
                    const Integer width = b.Style > 0 && b.Style != 255 ? b.Width : 0;
                    f.OuterBorderWidth = std::min(f.OuterBorderWidth, width);
                };
                if (c == 0) outer(tbLeft);
                if (c == cells - 1) outer(tbRight);
                if (r == 0) outer(tbTop);
                if (r == rows - 1) outer(tbBottom);
            }
        }
    }
    doc.UpdateSectionRanges();
    if (doc.Sections.Count() > 0) {
        f.Columns = doc.Sections[0]->Format.ColumnCount;
        f.LineBetween = doc.Sections[0]->Format.LineBetween;
    }
    return f;
}

// What the office suite reads from a file, from its flat document: the
// table's columns and rows, the first row's height, the cell colours, the
// border widths and the page's columns.
struct TOfficeFacts {
    int Columns = 0;
    int Rows = 0;
    std::string RowHeight;
    std::vector<std::string> Backgrounds;
    std::vector<std::string> Borders;
    int PageColumns = 0;
    bool ColumnSeparator = false;
};

TOfficeFacts OfficeSuiteReads(const std::string& file, const std::string& name) {
    TOfficeFacts f;
    const std::string folder = SandboxFile("office-" + name);
    RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") +
               " --headless --convert-to fodt --outdir " + Quote(folder) + " " + Quote(file) + " 2>&1");
    const std::string xml = FileText(folder + "/" + name + ".fodt");
    std::smatch m;
    const std::regex tableColumn("<table:table-column [^>]*?/>");
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), tableColumn); at != std::sregex_iterator(); ++at) {
        const std::string column = at->str();
        std::smatch repeated;
        f.Columns += std::regex_search(column, repeated, std::regex("number-columns-repeated=\"([0-9]+)\""))
                         ? std::stoi(repeated[1])
                         : 1;
    }
    for (std::size_t at = xml.find("<table:table-row"); at != std::string::npos; at = xml.find("<table:table-row", at + 1))
        if (xml.compare(at, 17, "<table:table-rows") != 0) ++f.Rows;
    if (std::regex_search(xml, m, std::regex("style:row-height=\"([^\"]+)\""))) f.RowHeight = m[1];
    const std::regex cellProperties("<style:table-cell-properties[^>]*>");
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), cellProperties); at != std::sregex_iterator(); ++at) {
        const std::string element = at->str();
        std::smatch v;
        if (std::regex_search(element, v, std::regex("fo:background-color=\"(#[0-9a-fA-F]+)\"")))
            f.Backgrounds.push_back(v[1]);
        const std::regex border("fo:border[a-z-]*=\"([^\"]+)\"");
        for (auto b = std::sregex_iterator(element.begin(), element.end(), border); b != std::sregex_iterator(); ++b)
            f.Borders.push_back((*b)[1]);
    }
    if (std::regex_search(xml, m, std::regex("<style:columns fo:column-count=\"([0-9]+)\"")))
        f.PageColumns = std::stoi(m[1]);
    f.ColumnSeparator = xml.find("<style:column-sep") != std::string::npos;
    return f;
}

// Width in points of the widest border the office suite read.
double WidestBorder(const std::vector<std::string>& borders) {
    double widest = 0;
    for (const std::string& b : borders) {
        std::smatch m;
        if (!std::regex_search(b, m, std::regex("([0-9.]+)pt"))) continue;
        if (b.find("none") != std::string::npos) continue;
        widest = std::max(widest, std::stod(m[1]));
    }
    return widest;
}

TEST_F(TProgramFixture, TablePropertiesAndColumnsChosenInTheirDialogsReachTheScreenTheFilesAndThePrint) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // An empty paragraph for the table, then text enough for two columns.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par ";
    for (int i = 1; i <= 70; ++i) rtf += "Line " + std::to_string(i) + " of flowing text\\par ";
    rtf += "}";
    const std::string file = TextFile("tables.rtf", rtf);
    // A metric user, on the person's keys; prints go to the sandbox's PDF
    // printer.
    unsetenv("QRV_TEST_MODE");
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    setenv("QRV_USER_LANGID", "2057", 1);
    setenv("QRV_PRINTERS", "Office", 1);
    const pid_t running = Spawn({ZqvPath(), file});
    unsetenv("LC_ALL");
    unsetenv("QRV_USER_LANGID");
    unsetenv("QRV_PRINTERS");
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");
    Xdo("key --delay 80 ctrl+Home");

    // Insert > Table: 4 columns, 3 rows.
    std::string dialog = KeysUntilWindow("alt+i t", "Insert Table");
    ASSERT_FALSE(dialog.empty()) << "Insert > Table showed no dialog";
    Xdo("key --delay 80 alt+c End shift+Home");
    Xdo("type --delay 80 \"4\"");
    Xdo("key --delay 80 alt+r End shift+Home");
    Xdo("type --delay 80 \"3\"");
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the Insert Table dialog";

    // Table Properties, the last item of the cell's context menu.
    Xdo("windowfocus --sync " + main);
    dialog = KeysUntilWindow("shift+F10 End Return", "Table Properties");
    ASSERT_FALSE(dialog.empty()) << "the context menu showed no Table Properties dialog";
    // Row: a height, exactly 2 cm.
    Xdo("key --delay 80 alt+w alt+h Tab Down Tab End shift+Home");
    Xdo("type --delay 80 \"2\"");
    // Shading: the current cell takes the third colour of the palette
    // (down from "(None)" under its middle, the fifth, then two left).
    const std::string palette = KeysUntilWindow("alt+i alt+c alt+Down", "Color palette");
    ASSERT_FALSE(palette.empty()) << "Alt+Down dropped no colour palette";
    Xdo("key --delay 80 Down Left Left Return");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Enter in the palette did not pick and close it";
    Xdo("windowfocus --sync " + dialog);
    // Borders: round the whole table, 3 pt wide, with the third picture
    // button under the preview ("Set outside borders"), reached past the
    // colour and the first two buttons.
    Xdo("key --delay 80 alt+d alt+m Down alt+t Up Up Up Up Up Up Up Up Up Down Down Down Down Down Down "
        "Tab Tab Tab Tab space alt+m Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the Table Properties dialog";

    const TWindowGeometry geometry = WindowGeometry(main);
    // Insert > Columns: the "Two" pattern and a line between.
    Xdo("windowfocus --sync " + main);
    dialog = KeysUntilWindow("alt+i m", "Columns");
    ASSERT_FALSE(dialog.empty()) << "Insert > Columns showed no dialog";
    Xdo("key --delay 80 alt+w alt+b alt+n Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the Columns dialog";

    // Saved as DOCX, then as DOC.
    const auto saveAs = [&](const std::string& target) {
        Xdo("windowfocus --sync " + main);
        const std::string save = KeysUntilWindow("F12", "Save Document As");
        ASSERT_FALSE(save.empty()) << "F12 did not open the Save As dialog";
        Xdo("key --delay 60 ctrl+a");
        Xdo("type --delay 30 " + Quote(target));
        Xdo("key --delay 60 Return");
        ASSERT_TRUE(WaitUntil([&] { return Exists(target) && WaitForWindowGone(save); })) << target << " was not saved";
    };
    const std::string docx = SandboxFile("tables.docx");
    const std::string doc = SandboxFile("tables.doc");
    saveAs(docx);
    saveAs(doc);
    // Printed.
    Xdo("windowfocus --sync " + main);
    const std::string pdf = SandboxFile("printers/Office/1.pdf");
    const std::string print = KeysUntilWindow("ctrl+p", "^Print$");
    ASSERT_FALSE(print.empty()) << "Ctrl+P showed no Print dialog";
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitUntil([&] { return Exists(pdf); })) << "nothing was printed";
    const QImage screen = GrabScreen();
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    // Both files read back with the edits.
    Integer shading = kNoColor;
    for (const std::string& path : {docx, doc}) {
        SCOPED_TRACE(path);
        TDoc saved(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(saved, path, prompts));
        const TTableFacts f = FactsOf(saved);
        EXPECT_EQ(f.Shape, (std::vector<Integer>{4, 4, 4}));
        EXPECT_EQ(f.FirstRowHeight, -1134) << "exactly 2 cm";
        EXPECT_NE(f.FirstCellColor, kNoColor);
        EXPECT_EQ(f.ShadedCells, 1);
        EXPECT_EQ(f.OuterBorderWidth, 60) << "3 pt all round";
        EXPECT_EQ(f.Columns, 2);
        EXPECT_EQ(f.LineBetween, 1);
        shading = f.FirstCellColor;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", shading & 0xFF, (shading >> 8) & 0xFF, (shading >> 16) & 0xFF);
    const int shadingRgb = ((shading & 0xFF) << 16) | (shading & 0xFF00) | ((shading >> 16) & 0xFF);

    // The screen showed the shaded cell: a patch of its colour in the
    // document window.
    int shadedPixels = 0;
    for (int y = 0; y < geometry.Height; y += 2)
        for (int x = 0; x < geometry.Width; x += 2)
            if (ColorAt(screen, geometry, x, y) == shadingRgb) ++shadedPixels;
    EXPECT_GT(shadedPixels, 50) << "the screen shows no shaded cell";
    // And the thick border (a run of dark pixels three deep along the
    // table's edge) and the line between the columns (a tall dark line).
    const auto dark = [&](int x, int y) {
        const int c = ColorAt(screen, geometry, x, y);
        return c >= 0 && qGray(static_cast<QRgb>(c)) < 96;
    };
    int longestOnScreen = 0;
    for (int y = 0; y + 3 < geometry.Height; ++y) {
        int run = 0;
        for (int x = 0; x < geometry.Width; ++x) {
            run = dark(x, y) && dark(x, y + 1) && dark(x, y + 2) ? run + 1 : 0;
            longestOnScreen = std::max(longestOnScreen, run);
        }
    }
    EXPECT_GT(longestOnScreen, 100) << "the screen shows no thick border";
    int tallestOnScreen = 0;
    for (int x = 0; x < geometry.Width; ++x) {
        int run = 0;
        for (int y = 0; y < geometry.Height; ++y) {
            const int c = ColorAt(screen, geometry, x, y);
            run = c >= 0 && qGray(static_cast<QRgb>(c)) < 160 ? run + 1 : 0;
            tallestOnScreen = std::max(tallestOnScreen, run);
        }
    }
    EXPECT_GT(tallestOnScreen, 300) << "the screen shows no line between the columns";

    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        for (const auto& [path, name] : {std::pair{docx, "tables"}, std::pair{doc, "tables"}}) {
            SCOPED_TRACE(path);
            const std::string copy = SandboxFile(std::string(path == docx ? "docx" : "doc") + "/" + name +
                                                 (path == docx ? ".docx" : ".doc"));
            RunAndRead("mkdir -p " + Quote(copy.substr(0, copy.rfind('/'))) + " && cp " + Quote(path) + " " +
                       Quote(copy));
            const TOfficeFacts f = OfficeSuiteReads(copy, name);
            EXPECT_EQ(f.Columns, 4);
            EXPECT_EQ(f.Rows, 3);
            EXPECT_TRUE(f.RowHeight.rfind("2cm", 0) == 0 || f.RowHeight.rfind("0.787", 0) == 0 ||
                        f.RowHeight.rfind("2.0", 0) == 0 || f.RowHeight.rfind("1.99", 0) == 0)
                << f.RowHeight;
            int matching = 0;
            for (const std::string& b : f.Backgrounds) matching += QString::fromStdString(b).compare(hex, Qt::CaseInsensitive) == 0;
            EXPECT_GE(matching, 1) << "no cell of colour " << hex;
            EXPECT_NEAR(WidestBorder(f.Borders), 3.0, 0.2);
            EXPECT_EQ(f.PageColumns, 2);
            EXPECT_TRUE(f.ColumnSeparator);
        }
    }

    // The printed page: the shaded cell, the thick border and the text in
    // two columns with the line between.
    if (HavePoppler()) {
        const std::vector<TPdfPage> pages = ReadPdfWords(pdf);
        ASSERT_FALSE(pages.empty());
        const TPdfPage& page = pages.front();
        bool left = false, right = false;
        for (const TPdfWord& w : page.Words) {
            if (w.Text != "Line") continue;
            left = left || w.Right < page.Width / 2;
            right = right || w.Left > page.Width / 2;
        }
        EXPECT_TRUE(left && right) << "the text does not run in two columns";
        const std::string png = SandboxFile("page");
        RunAndRead("pdftoppm -png -r 72 -f 1 -l 1 -singlefile " + Quote(pdf) + " " + Quote(png));
        const QImage image = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        int shaded = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (static_cast<int>(image.pixel(x, y) & 0xFFFFFF) == shadingRgb) ++shaded;
        EXPECT_GT(shaded, 100) << "the print shows no shaded cell";
        // A thick line: some column of pixels has a run of at least 3 dark
        // pixels across a long horizontal stretch (the table's top edge).
        int longest = 0;
        for (int y = 0; y + 3 < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                bool thick = true;
                for (int k = 0; k < 3; ++k) thick = thick && qGray(image.pixel(x, y + k)) < 96;
                run = thick ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_GT(longest, 100) << "no thick horizontal border";
        // The line between the columns: a long vertical run of dark pixels
        // near the middle of the page.
        int tallest = 0;
        for (int x = image.width() / 2 - 30; x < image.width() / 2 + 30; ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y) {
                run = qGray(image.pixel(x, y)) < 160 ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
        }
        EXPECT_GT(tallest, image.height() / 3) << "no line between the columns";
    }
}

}  // namespace
