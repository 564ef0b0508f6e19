/*
 * Checks the wide string list: capacity growth, splitting and joining text, editing, sorting by
 * locale, and prefix search in wide and narrow lists. Each entry carries an object pointer that
 * the list moves along with the string but does not own. Sorting depends on the list's own locale
 * or, without one, on the user language in the environment, so that test saves and restores the
 * variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/text/WideStringList.h"
#include "platform/text/Locale.h"

namespace {

void Fill(TWideStringList& list, std::initializer_list<const char16_t*> items) {
    for (const char16_t* s : items) list.Add(s);
}

std::vector<WideString> Entries(const TWideStringList& list) {
    std::vector<WideString> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
}

TEST(WideStringListTest, GrowthSteps) {
    // The step depends on the old capacity: 4 up to 8, 16 up to 64, and a quarter above that. So 9
    // grows to 25, 65 to 65 + 16 = 81, and 100 to 125.
    struct TCase {
        Integer from;
        Integer to;
    } cases[] = {{0, 4}, {4, 8}, {8, 12}, {9, 25}, {64, 80}, {65, 81}, {100, 125}};
    for (const auto& c : cases) {
        TWideStringList list;
        // Capacity is set and then filled exactly, so the next Add is the one that has to grow.
        list.SetCapacity(c.from);
        for (Integer i = 0; i < c.from; ++i) list.Add(u"x");
        list.Add(u"y");
        EXPECT_EQ(list.Capacity(), c.to) << c.from;
        EXPECT_EQ(list.Get(c.from), u"y");
    }
}

// CR, LF and CR LF each count as one break, so CR CR leaves an empty entry between. A break at the
// end adds no entry.
TEST(WideStringListTest, TextInAndOut) {
    struct TCase {
        const char16_t* text;
        std::vector<WideString> entries;
    } cases[] = {
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\r", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\rb", {u"a", u"", u"b"}},
        {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        TWideStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Entries(list), c.entries);
    }
    TWideStringList list;
    // The explicit length of 7 carries the zero into the string; built from the pointer alone, it
    // would end there before SetText saw it.
    list.SetText(WideString(u"one\0two", 7));  // a zero ends the text
    EXPECT_EQ(Entries(list), (std::vector<WideString>{u"one"}));
    list.SetText(nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetText(), u"");
    list.Add(u"only");
    EXPECT_EQ(list.GetText(), u"only");
    list.Add(u"two");
    // Breaks go between entries only, with none after the last.
    EXPECT_EQ(list.GetText(), u"only\r\ntwo");
}

TEST(WideStringListTest, EditingKeepsObjects) {
    int a = 1, b = 2, c = 3;
    TWideStringList list;
    list.AddObject(u"a", &a);
    list.AddObject(u"b", &b);
    list.AddObject(u"c", &c);
    // The target is the index after removal: a leaves position 0 and ends at 2, while b and c move
    // up.
    list.Move(0, 2);
    EXPECT_EQ(Entries(list), (std::vector<WideString>{u"b", u"c", u"a"}));
    EXPECT_EQ(list.GetObject(2), &a);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Get(0), u"c");
    EXPECT_EQ(list.GetObject(0), &c);
    list.Insert(1, u"new");
    EXPECT_EQ(Entries(list), (std::vector<WideString>{u"c", u"new", u"b", u"a"}));
    // An inserted entry starts without an object rather than taking over the one of the entry it
    // pushes down.
    EXPECT_EQ(list.GetObject(1), nullptr);
    list.Put(1, u"put");
    list.PutObject(1, &b);
    list.Delete(0);
    EXPECT_EQ(Entries(list), (std::vector<WideString>{u"put", u"b", u"a"}));
    EXPECT_EQ(list.GetObject(0), &b);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear gives back the storage too, not just the entries.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(a + b + c, 6);  // the objects are untouched
}

TEST(WideStringListTest, IndexOfByCase) {
    TWideStringList list;
    Fill(list, {u"xyz", u"abc"});
    EXPECT_EQ(list.IndexOf(u"ABC"), 1);
    // Case is considered at search time, so the switch acts on entries already in the list.
    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOf(u"ABC"), -1);
    EXPECT_EQ(list.IndexOf(u"abc"), 1);
}

TEST(WideStringListTest, SortUsesTheLocaleComparison) {
    int tag = 0;
    TWideStringList list;
    Fill(list, {u"cherry", u"Banana", u"\u00E4rger", u"apple", u"zebra", u"Apple"});
    // The tag sits on Banana, which the sort moves from 1 to 3; it must arrive there with its
    // string.
    list.PutObject(1, &tag);
    list.Sort();
    const std::vector<WideString> first = Entries(list);
    // Without case, apple and Apple are equal and come first in some order.
    EXPECT_EQ(first[0].substr(1), u"pple");
    EXPECT_EQ(first[1].substr(1), u"pple");
    EXPECT_EQ(first[2], u"\u00E4rger");  // a-umlaut sorts with a, not after z
    EXPECT_EQ(first[3], u"Banana");
    EXPECT_EQ(list.GetObject(3), &tag);
    EXPECT_EQ(first[5], u"zebra");
    // The same input sorts the same way every time.
    TWideStringList again;
    Fill(again, {u"cherry", u"Banana", u"\u00E4rger", u"apple", u"zebra", u"Apple"});
    again.Sort();
    EXPECT_EQ(Entries(again), first);
    // A Swedish list puts a-umlaut after z, and the locale is restored.
    TWideStringList swedish;
    swedish.Locale = 1053;
    Fill(swedish, {u"\u00E4", u"z", u"a"});
    swedish.Sort();
    EXPECT_EQ(Entries(swedish), (std::vector<WideString>{u"a", u"z", u"\u00E4"}));
    // The comparison locale is shared state. If the Swedish sort left its own behind, later
    // comparisons would follow Swedish order.
    EXPECT_EQ(qrv::GetComparisonLocale(), LOCALE_USER_DEFAULT);
    // A list without a locale of its own sorts in the user's language.
    const char* user = std::getenv("QRV_USER_LANGID");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    const std::string savedUser = user != nullptr ? user : "";
    setenv("QRV_USER_LANGID", "1053", 1);
    TWideStringList byUser;
    Fill(byUser, {u"\u00E4", u"z", u"a"});
    byUser.Sort();
    // A variable that was not set before is removed, since an empty value is not the same as none.
    if (user != nullptr) setenv("QRV_USER_LANGID", savedUser.c_str(), 1);
    else unsetenv("QRV_USER_LANGID");
    EXPECT_EQ(Entries(byUser), (std::vector<WideString>{u"a", u"z", u"\u00E4"}));
}

// In a sorted list the text is shortened until something matches: Coxx finds Courier through Co,
// and Zzz ends at 0. An unsorted list needs the whole text as a prefix, else the result is -1.
// Empty text gives -1 in both modes.
TEST(WideStringListTest, PrefixSearch) {
    struct TCase {
        std::initializer_list<const char16_t*> entries;
        const char16_t* text;
        bool sorted;
        Integer result;
    } cases[] = {
        {{u"Arial", u"Courier", u"Times"}, u"Cour", true, 1},
        {{u"Arial", u"Courier", u"Times"}, u"Coxx", true, 1},
        {{u"Arial", u"Courier", u"Times"}, u"Zzz", true, 0},
        {{u"Arial", u"Courier", u"Times"}, u"times new", true, 2},
        {{u"Arial", u"Courier", u"Times"}, u"", true, -1},
        {{}, u"a", true, 0},
        {{u"Courier", u"Times"}, u"Tim", false, 1},
        {{u"Courier", u"Times"}, u"Timesx", false, -1},
        {{u"Courier", u"Times"}, u"cou", false, 0},
        {{u"Courier", u"Times"}, u"", false, -1},
    };
    for (const auto& c : cases) {
        TWideStringList list;
        Fill(list, c.entries);
        // The message shows the length of the text, because a char16_t string cannot be printed to
        // the stream as text.
        EXPECT_EQ(FindWideStringByPrefix(list, c.text, c.sorted), c.result) << std::u16string(c.text).size();
    }
    TWideStringList list;
    list.CaseSensitive = true;
    Fill(list, {u"Courier", u"Times"});
    EXPECT_EQ(FindWideStringByPrefix(list, u"cou", false), -1);
}

// The narrow list holds UTF-8, so ignoring case must work on whole characters: the two forms of
// a-umlaut differ in their second byte only.
TEST(WideStringListTest, NarrowListPrefixSearch) {
    TStringList list;
    for (const char* s : {"Arial", "\xC3\x84gypten", "Courier", "Times"}) list.Add(s);
    EXPECT_EQ(FindStringByPrefix(list, "Cour", true), 2);
    EXPECT_EQ(FindStringByPrefix(list, "\xC3\xA4g", false), 1);  // one character, two bytes, no case
    EXPECT_EQ(FindStringByPrefix(list, "Timesx", false), -1);
    EXPECT_EQ(FindStringByPrefix(list, "", true), -1);
}

}  // namespace
