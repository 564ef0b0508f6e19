#pragma once
// The document list: a dialog through which another command picks one of
// the open documents ("Activate Window", "View Side by Side With ..."),
// each listed by its window caption shortened to the list's width.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// One row: the caption it shows and the document it stands for
// (observed).
struct TDocListRow {
    AnsiString Caption;
    TDoc* Doc = nullptr;
};

// The list's size in pixels: the widest caption with room for a margin
// and a vertical scroll bar, at least 300 and at most four fifths of the
// work area wide; the rows' height with a margin, at least 250 and at most
// two thirds of the work area high (the minimums scaled to the screen).
SIZE DocListSize(Integer widestCaption, Integer rowsHeight, Integer scrollBarWidth, const RECT& workArea);

class TDocListForm : public TStdDlgForm {
public:
    // The rows in their order; the active document's row selected (the
    // first when it is not listed).
    TDocListForm(const AnsiString& caption, const std::vector<TDocListRow>& rows, const TDoc* active,
                 Integer helpTopic);

    // The selected row's document; nullptr when none.
    TDoc* Chosen() const;

    TListBox List;

private:
    std::vector<TDocListRow> rows_;
};

// Runs the list: the document chosen with OK, nullptr otherwise.
TDoc* ChooseDocument(const AnsiString& caption, const std::vector<TDocListRow>& rows, const TDoc* active,
                     Integer helpTopic);
