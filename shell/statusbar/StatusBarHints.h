#pragma once
// The hints of the status bar's sections: what a section shows and what a
// click or a right click on it does, in the words of the document's state.

#include "platform/rtl/SysTypes.h"

class TDoc;

// What the hint of a section needs to know besides the document.
struct TStatusHintContext {
    Byte Section = 0;
    // The zoom slider's part under the cursor and the zoom there.
    Byte SliderPart = 255;
    Integer ZoomAtCursor = 100;
    // The icon cell under the cursor in the status icons (0 to 2) and the
    // icons shown (TStatusBar::si* bits).
    Integer IconCell = 0;
    Byte Icons = 0;
    // Whether the writing speed section shows a speed, and several
    // documents are selected on the document bar.
    bool SpeedShown = false;
    bool SeveralSelected = false;
    // The writing target's progress is below zero.
    bool TargetNegative = false;
    // The spelling section's state (SpellingSectionState).
    Byte SpellState = 0;
    // The hints of the view commands (Draft, Draft wrapped, Print Layout).
    AnsiString ViewCommandHint;
};

// The hint; empty for none.
AnsiString StatusSectionHint(const TDoc& doc, const TStatusHintContext& context);
