/*
 * Shows a title under a given rectangle for one command bar at a time: the bar's name or, from the
 * active document's selection, a count or list kind. ShowFor works out the text, keeps it with the
 * bar and sizes the window from it. Paint draws the kept text, so a changed selection shows only
 * after another ShowFor. Measuring and painting share font and line splitting and must stay in
 * step.
 */
#include "commands/toolbars/CommandBarCatHintWindow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/shapes/Shape.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

constexpr COLORREF Navy = 0x800000;
constexpr COLORREF Border = 0x808080;
constexpr Cardinal Silver = 0xC0C0C0;
constexpr int TextTop = 4;
constexpr int HyperlinkBar = 11;
constexpr int BulletedListBar = 16;
constexpr int NumberedListBar = 17;
constexpr int PictureBar = 20;
constexpr int HorizontalLineBar = 21;
constexpr int FootnoteBar = 22;
constexpr int EndnoteBar = 23;
constexpr int NotesBar = 24;
// TAutoList::GetListKind of a multi-level list.
constexpr Integer OutlineListKind = 2;

void UseBannerFont(TCanvas& canvas) {
    canvas.Font.Name = "Arial";
    canvas.Font.SetSize(10);
    canvas.Font.Weight = FW_BOLD;
    canvas.Font.Color = Navy;
}

// A carriage return starts a new line and a line feed is dropped, so the two together make one
// break. Empty text still gives one empty line.
std::vector<AnsiString> Lines(const AnsiString& text) {
    std::vector<AnsiString> lines(1);
    for (char c : text) {
        if (c == '\r') lines.emplace_back();
        else if (c != '\n') lines.back() += c;
    }
    return lines;
}

}  // namespace

TCommandBarCatHintWindow::TCommandBarCatHintWindow() { SetVisible(false); }

void TCommandBarCatHintWindow::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TCommandBarCatHintWindow";
}

// While the toolbars are customised no document is passed, which leaves the plain name.
AnsiString TCommandBarCatHintWindow::GetBannerText(const TCommandBar& bar) {
    return BannerTextFor(static_cast<int>(bar.Tag), GetCommandManager().CustomizingToolbars ? nullptr : GetActiveDoc());
}

AnsiString TCommandBarCatHintWindow::BannerTextFor(int bar, TDoc* doc) {
    const AnsiString name = CommandCategoryName(bar);
    if (doc == nullptr) return name;
    // Collects the selection's fields only when the lists are out of date; the notes banner asks
    // for two of them.
    const auto fields = [doc](int list) {
        if (!doc->SelectionFieldListsCurrent) doc->CollectSelectionFields(AnyFieldType);
        return static_cast<int>(doc->SelectionFieldLists[list].Count());
    };
    // A selected shape that is no horizontal rule counts as a picture: three pictures and one line
    // give 3 for false and 1 for true.
    const auto shapes = [doc](bool rules) {
        int count = 0;
        for (const TShape* shape : doc->CollectSelectedShapes()) count += shape->IsHorizontalRule() == rules ? 1 : 0;
        return count;
    };
    // One or none keeps the plain name; two hyperlinks give "Hyperlinks (2)".
    const auto counted = [&name](const char* pattern, int count) { return count >= 2 ? Format(pattern, count) : name; };
    switch (bar) {
        case HyperlinkBar: return counted("Hyperlinks (%d)", fields(sflHyperlinks));
        case BulletedListBar:
        case NumberedListBar: {
            const Integer handle = doc->CommonParFormat[psList];
            if (handle == 0 || handle == UndefinedAttr) return name;
            const TAutoList* list = doc->Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
            if (list == nullptr || list->GetListKind() != OutlineListKind) return name;
            return bar == BulletedListBar ? "Bulleted\rOutline List" : "Numbered\rOutline List";
        }
        case PictureBar: return counted("Pictures (%d)", shapes(false));
        case HorizontalLineBar: return counted("Horizontal\rLines (%d)", shapes(true));
        case FootnoteBar: return counted("Footnotes (%d)", fields(sflFootnotes));
        case EndnoteBar: return counted("Endnotes (%d)", fields(sflEndnotes));
        // Both counts appear even when 0 or 1, as in "Footnotes (1) &" over "Endnotes (0)".
        case NotesBar: return Format("Footnotes (%d) &\rEndnotes (%d)", fields(sflFootnotes), fields(sflEndnotes));
        default: return name;
    }
}

