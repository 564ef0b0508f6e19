// The colour palette control.

#include "dialogs/format/ColorPal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "dialogs/HotKeyServices.h"
#include "dialogs/format/EditColPalFrm.h"
#include "foundation/app/App.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/KeyCodes.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"

namespace {

// Draws and runs a colour palette whose parts are known by small integer codes. RebuildButtons
// copies the program's palette, has LayoutColorPal compute each rectangle and picks the part the
// keys start from; painting, hit testing, hints and key moves then all read that one stored
// layout. Mouse and keys both end in Click, which changes SelectedColor, extends the palette or
// opens a dialog, and reports through the callbacks. A change to the palette, the special settings
// or SelectedColor from outside needs another RebuildButtons before the layout fits it.
const char kCustomCaption[] = "Custom color:";
const char kMoreCaption[] = "More Colors...";
const char kCustomizeCaption[] = "Customize...";

RECT At(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// The right and bottom edges are left out, so a point on the border shared by two neighbouring
// swatches belongs to one of them only.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Works in pixels with a margin of 7 and 8 columns of d. With d = 21, 40 colours, one special
// button and no custom colour, the width is 182 and the height 25 + 21 * 6 + 18 = 169: the
// swatches fill y 32 to 137 and the bottom buttons start right there. A custom colour adds 14 + 21
// = 35 to the height.
TColorPalLayout LayoutColorPal(const std::vector<LongWord>& colors, LongWord selected, const bool show[2],
                               const LongWord special[2], int d, int labelWidth) {
    TColorPalLayout l;
    const int count = static_cast<int>(colors.size());
    // A special colour counts as offered only while its button is shown; kColorPalMixed means no
    // selection, so it never gets a custom swatch.
    l.HasCustom = selected != kColorPalMixed && std::find(colors.begin(), colors.end(), selected) == colors.end() &&
                  !(show[0] && selected == special[0]) && !(show[1] && selected == special[1]);
    const int s = (show[0] ? 1 : 0) + (show[1] ? 1 : 0);
    // Rounds up, so a last row that is only partly filled still gets its full height.
    const int rows = (count + 7) / 8;
    const int c = l.HasCustom ? 1 : 0;
    l.Width = 8 * d + 14;
    l.Height = s * (d + 4) + c * (2 * d / 3) + d * (rows + c + 1) + 18;
    int line = 0;
    for (int i = 0; i < 2; ++i) {
        l.SpecialShown[i] = show[i];
        if (!show[i]) continue;
        l.Special[i] = At(7, (d + 4) * line + 7, 8 * d, d + 4);
        // Counts shown buttons only, so the second one moves up into the first place when the
        // first is hidden.
        ++line;
    }
    const int top = 7 + s * (d + 4);
    // Swatch 10 falls in column 2 of row 1: with d = 21 its left edge is 7 + 42 = 49.
    for (int n = 0; n < count; ++n) l.Swatches.push_back(At(7 + (n % 8) * d, top + (n / 8) * d, d, d));
    if (l.HasCustom) {
        // Rounds the label's width plus 14 up to whole columns, so the custom swatch lines up with
        // the grid. A label of 70 with d = 21 gives 104 / 21 = 4 columns, x = 91, while the label
        // itself ends at 84.
        const int x = 7 + (labelWidth + 14 + d - 1) / d * d;
        const int y = top + rows * d + d / 2;
        l.Custom = At(x, y, d, d);
        l.Separator = At(7, y - (d / 4 + 1), l.Width - 14, 2);
        l.Label = At(14, y, labelWidth, d);
        l.Add = At(x + d, y, d, d);
    }
    const int half = (l.Width - 14) / 2;
    const int y = l.Height - (d + 4) - 7;
    l.More = At(7, y, half, d + 4);
    l.Customize = At(half + 7, y, half, d + 4);
    return l;
}

// The caption is measured once, in the font Paint later draws it with, because the layout needs
// its width before anything is painted. The borrowed screen DC gets its old font back before its
// release.
TColorPal::TColorPal() {
    TabStop = true;
    // Each part's hint comes from CM_HINTSHOW.
    Hint = " ";
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetDialogFont());
    SIZE size{};
    GetTextExtentPoint32(dc, kCustomCaption, static_cast<int>(sizeof kCustomCaption) - 1, size);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    labelWidth_ = static_cast<int>(size.cx);
}

void TColorPal::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TColorPal";
}

