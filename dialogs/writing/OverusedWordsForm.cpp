// The "Overused Words" tool window.

#include "dialogs/writing/OverusedWordsForm.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dialogs/CommandServices.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "find/FindServices.h"
#include "foundation/app/EscapeWatch.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "language/overused/OverlongSentences.h"
#include "language/overused/OverusedWordLists.h"
#include "language/overused/OverusedWordMatch.h"
#include "language/overused/RepetitionSearch.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"

namespace {

// Runs one floating tool window that finds repeated words, lists word frequencies and finds
// overlong sentences in the command target document. The search handlers copy their controls into
// Options.OverusedWords, run the search and pass what they find to SelectRanges; UpdateControls
// then brings the buttons in line. On the frequency page RefreshFrequencies builds index_ from the
// document, list_ from index_ and the list box from list_, and skips the work while none of it is
// out of date. busy_ bars a second search or refresh during a running one, and ready_ keeps
// handlers that test it quiet while controls are being set.
constexpr Integer OverusedNotSetPlace = static_cast<Integer>(0x80000000u);
// Takes the place of language 0 or 1024 wherever a word list has to be picked, so that there is a
// list to work with for text without a usable language.
constexpr Integer OverusedFallbackLanguage = 1033;

int OverusedCodePage(Integer language) { return GetLangAnsiCodePage(static_cast<LANGID>(language)); }

void PlaceOverusedButton(TButton& button, TWinControl& parent, const char* caption, int x, int y, int w) {
    PlaceDesigned(button, parent, x, y, w, 23);
    button.SetCaption(caption);
}

void PlaceOverusedLabel(TLabel& label, TWinControl& parent, const char* caption, int x, int y, int w, int h = 16) {
    PlaceDesigned(label, parent, x, y, w, h);
    label.SetCaption(caption);
}

// An occurrence lies within a single paragraph, so the same paragraph serves for both ends.
TDocRange OccurrenceRange(const TWordOccurrence& o) {
    TDocRange r;
    MakeDocRange(o.Par, o.Start, o.Par, o.End, r);
    return r;
}

}  // namespace

namespace {

TOverusedWordsForm* overusedWordsForm = nullptr;

}  // namespace

TOverusedWordsForm& GetOverusedWordsForm() {
    // Kept until the process ends: the window is only ever hidden.
    if (overusedWordsForm == nullptr) overusedWordsForm = new TOverusedWordsForm;
    return *overusedWordsForm;
}

// Null until the window has been asked for once; unlike GetOverusedWordsForm it does not create
// it.
TOverusedWordsForm* ExistingOverusedWordsForm() { return overusedWordsForm; }

void ShowOverusedWordsForm() { GetOverusedWordsForm().Open(); }

// Opens the window on the matching page first, then takes the same path as a click on that page's
// Previous or Next.
void BrowseOverusedWords(bool sentences, bool next) {
    TOverusedWordsForm& form = GetOverusedWordsForm();
    form.Open(sentences ? TOverusedWordsForm::pgOverlongSentences : TOverusedWordsForm::pgRepetitions);
    if (sentences) form.FindSentBtnClick(next);
    else form.FindWordBtnClick(next);
}

