/*
 * Turns numbers and dates into the text a field shows, and reads a few facts about a field from
 * its type and instruction. A value is first formatted in the style or picture the instruction
 * asks for, then passed through ApplyCaseFormat. The case step works on UTF-16, so the text is
 * converted from UTF-8 before it and back after it.
 */
#include "document/model/fields/FieldResults.h"

#include <cwctype>

#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "platform/text/Locale.h"

namespace {

bool Contains(const WideString& text, const char16_t* part) {
    return text.find(part) != WideString::npos;
}

bool IsWordChar(char16_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

}  // namespace

// The case is applied after the number style, so 4 in lower-case Roman with "Upper" in the
// instruction goes from "iv" to "IV".
AnsiString FormatFieldNumber(const TField& field, Integer number, Byte defaultStyle) {
    const Byte style = GetNumberStyle(WideToUtf8(field.Instruction), defaultStyle);
    return WideToUtf8(ApplyCaseFormat(field, Utf8ToWide(FormatNumberAsText(number, style))));
}

AnsiString FormatFieldDate(const TField& field, Integer language, TDateTime date) {
    if (date == 0) return {};
    AnsiString picture = GetDatePicture(field.Instruction);
    // Without a picture in the instruction, the first entry of the language's list is used; if
    // that list is empty too, the picture stays empty.
    if (picture.empty()) {
        const TLangDateTimeFormatInfo info(language, "", -1, -1, -1);
        const auto list = info.GetFormatList(
            field.FieldType == ftTIME ? TLangDateTimeFormatInfo::flTimes : TLangDateTimeFormatInfo::flDates, false,
            date);
        if (list->Count() > 0) picture = list->Get(0);
    }
    const AnsiString text = FormatDateTimeForLanguage(picture, language, date);
    return WideToUtf8(ApplyCaseFormat(field, Utf8ToWide(text)));
}

// The words are found by a case-sensitive substring search over the whole instruction, and the
// first hit returns, so the order of the tests decides when several are present.
WideString ApplyCaseFormat(const TField& field, const WideString& text) {
    const WideString& in = field.Instruction;
    if (Contains(in, u"Upper")) return qrv::LocaleUpperCase(LOCALE_USER_DEFAULT, text);
    if (Contains(in, u"Lower")) return qrv::LocaleLowerCase(LOCALE_USER_DEFAULT, text);
    if (Contains(in, u"FirstCap")) {
        WideString out = qrv::LocaleLowerCase(LOCALE_USER_DEFAULT, text);
        // Only the first unit of the upper-cased text is taken, so the length stays the same:
        // "hello WORLD" becomes "Hello world". Empty text has no first character to change.
        if (!out.empty()) out[0] = qrv::LocaleUpperCase(LOCALE_USER_DEFAULT, out.substr(0, 1))[0];
        return out;
    }
    if (Contains(in, u"Caps")) {
        WideString out = qrv::LocaleLowerCase(LOCALE_USER_DEFAULT, text);
        bool inWord = false;
        // A letter or digit after anything else starts a word and is upper-cased, the rest stays
        // lower: "2ND DAY" becomes "2nd Day", because the n follows a digit.
        for (char16_t& c : out) {
            const bool word = IsWordChar(c);
            if (word && !inWord) c = qrv::LocaleUpperCase(LOCALE_USER_DEFAULT, WideString(1, c))[0];
            inWord = word;
        }
        return out;
    }
    return text;
}

// Objects of another kind are turned away before their type is looked at. The parsers also deliver
// a second switch and the bookmark, which are dropped here.
bool FieldHasHyperlinkSwitch(const TField& field) {
    if (field.Kind != fkField) return false;
    bool hyperlink = false;
    bool other = false;
    AnsiString bookmark;
    if (field.FieldType == ftPAGEREF) {
        ParsePageRefInstruction(field.Instruction, hyperlink, other, bookmark);
        return hyperlink;
    }
    if (field.FieldType == ftNOTEREF) {
        ParseNoteRefInstruction(WideToUtf8(field.Instruction), hyperlink, other, bookmark);
        return hyperlink;
    }
    return false;
}

AnsiString GetFieldDisplayName(const TField& field) {
    switch (field.FieldType) {
        case ftSTYLEREF: return "Style Reference";
        case ftTOC: return "TOC";
        case ftTITLE: return "Document Title";
        case ftSUBJECT: return "Document Subject";
        case ftAUTHOR: return "Document Author";
        case ftKEYWORDS: return "Document Keywords";
        case ftCOMMENTS: return "Document Comments";
        case ftLASTSAVEDBY: return "Last Saved By";
        case ftCREATEDATE: return "Creation Date";
        case ftSAVEDATE: return "Last Save Date";
        case ftPRINTDATE: return "Print Date";
        case ftNUMPAGES: return "Page Count";
        case ftNUMWORDS: return "Word Count";
        case ftNUMCHARS: return "Character Count";
        case ftFILENAME: return "Document Filename";
        case ftDATE: return "Current Date";
        case ftTIME: return "Current Time";
        case ftPAGE: return "Current Page Number";
        case ftPAGEREF: return "Page Reference";
        case ftSYMBOL: return "Symbol";
        case ftSECTION: return "Number of Current Section";
        case ftSECTIONPAGES: return "Section Page Count";
        case ftFILESIZE: return "Document File Size";
        case ftNOTEREF: return "Note Reference";
        case ftHYPERLINK: return "Hyperlink";
        case ftLISTNUM: return "List Element";
        default: break;
    }
    const WideString& in = field.Instruction;
    // With no blank in the instruction, find gives npos and substr returns the whole instruction.
    return WideToUtf8(in.substr(0, in.find(u' ')));
}
