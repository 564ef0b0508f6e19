#pragma once
// DOCX vocabulary shared by the DOCX reader and writer: the tables that
// turn attribute values into the model's codes and back (border kinds,
// underline kinds, highlight colours, list number formats), and the
// attribute readings every WordprocessingML reader needs (on/off values,
// numbers, colours).

#include "platform/rtl/SysTypes.h"

class TXML;

// Value to code: false (and code unchanged) when the value is not in the
// table. Values compare exactly, case included.
bool DocxBorderType(const AnsiString& value, Integer& code);
bool DocxUnderlineType(const AnsiString& value, Integer& code);
bool DocxHiliteColor(const AnsiString& value, Integer& color);
bool DocxListNumberFormat(const AnsiString& value, Integer& code);
// Code to value: the first row with the code, empty when none.
AnsiString DocxBorderTypeName(Integer code);
AnsiString DocxUnderlineTypeName(Integer code);
AnsiString DocxHiliteColorName(Integer color);
AnsiString DocxListNumberFormatName(Integer code);

// An on/off element: true when its "w:val" is absent or "on", "1" or
// "true".
bool DocxOnOff(const TXML* node);
// The number in the attribute "w:<name>" (a leading sign and digits; the
// rest ignored), limited to the 32-bit range; false when absent or no
// number.
bool DocxNumber(const TXML* node, const char* name, Integer& value);
// The same number, or fallback when there is none.
Integer DocxNumberOr(const TXML* node, const char* name, Integer fallback);
// Six hexadecimal digits, red first, as 0x00BBGGRR; "auto" and anything
// else give the automatic colour 0xFF000000.
Integer DocxColor(const AnsiString& text);

// A relationship target resolved against the folder of its part ("word/"):
// "." and ".." steps are followed, a leading "/" starts at the package's
// top; a target that climbs out of the package gives an empty name.
AnsiString DocxResolveTarget(const AnsiString& folder, const AnsiString& target);
