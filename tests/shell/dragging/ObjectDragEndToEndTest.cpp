// Object drags tried as a person does them, on a virtual display through
// the X server (xdotool): a magenta picture of a DOCX clicked, its bottom
// right handle dragged as far again to the right and down and let go,
// Ctrl+S: the saved DOCX shows the picture twice as wide and high. A
// table whose borders are blue, its middle column border dragged 60
// pixels to the right, Ctrl+S: the saved DOCX has the first cell wider by
// those pixels (at the screen's scale) and the second narrower by as much,
// the row keeping its width. The same table's size handle dragged 60
// pixels right and its move handle 40 more, Ctrl+S: the saved rows are
// wider by the first drag, cells in proportion, and start further right
// by the second. A magenta rectangle placed below its paragraph, clicked
// and dragged five lines down, Ctrl+S: the saved DOCX anchors it to a
// later paragraph, and the document opened again shows it where it was
// let go. A magenta picture wrapping tightly, Alt+clicked, Shift+F10 and the
// access keys of Picture > Wrap Text > Edit Wrap Points, a vertex of its
// polygon dragged out, Ctrl+S: the saved DOCX holds the moved vertex.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/TableRow.h"
#include "foundation/text/CodePages.h"
#include "tests/shell/DocxFileSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// A PNG of one colour, 100 pixels square (1500 twips at its own size), as
// RTF picture data.
std::string PngHex(Qt::GlobalColor color) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex().toStdString();
}

// The bounding box of the pixels of the colour (0xRRGGBB) in the picture.
bool FindColor(const QImage& image, int color, QRect& box) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (static_cast<int>(image.pixel(x, y) & 0xFFFFFF) != color) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return false;
    box = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// The columns holding a vertical run of at least minimum pixels of the