// Builds the three pages from the stored options. ready_ is set as the last step, so the moves and
// page changes made in here neither overwrite the stored place nor start a frequency count.
TOverusedWordsForm::TOverusedWordsForm() {
    SetCaption("Overused Words");
    const TOverusedWordsOptions& o = Options.OverusedWords;
    PlaceDesigned(PgCtrl, *this, 4, 4, 430, 192);
    // The order of the pages has to agree with the page constants, which Open and PageChanged
    // compare with the active index.
    const std::pair<TTabSheet*, const char*> pages[] = {
        {&RepetitionsPage, " Repetitions "}, {&FrequenciesPage, " Frequencies "}, {&SentencesPage, "Overlong Sentences"}};
    for (const auto& [page, caption] : pages) {
        page->SetCaption(caption);
        PgCtrl.AddPage(*page);
    }
    PgCtrl.OnChange = [this](TPageControl&) { PageChanged(); };

    // Repetitions.
    TWinControl& rep = RepetitionsPage;
    PlaceDesigned(InflectChkBx, rep, 10, 12, 180, 18);
    InflectChkBx.SetCaption("Report in&flected forms");
    PlaceOverusedButton(InflectBtn, rep, "&Custom...", 196, 10, 80);
    PlaceDesigned(HomophoneChkBx, rep, 10, 40, 180, 18);
    HomophoneChkBx.SetCaption("Report &homophones");
    PlaceOverusedButton(HomophoneBtn, rep, "C&ustom...", 196, 38, 80);
    PlaceOverusedLabel(MinDistLbl, rep, "Ign&ore repetitions\rseparated by at least", 10, 74, 150, 32);
    PlaceDesigned(MinDistUpDnEdt, rep, 164, 78, 50, 21);
    MinDistUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    MinDistUpDnEdt.Min = 1;
    MinDistUpDnEdt.Max = 500;
    MinDistUpDnEdt.Increment = 1;
    MinDistUpDnEdt.Loaded();
    // The stored option may lie outside the edit's range; 900 would become 500.
    MinDistUpDnEdt.SetValue(std::clamp<Integer>(o.MinDistance, 1, 500));
    MinDistUpDnEdt.AttachUpDown();
    PlaceOverusedLabel(MinDistLbl2, rep, "words", 236, 81, 50);
    PlaceOverusedButton(PrevBtn, rep, "&Previous", 316, 10, 100);
    PlaceOverusedButton(NextBtn, rep, "&Next", 316, 38, 100);
    PlaceOverusedButton(IgnoreBtn, rep, "Always &Ignore", 316, 76, 100);
    PlaceOverusedButton(IgnoredBtn, rep, "Words to I&gnore...", 296, 104, 120);
    // A click stores the flag at once; FindWordBtnClick reads the boxes again before it searches.
    InflectChkBx.OnClick = [this](TCheckBox& b) { SetFlag(owInflectedForms, b.Checked()); };
    HomophoneChkBx.OnClick = [this](TCheckBox& b) { SetFlag(owHomophones, b.Checked()); };
    InflectBtn.OnClick = [this](TButton&) { WordlistBtnClick(wlInflected); };
    HomophoneBtn.OnClick = [this](TButton&) { WordlistBtnClick(wlHomophones); };
    IgnoredBtn.OnClick = [this](TButton&) { WordlistBtnClick(wlIgnored); };
    PrevBtn.OnClick = [this](TButton&) { FindWordBtnClick(false); };
    NextBtn.OnClick = [this](TButton&) { FindWordBtnClick(true); };
    IgnoreBtn.OnClick = [this](TButton&) { IgnoreBtnClick(); };

    // Frequencies.
    TWinControl& freq = FrequenciesPage;
    PlaceOverusedLabel(WordLstLbl, freq, "&Words && phrases:", 8, 6, 120);
    PlaceDesigned(WordLstBx, freq, 8, 24, 218, 134);
    WordLstBx.ItemHeight = ScaleDesign(16);
    WordLstBx.OnClick = [this](TListBox&) { UpdateControls(); };
    WordLstBx.OnDblClick = [this](TListBox&) { SelAllBtnClick(); };
    WordLstBx.OnContextMenu = [this](TOverusedWordsListBox&, POINT screen) {
        TPopupMenu menu;
        auto item = std::make_unique<TMenuItem>();
        item->Caption = "Send to &Clipboard";
        item->Enabled = !list_.Items().empty();
        item->OnClick = [this](TMenuItem&) { SendToClipboardMenuItemClick(); };
        menu.Items().Add(std::move(item));
        // The chosen item belongs to the local menu, so it must be clicked before the handler
        // returns.
        if (TMenuItem* chosen = TrackPopupMenu(menu.Items(), screen)) chosen->Click();
    };
    PlaceOverusedButton(PrevOccurBtn, freq, "&Previous Occurence", 232, 24, 186);
    PlaceOverusedButton(NextOccurBtn, freq, "&Next Occurence", 232, 50, 186);
    PlaceOverusedButton(SelAllBtn, freq, "Select &All Occurences", 232, 76, 186);
    PlaceOverusedButton(UnwantedBtn, freq, "&Unwanted Words && Phrases...", 232, 102, 142);
    PlaceOverusedButton(AddToUnwantedBtn, freq, "+", 376, 102, 20);
    PlaceOverusedButton(RmvFromUnwantedBtn, freq, "-", 398, 102, 20);
    AddToUnwantedBtn.Hint = "Add highlighted item to Unwanted Words & Phrases";
    RmvFromUnwantedBtn.Hint = "Remove highlighted item from Unwanted Words & Phrases";
    PrevOccurBtn.OnClick = [this](TButton&) { FindWordBtn2Click(false); };
    NextOccurBtn.OnClick = [this](TButton&) { FindWordBtn2Click(true); };
    SelAllBtn.OnClick = [this](TButton&) { SelAllBtnClick(); };
    UnwantedBtn.OnClick = [this](TButton&) { WordlistBtnClick(wlUnwanted); };
    AddToUnwantedBtn.OnClick = [this](TButton&) { AddRmvUnwantedBtnClick(true); };
    RmvFromUnwantedBtn.OnClick = [this](TButton&) { AddRmvUnwantedBtnClick(false); };
    // The listing options: picture buttons in a row ending at the list's
    // right edge, 3 units apart and 3 above it, under the list's label
    // (beside it the row would cover the label's end); each shown down
    // while its option is on.
    OptionButtons = MakePictureBar({
        {AlphabeticalPicture, "Sort in alphabetical order", [this] { SetSortOrder(true); }},
        {FrequencyPicture, "Sort by frequency", [this] { SetSortOrder(false); }},
        {UnwantedFirstPicture, "Bring unwanted words to top", [this] { ToggleListingFlag(owUnwantedFirst); }},
        {GroupPicture, "Group inflected forms", [this] { ToggleListingFlag(owGroupInflected); }},
        {NumeralsPicture, "Report numerals", [this] { ToggleListingFlag(owNumerals); }},
        {PhrasesPicture, "Report phrases", [this] { ToggleListingFlag(owPhrases); }},
    }, ScaleDesign(3));
    // Without a picture bar the list keeps the place it was given above.
    if (OptionButtons) {
        TWinControl& bar = OptionButtons->Control();
        bar.SetParent(&freq);
        const int top = WordLstLbl.Top() + WordLstLbl.Height();
        bar.SetBounds(WordLstBx.Left() + WordLstBx.Width() - bar.Width(), top, bar.Width(), bar.Height());
        const int listTop = bar.Top() + bar.Height() + ScaleDesign(3);
        // The list's bottom edge stays where it was while its top moves down. In design units, a
        // list from 24 to 158 under a bar that ends at 42 starts at 45 and is 113 high.
        WordLstBx.SetBounds(WordLstBx.Left(), listTop, WordLstBx.Width(),
                            WordLstBx.Top() + WordLstBx.Height() - listTop);
    }

    AbortedPanel.SetParent(&freq);
    // Taken from the list after it made room for the bar, so that the panel covers exactly the
    // list's final place.
    AbortedPanel.SetBounds(WordLstBx.Left(), WordLstBx.Top(), WordLstBx.Width(), WordLstBx.Height());
    AbortedPanel.SetVisible(false);
    PlaceOverusedLabel(AbortedLbl, AbortedPanel, "Operation aborted by user.", 10, 40, 198);
    AbortedLbl.Centered = true;
    PlaceOverusedButton(ResumeBtn, AbortedPanel, "Resume", 69, 66, 80);
    ResumeBtn.OnClick = [this](TButton&) { ResumeBtnClick(); };

    // Overlong sentences.
    TWinControl& sent = SentencesPage;
    PlaceOverusedLabel(SentSizeLbl, sent, "&Sentences of at least", 10, 15, 130);
    PlaceDesigned(SentSizeEdt, sent, 142, 12, 50, 21);
    SentSizeEdt.SetNrOfDigitsAfterSeparator(0);
    SentSizeEdt.Min = 2;
    SentSizeEdt.Max = 500;
    SentSizeEdt.Loaded();
    SentSizeEdt.SetValue(std::clamp<Integer>(o.SentSize, 2, 500));
    PlaceOverusedLabel(SentSizeLbl2, sent, "words are overlong", 198, 15, 110);
    PlaceOverusedButton(SentPrevBtn, sent, "&Previous", 316, 10, 100);
    PlaceOverusedButton(SentNextBtn, sent, "&Next", 316, 38, 100);
    SentPrevBtn.OnClick = [this](TButton&) { FindSentBtnClick(false); };
    SentNextBtn.OnClick = [this](TButton&) { FindSentBtnClick(true); };

    PlaceOverusedButton(CloseBtn, *this, "Close", 440, 173, 84);
    CloseBtn.Cancel = true;
    CloseBtn.OnClick = [this](TButton&) { Close(); };
    // Closing hides the window and keeps the object, so the pointer held in overusedWordsForm
    // stays good and the list is still there at the next Open.
    OnClose = [](TForm&, TCloseAction& action) { action = TCloseAction::caHide; };

    const RECT client = ClientRect();
    // 529 by 200 is meant for the client area; the difference between the window's and the
    // client's size adds the frame and the caption.
    SetBounds(0, 0, ScaleDesign(529) + Width() - (client.right - client.left),
              ScaleDesign(200) + Height() - (client.bottom - client.top));
    // Centred across, with a third of the free height above: a window 240 high on a screen of 1080
    // gets its top at 280.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 3,
              Width(), Height());
    // A stored place counts when both coordinates are set; one alone is ignored.
    if (o.X != OverusedNotSetPlace && o.Y != OverusedNotSetPlace) {
        SavedLeft = o.X;
        SavedTop = o.Y;
    }
    // Sets the default button for the first page. As ready_ is not yet set, no list is built.
    PageChanged();
    ready_ = true;
}

