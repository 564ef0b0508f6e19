// The Field dialog.

#include "dialogs/fields/FieldFrm.h"

#include <algorithm>
#include <memory>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/FieldResults.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"
#include "platform/text/CodePage.h"
#include "foundation/text/WideStringList.h"

namespace {

// The row chosen at the last OK.
int lastFieldRow = 0;

// Indexed by the row of CaseLstBx. Row 0, "Original case", has a null entry because it writes no
// switch, so code that indexes this table has to rule out row 0 first.
const char* const kCaseSwitches[5] = {nullptr, "Upper", "Lower", "FirstCap", "Caps"};
// Indexed by the row of NumFmtLstBx. Upper and lower case tell entries apart ("roman" and
// "ROMAN"), so lookups must stay case-sensitive. The sixth row, kUseDefaultNumbering, has no entry
// here.
const char* const kNumberSwitches[5] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
const char* const kUseDefaultNumbering = "Use Default Numbering";

// Page numbers and page references get a sixth row in the number list. ChooseRow and
// ShowNumberAndCase both rely on that row being index 5 for these types.
bool TakesDefaultNumbering(Byte type) { return type == ftPAGE || type == ftPAGEREF; }

// Whether the instruction holds the switch as a token of its own.
bool HasSwitch(const WideString& instruction, const char16_t* name) {
    // Whole tokens are compared, so "\p" is not found inside a longer token that merely begins
    // with it.
    const std::unique_ptr<TWideStringList> tokens = SplitFieldInstruction(instruction);
    for (Integer i = 0; i < tokens->Count(); ++i)
        if (tokens->Get(i) == name) return true;
    return false;
}

// The index of the first of the names the text contains, else -1.
template <std::size_t N>
int FirstContained(const AnsiString& text, const char* const (&names)[N], std::size_t from) {
    // Null names are skipped, and the lowest matching index wins. The search is a case-sensitive
    // substring search, which keeps "alphabetic" apart from "ALPHABETIC".
    for (std::size_t i = from; i < N; ++i)
        if (names[i] && text.find(names[i]) != AnsiString::npos) return static_cast<int>(i);
    return -1;
}

// A note's text as its list shows it: the first paragraph without the
// blanks around it (and without a leading symbol), a custom mark in
// brackets before it, cut at 24 characters.
AnsiString NoteListText(TDoc& doc, TField& reference) {
    // The reference must have its Note set. FillNotes passes on only references that do.
    TField& note = *reference.Note;
    const TDocRange range = doc.GetFieldRange(&note);
    TDocRange first = range;
    // For a note of several paragraphs the end is pulled back to the end of the first one. A note
    // of one paragraph keeps its own end.
    if (first.End.Par != first.Start.Par) MakeDocPosition(first.Start.Par, doc.GetParLength(first.Start.Par), first.End);
    // The note's own mark (its number or custom mark) is no part of it.
    TDocRange ownMark;
    // The start moves behind the mark only when the mark begins in this same paragraph; otherwise
    // the text is taken from the paragraph's start.
    if (doc.FindInnermostField(first.Start, &ownMark, nullptr, AnyFieldType, fkNoteOwnMark) &&
        ownMark.Start.Par == first.Start.Par)
        first.Start = ownMark.End;
    // Characters below the blank are control codes of the document's text, not something to show
    // in a list row, so they are dropped.
    WideString text;
    for (char16_t c : doc.GetRangeTextW(first, gtBlanks))
        if (c >= u' ') text += c;
    // Trims blanks at both ends. For "  ab " the first non-blank is at 2 and the last at 3, so two
    // characters are kept. A text of blanks alone gives npos and becomes empty, which keeps substr
    // from being called with a bad start.
    const std::size_t from = text.find_first_not_of(u' ');
    text = from == WideString::npos ? WideString() : text.substr(from, text.find_last_not_of(u' ') - from + 1);
    // Looks for the first position whose code is not a control code. The test against the
    // paragraph length comes first, so an empty paragraph ends the loop without reading its codes.
    TDocPosition at = first.Start;
    while (at.Offset < doc.GetParLength(at.Par) && doc.Par(at.Par)->Codes.Data()[at.Offset] < 32) ++at.Offset;
    TDocRange symbol;
    // A symbol counts as leading only if its field starts exactly at this position; one further on
    // in the text is left alone.
    TField* leading = doc.FindInnermostField(at, &symbol, nullptr, ftSYMBOL, fkField);
    if (leading && CompareDocPositions(symbol.Start, at) == 0 && !text.empty()) {
        // The symbol is taken off as one character. This branch also skips the bracketed mark
        // below, so a note shows either its text without the symbol or its custom mark, not both
        // changes.
        text.erase(0, 1);
    } else if ((reference.Flags & ffAutoNumbered) == 0) {
        // A reference without ffAutoNumbered has its mark as text in the document, so the mark is
        // read from the reference's own range. A mark "*" before the text "See above" gives "[*]
        // See above".
        WideString mark;
        for (char16_t c : doc.GetRangeTextW(doc.GetFieldRange(&reference), 0))
            if (c >= u' ') mark += c;
        // Appended piece by piece: GCC 12 reads past the literal when the
        // sum is built from temporaries (-Warray-bounds).
        WideString marked(u"[");
        marked += mark;
        marked += u"] ";
        marked += text;
        text = std::move(marked);
    }
    // The limit counts UTF-16 units and includes the bracketed mark. A text of 30 units becomes 24
    // plus three dots, 27 in all; one of exactly 24 stays whole. The page is added afterwards, so
    // it is not cut off.
    if (text.size() > 24) {
        text.resize(24);
        text += u"...";
    }
    AnsiString shown = WideToUtf8(text);
    // The page is given only in print layout. PlacedPageOf counts from 0, so 0 is shown as "page
    // 1", and a negative result leaves the page out.
    if (doc.ViewMode == vmPrintLayout) {
        const Integer page = PlacedPageOf(doc, reference.Range.Start);
        if (page >= 0) shown += Format(" (page %d)", page + 1);
    }
    return shown;
}

// The row whose text is the name, else -1.
int ListRowOf(const TListBox& list, const AnsiString& text) {
    // The comparison is exact, including case, and the first equal row is returned.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == text) return i;
    return -1;
}

}  // namespace