// colour, neighbouring columns taken as one (their middle).
std::vector<int> VerticalLines(const QImage& image, int color, int minimum) {
    std::vector<int> lines;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        bool line = false;
        for (int y = 0, run = 0; x < image.width() && y < image.height() && !line; ++y) {
            run = static_cast<int>(image.pixel(x, y) & 0xFFFFFF) == color ? run + 1 : 0;
            line = run >= minimum;
        }
        if (line && start < 0) start = x;
        if (!line && start >= 0) {
            lines.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return lines;
}

// The window once it shows what fit accepts in two grabs in a row that
// agree (the window's bars and the document in their places). The status
// bar at the bottom is left out of the comparison: its spelling picture
// turns while the changed document is checked again.
template <class Fit>
QImage WaitForSettledPixels(const std::string& window, Fit fit) {
    constexpr int statusBarRows = 32;
    QImage last;
    return WaitForPixels(window, [&](const QImage& now) {
        const QImage above = now.copy(0, 0, now.width(), std::max(0, now.height() - statusBarRows));
        const bool settled = above == last;
        last = above;
        return settled && fit(now);
    });
}

bool IsDark(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
bool IsRed(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

// The mouse rested at a point until the window draws a pixel that is of
// the kind in the area: a handle drawn while the mouse is over its object.
// The rest is waited for, not timed: on a loaded display the window may
// see the mouse's moves late or as one.
template <class Kind>
bool HoverUntilShown(const TPerson& person, QPoint at, QRect area, Kind kind) {
    person.MoveTo(person.Main(), at.x(), at.y());
    return !WaitForPixels(person.Main(), [&](const QImage& now) {
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (now.valid(x, y) && kind(now.pixel(x, y))) return true;
                return false;
            }).isNull();
}

// The points of a hand moving from one point to another in `steps` even
// steps, the first point included.
std::vector<POINT> HandSteps(QPoint from, QPoint to, int steps = 8) {
    std::vector<POINT> points{{from.x(), from.y()}};
    for (int step = 1; step <= steps; ++step)
        points.push_back({from.x() + (to.x() - from.x()) * step / steps, from.y() + (to.y() - from.y()) * step / steps});
    return points;
}

// Pressed at from, moved in steps as a hand moves, let go at to.
void DragWithMouse(const TPerson& person, QPoint from, QPoint to) { person.Drag(person.Main(), HandSteps(from, to)); }

// The program on the file as a person starts it (not in the tests' mode),
// the main window given the keyboard; false when the document did not
// show.
bool StartOutsideTestMode(TPerson& person, const std::string& file) {
    return person.Start(file, {.ClickInto = std::nullopt});
}

// The row records of the document's first table.
std::vector<TRowRecord> TableRecords(const TDoc& doc) {
    std::vector<TTableRow*> rows;
    TDocRange range{};
    for (Integer par = 0; par < doc.ParCount() && rows.empty(); ++par) doc.GetTableRowList(par, range, rows);
    std::vector<TRowRecord> records;
    for (const TTableRow* row : rows) records.push_back(row->Record);
    return records;
}

// A paragraph, a table of rows of two cells (their right edges in twips)
// with every border blue, and a paragraph, as RTF.
std::string BlueTableRtf(int rows, int firstRight, int secondRight) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\fs24"
                      "\\pard before\\par";
    const std::string border = "\\brdrs\\brdrw30\\brdrcf1";
    const std::string cell = "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
    for (int row = 0; row < rows; ++row)
        rtf += "\\trowd\\trgaph108\\trleft0" + cell + "\\cellx" + std::to_string(firstRight) + cell + "\\cellx" +
               std::to_string(secondRight) + "\\pard\\intbl one\\cell two\\cell\\row";
    return rtf + "\\pard after\\par}";
}

Integer CellWidth(const TRowRecord& row, Integer cell) { return row.Cells[cell].Right - row.CellLeft(cell); }

TEST_F(TProgramFixture, APictureDraggedByItsCornerHandleKeepsItsNewSizeInTheDocx) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // A picture shown at its own size, 1500 twips square.
    const std::string file = WriteDocxOf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\\pard before\\par"
                                         "\\pard {\\pict\\pngblip\\picw100\\pich100\\picwgoal1500\\pichgoal1500 " +
                                             PngHex(Qt::magenta) + "}\\par\\pard after\\par}",
                                         "picture.docx");
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    QRect box;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        return FindColor(now, 0xFF00FF, box) && box.width() > 20;
    });
    ASSERT_FALSE(shown.isNull()) << "the picture does not show";

    // Clicked (again while the first click only brought the window to the
    // front): the handles show in its corners.
    // A click is tried again only once the handles have had time to show:
    // a second click soon after the first is a double click, which opens
    // the picture's dialog.
    const auto handlesShow = [&] {
        const QImage now = GrabWindow(main);
        return !now.isNull() &&
               now.pixel(box.right() - 1, box.bottom() - 1) != shown.pixel(box.right() - 1, box.bottom() - 1);
    };
    ASSERT_TRUE(WaitUntil([&] {
        person.Click(main, box.center().x(), box.center().y());
        return WaitUntil(handlesShow, 3s);
    })) << "the click did not select the picture";

    // The bottom right handle dragged as far again right and down.
    const QPoint corner(box.right() - 1, box.bottom() - 1);
    DragWithMouse(person, corner, corner + QPoint(box.width(), box.height()));
    QRect grown;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     return FindColor(now, 0xFF00FF, grown) && grown.width() > box.width() * 3 / 2;
                 }).isNull())
        << "the picture did not grow on the screen";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    TShape* picture = nullptr;
    for (Integer i = 0; i < doc.Shapes.Count(); ++i)
        if (doc.Shapes[i]->Props && doc.Shapes[i]->Props->Width > 0) picture = doc.Shapes[i];
    ASSERT_NE(picture, nullptr);
    Integer scaleX = 100, scaleY = 100;
    picture->GetScalePercent(scaleX, scaleY);
    EXPECT_NEAR(picture->Props->Width * scaleX / 100, 3000, 150);
    EXPECT_NEAR(picture->Props->Height * scaleY / 100, 3000, 150);
}