void TOverusedWordsForm::CreateParams(TCreateParams& params) {
    TFloatingNonModalForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
}

void TOverusedWordsForm::SetVisible(bool visible) {
    // Worked out before the window is hidden, because afterwards it is no longer the active one
    // and the question could not be answered.
    const bool handBack = !visible && Visible() && HandleAllocated() && GetActiveWindow() == Handle();
    if (!visible && Visible()) {
        // The place is stored on the change from shown to hidden, while Left and Top still belong
        // to the visible window.
        Options.OverusedWords.X = Left();
        Options.OverusedWords.Y = Top();
    }
    TFloatingNonModalForm::SetVisible(visible);
    if (handBack) {
        // Gives the keyboard back to the document, but not when the user was already working in
        // another window.
        if (TDoc* doc = CommandTargetDoc()) doc->ActivateWindow();
    }
}

void TOverusedWordsForm::WndProc(TMessage& message) {
    // The place is kept as the user moves the window, so that it holds
    // when the program ends with the window shown.
    if (message.Msg == WM_MOVE && ready_ && Visible()) {
        Options.OverusedWords.X = Left();
        Options.OverusedWords.Y = Top();
    }
    if (message.Msg == WM_ACTIVATE && ready_) {
        if (message.WParam != 0) {
            // The document may have been edited while another window was active. When nothing has
            // changed, this ends after a few comparisons.
            RefreshFrequencies(false);
        } else if (IProgramStatus* status = GetProgramStatus()) {
            status->SetStatusMessage(0, AnsiString());
        }
    }
    TFloatingNonModalForm::WndProc(message);
}

