#pragma once
// The explanatory pictures of the two-sided printing dialogs: a printer
// seen from the side with its input tray (and, for the output pictures,
// its output tray), with overlays drawn on it that show a sheet's printed
// side, the way a stack goes back into the tray and where sheets come out.
// The pictures are drawn here in code; each overlay is a small picture of
// its own whose bottom-right pixel gives its see-through colour.

#include "platform/rtl/SysTypes.h"

class TBitmap;

// The overlays, as bits of a set (DuplexOverlay(n) for overlay n).
enum TDuplexOverlay : Word {
    doFrontPrinted = 0,   // the sheet from the tray printed on its upper side
    doReversePrinted = 1, // printed on its lower side
    doBlankSideUp = 2,    // the stack goes back with its blank side up
    doBlankSideDown = 3,  // with its blank side down
    doBlankSheets = 4,    // blank sheets lie in the input tray
    doOutputFaceUp = 5,   // the output sheet shows its printed side
    doOutputTray = 6,     // the output tray with a sheet in it
};
constexpr Word DuplexOverlay(TDuplexOverlay n) { return static_cast<Word>(1u << n); }

// The design size of the pictures (pixels at 96 dots per inch).
constexpr int DuplexPictureWidth = 96;
constexpr int DuplexPictureHeight = 72;

// Composes the picture of the overlays (bits 0 to 6) into the bitmap, as
// 24 bits per pixel, scaled to the screen: the printer with its output
// tray when the set holds overlay 5 or 6, else with its input tray only;
// then each overlay in ascending order, overlays 5 and 6 at the top left
// (1, 1), the others in the bottom right corner.
void ComposeDuplexPicture(TBitmap& picture, Word overlays);

// The picture of a binding of two-sided pages, 24 bits per pixel, scaled
// to the screen: a book (two pages side by side, bound along the edge
// between them) or a tablet (the back page below the front one, upside
// down, bound along the top edge between them).
void DrawBindingPicture(TBitmap& picture, bool tablet);