// Must run before the first use, since until then the layout is empty. colors_ is a copy without
// item 0, the automatic colour, so swatch n stands for palette item n + 1. OnLayout comes last,
// when the new size and focus mark are already in place.
void TColorPal::RebuildButtons() {
    const std::vector<LongWord>& palette = ProgramPalette();
    colors_.assign(palette.begin() + 1, palette.end());
    const bool show[2] = {ShowSpecial1, ShowSpecial2};
    layout_ = LayoutColorPal(colors_, SelectedColor, show, SpecialColors, ScaleByDpi(21), labelWidth_);
    SetBounds(Left(), Top(), layout_.Width, layout_.Height);
    // The keys start from the selected colour's part, else the first one.
    const std::vector<int> parts = Parts();
    focusedPart_ = -1;
    // The first match in reading order wins, so a special button goes before a swatch of the same
    // colour. Part -2 needs no comparison: it is listed only when the selected colour is found
    // nowhere else.
    for (int part : parts) {
        const bool special = part == 0 || part == 1;
        if ((special && SpecialColors[part] == SelectedColor) ||
            (part >= 2 && colors_[static_cast<std::size_t>(part - 2)] == SelectedColor) || part == -2) {
            focusedPart_ = part;
            break;
        }
    }
    if (focusedPart_ == -1 && !parts.empty()) focusedPart_ = parts.front();
    Invalidate();
    if (OnLayout) OnLayout(*this);
}

// Follows the layout from top to bottom. The last two parts are added unconditionally, so the list
// is never empty and KeyDown may take its front and back without a check.
std::vector<int> TColorPal::Parts() const {
    std::vector<int> parts;
    for (int i = 0; i < 2; ++i)
        if (layout_.SpecialShown[i]) parts.push_back(i);
    for (std::size_t n = 0; n < layout_.Swatches.size(); ++n) parts.push_back(2 + static_cast<int>(n));
    if (layout_.HasCustom) {
        parts.push_back(-2);
        parts.push_back(-3);
    }
    parts.push_back(-4);
    parts.push_back(-5);
    return parts;
}

// A part that is not laid out gives an empty rectangle at the origin.
RECT TColorPal::PartRect(int part) const {
    switch (part) {
        case 0:
        case 1: return layout_.Special[part];
        case -2: return layout_.Custom;
        case -3: return layout_.Add;
        case -4: return layout_.More;
        case -5: return layout_.Customize;
        default: break;
    }
    if (part >= 2 && static_cast<std::size_t>(part - 2) < layout_.Swatches.size())
        return layout_.Swatches[static_cast<std::size_t>(part - 2)];
    return RECT{};
}

// A part not on show is ignored, so the mark can't land on a hidden special button or a missing
// custom swatch.
void TColorPal::SetFocusedPart(int part) {
    const std::vector<int> parts = Parts();
    if (std::find(parts.begin(), parts.end(), part) == parts.end() || part == focusedPart_) return;
    focusedPart_ = part;
    Invalidate();
}

// Looks the hot key up by kind (3 for command 704, 2 for 705) and by the colour written as an
// unsigned decimal number; the automatic colour 0xFF000000 is thus sought as 4278190080. Without
// one of these commands, or with no lookup function installed, the text is empty.
AnsiString TColorPal::ColorKeyText(LongWord color) const {
    const THotKeyServices& keys = HotKeyServices();
    if ((CommandId != 704 && CommandId != 705) || !keys.FindComplexHotKey) return AnsiString();
    const int kind = CommandId == 704 ? 3 : 2;
    return KeyCodeToText(keys.FindComplexHotKey(kind, IntToStr(static_cast<Cardinal>(color))));
}

// Part 0 shows its caption already, so its hint is the key alone. Part 1 and the two bottom
// buttons have none.
AnsiString TColorPal::PartHint(int part) const {
    if (part >= 2 && static_cast<std::size_t>(part - 2) < colors_.size()) {
        const LongWord color = colors_[static_cast<std::size_t>(part - 2)];
        const AnsiString key = ColorKeyText(color);
        const AnsiString name = TColorManager::GetColorName(color);
        return key.empty() ? name : name + " (" + key + ")";
    }
    if (part == 0) return ColorKeyText(SpecialColors[0]);
    if (part == -2 && layout_.HasCustom) return TColorManager::GetColorName(SelectedColor);
    if (part == -3 && layout_.HasCustom) return "Permanently add the custom color to the color palette for later use";
    return AnsiString();
}

