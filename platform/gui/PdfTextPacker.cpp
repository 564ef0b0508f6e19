// Packs the glyphs of a PDF file the toolkit wrote: see PdfTextPacker.h.
//
// The file is read through its cross-reference table. Each page's content
// stream is unpacked, its text objects rewritten line by line with the
// widths of the page's fonts, and packed again; the objects that change
// (the streams and the objects holding their lengths) are replaced, and
// the cross-reference table is written anew for the moved offsets. A file
// laid out any other way, or a stream holding a text operator the packer
// does not know, is left as it is.

#include "platform/gui/PdfTextPacker.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SafeFileStream.h"

// The helpers have names other units use too; their own namespace keeps
// them apart in a unity batch.
namespace pdf_text_packing {

using std::string_view;

// A content stream may unpack to at most this much.
constexpr std::size_t MaxContentBytes = std::size_t(256) << 20;

std::optional<long long> ParseInteger(string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Splits a content line at spaces.
void SplitTokens(string_view line, std::vector<string_view>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
}

std::vector<string_view> Tokens(string_view line) {
    std::vector<string_view> out;
    SplitTokens(line, out);
    return out;
}

// The object number of "key N 0 R" in a dictionary's text.
std::optional<long long> Reference(string_view dict, string_view key) {
    std::size_t at = 0;
    while ((at = dict.find(key, at)) != string_view::npos) {
        at += key.size();
        // "/Type /Page" must not match "/Type /Pages".
        if (at < dict.size() && !IsSpace(dict[at])) continue;
        const std::vector<string_view> t = Tokens(dict.substr(at, std::min<std::size_t>(40, dict.size() - at)));
        if (t.size() >= 3 && t[1] == "0" && t[2].substr(0, 1) == "R") return ParseInteger(t[0]);
        return std::nullopt;
    }
    return std::nullopt;
}

bool HasKey(string_view dict, string_view key) {
    std::size_t at = 0;
    while ((at = dict.find(key, at)) != string_view::npos) {
        at += key.size();
        if (at >= dict.size() || IsSpace(dict[at]) || dict[at] == '/' || dict[at] == '>') return true;
    }
    return false;
}

struct TXrefEntry {
    long long Offset = 0;
    long long Generation = 0;
    char Kind = 'f';
};

struct TXrefSection {
    long long First = 0;
    std::vector<TXrefEntry> Entries;
};

struct TObjectSpan {
    std::size_t Start = 0;
    std::size_t End = 0;  // after "endobj"
    string_view Dict;     // the object's text before "stream" (all of it without one)
    std::size_t DataStart = 0;
    std::size_t DataEnd = 0;
    bool Stream = false;
};

class TPdfFile {
public:
    explicit TPdfFile(string_view bytes) : pdf_(bytes) {}

    bool ReadXref() {
        const std::size_t tail = pdf_.size() > 1024 ? pdf_.size() - 1024 : 0;
        const std::size_t start = pdf_.rfind("startxref", string_view::npos);
        if (start == string_view::npos || start < tail) return false;
        const std::vector<string_view> t = Tokens(pdf_.substr(start + 9, 40));
        if (t.empty()) return false;
        const std::optional<long long> at = ParseInteger(t[0]);
        if (!at || *at < 0 || std::size_t(*at) >= start) return false;
        xref_ = std::size_t(*at);
        if (pdf_.substr(xref_, 5) != "xref\n") return false;
        std::size_t pos = xref_ + 5;
        for (;;) {
            const std::size_t eol = pdf_.find('\n', pos);
            if (eol == string_view::npos) return false;
            const string_view line = pdf_.substr(pos, eol - pos);
            if (line.substr(0, 7) == "trailer") {
                trailer_ = pos;
                break;
            }
            const std::vector<string_view> head = Tokens(line);
            if (head.size() != 2) return false;
            const auto first = ParseInteger(head[0]), count = ParseInteger(head[1]);
            if (!first || !count || *first < 0 || *count < 0 || *count > 10000000) return false;
            pos = eol + 1;
            if (std::size_t(*count) * 20 > start - pos) return false;
            TXrefSection section;
            section.First = *first;
            for (long long i = 0; i < *count; ++i, pos += 20) {
                const string_view entry = pdf_.substr(pos, 20);
                const auto offset = ParseInteger(entry.substr(0, 10));
                const auto generation = ParseInteger(entry.substr(11, 5));
                if (!offset || !generation || (entry[17] != 'n' && entry[17] != 'f')) return false;
                section.Entries.push_back({*offset, *generation, entry[17]});
                if (entry[17] == 'n') {
                    if (*offset < 0 || std::size_t(*offset) >= xref_) return false;
                    offsets_[*first + i] = std::size_t(*offset);
                }
            }
            sections_.push_back(std::move(section));
        }
        return true;
    }

    // The object's text; nullopt when it is not where the table says.
    std::optional<TObjectSpan> Object(long long number) const {
        const auto it = offsets_.find(number);
        if (it == offsets_.end()) return std::nullopt;
        TObjectSpan span;
        span.Start = it->second;
        const std::string head = std::to_string(number) + " 0 obj";
        if (pdf_.substr(span.Start, head.size()) != head) return std::nullopt;
        const std::size_t bodyStart = span.Start + head.size();
        const std::size_t end = pdf_.find("endobj", bodyStart);
        if (end == string_view::npos || end > xref_) return std::nullopt;
        span.End = end + 6;
        const std::size_t stream = pdf_.find("stream", bodyStart);
        if (stream != string_view::npos && stream < end) {
            span.Stream = true;
            span.Dict = pdf_.substr(bodyStart, stream - bodyStart);
            std::size_t data = stream + 6;
            if (pdf_.substr(data, 2) == "\r\n") data += 2;
            else if (pdf_.substr(data, 1) == "\n") data += 1;
            else return std::nullopt;
            span.DataStart = data;
            const std::optional<std::size_t> length = StreamLength(span.Dict);
            if (!length || *length > end - data) return std::nullopt;
            span.DataEnd = data + *length;
        } else {
            span.Dict = pdf_.substr(bodyStart, end - bodyStart);
        }
        return span;
    }

    // A direct length, or the value of the object the length refers to.
    std::optional<std::size_t> StreamLength(string_view dict) const {
        if (const std::optional<long long> ref = Reference(dict, "/Length")) {
            const std::optional<TObjectSpan> value = Object(*ref);
            if (!value || value->Stream) return std::nullopt;
            const std::vector<string_view> t = Tokens(value->Dict);
            if (t.size() != 1) return std::nullopt;
            const auto n = ParseInteger(t[0]);
            if (!n || *n < 0) return std::nullopt;
            return std::size_t(*n);
        }
        const std::size_t at = dict.find("/Length ");
        if (at == string_view::npos) return std::nullopt;
        const std::vector<string_view> t = Tokens(dict.substr(at + 8, 24));
        if (t.empty()) return std::nullopt;
        const auto n = ParseInteger(t[0]);
        if (!n || *n < 0) return std::nullopt;
        return std::size_t(*n);
    }

    string_view Bytes() const { return pdf_; }
    std::size_t XrefStart() const { return xref_; }
    std::size_t TrailerStart() const { return trailer_; }
    const std::vector<TXrefSection>& Sections() const { return sections_; }
    const std::map<long long, std::size_t>& Offsets() const { return offsets_; }

private:
    string_view pdf_;
    std::size_t xref_ = 0;
    std::size_t trailer_ = 0;
    std::vector<TXrefSection> sections_;
    std::map<long long, std::size_t> offsets_;
};

// Glyph widths in thousandths of the em, by glyph (CID) number.
struct TFontWidths {
    std::vector<double> Widths;
    std::optional<double> Default;

    std::optional<double> Of(unsigned glyph) const {
        if (glyph < Widths.size() && Widths[glyph] >= 0) return Widths[glyph];
        return Default;
    }
};

// Reads "/W [c [w ...] c1 c2 w ...]" and "/DW w" of a CID font.
std::optional<TFontWidths> ReadWidths(string_view dict) {
    TFontWidths font;
    const std::size_t dw = dict.find("/DW ");
    if (dw != string_view::npos) {
        const std::vector<string_view> t = Tokens(dict.substr(dw + 4, 24));
        if (t.empty()) return std::nullopt;
        font.Default = ParseNumber(t[0]);
        if (!font.Default) return std::nullopt;
    }
    const std::size_t w = dict.find("/W [");
    if (w == string_view::npos) return font.Default ? std::optional(font) : std::nullopt;
    // Brackets become tokens of their own.
    std::string spaced;
    std::size_t depth = 0, i = w + 3;
    for (; i < dict.size(); ++i) {
        const char c = dict[i];
        if (c == '[' || c == ']') {
            spaced += ' ', spaced += c, spaced += ' ';
            if (c == '[') ++depth;
            else if (--depth == 0) break;
        } else {
            spaced += c;
        }
    }
    if (depth != 0) return std::nullopt;
    const std::vector<string_view> t = Tokens(spaced);
    const auto set = [&](long long glyph, double width) {
        if (glyph < 0 || glyph > 65535) return false;
        if (font.Widths.size() <= std::size_t(glyph)) font.Widths.resize(std::size_t(glyph) + 1, -1);
        font.Widths[std::size_t(glyph)] = width;
        return true;
    };
    std::size_t k = 1;  // past the outer "["
    while (k + 1 < t.size()) {
        const auto first = ParseInteger(t[k]);
        if (!first) return std::nullopt;
        if (t[k + 1] == "[") {
            long long glyph = *first;
            for (k += 2; k < t.size() && t[k] != "]"; ++k) {
                const auto width = ParseNumber(t[k]);
                if (!width || !set(glyph++, *width)) return std::nullopt;
            }
            ++k;
        } else {
            if (k + 2 >= t.size()) return std::nullopt;
            const auto last = ParseInteger(t[k + 1]);
            const auto width = ParseNumber(t[k + 2]);
            if (!last || !width || *last < *first || *last - *first > 65535) return std::nullopt;
            for (long long g = *first; g <= *last; ++g)
                if (!set(g, *width)) return std::nullopt;
            k += 3;
        }
    }
    return font;
}

std::optional<std::string> Inflate(string_view packed) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (out.size() > MaxContentBytes) rc = Z_MEM_ERROR;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// A number as the content stream writes it: at most four decimals.
void AppendNumber(std::string& out, double value) {
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string_view text(buffer, std::size_t(std::max(n, 0)));
    while (!text.empty() && text.back() == '0') text.remove_suffix(1);
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text == "-0" || text.empty()) text = "0";
    out += text;
}

// A two-byte glyph code in a literal string: the bytes themselves, with
// the string's delimiters, the backslash and the line ends escaped.
void AppendGlyph(std::string& run, unsigned glyph) {
    for (const unsigned byte : {glyph >> 8, glyph & 0xFF}) {
        switch (byte) {
            case '(':
            case ')':
            case '\\': run += '\\', run += char(byte); break;
            case '\n': run += "\\n"; break;
            case '\r': run += "\\r"; break;
            default: run += char(byte); break;
        }
    }
}

using TFontTable = std::map<std::string, const TFontWidths*, std::less<>>;

// Rewrites the text objects of one content stream; nullopt when it holds
// a text operator the rewriting does not know.
std::optional<std::string> PackContent(const std::string& content, const TFontTable& fonts) {
    std::string out;
    out.reserve(content.size() / 2);
    bool inText = false;
    const TFontWidths* font = nullptr;
    double size = 0, tolerance = 0;
    // Where the input's glyphs stand, from the text matrix's origin; where
    // the output's last "Td" put the line's start.
    double inX = 0, inY = 0, lineX = 0, lineY = 0;
    // The open glyph array. A glyph's place is settled when the next one
    // comes: inside the array it may stand up to the tolerance off where it
    // was put, so that most glyphs need no adjustment; the array's last
    // glyph stands where it was put, so the gap to what follows stays.
    struct TPending {
        unsigned Glyph = 0;
        double X = 0;
        std::optional<double> Width;
    };
    std::string run;
    double pen = 0, runY = 0;           // the last settled glyph's start; the baseline
    std::optional<double> settledWidth;  // and its width
    std::optional<TPending> pending;
    const auto settle = [&](bool exact) {
        if (!pending) return;
        const double natural = pen + *settledWidth * size / 1000;
        const double off = pending->X - natural;
        if (std::abs(off) > (exact ? size / 2000 : tolerance)) {
            const double adjust = -std::round(off * 1000 / size);
            pen += (*settledWidth - adjust) * size / 1000;
            run += ')';
            AppendNumber(run, adjust);
            run += '(';
        } else {
            pen = natural;
        }
        AppendGlyph(run, pending->Glyph);
        settledWidth = pending->Width;
        pending.reset();
    };
    const auto flush = [&] {
        if (run.empty()) return;
        settle(true);
        out += '[';
        out += run;
        out += ")] TJ\n";
        run.clear();
    };
    std::vector<string_view> t;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t eol = content.find('\n', pos);
        if (eol == std::string::npos) eol = content.size();
        const string_view line(content.data() + pos, eol - pos);
        const bool lastLine = eol == content.size();
        pos = eol + 1;
        SplitTokens(line, t);
        const string_view op = t.empty() ? string_view() : t.back();
        if (!inText) {
            if (op == "BT") {
                inText = true;
                font = nullptr;
            }
            out += line;
            if (!lastLine) out += '\n';
            continue;
        }
        // A glyph: "dx dy Td <gid> Tj".
        if (t.size() == 5 && t[2] == "Td" && op == "Tj" && t[3].size() == 6 && t[3].front() == '<' &&
            t[3].back() == '>' && font != nullptr) {
            const auto dx = ParseNumber(t[0]), dy = ParseNumber(t[1]);
            unsigned glyph = 0;
            const string_view hex = t[3].substr(1, 4);
            const auto [end, error] = std::from_chars(hex.data(), hex.data() + 4, glyph, 16);
            if (!dx || !dy || error != std::errc() || end != hex.data() + 4) return std::nullopt;
            inX += *dx;
            inY += *dy;
            const std::optional<double> width = font->Of(glyph);
            const std::optional<double> before = pending ? pending->Width : settledWidth;
            if (!run.empty() && before && std::abs(inY - runY) < 1e-9) {
                settle(false);
                pending = TPending{glyph, inX, width};
            } else {
                flush();
                AppendNumber(out, inX - lineX);
                out += ' ';
                AppendNumber(out, inY - lineY);
                out += " Td\n";
                lineX = inX;
                lineY = inY;
                pen = inX;
                runY = inY;
                run = "(";
                AppendGlyph(run, glyph);
                settledWidth = width;
            }
            continue;
        }
        flush();
        if (op == "ET") {
            inText = false;
        } else if (op == "Tm") {
            // "/Fn size Tf a b c d e f Tm" (or the matrix alone): the glyphs
            // are placed from the matrix's origin; a device unit is 1 / a
            // of the text space.
            if (t.size() < 7) return std::nullopt;
            const std::size_t m = t.size() - 7;
            const auto a = ParseNumber(t[m]);
            if (!a || *a == 0) return std::nullopt;
            if (t.size() == 10 && t[2] == "Tf") {
                const auto it = fonts.find(t[0].substr(t[0].empty() ? 0 : 1));
                const auto fontSize = ParseNumber(t[1]);
                font = it != fonts.end() && fontSize && *fontSize > 0 ? it->second : nullptr;
                size = fontSize ? *fontSize : 0;
            } else if (t.size() != 7) {
                return std::nullopt;
            }
            tolerance = 1 / std::abs(*a);
            inX = inY = lineX = lineY = 0;
        } else if (op == "Td" || op == "TD" || op == "T*" || op == "Tj" || op == "TJ" || op == "'" || op == "\"" ||
                   op == "Tf" || op == "Tc" || op == "Tw" || op == "Tz" || op == "TL") {
            // Positions or spacing the rewriting would have to follow.
            return std::nullopt;
        }
        out += line;
        if (!lastLine) out += '\n';
    }
    flush();
    return out;
}

