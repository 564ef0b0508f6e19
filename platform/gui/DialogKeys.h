#pragma once
// Keyboard use of a dialog: the keys that the focus control does not claim
// (TWinControl::DialogCode) and that the form handles when its
// DialogNavigation is on.
//
// - Tab and Shift+Tab move the focus to the next or previous tab stop, in
//   the tab order of the form's control tree (a parent's children where
//   the parent stands); of a radio group only its checked button stops.
// - Arrows move inside a radio group (and choose the button they reach),
//   and between buttons and check boxes like Tab.
// - Ctrl+Tab and Ctrl+Shift+Tab turn the page of the page control the
//   focus is in (or the form's first one).
// - Alt+letter, and the letter alone while the focus control takes no
//   characters, go to the control whose caption carries that access key
//   (TWinControl::DialogChar), searched from the focus on.
// - Enter clicks the focused push button, else the default button; Esc
//   clicks the cancel button.
// - Alt uncovers the underlines of the access keys and the focus frames,
//   a key that moves the focus the focus frames (KeyboardCues.h).

#include "platform/gui/WinControl.h"

// The message is CN_KEYDOWN, CN_SYSKEYDOWN or CN_CHAR for the focus
// control; true when the dialog took the key.
bool HandleDialogKey(TWinControl& focus, UINT message, WPARAM key);

// Gives the control the focus as a step through the dialog does (Tab, an
// access key, the focus a dialog opens with): a one-line edit has its text
// selected, ready to be typed over. With keepSelection an edit whose text
// its dialog already selected in part keeps that selection.
void FocusDialogControl(TWinControl& control, bool keepSelection = false);

// The tab stop after (or before) a control of the form, wrapping around;
// from nullptr the first (or last). nullptr when the form has none.
TWinControl* NextTabControl(TWinControl& form, TWinControl* from, bool forward);

// Every visible, enabled tab stop of the tree below the root, in tab order
// (radio groups not yet reduced to their checked buttons).
std::vector<TWinControl*> TabStops(TWinControl& root);

// A message loop's first step with a key message: the key goes to its
// window as the CN_ message (CN_KEYDOWN ...), where the dialog keys and
// the control's own key handling see it before translation; true when it
// was taken there, and the loop then neither translates nor dispatches it.
bool PreTranslateKey(const MSG& msg);

// Whether the control and all its parents are visible and enabled.
bool CanFocusControl(const TWinControl& control);
