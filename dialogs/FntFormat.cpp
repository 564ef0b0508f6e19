// The Font Format dialog.

#include "dialogs/FntFormat.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

#include "dialogs/format/DefaultTemplateHook.h"
#include "dialogs/format/FontPreview.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/layout/PaintSupport.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/WideStringList.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/MulDiv.h"

// Edits a character format in a modal dialog with a Font page, a Spacing page and a preview. The
// form works on its own copy, Data, where UndefinedAttr in a slot means mixed or left out. Control
// events go to Manager, which holds GetDataFromControls to read the controls into Data and
// SetDataToControls to show Data again, so rules between slots are applied in Data and not in the
// controls. The font name is kept apart in FontName while it is typed, and ValidateData has to
// turn it into a font index before Data is used. CopiedCharFormat points to the record and flag
// that Copy fills and Paste reads, and neither button's action runs while one of its pointers is
// null.
TCopiedCharFormat CopiedCharFormat;

namespace {

// The colour slots hold this value for Auto. It lies outside the 24-bit colours, so it can't be
// mistaken for black.
constexpr Integer kAutoColor = static_cast<Integer>(0xFF000000u);
constexpr Integer kWhite = 0xFFFFFF;


// Row n here names the style UnderlineCodes[n]. The list is filled and read back by row number, so
// both tables must keep the same order and length.
const char* const kUnderlineNames[18] = {"(none)",          "Words only",     "Single",
                                         "Double",          "Thick",          "Dotted",
                                         "Thick dotted",    "Dash",           "Thick dash",
                                         "Long dash",       "Thick long dash", "Dash dot",
                                         "Thick dash dot",  "Dash dot dot",   "Thick dash dot dot",
                                         "Wave",            "Heavy wave",     "Double wave"};

// A check box's state as a slot value: 0, `on`, or mixed when grayed.
Integer StateValue(const TCheckBox& box, Integer on) {
    // The checked value is a parameter because the two script boxes share one slot: Superscript
    // stores 1 there and Subscript 2.
    switch (box.State()) {
        case TCheckBoxState::cbChecked: return on;
        case TCheckBoxState::cbGrayed: return UndefinedAttr;
        default: return 0;
    }
}

// The reverse of StateValue. A slot with some other value shows as unchecked, so csScript at 2
// clears Superscript and checks Subscript.
void ShowState(TCheckBox& box, Integer slot, Integer on) {
    box.SetState(slot == UndefinedAttr ? TCheckBoxState::cbGrayed
                 : slot == on          ? TCheckBoxState::cbChecked
                                       : TCheckBoxState::cbUnchecked);
}

// A size in half-points as points in shortest decimal form (21 as 10.5).
AnsiString HalfPointsText(Integer halfPoints) {
    char text[32];
    if (halfPoints % 2 == 0) std::snprintf(text, sizeof text, "%d", halfPoints / 2);
    else std::snprintf(text, sizeof text, "%d.5", halfPoints / 2);
    return text;
}

// Gives an empty name for a mixed font, so an empty FontName and an undefined csFont count as
// equal in ValidateData.
AnsiString FontNameOf(Integer index) {
    if (index == UndefinedAttr || !FontManager) return AnsiString();
    return FontManager->Entry(index).GetName(FontManager->Families());
}

}  // namespace