// Joins text objects that follow each other in the same state: the writer
// ends each run's text object, restores and saves the state and sets the
// same colours again ("ET Q q <settings> BT"); when the settings are those
// the last text object was begun with, and that object held only glyphs
// and their places, the next one's glyphs go on in it.
std::string MergeTextObjects(const std::string& packed) {
    std::vector<string_view> lines;
    for (std::size_t pos = 0; pos <= packed.size();) {
        std::size_t eol = packed.find('\n', pos);
        if (eol == std::string::npos) eol = packed.size();
        lines.emplace_back(packed.data() + pos, eol - pos);
        pos = eol + 1;
    }
    const auto textLine = [](string_view line) {
        const std::size_t space = line.rfind(' ');
        const string_view op = space == string_view::npos ? line : line.substr(space + 1);
        return op == "Td" || op == "TJ" || op == "Tm";
    };
    std::string out;
    out.reserve(packed.size());
    std::vector<string_view> sinceSave, begunWith;
    bool afterSave = false, inText = false, plain = false;
    const auto put = [&](string_view line, bool last) {
        out += line;
        if (!last) out += '\n';
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const string_view line = lines[i];
        const bool last = i + 1 == lines.size();
        if (inText) {
            if (line == "ET" && plain && afterSave) {
                // "ET", "Q", "q", the same settings, "BT".
                const std::size_t n = begunWith.size();
                bool same = i + 3 + n < lines.size() && lines[i + 1] == "Q" && lines[i + 2] == "q" &&
                            lines[i + 3 + n] == "BT";
                for (std::size_t k = 0; same && k < n; ++k) same = lines[i + 3 + k] == begunWith[k];
                if (same) {
                    i += 3 + n;
                    continue;
                }
            }
            if (line == "ET") inText = false;
            else if (!textLine(line)) plain = false;
            put(line, last);
            continue;
        }
        if (line == "BT") {
            inText = true;
            plain = true;
            begunWith = sinceSave;
        } else if (line == "q") {
            afterSave = true;
            sinceSave.clear();
        } else if (line == "Q") {
            afterSave = false;
            sinceSave.clear();
        } else {
            sinceSave.push_back(line);
        }
        put(line, last);
    }
    return out;
}

