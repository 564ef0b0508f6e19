// "Customize Colors", the editor of the program-wide palette colours.

#include "dialogs/format/EditColPalFrm.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/format/ColorPal.h"
#include "document/layout/PaintSupport.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"

// Edits a private copy of the palette colours and writes it back to the program's palette when the
// dialog is accepted. EditPaletteColors passes in the colours after item 0, runs the form and
// stores the result. Inside the form colors_ is the master and the list box mirrors it row for
// row: each editing method changes colors_ first, then calls ShowRows, which refills the list,
// sets the selection and updates the buttons. The list's draw handler indexes colors_ directly, so
// the two must stay in step.
TEditColPalFrm::TEditColPalFrm(const std::vector<LongWord>& colors) : TStdDlgForm(330, 300), colors_(colors) {
    SetCaption("Customize Colors");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // The label stands just before its list, so its key reaches it.
    place(ColorsLbl, 8, 8, 200, 16);
    ColorsLbl.SetCaption("&Colors:");
    place(LstBx, 8, 26, 200, 236);
    LstBx.ItemHeight = ScaleDesign(18);
    const struct {
        TButton& Button;
        const char* Caption;
        int Y;
        void (TEditColPalFrm::*Action)();
    } buttons[] = {{NewBtn, "&New...", 26, &TEditColPalFrm::NewColor},
                   {EditBtn, "C&hange...", 54, &TEditColPalFrm::ChangeColor},
                   {DelBtn, "&Delete", 82, &TEditColPalFrm::DeleteColor},
                   {RestoreBtn, "&Restore Default", 196, &TEditColPalFrm::RestoreDefault}};
    for (const auto& b : buttons) {
        place(b.Button, 216, b.Y, 106, 22);
        b.Button.SetCaption(b.Caption);
        // The member pointer is copied into the handler, because the buttons array is gone once
        // the constructor returns.
        b.Button.OnClick = [this, action = b.Action](TButton&) { (this->*action)(); };
    }
    // The arrows of the Symbol font: up 0xAD, down 0xAF.
    place(UpBtn, 216, 120, 106, 22);
    UpBtn.CaptionFont = GetSymbolDialogFont();
    UpBtn.SetCaption("\xAD");
    UpBtn.OnClick = [this](TButton&) { MoveColor(-1); };
    place(DownBtn, 216, 148, 106, 22);
    DownBtn.CaptionFont = GetSymbolDialogFont();
    DownBtn.SetCaption("\xAF");
    DownBtn.OnClick = [this](TButton&) { MoveColor(1); };
    LstBx.OnClick = [this](TListBox&) { UpdateButtons(); };
    LstBx.OnDblClick = [this](TListBox&) { ChangeColor(); };
    LstBx.OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool) {
        // The row number is the index into colors_; a row without a matching colour would read
        // past the end.
        const LongWord color = colors_[static_cast<std::size_t>(index)];
        const int side = rect.bottom - rect.top - 4;
        // With a row 18 pixels high the side is 14, so the swatch runs from 2 to 16 and the name
        // starts at 22.
        const RECT swatch{rect.left + 2, rect.top + 2, rect.left + 2 + side, rect.top + 2 + side};
        // The automatic colour shows as the scheme's text colour.
        HBRUSH fill = CreateSolidBrush(color == kColorPalAuto ? qrv::PaletteColor(0) : (color & 0xFFFFFF));
        FillRect(dc, swatch, fill);
        DeleteObject(fill);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, swatch, frame);
        DeleteObject(frame);
        const AnsiString name = TColorManager::GetColorName(color);
        SIZE size{};
        GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), size);
        TextOut(dc, swatch.right + 6, rect.top + (rect.bottom - rect.top - static_cast<int>(size.cy)) / 2, name.c_str(),
                static_cast<int>(name.size()));
    };
    ShowRows(colors_.empty() ? -1 : 0);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Call it after colors_ has changed, with an index valid for the new contents. UpdateButtons runs
