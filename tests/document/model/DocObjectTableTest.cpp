#include <gtest/gtest.h>

#include <memory>

#include "document/model/DocObjectTable.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/fields/Field.h"

TEST(DocObjectTable, HandlesFindTheirObjectsOfTheRightKind) {
    TDocObjectTable table;
    TField field(fkBookmark, 0);
    TDocObject section(TDocObjectKind::Section);
    Cardinal f = table.Add(&field);
    Cardinal s = table.Add(&section);
    EXPECT_NE(f, 0u);
    EXPECT_NE(f, s);
    EXPECT_EQ(table.Add(&field), f);  // already listed: same handle
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(field.Handle(), f);
    EXPECT_EQ(table.Find(f), &field);
    EXPECT_EQ(table.FindAs<TField>(f), &field);
    EXPECT_EQ(table.FindAs<TField>(s), nullptr);
    EXPECT_EQ(table.Find(s, TDocObjectKind::Section), &section);
}

TEST(DocObjectTable, StaleAndMadeUpHandlesFindNothing) {
    TDocObjectTable table;
    Cardinal stale;
    {
        TField gone;
        stale = table.Add(&gone);
    }  // destroying the object takes it out of its table
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Find(stale), nullptr);

    TField reuse;
    Cardinal h = table.Add(&reuse);  // the entry is used again, with a new generation
    EXPECT_NE(h, stale);
    EXPECT_EQ(table.Find(stale), nullptr);
    EXPECT_EQ(table.Find(h), &reuse);

    for (Cardinal v : {0u, 0x80000000u, 0xFFFFFFFFu, h + 1, h ^ 0x01000000u})
        EXPECT_EQ(table.Find(v), nullptr) << std::hex << v;
}

TEST(DocObjectTable, MovingAndCopyingObjects) {
    auto first = std::make_unique<TDocObjectTable>();
    TDocObjectTable second;
    TField field(fkField, ftSYMBOL);
    Cardinal old = first->Add(&field);
    second.Add(&field);  // moves it
    EXPECT_EQ(field.Table(), &second);
    EXPECT_EQ(first->Find(old), nullptr);
    EXPECT_EQ(first->Count(), 0);

    TField copy = field;  // a copy is a new, unlisted object
    EXPECT_EQ(copy.Handle(), 0u);
    EXPECT_EQ(copy.FieldType, ftSYMBOL);

    TField other;
    first->Add(&other);
    first.reset();  // a table that goes first leaves its objects unlisted
    EXPECT_EQ(other.Table(), nullptr);
    EXPECT_EQ(other.Handle(), 0u);
}
