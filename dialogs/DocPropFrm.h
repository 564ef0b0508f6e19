#pragma once
// The "Document Properties" dialog: the title, subject, author, keywords
// and comments of a document, each at most 2,048 characters.

#include "document/model/DocProps.h"
#include "foundation/controls/EditW.h"
#include "foundation/controls/MemoW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"

class TDocPropertiesForm : public TStdDlgForm {
public:
    static constexpr Integer MaxTextLength = 2048;

    TDocPropertiesForm();

    // The five texts shown from the record, and written back into it.
    void ShowProps(const TDocProps& props);
    void TakeProps(TDocProps& props) const;

    TLabel TitleLbl;
    TEditW TitleEdt;
    TLabel SubjLbl;
    TEditW SubjEdt;
    TLabel AuthorLbl;
    TEditW AuthorEdt;
    TLabel KeywordsLbl;
    TEditW KeywordsEdt;
    TLabel CommentLbl;
    TMemoW CommentMemo;
};

// Runs the dialog on the record; true on OK, and only then are the five
// texts written back.
bool ExecuteDocPropertiesDialog(TDocProps& props);
