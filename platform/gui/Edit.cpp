/*
 * Puts a window around a TEditField: paint, character and key messages become calls on the field,
 * which holds the text, selection and undo state. The public ReadOnly, PasswordChar and MaxLength
 * are copied into the field before each key is handled, so callers may set them at any time. Text
 * changes end in Changed, which asks for a repaint and then runs Change and with it OnChange.
 */
#include "platform/gui/Edit.h"

#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/text/CodePage.h"

TEdit::TEdit() { TabStop = true; }

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TEdit";
}

AnsiString TEdit::Text() const { return qrv::FromWide(field_.Text(), CP_UI); }

void TEdit::SetText(const AnsiString& text) { SetWideText(qrv::ToWide(text, CP_UI)); }

void TEdit::SetWideText(const WideString& text) {
    // Setting the same text again leaves the caret, selection and undo state alone, which the
    // field's SetText would reset.
    if (text == field_.Text()) return;
    field_.SetText(text);
    Changed();
}

void TEdit::ReplaceSelection(const WideString& text) {
    field_.ReplaceSelection(text);
    Changed();
}

void TEdit::SetSelection(int start, int length) {
    field_.SetSelection(start, length);
    Invalidate();
}

bool TEdit::Fits(int added) const {
    // The selection is about to be replaced, so it doesn't count: with MaxLength 10, 8 units of
    // text and 3 selected, 5 more fit (8 - 3 + 5 = 10).
    return MaxLength <= 0 || static_cast<int>(field_.Text().size()) - field_.SelLength() + added <= MaxLength;
}

void TEdit::TakeProperties() {
    field_.ReadOnly = ReadOnly;
    field_.Secret = PasswordChar != 0;
    field_.MaxLength = MaxLength;
}

void TEdit::Changed() {
    Invalidate();
    Change();
}

void TEdit::Change() {
    if (OnChange) OnChange(*this);
}

void TEdit::TypeChar(char16_t c) {
    if (OnKeyPress) OnKeyPress(*this, c);
    // OnKeyPress has the character by reference and may have cleared it. Backspace comes this way
    // too, as code 8.
    if (c == 0) return;
    TakeProperties();
    if (field_.TypeChar(c)) Changed();
}

void TEdit::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_CHAR: {
            char16_t c = static_cast<char16_t>(message.WParam & 0xFFFF);
            // Codes from 0x80 to 0xFF are bytes of the ANSI code page and need converting; a byte
            // that doesn't yield exactly one UTF-16 unit is typed as a question mark.
            if (c >= 0x80 && c <= 0xFF) {
                const WideString w = qrv::ToWide(std::string(1, static_cast<char>(c)), CP_ACP);
                c = w.size() == 1 ? w[0] : u'?';
            }
            TypeChar(c);
            message.Result = 0;
            return;
        }
        case WM_KEYDOWN: {
            TakeProperties();
            const TEditField::TKeyEffect effect =
                field_.KeyDown(static_cast<int>(message.WParam), (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                               (GetKeyState(VK_CONTROL) & 0x8000) != 0);
            // A key that was taken without a change may still have moved the caret or selection,
            // so it repaints but doesn't run OnChange.
            if (effect == TEditField::TKeyEffect::keChanged) Changed();
            else if (effect == TEditField::TKeyEffect::keTaken) Invalidate();
            if (effect != TEditField::TKeyEffect::keNone) {
                message.Result = 0;
                return;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            SetFocus();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate();
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

WideString TEdit::ShownText() const {
    // The mask has one character for each UTF-16 unit, so the field's selection offsets fit the
    // masked text as they are.
    return PasswordChar == 0 ? field_.Text() : WideString(field_.Text().size(), PasswordChar);
}

RECT TEdit::PaintBox(HDC dc) {
    RECT r = ClientRect();
    FillSysColor(dc, r, enabled_ ? COLOR_WINDOW : COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SelectObject(dc, TextFont != 0 ? TextFont : GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled_ ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    return r;
}

void TEdit::Paint(HDC dc) {
    // Comes first because it selects the font that the metrics below and the field's drawing
    // depend on.
    const RECT r = PaintBox(dc);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    field_.Draw(dc, 3, (r.bottom - tm.tmHeight) / 2, ShownText(), Focused());
}
