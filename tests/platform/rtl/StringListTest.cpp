/*
 * Checks TStringList, a list of strings that each carry an object pointer or a small integer in
 * its place. The tests compare whole contents after each group of calls, unsorted first and then
 * sorted, where the list itself picks the position and a duplicates policy decides on equal
 * entries. The rest covers the text forms: lines, comma text, files and streams, mostly by
 * writing, reading back and comparing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringList.h"
#include "tests/common/Sandbox.h"

using qrv::test::ReadWholeFile;

namespace {

// Copies the entries through the TStrings base into a vector, so one comparison covers count,
// order and contents.
std::vector<std::string> Entries(const TStrings& list) {
    std::vector<std::string> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(StringList, UnsortedKeepsOrderAndObjects) {
    TStringList list;
    int marker = 0;
    list.Add("b");
    list.AddObject("a", &marker);
    list.InsertObject(0, "c", ObjectFromInt(42));
    EXPECT_EQ(Entries(list), (Lines{"c", "b", "a"}));
    EXPECT_EQ(IntFromObject(list.GetObject(0)), 42);
    EXPECT_EQ(list.GetObject(2), &marker);
    EXPECT_EQ(list.IndexOfObject(&marker), 2);
    // Moving or exchanging an entry must take its object along, which the marker's index shows
    // after each step.
    list.Move(2, 0);
    EXPECT_EQ(Entries(list), (Lines{"a", "c", "b"}));
    EXPECT_EQ(list.GetObject(0), &marker);
    list.Exchange(0, 1);
    EXPECT_EQ(Entries(list), (Lines{"c", "a", "b"}));
    EXPECT_EQ(list.GetObject(1), &marker);
    list.Delete(1);
    EXPECT_EQ(Entries(list), (Lines{"c", "b"}));
    EXPECT_EQ(list.IndexOf("B"), 1);  // without case by default
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("B"), -1);
    EXPECT_THROW(list.Get(2), EStringListError);
    // The list holds two entries, so index 3 lies beyond even the place just after the last one.
    EXPECT_THROW(list.Insert(3, "x"), EStringListError);
}

TEST(StringList, SortedAddsFindsAndHandlesDuplicates) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
    // Without case "apple" equals "Apple": ignored by default.
    EXPECT_EQ(Entries(list), (Lines{"Apple", "fig", "pear"}));
    Integer index = -1;
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 1);
    // When nothing matches, index receives the place where the text would be inserted: "grape"
    // belongs between "fig" at 1 and "pear" at 2.
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);

    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("FIG"), EStringListError);
    list.SetDuplicates(dupAccept);
    const Integer at = list.AddObject("FIG", ObjectFromInt(2));
    EXPECT_EQ(at, 2);  // after the equal entry
    EXPECT_EQ(Entries(list), (Lines{"Apple", "fig", "FIG", "pear"}));
    EXPECT_TRUE(list.Find("fig", index));
    EXPECT_EQ(index, 1);  // the first equal entry

    // A sorted list refuses calls that name a position, since they could break the order that Find
    // relies on. The unchanged count afterwards shows that nothing was added.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
    EXPECT_THROW(list.Move(0, 1), EStringListError);
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, SortingTurnedOnLaterAndCaseChangesResort) {
    TStringList list;
    // The first character's code travels as the object, so a sort that moved strings without their
    // objects would be caught.
    for (const char* s : {"b", "C", "a", "B"}) list.AddObject(s, ObjectFromInt(s[0]));
    list.SetSorted(true);
    EXPECT_EQ(Entries(list), (Lines{"a", "b", "B", "C"}));  // equal entries keep their order
    EXPECT_EQ(IntFromObject(list.GetObject(3)), 'C');
    list.SetCaseSensitive(true);
    // Changing case sensitivity must sort again. The order of "b" and "B" is left to the locale,
    // so the test asks for strictly rising neighbours and not for a fixed list.
    for (Integer i = 1; i < list.Count(); ++i) EXPECT_LT(LocaleCompare(list[i - 1], list[i], true), 0);
    Integer index = 0;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(list[index], "B");
    EXPECT_TRUE(list.Find("b", index));
    EXPECT_EQ(list[index], "b");
}

TEST(StringList, TextSplitsAtAnyLineEndAndJoinsWithCrLf) {
    struct Case {
        const char* text;
        Lines entries;
    };
    // A line end closes a line and does not open another, so "a\r\n" is one entry. "\r\n" counts
    // as one end, but "\n\r" is two, which gives the empty second entry.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add("old");
        list.SetText(c.text);
        EXPECT_EQ(Entries(list), c.entries) << "text: " << testing::PrintToString(c.text);
    }
    TStringList zeroEnds;
    // The length is passed because a plain literal would stop at the zero byte; SetText itself is
    // what must stop there, dropping "c".
    zeroEnds.SetText(std::string("a\nb\0c", 5));
    EXPECT_EQ(Entries(zeroEnds), (Lines{"a", "b"}));

    TStringList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("one");
    // Text puts CR LF between entries and none after the last, unlike the saved file further down.
    EXPECT_EQ(list.Text(), "one");
    list.Add("");
    list.Add("three");
    EXPECT_EQ(list.Text(), "one\r\n\r\nthree");
}

TEST(StringList, SortedTextLoadsAsIfAddedOneByOne) {
    // Holds repeats both exact and differing in case. Accepting duplicates gives a, a, A, b, B, c,
    // pear; ignoring them keeps the first spelling of each: a, b, c, pear.
    const char* text = "pear\nb\na\nB\nc\na\nA";
    for (TDuplicates policy : {dupIgnore, dupAccept}) {
        TStringList loaded, added;
        for (TStringList* list : {&loaded, &added}) {
            list->SetSorted(true);
            list->SetDuplicates(policy);
        }
        loaded.SetText(text);
        TStringList lines;
        lines.SetText(text);
        for (Integer i = 0; i < lines.Count(); ++i) added.Add(lines[i]);
        EXPECT_EQ(Entries(loaded), Entries(added)) << policy;
        EXPECT_TRUE(loaded.Sorted());
    }
    TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(dupError);
    // "B" equals the earlier "b" without case, so the load raises. The list must stay usable, as
    // the next load shows.
    EXPECT_THROW(strict.SetText(text), EStringListError);
    strict.SetText("b\na");
    EXPECT_EQ(Entries(strict), (Lines{"a", "b"}));
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    struct Case {
        Lines entries;
        const char* text;
    };
    // A single empty entry is written as a pair of quotes to tell it from an empty list. In a
    // longer list the comma already marks it, so the fourth row just ends in a comma. Quotes
    // inside an entry are doubled.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b", "c,d", "say \"hi\"", ""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\","},
        {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const auto& e : c.entries) list.Add(e);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(Entries(back), c.entries) << c.text;
    }
}

TEST(StringList, CommaTextReadingSplitsAtBlanksOutsideQuotes) {
    struct Case {
        const char* text;
        Lines entries;
    };
    // Outside quotes a blank separates entries just as a comma does, but blanks around a comma add
    // no empty ones. A trailing comma does add one, and a missing closing quote ends at the end of
    // the text.
    const Case cases[] = {
        {"  a , b ,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"unterminated", {"unterminated"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(Entries(list), c.entries) << c.text;
    }
}

TEST(StringList, FilesHoldOneLinePerEntry) {
    const std::string path = qrv::test::SandboxFile("list.txt");
    TStringList list;
    list.Add("first");
    list.Add("");
    list.Add("caf\xC3\xA9");
    list.SaveToFile(path);
    // Here each entry gets its own line end, the last one included, so an empty last entry would
    // survive a reload.
    EXPECT_EQ(ReadWholeFile(path), "first\r\n\r\ncaf\xC3\xA9\r\n");

    TStringList back;
    back.Add("stale");
    back.LoadFromFile(path);
    EXPECT_EQ(Entries(back), Entries(list));

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary) << "unix\nlines\n";
    back.LoadFromFile(path);
    EXPECT_EQ(Entries(back), (Lines{"unix", "lines"}));

    EXPECT_THROW(back.LoadFromFile(qrv::test::SandboxFile("missing.txt")), EFOpenError);
}

TEST(StringList, StreamsReadFromThePosition) {
    TMemoryStream stream;
    stream.WriteBuffer("skip", 4);
    TStringList list;
    list.Add("x");
    list.Add("y");
    list.SaveToStream(stream);
    // Saving left the position at the end; 4 is just past "skip", where the list's text begins.
    stream.SetPosition(4);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(Entries(back), (Lines{"x", "y"}));
}

TEST(StringList, AssignAndAddStringsCopyObjects) {
    TStringList source;
    source.AddObject("k", ObjectFromInt(7));
    TStringList target;
    target.Add("gone");
    target.Assign(source);
    // Adding a list to itself must stop at the original count, or the loop would chase its own
    // growing end.
    target.AddStrings(target);
    EXPECT_EQ(Entries(target), (Lines{"k", "k"}));
    EXPECT_EQ(IntFromObject(target.GetObject(1)), 7);
}
