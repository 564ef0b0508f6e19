#pragma once
// The bar at the bottom of the main window. In its normal mode it shows the
// sections about the active document that the user switched on ("View"
// "SBarPanels3", bit n for section n): caret position, modified state,
// insert mode, status icons, language, spelling state, counts, file size,
// writing data,
// the view buttons, the zoom slider and the zoom. Sections 0 to 13 stand
// from the left and give way from 13 down when the bar is too narrow;
// 14 to 18 stand against the right edge and always stay. A click on a
// section runs its command. In message mode 1 the bar shows twenty
// progress blocks and a text, in any other message mode the text alone.

#include <array>
#include <memory>

#include "document/model/fields/FieldResults.h"
#include "platform/gui/Timer.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TContextPanel;
class TDoc;
struct THintInfo;

class TStatusBar : public TWinControl {
public:
    static constexpr int SectionCount = 19;
    static constexpr Byte NoSection = 255;
    // Sections by index.
    enum : Byte {
        sbPageAndSection = 0,
        sbLineAndColumn = 1,
        sbModified = 2,
        sbInsertMode = 3,
        sbStatusIcons = 4,
        sbLanguage = 5,
        sbSpelling = 6,
        sbCharsWithoutSpaces = 7,
        sbCharsWithSpaces = 8,
        sbWords = 9,
        sbFileSize = 10,
        sbWritingTime = 11,
        sbWritingSpeed = 12,
        sbWritingTarget = 13,
        sbDraftView = 14,
        sbDraftWrappedView = 15,
        sbPrintLayoutView = 16,
        sbZoomSlider = 17,
        sbZoom = 18,
    };
    // Parts of the zoom slider.
    enum : Byte { zpMinus = 0, zpTrack = 1, zpThumb = 2, zpPlus = 3 };
    // The icons of section 4.
    enum : Byte { siSafeCopy = 0x1, siRestored = 0x2, siEncrypted = 0x4 };

    struct TPanel {
        AnsiString Text;
        // The section's width: its minimum at first, and only growing.
        int Width = 0;
        // Where the last layout put it (empty when hidden or off).
        RECT Rect{0, 0, 0, 0};
    };

    TStatusBar();
    ~TStatusBar() override;

    // The names the customisation lists, and the minimum widths.
    static const char* SectionName(int section);
    static int MinimumWidth(int section);

    // The bar's height for its font and paddings.
    int BarHeight();
    // Mode 0 returns to the sections.
    void SetMessage(Byte mode, const AnsiString& text);
    void SetProgressMax(Integer maximum);
    // Clamped to 0..maximum; repaints only when a block more or less is
    // filled.
    void SetProgressPosition(Integer position);
    // Refills the sections from the active document and lays them out.
    void UpdatePanels();
    // Places the shown sections in a bar of that width; the ones that do
    // not fit are hidden.
    void Layout(int width);

    // The section under a point of the bar; NoSection for none.
    Byte SectionAt(POINT point) const;
    // The part of the zoom slider under a point; NoSection off the slider.
    Byte SliderPartAt(POINT point) const;
    // The zoom slider's track (inside its buttons) and the thumb's centre
    // for a zoom; the zoom a point of the track stands for.
    RECT SliderTrack() const;
    int ThumbCentre(Integer zoom) const;
    Integer ZoomAtTrackPoint(int x) const;
    // One 10 % step of the zoom buttons, within 10 % and 500 %.
    void StepZoom(bool zoomIn);
    // A zoom button held down: the press at now, and a step of the repeat
    // (350 ms after the press, then every 50 ms); true when it stepped.
    // A release after a repeated step adds none.
    void StartZoomRepeat(Cardinal now);
    bool ZoomRepeatTick(Cardinal now);
    Integer ZoomRepeatSteps() const { return zoomRepeatSteps_; }
    // Counts the text of the document (its selection when it has one) for
    // the count sections when they show and the counts are not of that
    // document after the input at lastInput; true when it counted. The
    // idle work calls it, so typing never waits for a count.
    bool RefreshCounts(TDoc& doc, Cardinal lastInput);
    // A document going away: its counts are dropped.
    void ForgetDocument(const TDoc* doc);
    const TTextCounts& Counts() const { return counts_; }
    // The writing target's progress as last counted (negative when more
    // text went than came), and whether it reached the target.
    Integer TargetProgress() const { return targetProgress_; }
    bool TargetReached(const TDoc& doc) const;
    // A reached target's section blinks while the bar shows; the phase.
    bool Blinking() const { return blinkTimer_.Enabled(); }
    bool BlinkPhase() const { return blinkPhase_; }
    // The hint of a section at a point of the bar; empty for none.
    AnsiString SectionHint(Byte section, POINT point) const;
    // The menu a right click on the section opens ("STATBAR" and its
    // kin; the caret sections list the bookmarks instead).
    AnsiString SectionMenuName(Byte section) const;
    void ShowSectionMenu(Byte section, POINT screen);
    // A completed click on a section: the section's command (on the zoom
    // slider's thumb, the second within the double-click time opens the
    // Zoom dialog).
    void ClickSection(Byte section, POINT point);

