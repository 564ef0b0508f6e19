// Fast-navigation marks: a slot marks the selection (or the caret) with
// hidden bookmarks, a jump selects the marked places and leaves the way
// back, and going back takes it once before it goes to the places of the
// changes; any edit drops the way back, and a slot whose marks left the
// text is free again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

class FastNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"aaa", "bbb", "ccc", "ddd"});
        TDocDispatcher& dispatcher = GetDocDispatcher();
        dispatcher.Docs.Add(doc.get());
        dispatcher.ActiveDoc = doc.get();
    }
    void TearDown() override { GetDocDispatcher().Forget(doc.get()); }

    void CaretAt(Integer par, Integer offset) {
        doc->Select(par, offset, par, offset, 0);
        MakeDocPosition(par, offset, doc->Caret);
    }
    void TypeAt(Integer par, Integer offset, const std::string& text) {
        CaretAt(par, offset);
        TMemory bytes;
        bytes.AppendString(text);
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&bytes, &flags});
    }
    void Mark(Integer slot) { doc->PerformOperation(otSetFastNavMarks, {&slot}); }
    std::pair<Integer, Integer> Caret() const { return {doc->Caret.Par, doc->Caret.Offset}; }
    // The selected ranges as "par:offset-par:offset".
    std::vector<std::string> Selected() const {
        std::vector<std::string> out;
        if (!doc->HasSelection()) return out;
        for (Integer i = 0; i < doc->Selection->GetCount(); ++i) {
            const TDocRange& r = *doc->Selection->GetItem(i);
            out.push_back(std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" +
                          std::to_string(r.End.Par) + ":" + std::to_string(r.End.Offset));
        }
        return out;
    }

    std::unique_ptr<TDoc> doc;
};

TEST_F(FastNavigation, GoingBackTakesTheWayBackOnceThenTheChanges) {
    // Slot 1 marks "aa"; the caret and the selection stay.
    doc->Select(0, 0, 0, 2, 0);
    MakeDocPosition(0, 2, doc->Caret);
    Mark(1);
    EXPECT_EQ(Selected(), std::vector<std::string>{"0:0-0:2"});
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{0, 2}));
    doc->UpdateFieldIndex();
    Integer marks = 0;
    for (const TField* f : doc->ObjectList) {
        if (f->Kind != fkBookmark) continue;
        ++marks;
        EXPECT_EQ(WideToUtf8(f->Instruction), "__fastnav1");
        EXPECT_FALSE(f->IsVisibleBookmark());
    }
    EXPECT_EQ(marks, 1);

    // Edits at three places.
    TypeAt(1, 1, "x");
    TypeAt(2, 1, "y");
    TypeAt(3, 1, "z");
    CaretAt(1, 0);
    ASSERT_TRUE(GetDocDispatcher().GoToNavigationSlot(1));
    EXPECT_EQ(Selected(), std::vector<std::string>{"0:0-0:2"});
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{0, 0}));

    // Back where the jump left, once; then to the newest change, and after
    // each undo to the change before it.
    doc->GoBack();
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{1, 0}));
    EXPECT_TRUE(Selected().empty());
    doc->GoBack();
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{3, 2}));
    doc->Undo(true);
    CaretAt(0, 0);
    doc->GoBack();
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{2, 2}));
    doc->Undo(true);
    CaretAt(0, 0);
    doc->GoBack();
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{1, 2}));
}

TEST_F(FastNavigation, AnEditDropsTheWayBackAndLostMarksFreeTheSlot) {
    // A slot at the caret holds one empty mark; a second slot takes the next
    // free name.
    CaretAt(2, 1);
    Mark(3);
    CaretAt(3, 1);
    Mark(4);
    doc->UpdateFieldIndex();
    std::vector<std::string> names;
    for (const TField* f : doc->ObjectList)
        if (f->Kind == fkBookmark) names.push_back(WideToUtf8(f->Instruction));
    EXPECT_EQ(names, (std::vector<std::string>{"__fastnav1", "__fastnav2"}));

    CaretAt(0, 1);
    ASSERT_TRUE(GetDocDispatcher().GoToNavigationSlot(3));
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{2, 1}));
    EXPECT_TRUE(Selected().empty());
    // A second jump keeps the first way back.
    ASSERT_TRUE(GetDocDispatcher().GoToNavigationSlot(4));
    TypeAt(1, 3, "!");
    doc->GoBack();
    EXPECT_EQ(Caret(), (std::pair<Integer, Integer>{1, 4}));

    // Undoing the typing and the second slot takes its mark out of the text:
    // the slot is free, the first one still set; a free slot is no jump.
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_FALSE(GetDocDispatcher().GoToNavigationSlot(4));
    EXPECT_TRUE(GetDocDispatcher().GoToNavigationSlot(3));
    EXPECT_FALSE(GetDocDispatcher().GoToNavigationSlot(0));
    // A closed document's slots go with it.
    GetDocDispatcher().Forget(doc.get());
    EXPECT_FALSE(GetDocDispatcher().GoToNavigationSlot(3));
}

}  // namespace
