// The level text editor: typing and deleting at its caret, the 255-item
// limit, pasting up to the first control character, and the caret kept in
// view of a long text.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/styles/LevelTextEdit.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Form.h"

namespace {

// The form is declared before the editor, so the editor is destroyed first, while its parent still
// exists. OnChange captures this, so the struct must stay where it was built.
struct TEditorOnForm {
    TForm form;
    TLevelTextEdit edit;
    int changes = 0;
    TEditorOnForm() {
        form.SetBounds(0, 0, 300, 100);
        edit.SetParent(&form);
        edit.SetBounds(10, 10, 150, 21);
        edit.OnChange = [this](TLevelTextEdit&) { ++changes; };
    }
};

TEST(LevelTextEdit, EditsAtTheCaretWithinTheLimit) {
    struct TCase {
        const char* What;
        WideString Start;
        int Caret;
        void (*Act)(TLevelTextEdit&);
        WideString Expected;
        int ExpectedCaret;
        int Changes;
    };
    // An item of value 0 is a real item, so such texts are built from braces; a plain literal
    // would end at it. The repeated texts need parentheses, since braces would make a two-item
    // text.
    const TCase cases[] = {
        {"a character goes in before the caret", WideString{0, u'.'}, 1,
         [](TLevelTextEdit& e) { e.Insert(u")"); }, WideString{0, u')', u'.'}, 2, 1},
        {"backspace takes the item before the caret", WideString{u'(', 0, u')'}, 2, [](TLevelTextEdit& e) { e.Backspace(); },
         WideString{u'(', u')'}, 1, 1},
        {"backspace at the start changes nothing", WideString{0, u'.'}, 0, [](TLevelTextEdit& e) { e.Backspace(); },
         WideString{0, u'.'}, 0, 0},
        {"delete at the end changes nothing", WideString{0}, 1, [](TLevelTextEdit& e) { e.DeleteAtCaret(); },
         WideString{0}, 1, 0},
        {"a full text takes no more", WideString(255, u'x'), 255, [](TLevelTextEdit& e) { e.Insert(u"y"); },
         WideString(255, u'x'), 255, 0},
        {"a paste stops at a line break", WideString{0}, 1,
         [](TLevelTextEdit& e) {
             // Of the five characters the two before the carriage return go in, and they count as
             // one change.
             WriteClipboardText(u"ab\rcd");
             e.Paste();
         },
         WideString{0, u'a', u'b'}, 3, 1},
        {"a paste stops at the limit", WideString(253, u'x'), 0,
         [](TLevelTextEdit& e) {
             // 253 items leave room for two of the four characters, so "ab" goes in at the start
             // and the caret ends at 2.
             WriteClipboardText(u"abcd");
             e.Paste();
         },
         u"ab" + WideString(253, u'x'), 2, 1},
    };
    for (const TCase& c : cases) {
        TEditorOnForm f;
        // Setting the text must not fire OnChange, or the rows that expect 0 changes would fail.
        f.edit.SetText(c.Start, c.Caret);
        c.Act(f.edit);
        EXPECT_EQ(f.edit.Text(), c.Expected) << c.What;
        EXPECT_EQ(f.edit.CaretPos(), c.ExpectedCaret) << c.What;
        EXPECT_EQ(f.changes, c.Changes) << c.What;
    }
}

TEST(LevelTextEdit, ALongTextScrollsSoThatTheCaretShows) {
    TEditorOnForm f;
    f.edit.SetText(WideString(120, u'w'), 0);
    EXPECT_EQ(f.edit.FirstVisible(), 0);
    // 120 wide letters cannot fit in a box 150 pixels wide, so a caret at the end forces the first
    // visible item above 0.
    f.edit.MoveCaret(120);
    EXPECT_GT(f.edit.FirstVisible(), 0) << "End shows the last items";
    f.edit.MoveCaret(0);
    EXPECT_EQ(f.edit.FirstVisible(), 0);
}

}  // namespace
