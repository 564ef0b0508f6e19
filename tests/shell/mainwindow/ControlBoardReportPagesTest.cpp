// The Control Board's report pages in a shown main window: the Sections
// page's report and its links, the Index page's entries, and Reveal
// Formatting's report of the format at the caret, of a selection's
// fragments and of the direct formatting.

#include "platform/gui/FileDialog.h"
#include "tests/shell/mainwindow/ControlBoardWindowFixture.h"

namespace {

// Two sections, index entries with switches.
const char* SectionedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard First {\\field{\\*\\fldinst XE \"Apple\" \\\\b}{\\fldrslt }}part.\\par"
    "\\pard Still first.\\sect"
    "\\pard Second {\\field{\\*\\fldinst XE \"Pear\" \\\\t \"see Apple\"}{\\fldrslt }}part.\\par"
    "\\pard Last line.\\par}";

struct TSectionedFixture : TControlBoardFixture {
    const char* Text() const override { return SectionedRtf; }
};

TEST_F(TSectionedFixture, TheSectionsPageListsTheSectionsAndGoesToOne) {
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Section 1", "Section 2"}));
    EXPECT_EQ(page.List().ItemIndex(), 0);
    doc->SetCaretAt(3, 2, -1, 0);
    Refresh();
    EXPECT_EQ(page.List().ItemIndex(), 1) << "the caret's section";
    DoubleClickRow(page.List(), 0);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 0);
}

// The Sections page's commands act on the section highlighted there:
// Select selects it, Go to section takes the caret to its start (or keeps
// a caret inside it), Merge previous joins it with the one before, as one
// undoable step; Merge next is off on the last section. (All of them
// stayed grey.)
TEST_F(TSectionedFixture, TheSectionsPageCommandsActOnTheHighlightedSection) {
    doc->SetCaretAt(0, 2, -1, 0);
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    const LPARAM second = At(5, page.List().ItemHeight + page.List().ItemHeight / 2);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, second);
    page.List().Perform(WM_LBUTTONUP, 0, second);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), 1) << "the second section picked";
    TCommandManager& commands = GetCommandManager();
    for (const Integer id : {15660, 15661, 15662, 15675}) EXPECT_TRUE(commands.IsEnabled(id)) << id;
    EXPECT_FALSE(commands.IsEnabled(15663)) << "no section after the last";

    commands.Execute(15661);
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange selected = *doc->Selection->GetItem(0);
    EXPECT_EQ(selected.Start.Par, 2);
    EXPECT_EQ(selected.Start.Offset, 0);
    EXPECT_EQ(selected.End.Par, 3);
    doc->Deselect(0);
    doc->SetCaretAt(3, 4, -1, 0);
    commands.Execute(15660);
    EXPECT_EQ(doc->Caret.Par, 3) << "a caret inside the section stays";
    EXPECT_EQ(doc->Caret.Offset, 4);
    commands.Execute(15675);
    EXPECT_EQ(doc->Caret.Par, 2);
    EXPECT_EQ(doc->Caret.Offset, 0);

    commands.Execute(15662);
    Refresh();
    EXPECT_EQ(doc->Sections.Count(), 1);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(doc->Sections.Count(), 2);
}

// Three sections of their own left margins.
const char* ThreeSectionsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\sectd\\marglsxn1000 \\pard One.\\par\\pard One more.\\sect"
    "\\sectd\\marglsxn2000 \\pard Two.\\sect"
    "\\sectd\\marglsxn3000 \\pard Three.\\par\\pard Three more.\\par}";

struct TThreeSectionsFixture : TControlBoardFixture {
    const char* Text() const override { return ThreeSectionsRtf; }
    // The row of the Sections page clicked, then its bottom bar's Delete
    // section button.
    void DeleteSectionOfRow(int row) {
        auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
        const LPARAM item = At(5, row * page.List().ItemHeight + page.List().ItemHeight / 2);
        page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, item);
        page.List().Perform(WM_LBUTTONUP, 0, item);
        Refresh();
        ASSERT_EQ(page.List().ItemIndex(), row);
        ASSERT_TRUE(GetCommandManager().IsEnabled(15664)) << "Delete section is grey";
        ASSERT_TRUE(ClickPageCommand(15664)) << "no Delete section button";
    }
    // In text order.
    std::vector<Integer> LeftMargins() const {
        doc->UpdateSectionRanges();
        std::vector<Integer> margins;
        for (Integer i = 0; i < doc->SectionIndex.Count(); ++i)
            margins.push_back(doc->SectionIndex[i]->PageParams.LeftMargin);
        return margins;
    }
};

// The Sections page's Delete section takes the highlighted section's
// paragraphs away as one undoable step; the last section deleted, the one
// before ends the document in its own formatting. (The button stayed
// grey: nothing deleted sections.)
TEST_F(TThreeSectionsFixture, DeleteSectionRemovesTheHighlightedSection) {
    ShowPage(board::pgSections);
    DeleteSectionOfRow(1);
    EXPECT_EQ(LeftMargins(), (std::vector<Integer>{1000, 3000}));
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One.", "One more.", "Three.", "Three more."}));
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(LeftMargins(), (std::vector<Integer>{1000, 2000, 3000}));
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One.", "One more.", "Two.", "Three.", "Three more."}));

    DeleteSectionOfRow(2);
    EXPECT_EQ(LeftMargins(), (std::vector<Integer>{1000, 2000}));
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One.", "One more.", "Two."}));
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(LeftMargins(), (std::vector<Integer>{1000, 2000, 3000}));
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One.", "One more.", "Two.", "Three.", "Three more."}));

    // Undo put the sections back in another order of the section list:
    // Merge next still joins the highlighted section with the one after it.
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    const LPARAM second = At(5, page.List().ItemHeight + page.List().ItemHeight / 2);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, second);
    page.List().Perform(WM_LBUTTONUP, 0, second);
    Refresh();
    ASSERT_TRUE(ClickPageCommand(15663)) << "no Merge next button";
    EXPECT_EQ(LeftMargins().size(), 2u);
    EXPECT_EQ(LeftMargins().front(), 1000) << "the first section is left as it was";
    EXPECT_EQ(ParTexts(), (std::vector<std::string>{"One.", "One more.", "Two.", "Three.", "Three more."}));
}

// "Section properties" on a section break shows the hidden board on the
// Sections page with the caret's section current, though another was
// picked there before.
TEST_F(TSectionedFixture, SectionPropertiesShowsTheCaretsSectionOnTheSectionsPage) {
    doc->SetCaretAt(1, 2, -1, 0);
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgSections));
    const LPARAM second = At(5, page.List().ItemHeight + page.List().ItemHeight / 2);
    page.List().Perform(WM_LBUTTONDOWN, MK_LBUTTON, second);
    page.List().Perform(WM_LBUTTONUP, 0, second);
    Refresh();
    ASSERT_EQ(page.List().ItemIndex(), 1) << "the second section picked";
    ShowPage(board::pgHeadings);
    GetCommandManager().Execute(6500);
    Refresh();
    ASSERT_FALSE(main.ControlBoard()->Visible());

    ASSERT_TRUE(GetCommandManager().IsEnabled(15643));
    GetCommandManager().Execute(15643);
    Refresh();
    EXPECT_TRUE(main.ControlBoard()->Visible());
    EXPECT_EQ(Options.View.ControlBoardTab, board::pgSections);
    EXPECT_EQ(page.List().ItemIndex(), 0) << "the caret's section";
}

// The Sections page's report on its current section, through the page.
struct TSectionReportFixture : TSectionedFixture {
    void SetUp() override {
        TSectionedFixture::SetUp();
        Options.Internal.SectManPropCategories = 0xFF;
        Options.General.Measurements = 0;
        ShowPage(board::pgSections);
    }
    TSectionPanel& Page() { return dynamic_cast<TSectionPanel&>(*main.ControlBoard()->Page(board::pgSections)); }
    std::string Report() {
        Refresh();
        return WideToUtf8(Page().Box().Text);
    }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
    TSection& Section(int i) { return *doc->SectionIndex[i]; }
};

