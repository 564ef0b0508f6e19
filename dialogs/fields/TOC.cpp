// The Table Of Contents dialog.

#include "dialogs/fields/TOC.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/layout/lines/Line.h"
#include "document/layout/PaintSupport.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/TocRequest.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The leader stored when the styles of a template disagree: no row.
constexpr signed char kMixedLeader = -1;
// The heading levels the preview's sample holds, and where its first page
// is drawn in the picture.
constexpr Integer kTocSampleHeadings = 9;
constexpr int kTocPreviewInset = 7;
// The built-in ids of the table's line styles, TOC 1 to TOC 9.
constexpr Integer kToc1Style = 19;
constexpr Integer kToc9Style = 27;

}  // namespace

// Reads the last tab stop of each TOC style the list holds. Numbers count as right-aligned only
// when at least one such style exists and all of them have a tab stop; the leader comes from those
// that do, or is kMixedLeader when they differ.
void TakeTocNumberingFromStyles(const TStyleList& styles, TGenerateTOC_Options& options) {
    bool anyStyle = false, allTabbed = true, anyTabbed = false;
    Integer leader = 0;
    for (Integer id = kToc1Style; id <= kToc9Style; ++id) {
        const Integer index = styles.IndexOfBuiltIn(id);
        // A style that is absent from the list is passed over and does not count against the
        // alignment.
        if (index < 0) continue;
        anyStyle = true;
        TCharFormat charFormat;
        TParFormat parFormat;
        styles.Get(index)->GetEffectiveFormats(&charFormat, &parFormat, 0);
        const TTabTable* table = TabManager ? TabManager->Table(parFormat[psTabTable]) : nullptr;
        if (!table || table->Count() == 0) {
            allTabbed = false;
            continue;
        }
        Integer position = 0, kind = 0, own = 0;
        UnpackTabStop(table->Stop(table->Count() - 1), position, kind, own);
        // Leaders 1, 1 and 2 in turn give 1, 1 and then -1. After that a leader of 0 or more
        // differs from -1 again, so the mixed state stays.
        if (anyTabbed && own != leader) leader = kMixedLeader;
        else if (!anyTabbed) leader = own;
        anyTabbed = true;
    }
    options.RightAlign = anyStyle && allTabbed;
    // Without a single tab stop the caller's leader is kept, although RightAlign has just been set
    // to false.
    if (anyTabbed) options.TabLeader = static_cast<signed char>(leader);
}

