// The import of addresses from a CSV file.

#include "dialogs/envelopes/ImportCSV.h"

#include <algorithm>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Turns the columns of a CSV file into envelope addresses through a modal dialog.
// ImportAddressesFromCSV loads and parses the file, restores the last accepted choice and runs the
// form; the addresses are read from the table only after the dialog was accepted. The table is the
// one shared state: ticking a name or dropping a box changes it, and Refresh then brings the
// sample, scroll range and button in line. Painting, hit testing, dropping and measuring all take
// their geometry from NameBox, so the dialog font must be selected into the device context before
// it is called.
constexpr int TemplateMargin = 10;
constexpr int TemplateGap = 4;
// Lines are numbered 0 to 5, held in the table as one digit character per chosen name; DropTarget
// clamps to this range.
constexpr Integer TemplateLines = 6;

// Measures the same UTF-16 text that Paint draws, so a box fits its name for non-ASCII column
// names too.
int TextWidthOf(HDC dc, const AnsiString& text) {
    const WideString wide = Utf8ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), size);
    return size.cx;
}

AnsiString FileNameOnly(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The table is held by reference and changed while the dialog runs, so it must outlive the form.
TImportCSVForm::TImportCSVForm(TCsvAddressImport& table) : TStdDlgForm(520, 360), Table(table) {
    SetCaption("Import Addresses from CSV File");
    PlaceDesigned(NamesLbl, *this, 10, 10, 200, 16);
    NamesLbl.SetCaption("&Select items to import:");
    PlaceDesigned(ValNameLstBx, *this, 10, 28, 200, 280);
    ValNameLstBx.CheckBoxes = true;
    // Items are added in column order, so a list index is also the column index that IsChosen and
    // SetChecked of the table expect.
    for (const AnsiString& name : Table.Columns()) ValNameLstBx.AddItem(name);
    for (Integer c = 0; c < static_cast<Integer>(Table.Columns().size()); ++c)
        ValNameLstBx.SetChecked(c, Table.IsChosen(c));
    if (ValNameLstBx.Count() > 0) ValNameLstBx.SetItemIndex(0);
    // Hooked up after the initial ticks are set, so filling the list cannot write back into the
    // table.
    ValNameLstBx.OnCheckClick = [this](TListBox& sender, int index) {
        Table.SetChecked(index, sender.Checked(index));
        Refresh();
    };
    PlaceDesigned(OrderLbl, *this, 222, 10, 290, 16);
    OrderLbl.SetCaption("Specify import order:");
    PlaceDesigned(TemplatePaintBx, *this, 222, 28, 290, 150);
    PlaceDesigned(TemplateScroll, *this, 222, 178, 290, 16);
    TemplateScroll.OnChange = [this](TScrollBar& sender) {
        TemplatePaintBx.ScrollX = sender.Position();
        TemplatePaintBx.Invalidate();
    };
    PlaceDesigned(NoteLbl, *this, 222, 198, 290, 16);
    NoteLbl.SetCaption("Note: use Drag && Drop to reorder items above.");
    PlaceDesigned(SampleLbl, *this, 222, 220, 290, 16);
    SampleLbl.SetCaption("Sa&mple imported address:");
    PlaceDesigned(SampleMemo, *this, 222, 238, 290, 90);
    SampleMemo.ReadOnly = true;
    Refresh();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TImportCSVForm::Refresh() {
    const std::vector<Integer> rows = Table.CountingRows();
    // The sample comes from the first counting row, or from row 0 when no row counts.
    SampleMemo.SetWideText(Utf8ToWide(Table.Compose(rows.empty() ? 0 : rows.front())));
    // Measured on the screen: the box's own window may not exist yet.
    HDC dc = GetDC(0);
    SelectObject(dc, GetDialogFont());
    const Integer content = TemplatePaintBx.ContentWidth(dc);
    ReleaseDC(0, dc);
    const Integer view = TemplatePaintBx.Width();
    TemplateScroll.SetVisible(content > view);
    TemplateScroll.SmallChange = std::max(1, view / 10);
    TemplateScroll.LargeChange = std::max(1, view * 9 / 10);
    // Unticking a name can shrink the content, so the old offset is capped at the new maximum.
    // With a view of 290 and content of 400 the range is 0 to 110, and an offset of 150 becomes
    // 110. Content narrower than the view gives the range 0 to 0, which scrolls back to the start.
    TemplateScroll.SetParams(std::min<Integer>(TemplatePaintBx.ScrollX, std::max<Integer>(0, content - view)), 0,
                             std::max<Integer>(0, content - view));
    TemplatePaintBx.ScrollX = TemplateScroll.Position();
    TemplatePaintBx.Invalidate();
    // Refresh also runs from the constructor, so the button is tested before it is used. Without a
    // chosen name there is nothing to import.
    if (Buttons && Buttons->Buttons[0]) Buttons->Buttons[0]->SetEnabled(!Table.Chosen().empty());
}

void TImportCSVForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    // Accepting with no chosen name is taken back by clearing the result, before the options are
    // touched.
    if (Table.Chosen().empty()) {
        ModalResult = 0;
        return;
    }
    // Stored only on acceptance; ChooseInitially gets both values at the next import.
    Options.Internal.Envelopes.CsvNames = Table.ChosenNames();
    Options.Internal.Envelopes.CsvTemplate = Table.Digits();
}

int TImportCSVForm::TTemplateBox::TextHeight(HDC dc) const {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, metrics);
    return metrics.tmHeight;
}