TEST_F(TProgramFixture, ATableColumnBorderDraggedMovesTheCellEdgeTheDocxKeeps) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteDocxOf(BlueTableRtf(3, 3000, 6000), "table.docx");
    std::vector<TRowRecord> before;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, file, prompts));
        before = TableRecords(doc);
    }
    ASSERT_EQ(before.size(), 3u);
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    std::vector<int> lines;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        lines = VerticalLines(now, 0x0000FF, 30);
        return lines.size() == 3;
    });
    ASSERT_FALSE(shown.isNull()) << "the table's three borders do not show";
    QRect table;
    ASSERT_TRUE(FindColor(shown, 0x0000FF, table));

    // Pressed on the middle border half-way down the first row, dragged 60
    // pixels right.
    const QPoint press(lines[1], table.top() + 8);
    DragWithMouse(person, press, press + QPoint(60, 0));
    std::vector<int> moved;
    ASSERT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     moved = VerticalLines(now, 0x0000FF, 30);
                     return moved.size() == 3 && moved[1] > lines[1] + 30;
                 }).isNull())
        << "the border did not move on the screen";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<TRowRecord> after = TableRecords(doc);
    ASSERT_EQ(after.size(), 3u);
    // The screen's scale: the first cell's twips over its pixels.
    const double twipsPerPixel = static_cast<double>(CellWidth(before[0], 0)) / (lines[1] - lines[0]);
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].UsedCells(), 2);
        EXPECT_NEAR(CellWidth(after[i], 0), CellWidth(before[i], 0) + 60 * twipsPerPixel, 120);
        EXPECT_EQ(after[i].Cells[1].Right - after[i].Left, before[i].Cells[1].Right - before[i].Left)
            << "the row keeps its width";
    }
}

TEST_F(TProgramFixture, ATableResizedAndMovedByItsHandlesKeepsItsNewPlaceInTheDocx) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteDocxOf(BlueTableRtf(2, 2000, 5000), "table.docx");
    std::vector<TRowRecord> before;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, file, prompts));
        before = TableRecords(doc);
    }
    ASSERT_EQ(before.size(), 2u);
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    std::vector<int> lines;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        lines = VerticalLines(now, 0x0000FF, 30);
        return lines.size() == 3;
    });
    ASSERT_FALSE(shown.isNull()) << "the table's three borders do not show";
    QRect table;
    ASSERT_TRUE(FindColor(shown, 0x0000FF, table));
    const double twipsPerPixel = static_cast<double>(CellWidth(before[0], 0)) / (lines[1] - lines[0]);

    // Over the table until its size handle shows just outside its bottom
    // right corner, then on the handle, dragged 60 pixels right and 10 down.
    ASSERT_TRUE(HoverUntilShown(person, table.center(), QRect(table.right() + 1, table.bottom() + 1, 8, 8), IsDark))
        << "the size handle did not show over the table";
    const QPoint size(table.right() + 3, table.bottom() + 3);
    person.MoveTo(main, size.x(), size.y());
    DragWithMouse(person, size, size + QPoint(60, 10));
    QRect resized;
    ASSERT_FALSE(WaitForSettledPixels(main, [&](const QImage& now) {
                     return FindColor(now, 0x0000FF, resized) && resized.right() > table.right() + 30;
                 }).isNull())
        << "the table did not grow on the screen";
    EXPECT_EQ(resized.left(), table.left());

    // Over the table until its move handle shows just outside its top
    // left corner, then on the handle, dragged 40 pixels right.
    ASSERT_TRUE(HoverUntilShown(person, resized.center(), QRect(resized.left() - 15, resized.top() - 15, 14, 14), IsRed))
        << "the move handle did not show over the table";
    const QPoint move(resized.left() - 6, resized.top() - 6);
    person.MoveTo(main, move.x(), move.y());
    DragWithMouse(person, move, move + QPoint(40, 0));
    QRect moved;
    ASSERT_FALSE(WaitForSettledPixels(main, [&](const QImage& now) {
                     return FindColor(now, 0x0000FF, moved) && moved.left() > resized.left() + 20;
                 }).isNull())
        << "the table did not move on the screen";
    EXPECT_NEAR(moved.width(), resized.width(), 2);

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<TRowRecord> after = TableRecords(doc);
    ASSERT_EQ(after.size(), 2u);
    const Integer oldWidth = before[0].Cells[1].Right - before[0].Left;
    const double grown = oldWidth + 60 * twipsPerPixel;
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].UsedCells(), 2);
        EXPECT_NEAR(after[i].Left - before[i].Left, 40 * twipsPerPixel, 60) << "the table moved right";
        EXPECT_NEAR(after[i].Cells[1].Right - after[i].Left, grown, 120) << "the table grew";
        EXPECT_NEAR(CellWidth(after[i], 0), CellWidth(before[i], 0) * grown / oldWidth, 120)
            << "the cells keep their proportion";
    }
}