// Places the controls, fills the lists, connects the events, and only then shows Data. The lists
// must be filled before SetDataToControls, which looks up their rows.
TFontFormatForm::TFontFormatForm(const TCharFormat& format, Byte flags)
    : TStdDlgForm(430, 392), Data(format), FontName(FontNameOf(format[csFont])), Flags(flags) {
    SetCaption("Font Format");
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        c.SetParent(&parent);
        c.SetBounds(ScaleDesign(x), ScaleDesign(y), ScaleDesign(w), ScaleDesign(h));
    };
    place(Pages, 4, 4, 422, 290, *this);
    FontPage.SetCaption("  Font  ");
    SpacingPage.SetCaption("  Spacing  ");
    Pages.AddPage(FontPage);
    Pages.AddPage(SpacingPage);
    // The label lambda captures this pointer by reference, so resetting it further down sends the
    // later labels to the Spacing page.
    TWinControl* page = &FontPage;
    const auto label = [&](TLabel& l, const char* caption, int x, int y, int w) {
        place(l, x, y, w, 16, *page);
        l.SetCaption(caption);
    };
    // Each label stands just before its control, so its key reaches it.
    label(FontLbl, "&Font:", 10, 8, 180);
    place(FontEdt, 10, 26, 180, 21, FontPage);
    place(FontLstBx, 10, 48, 180, 96, FontPage);
    label(SizeLbl, "Si&ze:", 200, 8, 70);
    place(FontSizeEdt, 200, 26, 70, 21, FontPage);
    place(FontSizeLstBx, 200, 48, 70, 96, FontPage);
    label(ColorLbl, "Fo&nt color:", 280, 8, 130);
    place(ColorCmbBx, 280, 26, 130, 21, FontPage);
    label(HiliteLbl, "&Highlight:", 280, 48, 130);
    place(HiliteCmbBx, 280, 66, 130, 21, FontPage);
    label(UStyleLbl, "&Underline style:", 280, 88, 130);
    place(UStyleCmbBx, 280, 106, 130, 21, FontPage);
    label(UColorLbl, "Underline &color:", 280, 128, 130);
    place(UColorCmbBx, 280, 146, 130, 21, FontPage);
    label(EffectsLbl, "Effects:", 10, 156, 100);

    struct TBox {
        TCheckBox& Box;
        const char* Caption;
    };
    const TBox boxes[] = {{BChkBx, "&Bold"},           {IChkBx, "&Italic"},
                          {StrikeChkBx, "St&rikeout"}, {DblStrikeChkBx, "Db&l. strikeout"},
                          {SupChkBx, "Su&perscript"},  {SubChkBx, "Subscrip&t"},
                          {SmallCapsChkBx, "&Small caps"}, {AllCapsChkBx, "&All caps"},
                          {ShadChkBx, "Shado&w"},      {OutlChkBx, "&Outline"},
                          {EmbossChkBx, "&Emboss"},    {EngraveChkBx, "En&grave"}};
    int i = 0;
    for (const TBox& b : boxes) {
        // Fills the columns from top to bottom, four boxes each. Subscript has i = 5, which is
        // column 1, row 1, so x is 140 and y is 198 before scaling.
        place(b.Box, 10 + (i / 4) * 130, 176 + (i % 4) * 22, 125, 18, FontPage);
        b.Box.SetCaption(b.Caption);
        b.Box.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
        ++i;
    }

    // The Spacing page; the label of the kerning threshold stands after
    // its edit and names it.
    page = &SpacingPage;
    label(ScaleLbl, "S&cale:", 10, 14, 85);
    place(CharScaleUpDnEdt, 100, 10, 70, 21, SpacingPage);
    label(IntervalLbl, "&Spacing:", 10, 48, 85);
    place(IntervalTypeCmbBx, 100, 44, 110, 21, SpacingPage);
    label(IntervalByLbl, "&by", 220, 48, 20);
    place(IntervalValUpDnEdt, 244, 44, 80, 21, SpacingPage);
    label(LocatLbl, "&Location:", 10, 82, 85);
    place(LocatTypeCmbBx, 100, 78, 110, 21, SpacingPage);
    label(LocatByLbl, "b&y", 220, 82, 20);
    place(LocatValUpDnEdt, 244, 78, 80, 21, SpacingPage);
    place(KernChkBx, 10, 114, 85, 18, SpacingPage);
    KernChkBx.SetCaption("&Kerning:");
    place(KernEdt, 100, 112, 70, 21, SpacingPage);
    label(KernLbl, "&points and greater", 196, 116, 150);
    KernLbl.FocusControl = &KernEdt;
    for (const char* s : {"Normal", "Expanded", "Compressed"}) IntervalTypeCmbBx.AddItem(s);
    for (const char* s : {"Normal", "Upper", "Lower"}) LocatTypeCmbBx.AddItem(s);
    // The box can turn gray only when undefined values are allowed or the kerning came in mixed.
    KernChkBx.AllowGrayed = Undefined() || Data[csKerning] == UndefinedAttr;
    KernChkBx.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };

    const struct {
        TButton& Button;
        const char* Caption;
        int X;
    } buttons[] = {{DefBtn, "&Default...", 8}, {CopyBtn, "Copy", 88}, {PasteBtn, "Paste", 168}};
    for (const auto& b : buttons) {
        place(b.Button, b.X, 362, 74, 22, *this);
        b.Button.SetCaption(b.Caption);
    }
    place(PreviewBox, 8, 298, 414, 56, *this);
    // Data, FontName and SampleDoc are read at each painting, so invalidating the box is enough to
    // update the preview, and SampleDoc may be set after construction.
    PreviewBox.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) {
        PaintFontPreview(dc, client, Data, FontPreviewSample(SampleDoc, FontName));
    };
    DefBtn.OnClick = [this](TButton&) { MakeDefault(); };
    // Without a hook there is nothing to carry out the change, so the button stays disabled.
    DefBtn.SetEnabled(static_cast<bool>(ChangeDefaultTemplateHook));
    CopyBtn.OnClick = [this](TButton&) { CopyFormat(); };
    PasteBtn.OnClick = [this](TButton&) { PasteFormat(); };

    if (FontManager) {
        TStringList names;
        FontManager->FillFontNames(names, FavouriteFontsOnly());
        for (Integer n = 0; n < names.Count(); ++n) FontLstBx.AddItem(names[n]);
    }
    // An empty list in the options falls back to the default sizes. Each row carries its size in
    // half-points as its object, and the row is found and read by that number, not by its text.
    const std::vector<Integer>& sizes = GetOptionsHolder().FontSizes;
    for (Integer size : sizes.empty() ? TOptionsHolder::DefaultFontSizes() : sizes)
        FontSizeLstBx.AddItem(HalfPointsText(size), size);
    // With one decimal digit the edit counts in tenths of a point, so the limits 10 and 10000 mean
    // 1 pt and 1000 pt.
    FontSizeEdt.SetNrOfDigitsAfterSeparator(1);
    FontSizeEdt.Min = 10;
    FontSizeEdt.Max = 10000;
    FontSizeEdt.Loaded();
    Manager.RegisterEdit(FontSizeEdt);
    struct TEditSetup {
        TUpDownEdit& Edit;
        Integer Digits;
        const char* Tail;
        Integer Min, Max, Increment;
    };
    // Percent; hundredths of a point; tenths of a point; whole points.
    const TEditSetup edits[] = {{CharScaleUpDnEdt, 0, "%", 1, 600, 10},
                                {IntervalValUpDnEdt, 2, " pt", -100000, 100000, 10},
                                {KernEdt, 1, "", 10, 10000, 10},
                                {LocatValUpDnEdt, 0, " pt", -1000, 1000, 1}};
    // Min, Max and Increment are in the edit's own units, not the slot's. For the spacing edit,
    // with two decimals, 100000 is 1000 pt and a step of 10 is 0.1 pt.
    for (const TEditSetup& e : edits) {
        e.Edit.SetNrOfDigitsAfterSeparator(e.Digits);
        e.Edit.SetTailString(e.Tail);
        e.Edit.Min = e.Min;
        e.Edit.Max = e.Max;
        e.Edit.Increment = e.Increment;
        e.Edit.Loaded();
        Manager.RegisterEdit(e.Edit);
        e.Edit.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }

    for (TComboBox* box : std::initializer_list<TComboBox*>{&ColorCmbBx, &HiliteCmbBx, &UStyleCmbBx, &UColorCmbBx,
                                                          &IntervalTypeCmbBx, &LocatTypeCmbBx}) {
        // Only listed entries can be picked, so the handlers work from row numbers or palette
        // colours and don't parse typed text.
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    // "Auto" shows the text colour, "(None)" the page's; a find pattern
    // may ask for any highlight, "(Any)", which has no swatch.
    ColorCmbBx.Palette().SpecialSwatches[0] = qrv::PaletteColor(0);
    HiliteCmbBx.Palette().SpecialCaptions[0] = "(None)";
    HiliteCmbBx.Palette().SpecialSwatches[0] = qrv::PaletteColor(3);
    // The extra entry's colour is AnyHighlight itself, so picking it puts that value into
    // csHighlight with no special case in GetDataFromControls.
    if (Flags & ffAnyHighlight) {
        TColorPal& pal = HiliteCmbBx.Palette();
        pal.ShowSpecial2 = true;
        pal.SpecialColors[1] = static_cast<LongWord>(AnyHighlight);
        pal.SpecialSwatches[1] = kColorPalNoSwatch;
        pal.SpecialCaptions[1] = "(Any)";
    }
    HiliteCmbBx.SetEnabled((Flags & ffNoHighlight) == 0);
    // The row's object is the underline code, which the drawing handler below passes to
    // DrawUnderlineSample.
    for (int row = 0; row < 18; ++row) UStyleCmbBx.AddItem(kUnderlineNames[row], UnderlineCodes[row]);
    // Each style shows as a sample line in the row's text colour.
    UStyleCmbBx.OnDrawItem = [](TComboBox& sender, HDC dc, int index, const RECT& rect, bool) {
        TCanvas canvas(dc);
        canvas.Brush.Color = GetTextColor(dc);
        canvas.Font.Color = canvas.Brush.Color;
        const RECT sample{rect.left + ScaleDesign(4), rect.top, rect.right - ScaleDesign(4), rect.bottom};
        DrawUnderlineSample(canvas, sample, static_cast<int>(sender.Object(index)), false);
    };

    FontEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    FontLstBx.OnClick = [this](TListBox& sender) { Manager.ControlChanged(sender); };
    FontSizeEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    FontSizeLstBx.OnClick = [this](TListBox& sender) { Manager.ControlChanged(sender); };
    FontEdt.LinkedListBox = &FontLstBx;
    FontSizeEdt.LinkedListBox = &FontSizeLstBx;
    // A double click takes the same route as the dialog's buttons, so the check in DlgButtonClick
    // applies to it too.
    for (TListBox* list : {&FontLstBx, &FontSizeLstBx})
        list->OnDblClick = [this](TListBox& sender) { DlgButtonClick(sender); };
    // These two callbacks are the two directions of the data flow: controls to Data, and Data to
    // controls.
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };

    // Grayed states only where a value can be mixed: every box with
    // undefined values allowed, else the boxes whose slot came mixed.
    const std::pair<TCheckBox*, int> slots[] = {
        {&BChkBx, csBold},           {&IChkBx, csItalic},         {&StrikeChkBx, csStrike},
        {&DblStrikeChkBx, csDoubleStrike}, {&SupChkBx, csScript}, {&SubChkBx, csScript},
        {&SmallCapsChkBx, csSmallCaps}, {&AllCapsChkBx, csAllCaps}, {&ShadChkBx, csShadow},
        {&OutlChkBx, csOutline},     {&EmbossChkBx, csEmboss},    {&EngraveChkBx, csEngrave}};
    // Superscript and Subscript both look at csScript, so a mixed script lets both of them turn
    // gray.
    for (const auto& [box, slot] : slots) box->AllowGrayed = Undefined() || Data[slot] == UndefinedAttr;

    if (Undefined()) AttachUndefinedMenu();

    // The first showing keeps values outside the ranges.
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = false;
    SetDataToControls();
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = true;
    // Set last, when the controls already hold their first values. SetDataToControls restores
    // whatever it finds here, so the flag survives later refreshes.
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// An underline in Auto colour follows the text, so its swatch takes the text colour: red text
// gives a red swatch. With an Auto or mixed text colour it falls back to palette colour 0.
void TFontFormatForm::ShowUnderlineAutoSwatch() {
    const Integer font = Data[csColor];
    UColorCmbBx.Palette().SpecialSwatches[0] =
        font != kAutoColor && font != UndefinedAttr ? static_cast<LongWord>(font) & 0xFFFFFF : qrv::PaletteColor(0);
}