// Shows the window on the given page, a negative page keeping the current one. RefreshFrequencies
// comes last because it does not count while the window is hidden.
void TOverusedWordsForm::Open(int page) {
    if (page >= 0) PgCtrl.SetActivePageIndex(page);
    UpdateControls();
    ShowFloating(true);
    // Puts the window back among the topmost ones without moving or resizing it.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    switch (PgCtrl.ActivePageIndex()) {
        case pgRepetitions: NextBtn.SetFocus(); break;
        case pgFrequencies: WordLstBx.SetFocus(); break;
        default: SentNextBtn.SetFocus(); break;
    }
    RefreshFrequencies(false);
}

void TOverusedWordsForm::PageChanged() {
    const int page = PgCtrl.ActivePageIndex();
    // Enter presses the search button of the page shown.
    NextBtn.Default = page == pgRepetitions;
    SentNextBtn.Default = page == pgOverlongSentences;
    if (ready_) RefreshFrequencies(false);
}

// Changes the order of the existing list without counting the document again.
void TOverusedWordsForm::SetSortOrder(bool alphabetical) {
    if (!ready_) return;
    SetFlag(owAlphabetical, alphabetical);
    // Sorted again only; the selected word stays selected.
    const TFrequencyItem* item = SelectedItem();
    // The form is copied because item points into list_, which Sort rearranges.
    const WideString form = item ? TOverusedFrequencyList::Forms(*item).front() : WideString();
    list_.Sort(Options.OverusedWords.Flags);
    // The second argument is the row's distance from the top of the view, which lets the selected
    // word stay at the same height on the screen.
    ShowList(form, WordLstBx.ItemIndex() - WordLstBx.TopIndex());
    UpdateControls();
}

void TOverusedWordsForm::ToggleListingFlag(Byte bit) {
    if (!ready_) return;
    SetFlag(bit, (Options.OverusedWords.Flags & bit) == 0);
    // No force is needed: RefreshFrequencies compares the listing bits with those of the last list
    // and rebuilds when they differ.
    RefreshFrequencies(false);
    UpdateControls();
}

// The bitwise operators work on int, hence the cast back to Byte. Clearing bit 4 in flags 5 leaves
// 1, and clearing it again changes nothing.
void TOverusedWordsForm::SetFlag(Byte bit, bool on) {
    Byte& flags = Options.OverusedWords.Flags;
    flags = static_cast<Byte>(on ? (flags | bit) : (flags & ~bit));
}

// Picks the language whose word lists are used, from the first word of a selected repetition or
// else from the caret.
Integer TOverusedWordsForm::GetListLanguage() {
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr) return OverusedFallbackLanguage;
    const TDocPosition at = RepetitionSelected(*doc) ? repetition_.front().Start : doc->Caret;
    const Word language = doc->GetLanguageAt(at.Par, at.Offset);
    return language != 0 && language != 1024 ? language : OverusedFallbackLanguage;
}

// True while the selection is still exactly the pair last found. As soon as the user selects
// something else it turns false, and Always Ignore can no longer act on a pair that is not shown.
// A true result also guarantees that repetition_ has two entries.
bool TOverusedWordsForm::RepetitionSelected(TDoc& doc) const {
    if (repetition_.size() != 2 || !doc.HasSelection() || doc.Selection->GetCount() != 2) return false;
    for (Integer i = 0; i < 2; ++i)
        if (!SameDocRanges(*doc.Selection->GetItem(i), repetition_[static_cast<std::size_t>(i)])) return false;
    return true;
}

// Replaces the document's selection with the given ranges, which are expected from first to last;
// an empty list leaves the selection alone. The place scrolled to last wins if not all fits in the
// window, so the first range is the one sure to be seen.
void TOverusedWordsForm::SelectRanges(TDoc& doc, const std::vector<TDocRange>& ranges) {
    if (ranges.empty()) return;
    const bool headless = doc.Flag(sfHeadless);
    doc.Deselect(slNoUIUpdate);
    // The last place, then the first, scrolled into view.
    const TDocRange& last = ranges.back();
    doc.SetCaretAt(last.End.Par, last.End.Offset, -1, 0);
    if (!headless) doc.ScrollCaretIntoView(1);
    const TDocRange& first = ranges.front();
    doc.SetCaretAt(first.End.Par, first.End.Offset, -1, 0);
    // With a single range the caret has already been scrolled to this very place.
    if (!headless && ranges.size() > 1) doc.ScrollCaretIntoView(1);
    // Runs from the last range to the first; testing before the decrement lets the unsigned index
    // stop after 0. Of three ranges, number 2 starts a new selection with flag 0, then 1 and 0 are
    // added to it.
    for (std::size_t i = ranges.size(); i-- > 0;) {
        const TDocRange& r = ranges[i];
        if (i + 1 < ranges.size()) doc.StoreSelectionBase();
        doc.Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset,
                   static_cast<Byte>(i + 1 < ranges.size() ? slAdd : 0));
    }
    doc.InvalidateWindow();
    RefreshCommandUI();
}