// Dark pixels (text) in the part of the screen.
int DarkPixelsIn(const QImage& image, const QRect& part) {
    int dark = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (image.valid(x, y) && IsDark(image.pixel(x, y))) ++dark;
    return dark;
}

// The texts of the cells of the document's first table, row by row.
std::vector<std::vector<std::string>> CellTexts(TDoc& doc) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    for (Integer par = 0; par < doc.StoryCounts[stMain]; ++par) {
        if (doc.Par(par)->Format[psTableLevel] == 0) continue;
        if (doc.IsRowEndPar(par)) {
            rows.push_back(row);
            row.clear();
            continue;
        }
        TDocRange range;
        MakeDocRange(par, 0, par, doc.GetParLength(par) - 1, range);
        row.push_back(WideToUtf8(doc.GetRangeTextW(range, 0)));
    }
    return rows;
}

// Two cells of the first column selected by a press in the upper one and
// a drag into the lower one, then dragged by the selection onto the
// second column's first cell and let go there: the two texts fill the
// second column's first two cells and their own cells are left empty, in
// the saved file.
TEST_F(TProgramFixture, ABlockOfCellsDraggedOntoAnotherCellMovesTheirTextsThere) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\fs24"
                      "\\pard before\\par";
    const std::string border = "\\brdrs\\brdrw30\\brdrcf1";
    const std::string cell = "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
    for (const char* texts : {"alpha\\cell bravo", "charlie\\cell delta", "echo\\cell foxtrot"})
        rtf += "\\trowd\\trgaph108\\trleft0" + cell + "\\cellx3000" + cell + "\\cellx6000\\pard\\intbl " + texts +
               "\\cell\\row";
    const std::string file = TextFile("cells.rtf", rtf + "\\pard after\\par}");
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    std::vector<int> lines;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        lines = VerticalLines(now, 0x0000FF, 30);
        return lines.size() == 3;
    });
    ASSERT_FALSE(shown.isNull()) << "the table's three borders do not show";
    QRect table;
    ASSERT_TRUE(FindColor(shown, 0x0000FF, table));
    const int rowHeight = table.height() / 3;
    auto cellRect = [&](int row, int column) {
        return QRect(lines[column] + 4, table.top() + row * rowHeight + 4, lines[column + 1] - lines[column] - 8,
                     rowHeight - 8);
    };
    // On the first cell's text, a little in from its left.
    auto onText = [&](int row, int column) {
        const QRect r = cellRect(row, column);
        return QPoint(r.left() + 12, r.center().y());
    };

    DragWithMouse(person, onText(0, 0), onText(1, 0));
    const QRect selected = cellRect(0, 0).united(cellRect(1, 0));
    ASSERT_FALSE(WaitForSettledPixels(main, [&](const QImage& now) {
                     return now.copy(selected) != shown.copy(selected);
                 }).isNull())
        << "the cells did not show selected";

    // Pressed on the selection, moved over to the other column's first
    // cell in steps (the desktop's drag follows moves), held there until
    // the drop mark shows in it, let go.
    const QImage before = GrabWindow(main);
    const QPoint from = onText(0, 0);
    const QPoint to = onText(0, 1) + QPoint(60, 0);
    person.Press(main, from.x(), from.y());
    person.MoveTo(main, from.x() + 3, from.y() + 3);
    for (const POINT& p : HandSteps(from, to, 12)) person.MoveTo(main, p.x, p.y);
    const QRect target = cellRect(0, 1);
    int nudge = 0;
    EXPECT_FALSE(WaitForPixels(main, [&](const QImage& now) {
                     person.MoveTo(main, to.x() + (++nudge % 2), to.y());
                     return now.copy(target) != before.copy(target);
                 }).isNull())
        << "the drag did not reach the other cell";
    person.Release(main, to.x(), to.y());
    ASSERT_FALSE(WaitForSettledPixels(main, [&](const QImage& now) {
                     return DarkPixelsIn(now, cellRect(0, 0)) == 0 && DarkPixelsIn(now, cellRect(1, 0)) == 0;
                 }).isNull())
        << "the first column's two cells did not empty";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::vector<std::string>> expected = {
        {"", "alpha"}, {"", "charlie"}, {"echo", "foxtrot"}};
    EXPECT_EQ(CellTexts(doc), expected);
}