// Size, colours, underline style, bold, italic and the strikeouts are read whichever control
// changed. Script, capitals, shadow, outline, emboss and engrave are read only from the box that
// was clicked, since they share a slot or switch each other off and a stale box would undo the new
// choice.
void TFontFormatForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // Font.
    if (sender == &FontEdt) {
        // Typing changes only FontName and the selected list row, the first one the prefix search
        // finds. csFont keeps its old index until ValidateData resolves the finished name, unless
        // the text is emptied where undefined values are allowed.
        FontName = FontEdt.Text();
        TStringList names;
        for (int n = 0; n < FontLstBx.Count(); ++n) names.Add(FontLstBx.Item(n));
        const Integer best = FindStringByPrefix(names, FontName, false);
        if (best >= 0 && FontLstBx.ItemIndex() != best) FontLstBx.SetItemIndex(best);
        if (FontName.empty() && Undefined()) Data[csFont] = UndefinedAttr;
    } else if (sender == &FontLstBx && FontLstBx.ItemIndex() >= 0) {
        FontName = FontLstBx.Item(FontLstBx.ItemIndex());
        // A click on the list resolves the index at once. If a font was already known, its charset
        // goes into the lookup; a mixed font has no entry to take one from, so the name alone is
        // used.
        if (FontManager) {
            Data[csFont] = Data[csFont] == UndefinedAttr
                               ? FontManager->FindFontIndexByName(FontName)
                               : FontManager->GetFontIndex(FontName, FontManager->Entry(Data[csFont]).Charset, false);
        }
    }
    // Size: a list click, else the edit's value, else (undefined allowed)
    // an empty edit leaves the size out.
    if (sender == &FontSizeLstBx && FontSizeLstBx.ItemIndex() >= 0) {
        Data[csSize] = static_cast<Integer>(FontSizeLstBx.Object(FontSizeLstBx.ItemIndex()));
        // The list has just given a valid size, so the edit is released and SetDataToControls may
        // replace a bad entry in it.
        Manager.ReleaseHeldEdit(FontSizeEdt);
    } else if (Manager.HasEditValue(FontSizeEdt)) {
        // Tenths of a point become half-points, rounded to the nearest: 10.5 pt is 105 and gives
        // 215 / 10 = 21, while 10.8 pt is 108 and gives 221 / 10 = 22.
        Data[csSize] = (FontSizeEdt.Value() * 2 + 5) / 10;
    } else if (Undefined() && FontSizeEdt.Text().empty()) {
        Data[csSize] = UndefinedAttr;
    }
    // Colours and underline.
    // A box's mixed colour is the undefined value.
    Data[csColor] = static_cast<Integer>(ColorCmbBx.Palette().SelectedColor);
    Data[csHighlight] = static_cast<Integer>(HiliteCmbBx.Palette().SelectedColor);
    Data[csUnderlineColor] = static_cast<Integer>(UColorCmbBx.Palette().SelectedColor);
    // No selected row means a mixed style. It is stored as such only where undefined values are
    // allowed, otherwise the slot keeps its value.
    if (UStyleCmbBx.ItemIndex() >= 0) Data[csUnderline] = UnderlineCodes[UStyleCmbBx.ItemIndex()];
    else if (Undefined()) Data[csUnderline] = UndefinedAttr;

    // Effects. Strikeout and double strikeout exclude each other.
    Data[csBold] = StateValue(BChkBx, 1);
    Data[csItalic] = StateValue(IChkBx, 1);
    Data[csStrike] = StateValue(StrikeChkBx, 1);
    Data[csDoubleStrike] = StateValue(DblStrikeChkBx, 1);
    // The box just checked wins. If both are set when some other control changes, double strikeout
    // stays and strikeout is cleared.
    if (Data[csStrike] == 1 && Data[csDoubleStrike] == 1) Data[sender == &StrikeChkBx ? csDoubleStrike : csStrike] = 0;
    // Unchecking either box stores 0, plain text. Checking one replaces the other's value in the
    // shared slot, and the next SetDataToControls clears the other box.
    if (sender == &SupChkBx) Data[csScript] = StateValue(SupChkBx, 1);
    if (sender == &SubChkBx) Data[csScript] = StateValue(SubChkBx, 2);
    if (sender == &SmallCapsChkBx || sender == &AllCapsChkBx) {
        TCheckBox& box = *static_cast<TCheckBox*>(sender);
        const int slot = sender == &SmallCapsChkBx ? csSmallCaps : csAllCaps;
        const int other = slot == csSmallCaps ? csAllCaps : csSmallCaps;
        Data[slot] = StateValue(box, 1);
        // Checking one kind of capitals switches the other off. Where undefined values are
        // allowed, a cleared or grayed box hands its state to the other, so both end up off or
        // both mixed.
        if (Data[slot] == 1) Data[other] = 0;
        else if (Undefined()) Data[other] = Data[slot];
    }
    if (sender == &ShadChkBx || sender == &OutlChkBx) {
        const int slot = sender == &ShadChkBx ? csShadow : csOutline;
        Data[slot] = StateValue(*static_cast<TCheckBox*>(sender), 1);
        // A definite state, off included, clears emboss and engrave, while a gray one leaves them
        // alone. Shadow and outline don't touch each other, so they can be set together.
        if (Data[slot] != UndefinedAttr) Data[csEmboss] = Data[csEngrave] = 0;
        // White may be left over from emboss or engrave, which set it below, so it goes back to
        // Auto here.
        if (Data[slot] == 1 && Data[csColor] == kWhite) Data[csColor] = kAutoColor;
    }
    if (sender == &EmbossChkBx || sender == &EngraveChkBx) {
        const int slot = sender == &EmbossChkBx ? csEmboss : csEngrave;
        Data[slot] = StateValue(*static_cast<TCheckBox*>(sender), 1);
        // Emboss and engrave exclude each other as well as shadow and outline. A gray state
        // changes none of the other three.
        if (Data[slot] != UndefinedAttr)
            for (int s : {csShadow, csOutline, csEmboss, csEngrave})
                if (s != slot) Data[s] = 0;
        // Raised or sunk letters show in white; plain ones go back to Auto.
        if (Data[slot] == 1 && Data[csColor] == kAutoColor) Data[csColor] = kWhite;
        else if (Data[slot] != 1 && Data[csColor] == kWhite) Data[csColor] = kAutoColor;
    }
    // Must come after the size is read, because checking the kerning box takes its threshold from
    // Data[csSize].
    GetSpacingFromControls(sender);
}

