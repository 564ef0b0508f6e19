// The Table Of Contents dialog: each control's field, the enabling rules
// of the title, right alignment and leader, the levels range, and the
// program-wide options changing only on OK.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/fields/TOC.h"
#include "document/model/Document.h"
#include "document/model/ContentStream.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

// The starting point of most tests here: right-aligned page numbers with leader 1, three levels
// and a title. The values follow the order of the fields in the struct, so a field inserted there
// shifts them.
TGenerateTOC_Options DefaultToc() { return {true, true, 1, 3, true, u"Table Of Contents", ""}; }

// Compares field by field. A field added to the options has to be added here too, or a control
// that changes it by mistake goes unnoticed.
bool SameToc(const TGenerateTOC_Options& a, const TGenerateTOC_Options& b) {
    return a.PageNum == b.PageNum && a.RightAlign == b.RightAlign && a.TabLeader == b.TabLeader &&
           a.Levels == b.Levels && a.ShowTitle == b.ShowTitle && a.Title == b.Title && a.Template == b.Template;
}

// Sets the row and then raises the change event by hand, so that the form reacts as it does to a
// user's pick.
void ChooseTocRow(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

TEST(TOC, EachControlFollowsTheRules) {
    struct Case {
        const char* What;
        std::function<void(TTOCForm&)> Act;
        // Applies to the defaults only the change that the action should cause. All fields are
        // then compared, so a control that also alters a field not its own fails its row.
        std::function<void(TGenerateTOC_Options&)> Expected;
        // Right alignment needs page numbers, the leader needs page numbers and right alignment,
        // and the title's edit needs the title to be shown. Each row lists all three, so a rule
        // that reaches too far shows up as well.
        bool RightAlignEnabled, LeaderEnabled, TitleEnabled;
    };
    const Case cases[] = {
        {"as it opens", [](TTOCForm&) {}, [](TGenerateTOC_Options&) {}, true, true, true},
        {"no page numbers disables right alignment and the leader",
         [](TTOCForm& f) { f.PageNumChkBx.SetChecked(false); }, [](TGenerateTOC_Options& o) { o.PageNum = false; },
         false, false, true},
        {"left-aligned numbers take no leader", [](TTOCForm& f) { f.RightAlignChkBx.SetChecked(false); },
         [](TGenerateTOC_Options& o) { o.RightAlign = false; }, true, false, true},
        {"the leader", [](TTOCForm& f) { ChooseTocRow(f.LeaderCmbBx, 3); },
         [](TGenerateTOC_Options& o) { o.TabLeader = 3; }, true, true, true},
        {"no title disables its edit", [](TTOCForm& f) { f.ShowTitleChkBx.SetChecked(false); },
         [](TGenerateTOC_Options& o) { o.ShowTitle = false; }, true, true, false},
        {"a title", [](TTOCForm& f) { f.TitleEdt.SetText("Contents"); },
         [](TGenerateTOC_Options& o) { o.Title = u"Contents"; }, true, true, true},
        {"levels", [](TTOCForm& f) { f.LevelUpDnEdt.SetText("5"); }, [](TGenerateTOC_Options& o) { o.Levels = 5; },
         true, true, true},
        {"levels 10 are not taken, nor anything while they stand",
         [](TTOCForm& f) {
             // While the levels are invalid the form takes over nothing at all: page numbers are
             // unchecked next, yet Data.PageNum stays true and right alignment stays enabled.
             f.LevelUpDnEdt.SetText("10");
             f.PageNumChkBx.SetChecked(false);
         },
         [](TGenerateTOC_Options&) {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new form for each row keeps one action from influencing the next.
        TTOCForm form(DefaultToc());
        c.Act(form);
        TGenerateTOC_Options expected = DefaultToc();
        c.Expected(expected);
        EXPECT_TRUE(SameToc(form.Data, expected));
        EXPECT_EQ(form.RightAlignChkBx.Enabled(), c.RightAlignEnabled);
        EXPECT_EQ(form.LeaderCmbBx.Enabled(), c.LeaderEnabled);
        EXPECT_EQ(form.TitleEdt.Enabled(), c.TitleEnabled);
    }
}

// The list offers this document and the templates by their names without
// folders; a template of the options that is not offered is not kept.
TEST(TOC, FormatsComeFromThisDocumentOrAnOfferedTemplate) {
    // One template lies in a folder and one does not, so the difference between the name shown and
    // the path stored can be seen.
    const std::vector<AnsiString> templates = {"Letter.rtf", "Reports/Annual.rtf"};
    TGenerateTOC_Options named = DefaultToc();
    named.Template = "Reports/Annual.rtf";
    TTOCForm form(named, nullptr, templates);
    // The first row is always this document, so two templates make three rows, and row 2 is the
    // second template.
    ASSERT_EQ(form.FormatCmbBx.Count(), 3);
    EXPECT_EQ(form.FormatCmbBx.Item(2), "Annual.rtf");
    // The template named in the options is found by its full path although its row shows only the
    // file name.
    EXPECT_EQ(form.FormatCmbBx.ItemIndex(), 2);
    ChooseTocRow(form.FormatCmbBx, 1);
    EXPECT_EQ(form.Data.Template, "Letter.rtf");
    ChooseTocRow(form.FormatCmbBx, 0);
    EXPECT_TRUE(form.Data.Template.empty());
    // The same options without any templates: the name has no row to select, so the form drops it
    // on opening instead of carrying it along unseen.
    TTOCForm plain(named);
    EXPECT_EQ(plain.FormatCmbBx.Count(), 1);
    EXPECT_EQ(plain.FormatCmbBx.Item(0), "This document");
    EXPECT_TRUE(plain.Data.Template.empty()) << "not offered";
}

TEST(TOC, TheOptionsChangeOnlyOnOkWithValidLevels) {
    ClearModalAnswers();
    // The options are shared by the whole program, so the test keeps them and puts them back at
    // the end.
    const TGenerateTOC_Options saved = Options.Internal.Toc;
    Options.Internal.Toc = DefaultToc();
    TTOCForm invalid(DefaultToc());
    invalid.LevelUpDnEdt.SetText("10");
    QueueModalAnswer(1);  // the message box
    EXPECT_FALSE(invalid.ValidateData());
    // The message box has used up the queued answer, which shows that the refusal was reported and
    // not silent.
    EXPECT_FALSE(HasModalAnswer());
    // Makes the same valid change in both runs below, so only the answer, 2 for Cancel or 1 for
    // OK, decides whether the options change.
    const auto fiveLevels = [](HWND wnd) {
        auto* form = dynamic_cast<TTOCForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->LevelUpDnEdt.SetText("5");
    };
    OnNextModalForm(fiveLevels);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteTOCDialog(nullptr, {}));
    // The form edits a copy: five levels were entered in the dialog, but the program's options
    // still say 3.
    EXPECT_EQ(Options.Internal.Toc.Levels, 3);
    OnNextModalForm(fiveLevels);
    QueueModalAnswer(1);
    EXPECT_TRUE(ExecuteTOCDialog(nullptr, {}));
    EXPECT_EQ(Options.Internal.Toc.Levels, 5);
    Options.Internal.Toc = saved;
}

// The preview's sample: the table of contents the options make, before the
// nine headings it lists.
TEST(TOC, ThePreviewShowsTheTableTheOptionsMake) {
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous = FontManager;
    FontManager = &fonts;
    TStyleManager styles;
    TStyleManager* previousStyles = StyleManager;
    // The preview's document works with the global managers, so both are set before the first
    // document is made.
    StyleManager = &styles;
    struct Case {
        const char* What;
        std::function<void(TGenerateTOC_Options&)> Change;
        // The paragraphs expected before the sample's own headings. Levels cuts the table off, so
        // 3 levels list Heading 1 to 3 of the nine. Without page numbers the tab goes as well as
        // the number.
        std::vector<std::string> Table;
    };
    const Case cases[] = {
        {"as it opens", [](TGenerateTOC_Options&) {},
         {"Table Of Contents", "Heading 1\t1", "Heading 2\t1", "Heading 3\t1"}},
        {"two levels, no title", [](TGenerateTOC_Options& o) { o.Levels = 2; o.ShowTitle = false; },
         {"Heading 1\t1", "Heading 2\t1"}},
        {"no page numbers", [](TGenerateTOC_Options& o) { o.PageNum = false; o.Title = u"Contents"; },
         {"Contents", "Heading 1", "Heading 2", "Heading 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGenerateTOC_Options options = DefaultToc();
        c.Change(options);
        TDoc doc(true);
        MakeTocPreview(doc, options, nullptr, 5000);
        std::vector<std::string> texts;
        for (Integer i = 0; i <= doc.GetStoryLastPar(stMain); ++i) {
            // The paragraph's end mark counts in its length and is left out of the text.
            const Integer length = doc.GetParLength(i);
            texts.push_back(WideToUtf8(doc.GetTextW(TTextPart{i, 0, std::max<Integer>(length - 1, 0)}, 0)));
        }
        // The nine headings must still follow the table, so the first row needs at least 4 + 9 =
        // 13 paragraphs. This also keeps the next line within the list.
        ASSERT_GE(texts.size(), c.Table.size() + 9);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.Table.size())), c.Table);
        // The last paragraph is the sample's last heading, so the table went in before the
        // headings and replaced none of them.
        EXPECT_EQ(texts.back(), "Heading 9");
    }
    StyleManager = previousStyles;
    FontManager = previous;
}

// The page numbers stand at the preview's own width, not at the text width
// of a default page, which would put them past the picture's right edge.
TEST(TOC, ThePreviewsPageNumbersStandAtItsRightEdge) {
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous = FontManager;
    FontManager = &fonts;
    TStyleManager styles;
    TStyleManager* previousStyles = StyleManager;
    StyleManager = &styles;
    TTabManager tabs;
    TTabManager* previousTabs = TabManager;
    // Paragraphs hold only an index of their tab table. The manager set here resolves it, and the
    // checks below ask the same one.
    TabManager = &tabs;
    // Two widths show that the stop follows the preview: at 3000 it must lie above 1500 and not
    // beyond 3000, at 5000 above 2500 and not beyond 5000.
    for (const Integer width : {3000, 5000}) {
        SCOPED_TRACE(width);
        TDoc doc(true);
        MakeTocPreview(doc, DefaultToc(), nullptr, width);
        Integer lines = 0;
        for (Integer i = 0; i <= doc.GetStoryLastPar(stMain); ++i) {
            const TPar& par = *doc.Par(i);
            const Byte* codes = par.Codes.Data();
            // Only the table's entries contain a tab. The title and the sample's headings have
            // none and are skipped.
            if (std::find(codes, codes + par.Codes.Size(), ccTab) == codes + par.Codes.Size()) continue;
            ++lines;
            const TTabTable* table = tabs.Table(par.Format[psTabTable]);
            ASSERT_NE(table, nullptr);
            // The last stop is read next by Count() - 1, which needs at least one stop.
            ASSERT_GT(table->Count(), 0);
            Integer position = 0, kind = 0, leader = 0;
            // A stop is stored as one packed value. The last one is taken because the page number
            // is aligned at it.
            UnpackTabStop(table->Stop(table->Count() - 1), position, kind, leader);
            EXPECT_EQ(kind, tkRight);
            EXPECT_LE(position, width);
            EXPECT_GT(position, width / 2);
            EXPECT_EQ(leader, 1);
        }
        // One line for each of the three default levels. Without this count the loop would also
        // pass if no paragraph had a tab.
        EXPECT_EQ(lines, 3);
    }
    TabManager = previousTabs;
    StyleManager = previousStyles;
    FontManager = previous;
}

// A template's line styles give right alignment and the leader: right only
// when every such style has tab stops; a leader common to their last stops,
// or mixed.
TEST(TOC, ATemplatesLineStylesGiveAlignmentAndLeader) {
    TTabManager tabs;
    TTabManager* previousTabs = TabManager;
    TabManager = &tabs;
    // Builds a table with two stops, of which only the last is right-aligned and carries the
    // leader. The left stop at 720 has leader 0, so a reading that took in every stop would find
    // mixed leaders.
    const auto rightTab = [&](Integer leader) {
        TTabTable table;
        table.AddTab(MakeTabStop(720, tkLeft, 0));
        table.AddTab(MakeTabStop(9000, tkRight, leader));
        return tabs.GetTableIndex(table);
    };
    // A table without stops, for the styles that give no alignment.
    const Integer none = tabs.GetTableIndex(TTabTable());
    struct Case {
        const char* What;
        std::vector<Integer> Tables;  // of TOC 1, TOC 2, ...
        bool RightAlign;
        // Signed, because -1 stands for leaders that differ between the styles.
        signed char Leader;
    };
    const Case cases[] = {
        {"all with dotted stops", {rightTab(1), rightTab(1), rightTab(1)}, true, 1},
        {"all with underscores", {rightTab(3), rightTab(3)}, true, 3},
        {"leaders differ", {rightTab(1), rightTab(2)}, true, -1},
        {"one without stops", {rightTab(2), none, rightTab(2)}, false, 2},
        {"none has stops: the leader stays", {none, none}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDoc doc(true);
        TStyleList list(&doc);
        auto normal = std::make_unique<TStyle>(&list);
        normal->BuiltInId = 0;
        list.Add(std::move(normal));
        for (std::size_t k = 0; k < c.Tables.size(); ++k) {
            auto style = std::make_unique<TStyle>(&list);
            // The line styles are known by built-in number and not by name: TOC 1 is 19, TOC 2 is
            // 20, and so on.
            style->BuiltInId = 19 + static_cast<Integer>(k);
            style->ParFormat[psTabTable] = c.Tables[k];
            list.Add(std::move(style));
        }
        TGenerateTOC_Options options = DefaultToc();
        // Starts from the opposite of the expected value, so the check passes only if the function
        // sets the field in both directions.
        options.RightAlign = !c.RightAlign;
        // With 0 as the start, each expected leader other than 0 must come from the styles. The
        // last row expects 0 because without any stops the leader is left as it was.
        options.TabLeader = 0;
        TakeTocNumberingFromStyles(list, options);
        // One style without stops is enough to lose right alignment, but it has no say in the
        // leader: the tables 2, none, 2 still give leader 2 and not -1.
        EXPECT_EQ(options.RightAlign, c.RightAlign);
        EXPECT_EQ(options.TabLeader, c.Leader);
    }
    TabManager = previousTabs;
}

}  // namespace
