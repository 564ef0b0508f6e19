/*
 * Covers small sub-operations on document-wide settings. Three of them each swap a stored value
 * with the document's and run one after another on the same document. The last one ends a typing
 * mode and behaves the same in both directions.
 */
#include "document/model/operations/ChangeHyphOptionsOperation.h"

#include <gtest/gtest.h>

#include "document/model/operations/ChangeDefLangOperation.h"
#include "document/model/operations/Deactivate_OvertypeMulSelection_Operation.h"
#include "document/model/Document.h"
#include "document/model/operations/NoteSeparatorOperation.h"
#include "tests/document/model/SubOperationTestSupport.h"

using qrv::test::PerformUndoRedo;

// The exchanges of single document settings.
TEST(DocumentSettingOperations, ExchangeOneSetting) {
    TDoc doc(true);

    TChangeHyphOptionsOperation hyph(&doc);
    hyph.Options = 0;
    hyph.Zone = 200;
    hyph.Limit = 3;
    auto after = PerformUndoRedo(doc, hyph);
    // The state lists the values in the order options, zone, limit.
    EXPECT_EQ(after.Hyphenation, (std::vector<Integer>{0, 200, 3}));

    TNoteSeparatorOperation separator(&doc);
    separator.Flags = 1;
    after = PerformUndoRedo(doc, separator);
    EXPECT_EQ(after.NoteSeparatorFlags, 1);

    TChangeDefLangOperation lang(&doc);
    lang.Language = 0x0405;
    after = PerformUndoRedo(doc, lang);
    EXPECT_EQ(after.DefaultFormat[csLanguage], 0x0405);
}

TEST(DocumentSettingOperations, OvertypeOverSeveralRangesEndsInBothDirections) {
    TDoc doc(true);
    TDeactivate_OvertypeMulSelection_Operation sub(&doc);
    // The flag is set again before each call because the first direction already clears it. Undo
    // does not bring the mode back, so this is no exchange.
    for (bool undo : {false, true}) {
        doc.SetFlag(sfOvertypeMulSelection, true);
        if (undo) sub.Undo(); else sub.Redo();
        EXPECT_FALSE(doc.Flag(sfOvertypeMulSelection)) << undo;
    }
}
