// The Control Board's Find/Replace page in a shown main window: the
// matches of what is typed listed with their context, in one document or
// several, Select All, Replace All, previews, and the page beside the Find
// and Replace dialog.

#include "tests/shell/mainwindow/ControlBoardWindowFixture.h"

namespace {

// The Find/Replace page: what is typed in its boxes is the Find and
// Replace dialog's; every match of the document is listed with its
// context; a match goes to the document, Select All selects them all,
// Replace All replaces them in one step, and an edit searches again.
struct TFindPageFixture : TControlBoardFixture {
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard The cat sat on the mat.\\par\\pard No animal here.\\par\\pard A cat and a catalogue.\\par}";
    }
    void SetUp() override {
        form_ = GetFindReplaceForm();
        GetFindReplaceForm().FindText.clear();
        GetFindReplaceForm().ReplaceText.clear();
        TControlBoardFixture::SetUp();
        ShowPage(board::pgFind);
    }
    void TearDown() override {
        TControlBoardFixture::TearDown();
        GetFindReplaceForm() = form_;
        FindFormat.Reset();
        ReplaceFormat.Reset();
    }
    TFindPanel& Page() { return dynamic_cast<TFindPanel&>(*main.ControlBoard()->Page(board::pgFind)); }
    // Types into a box as the keyboard does, then lets the search end.
    void Type(TEdit& box, const std::string& text) {
        box.SetFocus();
        InjectText(text, box.Handle());
        Settle();
    }
    // Waits out the second the search waits after an edit, then lets the
    // search end.
    void Settle() {
        ProcessQueuedMessages();
        ASSERT_TRUE(qrv::test::WaitUntil([&] {
            Refresh();
            return !Page().EditPending();
        }, 10s));
        for (int i = 0; i < 100 && Page().Searching(); ++i) Refresh();
        Refresh();
    }
    // What the result box says, a line for each paragraph of its text
    // (the codes left out; lines of spaces alone too).
    std::vector<std::string> Lines() {
        std::vector<std::string> lines(1);
        const WideString& text = Page().Box().Text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            // A link's id and hint, a colour's or a picture's number.
            const char16_t close = c == 2 ? 3 : c == 4 || c == 14 || c == 16 || c == 18 || c == 19 ? c : 0;
            if (close != 0) i = std::min(text.size(), text.find(close, i + 1));
            else if (c == u'\r') lines.emplace_back();
            else if (c >= 32 || c == 0xA0) lines.back() += WideToUtf8(WideString(1, c));
        }
        std::erase_if(lines, [](const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; });
        return lines;
    }
    // How many links of an action (a document's matches: 1000 + its index,
    // their "Replace" links: 10000 + its index) the box holds.
    int LinksOf(Integer action) {
        return static_cast<int>(std::count_if(Page().Box().Links.begin(), Page().Box().Links.end(),
                                              [action](const THyperBoxHLink& l) { return l.Id == action; }));
    }
    // The mouse over the match or other link, as it moves there.
    POINT MoveOver(Integer action, Integer subId) {
        const POINT at = PointOverLink(Page().Box(), action, subId);
        EXPECT_GE(at.x, 0) << action << ":" << subId << " does not show";
        Page().Box().Perform(WM_MOUSEMOVE, 0, At(at.x, at.y));
        return at;
    }
    // A click on the link, or a double click.
    void ClickLink(Integer action, Integer subId, bool twice = false) {
        const POINT p = MoveOver(action, subId);
        const LPARAM at = At(p.x, p.y);
        THyperBox& box = Page().Box();
        box.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        box.Perform(WM_LBUTTONUP, 0, at);
        if (twice) {
            box.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            box.Perform(WM_LBUTTONUP, 0, at);
        }
        Refresh();
    }
    TFindReplaceForm form_;
};

TEST_F(TFindPageFixture, TheMatchesAreListedWithTheirContextAndOneGoesToTheDocument) {
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(GetFindReplaceForm().FindText, u"cat") << "the box is the dialog's";
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1.\u00a0The cat sat on the mat.", "2.\u00a0A cat and a catalogue.",
                                                              "3.\u00a0A cat and a catalogue."}));
    ClickLink(1000, 2, true);
    ASSERT_TRUE(doc->HasSelection());
    const TDocRange& r = *doc->Selection->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 12) << "the third match, in \"catalogue\"";
    EXPECT_EQ(r.End.Offset, 15);
    // One click on a match's link selects it in the document and hands the
    // keys to the document.
    ClickLink(1000, 0);
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Par, 0);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 4) << "the first match";
    EXPECT_TRUE(doc->WindowHasFocus());

    // Whole words leave the catalogue out; a pattern nowhere says so.
    FindTextFlags |= foWholeWords;
    Settle();
    EXPECT_EQ(LinksOf(1000), 2);
    FindTextFlags &= ~foWholeWords;
    Page().FindBox().SetFocus();
    Page().FindBox().SetText("dog");
    Settle();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No matches."}));
    EXPECT_FALSE(Page().SelectAllButton().Enabled());
}

