/*
 * Answers a request for file or folder names in one of two ways: from a queue of prepared answers,
 * or by showing a Qt dialog. Execute translates the caller's filter string and starting folder for
 * Qt, runs either one of Qt's static dialog functions or a QFileDialog it extends with a row of
 * folders and a preview pane, and writes the outcome back into the object's own fields. The
 * 1-based position in the filter string ties the steps together: it selects the entry shown first,
 * tells the preview which type is active and decides the extension a saved name takes. The preview
 * pane asks its TFileDialogPreview for a view first and then has it paint, so a repaint relies on
 * the view from the last rebuild.
 */
#include "platform/gui/FileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>

#include "platform/gui/Bitmap.h"
#include "platform/gui/FileDialogPreview.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"

namespace {

// One queued answer. Names may hold several file names separated by line feeds; Execute takes it
// apart.
struct TAnswer {
    AnsiString Names;
    bool ReadOnly = false;
};

// The queue is created on first use and lives until the process ends; callers get a reference, so
// pushing and popping act on the same queue.
std::deque<TAnswer>& FileDialogAnswers() {
    static std::deque<TAnswer> answers;
    return answers;
}

// "A|*.a|B|*.b;*.c" as the toolkit's "A (*.a);;B (*.b *.c)" (a caption
// that already names its patterns keeps its own form).
QString QtFilter(const AnsiString& filter) {
    // Parts go in pairs of caption and patterns. A last part without a partner is dropped, and an
    // empty filter gives an empty result. The entries keep their order, which lets Execute turn a
    // position in the translated list back into FilterIndex.
    const QStringList parts = QString::fromUtf8(filter.c_str()).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // A caption with a bracket is cut before it, so "Text (*.txt)" with "*.txt" becomes "Text
        // (*.txt)" again and does not show its patterns twice.
        out << (parts[i].contains('(') ? parts[i].left(parts[i].indexOf('(')).trimmed() : parts[i]) + " (" +
                   patterns + ")";
    }
    return out.join(";;");
}

// Adds the extension, given without its dot, unless the last path component has a dot. A dot
// before the last slash belongs to a folder: "/a.b/c" with "txt" becomes "/a.b/c.txt", while
// "/a/c.d" stays. A name ending in a dot counts as having an extension.
AnsiString WithDefaultExt(AnsiString name, const AnsiString& ext) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (!ext.empty() && !name.empty() && (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)))
        name += "." + ext;
    return name;
}

// The extension a saved name without one takes: that of the file type the
// person chose ("*.docx"), so that picking a type in the list is not undone
// by the default extension; the default where the type names no single
// extension ("*.*"). A dialog without a default extension adds none.
AnsiString ChosenTypeExt(const AnsiString& filter, Integer index, const AnsiString& defaultExt) {
    // The patterns of entry index begin after 2 * index - 1 bars. In "A|*.a|B|*.b;*.c" entry 2
    // lies after three bars, at offset 8, and the first pattern there is "*.b", so the result is
    // "b". An index beyond the last entry runs out of bars and gives the default.
    if (defaultExt.empty() || index < 1) return defaultExt;
    std::size_t at = 0;
    for (Integer field = 0; field < 2 * index - 1; ++field) {
        at = filter.find('|', at);
        if (at == AnsiString::npos) return defaultExt;
        ++at;
    }
    // When neither a bar nor a semicolon follows, the search returns npos and the huge count makes
    // substr take the rest of the string.
    const AnsiString pattern = filter.substr(at, filter.find_first_of("|;", at) - at);
    // Three characters are the least that leave something after "*."; shorter patterns and those
    // that begin otherwise, such as "name*", name no extension.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return defaultExt;
    const AnsiString ext = pattern.substr(2);
    return ext.find_first_of("*?") == AnsiString::npos ? ext : defaultExt;
}

// The largest share of the work area, in percent, that a dialog is given or that is remembered for
// it.
constexpr Integer MostPercent = 95;

QString Utf8(const AnsiString& text) { return QString::fromUtf8(text.c_str()); }

