// The Index dialog.

#include "dialogs/fields/IndexFrm.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/layout/PaintSupport.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Lets the user set the options of an INDEX field and shows a live preview of the result.
// ExecuteIndexDialog parses the instruction into TIndexOptions, the form edits its copy in Data,
// and OK writes a new instruction from it. Control events go to the form manager, which is given
// GetDataFromControls to fill Data and SetDataToControls to show it and redraw the preview.
// Painting loads a generated sample into a scratch document, builds a real index there with the
// same instruction builder and draws its first page, so preview and field follow the same options.
WideString IndexArgument(const std::string& text) { return u"\"" + Utf8ToWide(text) + u"\""; }

// The preview's sample: pages of text, each with a few index entries.
constexpr int kIndexSamplePages = 25;
// A colon parts a main entry from its subentry, so the two Cherry entries share one heading and
// let the indented and run-in types look different.
const char* const kIndexSampleEntries[] = {"Apple",        "Banana", "Cherry:Sour", "Cherry:Sweet", "Fig",
                                      "Fruit:Stone",  "Grape",  "Lemon",       "Mango",        "Orange",
                                      "Pear",         "Plum",   "Quince",      "Raspberry",    "Strawberry"};
// Where the preview's page is drawn in the picture and its margins.
constexpr int kIndexPreviewInset = 10;
// In twips, 1440 to the inch: a tenth of an inch. It serves both as page margin and as the gap
// between columns.
constexpr Integer kIndexPreviewMargin = 144;
// In twips, 22 inches, tall enough for a long index on one page. At 96 pixels per inch it makes
// 2112 pixels, and with the inset of 10 the preview scrolls over 2122.
constexpr Integer kIndexPreviewPageHeight = 31680;

std::string SampleRtf() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24";
    constexpr int entryCount = static_cast<int>(std::size(kIndexSampleEntries));
    for (int page = 0; page < kIndexSamplePages; ++page) {
        rtf += "\\pard Page text";
        for (int k = 0; k < 3; ++k) {
            // Spreads the entries evenly: page 0 takes entries 0, 5 and 10 (Apple, Fruit:Stone,
            // Pear), page 1 takes 7, 12 and 2. Over the 25 pages each entry comes up on five of
            // them, so the index has several page numbers per entry.
            const int entry = (page * 7 + k * 5) % entryCount;
            rtf += std::string(" word{\\field{\\*\\fldinst XE \"") + kIndexSampleEntries[entry] + "\"}{\\fldrslt }}";
        }
        // The bookmark opened here closes three pages later, and the \r switch makes Orchard show
        // that span as a page range. The doubled backslashes are RTF's escape for a single one in
        // the field's instruction.
        if (page == 3) rtf += "{\\*\\bkmkstart range}spanning{\\field{\\*\\fldinst XE \"Orchard\" \\\\r range}{\\fldrslt }}";
        // The \t switch gives a cross-reference in place of a page number.
        if (page == 5) rtf += "{\\field{\\*\\fldinst XE \"Peach\" \\\\t \"see Plum\"}{\\fldrslt }}";
        if (page == 6) rtf += "{\\*\\bkmkend range}";
        rtf += page + 1 < kIndexSamplePages ? "\\page\\par" : "\\par";
    }
    // Adds an empty paragraph after the sample, the place where MakeIndexPreview builds the index.
    return rtf + "\\pard\\par}";
}

}  // namespace

// Fills the scratch document with nothing but the index that the instruction yields for the
// sample. The width is in twips; when the sample cannot be loaded, the function returns early.
void MakeIndexPreview(TDoc& scratch, const WideString& instruction, Integer width) {
    const std::string rtf = SampleRtf();
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    // Points into the local string, which therefore has to live until Load has returned.
    opening.Data = reinterpret_cast<const Byte*>(rtf.data());
    opening.DataSize = static_cast<Cardinal>(rtf.size());
    if (!scratch.Load(opening)) return;
    scratch.UpdateSectionRanges();
    if (TSection* section = scratch.GetSectionOfPar(0)) {
        TPageParams& page = section->PageParams;
        // Narrower previews are laid out one inch wide, so that the columns keep some room between
        // the margins.
        page.PageWidth = std::max<Integer>(width, 1440);
        page.PageHeight = kIndexPreviewPageHeight;
        page.LeftMargin = page.RightMargin = page.BottomMargin = kIndexPreviewMargin;
        page.TopMargin = 0;
    }
    // The index goes into the last paragraph; the sample before it goes.
    const Integer last = scratch.GetStoryLastPar(stMain);
    scratch.SetCaretAt(last, 0, -1, 0);
    WideString built = instruction;
    // Must run while the sample still exists: the entries and their page numbers are taken from
    // its pages.
    scratch.PerformOperation(otBuildIndex, {&built});
    scratch.RunOperation(0, false, [&] {
        TDocPosition start, end;
        MakeDocPosition(0, 0, start);
        // The index begins at paragraph last, whose number still holds because nothing before it
        // has changed; deleting up to its start removes exactly the sample.
        MakeDocPosition(last, 0, end);
        scratch.DeleteRanges(nullptr, start, end, 0);
    });
    // The index's columns preview as equal ones with the margins' gap
    // between them.
    scratch.UpdateSectionRanges();
    TDocRange whole;
    MakeDocRange(0, 0, scratch.GetStoryLastPar(stMain), 0, whole);
    for (TSection* section : scratch.GetSectionsInRange(whole)) {
        if (section->Format.ColumnCount <= 1) continue;
        TSectionFormat format = section->Format;
        format.EqualColumns = 1;
        format.ColumnSpacing = kIndexPreviewMargin;
        TDocRange range;
        // An empty range at the section's first paragraph is enough to name the section to format.
        MakeDocRange(section->FirstPar, 0, section->FirstPar, 0, range);
        scratch.PerformOperation(otFormatSections, {&range, &format});
    }
}

