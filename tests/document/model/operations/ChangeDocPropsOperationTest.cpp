/*
 * Checks that exchanging document properties moves title, author and creation time, while the
 * values tied to the saved or printed file stay put. The sub-operation is filled with values for
 * both groups, so a field wrongly taken over would show up in the returned state.
 */
#include "document/model/operations/ChangeDocPropsOperation.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;

TEST(ChangeDocPropsOperation, ExchangesTheEditablePropertiesOnly) {
    TDoc doc(true);
    doc.Props.Title = u"Old";
    doc.Props.LastAuthor = u"Saver";
    doc.Props.FileSize = 1234;
    TChangeDocPropsOperation sub(&doc);
    sub.Props.Title = u"New";
    sub.Props.Author = u"Writer";
    sub.Props.CreationTime = 2.5;
    // This and the next three values must not reach the document.
    sub.Props.LastAuthor = u"Nobody";
    sub.Props.ModificationTime = 7;
    sub.Props.PrintTime = 8;
    sub.Props.FileSize = 99;

    const auto after = PerformUndoRedo(doc, sub);
    EXPECT_EQ(after.Props.Title, u"New");
    EXPECT_EQ(after.Props.Author, u"Writer");
    EXPECT_EQ(after.Props.CreationTime, 2.5);
    // What describes the saved and printed file stays the document's.
    EXPECT_EQ(after.Props.LastAuthor, u"Saver");
    EXPECT_EQ(after.Props.ModificationTime, 0);
    EXPECT_EQ(after.Props.PrintTime, 0);
    EXPECT_EQ(after.Props.FileSize, 1234);
    // The exchange also leaves the page fields marked stale.
    EXPECT_TRUE(doc.Flag(sfPageFieldsStale));
}
