/*
 * Converts between UTF-16 and 8-bit text with tables filled per code page from iconv; UTF-8 and
 * the symbol set are handled by arithmetic instead. A call first resolves the default code pages
 * to a real number, then converts the whole text into a growing string, and last copies that out
 * under the Windows length rules. The string forms in qrv share the same inner functions but skip
 * the copy. TableFor publishes finished tables through atomic slots, so the conversion loops read
 * them without locking.
 */
#include "platform/text/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

// One Windows code page as lookup tables built from the system's iconv
// converter. Decoding: `single` for bytes that stand alone, `lead` marks the
// first byte of a two-byte character, `pairs` holds the two-byte characters
// (0 where undefined). Encoding: `encode` holds per UTF-16 unit the byte
// (< 0x100) or the lead/trail pair (lead << 8 | trail), 0 where undefined.
struct TCodePageTable {
    bool doubleByte = false;
    std::array<char16_t, 256> single{};
    // False for lead bytes and, in double-byte pages, for bytes with no meaning; strict decoding
    // fails on the latter and encoding never produces them as single bytes.
    std::array<bool, 256> singleDefined{};
    std::array<bool, 256> lead{};
    // Indexed by lead << 8 | trail; stays empty for single-byte pages, which mark no lead bytes
    // and so never read it.
    std::vector<char16_t> pairs;
    // U+0000 also reads 0 here, so the encoder has to tell it apart from an undefined character.
    std::vector<std::uint16_t> encode;
};

const char* IconvName(unsigned cp) {
    switch (cp) {
        case 874: return "CP874";
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case 1361: return "JOHAB";
        default: return nullptr;
    }
}

enum class TDecodeResult { Ok, Incomplete, Invalid };

// Decodes a whole byte sequence into exactly one UTF-16 unit.
TDecodeResult DecodeOne(iconv_t cd, const char* bytes, std::size_t n, char16_t& out) {
    // Puts the shared converter back into its initial state, so that a failed or half-read
    // sequence from the call before cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char inBuf[4];
    // The buffer takes four bytes at most; BuildTable passes one or two.
    for (std::size_t i = 0; i < n; ++i) inBuf[i] = bytes[i];
    char outBuf[16];
    char* in = inBuf;
    char* o = outBuf;
    std::size_t inLeft = n;
    std::size_t outLeft = sizeof outBuf;
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // EINVAL is iconv's sign for input that ends inside a character, which is how BuildTable
    // recognises a lead byte.
    if (r == static_cast<std::size_t>(-1)) return errno == EINVAL ? TDecodeResult::Incomplete : TDecodeResult::Invalid;
    // Converters that combine characters (1255, 1258) hold a base letter
    // back until they see what follows: flush it.
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    // One UTF-16 unit is two bytes of output. A sequence that gives nothing, a surrogate pair or
    // several characters does not fit a table slot and counts as invalid.
    if (sizeof outBuf - outLeft != 2) return TDecodeResult::Invalid;
    out = static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) |
                                (static_cast<unsigned char>(outBuf[1]) << 8));
    return TDecodeResult::Ok;
}

// The value a single-byte code page gives a byte that its chart leaves
// undefined. 0x80-0x9F become the C1 control of the same number (as the
// Windows converter does for 0x81, 0x8D, 0x8F, 0x90 and 0x9D in 1252);
// 0xA0-0xFF become private-use characters U+F700 + byte, which no chart
// assigns, so that no undefined byte can take another byte's character.
char16_t UndefinedByteChar(unsigned b) {
    return b < 0xA0 ? static_cast<char16_t>(b) : static_cast<char16_t>(0xF700 + b);
}

