#pragma once
// The string-list popup: any list of strings shown over the main window,
// without a border and on top, in which the user picks one with the mouse
// or the keys (type-ahead included; lists longer than three quarters of
// the screen get scroll buttons of their own). The chosen row's index goes
// to a callback just before the popup closes; clicking elsewhere, Esc or
// losing the activation closes it without a choice.

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/windows/BrowseStrList.h"
#include "foundation/forms/PopupStayOnTopForm.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TTimer;

// The scroll buttons' glyphs: the "NAVBTNS" picture (six glyphs side by
// side, black on white) recoloured into two rows, the enabled one on top
// (white pixels in the background colour, all others in the text colour)
// and the disabled one below it (others in the disabled colour). An empty
// bitmap when the picture is missing or unreadable.
void MakeBrowseButtonGlyphs(TBitmap& glyphs, COLORREF background, COLORREF text, COLORREF disabled);

class TBrowseStrListForm : public TPopupStayOnTopForm {
public:
    TBrowseStrListForm(const std::vector<AnsiString>& strings, std::function<void(Integer index)> callback);
    ~TBrowseStrListForm() override;

    const TBrowseStrListLayout& Layout() const { return layout_; }
    TBrowseStrList& List() { return list_; }
    // Calls the callback with the selected row and closes.
    void Choose();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);
    void PaintButton(HDC dc, int button);
    // The row (-1 for none) and the button (NoBrowseButton) at a point.
    Integer RowAt(POINT p) const;
    int ButtonAt(POINT p) const;
    void MouseDown(POINT p);
    void MouseUp(POINT p);
    void Tick();

    TBrowseStrListLayout layout_;
    TBrowseStrList list_;
    std::function<void(Integer)> callback_;
    std::unique_ptr<TTimer> repeat_;
    std::unique_ptr<TBitmap> glyphs_;
    bool mouseDown_ = false;
    bool chosen_ = false;
};

// Shows the popup with its top left at the rectangle's (a left of
// 0x80000000: centred on the main window), kept inside the screen's work
// area; nothing for an empty list. The window name is the caption given.
void ShowBrowseStrListPopup(const std::vector<AnsiString>& strings, const RECT& at,
                            std::function<void(Integer index)> callback, const AnsiString& caption = AnsiString());
