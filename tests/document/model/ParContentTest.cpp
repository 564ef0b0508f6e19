// The paragraph's own view of its content stream: normal form on demand,
// the UTF-16 copy, offsets of characters and the code-array queries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace {

constexpr Word kBoldSlot = 2;

// A paragraph of its own, handed back to the pool at the end of the test.
struct TParFixture {
    TPar* par = AcquirePar(nullptr);
    ~TParFixture() { ReleasePar(par); }

    TParFixture& Text(const std::string& s) {
        par->Content.AppendString(s);
        for (char c : s) par->Codes.AppendByte(Byte(c));
        return *this;
    }
    TParFixture& Attr(Word slot, LongWord value) {
        AppendContentTag(par->Content, slot, value);
        return *this;
    }
    TParFixture& Special(Byte code) {
        AppendContentTag(par->Content, tcSpecialChar, code);
        par->Codes.AppendByte(code);
        return *this;
    }
    TParFixture& Wide(WideChar c) {
        AppendContentTag(par->Content, tcWideChar, c);
        par->Codes.AppendByte(ccWideChar);
        return *this;
    }
    std::u16string Unicode() const {
        const auto* p = reinterpret_cast<const char16_t*>(par->UnicodeText->Data());
        return std::u16string(p, p + par->UnicodeText->Size() / 2);
    }
};

TEST(ParContent, UnicodeCopyFollowsTheNormalisedStreamAndIsCached) {
    TParFixture f;
    f.Attr(kBoldSlot, 1).Text("ab").Attr(kBoldSlot, 0).Attr(kBoldSlot, 1).Text("c").Wide(0x0416).Special(ccParEnd);

    f.par->BuildUnicodeText();
    EXPECT_EQ(f.Unicode(), std::u16string(u"abc\u0416") + char16_t(ccParEnd));
    EXPECT_TRUE(f.par->Flags & pfNormalized);
    EXPECT_TRUE(f.par->Flags & pfUnicodeValid);
    // The bold-off/bold-on pair between "b" and "c" restored the value in
    // effect, so normalising dropped it: one leading tag, "abc", two tags.
    EXPECT_EQ(f.par->Content.Size(), 8 + 3 + 8 + 8);

    // A valid copy is not rebuilt; a writer clears the flag to get a new one.
    f.par->Content.Data()[f.par->StreamOffsetOfChar(0)] = 'X';
    f.par->BuildUnicodeText();
    EXPECT_EQ(f.Unicode()[0], u'a');
    f.par->Flags &= ~pfUnicodeValid;
    f.par->BuildUnicodeText();
    EXPECT_EQ(f.Unicode()[0], u'X');
}

TEST(ParContent, OffsetOfCharSkipsLeadingTagsAndClamps) {
    TParFixture f;
    f.Attr(kBoldSlot, 1).Text("ab").Special(ccTab).Text("c").Special(ccParEnd);
    struct Case {
        Integer index;
        Integer offset;
    };
    const Case cases[] = {
        {0, 8}, {1, 9}, {2, 10}, {3, 18}, {4, 19}, {99, 19}, {-5, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(f.par->StreamOffsetOfChar(c.index), c.offset) << c.index;
}

TEST(ParContent, SymbolIndexesNameTheUtf16Characters) {
    TParFixture plain;
    plain.Text("abc").Special(ccParEnd);
    EXPECT_TRUE(plain.par->GetSymbolCharIndexes().empty());

    TParFixture mixed;
    mixed.Text("a").Wide(0x263A).Text("b").Wide(0x2603).Special(ccParEnd);
    EXPECT_EQ(mixed.par->GetSymbolCharIndexes(), (std::vector<Integer>{1, 3}));
}

TEST(ParContent, CodeArrayQueries) {
    TParFixture breaks;
    breaks.Special(ccPageBreak).Special(ccColumnBreak).Text("x").Special(ccParEnd);
    EXPECT_TRUE(breaks.par->OnlyBreaksBefore(0));
    EXPECT_TRUE(breaks.par->OnlyBreaksBefore(2));
    EXPECT_FALSE(breaks.par->OnlyBreaksBefore(3));
    EXPECT_FALSE(breaks.par->HasAutoNoteMark());

    TParFixture note;
    note.Text("n").Special(ccAutoNoteMark).Special(ccParEnd);
    EXPECT_TRUE(note.par->HasAutoNoteMark());
}

TEST(ParContent, PlainParagraphEndsNoSection) {
    TParFixture f;
    f.Text("end").Special(ccParEnd);
    EXPECT_EQ(f.par->GetSectionBreak(), nullptr);
}

}  // namespace