// Asks the converter about each byte, then about the possible pairs, and inverts the result for
// encoding. Null when the page has no converter name or iconv cannot open it.
std::unique_ptr<TCodePageTable> BuildTable(unsigned cp) {
    const char* name = IconvName(cp);
    if (name == nullptr) return nullptr;
    iconv_t dec = iconv_open("UTF-16LE", name);
    if (dec == reinterpret_cast<iconv_t>(-1)) return nullptr;
    auto t = std::make_unique<TCodePageTable>();
    t->doubleByte = IsDoubleByteCodePage(cp);
    t->encode.assign(65536, 0);
    if (t->doubleByte) t->pairs.assign(65536, 0);
    for (unsigned b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        char16_t w = 0;
        // ASCII bytes stand for themselves without asking the converter, so 0x00-0x7F mean the
        // same in every table.
        TDecodeResult r = b < 0x80 ? (w = static_cast<char16_t>(b), TDecodeResult::Ok) : DecodeOne(dec, &c, 1, w);
        if (r == TDecodeResult::Ok) {
            t->single[b] = w;
            t->singleDefined[b] = true;
        } else if (r == TDecodeResult::Incomplete && t->doubleByte) {
            t->lead[b] = true;
        } else if (!t->doubleByte) {
            t->single[b] = UndefinedByteChar(b);
            t->singleDefined[b] = true;
        } else {
            // The byte shows as "?" but stays undefined; marking it defined would enter it as a
            // code for "?" in the encode table.
            t->single[b] = u'?';
        }
    }
    if (t->doubleByte) {
        for (unsigned b = 0x80; b < 256; ++b) {
            if (!t->lead[b]) continue;
            // Pairs with a trail byte outside 0x30-0xFE are not tried and keep 0, which the
            // decoder takes as no character.
            for (unsigned trail = 0x30; trail < 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(b), static_cast<char>(trail)};
                char16_t w = 0;
                if (DecodeOne(dec, pair, 2, w) == TDecodeResult::Ok) t->pairs[(b << 8) | trail] = w;
            }
        }
    }
    iconv_close(dec);
    // Encoding is the inverse of decoding; where several sequences give one
    // character the first in byte order wins (single bytes before pairs).
    for (unsigned b = 255; b > 0; --b) {
        if (t->singleDefined[b]) t->encode[t->single[b]] = static_cast<std::uint16_t>(b);
    }
    if (t->doubleByte) {
        // Also counts down, so if 0x8790 and 0x81E0 give the same character, 0x81E0 overwrites
        // 0x8790 and is the one written.
        for (unsigned i = 65535; i >= 0x8000; --i) {
            const char16_t w = t->pairs[i];
            if (w == 0) continue;
            const std::uint16_t cur = t->encode[w];
            // A value from 1 to 0xFF is a single-byte code and is kept; an empty slot or a higher
            // pair is replaced.
            if (cur == 0 || cur > 0xFF) t->encode[w] = static_cast<std::uint16_t>(i);
        }
    }
    return t;
}

// Tables are built on first use and live until the program ends; after
// that a look-up takes no lock.
const TCodePageTable* TableFor(unsigned cp) {
    // Needs the same numbers as IconvName: a page missing here is never built, and one missing
    // there always builds to null.
    static constexpr unsigned kPages[] = {874, 932, 936, 949, 950, 1250, 1251, 1252,
                                          1253, 1254, 1255, 1256, 1257, 1258, 1361};
    static std::array<std::atomic<const TCodePageTable*>, std::size(kPages)> ready{};
    static std::mutex mutex;
    static std::vector<std::unique_ptr<TCodePageTable>> owned;
    const auto* it = std::find(std::begin(kPages), std::end(kPages), cp);
    if (it == std::end(kPages)) return nullptr;
    auto& slot = ready[static_cast<std::size_t>(it - std::begin(kPages))];
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the filled table.
    if (const TCodePageTable* t = slot.load(std::memory_order_acquire)) return t;
    std::lock_guard<std::mutex> lock(mutex);
    // Another thread may have built the table while this one waited for the lock.
    if (const TCodePageTable* t = slot.load(std::memory_order_acquire)) return t;
    // The vector holds pointers, so its growth does not move a table already handed out. A failed
    // build stores null, and the next call tries again.
    owned.push_back(BuildTable(cp));
    slot.store(owned.back().get(), std::memory_order_release);
    return owned.back().get();
}

// Has to run before TableFor, which does not know the numbers 0 and 1. CP_UI passes through, since
// its real page depends on the bytes.
unsigned ResolveCodePage(unsigned cp) {
    if (cp == CP_ACP || cp == CP_OEMCP) return static_cast<unsigned>(GetDefaultAnsiCodePage());
    return cp;
}

// Copies a converted result into the caller's buffer with the Windows
// length rules.
template <typename Ch>
int Deliver(const std::basic_string<Ch>& result, Ch* dst, int dstLen) {
    const int n = static_cast<int>(result.size());
    // A length query, answered before dst is looked at, so dst may be null here.
    if (dstLen == 0) return n;
    // A target that is too small gets nothing at all, not a cut-off result.
    if (dst == nullptr || dstLen < n) return 0;
    for (int i = 0; i < n; ++i) dst[i] = result[static_cast<std::size_t>(i)];
    return n;
}

