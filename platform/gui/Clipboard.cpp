// The clipboard through Qt's QClipboard, or a private stand-in on the
// headless platforms. Qt names plain text "text/plain" and hands it out as
// UTF-8; every other type travels as the bytes given.

#include "platform/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <map>

#include "platform/gui/GuiState.h"
#include "platform/sys/Sandbox.h"
#include "platform/text/CodePage.h"

namespace {

struct TPrivateClipboard {
    TClipboardEntries Entries;
};

// One board for each sandbox root. The map is built on the first call, and looking up a root with
// operator[] adds an empty board for it, so a read under a new root finds nothing instead of
// failing.
std::map<AnsiString, TPrivateClipboard>& PrivateClipboards() {
    static std::map<AnsiString, TPrivateClipboard> boards;
    return boards;
}

// Shared by both kinds of clipboard: the dataChanged handler counts changes on the desktop's,
// WriteSystemClipboard counts them on a private one.
Cardinal g_sequence = 0;
bool g_connected = false;

// Null tells the callers to use the private board of the current sandbox root. The application
// must exist before its platform name and clipboard are asked for. The counter is connected once,
// since a second connection would count each change twice.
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

std::vector<AnsiString> ReadSystemClipboardTypes() {
    std::vector<AnsiString> out;
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) {
        for (const TClipboardEntry& e : PrivateClipboards()[SandboxRoot()].Entries) out.push_back(e.Type);
        return out;
    }
    const QMimeData* data = board->mimeData();
    if (data == nullptr) return out;
    for (const QString& type : data->formats()) out.push_back(type.toStdString());
    // A picture offered only as an image (another program's copied
    // picture) is handed out as PNG.
    if (data->hasImage() && !data->hasFormat(QStringLiteral("image/png"))) out.push_back("image/png");
    return out;
}

AnsiString ReadSystemClipboardData(const AnsiString& type) {
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) {
        // The first entry of the type wins if the list holds duplicates. A type that is not
        // offered gives an empty string, just as an entry without bytes does.
        for (const TClipboardEntry& e : PrivateClipboards()[SandboxRoot()].Entries)
            if (e.Type == type) return e.Data;
        return AnsiString();
    }
    const QMimeData* data = board->mimeData();
    if (data == nullptr) return AnsiString();
    const QByteArray bytes = data->data(QString::fromStdString(type));
    return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void WriteSystemClipboard(const TClipboardEntries& entries) {
    QClipboard* board = DesktopClipboard();
    if (board == nullptr) {
        PrivateClipboards()[SandboxRoot()].Entries = entries;
        // A private board sends no signal, so the write counts itself; on the desktop the
        // dataChanged handler does it.
        ++g_sequence;
        return;
    }
    auto* data = new QMimeData;
    for (const TClipboardEntry& e : entries)
        data->setData(QString::fromStdString(e.Type), QByteArray(e.Data.data(), static_cast<qsizetype>(e.Data.size())));
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    board->setMimeData(data);
}

WideString ReadClipboardText() {
    const std::vector<AnsiString> types = ReadSystemClipboardTypes();
    // The order is the preference: with both types offered, the charset-named one is decoded and
    // plain "text/plain" is not looked at. With neither, the result is empty.
    for (const char* type : {"text/plain;charset=utf-8", "text/plain"}) {
        if (std::find(types.begin(), types.end(), type) == types.end()) continue;
        WideString text;
        qrv::DecodeUtf8(ReadSystemClipboardData(type), text, u'?');
        return text;
    }
    return WideString();
}

void WriteClipboardText(const WideString& text) {
    AnsiString bytes;
    qrv::EncodeUtf8(text, bytes);
    WriteSystemClipboard({{"text/plain", bytes}});
}

Cardinal SystemClipboardSequence() {
    // Called for its effect: it connects the change counter if no earlier call did, so changes are
    // counted from the first query on at the latest.
    DesktopClipboard();
    return g_sequence;
}