    // The instances panel: shown after the sections while the active
    // document highlights more than one instance of the selected text, or
    // while their count has run for more than two steps; null until first
    // needed.
    TContextPanel* InstancesPanel() const { return instancesPanel_.get(); }
    bool InstancesPanelShown() const { return instancesShown_; }
    // A click on a link of the panel at a screen point: 1 selects the
    // instances, 2 opens the "SELINSTANCES" menu, 3 the help, 4 ends the
    // highlighting.
    void InstancesLinkClicked(Integer id, POINT screen);
    AnsiString InstancesLinkHint(Integer id) const;

    Byte Mode() const { return mode_; }
    const AnsiString& Message() const { return message_; }
    Integer ProgressPosition() const { return position_; }
    const TPanel& Panel(int section) const { return panels_[section]; }
    // The sections switched on and the ones hidden for want of room.
    LongWord ShownMask() const;
    LongWord HiddenMask() const { return hidden_; }
    Byte Icons() const { return icons_; }
    // The spelling section's state as last filled: 0 checking as you type
    // off, else the document's spell state (ssOff .. ssRunning).
    Byte SpellState() const { return spellState_; }
    // While a background check runs the spelling picture turns: its phase
    // (0 to 5) moves on every 300 ms. The timer runs only then, so a bar
    // with no check running never changes by itself.
    bool SpellingAnimates() const { return spellTimer_.Enabled(); }
    Byte SpellPhase() const { return spellPhase_; }
    void AdvanceSpellPhase();

    // Paints the bar as it stands into a device context of that size.
    void PaintTo(HDC dc, const RECT& rect);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    AnsiString SectionText(const TDoc& doc, int section);
    static AnsiString CaretLineText(const TDoc& doc);
    bool FillHint(THintInfo& info) const;
    void PaintBar();
    void UpdateInstancesPanel(const TDoc* doc);
    void PlaceInstancesPanel(int leftEnd, int rightStart, int width, int height);
    int TextWidth(const AnsiString& text);
    Byte mode_ = 0;
    AnsiString message_;
    Integer max_ = 0;
    Integer position_ = 0;
    std::array<TPanel, SectionCount> panels_;
    LongWord hidden_ = 0;
    int layoutWidth_ = 0;
    Byte icons_ = 0;
    Byte spellState_ = 0;
    Byte lastViewMode_ = 255;
    Integer zoom_ = 100;
    Byte pressed_ = NoSection;
    Byte pressedPart_ = NoSection;
    Byte hovered_ = NoSection;
    Byte hoveredPart_ = NoSection;
    // The counts of the count sections, of countsDoc_ (observed) as it
    // was after the input at countedAt_.
    const TDoc* countsDoc_ = nullptr;
    Cardinal countedAt_ = 0;
    TTextCounts counts_;
    Integer targetProgress_ = 0;
    // The blink of a reached target: 500 ms phases while it shows.
    TTimer blinkTimer_;
    bool blinkPhase_ = false;
    TTimer spellTimer_;
    Byte spellPhase_ = 0;
    std::unique_ptr<TContextPanel> instancesPanel_;
    bool instancesShown_ = false;
    int instancesWidth_ = 0;
    // The last release on the zoom slider's thumb.
    bool thumbReleased_ = false;
    Cardinal thumbReleasedAt_ = 0;
    TTimer zoomRepeatTimer_;
    Cardinal zoomRepeatSince_ = 0;
    Integer zoomRepeatSteps_ = 0;
};

// The state the spelling section shows for the document: 0 while checking
// as you type is off, else its spell state (ssOff .. ssRunning).
Byte SpellingSectionState(const TDoc& doc);

// The instances panel's text in link-box markup: the count (once final, a
// link that selects them; while the count runs, runningStep is its step
// and a moving marker follows), then the links to the options, the help
// and closing. runningStep is negative for a final count.
WideString InstancesPanelText(Integer count, bool headerFooter, Integer runningStep);
