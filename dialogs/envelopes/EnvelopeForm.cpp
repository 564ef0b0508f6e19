// The Envelopes dialog.

#include "dialogs/envelopes/EnvelopeForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/FntFormat.h"
#include "dialogs/envelopes/EditAddrBook.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "dialogs/envelopes/PrintEnvelopesDlg.h"
#include "document/layout/DocPreview.h"
#include "document/layout/printing/DocPrint.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/PageParams.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/ImagePreviewForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/Memory.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/tables/PaperSizes.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"

namespace {

// These are compared with BuiltInId. A style's position in a document's list differs from it and
// has to be looked up with IndexOfBuiltIn.
constexpr Integer EnvelopeDeliveryStyle = 36;
constexpr Integer EnvelopeReturnAddressStyle = 37;
// Both ends of the range belong to it, hence the added 1. The size list holds this many named
// rows, and one more while "custom" is shown.
constexpr int EnvelopeSizeCount = LastEnvelopeIndex - FirstEnvelopeIndex + 1;
constexpr int MaxReturnAddress = 512;
// The toolbar pictures of the select buttons (an address book) and of the
// Preview button.
constexpr Integer SelectAddressPicture = 1000000017;
constexpr Integer PreviewButtonPicture = 1000000024;

// Must hold before a style is fetched by its built-in number, since IndexOfBuiltIn gives a
// negative index for a missing one.
bool HasBothEnvelopeStyles(const TDoc& doc) {
    return doc.Styles && doc.Styles->IndexOfBuiltIn(EnvelopeDeliveryStyle) >= 0 &&
           doc.Styles->IndexOfBuiltIn(EnvelopeReturnAddressStyle) >= 0;
}

bool IsEnvelopePar(const TDoc& doc, Integer par) {
    // The paragraph stores an index into the style list, so it is checked against the list before
    // use; a paragraph with an index outside it does not count as an envelope.
    const Integer style = static_cast<Integer>(doc.Par(par)->Format[psStyle]);
    if (!doc.Styles || style < 0 || style >= doc.Styles->Count()) return false;
    const Integer id = doc.Styles->Get(style)->BuiltInId;
    return id == EnvelopeDeliveryStyle || id == EnvelopeReturnAddressStyle;
}

// A square picture button of the toolbar strip at a place in design
// pixels; without the picture it reads "...".
void PlacePictureButton(TButton& button, TWinControl& parent, int x, int y, int side, Integer picture,
                        const char* hint) {
    PlaceDesigned(button, parent, x, y, side, side);
    button.Hint = hint;
    // The picture is 5 design pixels smaller than the button: 16 for a side of 21, 21 for a side
    // of 26.
    if (!SetButtonToolbarImage(button, picture, ScaleDesign(side - 5))) button.SetCaption("...");
}

AnsiString MemoText(const TMemo& memo) { return WideToUtf8(memo.WideText()); }

// Serves two ends: a memo with nothing but line breaks tests as empty, and the RTF text of the
// address styles becomes one line for the options.
AnsiString WithoutLineEnds(const AnsiString& text) {
    AnsiString out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

// Builds the controls, looks for envelopes in the document and lets RefreshControls fill in the
// values. The settings live in Options.Internal.Envelopes, not in the form: ControlChange writes
// them there, and RefreshControls and the painting code read them back.
TEnvelopeForm::TEnvelopeForm(const TEnvelopeDialogContext& context) : context_(context) {
    ReadState(592, 402);
    SetCaption("Envelopes");
    SetHelpTopic(37000);
    TEnvelopeOptions& options = Options.Internal.Envelopes;

    addressees_ = {&SingleRad, &MultipleRad, &DocumentRad};
    const char* const addresseeCaptions[] = {"Create envelope for a &single addressee",
                                             "Create envelopes for &multiple addressees",
                                             "Print envelope(s) selected in the document"};
    for (int i = 0; i < 3; ++i) {
        PlaceDesigned(*addressees_[i], *this, 4, 7 + 23 * i, 246, 20);
        addressees_[i]->SetCaption(addresseeCaptions[i]);
        // The buttons keep a pointer to the group, so it is a member of the form and not a local
        // array.
        addressees_[i]->SetGroup(&addressees_);
        addressees_[i]->OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    }
    SingleRad.SetChecked(true);

    PlaceDesigned(DelivAddrLbl, *this, 8, 94, 115, 16);
    DelivAddrLbl.SetCaption("&Delivery address:");
    DelivAddrLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(DelivAddrMemo, *this, 8, 111, 230, 109);
    PlacePictureButton(PickDelivBtn, *this, 125, 88, 21, SelectAddressPicture, "Select delivery address");
    // The controls for one and for several addressees share the same place; RefreshControls shows
    // one set at a time.
    PlaceDesigned(DelivAddr2Lbl, *this, 8, 94, 150, 16);
    DelivAddr2Lbl.SetCaption("&Delivery addresses:");
    DelivAddr2Lbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(MailListEdt, *this, 8, 111, 160, 21);
    MailListEdt.ReadOnly = true;
    PlacePictureButton(PickListBtn, *this, 170, 111, 21, SelectAddressPicture, "Select delivery addresses");
    PlaceDesigned(DelivAddr3Lbl, *this, 8, 135, 227, 28);
    DelivAddr3Lbl.SetCaption("Envelopes will be printed for all selected addresses.");

    // Each label stands just before its control, so its key reaches it.
    PlaceDesigned(RetAddrLbl, *this, 8, 239, 115, 16);
    RetAddrLbl.SetCaption("&Return address:");
    RetAddrLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(RetAddrMemo, *this, 8, 256, 230, 109);
    RetAddrMemo.MaxLength = MaxReturnAddress;
    PlacePictureButton(PickRetBtn, *this, 125, 233, 21, SelectAddressPicture, "Select return address");
    PlaceDesigned(OmitChkBx, *this, 194, 235, 50, 18);
    OmitChkBx.SetCaption("&Omit");
    OmitChkBx.OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    // The options keep the address on one line with pipes for line breaks; ButtonClick turns it
    // back the same way.
    RetAddrMemo.SetWideText(Utf8ToWide(PipesToLineBreaks(options.RetAddr)));

    PlaceDesigned(OptGrpBx, *this, 250, 6, 335, 359);
    OptGrpBx.SetCaption("Options");
    PlaceDesigned(SizeLbl, OptGrpBx, 10, 20, 100, 16);
    SizeLbl.SetCaption("Envelope si&ze:");
    SizeLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(SizeCmbBx, OptGrpBx, 100, 17, 228, 21);
    SizeCmbBx.Style = TComboBoxStyle::csDropDownList;
    SizeCmbBx.DropDownCount = 12;
    // Rows follow the paper size table, so row + FirstEnvelopeIndex is the size's index.
    // ControlChange and RefreshControls both depend on that, so the list must stay unsorted and
    // complete.
    for (Integer i = FirstEnvelopeIndex; i <= LastEnvelopeIndex; ++i) {
        AnsiString name;
        GetPaperSizeName(i, true, name);
        SizeCmbBx.AddItem(name);
    }
    SizeCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };

    AnsiString suffix;
    GetUnitSuffix(suffix);
    const auto lengthEdit = [&](TLabel& label, const char* caption, TUpDownEdit& edit, int x) {
        PlaceDesigned(label, OptGrpBx, x, 50, 45, 16);
        label.SetCaption(caption);
        PlaceDesigned(edit, OptGrpBx, x + 50, 47, 90, 21);
        edit.SetNrOfDigitsAfterSeparator(2);
        edit.SetTailString(suffix);
        // The limits are 1440 and 31680 twips, that is 1 and 22 inches, converted to hundredths of
        // the user's unit because the field shows two digits after the separator.
        edit.Min = TwipsToUnitHundredths(1440);
        edit.Max = TwipsToUnitHundredths(31680);
        edit.Increment = 10;
        edit.Loaded();
        // Marked empty so that the first RefreshControls fills it: a field that is neither empty
        // nor valid is left alone there.
        edit.SetEmpty(true);
    };
    lengthEdit(WidthLbl, "&Width:", WidthUpDnEdt, 10);
    lengthEdit(HeightLbl, "&Height:", HeightUpDnEdt, 170);

    PlaceDesigned(DelivPosLbl, OptGrpBx, 10, 82, 150, 16);
    DelivPosLbl.SetCaption("Delivery address:");
    PlaceDesigned(DelivFntBtn, OptGrpBx, 260, 80, 60, 21);
    DelivFntBtn.SetCaption("&Font...");
    PlaceDesigned(RetPosLbl, OptGrpBx, 10, 156, 150, 16);
    RetPosLbl.SetCaption("Return address:");
    DelivPosLbl.CaptionFont = RetPosLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(RetFntBtn, OptGrpBx, 260, 154, 60, 21);
    RetFntBtn.SetCaption("Fo&nt...");
    struct TDistance {
        TLabel& Label;
        const char* Caption;
        TUpDownEdit& Edit;
        TLabel& Length;
        int Top;
        Integer Min, Max;
    };
    // The limits are hundredths of a percent: 8000 is 80.00 %. The delivery address starts at 40 %
    // of the height or lower and the return address at 20 % or higher, so the first always begins
    // below the second.
    const TDistance distances[] = {
        {DelivLeftLbl, "From &left:", DelivLeftUpDnEdt, DelivLeftLbl2, 104, 0, 8000},
        {DelivTopLbl, "From &top:", DelivTopUpDnEdt, DelivTopLbl2, 130, 4000, 8000},
        {RetLeftLbl, "From l&eft:", RetLeftUpDnEdt, RetLeftLbl2, 178, 0, 8000},
        {RetTopLbl, "From to&p:", RetTopUpDnEdt, RetTopLbl2, 204, 0, 2000},
    };
    for (const TDistance& d : distances) {
        PlaceDesigned(d.Label, OptGrpBx, 20, d.Top + 3, 70, 16);
        d.Label.SetCaption(d.Caption);
        PlaceDesigned(d.Edit, OptGrpBx, 95, d.Top, 70, 21);
        d.Edit.SetNrOfDigitsAfterSeparator(2);
        d.Edit.SetTailString("%");
        d.Edit.Min = d.Min;
        d.Edit.Max = d.Max;
        // One step is a whole percent.
        d.Edit.Increment = 100;
        d.Edit.Loaded();
        d.Edit.SetEmpty(true);
        PlaceDesigned(d.Length, OptGrpBx, 188, d.Top + 3, 142, 16);
    }
    // Attached only after the limits and the empty state are set, so that setting them up does not
    // reach ControlChange.
    for (TUpDownEdit* edit : {&WidthUpDnEdt, &HeightUpDnEdt, &DelivLeftUpDnEdt, &DelivTopUpDnEdt, &RetLeftUpDnEdt,
                              &RetTopUpDnEdt})
        edit->OnValueChanged = [this](TValidationEdit& sender) { ControlChange(sender); };

    PlaceDesigned(FeedLbl, OptGrpBx, 10, 226, 120, 16);
    FeedLbl.SetCaption("Feed method:");
    FeedLbl.CaptionFont = GetBoldDialogFont();
    for (int i = 0; i < 6; ++i) {
        TListBox& box = FeedBoxes[static_cast<std::size_t>(i)];
        // Two rows of three: box 4 lands in column 1 of the second row, at 56, 292.
        PlaceDesigned(box, OptGrpBx, 10 + 46 * (i % 3), 244 + 48 * (i / 3), 42, 46);
        // Each box is a list with a single item whose object is the number of the feed method;
        // drawing and clicking both read it from there.
        box.AddItem("", i);
        box.ItemHeight = box.Height() - 4;
        box.TabStop = false;
        box.OnDrawItem = [this](TListBox& sender, HDC dc, int, const RECT& rect, bool) {
            DrawFeedItem(sender, dc, rect);
        };
        box.OnClick = [this](TListBox& sender) { ControlChange(sender); };
    }
    faces_ = {&FaceUpRad, &FaceDnRad};
    PlaceDesigned(FaceUpRad, OptGrpBx, 10, 338, 70, 18);
    FaceUpRad.SetCaption("Face &up");
    PlaceDesigned(FaceDnRad, OptGrpBx, 80, 338, 80, 18);
    FaceDnRad.SetCaption("Fa&ce down");
    for (TRadioButton* face : faces_) {
        face->SetGroup(&faces_);
        face->OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    }

    PlaceDesigned(PreviewLbl, OptGrpBx, 165, 226, 100, 16);
    PreviewLbl.SetCaption("Preview:");
    PreviewLbl.CaptionFont = GetBoldDialogFont();
    PlaceDesigned(PreviewPaintBx, OptGrpBx, 165, 244, 160, 106);
    // Reads the size from the options at each painting, so after a change it is enough to
    // invalidate the box.
    PreviewPaintBx.OnPaint = [](TPaintBox&, HDC dc, const RECT& client) {
        TPageParams page{};
        page.PageWidth = Options.Internal.Envelopes.Width;
        page.PageHeight = Options.Internal.Envelopes.Height;
        TCanvas canvas(dc);
        canvas.Brush.Color = GetSysColor(COLOR_BTNFACE);
        PaintPageThumbnail(canvas, client, page, ptFrame | ptEnvelope, 0, nullptr, nullptr);
    };
    PreviewPaintBx.OnDblClick = [this](TPaintBox&) { ShowLargePreview(); };
    // Its right edge on the preview's, 2 pixels above it.
    PlacePictureButton(PreviewBtn, OptGrpBx, 299, 216, 26, PreviewButtonPicture, "Preview");
    PreviewBtn.OnClick = [this](TButton&) { ShowLargePreview(); };

    PlaceDesigned(PrintBtn, *this, 250, 373, 100, 22);
    PrintBtn.SetCaption("Print");
    PrintBtn.Default = true;
    PlaceDesigned(AddToDocBtn, *this, 356, 373, 115, 22);
    AddToDocBtn.SetCaption("&Add to Document");
    PlaceDesigned(CloseBtn, *this, 503, 373, 80, 22);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    for (TButton* button : {&PrintBtn, &AddToDocBtn, &CloseBtn})
        button->OnClick = [this](TButton& sender) { ButtonClick(sender); };
    PickDelivBtn.OnClick = [this](TButton&) { PickAddressForMemo(DelivAddrMemo); };
    PickRetBtn.OnClick = [this](TButton&) { PickAddressForMemo(RetAddrMemo); };
    PickListBtn.OnClick = [this](TButton&) { PickDeliveryAddresses(); };
    DelivFntBtn.OnClick = [this](TButton&) { EditAddressFont(EnvelopeDeliveryStyle); };
    RetFntBtn.OnClick = [this](TButton&) { EditAddressFont(EnvelopeReturnAddressStyle); };

    // The third choice is open only if envelopes were found. The search may move the caret, and
    // that position is what PrintEnvelopes uses later.
    if (DetectSelectedEnvelopes()) {
        DocumentRad.Select();
    } else {
        DocumentRad.SetEnabled(false);
    }
    // Must follow the choice of the radio button, since it decides which controls are visible.
    RefreshControls();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Looks at the selection, or without one at the page of the caret. If that finds nothing and
// nothing is selected, but the document has envelope pages, the caret goes to the end of the main
// text, where AddToDocument puts envelopes, and the search runs once more.
bool TEnvelopeForm::DetectSelectedEnvelopes() {
    TDoc* doc = context_.Document;
    if (doc == nullptr || doc->GetStoryOfPar(doc->Caret.Par) != stMain) return false;
    const auto scan = [doc] {
        Integer first = doc->Caret.Par, last = doc->Caret.Par;
        if (doc->HasSingleSelection()) {
            first = doc->Selection->GetItem(0)->Start.Par;
            last = doc->Selection->GetItem(0)->End.Par;
        } else {
            // Widens the range to all main text paragraphs on the caret's page: with the caret in
            // paragraph 5 and paragraphs 4 to 6 on its page, 4 to 6 are checked.
            const Integer page = doc->GetParPage(doc->Caret.Par);
            for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p) {
                if (doc->GetParPage(p) != page) continue;
                first = std::min(first, p);
                last = std::max(last, p);
            }
        }
        for (Integer p = first; p <= last; ++p)
            if (IsEnvelopePar(*doc, p)) return true;
        return false;
    };
    if (scan()) return true;
    // With a selection the caret is left alone, as moving it would give up what the user marked.
    if (doc->HasSelection() || CountEnvelopePages(*doc) == 0) return false;
    TDocRange main;
    doc->GetMainTextRange(main);
    doc->SetCaretAt(main.End.Par, main.End.Offset, -1, 0);
    return scan();
}

// Brings the controls into line with the options and the chosen kind of addressee. ready_ is off
// meanwhile, because setting a value can raise the same events as the user's input; ControlChange
// would then write half-updated values back and call this method again.
void TEnvelopeForm::RefreshControls() {
    ready_ = false;
    TEnvelopeOptions& options = Options.Internal.Envelopes;
    const bool single = SingleAddressee(), multiple = MultipleAddressees(), document = DocumentEnvelopes();
    for (TControl* c : {static_cast<TControl*>(&DelivAddrLbl), static_cast<TControl*>(&DelivAddrMemo),
                        static_cast<TControl*>(&PickDelivBtn)})
        c->SetVisible(single);
    for (TControl* c : {static_cast<TControl*>(&DelivAddr2Lbl), static_cast<TControl*>(&MailListEdt),
                        static_cast<TControl*>(&DelivAddr3Lbl), static_cast<TControl*>(&PickListBtn)})
        c->SetVisible(multiple);
    for (TControl* c : {static_cast<TControl*>(&RetAddrLbl), static_cast<TControl*>(&RetAddrMemo),
                        static_cast<TControl*>(&OmitChkBx), static_cast<TControl*>(&PickRetBtn)})
        c->SetVisible(!document);
    OmitChkBx.SetChecked(options.OmitRetAddr);
    // Omitting the return address disables its box but keeps the text, so it is there again when
    // the option is turned off.
    RetAddrMemo.SetEnabled(!options.OmitRetAddr);
    PickRetBtn.SetEnabled(!options.OmitRetAddr);

    // Envelopes of the document need only the feed settings.
    for (TControl* c :
         {static_cast<TControl*>(&SizeLbl), static_cast<TControl*>(&SizeCmbBx), static_cast<TControl*>(&WidthLbl),
          static_cast<TControl*>(&WidthUpDnEdt), static_cast<TControl*>(&HeightLbl),
          static_cast<TControl*>(&HeightUpDnEdt), static_cast<TControl*>(&DelivPosLbl),
          static_cast<TControl*>(&RetPosLbl), static_cast<TControl*>(&DelivFntBtn), static_cast<TControl*>(&RetFntBtn),
          static_cast<TControl*>(&DelivLeftLbl), static_cast<TControl*>(&DelivTopLbl),
          static_cast<TControl*>(&RetLeftLbl), static_cast<TControl*>(&RetTopLbl),
          static_cast<TControl*>(&DelivLeftUpDnEdt), static_cast<TControl*>(&DelivTopUpDnEdt),
          static_cast<TControl*>(&RetLeftUpDnEdt), static_cast<TControl*>(&RetTopUpDnEdt),
          static_cast<TControl*>(&DelivLeftLbl2), static_cast<TControl*>(&DelivTopLbl2),
          static_cast<TControl*>(&RetLeftLbl2), static_cast<TControl*>(&RetTopLbl2),
          static_cast<TControl*>(&AddToDocBtn)})
        c->SetVisible(!document);
    if (!document) {
        MailListEdt.SetText(std::to_string(Chosen.size()) + " address(es) selected");
        const Integer size = FindEnvelopeSize(options.Width, options.Height);
        // A size that matches no named one is shown by the extra last row. The count is checked so
        // that repeated refreshes add it only once.
        if (size < 0) {
            if (SizeCmbBx.Count() < EnvelopeSizeCount + 1) SizeCmbBx.AddItem("custom");
            SizeCmbBx.SetItemIndex(SizeCmbBx.Count() - 1);
        } else {
            if (SizeCmbBx.Count() > EnvelopeSizeCount) {
                // The list keeps the named sizes only.
                std::vector<AnsiString> names;
                // The extra row is dropped by copying the named rows, clearing the list and adding
                // them again, in the same order, since the row number carries the meaning.
                for (int i = 0; i < EnvelopeSizeCount; ++i) names.push_back(SizeCmbBx.Item(i));
                SizeCmbBx.Clear();
                for (const AnsiString& name : names) SizeCmbBx.AddItem(name);
            }
            SizeCmbBx.SetItemIndex(size - FirstEnvelopeIndex);
        }
        // An invalid entry is not overwritten, so the user can go on typing while another control
        // causes a refresh. Marking a field as empty is the way to force a new value into it.
        const auto show = [](TUpDownEdit& edit, Integer value) {
            if (edit.Empty() || edit.IsValueValid()) edit.SetValue(value);
        };
        show(WidthUpDnEdt, TwipsToUnitHundredths(options.Width));
        show(HeightUpDnEdt, TwipsToUnitHundredths(options.Height));
        show(DelivLeftUpDnEdt, options.DeliveryLeft);
        show(DelivTopUpDnEdt, options.DeliveryTop);
        show(RetLeftUpDnEdt, options.ReturnLeft);
        show(RetTopUpDnEdt, options.ReturnTop);
        const auto length = [](TLabel& label, const char* of, Integer side, Integer part) {
            // The part is in hundredths of a percent, so 10000 stands for the whole side: 4000 of
            // a width of 13680 twips gives 5472 twips, or 3.8 inches.
            AnsiString text;
            FormatTwipsInUnits(MulDiv(side, part, 10000), text);
            label.SetCaption(AnsiString(of) + " (" + text + ")");
        };
        length(DelivLeftLbl2, "of width", options.Width, options.DeliveryLeft);
        length(DelivTopLbl2, "of height", options.Height, options.DeliveryTop);
        length(RetLeftLbl2, "of width", options.Width, options.ReturnLeft);
        length(RetTopLbl2, "of height", options.Height, options.ReturnTop);
    }
    // The pictures depend on the feed method and face in the options, so a change in one box has
    // to redraw all six.
    for (TListBox& box : FeedBoxes) box.Invalidate();
    PreviewPaintBx.Invalidate();
    PreviewLbl.SetVisible(!document);
    PreviewPaintBx.SetVisible(!document);
    PreviewBtn.SetVisible(!document);
    (options.FeedFace ? FaceUpRad : FaceDnRad).SetChecked(true);
    (options.FeedFace ? FaceDnRad : FaceUpRad).SetChecked(false);
    ready_ = true;
}

// Handles every setting in one way: take the sender's value into the options, then refresh
// everything that depends on it. A length or distance that is not valid yet returns early, so the
// options keep the last valid value.
void TEnvelopeForm::ControlChange(TControl& sender) {
    if (!ready_) return;
    if (auto* edit = dynamic_cast<TUpDownEdit*>(&sender); edit && !edit->IsValueValid()) return;
    TEnvelopeOptions& options = Options.Internal.Envelopes;
    // The two check states, this one and the face, are read whoever the sender is; the other
    // settings are taken only from the control that changed.
    options.OmitRetAddr = OmitChkBx.Checked();
    // Choosing the "custom" row changes nothing by itself: it is past the named sizes and the
    // current width and height stay.
    if (&sender == &SizeCmbBx && SizeCmbBx.ItemIndex() >= 0 && SizeCmbBx.ItemIndex() < EnvelopeSizeCount) {
        const TPredefinedPageInfo& page = PredefinedPages[FirstEnvelopeIndex + SizeCmbBx.ItemIndex()];
        // The longer side becomes the width, whichever way the table gives it: 5940 by 13680 twips
        // becomes a width of 13680 and a height of 5940.
        options.Width = std::max(page.Width, page.Height);
        options.Height = std::min(page.Width, page.Height);
        // Emptied so that RefreshControls puts in the new size even where the field holds an
        // invalid entry.
        WidthUpDnEdt.SetEmpty(true);
        HeightUpDnEdt.SetEmpty(true);
    }
    if (&sender == &WidthUpDnEdt) options.Width = UnitHundredthsToTwips(WidthUpDnEdt.Value());
    if (&sender == &HeightUpDnEdt) options.Height = UnitHundredthsToTwips(HeightUpDnEdt.Value());
    const std::pair<TUpDownEdit*, Integer*> distances[] = {{&DelivLeftUpDnEdt, &options.DeliveryLeft},
                                                           {&DelivTopUpDnEdt, &options.DeliveryTop},
                                                           {&RetLeftUpDnEdt, &options.ReturnLeft},
                                                           {&RetTopUpDnEdt, &options.ReturnTop}};
    for (const auto& [edit, value] : distances)
        if (&sender == edit) *value = edit->Value();
    // The number comes from the box's item, not from its place in the array.
    for (TListBox& box : FeedBoxes)
        if (&sender == &box) options.FeedMethod = static_cast<Byte>(box.Object(0));
    options.FeedFace = FaceUpRad.Checked();
    RefreshControls();
}

// The feed picture: the sheet as it lies in the feeder, the envelope on
// it where the method puts it, dark when it lies face down.
void TEnvelopeForm::DrawFeedItem(TListBox& box, HDC dc, const RECT& rect) {
    // Methods 0 to 2 show an upright sheet with the envelope at its top, on the left, in the
    // middle or on the right. Methods 3 to 5 show a sheet on its side with the envelope at the
    // left edge, at differing heights. Sizes are fractions of the item, so the picture scales with
    // it.
    const TEnvelopeOptions& options = Options.Internal.Envelopes;
    const int method = static_cast<int>(box.Object(0));
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, rect, window);
    DeleteObject(window);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const bool landscape = method >= 3;
    // In an item of 40 by 40 the upright sheet is 20 by 30 with an envelope of 15 by 15; the sheet
    // on its side is 30 by 20 with one of 20 by 15.
    const int sheetW = landscape ? w * 3 / 4 : w / 2, sheetH = landscape ? h / 2 : h * 3 / 4;
    RECT sheet{rect.left + (w - sheetW) / 2, rect.top + (h - sheetH) / 2, 0, 0};
    sheet.right = sheet.left + sheetW;
    sheet.bottom = sheet.top + sheetH;
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, sheet, frame);
    const int envW = landscape ? sheetW * 2 / 3 : sheetW * 3 / 4, envH = landscape ? sheetH * 3 / 4 : sheetH / 2;
    int x = sheet.left, y = sheet.top;
    // Turning the envelope over swaps the sides of methods 3 and 5: face up, 3 lies at the bottom
    // and 5 at the top; face down, the other way round. Method 4 stays in the middle, and method 0
    // keeps the sheet's top left corner.
    switch (method) {
        case 1: x += (sheetW - envW) / 2; break;
        case 2: x += sheetW - envW; break;
        case 3: y += options.FeedFace ? sheetH - envH : 0; break;
        case 4: y += (sheetH - envH) / 2; break;
        case 5: y += options.FeedFace ? 0 : sheetH - envH; break;
        default: break;
    }
    RECT envelope{x, y, x + envW, y + envH};
    HBRUSH fill = CreateSolidBrush(options.FeedFace ? RGB(255, 255, 255) : RGB(128, 128, 128));
    FillRect(dc, envelope, fill);
    FrameRect(dc, envelope, frame);
    DeleteObject(fill);
    // The frame brush outlines both the sheet and the envelope, so it is released only after the
    // second use.
    DeleteObject(frame);
    // The chosen method is marked by comparing with the options, as each box is its own list and
    // its selection says nothing about the others. Two frames, one inside the other, make the mark
    // 2 pixels wide.
    if (method == options.FeedMethod) {
        HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        RECT mark = rect;
        FrameRect(dc, mark, highlight);
        InflateRect(mark, -1, -1);
        FrameRect(dc, mark, highlight);
        DeleteObject(highlight);
    }
}

