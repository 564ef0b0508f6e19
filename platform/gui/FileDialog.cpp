#include "platform/gui/FileDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QString>
#include <QStringList>

#include <deque>

#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"

namespace {

struct TAnswer {
    AnsiString Names;
    bool ReadOnly = false;
};

std::deque<TAnswer>& Answers() {
    static std::deque<TAnswer> answers;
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

void QueueFileDialogAnswer(const AnsiString& fileName, bool readOnly) { Answers().push_back({fileName, readOnly}); }

TFileDialog::TFileDialog(TFileDialogKind kind) : Kind(kind) {}

bool TFileDialog::Execute() {
    std::vector<AnsiString> chosen;
    const bool several = AllowMultiSelect && Kind == TFileDialogKind::fdOpen;
    if (!Answers().empty() || qrv::gui::TestMode()) {
        // Under test a dialog without a file answer is cancelled.
        if (Answers().empty()) {
            TakeModalAnswer("file dialog \"" + Title + "\"");
            return false;
        }
        const AnsiString answer = Answers().front().Names;
        ReadOnlyChosen = OfferReadOnly && Answers().front().ReadOnly;
        Answers().pop_front();
        std::size_t start = 0;
        while (start < answer.size()) {
            std::size_t end = answer.find('\n', start);
            if (end == AnsiString::npos) end = answer.size();
            if (end > start) chosen.push_back(answer.substr(start, end - start));
            start = end + 1;
            if (!several) break;
        }
    } else {
        qrv::gui::EnsureApplication();
        const QString dir = QString::fromUtf8(
            (InitialDir.empty() || FileName.find('/') != AnsiString::npos ? FileName : InitialDir + "/" + FileName)
                .c_str());
        QFileDialog::Options options;
        if ((Options & ofOverwritePrompt) == 0) options |= QFileDialog::DontConfirmOverwrite;
        const QString title = QString::fromUtf8(Title.c_str());
        const QString filter = QtFilter(Filter);
        const QStringList filters = filter.split(";;");
        QString selected = FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
        QStringList names;
        ReadOnlyChosen = false;
        if (Kind == TFileDialogKind::fdFolder) {
            const QString folder = QFileDialog::getExistingDirectory(
                nullptr, title, QString::fromUtf8(InitialDir.c_str()), QFileDialog::ShowDirsOnly);
            if (!folder.isEmpty()) names << folder;
        } else if (OfferReadOnly && Kind == TFileDialogKind::fdOpen) {
            // The desktop's own dialog has no room for the box: the
            // toolkit's dialog gets it below its controls.
            QFileDialog dialog(nullptr, title, dir, filter);
            dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            if (!selected.isEmpty()) dialog.selectNameFilter(selected);
            QCheckBox* box = new QCheckBox(QStringLiteral("Open as read-only"), &dialog);
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(box, grid->rowCount(), 0, 1, -1);
            if (dialog.exec() == QDialog::Accepted) {
                names = dialog.selectedFiles();
                ReadOnlyChosen = box->isChecked();
            }
            selected = dialog.selectedNameFilter();
        } else if (several) {
            names = QFileDialog::getOpenFileNames(nullptr, title, dir, filter, &selected, options);
        } else {
            const QString name = Kind == TFileDialogKind::fdOpen
                                     ? QFileDialog::getOpenFileName(nullptr, title, dir, filter, &selected, options)
                                     : QFileDialog::getSaveFileName(nullptr, title, dir, filter, &selected, options);
            if (!name.isEmpty()) names << name;
        }
        for (const QString& name : names) chosen.push_back(name.toUtf8().toStdString());
        if (const qsizetype at = filters.indexOf(selected); at >= 0) FilterIndex = static_cast<Integer>(at) + 1;
    }
    if (chosen.empty()) return false;
    Files.clear();
    for (const AnsiString& name : chosen)
        Files.push_back(Kind == TFileDialogKind::fdFolder ? name : WithDefaultExt(name, DefaultExt));
    FileName = Files.front();
    return true;
}