// Only parts lying wholly above or below the focused one count, which leaves out its own row. With
// d = 21 and 40 colours, going up from "More Colors..." (centre 49) meets the last swatch row at
// row distance 0; the swatch centred at 59 beats the one at 38, being 10 away against 11. On a tie
// the earlier part in reading order stays. -1 means nothing lies that way.
int TColorPal::PartBeyond(int direction) const {
    const RECT from = PartRect(focusedPart_);
    const int centre = (from.left + from.right) / 2;
    int best = -1;
    int bestRow = 0, bestDistance = 0;
    for (int part : Parts()) {
        const RECT r = PartRect(part);
        const bool beyond = direction < 0 ? r.bottom <= from.top : r.top >= from.bottom;
        if (!beyond) continue;
        // The nearest row first, then the part nearest the column.
        const int row = direction < 0 ? from.top - r.bottom : r.top - from.bottom;
        const int distance = std::abs((r.left + r.right) / 2 - centre);
        if (best == -1 || row < bestRow || (row == bestRow && distance < bestDistance)) {
            best = part;
            bestRow = row;
            bestDistance = distance;
        }
    }
    return best;
}

// Returns true when the key was used, which keeps WndProc from passing it on. Left and Right stop
// at the ends instead of wrapping.
bool TColorPal::KeyDown(int key) {
    const std::vector<int> parts = Parts();
    const auto at = std::find(parts.begin(), parts.end(), focusedPart_);
    const int index = at == parts.end() ? -1 : static_cast<int>(at - parts.begin());
    const int last = static_cast<int>(parts.size()) - 1;
    int to = focusedPart_;
    switch (key) {
        // With no focused part the index is -1, and the clamping here and for Right leads to the
        // first part.
        case VK_LEFT: to = parts[static_cast<std::size_t>(std::max(0, index - 1))]; break;
        case VK_RIGHT: to = parts[static_cast<std::size_t>(std::min(last, index + 1))]; break;
        case VK_HOME: to = parts.front(); break;
        case VK_END: to = parts.back(); break;
        case VK_UP:
        case VK_DOWN: {
            const int beyond = index < 0 ? parts.front() : PartBeyond(key == VK_UP ? -1 : 1);
            // At the top or bottom edge the mark stays where it is.
            if (beyond != -1) to = beyond;
            break;
        }
        case VK_RETURN:
        case VK_SPACE: Click(focusedPart_); return true;
        case VK_ESCAPE: Done(); return true;
        default: return false;
    }
    SetFocusedPart(to);
    return true;
}

// Tests the rectangles of the shown parts only; the margins and the gaps around the custom row
// give -1, which Click ignores.
int TColorPal::PartAt(POINT point) const {
    for (int i = 0; i < 2; ++i)
        if (layout_.SpecialShown[i] && Inside(layout_.Special[i], point)) return i;
    for (std::size_t n = 0; n < layout_.Swatches.size(); ++n)
        if (Inside(layout_.Swatches[n], point)) return 2 + static_cast<int>(n);
    if (layout_.HasCustom) {
        if (Inside(layout_.Custom, point)) return -2;
        if (Inside(layout_.Add, point)) return -3;
    }
    if (Inside(layout_.More, point)) return -4;
    if (Inside(layout_.Customize, point)) return -5;
    return -1;
}

void TColorPal::Done() {
    if (OnDone) OnDone(*this);
}

// The dialog starts from the colour last accepted here, cut to its 24 colour bits. A cancel leaves
// SelectedColor alone and calls OnDone only. On acceptance OnDone runs before the selection
// changes, so its handler still sees the old colour, while OnSelect comes after the rebuild and
// sees the new one.
void TColorPal::MoreColors() {
    if (OnBeforeDialog) OnBeforeDialog(*this);
    COLORREF color = static_cast<COLORREF>(Options.MoreColors) & 0xFFFFFF;
    if (!ExecuteColorDialog(color)) {
        Done();
        return;
    }
    Options.MoreColors = static_cast<Integer>(color);
    Done();
    SelectedColor = color;
    RebuildButtons();
    if (OnSelect) OnSelect(*this);
}

