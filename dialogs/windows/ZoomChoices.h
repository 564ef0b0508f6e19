#pragma once
// The choices the Zoom and Default Zoom dialogs offer as radio buttons,
// and how they stand for a document's zoom (a percent with a fit mode,
// zm* of Document.h) and for the "DefZoom" setting (0 off, 10 to 500 a
// fixed percent, -1 to -4 the fit modes page width, text width, whole
// page and two pages).

#include "platform/rtl/SysTypes.h"

// The radio buttons, in the dialogs' order.
enum : int {
    zc200 = 0,
    zc100 = 1,
    zc75 = 2,
    zcPageWidth = 3,
    zcTextWidth = 4,
    zcWholePages = 5,
    zcTwoPages = 6,
    ZoomChoiceCount = 7,
    NoZoomChoice = -1,
};

// "&200%" ... "Tw&o pages".
const char* ZoomChoiceCaption(int choice);
// The button checked for a document's zoom: its fit mode's, else the
// percent's when it is 200, 100 or 75; NoZoomChoice otherwise.
int ZoomChoiceFor(Integer percent, Byte mode);
// The zoom a button sets: its percent with mode 0, or its fit mode with
// the percent kept.
void ApplyZoomChoice(int choice, Integer& percent, Byte& mode);
// The draft views offer no page fitting: in view mode 1 only the percents
// and the text width, in view mode 2 only the percents.
bool ZoomChoiceEnabled(int choice, Byte viewMode);

// The "DefZoom" value of a button, and the button of a value.
Integer DefaultZoomOfChoice(int choice);
int DefaultZoomChoice(Integer defZoom);
