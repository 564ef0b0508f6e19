/*
 * Turns mouse, keyboard and access key input into Click, which passes the modal result to the form
 * and then runs the handler. Enter and Esc may come from another control: DialogKey climbs to the
 * form and searches down for the button with the matching role. Painting takes one of two paths,
 * caption or picture, and both darken the frame for the default or focused button. A picture is
 * kept in two versions, normal and greyed, made together so that painting only has to choose.
 */
#include "platform/gui/Button.h"

#include <cstdint>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Form.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/KeyboardCues.h"
#include "platform/gui/Menus.h"

namespace {

// The visible, enabled button of a role among the form's controls.
TButton* FindRoleButton(TWinControl& parent, bool cancel) {
    // Searches depth first in the order of Controls(), so the first match wins when several
    // buttons have the role.
    for (TControl* c : parent.Controls()) {
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if ((cancel ? b->Cancel : b->Default) && b->Visible() && b->Enabled()) return b;
        } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
            if (TButton* found = FindRoleButton(*w, cancel)) return found;
        }
    }
    return nullptr;
}

// The disabled look of a picture: each pixel a light grey of its
// brightness, so the shape stays readable.
std::unique_ptr<TBitmap> GreyedPicture(TBitmap& picture) {
    auto greyed = std::make_unique<TBitmap>();
    // Set while the bitmap is still empty, so SetSize allocates 32-bit pixels at once. The source
    // must have 32 bits too, as its rows are read as whole words; SetPicture converts it
    // beforehand.
    greyed->SetPixelFormat(TPixelFormat::pf32bit);
    greyed->SetSize(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        const auto* in = static_cast<const std::uint32_t*>(picture.ScanLine(y));
        auto* out = static_cast<std::uint32_t*>(greyed->ScanLine(y));
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t s = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            // Moves the average two thirds of the way to white: black 0 becomes 170, 128 becomes
            // 128 + 84 = 212, and 255 stays 255.
            const std::uint32_t t = s / 3 + (255 - s / 3) * 2 / 3;
            out[x] = t << 16 | t << 8 | t;
        }
    }
    return greyed;
}

}  // namespace

TButton::TButton() { TabStop = true; }

// Defined here because the header only declares TBitmap, and the unique_ptr members need the full
// type to delete it.
TButton::~TButton() = default;

void TButton::SetPicture(std::unique_ptr<TBitmap> picture) {
    if (picture != nullptr) picture->SetPixelFormat(TPixelFormat::pf32bit);
    // The greyed copy is made before the picture is moved away. Both pointers are set or both are
    // null, which PaintPicture relies on when the button is disabled.
    greyed_ = picture != nullptr ? GreyedPicture(*picture) : nullptr;
    picture_ = std::move(picture);
    if (HandleAllocated()) Invalidate();
}

bool TButton::DialogChar(char key) {
    // The key must equal what MenuAccessKey gives for the caption; 0 is refused before that
    // comparison. False leaves the key to the caller.
    if (key == 0 || MenuAccessKey(caption_) != key || !Enabled()) return false;
    SetFocus();
    Click();
    return true;
}

void TButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TButton";
    params.Caption = caption_;
}

void TButton::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // Before the window exists the text is only stored; CreateParams passes it on when the window
    // is created.
    if (HandleAllocated()) {
        SetWindowText(Handle(), caption);
        Invalidate();
    }
}

TForm* TButton::ParentForm(TControl& control) {
    TControl* c = &control;
    while (c->Parent() != nullptr) c = c->Parent();
    // Null when the topmost parent is not a form.
    return dynamic_cast<TForm*>(c);
}

void TButton::Click() {
    // Set before OnClick runs, so the handler sees the form's result and can still change it.
    if (TForm* form = ParentForm(*this); form != nullptr && ModalResult != 0) form->ModalResult = ModalResult;
    if (OnClick) OnClick(*this);
}

bool TButton::DialogKey(TControl& from, int virtualKey) {
    if (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE) return false;
    TForm* form = ParentForm(from);
    if (form == nullptr) return false;
    TButton* b = FindRoleButton(*form, virtualKey == VK_ESCAPE);
    if (b == nullptr) return false;
    b->byEscape_ = virtualKey == VK_ESCAPE;
    // An exception from the handler passes on, but the flag is cleared first; otherwise later
    // clicks would look as if Esc had caused them.
    try {
        b->Click();
    } catch (...) {
        b->byEscape_ = false;
        throw;
    }
    b->byEscape_ = false;
    return true;
}