// Scale is read on each call, but spacing, location and kerning only when one of their own
// controls changed. The spacing edit shows whole tenths of a point, so reading it at other times
// could coarsen a finer value stored in Data.
void TFontFormatForm::GetSpacingFromControls(TControl* sender) {
    // An edit with a value feeds its slot; an emptied one leaves the slot
    // out where undefined values are allowed, else as it was.
    const auto take = [&](TUpDownEdit& edit, int slot, auto convert) {
        if (Manager.HasEditValue(edit)) Data[slot] = convert(edit.Value());
        else if (Undefined() && edit.Text().empty()) Data[slot] = UndefinedAttr;
    };
    take(CharScaleUpDnEdt, csScale, [](Integer v) { return v; });
    // A kind chosen keeps the size (or takes a first one of 1 pt, 3 pt).
    const auto kind = [&](TComboBox& box, TUpDownEdit& edit, int slot, Integer first) {
        // The sign of the slot carries the kind and its absolute value the size. With 40 stored,
        // choosing Compressed gives -40; with 0 stored, Expanded starts at 20, which is 1 pt. A
        // box with no row selected changes nothing.
        const Integer old = Data[slot] == UndefinedAttr ? 0 : std::abs(Data[slot]);
        const Integer size = old != 0 ? old : first;
        switch (box.ItemIndex()) {
            case 0: Data[slot] = 0; break;
            case 1: Data[slot] = size; break;
            case 2: Data[slot] = -size; break;
            default: return;
        }
        // The slot now has a value from the kind box, so the edit is released to show it even if
        // it held a bad entry.
        Manager.ReleaseHeldEdit(edit);
    };
    if (sender == &IntervalTypeCmbBx) kind(IntervalTypeCmbBx, IntervalValUpDnEdt, csSpacing, 20);
    // Hundredths of a point become twentieths: 1.50 pt is 150 in the edit and 30 in the slot.
    if (sender == &IntervalValUpDnEdt) take(IntervalValUpDnEdt, csSpacing, [](Integer v) { return MulDiv(v, 20, 100); });
    if (sender == &LocatTypeCmbBx) kind(LocatTypeCmbBx, LocatValUpDnEdt, csOffset, 3);
    if (sender == &LocatValUpDnEdt) take(LocatValUpDnEdt, csOffset, [](Integer v) { return v; });
    if (sender == &KernChkBx) {
        switch (KernChkBx.State()) {
            case TCheckBoxState::cbUnchecked: Data[csKerning] = 0; break;
            // The threshold starts at the current font size, both being in half-points, or at 20
            // (10 pt) when the size is mixed.
            case TCheckBoxState::cbChecked: Data[csKerning] = Data[csSize] == UndefinedAttr ? 20 : Data[csSize]; break;
            default: Data[csKerning] = UndefinedAttr; break;
        }
        Manager.ReleaseHeldEdit(KernEdt);
    }
    // Tenths of a point to half-points with the same rounding as the size: 12.5 pt is 125 and
    // gives 255 / 10 = 25.
    if (sender == &KernEdt) take(KernEdt, csKerning, [](Integer v) { return (v * 2 + 5) / 10; });
}

