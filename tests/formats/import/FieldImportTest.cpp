// Fields made while reading: names, translated switch words, the cases
// that make none, and the objects open at a paragraph's start.

#include <gtest/gtest.h>

#include <string>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "formats/import/FieldImport.h"
#include "formats/import/LoadContext.h"
#include "document/model/LoadPrompts.h"

namespace {

// Widens byte by byte, so each character keeps its code. The loop variable must be unsigned: as a
// signed char, \xDA would be extended to 0xFFDA instead of 0x00DA.
WideString W(const std::string& s) {
    WideString w;
    for (unsigned char c : s) w += WideChar(c);
    return w;
}

// The order of the members matters: prompts is made from message, and context from doc, options
// and prompts, so each must be declared after what it uses. CurPar is set by hand because no
// reader runs here to choose the paragraph.
struct TReading {
    TDoc doc{true};
    TDocOpeningOptions options;
    AnsiString message;
    TLoadPrompts prompts = SilentLoadPrompts(message);
    TLoadContext context{doc, options, prompts};
    TReading() { context.CurPar = doc.Par(0); }
};

}  // namespace

TEST(FieldImport, InstructionsBecomeEnglishFields) {
    struct Case {
        const char* name;
        std::string instruction;
        // 255 means that no type is given and the first word names the field. Any other value
        // decides by itself: with 33, the German word "seite" is stored as PAGE.
        Byte type;
        std::string stored;  // empty: no field
        Byte storedType;
    };
    // Switch words are translated only outside quotes: of the two ARABISCH in the quoted case,
    // just the second becomes ARABIC. In "ROMANOMAY\xDAS" the escape ends before S because S is no
    // hex digit; a letter from A to F there would be read as part of it.
    const std::vector<Case> cases = {
        {"a lower-case name", "seq Figure \\* arabic", 255, "SEQ Figure \\* arabic", 12},
        {"a German switch word", "SEQ Abb \\* ARABISCH", 255, "SEQ Abb \\* ARABIC", 12},
        {"a switch word in quotes stays", "SEQ \"ARABISCH\" \\* ARABISCH", 255, "SEQ \"ARABISCH\" \\* ARABIC", 12},
        {"a Spanish word with an accent", "PAGE \\* ROMANOMAY\xDAS", 255, "PAGE \\* ROMANUPPER", 33},
        {"E is an index entry", "E \"Entry\"", 255, "XE \"Entry\"", 4},
        {"spaces trimmed and controls removed", "  PAGE\x01\x02  ", 255, "PAGE", 33},
        {"a given type names the field", "seite", 33, "PAGE", 33},
        {"an expression", "= 2*3+1", 255, "= 2*3+1", 34},
        {"an expression without a space", "=2*3+1", 255, "=2*3+1", 34},
        {"an expression of a given type", "= 2*3+1", 34, "= 2*3+1", 34},
        {"an expression named twice, as earlier versions saved it", "== 2*3+1", 255, "= 2*3+1", 34},
        {"control characters only", "\x01\x02", 255, "", 0},
        {"an unknown word", "NOSUCHFIELD x", 255, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reading for each case gives an empty paragraph and no open objects, which the
        // check for an object at the paragraph's start relies on.
        TReading r;
        TField* field = CreateImportedField(r.context, W(c.instruction), c.type, false);
        if (c.stored.empty()) {
            EXPECT_EQ(field, nullptr);
            continue;
        }
        // ASSERT ends the whole test, not just this case, because the lines below dereference the
        // field.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Instruction, W(c.stored));
        EXPECT_EQ(field->FieldType, c.storedType);
        EXPECT_TRUE(IsObjectOpenedAtParStart(r.context, field));
    }
}

// The last argument suppresses only some kinds: XE and TOC give no field, while PAGE is still
// made. The table above passes false, which is why its index entry is created.
TEST(FieldImport, IndexEntriesAndTablesOfContentsCanBeSuppressed) {
    TReading r;
    EXPECT_EQ(CreateImportedField(r.context, W("XE \"a\""), 255, true), nullptr);
    EXPECT_EQ(CreateImportedField(r.context, W("TOC \\o"), 255, true), nullptr);
    EXPECT_NE(CreateImportedField(r.context, W("PAGE"), 255, true), nullptr);
}

TEST(FieldImport, OpenObjectsCloseLastFirstAndShapesAreRemovedLater) {
    TReading r;
    TField* outer = CreateImportedField(r.context, W("HYPERLINK \"x\""), 255, false);
    r.context.CurPar->Content.AppendString("text");
    // Content and Codes both get the same four bytes, so the two grow together. With this text in
    // the paragraph, the link still counts as opened at its start and the shape no longer does.
    r.context.CurPar->Codes.AppendString("text");
    TField* shape = CreateImportedField(r.context, W("SHAPE"), 255, false);
    EXPECT_TRUE(IsObjectOpenedAtParStart(r.context, outer));
    EXPECT_FALSE(IsObjectOpenedAtParStart(r.context, shape));
    // A shape is still created and opened like other fields, but is also listed for removal; the
    // link is not.
    ASSERT_EQ(r.context.RemovalList.size(), 1u);
    EXPECT_EQ(r.context.RemovalList[0], shape);
    EXPECT_EQ(shape->Range.Start.Par, 0);
    CloseOpenObjects(r.context);
    EXPECT_TRUE(r.context.OpenObjects.empty());
    const TMemory& content = r.context.CurPar->Content;
    // ... the shape's close tag, then the link's.
    const Byte* end = content.Data() + content.Size();
    // The handle is in bytes 3 to 6 of a tag, lowest byte first: 04 03 02 01 gives 0x01020304. The
    // top byte is cast to Cardinal before the shift by 24, which could otherwise overflow a signed
    // int.
    auto value = [](const Byte* tag) { return Cardinal(tag[3] | tag[4] << 8 | tag[5] << 16 | Cardinal(tag[6]) << 24); };
    EXPECT_EQ(end[-16 + 1], 30);
    EXPECT_EQ(value(end - 16), shape->Handle());
    EXPECT_EQ(value(end - 8), outer->Handle());
}

// A phonetic guide's EQ field shows its base text; other instructions,
// and guides whose list is cut off, have none.
TEST(FieldImport, PhoneticGuidesGiveTheirBaseText) {
    const struct {
        const char* Name;
        std::u16string Instruction;
        std::u16string Base;
    } cases[] = {
        {"as Word writes it", u" EQ \\* jc2 \\* \"Font:MS Mincho\" \\* hps11 \\o\\ad(\\s\\up 10(\u3068\u3046\u304d\u3087\u3046),\u6771\u4eac) ",
         u"\u6771\u4eac"},
        {"another alignment, lower case", u"eq \\o\\ac(\\s\\up 9(ruby),base)", u"base"},
        {"the guide after the base", u"EQ \\o(base,\\s\\up 9(ruby))", u"base"},
        {"escaped commas and parentheses", u"EQ \\o\\ad(\\s\\up 10(x),a\\,b\\(c\\))", u"a,b(c)"},
        {"an overstrike without a guide", u"EQ \\o(a,b)", u""},
        {"a fraction", u"EQ \\f(1,2)", u""},
        {"a list cut off", u"EQ \\o\\ad(\\s\\up 10(x),base", u""},
        {"another field", u"QUOTE \"\\o(\\s\\up 1(x),y)\"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PhoneticGuideBaseText(WideString(c.Instruction.begin(), c.Instruction.end())),
                  WideString(c.Base.begin(), c.Base.end()));
    }
}

// A field stored without a result shows a macro button's display text or
// a phonetic guide's base; other fields show nothing.
TEST(FieldImport, FieldsWithoutAResultShowWhatTheirInstructionShows) {
    // A macro button's text starts after the macro's name, with the blanks around it dropped:
    // "macrobutton  AcceptAllChangesShown   Double-click me" shows "Double-click me". The field
    // name must match as a whole word in either case, so MACROBUTTONS shows nothing. The phonetic
    // guide gives the same base as in the test above.
    const struct {
        const char* Name;
        std::u16string Instruction;
        std::u16string Shown;
    } cases[] = {
        {"a macro button", u" MACROBUTTON NoMacro [Click here and type] ", u"[Click here and type]"},
        {"lower case, blanks between the words", u"macrobutton  AcceptAllChangesShown   Double-click me", u"Double-click me"},
        {"a macro button without a text", u"MACROBUTTON NoMacro", u""},
        {"a macro button without a macro", u"MACROBUTTON ", u""},
        {"a phonetic guide", u"EQ \\o\\ac(\\s\\up 9(ruby),base)", u"base"},
        {"a field that computes its result", u"PAGE \\* MERGEFORMAT", u""},
        {"a longer name", u"MACROBUTTONS NoMacro text", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FieldTextWithoutResult(WideString(c.Instruction.begin(), c.Instruction.end())),
                  WideString(c.Shown.begin(), c.Shown.end()));
    }
}
