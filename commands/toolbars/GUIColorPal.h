#pragma once
// TGUIColorPal: the palette of the toolbar background colour (the colour of
// the toolbars, menus, document bar, Control Board and status bar): a row
// of seven light swatches along the top and seven dark ones along the
// bottom, "Light" and "Dark" choosing between the last light and the last
// dark colour taken, a preview of the colour and red, green and blue
// sliders (160 to 255 for a light colour, 32 to 80 for a dark one). Each
// change writes the active toolbar record's BackgroundColor at once and
// rebuilds the toolbars shortly after: at the next tick after a click, 200
// ms after the last slider move while the slider is dragged on; OnChange
// follows each rebuild; Esc runs OnDone. The swatches and the preview show the colours as
// the bars paint them.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TLabel;
class TRadioButton;
class TTrackBar;

class TGUIColorPal : public TWinControl {
public:
    static constexpr int SwatchCount = 7;
    // The swatches as colour references (red in the low byte).
    static const std::array<Cardinal, SwatchCount>& LightSwatches();
    static const std::array<Cardinal, SwatchCount>& DarkSwatches();

    TGUIColorPal();
    ~TGUIColorPal() override;

    // Puts the active record's colour into the controls.
    void Load();
    Cardinal Color() const { return color_; }
    TRadioButton& LightButton() const { return *light_; }
    TRadioButton& DarkButton() const { return *dark_; }
    // Red, green, blue.
    TTrackBar& Slider(int channel) const { return *sliders_[static_cast<std::size_t>(channel)]; }
    // Where a swatch lies (dark: the bottom row).
    RECT SwatchRect(bool dark, int index) const;
    RECT PreviewRect() const;
    // Carries out a pending rebuild that is due at the tick count (the
    // palette's 10 ms timer calls it); true when it rebuilt.
    bool RebuildIfDue(Cardinal now);
    bool RebuildPending() const { return pending_; }

    std::function<void(TGUIColorPal& sender)> OnChange;
    // Esc: the palette is done with.
    std::function<void(TGUIColorPal& sender)> OnDone;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    // A new colour chosen; moveTick: the slider move's tick count (0 for a
    // click, which rebuilds at the next tick).
    void Choose(Cardinal color, Cardinal moveTick);
    void SliderMoved(int channel);
    void Paint(HDC dc);
    void PaintSwatch(HDC dc, const RECT& r, Cardinal color, bool hot) const;
    // The swatch under a point: index, or -1; dark set for the bottom row.
    int SwatchAt(POINT p, bool& dark) const;
    void Rebuild();

    std::unique_ptr<TRadioButton> light_;
    std::unique_ptr<TRadioButton> dark_;
    std::vector<TRadioButton*> group_;
    std::array<std::unique_ptr<TLabel>, 3> captions_;
    std::array<std::unique_ptr<TTrackBar>, 3> sliders_;
    Cardinal color_ = 0xFFFFFF;
    Cardinal lastLight_ = 0xFFFFFF;
    Cardinal lastDark_ = 0x000000;
    bool loading_ = false;
    bool pending_ = false;
    Cardinal moveTick_ = 0;
    // The swatch under the pointer (-1 none) and its row.
    int hot_ = -1;
    bool hotDark_ = false;
};
