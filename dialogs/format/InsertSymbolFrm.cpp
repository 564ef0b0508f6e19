// The "Symbols & Characters" window.

#include "dialogs/format/InsertSymbolFrm.h"

#include <cstdio>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace {

int SymbolsDesign(int v) { return FormTextHeight > 0 ? MulDiv(v, FormTextHeight, 13) : v; }

constexpr Integer kSymbolsHelpTopic = 7000;
constexpr Integer kNoCode = static_cast<Integer>(0x80000000u);
const char* const kDefaultSymbolFont = "Symbol";

bool FontInstalled(const AnsiString& name) { return FontManager != nullptr && FontManager->FindFamily(name) >= 0; }

}  // namespace

TInsertSymbolForm& GetInsertSymbolForm() {
    // Kept until the process ends: the window is only ever hidden.
    static TInsertSymbolForm* form = new TInsertSymbolForm;
    return *form;
}

TInsertSymbolForm::TInsertSymbolForm() {
    updating_ = true;
    SetCaption("Symbols & Characters");
    SetHelpTopic(kSymbolsHelpTopic);
    const auto place = [this](TWinControl& c, int x, int y, int w, int h) {
        c.SetParent(this);
        c.SetBounds(SymbolsDesign(x), SymbolsDesign(y), SymbolsDesign(w), SymbolsDesign(h));
    };
    // Each label stands just before its control, so its key reaches it.
    place(FontLbl, 8, 11, 50, 16);
    FontLbl.SetCaption("&Font:");
    place(FontCmbBx, 60, 8, 240, 21);
    FontCmbBx.Style = TComboBoxStyle::csDropDownList;
    FontCmbBx.DropDownCount = 20;
    FontCmbBx.OnChange = [this](TComboBox&) { FontChosen(); };
    CharMap.SetParent(this);
    CharMap.SetBounds(SymbolsDesign(8), SymbolsDesign(38), 0, 0);
    CharMap.AdjustSize();
    CharMap.OnSelect = [this](TCharMap&) { MapSelected(); };
    CharMap.OnDblClick = [this](TCharMap&) { InsertSymbol(); };
    const int below = CharMap.Top() + CharMap.Height() + SymbolsDesign(10);
    CodeLbl.SetParent(this);
    CodeLbl.SetCaption("Symbol &code:");
    CodeLbl.SetBounds(SymbolsDesign(8), below + SymbolsDesign(3), SymbolsDesign(80), SymbolsDesign(16));
    CodeEdt.SetParent(this);
    CodeEdt.SetBounds(SymbolsDesign(90), below, SymbolsDesign(70), SymbolsDesign(21));
    CodeEdt.OnChange = [this](TEdit&) { CodeEdited(); };
    DecRadBtn.SetParent(this);
    DecRadBtn.SetCaption("&decimal");
    DecRadBtn.SetBounds(SymbolsDesign(170), below + SymbolsDesign(2), SymbolsDesign(80), SymbolsDesign(18));
    HexRadBtn.SetParent(this);
    HexRadBtn.SetCaption("&hexadecimal");
    HexRadBtn.SetBounds(SymbolsDesign(252), below + SymbolsDesign(2), SymbolsDesign(100), SymbolsDesign(18));
    for (TRadioButton* b : {&DecRadBtn, &HexRadBtn}) b->OnClick = [this](TCheckBox& sender) { BaseChanged(sender); };
    (Hexadecimal() ? HexRadBtn : DecRadBtn).Select();
    const int buttons = below + SymbolsDesign(34);
    const int right = CharMap.Left() + CharMap.Width();
    InsertBtn.SetParent(this);
    InsertBtn.SetCaption("Insert");
    InsertBtn.Default = true;
    InsertBtn.SetBounds(right - SymbolsDesign(160), buttons, SymbolsDesign(76), SymbolsDesign(23));
    InsertBtn.OnClick = [this](TButton&) { InsertSymbol(); };
    CloseBtn.SetParent(this);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    CloseBtn.SetBounds(right - SymbolsDesign(78), buttons, SymbolsDesign(76), SymbolsDesign(23));
    CloseBtn.OnClick = [this](TButton&) { Close(); };
    SetBounds(Left(), Top(), right + SymbolsDesign(8), buttons + SymbolsDesign(31));

    if (FontManager) {
        TStringList names;
        FontManager->FillFontNames(names, false);
        for (Integer n = 0; n < names.Count(); ++n) FontCmbBx.AddItem(names[n]);
    }
    const TInsertSymbolFormState& last = Options.Internal.InsertSymbol;
    const Integer code = last.Symbol >= 32 && last.Symbol <= 0xFFFF ? last.Symbol : 32;
    updating_ = false;
    SelectFontAndChar(last.Font.empty() ? AnsiString(kDefaultSymbolFont) : last.Font, code);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, GetSystemMetrics(SM_CYSCREEN) - Height() - 80, Width(),
              Height());
}

void TInsertSymbolForm::Open() {
    ShowFloating(true);
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CharMap.SetFocus();
}

