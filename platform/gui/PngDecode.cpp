/*
 * Decodes PNG bytes through QImage and copies the pixels row by row into a 32-bit bitmap, which is
 * changed only once decoding has succeeded.
 */
#include "platform/gui/PngDecode.h"

#include <QImage>

#include <climits>
#include <cstring>

bool DecodePngToBitmap(const void* data, std::size_t size, TBitmap& bitmap) {
    if (data == nullptr || size == 0 || size > std::size_t(INT_MAX)) return false;
    QImage image;
    if (!image.loadFromData(static_cast<const uchar*>(data), int(size), "PNG") || image.isNull()) return false;
    // Gives each pixel four bytes, as the row copy below assumes.
    image = image.convertToFormat(QImage::Format_ARGB32);
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return true;
}
