// The thesaurus library the program loads at run time: a modal dialog that
// looks a word up in the system's MyThes data (Debian's mythes packages) and
// lists its meanings and their synonyms; choosing one hands it back as the
// replacement. It is built as a module of its own, linked with Qt and
// MyThes, and exports only the entry point of ThesaurusLibrary.h.

#include "platform/thesaurus/ThesaurusLibrary.h"

#include <iconv.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <mythes.hxx>

namespace {

// The folders searched for MyThes data, first found serving.
const char* const DataFolders[] = {"/usr/share/mythes", "/usr/local/share/mythes"};

// Text between two encodings; characters the target lacks become "?".
std::string Recode(const std::string& text, const char* from, const char* to) {
    // The //TRANSLIT suffix asks iconv to approximate a character the target lacks. A pair of
    // encodings iconv does not know leaves the text as it came.
    iconv_t cd = iconv_open((std::string(to) + "//TRANSLIT").c_str(), from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    // Four bytes of room per input byte plus 16, so five bytes get 36. This does not limit the
    // result, since the buffer is emptied into out on every round.
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* dest = buffer.data();
        std::size_t destLeft = buffer.size();
        const std::size_t done = iconv(cd, &in, &inLeft, &dest, &destLeft);
        // iconv moves in and inLeft past what it converted even when it then fails, so this output
        // is kept before the error is looked at; otherwise the text ahead of the failing character
        // would be lost.
        out.append(buffer.data(), buffer.size() - destLeft);
        if (done == static_cast<std::size_t>(-1)) {
            // A full buffer is no fault of the input: the next round resumes at in with the whole
            // buffer free again.
            if (errno == E2BIG) continue;
            // A character that cannot be converted is skipped as "?".
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

// One sense of a word. Synonyms keep the data's trailing remarks for display; PlainSynonym strips
// them when one is chosen.
struct TMeaning {
    QString Definition;
    QStringList Synonyms;
};

// Owns one opened MyThes data set and hides its encoding: words are recoded into it on the way in,
// definitions and synonyms out of it on the way back. The private constructor makes Open the way
// to get one.
class TThesaurusData {
public:
    // The English data of the first folder that has it; null without one.
    static std::unique_ptr<TThesaurusData> Open() {
        for (const char* folder : DataFolders) {
            const QDir dir(QString::fromUtf8(folder));
            // Sorting by name settles the choice among several variants: th_en_GB.idx is tried
            // before th_en_US.idx.
            const QStringList indexes = dir.entryList({QStringLiteral("th_en_*.idx")}, QDir::Files, QDir::Name);
            for (const QString& index : indexes) {
                QString data = index;
                // The filter guarantees a four-character ending to swap: th_en_US.idx has 12
                // characters, those from position 8 on are replaced, and th_en_US.dat results.
                data.replace(data.size() - 4, 4, QStringLiteral(".dat"));
                if (!dir.exists(data)) continue;
                auto thesaurus = std::make_unique<MyThes>(dir.filePath(index).toLocal8Bit().constData(),
                                                          dir.filePath(data).toLocal8Bit().constData());
                // Recoding needs the encoding's name in both directions, so a data set that
                // reports none is dropped and the next index is tried. LookupExactly and FromData
                // rely on this and use the name unchecked.
                if (thesaurus->get_th_encoding() == nullptr) continue;
                return std::unique_ptr<TThesaurusData>(new TThesaurusData(std::move(thesaurus)));
            }
        }
        return nullptr;
    }

    // The meanings of a word; the lower-case form is tried when the word as
    // typed has none.
    std::vector<TMeaning> Lookup(const QString& word) const {
        std::vector<TMeaning> meanings = LookupExactly(word);
        // "House" at the start of a sentence is found as "house" this way. A word already in lower
        // case is not searched twice.
        if (meanings.empty() && word.toLower() != word) meanings = LookupExactly(word.toLower());
        return meanings;
    }

private:
    explicit TThesaurusData(std::unique_ptr<MyThes> thesaurus) : thesaurus_(std::move(thesaurus)) {}

    std::vector<TMeaning> LookupExactly(const QString& word) const {
        const std::string key = Recode(word.toUtf8().toStdString(), "UTF-8", thesaurus_->get_th_encoding());
        mentry* entries = nullptr;
        // The length is in bytes of the data's encoding, not in characters of the word. An empty
        // key skips the search and counts as no entries.
        const int count = key.empty() ? 0 : thesaurus_->Lookup(key.c_str(), static_cast<int>(key.size()), &entries);
        std::vector<TMeaning> meanings;
        for (int i = 0; i < count; ++i) {
            TMeaning meaning;
            meaning.Definition = FromData(entries[i].defn);
            for (int j = 0; j < entries[i].count; ++j) meaning.Synonyms << FromData(entries[i].psyns[j]);
            meanings.push_back(std::move(meaning));
        }
        // The entries were allocated by the lookup and go back to MyThes, after FromData has
        // copied their texts.
        if (count > 0) thesaurus_->CleanUpAfterLookup(&entries, count);
        return meanings;
    }

    QString FromData(const char* text) const {
        if (text == nullptr) return {};
        return QString::fromUtf8(Recode(text, thesaurus_->get_th_encoding(), "UTF-8"));
    }

    std::unique_ptr<MyThes> thesaurus_;
};

// A synonym as it goes into the text: without the data's trailing remark
// such as "(similar term)" or "(antonym)".
QString PlainSynonym(QString synonym) {
    synonym = synonym.trimmed();
    if (synonym.endsWith(QLatin1Char(')'))) {
        // For "big (similar term)" the bracket is at 4, and the four characters before it trim to
        // "big". A text that is one whole remark, such as "(antonym)", has its bracket at 0 and
        // stays as it is, so the result does not become empty.
        const qsizetype open = synonym.lastIndexOf(QLatin1Char('('));
        if (open > 0) synonym = synonym.left(open).trimmed();
    }
    return synonym;
}

// Works as a chain of signals: LookUp fills found_ and the list of meanings, the current meaning
// fills the synonyms through ShowMeaning, the current synonym fills the replacement field, and
// that field's text enables the Replace button. The caller reads Replacement after the dialog was
// accepted.
class TThesaurusDialog : public QDialog {
public:
    TThesaurusDialog(const TThesaurusData* data, const QString& word, bool mayReplace, QWidget* parent)
        : QDialog(parent), data_(data) {
        setWindowTitle(QStringLiteral("Thesaurus"));
        auto* grid = new QGridLayout;
        lookup_ = new QLineEdit(word);
        auto* lookupButton = new QPushButton(QStringLiteral("Look &Up"));
        meanings_ = new QListWidget;
        synonyms_ = new QListWidget;
        replacement_ = new QLineEdit;
        replacement_->setMaxLength(ThesaurusResultSize - 1);
        status_ = new QLabel;
        auto label = [](const char* text, QWidget* buddy) {
            auto* l = new QLabel(QString::fromUtf8(text));
            l->setBuddy(buddy);
            return l;
        };
        grid->addWidget(label("&Look up:", lookup_), 0, 0);
        grid->addWidget(lookup_, 0, 1);
        grid->addWidget(lookupButton, 0, 2);
        grid->addWidget(label("&Meanings:", meanings_), 1, 0, 1, 3);
        grid->addWidget(meanings_, 2, 0, 1, 3);
        grid->addWidget(label("&Synonyms:", synonyms_), 3, 0, 1, 3);
        grid->addWidget(synonyms_, 4, 0, 1, 3);
        grid->addWidget(label("Replace &with:", replacement_), 5, 0);
        grid->addWidget(replacement_, 5, 1, 1, 2);
        grid->addWidget(status_, 6, 0, 1, 3);

        replace_ = new QPushButton(QStringLiteral("&Replace"));
        auto* close = new QPushButton(mayReplace ? QStringLiteral("Cancel") : QStringLiteral("Close"));
        replace_->setVisible(mayReplace);
        replace_->setDefault(mayReplace);
        lookupButton->setAutoDefault(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(replace_);
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addLayout(buttons);
        resize(420, 460);

        connect(lookupButton, &QPushButton::clicked, this, [this] { LookUp(lookup_->text()); });
        connect(lookup_, &QLineEdit::returnPressed, this, [this] { LookUp(lookup_->text()); });
        connect(meanings_, &QListWidget::currentRowChanged, this, [this](int row) { ShowMeaning(row); });
        connect(synonyms_, &QListWidget::currentTextChanged, this,
                [this](const QString& text) { replacement_->setText(PlainSynonym(text)); });
        // A double click on a synonym looks it up in turn.
        connect(synonyms_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            // The word is copied out first, because LookUp clears the list and with it destroys
            // the item.
            const QString word = PlainSynonym(item->text());
            lookup_->setText(word);
            LookUp(word);
        });
        connect(replace_, &QPushButton::clicked, this, &QDialog::accept);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        connect(replacement_, &QLineEdit::textChanged, this,
                [this](const QString& text) { replace_->setEnabled(!text.trimmed().isEmpty()); });
        // The first lookup comes last: it uses the widgets created above, and its results reach
        // the synonyms and the replacement field through the connections just made.
        LookUp(word);
    }

    QString Replacement() const { return replacement_->text().trimmed(); }

private:
    void LookUp(const QString& word) {
        meanings_->clear();
        synonyms_->clear();
        replacement_->clear();
        replace_->setEnabled(false);
        found_.clear();
        if (data_ == nullptr) {
            status_->setText(QStringLiteral("No thesaurus data is installed."));
            return;
        }
        // found_ must be filled before a row is made current below, since that signal makes
        // ShowMeaning index into it.
        found_ = data_->Lookup(word.trimmed());
        if (found_.empty()) {
            status_->setText(word.trimmed().isEmpty() ? QString()
                                                       : QStringLiteral("No entries were found for \"%1\".")
                                                             .arg(word.trimmed()));
            lookup_->setFocus();
            lookup_->selectAll();
            return;
        }
        status_->clear();
        for (const TMeaning& meaning : found_) meanings_->addItem(meaning.Definition);
        meanings_->setCurrentRow(0);
        synonyms_->setFocus();
    }

    // Row numbers are indexes into found_, as LookUp adds one list item per meaning in the same
    // order. A cleared list has the current row -1, which leaves the synonyms empty.
    void ShowMeaning(int row) {
        synonyms_->clear();
        if (row < 0 || row >= static_cast<int>(found_.size())) return;
        synonyms_->addItems(found_[static_cast<std::size_t>(row)].Synonyms);
        synonyms_->setCurrentRow(0);
    }

    // Not owned; null when no data could be opened, which LookUp reports in the status line.
    const TThesaurusData* data_;
    std::vector<TMeaning> found_;
    QLineEdit* lookup_;
    QListWidget* meanings_;
    QListWidget* synonyms_;
    QLineEdit* replacement_;
    QLabel* status_;
    QPushButton* replace_;
};

const TThesaurusData* Data() {
    // The search of the folders runs once, at the first call, and its outcome is kept even when it
    // is null: data installed afterwards is not noticed while the library stays loaded.
    static const std::unique_ptr<TThesaurusData> data = TThesaurusData::Open();
    return data.get();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t ShowModalWordWeb(const char* word, char* result,
                                                                                 std::int32_t mayReplace,
                                                                                 std::uint32_t /*owner*/) {
    // Emptied before the first return, so the caller finds a valid empty string whenever the
    // answer is 0.
    if (result != nullptr) result[0] = '\0';
    if (QApplication::instance() == nullptr) return 0;
    const QString text = QString::fromUtf8(Recode(word != nullptr ? word : "", "CP1252", "UTF-8"));
    // The program's windows are toolkit windows of this process: the dialog
    // is modal over the one active now.
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) parent = QApplication::activeWindow();
    // Replacing is offered when the caller allows it and also gave a buffer; otherwise the dialog
    // just shows the entries.
    TThesaurusDialog dialog(Data(), text, mayReplace != 0 && result != nullptr, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || result == nullptr || mayReplace == 0) return 0;
    const std::string chosen = Recode(dialog.Replacement().toUtf8().toStdString(), "UTF-8", "CP1252");
    if (chosen.empty()) return 0;
    // The field's limit of 254 counts characters, while recoding can turn one character into
    // several bytes, so the bytes are capped again. Of 260 bytes, 254 are copied and the zero goes
    // to index 254, the last of the buffer.
    const std::size_t size = std::min<std::size_t>(chosen.size(), ThesaurusResultSize - 1);
    std::memcpy(result, chosen.data(), size);
    result[size] = '\0';
    return 1;
}

// Every caller sees the same signature as the program's binding.
static_assert(std::is_same_v<decltype(&ShowModalWordWeb), TShowModalThesaurus>);
