#pragma once
// The per-printer answers of two-sided printing: whether the printer
// prints both sides by itself, the binding, and how paper travels through
// it (face code bit 0: prints on the front side of sheets from the input
// tray; bit 1: sheets reach the output tray printed side up). A record is
// three digits (duplex, binding, face code); the stored list holds two
// lines per printer, its name and its record, the most recently edited
// printer first, names compared without regard to case.

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

struct TDuplexAnswers {
    Byte Duplex = 0;    // 1: a duplex printer
    Byte Binding = 0;   // 0 book, 1 tablet
    Byte FaceCode = 0;  // 0 to 3
};

AnsiString EncodeDuplexAnswers(const TDuplexAnswers& answers);
// A text shorter than three characters reads as "000".
TDuplexAnswers DecodeDuplexAnswers(const AnsiString& text);

// The answers list of the stored option text ("||" between lines) and back.
void LoadDuplexAnswerList(const AnsiString& stored, TStringList& list);
AnsiString SaveDuplexAnswerList(const TStringList& list);
// The printer's record; false when the list has none.
bool FindDuplexAnswers(const TStringList& list, const AnsiString& printer, TDuplexAnswers& answers);
// Puts the printer's record first (its old lines removed).
void StoreDuplexAnswers(TStringList& list, const AnsiString& printer, const TDuplexAnswers& answers);