void TColorPal::Customize() {
    if (OnBeforeDialog) OnBeforeDialog(*this);
    EditPaletteColors();
    // colors_ is only a copy of the palette, so whatever the editor changed appears after this
    // rebuild.
    RebuildButtons();
    Done();
    if (OnPaletteChanged) OnPaletteChanged(*this);
}

// The codes are those of PartAt and Parts. The custom swatch (-2) falls through to the end:
// SelectedColor already holds its colour, so it stays and OnSelect reports it once more.
void TColorPal::Click(int part) {
    if (part == -4) {
        MoreColors();
        return;
    }
    if (part == -5) {
        Customize();
        return;
    }
    if (part == -3) {
        // The custom colour joins the palette for good.
        ProgramPalette().push_back(SelectedColor);
        // The colour is now in the palette, so the rebuild drops the custom row and the colour
        // shows as the last swatch, with the focus mark on it. The selection itself is unchanged,
        // hence no OnSelect.
        RebuildButtons();
        if (OnPaletteChanged) OnPaletteChanged(*this);
        return;
    }
    if (part == -1) return;
    SetFocusedPart(part);
    if (part == 0 || part == 1) SelectedColor = SpecialColors[part];
    else if (part >= 2) SelectedColor = colors_[static_cast<std::size_t>(part - 2)];
    Invalidate();
    if (OnSelect) OnSelect(*this);
}