TEST_F(TSectionReportFixture, TheReportTellsTheCurrentSectionsBreaksPagesAndNotes) {
    const std::string first = Report();
    EXPECT_TRUE(Has(first, "Breaks")) << first;
    EXPECT_TRUE(Has(first, "Next page section break\001 after.")) << first;
    EXPECT_FALSE(Has(first, "before.")) << "the first section has no break before it";
    EXPECT_TRUE(Has(first, "Paper format: US Letter, 8 1/2 x 11 in, portrait orientation.")) << first;
    EXPECT_TRUE(Has(first, "Margins: left 2.54 cm, top 2.54 cm")) << first;
    EXPECT_TRUE(Has(first, "1 column.")) << first;
    EXPECT_TRUE(Has(first, "No line numbers.")) << first;
    EXPECT_TRUE(Has(first, "No own Odd Page header.")) << first;
    EXPECT_FALSE(Has(first, "use headers and footers of previous section")) << first;
    EXPECT_TRUE(Has(first, "Footnote location: bottom of page; number format: 1, 2, 3, 4, ...")) << first;

    // The second section, picked by its link; then what its settings say.
    Page().LinkClicked(sectionlink::SectionBase + 2);
    struct Case {
        const char* What;
        std::function<void(TSection&)> Change;
        const char* Part;
    };
    const Case cases[] = {
        {"the break before it", [](TSection&) {}, "Next page section break\001 before."},
        {"a custom paper", [](TSection& s) { s.PageParams.PageWidth = 7000; s.PageParams.PageHeight = 9000; },
         "custom, 12.35 x 15.88 cm"},
        {"line numbers at an automatic distance",
         [](TSection& s) { s.PageParams.LineNumberCountBy = 5; s.PageParams.LineNumberDistance = 0; },
         "Start at: 1; distance from text: Auto; count by: 5; restart numbering each page."},
        {"columns of their own widths", [](TSection& s) { s.Format.ColumnCount = 2; s.Format.EqualColumns = 0; },
         "2 columns; columns can have different widths."},
        {"page numbers restarting in Roman", [](TSection& s) { s.PageNumberFormat = pnUpperRoman; s.PageNumberStart = 4; },
         "Default number format: I, II, III, IV, V, ...; numbering starts at IV."},
        {"footnotes marked with symbols",
         [](TSection& s) { s.Footnotes.NumberFormat = nfSymbols; s.Footnotes.StartNumber = 2; },
         "number format: *, †, ‡, §, ...; footnote numbering starts at: †;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change(Section(1));
        const std::string report = Report();
        EXPECT_EQ(Page().List().ItemIndex(), 1);
        EXPECT_TRUE(Has(report, c.Part)) << report;
    }
    // A category heading folds its category in every report.
    Page().LinkClicked(1);
    EXPECT_FALSE(Has(Report(), "Paper format:"));
    EXPECT_EQ(Options.Internal.SectManPropCategories & 2, 0);
}

// A right click on the report opens its menu; Collapse All folds every
// category of the report and Expand All opens them again.
TEST_F(TSectionReportFixture, TheReportsMenuExpandsOrCollapsesAllItsCategories) {
    std::string shown;
    const auto savedMenu = BoardShell().ShowMenu;
    BoardShell().ShowMenu = [&](const char* menu, POINT) { shown = menu; };
    Page().Box().Perform(WM_RBUTTONUP, 0, LPARAM((10 << 16) | 10));
    BoardShell().ShowMenu = savedMenu;
    EXPECT_EQ(shown, "HYPERBOX");

    ASSERT_TRUE(GetCommandManager().IsEnabled(6591));
    GetCommandManager().Execute(6591);
    const std::string folded = Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, 0);
    EXPECT_TRUE(Has(folded, "Breaks")) << "the headings stay";
    EXPECT_FALSE(Has(folded, "Paper format:")) << folded;
    EXPECT_FALSE(Has(folded, "No line numbers.")) << folded;

    ASSERT_TRUE(GetCommandManager().IsEnabled(6590));
    GetCommandManager().Execute(6590);
    const std::string open = Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, 127);
    EXPECT_TRUE(Has(open, "Paper format:")) << open;
    EXPECT_TRUE(Has(open, "No line numbers.")) << open;
}

TEST_F(TSectionReportFixture, AContinuousBreakSharesThePagesAndHeadersOfTheSectionBefore) {
    Section(0).Format.BreakKind = sbContinuous;
    Page().LinkClicked(sectionlink::SectionBase + 2);
    const std::string second = Report();
    EXPECT_TRUE(Has(second, "Continuous section break\001 before.")) << second;
    EXPECT_TRUE(Has(second, "The document pages of Section 2 use headers and footers of previous section")) << second;
    EXPECT_TRUE(Has(second, "The above settings are those of Section 2.")) << second;
}

// A first section with a footnote at the foot of its page, ended by a
// continuous break: both sections' reports say the second starts a new
// page all the same, and it does.
const char* BottomFootnoteRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\fet0"
    "\\pard First{\\super\\chftn{\\footnote\\pard{\\super\\chftn} A note.}} part.\\par"
    "\\sect\\sbknone\\pard Second part.\\par}";

struct TBottomFootnoteFixture : TSectionReportFixture {
    const char* Text() const override { return BottomFootnoteRtf; }
};

TEST_F(TBottomFootnoteFixture, TheNoteOnBottomAlignedFootnotesTellsWhyTheNextSectionStartsANewPage) {
    ASSERT_EQ(doc->SectionIndex.Count(), 2);
    ASSERT_EQ(Section(0).Format.BreakKind, sbContinuous);
    doc->PaginateAll();
    EXPECT_EQ(doc->GetParPage(Section(1).FirstPar), 1) << "the second section starts on the next page";
    const std::string first = Report();
    EXPECT_TRUE(Has(first, "Continuous section break\001 after.\r\r\fNote:\f Section 1 includes bottom-aligned "
                           "footnotes on its last page. To avoid mixing footnotes from different sections on the "
                           "same page, \001\002" "47\003Section 2\001 will start on a new page despite the fact "
                           "that a continuous section break precedes it."))
        << first;
    Page().LinkClicked(sectionlink::SectionBase + 2);
    const std::string second = Report();
    EXPECT_TRUE(Has(second, "Continuous section break\001 before.\r\r\fNote:\f \001\002" "46\003Section "
                            "1\001 includes bottom-aligned footnotes on its last page. To avoid mixing footnotes "
                            "from different sections on the same page, Section 2 will start on a new page"))
        << second;

    // Below the text, the footnotes let the second section share the page,
    // and the notes go.
    Section(0).Footnotes.Position = npBeneathText;
    doc->ResetPagination();
    doc->PaginateAll();
    EXPECT_EQ(doc->GetParPage(Section(1).FirstPar), 0);
    EXPECT_FALSE(Has(Report(), "bottom-aligned")) << "footnotes below the text";
}

TEST_F(TControlBoardFixture, TheReportOnTheOnlySectionHasNoBreaks) {
    Options.Internal.SectManPropCategories = 0xFF;
    ShowPage(board::pgSections);
    auto& page = dynamic_cast<TSectionPanel&>(*main.ControlBoard()->Page(board::pgSections));
    const std::string report = WideToUtf8(page.Box().Text);
    EXPECT_EQ(report.find("Breaks"), std::string::npos) << report;
    EXPECT_NE(report.find("Page Settings"), std::string::npos) << report;
}

// The break links put the caret on the break and offer the break kinds:
// the one chosen ends the section before (or this one).
TEST_F(TSectionReportFixture, TheBreakLinksChangeTheKindOfTheBreak) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    QueueModalAnswer(15653);  // "&Odd Page"
    Page().LinkClicked(sectionlink::BreakBefore);
    Refresh();
    EXPECT_EQ(Section(0).Format.BreakKind, sbOddPage);
    EXPECT_EQ(doc->Caret.Par, Section(0).LastPar);
    EXPECT_TRUE(Has(Report(), "Odd page section break\001 before.")) << "the second section stays the page's";
    ClearModalAnswers();
}

// The check boxes switch the section's own page options, one undo step
// each.
TEST_F(TSectionReportFixture, ACheckBoxSwitchesTheSectionsOption) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    ASSERT_EQ(Section(1).PageParams.DifferentFirstPage, 0);
    Page().LinkClicked(sectionlink::DifferentFirstPage);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.DifferentFirstPage, 1);
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 0) << "the first section keeps its own";
    EXPECT_TRUE(Has(Report(), "\001\002" "42\003\t\001 Different header and footer on the first page of Section 2"));
    doc->Undo(true);
    EXPECT_EQ(Section(1).PageParams.DifferentFirstPage, 0);
}

