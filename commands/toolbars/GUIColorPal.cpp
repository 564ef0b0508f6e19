/*
 * Shows a square palette for the toolbars' background colour: two rows of painted swatches, with
 * radio buttons and three channel sliders as child controls. Every pick goes through Choose, which
 * stores the colour in the active settings, has Load bring the controls into line and marks a
 * rebuild as pending. A window timer polls RebuildIfDue, which rebuilds the toolbars at the next
 * tick after a click, but waits for a moving slider to rest. While loading_ is set, the controls'
 * own notifications are ignored.
 */
#include "commands/toolbars/GUIColorPal.h"

#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/TrackBar.h"
#include "platform/gui/User.h"

namespace {

constexpr int PalSize = 232;
constexpr int SwatchSize = 24;
constexpr int SwatchStep = 32;
constexpr int Margin = 8;
constexpr UINT_PTR RebuildTimer = 1;
constexpr UINT RebuildTimerMs = 10;
// A slider dragged on rebuilds once it has rested this long.
constexpr Cardinal SliderRestMs = 200;
// The limits hold for all three sliders. The channels of the light and dark swatches lie within
// their ranges, so each swatch can be shown on the sliders.
constexpr int LightLow = 160, LightHigh = 255, LightTicks = 6;
constexpr int DarkLow = 32, DarkHigh = 80, DarkTicks = 3;
constexpr COLORREF HotFrame = 0x0000FF;  // red

// Red sits in the low byte, as in a COLORREF: Ref(208, 208, 255) gives 0xFFD0D0.
constexpr Cardinal Ref(int r, int g, int b) {
    return static_cast<Cardinal>(r) | static_cast<Cardinal>(g) << 8 | static_cast<Cardinal>(b) << 16;
}

int Channel(Cardinal color, int channel) { return static_cast<int>((color >> (8 * channel)) & 0xFF); }

// Channel 0 is red, 1 green, 2 blue. Setting channel 1 of 0xFFD0D0 to 160 clears the middle byte
// and gives 0xFFA0D0.
Cardinal WithChannel(Cardinal color, int channel, int value) {
    const int shift = 8 * channel;
    return (color & ~(0xFFu << shift)) | (static_cast<Cardinal>(value & 0xFF) << shift);
}

int Px(int design) { return ScaleToolbarPixels(design); }

// The rectangle is a copy that shrinks by a pixel on each pass, so the frame grows inwards and
// stays within the given bounds.
void Frame(HDC dc, RECT r, COLORREF color, int depth) {
    HBRUSH brush = CreateSolidBrush(color);
    for (int i = 0; i < depth; ++i) {
        FrameRect(dc, r, brush);
        InflateRect(r, -1, -1);
    }
    DeleteObject(brush);
}

}  // namespace

const std::array<Cardinal, TGUIColorPal::SwatchCount>& TGUIColorPal::LightSwatches() {
    static const std::array<Cardinal, SwatchCount> colors{Ref(255, 255, 255), Ref(208, 208, 255), Ref(208, 255, 208),
                                                          Ref(255, 255, 160), Ref(255, 208, 208), Ref(176, 255, 255),
                                                          Ref(192, 192, 192)};
    return colors;
}

const std::array<Cardinal, TGUIColorPal::SwatchCount>& TGUIColorPal::DarkSwatches() {
    static const std::array<Cardinal, SwatchCount> colors{Ref(80, 80, 80), Ref(72, 48, 72), Ref(48, 72, 48),
                                                          Ref(64, 32, 32), Ref(32, 64, 32), Ref(32, 32, 64),
                                                          Ref(32, 32, 32)};
    return colors;
}