namespace {

// Fills the whole cell first and then the colour 3 pixels further in, so a selected swatch shows
// as a highlighted border around it.
void Swatch(HDC dc, const RECT& r, LongWord color, bool pressed) {
    FillSysColor(dc, r, pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    // Masks off the top byte, which marks special values and is no part of a GDI colour;
    // kColorPalAuto would be drawn as black.
    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(color & 0xFFFFFF));
    FillRect(dc, inner, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, inner, frame);
    DeleteObject(frame);
}

// Leaves the matching text colour set in the DC, so the caption has to be drawn after this call
// and before the next Button.
void Button(HDC dc, const RECT& r, bool pressed, bool enabled) {
    FillSysColor(dc, r, pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
}

// Measures with the font currently selected in the DC. A text wider than the rectangle gives a
// negative offset and sticks out evenly on both sides.
void Centred(HDC dc, const RECT& r, const AnsiString& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), size);
    TextOut(dc, r.left + (r.right - r.left - static_cast<int>(size.cx)) / 2,
            r.top + (r.bottom - r.top - static_cast<int>(size.cy)) / 2, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

// Draws from the stored layout and changes nothing in the control. The dialog font has to be
// selected before any caption is measured, and transparent text mode keeps the button faces
// visible behind the letters.
void TColorPal::Paint(HDC dc) {
    FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    // Takes the swatch size back from the layout, so the drawing fits the rectangles as they were
    // laid out; only an empty palette needs the scaled default.
    const int d = layout_.Swatches.empty() ? ScaleByDpi(21) : layout_.Swatches[0].right - layout_.Swatches[0].left;
    for (int i = 0; i < 2; ++i) {
        if (!layout_.SpecialShown[i]) continue;
        const RECT& r = layout_.Special[i];
        Button(dc, r, SelectedColor == SpecialColors[i], true);
        RECT text = r;
        if (SpecialSwatches[i] != kColorPalNoSwatch) {
            Swatch(dc, At(r.left + 2, r.top + 2, d, d), SpecialSwatches[i], SelectedColor == SpecialColors[i]);
            // The caption is centred in what the small swatch leaves free, not in the whole
            // button.
            text.left += d;
        }
        Centred(dc, text, SpecialCaptions[i]);
    }
    // RebuildButtons sets both lists together with one rectangle per colour, which is what makes
    // the shared index valid.
    for (std::size_t n = 0; n < colors_.size(); ++n)
        Swatch(dc, layout_.Swatches[n], colors_[n], colors_[n] == SelectedColor);
    if (layout_.HasCustom) {
        FillSysColor(dc, layout_.Separator, COLOR_BTNSHADOW);
        // A special button drawn as selected leaves the highlight text colour behind, so the label
        // sets its own.
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SIZE size{};
        GetTextExtentPoint32(dc, kCustomCaption, static_cast<int>(sizeof kCustomCaption) - 1, size);
        TextOut(dc, layout_.Label.left, layout_.Label.top + (d - static_cast<int>(size.cy)) / 2, kCustomCaption,
                static_cast<int>(sizeof kCustomCaption) - 1);
        Swatch(dc, layout_.Custom, SelectedColor, true);
        Button(dc, layout_.Add, false, true);
        // A downward arrow.
        const int cx = (layout_.Add.left + layout_.Add.right) / 2;
        const int cy = (layout_.Add.top + layout_.Add.bottom) / 2 - 2;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // LineTo leaves out its end point, so the four lines are 7, 5, 3 and 1 pixels long, each
        // centred on cx.
        for (int k = 0; k < 4; ++k) {
            MoveToEx(dc, cx - 3 + k, cy + k, nullptr);
            LineTo(dc, cx + 4 - k, cy + k);
        }
        // GDI can't delete a pen that is still selected, so the old one goes back first.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    Button(dc, layout_.More, false, true);
    Centred(dc, layout_.More, kMoreCaption);
    Button(dc, layout_.Customize, false, true);
    Centred(dc, layout_.Customize, kCustomizeCaption);
    SelectObject(dc, oldFont);
    // Drawn last, so that no swatch or button covers the mark, and only while the control has the
    // keyboard focus.
    if (Focused() && focusedPart_ != -1) {
        // The keys' mark: a frame just inside the part, in the text colour.
        const RECT r = PartRect(focusedPart_);
        HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FrameRect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, mark);
        DeleteObject(mark);
    }
}

// Messages handled in full return here; the others, among them unused keys and the focus changes,
// go on to TWinControl.
void TColorPal::WndProc(TMessage& message) {
    switch (message.Msg) {
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN: Click(PartAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)})); return;
        case WM_KEYDOWN:
            if (KeyDown(static_cast<int>(message.WParam))) {
                message.Result = 0;
                return;
            }
            break;
        case WM_SETFOCUS:
        // The focus mark is drawn only with the focus, so both changes need a repaint.
        case WM_KILLFOCUS: Invalidate(); break;
        case CM_HINTSHOW: {
            auto& info = *reinterpret_cast<THintInfo*>(message.LParam);
            const int part = PartAt(info.CursorPos);
            info.HintStr = qrv::ToWide(PartHint(part), CP_UI);
            // Asked again as the mouse moves on to another part.
            info.ReshowTimeout = 300;
            // The part codes run from -5 up, so adding 16 gives each part its own nonzero value:
            // 11 for "Customize...", 15 for no part, 16 for the first special button.
            info.HintData = reinterpret_cast<const void*>(static_cast<std::intptr_t>(part + 16));
            // A nonzero result tells the hint system to show nothing, as for parts without a text.
            message.Result = info.HintStr.empty() ? 1 : 0;
            return;
        }
        default: break;
    }
    TWinControl::WndProc(message);
}

// Returns the options' own list, so a caller's change to it is a change to the program's palette.
// An empty list is filled on first use with the automatic colour in front; RebuildButtons skips
// item 0 unseen, so whoever edits the list must keep that place taken.
std::vector<LongWord>& ProgramPalette() {
    std::vector<LongWord>& palette = GetOptionsHolder().Palette;
    if (palette.empty()) {
        palette = TOptionsHolder::DefaultPalette();
        palette.insert(palette.begin(), kColorPalAuto);
    }
    return palette;
}

// The 16 custom colours are copied in before the dialog and back out before its answer is looked
// at. On a cancel the caller's colour stays as it was; otherwise it gets the chosen one cut to 24
// bits.
bool ExecuteColorDialog(COLORREF& color) {
    TColorDialog dialog;
    dialog.Title = "Colors";
    dialog.Color = color;
    LongWord* custom = GetOptionsHolder().CustomColors;
    std::copy(custom, custom + 16, dialog.CustomColors);
    const bool chosen = dialog.Execute();
    std::copy(dialog.CustomColors, dialog.CustomColors + 16, custom);
    if (chosen) color = dialog.Color & 0xFFFFFF;
    return chosen;
}
