#pragma once
// A page control: a row of tabs along the top, one per page (TTabSheet),
// over the page area where the active page shows its controls. A click on
// a tab, Left and Right on the focused tabs, Ctrl+Tab and Ctrl+Shift+Tab
// anywhere in a dialog (DialogKeys.h) and a page's access key (hidden
// pages too) turn the page; OnChange runs after every turn (not when a
// removed page hands its place on). The control observes its pages
// (they are its children); whoever made them owns them.

#include <functional>
#include <vector>

#include "platform/gui/WinControl.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
    TTabSheet();
    ~TTabSheet() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    TPageControl* PageControl() const { return pageControl_; }
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    friend class TPageControl;
    AnsiString caption_;
    TPageControl* pageControl_ = nullptr;
};

class TPageControl : public TWinControl {
public:
    TPageControl();
    ~TPageControl() override;

    // Adds the page as the last one; the first page added is active.
    void AddPage(TTabSheet& page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Page(int index) const;
    TTabSheet* ActivePage() const { return Page(active_); }
    int ActivePageIndex() const { return active_; }
    // Shows the page (-1 none); OnChange runs when it changed.
    void SetActivePageIndex(int index);
    // The next (or previous) enabled page, wrapping around.
    void SelectNextPage(bool forward);
    // The page area in the control's client coordinates.
    RECT DisplayRect() const;
    // The tab of a page in the control's client coordinates.
    RECT TabRect(int index) const;

    int TabHeight = 20;
    std::function<void(TPageControl& sender)> OnChange;

    void SetBounds(int left, int top, int width, int height) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    // A page's access key makes it active and focuses its first tab stop.
    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    friend class TTabSheet;
    void RemovePage(TTabSheet& page);
    void PlacePages();
    void Paint(HDC dc);
    int TabWidth(int index) const;

    std::vector<TTabSheet*> pages_;
    int active_ = -1;
};