// Text in scripts the ANSI code page lacks, typed into both boxes through
// the program's message loop, is found and replaced as typed (the boxes had
// turned "gęślą" into "g??l?").
struct TFindPageScriptsFixture : TFindPageFixture {
    void TypeThroughTheLoop(TEdit& box, const std::string& text) {
        std::unique_ptr<TApp> app;
        if (App == nullptr) app = std::make_unique<TApp>();
        box.SetFocus();
        InjectText(text, box.Handle());
        App->ProcessMessages();
        Settle();
    }
    const char* Text() const override {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?, "
               "g\\u281?\\u347?l\\u261? znowu.\\par}";
    }
};

TEST_F(TFindPageScriptsFixture, WordsOfOtherScriptsAreFoundAndReplacedAsTyped) {
    TypeThroughTheLoop(Page().FindBox(), "g\u0119\u015Bl\u0105");
    EXPECT_EQ(GetFindReplaceForm().FindText, u"g\u0119\u015Bl\u0105");
    EXPECT_EQ(Page().ResultsCaption(), "Results (2):");
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    TypeThroughTheLoop(Page().ReplaceBox(), "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1");
    EXPECT_EQ(GetFindReplaceForm().ReplaceText, u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1");
    ASSERT_TRUE(Page().ReplaceAllButton().Enabled());
    Page().ReplaceAllButton().Click();
    Settle();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No matches."})) << "both were replaced";
}

// An edit of the document that keeps the number of matches shows their new
// context, and their links go to where the matches are now.
TEST_F(TFindPageFixture, AnEditThatKeepsTheCountShowsTheMatchesNewContext) {
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(Lines().front(), "1.\u00a0The cat sat on the mat.");
    doc->SetCaretAt(0, 0, -1, 0);
    TMemory typed;
    for (const char c : std::string("Big ")) typed.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&typed, &flags});
    Settle();
    EXPECT_EQ(Lines().front(), "1.\u00a0Big The cat sat on the mat.");
    ClickLink(1000, 0);
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 8);
}

// The matches the page lists are highlighted in the document, follow an
// edit and a new pattern, and go when the page is left. (Nothing was
// highlighted.)
TEST_F(TFindPageFixture, TheListedMatchesAreHighlightedInTheDocumentWhileThePageShows) {
    const auto highlighted = [&] {
        std::vector<std::pair<Integer, Integer>> out;
        if (!doc->FindHighlightShown) return out;
        for (Integer i = 0; i < doc->FindHighlightRanges.GetCount(); ++i)
            out.emplace_back(doc->FindHighlightRanges.GetItem(i)->Start.Par,
                             doc->FindHighlightRanges.GetItem(i)->Start.Offset);
        return out;
    };
    using TStarts = std::vector<std::pair<Integer, Integer>>;
    EXPECT_EQ(highlighted(), TStarts{});
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(highlighted(), (TStarts{{0, 4}, {2, 2}, {2, 12}}));
    doc->SetCaretAt(0, 0, -1, 0);
    TMemory typed;
    for (const char c : std::string("Big ")) typed.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&typed, &flags});
    EXPECT_EQ(highlighted(), TStarts{}) << "the old places go with the edit";
    Settle();
    EXPECT_EQ(highlighted(), (TStarts{{0, 8}, {2, 2}, {2, 12}})) << "the matches where they are now";
    Page().FindBox().SetFocus();
    Page().FindBox().SetText("catalogue");
    Settle();
    EXPECT_EQ(highlighted(), (TStarts{{2, 12}})) << "a new pattern";
    ShowPage(board::pgHeadings);
    EXPECT_EQ(highlighted(), TStarts{}) << "another page";
    ShowPage(board::pgFind);
    Settle();
    EXPECT_EQ(highlighted(), (TStarts{{2, 12}}));
}

// A change of the find pattern ends the old matches' highlighting at once,
// in every open document, and the page finds and highlights the new ones:
// a letter typed into the Find box (before the search's pause ends) and a
// format asked for.
// (A typed letter left the old matches highlighted until the pause ended,
// and a new format pattern kept the matches of the old one.)
TEST_F(TFindPageFixture, AChangedPatternEndsTheOldHighlightsAndFindsTheNewMatches) {
    const auto highlighted = [&] { return doc->FindHighlightShown ? doc->FindHighlightRanges.GetCount() : 0; };
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(highlighted(), 3);
    Page().FindBox().SetFocus();
    InjectText("a", Page().FindBox().Handle());
    ProcessQueuedMessages();
    Refresh();
    ASSERT_TRUE(Page().EditPending());
    EXPECT_EQ(highlighted(), 0) << "the old pattern's matches go while the search waits";
    Settle();
    EXPECT_EQ(highlighted(), 1) << "\"cata\"";

    // A format pattern set in its dialog (here a stand-in asking for bold
    // text, which the document has none of).
    Page().MoreLessButton().Click();
    Page().FormatBox(0).SetChecked(true);
    Settle();
    EXPECT_EQ(highlighted(), 1) << "no format asked for yet";
    FindFormat.CharPattern[csBold] = 1;
    Settle();
    EXPECT_EQ(highlighted(), 0) << "no bold \"cata\"";
    FindFormat.Reset();
    Settle();
    EXPECT_EQ(highlighted(), 1);
}

