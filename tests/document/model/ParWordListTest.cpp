// The paragraph's cached list of words and phrases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace {

// One row of the word list flattened for comparison. The key and sentence come from Words, the
// other fields from the packed WordRecords entry at the same index, and the defaulted equality
// lets a test compare a whole vector at once.
struct TEntry {
    std::string key;
    Integer sentence, start, end;
    int number, phrase;
    bool operator==(const TEntry&) const = default;
};

// GoogleTest finds this operator when a comparison fails, so a mismatch prints readable rows
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TEntry& e) {
    return os << "{\"" << e.key << "\", s" << e.sentence << ", " << e.start << ".." << e.end << ", n" << e.number
              << ", p" << e.phrase << "}";
}

// A headless document whose only paragraph holds text (bytes below 0x20
// stand for special characters) and the paragraph mark.
struct TWordDoc {
    TDoc doc{true};
    TPar* par = doc.Par(0);
    // A negative language writes no language tag. Otherwise the tag goes in ahead of the text, so
    // that it applies from the first character on.
    explicit TWordDoc(const std::string& text, Integer language = -1) {
        if (language >= 0) AppendContentTag(par->Content, csLanguage, LongWord(language));
        for (char ch : text) {
            Byte c = Byte(ch);
            // Content takes a whole tag for a special character while Codes takes one byte for
            // every character, so the two buffers differ in length as soon as a tag is present.
            if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
            else par->Content.AppendByte(c);
            par->Codes.AppendByte(c);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
    }
    std::vector<TEntry> Build(Integer parIndex = 0) {
        par->BuildWordList(parIndex);
        std::vector<TEntry> out;
        // WordRecords is a plain byte buffer of records parallel to Words. The size check below
        // ties the two counts together, because the loop uses one index for both.
        auto* records = reinterpret_cast<const TWordRecord*>(par->WordRecords.Data());
        EXPECT_EQ(par->WordRecords.Size(), par->Words->Count() * Integer(sizeof(TWordRecord)));
        for (Integer i = 0; i < par->Words->Count(); ++i) {
            EXPECT_EQ(records[i].Par, parIndex);
            // The sentence number travels in the object slot of the string list as an integer cast
            // to a pointer, not as an address.
            out.push_back(TEntry{par->Words->Get(i), Integer(reinterpret_cast<intptr_t>(par->Words->GetObject(i))),
                                 records[i].Start, records[i].End, records[i].Number, records[i].Phrase});
        }
        return out;
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const TEntry& e : Build()) keys.push_back(e.key);
        return keys;
    }
};

TEST(ParWordList, EmptyParagraphHasEmptyLists) {
    // Even with no text the paragraph still holds its paragraph mark, which must not yield a word.
    TWordDoc d("");
    EXPECT_TRUE(d.Build().empty());
    EXPECT_EQ(d.par->WordIndex->Count(), 0);
}

TEST(ParWordList, NumbersStayOneWord) {
    TWordDoc d("3.14 apples.");
    // End is exclusive: "apples" covers 5..11 and the full stop sits at 11. A phrase takes the
    // number flag from its first word, so "3.14 apples" has it and "apples" does not.
    std::vector<TEntry> want = {
        {"3.14", 0, 0, 4, 1, 0},
        {"3.14 apples", 0, 0, 11, 1, 1},
        {"apples", 0, 5, 11, 0, 0},
    };
    EXPECT_EQ(d.Build(), want);
}

TEST(ParWordList, HyphenatedWordsStartNoPhraseAtTheSecondHalf) {
    TWordDoc d("well-known text.");
    // "known" gets its own entry at 5..10, but "known text" is missing: phrases run on from "well"
    // and not from the half after the hyphen.
    std::vector<TEntry> want = {
        {"well", 0, 0, 4, 0, 0},
        {"well-known", 0, 0, 10, 0, 1},
        {"well-known text", 0, 0, 15, 0, 1},
        {"known", 0, 5, 10, 0, 0},
        {"text", 0, 11, 15, 0, 0},
    };
    EXPECT_EQ(d.Build(), want);
}