// Shows Data in all controls with Manager inactive, so that these writes aren't taken for the
// user's changes. The earlier state is put back at the end, which matters during construction,
// before Manager is switched on.
void TFontFormatForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    // While the user types in the font edit, its text and the list row chosen by prefix are left
    // alone; rewriting them would disturb the typing.
    TControl* changing = Manager.ChangingControl();
    if (changing != &FontEdt && FontEdt.Text() != FontName) FontEdt.SetText(FontName);
    // The selected row must match the name exactly to be kept. Otherwise the list is searched
    // without regard to case, and a name it doesn't have clears the selection.
    const bool listMatches = FontLstBx.ItemIndex() >= 0 && FontLstBx.Item(FontLstBx.ItemIndex()) == FontName;
    if (!listMatches && changing != &FontEdt) {
        int found = -1;
        for (int n = 0; n < FontLstBx.Count() && found < 0; ++n)
            if (CompareText(FontLstBx.Item(n), FontName) == 0) found = n;
        FontLstBx.SetItemIndex(found);
    }
    // A mixed size is shown even when the edit may not otherwise be updated, since the edit then
    // has to become empty.
    if (Manager.CanUpdateEdit(FontSizeEdt) || (Undefined() && Data[csSize] == UndefinedAttr)) {
        // Half-points times 5 are tenths of a point: 21 gives 105, shown as 10.5.
        if (Data[csSize] == UndefinedAttr) FontSizeEdt.SetEmpty(true);
        else FontSizeEdt.SetValue(Data[csSize] * 5);
    }
    // A size that isn't in the list leaves no row selected, while the edit still shows it.
    int sizeRow = -1;
    for (int n = 0; n < FontSizeLstBx.Count() && sizeRow < 0; ++n)
        if (static_cast<Integer>(FontSizeLstBx.Object(n)) == Data[csSize]) sizeRow = n;
    if (FontSizeLstBx.ItemIndex() != sizeRow) FontSizeLstBx.SetItemIndex(sizeRow);

    const std::pair<TColorPalComboBox*, int> colorBoxes[] = {
        {&ColorCmbBx, csColor}, {&HiliteCmbBx, csHighlight}, {&UColorCmbBx, csUnderlineColor}};
    // The slot goes into the palette unconverted, so Auto, the any-highlight value and the
    // undefined value all come back unchanged in GetDataFromControls.
    for (const auto& [box, slot] : colorBoxes) {
        box->Palette().SelectedColor = static_cast<LongWord>(Data[slot]);
        box->ColorChanged();
    }
    int underlineRow = -1;
    for (int row = 0; row < 18 && underlineRow < 0; ++row)
        if (UnderlineCodes[row] == Data[csUnderline]) underlineRow = row;
    if (UStyleCmbBx.ItemIndex() != underlineRow) UStyleCmbBx.SetItemIndex(underlineRow);
    // An underline colour means nothing without an underline, so the box is disabled then. Where
    // undefined values are allowed it stays usable, as the colour can be set on its own.
    UColorCmbBx.SetEnabled(Data[csUnderline] != 0 || Undefined());
    ShowUnderlineAutoSwatch();

    ShowState(BChkBx, Data[csBold], 1);
    ShowState(IChkBx, Data[csItalic], 1);
    ShowState(StrikeChkBx, Data[csStrike], 1);
    ShowState(DblStrikeChkBx, Data[csDoubleStrike], 1);
    ShowState(SupChkBx, Data[csScript], 1);
    ShowState(SubChkBx, Data[csScript], 2);
    ShowState(SmallCapsChkBx, Data[csSmallCaps], 1);
    ShowState(AllCapsChkBx, Data[csAllCaps], 1);
    ShowState(ShadChkBx, Data[csShadow], 1);
    ShowState(OutlChkBx, Data[csOutline], 1);
    ShowState(EmbossChkBx, Data[csEmboss], 1);
    ShowState(EngraveChkBx, Data[csEngrave], 1);
    SetSpacingToControls();
    PasteBtn.SetEnabled(CopiedCharFormat.HasFormat != nullptr && *CopiedCharFormat.HasFormat);
    PreviewBox.Invalidate();
    Manager.Active = wasActive;
}

