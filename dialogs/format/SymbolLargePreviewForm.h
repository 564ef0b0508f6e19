#pragma once
// The magnified character of the Symbols & Characters window: a small
// window on top of everything, never activated, that shows one character
// of a font large, in the highlight colours inside a black frame, over the
// grid cell it magnifies. Mouse presses on it are handed to OnMouse with
// their screen point, so that the grid under it keeps taking them.

#include <functional>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class TSymbolLargePreviewForm : public TWinControl {
public:
    TSymbolLargePreviewForm() = default;
    ~TSymbolLargePreviewForm() override;
    TSymbolLargePreviewForm(const TSymbolLargePreviewForm&) = delete;
    TSymbolLargePreviewForm& operator=(const TSymbolLargePreviewForm&) = delete;

    // Shows the character of the font in the screen rectangle.
    void ShowCharacter(const RECT& screen, Integer code, const AnsiString& fontName);
    void HidePreview();
    bool Showing();
    Integer Code() const { return code_; }
    const AnsiString& FontName() const { return fontName_; }

    // A button press, release or double click, with its screen point.
    std::function<void(UINT msg, POINT screen)> OnMouse;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Paint(HDC dc);

    Integer code_ = 0;
    AnsiString fontName_;
    HFONT font_ = 0;
    AnsiString madeFor_;
};