void TButton::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_LBUTTONUP:
            if (enabled_) Click();
            return;
        case WM_KEYDOWN:
            // A button disabled while it had the focus (Add, once its item
            // is listed) no longer presses: Return goes to the default one.
            if (static_cast<int>(message.WParam) == VK_SPACE) {
                if (enabled_) Click();
                return;
            }
            // A focused, enabled button takes Return itself even when another is the default. A
            // cancel button does not: its Return goes on to DialogKey, which looks for the default
            // button.
            if (static_cast<int>(message.WParam) == VK_RETURN && !Cancel && enabled_) {
                Click();
                return;
            }
            if (DialogKey(*this, static_cast<int>(message.WParam))) return;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The frame depends on the focus, so it is redrawn on gain and loss; the base class
            // still gets the message.
            Invalidate();
            break;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

void TButton::Paint(HDC dc) {
    RECT r = ClientRect();
    if (picture_ != nullptr) {
        PaintPicture(dc, r);
        return;
    }
    FillSysColor(dc, r, COLOR_BTNFACE);
    HBRUSH frame = CreateSolidBrush(GetSysColor(Default || Focused() ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    const AnsiString shown = StripAccessKeyMarks(caption_);
    SelectObject(dc, CaptionFontOrDefault());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Each line with where it starts in the shown text, so the access
    // key's underline lands on its line.
    std::vector<std::pair<std::size_t, AnsiString>> lines;
    // Cuts the text at each break, "\r\n" counting as one: "a\r\nb" gives (0, "a") and (3, "b").
    // An empty caption gives one empty line, so the list is never empty.
    for (std::size_t start = 0;;) {
        const std::size_t end = shown.find_first_of("\r\n", start);
        lines.emplace_back(start, shown.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) break;
        start = end + (shown.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const int key = AccessKeysShown(*this) ? AccessKeyIndex(caption_) : -1;
    SIZE size;
    // One height for all lines, measured on letters reaching above and below the baseline, so
    // blank lines take full space too.
    GetTextExtentPoint32(dc, "Ag", 2, size);
    const int lineHeight = size.cy;
    // Chosen from the whole text, so that all lines are measured and drawn with the same code
    // page.
    const unsigned cp = qrv::UiCodePageOf(shown);
    // Centres the block of lines: two lines of 13 pixels in a height of 60 start at (60 - 26) / 2
    // = 17.
    int y = (r.bottom - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const auto& [start, line] : lines) {
        const int x = (r.right - UiTextWidth(dc, line, cp)) / 2;
        DrawUiText(dc, x, y, line, cp);
        // The index counts from the start of the whole text and is made relative to the line; in
        // "a\r\nb", index 3 is character 0 of the second line.
        if (key >= static_cast<int>(start)) UnderlineShownChar(dc, x, y, line, key - static_cast<int>(start));
        y += lineHeight;
    }
}

void TButton::PaintPicture(HDC dc, const RECT& client) {
    FillRect(dc, client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TBitmap& shown = enabled_ ? *picture_ : *greyed_;
    // A picture larger than the button gets a negative origin, so its middle stays in view.
    const int x = (client.right - shown.Width()) / 2, y = (client.bottom - shown.Height()) / 2;
    BitBlt(dc, x, y, shown.Width(), shown.Height(), shown.Canvas().Handle(), 0, 0, SRCCOPY);
    // The frame darkens with the focus, so the keyboard shows where it is.
    FrameSysColor(dc, client, Default || Focused() ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    if (Focused()) {
        RECT inner = client;
        InflateRect(inner, -1, -1);
        // The default button has a dark outer frame even without the focus; this second ring tells
        // the two apart.
        FrameSysColor(dc, inner, COLOR_3DDKSHADOW);
    }
    // The caption is not shown; while the form shows its access keys, the
    // button's key stands underlined in its bottom right corner.
    const int key = AccessKeysShown(*this) ? AccessKeyIndex(caption_) : -1;
    if (key < 0) return;
    // The index refers to the text without its marks, so they are stripped before the letter is
    // taken.
    const AnsiString letter = StripAccessKeyMarks(caption_).substr(static_cast<std::size_t>(key), 1);
    SelectObject(dc, CaptionFontOrDefault());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    SIZE size;
    GetTextExtentPoint32(dc, letter.data(), 1, size);
    const int lx = client.right - size.cx - 3, ly = client.bottom - size.cy - 2;
    ExtTextOut(dc, lx, ly, 0, nullptr, letter.data(), 1, nullptr);
    UnderlineShownChar(dc, lx, ly, letter, 0);
}
