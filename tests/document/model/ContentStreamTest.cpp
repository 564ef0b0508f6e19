/*
 * Tests TContentStream, which reads a paragraph stored as runs of text bytes mixed with 8-byte
 * tags for attributes, special characters and object markers. TStreamBuilder and the free Tag
 * function write such bytes; StreamCodes and FormattedChars read them back as characters, without
 * and with their formats. The table-driven normalising cases compare exact bytes, while the random
 * test compares the decoded characters before and after and then checks the rules of the normal
 * form. Tests that resolve markers need a TDocObjectTable holding the objects whose handles stand
 * in the stream. The font tests need the global FontManager, which their fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/CharSets.h"

namespace {

// Builds streams with the program's tag writers.
struct TStreamBuilder {
    // Public because the tests hand it straight to TContentStream and to Normalize, which rewrites
    // it in place; Bytes() called afterwards gives the normalised stream.
    TMemory m;

    // Takes raw bytes, one character per byte. Which letter a byte such as 0xC0 stands for depends
    // on the last csFont tag before it.
    TStreamBuilder& Text(const std::string& s) {
        m.AppendString(s);
        return *this;
    }
    TStreamBuilder& Tag(Word code, LongWord value) {
        AppendContentTag(m, code, value);
        return *this;
    }
    TStreamBuilder& Attr(int slot, Integer value) { return Tag(Word(slot), LongWord(value)); }
    TStreamBuilder& ParEnd() { return Tag(tcSpecialChar, ccParEnd); }
    // A marker names its object by handle, read at the moment of the call. The tests add their
    // objects to the table first, so that a lookup by handle finds them.
    TStreamBuilder& Open(const TDocObject& o) { return Tag(tcOpenObject, o.Handle()); }
    TStreamBuilder& Close(const TDocObject& o) { return Tag(tcCloseObject, o.Handle()); }

    // The length is passed explicitly because a tag may hold zero bytes, at which a plain char
    // pointer would end the string.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(m.Data()), m.Size()); }
};

// A tcSpecialChar tag carries its code in the value, so (tcSpecialChar, ccTab) gives ccTab; the
// other character tags have a fixed code whatever their value. The default would also turn an
// attribute or marker into ccShape, so callers must first limit the code to
// tcSpecialChar..tcShape.
Byte CharCodeOfTag(Byte code, Cardinal value) {
    switch (code) {
        case tcSpecialChar: return Byte(value);
        case tcWideChar: return ccWideChar;
        case tcSectionBreak: return ccSectionBreak;
        case tcCellEnd: return ccCellEnd;
        case tcRowEnd: return ccRowEnd;
        default: return ccShape;
    }
}

// The code array a stream implies.
std::vector<Byte> StreamCodes(const TMemory& m) {
    std::vector<Byte> codes;
    TContentStream s(m);
    TContentItem it;
    for (Integer p = 0; s.ItemAt(p, it); p += it.Length) {
        // Run bytes are their own codes, while attribute and marker tags add nothing: "a", a bold
        // tag and a tab give just 'a' and ccTab.
        if (!it.IsTag)
            codes.insert(codes.end(), m.Data() + p, m.Data() + p + it.Length);
        else if (it.Code >= tcSpecialChar && it.Code <= tcShape)
            codes.push_back(CharCodeOfTag(it.Code, it.Value));
    }
    return codes;
}

// One character of a decoded paragraph with the format in effect at it.
struct TFormattedChar {
    // For a UTF-16 character this is ccWideChar whatever the character, so two of them differ only
    // in TagValue.
    Byte Code;
    Cardinal TagValue;  // character tags: their value
    TCharFormat Format;
    // Compares the whole format too, so one ASSERT_EQ on two vectors checks the characters, their
    // tag values and the attributes in effect at each.
    bool operator==(const TFormattedChar&) const = default;
};

// Replays the stream: f starts at the default format, an attribute tag changes one slot of it, and
// each character takes a copy of f as it then stands. Redundant tags leave no trace in the result,
// which is why the lists taken before and after normalising can be compared.
std::vector<TFormattedChar> FormattedChars(const TMemory& m) {
    std::vector<TFormattedChar> out;
    TCharFormat f = DefaultCharFormat;
    TContentStream s(m);
    TContentItem it;
    for (Integer p = 0; s.ItemAt(p, it); p += it.Length) {
        if (!it.IsTag) {
            for (Integer i = 0; i < it.Length; ++i) out.push_back({m.Data()[p + i], 0, f});
        } else if (it.Code <= tcLastAttribute) {
            // The tag code doubles as the index into TCharFormat. The cast brings back negative
            // values such as -1, which the tag holds unsigned.
            f[it.Code] = Integer(it.Value);
        } else if (it.Code <= tcShape) {
            // Attribute codes were taken by the branch above, so an upper bound is enough here;
            // markers lie above tcShape and are skipped.
            out.push_back({CharCodeOfTag(it.Code, it.Value), it.Value, f});
        }
    }
    return out;
}

// The invariants of a paragraph's stream: well-formed items, one paragraph
// end, at the end, followed at most by markers.
void ExpectWellFormed(const TMemory& m) {
    // A failing ASSERT leaves only this function, which must therefore stay void; the calling test
    // goes on.
    TContentStream s(m);
    TContentItem it;
    int ends = 0;
    bool afterEnd = false;
    for (Integer p = 0; s.ItemAt(p, it); p += it.Length) {
        if (!it.IsTag) {
            EXPECT_FALSE(afterEnd) << "text after the paragraph end at " << p;
            // Text bytes are at least 0x20 while the last byte of a tag is 1, so the byte before
            // an offset tells which kind of item ends there.
            for (Integer i = 0; i < it.Length; ++i) ASSERT_GE(m.Data()[p + i], 0x20) << "at " << (p + i);
            continue;
        }
        ASSERT_EQ(m.Data()[p + 7], 1) << "tag at " << p;
        ASSERT_LE(it.Code, tcCloseObject) << "tag at " << p;
        if (it.Code >= tcSpecialChar && it.Code <= tcShape) {
            EXPECT_FALSE(afterEnd) << "character after the paragraph end at " << p;
            Byte c = CharCodeOfTag(it.Code, it.Value);
            // ParEndingCodes is a set held in bits: bit c is 1 when code c ends a paragraph.
            if ((ParEndingCodes >> c) & 1) {
                ++ends;
                afterEnd = true;
            }
        } else if (it.Code <= tcLastAttribute) {
            EXPECT_FALSE(afterEnd) << "attribute after the paragraph end at " << p;
        }
    }
    // Fails for a stream with no paragraph end as well as for one with two.
    EXPECT_EQ(ends, 1);
}

void Normalize(TMemory& m, const TDocObjectTable* objects, Word* flagsOut = nullptr,
               std::vector<TShapePlacement>* placementsOut = nullptr) {
    // Starts from 0 on each call, so pfNormalized is unset and the full pass runs even on a stream
    // already in normal form. The tests that normalise twice depend on this.
    Word flags = 0;
    std::vector<TShapePlacement> placements;
    TContentStream::Normalize(m, flags, objects, placements);
    EXPECT_TRUE(flags & pfNormalized);
    // Overwrites the caller's value instead of adding to it, so one variable can serve several
    // streams in turn.
    if (flagsOut) *flagsOut = flags;
    if (placementsOut) *placementsOut = placements;
}

// Gives a tag as a string, so that a case can be spelled out by joining: "a" + Tag(23, 2) is 1 + 8
// = 9 bytes, the letter and the paragraph end.
std::string Tag(Word code, LongWord value) {
    TStreamBuilder b;
    b.Tag(code, value);
    return b.Bytes();
}

TEST(ContentStream, WalksForwardAndBackwardToTheSameItems) {
    TStreamBuilder b;
    // The sizes are 2 + 8 + 1 + 8 = 19 bytes, which puts the items at 0, 2, 10 and 11.
    b.Text("ab").Attr(csBold, 1).Text("c").ParEnd();
    TContentStream s(b.m);

    std::vector<std::pair<Integer, Integer>> forward;  // offset, length
    TContentItem it;
    for (Integer p = 0; s.ItemAt(p, it); p += it.Length) forward.push_back({it.Offset, it.Length});
    ASSERT_EQ(forward, (std::vector<std::pair<Integer, Integer>>{{0, 2}, {2, 8}, {10, 1}, {11, 8}}));

    std::vector<std::pair<Integer, Integer>> backward;
    // PreviousItemStart takes the offset where an item ends, which is also where the next one
    // starts. Inserting at the front puts the items found from the end into stream order.
    for (Integer p = s.Size(); p > 0;) {
        Integer start = s.PreviousItemStart(p);
        backward.insert(backward.begin(), {start, p - start});
        p = start;
    }
    EXPECT_EQ(backward, forward);

    ASSERT_TRUE(s.ItemAt(2, it));
    EXPECT_TRUE(it.IsTag);
    EXPECT_EQ(it.Code, csBold);
    EXPECT_EQ(it.Value, 1u);
    EXPECT_EQ(s.CharacterCount(), 4);
    EXPECT_EQ(StreamCodes(b.m), (std::vector<Byte>{'a', 'b', 'c', ccParEnd}));
}

TEST(ContentStream, BackwardWalkOverRunsBetweenTags) {
    TStreamBuilder b;
    // The italic tag fills 0 to 8, "hello" 8 to 13, the UTF-16 tag 13 to 21, "x" 21 to 22 and the
    // paragraph end 22 to 30.
    b.Attr(csItalic, 1).Text("hello").Tag(tcWideChar, 0x263A).Text("x").ParEnd();
    TContentStream s(b.m);
    EXPECT_EQ(s.PreviousItemStart(s.Size()), s.Size() - 8);
    EXPECT_EQ(s.PreviousItemStart(s.Size() - 8), s.Size() - 9);   // "x"
    EXPECT_EQ(s.PreviousItemStart(s.Size() - 9), s.Size() - 17);  // the UTF-16 tag
    EXPECT_EQ(s.PreviousItemStart(13), 8);                        // "hello"
    EXPECT_EQ(s.PreviousItemStart(8), 0);
}

TEST(ContentStream, OffsetOfChar) {
    TStreamBuilder b;
    // Two attribute tags fill 0 to 16, "ab" 16 to 18, an attribute and a marker 18 to 34, "cd" 34
    // to 36 and the paragraph end 36 to 44. The index counts characters only, so there are five.
    b.Attr(csBold, 1).Attr(csItalic, 1).Text("ab").Attr(csBold, 0).Tag(tcOpenObject, 0).Text("cd").ParEnd();
    TContentStream s(b.m);
    Integer count = s.CharacterCount();
    ASSERT_EQ(count, 5);
    struct {
        Integer index, offset;
    } cases[] = {
        {0, 16},   // past the leading attribute tags
        {1, 17},
        {2, 34},   // past the attribute and marker tags before "c"
        {3, 35},
        {4, 36},   // the paragraph end
        {5, 36},   // past the end: clamped to the last character
        {99, 36},
        {-3, 16},  // below 0: clamped to the first
    };
    for (auto c : cases) EXPECT_EQ(s.OffsetOfChar(c.index, count), c.offset) << "index " << c.index;
}

TEST(ContentStream, DecodeUnicodeOfTagsAndRuns) {
    TStreamBuilder b;
    b.Text("A").Tag(tcSpecialChar, ccTab).Tag(tcWideChar, 0x20AC).Text("\x80")
        .Tag(tcShape, 0).Tag(tcCellEnd, 0).Attr(csBold, 1).Tag(tcOpenObject, 7).Text("z").ParEnd();
    TContentStream s(b.m);
    // DecodeUnicode writes one UTF-16 unit per character, so the buffer must have CharacterCount
    // units beforehand. A '#' left in the result would show a unit that was not written.
    std::u16string out(size_t(s.CharacterCount()), u'#');
    s.DecodeUnicode(out.data());
    // The UTF-16 tag and the byte 0x80 both give the euro sign, the shape gives 10 and the cell
    // end 4. The bold tag and the marker give no unit, which leaves eight.
    EXPECT_EQ(out, (std::u16string{u'A', 9, 0x20AC, 0x20AC, 10, 4, u'z', 2}));
}

TEST(ContentStream, SectionBreakFoundPastClosingMarkers) {
    TDocObjectTable objects;
    TDocObject section(TDocObjectKind::Section);
    TField bookmark(fkBookmark, 0);
    objects.Add(&section);
    objects.Add(&bookmark);

    TStreamBuilder withBreak;
    // Two closing markers follow the break, so looking at the last item alone, or stepping back
    // just once, would miss it.
    withBreak.Open(bookmark).Text("x").Tag(tcSectionBreak, section.Handle()).Close(bookmark).Close(bookmark);
    EXPECT_EQ(TContentStream(withBreak.m).GetSectionBreak(&objects), &section);

    TStreamBuilder plain;
    plain.Text("x").ParEnd().Close(bookmark);
    EXPECT_EQ(TContentStream(plain.m).GetSectionBreak(&objects), nullptr);

    // A section break whose value names no section, or an object of another
    // kind, gives none.
    TStreamBuilder wrongKind;
    wrongKind.Text("x").Tag(tcSectionBreak, bookmark.Handle());
    EXPECT_EQ(TContentStream(wrongKind.m).GetSectionBreak(&objects), nullptr);
    TStreamBuilder stale;
    stale.Text("x").Tag(tcSectionBreak, 0x12345678);
    EXPECT_EQ(TContentStream(stale.m).GetSectionBreak(&objects), nullptr);

    TStreamBuilder onlyMarkers;
    // With no character in the stream, the search back over markers reaches the start and must end
    // there.
    onlyMarkers.Close(bookmark);
    EXPECT_EQ(TContentStream(onlyMarkers.m).GetSectionBreak(&objects), nullptr);
}

TEST(ContentStream, CodeArrayQueries) {
    const Byte breaks[] = {ccPageBreak, ccColumnBreak, 'a', ccParEnd};
    EXPECT_TRUE(TContentStream::OnlyBreaksBefore(breaks, 4, 0));
    // The code at the index itself does not count: 'a' stands at 2, yet only the breaks at 0 and 1
    // decide.
    EXPECT_TRUE(TContentStream::OnlyBreaksBefore(breaks, 4, 2));
    EXPECT_FALSE(TContentStream::OnlyBreaksBefore(breaks, 4, 3));
    EXPECT_FALSE(TContentStream::HasAutoNoteMark(breaks, 4));
    const Byte note[] = {'a', ccAutoNoteMark, ccParEnd};
    EXPECT_TRUE(TContentStream::HasAutoNoteMark(note, 3));
}

TEST(ContentStream, SymbolCharIndexesInsideSymbolFields) {
    TDocObjectTable objects;
    TField symbol(fkField, ftSYMBOL), other(fkField, ftXE);
    objects.Add(&symbol);
    objects.Add(&other);
    TStreamBuilder b;
    // By index the characters are a 0, b 1, c 2, the tab 3, d 4, the UTF-16 character 5 and the
    // paragraph end 6. Inside the SYMBOL field each one is listed, the tab included; d in the XE
    // field is not, and 5 is listed although no field encloses it.
    b.Text("a").Open(symbol).Text("bc").Tag(tcSpecialChar, ccTab).Close(symbol).Open(other).Text("d")
        .Close(other).Tag(tcWideChar, 0x3042).ParEnd();
    EXPECT_EQ(TContentStream(b.m).GetSymbolCharIndexes(&objects), (std::vector<Integer>{1, 2, 3, 5}));
}

// Normalising: each case gives a stream and its normal form.
TEST(ContentStreamNormalize, AttributeCompaction) {
    // What counts is the value in effect at the last character against the final value before the
    // next one. In the first case bold goes 1, 0, 1 from a default of 0, so one tag of 1 remains;
    // in the second italic ends at 0, where it began, so no tag remains.
    struct TCase {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"two tags of one code between characters keep the later",
         "a" + Tag(csBold, 1) + Tag(csBold, 0) + Tag(csBold, 1) + "b" + Tag(23, 2),
         "a" + Tag(csBold, 1) + "b" + Tag(23, 2)},
        {"a pair that restores the previous value vanishes",
         "a" + Tag(csItalic, 1) + Tag(csItalic, 0) + "b" + Tag(23, 2), "ab" + Tag(23, 2)},
        {"a tag repeating the value in effect vanishes",
         Tag(csBold, 1) + "a" + Tag(csBold, 1) + "b" + Tag(23, 2), Tag(csBold, 1) + "ab" + Tag(23, 2)},
        {"leading tags that repeat the default format vanish",
         Tag(csFont, 0) + Tag(csSize, 24) + Tag(csScale, 100) + "a" + Tag(23, 2), "a" + Tag(23, 2)},
        {"tags of different codes all stay",
         "a" + Tag(csBold, 1) + Tag(csSize, 30) + "b" + Tag(23, 2),
         "a" + Tag(csBold, 1) + Tag(csSize, 30) + "b" + Tag(23, 2)},
        {"a change at a character tag counts as at a character",
         Tag(csBold, 1) + Tag(23, 9) + Tag(csBold, 0) + Tag(24, 0x263A) + Tag(23, 2),
         Tag(csBold, 1) + Tag(23, 9) + Tag(csBold, 0) + Tag(24, 0x263A) + Tag(23, 2)},
        {"attribute tags after the paragraph end go",
         "a" + Tag(23, 2) + Tag(csBold, 1) + Tag(csItalic, 1), "a" + Tag(23, 2)},
        {"a stream of exactly one tag is left alone", Tag(csBold, 1), Tag(csBold, 1)},
        {"the undefined value is kept like any other",
         Tag(csSize, 0x80000000) + "a" + Tag(23, 2), Tag(csSize, 0x80000000) + "a" + Tag(23, 2)},
    };
    for (const TCase& c : cases) {
        TMemory m;
        m.AppendString(c.in);
        Normalize(m, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Data()), m.Size()), c.out) << c.name;
    }
}

TEST(ContentStreamNormalize, MarkerOrdering) {
    TDocObjectTable objects;
    TField bookmark(fkBookmark, 0), note(fkNoteText, 0), ref(fkNoteReference, 0), xe(fkField, ftXE),
        hyperlink(fkField, 88), bookmark2(fkBookmark, 0), xe2(fkField, ftXE);
    for (TField* f : {&bookmark, &note, &ref, &xe, &hyperlink, &bookmark2, &xe2}) objects.Add(f);
    auto open = [](const TField& f) { return Tag(tcOpenObject, f.Handle()); };
    auto close = [](const TField& f) { return Tag(tcCloseObject, f.Handle()); };
    // Markers change places only within the gap between two characters. In the hyperlink case both
    // gaps are reordered: the note mark opens first and so closes last, which keeps the pairs
    // nested.
    struct TCase {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"markers stand before the attribute tags of the next character",
         "a" + Tag(csBold, 1) + open(bookmark) + "b" + close(bookmark) + Tag(23, 2),
         "a" + open(bookmark) + Tag(csBold, 1) + "b" + close(bookmark) + Tag(23, 2)},
        {"a note text opens before a closing bookmark",
         "a" + close(bookmark) + open(note) + "b" + close(note) + Tag(23, 2),
         "a" + open(note) + close(bookmark) + "b" + close(note) + Tag(23, 2)},
        {"a note mark opens before another object opens",
         "a" + open(hyperlink) + open(ref) + "b" + close(ref) + close(hyperlink) + Tag(23, 2),
         "a" + open(ref) + open(hyperlink) + "b" + close(hyperlink) + close(ref) + Tag(23, 2)},
        {"an XE field closes directly after its own opening marker",
         "a" + open(xe) + open(bookmark) + close(bookmark2) + close(xe) + "b" + Tag(23, 2),
         "a" + open(xe) + close(xe) + open(bookmark) + close(bookmark2) + "b" + Tag(23, 2)},
        {"an unknown handle takes part as an object of no known kind",
         "a" + close(note) + Tag(tcCloseObject, 0x7777) + "b" + Tag(23, 2),
         "a" + Tag(tcCloseObject, 0x7777) + close(note) + "b" + Tag(23, 2)},
        {"an opening note text stays before a closing XE field",
         "a" + close(xe) + open(note) + "b" + close(note) + Tag(23, 2),
         "a" + open(note) + close(xe) + "b" + close(note) + Tag(23, 2)},
        {"two closing XE fields keep their order",
         "a" + close(xe) + Tag(tcCloseObject, xe2.Handle()) + "b" + Tag(23, 2),
         "a" + close(xe) + Tag(tcCloseObject, xe2.Handle()) + "b" + Tag(23, 2)},
        {"markers after the paragraph end stay",
         "a" + Tag(23, 2) + close(bookmark) + close(bookmark2), "a" + Tag(23, 2) + close(bookmark) + close(bookmark2)},
    };
    for (const TCase& c : cases) {
        TMemory m;
        m.AppendString(c.in);
        Normalize(m, &objects);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Data()), m.Size()), c.out) << c.name;
        // A second full pass over the result must change nothing; ordering rules that swapped two
        // markers back and forth would show here.
        Normalize(m, &objects);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(m.Data()), m.Size()), c.out) << c.name << ", again";
    }
}

TEST(ContentStreamNormalize, FlagsAndShapePlacements) {
    TDocObjectTable objects;
    TField symbol(fkField, ftSYMBOL), anchor(fkShapeAnchor, 0);
    TDocObject inlineShape(TDocObjectKind::Shape), floating(TDocObjectKind::Shape);
    for (TDocObject* o : std::initializer_list<TDocObject*>{&symbol, &anchor, &inlineShape, &floating})
        objects.Add(o);
    // The markers in the stream name the anchor field, not the shape. This handle leads from the
    // field to the shape that its placement reports.
    anchor.AnchoredShape = floating.Handle();

    struct TCase {
        const char* name;
        std::string in;
        // The flags expected besides pfNormalized. An offset tag of 3 sets pfHasOffset, while one
        // of 0 sets nothing.
        Word flags;
    } cases[] = {
        {"plain text", "ab" + Tag(23, 2), 0},
        {"a UTF-16 character", "a" + Tag(24, 0x3042) + Tag(23, 2), pfNeedsUnicode},
        {"a SYMBOL field", Tag(29, symbol.Handle()) + "a" + Tag(30, symbol.Handle()) + Tag(23, 2),
         pfNeedsUnicode},
        {"a vertical offset", "a" + Tag(csOffset, 3) + "b" + Tag(23, 2), pfHasOffset},
        {"a vertical offset back to 0 before any character", "a" + Tag(csOffset, 0) + "b" + Tag(23, 2), 0},
        {"an inline shape", "a" + Tag(28, inlineShape.Handle()) + Tag(23, 2), pfHasInlineShape},
        {"a shape anchor", "ab" + Tag(29, anchor.Handle()) + Tag(30, anchor.Handle()) + Tag(23, 2),
         pfHasAnchors},
    };
    for (const TCase& c : cases) {
        TMemory m;
        m.AppendString(c.in);
        Word flags = 0;
        Normalize(m, &objects, &flags);
        EXPECT_EQ(flags & ~pfNormalized, c.flags) << c.name;
    }

    TMemory m;
    m.AppendString("a" + Tag(28, inlineShape.Handle()) + "bc" + Tag(29, anchor.Handle()) +
                   Tag(30, anchor.Handle()) + Tag(23, 2));
    std::vector<TShapePlacement> placements;
    Normalize(m, &objects, nullptr, &placements);
    // The characters are a 0, the inline shape 1, b 2, c 3 and the paragraph end 4. The inline
    // shape has an index of its own; the anchor's markers take none, so the floating shape gets
    // the index of the character that follows, 4. An AnchorField of 0 marks the inline one.
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].Shape, inlineShape.Handle());
    EXPECT_EQ(placements[0].CharIndex, 1);
    EXPECT_EQ(placements[0].AnchorField, 0u);
    EXPECT_EQ(placements[1].Shape, floating.Handle());
    EXPECT_EQ(placements[1].CharIndex, 4);
    EXPECT_EQ(placements[1].AnchorField, anchor.Handle());
}

TEST(ContentStreamNormalize, ANormalisedStreamIsLeftAlone) {
    TMemory m;
    // The bold tag repeats the default, so a real pass would drop it and shrink the stream from 8
    // + 1 + 8 = 17 bytes to 9. The size thus tells whether the pass ran.
    m.AppendString(Tag(csBold, 0) + "a" + Tag(23, 2));
    Word flags = pfNormalized | pfUnicodeValid;
    std::vector<TShapePlacement> placements;
    TContentStream::Normalize(m, flags, nullptr, placements);
    EXPECT_EQ(m.Size(), 17);
    EXPECT_EQ(flags, pfNormalized | pfUnicodeValid);

    // Without the flag the caches it guards become stale.
    flags = pfUnicodeValid | pfWordListValid | 0x0001;
    TContentStream::Normalize(m, flags, nullptr, placements);
    // The two validity bits are gone while 0x0001 is kept, so the caller's flags are updated
    // rather than rebuilt.
    EXPECT_EQ(flags, pfNormalized | 0x0001);
    EXPECT_EQ(m.Size(), 9);
}

// Random streams of runs, characters, attribute tags and markers: the
// normal form decodes to the same characters in the same formats, keeps the
// paragraph's invariants and does not change when normalised again.
TEST(ContentStreamNormalize, RandomStreamsKeepTheirCharactersAndFormats) {
    TDocObjectTable objects;
    // The table is given plain pointers. Holding each field through its own unique_ptr keeps its
    // address fixed while the vector grows.
    std::vector<std::unique_ptr<TField>> fields;
    const Byte kinds[] = {fkField, fkBookmark, fkNoteText, fkNoteReference, fkNoteOwnMark, fkHeaderFooter};
    for (Byte kind : kinds)
        for (Byte type : {Byte(0), Byte(ftXE), Byte(ftSYMBOL)}) {
            fields.push_back(std::make_unique<TField>(kind, type));
            objects.Add(fields.back().get());
        }

    // The seed is fixed so that the case number in a failure message leads to the same stream on
    // the next run.
    std::mt19937 random(20261216);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Few distinct values, so that repeats and restoring pairs are common.
    const Integer values[] = {0, 1, 2, 24, 100, -1, AutoColor, UndefinedAttr};
    const int slots[] = {csFont, csSize, csBold, csItalic, csUnderline, csColor, csScale, csOffset, csLanguage};

    for (int n = 0; n < 5000; ++n) {
        TStreamBuilder b;
        int items = pick(24);
        for (int i = 0; i < items; ++i) {
            switch (pick(6)) {
                case 0: b.Text(std::string(size_t(1 + pick(3)), char('a' + pick(26)))); break;
                case 1:
                // Two of the six draws lead here, so about a third of the items are attribute tags
                // and many stand side by side, where compaction has work to do.
                case 2: b.Attr(slots[pick(9)], values[pick(8)]); break;
                case 3: b.Tag(Word(tcSpecialChar), ccTab); break;
                case 4: b.Tag(Word(tcWideChar), LongWord(0x400 + pick(64))); break;
                // Opening and closing are drawn independently, so a marker may lack its partner or
                // come before it, and Normalize has to cope with both.
                case 5: b.Tag(Word(tcOpenObject + pick(2)), fields[size_t(pick(int(fields.size())))]->Handle()); break;
            }
        }
        b.ParEnd();
        // Adds up to two tags behind the paragraph end. Attribute tags there must disappear, while
        // closing markers may stay.
        for (int i = pick(3); i > 0; --i) {
            if (pick(2))
                b.Attr(slots[pick(9)], values[pick(8)]);
            else
                b.Tag(tcCloseObject, fields[size_t(pick(int(fields.size())))]->Handle());
        }

        // Both lists must be taken before Normalize, which rewrites b.m in place.
        std::vector<TFormattedChar> before = FormattedChars(b.m);
        std::vector<Byte> codes = StreamCodes(b.m);
        Normalize(b.m, &objects);
        std::string once = b.Bytes();
        SCOPED_TRACE("case " + std::to_string(n));
        ASSERT_EQ(FormattedChars(b.m), before);
        ASSERT_EQ(StreamCodes(b.m), codes);
        ASSERT_EQ(TContentStream(b.m).CharacterCount(), Integer(codes.size()));
        ExpectWellFormed(b.m);

        // Between two characters at most one tag of each attribute, and none
        // that repeats the value in effect.
        TCharFormat f = DefaultCharFormat;
        Cardinal seen = 0;
        TContentStream s(b.m);
        TContentItem it;
        for (Integer p = 0; s.ItemAt(p, it); p += it.Length) {
            // Only a character starts a new gap. A marker does not reset the mask, so tags of one
            // attribute on both sides of a marker still count as two.
            if (!it.IsTag || (it.Code >= tcSpecialChar && it.Code <= tcShape)) {
                seen = 0;
            } else if (it.Code <= tcLastAttribute) {
                ASSERT_FALSE(seen >> it.Code & 1) << "two tags of code " << int(it.Code);
                // f holds the value in effect, the default before the first tag, so even a leading
                // csSize of 24 would fail here.
                ASSERT_NE(f[it.Code], Integer(it.Value)) << "a tag repeating code " << int(it.Code);
                seen |= 1u << it.Code;
                f[it.Code] = Integer(it.Value);
            }
        }

        Normalize(b.m, &objects);
        ASSERT_EQ(b.Bytes(), once);
    }
}

// A stream cut inside a tag (damaged input) is walked to its end without
// reading past it.
TEST(ContentStream, TagCutShortReadsAsARun) {
    // Between 1 and 7 bytes of the 8-byte tag are left. With a cut of 3 the stream has 5 bytes,
    // which count as five characters, the last at offset 4.
    for (int cut = 1; cut < 8; ++cut) {
        TStreamBuilder b;
        b.Text("ab").Attr(csBold, 1);
        b.m.SetSize(2 + cut);
        TContentStream s(b.m);
        TContentItem it;
        ASSERT_TRUE(s.ItemAt(2, it));
        EXPECT_FALSE(it.IsTag);
        EXPECT_EQ(it.Offset + it.Length, b.m.Size());
        EXPECT_EQ(s.CharacterCount(), 2 + cut);
        EXPECT_EQ(s.OffsetOfChar(99, s.CharacterCount()), 1 + cut);

        Word flags = 0;
        std::vector<TShapePlacement> placements;
        TContentStream::Normalize(b.m, flags, nullptr, placements);
        // The remains of the tag are kept byte for byte in number; normalising does not drop them.
        EXPECT_EQ(b.m.Size(), 2 + cut);
    }
}

class ContentStreamFonts : public testing::Test {
protected:
    void SetUp() override { FontManager = &Fonts; }
    // The pointer must be cleared before the fixture is destroyed, since Fonts goes with it.
    void TearDown() override { FontManager = nullptr; }

    std::u16string Decode(const TMemory& m) {
        TContentStream s(m);
        std::u16string out(size_t(s.CharacterCount()), u'#');
        s.DecodeUnicode(out.data());
        return out;
    }

    // GoogleTest builds a new fixture for each test, so font indexes handed out in one test do not
    // carry over to the next.
    TFontManager Fonts{ANSI_CHARSET};
};

TEST_F(ContentStreamFonts, RunsDecodeInTheCodePageOfTheirFont) {
    struct TCase {
        const char* name;
        Integer charset;
        // Bytes in the code page of the charset. The Japanese literal is written in two pieces
        // because the A would otherwise be read as a further digit of the \xA0 escape.
        std::string run;
        std::u16string units;
    } cases[] = {
        {"western", ANSI_CHARSET, "\xC0\x80", u"\u00C0\u20AC"},
        {"Cyrillic", RUSSIAN_CHARSET, "\xC0\xE1", u"\u0410\u0431"},
        {"Greek", GREEK_CHARSET, "\xE1", u"\u03B1"},
        {"Thai", THAI_CHARSET, "\xA1", u"\u0E01"},
        // A double-byte character stays two characters: its second unit is
        // an invisible filler.
        {"Japanese", SHIFTJIS_CHARSET, "\x82\xA0" "A", u"\u3042\u2060A"},
        {"simplified Chinese", GB2312_CHARSET, "\xC4\xE3", u"\u4F60\u2060"},
        {"symbol font", SYMBOL_CHARSET, "\xC0", u"\u00C0"},
    };
    for (const TCase& c : cases) {
        // Apart from the symbol font, the cases ask for the same face name, so the charset alone
        // makes the decoding differ.
        Integer font = c.charset == SYMBOL_CHARSET ? Fonts.SymbolIndex()
                                                   : Fonts.GetFontIndex("Arial", c.charset, false);
        TStreamBuilder b;
        // "a" precedes the font tag and "z" follows the return to font 0, so neither may be
        // affected by the font of the run. The UTF-16 tag stands under that font and must still
        // decode to its own value.
        b.Text("a").Attr(csFont, font).Text(c.run).Tag(tcWideChar, 0x263A).Attr(csFont, 0).Text("z").ParEnd();
        EXPECT_EQ(Decode(b.m), u"a" + c.units + u"\u263Az\u0002") << c.name;
    }
}

TEST_F(ContentStreamFonts, SymbolFontRunsNeedTheUnicodePath) {
    TStreamBuilder b;
    b.Text("ab").Attr(csFont, Fonts.SymbolIndex()).Text("cd").Attr(csFont, 0).Text("e").ParEnd();
    // Without an object table no field can be found, so indexes 2 and 3 come from the font alone;
    // "e" at 4 is back in font 0.
    EXPECT_EQ(TContentStream(b.m).GetSymbolCharIndexes(nullptr), (std::vector<Integer>{2, 3}));
    Word flags = 0;
    Normalize(b.m, nullptr, &flags);
    EXPECT_TRUE(flags & pfNeedsUnicode);

    TStreamBuilder cyrillic;
    cyrillic.Attr(csFont, Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false)).Text("\xC0").ParEnd();
    Normalize(cyrillic.m, nullptr, &flags);
    // A byte above 0x7F does not by itself call for the flag: the Cyrillic font leaves it unset,
    // unlike the symbol font above.
    EXPECT_FALSE(flags & pfNeedsUnicode);
}

}  // namespace