// An edit may be rewritten when Manager permits it, or when its slot is undefined in a form that
// allows this, because the edit must then be emptied in any case.
bool TFontFormatForm::MayShow(const TValidationEdit& edit, Integer slot) const {
    return Manager.CanUpdateEdit(edit) || (Undefined() && slot == UndefinedAttr);
}

// Pairs the controls that offer the undefined state by menu with their slots. The check boxes are
// left out because they show it by turning gray. Two controls may share a slot, such as a kind box
// and its edit.
std::vector<std::pair<TControl*, int>> TFontFormatForm::UndefinableSlots() {
    return {{&FontEdt, csFont},           {&FontLstBx, csFont},          {&FontSizeEdt, csSize},
            {&FontSizeLstBx, csSize},     {&ColorCmbBx, csColor},        {&HiliteCmbBx, csHighlight},
            {&UColorCmbBx, csUnderlineColor}, {&UStyleCmbBx, csUnderline}, {&CharScaleUpDnEdt, csScale},
            {&IntervalTypeCmbBx, csSpacing}, {&IntervalValUpDnEdt, csSpacing}, {&LocatTypeCmbBx, csOffset},
            {&LocatValUpDnEdt, csOffset}, {&KernEdt, csKerning}};
}

void TFontFormatForm::AttachUndefinedMenu() {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = "Set &Undefined State";
    // One menu serves all the controls, so the control it was opened on is taken from
    // PopupComponent at the click.
    item->OnClick = [this](TMenuItem&) {
        if (UndefMenu.PopupComponent != nullptr) SetUndefinedState(*UndefMenu.PopupComponent);
    };
    UndefMenu.Items().Add(std::move(item));
    for (const auto& [control, slot] : UndefinableSlots()) control->PopupMenu = &UndefMenu;
}

