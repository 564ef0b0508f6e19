// HTML to RTF for the paste: a tolerant tag scanner (no tree is built),
// a small stack of open inline formats, and whitespace folded as browsers
// show it.

#include "formats/import/HtmlReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/system/WebCache.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

namespace {

// Deeper nesting of inline formats than this is read as text without them.
constexpr size_t MaxFormatDepth = 200;

AnsiString Lower(AnsiString s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme of an address ("http"), empty when it has none; one letter is
// a drive, not a scheme.
AnsiString SchemeOf(const AnsiString& url) {
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' ||
                              url[i] == '.'))
        ++i;
    if (i < 2 || i >= url.size() || url[i] != ':' || !std::isalpha(static_cast<unsigned char>(url[0])))
        return AnsiString();
    return Lower(url.substr(0, i));
}

AnsiString Trim(const AnsiString& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

void AppendUtf8(AnsiString& out, unsigned code) {
    // Zero, surrogate halves and values past the Unicode range become the replacement character,
    // so the output stays valid UTF-8 whatever number a reference held.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits: 0x20AC (the euro sign) becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Character references in text and attribute values.
AnsiString DecodeEntities(const AnsiString& s) {
    static const struct {
        const char* Name;
        unsigned Code;
    } Named[] = {{"amp", '&'},     {"lt", '<'},      {"gt", '>'},       {"quot", '"'},    {"apos", '\''},
                 {"nbsp", 0xA0},   {"copy", 0xA9},   {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
                 {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
                 {"rdquo", 0x201D}, {"euro", 0x20AC}, {"shy", 0xAD}};
    AnsiString out;
    // Decodes in one pass and never looks at its own output again: "&amp;lt;" becomes "&lt;", not
    // "<". A reference that is not recognised stays as written, because only its "&" is copied and
    // the loop then goes on with the characters after it.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        // A semicolon more than 12 characters on belongs to later text, so the "&" is taken as a
        // plain character.
        if (semi == AnsiString::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        const AnsiString name = s.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const AnsiString digits = name.substr(hex ? 2 : 1);
            // Eight digits are the most that surely fit 32 bits in either base (FFFFFFFF in hex),
            // so stoul cannot overflow. An empty or malformed number must not reach it either, as
            // it would throw.
            if (!digits.empty() && digits.size() <= 8 &&
                std::all_of(digits.begin(), digits.end(), [hex](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c));
                })) {
                AppendUtf8(out, static_cast<unsigned>(std::stoul(digits, nullptr, hex ? 16 : 10)));
                done = true;
            }
        } else {
            for (const auto& n : Named) {
                if (name == n.Name) {
                    AppendUtf8(out, n.Code);
                    done = true;
                    break;
                }
            }
        }
        if (done) i = semi;
        else out += '&';
    }
    return out;
}

struct TTag {
    AnsiString Name;  // lower case, without "/"
    bool Closing = false;
    std::vector<std::pair<AnsiString, AnsiString>> Attributes;

    // The first of duplicate attributes wins. A missing attribute and an empty one both give an
    // empty string, so callers cannot tell them apart.
    AnsiString Attribute(const char* name) const {
        for (const auto& a : Attributes)
            if (a.first == name) return a.second;
        return AnsiString();
    }
};

// Parses the tag whose "<" is at html[pos]; pos moves past its ">".
TTag ParseTag(const AnsiString& html, size_t& pos) {
    // Reads the name, then attribute after attribute until a ">" outside quotes. pos always moves
    // on by at least one character, even for a tag cut off by the end of the page, which is what
    // lets Convert's loop finish.
    TTag tag;
    size_t i = pos + 1;
    if (i < html.size() && html[i] == '/') {
        tag.Closing = true;
        ++i;
    }
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == ':' || html[i] == '-'))
        tag.Name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
    while (i < html.size() && html[i] != '>') {
        while (i < html.size() && (std::isspace(static_cast<unsigned char>(html[i])) || html[i] == '/')) ++i;
        AnsiString name;
        while (i < html.size() && html[i] != '=' && html[i] != '>' && !std::isspace(static_cast<unsigned char>(html[i])) &&
               html[i] != '/')
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
        while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
        AnsiString value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // Inside quotes a ">" is part of the value, as in title="a>b". Without a closing
                // quote the value takes the rest of the page.
                const size_t end = html.find(quote, i);
                const size_t stop = end == AnsiString::npos ? html.size() : end;
                value = html.substr(i, stop - i);
                i = std::min(stop + 1, html.size());
            } else {
                while (i < html.size() && html[i] != '>' && !std::isspace(static_cast<unsigned char>(html[i])))
                    value += html[i++];
            }
        }
        if (!name.empty()) tag.Attributes.emplace_back(name, DecodeEntities(value));
        else if (i < html.size() && html[i] != '>') ++i;
    }
    pos = std::min(i + 1, html.size());
    return tag;
}

