#pragma once
// The band of the main window's toolbars: the 31 command bars in the order
// of their bar index, of which those in the shown set appear, side by side
// in a strip at the top or one above the other at the left or right edge.
// Each refresh computes which bars the document state calls for (the
// context bars), rebuilds the bars when that changes and brings their
// buttons up to date. When the shown bars do not fit, two stepping buttons
// at the band's ends scroll them a bar at a time.

#include <array>
#include <memory>

#include "commands/toolbars/CommandBar.h"
#include "commands/toolbars/CommandBarCatHintWindow.h"
#include "commands/toolbars/CommandBarExtHintWindow.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "platform/gui/WinControl.h"

class TBitmap;
class TDoc;
class TDocBar;

class TCommandBarBand : public TWinControl {
public:
    TCommandBarBand();
    ~TCommandBarBand() override;

    // The bars the document state and the settings call for (bit i: bar
    // i); doc may be nullptr.
    static Cardinal ComputeMask(const TToolbarSettings& settings, TDoc* doc, bool customizing);

    // Builds the bars (once), works out the shown set, lays the band out
    // when the set changed and updates the shown bars' buttons. The band's
    // thickness (height at the top, width at a side) follows the settings.
    void Refresh(TDoc* doc);
    // Rebuilds every bar from the settings (after they changed).
    void RebuildBars();
    // Places the shown bars in the band's rectangle, from the first shown
    // bar on while they do not all fit (the stepping buttons show then);
    // only where bars moved, came or went is the band drawn again. With
    // keep the bars keep their widths and dropped-out overflow bars stay
    // where they are (a bar scrolled into view for a command).
    void Layout(bool keep = false);
    // How far the bars keep off the band's ends: a frame's width at the top
    // of a full screen that shows no window element, else 0.
    static int Margin();
    // The band's height at the top placement, or its width at a side.
    int Thickness() const;
    // 0 top, 1 left, 2 right.
    static Byte Align();
    // The placement or thickness differs from the one the main window last
    // gave the band (it arranges its controls again).
    bool PlacementChanged() const { return placedAlign_ != Align() || placedThickness_ != Thickness(); }
    void PlacementTaken() {
        placedAlign_ = Align();
        placedThickness_ = Thickness();
    }

    void UpdateButtons();
    Cardinal ShownMask() const { return mask_; }
    // The scroll position: the first bar placed while the bars do not all
    // fit (0 while they do).
    int FirstShown() const { return firstShown_; }
    bool Scrolling() const { return scrolling_; }
    // The stepping buttons, back (0) and forward (1); shown while scrolling,
    // enabled while there is a bar to step to.
    const TCommandBarButton& StepButton(int which) const { return *steps_[which == 0 ? 0 : 1]; }
    // Scrolls back (direction < 0) or forward one shown bar.
    void Step(int direction);
    TCommandBar* Bar(int index) const;
    // Nothing of the band is in use: no menu or box list open, no overflow
    // bar dropped out, the focus in none of its boxes.
    bool IsIdle() const;
    // The extended hint window the band's bars share (made on first use),
    // and hiding it whatever bar it shows for.
    TCommandBarExtHintWindow& ExtendedHint();
    // The window when it was made, else nullptr.
    TCommandBarExtHintWindow* ExtendedHintMade() const { return hint_.get(); }
    void CancelAllExtendedHints();
    // The banner the band's bars share, made on first use as a child of
    // the window their overflow bars drop out in.
    TCommandBarCatHintWindow& Banner(TWinControl& host);
    TCommandBarCatHintWindow* BannerMade() const { return banner_.get(); }
    // When the banner's text for the bar it shows has changed (the
    // selection changed), the bar drops out again with its new banner.
    void RefreshBanner();
    // Runs the first control of the command in the shown bars as a click
    // would; false when the command is disabled or no bar shows it.
    bool ClickCommand(Integer command);

    // The main window's document bar: while it is docked inside the band
    // (and shown) it stands in bar 30, its documents that do not fit in the
    // overflow bar that drops out of it.
    void SetDocBar(TDocBar* bar) { docBar_ = bar; }

    // While set, the personalization wizard's red frame marks it.
    bool PersonalizeBlink = false;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void BuildBar(int index);
    // The edge lines (TCommandBar::EdgeFlags) of bar `index` at the band's
    // placement, and giving every bar its own when they changed (a bar
    // whose side lines stay draws only its bottom line again).
    Byte EdgeStyle(int index) const;
    void ApplyEdgeStyles();
    // Puts the document bar into bar 30 (when docked there) at its size.
    void EmbedDocBar();
    TDocBar* docBar_ = nullptr;
    bool Shown(int index) const;
    // The bar's length along the band: its width at the top placement, its
    // height at a side.
    int BarLength(int index) const;
    // The stepping buttons at the band's ends; `beyond`: how far the bars from
    // the first shown one reach past the room between them.
    void PlaceStepButtons(bool vertical, int bandLength, int margin, int beyond);
    // Adds the rectangle (band pixels) to what is drawn again.
    void Repaint(const RECT& area);
    TCommandBarButton* StepButtonAt(POINT p) const;
    void Paint(HDC dc);
    std::array<std::unique_ptr<TCommandBar>, ToolbarBarCount> bars_;
    Cardinal mask_ = 0;
    bool built_ = false;
    // The placement and style the bars were built for.
    int builtAlign_ = -1;
    int builtStyle_ = -1;
    bool builtOnDemand_ = false;
    int placedAlign_ = -1;
    int placedThickness_ = -1;
    int firstShown_ = 0;
    bool scrolling_ = false;
    std::array<std::unique_ptr<TCommandBarButton>, 2> steps_;
    TCommandBarButton* pressedStep_ = nullptr;
    std::unique_ptr<TBitmap> buffer_;
    std::unique_ptr<TCommandBarExtHintWindow> hint_;
    std::unique_ptr<TCommandBarCatHintWindow> banner_;
};

// Whether the main window has the band: the "Toolbars" option (shown, or
// shown on demand), and always while the toolbars are customised.
bool ToolbarBandWanted();
// The band shows on demand ("Toolbars" 2, or 1 in full screen without the
// toolbars element; never while customising): it floats over the
// documents while the pointer is near the edge it docks to or on it.
bool ToolbarBandOnDemand();
// Shows or hides the band by ToolbarBandWanted and places it in the area
// (at its top, left or right edge); the rest of the area is returned (the
// whole area for a band on demand, whose showing is left to the caller).
RECT PlaceToolbarBand(TCommandBarBand& band, const RECT& area);
