// The rules by which the Style dialog changes a working style list: base
// chains that can never loop, next styles, renaming, deleting styles that
// paragraphs use (alone or with their derived styles), new style names and
// importing from a list with clashing names. Each row starts from the same
// small list and states what the user then sees: the styles with their
// bases, and what the request tells the document to restyle.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/styles/StyleListEdit.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/FormattingTestSupport.h"

namespace {

// Base and Next are positions in the same list of specs. A Base of -1 means no base, and a spec
// that leaves out Next gets -1.
struct TStyleSpec {
    const char* Name;
    Integer Base;
    Integer Next = -1;
};

// Normal <- Heading 1 <- Heading 2 <- Heading 3, Normal <- Body Text,
// Normal <- Quote.
const std::vector<TStyleSpec> kStart = {{"Normal", -1, 0},   {"Heading 1", 0, 4}, {"Heading 2", 1, 4},
                                        {"Heading 3", 2, 4}, {"Body Text", 0, 4}, {"Quote", 0, 5}};

// Builds a list that belongs to no document. The specs are added in order, so a style's index
// equals its spec's position and Base and Next can be copied over unchanged.
std::unique_ptr<TStyleList> MakeList(const std::vector<TStyleSpec>& specs) {
    auto list = std::make_unique<TStyleList>(nullptr);
    for (const TStyleSpec& s : specs) {
        // The style is given its list at construction, and the list becomes its owner when it is
        // moved in by Add.
        auto style = std::make_unique<TStyle>(list.get());
        style->StoredName = style->DisplayName = s.Name;
        style->BaseStyle = s.Base;
        style->NextStyle = s.Next;
        // The id 0 marks the default style, which the rules treat specially: it keeps no base and
        // cannot be deleted. The other styles get -1.
        style->BuiltInId = std::string(s.Name) == "Normal" ? 0 : -1;
        list->Add(std::move(style));
    }
    return list;
}

// "Name<Base" per style ("Name" alone without a base).
std::string Shape(const TStyleList& list) {
    std::string out;
    for (Integer i = 0; i < list.Count(); ++i) {
        const TStyle& s = *list[i];
        if (!out.empty()) out += ", ";
        out += s.DisplayName;
        // The base is looked up by its index and written by name, so an index left unadjusted
        // after a deletion shows up as a wrong base in the text.
        if (s.BaseStyle >= 0) out += "<" + list[s.BaseStyle]->DisplayName;
    }
    return out;
}

// What one case leaves behind. Deleted and Changed hold indices from before the edit, while
// Current and Apply are positions in the list as it stands afterwards. In all of them but the two
// vectors, -1 stands for none.
struct TResult {
    bool Done = false;
    std::string Styles;
    std::vector<Integer> Deleted;
    std::vector<Integer> Changed;
    Integer Current = -1;
    Integer Apply = -1;
    // Comparing all fields at once lets a single EXPECT_EQ also catch side effects that a case did
    // not intend.
    bool operator==(const TResult&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both results
// when a case fails.
std::ostream& operator<<(std::ostream& os, const TResult& r) {
    os << "{done " << r.Done << ", [" << r.Styles << "], deleted";
    for (Integer i : r.Deleted) os << ' ' << i;
    os << ", changed";
    for (Integer i : r.Changed) os << ' ' << i;
    return os << ", current " << r.Current << ", apply " << r.Apply << "}";
}

// A case runs one action on a fresh copy of the starting list. A refused action must return false
// and leave styles, request and selection untouched, which is why those rows expect the start text
// and empty vectors.
TEST(StyleListEdit, EachRuleLeavesTheListAndTheRequestAsTheUserExpects) {
    struct TCase {
        const char* What;
        Integer Current;
        Integer Apply;
        // The selected index is passed by reference because DeleteStyle moves it to a style that
        // still exists.
        std::function<bool(TStyleListEdit&, Integer& current)> Act;
        TResult Expected;
    };
    const std::string start = "Normal, Heading 1<Normal, Heading 2<Heading 1, Heading 3<Heading 2, Body Text<Normal, "
                              "Quote<Normal";
    // Deleting "Heading 1" alone reports {2, 3} as changed, the old places of "Heading 2" and
    // "Heading 3", although they now stand at 1 and 2. Deleting the whole branch removes 1, 2 and
    // 3, so a style to apply at 5 moves to 5 - 3 = 2. The selection goes to the deleted style's
    // base, as from 3 to 2.
    const TCase cases[] = {
        {"a style cannot become its own base", 1, -1, [](TStyleListEdit& e, Integer&) { return e.Rebase(1, 1); },
         {false, start, {}, {}, 1, -1}},
        {"a grandchild cannot become the base: the chain would loop", 1, -1,
         [](TStyleListEdit& e, Integer&) { return e.Rebase(1, 3); }, {false, start, {}, {}, 1, -1}},
        {"the parent's parent can: the style and its derived styles change", 2, -1,
         [](TStyleListEdit& e, Integer&) { return e.Rebase(2, 0); },
         {true,
          "Normal, Heading 1<Normal, Heading 2<Normal, Heading 3<Heading 2, Body Text<Normal, Quote<Normal",
          {},
          {2, 3},
          2,
          -1}},
        {"the default style keeps no base", 0, -1, [](TStyleListEdit& e, Integer&) { return e.Rebase(0, 4); },
         {false, start, {}, {}, 0, -1}},
        {"deleting a style alone re-bases its child on the deleted style's base", 1, -1,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::Alone); },
         {true, "Normal, Heading 2<Normal, Heading 3<Heading 2, Body Text<Normal, Quote<Normal", {1}, {2, 3}, 0, -1}},
        {"deleting with the derived styles takes the whole branch", 1, -1,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::WithDerived); },
         {true, "Normal, Body Text<Normal, Quote<Normal", {1, 2, 3}, {}, 0, -1}},
        {"the current style moves to the deleted style's base", 3, -1,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::Alone); },
         {true, "Normal, Heading 1<Normal, Heading 2<Heading 1, Body Text<Normal, Quote<Normal", {3}, {}, 2, -1}},
        {"deleting styles below the style to apply shifts it down", 1, 5,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::WithDerived); },
         {true, "Normal, Body Text<Normal, Quote<Normal", {1, 2, 3}, {}, 0, 2}},
        {"deleting the style to apply leaves none to apply", 4, 4,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::Alone); },
         {true, "Normal, Heading 1<Normal, Heading 2<Heading 1, Heading 3<Heading 2, Quote<Normal", {4}, {}, 0, -1}},
        {"the default style cannot be deleted", 0, -1,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::WithDerived); },
         {false, start, {}, {}, 0, -1}},
        {"a cancelled delete changes nothing", 2, -1,
         [](TStyleListEdit& e, Integer& c) { return e.DeleteStyle(c, TStyleDeleteChoice::Cancel); },
         {false, start, {}, {}, 2, -1}},
        {"deleting a style that others follow gives them \"Normal\" as next style", 4, -1,
         [](TStyleListEdit& e, Integer& c) {
             // "Heading 1" had "Body Text" (4) as its next style and falls back to 0. "Quote"
             // followed itself at 5; it now stands at 4, and its own link must have moved down
             // with it.
             return e.DeleteStyle(c, TStyleDeleteChoice::Alone) && e.Styles()[1]->NextStyle == 0 &&
                    e.Styles()[4]->NextStyle == 4;
         },
         {true, "Normal, Heading 1<Normal, Heading 2<Heading 1, Heading 3<Heading 2, Quote<Normal", {4}, {}, 0, -1}},
        {"after a delete, a modified style is named by its index at opening", 1, -1,
         [](TStyleListEdit& e, Integer& c) {
             // With indices 1 to 3 gone, "Quote" moves from 5 to 2. MarkChanged takes the present
             // index 2 and must record the original 5.
             e.DeleteStyle(c, TStyleDeleteChoice::WithDerived);
             e.MarkChanged(2);  // Quote, at 5 when editing began
             return true;
         },
         {true, "Normal, Body Text<Normal, Quote<Normal", {1, 2, 3}, {5}, 0, -1}},
        {"renaming counts as a change of the style alone when it has no derived styles", 5, -1,
         [](TStyleListEdit& e, Integer&) {
             // The names are written straight into the style, so the edit object learns of the
             // change from the MarkChanged call that follows. "Quote" has no derived styles, so 5
             // is the one index recorded, whereas rebasing "Heading 2" above also reports its
             // child.
             e.Styles()[5]->DisplayName = e.Styles()[5]->StoredName = "Citation";
             e.MarkChanged(5);
             return true;
         },
         {true,
          "Normal, Heading 1<Normal, Heading 2<Heading 1, Heading 3<Heading 2, Body Text<Normal, Citation<Normal",
          {},
          {5},
          5,
          -1}},
        {"a new style that is taken back leaves the request unchanged", -1, -1,
         [](TStyleListEdit& e, Integer&) {
             // A new style starts as its own next style. Dropping it must also remove any trace
             // from the request, or Unchanged() would report an edit that the user took back.
             const Integer made = e.AddNewStyle();
             const bool named = e.Styles()[made]->DisplayName == "Style 1" && e.Styles()[made]->NextStyle == made;
             e.DropNewStyle(made);
             return named && e.Unchanged();
         },
         {true, start, {}, {}, -1, -1}},
    };
    for (const TCase& c : cases) {
        TFormatStyleListInfo info;
        // The list is put in place before the edit object is built, because the positions at that
        // moment are the ones the request later uses to name styles.
        info.NewStyles = MakeList(kStart);
        info.Style = c.Apply;
        TStyleListEdit edit(info);
        Integer current = c.Current;
        TResult got;
        got.Done = c.Act(edit, current);
        // The outcome is read from info and not from the edit object, since info is what gets
        // handed to the document.
        got.Styles = Shape(*info.NewStyles);
        got.Deleted = info.DeletedStyles;
        got.Changed = info.ChangedStyles;
        got.Current = current;
        got.Apply = info.Style;
        EXPECT_EQ(got, c.Expected) << c.What;
    }
}