AnsiString Base64Decode(const AnsiString& text) {
    AnsiString out;
    // Each character adds 6 bits and each full 8 bits give a byte. "TQ==" puts in 19 and 16,
    // making 12 bits with the value 1232; shifted right by 4 that is 77, "M", and the 4 bits left
    // over are dropped. Characters outside the alphabet, among them "=" and line breaks, are
    // skipped, and the "-" and "_" of the URL variant are accepted.
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+' || c == '-') v = 62;
        else if (c == '/' || c == '_') v = 63;
        else continue;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

AnsiString PercentDecode(const AnsiString& s) {
    AnsiString out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, which also keeps stoi from
        // throwing.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The file's bytes, or empty when it cannot be read or is larger than
// limit (which is checked before anything is read: a page may name any
// file).
AnsiString ReadLocalFile(const AnsiString& path, size_t limit) {
    // A zero character can get here from "%00" in an address; such a path is refused.
    if (path.empty() || path.find('\0') != AnsiString::npos || !FileExists(path)) return AnsiString();
    try {
        TFileStream file(path, fmOpenRead | fmShareDenyWrite);
        const Int64 size = file.Size();
        if (size <= 0 || static_cast<UInt64>(size) > limit) return AnsiString();
        AnsiString bytes(static_cast<size_t>(size), '\0');
        // A short read counts as a failure, so callers get the whole file or nothing.
        if (file.Read(bytes.data(), static_cast<Integer>(size)) != size) return AnsiString();
        return bytes;
    } catch (const Exception&) {
        return AnsiString();
    }
}

// Link targets that open a page or a mail; anything else (local files and
// programs, scripts) is no link.
bool IsSafeLink(const AnsiString& url) {
    // Expects an address already resolved: a relative one has no scheme and is refused.
    const AnsiString scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
}

// The address as it may stand in a field instruction between quotes.
AnsiString InstructionSafe(const AnsiString& url) {
    static const char Hex[] = "0123456789ABCDEF";
    AnsiString out;
    for (char c : url) {
        const auto b = static_cast<unsigned char>(c);
        // A quote or backslash would end or alter the quoted argument, and a brace would upset the
        // RTF groups. These, white space and bytes outside ASCII are written as "%" and two hex
        // digits: a space is 0x20, so "%20". A "%" already there is left alone, so existing
        // escapes are not encoded twice.
        if (b <= 32 || c == '"' || c == '\\' || c == '{' || c == '}' || b >= 0x7F) {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Turns one page into RTF in a single pass. Convert splits the page into text, which goes to Text,
// and tags, which go to Tag; both append to body_. Each open format is one RTF group (a link is
// two), and stack_ lists them from the outside in, so whatever writes a brace for a format must
// change stack_ with it. The flags carry the white space and paragraph state from one call to the
// next, so an object converts one page only.
class THtmlToRtf {
public:
    THtmlToRtf(const AnsiString& baseUrl, const THtmlPictureOptions& options) : base_(baseUrl), options_(options) {}

    AnsiString Convert(const AnsiString& html) {
        // Only the fragment when the page marks one.
        size_t from = 0, to = html.size();
        const size_t start = html.find("<!--StartFragment-->");
        const size_t end = html.find("<!--EndFragment-->");
        // Both marks must be there and in order, otherwise the whole page is read. The 20 is the
        // length of the start mark.
        if (start != AnsiString::npos && end != AnsiString::npos && end > start) {
            from = start + 20;
            to = end;
        }
        const AnsiString page = html.substr(from, to - from);
        for (size_t i = 0; i < page.size();) {
            if (page[i] != '<') {
                const size_t next = std::min(page.find('<', i), page.size());
                if (skip_ == 0) Text(DecodeEntities(page.substr(i, next - i)));
                i = next;
                continue;
            }
            if (page.compare(i, 4, "<!--") == 0) {
                const size_t close = page.find("-->", i + 4);
                // An unclosed comment swallows the rest of the page.
                i = close == AnsiString::npos ? page.size() : close + 3;
                continue;
            }
            if (i + 1 < page.size() && (page[i + 1] == '!' || page[i + 1] == '?')) {
                const size_t close = page.find('>', i);
                i = close == AnsiString::npos ? page.size() : close + 1;
                continue;
            }
            // A "<" that no letter or "/" follows is text, as in "a < b".
            if (i + 1 >= page.size() || !(std::isalpha(static_cast<unsigned char>(page[i + 1])) || page[i + 1] == '/')) {
                if (skip_ == 0) Text("<");
                ++i;
                continue;
            }
            // ParseTag moves i past the tag.
            const TTag tag = ParseTag(page, i);
            Tag(tag);
        }
        while (!stack_.empty()) Close(stack_.size() - 1);
        // Only visible characters and pictures set any_, so a page of nothing but white space,
        // tags or line breaks gives an empty result instead of an empty RTF document.
        if (!any_) return AnsiString();
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\plain " + body_ +
               "}";
    }

private:
    enum class TKind { Bold, Italic, Underline, Span, Link };
    // An open format: its kind and the RTF control words that set it.
    struct TOpen {
        TKind Kind;
        AnsiString Control;
    };

    void Tag(const TTag& tag) {
        const AnsiString& n = tag.Name;
        if (n == "script" || n == "style" || n == "head" || n == "title" || n == "template") {
            // The floor of 0 matters: a stray closing tag would otherwise make skip_ negative, and
            // Convert, which writes text only at exactly 0, would drop all that follows.
            if (tag.Closing) skip_ = std::max(skip_ - 1, 0);
            else ++skip_;
            return;
        }
        if (skip_ > 0) return;
        if (n == "b" || n == "strong") Format(tag, TKind::Bold, "\\b ");
        else if (n == "i" || n == "em" || n == "cite") Format(tag, TKind::Italic, "\\i ");
        else if (n == "u" || n == "ins") Format(tag, TKind::Underline, "\\ul ");
        else if (n == "span" || n == "font") Format(tag, TKind::Span, StyleControls(tag.Attribute("style")));
        else if (n == "a") Link(tag);
        else if (n == "br" && !tag.Closing) {
            body_ += "\\line ";
            // White space after a line break is dropped. atParStart_ is left as it is, so a break
            // alone does not count as paragraph content.
            atLineStart_ = true;
        } else if (n == "img" && !tag.Closing) Picture(tag.Attribute("src"));
        else if (n == "td" || n == "th") {
            // Cells are not made into a table: a cell that does not start a line is set off from
            // the one before by a single space.
            if (!tag.Closing && !atLineStart_) Text(" ");
        } else if (n == "p" || n == "div" || n == "li" || n == "tr" || n == "blockquote" || n == "pre" ||
                   (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') || n == "table" || n == "ul" ||
                   n == "ol" || n == "dt" || n == "dd") {
            // Opening and closing tags both end the paragraph; Paragraph makes sure that a pair
            // such as </p><p> gives one end, not two.
            Paragraph();
        }
    }

    // The bold, italic and underline that a style attribute sets.
    static AnsiString StyleControls(const AnsiString& style) {
        AnsiString css;
        for (char c : style)
            if (!std::isspace(static_cast<unsigned char>(c))) css += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        AnsiString out;
        const size_t weight = css.find("font-weight:");
        if (weight != AnsiString::npos) {
            // The value runs to the next ";" or, without one, to the end, since the wrapped length
            // is still larger than the string. "font-weight: 700; color: red" gives "700", which
            // is at least 600 and so bold; "normal" and "400" write \b0, which turns off bold
            // inherited from an outer group.
            const AnsiString value = css.substr(weight + 12, css.find(';', weight) - weight - 12);
            const bool bold = value == "bold" || value == "bolder" ||
                              (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0])) && std::atoi(value.c_str()) >= 600);
            out += bold ? "\\b " : "\\b0 ";
        }
        if (css.find("font-style:italic") != AnsiString::npos || css.find("font-style:oblique") != AnsiString::npos)
            out += "\\i ";
        else if (css.find("font-style:normal") != AnsiString::npos)
            out += "\\i0 ";
        if (css.find("text-decoration:underline") != AnsiString::npos ||
            css.find("text-decoration-line:underline") != AnsiString::npos)
            out += "\\ul ";
        return out;
    }

    void Format(const TTag& tag, TKind kind, const AnsiString& control) {
        if (tag.Closing) {
            // Searches from the innermost format outwards and by kind, not by tag name, so
            // </strong> also closes a <b>. A closing tag with nothing open to match is ignored.
            for (size_t k = stack_.size(); k-- > 0;) {
                if (stack_[k].Kind == kind) {
                    Close(k);
                    return;
                }
            }
            return;
        }
        if (stack_.size() >= MaxFormatDepth) return;
        stack_.push_back({kind, control});
        // The group keeps the control words local: its closing brace brings back the formatting
        // from before, so no words that switch a format off are needed.
        body_ += "{" + control;
    }

    void Link(const TTag& tag) {
        if (tag.Closing) {
            for (size_t k = stack_.size(); k-- > 0;) {
                if (stack_[k].Kind == TKind::Link) {
                    Close(k);
                    return;
                }
            }
            return;
        }
        const AnsiString href = Trim(tag.Attribute("href"));
        // A link within the page ("#name") or without an address opens nothing, and its text is
        // read as plain text.
        if (href.empty() || href[0] == '#' || stack_.size() >= MaxFormatDepth) return;
        const AnsiString target = ResolveUrl(base_, href);
        if (!IsSafeLink(target)) return;
        // Links do not nest: an open one closes first.
        for (size_t k = stack_.size(); k-- > 0;) {
            if (stack_[k].Kind == TKind::Link) {
                Close(k);
                break;
            }
        }
        stack_.push_back({TKind::Link, AnsiString()});
        // Opens two groups that stay open, the field and its result, which is why a link is closed
        // with "}}". The text that follows becomes the field's result.
        body_ += "{\\field{\\*\\fldinst HYPERLINK \"" + InstructionSafe(target) + "\"}{\\fldrslt ";
    }

    // Closes the format at k and everything opened after it, opening the
    // later ones again.
    void Close(size_t k) {
        // RTF groups must nest, while HTML formats may overlap. For <b>x<i>y</b>z the stack is
        // bold, italic: closing bold at k = 0 writes "}}", and "{\i " then opens italic again, so
        // z is italic only. The copy must be taken before the stack is cut.
        std::vector<TOpen> reopen(stack_.begin() + static_cast<std::ptrdiff_t>(k) + 1, stack_.end());
        for (size_t j = stack_.size(); j-- > k;) body_ += stack_[j].Kind == TKind::Link ? "}}" : "}";
        stack_.resize(k);
        Reopen(reopen);
    }

    // Opens the formats again (links do not go on past their end).
    void Reopen(const std::vector<TOpen>& formats) {
        for (const TOpen& open : formats) {
            if (open.Kind == TKind::Link) continue;
            stack_.push_back(open);
            body_ += "{" + open.Control;
        }
    }

    void Paragraph() {
        // Block tags before any content, or directly after a paragraph end, write nothing, so
        // nested or empty blocks do not pile up blank paragraphs.
        if (!started_ || atParStart_) return;
        // A paragraph ends outside the open formats, which go on after it.
        std::vector<TOpen> open = stack_;
        for (size_t j = stack_.size(); j-- > 0;) body_ += stack_[j].Kind == TKind::Link ? "}}" : "}";
        stack_.clear();
        body_ += "\\par ";
        // A link that spans blocks therefore ends with its first paragraph: Reopen leaves it out,
        // and its closing tag later finds nothing to close.
        Reopen(open);
        atParStart_ = true;
        atLineStart_ = true;
    }

    void Text(const AnsiString& utf8) {
        const WideString text = Utf8ToWide(utf8);
        for (WideChar c : text) {
            if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ' || c == u'\f') {
                // White space is only noted here and written as one space before the next visible
                // character. The note outlives the call, so "a <b> b" gets one space although the
                // run is split by a tag. A no-break space is not folded.
                if (!atLineStart_ && !space_) space_ = true;
                continue;
            }
            if (c < 32) continue;
            if (space_) {
                body_ += ' ';
                space_ = false;
            }
            started_ = true;
            atParStart_ = false;
            atLineStart_ = false;
            any_ = true;
            // These three have a meaning of their own in RTF and need a backslash to stand as
            // text.
            if (c == u'\\' || c == u'{' || c == u'}') {
                body_ += '\\';
                body_ += static_cast<char>(c);
            } else if (c < 0x80) {
                body_ += static_cast<char>(c);
            } else {
                body_ += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
            }
        }
    }

    void Picture(const AnsiString& src) {
        if (src.empty() || pictures_ >= options_.MaxPictures) return;
        // Counted before fetching, so pictures that fail use up the allowance too and a page full
        // of dead addresses cannot cause endless fetching.
        ++pictures_;
        const AnsiString bytes = FetchPictureBytes(ResolveUrl(base_, Trim(src)), options_);
        bool png = false;
        Integer w = 0, h = 0;
        // Bytes that are not a PNG or JPEG with a readable size are dropped before anything is
        // written, leaving body_ and the flags untouched.
        if (!GetRasterSize(bytes, png, w, h)) return;
        static const char Hex[] = "0123456789abcdef";
        if (space_) {
            body_ += ' ';
            space_ = false;
        }
        body_ += "{\\pict";
        body_ += png ? "\\pngblip" : "\\jpegblip";
        // The goal sizes are in twips, 15 to a pixel, which is 96 pixels to the inch: a picture
        // 100 pixels wide gets \picwgoal1500.
        body_ += "\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" + std::to_string(w * 15) +
                 "\\pichgoal" + std::to_string(h * 15) + " ";
        // Each byte becomes two hex digits; reserving them at once spares repeated copying for
        // large pictures.
        body_.reserve(body_.size() + bytes.size() * 2 + 2);
        for (char c : bytes) {
            body_ += Hex[static_cast<unsigned char>(c) >> 4];
            body_ += Hex[static_cast<unsigned char>(c) & 15];
        }
        body_ += "}";
        started_ = true;
        atParStart_ = false;
        atLineStart_ = false;
        any_ = true;
    }

    AnsiString base_;
    // A reference, not a copy: the options must outlive the converter, as they do within
    // HtmlToRtf.
    const THtmlPictureOptions& options_;
    AnsiString body_;
    std::vector<TOpen> stack_;
    int skip_ = 0;
    bool started_ = false;
    // Both start flags begin as true, so white space and block tags at the top of the page leave
    // no trace.
    bool atParStart_ = true;
    bool atLineStart_ = true;
    bool space_ = false;
    bool any_ = false;
    Integer pictures_ = 0;
};

}  // namespace

AnsiString ResolveUrl(const AnsiString& base, const AnsiString& ref) {
    // A reference with a scheme of its own is already absolute. Without a usable base it comes
    // back unchanged, so callers must still expect a relative address.
    if (ref.empty() || !SchemeOf(ref).empty() || base.empty()) return ref;
    const AnsiString scheme = SchemeOf(base);
    if (scheme.empty()) return ref;
    const size_t afterScheme = scheme.size() + 1;
    // "//host/x" takes over just the scheme of the base and its colon.
    if (ref.compare(0, 2, "//") == 0) return base.substr(0, afterScheme) + ref;
    // The authority ends at the first "/" after "//".
    size_t pathStart = afterScheme;
    if (base.compare(afterScheme, 2, "//") == 0) {
        pathStart = base.find('/', afterScheme + 2);
        if (pathStart == AnsiString::npos) pathStart = base.size();
    }
    const AnsiString origin = base.substr(0, pathStart);
    if (ref[0] == '/') return origin + ref;
    AnsiString path = base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    path = slash == AnsiString::npos ? AnsiString("/") : path.substr(0, slash + 1);
    // "." and ".." steps of the joined path.
    std::vector<AnsiString> parts;
    AnsiString joined = path + ref;
    AnsiString tail;
    const size_t q = joined.find_first_of("?#");
    if (q != AnsiString::npos) {
        // The query or fragment is set aside so that slashes and dots within it are not taken for
        // path steps.
        tail = joined.substr(q);
        joined.erase(q);
    }
    size_t i = 0;
    // The "<=" lets the loop see the empty step after a final slash, which keeps that slash in the
    // result.
    while (i <= joined.size()) {
        size_t next = joined.find('/', i);
        if (next == AnsiString::npos) next = joined.size();
        const AnsiString part = joined.substr(i, next - i);
        if (part == "..") {
            // A ".." at the top has nothing to remove and is ignored, so a path cannot climb above
            // the origin.
            if (!parts.empty()) parts.pop_back();
        } else if (part != "." && (!part.empty() || next == joined.size())) {
            // Empty steps go, except the last: a path that ends with "/".
            parts.push_back(part);
        }
        i = next + 1;
    }
    AnsiString out;
    for (const AnsiString& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    return origin + out + tail;
}

AnsiString FetchPictureBytes(const AnsiString& url, const THtmlPictureOptions& options) {
    const AnsiString scheme = SchemeOf(url);
    if (scheme == "data") {
        const size_t comma = url.find(',');
        // The length is checked on the encoded text, before any decoding work or memory is spent
        // on it.
        if (comma == AnsiString::npos || url.size() > options.MaxPictureBytes * 2) return AnsiString();
        const AnsiString header = Lower(url.substr(0, comma));
        if (header.find(";base64") == AnsiString::npos) return PercentDecode(url.substr(comma + 1));
        return Base64Decode(url.substr(comma + 1));
    }
    if (scheme == "file") {
        AnsiString rest = url.substr(5);
        if (rest.compare(0, 2, "//") == 0) {
            rest.erase(0, 2);
            const size_t slash = rest.find('/');
            if (slash == AnsiString::npos) return AnsiString();
            const AnsiString host = rest.substr(0, slash);
            if (!host.empty() && Lower(host) != "localhost") return AnsiString();
            rest.erase(0, slash);
        }
        return ReadLocalFile(PercentDecode(rest), options.MaxPictureBytes);
    }
    // Without a scheme just a path from the root is read, and taken literally, with no percent
    // decoding. Any other relative address has no folder to start from.
    if (scheme.empty()) return url.size() > 1 && url[0] == '/' ? ReadLocalFile(url, options.MaxPictureBytes) : AnsiString();
    if ((scheme == "http" || scheme == "https") && options.Download) {
        TWebDownloadLimits limits;
        limits.MaxBytes = options.MaxPictureBytes;
        limits.TimeoutMs = options.TimeoutMs;
        AnsiString bytes;
        // A failed download falls through to the empty result, the same answer as for an unknown
        // scheme or with downloads turned off.
        if (DownloadWebFileOrCached(url, limits, bytes)) return bytes;
    }
    return AnsiString();
}

AnsiString FetchHtmlPicture(const AnsiString& html, const AnsiString& baseUrl, const THtmlPictureOptions& options) {
    // Lower changes bytes in place and keeps their number, so a position found in the lower-case
    // copy also holds in html, from which the address is taken in its original case.
    const AnsiString lower = Lower(html.substr(0, std::min(html.size(), MaxHtmlPasteBytes)));
    const size_t at = lower.find(" src=");
    if (at == AnsiString::npos) return AnsiString();
    size_t i = at + 5;
    // A quote is stepped over and remembered: within quotes a ">" belongs to the address, without
    // them it ends the tag. White space or either kind of quote ends the address in both cases.
    const char quote = i < html.size() && (html[i] == '"' || html[i] == '\'') ? html[i++] : 0;
    AnsiString src;
    while (i < html.size() && static_cast<unsigned char>(html[i]) > 32 && html[i] != '"' && html[i] != '\'' &&
           (quote != 0 || html[i] != '>'))
        src += html[i++];
    return FetchPictureBytes(ResolveUrl(baseUrl, DecodeEntities(Trim(src))), options);
}

// Reads the size from the header alone and decodes no picture data. The outputs are set only when
// it returns true.
bool GetRasterSize(const AnsiString& bytes, bool& png, Integer& width, Integer& height) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    auto be16 = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
    auto be32 = [&](size_t at) {
        return (static_cast<Cardinal>(b[at]) << 24) | (static_cast<Cardinal>(b[at + 1]) << 16) |
               (static_cast<Cardinal>(b[at + 2]) << 8) | b[at + 3];
    };
    // The first chunk of a PNG must be IHDR: its name stands at 12, the width at 16 and the height
    // at 20, each four bytes with the high byte first, hence the minimum of 24 bytes.
    if (n >= 24 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        const Cardinal w = be32(16), h = be32(20);
        // The limit also keeps the later multiplication by 15 well within an Integer.
        if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
        png = true;
        width = static_cast<Integer>(w);
        height = static_cast<Integer>(h);
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t i = 2;
        // Walks the JPEG segments up to the frame header. The furthest byte read in a round is b[i
        // + 8], which the condition covers.
        while (i + 9 < n) {
            if (b[i] != 0xFF) return false;
            const int marker = b[i + 1];
            // These markers stand alone, with no length after them, so only their two bytes are
            // skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            const size_t length = static_cast<size_t>(be16(i + 2));
            // The length counts its own two bytes, so less than 2 means damaged data.
            if (length < 2) return false;
            // C0 to CF are frame headers, baseline and progressive alike, except C4, C8 and CC,
            // which hold no picture size. In a frame header the height comes before the width,
            // after the length and one byte of precision.
            if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                const int h = be16(i + 5), w = be16(i + 7);
                if (w == 0 || h == 0) return false;
                png = false;
                width = w;
                height = h;
                return true;
            }
            // The length leaves out the two marker bytes: a segment at i = 2 with length 16 puts
            // the next one at 20.
            i += 2 + length;
        }
    }
    return false;
}

AnsiString HtmlToRtf(const AnsiString& html, const AnsiString& baseUrl, const THtmlPictureOptions& options) {
    // Too large a page is refused whole, not cut short. The empty result is the same as for a page
    // without visible content, so callers cannot tell the two apart.
    if (html.empty() || html.size() > MaxHtmlPasteBytes) return AnsiString();
    THtmlToRtf converter(baseUrl, options);
    return converter.Convert(html);
}
