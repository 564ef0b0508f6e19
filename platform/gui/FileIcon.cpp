// The desktop's pictures of file types.

#include "platform/gui/FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>

#include <map>
#include <utility>

#include "platform/gui/GuiState.h"

namespace {

// The pictures asked for so far, by extension and size (null when the
// desktop had none).
QImage IconOf(const AnsiString& fileName, int size) {
    static std::map<std::pair<QString, int>, QImage> known;
    const QFileInfo file(QString::fromUtf8(fileName.c_str()));
    const std::pair<QString, int> key{file.suffix().toLower(), size};
    if (auto it = known.find(key); it != known.end()) return it->second;
    qrv::gui::EnsureApplication();
    // The provider goes by the name alone for a file that is not there.
    const QFileIconProvider provider;
    QIcon icon = provider.icon(file);
    // Without a picture of its own the type has the plain file's.
    if (icon.isNull() || icon.pixmap(size, size).isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    QImage image = icon.isNull() ? QImage() : icon.pixmap(size, size).toImage();
    known.emplace(key, image);
    return image;
}

}  // namespace

bool DrawFileTypeIcon(HDC dc, const AnsiString& fileName, int x, int y, int size) {
    const QImage image = IconOf(fileName, size);
    if (image.isNull()) return false;
    return qrv::gui::PaintOnDC(dc, [&](QPainter& painter, bool) {
        painter.drawImage(QRect(x, y, size, size), image);
    });
}