// last because it reads the selection set here.
void TEditColPalFrm::ShowRows(int selected) {
    LstBx.Clear();
    for (LongWord color : colors_) LstBx.AddItem(TColorManager::GetColorName(color), static_cast<std::intptr_t>(color));
    LstBx.SetItemIndex(selected);
    UpdateButtons();
}

// With three rows, row 0 enables Down alone of the two arrows, row 1 both and row 2 Up alone; with
// no selection (-1) both are off.
void TEditColPalFrm::UpdateButtons() {
    const int selected = LstBx.ItemIndex();
    const int count = static_cast<int>(colors_.size());
    EditBtn.SetEnabled(count > 0);
    DelBtn.SetEnabled(count > 0);
    UpBtn.SetEnabled(selected > 0);
    DownBtn.SetEnabled(selected >= 0 && selected < count - 1);
}

void TEditColPalFrm::NewColor() {
    const int selected = LstBx.ItemIndex();
    // The chooser starts from the selected row's colour, or from white when no row is selected.
    // The mask drops the top byte, leaving a plain RGB value.
    COLORREF color = selected >= 0 ? colors_[static_cast<std::size_t>(selected)] & 0xFFFFFF : 0xFFFFFF;
    if (!ExecuteColorDialog(color)) return;
    // A colour already in the list gets its row selected instead of a second row.
    const auto found = std::find(colors_.begin(), colors_.end(), static_cast<LongWord>(color));
    if (found != colors_.end()) {
        ShowRows(static_cast<int>(found - colors_.begin()));
        return;
    }
    colors_.push_back(color);
    ShowRows(static_cast<int>(colors_.size()) - 1);
}

void TEditColPalFrm::ChangeColor() {
    // A double click also leads here, and the list may have no selection then, even though the
    // button is disabled for an empty list.
    const int selected = LstBx.ItemIndex();
    if (selected < 0) return;
    COLORREF color = colors_[static_cast<std::size_t>(selected)] & 0xFFFFFF;
    if (!ExecuteColorDialog(color)) return;
    colors_[static_cast<std::size_t>(selected)] = color;
    ShowRows(selected);
}

void TEditColPalFrm::DeleteColor() {
    const int selected = LstBx.ItemIndex();
    if (selected < 0) return;
    colors_.erase(colors_.begin() + selected);
    // The row now in the same place, else the new last one.
    ShowRows(std::min(selected, static_cast<int>(colors_.size()) - 1));
}

void TEditColPalFrm::MoveColor(int by) {
    const int selected = LstBx.ItemIndex();
    const int to = selected + by;
    // The selection needs its own test: with none, -1 + 1 gives 0, which would pass as a target
    // row.
    if (selected < 0 || to < 0 || to >= static_cast<int>(colors_.size())) return;
    std::swap(colors_[static_cast<std::size_t>(selected)], colors_[static_cast<std::size_t>(to)]);
    ShowRows(to);
}

void TEditColPalFrm::RestoreDefault() {
    // Replaces the form's copy alone; the program's palette keeps its colours until the dialog is
    // accepted.
    colors_ = TOptionsHolder::DefaultPalette();
    ShowRows(0);
}

bool EditPaletteColors() {
    std::vector<LongWord>& palette = ProgramPalette();
    // Item 0, the automatic colour, is left out of the editing. The palette must hold at least
    // that item, or begin() + 1 is no valid position.
    auto form = std::make_unique<TEditColPalFrm>(std::vector<LongWord>(palette.begin() + 1, palette.end()));
    if (form->ShowModal() != 1) return false;
    // Cuts the palette back to item 0 and appends the rows behind it. The palette is a reference
    // to the program's own list, so the change takes effect in place.
    palette.resize(1);
    palette.insert(palette.end(), form->Colors().begin(), form->Colors().end());
    return true;
}
