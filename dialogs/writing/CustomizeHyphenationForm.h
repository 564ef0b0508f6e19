#pragma once
// The "Customize Hyphenation: <language>" dialog: the user's own
// hyphenated words of a language ("com-bi-na-tion"), which take the place
// of the breaks the hyphenation data would give. It edits a copy; OK hands
// the list back. The list loads from and saves to text files of one
// hyphenated word a line (UTF-8).

#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

// The typed pattern without spaces, each run of hyphens one hyphen, none
// at either end.
WideString NormalizeHyphenationPattern(const WideString& text);

class TCustomizeHyphForm : public TStdDlgForm {
public:
    TCustomizeHyphForm(const std::vector<WideString>& words, Integer language);

    TLabel InfoLbl;
    TLabel ExampleLbl;
    TLabel PatternLbl;
    TEditW PatternEdt;
    TListBox PatternLstBx;
    TButton AddBtn;
    TButton DelBtn;
    TButton LoadBtn;
    TButton SaveBtn;
    TFileDialog OpenDlg;
    TFileDialog SaveDlg;

    const std::vector<WideString>& Words() const { return words_; }
    void PatternChange();
    void ListClick();
    void AddBtnClick();
    void DelBtnClick();
    // OK while a typed pattern is not yet added asks whether to close.
    void DlgButtonClick(TControl& sender) override;
    // The list becomes the file's words (the edit emptied); false when it
    // cannot be read.
    bool LoadFromFile(const AnsiString& path);
    // Writes the list, one word a line; the error raised when it cannot.
    void SaveToFile(const AnsiString& path) const;
    // "Hyphenation Patterns <n>.txt" in the folder for the first n not
    // taken.
    static AnsiString NewPatternFileName(const AnsiString& folder);

private:
    void SortWords();
    void ShowWords(int selected);
    // The entry whose plain form (hyphens left out) equals the text's,
    // ignoring case; -1 when none.
    int IndexOfPlain(const WideString& plain) const;
    std::vector<WideString> words_;  // sorted by plain form
    Integer language_;
    bool filling_ = false;
};

// Edits the language's user hyphenations; true after OK, the words taken.
bool ShowCustomizeHyphenation(Integer language, const WideString& initial = WideString());