// Searches for the next or previous pair of repeated words and selects both. A call during a
// running search does nothing.
void TOverusedWordsForm::FindWordBtnClick(bool next) {
    TDoc* doc = CommandTargetDoc();
    if (busy_ || doc == nullptr) return;
    if (!MinDistUpDnEdt.ReportInvalidValue()) {
        // When started without the window, an invalid distance brings it up so that the user can
        // correct the edit that gets the focus.
        if (!Visible()) Open(pgRepetitions);
        MinDistUpDnEdt.SetFocus();
        return;
    }
    // Stays set until after the message box below, whose opening and closing can activate this
    // window and so ask for a refresh.
    busy_ = true;
    Options.OverusedWords.MinDistance = MinDistUpDnEdt.Value();
    SetFlag(owInflectedForms, InflectChkBx.Checked());
    SetFlag(owHomophones, HomophoneChkBx.Checked());
    // Header or footer editing is left before the caret is read, as the search starts from where
    // the caret then is.
    if (doc->EditedHeaderFooter) doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    TRepetitionQuery query;
    query.Forward = next;
    query.MinDistance = Options.OverusedWords.MinDistance;
    query.Flags = Options.OverusedWords.Flags;
    // Going back from a pair still selected starts at its first word; otherwise
    // RepetitionSearchStart works out the start from the caret.
    query.From = !next && RepetitionSelected(*doc) ? repetition_.front().Start
                                                   : RepetitionSearchStart(*doc, doc->Caret, next);
    const std::optional<TRepetition> found = FindRepetition(*doc, query, GetOverusedWordLists());
    if (found) {
        repetition_ = {found->First, found->Second};
        SelectRanges(*doc, repetition_);
    } else {
        // Forgetting the old pair makes RepetitionSelected false, so Always Ignore is disabled.
        repetition_.clear();
        if (!SearchRunsForBrowsing()) ShowInfoMessage("No word repetitions.");
    }
    busy_ = false;
    UpdateControls();
}

// Adds the selected pair to the words to ignore and removes the selection, leaving the caret where
// it was. It does not go on to the next repetition.
void TOverusedWordsForm::IgnoreBtnClick() {
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr || !RepetitionSelected(*doc)) return;
    // The language has to be asked for while the pair is still selected, since GetListLanguage
    // then goes by the pair and not by the caret.
    TOverusedWords_LangData& data = GetOverusedWordLists().Get(GetListLanguage());
    // Written as one line in the form the Words to Ignore dialog takes, such as
    // "problem,problematic".
    data.IgnoredRepetitions.Add(doc->GetRangeTextPart(repetition_[0]) + "," + doc->GetRangeTextPart(repetition_[1]));
    GetOverusedWordLists().Store();
    // A copy, so that the caret can be put back whatever Deselect does to it.
    const TDocPosition caret = doc->Caret;
    doc->Deselect(0);
    doc->SetCaretAt(caret.Par, caret.Offset, -1, 0);
    repetition_.clear();
    doc->InvalidateWindow();
    UpdateControls();
}

