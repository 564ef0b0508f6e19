#pragma once
// Metafile playback: the records of an enhanced metafile (EMF) or a Windows
// metafile (WMF, placeable or plain) drawn onto a device context: lines,
// polygons, curves and paths with pens and brushes, text in the fonts the
// records ask for, device-independent bitmaps, clipping, mapping modes and
// world transforms. Playback reads outside input: every offset, size and
// count is checked against the record that holds it; a record of an
// unknown type is skipped and a damaged one ends the picture (what was
// drawn before it stays).

#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// Plays the metafile into rect of dc (device coordinates of dc): the
// enhanced metafile's frame, or the Windows metafile's window (the
// placeable box until the metafile sets one), is stretched over rect and
// nothing is drawn outside it. False when the bytes start with neither
// kind of header, when rect is empty, or when no record drew anything.
bool PlayMetafile(HDC dc, const RECT& rect, const std::vector<Byte>& bytes);

// An enhanced metafile's bounds (the pixels its records touch) and frame
// (the rectangle PlayMetafile stretches over its rect), both in its
// reference device's pixels, right and bottom exclusive; false for
// anything else.
bool GetEnhMetafileBoxes(const std::vector<Byte>& bytes, RECT& bounds, RECT& frame);
