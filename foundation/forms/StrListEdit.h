#pragma once
// The dialog that edits a list of 8-bit strings (a user dictionary, the
// exception lists of the autocorrect options, favourite fonts, overused
// words). The list is in the code page of a language while the user types
// UTF-16 into the edit box; the dialog converts between the two. With a
// list of predefined choices the user picks items from a combo box instead
// of typing. The list box is sorted; Add, Delete, Delete All, Load and Save
// change it, and the caller's list takes it only on OK.

#include <functional>
#include <memory>

#include "foundation/controls/AdvComboBox.h"
#include "foundation/controls/ComboBoxHint.h"
#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/StringList.h"

class TStrLstEditForm;

using TStrLstItemValidator = std::function<bool(const AnsiString& text)>;
using TStrLstOkCheck = std::function<bool()>;
using TStrLstInitialiser = std::function<void(TStrLstEditForm& form)>;

// The language of the next word-list dialog: the code page of its texts.
extern Integer StrLstEditLanguage;
// A word the next word-list dialog puts into its edit box (in the
// language's code page).
extern AnsiString StrLstEditInitialText;

class TStrLstEditForm : public TStdDlgForm {
public:
    TStrLstEditForm(const TStrings& list, Integer helpTopic, const TStrLstInitialiser& initialiser,
                    const TStrings* predefinedList);

    TLabel MainLbl;
    TEditW StrEdt;
    TAdvComboBox PredefCmbBx;
    TListBox StrLstBx;
    TButton AddBtn;
    TButton DelBtn;
    TButton DelAllBtn;
    TButton LoadBtn;
    TButton SaveBtn;
    TFileDialog OpenDlg;
    TFileDialog SaveDlg;
    // A preview beside the predefined choices' open list, when the caller's
    // initialiser gives one; it goes before the combo box does.
    std::unique_ptr<TComboBoxHint> PredefHint;

    bool EventsEnabled = true;
    bool InListClick = false;
    const TStrings* PredefinedList = nullptr;  // observed; the caller's
    TStrLstItemValidator ItemValidator;
    TStrLstOkCheck OkCheck;

    // The list box's items, in the language's code page.
    const TStringList& Items() const { return items_; }
    // The typed text in the language's code page: the combo box's caption
    // with a predefined list, else the edit box's text.
    AnsiString TypedText() const;

    void ControlChange();
    void StrLstBxClick();
    void AddBtnClick();
    void DelBtnClick();
    void DelAllBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    // OK with a text that could still be added asks optional message 42;
    // No, or a refusing OkCheck, keeps the dialog open.
    void DlgButtonClick(TControl& sender) override;
    void UpdateButtons();

private:
    void ScrollToBestMatch();
    // Shows items_ in the list box and selects an index (-1 none).
    void ShowItems(int selected);
    int CodePage() const;
    // The item equal to the text in every byte, or -1.
    int ExactIndexOf(const AnsiString& text) const;

    TStringList items_;
};

// Edits the list in a modal dialog; on OK the list is replaced by the
// dialog's items and the result is true.
bool ExecuteStrLstEditDialog(TStrings& list, const TStrings* predefinedList, const AnsiString& caption,
                             const AnsiString& labelText, Integer language, Integer helpTopic, bool fileButtons,
                             const TStrLstInitialiser& initialiser, const TStrLstOkCheck& okCheck,
                             const TStrLstItemValidator& itemValidator);
