// Mouse cursors: the system's shapes and the program's own, from its
// "CURSOR" resources (Windows cursor files) where it carries them, else
// the desktop's shape that means the same or a small picture drawn here;
// shown over the window under the mouse.

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <string_view>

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
    if (c.shape >= 0) return QCursor(static_cast<Qt::CursorShape>(c.shape));
    QImage img(c.image.bits.data(), c.image.width, c.image.height, c.image.stride, QImage::Format_ARGB32);
    return QCursor(QPixmap::fromImage(img.copy()), c.hotSpot.x, c.hotSpot.y);
}

// The program's cursors that a desktop shape stands for.
struct TNamedShape {
    std::string_view Name;
    Qt::CursorShape Shape;
};
constexpr TNamedShape NamedShapes[] = {
    {"DragText", Qt::DragMoveCursor},  {"DupText", Qt::DragCopyCursor},   {"DragRmv", Qt::DragMoveCursor},
    {"Hand", Qt::OpenHandCursor},      {"Fist", Qt::ClosedHandCursor},    {"HSplit", Qt::SplitVCursor},
    {"VSplit", Qt::SplitHCursor},      {"ShiftHor", Qt::SizeHorCursor},   {"MoveTable", Qt::SizeAllCursor},
    {"MovePic", Qt::SizeAllCursor},    {"MoveAnchor", Qt::SizeAllCursor}, {"MoveWrapPoint", Qt::SizeAllCursor},
    {"SelectPic", Qt::ArrowCursor},    {"SelBul", Qt::ArrowCursor},       {"Footnote", Qt::ArrowCursor},
    {"FmtPick", Qt::CrossCursor},      {"SpotlightCaret", Qt::IBeamCursor}, {"HideWhiteSpace", Qt::SplitVCursor},
    {"ShowWhiteSpace", Qt::SplitVCursor},
};

// The pictures drawn here, 32 pixels square, black with a white rim.
enum class TDrawn { None, SelLine, ItalicCaret, SelectCell, SelectColumn, Magnifier, AddPoint, DeletePoint };

// The mode variants of the Format Brush ("FBr"), Highlight ("Hlt") and
// Font Color ("FntClr") modes look like the plain cursor they stand for.
std::string_view PlainCursorName(std::string_view name) {
    for (std::string_view prefix : {"FBr", "Hlt", "FntClr"}) {
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        if (rest == "NormCar") return "IBeam";
        if (rest == "NormArr") return "Arrow";
        if (rest == "SelCell") return "SelectTableCell";
        if (rest == "SelCol") return "SelectTableCol";
        return rest;  // ItCar, SelLine
    }
    return name;
}

TDrawn DrawnOf(std::string_view name) {
    if (name == "SelLine") return TDrawn::SelLine;
    if (name == "ItCar") return TDrawn::ItalicCaret;
    if (name == "SelectTableCell") return TDrawn::SelectCell;
    if (name == "SelectTableCol") return TDrawn::SelectColumn;
    if (name == "MagnGlass") return TDrawn::Magnifier;
    if (name == "AddWrapPoint") return TDrawn::AddPoint;
    if (name == "DelWrapPoint") return TDrawn::DeletePoint;
    return TDrawn::None;
}

// Draws the picture and gives its hot spot.
QImage DrawCursor(TDrawn kind, POINT& hot) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    switch (kind) {
        case TDrawn::SelLine:
            // The arrow turned to point up and right, at the line.
            path.addPolygon(QPolygonF({QPointF(20, 1), QPointF(20, 17), QPointF(16, 13), QPointF(12, 20),
                                       QPointF(9, 18), QPointF(13, 11), QPointF(8, 11)}));
            path.closeSubpath();
            hot = POINT{20, 1};
            break;
        case TDrawn::SelectCell:
            // A small solid arrow pointing up and right, into the cell.
            path.addPolygon(QPolygonF({QPointF(14, 2), QPointF(14, 11), QPointF(11, 8), QPointF(6, 13),
                                       QPointF(3, 10), QPointF(8, 5), QPointF(5, 2)}));
            path.closeSubpath();
            hot = POINT{14, 2};
            break;
        case TDrawn::SelectColumn:
            // A short thick arrow pointing down at the column.
            path.addPolygon(QPolygonF({QPointF(6, 2), QPointF(10, 2), QPointF(10, 9), QPointF(14, 9),
                                       QPointF(8, 16), QPointF(2, 9), QPointF(6, 9)}));
            path.closeSubpath();
            hot = POINT{8, 16};
            break;
        case TDrawn::ItalicCaret:
            // The text beam, slanted as italic letters are.
            path.addPolygon(QPolygonF({QPointF(13, 2), QPointF(20, 2), QPointF(20, 3), QPointF(17, 3),
                                       QPointF(12, 19), QPointF(15, 19), QPointF(15, 20), QPointF(8, 20),
                                       QPointF(8, 19), QPointF(11, 19), QPointF(16, 3), QPointF(13, 3)}));
            path.closeSubpath();
            hot = POINT{14, 11};
            break;
        case TDrawn::Magnifier:
            path.addEllipse(QPointF(11, 11), 8, 8);
            path.addEllipse(QPointF(11, 11), 5, 5);
            path.addPolygon(QPolygonF({QPointF(16, 18), QPointF(18, 16), QPointF(26, 24), QPointF(24, 26)}));
            path.closeSubpath();
            hot = POINT{11, 11};
            break;
        case TDrawn::AddPoint:
        case TDrawn::DeletePoint:
            // Cross hairs with a plus or a minus beside them.
            path.addRect(10, 2, 1, 17);
            path.addRect(2, 10, 17, 1);
            path.addRect(19, 22, 9, 2);
            if (kind == TDrawn::AddPoint) path.addRect(22, 19, 2, 9);
            hot = POINT{10, 10};
            break;
        case TDrawn::None: break;
    }
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(path);
    p.fillPath(path, Qt::black);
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

// The cursor the window layer has for a program cursor's name; nullptr for
// a name it does not know.
std::unique_ptr<CursorObj> BuiltInCursor(std::string_view name) {
    const std::string_view plain = PlainCursorName(name);
    auto c = std::make_unique<CursorObj>();
    if (plain == "IBeam") c->shape = Qt::IBeamCursor;
    else if (plain == "Arrow") c->shape = Qt::ArrowCursor;
    else if (plain.starts_with("WhlScl")) c->shape = Qt::SizeAllCursor;
    for (const TNamedShape& s : NamedShapes)
        if (s.Name == plain) c->shape = s.Shape;
    if (c->shape >= 0) return c;
    const TDrawn drawn = DrawnOf(plain);
    if (drawn == TDrawn::None) return nullptr;
    POINT hot{};
    const QImage img = DrawCursor(drawn, hot);
    return ImageCursor(img, hot);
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