TEST_F(TProgramFixture, AFloatingShapeDraggedStaysWhereItWasLetGoInTheSavedDocx) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // Twelve paragraphs; a magenta rectangle without wrapping, 2880 by
    // 1440 twips, 1440 in from the column and 300 below its paragraph's
    // top, anchored in the first.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24";
    for (int i = 1; i <= 12; ++i) {
        rtf += "\\pard paragraph " + std::to_string(i);
        if (i == 1)
            rtf += "{\\shp{\\*\\shpinst\\shpleft1440\\shptop300\\shpright4320\\shpbottom1740\\shpbxcolumn"
                   "\\shpbypara\\shpwr3{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 16711935}}"
                   "{\\sp{\\sn fLine}{\\sv 0}}}}";
        rtf += "\\par";
    }
    const std::string file = WriteDocxOf(rtf + "}", "shape.docx");
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    QRect box;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        return FindColor(now, 0xFF00FF, box) && box.width() > 20;
    });
    ASSERT_FALSE(shown.isNull()) << "the rectangle does not show";

    // Clicked until its handles show (clicks far enough apart not to make
    // a double-click, which opens the picture's dialog), then dragged five
    // lines (at the screen's scale) down and a little right.
    auto clicked = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    const QImage selected = WaitForPixels(main, [&](const QImage& now) {
        const auto changed = [&](int x, int y) { return now.pixel(x, y) != shown.pixel(x, y); };
        if (changed(box.right() - 1, box.bottom() - 1) || changed(box.left() - 2, box.top() - 2)) return true;
        if (std::chrono::steady_clock::now() - clicked > std::chrono::seconds(2)) {
            person.Click(main, box.center().x(), box.center().y());
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    });
    ASSERT_FALSE(selected.isNull()) << "the click did not select the rectangle";
    const int line = box.height() * 276 / 1440;  // about a line of 12-point text
    const QPoint by(17, 5 * line);
    // Pressed away from where it was clicked, so that the press does not
    // make a double-click.
    const QPoint grab = box.topLeft() + QPoint(12, 12);
    DragWithMouse(person, grab, grab + by);
    QRect moved;
    const QImage after = WaitForSettledPixels(main, [&](const QImage& now) {
        return FindColor(now, 0xFF00FF, moved) && moved.top() > box.top() + by.y() / 2;
    });
    ASSERT_FALSE(after.isNull()) << "the rectangle did not move on the screen";
    EXPECT_NEAR(moved.left(), box.left() + by.x(), 8);
    EXPECT_NEAR(moved.top(), box.top() + by.y(), 8);

    {
        TDoc doc(true);
        ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
        ASSERT_EQ(doc.Shapes.Count(), 1);
        for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->NormalizeContent();
        const TShape* shape = doc.Shapes[0];
        ASSERT_NE(shape->AnchorField, nullptr) << "still floating";
        ASSERT_NE(shape->AnchorPar, nullptr);
        EXPECT_GT(shape->AnchorPar->Index, 1) << "anchored further down";
    }

    // Opened again: the rectangle shows where it was let go.
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show again";
    QRect again;
    ASSERT_FALSE(WaitForSettledPixels(person.Main(), [&](const QImage& now) {
                     return FindColor(now, 0xFF00FF, again) && again.width() > 20;
                 }).isNull())
        << "the rectangle does not show after opening the document again";
    EXPECT_NEAR(again.left(), moved.left(), 2);
    EXPECT_NEAR(again.top(), moved.top(), 2);
    person.Focus();
    EXPECT_EQ(person.Quit(60s), 0);
}

