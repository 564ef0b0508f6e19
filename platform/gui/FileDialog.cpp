#include "platform/gui/FileDialog.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <deque>

#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"

namespace {

std::deque<AnsiString>& Answers() {
    static std::deque<AnsiString> answers;
    return answers;
}

// "A|*.a|B|*.b;*.c" as the toolkit's "A (*.a);;B (*.b *.c)" (a caption
// that already names its patterns keeps its own form).
QString QtFilter(const AnsiString& filter) {
    const QStringList parts = QString::fromUtf8(filter.c_str()).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        out << (parts[i].contains('(') ? parts[i].left(parts[i].indexOf('(')).trimmed() : parts[i]) + " (" +
                   patterns + ")";
    }
    return out.join(";;");
}

AnsiString WithDefaultExt(AnsiString name, const AnsiString& ext) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (!ext.empty() && !name.empty() && (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)))
        name += "." + ext;
    return name;
}

}  // namespace

void QueueFileDialogAnswer(const AnsiString& fileName) { Answers().push_back(fileName); }

TFileDialog::TFileDialog(TFileDialogKind kind) : Kind(kind) {}

bool TFileDialog::Execute() {
    AnsiString chosen;
    if (!Answers().empty() || qrv::gui::TestMode()) {
        if (Answers().empty()) TakeModalAnswer("file dialog \"" + Title + "\"");
        chosen = Answers().front();
        Answers().pop_front();
    } else {
        qrv::gui::EnsureApplication();
        const QString dir = QString::fromUtf8(
            (InitialDir.empty() || FileName.find('/') != AnsiString::npos ? FileName : InitialDir + "/" + FileName)
                .c_str());
        QFileDialog::Options options;
        if ((Options & ofOverwritePrompt) == 0) options |= QFileDialog::DontConfirmOverwrite;
        const QString title = QString::fromUtf8(Title.c_str());
        const QString name = Kind == TFileDialogKind::fdOpen
                                 ? QFileDialog::getOpenFileName(nullptr, title, dir, QtFilter(Filter), nullptr, options)
                                 : QFileDialog::getSaveFileName(nullptr, title, dir, QtFilter(Filter), nullptr, options);
        chosen = name.toUtf8().toStdString();
    }
    if (chosen.empty()) return false;
    FileName = WithDefaultExt(chosen, DefaultExt);
    return true;
}