// Lets the user edit one of the four word lists of the current language. The work is done on a
// copy, which replaces the stored list after OK; the tables and the display derived from that list
// are then brought up to date.
void TOverusedWordsForm::WordlistBtnClick(int list) {
    const Integer language = GetListLanguage();
    TOverusedWordLists& lists = GetOverusedWordLists();
    TOverusedWords_LangData& data = lists.Get(language);
    struct TListKind {
        TStringList* Target;
        const char* Caption;
        const char* Label;
        const char* Note;  // under the list; null none
    };
    // Indexed by the wl constants, so a new kind must be put in at the place its constant gives.
    const TListKind kinds[] = {
        {&data.IgnoredRepetitions, "Words to ignore: %s", "Word to &ignore:",
         "Enter word pairs.\rSeparate words with a comma.\r\rExample: problem,problematic"},
        {&data.CustomInflectedGroups, "Inflected forms: %s", "&Inflected forms:",
         "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rclose,closing\rbad,worse,worst"},
        {&data.CustomHomophoneGroups, "Homophones: %s", "&Homophones:",
         "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rI,eye\rallusion,elusion,illusion"},
        {&data.UnwantedWords, "Unwanted words: %s", "&Unwanted words && phrases:", nullptr},
    };
    const TListKind& kind = kinds[std::clamp(list, 0, 3)];
    TStringList edited;
    edited.Assign(*kind.Target);
    const bool pairs = list == wlIgnored;
    TStrLstItemValidator validator;
    // The lists of pairs and sets check each line; unwanted words are free text, so their
    // validator stays empty.
    if (list != wlUnwanted) validator = [pairs](const AnsiString& line) { return IsOverusedWordLineValid(line, pairs); };
    const AnsiString caption = Format(kind.Caption, GetLangManager().GetLanguageName(static_cast<Cardinal>(language)));
    // The note lies under the list; the dialog grows by its height and 5
    // units, what lay below the list moving down with it. The label
    // outlives the dialog, which lets go of it when it closes.
    TLabel note;
    TStrLstInitialiser addNote;
    if (kind.Note != nullptr) {
        addNote = [&note, &kind](TStrLstEditForm& form) {
            const int top = form.StrLstBx.Top() + form.StrLstBx.Height() + ScaleDesign(5);
            // Each \r starts a new line: the note about word pairs has three of them, so 4 lines,
            // and the dialog grows by 13 * 4 + 5 = 57 units.
            const int lines = 1 + static_cast<int>(std::count(kind.Note, kind.Note + std::strlen(kind.Note), '\r'));
            const int grow = ScaleDesign(13 * lines + 5);
            // The note becomes a child after this loop, so it is not moved along with the controls
            // below the list.
            for (TControl* control : std::vector<TControl*>(form.Controls()))
                if (control->Top() >= top)
                    control->SetBounds(control->Left(), control->Top() + grow, control->Width(), control->Height());
            note.SetParent(&form);
            note.SetCaption(kind.Note);
            note.SetBounds(form.StrLstBx.Left(), top, form.ClientRect().right - 2 * form.StrLstBx.Left(),
                           ScaleDesign(13 * lines));
            // Moving up by half of the growth keeps the dialog centred where it was.
            form.SetBounds(form.Left(), form.Top() - grow / 2, form.Width(), form.Height() + grow);
        };
    }
    if (!ExecuteStrLstEditDialog(edited, nullptr, caption, kind.Label, language, 0, false, addNote, {}, validator))
        return;
    if (list != wlUnwanted) CleanOverusedWordLines(edited);
    kind.Target->Clear();
    for (Integer i = 0; i < edited.Count(); ++i) kind.Target->Add(edited.Strings(i));
    // The group index is derived from these two lists and would go on giving the old groups if it
    // were not built again.
    if (list == wlInflected || list == wlHomophones) data.BuildGroupIndex();
    lists.Store();
    if (list == wlUnwanted) {
        // A change of the unwanted words alters the marks in the list, not the words counted, so
        // the document is not read again here.
        list_.Remark(Options.OverusedWords.Flags, data);
        const TFrequencyItem* item = SelectedItem();
        ShowList(item ? TOverusedFrequencyList::Forms(*item).front() : WideString(),
                 WordLstBx.ItemIndex() - WordLstBx.TopIndex());
    }
    UpdateControls();
}

// The entry behind the selected row, or null without one. This relies on the rows matching list_,
// so ShowList has to follow whatever changes list_. The pointer is good until the next such
// change.
const TFrequencyItem* TOverusedWordsForm::SelectedItem() const {
    const int row = WordLstBx.ItemIndex();
    if (row < 0 || row >= static_cast<int>(list_.Items().size())) return nullptr;
    return &list_.Items()[static_cast<std::size_t>(row)];
}

// Fills the list box from list_ and selects the entry that contains keepForm. An empty or vanished
// form falls back to the first row, an empty list to no row.
void TOverusedWordsForm::ShowList(const WideString& keepForm, int keepRow) {
    WordLstBx.Items = &list_.Items();
    WordLstBx.Clear();
    for (const TFrequencyItem& item : list_.Items()) WordLstBx.AddItem(qrv::FromWide(item.Text, CP_UI));
    Integer row = keepForm.empty() ? -1 : list_.IndexOfForm(keepForm);
    if (row < 0 && !list_.Items().empty()) row = 0;
    WordLstBx.SetItemIndex(row);
    // With the selection 5 rows below the top of the view before, a word now in row 12 gives top
    // row 7. A selection that had been scrolled out above the view is placed at the top.
    if (row >= 0) WordLstBx.SetTopIndex(row - std::max(0, keepRow));
    WordLstBx.Invalidate();
}

