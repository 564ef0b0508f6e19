// Mouse cursors: the system's shapes, which the desktop draws, and the
// program's own, from its "CURSOR" resources (Windows cursor files) where
// it carries them, else pictures drawn here; shown over the window under
// the mouse.

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <string_view>

#include "platform/gui/CursorPicture.h"
#include "platform/gui/GuiState.h"
#include "platform/res/Resources.h"
#include "platform/rtl/ByteReader.h"

namespace qrv::gui {

namespace {

HCURSOR g_current = 0;

Qt::CursorShape ShapeOf(int id) {
    switch (id) {
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        case IDC_NO: return Qt::ForbiddenCursor;
        case IDC_HAND: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

QCursor ToQCursor(CursorObj& c) {
    if (c.systemId != 0) return QCursor(ShapeOf(c.systemId));
    QImage img(c.image.bits.data(), c.image.width, c.image.height, c.image.stride, QImage::Format_ARGB32);
    return QCursor(QPixmap::fromImage(img.copy()), c.hotSpot.x, c.hotSpot.y);
}

// The program's own cursors are pictures drawn here, 32 pixels square:
// a black shape inside a white rim, or for the middle button's marks a
// white disc ringed in black. Each is built from a few figures.
struct TPicture {
    QPainterPath Shape;
    POINT Hot{};
    bool OnDisc = false;

    TPicture& Add(const QPainterPath& figure) {
        Shape = Shape.united(figure);
        return *this;
    }
    TPicture& Rect(qreal x, qreal y, qreal w, qreal h) {
        QPainterPath figure;
        figure.addRect(x, y, w, h);
        return Add(figure);
    }
    TPicture& Polygon(std::initializer_list<QPointF> points) {
        QPainterPath figure;
        figure.addPolygon(QPolygonF(QList<QPointF>(points)));
        figure.closeSubpath();
        return Add(figure);
    }
    // A rectangle's frame, t pixels thick.
    TPicture& Frame(qreal x, qreal y, qreal w, qreal h, qreal t) {
        QPainterPath outer, inner;
        outer.addRect(x, y, w, h);
        inner.addRect(x + t, y + t, w - 2 * t, h - 2 * t);
        return Add(outer.subtracted(inner));
    }
    TPicture& Ring(qreal cx, qreal cy, qreal r, qreal t) {
        QPainterPath outer, inner;
        outer.addEllipse(QPointF(cx, cy), r, r);
        inner.addEllipse(QPointF(cx, cy), r - t, r - t);
        return Add(outer.subtracted(inner));
    }
    TPicture& Spot(qreal cx, qreal cy, qreal r) {
        QPainterPath figure;
        figure.addEllipse(QPointF(cx, cy), r, r);
        return Add(figure);
    }
    // The pointer arrow, its tip at (x, y).
    TPicture& Arrow(qreal x, qreal y, qreal scale = 1) {
        const auto at = [&](qreal dx, qreal dy) { return QPointF(x + dx * scale, y + dy * scale); };
        return Polygon({at(0, 0), at(0, 16), at(4, 12), at(7, 19), at(9, 18), at(6, 11), at(11, 11)});
    }
    // The text beam, its stem at x, 16 pixels high from y.
    TPicture& Beam(qreal x, qreal y) { return Rect(x - 3, y, 7, 1).Rect(x, y, 1, 16).Rect(x - 3, y + 15, 7, 1); }
    // Arrows to the four sides from (cx, cy), r pixels long.
    TPicture& FourWay(qreal cx, qreal cy, qreal r) {
        Rect(cx - 1, cy - r + 4, 2, 2 * r - 8).Rect(cx - r + 4, cy - 1, 2 * r - 8, 2);
        Polygon({QPointF(cx, cy - r), QPointF(cx - 4, cy - r + 5), QPointF(cx + 4, cy - r + 5)});
        Polygon({QPointF(cx, cy + r), QPointF(cx - 4, cy + r - 5), QPointF(cx + 4, cy + r - 5)});
        Polygon({QPointF(cx - r, cy), QPointF(cx - r + 5, cy - 4), QPointF(cx - r + 5, cy + 4)});
        return Polygon({QPointF(cx + r, cy), QPointF(cx + r - 5, cy - 4), QPointF(cx + r - 5, cy + 4)});
    }
    // The triangles of the middle button's marks, around the disc's dot.
    TPicture& Up() { return Polygon({QPointF(16, 6), QPointF(11, 11), QPointF(21, 11)}); }
    TPicture& Down() { return Polygon({QPointF(16, 26), QPointF(11, 21), QPointF(21, 21)}); }
    TPicture& Left() { return Polygon({QPointF(6, 16), QPointF(11, 11), QPointF(11, 21)}); }
    TPicture& Right() { return Polygon({QPointF(26, 16), QPointF(21, 11), QPointF(21, 21)}); }
    TPicture& At(int x, int y) {
        Hot = POINT{x, y};
        return *this;
    }
};

TPicture DiscPicture() {
    TPicture p;
    p.OnDisc = true;
    return p.Spot(16, 16, 2).At(16, 16);
}

// The middle button's marks: "WhlScl" and the row and column (0 to 2)
// the mouse stands in around the press point, so the arrow points the
// way the document scrolls; "11" in the dead zone points every way, and
// "11Stat", the mark left at the press point, up and down.
bool WheelPicture(std::string_view name, TPicture& picture) {
    if (!name.starts_with("WhlScl") || name.size() < 8) return false;
    const char row = name[6], column = name[7];
    const std::string_view rest = name.substr(8);
    if (row < '0' || row > '2' || column < '0' || column > '2' || !(rest.empty() || rest == "Stat")) return false;
    picture = DiscPicture();
    if (!rest.empty()) {
        if (row != '1' || column != '1') return false;
        picture.Up().Down();
        return true;
    }
    const bool still = row == '1' && column == '1';
    if (row == '0' || still) picture.Up();
    if (row == '2' || still) picture.Down();
    if (column == '0' || still) picture.Left();
    if (column == '2' || still) picture.Right();
    return true;
}

struct TNamedPicture {
    std::string_view Name;
    TPicture (*Draw)();
};

const TNamedPicture NamedPictures[] = {
    {"Arrow", [] { return TPicture().Arrow(2, 2).At(2, 2); }},
    {"IBeam", [] { return TPicture().Beam(8, 3).At(8, 10); }},
    {"ItCar",
     [] {
         // The text beam, slanted as italic letters are.
         return TPicture()
             .Polygon({QPointF(13, 2), QPointF(20, 2), QPointF(20, 3), QPointF(17, 3), QPointF(12, 19),
                       QPointF(15, 19), QPointF(15, 20), QPointF(8, 20), QPointF(8, 19), QPointF(11, 19),
                       QPointF(16, 3), QPointF(13, 3)})
             .At(14, 11);
     }},
    {"SelLine",
     [] {
         // The arrow turned to point up and right, at the line.
         return TPicture()
             .Polygon({QPointF(20, 1), QPointF(20, 17), QPointF(16, 13), QPointF(12, 20), QPointF(9, 18),
                       QPointF(13, 11), QPointF(8, 11)})
             .At(20, 1);
     }},
    {"DragText", [] { return TPicture().Arrow(2, 2).Frame(14, 21, 12, 8, 1).At(2, 2); }},
    {"DupText", [] { return TPicture().Arrow(2, 2).Frame(14, 21, 12, 8, 1).Rect(20, 14, 8, 2).Rect(23, 11, 2, 8).At(2, 2); }},
    {"DragRmv",
     [] {
         return TPicture()
             .Arrow(2, 2)
             .Polygon({QPointF(17, 17), QPointF(19, 15), QPointF(29, 25), QPointF(27, 27)})
             .Polygon({QPointF(27, 15), QPointF(29, 17), QPointF(19, 27), QPointF(17, 25)})
             .At(2, 2);
     }},
    {"Hand",
     [] {
         // The open hand: four fingers, the thumb, the palm.
         return TPicture()
             .Rect(9, 6, 3, 10)
             .Rect(13, 3, 3, 13)
             .Rect(17, 4, 3, 12)
             .Rect(21, 7, 3, 10)
             .Rect(9, 14, 15, 9)
             .Polygon({QPointF(9, 17), QPointF(4, 12), QPointF(2, 14), QPointF(9, 23)})
             .Rect(11, 23, 11, 3)
             .At(14, 3);
     }},
    {"Fist",
     [] {
         return TPicture()
             .Rect(9, 10, 15, 12)
             .Rect(10, 8, 3, 3)
             .Rect(14, 7, 3, 3)
             .Rect(18, 8, 3, 3)
             .Rect(6, 13, 4, 5)
             .Rect(11, 22, 11, 3)
             .At(16, 14);
     }},
    {"MagnGlass",
     [] {
         return TPicture()
             .Ring(11, 11, 8, 3)
             .Polygon({QPointF(16, 18), QPointF(18, 16), QPointF(26, 24), QPointF(24, 26)})
             .At(11, 11);
     }},
    {"FmtPick",
     [] {
         // The dropper: its tube down to the tip, the bulb above.
         return TPicture()
             .Polygon({QPointF(3, 27), QPointF(5, 29), QPointF(20, 14), QPointF(18, 12)})
             .Polygon({QPointF(15, 11), QPointF(17, 9), QPointF(23, 15), QPointF(21, 17)})
             .Spot(23, 9, 5)
             .At(3, 28);
     }},
    {"ShiftHor",
     [] {
         return TPicture()
             .Polygon({QPointF(3, 16), QPointF(9, 10), QPointF(9, 14), QPointF(23, 14), QPointF(23, 10), QPointF(29, 16),
                       QPointF(23, 22), QPointF(23, 18), QPointF(9, 18), QPointF(9, 22)})
             .Rect(15, 6, 2, 20)
             .At(16, 16);
     }},
    {"SelBul", [] { return TPicture().Arrow(2, 2, 0.75).Rect(14, 14, 5, 5).At(2, 2); }},
    {"Footnote", [] { return TPicture().Arrow(2, 2).Rect(22, 4, 2, 10).Rect(20, 5, 2, 2).Rect(20, 13, 6, 2).At(2, 2); }},
    {"HideWhiteSpace",
     [] {
         // The pages' edges drawn together: the triangles point at the line.
         return TPicture()
             .Rect(4, 15, 24, 2)
             .Polygon({QPointF(11, 4), QPointF(21, 4), QPointF(16, 11)})
             .Polygon({QPointF(11, 28), QPointF(21, 28), QPointF(16, 21)})
             .At(16, 16);
     }},
    {"ShowWhiteSpace",
     [] {
         return TPicture()
             .Rect(4, 15, 24, 2)
             .Polygon({QPointF(16, 4), QPointF(11, 11), QPointF(21, 11)})
             .Polygon({QPointF(16, 28), QPointF(11, 21), QPointF(21, 21)})
             .At(16, 16);
     }},
    {"SelectTableCell",
     [] {
         // A small solid arrow pointing up and right, into the cell.
         return TPicture()
             .Polygon({QPointF(14, 2), QPointF(14, 11), QPointF(11, 8), QPointF(6, 13), QPointF(3, 10), QPointF(8, 5),
                       QPointF(5, 2)})
             .At(14, 2);
     }},
    {"SelectTableCol",
     [] {
         // A short thick arrow pointing down at the column.
         return TPicture()
             .Polygon({QPointF(6, 2), QPointF(10, 2), QPointF(10, 9), QPointF(14, 9), QPointF(8, 16), QPointF(2, 9),
                       QPointF(6, 9)})
             .At(8, 16);
     }},
    {"HSplit",
     [] {
         // A row's border between two bars, the arrows up and down.
         return TPicture()
             .Rect(4, 13, 24, 2)
             .Rect(4, 17, 24, 2)
             .Polygon({QPointF(16, 3), QPointF(11, 9), QPointF(21, 9)})
             .Rect(15, 9, 2, 4)
             .Polygon({QPointF(16, 29), QPointF(11, 23), QPointF(21, 23)})
             .Rect(15, 19, 2, 4)
             .At(16, 16);
     }},
    {"VSplit",
     [] {
         // A column's border between two bars, the arrows left and right.
         return TPicture()
             .Rect(13, 4, 2, 24)
             .Rect(17, 4, 2, 24)
             .Polygon({QPointF(3, 16), QPointF(9, 11), QPointF(9, 21)})
             .Rect(9, 15, 4, 2)
             .Polygon({QPointF(29, 16), QPointF(23, 11), QPointF(23, 21)})
             .Rect(19, 15, 4, 2)
             .At(16, 16);
     }},
    {"MoveTable", [] { return TPicture().FourWay(16, 16, 13).Frame(21, 21, 9, 9, 2).At(16, 16); }},
    {"SpotlightCaret", [] { return TPicture().Beam(8, 3).Ring(20, 9, 4, 2).At(8, 10); }},
    {"SelectPic", [] { return TPicture().Arrow(2, 2).Frame(15, 18, 13, 10, 2).At(2, 2); }},
    {"MovePic", [] { return TPicture().FourWay(12, 12, 10).Frame(19, 20, 11, 9, 2).At(12, 12); }},
    {"MoveAnchor",
     [] {
         return TPicture()
             .Ring(16, 6, 4, 2)
             .Rect(15, 10, 2, 17)
             .Rect(11, 13, 10, 2)
             .Polygon({QPointF(5, 20), QPointF(8, 18), QPointF(16, 25), QPointF(24, 18), QPointF(27, 20), QPointF(16, 29)})
             .At(16, 16);
     }},
    {"AddWrapPoint", [] { return TPicture().Rect(10, 2, 1, 17).Rect(2, 10, 17, 1).Rect(19, 22, 9, 2).Rect(22, 19, 2, 9).At(10, 10); }},
    {"DelWrapPoint", [] { return TPicture().Rect(10, 2, 1, 17).Rect(2, 10, 17, 1).Rect(19, 22, 9, 2).At(10, 10); }},
    {"MoveWrapPoint", [] { return TPicture().FourWay(11, 11, 10).Rect(8, 8, 7, 7).At(11, 11); }},
};

// The Format Brush ("FBr"), Highlight ("Hlt") and Font Color ("FntClr")
// modes show the cursor they stand for with the mode's mark at its
// bottom right: the brush, the marker, the letter A.
bool ModePicture(std::string_view name, std::string_view& plain, TPicture& mark) {
    struct TMode {
        std::string_view Prefix;
        void (*Mark)(TPicture&);
    };
    static const TMode Modes[] = {
        {"FBr", [](TPicture& p) { p.Rect(21, 22, 9, 4).Rect(23, 26, 5, 2).Rect(24, 28, 3, 3); }},
        {"Hlt", [](TPicture& p) { p.Polygon({QPointF(21, 31), QPointF(22, 27), QPointF(27, 22), QPointF(30, 25), QPointF(25, 30)}); }},
        {"FntClr",
         [](TPicture& p) {
             p.Polygon({QPointF(21, 31), QPointF(25, 21), QPointF(27, 21), QPointF(31, 31), QPointF(29, 31),
                        QPointF(26, 24), QPointF(23, 31)})
                 .Rect(23, 27, 6, 1);
         }},
    };
    for (const TMode& mode : Modes) {
        if (!name.starts_with(mode.Prefix)) continue;
        const std::string_view rest = name.substr(mode.Prefix.size());
        plain = rest == "NormCar" ? "IBeam" : rest == "NormArr" ? "Arrow" : rest == "SelCell" ? "SelectTableCell"
              : rest == "SelCol"  ? "SelectTableCol" : rest;  // ItCar, SelLine
        mode.Mark(mark);
        return true;
    }
    plain = name;
    return false;
}

// The picture of a program cursor's name; false for a name without one.
bool PictureOf(std::string_view name, TPicture& picture) {
    if (WheelPicture(name, picture)) return true;
    std::string_view plain;
    TPicture mark;
    const bool moded = ModePicture(name, plain, mark);
    for (const TNamedPicture& named : NamedPictures) {
        if (named.Name != plain) continue;
        picture = named.Draw();
        if (moded) picture.Add(mark.Shape);
        return true;
    }
    return false;
}

QImage DrawPicture(const TPicture& picture) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (picture.OnDisc) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawEllipse(3, 3, 26, 26);
        p.fillPath(picture.Shape, Qt::black);
        return img;
    }
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(picture.Shape);
    p.fillPath(picture.Shape, Qt::black);
    return img;
}

std::unique_ptr<CursorObj> ImageCursor(const QImage& source, POINT hot) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    auto c = std::make_unique<CursorObj>();
    c->image.Allocate(img.width(), img.height(), 32, true);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(c->image.Row(y), img.constScanLine(y), static_cast<std::size_t>(img.width()) * 4);
    c->hotSpot = hot;
    return c;
}

// The cursor drawn here for a program cursor's name; nullptr for a name
// without a picture.
std::unique_ptr<CursorObj> BuiltInCursor(std::string_view name) {
    TPicture picture;
    if (!PictureOf(name, picture)) return nullptr;
    return ImageCursor(DrawPicture(picture), picture.Hot);
}

}  // namespace