TEST(StyleListEdit, NewStyleNamesSkipNamesInUseWhateverTheirCase) {
    struct TCase {
        std::vector<TStyleSpec> Styles;
        const char* Expected;
    };
    // The lowest free number is taken. With "Style 2" alone in use the answer is "Style 1", so the
    // number comes neither from the count of styles nor from the highest one in use.
    const TCase cases[] = {
        {{{"Normal", -1}}, "Style 1"},
        {{{"Normal", -1}, {"style 1", 0}, {"STYLE 2", 0}}, "Style 3"},
        {{{"Normal", -1}, {"Style 2", 0}}, "Style 1"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TStyleListEdit::NewStyleName(*MakeList(c.Styles)), c.Expected);

    // A stored name counts even when the display name differs.
    auto list = MakeList({{"Normal", -1}, {"Mine", 0}});
    // The display name stays "Mine", so the clash can be found through the stored name alone.
    list->Get(1)->StoredName = "Style 1";
    EXPECT_EQ(TStyleListEdit::NewStyleName(*list), "Style 2");
}

TEST(StyleListEdit, NamesThatDifferOnlyInCaseAreDuplicates) {
    TFormatStyleListInfo info;
    info.NewStyles = MakeList({{"Normal", -1}, {"Quote", 0}, {"Body", 0}, {"QUOTE", 0}});
    TStyleListEdit edit(info);
    // The result is the index of the later of the two styles, 3 and not 1. When the names are
    // distinct it is -1.
    EXPECT_EQ(edit.FindDuplicateName(), 3);
    // Changing the display name is enough to end the clash; the stored name is still "QUOTE".
    info.NewStyles->Get(3)->DisplayName = "Quote 2";
    EXPECT_EQ(edit.FindDuplicateName(), -1);
    // Unlike the name check, the hot key check returns both styles, the lower index first.
    info.NewStyles->Get(1)->HotKey = info.NewStyles->Get(2)->HotKey = 0x4051;
    EXPECT_EQ(edit.FindSharedHotKey(), (std::pair<Integer, Integer>{1, 2}));
}

// The chosen styles are given as source indices, and their bases have to be translated. "quote"
// takes over slot 5, and its base "Aside", which was not chosen, comes along and lands at 6. The
// base index 1 in the source therefore becomes 6 here, and "Note" follows at 7.
TEST(StyleListEdit, ImportingReplacesClashingNamesAndAppendsTheRest) {
    TFormatStyleListInfo info;
    info.NewStyles = MakeList(kStart);
    TStyleListEdit edit(info);
    // The source's "Quote" clashes (in another case too: names compare
    // without case) and is based on its own "Aside", which is new here.
    auto source = MakeList({{"Normal", -1}, {"Aside", 0}, {"quote", 1}, {"Note", 0}});
    // The italic flag tells the source's style from the one it replaces, as their names differ
    // only in case.
    source->Get(2)->CharFormat[csItalic] = 1;
    Integer current = 0;
    // The third argument decides whether the user is asked before a style is replaced. It is false
    // here, so no question needs an answer; the cancelled import below passes true.
    ASSERT_TRUE(edit.ImportStyles(*source, {2, 3}, false, current));
    EXPECT_EQ(Shape(*info.NewStyles),
              "Normal, Heading 1<Normal, Heading 2<Heading 1, Heading 3<Heading 2, Body Text<Normal, quote<Aside, "
              "Aside<Normal, Note<Normal");
    EXPECT_EQ(info.NewStyles->Get(5)->CharFormat[csItalic], 1) << "the clashing style is replaced";
    // Its paragraphs are styled again, and those of the "Normal" that its
    // base brought along and that replaced ours.
    EXPECT_EQ(info.ChangedStyles, (std::vector<Integer>{5, 0}));
    EXPECT_EQ(current, 6) << "the first added style becomes current";
    // Styles added by the import had no place in the list at opening, so their original index is
    // -1.
    EXPECT_EQ(edit.OrigIndex(6), -1);
    EXPECT_EQ(edit.OrigIndex(7), -1);
    EXPECT_FALSE(edit.Unchanged());

    // Answering Cancel to the replace question leaves the list as it was.
    TFormatStyleListInfo again;
    again.NewStyles = MakeList(kStart);
    TStyleListEdit cancelled(again);
    // The question handler outlives this test. The setter returns the previous one, which is put
    // back right after the import so that later tests do not get Cancel as their answer.
    const TReplaceStyleQuestion previous =
        SetReplaceStyleQuestion([](const AnsiString&) { return TReplaceStyleAnswer::Cancel; });
    Integer at = 0;
    EXPECT_FALSE(cancelled.ImportStyles(*source, {2}, true, at));
    SetReplaceStyleQuestion(previous);
    // A freshly built starting list serves as the reference, so a half-finished import would show
    // as a difference in names or bases.
    EXPECT_EQ(Shape(*again.NewStyles), Shape(*MakeList(kStart)));
    EXPECT_TRUE(again.ChangedStyles.empty());
    EXPECT_EQ(at, 0);
}

// A style that paragraphs use, deleted in the dialog and handed to the
// document: deleted alone, its paragraphs take its base and the styles
// derived from it keep their own formats over that base; deleted with its
// derivatives, their paragraphs take its base too. One undo restores every
// paragraph.
TEST(StyleListEdit, ParagraphsOfADeletedStyleTakeItsBase) {
    using namespace qrv::test;
    // Both choices delete "Heading 2" from a document built anew, so the two runs differ only in
    // what happens to "Heading 3" and its paragraph.
    for (const TStyleDeleteChoice choice : {TStyleDeleteChoice::Alone, TStyleDeleteChoice::WithDerived}) {
        SCOPED_TRACE(choice == TStyleDeleteChoice::Alone ? "alone" : "with its derivatives");
        TFormattedDoc d({{T("title")}, {T("part")}, {T("section")}, {T("text")}});
        // Appends a style to the document's list and returns its index, so a base has to be added
        // before the styles derived from it. A negative slot adds a style without character
        // formatting of its own.
        const auto add = [&](const char* name, Integer base, int slot, Integer value) {
            auto style = std::make_unique<TStyle>(d.doc.Styles.get());
            style->StoredName = style->DisplayName = name;
            style->BaseStyle = base;
            style->BuiltInId = base < 0 ? 0 : -1;
            if (slot >= 0) style->CharFormat[slot] = value;
            d.doc.Styles->Add(std::move(style));
            return d.doc.Styles->Count() - 1;
        };
        const Integer normal = add("Normal", -1, -1, 0);
        const Integer h1 = add("Heading 1", normal, csSize, 32);
        const Integer h2 = add("Heading 2", h1, csItalic, 1);
        const Integer h3 = add("Heading 3", h2, csBold, 1);
        // Paragraph p gets style used[p]: "title" is Heading 1, "part" Heading 2, "section"
        // Heading 3 and "text" Normal. Each heading sets one property, so the effective format
        // shows which styles a paragraph still inherits from.
        const Integer used[] = {h1, h2, h3, normal};
        for (Integer p = 0; p < 4; ++p) {
            const TDocRange r = Range(p, 0, p, d.doc.Par(p)->Codes.Size());
            d.doc.ApplyStyle(nullptr, &r, nullptr, nullptr, true, used[p]);
        }
        // "section" is italic through the base of its style. Without this check, the zero expected
        // after the deletion would prove nothing.
        ASSERT_EQ(d.At(2, 0)[csItalic], 1);

        auto info = std::make_unique<TFormatStyleListInfo>();
        // The dialog works on a copy. The document keeps its own list, and its paragraphs their
        // styles, until ChangeStyleList receives the request.
        info->NewStyles = std::make_unique<TStyleList>(&d.doc);
        info->NewStyles->Assign(*d.doc.Styles);
        info->Style = -1;
        TStyleListEdit edit(*info);
        Integer current = h2;
        ASSERT_TRUE(edit.DeleteStyle(current, choice));
        EXPECT_EQ(current, h1) << "the deleted style's base is selected";
        // Ownership of info passes to the document here, so neither info nor the edit object built
        // on it is used below this step.
        RecordAndReplay(d.doc, [&] { d.doc.ChangeStyleList(nullptr, nullptr, std::move(info)); });

        const TStyleList& styles = *d.doc.Styles;
        // Paragraphs refer to their style by index, and deleting "Heading 2" shifts the ones
        // behind it, moving "Heading 3" from 3 to 2. Comparing names checks that the paragraphs
        // were renumbered too.
        const auto name = [&](Integer p) { return styles[d.doc.Par(p)->Format[psStyle]]->DisplayName; };
        EXPECT_EQ(name(0), "Heading 1");
        EXPECT_EQ(name(1), "Heading 1");
        // The italic came from the deleted style and is gone, while the size of 32 still arrives
        // from "Heading 1", now the paragraph's own style.
        EXPECT_EQ(d.At(1, 0)[csItalic], 0);
        EXPECT_EQ(d.At(1, 0)[csSize], 32);
        EXPECT_EQ(name(3), "Normal");
        if (choice == TStyleDeleteChoice::Alone) {
            ASSERT_EQ(styles.Count(), 3);
            EXPECT_EQ(name(2), "Heading 3");
            // The old index h1 can still be used because "Heading 1" stands before the deleted
            // style and did not move.
            EXPECT_EQ(styles[d.doc.Par(2)->Format[psStyle]]->BaseStyle, h1);
            // Bold is the style's own and stays. Italic came from the deleted base and goes, and
            // size 32 now comes directly from "Heading 1".
            EXPECT_EQ(d.At(2, 0)[csBold], 1);
            EXPECT_EQ(d.At(2, 0)[csItalic], 0);
            EXPECT_EQ(d.At(2, 0)[csSize], 32);
        } else {
            // "Normal" and "Heading 1" remain. The base of "Heading 3" was deleted as well, so its
            // paragraph has to go up two steps to "Heading 1", the nearest style left, and loses
            // the bold with its old style.
            ASSERT_EQ(styles.Count(), 2);
            EXPECT_EQ(name(2), "Heading 1");
            EXPECT_EQ(d.At(2, 0)[csBold], 0);
        }
    }
}

}  // namespace
