// The Font Format dialog.

#include "dialogs/FntFormat.h"

#include <cstdio>
#include <memory>

#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/MulDiv.h"

namespace {

constexpr Integer kAutoColor = static_cast<Integer>(0xFF000000u);
constexpr Integer kWhite = 0xFFFFFF;

int FontDesign(int v) { return FormTextHeight > 0 ? MulDiv(v, FormTextHeight, 13) : v; }

const char* const kUnderlineNames[18] = {"(none)",          "Words only",     "Single",
                                         "Double",          "Thick",          "Dotted",
                                         "Thick dotted",    "Dash",           "Thick dash",
                                         "Long dash",       "Thick long dash", "Dash dot",
                                         "Thick dash dot",  "Dash dot dot",   "Thick dash dot dot",
                                         "Wave",            "Heavy wave",     "Double wave"};

// A check box's state as a slot value: 0, `on`, or mixed when grayed.
Integer StateValue(const TCheckBox& box, Integer on) {
    switch (box.State()) {
        case TCheckBoxState::cbChecked: return on;
        case TCheckBoxState::cbGrayed: return UndefinedAttr;
        default: return 0;
    }
}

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

AnsiString FontNameOf(Integer index) {
    if (index == UndefinedAttr || !FontManager) return AnsiString();
    return FontManager->Entry(index).GetName(FontManager->Families());
}

}  // namespace

TFontFormatForm::TFontFormatForm(const TCharFormat& format, Byte flags)
    : TStdDlgForm(430, 330), Data(format), FontName(FontNameOf(format[csFont])), Flags(flags) {
    SetCaption("Font Format");
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        c.SetParent(&parent);
        c.SetBounds(FontDesign(x), FontDesign(y), FontDesign(w), FontDesign(h));
    };
    const auto label = [&](TLabel& l, const char* caption, int x, int y, int w) {
        place(l, x, y, w, 16, *this);
        l.SetCaption(caption);
    };
    // Each label stands just before its control, so its key reaches it.
    label(FontLbl, "&Font:", 10, 8, 180);
    place(FontEdt, 10, 26, 180, 21, *this);
    place(FontLstBx, 10, 48, 180, 96, *this);
    label(SizeLbl, "Si&ze:", 200, 8, 70);
    place(FontSizeEdt, 200, 26, 70, 21, *this);
    place(FontSizeLstBx, 200, 48, 70, 96, *this);
    label(ColorLbl, "Fo&nt color:", 280, 8, 140);
    place(ColorCmbBx, 280, 26, 140, 21, *this);
    label(HiliteLbl, "&Highlight:", 280, 52, 140);
    place(HiliteCmbBx, 280, 70, 140, 21, *this);
    label(UStyleLbl, "&Underline style:", 280, 96, 140);
    place(UStyleCmbBx, 280, 114, 140, 21, *this);
    label(UColorLbl, "Underline &color:", 280, 140, 140);
    place(UColorCmbBx, 280, 158, 140, 21, *this);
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
        place(b.Box, 10 + (i / 4) * 130, 176 + (i % 4) * 22, 125, 18, *this);
        b.Box.SetCaption(b.Caption);
        b.Box.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
        ++i;
    }

    if (FontManager) {
        TStringList names;
        FontManager->FillFontNames(names, false);
        for (Integer n = 0; n < names.Count(); ++n) FontLstBx.AddItem(names[n]);
    }
    const std::vector<Integer>& sizes = GetOptionsHolder().FontSizes;
    for (Integer size : sizes.empty() ? TOptionsHolder::DefaultFontSizes() : sizes)
        FontSizeLstBx.AddItem(HalfPointsText(size), size);
    FontSizeEdt.SetNrOfDigitsAfterSeparator(1);
    FontSizeEdt.Min = 10;
    FontSizeEdt.Max = 10000;
    FontSizeEdt.Loaded();
    Manager.RegisterEdit(FontSizeEdt);

    for (TComboBox* box : {&ColorCmbBx, &HiliteCmbBx, &UStyleCmbBx, &UColorCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    FillColorBox(ColorCmbBx, "Auto", kAutoColor);
    FillColorBox(HiliteCmbBx, "(None)", kAutoColor);
    if (Flags & ffAnyHighlight) HiliteCmbBx.AddItem("(Any)", AnyHighlight);
    FillColorBox(UColorCmbBx, "Auto", kAutoColor);
    HiliteCmbBx.SetEnabled((Flags & ffNoHighlight) == 0);
    for (int row = 0; row < 18; ++row) UStyleCmbBx.AddItem(kUnderlineNames[row], UnderlineCodes[row]);

    FontEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    FontLstBx.OnClick = [this](TListBox& sender) { Manager.ControlChanged(sender); };
    FontSizeEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    FontSizeLstBx.OnClick = [this](TListBox& sender) { Manager.ControlChanged(sender); };
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };

    // Grayed states only where a value can be mixed: every box with
    // undefined values allowed, else the boxes whose slot came mixed.
    const std::pair<TCheckBox*, int> slots[] = {
        {&BChkBx, csBold},           {&IChkBx, csItalic},         {&StrikeChkBx, csStrike},
        {&DblStrikeChkBx, csDoubleStrike}, {&SupChkBx, csScript}, {&SubChkBx, csScript},
        {&SmallCapsChkBx, csSmallCaps}, {&AllCapsChkBx, csAllCaps}, {&ShadChkBx, csShadow},
        {&OutlChkBx, csOutline},     {&EmbossChkBx, csEmboss},    {&EngraveChkBx, csEngrave}};
    for (const auto& [box, slot] : slots) box->AllowGrayed = Undefined() || Data[slot] == UndefinedAttr;

    SetDataToControls();
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TFontFormatForm::FillColorBox(TComboBox& box, const char* special, Integer specialValue) {
    box.AddItem(special, specialValue);
    const std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    const std::vector<LongWord>& colors = palette.empty() ? TOptionsHolder::DefaultPalette() : palette;
    for (LongWord color : colors) {
        if (color == 0xFF000000u) continue;
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        box.AddItem(text, static_cast<Integer>(color));
    }
    box.OnDrawItem = [](TComboBox& sender, HDC dc, int index, const RECT& rect, bool) {
        const Integer color = static_cast<Integer>(sender.Object(index));
        RECT swatch{rect.left + 2, rect.top + 2, rect.left + 2 + (rect.bottom - rect.top - 4) * 2, rect.bottom - 2};
        if ((color & 0xFF000000) == 0) {
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
            FillRect(dc, swatch, brush);
            DeleteObject(brush);
        }
        const AnsiString& text = sender.Item(index);
        TextOut(dc, swatch.right + 4, rect.top + 1, text.c_str(), static_cast<int>(text.size()));
    };
}

void TFontFormatForm::ShowColor(TComboBox& box, Integer color) {
    int found = -1;
    for (int i = 0; i < box.Count() && found < 0; ++i)
        if (static_cast<Integer>(box.Object(i)) == color) found = i;
    // A colour of the document that the palette lacks gets a row of its own.
    if (found < 0 && color != UndefinedAttr) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        box.AddItem(text, color);
        found = box.Count() - 1;
    }
    if (box.ItemIndex() != found) box.SetItemIndex(found);
}

void TFontFormatForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // Font.
    if (sender == &FontEdt) {
        FontName = FontEdt.Text();
        TStringList names;
        for (int n = 0; n < FontLstBx.Count(); ++n) names.Add(FontLstBx.Item(n));
        const Integer best = FindStringByPrefix(names, FontName, false);
        if (best >= 0 && FontLstBx.ItemIndex() != best) FontLstBx.SetItemIndex(best);
        if (FontName.empty() && Undefined()) Data[csFont] = UndefinedAttr;
    } else if (sender == &FontLstBx && FontLstBx.ItemIndex() >= 0) {
        FontName = FontLstBx.Item(FontLstBx.ItemIndex());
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
        Manager.ReleaseHeldEdit(FontSizeEdt);
    } else if (Manager.HasEditValue(FontSizeEdt)) {
        Data[csSize] = (FontSizeEdt.Value() * 2 + 5) / 10;
    } else if (Undefined() && FontSizeEdt.Text().empty()) {
        Data[csSize] = UndefinedAttr;
    }
    // Colours and underline.
    const auto colorOf = [](const TComboBox& box, Integer old) {
        return box.ItemIndex() >= 0 ? static_cast<Integer>(box.Object(box.ItemIndex())) : old;
    };
    Data[csColor] = colorOf(ColorCmbBx, Data[csColor]);
    Data[csHighlight] = colorOf(HiliteCmbBx, Data[csHighlight]);
    Data[csUnderlineColor] = colorOf(UColorCmbBx, Data[csUnderlineColor]);
    if (UStyleCmbBx.ItemIndex() >= 0) Data[csUnderline] = UnderlineCodes[UStyleCmbBx.ItemIndex()];
    else if (Undefined()) Data[csUnderline] = UndefinedAttr;

    // Effects. Strikeout and double strikeout exclude each other.
    Data[csBold] = StateValue(BChkBx, 1);
    Data[csItalic] = StateValue(IChkBx, 1);
    Data[csStrike] = StateValue(StrikeChkBx, 1);
    Data[csDoubleStrike] = StateValue(DblStrikeChkBx, 1);
    if (Data[csStrike] == 1 && Data[csDoubleStrike] == 1) Data[sender == &StrikeChkBx ? csDoubleStrike : csStrike] = 0;
    if (sender == &SupChkBx) Data[csScript] = StateValue(SupChkBx, 1);
    if (sender == &SubChkBx) Data[csScript] = StateValue(SubChkBx, 2);
    if (sender == &SmallCapsChkBx || sender == &AllCapsChkBx) {
        TCheckBox& box = *static_cast<TCheckBox*>(sender);
        const int slot = sender == &SmallCapsChkBx ? csSmallCaps : csAllCaps;
        const int other = slot == csSmallCaps ? csAllCaps : csSmallCaps;
        Data[slot] = StateValue(box, 1);
        if (Data[slot] == 1) Data[other] = 0;
        else if (Undefined()) Data[other] = Data[slot];
    }
    if (sender == &ShadChkBx || sender == &OutlChkBx) {
        const int slot = sender == &ShadChkBx ? csShadow : csOutline;
        Data[slot] = StateValue(*static_cast<TCheckBox*>(sender), 1);
        if (Data[slot] != UndefinedAttr) Data[csEmboss] = Data[csEngrave] = 0;
        if (Data[slot] == 1 && Data[csColor] == kWhite) Data[csColor] = kAutoColor;
    }
    if (sender == &EmbossChkBx || sender == &EngraveChkBx) {
        const int slot = sender == &EmbossChkBx ? csEmboss : csEngrave;
        Data[slot] = StateValue(*static_cast<TCheckBox*>(sender), 1);
        if (Data[slot] != UndefinedAttr)
            for (int s : {csShadow, csOutline, csEmboss, csEngrave})
                if (s != slot) Data[s] = 0;
        // Raised or sunk letters show in white; plain ones go back to Auto.
        if (Data[slot] == 1 && Data[csColor] == kAutoColor) Data[csColor] = kWhite;
        else if (Data[slot] != 1 && Data[csColor] == kWhite) Data[csColor] = kAutoColor;
    }
}

void TFontFormatForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    TControl* changing = Manager.ChangingControl();
    if (changing != &FontEdt && FontEdt.Text() != FontName) FontEdt.SetText(FontName);
    const bool listMatches = FontLstBx.ItemIndex() >= 0 && FontLstBx.Item(FontLstBx.ItemIndex()) == FontName;
    if (!listMatches && changing != &FontEdt) {
        int found = -1;
        for (int n = 0; n < FontLstBx.Count() && found < 0; ++n)
            if (CompareText(FontLstBx.Item(n), FontName) == 0) found = n;
        FontLstBx.SetItemIndex(found);
    }
    if (Manager.CanUpdateEdit(FontSizeEdt) || (Undefined() && Data[csSize] == UndefinedAttr)) {
        if (Data[csSize] == UndefinedAttr) FontSizeEdt.SetEmpty(true);
        else FontSizeEdt.SetValue(Data[csSize] * 5);
    }
    int sizeRow = -1;
    for (int n = 0; n < FontSizeLstBx.Count() && sizeRow < 0; ++n)
        if (static_cast<Integer>(FontSizeLstBx.Object(n)) == Data[csSize]) sizeRow = n;
    if (FontSizeLstBx.ItemIndex() != sizeRow) FontSizeLstBx.SetItemIndex(sizeRow);

    ShowColor(ColorCmbBx, Data[csColor]);
    ShowColor(HiliteCmbBx, Data[csHighlight]);
    ShowColor(UColorCmbBx, Data[csUnderlineColor]);
    int underlineRow = -1;
    for (int row = 0; row < 18 && underlineRow < 0; ++row)
        if (UnderlineCodes[row] == Data[csUnderline]) underlineRow = row;
    if (UStyleCmbBx.ItemIndex() != underlineRow) UStyleCmbBx.SetItemIndex(underlineRow);
    UColorCmbBx.SetEnabled(Data[csUnderline] != 0 || Undefined());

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
    Manager.Active = wasActive;
}

bool TFontFormatForm::ValidateData() {
    // A name left empty where the font may stay out (or stays mixed) needs
    // no font entry.
    if (FontManager && FontName != FontNameOf(Data[csFont]) && !(FontName.empty() && Undefined())) {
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
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteFontFormatDialog(TCharFormat& format, Byte mode, Integer helpTopic) {
    auto form = std::make_unique<TFontFormatForm>(format, mode);
    form->SetHelpTopic(helpTopic);
    if (form->ShowModal() != 1) return false;
    format = form->Data;
    format[csLanguage] = UndefinedAttr;
    return true;
}

bool ExecuteFontScalingDialog(Integer& percent) {
    percent = Options.Internal.LastFntScaleFactor;
    return true;
}
