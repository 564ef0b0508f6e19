// The dialogs built in code lay no control over another (a box or a page
// may hold others) and leave the corner of their OK and Cancel buttons
// free: a control laid over another hides it or takes its clicks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "dialogs/fields/DtTmForm.h"
#include "dialogs/fields/EditDateFmt.h"
#include "dialogs/fields/PasteSpecial.h"
#include "dialogs/fields/TOC.h"
#include "dialogs/format/EditColPalFrm.h"
#include "dialogs/format/EditTabFrm.h"
#include "dialogs/pages/ConvertNotes.h"
#include "dialogs/pages/Footnotes.h"
#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageNumFrm.h"
#include "dialogs/pages/PgnFmtFrm.h"
#include "dialogs/pictures/HorizontalLineForm.h"
#include "dialogs/pictures/ShpFormat.h"
#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/DefLangForm.h"
#include "dialogs/spelling/SpellcheckEditForm.h"
#include "dialogs/spelling/SpellcheckForm.h"
#include "dialogs/styles/EditStyleFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "dialogs/tables/DelCells.h"
#include "dialogs/tables/InsCells.h"
#include "dialogs/tables/InsTable.h"
#include "dialogs/tables/SplitCells.h"
#include "dialogs/tables/TableToText.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "dialogs/writing/CustomizeHyphenationForm.h"
#include "dialogs/writing/AutocorrectAdditionalOptionsForm.h"
#include "dialogs/writing/ManualHyphenationForm.h"
#include "dialogs/writing/SmartSpaceRulesForm.h"
#include "dialogs/windows/DefZoomFrm.h"
#include "dialogs/windows/DocListFrm.h"
#include "dialogs/windows/SpotlightFrm.h"
#include "dialogs/windows/ZoomFrm.h"
#include "document/model/PageParams.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/DlgButton.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/PageControl.h"
#include "platform/rtl/StringList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "language/ChooseLangForm.h"
#include "language/Spellchecker.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "shell/files/BatConv.h"
#include "shell/files/EbookEmbedForm.h"
#include "shell/files/EbookForm.h"
#include "shell/files/EbookPgMarg.h"