// Brings the frequency list up to date with the document, the listing options and the unwanted
// phrases. It is called on activation, page changes and option clicks, so it first looks for
// reasons to do nothing. force skips the check for an unchanged list, which cannot see an edit of
// the unwanted words.
void TOverusedWordsForm::RefreshFrequencies(bool force) {
    if (busy_) return;
    // Counting waits until the page can be seen; Open and PageChanged call again at that point.
    if (PgCtrl.ActivePageIndex() != pgFrequencies || !Visible()) {
        UpdateControls();
        return;
    }
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr) {
        // Serial 0 stands for no list, so the next document is not taken for the one already
        // listed.
        listSerial_ = 0;
        list_ = TOverusedFrequencyList();
        ShowList(WideString(), 0);
        UpdateControls();
        return;
    }
    const Byte flags = Options.OverusedWords.Flags;
    const Byte bits = flags & ListingBits;
    // The list is still good when it was completed for this same document, unedited since it was
    // indexed, with the same listing options.
    if (!force && !aborted_ && doc->SerialNumber == listSerial_ && index_.IsCurrent(*doc) && bits == listBits_) {
        UpdateControls();
        return;
    }
    const TFrequencyItem* item = SelectedItem();
    // Kept as text because the list that item points into is about to be replaced.
    const WideString form = item ? TOverusedFrequencyList::Forms(*item).front() : WideString();
    const int keepRow = WordLstBx.ItemIndex() - WordLstBx.TopIndex();
    // The index holds another document's words and must not pass for current.
    if (doc->SerialNumber != listSerial_) index_.MarkStale();
    // The unwanted phrases are listed however often they occur.
    const Word language = GetMostUsedLanguage(*doc);
    const Integer listLanguage = language != 0 && language != 1024 ? language : OverusedFallbackLanguage;
    TOverusedWords_LangData& data = GetOverusedWordLists().Get(listLanguage);
    const int codePage = GetLangAnsiCodePage(static_cast<LANGID>(listLanguage));
    std::vector<WideString> unwantedPhrases;
    for (Integer i = 0; i < data.UnwantedWords.Count(); ++i) {
        const AnsiString& line = data.UnwantedWords.Strings(i);
        // An entry with a space is a phrase. Single words need no mention, as they are counted
        // anyway.
        if (line.find(' ') != AnsiString::npos) unwantedPhrases.push_back(AnsiToWideCP(line, codePage));
    }
    // Has to be worked out before Build, after which the index is current and holds the new
    // phrases.
    const bool fresh = !index_.IsCurrent(*doc) || index_.ListedPhrases() != unwantedPhrases;
    aborted_ = false;
    bool built;
    {
        // Messages handled while Esc is watched for may ask again.
        busy_ = true;
        TEscapeWatch watch;
        // The callback returns true to go on; once Esc has been seen it returns false and Build
        // gives up.
        built = index_.Build(*doc, unwantedPhrases, [&watch] { return !watch.Poll(); });
        busy_ = false;
    }
    if (!built) {
        // Until a build succeeds, aborted_ shows the Resume panel and keeps the check above from
        // ending a later refresh early. The half-finished list is dropped.
        aborted_ = true;
        listSerial_ = 0;
        list_ = TOverusedFrequencyList();
        ShowList(WideString(), 0);
        UpdateControls();
        // The list is hidden: the keys go to Resume.
        if (Visible() && ResumeBtn.HandleAllocated()) ResumeBtn.SetFocus();
        return;
    }
    // Marking again is enough when only single unwanted words have changed. Adding "very" leaves
    // the phrases equal and takes this path; adding "in order to" changes them, makes fresh true
    // and rebuilds the list.
    if (force && !fresh && doc->SerialNumber == listSerial_ && bits == listBits_) list_.Remark(flags, data);
    else list_.Build(index_, flags, data);
    // Recorded after a completed build, so that these values describe the list now shown.
    listSerial_ = doc->SerialNumber;
    listBits_ = bits;
    ShowList(form, keepRow);
    UpdateControls();
}

void TOverusedWordsForm::ResumeBtnClick() {
    aborted_ = false;
    RefreshFrequencies(false);
    // The focus returns to the list when the count was completed; after another Esc it stays with
    // Resume.
    if (!aborted_ && WordLstBx.HandleAllocated() && WordLstBx.Visible()) WordLstBx.SetFocus();
}

// Selects the next or previous occurrence of the listed word, going round at either end of the
// document.
void TOverusedWordsForm::FindWordBtn2Click(bool next) {
    TDoc* doc = CommandTargetDoc();
    const TFrequencyItem* item = SelectedItem();
    if (doc == nullptr || item == nullptr || item->Occurrences.empty()) return;
    if (doc->EditedHeaderFooter) doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    // Going back starts at the selection's start, so the occurrence just found is not found again.
    // Going forward, the caret already stands at its end.
    const TDocPosition from = next || !doc->HasSelection() ? doc->Caret : doc->Selection->GetItem(0)->Start;
    const auto before = [&](const TWordOccurrence& o) {
        return o.Par < from.Par || (o.Par == from.Par && o.Start < from.Offset);
    };
    const std::vector<TWordOccurrence>& places = item->Occurrences;
    // Needs the occurrences in document order. With starts at 5, 20 and 40 in one paragraph and
    // the caret at 25, split is 40: next takes 40 and previous 20. Past 40, next goes round to 5.
    const auto split = std::partition_point(places.begin(), places.end(), before);
    const TWordOccurrence& chosen = next ? (split == places.end() ? places.front() : *split)
                                         : (split == places.begin() ? places.back() : *(split - 1));
    SelectRanges(*doc, {OccurrenceRange(chosen)});
    UpdateControls();
}

void TOverusedWordsForm::SelAllBtnClick() {
    TDoc* doc = CommandTargetDoc();
    const TFrequencyItem* item = SelectedItem();
    if (doc == nullptr || item == nullptr || item->Occurrences.empty()) return;
    if (doc->EditedHeaderFooter) doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    std::vector<TDocRange> ranges;
    // The occurrences keep their order, so SelectRanges ends up showing the first one.
    for (const TWordOccurrence& o : item->Occurrences) ranges.push_back(OccurrenceRange(o));
    SelectRanges(*doc, ranges);
    UpdateControls();
}