TEST(ParWordList, SentencesQuotesAndBrackets) {
    // Phrases stop at a quote or a bracket; the second sentence counts on.
    struct Case {
        // Entries are ordered by starting word, then by length. Five words in one sentence
        // therefore give 5+4+3+2+1 = 15 keys, as in the row of numbers. The English possessive
        // ending is dropped, and the ampersand leaves an empty key that the phrase around it
        // skips.
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"Red car. Blue sky.", {"Red", "Red car", "car", "Blue", "Blue sky", "sky"}},
        {"a \"b c\" d.", {"a", "b", "b c", "c", "d"}},
        {"a (b) c.", {"a", "b", "c"}},
        {"1,000 and 10:30 or 1/2.",
         {"1,000", "1,000 and", "1,000 and 10:30", "1,000 and 10:30 or", "1,000 and 10:30 or 1/2", "and",
          "and 10:30", "and 10:30 or", "and 10:30 or 1/2", "10:30", "10:30 or", "10:30 or 1/2", "or", "or 1/2",
          "1/2"}},
        {"it's Tom's.", {"it", "it Tom", "Tom"}},
        {"Tom & Jerry.", {"Tom", "Tom Jerry", "", "Jerry"}},
    };
    for (const Case& c : cases) {
        TWordDoc d(c.text, 1033);
        EXPECT_EQ(d.Keys(), c.keys) << c.text;
    }
    TWordDoc d("Red car. Blue sky.");
    std::vector<TEntry> entries = d.Build();
    ASSERT_EQ(entries.size(), 6u);
    // Entry 2 is "car", the last of the first sentence, and entry 3 is "Blue", whose offset 9
    // counts from the start of the paragraph and not of its sentence.
    EXPECT_EQ(entries[2].sentence, 0);
    EXPECT_EQ(entries[3].sentence, 1);
    EXPECT_EQ(entries[3].start, 9);
}

TEST(ParWordList, PhrasesSpanAtMostThirtyThreeWords) {
    std::string text;
    // Forty words and the closing "end" make 41, enough to run past the limit from the first word.
    // Words in a key are joined by single spaces, so spaces plus one gives the word count below.
    for (int i = 0; i < 40; ++i) text += "w ";
    text += "end.";
    TWordDoc d(text);
    Integer longest = 0;
    for (const TEntry& e : d.Build())
        if (e.start == 0) longest = std::max<Integer>(longest, Integer(std::count(e.key.begin(), e.key.end(), ' ')) + 1);
    EXPECT_EQ(longest, 33);
}

TEST(ParWordList, AddressesAndUnproofedTextGiveNoKeys) {
    TWordDoc web("see www.example.com now.");
    std::vector<std::string> keys = web.Keys();
    // Fatal on purpose, since the lines after it read the first and last key. The address keeps
    // its places in the list, but with empty keys.
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(keys[0], "see");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), ""), 3);
    EXPECT_EQ(keys.back(), "now");

    // Text tagged 1024 yields no entries at all, unlike the address above, which yields empty
    // ones.
    TWordDoc none("no proofing here.", 1024);
    EXPECT_TRUE(none.Build().empty());
}

TEST(ParWordList, CachedUntilTheTextChanges) {
    TWordDoc d("one two.");
    ASSERT_EQ(d.Build(0).size(), 3u);
    EXPECT_TRUE(d.par->Flags & pfWordListValid);
    // Without a text change only the paragraph index is rewritten.
    d.par->Content.Data()[0] = 'x';
    std::vector<TEntry> again = d.Build(7);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].key, "one");
    // The index holds the same keys sorted, each with its place in the list.
    ASSERT_EQ(d.par->WordIndex->Count(), 3);
    for (Integer i = 0; i < 3; ++i) {
        Integer at = Integer(reinterpret_cast<intptr_t>(d.par->WordIndex->GetObject(i)));
        EXPECT_EQ(d.par->WordIndex->Get(i), d.par->Words->Get(at));
    }
    // Clearing the flag forces a rebuild. Codes still holds the old 'o', so "xne" shows that keys
    // are read from Content.
    d.par->Flags &= Word(~pfWordListValid);
    EXPECT_EQ(d.Build(0)[0].key, "xne");
}

TEST(ParWordList, DelimiterTestFollowsTheLanguage) {
    // The second argument is the character's position, 1 here and 2 in "it's". The same apostrophe
    // splits words under French (1036) and not under English (1033).
    TWordDoc french("l'eau", 1036);
    EXPECT_TRUE(french.par->IsWordDelimiterAt('\'', 1));
    EXPECT_TRUE(french.par->IsWordDelimiterAt(' ', 1));
    EXPECT_FALSE(french.par->IsWordDelimiterAt('e', 1));
    // The acute accent serves as an apostrophe where the code pages agree.
    EXPECT_TRUE(french.par->IsWordDelimiterAt(0xB4, 1));
    TWordDoc english("it's", 1033);
    EXPECT_FALSE(english.par->IsWordDelimiterAt('\'', 2));
    EXPECT_EQ(french.Keys(), (std::vector<std::string>{"l", "l'eau", "eau"}));
}

}  // namespace