// Stops at the first problem, so the user gets one message at a time. It checks the fields for new
// envelopes only; ButtonClick and LargePreviewPicture keep it from running for envelopes of the
// document.
bool TEnvelopeForm::ValidateInputs() {
    const auto refuse = [](const char* text, TWinControl& focus) {
        ShowMessageDlg(text, mtInformation, mbOK);
        // A control that is not visible cannot take the focus, so that is tested first.
        if (focus.Visible()) focus.SetFocus();
        return false;
    };
    if (SingleAddressee() && WithoutLineEnds(MemoText(DelivAddrMemo)).empty())
        return refuse("Please specify delivery address.", DelivAddrMemo);
    if (MultipleAddressees() && Chosen.empty())
        return refuse("No addresses are currently selected. Please select addresses and try again.", MailListEdt);
    if (!OmitChkBx.Checked() && WithoutLineEnds(MemoText(RetAddrMemo)).empty())
        return refuse("Please specify return address, or check the \"Omit\" box.", RetAddrMemo);
    // The options keep the last valid number while a field shows an invalid one, so without this
    // check an envelope could be made with a value other than the one on screen.
    for (TUpDownEdit* edit : {&WidthUpDnEdt, &HeightUpDnEdt, &DelivLeftUpDnEdt, &DelivTopUpDnEdt, &RetLeftUpDnEdt,
                              &RetTopUpDnEdt}) {
        if (!edit->ReportInvalidValue()) return false;
    }
    return true;
}