// Writes the switches the options ask for. Two columns, headings, tabbed page numbers with leader
// 1 and language 1033 give INDEX \c "2" \h "A" \e, a quoted tab, then \y2 \z "1033". Columns of 0
// (Auto) leave \c out, and run-in leaves out the tab and leader, whatever Data holds for them.
WideString BuildIndexInstruction(const TIndexOptions& options, bool columnsAllowed) {
    WideString instruction = u"INDEX";
    if (columnsAllowed && options.Columns > 0) instruction += u" \\c " + IndexArgument(std::to_string(options.Columns));
    if (options.Headings) instruction += u" \\h \"A\"";
    if (options.RunIn) instruction += u" \\r";
    else if (options.TabPageNumbers)
        instruction += u" \\e \"\t\" \\y" + Utf8ToWide(std::to_string(1 + options.Leader));
    instruction += u" \\z " + IndexArgument(std::to_string(options.Language));
    return instruction;
}

TIndexForm::TIndexForm(const TIndexOptions& options, bool columnsAllowed, Integer sectionColumns)
    : TStdDlgForm(520, 212),
      Data(options),
      columnsAllowed_(columnsAllowed),
      sectionColumns_(std::max<Integer>(sectionColumns, 1)) {
    SetCaption("Index");
    SetHelpTopic(37655);
    // Cleared so that a column count from the parsed instruction is not carried along where
    // columns may not be set.
    if (!columnsAllowed_) Data.Columns = 0;
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(TypeLbl, 10, 12, 60, 16);
    TypeLbl.SetCaption("Type:");
    place(IndentedBtn, 74, 10, 100, 18);
    IndentedBtn.SetCaption("&indented");
    place(RunInBtn, 180, 10, 100, 18);
    RunInBtn.SetCaption("&run-in");
    typeGroup_ = {&IndentedBtn, &RunInBtn};
    for (TRadioButton* button : typeGroup_) {
        button->SetGroup(&typeGroup_);
        // A choice is the button turned on; the other turning off follows.
        button->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) Manager.ControlChanged(sender);
        };
    }
    place(AlignNumChkBx, 26, 38, 264, 18);
    AlignNumChkBx.SetCaption("Right-&align page numbers");
    // Each label stands just before its control, so its key reaches it.
    place(LeaderLbl, 26, 67, 86, 16);
    LeaderLbl.SetCaption("&Tab leader:");
    place(TabLeaderCmbBx, 114, 64, 110, 21);
    place(ColLbl, 10, 99, 100, 16);
    ColLbl.SetCaption("&Columns:");
    place(ColUpDnEdt, 114, 96, 70, 21);
    place(LangLbl, 10, 131, 100, 16);
    LangLbl.SetCaption("&Language:");
    place(LangCmbBx, 114, 128, 176, 21);
    place(HChkBx, 10, 160, 280, 18);
    HChkBx.SetCaption("Index &headings");
    place(PreviewLbl, 306, 12, 204, 16);
    PreviewLbl.SetCaption("Preview:");
    place(PreviewBox, 306, 30, 204, 147);
    // The picture is as tall as the sample's page.
    PreviewBox.SetContentHeight(MulDiv(kIndexPreviewPageHeight, ScreenPixelsPerInch(), 1440) + kIndexPreviewInset);
    PreviewBox.OnPaint = [this](HDC dc, const RECT& client, int top) { PaintPreview(dc, client, top); };

    // The leaders in the list's order with their codes.
    const std::pair<const char*, int> leaders[] = {{"(none)", 0}, {"_____", 3}, {"..........", 1}, {"----------", 2}};
    // The list's order differs from the codes, so each row carries its code and the code, not the
    // row number, is what Data.Leader is compared with and set from.
    for (const auto& [text, code] : leaders) TabLeaderCmbBx.AddItem(text, code);
    // The recent languages first, then every language; the instruction's
    // own language added under its name when missing.
    const TLangManager& languages = GetLangManager();
    for (LANGID lang : languages.History()) LangCmbBx.AddItem(languages.GetLanguageName(lang), lang);
    // Taken before the full list is added: the last recent row is the one drawn with the
    // separator. The handler captures it by value because it outlives the constructor.
    const int recent = LangCmbBx.Count();
    // Drawn as the other language lists draw theirs, with a line under the
    // recent languages in the dropped-down list.
    LangCmbBx.OnDrawItem = [recent](TComboBox& box, HDC dc, int index, const RECT& rect, bool isSelected) {
        TCanvas canvas(dc);
        canvas.Brush.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        canvas.Font.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        const bool separator = index == recent - 1 && box.DroppedDown();
        GetLangManager().DrawLanguageItem(static_cast<Cardinal>(box.Object(index)), canvas, separator, rect);
    };
    const TStringList& names = languages.Names();
    for (Integer i = 0; i < names.Count(); ++i)
        LangCmbBx.AddItem(names.Get(i), TLangManager::LangOfEntry(names, i));
    // Guarantees a row for the instruction's language, so SetDataToControls can select one.
    bool listed = false;
    for (int i = 0; i < LangCmbBx.Count() && !listed; ++i) listed = LangCmbBx.Object(i) == Data.Language;
    if (!listed) LangCmbBx.AddItem(languages.GetLanguageName(static_cast<Cardinal>(Data.Language)), Data.Language);
    for (TComboBox* box : {&TabLeaderCmbBx, &LangCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    LangCmbBx.DropDownCount = 12;
    for (TCheckBox* box : {&AlignNumChkBx, &HChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };

    // 0 columns is "Auto": as many as the section has.
    ColUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    ColUpDnEdt.Min = 0;
    ColUpDnEdt.Max = 4;
    ColUpDnEdt.Increment = 1;
    // Accepts "Auto" in any case as 0; false tells the edit that the text was not handled here.
    ColUpDnEdt.OnParseText = [](const AnsiString& text, Integer& value) {
        if (CompareText(text, "auto") != 0) return false;
        value = 0;
        return true;
    };
    // Stepping down to 0 would show the digit, so it is replaced by the word.
    ColUpDnEdt.OnStep = [](TUpDownEdit& edit) {
        if (edit.Value() == 0) edit.SetText("Auto");
    };
    ColUpDnEdt.Loaded();
    Manager.RegisterEdit(ColUpDnEdt);
    ColUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    ColLbl.SetEnabled(columnsAllowed_);
    ColUpDnEdt.SetEnabled(columnsAllowed_);
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    // The controls show Data once before the manager becomes active, so that filling them is not
    // taken for a change by the user.
    SetDataToControls();
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TIndexForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // While the columns are not valid nothing else is taken.
    if (columnsAllowed_) {
        // Without this return a half-typed column count would let the other controls change Data
        // while Columns stayed behind. When columns are not allowed the edit is not read and
        // Columns keeps the 0 from the constructor.
        if (!ColUpDnEdt.IsValueValid()) return;
        Data.Columns = ColUpDnEdt.Value();
    }
    // The type is taken from the button that reported, as a button reports when it is turned on;
    // any other sender leaves the type alone.
    if (sender == &IndentedBtn) Data.RunIn = 0;
    else if (sender == &RunInBtn) Data.RunIn = 1;
    // Read for run-in too, where the box is merely disabled: its state survives there and comes
    // back with the indented type.
    Data.TabPageNumbers = AlignNumChkBx.Checked() ? 1 : 0;
    Data.Headings = HChkBx.Checked() ? 1 : 0;
    // Taken when the list itself reports. A leader code from the instruction that has no row shows
    // as no selection and so stays in Data until the user picks another.
    if (sender == &TabLeaderCmbBx && TabLeaderCmbBx.ItemIndex() >= 0)
        Data.Leader = static_cast<Byte>(TabLeaderCmbBx.Object(TabLeaderCmbBx.ItemIndex()));
    if (sender == &LangCmbBx && LangCmbBx.ItemIndex() >= 0)
        Data.Language = static_cast<Integer>(LangCmbBx.Object(LangCmbBx.ItemIndex()));
}

void TIndexForm::SetDataToControls() {
    // The manager is switched off while controls are set, so their events do not feed back into
    // Data; its former state is put back because the constructor calls this before activation.
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    TRadioButton& type = Data.RunIn ? RunInBtn : IndentedBtn;
    if (!type.Checked()) type.Select();
    AlignNumChkBx.SetChecked(Data.TabPageNumbers != 0);
    AlignNumChkBx.SetEnabled(!Data.RunIn);
    // A leader needs a tab to fill, hence indented entries with right-aligned page numbers.
    const bool leader = !Data.RunIn && Data.TabPageNumbers;
    LeaderLbl.SetEnabled(leader);
    TabLeaderCmbBx.SetEnabled(leader);
    int leaderRow = -1;
    for (int i = 0; i < TabLeaderCmbBx.Count(); ++i)
        if (TabLeaderCmbBx.Object(i) == Data.Leader) leaderRow = i;
    if (TabLeaderCmbBx.ItemIndex() != leaderRow) TabLeaderCmbBx.SetItemIndex(leaderRow);
    // The manager can hold back this update, so that an edit the user is still typing in is not
    // rewritten.
    if (Manager.CanUpdateEdit(ColUpDnEdt)) {
        if (Data.Columns == 0) ColUpDnEdt.SetText("Auto");
        else ColUpDnEdt.SetValue(Data.Columns);
    }
    // Stops at the first match: a recent language is listed twice, and its row at the top is the
    // one selected.
    int langRow = -1;
    for (int i = 0; i < LangCmbBx.Count() && langRow < 0; ++i)
        if (LangCmbBx.Object(i) == Data.Language) langRow = i;
    if (LangCmbBx.ItemIndex() != langRow) LangCmbBx.SetItemIndex(langRow);
    HChkBx.SetChecked(Data.Headings != 0);
    Manager.Active = wasActive;
    PreviewBox.ScrollToTop();
    PreviewBox.Redraw();
}

// The scratch document does not have the real section's columns, so Auto is replaced by their
// number here: in a two-column section the preview gets \c "2" while Data keeps 0.
WideString TIndexForm::PreviewInstruction() const {
    TIndexOptions shown = Data;
    if (shown.Columns == 0 && sectionColumns_ > 1) shown.Columns = sectionColumns_;
    return BuildIndexInstruction(shown, columnsAllowed_);
}

// Builds a new scratch document at each paint, so nothing has to be kept in step with Data. The
// argument top is how far the picture is scrolled and moves the page up by that much.
void TIndexForm::PaintPreview(HDC dc, const RECT& client, int top) {
    qrv::FillSolid(dc, client, qrv::PaletteColor(3));
    TDoc doc(true);
    // The inset is kept free on both sides: a client 200 pixels wide gives a page of 180. The
    // floor of 1 guards against a box narrower than its insets.
    const Integer width = std::max<Integer>(1, client.right - client.left - 2 * kIndexPreviewInset);
    MakeIndexPreview(doc, PreviewInstruction(), doc.PixelsToTwips(width));
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    // Pages are counted and painted below, so the layout has to be made first, at the zoom just
    // set.
    doc.Paginate(0, 0);
    if (doc.Pages.Count() > 0) {
        // The saved state takes back the clipping and the transparent background mode, so that the
        // frame is drawn with the settings the caller passed in.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        SetBkMode(dc, TRANSPARENT);
        doc.PaintPage(dc, 0, client.left + kIndexPreviewInset, client.top + kIndexPreviewInset - top);
        RestoreDC(dc, saved);
    }
    // Drawn last so that the page cannot cover it; the brush belongs to this method and is deleted
    // after use.
    HBRUSH frame = CreateSolidBrush(qrv::PaletteColor(6));
    FrameRect(dc, client, frame);
    DeleteObject(frame);
}

// A disabled column edit cannot be corrected by the user, so it must not block OK.
bool TIndexForm::ValidateData() { return !columnsAllowed_ || ColUpDnEdt.ReportInvalidValue(); }

void TIndexForm::WndProc(TMessage& message) {
    // The preview is offered each message first, so the wheel can scroll it; what it takes does
    // not reach the form.
    if (PreviewBox.TakeWheel(message)) return;
    TStdDlgForm::WndProc(message);
}

void TIndexForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // An invalid column count turns OK back by resetting the result that the base class has just
    // set.
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteIndexDialog(WideString& instruction, bool columnsAllowed, Integer sectionColumns) {
    TIndexOptions options;
    ParseIndexInstruction(instruction, options);
    auto form = std::make_unique<TIndexForm>(options, columnsAllowed, sectionColumns);
    // On Cancel the caller's instruction stays untouched; on OK it is written anew from Data
    // rather than patched.
    if (form->ShowModal() != 1) return false;
    instruction = BuildIndexInstruction(form->Data, columnsAllowed);
    return true;
}