// Appends to out. False means an unknown page, or bad bytes under strict; out may hold converted
// text even then, which ToWide relies on when it ignores the result.
bool DecodeWith(unsigned cp, bool strict, std::string_view bytes, WideString& out) {
    // The page is chosen once for the whole text, so one bad sequence turns all of it to the ANSI
    // page. UiCodePageOf may answer CP_ACP, hence the second resolving.
    if (cp == CP_UI) cp = ResolveCodePage(qrv::UiCodePageOf(bytes));
    // The decoder stands left of the || because it must run in both modes; strict only decides
    // whether its errors count.
    if (cp == CP_UTF8) return qrv::DecodeUtf8(bytes, out, u'\xFFFD') || !strict;
    if (cp == CP_SYMBOL) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // Control bytes stay as they are and the rest move to the private-use area: 0x41
            // becomes U+F041.
            out.push_back(b < 0x20 ? static_cast<char16_t>(b) : static_cast<char16_t>(0xF000 + b));
        }
        return true;
    }
    const TCodePageTable* t = TableFor(cp);
    if (t == nullptr) return false;
    bool ok = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (t->lead[b]) {
            if (i + 1 < bytes.size()) {
                const auto trail = static_cast<unsigned char>(bytes[i + 1]);
                const char16_t w = t->pairs[(b << 8) | trail];
                if (w != 0) {
                    out.push_back(w);
                    // Steps over the trail byte; the loop itself steps over the lead.
                    ++i;
                    continue;
                }
            }
            // A lead byte without a valid trail byte loses only itself.
            out.push_back(u'?');
            ok = false;
            continue;
        }
        // Happens in double-byte pages only, as BuildTable defines all 256 bytes of a single-byte
        // page.
        if (!t->singleDefined[b]) ok = false;
        out.push_back(t->single[b]);
    }
    return ok || !strict;
}

// Appends to out and sets usedDefault without ever clearing it. t may be null only for CP_SYMBOL,
// which does not read it.
void EncodeWith(const TCodePageTable* t, unsigned cp, std::u16string_view text, char defChar,
                AnsiString& out, bool& usedDefault) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t w = text[i];
        std::uint16_t code = 0;
        bool found = false;
        if (cp == CP_SYMBOL) {
            if (w < 0x20) {
                code = w;
                found = true;
            } else if (w >= 0xF020 && w <= 0xF0FF) {
                code = static_cast<std::uint16_t>(w - 0xF000);
                found = true;
            }
        } else {
            code = t->encode[w];
            // Code 0 means undefined except for U+0000 itself, which is written as a zero byte.
            found = code != 0 || w == 0;
        }
        if (!found) {
            // A surrogate pair is one character and gives one default char.
            if (w >= 0xD800 && w < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000)
                ++i;
            out.push_back(defChar);
            usedDefault = true;
        } else if (code > 0xFF) {
            // Lead byte first: code 0x82A0 is written as 0x82, 0xA0.
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            out.push_back(static_cast<char>(code));
        }
    }
}

}  // namespace

// Asking about a table page builds its table, so the answer is also false when the system's iconv
// lacks the converter.
bool IsValidCodePage(unsigned codePage) {
    const unsigned cp = ResolveCodePage(codePage);
    return cp == CP_UTF8 || cp == CP_UI || cp == CP_SYMBOL || TableFor(cp) != nullptr;
}

// A fixed list, since BuildTable asks this while the table does not exist yet. CP_ACP is not
// resolved here; pass the real number.
bool IsDoubleByteCodePage(unsigned codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

bool IsDBCSLeadByteEx(unsigned codePage, Byte b) {
    const unsigned cp = ResolveCodePage(codePage);
    // These have no lead/trail pairs in the Windows sense, even though UTF-8 characters take
    // several bytes.
    if (cp == CP_UTF8 || cp == CP_UI || cp == CP_SYMBOL) return false;
    const TCodePageTable* t = TableFor(cp);
    return t != nullptr && t->lead[b];
}

int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLen, WideChar* dst,
                        int dstLen) {
    if (src == nullptr || srcLen == 0 || dstLen < 0) return 0;
    // A negative length takes the terminating zero along: "ab" with -1 converts three bytes and
    // returns 3.
    const std::string_view bytes =
        srcLen < 0 ? std::string_view(src, std::char_traits<char>::length(src) + 1)
                   : std::string_view(src, static_cast<std::size_t>(srcLen));
    WideString out;
    const unsigned cp = ResolveCodePage(codePage);
    if (!DecodeWith(cp, (flags & MB_ERR_INVALID_CHARS) != 0, bytes, out)) return 0;
    return Deliver(out, dst, dstLen);
}

