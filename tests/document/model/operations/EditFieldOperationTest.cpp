/*
 * Checks two sub-operations that swap a field's instruction, and in one case its type too, with
 * the values they carry. Redo, undo and a second redo run by hand, since the result is read from
 * the field itself.
 */
#include "document/model/fields/EditFieldOperation.h"

#include <gtest/gtest.h>

#include "document/model/fields/ChangeFieldPropsOperation.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"

TEST(EditFieldOperation, ExchangesTheInstruction) {
    TDoc doc(true);
    TField field(fkField, ftPAGE);
    field.Instruction = u"PAGE";
    TEditFieldOperation sub(&doc);
    sub.Field = &field;
    sub.Instruction = u"PAGE \\* roman";
    sub.Redo();
    EXPECT_EQ(field.Instruction, u"PAGE \\* roman");
    EXPECT_TRUE(doc.Flag(sfFieldIndexStale));
    // Cleared so that the check after Undo proves that Undo marks the index itself.
    doc.SetFlag(sfFieldIndexStale, false);
    sub.Undo();
    EXPECT_EQ(field.Instruction, u"PAGE");
    EXPECT_TRUE(doc.Flag(sfFieldIndexStale));
    // This works because Undo put the new instruction back into the sub-operation.
    sub.Redo();
    EXPECT_EQ(field.Instruction, u"PAGE \\* roman");
}

TEST(ChangeFieldPropsOperation, ExchangesTypeAndInstruction) {
    TDoc doc(true);
    TField field(fkField, ftPAGE);
    field.Instruction = u"PAGE";
    TChangeFieldPropsOperation sub(&doc);
    sub.Field = &field;
    sub.FieldType = ftHYPERLINK;
    sub.Instruction = u"HYPERLINK \"x\"";
    sub.Redo();
    EXPECT_EQ(field.FieldType, ftHYPERLINK);
    EXPECT_EQ(field.Instruction, u"HYPERLINK \"x\"");
    sub.Undo();
    EXPECT_EQ(field.FieldType, ftPAGE);
    EXPECT_EQ(field.Instruction, u"PAGE");
    sub.Redo();
    EXPECT_EQ(field.FieldType, ftHYPERLINK);
}