// Reads "/Font << /Fn N 0 R ... >>" of a page's resources.
bool ReadPageFonts(const TPdfFile& file, string_view resources, std::map<long long, TFontWidths>& widthsOf,
                   TFontTable& fonts) {
    const std::size_t at = resources.find("/Font <<");
    if (at == string_view::npos) return true;
    const std::size_t end = resources.find(">>", at);
    if (end == string_view::npos) return false;
    const std::vector<string_view> t = Tokens(resources.substr(at + 8, end - at - 8));
    if (t.size() % 4 != 0) return false;
    for (std::size_t k = 0; k + 3 < t.size(); k += 4) {
        if (t[k].empty() || t[k][0] != '/' || t[k + 2] != "0" || t[k + 3] != "R") return false;
        const auto number = ParseInteger(t[k + 1]);
        if (!number) return false;
        const std::string name(t[k].substr(1));
        auto known = widthsOf.find(*number);
        if (known == widthsOf.end()) {
            // A composite font: its widths are its descendant's.
            const std::optional<TObjectSpan> type0 = file.Object(*number);
            if (!type0 || !HasKey(type0->Dict, "/Type0")) continue;
            const std::size_t d = type0->Dict.find("/DescendantFonts [");
            if (d == string_view::npos) continue;
            const std::vector<string_view> r = Tokens(type0->Dict.substr(d + 18, 40));
            if (r.size() < 3 || r[1] != "0" || r[2].substr(0, 1) != "R") continue;
            const auto descendant = ParseInteger(r[0]);
            if (!descendant) continue;
            const std::optional<TObjectSpan> cid = file.Object(*descendant);
            if (!cid) continue;
            std::optional<TFontWidths> widths = ReadWidths(cid->Dict);
            if (!widths) continue;
            known = widthsOf.emplace(*number, std::move(*widths)).first;
        }
        fonts[name] = &known->second;
    }
    return true;
}

