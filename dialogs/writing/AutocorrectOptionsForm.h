#pragma once
// The "AutoCorrect Options: <language>" dialog: the program-wide
// autocorrect switches (the "Autocorrect" option word) and one language's
// replacement list, edited in place in the cached language data, with the
// exception lists behind two buttons. Cancel puts back the data, the
// option word and the file extensions as they were when the dialog opened.

#include <functional>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "dialogs/writing/AutocorrectFonts.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/RadioButton.h"

class TAutocorrectOptionsForm : public TStdDlgForm {
public:
    TAutocorrectOptionsForm(TAutocorrectLangOptions& options, Word& flags);

    // The faces of the pairs and the quotes (before the controls that show
    // them, so that it outlives them).
    TAutocorrectFonts Fonts;

    // The switches, each with its bit of the option word.
    struct TSwitch {
        TCheckBox Box;
        Word Bit = 0;
    };
    static constexpr int SwitchCount = 12;
    TSwitch Switches[SwitchCount];
    TCheckBox& Switch(Word bit);

    TButton CapSentExceptBtn;
    TButton OtherExceptBtn;
    // The language's own ordinals (shown only when it ships none) and the
    // program-wide extensions that make a typed word a file name.
    TButton OrdinalBtn;
    TButton FileExtBtn;
    // "Smart Space Management" (enabled with smart spaces) and the
    // language's own options (shown only when it has some).
    TButton RulesBtn;
    TButton MoreOptBtn;
    // The language's quotes: replaced or not, and their style (curly,
    // French, German, German guillemets).
    TCheckBox RplcQuotesChkBx;
    TRadioButton QuoteStyleRadBtns[4];
    TLabel RplcLbl;
    TLabel WithLbl;
    TEditW RplcEdt;
    TEditW WithEdt;
    // Puts a character chosen among the symbols into the With edit.
    TButton CharMapBtn;
    TListBox RplcLstBx;
    TButton AddBtn;
    TButton RplcBtn;
    TButton DelBtn;
    TButton DefaultBtn;
    TButton LoadBtn;
    TButton SaveBtn;
    TFileDialog OpenDlg;
    TFileDialog SaveDlg;

    // The typed wrong text in the language's code page.
    AnsiString TypedWrong() const;
    void FillControls();
    void ControlChange();
    void ReplaceEditChange();
    void WithEditChange();
    // A list key (Up, Down, Page Up, Page Down) in the Replace edit first
    // selects the pair of the typed wrong text when that is listed and not
    // selected (true: the key is used); otherwise the key moves in the list.
    bool SelectTypedPair(int key);
    void ListClick();
    void AddBtnClick();
    void RplcBtnClick();
    void DelBtnClick();
    void DefaultBtnClick();
    // The whole list from a UTF-8 file, or into one.
    void LoadBtnClick();
    void SaveBtnClick();
    void EditExceptions(bool capitals);
    void EditOrdinals();
    void EditFileExtensions();
    void CharMapBtnClick();
    // OK while Add could still add the typed pair asks first (optional
    // message 42); No keeps the dialog open.
    void DlgButtonClick(TControl& sender) override;
    // The list shows the data's pairs again, the entry at the index
    // selected (-1 none).
    void ShowPairs(Integer selected);

private:
    TAutocorrectLangOptions& options_;
    Word& flags_;
    bool filling_ = false;
    std::vector<TRadioButton*> quoteGroup_;
};

// Opens the dialog for the language (with a wrong text: in the Replace
// edit, the focus in the With edit). OK keeps the changes; otherwise the
// language's data, the option word and the file extensions are put back. The callback, when
// given, runs on the form before it is shown.
bool ShowAutocorrectOptions(Integer language, const WideString& wrong = WideString(),
                            const std::function<void(TAutocorrectOptionsForm&)>& beforeShowing = {});
