#pragma once
// The banner: the name of an expanded tool-band bar (in bold navy Arial),
// shown under the bar's overflow form while the record's banners are on,
// so that resting the pointer on a bar tells which bar it is. A bar with
// nothing left over drops the banner alone. One banner serves the whole
// band (TCommandBarBand::Banner); it is a child of the window the overflow
// forms drop out in.

#include "platform/gui/WinControl.h"
#include "platform/rtl/Strings.h"

class TCommandBar;
class TDoc;

class TCommandBarCatHintWindow : public TWinControl {
public:
    TCommandBarCatHintWindow();

    // The bar's name, its line breaks kept; with an active document (not
    // while the toolbars are customised) some bars tell what the selection
    // holds: the hyperlinks, pictures, horizontal lines, footnotes and
    // endnotes in it, an outline list.
    static AnsiString GetBannerText(const TCommandBar& bar);
    static AnsiString BannerTextFor(int bar, TDoc* doc);
    // The text's size in pixels as the banner draws it.
    static SIZE MeasureText(const AnsiString& text);

    // Shows the bar's banner under the overflow form's rectangle (in the
    // parent's client coordinates): as wide as its text + 6 and at least
    // as the form, text height + 8 high, kept inside the parent.
    void ShowFor(const TCommandBar& bar, const RECT& form);
    // Hides the banner when the bar owns it.
    void HideFor(const TCommandBar& bar);
    const TCommandBar* ShownFor() const { return bar_; }
    const AnsiString& Text() const { return text_; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);

    const TCommandBar* bar_ = nullptr;
    AnsiString text_;
};
