// Mouse cursors: the system's shapes and the program's own from its
// "CURSOR" resources (Windows cursor files), shown over the window under
// the mouse.

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>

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
    TResourceData data;
    if (name.empty() || !FindProgramResource(name, "CURSOR", data)) return 0;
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
    img = img.convertToFormat(QImage::Format_ARGB32);
    auto c = std::make_unique<CursorObj>();
    c->image.Allocate(img.width(), img.height(), 32, true);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(c->image.Row(y), img.constScanLine(y), static_cast<std::size_t>(img.width()) * 4);
    c->hotSpot = hot;
    return AddObject(std::move(c));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_current;
    g_current = cursor;
    if (cursor != old) ApplyCursor(cursor);
    return old;
}

HCURSOR GetCursor() { return g_current; }