// The index in this table is the row in FieldLstBx, and lastFieldRow holds the same index, so the
// order of the entries matters. Where a type has two rows, the one without a variant must come
// first: ShowFields takes the first row of the type and moves on to a later one if the field has
// its variant switch. The descriptions carry no final full stop, since ChooseRow adds it.
const std::vector<TFieldForm::TChoice>& TFieldForm::Choices() {
    using F = TFieldForm;
    static const std::vector<TChoice> choices = {
        {"Document Title", ftTITLE, "", 0, "The document title as found in the \"File | Properties...\" dialog"},
        {"Document Subject", ftSUBJECT, "", 0, "The document subject as found in the \"File | Properties...\" dialog"},
        {"Document Comments", ftCOMMENTS, "", 0, "The comments found in the \"File | Properties...\" dialog"},
        {"Document Keywords", ftKEYWORDS, "", 0, "The keywords found in the \"File | Properties...\" dialog"},
        {"Document Author", ftAUTHOR, "", 0, "The author's name as found in the \"File | Properties...\" dialog"},
        {"Last Saved By", ftLASTSAVEDBY, "", 0, "The name of the user who last saved the document"},
        {"Document Filename", ftFILENAME, "", 0, "The document filename (not including path)"},
        {"Document Filename (including path)", ftFILENAME, "\\p", 0, "The document filename (including path)"},
        {"Document File Size (in bytes)", ftFILESIZE, "", F::foNumber, "The document size in bytes"},
        {"Document File Size (in kilobytes)", ftFILESIZE, "\\k", F::foNumber, "The document size in kilobytes"},
        {"Creation Date", ftCREATEDATE, "", F::foDate,
         "The date and time when the document was first saved (\"Created\" item in the \"Tools | Word Count...\" "
         "dialog)"},
        {"Last Save Date", ftSAVEDATE, "", F::foDate,
         "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word Count...\" "
         "dialog)"},
        {"Print Date", ftPRINTDATE, "", F::foDate,
         "The date and time when the document was last printed (\"Last printed\" item in the \"Tools | Word "
         "Count...\" dialog)"},
        {"Current Date", ftDATE, "", F::foDate, "The system current date"},
        {"Current Time", ftTIME, "", F::foTime, "The system current time"},
        {"Page Count", ftNUMPAGES, "", F::foNumber,
         "The document total number of pages (as found in the \"Tools | Word Count...\" dialog)"},
        {"Word Count", ftNUMWORDS, "", F::foNumber,
         "The document total number of words (as found in the \"Tools | Word Count...\" dialog)"},
        {"Character Count", ftNUMCHARS, "", F::foNumber,
         "The document total number of characters (as found in the \"Tools | Word Count...\" dialog)"},
        {"Current Page Number", ftPAGE, "", F::foNumber, "The number of the corresponding page"},
        {"Number of Current Section", ftSECTION, "", F::foNumber, "The number of the corresponding section"},
        {"Section Page Count", ftSECTIONPAGES, "", F::foNumber, "The total number of pages in the current section"},
        {"Page Reference", ftPAGEREF, "", F::foNoCase | F::foNumber | F::foBookmark,
         "Number of the page containing the bookmark specified below"},
        {"Style Reference (without numbering)", ftSTYLEREF, "", F::foStyle | F::foSearchDirection,
         "Contents of the closest paragraph with style as specified below (without its automatic number, if any)"},
        {"Style Reference (numbering only)", ftSTYLEREF, "\\n", F::foStyle | F::foSearchDirection,
         "Number of the closest paragraph with style as specified below (without its trailing periods, if any)"},
        {"Note Reference", ftNOTEREF, "", F::foNoCase, "Number of a footnote or endnote"},
    };
    return choices;
}

// True for exactly those types for which ShowFields can find a row.
bool TFieldForm::OffersFieldType(Byte type) {
    for (const TChoice& c : Choices())
        if (c.Type == type) return true;
    return false;
}

