#include "commands/toolbars/CommandBarCatHintWindow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

namespace {

constexpr COLORREF Navy = 0x800000;
constexpr COLORREF Border = 0x808080;
constexpr Cardinal Silver = 0xC0C0C0;
constexpr int TextTop = 4;

void UseBannerFont(TCanvas& canvas) {
    canvas.Font.Name = "Arial";
    canvas.Font.SetSize(10);
    canvas.Font.Weight = FW_BOLD;
    canvas.Font.Color = Navy;
}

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

AnsiString TCommandBarCatHintWindow::GetBannerText(const TCommandBar& bar) {
    return CommandCategoryName(static_cast<int>(bar.Tag));
}

SIZE TCommandBarCatHintWindow::MeasureText(const AnsiString& text) {
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas& canvas = probe.Canvas();
    UseBannerFont(canvas);
    SIZE size{0, 0};
    for (const AnsiString& line : Lines(text)) {
        size.cx = std::max<std::int32_t>(size.cx, canvas.TextWidth(line));
        size.cy += canvas.TextHeight(line.empty() ? AnsiString("A") : line);
    }
    return size;
}

void TCommandBarCatHintWindow::ShowFor(const TCommandBar& bar, const RECT& form) {
    bar_ = &bar;
    text_ = GetBannerText(bar);
    const SIZE text = MeasureText(text_);
    const int width = std::max<int>(text.cx + 6, form.right - form.left);
    const int height = text.cy + 8;
    const RECT area = Parent() != nullptr ? Parent()->ClientRect() : RECT{0, 0, width, height};
    int left = form.left;
    if (left + width > area.right) left = area.right - width;
    left = std::max<int>(left, area.left);
    SetBounds(left, form.bottom, width, height);
    SetVisible(true);
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TCommandBarCatHintWindow::HideFor(const TCommandBar& bar) {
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
    canvas.FillRect(RECT{0, 0, 1, r.bottom});
    canvas.FillRect(RECT{r.right - 1, 0, r.right, r.bottom});
    canvas.FillRect(RECT{0, r.bottom - 1, r.right, r.bottom});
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