// Typing into the Find box searches again only a second after the last
// keystroke: the page keeps what it showed until then.
TEST_F(TFindPageFixture, TheSearchWaitsASecondAfterTheLastKeystroke) {
    Page().FindBox().SetFocus();
    InjectText("cat", Page().FindBox().Handle());
    ProcessQueuedMessages();
    Refresh();
    EXPECT_TRUE(Page().EditPending());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."})) << "not yet searched";
    Settle();
    EXPECT_FALSE(Page().EditPending());
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");
}

TEST_F(TFindPageFixture, SelectAllSelectsEveryMatchAndReplaceAllReplacesThemInOneStep) {
    Type(Page().FindBox(), "cat");
    ASSERT_TRUE(Page().SelectAllButton().Enabled());
    Page().SelectAllButton().Click();
    Refresh();
    ASSERT_EQ(doc->Selection->GetCount(), 3);
    EXPECT_EQ(doc->Selection->GetItem(1)->Start.Par, 2);
    ASSERT_FALSE(GetFindReplaceForm().FindHistory.empty());
    EXPECT_EQ(GetFindReplaceForm().FindHistory.front(), u"cat") << "what was selected goes into the history";

    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    EXPECT_EQ(GetFindReplaceForm().ReplaceText, u"dog");
    InjectKey(VK_RETURN, U'\r', Page().ReplaceBox().Handle());
    ProcessQueuedMessages();
    ASSERT_FALSE(GetFindReplaceForm().ReplaceHistory.empty());
    EXPECT_EQ(GetFindReplaceForm().ReplaceHistory.front(), u"dog") << "Enter keeps the text in the history";
    ASSERT_TRUE(Page().ReplaceAllButton().Enabled());
    const Integer undo = doc->UndoIndex;
    Page().ReplaceAllButton().Click();
    Settle();
    EXPECT_EQ(ParText(0), "The dog sat on the mat.");
    EXPECT_EQ(ParText(2), "A dog and a dogalogue.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No matches."})) << "the edit searched again";
    doc->Undo(true);
    Settle();
    EXPECT_EQ(doc->UndoIndex, undo) << "one step";
    EXPECT_EQ(ParText(2), "A cat and a catalogue.");
    EXPECT_EQ(LinksOf(1000), 3);
}

// The options button's menu switches whole words on and off (the page
// searches again); the button beside the Find box adds the chosen special
// symbol's caret code at the box's caret, and the dialog's box gets it.
TEST_F(TFindPageFixture, TheOptionsMenuSwitchesWholeWordsAndTheSymbolButtonAddsACaretCode) {
    const Byte flags = FindTextFlags;
    FindTextFlags = 0;
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(LinksOf(1000), 3);
    EXPECT_EQ(Page().OptionsButton().Hint, "Search options");
    for (const int expected : {2, 3}) {
        bool shown = false;
        OnNextModalForm([&](HWND) {
            shown = true;
            InjectKey('W', U'w');
        });
        Page().OptionsButton().Click();
        Settle();
        EXPECT_TRUE(shown) << "no menu";
        EXPECT_EQ(LinksOf(1000), expected) << "whole words " << (expected == 2 ? "on" : "off");
    }
    EXPECT_EQ(FindTextFlags & foWholeWords, 0);

    Page().FindBox().SetFocus();
    Page().FindBox().SetSelection(1, 1);
    OnNextModalForm([](HWND) { InjectKey('Y', U'y'); });  // "An&y Character"
    Page().FindSymbolButton().Click();
    Settle();
    EXPECT_EQ(Page().FindBox().WideText(), u"c^?t");
    EXPECT_EQ(GetFindReplaceForm().FindText, u"c^?t");
    EXPECT_EQ(LinksOf(1000), 3);
    FindTextFlags = flags;
}