void ApplyCursor(HCURSOR cursor) {
    if (QCoreApplication::instance() == nullptr) return;
    auto* c = static_cast<CursorObj*>(FindObject(cursor, Kind::Cursor));
    POINT pt;
    GetCursorPos(pt);
    WindowObj* w = FindWindowObj(WindowFromPoint(pt));
    if (w == nullptr || w->widget == nullptr) return;
    auto* widget = static_cast<QWidget*>(w->widget);
    if (c == nullptr) widget->setCursor(Qt::BlankCursor);
    else widget->setCursor(ToQCursor(*c));
}

}  // namespace qrv::gui

using namespace qrv::gui;

HCURSOR LoadSystemCursor(int id) {
    switch (id) {
        case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_SIZENWSE: case IDC_SIZENESW:
        case IDC_SIZEWE: case IDC_SIZENS: case IDC_NO: case IDC_HAND:
            break;
        default:
            return 0;
    }
    auto c = std::make_unique<CursorObj>();
    c->systemId = id;
    return AddObject(std::move(c));
}

HCURSOR LoadCursorResource(const AnsiString& name) {
    if (name.empty()) return 0;
    TResourceData data;
    if (!FindProgramResource(name, "CURSOR", data)) {
        std::unique_ptr<CursorObj> builtIn = BuiltInCursor(name);
        return builtIn != nullptr ? AddObject(std::move(builtIn)) : 0;
    }
    // A cursor file: a 6-byte header (0, type 2, count), 16-byte entries
    // (the hot spot in place of an icon's planes and bit count), then the
    // image, which the toolkit's icon reader decodes.
    const Byte* p = data.Data;
    TByteReader reader(p, data.Size);
    const std::uint32_t reserved = reader.U16At(0), type = reader.U16At(2), count = reader.U16At(4);
    const POINT hot{static_cast<std::int32_t>(reader.U16At(10)), static_cast<std::int32_t>(reader.U16At(12))};
    const std::size_t size = reader.U32At(14), offset = reader.U32At(18);
    if (reader.Failed() || reserved != 0 || type != 2 || count == 0 || !reader.Has(offset, size)) return 0;
    QImage img;
    if (!img.loadFromData(p, static_cast<int>(data.Size), "CUR") && !img.loadFromData(p, static_cast<int>(data.Size), "ICO"))
        return 0;
    return AddObject(ImageCursor(img, hot));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_current;
    g_current = cursor;
    if (cursor != old) ApplyCursor(cursor);
    return old;
}

HCURSOR GetCursor() { return g_current; }

bool GetCursorPicture(HCURSOR cursor, TCursorPicture& picture) {
    auto* c = static_cast<CursorObj*>(FindObject(cursor, Kind::Cursor));
    if (c == nullptr || c->systemId != 0) return false;
    picture.Width = c->image.width;
    picture.Height = c->image.height;
    picture.HotSpot = c->hotSpot;
    picture.Pixels.clear();
    for (int y = 0; y < c->image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(c->image.Row(y));
        picture.Pixels.insert(picture.Pixels.end(), row, row + c->image.width);
    }
    return true;
}