RECT TImportCSVForm::TTemplateBox::NameBox(HDC dc, Integer index) const {
    const std::vector<Integer>& chosen = form_.Table.Chosen();
    const AnsiString& digits = form_.Table.Digits();
    const int height = TextHeight(dc);
    int left = TemplateMargin;
    for (Integer i = 0; i < index; ++i)
        if (digits[static_cast<std::size_t>(i)] == digits[static_cast<std::size_t>(index)])
            left += TextWidthOf(dc, form_.Table.Columns()[static_cast<std::size_t>(chosen[static_cast<std::size_t>(i)])]) +
                    4 + TemplateGap;
    const int line = digits[static_cast<std::size_t>(index)] - '0';
    const int top = line * (height + 6) + TemplateMargin;
    const int width =
        TextWidthOf(dc, form_.Table.Columns()[static_cast<std::size_t>(chosen[static_cast<std::size_t>(index)])]) + 4;
    return RECT{left - ScrollX, top, left - ScrollX + width, top + height + 2};
}

Integer TImportCSVForm::TTemplateBox::ContentWidth(HDC dc) const {
    Integer widest = 0;
    // NameBox returns scrolled coordinates; adding ScrollX back makes the width independent of the
    // scroll position. No chosen names give 0.
    for (Integer i = 0; i < static_cast<Integer>(form_.Table.Chosen().size()); ++i)
        widest = std::max<Integer>(widest, NameBox(dc, i).right + ScrollX + TemplateMargin);
    return widest;
}

void TImportCSVForm::TTemplateBox::DropTarget(HDC dc, POINT point, Integer& line, Integer& position) const {
    const int height = TextHeight(dc) + 6;
    const double rows = static_cast<double>(point.y - TemplateMargin) / height;
    line = std::clamp<Integer>(static_cast<Integer>(rows < 0 ? rows - 0.5 : rows + 0.5), 0, TemplateLines - 1);
    position = 0;
    const AnsiString& digits = form_.Table.Digits();
    for (Integer i = 0; i < static_cast<Integer>(digits.size()); ++i) {
        if (i == Dragged || digits[static_cast<std::size_t>(i)] - '0' != line) continue;
        const RECT box = NameBox(dc, i);
        // A name counts as standing before the drop once the point has passed its middle.
        if ((box.left + box.right) / 2 < point.x) ++position;
    }
}