void TFontFormatForm::SetUndefinedState(const TControl& control) {
    for (const auto& [c, slot] : UndefinableSlots()) {
        if (c != &control) continue;
        Data[slot] = UndefinedAttr;
        // The name is cleared along with the index; otherwise ValidateData would see a name that
        // differs from the slot and resolve it to a font again.
        if (slot == csFont) FontName.clear();
    }
    SetDataToControls();
}

// The second half of SetDataToControls, which calls it while Manager is inactive. Called alone, it
// would not have that protection.
void TFontFormatForm::SetSpacingToControls() {
    if (MayShow(CharScaleUpDnEdt, Data[csScale])) {
        if (Data[csScale] == UndefinedAttr) {
            CharScaleUpDnEdt.SetValue(0);
            CharScaleUpDnEdt.SetEmpty(true);
        } else {
            CharScaleUpDnEdt.SetValue(Data[csScale]);
        }
    }
    // The kind by the sign; the size shown signed, none for 0 or mixed.
    const auto showSigned = [&](TComboBox& box, TUpDownEdit& edit, Integer slot, Integer shown) {
        // The kind follows the sign, so typing a negative size under Expanded turns the box to
        // Compressed. No row is selected for a mixed value.
        const int row = slot == UndefinedAttr ? -1 : slot > 0 ? 1 : slot < 0 ? 2 : 0;
        if (box.ItemIndex() != row) box.SetItemIndex(row);
        if (!MayShow(edit, slot)) return;
        if (slot == UndefinedAttr || slot == 0) edit.SetEmpty(true);
        else edit.SetValue(shown);
    };
    const Integer spacing = Data[csSpacing];
    // Twentieths become whole tenths of a point and then the edit's hundredths: 30 gives 15, then
    // 150, shown as 1.50 pt.
    showSigned(IntervalTypeCmbBx, IntervalValUpDnEdt, spacing, spacing == UndefinedAttr ? 0 : MulDiv(spacing, 100, 200) * 10);
    showSigned(LocatTypeCmbBx, LocatValUpDnEdt, Data[csOffset], Data[csOffset]);
    const Integer kerning = Data[csKerning];
    if (MayShow(KernEdt, kerning)) {
        // A threshold of 0 means no kerning and shows as an empty edit. Otherwise half-points
        // become tenths of a point, so 24 gives 120, shown as 12.0.
        if (kerning == UndefinedAttr || kerning == 0) KernEdt.SetEmpty(true);
        else KernEdt.SetValue(kerning * 5);
    }
    KernChkBx.SetState(kerning == UndefinedAttr ? TCheckBoxState::cbGrayed
                       : kerning != 0           ? TCheckBoxState::cbChecked
                                                : TCheckBoxState::cbUnchecked);
}