int WideCharToMultiByte(unsigned codePage, unsigned flags, const WideChar* src, int srcLen, char* dst,
                        int dstLen, const char* defaultChar, bool* usedDefaultChar) {
    // Cleared before the first return, so a failed call leaves it false. The UTF-8 branch does not
    // set it either, even where a lone surrogate is replaced.
    if (usedDefaultChar != nullptr) *usedDefaultChar = false;
    if (src == nullptr || srcLen == 0 || dstLen < 0) return 0;
    const std::u16string_view text =
        srcLen < 0 ? std::u16string_view(src, std::char_traits<char16_t>::length(src) + 1)
                   : std::u16string_view(src, static_cast<std::size_t>(srcLen));
    const unsigned cp = ResolveCodePage(codePage);
    AnsiString out;
    if (cp == CP_UTF8 || cp == CP_UI) {
        // Checked ahead of encoding because EncodeUtf8 replaces lone surrogates without reporting
        // them.
        if ((flags & WC_ERR_INVALID_CHARS) != 0) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char16_t w = text[i];
                if (w >= 0xD800 && w < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] < 0xE000) {
                    ++i;
                } else if (w >= 0xD800 && w < 0xE000) {
                    return 0;
                }
            }
        }
        qrv::EncodeUtf8(text, out);
        return Deliver(out, dst, dstLen);
    }
    const TCodePageTable* t = cp == CP_SYMBOL ? nullptr : TableFor(cp);
    if (t == nullptr && cp != CP_SYMBOL) return 0;
    bool used = false;
    const char def = defaultChar != nullptr ? defaultChar[0] : '?';
    EncodeWith(t, cp, text, def, out, used);
    // Set before the copy, so a length query or a target that is too small still tells whether
    // characters were replaced.
    if (usedDefaultChar != nullptr) *usedDefaultChar = used;
    return Deliver(out, dst, dstLen);
}

namespace qrv {

// Bad bytes are replaced, not refused; an unknown code page gives an empty string.
WideString ToWide(std::string_view bytes, unsigned codePage) {
    WideString out;
    DecodeWith(ResolveCodePage(codePage), false, bytes, out);
    return out;
}

// An unknown code page gives an empty string here too; characters the page lacks become "?".
AnsiString FromWide(std::u16string_view text, unsigned codePage) {
    const unsigned cp = ResolveCodePage(codePage);
    AnsiString out;
    if (cp == CP_UTF8 || cp == CP_UI) {
        EncodeUtf8(text, out);
        return out;
    }
    const TCodePageTable* t = cp == CP_SYMBOL ? nullptr : TableFor(cp);
    if (t == nullptr && cp != CP_SYMBOL) return out;
    bool used = false;
    EncodeWith(t, cp, text, '?', out, used);
    return out;
}

// Decodes the whole text just for its verdict. Empty and pure ASCII text count as UTF-8.
unsigned UiCodePageOf(std::string_view bytes) {
    WideString ignored;
    return DecodeUtf8(bytes, ignored, 0) ? CP_UTF8 : CP_ACP;
}

void EncodeUtf8(std::u16string_view text, AnsiString& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Example: U+20AC gives E2 82 AC, from the bits 2, 02 and 2C.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

bool DecodeUtf8(std::string_view bytes, WideString& out, char16_t replacement) {
    bool ok = true;
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto fail = [&] {
        ok = false;
        if (replacement != 0) out.push_back(replacement);
    };
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0;
        char32_t min = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (b >= 0xC2 && b < 0xE0) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b < 0xF0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b < 0xF5) {
            len = 4, c = b & 0x07, min = 0x10000;
        } else {
            // Stray continuation byte or a lead byte no valid sequence has.
            fail();
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const auto cb = static_cast<unsigned char>(bytes[i + k]);
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        // k counts the lead byte too, so i always moves on. In E2 82 41 the first two bytes are
        // one error and 41 is then read as "A".
        if (k < len) {
            // Truncated: the bytes read so far are the bad sequence; the
            // byte that broke it starts the next one.
            fail();
            i += k;
            continue;
        }
        // Moves past the sequence before its value is judged, so ED A0 80, a coded surrogate, is
        // one error and not three.
        i += len;
        // min catches overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte sequence
        // must reach.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            fail();
            continue;
        }
        if (c >= 0x10000) {
            // Splits into surrogates: U+1F600 leaves 0xF600, which gives D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return ok;
}

}  // namespace qrv
