/*
 * Packs hyphenation sections into the bytes of one file and reads them back, and holds the
 * built-in pattern lists for two languages. Writing compresses each section as it goes and puts
 * the directory last, when offsets and packed sizes are known. Reading goes the other way:
 * ReadHyphenationDirectory finds the directory from the end of the file and checks its entries,
 * then ReadHyphenationSection unpacks one entry at a time. Both directions share MaskWidth and the
 * front coding of the word lines, so a change to either must be made on both sides.
 */
#include "language/hyphenation/HyphenationData.h"

#include <algorithm>
#include <sstream>

#include "foundation/settings/PackedDocLists.h"

namespace {

// No section unpacks to more than this.
constexpr std::size_t SectionLimit = std::size_t(64) << 20;

// Each byte is widened before its shift, so a high byte of 0x80 or more does not overflow a signed
// int, and the result depends on neither alignment nor the machine's byte order.
LongWord GetLong(const Byte* p) {
    return LongWord(p[0]) | LongWord(p[1]) << 8 | LongWord(p[2]) << 16 | LongWord(p[3]) << 24;
}

void AppendLong(std::vector<Byte>& out, LongWord v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<Byte>(v >> (8 * k)));
}

void AppendBlock(std::vector<Byte>& out, const AnsiString& block) {
    AppendLong(out, static_cast<LongWord>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
}

// Bit j marks a break after j characters, so an 8-character word with breaks 1 to 7 fits one byte,
// while a 9-character word takes two.
std::size_t MaskWidth(std::size_t length) { return length <= 8 ? 1 : length <= 16 ? 2 : length <= 24 ? 3 : 4; }

// The CR that ends the last line adds no empty line after it, but two CRs in a row do give an
// empty line. A last line without CR is kept.
std::vector<AnsiString> SplitAtCR(const AnsiString& text) {
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == AnsiString::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

const char* const EnglishPatterns =
    "2?ing. t2i2o2n 3t2i2ons. 3s2i2o2n 2ive. 2i2v2ely. t2i2v2en2ess. a2a e2red. i2ted. e2nce. s2h c2h i2sed i2zed "
    "a2ted. e2ned. i2ned. pp2 q2u2a q2u2e q2u2i q2u2o a2ken. i2ded. o2y c2k .?e2a .?o2u .?o2o .?i2e t2h w2o2man. "
    "w2o2men. o2a a2ir o2us t2i2ous a2l2iz2at2i2on a2l2is2at2i2on o2gue i2vity o2nes. o2o a2u e2rer e2rers o2ur "
    "a2tes .ea2 u2re e2re te2e o2ught 2table i2nes. o2ned a2led o2les e2e 2ee i2red e2ar b3b2l d3d2l f3f2l g3g2l "
    "t3t2l b3b2e d3d2e f3f2e g3g2e t3t2e b3b2i d3d2i f3f2i g3g2i t3t2i b3b2o d3d2o f3f2o g3g2o t3t2o h2ol2d 2d5b2 "
    "g2ram rr2 o2id o2sed t5sh o2ve c5ch s5b p5s mb2l d5d 6ded. an2ces. n5n2i n5p2l";
const char* const FrenchPatterns =
    "c2h p2h t2h b2l c2l d2l f2l g2l h2l k2l m2l p2l s2l t2l v2l a2x e2x i2x o2x u2x y2x b2r c2r d2r f2r g2r h2r "
    "k2r l2r m2r p2r s2r t2r v2r g2n g2r r2h";

}  // namespace

// Languages are compared by primary id, so a full id such as 1033 must be cut to 9 by the caller.
std::vector<AnsiString> BuiltInSyllablePatterns(Integer language) {
    const char* text = language == 9 ? EnglishPatterns : language == 12 ? FrenchPatterns : "";
    std::vector<AnsiString> out;
    std::istringstream words(text);
    for (AnsiString w; words >> w;) out.push_back(w);
    return out;
}

AnsiString BuildHyphenationFile(const std::vector<THyphenationSection>& sections) {
    std::vector<Byte> file;
    AppendLong(file, HyphenationFileMagic);
    std::vector<Byte> directory;
    for (const THyphenationSection& section : sections) {
        AnsiString patterns;
        for (const AnsiString& p : section.Patterns) patterns += p + '\r';
        std::vector<THyphenationException> words = section.Exceptions;
        // Sorting puts words with a common beginning next to each other, which is what makes the
        // front coding below short. It works on a copy, so the caller's section keeps its order.
        std::sort(words.begin(), words.end(),
                  [](const THyphenationException& a, const THyphenationException& b) { return a.Word < b.Word; });
        AnsiString text, masks;
        AnsiString previous;
        for (const THyphenationException& w : words) {
            // The shared beginning stops at 41 characters because the count is written as one
            // character: '0' + 41 is 'Y', the last value the reader still takes for a count.
            std::size_t k = 0;
            while (k < previous.size() && k < w.Word.size() && k < 41 && previous[k] == w.Word[k]) ++k;
            if (k == w.Word.size()) --k;  // something must follow the count
            // A word whose own first byte lies below 'Z' would be read as a count, so it gets an
            // explicit count of 0. After "hyphen", the word "hyphenate" shares 6 characters and is
            // written as "6ate".
            const bool coded = k > 0 || static_cast<Byte>(w.Word[0]) < 'Z';
            text += (coded ? AnsiString(1, static_cast<char>('0' + k)) + w.Word.substr(k) : w.Word) + '\r';
            for (std::size_t b = 0; b < MaskWidth(w.Word.size()); ++b) masks += static_cast<char>(w.Mask >> (8 * b));
            previous = w.Word;
        }
        std::vector<Byte> body;
        AppendBlock(body, patterns);
        AppendBlock(body, text);
        AppendBlock(body, masks);
        const std::vector<Byte> packed = qrv::Deflate(body);
        AppendLong(directory, static_cast<LongWord>(section.Language));
        // The offset is taken before the packed bytes are appended, so the first section lies at
        // 4, just behind the magic.
        AppendLong(directory, static_cast<LongWord>(file.size()));
        AppendLong(directory, static_cast<LongWord>(packed.size()));
        file.insert(file.end(), packed.begin(), packed.end());
    }
    file.insert(file.end(), directory.begin(), directory.end());
    AppendLong(file, static_cast<LongWord>(directory.size()));
    return AnsiString(file.begin(), file.end());
}

bool ReadHyphenationDirectory(const AnsiString& file, std::vector<THyphenationEntry>& entries) {
    entries.clear();
    const Byte* p = reinterpret_cast<const Byte*>(file.data());
    if (file.size() < 8 || GetLong(p) != HyphenationFileMagic) return false;
    // The last four bytes give the directory's length. Together with the magic they make 8 bytes
    // that the directory cannot use.
    const std::size_t d = GetLong(p + file.size() - 4);
    if (d % 12 != 0 || d > file.size() - 8) return false;
    const Byte* at = p + file.size() - 4 - d;
    for (std::size_t i = 0; i < d / 12; ++i, at += 12) {
        THyphenationEntry e{static_cast<Integer>(GetLong(at)), GetLong(at + 4), GetLong(at + 8)};
        // Sections must lie between the magic and the directory. With 100 bytes and a directory of
        // 24, offsets run from 4 to 72. Subtracting the offset instead of adding the length keeps
        // the test free of overflow.
        if (e.Offset < 4 || e.Offset > file.size() - 4 - d || e.Length > file.size() - 4 - d - e.Offset) return false;
        entries.push_back(e);
    }
    return true;
}

// The entry's offset and length are not checked here, so it must come from
// ReadHyphenationDirectory for the same file. On false, out may already be partly filled.
bool ReadHyphenationSection(const AnsiString& file, const THyphenationEntry& entry, THyphenationSection& out) {
    out = THyphenationSection();
    out.Language = entry.Language;
    if (entry.Length == 0) return true;
    const Byte* p = reinterpret_cast<const Byte*>(file.data()) + entry.Offset;
    std::vector<Byte> body;
    if (!qrv::Inflate(std::vector<Byte>(p, p + entry.Length), body, SectionLimit)) return false;
    AnsiString blocks[3];
    std::size_t at = 0;
    for (AnsiString& block : blocks) {
        // The position stays within the body, so this unsigned subtraction cannot wrap.
        if (body.size() - at < 4) return false;
        const std::size_t n = GetLong(body.data() + at);
        at += 4;
        if (n > body.size() - at) return false;
        block.assign(reinterpret_cast<const char*>(body.data() + at), n);
        at += n;
    }
    out.Patterns = SplitAtCR(blocks[0]);
    std::size_t maskAt = 0;
    AnsiString previous;
    for (const AnsiString& line : SplitAtCR(blocks[1])) {
        if (line.empty()) return false;
        AnsiString word = line;
        if (static_cast<Byte>(line[0]) < 'Z') {
            const std::size_t k = static_cast<std::size_t>(static_cast<Byte>(line[0])) - '0';
            // A count may not reach beyond the word before it. The first line has no such word, so
            // there only a count of 0 passes.
            if (static_cast<Byte>(line[0]) < '0' || k > previous.size()) return false;
            word = previous.substr(0, k) + line.substr(1);
        }
        const std::size_t width = MaskWidth(word.size());
        if (blocks[2].size() - maskAt < width) return false;
        LongWord mask = 0;
        // The cast to Byte keeps a negative char from spreading its sign bit over the higher mask
        // bits.
        for (std::size_t b = 0; b < width; ++b) mask |= LongWord(static_cast<Byte>(blocks[2][maskAt + b])) << (8 * b);
        maskAt += width;
        out.Exceptions.push_back({word, mask});
        previous = word;
    }
    return true;
}
