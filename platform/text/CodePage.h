#pragma once
// Conversion between 8-bit text in a Windows code page and UTF-16.
//
// Which code page is which on this system:
//  - 8-bit text that the user interface and the file system carry (captions,
//    messages, settings text, file and folder names) is UTF-8, so that every
//    file name opens and every caption shows. Code that turns such text into
//    wide text or back uses CP_UI. Names a document brings along (its style,
//    font and bookmark names) are in the document's code page and are shown
//    in the same controls: CP_UI reads bytes that are not valid UTF-8 in the
//    default ANSI code page, so both show as they are meant.
//  - Document bytes (runs of the paragraph content stream, plain-text "ANSI"
//    files, RTF and Word text runs, the clipboard's 8-bit text) are in the
//    document's Windows code page: the code page of the run's character set,
//    or the default ANSI code page (CP_ACP, see platform/text/Locale.h) where
//    the document names none.
//
// The calls below behave as the Windows calls of the same names: a source
// length of -1 converts up to and including the terminating zero; a target
// length of 0 asks for the needed length; a target that is too small gives 0.
// Single-byte code pages give one UTF-16 unit per byte and every byte
// 0x00-0xFF round-trips. Characters a code page cannot hold become the
// default character ("?"), never a look-alike letter.

#include <string_view>

#include "platform/rtl/SysTypes.h"

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_UTF8 = 65001;
// The code page of user-interface text and file names: UTF-8 written;
// read as UTF-8 where the bytes are valid UTF-8, else in CP_ACP. A number
// of this program's own, not one of the system's code pages.
constexpr unsigned CP_UI = 65101;

// MultiByteToWideChar flags.
constexpr unsigned MB_PRECOMPOSED = 0x01;
constexpr unsigned MB_ERR_INVALID_CHARS = 0x08;
// WideCharToMultiByte flags.
constexpr unsigned WC_NO_BEST_FIT_CHARS = 0x400;
constexpr unsigned WC_ERR_INVALID_CHARS = 0x80;

// 8-bit text to UTF-16. Returns the number of UTF-16 units written (or
// needed, when dstLen is 0); 0 on failure (unknown code page, target too
// small, or an invalid sequence under MB_ERR_INVALID_CHARS).
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLen,
                        WideChar* dst, int dstLen);

// UTF-16 to 8-bit text. Characters the code page lacks become defaultChar
// (its first byte; "?" when null) and set *usedDefaultChar. Returns the
// number of bytes written (or needed, when dstLen is 0); 0 on failure.
int WideCharToMultiByte(unsigned codePage, unsigned flags, const WideChar* src, int srcLen,
                        char* dst, int dstLen, const char* defaultChar = nullptr,
                        bool* usedDefaultChar = nullptr);

// True for the code pages these calls convert: 874, 932, 936, 949, 950,
// 1250-1258, 1361, CP_SYMBOL (42), UTF-8, and CP_ACP/CP_OEMCP.
bool IsValidCodePage(unsigned codePage);
// True when the byte starts a two-byte character in the code page.
bool IsDBCSLeadByteEx(unsigned codePage, Byte b);
// True for the code pages whose characters take one or two bytes (932,
// 936, 949, 950, 1361).
bool IsDoubleByteCodePage(unsigned codePage);

namespace qrv {

// Whole-string forms of the two calls (no terminating zero involved).
WideString ToWide(std::string_view bytes, unsigned codePage);
AnsiString FromWide(std::u16string_view text, unsigned codePage);

// UTF-8 coding shared by the UTF-8 code page and the program's own UTF-8
// helpers. Encoding writes a surrogate pair as one four-byte sequence and a
// lone surrogate as U+FFFD. Decoding never reads past the end; an invalid or
// truncated sequence (overlong, surrogate, above U+10FFFF, stray
// continuation byte) is one error covering only its own bytes: it gives
// `replacement` when that is not 0, otherwise nothing. Returns false when
// any error occurred.
void EncodeUtf8(std::u16string_view text, AnsiString& out);
bool DecodeUtf8(std::string_view bytes, WideString& out, char16_t replacement);

// The code page CP_UI reads `bytes` in: CP_UTF8 when they are valid UTF-8,
// else CP_ACP. A part of the text (a cut line, the letters before an
// access key) is read in the code page of the whole.
unsigned UiCodePageOf(std::string_view bytes);

}  // namespace qrv