// The primary screen without its panels and task bars; a fixed area stands in when there is no
// screen, so that the size calculations have something to divide by.
QRect WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Runs an action whenever the widget changes its size, while it exists.
class TResizeWatch : public QObject {
public:
    // Holds a reference to the widget, and the destructor uses it again, so the watch must be
    // destroyed before the widget. Qt sends the resize event after the geometry has changed, so
    // the action can read the new width.
    TResizeWatch(QWidget& widget, std::function<void()> action) : widget_(widget), action_(std::move(action)) {
        widget_.installEventFilter(this);
    }
    ~TResizeWatch() override { widget_.removeEventFilter(this); }
    TResizeWatch(const TResizeWatch&) = delete;
    TResizeWatch& operator=(const TResizeWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Resize) action_();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
    std::function<void()> action_;
};

// The preview panel of the toolkit's dialog: the mode list and the Preview
// button above, the information line, and the picture with its scroll bar.
// It previews the file under the cursor whenever that, the filter entry,
// the mode or the picture's size changes.
class TPreviewPane : public QWidget {
public:
    // The pane is a child of the dialog, which deletes it. The preview is only referenced and must
    // outlive the pane. The filters must be the list the dialog was given, in the same order,
    // because Rebuild derives the filter number from it.
    TPreviewPane(QFileDialog& dialog, TFileDialogPreview& preview, const QStringList& filters, Integer widthUnits)
        : QWidget(&dialog), dialog_(dialog), preview_(preview), filters_(filters) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        auto* top = new QHBoxLayout();
        modes_ = new QComboBox(this);
        for (const AnsiString& item : preview.ModeItems()) modes_->addItem(Utf8(item));
        modes_->setCurrentIndex(static_cast<int>(preview.Mode()));
        modes_->setVisible(modes_->count() > 0);
        button_ = new QPushButton(QStringLiteral("Preview"), this);
        button_->setToolTip(QStringLiteral("Preview"));
        // The button can be reached with Tab, but a click on it leaves the focus where it was.
        button_->setFocusPolicy(Qt::TabFocus);
        ShowButtonPicture(preview.ButtonPicture());
        top->addWidget(modes_, 1);
        top->addWidget(button_);
        layout->addLayout(top);
        info_ = new QLabel(this);
        layout->addWidget(info_);
        auto* view = new QHBoxLayout();
        view->setSpacing(0);
        picture_ = new QLabel(this);
        picture_->setObjectName(QStringLiteral("previewPicture"));
        picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture_->setLineWidth(2);
        picture_->setAlignment(Qt::AlignCenter);
        picture_->setMinimumSize(160, 160);
        // With the ignored policy the label's size does not follow its pixmap. Otherwise a newly
        // painted picture could push the layout wider, and the resize would start another rebuild.
        picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        picture_->installEventFilter(this);
        bar_ = new QScrollBar(Qt::Vertical, this);
        bar_->setFocusPolicy(Qt::ClickFocus);
        view->addWidget(picture_, 1);
        view->addWidget(bar_);
        layout->addLayout(view, 1);
        if (widthUnits > 0) {
            // Dialog units: the average width of the letters, halved and
            // rounded, is four of them.
            const QFontMetrics metrics(dialog.font());
            // The string has 52 letters, so dividing by 26 gives twice the average width, and
            // adding one before halving rounds it. With 338 pixels the average is 6.5: 338 / 26 =
            // 13, (13 + 1) / 2 = 7, and a width of 200 units becomes 200 * 7 / 4 = 350 pixels.
            const Integer letters = metrics.horizontalAdvance(
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
            const Integer unitX = (letters / 26 + 1) / 2;
            setFixedWidth(static_cast<int>(MulDiv(widthUnits, std::max<Integer>(unitX, 1), 4)));
        } else {
            setMinimumWidth(240);
        }
        // The activated signal comes from the user's choice and not from setCurrentIndex. The
        // preview must learn the mode before Rebuild asks it for a view, and Rebuild must come
        // before the visibility test because it shows or hides the scroll bar.
        QObject::connect(modes_, &QComboBox::activated, this, [this](int index) {
            preview_.ModeChanged(index);
            Rebuild();
            // The readable and page layout previews are read with the keys
            // of the scroll bar.
            if ((index == 1 || index == 2) && bar_->isVisible()) bar_->setFocus(Qt::OtherFocusReason);
        });
        QObject::connect(button_, &QPushButton::clicked, this, [this] { preview_.ShowFullPreview(); });
        // Scrolling paints the view already held at another offset; the preview is not asked for a
        // new one.
        QObject::connect(bar_, &QScrollBar::valueChanged, this, [this] { Repaint(); });
        QObject::connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& path) {
            path_ = path;
            Rebuild();
        });
        QObject::connect(&dialog, &QFileDialog::filterSelected, this, [this] { Rebuild(); });
        // The remembered file belonged to the folder just left, so the path is emptied before the
        // rebuild.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, this, [this] {
            path_.clear();
            Rebuild();
        });
        Rebuild();
    }