// "Change..." of the margins opens Page Settings on its Margins page for
// the one section: "Apply to" offers "This section" alone, and OK changes
// that section only. The Page Settings command afterwards offers the usual
// choices again.
TEST_F(TSectionReportFixture, TheMarginsLinkChangesTheMarginsOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    const Integer firstLeft = Section(0).PageParams.LeftMargin;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Pages.ActivePageIndex(), psMarginsPage);
        ASSERT_EQ(form->ApplyToCmbBx.Count(), 1);
        EXPECT_EQ(form->ApplyToCmbBx.Item(0), "This section");
        EXPECT_FALSE(form->ApplyToCmbBx.Enabled());
        form->LeftMarginUpDnEdt.SetText("3");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    // A click on the link, as the mouse gives it.
    THyperBox& box = Page().Box();
    const POINT at = PointOverLink(box, sectionlink::Margins);
    ASSERT_GE(at.x, 0) << "the margins link does not show";
    InjectMouseDown(box.Handle(), 0, at.x, at.y);
    InjectMouseUp(box.Handle(), 0, at.x, at.y);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.LeftMargin, 1701);
    EXPECT_EQ(Section(0).PageParams.LeftMargin, firstLeft);
    EXPECT_GE(doc->Caret.Par, Section(1).FirstPar) << "the caret went to the section";
    EXPECT_FALSE(GetCommandManager().SectionOnly);

    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->ApplyToCmbBx.Count(), 1);
        EXPECT_TRUE(form->ApplyToCmbBx.Enabled());
        form->Buttons->Buttons[1]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(260);
    ClearModalAnswers();
}

// The columns' "Change..." of section 2 opens Columns with "Apply to"
// showing only "This section", disabled; OK gives that section the
// columns. Columns from the menu afterwards offers the usual choices.
TEST_F(TSectionReportFixture, TheColumnsLinkGivesThatSectionAloneItsColumns) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TColumnEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->ApplyToCmbBx.Count(), 1);
        EXPECT_EQ(form->ApplyToCmbBx.Item(0), "This section");
        EXPECT_FALSE(form->ApplyToCmbBx.Enabled());
        form->ColCountUpDnEdt.SetText("2");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::Columns);
    Refresh();
    EXPECT_EQ(Section(1).Format.ColumnCount, 2);
    EXPECT_LE(Section(0).Format.ColumnCount, 1);
    EXPECT_TRUE(Has(Report(), "2 columns; equal column width."));

    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TColumnEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->ApplyToCmbBx.Count(), 1);
        EXPECT_TRUE(form->ApplyToCmbBx.Enabled());
        form->Buttons->Buttons[1]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(15600);
    ClearModalAnswers();
}

// The line numbers' "Change..." runs Line Numbers on the section's own
// numbering; OK numbers that section's lines only, and one undo takes it
// back.
TEST_F(TSectionReportFixture, TheLineNumbersLinkNumbersTheLinesOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TLineNumForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->EnableChkBx.Checked());
        form->EnableChkBx.SetChecked(true);
        form->ModEdt.SetText("2");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::LineNumbers);
    Refresh();
    EXPECT_EQ(Section(1).PageParams.LineNumberCountBy, 2);
    EXPECT_EQ(Section(0).PageParams.LineNumberCountBy, 0);
    EXPECT_TRUE(Has(Report(), "count by: 2;"));
    doc->Undo(true);
    EXPECT_EQ(Section(1).PageParams.LineNumberCountBy, 0);
    ClearModalAnswers();
}

// The endnotes' "Change..." opens Footnote & Endnote in its section mode on
// the endnotes: no Insert, no "Apply changes to", "OK" applies to that
// section only.
TEST_F(TSectionReportFixture, TheEndnotesLinkChangesTheNotesOfThatSectionAlone) {
    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    const TNoteSettings firstEndnotes = Section(0).Endnotes;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFootnoteForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->EndRadBtn.Checked());
        EXPECT_FALSE(form->ApplyCmbBx.Visible());
        EXPECT_FALSE(form->ConvertBtn.Visible());
        EXPECT_EQ(form->Buttons->Buttons[0], nullptr) << "no Insert";
        ASSERT_NE(form->Buttons->Buttons[2], nullptr);
        EXPECT_EQ(form->Buttons->Buttons[2]->Caption(), "OK");
        for (int i = 0; i < form->NumFmtCmbBx.Count(); ++i)
            if (form->NumFmtCmbBx.Object(i) == nfUpperLetter) form->NumFmtCmbBx.SetItemIndex(i);
        form->NumFmtCmbBx.OnChange(form->NumFmtCmbBx);
        form->Buttons->Buttons[2]->Click();
    });
    QueueModalAnswer(0);
    Page().LinkClicked(sectionlink::EndnoteOptions);
    Refresh();
    EXPECT_EQ(Section(1).Endnotes.NumberFormat, nfUpperLetter);
    EXPECT_EQ(Section(0).Endnotes, firstEndnotes);
    EXPECT_TRUE(Has(Report(), "number format: A, B, C, D, ..."));
    ClearModalAnswers();
}

// With hover previews on, the section under the pointer shows selected
// until the pointer leaves the list, which puts the caret back; with them
// off a move over the list changes nothing.
TEST_F(TSectionReportFixture, TheSectionUnderThePointerIsPreviewedWithHoverPreviewsOn) {
    constexpr Word HoverPreviews = 0x0200;
    TBoardListBox& list = Page().List();
    const TDocPosition caret = doc->Caret;
    Options.View.Flags = static_cast<Word>(Options.View.Flags & ~HoverPreviews);
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    EXPECT_FALSE(doc->PreviewActive);

    Options.View.Flags = static_cast<Word>(Options.View.Flags | HoverPreviews);
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& shown = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(shown.Start.Par, Section(1).FirstPar);
    EXPECT_EQ(shown.End.Par, Section(1).LastPar);
    list.Perform(CM_MOUSELEAVE, 0, 0);
    Refresh();
    EXPECT_FALSE(doc->PreviewActive);
    EXPECT_EQ(doc->Caret.Par, caret.Par);
}

TEST_F(TSectionReportFixture, AClickedSectionsReportShowsAtOnceWhileItsRowIsPreviewed) {
    constexpr Word HoverPreviews = 0x0200;
    Options.View.Flags = static_cast<Word>(Options.View.Flags | HoverPreviews);
    const std::string first = Report();
    TBoardListBox& list = Page().List();
    InjectMouseMove(list.Handle(), 5, list.ItemHeight + 3);
    Refresh();
    ASSERT_TRUE(doc->PreviewActive) << "the row under the pointer is previewed";
    const LPARAM at = At(5, list.ItemHeight + 3);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.Perform(WM_LBUTTONUP, 0, at);
    ASSERT_EQ(list.ItemIndex(), 1);
    const std::string second = Report();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, WideToUtf8(BuildSectionReport(*doc, Section(1).Index)));
}

// The header and footer links of section kind k: create, view/edit,
// create own (a copy of the one in use), delete.
Integer HeaderFooterLink(int kind, int action) { return sectionlink::HeaderFooter + 4 * kind + action; }

struct THeaderFooterLinksFixture : TSectionReportFixture {
    // The text of the object's paragraphs, "/" between them; "<none>" when
    // it has none.
    std::string ObjectText(const TField* object) {
        Integer a = 0, b = 0;
        if (!object || !doc->GetHeaderFooterSpan(object, a, b)) return "<none>";
        std::string out;
        for (Integer i = a; i <= b; ++i) {
            const Integer length = doc->GetParLength(i);
            out += (i > a ? "/" : "") + WideToUtf8(doc->GetTextW(TTextPart{i, 0, std::max<Integer>(length - 1, 0)}, 0));
        }
        return out;
    }
    // Types into the header or footer being edited.
    void TypeIntoEdited(const char* text) {
        InjectText(text, doc->Window->Handle());
        ProcessQueuedMessages();
        Refresh();
    }
    // Paints the document window at once, as the next repaint would.
    void Repaint() {
        InvalidateRect(doc->Window->Handle(), nullptr, false);
        UpdateWindow(doc->Window->Handle());
        Refresh();
    }
};