namespace {

// Whether the two overlap by more than the one pixel that scaling design
// pixels to the screen may round them into each other.
bool Overlap(const TControl& a, const TControl& b, int slack = 0) {
    // The edges are compared strictly, so controls that merely touch do not overlap, and both axes
    // must overlap for the answer to be true. With a slack of 1, a control from 0 to 50 and one
    // starting at 49 pass, since 49 + 1 is not below 50; one starting at 48 overlaps. The
    // positions are taken as they are, so both controls must have the same parent for the answer
    // to mean anything.
    return a.Left() + slack < b.Left() + b.Width() && b.Left() + slack < a.Left() + a.Width() &&
           a.Top() + slack < b.Top() + b.Height() && b.Top() + slack < a.Top() + a.Height();
}

// Builds the dialogs of the table one at a time and compares rectangles in two passes: siblings
// against each other in every container, then the form's own controls against its standard
// buttons. No dialog is shown here, so the places compared are those in force when the constructor
// returns. The objects set up first are captured by reference in the factories, so they must be
// declared before the table and live until the loop ends.
TEST(DialogLayout, NoControlLiesOverAnotherOrTheButtons) {
    TDoc doc(true);
    TTabManager tabs;
    TPageParams letter{};
    // The page is 8.5 by 11 inches in twips, at 1440 to the inch: 8.5 * 1440 = 12240 and 11 * 1440
    // = 15840.
    letter.PageWidth = 12240;
    letter.PageHeight = 15840;
    TShape picture(&doc);
    picture.Props->Width = picture.Props->Height = 1440;
    // The vector holds a plain pointer to the local shape and does not own it. The properties list
    // next to it gets one record for the one picture.
    const std::vector<TShape*> pictures{&picture};
    std::vector<std::unique_ptr<TShapeProps>> pictureProps;
    pictureProps.push_back(std::make_unique<TShapeProps>());
    // Three of the dialogs below are built from this same object, so a change to it here reaches
    // all three.
    TAutocorrectLangOptions french(12);
    // A list with a single level, for the case that opens the list dialog on bullets. Only level 0
    // is filled in, which is the level that case passes.
    TAutoList bullets;
    bullets.SingleLevel = 1;
    bullets.Levels[0].NumberFormat = lnfFirstBullet;
    bullets.Levels[0].LevelText = u"*";
    TAutoList outline;
    outline.SingleLevel = 0;
    // The count-and-character constructor is needed here: level 0 gets a string of length 1
    // holding the character 0, level 1 one holding the character 1, and so on. A string built from
    // a zero-terminated literal would come out empty for level 0.
    for (Integer l = 0; l < ListLevelCount; ++l) outline.Levels[l].LevelText = std::u16string(1, char16_t(l));
    TStyleList styles(&doc);
    TStyle heading(&styles);
    TGenerateListPreviewOptions ofStyle;
    // The options keep only the address of the style, so the style has to outlive each dialog
    // built with them.
    ofStyle.Style = &heading;
    ofStyle.StyleIndex = 0;
    Word autocorrectFlags = 0x1BFF;
    TSpellcheckManager spellcheck;
    TSpellchecker checker("English.qsc");
    // A finding made by hand, so that the spellcheck dialog has a word, a language and two
    // suggestions to lay out without a check being run.
    TSpellFinding finding;
    finding.Language = 1033;
    finding.Text = "tset";
    finding.Suggestions = {"test", "set"};
    TStringList noteScopes;
    // The one scope has a caption but no object attached. The three note dialogs share this list.
    noteScopes.AddObject("Whole document", nullptr);
    struct Case {
        const char* Name;
        // A factory instead of a finished form: each dialog is built only when its turn comes and
        // is gone before the next one is made.
        std::function<std::unique_ptr<TStdDlgForm>()> Make;
    };
    // A form class is listed more than once where its arguments select different contents: the
    // list dialog four times, the footnote dialog three times and the table dialog twice. A new
    // mode of a dialog needs a row of its own, because a row checks only the layout that its
    // arguments produce.
    const Case cases[] = {
        {"Font Format", [] { return std::make_unique<TFontFormatForm>(DefaultCharFormat, 0); }},
        {"Paragraph Format", [&] { return std::make_unique<TParFormatForm>(DefaultParFormat, letter, 0); }},
        {"Tabs", [&] { return std::make_unique<TEditTabsForm>(TTabsDialogData{}, tabs, UndefinedAttr, false); }},
        {"Insert Table", [&] { return std::make_unique<TInsTableForm>(doc, false); }},
        {"Convert Text to Table", [&] { return std::make_unique<TInsTableForm>(doc, true); }},
        {"Date & Time", [] { return std::make_unique<TDateTimeForm>(Options.DateTime, 1033, 46000.5); }},
        {"Edit Date/Time Format", [] { return std::make_unique<TEditDateFmtForm>("dd/MM/yy", false, 1033, 46000.5); }},
        {"Insert Cells", [] { return std::make_unique<TInsCellsForm>(false); }},
        {"Delete Cells", [] { return std::make_unique<TDelCellsForm>(false); }},
        {"Split Cells", [&] { return std::make_unique<TSplitCellsForm>(doc, 2, 1); }},
        {"Convert Table to Text", [] { return std::make_unique<TTableToTextForm>(0); }},
        {"Line Numbers", [] { return std::make_unique<TLineNumForm>(TLineNumbering{1, 0, 1, 0}); }},
        {"Insert Page Numbers",
         [] { return std::make_unique<TPageNumForm>(TPageNumberPlacement{1, 1, true}, TPageParams{}, nullptr); }},
        {"Page Numbering Format", [] { return std::make_unique<TPgnFmtForm>(0, 1); }},
        {"Footnote & Endnote",
         [&] { return std::make_unique<TFootnoteForm>(TNoteSettings{}, TNoteSettings{}, TNoteDialogData{}, false, noteScopes, atWholeDocument, true); }},
        {"Note options",
         [&] { return std::make_unique<TFootnoteForm>(TNoteSettings{}, TNoteSettings{}, TNoteDialogData{}, true, noteScopes, atWholeDocument, true); }},
        {"Notes of one section",
         [&] { return std::make_unique<TFootnoteForm>(TNoteSettings{}, TNoteSettings{}, TNoteDialogData{}, nmSection, noteScopes, atWholeDocument, true); }},
        {"Convert Notes", [] { return std::make_unique<TConvertNotesForm>(true, true); }},
        {"Table of Contents", [] { return std::make_unique<TTOCForm>(TGenerateTOC_Options{}); }},
        {"Bullets and Numbering with its gallery",
         [&] { return std::make_unique<TListForm>(doc, nullptr, 0, nullptr, lfShowGallery); }},
        {"Bullets and Numbering on a bulleted list",
         [&] { return std::make_unique<TListForm>(doc, &bullets, 0, nullptr, lfShowGallery); }},
        {"Bullets and Numbering on an outline list of a style",
         [&] { return std::make_unique<TListForm>(doc, &outline, 1, &ofStyle, lfShowGallery | lfNoListItem); }},
        {"Bullets and Numbering on an outline list with Apply changes to",
         [&] { return std::make_unique<TListForm>(doc, &outline, 1, nullptr, lfShowGallery | lfShowApplyTo); }},
        {"Edit Style", [&] { return std::make_unique<TEditStyleForm>(heading, 0, 0); }},
        {"Paste Special", [] { return std::make_unique<TPasteSpecialForm>(std::vector<Integer>{1, 2}, 1, true); }},
        {"Horizontal Line", [] { return std::make_unique<THRForm>(TShapeProps{}, 9000); }},
        {"Picture", [&] { return std::make_unique<TShpFormatForm>(pictures, pictureProps); }},
        {"AutoCorrect Options", [&] { return std::make_unique<TAutocorrectOptionsForm>(french, autocorrectFlags); }},
        {"Smart Space Management", [&] { return std::make_unique<TAutocorrectRulesForm>(french); }},
        {"AutoCorrect confirmation", [] { return std::make_unique<TAutocorrectForm>(u"Replace\r\"teh\" with\r\"the\"", u"teh", 9); }},
        {"AutoCorrect - Additional Options",
         [&] { return std::make_unique<TAutocorrectAdditionalOptionsForm>("x", french.LanguageOptionTexts(), 0); }},
        {"Save As eBook", [&] { return std::make_unique<TEbookForm>(doc, "book.epub"); }},
        {"Page margins", [] { return std::make_unique<TEbookPgMargForm>(); }},
        {"Font Embedding Exceptions", [] { return std::make_unique<TEbookEmbedForm>(); }},
        {"Batch Conversion", [] { return std::make_unique<TBatConvForm>(); }},
        {"Spellcheck", [&] { return std::make_unique<TSpellcheckForm>(spellcheck, doc, checker, finding); }},
        {"Spellcheckers & Dictionaries", [&] { return std::make_unique<TSpellcheckEditForm>(spellcheck); }},
        {"Language", [] { return std::make_unique<TChooseLangForm>(1033, 1, 16000); }},
        {"Default Language", [&] { return std::make_unique<TDefLangForm>(doc); }},
        {"Add Word To Dictionary", [] { return std::make_unique<TAdjustWordCaseFrm>("Paris", 1033); }},
        {"Zoom", [&] { return std::make_unique<TZoomForm>(doc); }},
        {"Default Zoom", [] { return std::make_unique<TDefZoomForm>(100); }},
        {"Document list",
         [&] {
             // The single row is for the same document that is passed as the active one, so the
             // dialog has a row to select.
             const std::vector<TDocListRow> rows = {{"a.rtf", &doc}};
             return std::make_unique<TDocListForm>("Activate Window", rows, &doc, 0);
         }},
        {"Spotlight Settings", [] { return std::make_unique<TSpotlightForm>(Word{0x49}, 72); }},
        {"Customize Colors", [] { return std::make_unique<TEditColPalFrm>(TOptionsHolder::DefaultPalette()); }},
        {"Customize Hyphenation",
         [] { return std::make_unique<TCustomizeHyphForm>(std::vector<WideString>{u"ta-ble"}, 1033); }},
        {"Manual Hyphenation",
         [] { return std::make_unique<TManualHyphForm>(u"hyphenation", 1033, std::vector<Integer>{2, 6}, 0, 0); }},
    };
    // Controls that hold or frame others may lie under them.
    const auto frames = [](const TControl* control) {
        // The casts also match classes derived from these four. Being a frame exempts a control
        // only from the comparison with its siblings; what lies inside it is still compared.
        return dynamic_cast<const TGroupBox*>(control) || dynamic_cast<const TPageControl*>(control) ||
               dynamic_cast<const TTabSheet*>(control) || dynamic_cast<const TBevel*>(control);
    };
    // The checks are EXPECT and not ASSERT, so a failure does not end the loop and one run reports
    // the overlaps of all the dialogs.
    for (const Case& c : cases) {
        const std::unique_ptr<TStdDlgForm> form = c.Make();
        // Siblings are compared in every container: the form, its pages
        // and its boxes (their places are relative to that container).
        const std::function<void(const TWinControl&)> checkSiblings = [&](const TWinControl& parent) {
            // The function calls itself for nested containers, which is why it is a std::function
            // with a written type: a lambda declared with auto could not name itself.
            const auto& controls = parent.Controls();
            for (std::size_t i = 0; i < controls.size(); ++i) {
                // The descent comes before the visibility and frame tests below and does not
                // depend on them. The contents of a hidden page or of a group box are therefore
                // compared too, although the container itself is skipped as a sibling.
                if (const auto* inner = dynamic_cast<const TWinControl*>(controls[i])) checkSiblings(*inner);
                // Starting at i + 1 compares each pair once and no control with itself; four
                // siblings give six comparisons.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const TControl* a = controls[i];
                    const TControl* b = controls[j];
                    // Hidden controls are left out because several may share one place when only
                    // one of them shows at a time. If either of the pair is a frame, the pair is
                    // skipped, since the frame is meant to lie under the other.
                    if (!a->Visible() || !b->Visible() || frames(a) || frames(b)) continue;
                    EXPECT_FALSE(Overlap(*a, *b, 1))
                        << c.Name << ": controls at " << a->Left() << "," << a->Top() << " (" << a->Width() << "x"
                        << a->Height() << ") and " << b->Left() << "," << b->Top() << " (" << b->Width() << "x"
                        << b->Height() << ") overlap";
                }
            }
        };
        checkSiblings(*form);
        // The second pass is stricter than the first: it allows no slack and does not exempt
        // frames, so a group box or page control that reaches into a button fails here although
        // the sibling pass let it through.
        for (const TDlgButton* button : form->Buttons->Buttons) {
            // An entry of the button list may be null, and such an entry is passed over.
            if (!button) continue;
            for (const TControl* control : form->Controls()) {
                // Other dialog buttons are left out of this pass. The visibility of the button
                // itself is not asked, so the place of a hidden button has to stay free as well.
                if (control == button || !control->Visible() || dynamic_cast<const TDlgButton*>(control)) continue;
                // Without slack a single shared pixel is enough to fail. For a button at left 300,
                // a control from 200 with width 100 ends exactly there and passes, while width 101
                // fails if the two also meet vertically.
                EXPECT_FALSE(Overlap(*control, *button))
                    << c.Name << ": a control at " << control->Left() << "," << control->Top() << " ("
                    << control->Width() << "x" << control->Height() << ") lies over a button at "
                    << button->Left() << "," << button->Top();
            }
        }
    }
}

}  // namespace