// Puts the selected entry on the unwanted list or takes it off. A grouped entry stands for several
// forms, and all of them are handled.
void TOverusedWordsForm::AddRmvUnwantedBtnClick(bool add) {
    const TFrequencyItem* item = SelectedItem();
    if (item == nullptr) return;
    // The language comes from the index and not from the caret, because the list covers the whole
    // document.
    const Word language = index_.Language();
    const Integer listLanguage = language != 0 && language != 1024 ? language : OverusedFallbackLanguage;
    TOverusedWords_LangData& data = GetOverusedWordLists().Get(listLanguage);
    for (const WideString& form : TOverusedFrequencyList::Forms(*item)) {
        const AnsiString word = WideToAnsiCP(form, OverusedCodePage(listLanguage));
        Integer at = 0;
        // at is used for deleting just when the word was found; testing listed also keeps a word
        // from being added twice.
        const bool listed = data.UnwantedWords.Find(word, at);
        if (add && !listed) data.UnwantedWords.Add(word);
        else if (!add && listed) data.UnwantedWords.Delete(at);
    }
    GetOverusedWordLists().Store();
    // Forced, because neither the document nor the options have changed and the list would
    // otherwise count as up to date.
    RefreshFrequencies(true);
}

void TOverusedWordsForm::SendToClipboardMenuItemClick() {
    if (!list_.Items().empty()) WriteClipboardText(list_.ClipboardText());
}

// Selects the next or previous sentence with at least the given number of words and shows its
// length in the status bar. busy_ and the check of the edit work as in FindWordBtnClick.
void TOverusedWordsForm::FindSentBtnClick(bool next) {
    TDoc* doc = CommandTargetDoc();
    if (busy_ || doc == nullptr) return;
    if (!SentSizeEdt.ReportInvalidValue()) {
        if (!Visible()) Open(pgOverlongSentences);
        SentSizeEdt.SetFocus();
        return;
    }
    busy_ = true;
    Options.OverusedWords.SentSize = SentSizeEdt.Value();
    if (doc->EditedHeaderFooter) doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    const std::optional<TOverlongSentence> found = FindOverlongSentence(*doc, next, Options.OverusedWords.SentSize);
    if (found) {
        // The selection is now a sentence, so the pair found earlier no longer applies.
        repetition_.clear();
        SelectRanges(*doc, {found->Range});
        if (IProgramStatus* status = GetProgramStatus())
            status->SetStatusMessage(2, Format("Words in sentence: %d", found->Words));
    } else if (!SearchRunsForBrowsing()) {
        ShowInfoMessage("No overlong sentences.");
    }
    busy_ = false;
    UpdateControls();
}

// Sets the controls from the options, the document's selection and the list; it changes none of
// these itself, so it may be called at any time.
void TOverusedWordsForm::UpdateControls() {
    const bool wasReady = ready_;
    // While this is down, handlers that test it ignore what the changes below set off. The former
    // value is put back at the end, not plain true, so that a call inside another does not switch
    // them on too early.
    ready_ = false;
    const Byte flags = Options.OverusedWords.Flags;
    InflectChkBx.SetChecked((flags & owInflectedForms) != 0);
    HomophoneChkBx.SetChecked((flags & owHomophones) != 0);
    if (OptionButtons) {
        // The first two buttons show the two states of one flag, so exactly one of them is down.
        const std::pair<Integer, bool> down[] = {
            {AlphabeticalPicture, (flags & owAlphabetical) != 0}, {FrequencyPicture, (flags & owAlphabetical) == 0},
            {UnwantedFirstPicture, (flags & owUnwantedFirst) != 0}, {GroupPicture, (flags & owGroupInflected) != 0},
            {NumeralsPicture, (flags & owNumerals) != 0},            {PhrasesPicture, (flags & owPhrases) != 0},
        };
        for (const auto& [picture, on] : down) OptionButtons->SetButtonDown(picture, on);
    }
    TDoc* doc = CommandTargetDoc();
    // The button is enabled under the same condition that IgnoreBtnClick checks, so a click finds
    // a pair to add.
    IgnoreBtn.SetEnabled(doc != nullptr && RepetitionSelected(*doc));
    const TFrequencyItem* item = SelectedItem();
    const bool items = !list_.Items().empty() && !aborted_;
    // After Esc the panel stands in the list's place and the list's
    // buttons wait for Resume.
    AbortedPanel.SetVisible(aborted_);
    WordLstBx.SetVisible(!aborted_);
    for (TButton* b : {&PrevOccurBtn, &NextOccurBtn, &SelAllBtn}) b->SetEnabled(items && doc != nullptr);
    UnwantedBtn.SetEnabled(!aborted_);
    // Depending on the entry's mark either + or - is enabled, never both; without a selected entry
    // neither is.
    AddToUnwantedBtn.SetEnabled(!aborted_ && item != nullptr && !item->Unwanted);
    RmvFromUnwantedBtn.SetEnabled(!aborted_ && item != nullptr && item->Unwanted);
    ready_ = wasReady;
}