// Section 1's Odd Page header is created and edited from its report; section
// 2 gets its own copy by "Create own", which "Delete" takes away again while
// it is edited: the repaint after shows section 1's header on both pages,
// and one undo gives section 2 its copy back.
TEST_F(THeaderFooterLinksFixture, TheHeaderLinksCreateCopyAndDeleteASectionsOwnHeader) {
    EXPECT_TRUE(Has(Report(), "No own Odd Page header. \001\002" "22\003Create\001"));
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 0));
    Refresh();
    TField* first = Section(0).HeaderFooters[hfOddHeader];
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(doc->EditedHeaderFooter, first);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 0);
    TypeIntoEdited("Top");
    EXPECT_EQ(ObjectText(first), "Top");
    EXPECT_TRUE(Has(Report(), "Odd Page header. \001\002" "23\003View\302\240/\302\240Edit\001 or")) << Report();

    Page().LinkClicked(sectionlink::SectionBase + 2);
    const std::string second = Report();
    EXPECT_TRUE(Has(second, "Section 2 has no defined individual Odd Page header. The Odd pages of Section 2 are "
                            "currently using the Odd Page header of"))
        << second;
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 2));
    Refresh();
    TField* own = Section(1).HeaderFooters[hfOddHeader];
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, first);
    EXPECT_EQ(doc->EditedHeaderFooter, own);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);
    EXPECT_EQ(ObjectText(own), "Top");
    EXPECT_EQ(Page().List().ItemIndex(), 1) << "section 2 stays the page's";
    Repaint();

    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 3));
    Repaint();
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc->GetStoryOfPar(doc->Caret.Par), stMain);
    doc->PaginateAll();
    ASSERT_EQ(doc->Pages.Count(), 2);
    EXPECT_EQ(doc->GetPageHeaderObject(1), first);
    EXPECT_TRUE(Has(Report(), "Section 2 has no defined individual Odd Page header."));

    doc->Undo(true);
    Repaint();
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], own);
    EXPECT_EQ(ObjectText(own), "Top");
    doc->PaginateAll();
    EXPECT_EQ(doc->GetPageHeaderObject(1), own);

    // Its "View / Edit" edits it on its page.
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 1));
    Refresh();
    EXPECT_EQ(doc->EditedHeaderFooter, own);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);

    // Once section 1's one page shows its First Page header, the report
    // notes that no page shows its Odd Page header.
    BoardExecute(board::HeaderFooterCommand);
    Page().LinkClicked(sectionlink::SectionBase + 1);
    Refresh();
    Page().LinkClicked(sectionlink::DifferentFirstPage);
    doc->PaginateAll();
    EXPECT_TRUE(Has(Report(), "Delete\001\017\fNote:\f currently, none of the document pages use this header.\017"))
        << Report();

    // Its "View / Edit" then offers to preview it in a window of its own.
    std::string previewed;
    OnNextModalForm([&previewed](HWND) {
        // After the question, the preview.
        OnNextModalForm([&previewed](HWND wnd) {
            if (dynamic_cast<TDocPreviewForm*>(TWinControl::FromHandle(wnd))) previewed = "preview";
        });
    });
    QueueModalAnswer(6);  // Yes, preview it
    QueueModalAnswer(1);  // the preview closes
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 1));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(previewed, "preview");
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    ClearModalAnswers();
}

// Creating a First Page header asks to turn the section's different first
// page on: No changes nothing, Yes turns it on and edits the new header.
// An Even Page footer of section 2 turns different odd and even pages on
// and is edited on section 2's one page, which is even; an Odd Page header
// there is not kept: no odd page belongs to section 2, so the creation is
// undone and the reason told.
TEST_F(THeaderFooterLinksFixture, HeadersOfAPageKindAreCreatedOnlyWhereAPageOfThatKindExists) {
    constexpr int Yes = 6;
    constexpr int No = 7;
    QueueModalAnswer(No);
    Page().LinkClicked(HeaderFooterLink(hfFirstHeader, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 0);
    EXPECT_EQ(Section(0).HeaderFooters[hfFirstHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);

    QueueModalAnswer(Yes);
    Page().LinkClicked(HeaderFooterLink(hfFirstHeader, 0));
    Refresh();
    EXPECT_EQ(Section(0).PageParams.DifferentFirstPage, 1);
    ASSERT_NE(Section(0).HeaderFooters[hfFirstHeader], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, Section(0).HeaderFooters[hfFirstHeader]);

    Page().LinkClicked(sectionlink::SectionBase + 2);
    Refresh();
    QueueModalAnswer(Yes);
    Page().LinkClicked(HeaderFooterLink(hfEvenFooter, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(1).PageParams.DifferentOddEven, 1);
    ASSERT_NE(Section(1).HeaderFooters[hfEvenFooter], nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, Section(1).HeaderFooters[hfEvenFooter]);
    EXPECT_EQ(doc->EditedHeaderFooterPage, 1);

    const Integer undoSteps = doc->UndoHistory.Count();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);  // the information
    Page().LinkClicked(HeaderFooterLink(hfOddHeader, 0));
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Section(1).HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc->UndoHistory.Count(), undoSteps);
    EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(MessageDlgInfo.Text, "This Header cannot be created because currently no page of the required type "
                                   "belongs to Section 2.\rPlease create the required page type for Section 2, and "
                                   "try again.");
    ClearModalAnswers();
}

TEST_F(TSectionedFixture, TheIndexPageListsTheEntriesWithTheirSwitchesAndGoesToOne) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TListPage&>(*main.ControlBoard()->Page(board::pgIndex));
    EXPECT_EQ(Texts(page.List()),
              (std::vector<std::string>{"Apple (bold)", "Pear (cross-reference: \"see Apple\")"}));
    EXPECT_EQ(page.List().ItemHeight, ScaleByDpi(20)) << "rows of 9-point Arial, as the Bookmarks page's";
    DoubleClickRow(page.List(), 1);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 2);
    EXPECT_EQ(page.List().ItemIndex(), 1);
    EXPECT_EQ(IndexEntryRowText(u"XE \"Plum\" \\r range \\b \\i"), "Plum (page range - bookmark \"range\", bold & italic)");
}

// Shift+click selects both index entries; Delete removes them in one
// undoable step.
TEST_F(TSectionedFixture, BothIndexEntriesSelectedGoWithOneDelete) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    TBoardListBox& list = page.List();
    const LPARAM first = At(5, list.ItemHeight / 2), second = At(5, list.ItemHeight * 3 / 2);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, first);
    list.Perform(WM_LBUTTONUP, 0, first);
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, second);
    list.Perform(WM_LBUTTONUP, MK_SHIFT, second);
    Refresh();
    EXPECT_EQ(list.SelCount(), 2);
    list.Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_FALSE(list.Enabled()) << "no entry left";
    doc->UpdateIndexEntryList();
    EXPECT_EQ(doc->IndexEntryList.Count(), 0);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Apple (bold)", "Pear (cross-reference: \"see Apple\")"}));
}

// The Index page's AutoMark reads the concordance file chosen in the Open
// Document dialog: each text of the first column, once, gets an entry for
// the text beside it at every occurrence (with case), as one undoable
// step; a row with an empty cell is left out. A file without a two-column
// table marks nothing. (The button did nothing.)
TEST_F(TSectionedFixture, IndexAutoMarkMarksTheTextsOfAConcordanceFile) {
    const std::string concordance = SandboxFile("concordance.rtf");
    std::ofstream(concordance, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
           "\\trowd\\cellx2000\\cellx4000\\intbl part\\cell Parts\\cell\\row"
           "\\trowd\\cellx2000\\cellx4000\\intbl Last\\cell Ending\\cell\\row"
           "\\trowd\\cellx2000\\cellx4000\\intbl line\\cell \\cell\\row"
           "\\trowd\\cellx2000\\cellx4000\\intbl part\\cell Twice\\cell\\row"
           "\\pard\\par}";
    const std::string plain = SandboxFile("plain.rtf");
    std::ofstream(plain, std::ios::binary) << "{\\rtf1\\ansi part\\par}";
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    doc->UpdateIndexEntryList();
    ASSERT_EQ(doc->IndexEntryList.Count(), 2);

    QueueFileDialogAnswer(plain);
    QueueModalAnswer(1);
    ASSERT_TRUE(ClickPageCommand(5303)) << "no AutoMark button";
    EXPECT_FALSE(HasModalAnswer()) << "no message about the missing table";
    doc->UpdateIndexEntryList();
    EXPECT_EQ(doc->IndexEntryList.Count(), 2);

    QueueFileDialogAnswer(concordance);
    QueueModalAnswer(1);
    ASSERT_TRUE(ClickPageCommand(5303));
    EXPECT_FALSE(HasModalAnswer()) << "no report of the new entries";
    doc->UpdateIndexEntryList();
    EXPECT_EQ(doc->IndexEntryList.Count(), 5) << "\"part\" twice and \"Last\" once";
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Parts", "Apple (bold)", "Parts",
                                                            "Pear (cross-reference: \"see Apple\")", "Ending"}));
    doc->Undo(true);
    Refresh();
    doc->UpdateIndexEntryList();
    EXPECT_EQ(doc->IndexEntryList.Count(), 2);
}

// With hover previews on, pointing at an index entry previews it with a
// character on each side; leaving the list ends the preview.
TEST_F(TSectionedFixture, PointingAtAnIndexEntryPreviewsItInTheDocument) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    Options.View.Flags |= 0x200;
    PointAtRow(page.List(), 1);
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2) << "\"Pear\" in the second section";
    EXPECT_EQ(r.Start.Offset, 6) << "from the blank before the entry";
    EXPECT_GT(r.End.Offset, 7);
    page.List().Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
    EXPECT_EQ(RowHintAt(page.List(), 0), "") << "a row shown whole has no hint";
}

