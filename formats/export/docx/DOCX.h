#pragma once
// DOCX vocabulary shared by the DOCX reader and writer: the element names
// and enumerated values the reader tells apart, the tables that
// turn attribute values into the model's codes and back (border kinds,
// underline kinds, highlight colours, list number formats), and the
// attribute readings every WordprocessingML reader needs (on/off values,
// numbers, colours).

#include "platform/rtl/SysTypes.h"

class TXML;

// The WordprocessingML elements the reader tells apart, numbered in the
// byte order of their local names; dwUnknown is every other element.
enum TDocxWordElement : Integer {
    dwUnknown = 0,
    dwAutoHyphenation, dwB, dwBookmarkEnd, dwBookmarkStart, dwBr, dwCaps, dwCol, dwColor, dwCols,
    dwContextualSpacing, dwDefaultTabStop, dwDoNotHyphenateCaps, dwDocDefaults, dwDrawing, dwDstrike,
    dwEmboss, dwEndnotePr, dwEndnoteRef, dwEndnoteReference, dwEvenAndOddHeaders, dwFldChar, dwFldSimple,
    dwFooterReference, dwFootnotePr, dwFootnoteRef, dwFootnoteReference, dwHeaderReference, dwHighlight,
    dwHyperlink, dwHyphenationZone, dwI, dwImprint, dwInd, dwInstrText, dwIsLgl, dwJc, dwKeepLines,
    dwKeepNext, dwKern, dwKerning, dwLang, dwLnNumType, dwLvl, dwLvlJc, dwLvlPicBulletId, dwLvlRestart,
    dwLvlText, dwMirrorMargins, dwNoBreakHyphen, dwNoEndnote, dwNoProof, dwNumFmt, dwNumPr, dwNumRestart,
    dwNumStart, dwNumStyleLink, dwObject, dwOutline, dwOutlineLvl, dwP, dwPPr, dwPStyle, dwPageBreakBefore,
    dwPgMar, dwPgNum, dwPgNumType, dwPgSz, dwPict, dwPos, dwPosition, dwPtab, dwR, dwRFonts, dwRPr, dwRStyle,
    dwSectPr, dwShadow, dwShd, dwSmallCaps, dwSoftHyphen, dwSpacing, dwStart, dwStrike, dwStyle, dwSuff,
    dwSuppressAutoHyphens, dwSuppressLineNumbers, dwSym, dwSz, dwT, dwTab, dwTabs, dwTbl, dwTc, dwTitlePg,
    dwTr, dwTrPr, dwType, dwU, dwVertAlign, dwW, dwWidowControl, dwZoom,
};
// A "w:" tag's number in that vocabulary (a binary search by bytes);
// dwUnknown for other tags and for tags of two characters or fewer.
Integer DocxWordElementIndex(const AnsiString& tag);

// The enumerated attribute values the reader tells apart, numbered in the
// byte order of their names; dvUnknown is every other value.
enum TDocxValue : Integer {
    dvUnknown = 0,
    dvBar, dvBegin, dvBeneathText, dvBestFit, dvBoth, dvBullet, dvCardinalText, dvCenter, dvCharacter,
    dvChicago, dvClear, dvColumn, dvContinuous, dvDecimal, dvDecimalZero, dvDefault, dvDocEnd, dvDot,
    dvEachPage, dvEachSect, dvEnd, dvEven, dvEvenPage, dvFirst, dvFullPage, dvHeavy, dvHyphen, dvLeft,
    dvLowerLetter, dvLowerRoman, dvMiddleDot, dvNone, dvNothing, dvNumbering, dvOddPage, dvOrdinal,
    dvOrdinalText, dvPage, dvPageBottom, dvParagraph, dvRight, dvSectEnd, dvSeparate, dvSpace, dvSubscript,
    dvSuperscript, dvTextFit, dvTextWrapping, dvUnderscore, dvUpperLetter, dvUpperRoman,
};
// A value's number in that vocabulary; dvUnknown for other values and
// for an absent (empty) one.
Integer DocxValueIndex(const AnsiString& value);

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