// With the board's hover previews on, pointing at a match previews it in
// the document; off the rows, or leaving the list, the preview goes and
// the caret is where it was.
TEST_F(TFindPageFixture, PointingAtAMatchPreviewsItInTheDocument) {
    Type(Page().FindBox(), "cat");
    ASSERT_EQ(LinksOf(1000), 3);
    THyperBox& box = Page().Box();
    Options.View.Flags &= ~0x200;
    MoveOver(1000, 1);
    EXPECT_FALSE(doc->PreviewActive) << "a preview with the option off";
    Options.View.Flags |= 0x200;
    MoveOver(1000, 2);
    ASSERT_TRUE(doc->PreviewActive);
    const TDocRange& r = *doc->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.Start.Offset, 12) << "the third match, in \"catalogue\"";
    EXPECT_EQ(doc->Caret.Par, 0) << "the caret stays";
    box.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
    MoveOver(1000, 0);
    ASSERT_TRUE(doc->PreviewActive);
    const POINT below{5, box.Height() - 3};
    box.Perform(WM_MOUSEMOVE, 0, At(below.x, below.y));
    EXPECT_FALSE(doc->PreviewActive) << "below the matches";

    // A match's hint tells its page.
    THintInfo info;
    info.CursorPos = PointOverLink(box, 1000, 1);
    ASSERT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Page 1\r\rClick to select item in the document");
    info.CursorPos = below;
    EXPECT_NE(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0) << "a hint below the matches";
    // In a view without pages the hint tells the match's line.
    doc->SetViewMode(vmDraft);
    info.CursorPos = PointOverLink(box, 1000, 2);
    ASSERT_EQ(box.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Line 3\r\rClick to select item in the document");
    doc->SetViewMode(vmPrintLayout);
}

// The chevron button switches the dialog's more state: only then do the
// Replace box, "Replace All" and the "Format" boxes show. A ticked box shows
// its bar, whose buttons edit the pattern; a find format alone is searched
// for. Back in the less state the format pattern goes with its box. What
// the page lacks to search says so, as the dialog would.
TEST_F(TFindPageFixture, AtTheBoardsNarrowestTheFormatButtonsShowWhole) {
    TControlBoard& board = *main.ControlBoard();
    const int edge = board.Width() - 2;
    board.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(edge, 300));
    board.Perform(WM_MOUSEMOVE, MK_LBUTTON, At(edge - 500, 300));
    board.Perform(WM_LBUTTONUP, 0, At(edge - 500, 300));
    ASSERT_EQ(board.Width(), TControlBoard::MinWidth());
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Page().FormatBox(0).SetChecked(true);
    Page().FormatBox(1).SetChecked(true);
    Settle();
    for (const std::string& fault : qrv::test::CutCaptions(Page())) ADD_FAILURE() << fault;
    for (Byte box = 0; box < 2; ++box)
        for (int part = 0; part < FormatPatternPartCount; ++part) {
            const TButton& button = Page().FormatBarButton(box, part);
            EXPECT_TRUE(button.Visible());
            EXPECT_GE(button.Left(), 0);
            EXPECT_LE(button.Left() + button.Width(), Page().Width()) << FormatPatternPartCaptions[part];
            const TCheckBox& format = Page().FormatBox(box);
            EXPECT_TRUE(button.Top() >= format.Top() + format.Height() || button.Left() >= format.Left() + format.Width())
                << FormatPatternPartCaptions[part] << " lies over the Format box";
        }
    EXPECT_LE(Page().FormatBarButton(0, 0).Top() + Page().FormatBarButton(0, 0).Height(), Page().ReplaceBox().Top());
    EXPECT_LE(Page().FormatBarButton(1, 0).Top() + Page().FormatBarButton(1, 0).Height(), Page().Box().Top());
}

// The format bars are the dialog's: square buttons with the pictures of the
// font, paragraph, style and language commands (captioned buttons squeezed
// onto the row cut their captions to "aragra" and "nguag"), each hinting
// what its pattern holds, and the hint follows the pattern.
TEST_F(TFindPageFixture, TheFormatBarsShowTheCommandsPicturesAndHintWhatThePatternHolds) {
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Page().FormatBox(0).SetChecked(true);
    Page().FormatBox(1).SetChecked(true);
    Settle();
    struct TCase {
        Byte Box;
        int Part;
        const char* Unset;
        const char* Set;  // after the stand-in dialog below set the part
    };
    const TCase cases[] = {
        {0, fpFont, "No font format specified to search for", "Search for bold"},
        {0, fpParagraph, "No paragraph format specified to search for", "Search for centered alignment"},
        {0, fpStyle, "No style specified to search for", "Search for \"Quote\" style"},
        {0, fpLanguage, "No language specified to search for", nullptr},
        {1, fpFont, "No font format specified to format found text with", "Format found text with bold"},
        {1, fpParagraph, "No paragraph format specified to format found text with",
         "Format found text with centered alignment"},
        {1, fpStyle, "No style specified to apply to found text", "Apply \"Quote\" style to found text"},
        {1, fpLanguage, "No language specified to mark found text with", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unset);
        const TButton& button = Page().FormatBarButton(c.Box, c.Part);
        EXPECT_NE(button.Picture(), nullptr) << "the command's picture";
        EXPECT_EQ(button.Caption(), "");
        EXPECT_EQ(button.Width(), button.Height()) << "square";
        EXPECT_EQ(button.Hint, c.Unset);
    }
    const auto hook = BoardShell().EditFindFormat;
    BoardShell().EditFindFormat = [](Byte box, int part) {
        TFindFormat& pattern = box == 0 ? FindFormat : ReplaceFormat;
        if (part == fpFont) pattern.CharPattern[csBold] = 1;
        if (part == fpParagraph) pattern.ParPattern[psAlignment] = 1;
        if (part == fpStyle) pattern.StyleName = "Quote";
    };
    for (const TCase& c : cases)
        if (c.Set != nullptr) Page().FormatBarButton(c.Box, c.Part).Click();
    BoardShell().EditFindFormat = hook;
    Settle();
    for (const TCase& c : cases) {
        if (c.Set != nullptr) {
            EXPECT_EQ(Page().FormatBarButton(c.Box, c.Part).Hint, c.Set);
        }
    }
}