TEST_F(TSectionedFixture, TheIndexPageEditsDeletesAndGoesToTheSelectedEntry) {
    ShowPage(board::pgIndex);
    auto& page = dynamic_cast<TIndexPanel&>(*main.ControlBoard()->Page(board::pgIndex));
    page.List().SelectRow(1);
    page.List().OnClick(page.List());
    GetCommandManager().Execute(5320);
    Refresh();
    EXPECT_EQ(doc->Caret.Par, 2) << "at the entry \"Pear\"";
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Edit: the Modify Index Entry dialog on the entry; OK puts the new
    // instruction.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TXEForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(WideToUtf8(form->XEEdt.WideText()), "Pear");
        form->XEEdt.SetWideText(u"Quince");
        form->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(5305);
    Refresh();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Apple (bold)", "Quince (cross-reference: \"see Apple\")"}));
    EXPECT_EQ(page.List().ItemIndex(), 1);

    // Delete (the key runs command 5310): the entry before stays current;
    // undo brings the entry back.
    page.List().Perform(WM_KEYDOWN, VK_DELETE, 0);
    Refresh();
    EXPECT_EQ(Texts(page.List()), (std::vector<std::string>{"Apple (bold)"}));
    EXPECT_EQ(page.List().ItemIndex(), 0);
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(page.List().Count(), 2);

    // Typing finds an entry.
    page.List().Perform(WM_CHAR, WPARAM('q'), 0);
    EXPECT_EQ(page.List().ItemIndex(), 1);
}

// Bold and italic words in a plain line, and a second paragraph centred.
const char* FormattedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard Plain {\\b heavy} and {\\i slanted} words.\\par"
    "\\pard\\qc Centred line.\\par}";

struct TRevealFixture : TControlBoardFixture {
    const char* Text() const override { return FormattedRtf; }
    void SetUp() override {
        TControlBoardFixture::SetUp();
        Options.Internal.Flags &= ~(RevealWholeDocumentFlag | RevealDirectOnlyFlag);
        Options.Internal.RevealCategories = 0xFF;
        ShowPage(board::pgReveal);
    }
    std::string Report() {
        auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
        return WideToUtf8(page.Box().Text);
    }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
};

TEST_F(TRevealFixture, TheReportDescribesTheFormatAtTheCaretAndFollowsIt) {
    doc->SetCaretAt(0, 8, -1, 0);  // inside "heavy"
    Refresh();
    std::string report = Report();
    EXPECT_TRUE(Has(report, "The text at current cursor position is formatted with")) << report;
    EXPECT_TRUE(Has(report, "bold")) << report;
    EXPECT_FALSE(Has(report, "italic")) << report;
    EXPECT_TRUE(Has(report, "left alignment")) << report;

    doc->SetCaretAt(0, 18, -1, 0);  // inside "slanted"
    Refresh();
    report = Report();
    EXPECT_TRUE(Has(report, "italic")) << report;
    EXPECT_FALSE(Has(report, ", bold")) << report;

    doc->SetCaretAt(1, 3, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "centered") || Has(Report(), "centred") || Has(Report(), "center")) << Report();
}

// The links of the scope's font format, paragraph format and language open
// their dialogs (stand-ins here); what a dialog changes goes to the
// selection, or to the whole text in whole-document mode, in one undoable
// step; a dialog cancelled or confirmed without a change does nothing.
TEST_F(TRevealFixture, TheFormatLinksOpenTheirDialogsAndChangeTheScope) {
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    TBoardShell& shell = BoardShell();
    const TBoardShell saved = shell;
    const auto charAt = [&](Integer par, Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[slot];
    };
    doc->Select(0, 0, 0, 5, 0);  // "Plain"
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "language")) << report;
    Integer steps = doc->UndoHistory.Count();

    struct Unchanged {
        const char* Why;
        std::function<bool(TDoc&, TCharFormat&)> Dialog;
    };
    for (const Unchanged& c : {Unchanged{"cancelled", [](TDoc&, TCharFormat& f) {
                                             f[csItalic] = 1;
                                             return false;
                                         }},
                               Unchanged{"confirmed as it was", [](TDoc&, TCharFormat&) { return true; }}}) {
        shell.EditCharFormat = c.Dialog;
        page.LinkClicked(4900, 0);
        EXPECT_EQ(doc->UndoHistory.Count(), steps) << c.Why;
    }
    bool sawCommonFormat = false;
    shell.EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawCommonFormat = f[csBold] == 0 && f[csSize] == 24;
        f[csItalic] = 1;
        return true;
    };
    page.LinkClicked(4900, 0);
    Refresh();
    EXPECT_TRUE(sawCommonFormat) << "the dialog opens on the scope's format";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_EQ(charAt(0, 0, csItalic), 1);
    EXPECT_EQ(charAt(0, 4, csItalic), 1);
    EXPECT_NE(charAt(0, 7, csItalic), 1) << "\"heavy\" is not in the selection";

    shell.EditParFormat = [](TDoc&, TParFormat& f) {
        f[psAlignment] = 2;
        return true;
    };
    page.LinkClicked(6250, 0);
    Refresh();
    EXPECT_EQ(doc->Par(0)->Format[psAlignment], 2);
    EXPECT_EQ(doc->Par(1)->Format[psAlignment], 1) << "the centred line stays";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    shell.ChooseLanguage = [](Integer& language) {
        language = 0x40C;
        return true;
    };
    page.LinkClicked(11000, 0);
    Refresh();
    EXPECT_EQ(charAt(0, 2, csLanguage), 0x40C);
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    Options.Internal.Flags |= RevealWholeDocumentFlag;
    Refresh();
    shell.EditCharFormat = [](TDoc&, TCharFormat& f) {
        f[csUnderline] = 1;
        return true;
    };
    page.LinkClicked(4900, 0);
    Refresh();
    EXPECT_EQ(charAt(0, 8, csUnderline), 1);
    EXPECT_EQ(charAt(1, 3, csUnderline), 1) << "the whole text";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    doc->Undo(true);
    EXPECT_NE(charAt(1, 3, csUnderline), 1);
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    shell = saved;
}

// The page's "Find similar ... formatting" buttons select the text
// formatted as the selection, or say there is none.
TEST_F(TRevealFixture, FindSimilarFormattingSelectsTheTextFormattedAsTheSelection) {
    TCommandManager& manager = GetCommandManager();
    doc->Select(0, 7, 0, 9, 0);  // inside "heavy"
    Refresh();
    ASSERT_TRUE(manager.IsEnabled(17000));
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);  // the information
    manager.Execute(17000);
    EXPECT_FALSE(HasModalAnswer());
    Refresh();
    ASSERT_EQ(doc->Selection->GetCount(), 1);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 6);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 11) << "the bold word";
    EXPECT_EQ(MessageDlgInfo.Text, "1 similarly formatted fragment(s) found.");

    doc->Deselect(0);
    doc->SetCaretAt(1, 3, -1, 0);
    Refresh();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);
    manager.Execute(17001);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(MessageDlgInfo.Text, "The document contains no fragments formatted similarly to the current selection.")
        << "the only centred paragraph";
}