void TInsertSymbolForm::SetVisible(bool visible) {
    const bool handBack = !visible && Visible() && HandleAllocated() && GetActiveWindow() == Handle();
    TFloatingNonModalForm::SetVisible(visible);
    if (handBack) {
        if (TDoc* doc = GetCommandTargetDoc()) doc->ActivateWindow();
    }
}

void TInsertSymbolForm::CreateParams(TCreateParams& params) {
    TFloatingNonModalForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
}

bool TInsertSymbolForm::Hexadecimal() const { return (Options.Internal.Flags & HexSymbolCodesFlag) != 0; }

void TInsertSymbolForm::ChooseFontInList(const AnsiString& name) {
    int row = -1;
    for (int i = 0; i < FontCmbBx.Count() && row < 0; ++i)
        if (CompareText(FontCmbBx.Item(i), name) == 0) row = i;
    if (FontCmbBx.ItemIndex() != row) FontCmbBx.SetItemIndex(row);
}

void TInsertSymbolForm::SelectFontAndChar(const AnsiString& fontName, Integer code) {
    const AnsiString font = FontInstalled(fontName) || !FontInstalled(kDefaultSymbolFont) ? fontName
                                                                                           : AnsiString(kDefaultSymbolFont);
    const bool was = updating_;
    updating_ = true;
    if (font != CharMap.FontName()) CharMap.SetFontName(font);
    CharMap.Select(code);
    ChooseFontInList(font);
    Options.Internal.InsertSymbol.Font = font;
    updating_ = was;
    MapSelected();
}

void TInsertSymbolForm::ShowCode(Integer code) {
    char text[16];
    std::snprintf(text, sizeof text, Hexadecimal() ? "%x" : "%d", static_cast<int>(code));
    const bool was = updating_;
    updating_ = true;
    CodeEdt.SetText(text);
    updating_ = was;
}

Integer TInsertSymbolForm::CodeEditValue() const {
    const AnsiString text = CodeEdt.Text();
    if (text.empty()) return kNoCode;
    if (Hexadecimal()) return HexStrToInt(text);
    for (char c : text)
        if (c < '0' || c > '9') return kNoCode;
    return text.size() > 9 ? kNoCode : StrToIntDef(text, kNoCode);
}

void TInsertSymbolForm::MapSelected() {
    if (updating_ || CharMap.SelectedIndex() < 0) return;
    ShowCode(CharMap.SelectedCode());
    Options.Internal.InsertSymbol.Symbol = CharMap.SelectedCode();
}

void TInsertSymbolForm::CodeEdited() {
    if (updating_) return;
    const Integer code = CodeEditValue();
    if (code == kNoCode || !CharMap.HasCode(code)) return;
    updating_ = true;
    CharMap.Select(code);
    Options.Internal.InsertSymbol.Symbol = code;
    updating_ = false;
}

void TInsertSymbolForm::BaseChanged(TCheckBox& sender) {
    if (updating_ || !sender.Checked()) return;
    const Integer code = CodeEditValue();
    if (&sender == &HexRadBtn) Options.Internal.Flags |= HexSymbolCodesFlag;
    else Options.Internal.Flags &= ~HexSymbolCodesFlag;
    // Codes below a space are left as typed.
    if (code != kNoCode && code >= 32 && code <= 0xFFFF) ShowCode(code);
}

void TInsertSymbolForm::FontChosen() {
    if (updating_ || FontCmbBx.ItemIndex() < 0) return;
    SelectFontAndChar(FontCmbBx.Item(FontCmbBx.ItemIndex()), CharMap.SelectedCode());
}

void TInsertSymbolForm::InsertSymbol() {
    if (CharMap.Characters().empty()) return;
    const Integer code = CodeEditValue();
    TDoc* doc = GetCommandTargetDoc();
    if (code != kNoCode && CharMap.HasCode(code)) {
        if (doc == nullptr) return;
        AnsiString font = CharMap.FontName();
        Integer character = code;
        Byte ansi = 0;
        doc->PerformOperation(otInsertSymbol, {&character, &font, &ansi});
        return;
    }
    if (code == kNoCode) {
        ShowInfoMessage("The specified number is invalid.");
        CodeEdt.SetFocus();
        return;
    }
    const AnsiString typed = CodeEdt.Text();
    const AnsiString question = Format(
        "Sorry but the selected font has no character with code %s.\rWould you like Quorvane to search for a "
        "character with same code in your installed fonts?",
        typed);
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != IDYES) return;
    AnsiString found;
    if (doc != nullptr && code <= 0xFFFF) {
        doc->UpdateTypingFormat(doc->Caret, true);
        found = doc->FindFontForChar(static_cast<WideChar>(code), doc->TypingFormat);
    }
    bool listed = false;
    for (int i = 0; i < FontCmbBx.Count() && !listed; ++i) listed = CompareText(FontCmbBx.Item(i), found) == 0;
    if (found.empty() || !listed) {
        ShowInfoMessage(Format("Sorry but no font on your system has a character with code %s.", typed));
        return;
    }
    SelectFontAndChar(found, code);
}
