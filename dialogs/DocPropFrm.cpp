// The "Document Properties" dialog.

#include "dialogs/DocPropFrm.h"

#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Builds four label and edit rows from a table, then the taller comment memo under them. Places
// are given in design pixels and go through ScaleDesign.
TDocPropertiesForm::TDocPropertiesForm() : TStdDlgForm(380, 300) {
    SetCaption("Document Properties");
    struct TRow {
        TLabel& Label;
        const char* Caption;
        TEditW& Edit;
    };
    // The table holds references to the form's own controls, so it can end with the constructor
    // while the controls live on.
    const TRow rows[] = {{TitleLbl, "&Title:", TitleEdt},
                         {SubjLbl, "&Subject:", SubjEdt},
                         {AuthorLbl, "&Author:", AuthorEdt},
                         {KeywordsLbl, "&Keywords:", KeywordsEdt}};
    // Rows lie 30 design pixels apart, at 10, 40, 70 and 100, which leaves top at 130 for the
    // comments.
    int top = 10;
    for (const TRow& row : rows) {
        row.Label.SetParent(this);
        row.Label.SetCaption(row.Caption);
        row.Label.SetBounds(ScaleDesign(10), ScaleDesign(top + 3), ScaleDesign(80), ScaleDesign(16));
        row.Edit.SetParent(this);
        row.Edit.SetBounds(ScaleDesign(90), ScaleDesign(top), ScaleDesign(280), ScaleDesign(21));
        row.Edit.MaxLength = MaxTextLength;
        top += 30;
    }
    CommentLbl.SetParent(this);
    CommentLbl.SetCaption("&Comments:");
    CommentLbl.SetBounds(ScaleDesign(10), ScaleDesign(top + 3), ScaleDesign(80), ScaleDesign(16));
    CommentMemo.SetParent(this);
    CommentMemo.SetBounds(ScaleDesign(90), ScaleDesign(top), ScaleDesign(280), ScaleDesign(110));
    CommentMemo.MaxLength = MaxTextLength;
    // Centred by halving the spare room: a form 400 wide on a screen 1920 wide gets its left edge
    // at 760.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TDocPropertiesForm::ShowProps(const TDocProps& props) {
    TitleEdt.SetWideText(props.Title);
    SubjEdt.SetWideText(props.Subject);
    AuthorEdt.SetWideText(props.Author);
    KeywordsEdt.SetWideText(props.Keywords);
    CommentMemo.SetWideText(props.Comments);
}

// Writes these five fields and leaves the rest of the record as it was.
void TDocPropertiesForm::TakeProps(TDocProps& props) const {
    props.Title = TitleEdt.GetWideText();
    props.Subject = SubjEdt.GetWideText();
    props.Author = AuthorEdt.GetWideText();
    props.Keywords = KeywordsEdt.GetWideText();
    props.Comments = CommentMemo.GetWideText();
}

bool ExecuteDocPropertiesDialog(TDocProps& props) {
    // The unique_ptr frees the form on both ways out, cancelled or accepted.
    auto form = std::make_unique<TDocPropertiesForm>();
    form->ShowProps(props);
    if (form->ShowModal() != 1) return false;
    form->TakeProps(props);
    return true;
}
