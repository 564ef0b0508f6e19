#pragma once
// The interface's colour set: the colours the bars, the side panels, the
// status bar, the hyperlink boxes and the drawn lists paint with. It has a
// light and a dark form, chosen by the toolbars' background colour, and a
// face colour, a shade of that background, that the panels and the
// document windows' icons stand on. The command layer, which keeps the
// toolbar settings, sets the whole set each time it loads the toolbar
// pictures; until then it is the light form on the system's face colour.

#include "platform/gui/WinTypes.h"

struct TGuiColors {
    // The set's dark form (the toolbar background is dark).
    bool Dark = false;
    // Text of enabled items, of disabled ones, and of a selected list item
    // on the selection colour.
    COLORREF Text = 0;
    COLORREF DisabledText = 0;
    COLORREF SelectedText = 0;
    COLORREF Selection = 0;
    // Links in hyperlink boxes, and the link under the mouse.
    COLORREF Link = 0;
    COLORREF HotLink = 0;
    // The inner frame of a pressed button, the frame of a button under the
    // mouse.
    COLORREF Pressed = 0;
    COLORREF HotFrame = 0;
    // The one-pixel edge lines of the bars, the band and the panels.
    COLORREF Edge = 0;
    // The frame of a status-bar section past its limit; warning notes in
    // the panels.
    COLORREF Alert = 0;
    COLORREF WarningText = 0;
    // The face the panels stand on, and text and grey text shifted away
    // from it so that they stay readable on it.
    COLORREF Face = 0;
    COLORREF FaceText = 0;
    COLORREF FaceGrayText = 0;
    // What the Control Board, its pages and the status bar stand on, and
    // the background of the panels' lists and boxes: in the light form the
    // system's face and window colours, in the dark form the face colour.
    COLORREF PanelFace = 0;
    COLORREF Panel = 0;
};

// The light or the dark form of the set, without its face colours.
TGuiColors GuiColorTable(bool dark);
// The form's colours on a face colour: the face, the text shifted from it
// and the panels' colours.
void SetFaceColors(TGuiColors& colors, COLORREF face);
// A text colour moved away from a face colour: every channel shifted by a
// step that grows as the two colours come closer, clamped to 0..255.
COLORREF ShiftedFromFace(COLORREF base, COLORREF face);

const TGuiColors& GuiColors();
void SetGuiColors(const TGuiColors& colors);
COLORREF GuiFaceColor();