// Adds one envelope for each address at the caret of the given document, which the caller has
// prepared. The operation takes its arguments as pointers, so the addresses and the flag are held
// in local variables that last through the call.
void TEnvelopeForm::BuildEnvelopes(TDoc& doc, bool scratch) {
    AnsiString ret = OmitChkBx.Checked() ? AnsiString() : MemoText(RetAddrMemo);
    Byte flag = scratch ? 1 : 0;
    if (SingleAddressee()) {
        AnsiString delivery = MemoText(DelivAddrMemo);
        doc.PerformOperation(otAddEnvelope, {&delivery, &ret, &flag});
        return;
    }
    bool first = true;
    for (const TEnvAddress& entry : Chosen) {
        // A copy, so that the operation is not handed a pointer into Chosen.
        AnsiString delivery = entry.Address;
        doc.PerformOperation(otAddEnvelope, {&delivery, &ret, &flag});
        // Runs from the second envelope on: three addresses lead to two calls, because the first
        // has no earlier one in this batch to follow.
        if (!first) doc.ChainFollowUp();
        first = false;
    }
}

// Without an open document a new one is requested, and false is returned if there is none even
// then. Header or footer editing is ended first, then the selection is dropped and the caret set
// to the end of the main text, so that the envelopes go after the existing text and replace
// nothing.
bool TEnvelopeForm::AddToDocument() {
    TDoc* doc = context_.Document;
    if (doc == nullptr && context_.NewDocument) doc = context_.NewDocument();
    if (doc == nullptr) return false;
    if (doc->EditedHeaderFooter != nullptr) doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    TDocRange main;
    doc->GetMainTextRange(main);
    doc->Deselect(slNoUIUpdate);
    doc->SetCaretAt(main.End.Par, main.End.Offset, -1, 0);
    BuildEnvelopes(*doc, false);
    // Only a typed address is offered for saving; several addressees were picked from address
    // books to begin with.
    if (SingleAddressee()) OfferToAddEnvelopeAddress(MemoText(DelivAddrMemo));
    return true;
}