SIZE TCommandBarCatHintWindow::MeasureText(const AnsiString& text) {
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas& canvas = probe.Canvas();
    UseBannerFont(canvas);
    SIZE size{0, 0};
    for (const AnsiString& line : Lines(text)) {
        size.cx = std::max<std::int32_t>(size.cx, canvas.TextWidth(line));
        // An empty line takes the height of an "A". Paint steps down by the same rule, or the text
        // would not match the window's height.
        size.cy += canvas.TextHeight(line.empty() ? AnsiString("A") : line);
    }
    return size;
}

void TCommandBarCatHintWindow::ShowFor(const TCommandBar& bar, const RECT& form) {
    // Only the address is kept and Paint reads through it, so the bar must stay alive until
    // HideFor or a ShowFor for another bar.
    bar_ = &bar;
    text_ = GetBannerText(bar);
    const SIZE text = MeasureText(text_);
    const int width = std::max<int>(text.cx + 6, form.right - form.left);
    const int height = text.cy + 8;
    const RECT area = Parent() != nullptr ? Parent()->ClientRect() : RECT{0, 0, width, height};
    int left = form.left;
    // Moves left to fit, but the area's left edge wins: in an area from 0 to 500, left 450 with
    // width 86 gives 414, while width 600 gives 0.
    if (left + width > area.right) left = area.right - width;
    left = std::max<int>(left, area.left);
    SetBounds(left, form.bottom, width, height);
    SetVisible(true);
    // Raises the banner above its siblings without activating it; SetBounds has already placed it.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The bounds can be the same as before while the text differs, so a redraw is asked for.
    Invalidate();
}

void TCommandBarCatHintWindow::HideFor(const TCommandBar& bar) {
    // A late call for an earlier bar must not hide the banner that another bar has since taken.
    if (bar_ != &bar) return;
    bar_ = nullptr;
    SetVisible(false);
}

void TCommandBarCatHintWindow::Paint(HDC dc) {
    TCanvas canvas(dc);
    const RECT r{0, 0, Width(), Height()};
    const bool silver = (GetToolbarManager().ActiveSettings().BackgroundColor & 0xFFFFFF) == Silver;
    canvas.Brush.Color = silver ? 0xE0E0E0 : 0xF0F0F0;
    canvas.FillRect(r);
    canvas.Brush.Color = Border;
    // Left, right and bottom lines only: the top stays open so that the banner joins what stands
    // above it.
    canvas.FillRect(RECT{0, 0, 1, r.bottom});
    canvas.FillRect(RECT{r.right - 1, 0, r.right, r.bottom});
    canvas.FillRect(RECT{0, r.bottom - 1, r.right, r.bottom});
    // Beside a column of bars, a banner with no overflow bar above it is
    // closed at its top too.
    if (bar_ != nullptr && TCommandBarBand::Align() != 0 &&
        (bar_->OverflowBar() == nullptr || bar_->Overflow().empty() || bar_->OverflowBar()->RowsUsed() == 0))
        canvas.FillRect(RECT{0, 0, r.right, 1});
    canvas.Brush.Style = BS_NULL;
    UseBannerFont(canvas);
    int y = TextTop;
    for (const AnsiString& line : Lines(text_)) {
        canvas.TextOut((r.right - canvas.TextWidth(line)) / 2, y, line);
        y += canvas.TextHeight(line.empty() ? AnsiString("A") : line);
    }
}

void TCommandBarCatHintWindow::WndProc(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { Paint(dc); });
        return;
    }
    TWinControl::WndProc(message);
}
