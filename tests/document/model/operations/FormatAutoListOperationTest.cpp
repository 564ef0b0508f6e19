/*
 * Checks that list formatting is exchanged with a copy kept in the sub-operation, once for a whole
 * definition and once for one level's label format. Both mark the lists stale. Snapshots of the
 * old and new definition serve as expected values after redo and undo.
 */
#include "document/model/formatting/FormatAutoListOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/formatting/FormatListLevelOperation.h"

namespace {

// The level 2 label format is compared on its own in addition to SameAs.
bool SameLists(const TAutoList& a, const TAutoList& b) {
    return a.SameAs(b, 0) && a.Levels[2].CharFormat == b.Levels[2].CharFormat;
}

}  // namespace

TEST(FormatAutoListOperation, ExchangesTheDefinitionWithItsCopy) {
    TDoc doc(true);
    TAutoList list;
    list.ListId = 42;
    auto copy = std::make_unique<TAutoList>();
    copy->SingleLevel = 1;
    copy->Levels[0].NumberFormat = lnfUpperRoman;
    copy->Levels[0].LevelText = u"\x00)";
    TAutoList before;
    before.Assign(list);
    // Taken now because the copy moves into the sub-operation below and the pointer is empty
    // afterwards.
    TAutoList changed;
    changed.Assign(*copy);

    TFormatAutoListOperation sub(&doc);
    sub.List = &list;
    sub.Copy = std::move(copy);
    sub.Redo();
    EXPECT_TRUE(SameLists(list, changed));
    EXPECT_EQ(list.ListId, 42);  // identity stays
    EXPECT_TRUE(doc.Flag(sfListsStale));
    EXPECT_TRUE(doc.Flag(sfOutlineChanged));
    sub.Undo();
    EXPECT_TRUE(SameLists(list, before));
    // The second Redo needs Undo to have swapped the new definition back into the copy.
    sub.Redo();
    EXPECT_TRUE(SameLists(list, changed));
}

TEST(FormatListLevelOperation, ExchangesTheLevelsLabelFormat) {
    TDoc doc(true);
    TAutoList list;
    TFormatListLevelOperation sub(&doc);
    sub.List = &list;
    sub.Level = 2;
    sub.CharFormat[csBold] = 1;
    sub.Redo();
    EXPECT_EQ(list.Levels[2].CharFormat[csBold], 1);
    // The neighbouring level must stay undefined.
    EXPECT_EQ(list.Levels[1].CharFormat, UndefinedCharFormat);
    EXPECT_TRUE(doc.Flag(sfListsStale));
    sub.Undo();
    EXPECT_EQ(list.Levels[2].CharFormat, UndefinedCharFormat);
    sub.Redo();
    EXPECT_EQ(list.Levels[2].CharFormat[csBold], 1);
}