TGUIColorPal::TGUIColorPal()
    : light_(std::make_unique<TRadioButton>()), dark_(std::make_unique<TRadioButton>()) {
    SetBounds(0, 0, Px(PalSize), Px(PalSize));
    group_ = {light_.get(), dark_.get()};
    for (TRadioButton* button : group_) {
        button->SetParent(this);
        button->SetGroup(&group_);
        button->CaptionFont = GetBoldDialogFont();
        // The keys stay with the palette, so that Esc reaches it.
        button->TabStop = false;
    }
    light_->SetCaption("Light");
    dark_->SetCaption("Dark");
    light_->SetBounds(Px(Margin), Px(44), Px(60), Px(20));
    dark_->SetBounds(Px(Margin), Px(PalSize - 64), Px(60), Px(20));
    // Going back to a family restores the colour last used in it, which Load remembers.
    light_->OnClick = [this](TCheckBox& b) {
        if (!loading_ && b.Checked()) Choose(lastLight_, 0);
    };
    dark_->OnClick = [this](TCheckBox& b) {
        if (!loading_ && b.Checked()) Choose(lastDark_, 0);
    };
    static const char* const names[] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        auto& caption = captions_[static_cast<std::size_t>(c)];
        caption = std::make_unique<TLabel>();
        caption->SetParent(this);
        caption->CaptionFont = GetBoldDialogFont();
        caption->SetCaption(names[c]);
        caption->SetBounds(Px(86), Px(52 + 44 * c), Px(14), Px(20));
        auto& slider = sliders_[static_cast<std::size_t>(c)];
        slider = std::make_unique<TTrackBar>();
        slider->SetParent(this);
        slider->SetBounds(Px(102), Px(46 + 44 * c), Px(114), Px(30));
        slider->TabStop = false;
        // The channel is captured by value, since the handler outlives the loop.
        slider->OnChange = [this, c](TTrackBar&) { SliderMoved(c); };
    }
    // Comes last because it sets the buttons and sliders created above.
    Load();
}

// Rebuild also calls OnChange, so whatever that handler uses must still exist when the palette is
// destroyed.
TGUIColorPal::~TGUIColorPal() {
    // A change still waiting for its rebuild is carried out now.
    if (pending_) Rebuild();
}

void TGUIColorPal::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TGUIColorPal";
}

// The timer belongs to the window handle, so it is started with each new window and stopped in
// WM_DESTROY.
void TGUIColorPal::CreateWnd() {
    TWinControl::CreateWnd();
    SetTimer(Handle(), RebuildTimer, RebuildTimerMs, nullptr);
}

void TGUIColorPal::Load() {
    // Setting the sliders one by one would otherwise reach SliderMoved and store a colour mixed
    // from old and new channels.
    loading_ = true;
    // The high byte is dropped here and in Choose, so that colours compare equal by their three
    // channels alone.
    color_ = GetToolbarManager().ActiveSettings().BackgroundColor & 0xFFFFFF;
    const bool darkColor = IsDarkColor(color_);
    (darkColor ? lastDark_ : lastLight_) = color_;
    (darkColor ? dark_ : light_)->Select();
    for (int c = 0; c < 3; ++c) {
        TTrackBar& slider = *sliders_[static_cast<std::size_t>(c)];
        // The range is set before the position, so that a switch from dark to light does not place
        // a value such as 255 against the old limit of 80.
        slider.SetRange(darkColor ? DarkLow : LightLow, darkColor ? DarkHigh : LightHigh);
        slider.Frequency = darkColor ? DarkTicks : LightTicks;
        slider.SetPosition(Channel(color_, c));
    }
    loading_ = false;
    Invalidate();
}

// A moveTick of 0 asks for a rebuild at the next timer tick; another value is the time of a slider
// move, to be waited out. It is stored even when the colour is unchanged, so clicking the current
// swatch ends the wait of a pending slider change.
void TGUIColorPal::Choose(Cardinal color, Cardinal moveTick) {
    moveTick_ = moveTick;
    color = color & 0xFFFFFF;
    if (color == color_) return;
    TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
    settings.BackgroundColor = color;
    settings.Customized = true;
    Load();
    pending_ = true;
}

void TGUIColorPal::SliderMoved(int channel) {
    if (loading_) return;
    const int value = sliders_[static_cast<std::size_t>(channel)]->Position();
    const Cardinal now = GetTickCount();
    // A tick count of 0 is replaced by 1, because 0 would mean that there is nothing to wait for.
    Choose(WithChannel(color_, channel, value), now == 0 ? 1 : now);
}

bool TGUIColorPal::RebuildIfDue(Cardinal now) {
    if (!pending_) return false;
    // Each further move restarts the wait. The unsigned difference stays right when the tick count
    // wraps: from 0xFFFFFFF0 to 0x50 is 96 ms, so it still waits.
    if (moveTick_ != 0 && now - moveTick_ <= SliderRestMs) return false;
    Rebuild();
    return true;
}

void TGUIColorPal::Rebuild() {
    // Cleared first, so that a change made during the rebuild or in OnChange is marked anew and
    // not lost.
    pending_ = false;
    RebuildToolbars();
    if (OnChange) OnChange(*this);
}

