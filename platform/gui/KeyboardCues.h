#pragma once
// The keyboard cues of captions and focus. A caption with an access key
// ("Si&ze:") is drawn without its marks, the key's letter underlined; the
// control with the focus frames its caption. In a dialog (a form with
// DialogNavigation) the underlines stay hidden until Alt is pressed there
// and the focus frames until the keyboard moves the focus (TForm), so a
// dialog used with the mouse shows plain captions; other windows show both
// at once.

#include "platform/gui/Control.h"
#include "platform/gui/Gdi.h"

bool AccessKeysShown(const TControl& control);
bool FocusCuesShown(const TControl& control);

// The index of the access key's letter in the caption as shown
// (StripAccessKeyMarks); -1 when it has none.
int AccessKeyIndex(const AnsiString& caption);

// Underlines the character at `index` (a byte index) of a user-interface
// text drawn at (x, y) in the DC's font, in the DC's text colour.
void UnderlineShownChar(HDC dc, int x, int y, const AnsiString& shown, int index);

// Draws the caption at (x, y) in the DC's font and text colour, its access
// key underlined when the control's form shows access keys.
void DrawCaption(HDC dc, const TControl& control, int x, int y, const AnsiString& caption);