void TImportCSVForm::TTemplateBox::Paint(HDC dc) {
    const RECT client = ClientRect();
    FillSysColor(dc, client, COLOR_WINDOW);
    FrameSysColor(dc, client, COLOR_BTNSHADOW);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const std::vector<Integer>& chosen = form_.Table.Chosen();
    for (Integer i = 0; i < static_cast<Integer>(chosen.size()); ++i) {
        const RECT box = NameBox(dc, i);
        FillSysColor(dc, box, i == Dragged ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        FrameSysColor(dc, box, COLOR_WINDOWTEXT);
        SetTextColor(dc, GetSysColor(i == Dragged ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const AnsiString& name = form_.Table.Columns()[static_cast<std::size_t>(chosen[static_cast<std::size_t>(i)])];
        const WideString wide = Utf8ToWide(name);
        ExtTextOutW(dc, box.left + 2, box.top + 1, 0, nullptr, wide.data(), static_cast<int>(wide.size()), nullptr);
    }
    if (Dragged < 0) return;
    // The insertion point: a two-pixel inverted mark.
    Integer line = 0, position = 0;
    DropTarget(dc, dragAt_, line, position);
    int x = TemplateMargin - ScrollX;
    Integer seen = 0;
    for (Integer i = 0; i < static_cast<Integer>(chosen.size()); ++i) {
        if (i == Dragged || form_.Table.Digits()[static_cast<std::size_t>(i)] - '0' != line) continue;
        // Stops at the name that would follow the dropped one, leaving x in the gap after its
        // predecessor. Position 0 keeps the left margin; a position past the last name ends after
        // that name.
        if (seen++ == position) break;
        x = NameBox(dc, i).right + TemplateGap / 2;
    }
    const int height = TextHeight(dc);
    const int top = static_cast<int>(line) * (height + 6) + TemplateMargin;
    RECT mark{x - 1, top, x + 1, top + height + 2};
    InvertRect(dc, mark);
}

void TImportCSVForm::TTemplateBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        // Paint fills the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND: message.Result = 1; return;
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_LBUTTONDOWN: {
            if (form_.Table.Chosen().size() < 2) return;
            const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            HDC dc = GetDC(Handle());
            SelectObject(dc, GetDialogFont());
            for (Integer i = 0; i < static_cast<Integer>(form_.Table.Chosen().size()); ++i) {
                const RECT box = NameBox(dc, i);
                if (PtInRect(box, point)) Dragged = i;
            }
            ReleaseDC(Handle(), dc);
            if (Dragged >= 0) {
                dragAt_ = point;
                // Capture keeps moves and the release coming when the mouse leaves the box;
                // coordinates may then be negative.
                SetCapture(Handle());
                Invalidate();
            }
            return;
        }
        case WM_MOUSEMOVE:
            if (Dragged >= 0) {
                dragAt_ = POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
                Invalidate();
            }
            return;
        case WM_LBUTTONUP: {
            if (Dragged < 0) return;
            ReleaseCapture();
            dragAt_ = POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            HDC dc = GetDC(Handle());
            SelectObject(dc, GetDialogFont());
            Integer line = 0, position = 0;
            // Must run while Dragged is still set, because the dragged name is left out of the
            // count.
            DropTarget(dc, dragAt_, line, position);
            ReleaseDC(Handle(), dc);
            const Integer from = Dragged;
            // Cleared before the move, since the index refers to the old order and Refresh
            // repaints with the new one.
            Dragged = -1;
            form_.Table.MoveChosen(from, line, position);
            form_.Refresh();
            return;
        }
        default: break;
    }
    TWinControl::WndProc(message);
}

bool ImportAddressesFromCSV(const AnsiString& fileName, TEnvAddressList& entries) {
    TMemory bytes;
    try {
        bytes.LoadFromFile(fileName);
    } catch (const Exception& error) {
        ShowMessageDlg(error.what(), mtError, mbOK);
        return false;
    }
    TCsvAddressImport table;
    if (!table.Load(std::string_view(reinterpret_cast<const char*>(bytes.Data()),
                                     static_cast<std::size_t>(bytes.Size())))) {
        ShowMessageDlg("Quorvane cannot import addresses from \"" + Utf8ToAnsi(FileNameOnly(fileName)) +
                           "\" because it is not a valid CSV file, or it contains no information to import.",
                       mtInformation, mbOK);
        return false;
    }
    if (!table.DamagedLines().empty()) {
        AnsiString lines;
        for (Integer line : table.DamagedLines()) {
            if (!lines.empty()) lines += ", ";
            lines += std::to_string(line);
        }
        ShowMessageDlg("Some rows of \"" + Utf8ToAnsi(FileNameOnly(fileName)) +
                           "\" are damaged (a quotation mark is not closed) and are left out. They start on line(s) " +
                           lines + ".",
                       mtWarning, mbOK);
    }
    // Must come before the form is made: its constructor reads the ticks from the table.
    table.ChooseInitially(Options.Internal.Envelopes.CsvNames, Options.Internal.Envelopes.CsvTemplate);
    auto form = std::make_unique<TImportCSVForm>(table);
    if (form->ShowModal() != 1) return false;
    entries = table.Entries();
    return true;
}