// Builds the sample in a fixed order: page size, headings with their styles, layout, table, second
// layout, page numbers. Each step uses what the one before it set up, so they cannot be swapped
// freely.
void MakeTocPreview(TDoc& scratch, const TGenerateTOC_Options& options, TDoc* source, Integer width) {
    scratch.InitNewDocument();
    if (StyleManager) scratch.Styles->Assign(StyleManager->DefaultStyles());
    scratch.UpdateSectionRanges();
    if (TSection* section = scratch.GetSectionOfPar(0)) {
        TPageParams& page = section->PageParams;
        // A very narrow box still gets a page of 1440 twips, one inch; with margins of 0 the text
        // is as wide as the page.
        page.PageWidth = std::max<Integer>(width, 1440);
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    }
    // The page numbers' right tab stands at the text width, which follows
    // the page just set rather than the default page's.
    scratch.UpdateSectionPixelMetrics();
    scratch.RunOperation(0, false, [&] {
        WideString text;
        for (Integer level = 1; level <= kTocSampleHeadings; ++level) {
            // The break goes between headings and not after the last one, which would add an empty
            // paragraph. PaintPreview counts the sample's headings back from the story's end and
            // relies on this.
            if (level > 1) text += u"\r";
            text += Utf8ToWide(Format("Heading %d", level));
        }
        TMemory stream;
        stream.AppendWideString(text);
        TDocPosition start;
        MakeDocPosition(0, 0, start);
        scratch.UpdateTypingFormat(start, true);
        scratch.InsertPlainText(stream, start, TDoc::iptWideText);
        for (Integer level = 1; level <= kTocSampleHeadings && level <= scratch.ParCount(); ++level) {
            // Heading styles are reached by adding to bsHeading1, so level 3 is bsHeading1 + 2 and
            // is applied to paragraph 2. A level whose style is missing keeps its format.
            const Integer style = scratch.Styles->IndexOfBuiltIn(bsHeading1 + level - 1);
            if (style < 0) continue;
            TDocRange par;
            MakeDocRange(level - 1, 0, level - 1, scratch.GetParLength(level - 1), par);
            scratch.ApplyStyle(nullptr, &par, nullptr, nullptr, true, style);
        }
    });
    scratch.Deselect(0);
    // The caret goes to the very start, so the table is built ahead of the headings it lists.
    scratch.SetCaretAt(0, 0, -1, 0);
    // Laid out first, so that the numbers stand right at the page's width.
    scratch.PaginateAll();
    TTocRequest request;
    request.Options = options;
    request.StyleSource = source;
    scratch.PerformOperation(otBuildTableOfContents, {&request});
    // A window-less document lays out no pages while the table is built:
    // its page numbers come once it is laid out again.
    scratch.ResetPagination();
    scratch.PaginateAll();
    TDocRange whole;
    scratch.GetDocumentRange(whole);
    // Only PAGEREF fields are updated, which brings in the page numbers of the layout just made.
    TFieldTypeSet pageRefs{ftPAGEREF};
    scratch.PerformOperation(otUpdateFields, {nullptr, &whole, &pageRefs});
}