// Painting and hit testing both use this. At 96 dpi the last swatch, index 6, starts at 8 + 6 * 32
// = 200 and ends at 224, leaving the margin of 8 in the 232-pixel square.
RECT TGUIColorPal::SwatchRect(bool dark, int index) const {
    const int left = Px(Margin + index * SwatchStep);
    const int top = dark ? Px(PalSize - Margin - SwatchSize) : Px(Margin);
    return RECT{left, top, left + Px(SwatchSize), top + Px(SwatchSize)};
}

RECT TGUIColorPal::PreviewRect() const { return RECT{Px(Margin), Px(76), Px(Margin + 60), Px(PalSize - 76)}; }

// Returns -1 in the gaps between swatches and leaves dark untouched then, so callers set it
// beforehand.
int TGUIColorPal::SwatchAt(POINT p, bool& dark) const {
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < SwatchCount; ++i) {
            const RECT r = SwatchRect(row == 1, i);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
                dark = row == 1;
                return i;
            }
        }
    return -1;
}

void TGUIColorPal::PaintSwatch(HDC dc, const RECT& r, Cardinal color, bool hot) const {
    HBRUSH fill = CreateSolidBrush(BandBackgroundOf(color));
    FillRect(dc, r, fill);
    DeleteObject(fill);
    // The stored colour is compared, not the band shade it is filled with. The thick frame of the
    // current colour takes precedence over the hot one.
    if (color == color_) {
        Frame(dc, r, HotFrame, 4);
    } else if (hot) {
        Frame(dc, r, HotFrame, 1);
    } else {
        Frame(dc, r, IsDarkColor(color) ? 0xF0F0F0 : 0xA0A0A0, 1);
    }
}

void TGUIColorPal::Paint(HDC dc) {
    const RECT client{0, 0, Width(), Height()};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, client, face);
    DeleteObject(face);
    Frame(dc, client, GetSysColor(COLOR_3DDKSHADOW), 1);
    // The box of the sliders.
    Frame(dc, RECT{Px(80), Px(38), Px(220), Px(PalSize - 38)}, GetSysColor(COLOR_BTNSHADOW), 1);
    // Row 0 is the light one and row 1 the dark one, as in SwatchAt; the two must agree or a click
    // picks another colour than the one shown.
    for (int row = 0; row < 2; ++row) {
        const auto& colors = row == 0 ? LightSwatches() : DarkSwatches();
        for (int i = 0; i < SwatchCount; ++i)
            PaintSwatch(dc, SwatchRect(row == 1, i), colors[static_cast<std::size_t>(i)],
                        hot_ == i && hotDark_ == (row == 1));
    }
    // The preview: the colour with the plain frame.
    const RECT preview = PreviewRect();
    HBRUSH fill = CreateSolidBrush(BandBackgroundOf(color_));
    FillRect(dc, preview, fill);
    DeleteObject(fill);
    Frame(dc, preview, IsDarkColor(color_) ? 0xF0F0F0 : 0xA0A0A0, 1);
}

void TGUIColorPal::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintMessage(message, [this](HDC dc) { Paint(dc); }); return;
        case WM_TIMER:
            if (message.WParam == RebuildTimer) {
                RebuildIfDue(GetTickCount());
                return;
            }
            break;
        case CN_KEYDOWN:
            if (message.WParam == VK_ESCAPE) {
                // After OnDone only the message is touched, not the palette. The result of 1 marks
                // the key as handled.
                if (OnDone) OnDone(*this);
                message.Result = 1;
                return;
            }
            break;
        case WM_LBUTTONDOWN: {
            // Takes the focus from other controls, so that Esc comes to the palette.
            SetFocus();
            bool darkRow = false;
            const int i = SwatchAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, darkRow);
            if (i >= 0) Choose((darkRow ? DarkSwatches() : LightSwatches())[static_cast<std::size_t>(i)], 0);
            message.Result = 0;
            return;
        }
        case WM_MOUSEMOVE: {
            bool darkRow = false;
            const int i = SwatchAt(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, darkRow);
            // The row is compared too, since the same index exists in both. Repainting only on a
            // change avoids a redraw for every mouse move.
            if (i != hot_ || darkRow != hotDark_) {
                hot_ = i;
                hotDark_ = darkRow;
                Invalidate();
            }
            break;
        }
        case CM_MOUSELEAVE:
            if (hot_ >= 0) {
                hot_ = -1;
                Invalidate();
            }
            break;
        // The timer is stopped while the handle is still valid, before the base class handles the
        // message.
        case WM_DESTROY: KillTimer(Handle(), RebuildTimer); break;
        default: break;
    }
    TWinControl::WndProc(message);
}