struct TByteEdit {
    std::size_t Start;
    std::size_t End;
    std::string Text;
};

// One page's content stream, its fonts and, once packed, its new
// deflated bytes (none when the stream cannot be packed).
struct TPageJob {
    TObjectSpan Stream;
    TFontTable Fonts;
    std::optional<std::string> Packed;
};

std::optional<std::string> PackStream(string_view pdf, const TPageJob& job) {
    const std::optional<std::string> content =
        Inflate(pdf.substr(job.Stream.DataStart, job.Stream.DataEnd - job.Stream.DataStart));
    if (!content) return std::nullopt;
    const std::optional<std::string> packed = PackContent(*content, job.Fonts);
    if (!packed) return std::nullopt;
    return Deflate(MergeTextObjects(*packed));
}

// Packs the jobs' streams on up to as many threads as the machine has
// cores (at most eight), each taking the next unpacked job.
void PackStreams(string_view pdf, std::vector<TPageJob>& jobs) {
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const std::size_t threads = std::min<std::size_t>(cores, jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) jobs[i].Packed = PackStream(pdf, jobs[i]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace pdf_text_packing

std::vector<Byte> PackPdfText(const std::vector<Byte>& bytes) {
    using namespace pdf_text_packing;
    const string_view pdf(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (pdf.substr(0, 5) != "%PDF-") return {};
    TPdfFile file(pdf);
    if (!file.ReadXref()) return {};

    // The pages' content streams with their fonts, gathered first; the
    // packing of each stream reads only its own bytes and the font widths
    // (kept in place by the map), so the streams are packed side by side.
    std::map<long long, TFontWidths> widthsOf;
    std::vector<TPageJob> jobs;
    std::map<long long, bool> done;
    for (const auto& [number, offset] : file.Offsets()) {
        const std::optional<TObjectSpan> page = file.Object(number);
        if (!page || page->Stream || !HasKey(page->Dict, "/Type /Page")) continue;
        const std::optional<long long> contents = Reference(page->Dict, "/Contents");
        const std::optional<long long> resources = Reference(page->Dict, "/Resources");
        if (!contents || !resources || done.count(*contents)) continue;
        done[*contents] = true;
        const std::optional<TObjectSpan> res = file.Object(*resources);
        std::optional<TObjectSpan> stream = file.Object(*contents);
        if (!res || !stream || !stream->Stream || !HasKey(stream->Dict, "/FlateDecode")) continue;
        TFontTable fonts;
        if (!ReadPageFonts(file, res->Dict, widthsOf, fonts)) continue;
        jobs.push_back({*stream, std::move(fonts), std::nullopt});
    }
    PackStreams(pdf, jobs);

    std::vector<TByteEdit> edits;
    for (const TPageJob& job : jobs) {
        const TObjectSpan& stream = job.Stream;
        const std::optional<std::string>& deflated = job.Packed;
        if (!deflated || deflated->size() >= stream.DataEnd - stream.DataStart) continue;
        const std::string length = std::to_string(deflated->size());
        std::string head(pdf.substr(stream.Start, stream.DataStart - stream.Start));
        if (const std::optional<long long> ref = Reference(stream.Dict, "/Length")) {
            const std::optional<TObjectSpan> value = file.Object(*ref);
            if (!value) continue;
            edits.push_back({value->Start, value->End, std::to_string(*ref) + " 0 obj\n" + length + "\nendobj"});
        } else {
            const std::size_t at = head.find("/Length ");
            if (at == std::string::npos) continue;
            std::size_t end = at + 8;
            while (end < head.size() && head[end] >= '0' && head[end] <= '9') ++end;
            head.replace(at + 8, end - at - 8, length);
        }
        edits.push_back({stream.Start, stream.DataEnd, head + *deflated});
    }
    if (edits.empty()) return {};
    std::sort(edits.begin(), edits.end(), [](const TByteEdit& a, const TByteEdit& b) { return a.Start < b.Start; });
    for (std::size_t i = 1; i < edits.size(); ++i)
        if (edits[i].Start < edits[i - 1].End) return {};

    // The file up to its cross-reference table with the edits made, the
    // objects' new offsets, then the table, the trailer and its pointer.
    std::string out;
    out.reserve(pdf.size());
    std::vector<std::pair<std::size_t, long long>> shifts;  // (old start, shift from there on)
    std::size_t at = 0;
    long long shift = 0;
    for (const TByteEdit& e : edits) {
        out.append(pdf.substr(at, e.Start - at));
        out += e.Text;
        shift += static_cast<long long>(e.Text.size()) - static_cast<long long>(e.End - e.Start);
        shifts.emplace_back(e.End, shift);
        at = e.End;
    }
    out.append(pdf.substr(at, file.XrefStart() - at));
    const auto moved = [&](long long offset) {
        long long by = 0;
        for (const auto& [from, s] : shifts)
            if (std::size_t(offset) >= from) by = s;
        return offset + by;
    };
    const std::size_t xref = out.size();
    out += "xref\n";
    char entry[32];
    for (const TXrefSection& section : file.Sections()) {
        out += std::to_string(section.First) + " " + std::to_string(section.Entries.size()) + "\n";
        for (const TXrefEntry& e : section.Entries) {
            std::snprintf(entry, sizeof entry, "%010lld %05lld %c \n", e.Kind == 'n' ? moved(e.Offset) : e.Offset,
                          e.Generation, e.Kind);
            out += entry;
        }
    }
    const std::size_t startxref = pdf.rfind("startxref");
    out.append(pdf.substr(file.TrailerStart(), startxref - file.TrailerStart()));
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<Byte>(out.begin(), out.end());
}

bool PackPdfTextFile(const AnsiString& path) {
    try {
        TMemoryStream file;
        file.LoadFromFile(path);
        const std::vector<Byte> packed =
            PackPdfText(std::vector<Byte>(file.Memory(), file.Memory() + static_cast<std::size_t>(file.Size())));
        if (packed.empty()) return false;
        TSafeFileStream::WriteFile(path, packed.data(), packed.size());
        return true;
    } catch (const Exception&) {
        return false;
    }
}
