#pragma once
// A process-local atom table: small numbers that stand for texts while a
// request is handed from one part of the program to another. Texts compare
// without regard to ASCII case; every AddAtom of a text raises its reference
// count and every DeleteAtom lowers it, the atom going away at zero.

#include "platform/rtl/SysTypes.h"

// The atom of the text (0xC000 and up), 0 for an empty text or a full table.
Word AddAtom(const AnsiString& text);

// The atom's text; empty when the atom is unknown.
AnsiString GetAtomName(Word atom);

// Releases one reference; returns 0 on success, else the atom itself.
Word DeleteAtom(Word atom);