TEST_F(TFindPageFixture, TheMoreButtonShowsTheReplaceBoxAndTheFormatBoxesWhoseBarsSetThePattern) {
    TFindReplaceForm& form = GetFindReplaceForm();
    if (form.MoreState) Page().MoreLessButton().Click();
    Settle();
    EXPECT_EQ(Page().MoreLessButton().Hint, "More");
    for (TControl* c : {static_cast<TControl*>(&Page().ReplaceBox()), static_cast<TControl*>(&Page().ReplaceAllButton()),
                        static_cast<TControl*>(&Page().FormatBox(0)), static_cast<TControl*>(&Page().FormatBox(1))})
        EXPECT_FALSE(c->Visible()) << "hidden in the less state";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));

    Page().MoreLessButton().Click();
    Settle();
    EXPECT_TRUE(form.MoreState) << "the dialog's more state";
    EXPECT_EQ(Page().MoreLessButton().Hint, "Less");
    for (TControl* c : {static_cast<TControl*>(&Page().ReplaceBox()), static_cast<TControl*>(&Page().ReplaceAllButton()),
                        static_cast<TControl*>(&Page().FormatBox(0)), static_cast<TControl*>(&Page().FormatBox(1))})
        EXPECT_TRUE(c->Visible()) << "shown in the more state";
    EXPECT_LT(Page().FindBox().Top(), Page().FormatBox(0).Top());
    EXPECT_LT(Page().FormatBox(0).Top(), Page().ReplaceBox().Top());
    EXPECT_LT(Page().ReplaceBox().Top(), Page().FormatBox(1).Top());
    EXPECT_LT(Page().FormatBox(1).Top(), Page().Box().Top());
    EXPECT_FALSE(Page().FormatBarButton(0, fpFont).Visible()) << "no bar while unticked";
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Please either specify text to find, or check \"Format\" below the \"Find what\" box "
                                        "and specify a format pattern to search for."}));

    Page().FormatBox(0).SetChecked(true);
    Settle();
    EXPECT_TRUE(form.FormatTicked);
    EXPECT_FALSE(form.ReplaceFormatTicked);
    for (int part = 0; part < FormatPatternPartCount; ++part) {
        EXPECT_TRUE(Page().FormatBarButton(0, part).Visible()) << part;
        EXPECT_FALSE(Page().FormatBarButton(1, part).Visible()) << part;
    }
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Please either specify text to find, or use the buttons below the \"Find what\" box "
                                        "to specify a format pattern to search for."}));

    // The bar's button edits the pattern in its dialog (here a stand-in
    // that asks for 12-point text: all of it).
    const auto hook = BoardShell().EditFindFormat;
    std::vector<std::pair<Byte, int>> edited;
    BoardShell().EditFindFormat = [&](Byte box, int part) {
        edited.emplace_back(box, part);
        FindFormat.CharPattern[csSize] = 24;
    };
    Page().FormatBarButton(0, fpFont).Click();
    BoardShell().EditFindFormat = hook;
    Settle();
    EXPECT_EQ(edited, (std::vector<std::pair<Byte, int>>{{0, fpFont}}));
    EXPECT_GT(Page().Results(*doc).Matches.size(), 0u) << "the format alone is searched for";
    EXPECT_TRUE(Page().SelectAllButton().Enabled());

    Page().FormatBox(1).SetChecked(true);
    Settle();
    EXPECT_TRUE(form.ReplaceFormatTicked);
    EXPECT_TRUE(Page().FormatBarButton(1, fpStyle).Visible());

    Page().MoreLessButton().Click();
    Settle();
    EXPECT_FALSE(form.MoreState);
    EXPECT_FALSE(form.FormatTicked);
    EXPECT_FALSE(form.ReplaceFormatTicked);
    EXPECT_TRUE(FindFormat.IsEmpty()) << "the format pattern went with its box";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Please specify text to find."}));
}