// "Compare formatting" on one selected fragment asks for the second; OK
// records the selection (the first fragment again is refused); the report
// then tells the two fragments' differences, and its link gives the second
// the first one's formats in one undoable step; Close ends the comparison.
TEST_F(TRevealFixture, CompareFormattingTellsTheDifferencesAndCopiesOneFragmentsFormats) {
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    const TBoardDocState& state = BoardStateOf(*doc);
    const auto charAt = [&](Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(0, offset, f);
        return f[slot];
    };
    doc->Select(0, 6, 0, 11, 0);  // "heavy", bold
    Refresh();
    GetCommandManager().Execute(17005);
    Refresh();
    EXPECT_EQ(state.CompareState, 2);
    EXPECT_FALSE(doc->HasSelection()) << "the fragment recorded, the caret at its start";
    EXPECT_TRUE(Has(Report(), "first selection fragment")) << Report();
    EXPECT_TRUE(Has(Report(), "second fragment")) << Report();

    doc->Select(0, 6, 0, 11, 0);
    Refresh();
    MessageDlgInfo.Text.clear();
    QueueModalAnswer(1);
    page.LinkClicked(20000, 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(MessageDlgInfo.Text, "Please make a selection different from the first recorded selection.");
    EXPECT_EQ(state.CompareState, 2);

    doc->Select(0, 16, 0, 23, 0);  // "slanted", italic
    Refresh();
    page.LinkClicked(20000, 0);
    Refresh();
    ASSERT_EQ(state.CompareState, 3);
    std::string report = Report();
    EXPECT_TRUE(Has(report, "Formatting differences:")) << report;
    EXPECT_TRUE(Has(report, "bold")) << report;
    EXPECT_TRUE(Has(report, "italic")) << report;
    EXPECT_TRUE(Has(report, "Apply the above formatting to the fragment #2.")) << report;

    // Each difference is a link that changes it on its fragment: the
    // first fragment's "bold" opens the font dialog on that fragment alone.
    const std::string code = std::string("\x01\x02") + std::to_string(5000) + ":";
    const std::size_t at = report.find(code);
    ASSERT_NE(at, std::string::npos) << report;
    const Integer boldLink = std::stoi(report.substr(at + code.size()));
    ASSERT_LT(std::size_t(boldLink), page.Report().Fragments.size());
    EXPECT_EQ(page.Report().Fragments[std::size_t(boldLink)].front().Start.Offset, 6) << "the first fragment";
    const auto dialog = BoardShell().EditCharFormat;
    bool sawBold = false;
    BoardShell().EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawBold = f[csBold] == 1;
        f[csUnderline] = 1;
        return true;
    };
    page.LinkClicked(5000, boldLink);
    BoardShell().EditCharFormat = dialog;
    Refresh();
    EXPECT_TRUE(sawBold) << "the dialog on the fragment's format";
    EXPECT_EQ(charAt(8, csUnderline), 1);
    EXPECT_NE(charAt(18, csUnderline), 1) << "the second fragment as it was";
    doc->Undo(true);
    Refresh();
    ASSERT_EQ(state.CompareState, 3);

    page.LinkClicked(20005, 1);
    Refresh();
    EXPECT_EQ(charAt(18, csBold), 1);
    EXPECT_NE(charAt(18, csItalic), 1) << "the second fragment took the first one's formats";
    EXPECT_EQ(charAt(8, csBold), 1) << "the first stays";
    report = Report();
    EXPECT_TRUE(Has(report, "are identically formatted.")) << report;
    doc->Undo(true);
    Refresh();
    EXPECT_EQ(charAt(18, csItalic), 1) << "one undo step";
    EXPECT_NE(charAt(18, csBold), 1);

    page.LinkClicked(20001, 0);
    Refresh();
    EXPECT_EQ(state.CompareState, 0);
    EXPECT_TRUE(Has(Report(), "formatted with")) << "the report again";
}

TEST_F(TRevealFixture, ASelectionListsItsFragmentsAndALinkSelectsThem) {
    doc->Select(0, 0, 0, 27, 0);
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "The selection is formatted with")) << report;
    auto& page = dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal));
    // The bold fragment's link selects "heavy".
    Integer bold = -1;
    const WideString text = page.Box().Text;
    for (std::size_t k = 0; k < page.Report().Fragments.size() && bold < 0; ++k) {
        const auto& ranges = page.Report().Fragments[k];
        if (ranges.size() == 1 && ranges[0].Start.Offset == 6 && ranges[0].End.Offset == 11) bold = Integer(k);
    }
    ASSERT_GE(bold, 0) << report;
    page.LinkClicked(200, bold);
    Refresh();
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 6);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 11);

    // A category heading folds its category away.
    page.LinkClicked(0, 0);
    Refresh();
    EXPECT_FALSE(Has(Report(), "bold")) << "the font category is folded";
    EXPECT_EQ(Options.Internal.RevealCategories & 1, 0);
}

// Bold twice, a tab, a non-breaking space, a PAGE field and a hyperlink.
// The scope box: item 0 names the caret or the selection, item 1 the whole
// document, which then takes in the notes (a tab in the footnote is
// counted) and, while a header is edited, is that header. A caret or a
// selection at row ends alone has no report.
const char* ScopesRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard Noted{\\super\\chftn{\\footnote\\pard{\\super\\chftn} A\\tab note.}} text.\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
    "\\pard After.\\par}";

struct TRevealScopesFixture : TRevealFixture {
    const char* Text() const override { return ScopesRtf; }
    TRevealPanel& Page() { return dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal)); }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < Page().ScopeBox().Count(); ++i) items.push_back(Page().ScopeBox().Item(i));
        return items;
    }
    void Choose(WPARAM key) {
        Page().ScopeBox().SetFocus();
        InjectKey(key, 0, Page().ScopeBox().Handle());
        ProcessQueuedMessages();
        Refresh();
    }
};

TEST_F(TRevealScopesFixture, TheScopeBoxChoosesTheWholeDocumentWithItsNotesOrTheEditedHeader) {
    doc->SetCaretAt(0, 2, -1, 0);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"at current cursor position", "of whole document"}));
    EXPECT_EQ(Page().ScopeBox().ItemIndex(), 0);
    EXPECT_FALSE(Has(Report(), "Report on the whole document")) << "the box replaces the check box";
    EXPECT_FALSE(Has(Report(), "tab characters")) << Report();

    Choose(VK_DOWN);
    EXPECT_NE(Options.Internal.Flags & RevealWholeDocumentFlag, 0) << "item 1 is the whole-document mode";
    EXPECT_TRUE(Has(Report(), "The document is formatted with")) << Report();
    EXPECT_TRUE(Has(Report(), "tab characters: \f1\f")) << "the footnote's tab: " << Report();
    Choose(VK_UP);
    EXPECT_EQ(Options.Internal.Flags & RevealWholeDocumentFlag, 0);

    doc->Select(0, 0, 0, 5, 0);
    Refresh();
    EXPECT_EQ(Items(), (std::vector<std::string>{"of current selection", "of whole document"}));
    EXPECT_TRUE(Has(Report(), "The selection is formatted with")) << Report();

    // Editing the header, the whole-document item is the header.
    doc->Deselect(0);
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc->EditedHeaderFooter, nullptr);
    Refresh();
    EXPECT_EQ(Items()[1], "of active header");
    Choose(VK_DOWN);
    EXPECT_TRUE(Has(Report(), "The active header is formatted with")) << Report();
    EXPECT_FALSE(Has(Report(), "tab characters")) << "the header alone: " << Report();
    doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    Refresh();
    EXPECT_EQ(Items()[1], "of whole document");
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
}

// A language a spellchecker serves shows the spellchecker's mark (picture
// 14) before its name.
TEST_F(TRevealScopesFixture, ALanguageWithASpellcheckerIsMarked) {
    const auto hook = BoardShell().HasSpellchecker;
    const std::string mark = "\x12" "14\x12\u00a0";
    doc->SetCaretAt(0, 2, -1, 0);
    for (const bool served : {true, false}) {
        BoardShell().HasSpellchecker = [served](Integer) { return served; };
        doc->ClearInspectionCache();
        Refresh();
        EXPECT_EQ(Has(Report(), (mark + "English").c_str()), served) << Report();
    }
    BoardShell().HasSpellchecker = hook;
}

TEST_F(TRevealScopesFixture, ACaretAtARowEndHasNoReport) {
    Integer rowEnd = -1;
    for (Integer par = 0; par < doc->ParCount() && rowEnd < 0; ++par)
        if (doc->IsRowEndPar(par)) rowEnd = par;
    ASSERT_GE(rowEnd, 0);
    doc->SetCaretAt(rowEnd, 0, -1, 0);
    Refresh();
    EXPECT_EQ(Report(), "\017The formatting information is unavailable because the selected fragment in the active "
                        "document contains only \"end of row\" characters.");
    Options.Internal.Flags |= RevealWholeDocumentFlag;
    Refresh();
    EXPECT_TRUE(Has(Report(), "The document is formatted with")) << "the whole document has its report";
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(rowEnd - 1, 0, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "The text at current cursor position is formatted with")) << "in a cell: " << Report();
}

const char* ObjectsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
    "\\pard {\\b One}\\tab two {\\b three}\\~four.\\par"
    "\\pard See {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} and "
    "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt here}}.\\par}";

struct TRevealLinesFixture : TRevealFixture {
    const char* Text() const override { return ObjectsRtf; }
    void SetUp() override {
        TRevealFixture::SetUp();
        Options.Internal.Flags |= RevealWholeDocumentFlag;
        Refresh();
    }
    TRevealPanel& Page() { return dynamic_cast<TRevealPanel&>(*main.ControlBoard()->Page(board::pgReveal)); }
    // The arguments of the report's links of an action, in text order.
    std::vector<Integer> Arguments(Integer action) {
        std::vector<Integer> found;
        for (const THyperBoxHLink& link : Page().Box().Links)
            if (link.Id == action) found.push_back(link.SubId);
        return found;
    }
    // A point of the box over the first link of the action; (-1, -1) when
    // none shows.
    POINT PointOver(Integer action) { return PointOverLink(Page().Box(), action); }
    std::vector<TDocRange> Selected() {
        std::vector<TDocRange> ranges;
        for (Integer k = 0; doc->HasSelection() && k < doc->Selection->GetCount(); ++k)
            ranges.push_back(*doc->Selection->GetItem(k));
        return ranges;
    }
    Integer CharAt(Integer par, Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[slot];
    }
};

