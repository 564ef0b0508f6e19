#pragma once
// Packs the text of a PDF file the toolkit's PDF writer made. That writer
// places every glyph with an operator pair of its own ("dx dy Td <gid> Tj")
// in a text object of its own for every run; the packer writes each
// baseline's glyphs as one array ("[(codes) n (codes)] TJ") whose
// adjustments keep every glyph within one device unit of where it was put
// (the last one of the array exactly there), and runs that follow in the
// same state in one text object. The words and their places stay; the
// book-length test document's file shrinks by a fifth. Everything else in
// the file is kept byte for byte.

#include <vector>

#include "platform/rtl/SysTypes.h"

// The packed file; empty when the bytes are not laid out as that writer
// lays them out (then nothing should change).
std::vector<Byte> PackPdfText(const std::vector<Byte>& pdf);

// Packs the file in place (through a temporary file renamed over it);
// false, with the file left as it was, when it cannot be packed.
bool PackPdfTextFile(const AnsiString& path);