// "Search:" over several open documents: the matches come grouped under
// each document's name and count; a click on a name folds its matches; a
// match of another document goes there. "selected documents" is offered
// only while two or more are selected on the document bar, and without
// them the page searches the current document.
struct TTwoDocumentsFindFixture : TFindPageFixture {
    void SetUp() override {
        TFindPageFixture::SetUp();
        const std::string path = SandboxFile("other.rtf");
        std::ofstream(path, std::ios::binary)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
               "\\pard A dog.\\par\\pard One cat, two cats.\\par}";
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        other = d.Docs.Last();
        other->Paginate(0, 0x7FFFFFFF);
        doc->ActivateWindow();
        Refresh();
        ASSERT_EQ(GetActiveDoc(), doc);
    }
    void TearDown() override {
        d.SelectedDocuments.Clear();
        TFindPageFixture::TearDown();
    }
    std::vector<std::string> ScopeItems() {
        std::vector<std::string> items;
        for (int i = 0; i < Page().ScopeBox().Count(); ++i) items.push_back(Page().ScopeBox().Item(i));
        return items;
    }
    // Chooses the next or the previous scope with the arrow keys, as on
    // the keyboard.
    void ScopeKey(WPARAM key) {
        Page().ScopeBox().SetFocus();
        InjectKey(key, 0, Page().ScopeBox().Handle());
        Settle();
    }
    std::string OtherText(Integer par) {
        TDocRange r;
        MakeDocRange(par, 0, par, other->GetParLength(par) - 1, r);
        return WideToUtf8(other->GetRangeTextW(r, 0));
    }
    TDoc* other = nullptr;
};

TEST_F(TTwoDocumentsFindFixture, AllDocumentsListsEachDocumentsMatchesUnderItsName) {
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "all documents"}));
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):") << "the current document alone";
    ScopeKey(VK_DOWN);
    EXPECT_EQ(Page().ScopeBox().Item(Page().ScopeBox().ItemIndex()), "all documents");
    EXPECT_EQ(Page().ResultsCaption(), "Results (5):");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"outline.rtf (3):", "1.\u00a0The cat sat on the mat.",
                                        "2.\u00a0A cat and a catalogue.", "3.\u00a0A cat and a catalogue.",
                                        "other.rtf (2):", "1.\u00a0One cat, two cats.", "2.\u00a0One cat, two cats."}));

    // A click on a document's fold box folds its matches, a double click
    // on its name unfolds them.
    ClickLink(50, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"outline.rtf (3)", "other.rtf (2):", "1.\u00a0One cat, two cats.",
                                                 "2.\u00a0One cat, two cats."}));
    // A match of the other document selects it there, in its window.
    ClickLink(1001, 1, true);
    EXPECT_EQ(GetActiveDoc(), other);
    ASSERT_TRUE(other->HasSelection());
    EXPECT_EQ(other->Selection->GetItem(0)->Start.Par, 1);
    EXPECT_EQ(other->Selection->GetItem(0)->Start.Offset, 13) << "the second match, in \"cats\"";
    const POINT name = PointOverLink(Page().Box(), 50, 0);
    ASSERT_GE(name.x, 0);
    Page().Box().Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(name.x + ScaleByDpi(30), name.y));
    Page().Box().Perform(WM_LBUTTONUP, 0, At(name.x + ScaleByDpi(30), name.y));
    Refresh();
    EXPECT_EQ(Lines().size(), 7u) << "unfolded again";

    // An edit of one document searches that one again.
    other->Deselect(0);
    other->SetCaretAt(0, 0, -1, 0);
    TMemory typed;
    for (const char c : std::string("cat ")) typed.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    other->PerformOperation(otInsertTypedText, {&typed, &flags});
    Settle();
    EXPECT_EQ(OtherText(0), "cat A dog.");
    EXPECT_EQ(Page().ResultsCaption(), "Results (6):");
    EXPECT_EQ(Lines()[4], "other.rtf (3):");
}

