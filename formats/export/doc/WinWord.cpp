// The shared vocabulary of the Word 97 binary format.

#include "formats/export/doc/WinWord.h"

// Word 97 properties, dates, page-number codes and drawing records are turned to and from their
// stored bytes here. The functions keep no shared state; a drawing record is a tree, filled
// through AddChild and AddProperty, then measured by GetSize and emitted by WriteTo, low byte
// first.
const WideChar* const WordStreamNames[4] = {u"WordDocument", u"0Table", u"1Table", u"Data"};

// The top three bits of the code choose the length: 0x4A43 >> 13 is 2, so two bytes follow, while
// 0xD608 >> 13 is 6 and takes the variable branch.
Integer SprmOperandLength(Word sprm, const std::vector<Byte>& g, std::size_t op) {
    switch (sprm >> 13) {
        case 0:
        case 1: return 1;
        case 2:
        case 4:
        case 5: return 2;
        case 3: return 4;
        case 7: return 3;
        default: {
            // Variable: a length byte, or a 16-bit length for the table
            // definitions (whose length counts one byte less).
            if (sprm == sprmTDefTable || sprm == 0xD606) {
                // The result counts the two length bytes too: a stored 16 means 2 + 15 = 17 bytes.
                if (op + 2 > g.size()) return 0;
                return Integer(g[op] | (g[op + 1] << 8)) + 1;
            }
            return op < g.size() ? g[op] + 1 : 0;
        }
    }
}

LongWord EncodeDTTM(TDateTime time) {
    if (time == 0) return 0;
    Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(time, year, month, day);
    DecodeTime(time, hour, minute, second, msec);
    // Nine bits hold the year, so 2411 is the last; a later one would spill into bit 29.
    if (year < 1900 || year > 1900 + 511) return 0;
    return (LongWord(year - 1900) << 20) + (LongWord(month) << 16) + LongWord(day) * 2048 + LongWord(hour) * 64 + minute;
}

TDateTime DecodeDTTM(LongWord dttm) {
    if (dttm == 0) return 0;
    const Word minute = Word(dttm & 0x3F), hour = Word((dttm >> 6) & 0x1F), day = Word((dttm >> 11) & 0x1F);
    const Word month = Word((dttm >> 16) & 0x0F), year = Word(1900 + ((dttm >> 20) & 0x1FF));
    TDateTime date = 0, time = 0;
    // The fields can hold impossible values, such as month 0 or minute 63, which fail here.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, 0, 0, time)) return Now();
    return date + time;
}

Byte PageNumFormatToWord(Byte format) {
    switch (format) {
        case 1: return 4;
        case 2: return 3;
        case 3: return 2;
        case 4: return 1;
        default: return 0;
    }
}

// The range is tested before narrowing, since 257 would otherwise become 1.
Byte WordToPageNumFormat(Integer code) { return code >= 1 && code <= 4 ? PageNumFormatToWord(Byte(code)) : 0; }

TEscherRecord& TEscherRecord::AddChild(Word verInstance, Word type) {
    // Children are held by pointer, so a returned reference stays valid when more are added.
    children_.push_back(std::make_unique<TEscherRecord>(verInstance, type));
    return *children_.back();
}

void TEscherRecord::AddProperty(Word id, LongWord value) {
    Body.push_back(Byte(id));
    Body.push_back(Byte(id >> 8));
    for (int i = 0; i < 4; ++i) Body.push_back(Byte(value >> (8 * i)));
    // The low four bits are the version, the rest the count: 0x0013 becomes 0x0023.
    VerInstance = Word((((VerInstance >> 4) + 1) << 4) | 3);
}

LongWord TEscherRecord::GetSize() const {
    LongWord size = 8 + LongWord(Body.size());
    for (const auto& child : children_) size += child->GetSize();
    return size;
}

void TEscherRecord::WriteTo(std::vector<Byte>& out) const {
    const LongWord length = GetSize() - 8;
    for (const Word w : {VerInstance, Type}) {
        out.push_back(Byte(w));
        out.push_back(Byte(w >> 8));
    }
    for (int i = 0; i < 4; ++i) out.push_back(Byte(length >> (8 * i)));
    out.insert(out.end(), Body.begin(), Body.end());
    for (const auto& child : children_) child->WriteTo(out);
}
