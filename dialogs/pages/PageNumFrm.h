#pragma once
// The Insert Page Numbers dialog: whether automatic page numbers go into
// the headers or the footers, their alignment (inside and outside
// alternate on facing pages) and whether the first page shows one, with a
// preview of the page at the caret. "Format..." runs the page numbering
// format command the caller gives.

#include <functional>

#include "dialogs/pages/PageThumbnail.h"
#include "document/model/PageParams.h"
#include "document/model/Section.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"

// Where the page numbers go.
struct TPageNumberPlacement {
    Byte Position = 0;   // 0 header, 1 footer
    Byte Alignment = 0;  // 0 left, 1 center, 2 right, 3 inside, 4 outside
    bool FirstPage = false;
    bool operator==(const TPageNumberPlacement&) const = default;
};

class TPageNumForm : public TStdDlgForm {
public:
    // The placement shown, the page at the caret and the format command
    // (true when it changed the document).
    TPageNumForm(const TPageNumberPlacement& placement, const TPageParams& page, std::function<bool()> format);

    TPageNumberPlacement Data;
    // The page the preview draws: facing pages for inside and outside.
    TPageParams PreviewPage() const;
    void RunFormat();

    TLabel PosLbl, AlignLbl;
    TComboBox PosCmbBx, AlignCmbBx;
    TCheckBox FirstPageChkBx;
    TButton FormatBtn;
    TGroupBox PreviewGrpBx;
    TPageThumbnail PreviewImg;

private:
    void ShowPreview();

    TPageParams page_;
    std::function<bool()> format_;
};

// Runs the dialog: true on OK, and only then is the placement written.
bool ExecuteInsertPageNumbersDialog(TPageNumberPlacement& placement, const TPageParams& page,
                                    std::function<bool()> format);
