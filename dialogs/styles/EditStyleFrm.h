#pragma once
// The New Style / Edit Style dialog: one paragraph style's name, base
// style, next-paragraph style, hot key and, through the Font, Paragraph, Tabs and
// List dialogs, its character format, paragraph format, tab stops and
// list. It edits a copy of a style that belongs to the same style list as
// the style it copies (the Style dialog's working list); the caller copies
// the result back on OK. Slots left 0x80000000 are inherited from the base
// style.

#include <memory>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/controls/HotKey.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;
class TFormatStyleListInfo;
class TStyle;

// Flags of ExecuteEditStyleDialog.
enum : Byte {
    esNewStyle = 1,       // caption "New Style"
    esNameEditable = 2,   // a built-in style's name may change too
};

// The longest style name.
constexpr Integer MaxStyleNameLength = 255;

class TEditStyleForm : public TStdDlgForm {
public:
    // style: the copy to edit; index: the position of the style it copies
    // in the copy's list.
    TEditStyleForm(TStyle& style, Integer index, Byte flags);

    // The OK checks; an invalid name keeps the dialog open with the name
    // box focused, a hot key refused (reserved, another style's, or one a
    // command, a value or a symbol has and the user keeps there) puts the
    // style's first key back and keeps it open with the key box focused.
    void DlgButtonClick(TControl& sender) override;
    // The message a name would be refused with, empty when it is accepted.
    AnsiString CheckName(const AnsiString& name) const;
    // Puts the style's values into the controls and its description below.
    void ShowStyle();

    TLabel NameLbl, BasedOnLbl, NextLbl, HotKeyLbl, FormatLbl, DescLbl, DescStrLbl;
    // Single keys only.
    THotKey HotKey;
    TEditW StyleNameEdt;
    TComboBox BasedOnCmbBx, NextStyleCmbBx;
    TButton FntFmtBtn, ParFmtBtn, TabsBtn, ListBtn;

private:
    void StyleNameEdtChange();
    void BasedOnCmbBxChange();
    void NextStyleCmbBxChange();
    // Leaving the key box gives the style its key.
    void HotKeyExit();
    bool AcceptHotKey();
    void FntFmtBtnClick();
    void ParFmtBtnClick();
    // The Tabs dialog on the style's stops (without the default width).
    void TabsBtnClick();
    // The bullets-and-numbering dialog on the style's list; a list it
    // defines joins the document's lists, and a list of another style the
    // style is associated with is taken as it is (changed in place).
    void ListBtnClick();
    void FillNextStyles();
    static void Select(TComboBox& box, Integer value);

    TStyle& style_;
    Integer index_;
    Integer startKey_;
    std::vector<Integer> derived_;
    bool updating_ = false;
};

// Runs the dialog on the copy (of the style at index in the copy's list);
// true on OK. Cancelled, it leaves the document's list definitions as they
// were, whatever the List dialog changed in them.
bool ExecuteEditStyleDialog(TStyle& style, Integer index, Byte flags);

// Copies of the document's list definitions, taken before a style dialog
// that may change them in place.
std::vector<std::unique_ptr<TAutoList>> SaveListDefinitions(const TDoc& doc);
// Puts each saved definition back over the document's definition of the
// same index.
void RestoreListDefinitions(TDoc& doc, const std::vector<std::unique_ptr<TAutoList>>& saved);
// Puts the definitions a style dialog changed in place into the request
// (for the style-list operation to change them undoably) and gives the
// document its saved definitions back.
void TakeChangedListDefinitions(TDoc& doc, const std::vector<std::unique_ptr<TAutoList>>& saved,
                                TFormatStyleListInfo& info);
