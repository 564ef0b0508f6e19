// The clipboard through Qt's QClipboard, or a private stand-in on the
// headless platforms. Qt names plain text "text/plain" and hands it out as
// UTF-8; every other type travels as the bytes given.

#include "platform/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include "platform/gui/GuiState.h"
#include "platform/sys/Sandbox.h"

namespace {

struct TPrivateClipboard {
    TClipboardEntries Entries;
    bool Owned = false;
};

std::map<AnsiString, TPrivateClipboard>& PrivateClipboards() {
    static std::map<AnsiString, TPrivateClipboard> boards;
    return boards;
}

Cardinal g_sequence = 0;
bool g_connected = false;

QClipboard* DesktopClipboard() {
    qrv::gui::EnsureApplication();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return nullptr;
    QClipboard* board = QGuiApplication::clipboard();
    if (board != nullptr && !g_connected) {
        g_connected = true;
        QObject::connect(board, &QClipboard::dataChanged, [] { ++g_sequence; });
    }
    return board;
}

}  // namespace

TClipboardEntries ReadSystemClipboard() {
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) return PrivateClipboards()[SandboxRoot()].Entries;
    TClipboardEntries out;
    const QMimeData* data = board->mimeData();
    if (data == nullptr) return out;
    for (const QString& type : data->formats()) {
        const QByteArray bytes = data->data(type);
        out.push_back({type.toStdString(), AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()))});
    }
    // Pictures offered only as an image (another program's copied picture)
    // come out as PNG.
    if (data->hasImage() && !data->hasFormat(QStringLiteral("image/png"))) {
        const QByteArray png = data->data(QStringLiteral("image/png"));
        if (!png.isEmpty()) out.push_back({"image/png", AnsiString(png.constData(), static_cast<size_t>(png.size()))});
    }
    return out;
}

void WriteSystemClipboard(const TClipboardEntries& entries) {
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) {
        TPrivateClipboard& mine = PrivateClipboards()[SandboxRoot()];
        mine.Entries = entries;
        mine.Owned = true;
        ++g_sequence;
        return;
    }
    auto* data = new QMimeData;
    for (const TClipboardEntry& e : entries)
        data->setData(QString::fromStdString(e.Type), QByteArray(e.Data.data(), static_cast<qsizetype>(e.Data.size())));
    board->setMimeData(data);
}

bool OwnsSystemClipboard() {
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) return PrivateClipboards()[SandboxRoot()].Owned;
    return board->ownsClipboard();
}

Cardinal SystemClipboardSequence() {
    DesktopClipboard();
    return g_sequence;
}