TEST_F(TProgramFixture, AWrapPointDraggedAfterEditWrapPointsFromTheContextMenuIsKeptInTheDocx) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    // Paragraphs of text and a magenta picture, 2880 twips square,
    // wrapping tightly around a polygon a quarter in from each side.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24";
    for (int i = 0; i < 14; ++i) {
        rtf += "\\pard Words that flow around the picture on both of its sides";
        if (i == 0)
            rtf += "{\\shp{\\*\\shpinst\\shpleft1440\\shptop200\\shpright4320\\shpbottom3080\\shpbxcolumn"
                   "\\shpbypara\\shpwr4{\\sp{\\sn shapeType}{\\sv 75}}"
                   "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(5400,5400);(16200,5400);(16200,16200);(5400,16200)}}"
                   "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw100\\pich100 " +
                   PngHex(Qt::magenta) + "}}}}}";
        rtf += "\\par";
    }
    const std::string file = WriteDocxOf(rtf + "}", "wrapped.docx");
    TPerson person;
    ASSERT_TRUE(StartOutsideTestMode(person, file)) << "the main window did not show";
    const std::string main = person.Main();
    QRect box;
    const QImage shown = WaitForSettledPixels(main, [&](const QImage& now) {
        return FindColor(now, 0xFF00FF, box) && box.width() > 20;
    });
    ASSERT_FALSE(shown.isNull()) << "the picture does not show";
    // The text runs over a picture that wraps tightly: Alt+click picks it.
    auto clicked = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    const QImage selected = WaitForPixels(main, [&](const QImage& now) {
        if (now.pixel(box.right() - 1, box.bottom() - 1) != shown.pixel(box.right() - 1, box.bottom() - 1)) return true;
        if (std::chrono::steady_clock::now() - clicked > std::chrono::seconds(2)) {
            person.MoveTo(main, box.center().x(), box.center().y());
            Xdo("keydown alt click 1 keyup alt");
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    });
    ASSERT_FALSE(selected.isNull()) << "the click did not select the picture";

    // The menu from the keyboard; T, W, E: the polygon shows, dotted red.
    person.Keys("shift+F10 t w e", 150);
    QRect polygon;
    const QImage editing = WaitForSettledPixels(main, [&](const QImage& now) {
        return FindColor(now.copy(box), 0xFF0000, polygon) && polygon.width() > box.width() / 3;
    });
    ASSERT_FALSE(editing.isNull()) << "the wrap polygon does not show";
    EXPECT_NEAR(polygon.left(), box.width() / 4, 6);
    EXPECT_NEAR(polygon.top(), box.height() / 4, 6);

    // The top left vertex dragged half way to the picture's corner.
    const QPoint vertex = box.topLeft() + QPoint(box.width() / 4, box.height() / 4);
    const QPoint to = box.topLeft() + QPoint(box.width() / 8, box.height() / 8);
    DragWithMouse(person, vertex, to);
    QRect moved;
    ASSERT_FALSE(WaitForSettledPixels(main, [&](const QImage& now) {
                     return FindColor(now.copy(box), 0xFF0000, moved) && moved.left() < box.width() / 5;
                 }).isNull())
        << "the vertex did not move on the screen";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    ASSERT_EQ(doc.Shapes.Count(), 1);
    const std::vector<POINT> vertices = doc.Shapes[0]->Props->GetWrapVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // The moved vertex near (2700, 2700) of 21600; the others where they were.
    struct TExpected {
        Integer X, Y;
    } expected[] = {{2700, 2700}, {16200, 5400}, {16200, 16200}, {5400, 16200}};
    for (const TExpected& e : expected) {
        const bool found = std::any_of(vertices.begin(), vertices.end(), [&](const POINT& p) {
            return std::abs(p.x - e.X) <= 400 && std::abs(p.y - e.Y) <= 400;
        });
        EXPECT_TRUE(found) << "no vertex near (" << e.X << ", " << e.Y << ")";
    }
}

}  // namespace