// Envelopes of the document are printed from it directly. New ones are built in a temporary
// document, so printing them leaves the user's document as it is.
void TEnvelopeForm::PrintEnvelopes() {
    TEnvelopePrintChoices choices;
    if (!RunEnvelopePrintDialog(choices)) return;
    TPrintChoices job;
    job.PrinterName = choices.PrinterName;
    job.OutputFile = choices.OutputFile;
    job.Mode = choices.Mode;
    job.Copies = choices.Copies;
    job.Collate = choices.Collate;
    // Owns the temporary document, to which doc then points, so it is declared outside the branch
    // and lasts until printing is done.
    std::unique_ptr<TDoc> scratch;
    TDoc* doc = context_.Document;
    Integer first = 0, last = 0;
    if (DocumentEnvelopes() && doc != nullptr) {
        // Prints the caret's page, or all pages from the start to the end of a single selection.
        first = last = doc->GetParPage(doc->Caret.Par);
        if (doc->HasSingleSelection()) {
            first = doc->GetParPage(doc->Selection->GetItem(0)->Start.Par);
            last = doc->GetParPage(doc->Selection->GetItem(0)->End.Par);
        }
    } else {
        scratch = std::make_unique<TDoc>(true);
        scratch->InitNewDocument();
        BuildEnvelopes(*scratch, true);
        // The page count is read just after, so the pages must be laid out first.
        scratch->PaginateAll();
        doc = scratch.get();
        // Pages count from 0: three envelopes on three pages give a last page of 2. The lower
        // bound keeps the range valid with no pages.
        last = std::max<Integer>(doc->Pages.Count() - 1, 0);
    }
    const TPrintResult result = PrintEnvelopePages(*doc, first, last, job);
    // A cancelled or failed job brings no offer to save the address.
    if (result == TPrintResult::Printed && SingleAddressee()) OfferToAddEnvelopeAddress(MemoText(DelivAddrMemo));
}