protected:
    // A resize needs a full rebuild, since the view and the scroll range depend on the area's
    // size. A press on the picture gives the scroll bar the focus, so that the keys scroll. The
    // base class returns false, so the label still gets these events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == picture_) {
            if (event->type() == QEvent::Resize) Rebuild();
            else if (event->type() == QEvent::MouseButtonDblClick) preview_.ShowFullPreview();
            else if (event->type() == QEvent::MouseButtonPress && bar_->isVisible()) bar_->setFocus(Qt::MouseFocusReason);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // A square button with the picture in the middle, in place of the
    // caption.
    void ShowButtonPicture(TBitmap* picture) {
        // Without a picture, or with one whose bitmap is not found, the button keeps its text.
        qrv::gui::BitmapObj* pixels = picture != nullptr ? qrv::gui::FindBitmap(picture->Handle()) : nullptr;
        if (pixels == nullptr) return;
        button_->setText(QString());
        button_->setIcon(QIcon(QPixmap::fromImage(qrv::gui::SurfaceImage(pixels->surface).copy())));
        button_->setIconSize(QSize(picture->Width(), picture->Height()));
        // Both sides come from the width alone: a picture 24 pixels wide gives a button of 30 by
        // 30.
        const int side = picture->Width() * 5 / 4;
        button_->setFixedSize(side, side);
    }

    // The picture's area: inside the frame, 2 pixels in on each side.
    QSize Area() const { return picture_->contentsRect().adjusted(2, 2, -2, -2).size(); }

    // Fetches the view for the current path, filter and area, then sets up the controls and
    // paints. The scroll position returns to the top on each call, also after a mere resize.
    void Rebuild() {
        const QSize area = Area();
        // A filter that is not in the list has index -1 and is passed on as 0.
        const Integer filter = static_cast<Integer>(filters_.indexOf(dialog_.selectedNameFilter())) + 1;
        view_ = preview_.Preview(path_.toUtf8().toStdString(), filter, area.width(), area.height());
        info_->setText(Utf8(view_.Info));
        button_->setVisible(view_.Valid && view_.ButtonVisible);
        {
            // Changing the range or the value would emit valueChanged and paint in the middle of
            // the setup; with the signals blocked the picture is painted once, at the end.
            const QSignalBlocker quiet(bar_);
            // The range is the part of the content that does not fit: content 1000 high in an area
            // of 300 scrolls from 0 to 700, by 270 a page and 15 a step. Content that fits gives
            // an empty range.
            bar_->setRange(0, std::max(0, static_cast<int>(view_.ContentHeight) - area.height()));
            bar_->setPageStep(std::max(1, area.height() * 9 / 10));
            bar_->setSingleStep(std::max(1, area.height() / 20));
            bar_->setValue(0);
        }
        bar_->setVisible(view_.Valid && view_.ScrollBarVisible);
        Repaint();
    }

    void Repaint() {
        const QSize area = Area();
        // The margins taken off in Area can leave a width or height of zero or less, so this is
        // tested before the bitmap gets its size.
        if (!view_.Valid || area.width() <= 0 || area.height() <= 0) {
            picture_->setPixmap(QPixmap());
            picture_->setText(QStringLiteral("(None)"));
            return;
        }
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(area.width(), area.height());
        preview_.Paint(bitmap, bar_->value());
        qrv::gui::BitmapObj* pixels = qrv::gui::FindBitmap(bitmap.Handle());
        if (pixels == nullptr) return;
        // The deep copy gives the label pixels of its own, as the bitmap is a local that ends with
        // this method.
        picture_->setPixmap(QPixmap::fromImage(qrv::gui::SurfaceImage(pixels->surface).copy()));
    }

    QFileDialog& dialog_;
    TFileDialogPreview& preview_;
    const QStringList filters_;
    QComboBox* modes_ = nullptr;
    QPushButton* button_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* picture_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QString path_;
    // The result of the last Preview call, kept so that Repaint can run again while scrolling.
    TFilePreviewView view_;
};

}  // namespace

