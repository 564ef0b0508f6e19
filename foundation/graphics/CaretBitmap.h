#pragma once
// TCaretBitmap: the monochrome bitmap the slanted text caret is drawn in
// (through DC) and shown from. The bitmap is made again only when the
// caret's size changes.

#include "platform/gui/Gdi.h"

class TCaretBitmap {
public:
    // A screen-compatible memory context and a 1-bit header with a black
    // (0) and a white (0xFFFFFF) colour entry; no bitmap yet.
    TCaretBitmap();
    ~TCaretBitmap();
    TCaretBitmap(const TCaretBitmap&) = delete;
    TCaretBitmap& operator=(const TCaretBitmap&) = delete;

    // When the size differs from the header's: drops the old bitmap, stores
    // the size in the header and makes a new bitmap from it.
    void SetSize(int width, int height);

    BITMAPINFO Info;
    HDC DC = 0;
    // The bitmap of the current size; 0 before the first SetSize.
    HBITMAP Bitmap = 0;

private:
    void FreeBitmap();

    HGDIOBJ firstBitmap_ = 0;
};

// The program's caret bitmap, made and freed with the shared managers.
extern TCaretBitmap* CaretBitmap;