void TEnvelopeForm::ButtonClick(TButton& sender) {
    // Kept for every button, Close included, and before the checks, so a return address just typed
    // survives even when another field is refused.
    Options.Internal.Envelopes.RetAddr = LineBreaksToPipes(MemoText(RetAddrMemo));
    if (&sender != &CloseBtn) {
        // For envelopes of the document the address and size fields are hidden and play no part,
        // so they are not checked.
        if (!DocumentEnvelopes() && !ValidateInputs()) return;
        if (&sender == &PrintBtn) PrintEnvelopes();
        if (&sender == &AddToDocBtn) AddToDocument();
    }
    // Reached after every action that passed the checks, also when the print dialog was cancelled;
    // only refused input keeps the form open.
    ModalResult = 1;
}

void TEnvelopeForm::PickAddressForMemo(TMemo& memo) {
    if (!CheckAddressBooksAvailable()) return;
    TEnvAddressList picked;
    // The empty first argument means that no book is left out. On Cancel the text in the memo
    // stays as it was.
    if (!ChooseAddresses(AnsiString(), picked, false) || picked.empty()) return;
    memo.SetWideText(Utf8ToWide(picked.front().Address));
    memo.SetFocus();
}

void TEnvelopeForm::PickDeliveryAddresses() {
    if (CheckAddressBooksAvailable()) {
        TEnvAddressList picked;
        // The earlier choice is replaced only on OK, so cancelling keeps the addresses already
        // picked.
        if (ChooseAddresses(AnsiString(), picked, true)) Chosen = std::move(picked);
    }
    // Updates the text with the number of selected addresses.
    RefreshControls();
}