// Sets up controls, then handlers, then fills the controls from Data, and activates the manager
// last. The source document is only observed and may be null; OnPaint and the handlers capture
// this form.
TTOCForm::TTOCForm(const TGenerateTOC_Options& options, TDoc* source, std::vector<AnsiString> templates)
    : TStdDlgForm(520, 214), Data(options), source_(source), templates_(std::move(templates)) {
    SetCaption("Table Of Contents");
    SetHelpTopic(8200);
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        c.SetParent(&parent);
        c.SetBounds(ScaleDesign(x), ScaleDesign(y), ScaleDesign(w), ScaleDesign(h));
    };
    place(ShowTitleChkBx, 10, 12, 100, 18, *this);
    ShowTitleChkBx.SetCaption("Show titl&e:");
    place(TitleEdt, 114, 10, 176, 21, *this);
    place(PageNumChkBx, 10, 42, 280, 18, *this);
    PageNumChkBx.SetCaption("Show page &numbers");
    place(RightAlignChkBx, 26, 66, 264, 18, *this);
    RightAlignChkBx.SetCaption("&Right align page numbers");
    // Each label stands just before its control, so its key reaches it.
    place(LeaderLbl, 26, 95, 86, 16, *this);
    LeaderLbl.SetCaption("&Tab leader:");
    place(LeaderCmbBx, 114, 92, 110, 21, *this);
    place(LevelLbl, 10, 127, 100, 16, *this);
    LevelLbl.SetCaption("Show &levels:");
    place(LevelUpDnEdt, 114, 124, 60, 21, *this);
    place(FormatLbl, 10, 159, 100, 16, *this);
    FormatLbl.SetCaption("Use &formats from:");
    place(FormatCmbBx, 114, 156, 176, 21, *this);
    place(PreviewLbl, 306, 12, 204, 16, *this);
    PreviewLbl.SetCaption("Preview:");
    place(PreviewBox, 306, 30, 204, 147, *this);
    // The picture is twice as tall as its box.
    PreviewBox.SetContentHeight(2 * PreviewBox.Picture.Height());
    PreviewBox.OnPaint = [this](HDC dc, const RECT& client, int top) { PaintPreview(dc, client, top); };

    // The row number is itself the stored TabLeader value, 0 to 3, so the order of these rows must
    // not change.
    for (const char* leader : {"(none)", ".......", "-------", "____"}) LeaderCmbBx.AddItem(leader);
    // The formats come from this document, or from one of the templates
    // (the table's line styles of that template), shown without folders.
    FormatCmbBx.AddItem("This document");
    // Row 0 is this document and row n stands for templates_[n - 1]. A name without a folder gives
    // npos, and npos + 1 wraps to 0, so the whole name is shown.
    for (const AnsiString& name : templates_) FormatCmbBx.AddItem(name.substr(name.find_last_of("/\\") + 1));
    // A remembered template that is not among those offered now falls back to this document.
    if (std::find(templates_.begin(), templates_.end(), Data.Template) == templates_.end()) Data.Template.clear();
    for (TComboBox* box : {&LeaderCmbBx, &FormatCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    for (TCheckBox* box : {&ShowTitleChkBx, &PageNumChkBx, &RightAlignChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    // The title is written here once, before its handler is attached; SetDataToControls only
    // enables or disables the edit.
    TitleEdt.SetWideText(Data.Title);
    TitleEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    LevelUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    LevelUpDnEdt.Min = 1;
    LevelUpDnEdt.Max = 9;
    LevelUpDnEdt.Increment = 1;
    LevelUpDnEdt.Loaded();
    Manager.RegisterEdit(LevelUpDnEdt);
    LevelUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    LevelUpDnEdt.RangeCheck = false;
    SetDataToControls();
    LevelUpDnEdt.RangeCheck = true;
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TTOCForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // While the levels are not valid nothing else is taken.
    if (!LevelUpDnEdt.IsValueValid()) return;
    Data.Levels = LevelUpDnEdt.Value();
    Data.ShowTitle = ShowTitleChkBx.Checked();
    if (sender == &TitleEdt) Data.Title = TitleEdt.WideText();
    Data.PageNum = PageNumChkBx.Checked();
    Data.RightAlign = RightAlignChkBx.Checked();
    // The leader is taken only from its own change. A mixed leader shows no row, and a change
    // elsewhere in the dialog must leave that -1 in place.
    if (sender == &LeaderCmbBx && LeaderCmbBx.ItemIndex() >= 0)
        Data.TabLeader = static_cast<signed char>(LeaderCmbBx.ItemIndex());
    if (sender == &FormatCmbBx && FormatCmbBx.ItemIndex() >= 0) {
        Data.Template = FormatCmbBx.ItemIndex() == 0 ? AnsiString()
                                                      : templates_[static_cast<std::size_t>(FormatCmbBx.ItemIndex() - 1)];
        // A template's line styles say whether its numbers stand right and
        // after which leader.
        if (!Data.Template.empty() && source_) {
            const TTemplateDoc chosen = source_->OpenTemplate(Data.Template);
            // Comes after the check box was read, so the template's alignment replaces the one
            // taken above. If opening fell back to something else, the numbering options stay as
            // they are.
            if (chosen && !chosen.FellBack) TakeTocNumberingFromStyles(*chosen.Doc->Styles, Data);
        }
    }
}

void TTOCForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    // Holds the manager off while the controls are written, so these writes are not read back as
    // the user's. The former state is restored instead of plain true, because the constructor
    // calls this before it activates the manager.
    Manager.Active = false;
    ShowTitleChkBx.SetChecked(Data.ShowTitle);
    TitleEdt.SetEnabled(Data.ShowTitle);
    PageNumChkBx.SetChecked(Data.PageNum);
    RightAlignChkBx.SetChecked(Data.RightAlign);
    RightAlignChkBx.SetEnabled(Data.PageNum);
    const bool leader = Data.PageNum && Data.RightAlign;
    LeaderLbl.SetEnabled(leader);
    LeaderCmbBx.SetEnabled(leader);
    const int leaderRow = Data.TabLeader == kMixedLeader ? -1 : Data.TabLeader;
    if (LeaderCmbBx.ItemIndex() != leaderRow) LeaderCmbBx.SetItemIndex(leaderRow);
    if (Manager.CanUpdateEdit(LevelUpDnEdt)) LevelUpDnEdt.SetValue(Data.Levels);
    const auto chosen = std::find(templates_.begin(), templates_.end(), Data.Template);
    const int formatRow = Data.Template.empty() || chosen == templates_.end()
                              ? 0
                              : 1 + static_cast<int>(chosen - templates_.begin());
    if (FormatCmbBx.ItemIndex() != formatRow) FormatCmbBx.SetItemIndex(formatRow);
    Manager.Active = wasActive;
    PreviewBox.ScrollToTop();
    // Needed in its own right, since ScrollToTop returns without redrawing when the bar already
    // stands at 0.
    PreviewBox.Redraw();
}

// Builds the sample document anew from Data on each paint, scrolling included, so nothing has to
// be kept in step between paints. It then draws page 0 shifted up by top.
void TTOCForm::PaintPreview(HDC dc, const RECT& client, int top) {
    qrv::FillSolid(dc, client, qrv::PaletteColor(3));
    TDoc doc(true);
    const Integer width = std::max<Integer>(1, client.right - client.left - 2 * kTocPreviewInset);
    MakeTocPreview(doc, Data, source_, doc.PixelsToTwips(width));
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    doc.Paginate(0, 0);
    if (doc.Pages.Count() > 0) {
        // The sample's headings after the table are not shown.
        Integer bottom = client.bottom;
        // With a last paragraph of 17 the headings start at 17 - 9 + 1 = 9, after table paragraphs
        // 0 to 8. A result of 0 or less means no table stands before them, and nothing is cut off.
        const Integer firstHeading = doc.GetStoryLastPar(stMain) - kTocSampleHeadings + 1;
        const TPar* heading = firstHeading > 0 ? doc.Par(firstHeading) : nullptr;
        if (heading && heading->GetLineCount() > 0)
            bottom = std::min<Integer>(bottom,
                                       client.top + kTocPreviewInset - top + doc.TwipsToPixelsY(heading->Lines->Get(0)->Top));
        // The saved state is restored after the page is drawn, so the clip does not cut the frame
        // drawn last around the whole box.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, client.left, client.top, client.right, bottom);
        SetBkMode(dc, TRANSPARENT);
        doc.PaintPage(dc, 0, client.left + kTocPreviewInset, client.top + kTocPreviewInset - top);
        RestoreDC(dc, saved);
    }
    HBRUSH frame = CreateSolidBrush(qrv::PaletteColor(6));
    FrameRect(dc, client, frame);
    DeleteObject(frame);
}

// True means the levels are valid, despite the name of the call; DlgButtonClick keeps the dialog
// open on false.
bool TTOCForm::ValidateData() { return LevelUpDnEdt.ReportInvalidValue(); }

void TTOCForm::WndProc(TMessage& message) {
    // The preview sees each message first; a wheel turn over it stops here and does not reach the
    // base form.
    if (PreviewBox.TakeWheel(message)) return;
    TStdDlgForm::WndProc(message);
}

void TTOCForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class sets ModalResult first; setting it back to 0 keeps the dialog open when OK
    // meets invalid levels.
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteTOCDialog(TDoc* source, const std::vector<AnsiString>& templates) {
    TGenerateTOC_Options options = Options.Internal.Toc;
    // Stored levels outside 1 to 9, such as 0 or 12, become 3 before they reach the edit, whose
    // range check is off during the first fill.
    if (options.Levels < 1 || options.Levels > 9) options.Levels = 3;
    auto form = std::make_unique<TTOCForm>(options, source, templates);
    if (form->ShowModal() != 1) return false;
    // The result goes to the caller through this setting and is written only on OK; the form
    // worked on its own copy, so cancelling changes nothing.
    Options.Internal.Toc = form->Data;
    return true;
}