// The objects and special characters are counted by kind, the fields by
// type; a kind's link selects its objects, and with Ctrl held locks them
// while the selection stays (and unlocks them when locked); pointing at the
// link tells what a click does.
TEST_F(TRevealLinesFixture, TheObjectsAreCountedByKindAndTheirLinksSelectOrLockThem) {
    const std::string report = Report();
    for (const char* count : {"tab characters: \f1\f", "nonbreaking spaces: \f1\f", "hyperlinks: \f1\f", "Fields"})
        EXPECT_TRUE(Has(report, count)) << count << " in " << report;
    EXPECT_FALSE(Has(report, "page breaks")) << "no kind the text lacks";
    EXPECT_FALSE(Has(report, "tables")) << "nor tables";

    const std::vector<Integer> tabs = Arguments(1004);
    ASSERT_EQ(tabs.size(), 1u) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(1004, tabs[0])), "Click to select object in the document");
    Page().LinkClicked(1004, tabs[0]);
    Refresh();
    std::vector<TDocRange> selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Par, 0);
    EXPECT_EQ(selected[0].Start.Offset, 3) << "the tab";
    EXPECT_EQ(selected[0].End.Offset, 4);

    const std::vector<Integer> hyperlinks = Arguments(3088);
    ASSERT_EQ(hyperlinks.size(), 1u) << report;
    Page().LinkClicked(3088, hyperlinks[0]);
    Refresh();
    selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Par, 1) << "the hyperlink";

    doc->Deselect(0);
    doc->SetCaretAt(0, 0, -1, 0);
    Refresh();
    const Integer lockedBefore = doc->LockMarkerList.Count();
    Page().LinkClicked(1005, Arguments(1005).at(0), true);
    Refresh();
    EXPECT_EQ(doc->LockMarkerList.Count(), lockedBefore + 1) << "Ctrl+click locks the non-breaking space";
    EXPECT_FALSE(doc->HasSelection()) << "and leaves the selection as it was";
    EXPECT_EQ(doc->Caret.Offset, 0);
    Page().LinkClicked(1005, Arguments(1005).at(0), true);
    Refresh();
    EXPECT_EQ(doc->LockMarkerList.Count(), lockedBefore) << "Ctrl+click again unlocks it";
    EXPECT_FALSE(doc->HasSelection());
}

// A value found in several fragments is one line; its fold link lists the
// fragments, each with its own link that selects it and one that opens the
// font dialog on it alone; the line's own format link changes all of them,
// the language link each one's language; each change is one undo step.
TEST_F(TRevealLinesFixture, ALineOfSeveralFragmentsUnfoldsIntoRangesThatSelectAndChangeAlone) {
    TBoardShell& shell = BoardShell();
    const TBoardShell saved = shell;
    std::string report = Report();
    EXPECT_TRUE(Has(report, "\f2\f fragments\001 formatted with")) << report;
    ASSERT_EQ(Arguments(8000).size(), 0u) << "folded at first";
    const std::vector<WideString>& keys = Page().Report().Keys;
    const auto boldKey = std::find(keys.begin(), keys.end(), u"font/bold/");
    ASSERT_NE(boldKey, keys.end()) << report;
    const Integer bold = Integer(boldKey - keys.begin());
    EXPECT_EQ(WideToUtf8(Page().LinkHint(7000, bold)), "Click to expand fragments");
    Page().LinkClicked(7000, bold);
    Refresh();
    report = Report();
    EXPECT_TRUE(Has(report, "#\f1\f") && Has(report, "#\f2\f")) << report;
    const std::vector<Integer> ranges = Arguments(8000);
    ASSERT_EQ(ranges.size(), 2u) << report;
    Page().LinkClicked(8000, ranges[1]);
    Refresh();
    std::vector<TDocRange> selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Start.Offset, 8) << "\"three\" alone";
    EXPECT_EQ(selected[0].End.Offset, 13);

    Integer steps = doc->UndoHistory.Count();
    bool sawBold = false;
    shell.EditCharFormat = [&](TDoc&, TCharFormat& f) {
        sawBold = f[csBold] == 1;
        f[csItalic] = 1;
        return true;
    };
    const std::vector<Integer> rangeFonts = Arguments(9000);
    ASSERT_EQ(rangeFonts.size(), 2u) << report;
    Page().LinkClicked(9000, rangeFonts[0]);
    Refresh();
    EXPECT_TRUE(sawBold) << "the dialog opens on the range's format";
    EXPECT_EQ(CharAt(0, 1, csItalic), 1) << "\"One\" italic";
    EXPECT_NE(CharAt(0, 10, csItalic), 1) << "\"three\" not";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->Caret.Offset, 0) << "the caret at the range";

    // The line's own link: every bold fragment.
    shell.EditCharFormat = [](TDoc&, TCharFormat& f) {
        f[csUnderline] = 1;
        return true;
    };
    report = Report();
    const std::vector<Integer> lines = Arguments(5000);
    Integer boldLine = -1;
    for (Integer argument : lines) {
        const std::vector<TDocRange>& ranges = Page().Report().Fragments[std::size_t(argument)];
        if (ranges.size() == 2 && ranges[0].Start.Par == 0 && ranges[0].Start.Offset == 0) boldLine = argument;
    }
    ASSERT_GE(boldLine, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(5000, boldLine)), "Click to change the font format of the fragments");
    Page().LinkClicked(5000, boldLine);
    Refresh();
    EXPECT_EQ(CharAt(0, 1, csUnderline), 1);
    EXPECT_EQ(CharAt(0, 10, csUnderline), 1);
    EXPECT_NE(CharAt(0, 5, csUnderline), 1) << "\"two\" is not bold";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    doc->Undo(true);
    Refresh();
    EXPECT_NE(CharAt(0, 10, csUnderline), 1) << "one undo step";

    // A fragment cancelled or confirmed as it was changes nothing.
    shell.EditCharFormat = [](TDoc&, TCharFormat&) { return true; };
    Page().LinkClicked(9000, Arguments(9000).at(1));
    EXPECT_EQ(doc->UndoHistory.Count(), steps);

    Page().LinkClicked(7001, Arguments(7001).at(0));
    Refresh();
    EXPECT_EQ(Arguments(8000).size(), 0u) << "folded again";
    shell = saved;
}

// A bold word in a "Normal" line and a "Quote" line set in 16 points
// throughout; no paragraph is an "Aside".
const char* DirectRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}{\\s2\\b Aside;}}\\f0\\fs24"
    "\\pard\\s0 Plain {\\b heavy} words.\\par"
    "\\pard\\s1\\i\\fs32 Quoted line.\\par}";

struct TRevealDirectFixture : TRevealLinesFixture {
    const char* Text() const override { return DirectRtf; }
    void SetUp() override {
        TRevealLinesFixture::SetUp();
        Options.Internal.Flags |= RevealDirectOnlyFlag;
        doc->ClearInspectionCache();
        Refresh();
    }
    // The argument of the action's link whose fragment starts in the
    // paragraph, -1 when there is none.
    Integer ArgumentIn(Integer action, Integer par) {
        for (Integer argument : Arguments(action))
            if (Page().Report().Fragments[std::size_t(argument)].front().Start.Par == par) return argument;
        return -1;
    }
};