// The fonts of both address styles are kept together as one small RTF document in the options. It
// is loaded, one style is changed and the whole is written back, so the other style has to be
// present or it would be lost.
void TEnvelopeForm::EditAddressFont(Integer builtInStyle) {
    std::unique_ptr<TDoc> doc = LoadEnvelopeStyles();
    if (!doc || !HasBothEnvelopeStyles(*doc)) return;
    TStyle* style = doc->Styles->Get(doc->Styles->IndexOfBuiltIn(builtInStyle));
    // The dialog edits a copy, so Cancel leaves the style alone.
    TCharFormat format = style->CharFormat;
    if (!ExecuteFontFormatDialog(format, ffUndefinedAllowed, 9000)) return;
    // Slots the dialog leaves undefined keep the style's own value, so only settled attributes are
    // taken over.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (format[slot] != UndefinedAttr) style->CharFormat[slot] = format[slot];
    TMemory rtf;
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &rtf;
    doc->GetDocumentRange(saving.Range);
    saving.Format = fiRtf;
    // A failed or empty result returns before the assignment, and the fonts stored earlier remain.
    if (doc->WriteDocument(saving) != 0 || rtf.Size() == 0) return;
    // RTF readers skip bare line ends, so taking them out does not alter the content. The length
    // is passed along because the buffer is not relied on to end with a zero.
    Options.Internal.Envelopes.AddrFont = WithoutLineEnds(AnsiString(reinterpret_cast<const char*>(rtf.Data()), static_cast<std::size_t>(rtf.Size())));
}

