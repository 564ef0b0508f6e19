#pragma once
// Numbers as letters, Roman numerals, ordinal numbers and words (cardinal
// and ordinal) in several languages. Texts are 8-bit in code page 1252.
// Languages are primary language ids: 3 Catalan, 5 Czech, 6 Danish,
// 7 German, 9 English, 10 Spanish, 11 Finnish, 12 French, 16 Italian,
// 19 Dutch, 20 Norwegian, 22 Portuguese, 29 Swedish.

#include "platform/rtl/SysTypes.h"

// 1 A, 26 Z, 27 AA, 28 BB; empty for n <= 0.
AnsiString LettersNumberText(Integer n);
// 1994 MCMXCIV, 4000 MMMM; empty for n <= 0.
AnsiString RomanNumberText(Integer n);
// Upper-case Roman numerals; `def` for any other character, 0 when empty.
Integer RomanToInt(const AnsiString& text, Integer def);
// The digits with the language's ordinal suffix: 21st, 2:a, 3.
AnsiString FormatOrdinalNumber(Integer n, int primaryLang);
// The number in words, first letter upper case: German (0 to 99 999),
// Spanish (0 to 99 999), French (0 to 999 999), English otherwise. Numbers
// outside a language's range give an empty text.
AnsiString CardinalNumberWords(Integer n, int primaryLang);
AnsiString OrdinalNumberWords(Integer n, int primaryLang);
// Every "." and "," becomes the user's decimal separator.
AnsiString NormalizeDecimalSeparators(const AnsiString& text);