// The direct-formatting mode lists, per style, what differs from it: the
// "Quote" paragraphs' size throughout, the bold word of a "Normal" one;
// each remove link gives its text the style's formatting back in one step.
TEST_F(TRevealDirectFixture, TheDirectFormattingModeListsWhatDiffersFromTheStylesAndRemovesIt) {
    std::string report = Report();
    EXPECT_TRUE(Has(report, "Report only direct formatting")) << report;
    EXPECT_TRUE(Has(report, "Normal\001\f \001\00210500")) << report;
    EXPECT_TRUE(Has(report, "include fragments with direct formatting:")) << report;
    EXPECT_TRUE(Has(report, "entirely formatted")) << report;
    EXPECT_FALSE(Has(report, "italic")) << "the Quote's own italic is not direct: " << report;

    const Integer quote = ArgumentIn(10500, 1);
    ASSERT_GE(quote, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(10500, quote)), "Click to select the \"Quote\" paragraphs");
    const Integer bold = ArgumentIn(6000, 0);
    ASSERT_GE(bold, 0) << report;
    EXPECT_EQ(WideToUtf8(Page().LinkHint(6000, bold)), "Click to remove direct formatting");
    Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(6000, bold);
    Refresh();
    EXPECT_NE(CharAt(0, 8, csBold), 1) << "\"heavy\" has the style's weight";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);

    const Integer size = ArgumentIn(6000, 1);
    ASSERT_GE(size, 0) << Report();
    Page().LinkClicked(6000, size);
    Refresh();
    EXPECT_EQ(CharAt(1, 3, csSize), 24) << "the Quote line has the style's size";
    EXPECT_EQ(CharAt(1, 3, csItalic), 1) << "and keeps its italic";
    EXPECT_EQ(doc->UndoHistory.Count(), ++steps);
    EXPECT_TRUE(Has(Report(), "No direct font formatting.")) << Report();

    Page().LinkClicked(50, 0);
    Refresh();
    EXPECT_EQ(Options.Internal.Flags & RevealDirectOnlyFlag, 0);
    EXPECT_FALSE(Has(Report(), "No direct font formatting.")) << "every value again: " << Report();
}

// An include link makes the line's direct formatting the style's own: the
// "Quote" style takes the 16 points its paragraphs have, in one step, and
// nothing is direct there any more.
TEST_F(TRevealDirectFixture, TheIncludeLinkMovesTheDirectFormattingIntoTheStyle) {
    const Integer size = ArgumentIn(6200, 1);
    ASSERT_GE(size, 0) << Report();
    EXPECT_EQ(WideToUtf8(Page().LinkHint(6200, size)),
              "Click to include this direct formatting into the default formatting of the \"Quote\" style");
    const Integer quote = doc->Styles->IndexOfDisplayName("Quote");
    const Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(6200, size);
    Refresh();
    TCharFormat chars = DefaultCharFormat;
    doc->Styles->Get(quote)->GetEffectiveFormats(&chars, nullptr, 0);
    EXPECT_EQ(chars[csSize], 32) << "the style's size";
    EXPECT_EQ(chars[csItalic], 1) << "and its own italic";
    EXPECT_EQ(CharAt(1, 3, csSize), 32) << "the text keeps its size";
    EXPECT_EQ(doc->UndoHistory.Count(), steps + 1);
    EXPECT_LT(ArgumentIn(6200, 1), 0) << "nothing direct in the Quote line: " << Report();
    EXPECT_GE(ArgumentIn(6200, 0), 0) << "the bold word still is";
}

// At the caret the mode tells the direct formatting there, or that there
// is none.
TEST_F(TRevealDirectFixture, AtTheCaretTheModeTellsTheDirectFormattingThere) {
    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(0, 2, -1, 0);
    Refresh();
    EXPECT_TRUE(Has(Report(), "No direct font formatting. The font formatting of the text at current cursor position"))
        << Report();
    doc->SetCaretAt(0, 8, -1, 0);
    Refresh();
    const std::string report = Report();
    EXPECT_TRUE(Has(report, "There is the following direct formatting at current cursor position:")) << report;
    EXPECT_TRUE(Has(report, "bold\001.")) << report;
}

// The styles no paragraph uses are listed with a link that deletes one
// (not the default style) and one that deletes them all, each one undoable
// step; the style at the caret is a link whose hint describes the style.
TEST_F(TRevealDirectFixture, TheUnusedStylesAreListedAndTheirLinksDeleteThem) {
    std::string report = Report();
    ASSERT_TRUE(Has(report, "Unused styles")) << report;
    const Integer aside = doc->Styles->IndexOfDisplayName("Aside");
    ASSERT_GT(aside, 0);
    const std::vector<Integer> listed = Arguments(61);
    EXPECT_NE(std::find(listed.begin(), listed.end(), aside), listed.end()) << report;
    const std::vector<Integer> deletable = Arguments(65);
    EXPECT_NE(std::find(deletable.begin(), deletable.end(), aside), deletable.end()) << report;
    EXPECT_EQ(std::find(deletable.begin(), deletable.end(), 0), deletable.end()) << "never the default style";
    EXPECT_EQ(std::find(listed.begin(), listed.end(), doc->Styles->IndexOfDisplayName("Quote")), listed.end())
        << "a used style";
    EXPECT_EQ(WideToUtf8(Page().LinkHint(65, aside)), "Click to delete the style");

    const Integer steps = doc->UndoHistory.Count();
    Page().LinkClicked(65, aside);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Aside"), 0);
    EXPECT_GE(doc->Styles->IndexOfDisplayName("Quote"), 0);
    EXPECT_EQ(doc->UndoHistory.Count(), steps + 1);
    doc->Undo(true);
    Refresh();
    ASSERT_GE(doc->Styles->IndexOfDisplayName("Aside"), 0);

    Page().LinkClicked(66, 0);
    Refresh();
    EXPECT_LT(doc->Styles->IndexOfDisplayName("Aside"), 0);
    EXPECT_TRUE(Arguments(65).empty()) << "nothing more to delete: " << Report();
    EXPECT_GE(doc->Styles->IndexOfDisplayName("Quote"), 0);

    Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    doc->SetCaretAt(1, 2, -1, 0);
    Refresh();
    const std::vector<Integer> atCaret = Arguments(60);
    ASSERT_EQ(atCaret.size(), 1u) << Report();
    EXPECT_EQ(atCaret[0], doc->Styles->IndexOfDisplayName("Quote"));
    EXPECT_TRUE(WideToUtf8(Page().LinkHint(60, atCaret[0])).rfind("Default formatting of the \"Quote\" style:", 0) == 0)
        << WideToUtf8(Page().LinkHint(60, atCaret[0]));
    // The hint tells what a Quote paragraph has: its size and its
    // italic; a font group's link the characters alone, a paragraph
    // group's none (the style sets no paragraph attribute).
    const std::string hint = WideToUtf8(Page().LinkHint(60, atCaret[0]));
    EXPECT_NE(hint.find("12 pt"), std::string::npos) << hint;
    EXPECT_NE(hint.find("italic"), std::string::npos) << hint;
    EXPECT_NE(WideToUtf8(Page().LinkHint(62, atCaret[0])).find("italic"), std::string::npos);
    EXPECT_EQ(WideToUtf8(Page().LinkHint(63, atCaret[0])), "");
}

// The report menu's Collapse All and Expand All fold and unfold every
// category of the report shown (not the Sections page's).
TEST_F(TRevealLinesFixture, TheReportMenuFoldsAndUnfoldsEveryCategory) {
    const Integer sections = Options.Internal.SectManPropCategories;
    GetCommandManager().Execute(6591);
    Refresh();
    EXPECT_EQ(Options.Internal.RevealCategories, 0);
    EXPECT_FALSE(Has(Report(), "tab characters")) << Report();
    GetCommandManager().Execute(6590);
    Refresh();
    EXPECT_EQ(Options.Internal.RevealCategories, 0xFF);
    EXPECT_TRUE(Has(Report(), "tab characters")) << Report();
    EXPECT_EQ(Options.Internal.SectManPropCategories, sections);
}

// With "Mouse Hover Previews" on, pointing at an object link previews its
// objects (special characters in the spotlight); moving off the link ends
// the preview, and with the option off nothing shows.
TEST_F(TRevealLinesFixture, PointingAtALinkPreviewsItsFragmentsWhileHoverPreviewsAreOn) {
    THyperBox& box = Page().Box();
    const POINT tab = PointOver(1004);
    ASSERT_GE(tab.x, 0) << "the tab link is not in sight: " << Report();
    Options.View.Flags &= ~0x200;
    box.Perform(WM_MOUSEMOVE, 0, At(tab.x, tab.y));
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";
    box.Perform(CM_MOUSELEAVE, 0, 0);

    Options.View.Flags |= 0x200;
    box.Perform(WM_MOUSEMOVE, 0, At(tab.x, tab.y));
    ASSERT_TRUE(doc->PreviewActive);
    EXPECT_TRUE(doc->PreviewSpotlight);
    ASSERT_EQ(doc->SelectionPreview[0]->GetCount(), 1);
    EXPECT_EQ(doc->SelectionPreview[0]->GetItem(0)->Start.Offset, 3) << "the tab previewed";
    EXPECT_FALSE(doc->HasSelection()) << "the selection stays";
    box.Perform(WM_MOUSEMOVE, 0, At(1, 1));
    EXPECT_FALSE(doc->PreviewActive) << "off the link";
}

}  // namespace
