/*
 * Maps GDI character sets to Windows code pages and back by a linear scan of one shared table. The
 * Translate calls report whether an entry exists; the other two wrap them and put the system
 * default in place of a miss.
 */
#include "platform/text/CharSets.h"

#include "platform/text/Locale.h"

namespace {

struct TCharsetCodePage {
    int charset;
    int codePage;
};

// Both directions return the first match, so a number repeated in either column would make one
// look-up hide the later row.
constexpr TCharsetCodePage kCharsetTable[] = {
    {ANSI_CHARSET, 1252},        {EASTEUROPE_CHARSET, 1250}, {RUSSIAN_CHARSET, 1251},
    {GREEK_CHARSET, 1253},       {TURKISH_CHARSET, 1254},    {HEBREW_CHARSET, 1255},
    {ARABIC_CHARSET, 1256},      {BALTIC_CHARSET, 1257},     {VIETNAMESE_CHARSET, 1258},
    {THAI_CHARSET, 874},         {SHIFTJIS_CHARSET, 932},    {GB2312_CHARSET, 936},
    {HANGEUL_CHARSET, 949},      {CHINESEBIG5_CHARSET, 950}, {JOHAB_CHARSET, 1361},
    {SYMBOL_CHARSET, CP_SYMBOL},
};

}  // namespace

// On a miss codePage keeps its old value.
bool TranslateCharsetToCodePage(int charset, int& codePage) {
    for (const auto& e : kCharsetTable) {
        if (e.charset == charset) {
            codePage = e.codePage;
            return true;
        }
    }
    return false;
}

bool TranslateCodePageToCharset(int codePage, int& charset) {
    for (const auto& e : kCharsetTable) {
        if (e.codePage == codePage) {
            charset = e.charset;
            return true;
        }
    }
    return false;
}

int CharsetToCodePage(int charset) {
    int cp = 0;
    return TranslateCharsetToCodePage(charset, cp) ? cp : GetDefaultAnsiCodePage();
}

int CodePageToCharset(int codePage) {
    int cs = 0;
    return TranslateCodePageToCharset(codePage, cs) ? cs : GetDefaultCharset();
}