// Half of the area both ways gives 50 * 65536 + 50 = 3276850. An empty area gives 0, which Execute
// reads as no requested size.
Integer SizeToPercent(Integer width, Integer height, Integer areaWidth, Integer areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) return 0;
    const Integer w = std::min(MulDiv(width, 100, areaWidth), MostPercent);
    const Integer h = std::min(MulDiv(height, 100, areaHeight), MostPercent);
    return w * 65536 + h;
}

// Answers are used in the order they were queued, one for each Execute.
void QueueFileDialogAnswer(const AnsiString& fileName, bool readOnly) { FileDialogAnswers().push_back({fileName, readOnly}); }

// Returns false when nothing was chosen and then leaves Files and FileName as they were.
// FilterIndex, ReadOnlyChosen, SizePercent and DetailView may have changed even so.
bool TFileDialog::Execute() {
    std::vector<AnsiString> chosen;
    const bool several = AllowMultiSelect && Kind == TFileDialogKind::fdOpen;
    // A queued answer is used whether or not test mode is on; the mode matters when the queue is
    // empty.
    if (!FileDialogAnswers().empty() || qrv::gui::TestMode()) {
        // Under test a dialog without a file answer is cancelled.
        if (FileDialogAnswers().empty()) {
            TakeModalAnswer("file dialog \"" + Title + "\"");
            return false;
        }
        // The names are copied because pop_front destroys the entry they come from.
        const AnsiString answer = FileDialogAnswers().front().Names;
        ReadOnlyChosen = OfferReadOnly && FileDialogAnswers().front().ReadOnly;
        FileDialogAnswers().pop_front();
        std::size_t start = 0;
        // Blank lines are skipped where several files may be chosen: "a\n\nb" gives a and b.
        // Otherwise the first line alone counts, and if it is blank nothing is chosen.
        while (start < answer.size()) {
            std::size_t end = answer.find('\n', start);
            if (end == AnsiString::npos) end = answer.size();
            if (end > start) chosen.push_back(answer.substr(start, end - start));
            start = end + 1;
            if (!several) break;
        }
    } else {
        qrv::gui::EnsureApplication();
        // A FileName with a slash carries its own folder and overrides InitialDir. Otherwise the
        // two are joined: "/home/u" and "a.txt" give "/home/u/a.txt", and an empty FileName leaves
        // "/home/u/", the folder alone.
        const QString dir = QString::fromUtf8(
            (InitialDir.empty() || FileName.find('/') != AnsiString::npos ? FileName : InitialDir + "/" + FileName)
                .c_str());
        QFileDialog::Options options;
        if ((Options & ofOverwritePrompt) == 0) options |= QFileDialog::DontConfirmOverwrite;
        const QString title = QString::fromUtf8(Title.c_str());
        const QString filter = QtFilter(Filter);
        const QStringList filters = filter.split(";;");
        // Carries the filter entry both ways: the one to show first going in, the one left
        // selected coming out. An index out of range leaves it empty.
        QString selected = FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
        QStringList names;
        ReadOnlyChosen = false;
        // Folders go to Qt's folder chooser. For files, a folder row, a requested size, a preview
        // or a read-only box calls for the extended dialog, and the rest use Qt's static
        // functions. The test for a row calls FolderRowItems with width 0 and an empty measure, so
        // an override must not call the measure then: an empty std::function throws.
        if (Kind == TFileDialogKind::fdFolder) {
            const QString folder = QFileDialog::getExistingDirectory(
                nullptr, title, QString::fromUtf8(InitialDir.c_str()), QFileDialog::ShowDirsOnly);
            if (!folder.isEmpty()) names << folder;
        } else if (std::vector<AnsiString> rowItems = FolderRowItems(0, TTextMeasure());
                   !rowItems.empty() || SizePercent != 0 || PreviewPanel != nullptr ||
                   (OfferReadOnly && Kind == TFileDialogKind::fdOpen)) {
            // The desktop's own dialog has no room for the extra row: the
            // toolkit's dialog gets it below its controls.
            QFileDialog dialog(nullptr, title, dir, filter);
            dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
            if (Kind == TFileDialogKind::fdSave) {
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setFileMode(QFileDialog::AnyFile);
            } else {
                dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            }
            if (!selected.isEmpty()) dialog.selectNameFilter(selected);
            if (Kind == TFileDialogKind::fdSave) {
                // The chosen type's extension goes on a bare name before the
                // overwrite question, so that it asks about the file written.
                const auto followType = [this, &dialog, filters](const QString& chosen) {
                    // Runs on each change of type with the entry's text. Text that is not in the
                    // list falls back to the FilterIndex the caller set.
                    const qsizetype at = filters.indexOf(chosen);
                    dialog.setDefaultSuffix(
                        Utf8(ChosenTypeExt(Filter, at >= 0 ? static_cast<Integer>(at) + 1 : FilterIndex, DefaultExt)));
                };
                // The signal reports later changes only, so the type selected at the start is
                // applied by hand.
                followType(dialog.selectedNameFilter());
                QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
            }
            dialog.setViewMode(DetailView ? QFileDialog::Detail : QFileDialog::List);
            auto* row = new QWidget(&dialog);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto* combo = new QComboBox(row);
            combo->setEditable(false);
            combo->setMaxVisibleItems(16);
            auto* label = new QLabel(QStringLiteral("&Folders:"), row);
            // The buddy makes the label's Alt+F shortcut move the focus to the list.
            label->setBuddy(combo);
            rowLayout->addWidget(label);
            rowLayout->addWidget(combo, 1);
            QCheckBox* box = nullptr;
            if (OfferReadOnly && Kind == TFileDialogKind::fdOpen) {
                box = new QCheckBox(QStringLiteral("Open as\nread-only"), row);
                rowLayout->addWidget(box);
            }
            // The row may be there for the read-only box alone; the empty list and its label are
            // then hidden.
            combo->setVisible(!rowItems.empty());
            label->setVisible(!rowItems.empty());
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                // The panel beside the toolkit's controls, the row below
                // both.
                const int rows = grid->rowCount();
                // The pane takes the first free column and spans the rows counted before anything
                // was added.
                if (PreviewPanel != nullptr)
                    grid->addWidget(new TPreviewPane(dialog, *PreviewPanel, filters, PreviewWidthUnits), 0, grid->columnCount(), rows, 1);
                // The column span of -1 reaches the right edge, so it also covers the pane's
                // column if the pane went in first.
                grid->addWidget(row, rows, 0, 1, -1);
            }
            // FolderRowIndexOf gets the path with a slash at its end, the root staying "/". An
            // answer of -1 leaves the list without a selected entry.
            const auto showFolder = [&](const QString& folder) {
                QString path = folder;
                if (!path.endsWith('/')) path += '/';
                combo->setCurrentIndex(static_cast<int>(FolderRowIndexOf(path.toUtf8().toStdString())));
            };
            // The entries fit the box: its width less the drop-down's
            // scroll bar and a margin.
            const auto rowWidth = [combo] {
                return static_cast<Integer>(combo->width() - combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 13);
            };
            const TTextMeasure measure = [combo](const AnsiString& text) {
                return static_cast<Integer>(combo->fontMetrics().horizontalAdvance(Utf8(text)));
            };
            // Asks for the entries anew at the current width, then selects the dialog's folder
            // again, because clearing the list loses the selection.
            const auto fill = [&] {
                const QSignalBlocker quiet(combo);
                rowItems = FolderRowItems(rowWidth(), measure);
                combo->clear();
                for (const AnsiString& item : rowItems) combo->addItem(Utf8(item));
                showFolder(dialog.directory().absolutePath());
            };
            fill();
            // Declared after the dialog, so it is destroyed first and removes its filter while the
            // list still exists.
            TResizeWatch resized(*combo, fill);
            QObject::connect(combo, &QComboBox::activated, &dialog, [&](int index) {
                const AnsiString folder = FolderRowChosen(index);
                if (!folder.empty()) {
                    // The typed name stays when the dialog changes folder.
                    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    const QString typed = nameEdit != nullptr ? nameEdit->text() : QString();
                    dialog.setDirectory(Utf8(folder));
                    if (nameEdit != nullptr) nameEdit->setText(typed);
                }
                // Refills even when no folder came back, since the choice may have changed the
                // entries and the list must show the dialog's folder again, not the entry just
                // picked.
                fill();
            });
            QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, showFolder);
            const QRect area = WorkArea();
            if (SizePercent != 0) {
                // 50 * 65536 + 40 splits into 50 and 40 percent. In an area of 1600 by 1000 that
                // is 800 by 400, placed 400 from the left and 300 from the top of the area. If
                // either part is zero the dialog keeps its own size.
                const int w = static_cast<int>(std::min<Integer>(SizePercent / 65536, MostPercent));
                const int h = static_cast<int>(std::min<Integer>(SizePercent % 65536, MostPercent));
                if (w > 0 && h > 0) {
                    const QSize size(area.width() * w / 100, area.height() * h / 100);
                    dialog.resize(size);
                    dialog.move(area.left() + (area.width() - size.width()) / 2,
                                area.top() + (area.height() - size.height()) / 2);
                }
            }
            // The program's own windows are kept from input as a modal form
            // keeps them, and the toolkit's modality blocks nothing: a form
            // that a choice in the row opens (the history editor) must take
            // the keys and the mouse over the dialog.
            std::vector<HWND> disabled;
            // Windows already disabled are left out of the list, so that the loop after the dialog
            // does not enable what something else had disabled.
            EnumThreadWindows([&](HWND h) {
                if (IsWindowEnabled(h) && IsWindowVisible(h)) {
                    disabled.push_back(h);
                    EnableWindow(h, false);
                }
                return true;
            });
            dialog.setWindowModality(Qt::WindowModal);
            const int result = qrv::gui::RunToolkitDialog(dialog, QDialog::Rejected);
            for (HWND h : disabled) EnableWindow(h, true);
            if (result == QDialog::Accepted) {
                names = dialog.selectedFiles();
                ReadOnlyChosen = box != nullptr && box->isChecked();
            }
            // A size is handed back only if one was asked for; 0 stays 0. It is measured against
            // the area read before the dialog ran, the same one its size was computed from.
            if (SizePercent != 0)
                SizePercent = SizeToPercent(dialog.width(), dialog.height(), area.width(), area.height());
            DetailView = dialog.viewMode() == QFileDialog::Detail;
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
        // This must come before the names are completed below, as a saved name takes its extension
        // from FilterIndex.
        if (const qsizetype at = filters.indexOf(selected); at >= 0) FilterIndex = static_cast<Integer>(at) + 1;
    }
    if (chosen.empty()) return false;
    Files.clear();
    // A folder's name stays as it is even without a dot. A saved name "a" with entry 2 of
    // "A|*.a|B|*.b" becomes "a.b" if DefaultExt is not empty; opened names take DefaultExt itself.
    for (const AnsiString& name : chosen)
        Files.push_back(Kind == TFileDialogKind::fdFolder ? name
                        : Kind == TFileDialogKind::fdSave ? WithDefaultExt(name, ChosenTypeExt(Filter, FilterIndex, DefaultExt))
                                                           : WithDefaultExt(name, DefaultExt));
    FileName = Files.front();
    return true;
}