void TFontFormatForm::CopyFormat() {
    // ValidateData resolves a typed font name into csFont first, so the copied record can't carry
    // the index of the font chosen before. Invalid input stops the copy.
    if (CopiedCharFormat.Format == nullptr || CopiedCharFormat.HasFormat == nullptr || !ValidateData()) return;
    *CopiedCharFormat.Format = Data;
    *CopiedCharFormat.HasFormat = true;
    // The flag is now set, so this refresh enables the Paste button.
    SetDataToControls();
}

void TFontFormatForm::MakeDefault() {
    if (!ChangeDefaultTemplateHook || !ValidateData()) return;
    SetDataToControls();
    TCharFormat format = Data;
    // The dialog has no control for the language, so the slot is left out and the template's own
    // language isn't part of the change.
    format[csLanguage] = UndefinedAttr;
    // The callback holds a reference to the local format, so the hook must run it before returning
    // and must not keep it for later.
    ChangeDefaultTemplateHook("Do you want the current font settings to become the default font settings?",
                              [&format](TDoc& doc) {
                                  TDocRange range;
                                  // The format is applied to the whole main text of the document
                                  // that the hook passes in.
                                  doc.GetMainTextRange(range);
                                  Byte options = 0;
                                  doc.PerformOperation(otFormatFont, {nullptr, &range, &format, &options});
                              });
}

void TFontFormatForm::PasteFormat() {
    if (CopiedCharFormat.Format == nullptr || CopiedCharFormat.HasFormat == nullptr || !*CopiedCharFormat.HasFormat)
        return;
    Data = *CopiedCharFormat.Format;
    // The name has to follow the pasted index, or ValidateData would resolve the old name and
    // replace the pasted font.
    FontName = FontNameOf(Data[csFont]);
    // Every control shows the pasted record, an edit holding a bad entry
    // too.
    for (TValidationEdit* e : Manager.Edits()) Manager.ReleaseHeldEdit(*e);
    SetDataToControls();
}

// Brings csFont in line with FontName, then has Manager check the edits. It may change Data even
// when it returns false, as the font is stored before the edits are checked.
bool TFontFormatForm::ValidateData() {
    // A name left empty where the font may stay out (or stays mixed) needs
    // no font entry.
    if (FontManager && FontName != FontNameOf(Data[csFont]) && !(FontName.empty() && Undefined())) {
        // Works on a copy of the index, so a rejected name leaves csFont as it was. The focus goes
        // to the font edit for the user to correct it.
        Integer index = Data[csFont];
        if (!FontManager->ValidateFontName(index, FontName)) {
            FontEdt.SetFocus();
            return false;
        }
        Data[csFont] = index;
    }
    return Manager.ValidateEdits();
}

void TFontFormatForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // A result of 1 accepts the dialog. Resetting it to 0 on invalid input keeps the dialog open,
    // while other results pass without a check, so the user can cancel with a bad entry.
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

// The caller's format is written only when the dialog is accepted; otherwise it stays untouched
// and false is returned. The language comes back undefined, since the user had no way to choose it
// here.
bool ExecuteFontFormatDialog(TCharFormat& format, Byte mode, Integer helpTopic, const TDoc* sampleDoc) {
    auto form = std::make_unique<TFontFormatForm>(format, mode);
    form->SampleDoc = sampleDoc;
    form->SetHelpTopic(helpTopic);
    if (form->ShowModal() != 1) return false;
    format = form->Data;
    format[csLanguage] = UndefinedAttr;
    return true;
}
