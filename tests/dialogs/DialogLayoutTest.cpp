// The dialogs built in code leave the corner of their OK and Cancel buttons
// free: a control laid over a button hides it or takes its clicks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "dialogs/fields/DtTmForm.h"
#include "dialogs/fields/PasteSpecial.h"
#include "dialogs/fields/TOC.h"
#include "dialogs/format/EditColPalFrm.h"
#include "dialogs/format/EditTabFrm.h"
#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageNumFrm.h"
#include "dialogs/pages/PgnFmtFrm.h"
#include "dialogs/pictures/HorizontalLineForm.h"
#include "dialogs/pictures/ShpFormat.h"
#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/DefLangForm.h"
#include "dialogs/spelling/SpellcheckForm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "dialogs/tables/DelCells.h"
#include "dialogs/tables/InsCells.h"
#include "dialogs/tables/InsTable.h"
#include "dialogs/tables/SplitCells.h"
#include "dialogs/tables/TableToText.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "dialogs/writing/LangSpecificFlagsForm.h"
#include "dialogs/writing/SmartSpaceRulesForm.h"
#include "dialogs/windows/DefZoomFrm.h"
#include "dialogs/windows/DocListFrm.h"
#include "dialogs/windows/SpotlightFrm.h"
#include "dialogs/windows/ZoomFrm.h"
#include "document/layout/PageParams.h"
#include "document/model/Document.h"
#include "document/model/Shape.h"
#include "document/model/ShapeProps.h"
#include "document/structure/FieldInstructions.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/TabManager.h"
#include "language/ChooseLangForm.h"
#include "language/Spellchecker.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "shell/files/BatConv.h"
#include "shell/files/EbookForm.h"
#include "shell/files/EbookPgMarg.h"

namespace {

bool Overlap(const TControl& a, const TControl& b) {
    return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width() && a.Top() < b.Top() + b.Height() &&
           b.Top() < a.Top() + a.Height();
}

TEST(DialogLayout, NoControlLiesOverTheButtons) {
    TDoc doc(true);
    TTabManager tabs;
    TPageParams letter{};
    letter.PageWidth = 12240;
    letter.PageHeight = 15840;
    TShape picture(&doc);
    picture.Props->Width = picture.Props->Height = 1440;
    const std::vector<TShape*> pictures{&picture};
    std::vector<std::unique_ptr<TShapeProps>> pictureProps;
    pictureProps.push_back(std::make_unique<TShapeProps>());
    TAutocorrectLangOptions french(12);
    Word autocorrectFlags = 0x1BFF;
    TSpellcheckManager spellcheck;
    TSpellchecker checker("English.qsc");
    TSpellFinding finding;
    finding.Language = 1033;
    finding.Text = "tset";
    finding.Suggestions = {"test", "set"};
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TStdDlgForm>()> Make;
    };
    const Case cases[] = {
        {"Font Format", [] { return std::make_unique<TFontFormatForm>(DefaultCharFormat, 0); }},
        {"Paragraph Format", [&] { return std::make_unique<TParFormatForm>(DefaultParFormat, letter, 0); }},
        {"Tabs", [&] { return std::make_unique<TEditTabsForm>(TTabsDialogData{}, tabs, UndefinedAttr, false); }},
        {"Insert Table", [&] { return std::make_unique<TInsTableForm>(doc, false); }},
        {"Convert Text to Table", [&] { return std::make_unique<TInsTableForm>(doc, true); }},
        {"Date & Time", [] { return std::make_unique<TDateTimeForm>(Options.DateTime, 1033, 46000.5); }},
        {"Insert Cells", [] { return std::make_unique<TInsCellsForm>(false); }},
        {"Delete Cells", [] { return std::make_unique<TDelCellsForm>(false); }},
        {"Split Cells", [&] { return std::make_unique<TSplitCellsForm>(doc, 2, 1); }},
        {"Convert Table to Text", [] { return std::make_unique<TTableToTextForm>(0); }},
        {"Line Numbers", [] { return std::make_unique<TLineNumForm>(TLineNumbering{1, 0, 1, 0}); }},
        {"Insert Page Numbers",
         [] { return std::make_unique<TPageNumForm>(TPageNumberPlacement{1, 1, true}, TPageParams{}, nullptr); }},
        {"Page Numbering Format", [] { return std::make_unique<TPgnFmtForm>(0, 1); }},
        {"Table of Contents", [] { return std::make_unique<TTOCForm>(TGenerateTOC_Options{}); }},
        {"Bullets and Numbering with its gallery",
         [&] { return std::make_unique<TListForm>(doc, nullptr, 0, nullptr, lfShowGallery); }},
        {"Paste Special", [] { return std::make_unique<TPasteSpecialForm>(std::vector<Integer>{1, 2}, 1, true); }},
        {"Horizontal Line", [] { return std::make_unique<THRForm>(TShapeProps{}, 9000); }},
        {"Picture", [&] { return std::make_unique<TShpFormatForm>(pictures, pictureProps); }},
        {"AutoCorrect Options", [&] { return std::make_unique<TAutocorrectOptionsForm>(french, autocorrectFlags); }},
        {"Smart Space Management", [&] { return std::make_unique<TAutocorrectRulesForm>(french); }},
        {"AutoCorrect confirmation", [] { return std::make_unique<TAutocorrectForm>(u"Replace\r\"teh\" with\r\"the\"", 9); }},
        {"AutoCorrect - Additional Options",
         [&] { return std::make_unique<TLangSpecificFlagsForm>("x", french.LanguageOptionTexts(), 0); }},
        {"Save As eBook", [&] { return std::make_unique<TEbookForm>(doc, "book.epub"); }},
        {"Page margins", [] { return std::make_unique<TEbookPgMargForm>(); }},
        {"Batch Conversion", [] { return std::make_unique<TBatConvForm>(); }},
        {"Spellcheck", [&] { return std::make_unique<TSpellcheckForm>(spellcheck, doc, checker, finding); }},
        {"Language", [] { return std::make_unique<TChooseLangForm>(1033, 1, 16000); }},
        {"Default Language", [&] { return std::make_unique<TDefLangForm>(doc); }},
        {"Add Word To Dictionary", [] { return std::make_unique<TAdjustWordCaseFrm>("Paris", 1033); }},
        {"Zoom", [&] { return std::make_unique<TZoomForm>(doc); }},
        {"Default Zoom", [] { return std::make_unique<TDefZoomForm>(100); }},
        {"Document list",
         [&] {
             const std::vector<TDocListRow> rows = {{"a.rtf", &doc}};
             return std::make_unique<TDocListForm>("Activate Window", rows, &doc, 0);
         }},
        {"Spotlight Settings", [] { return std::make_unique<TSpotlightForm>(Word{0x49}, 72); }},
        {"Customize Colors", [] { return std::make_unique<TEditColPalFrm>(TOptionsHolder::DefaultPalette()); }},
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