// Over a document's fold box the pointer stays an arrow (it folds the list
// where it is); over a match or its "Replace" link, which act in the
// document, it is a hand.
TEST_F(TTwoDocumentsFindFixture, ThePointerIsAHandOverTheLinksThatActInADocument) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    if (!GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    ASSERT_EQ(LinksOf(10001), 2);
    // The box sets the cursors of the program's table.
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    struct TCase {
        const char* Name;
        Integer Action, SubId;
        int Cursor;
    };
    const TCase cases[] = {
        {"the first document's fold box", 50, 0, THyperBox::ArrowCursor},
        {"the other document's fold box", 50, 1, THyperBox::ArrowCursor},
        {"a match", 1000, 1, THyperBox::HandCursor},
        {"a match of the other document", 1001, 0, THyperBox::HandCursor},
        {"a \"Replace\" link", 10001, 1, THyperBox::HandCursor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetCursor(0);
        MoveOver(c.Action, c.SubId);
        EXPECT_EQ(GetCursor(), App->GetCursorHandle(c.Cursor));
    }
}

// With all documents searched and hover previews on, pointing at a match
// of another document brings that document forward with the match
// previewed; the list of both documents' matches stays where it was.
TEST_F(TTwoDocumentsFindFixture, PointingAtAnotherDocumentsMatchPreviewsItThere) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    ASSERT_EQ(Lines().size(), 7u);
    Options.View.Flags |= 0x200;
    const int top = Page().Box().FirstLine();
    MoveOver(1001, 1);
    Refresh();
    EXPECT_EQ(GetActiveDoc(), other) << "the match's document forward";
    EXPECT_FALSE(doc->PreviewActive);
    ASSERT_TRUE(other->PreviewActive);
    const TDocRange& r = *other->SelectionPreview[0]->GetItem(0);
    EXPECT_EQ(r.Start.Par, 1);
    EXPECT_EQ(r.Start.Offset, 13) << "the second match, in \"cats\"";
    EXPECT_EQ(Page().Box().FirstLine(), top) << "the list stays";
    EXPECT_EQ(Lines().size(), 7u);
    MoveOver(1000, 0);
    Refresh();
    EXPECT_EQ(GetActiveDoc(), doc) << "and back";
    EXPECT_TRUE(doc->PreviewActive);
    EXPECT_FALSE(other->PreviewActive);
    Page().Box().Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(doc->PreviewActive);
}

TEST_F(TTwoDocumentsFindFixture, SelectedDocumentsIsOfferedWhileTwoAreSelectedElseTheCurrentOneIsSearched) {
    const std::string path = SandboxFile("third.rtf");
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
                                             "\\pard No animal.\\par}";
    ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
    TDoc* third = d.Docs.Last();
    doc->ActivateWindow();
    d.SelectedDocuments.Add(doc);
    d.SelectedDocuments.Add(third);
    Type(Page().FindBox(), "cat");
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "selected documents", "all documents"}));
    ScopeKey(VK_DOWN);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"outline.rtf (3):", "1.\u00a0The cat sat on the mat.",
                                        "2.\u00a0A cat and a catalogue.", "3.\u00a0A cat and a catalogue.",
                                        "third.rtf (0):", "No matches."}))
        << "the other document is not selected";
    d.SelectedDocuments.Clear();
    Settle();
    EXPECT_EQ(ScopeItems(), (std::vector<std::string>{"current document", "all documents"}));
    EXPECT_EQ(Page().ScopeBox().Item(Page().ScopeBox().ItemIndex()), "current document");
    EXPECT_EQ(Lines().size(), 3u) << "the current document alone, without its name";
}

// Select All selects each document's matches there; Replace All replaces
// in every document of the scope, one undo step in each; a match's
// "Replace" link (more state only) replaces that match alone.
TEST_F(TTwoDocumentsFindFixture, SelectAllReplaceAllAndTheReplaceLinksActOnEveryDocument) {
    Type(Page().FindBox(), "cat");
    ScopeKey(VK_DOWN);
    ASSERT_EQ(Page().ResultsCaption(), "Results (5):");
    Page().SelectAllButton().Click();
    Refresh();
    EXPECT_EQ(doc->Selection->GetCount(), 3);
    EXPECT_EQ(other->Selection->GetCount(), 2);
    EXPECT_EQ(GetActiveDoc(), doc) << "the current document stays active";

    if (GetFindReplaceForm().MoreState) Page().MoreLessButton().Click();
    Settle();
    EXPECT_EQ(LinksOf(10001), 0) << "no \"Replace\" links in the less state";
    Page().MoreLessButton().Click();
    Type(Page().ReplaceBox(), "dog");
    EXPECT_EQ(LinksOf(10000), 3) << "each match ends in its link";
    EXPECT_EQ(LinksOf(10001), 2);
    THintInfo info;
    info.CursorPos = PointOverLink(Page().Box(), 10001, 1);
    ASSERT_EQ(Page().Box().Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, u"Replace");
    ClickLink(10001, 1);
    Settle();
    EXPECT_EQ(OtherText(1), "One cat, two dogs.") << "that match alone";
    EXPECT_EQ(ParText(0), "The cat sat on the mat.");
    EXPECT_EQ(Page().ResultsCaption(), "Results (4):");

    const Integer undo[2] = {doc->UndoIndex, other->UndoIndex};
    ASSERT_TRUE(Page().ReplaceAllButton().Enabled());
    Page().ReplaceAllButton().Click();
    Settle();
    EXPECT_EQ(ParText(2), "A dog and a dogalogue.");
    EXPECT_EQ(OtherText(1), "One dog, two dogs.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"outline.rtf (0):", "No matches.", "other.rtf (0):", "No matches."}));
    EXPECT_EQ(doc->UndoIndex, undo[0] + 1);
    EXPECT_EQ(other->UndoIndex, undo[1] + 1);
}

// An invalid pattern is shown with the reason the pattern compiler gives.
TEST_F(TFindPageFixture, AnInvalidPatternSaysWhyInTheList) {
    const Byte flags = FindTextFlags;
    FindTextFlags = 0;
    Type(Page().FindBox(), "cat^");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"The \"Find what\" pattern is invalid.",
                                        "\"^\" must be followed by a character to form a valid special character."}));
    EXPECT_FALSE(Page().SelectAllButton().Enabled());
    FindTextFlags = flags;
}