// Builds the controls for all kinds of field at once, many of them on the same spot, and leaves it
// to ChooseRow to show those of the current row. The lists and notes are therefore filled before
// the ChooseRow call near the end, which reads them. The document is used again later, when fields
// are shown and when instructions are built, so it has to outlive the form.
TFieldForm::TFieldForm(TDoc& doc, const TLangDateTimeFormatInfo& formats)
    : TStdDlgForm(500, 300), doc_(doc), formats_(formats) {
    SetCaption("Field");
    SetHelpTopic(8050);
    // A borrowed pointer; the document keeps ownership. It can be null, as the check before the
    // styles are listed allows for.
    styles_ = doc.Styles.get();
    // The order is creation, last save, print, and ShowDates picks by these indexes. A value of 0
    // means the date is not set.
    dates_[0] = doc.Props.CreationTime;
    dates_[1] = doc.Props.ModificationTime;
    dates_[2] = doc.Props.PrintTime;
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(FieldLbl, 10, 8, 200, 16);
    FieldLbl.SetCaption("&Fields:");
    place(FieldLstBx, 10, 26, 200, 236);
    place(DescLbl, 222, 8, 268, 62);
    place(FormatLbl, 222, 74, 130, 16);
    FormatLbl.SetCaption("Formatting");
    place(CaseLstBx, 222, 92, 120, 90);
    // The five option lists share one place to the right. ChooseRow shows those the row's options
    // ask for, and moves the number list aside for page references, which need two of them.
    const auto optionList = [&](TLabel& label, const char* caption, TListBox& list) {
        place(label, 352, 74, 138, 16);
        label.SetCaption(caption);
        place(list, 352, 92, 138, 120);
    };
    optionList(NumFmtLbl, "&Number format:", NumFmtLstBx);
    optionList(DateFmtLbl, "&Date format:", DateFmtLstBx);
    optionList(TimeFmtLbl, "&Time format:", TimeFmtLstBx);
    optionList(StyleLbl, "&Style:", StyleLstBx);
    optionList(BookmarkLbl, "&Bookmarks:", BookmarkLstBx);
    place(SearchLbl, 222, 192, 120, 16);
    SearchLbl.SetCaption("Search the page from");
    place(SearchFromTopRadBtn, 222, 210, 60, 18);
    SearchFromTopRadBtn.SetCaption("&top");
    place(SearchFromBottomRadBtn, 282, 210, 70, 18);
    SearchFromBottomRadBtn.SetCaption("&bottom");
    // The buttons are given the address of this member, so it must live as long as they do; a
    // local list would be gone after the constructor.
    searchGroup_ = {&SearchFromTopRadBtn, &SearchFromBottomRadBtn};
    for (TRadioButton* button : searchGroup_) button->SetGroup(&searchGroup_);
    SearchFromTopRadBtn.Select();
    // This box overlaps the search buttons. They are not seen together, because the box belongs to
    // page references and the buttons to style references.
    place(HyperlinkChkBx, 222, 220, 200, 18);
    HyperlinkChkBx.SetCaption("Insert as &hyperlink");
    place(RelPosChkBx, 222, 242, 200, 18);
    RelPosChkBx.SetCaption("Display &relative position");
    // The relative position is not offered while a header or footer is being edited.
    RelPosChkBx.SetEnabled(doc.EditedHeaderFooter == nullptr);
    place(NoteRefLbl, 222, 74, 120, 16);
    NoteRefLbl.SetCaption("&Reference to:");
    place(NoteRefCmbBx, 222, 92, 120, 21);
    // With a plain drop-down list the user can't type a text of his own, so the index stays one of
    // the two items: 0 for footnotes, 1 for endnotes. The same numbers index notes_.
    NoteRefCmbBx.Style = TComboBoxStyle::csDropDownList;
    NoteRefCmbBx.AddItem("footnote");
    NoteRefCmbBx.AddItem("endnote");
    NoteRefCmbBx.SetItemIndex(0);
    // Changing the kind also changes which list ChosenNote reads, so OK has to be worked out
    // again: one kind may have a selected note and the other none.
    NoteRefCmbBx.OnChange = [this](TComboBox&) {
        ShowNoteKind();
        UpdateOkButton();
    };
    place(NoteRefInsFormattedChkBx, 222, 124, 126, 18);
    NoteRefInsFormattedChkBx.SetCaption("Insert for&matted");
    // The starting value for a new field. For existing fields ShowNote replaces it with what the
    // first field's instruction says.
    NoteRefInsFormattedChkBx.SetChecked(true);
    place(NoteRefInsHLinkChkBx, 222, 146, 126, 18);
    NoteRefInsHLinkChkBx.SetCaption("Insert as &hyperlink");
    place(WhichNoteLbl, 352, 74, 138, 16);
    // Both lists lie on the same spot and ShowNoteKind shows one of them. A click may give the
    // first selection, so OK is checked again.
    for (TListBox* list : {&FootnoteLstBx, &EndnoteLstBx}) {
        place(*list, 352, 92, 138, 170);
        list->OnClick = [this](TListBox&) { UpdateOkButton(); };
    }
    // Has to come before ChooseRow, whose update of the OK button looks into notes_.
    FillNotes(doc);

    for (const TChoice& c : Choices()) FieldLstBx.AddItem(c.Text);
    FieldLstBx.OnClick = [this](TListBox& sender) { ChooseRow(sender.ItemIndex()); };
    // The rows must stay in the order of kCaseSwitches, which is indexed by them.
    for (const char* c : {"Original case", "Uppercase", "Lowercase", "First capital", "Title case"})
        CaseLstBx.AddItem(c);
    CaseLstBx.SetItemIndex(0);
    // Remembers that the user picked a format, so that ChooseRow no longer puts page numbers and
    // page references back on the default numbering.
    NumFmtLstBx.OnClick = [this](TListBox&) { numberClicked_ = true; };
    // The samples are the language's text, drawn in its character set.
    for (TListBox* list : {&DateFmtLstBx, &TimeFmtLstBx}) {
        // The items are kept in UTF-8 and turned into UTF-16 here, so the sample is drawn as
        // Unicode text with the font for the language rather than with the list's own font.
        list->OnDrawItem = [this](TListBox& sender, HDC dc, int row, const RECT& rect, bool) {
            SelectObject(dc, sampleFont_.ForLanguage(formats_.Language));
            WideString text;
            qrv::DecodeUtf8(sender.Item(row), text, u'?');
            ExtTextOutW(dc, rect.left + 2, rect.top, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
        };
    }
    const std::unique_ptr<TStringList> times = formats_.GetFormatList(TLangDateTimeFormatInfo::flTimes, true);
    // The moment is taken once, so all the time samples show the same time.
    const TDateTime now = Now();
    for (Integer i = 0; i < times->Count(); ++i) {
        // The object slot carries the format's index as a number, not a pointer to anything. It is
        // stored with the list item, and ShowPicture and Instruction later use it to get the
        // picture back from formats_.
        const std::intptr_t index = reinterpret_cast<std::intptr_t>(times->GetObject(i));
        TimeFmtLstBx.AddItem(FormatDateTimeForLanguage(times->Get(i), formats_.Language, now), index);
        if (index == formats_.DefaultTimeFormat) TimeFmtLstBx.SetItemIndex(static_cast<int>(i));
    }
    // The default format may be missing from the list; the first row is then chosen so that a new
    // field still gets a picture.
    if (TimeFmtLstBx.ItemIndex() < 0 && TimeFmtLstBx.Count() > 0) TimeFmtLstBx.SetItemIndex(0);

    // The styles by name; the first heading style chosen at first.
    std::vector<const TStyle*> styles;
    // Without a style list the vector stays empty, and so does the list box.
    if (doc.Styles)
        for (Integer i = 0; i < doc.Styles->Count(); ++i) styles.push_back(doc.Styles->Get(i));
    // Sorted without regard to case. The row in StyleLstBx is therefore not the style's index in
    // the document, and later code finds styles by name.
    std::sort(styles.begin(), styles.end(),
              [](const TStyle* a, const TStyle* b) { return CompareText(a->DisplayName, b->DisplayName) < 0; });
    for (const TStyle* s : styles) {
        if (s->BuiltInId == 1) StyleLstBx.SetItemIndex(StyleLstBx.Count());
        StyleLstBx.AddItem(s->DisplayName);
    }
    if (StyleLstBx.ItemIndex() < 0 && StyleLstBx.Count() > 0) StyleLstBx.SetItemIndex(0);
    doc.UpdateFieldIndex();
    for (Integer i = 0; i < doc.BookmarkNames.Count(); ++i) BookmarkLstBx.AddItem(WideToUtf8(doc.BookmarkNames.Get(i)));
    if (BookmarkLstBx.Count() > 0) BookmarkLstBx.SetItemIndex(0);

    for (TListBox* list : {&FieldLstBx, &CaseLstBx, &NumFmtLstBx, &DateFmtLstBx, &TimeFmtLstBx, &StyleLstBx,
                           &BookmarkLstBx, &FootnoteLstBx, &EndnoteLstBx})
        AcceptOnDoubleClick(*list);
    // Starts on the row of the last OK, or 0 before there was one. The clamp keeps it within the
    // table. ShowFields chooses another row afterwards when existing fields are edited.
    ChooseRow(std::clamp(lastFieldRow, 0, static_cast<int>(Choices().size()) - 1));
    // Centred on the primary screen. On a screen 1920 wide, a form 500 wide gets its left edge at
    // 710.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Fills the date list anew, because the samples depend on the moment the row stands for. The
// chosen format is carried over by its index, not by its row or its text, both of which may
// change.
void TFieldForm::ShowDates(int row) {
    // The creation, save and print rows show their own date (today when
    // it is not set), the others today.
    const TChoice& c = Choices()[static_cast<std::size_t>(row)];
    TDateTime moment = Now();
    if (c.Type == ftCREATEDATE && dates_[0] != 0) moment = dates_[0];
    if (c.Type == ftSAVEDATE && dates_[1] != 0) moment = dates_[1];
    if (c.Type == ftPRINTDATE && dates_[2] != 0) moment = dates_[2];
    // Must be read before Clear, which drops the selection and the stored indexes. With nothing
    // selected yet, the default date format is looked for.
    const int chosen = DateFmtLstBx.ItemIndex();
    const std::intptr_t keep = chosen >= 0 ? DateFmtLstBx.Object(chosen) : formats_.DefaultDateFormat;
    DateFmtLstBx.Clear();
    const std::unique_ptr<TStringList> dates = formats_.GetFormatList(TLangDateTimeFormatInfo::flDates, true, moment);
    for (Integer i = 0; i < dates->Count(); ++i) {
        const std::intptr_t index = reinterpret_cast<std::intptr_t>(dates->GetObject(i));
        DateFmtLstBx.AddItem(FormatDateTimeForLanguage(dates->Get(i), formats_.Language, moment), index);
        if (index == keep) DateFmtLstBx.SetItemIndex(static_cast<int>(i));
    }
    // The format to keep may not be in the new list; the first row then takes its place.
    if (DateFmtLstBx.ItemIndex() < 0 && DateFmtLstBx.Count() > 0) DateFmtLstBx.SetItemIndex(0);
}

// Brings the whole form in line with one row of the table, both for a click and for a call from
// the constructor or ShowFields. A row outside the table, such as -1 when nothing is selected,
// changes nothing.
void TFieldForm::ChooseRow(int row) {
    if (row < 0 || row >= static_cast<int>(Choices().size())) return;
    // Comes first because ShowNoteKind and UpdateOkButton, called below, read the row back from
    // the list through Row().
    if (FieldLstBx.ItemIndex() != row) FieldLstBx.SetItemIndex(row);
    const TChoice& c = Choices()[static_cast<std::size_t>(row)];
    DescLbl.SetCaption(AnsiString(c.Description) + ".");
    // The flag is a negative one: rows without foNoCase offer the case list.
    const bool hasCase = (c.Options & foNoCase) == 0;
    FormatLbl.SetVisible(hasCase);
    CaseLstBx.SetVisible(hasCase);
    // Each pair is set visible or hidden on each call, so what the previous row showed goes away.
    // A row can have several of the flags: a page reference shows both numbers and bookmarks.
    const std::pair<Word, std::pair<TLabel*, TListBox*>> lists[] = {{foNumber, {&NumFmtLbl, &NumFmtLstBx}},
                                                                   {foDate, {&DateFmtLbl, &DateFmtLstBx}},
                                                                   {foTime, {&TimeFmtLbl, &TimeFmtLstBx}},
                                                                   {foStyle, {&StyleLbl, &StyleLstBx}},
                                                                   {foBookmark, {&BookmarkLbl, &BookmarkLstBx}}};
    for (const auto& [flag, controls] : lists) {
        const bool shown = (c.Options & flag) != 0;
        controls.first->SetVisible(shown);
        controls.second->SetVisible(shown);
    }
    // A page reference has no case: its numbers take the case list's place
    // beside its bookmarks.
    if (c.Type == ftPAGEREF) {
        NumFmtLbl.SetBounds(ScaleDesign(222), ScaleDesign(74), ScaleDesign(120), ScaleDesign(16));
        NumFmtLstBx.SetBounds(ScaleDesign(222), ScaleDesign(92), ScaleDesign(120), ScaleDesign(120));
    } else {
        // The same two controls serve all rows, so their usual place has to be restored after a
        // page reference has moved them.
        NumFmtLbl.SetBounds(ScaleDesign(352), ScaleDesign(74), ScaleDesign(138), ScaleDesign(16));
        NumFmtLstBx.SetBounds(ScaleDesign(352), ScaleDesign(92), ScaleDesign(138), ScaleDesign(120));
    }
    const bool search = (c.Options & foSearchDirection) != 0;
    SearchLbl.SetVisible(search);
    SearchFromTopRadBtn.SetVisible(search);
    SearchFromBottomRadBtn.SetVisible(search);
    HyperlinkChkBx.SetVisible(c.Type == ftPAGEREF);
    RelPosChkBx.SetVisible(c.Type == ftPAGEREF);
    const bool note = c.Type == ftNOTEREF;
    for (TControl* control : std::initializer_list<TControl*>{&NoteRefLbl, &NoteRefCmbBx, &NoteRefInsFormattedChkBx,
                                                              &NoteRefInsHLinkChkBx, &WhichNoteLbl})
        control->SetVisible(note);
    // Called for other types too, since it is also what hides the two note lists.
    ShowNoteKind();

    // "Use Default Numbering" belongs to page numbers and page references,
    // chosen there unless the user picked a format.
    const int numberRow = NumFmtLstBx.ItemIndex();
    const bool withDefault = TakesDefaultNumbering(c.Type);
    // The count tells whether the list has the right form: 0 at the first call, otherwise 5 or 6.
    // It is refilled only on a change, so moving between rows of the same form leaves the
    // selection alone.
    if (NumFmtLstBx.Count() != (withDefault ? 6 : 5)) {
        NumFmtLstBx.Clear();
        for (const char* n : {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...", "A, B, C, D, E, ...",
                              "i, ii, iii, iv, v, ...", "I, II, III, IV, V, ..."})
            NumFmtLstBx.AddItem(n);
        if (withDefault) NumFmtLstBx.AddItem(kUseDefaultNumbering);
        // Puts back the row read before Clear if the new list still has it. Row 2 stays 2; row 5,
        // the default numbering, is not below 5 in the shorter list and becomes 0.
        NumFmtLstBx.SetItemIndex(numberRow >= 0 && numberRow < NumFmtLstBx.Count() ? numberRow : 0);
    }
    // Row 5 is the sixth item, which exists here because withDefault made the list six long above.
    if (withDefault && !numberClicked_) NumFmtLstBx.SetItemIndex(5);
    if (NumFmtLstBx.ItemIndex() < 0) NumFmtLstBx.SetItemIndex(0);
    // Date samples are rebuilt even between two date rows, because creation, save and print dates
    // differ.
    if (c.Options & foDate) ShowDates(row);
    UpdateOkButton();
}

// Enables OK when the current row has what its instruction needs. It has to be called after
// anything that changes the row, the kind of note or the selected note.
void TFieldForm::UpdateOkButton() {
    TDlgButton* ok = Buttons->Buttons[0];
    if (!ok || Row() < 0) return;
    const TChoice& c = Choices()[static_cast<std::size_t>(Row())];
    // A page reference needs a bookmark to point to, a note reference a
    // note (unless several fields keep each their own).
    bool enabled = !(c.Options & foBookmark) || BookmarkLstBx.Count() > 0;
    // This replaces the result above for note references. With several fields no note need be
    // chosen, because Instruction then keeps the bookmark each field already has.
    if (c.Type == ftNOTEREF) enabled = severalFields_ || ChosenNote() != nullptr;
    ok->SetEnabled(enabled);
}

// Fills notes_ and the two list boxes in step, so a row in a list is the index of its reference in
// notes_. It adds without clearing, so a second call would list the notes twice. The pointers
// belong to the document.
void TFieldForm::FillNotes(TDoc& doc) {
    doc.UpdateFieldIndex();
    // The references are gathered first and their texts built afterwards, so ObjectList is not
    // being walked while NoteListText queries the document.
    std::vector<TField*> references;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkNoteReference && f->Note) references.push_back(f);
    for (TField* reference : references) {
        // The numbers 0 and 1 must match the rows of NoteRefCmbBx, by which ChosenNote picks the
        // list.
        const int kind = reference->Note->NoteKind == nkEndnote ? 1 : 0;
        notes_[kind].push_back(reference);
        (kind == 1 ? EndnoteLstBx : FootnoteLstBx).AddItem(NoteListText(doc, *reference));
    }
}

void TFieldForm::ShowNoteKind() {
    // Row() can be -1, so it is tested before the table is indexed.
    const bool note = Row() >= 0 && Choices()[static_cast<std::size_t>(Row())].Type == ftNOTEREF;
    const bool endnotes = NoteRefCmbBx.ItemIndex() == 1;
    WhichNoteLbl.SetCaption(endnotes ? "Select end&note:" : "Select foot&note:");
    FootnoteLstBx.SetVisible(note && !endnotes);
    EndnoteLstBx.SetVisible(note && endnotes);
}

// Null when nothing is selected in the list of the current kind. Callers take that to mean that a
// field's present bookmark is to be kept.
TField* TFieldForm::ChosenNote() const {
    const int kind = NoteRefCmbBx.ItemIndex() == 1 ? 1 : 0;
    const int row = NoteList().ItemIndex();
    return row >= 0 && row < static_cast<int>(notes_[kind].size()) ? notes_[kind][static_cast<std::size_t>(row)]
                                                                    : nullptr;
}

// Sets the note controls from existing fields. The check boxes follow the first field, while a
// note is selected only if the fields all name the same bookmark, compared without regard to case.
void TFieldForm::ShowNote(const std::vector<WideString>& instructions) {
    bool hyperlink = false, formatted = false;
    AnsiString common;
    bool same = true;
    for (std::size_t i = 0; i < instructions.size(); ++i) {
        bool h = false, f = false;
        AnsiString bookmark;
        ParseNoteRefInstruction(WideToUtf8(instructions[i]), h, f, bookmark);
        if (i == 0) {
            hyperlink = h;
            formatted = f;
            common = bookmark;
        } else {
            same = same && CompareText(bookmark, common) == 0;
        }
    }
    NoteRefInsFormattedChkBx.SetChecked(formatted);
    NoteRefInsHLinkChkBx.SetChecked(hyperlink);
    // Both selections are cleared first. If no note is found below, they stay empty and
    // Instruction leaves each field its own bookmark.
    FootnoteLstBx.SetItemIndex(-1);
    EndnoteLstBx.SetItemIndex(-1);
    if (same && !common.empty()) {
        // The note whose reference mark lies in a bookmark of that name.
        doc_.UpdateFieldIndex();
        for (TField* b : doc_.ObjectList) {
            if (b->Kind != fkBookmark || CompareText(WideToUtf8(b->Instruction), common) != 0) continue;
            for (int kind = 0; kind < 2; ++kind)
                for (std::size_t i = 0; i < notes_[kind].size(); ++i) {
                    const TDocRange& mark = notes_[kind][i]->Range;
                    // The mark must lie wholly within the bookmark; shared ends are allowed. In
                    // one paragraph, a bookmark from 10 to 14 matches a mark from 11 to 12 or from
                    // 13 to 14, but not one from 14 to 15.
                    if (CompareDocPositions(b->Range.Start, mark.Start) > 0 ||
                        CompareDocPositions(mark.End, b->Range.End) > 0)
                        continue;
                    // The kind is set along with the row, because ChosenNote reads only the list
                    // of the kind shown in the combo box.
                    NoteRefCmbBx.SetItemIndex(kind);
                    (kind == 1 ? EndnoteLstBx : FootnoteLstBx).SetItemIndex(static_cast<int>(i));
                }
        }
    }
    // Called outright, so the right list and the state of OK do not depend on whether setting the
    // combo box from code runs OnChange.
    ShowNoteKind();
    UpdateOkButton();
}

// Returns the name of a bookmark around the note's reference mark. An existing one that covers the
// mark is used again; otherwise a new one is added, which changes the document. A second call for
// the same note finds the bookmark made by the first.
AnsiString EnsureNoteBookmark(TDoc& doc, TField& noteReference) {
    doc.UpdateFieldIndex();
    // A copy, so the positions used below do not change with the reference's own range while the
    // bookmark is added.
    const TDocRange mark = noteReference.Range;
    std::vector<WideString> names;
    for (TField* f : doc.ObjectList) {
        if (f->Kind != fkBookmark) continue;
        if (CompareDocPositions(f->Range.Start, mark.Start) <= 0 && CompareDocPositions(mark.End, f->Range.End) <= 0)
            return WideToUtf8(f->Instruction);
        // When the loop ends without returning, this holds the names of all bookmarks, which the
        // search for a free name needs.
        names.push_back(f->Instruction);
    }
    AnsiString name;
    // Takes the lowest free number, without regard to case: with "_Ref1" and "_ref2" present the
    // result is "_Ref3". The loop ends because the list of names is finite.
    for (int n = 1;; ++n) {
        name = Format("_Ref%d", n);
        const auto taken = [&name](const WideString& other) { return CompareText(WideToUtf8(other), name) == 0; };
        if (std::none_of(names.begin(), names.end(), taken)) break;
    }
    // Adding the bookmark works on the selection, so the user's selection and caret are saved here
    // and put back afterwards. Without this the cursor would be left at the note's mark.
    TPooledFragment selection;
    selection->Assign(*doc.Selection);
    const TDocPosition caret = doc.Caret;
    doc.Select(mark.Start.Par, mark.Start.Offset, mark.End.Par, mark.End.Offset, slNoUIUpdate);
    doc.PerformOperation(otAddBookmark, {&name});
    doc.Selection->Assign(*selection);
    doc.SelectionChanged();
    doc.Caret = caret;
    return name;
}

// Makes a double click in the list act as OK. The test of the button matters: without it a double
// click could accept the dialog while OK is disabled, for example a page reference with no
// bookmarks.
void TFieldForm::AcceptOnDoubleClick(TListBox& list) {
    list.OnDblClick = [this](TListBox& sender) {
        if (Buttons->Buttons[0] && Buttons->Buttons[0]->Enabled()) DlgButtonClick(sender);
    };
}

// Loads existing fields of one type into the form; false if there are none or the type has no row.
// The row is chosen first, since ChooseRow refills lists and sets defaults that the fields' own
// values must then replace.
bool TFieldForm::ShowFields(Byte type, const std::vector<WideString>& instructions) {
    if (instructions.empty()) return false;
    const WideString& first = instructions.front();
    // The row of the type; the file name, file size and style reference
    // rows with a variant switch are chosen by the first field having it.
    int row = -1;
    for (std::size_t i = 0; i < Choices().size(); ++i) {
        const TChoice& c = Choices()[i];
        if (c.Type != type) continue;
        if (row < 0) row = static_cast<int>(i);
        // A file name field with "\p" first gets row 6 for its type and is then moved to row 7,
        // whose variant it has. Without the switch it stays on 6.
        if (*c.Variant && HasSwitch(first, Utf8ToWide(c.Variant).c_str())) row = static_cast<int>(i);
    }
    if (row < 0) return false;
    ChooseRow(row);
    const TChoice& c = Choices()[static_cast<std::size_t>(row)];
    if (c.Options & foStyle) {
        // The style only when every field names the same one.
        AnsiString common;
        bool same = true;
        for (std::size_t i = 0; i < instructions.size(); ++i) {
            Integer index = -1;
            bool number = false;
            AnsiString name;
            ParseStyleRefInstruction(styles_, instructions[i], index, number, name);
            // A style found in the document is compared by its display name, so fields that refer
            // to it in different ways still count as naming the same one.
            if (index >= 0) name = styles_->Get(index)->DisplayName;
            if (i == 0) common = name;
            else same = same && CompareText(name, common) == 0;
        }
        int styleRow = -1;
        for (int i = 0; same && i < StyleLstBx.Count() && styleRow < 0; ++i)
            if (CompareText(StyleLstBx.Item(i), common) == 0) styleRow = i;
        // Stays -1 when the fields differ or the style is not listed. Instruction reads that as
        // leaving each field its own style.
        StyleLstBx.SetItemIndex(styleRow);
        if (HasSwitch(first, u"\\l")) SearchFromBottomRadBtn.Select();
        else SearchFromTopRadBtn.Select();
    }
    if (c.Type == ftPAGEREF) {
        bool hyperlink = false, relative = false;
        AnsiString common;
        bool same = true;
        for (std::size_t i = 0; i < instructions.size(); ++i) {
            bool h = false, p = false;
            AnsiString bookmark;
            ParsePageRefInstruction(instructions[i], h, p, bookmark);
            if (i == 0) {
                hyperlink = h;
                relative = p;
                common = bookmark;
            } else {
                same = same && bookmark == common;
            }
        }
        HyperlinkChkBx.SetChecked(hyperlink);
        RelPosChkBx.SetChecked(relative);
        // Nothing is selected when the fields differ or their bookmark is not in the list; each
        // field then keeps the bookmark it has. Unlike styles, bookmarks are compared here with
        // regard to case.
        BookmarkLstBx.SetItemIndex(same ? ListRowOf(BookmarkLstBx, common) : -1);
    }
    if (c.Type == ftNOTEREF) {
        // Must be set before ShowNote, which ends by updating OK, and that update reads this flag.
        severalFields_ = instructions.size() > 1;
        ShowNote(instructions);
    }
    // With several fields, the picture, number format and case shown are those of the first.
    ShowPicture(c, first);
    ShowNumberAndCase(c, WideToUtf8(first));
    return true;
}

void TFieldForm::ShowPicture(const TChoice& c, const WideString& instruction) {
    TListBox* pictures = (c.Options & foDate) ? &DateFmtLstBx : (c.Options & foTime) ? &TimeFmtLstBx : nullptr;
    if (!pictures) return;
    const AnsiString picture = GetDatePicture(instruction);
    // A field without a picture leaves the list on the format already chosen.
    if (picture.empty()) return;
    // A picture is found as stored or as the field keeps it (expanded).
    for (int i = 0; i < pictures->Count(); ++i) {
        // The index stored with the row leads back to the picture. Both forms are tried because
        // Instruction writes the expanded one, which can differ from the picture in the list.
        const AnsiString stored = formats_.Format(static_cast<Integer>(pictures->Object(i)));
        if (stored == picture || ExpandDateFormatTokens(stored) == picture) pictures->SetItemIndex(i);
    }
}

// Reads the format switches back into the lists, the reverse of what Instruction writes from them.
void TFieldForm::ShowNumberAndCase(const TChoice& c, const AnsiString& instruction) {
    if (c.Options & foNumber) {
        const int number = FirstContained(instruction, kNumberSwitches, 1);
        if (number >= 0) {
            // A format found in the field counts as the user's choice, so a later change of row
            // does not reset it to the default numbering.
            numberClicked_ = true;
            NumFmtLstBx.SetItemIndex(number);
        } else {
            NumFmtLstBx.SetItemIndex(TakesDefaultNumbering(c.Type) ? 5 : 0);
        }
    }
    if ((c.Options & foNoCase) == 0) {
        const int caseRow = FirstContained(instruction, kCaseSwitches, 1);
        // Without a case switch the list keeps its present row, which is "Original case" from the
        // constructor when the form has just opened.
        if (caseRow >= 0) CaseLstBx.SetItemIndex(caseRow);
    }
}

// Builds the instruction without the name of the field type, which the caller gets separately as
// the kind. For the current page number with capital roman numerals the result is "\* ROMAN \*
// MERGEFORMAT". Where nothing is selected for style, bookmark or note, the value comes from the
// old instruction, so several fields can be changed together without losing their own targets. For
// a note reference it may add a bookmark to the document, so it should not be called merely to
// look.
AnsiString TFieldForm::Instruction(const WideString& oldInstruction) {
    const int row = Row();
    if (row < 0) return AnsiString();
    const TChoice& c = Choices()[static_cast<std::size_t>(row)];
    std::vector<AnsiString> parts;
    if (*c.Variant) parts.push_back(c.Variant);
    const auto chosenText = [](const TListBox& list) {
        return list.ItemIndex() >= 0 ? list.Item(list.ItemIndex()) : AnsiString();
    };
    if (c.Options & foStyle) {
        AnsiString style = chosenText(StyleLstBx);
        // No style is selected, so the field's own is kept. No style list is passed to the parser;
        // only the name it reads from the instruction is used.
        if (StyleLstBx.ItemIndex() < 0) {
            Integer index = -1;
            bool number = false;
            ParseStyleRefInstruction(nullptr, oldInstruction, index, number, style);
        }
        if (!style.empty()) parts.push_back(Quoted(style));
    }
    if ((c.Options & foSearchDirection) && SearchFromBottomRadBtn.Checked()) parts.push_back("\\l");
    if (c.Options & foBookmark) {
        AnsiString bookmark = chosenText(BookmarkLstBx);
        // The same rule for bookmarks: without a selection the old instruction supplies the name.
        // If that has none either, the argument is left out.
        if (BookmarkLstBx.ItemIndex() < 0) {
            bool hyperlink = false, relative = false;
            ParsePageRefInstruction(oldInstruction, hyperlink, relative, bookmark);
        }
        if (!bookmark.empty()) parts.push_back(Quoted(bookmark));
    }
    if (c.Type == ftPAGEREF) {
        if (HyperlinkChkBx.Checked()) parts.push_back("\\h");
        if (RelPosChkBx.Checked()) parts.push_back("\\p");
    }
    if (c.Type == ftNOTEREF) {
        AnsiString bookmark;
        if (TField* note = ChosenNote()) {
            // Called once for each field. The first call may create the bookmark, and the
            // following ones find it, so all the fields end up sharing it.
            bookmark = EnsureNoteBookmark(doc_, *note);
        } else {
            bool hyperlink = false, formatted = false;
            ParseNoteRefInstruction(WideToUtf8(oldInstruction), hyperlink, formatted, bookmark);
        }
        if (!bookmark.empty()) parts.push_back(Quoted(bookmark));
        if (NoteRefInsFormattedChkBx.Checked()) parts.push_back("\\f");
        if (NoteRefInsHLinkChkBx.Checked()) parts.push_back("\\h");
    }
    const TListBox* pictures = (c.Options & foDate) ? &DateFmtLstBx : (c.Options & foTime) ? &TimeFmtLstBx : nullptr;
    if (pictures && pictures->ItemIndex() >= 0) {
        // The order matters: the picture is expanded, then escaped as a field argument, and the
        // quotes go round it last so that the escaping does not touch them.
        const AnsiString picture =
            ExpandDateFormatTokens(formats_.Format(static_cast<Integer>(pictures->Object(pictures->ItemIndex()))));
        parts.push_back("\\@ " + Quoted(WideToUtf8(EscapeFieldArgument(Utf8ToWide(picture)))));
    }
    // Row 0 must not get through here, as its entry in kCaseSwitches is null and can't be appended
    // to a string.
    if ((c.Options & foNoCase) == 0 && CaseLstBx.ItemIndex() > 0)
        parts.push_back(AnsiString("\\* ") + kCaseSwitches[CaseLstBx.ItemIndex()]);
    // Row 5, the default numbering, is expressed by writing no switch, and the bound also keeps it
    // from reading past the five entries.
    if ((c.Options & foNumber) && NumFmtLstBx.ItemIndex() >= 0 && NumFmtLstBx.ItemIndex() < 5)
        parts.push_back(AnsiString("\\* ") + kNumberSwitches[NumFmtLstBx.ItemIndex()]);
    parts.push_back("\\* MERGEFORMAT");
    AnsiString out;
    for (const AnsiString& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

// The base class handles the click and sets ModalResult. An OK, which is 1, is taken back to 0
// when no field is selected, so the dialog stays open; other results pass unchanged.
void TFieldForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && Row() < 0) ModalResult = 0;
}

// Runs the dialog for a new field, with kind 255, or for existing fields of the given kind. Kind
// and instructions are replaced only on OK. A kind that has no row returns false without showing
// the dialog.
bool ExecuteFieldDialog(TDoc& doc, const TLangDateTimeFormatInfo& formats, Byte& kind,
                        std::vector<WideString>& instructions) {
    // A new field comes without an instruction. The empty entry gives the loop at the end
    // something to fill, and it stays in the list even if the dialog is cancelled.
    if (instructions.empty()) instructions.emplace_back();
    auto form = std::make_unique<TFieldForm>(doc, formats);
    if (kind != 255 && !form->ShowFields(kind, instructions)) return false;
    if (form->ShowModal() != 1 || form->Row() < 0) return false;
    // Remembered only after OK, so a cancelled dialog does not change where the next one starts.
    lastFieldRow = form->Row();
    kind = TFieldForm::Choices()[static_cast<std::size_t>(lastFieldRow)].Type;
    // The controls are read after the dialog has closed, so the form must still exist here. Each
    // field passes in its own old instruction, from which it keeps the values the dialog left
    // open.
    for (WideString& instruction : instructions) instruction = Utf8ToWide(form->Instruction(instruction));
    return true;
}
