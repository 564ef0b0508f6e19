// The dialogs built in code leave the corner of their OK and Cancel buttons
// free: a control laid over a button hides it or takes its clicks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/fields/PasteSpecial.h"
#include "dialogs/fields/TOC.h"
#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageNumFrm.h"
#include "dialogs/pages/PgnFmtFrm.h"
#include "dialogs/tables/DelCells.h"
#include "dialogs/tables/InsCells.h"
#include "dialogs/tables/SplitCells.h"
#include "dialogs/tables/TableToText.h"
#include "dialogs/windows/DefZoomFrm.h"
#include "dialogs/windows/DocListFrm.h"
#include "dialogs/windows/SpotlightFrm.h"
#include "dialogs/windows/ZoomFrm.h"
#include "document/layout/PageParams.h"
#include "document/model/Document.h"
#include "document/structure/FieldInstructions.h"
#include "foundation/forms/DlgButton.h"

namespace {

bool Overlap(const TControl& a, const TControl& b) {
    return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width() && a.Top() < b.Top() + b.Height() &&
           b.Top() < a.Top() + a.Height();
}

TEST(DialogLayout, NoControlLiesOverTheButtons) {
    TDoc doc(true);
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TStdDlgForm>()> Make;
    };
    const Case cases[] = {
        {"Insert Cells", [] { return std::make_unique<TInsCellsForm>(false); }},
        {"Delete Cells", [] { return std::make_unique<TDelCellsForm>(false); }},
        {"Split Cells", [&] { return std::make_unique<TSplitCellsForm>(doc, 2, 1); }},
        {"Convert Table to Text", [] { return std::make_unique<TTableToTextForm>(0); }},
        {"Line Numbers", [] { return std::make_unique<TLineNumForm>(TLineNumbering{1, 0, 1, 0}); }},
        {"Insert Page Numbers",
         [] { return std::make_unique<TPageNumForm>(TPageNumberPlacement{1, 1, true}, TPageParams{}, nullptr); }},
        {"Page Numbering Format", [] { return std::make_unique<TPgnFmtForm>(0, 1); }},
        {"Table of Contents", [] { return std::make_unique<TTOCForm>(TGenerateTOC_Options{}); }},
        {"Paste Special", [] { return std::make_unique<TPasteSpecialForm>(std::vector<Integer>{1, 2}, 1, true); }},
        {"Zoom", [&] { return std::make_unique<TZoomForm>(doc); }},
        {"Default Zoom", [] { return std::make_unique<TDefZoomForm>(100); }},
        {"Document list",
         [&] {
             const std::vector<TDocListRow> rows = {{"a.rtf", &doc}};
             return std::make_unique<TDocListForm>("Activate Window", rows, &doc, 0);
         }},
        {"Spotlight Settings", [] { return std::make_unique<TSpotlightForm>(Word{0x49}, 72); }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TStdDlgForm> form = c.Make();
        for (const TDlgButton* button : form->Buttons->Buttons) {
            if (!button) continue;
            for (const TControl* control : form->Controls()) {
                if (control == button || !control->Visible() || dynamic_cast<const TDlgButton*>(control)) continue;
                EXPECT_FALSE(Overlap(*control, *button))
                    << c.Name << ": a control at " << control->Left() << "," << control->Top() << " ("
                    << control->Width() << "x" << control->Height() << ") lies over a button at "
                    << button->Left() << "," << button->Top();
            }
        }
    }
}

}  // namespace