TEST_F(TFindPageFixture, WithTheBoardOptionOnFindOpensThisPageOnTheWordAtTheCaret) {
    constexpr Integer findOnBoard = 0x200000;       // command 3675's option
    constexpr Integer findWordAtCursor = 0x08;      // "&Find word at cursor", on by default
    TFindReplaceWindow& window = GetFindReplaceWindow();
    ShowPage(board::pgHeadings);
    const Integer flags = Options.Edit.Flags;
    Options.Edit.Flags |= findOnBoard | findWordAtCursor;
    doc->SetCaretAt(0, 5, -1, 0);  // in "cat"
    Refresh();
    GetCommandManager().Execute(3640);
    Settle();
    EXPECT_FALSE(window.Visible()) << "the window showed instead of the page";
    EXPECT_EQ(TControlBoard::CurrentPage(), board::pgFind);
    EXPECT_EQ(WideToUtf8(Page().FindBox().WideText()), "cat");
    EXPECT_TRUE(Page().FindBox().Focused());
    EXPECT_EQ(Page().ResultsCaption(), "Results (3):");

    // While the page shows, Find Next (F3) finds without an earlier find
    // from the window.
    GetFindReplaceForm().FindUsed = false;
    GetCommandManager().Execute(3645);
    Settle();
    EXPECT_FALSE(window.Visible()) << "Find Next opened the window";
    ASSERT_TRUE(doc->HasSelection()) << "Find Next found nothing";
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset - doc->Selection->GetItem(0)->Start.Offset, 3);

    // Replace asks for the more state, where the page's Replace box
    // belongs.
    GetFindReplaceForm().MoreState = false;
    GetCommandManager().Execute(3641);
    Settle();
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(GetFindReplaceForm().MoreState);

    // 3676 opens the window all the same; without the option Find opens it.
    GetCommandManager().Execute(3676);
    Refresh();
    EXPECT_TRUE(window.Visible());
    window.SetVisible(false);
    Options.Edit.Flags = flags;
    GetCommandManager().Execute(3640);
    Refresh();
    EXPECT_TRUE(window.Visible());
    window.SetVisible(false);
    Refresh();
}

TEST_F(TFindPageFixture, WhileTheFindDialogShowsThePageIsUnavailable) {
    GetFindReplaceForm().FindText = u"cat";
    GetFindReplaceForm().Visible = true;
    Refresh();
    EXPECT_FALSE(Page().FindBox().Enabled());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"This tool is unavailable because the \"Find/Replace\" dialog is diplaying."}));
    GetFindReplaceForm().Visible = false;
    Settle();
    EXPECT_TRUE(Page().FindBox().Enabled());
    EXPECT_EQ(Page().FindBox().WideText(), u"cat") << "the dialog's text shows in the box";
    EXPECT_EQ(LinksOf(1000), 3);
}

// Choosing the Find/Replace page hides the floating Find and Replace
// window, so that the page works; choosing any page but the Format Palette
// ends picking a format from the board.
TEST_F(TFindPageFixture, ChoosingThePageHidesTheFindWindowAndOtherPagesEndPickingAFormat) {
    ShowPage(board::pgHeadings);
    TFindReplaceWindow& window = GetFindReplaceWindow();
    window.SetVisible(true);
    Refresh();
    ASSERT_TRUE(GetFindReplaceForm().Visible);
    ShowPage(board::pgFind);
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(GetFindReplaceForm().Visible);
    EXPECT_TRUE(Page().FindBox().Enabled()) << "the page works again";

    TCommandManager& manager = GetCommandManager();
    struct TCase {
        Byte Page;
        Byte Mode;
    };
    for (const TCase& c : {TCase{board::pgPalette, mmPickFormat}, TCase{board::pgStyles, mmEditing}}) {
        SCOPED_TRACE(board::PageCaption(c.Page));
        manager.MouseMode = mmPickFormat;
        ShowPage(c.Page);
        EXPECT_EQ(manager.MouseMode, c.Mode);
    }
    manager.MouseMode = mmEditing;
}

}  // namespace
