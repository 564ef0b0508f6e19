#pragma once
// Conversions between twips, screen pixels, font sizes and the design-time
// pixel values of forms (integer arithmetic). Forms are designed for a
// form text height of 13 pixels.

#include "platform/rtl/SysTypes.h"

// The screen's pixels per inch: read from the screen on first use.
Integer ScreenPixelsPerInch();
void SetScreenPixelsPerInch(Integer ppi);
// Pixels at 96 per inch as many on this screen (rounded).
Integer ScaleToScreen(Integer pixels);

// The text height of the first form loaded, in pixels (0 until then;
// values are left unscaled meanwhile).
extern Integer FormTextHeight;

Integer PixelsToTwips(Integer n);
// Rounded half up.
Integer TwipsToPixels(Integer n);
Integer TwipsToPixelsZoomed(Integer n, Integer zoomPercent);
// The negative pixel height for creating a font of n half-points.
Integer HalfPointsToFontHeight(Integer n);
// Design-time pixels scaled to the form text height once it is 14 or more.
Integer ScaleByDpi(Integer n);
// Design-time pixels of a form built in code, scaled as TFormEx::ReadState
// scales a form's client size: by the form text height / 13 (unscaled
// until the first form set that height).
Integer ScaleDesign(Integer n);
// The height of a check box or label row.
Integer GetStdControlHeight();