// Builds one envelope in a temporary document and paints it. Returns null for envelopes of the
// document or when a field is refused, in which case the user has already seen the message.
std::unique_ptr<TBitmap> TEnvelopeForm::LargePreviewPicture() {
    if (DocumentEnvelopes() || !ValidateInputs()) return nullptr;
    auto doc = std::make_unique<TDoc>(true);
    doc->InitNewDocument();
    // With several addressees the first stands for all of them, as they differ only in the
    // delivery address.
    AnsiString delivery = SingleAddressee() || Chosen.empty() ? MemoText(DelivAddrMemo) : Chosen.front().Address;
    AnsiString ret = OmitChkBx.Checked() ? AnsiString() : MemoText(RetAddrMemo);
    Byte scratch = 1;
    doc->PerformOperation(otAddEnvelope, {&delivery, &ret, &scratch});
    // Painted as printed: no screen aids.
    doc->PrintPreview = true;
    // Takes over the document, so whatever must be set on it has to be set before Adopt; doc is
    // empty afterwards.
    TDocPreviewer previewer;
    previewer.Adopt(std::move(doc));
    // Held apart from the previewer, which goes away with its document when this method returns.
    auto picture = std::make_unique<TBitmap>();
    previewer.PaintToBitmap(*picture, false);
    return picture;
}

void TEnvelopeForm::ShowLargePreview() {
    // Painted at 100 % on at least the screen's size: shown as it is.
    if (std::unique_ptr<TBitmap> picture = LargePreviewPicture()) ShowPicturePreview(*picture, false);
}

void ShowEnvelopesDialog(const TEnvelopeDialogContext& context) {
    auto form = std::make_unique<TEnvelopeForm>(context);
    // The result is not needed: printing, adding and storing the options have all been done by the
    // form before it closes.
    form->ShowModal();
}
