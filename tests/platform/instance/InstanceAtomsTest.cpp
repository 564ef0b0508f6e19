/*
 * Checks atoms as counted references to texts: adding a text again, in whatever case, gives the
 * same atom and one more reference.
 */
#include <gtest/gtest.h>

#include "platform/instance/InstanceAtoms.h"

TEST(InstanceAtoms, TextsRoundTripAndShareAtomsWithoutCase) {
    Word a = AddAtom("/home/u/Report.rtf");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GetAtomName(a), "/home/u/Report.rtf");
    EXPECT_EQ(AddAtom("/HOME/U/report.RTF"), a);
    EXPECT_NE(AddAtom("/home/u/other.rtf"), a);
    EXPECT_EQ(AddAtom(""), 0);
}

TEST(InstanceAtoms, LastReferenceRemovesTheAtom) {
    Word a = AddAtom("x.rtf");
    AddAtom("x.rtf");
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(GetAtomName(a), "x.rtf");
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(GetAtomName(a), "");
    // An atom already gone comes back as the result, where a delete that worked gives 0.
    EXPECT_EQ(DeleteAtom(a), a);
}
