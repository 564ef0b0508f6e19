// The one-line edit field's text, selection and editing keys, as the edit
// box and the combo box's edit field share them: each row starts from a
// text with a selection, plays keys and typed text, and names the text and
// selection the user then sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Clipboard.h"
#include "platform/gui/EditField.h"

namespace {

// Drives TEditField through its two inputs, KeyDown for virtual keys with their Shift and Ctrl
// flags and TypeChar for one UTF-16 unit at a time, with no window or message loop set up. The
// small builders make TStep values, Play feeds them to a field in order, and the tests then
// compare text, selection and clipboard. A step is either a key or typed text: when Typed is not
// empty, Key and its flags are ignored. The clipboard lies outside the field and outlives it, so a
// test that depends on its contents writes them first.
struct TStep {
    int Key = 0;
    bool Shift = false;
    bool Ctrl = false;
    std::u16string Typed;  // typed instead of a key when not empty
};

TStep Key(int vk) { return TStep{vk, false, false, {}}; }
TStep Shift(int vk) { return TStep{vk, true, false, {}}; }
TStep Ctrl(int vk) { return TStep{vk, false, true, {}}; }
TStep CtrlShift(int vk) { return TStep{vk, true, true, {}}; }
TStep Type(const std::u16string& text) { return TStep{0, false, false, text}; }

// Drops the results of KeyDown and TypeChar, so a refused step does not end the sequence. Tests
// that care about a result call the field directly.
void Play(TEditField& field, const std::vector<TStep>& steps) {
    for (const TStep& s : steps) {
        if (!s.Typed.empty()) {
            // One call for each UTF-16 unit, so a character beyond the first plane would arrive as
            // two calls. Backspace is also played this way, as the character \b and not as a key.
            for (char16_t c : s.Typed) field.TypeChar(c);
        } else {
            field.KeyDown(s.Key, s.Shift, s.Ctrl);
        }
    }
}

TEST(EditFieldTest, TheEditingKeysActOnTheTextAndItsSelection) {
    struct TCase {
        const char* Name;
        std::u16string Start;
        // Positions count UTF-16 units, not characters: in the row with U+1F600 the caret at 3
        // stands after the letter a (one unit) and the surrogate pair (two units).
        int SelStart, SelLength;
        std::vector<TStep> Steps;
        std::u16string Text;
        // SelStart is the lower end of the selection whichever way it was made: Shift+Home from 6
        // gives 0 and 6. With length 0 it is the caret.
        int ExpectedStart, ExpectedLength;
    };
    // Two rows traced. By words, the caret goes 0, 6, 11, and Ctrl+Shift+Left then selects back to
    // 6, which reads as start 6, length 5. With the Insert keys, x is copied and pasted at the end
    // (xyx), the last x is selected and cut (xy), and the paste at the start gives xxy with the
    // caret at 1. The two Ctrl+Z rows show a single level of undo, where a second press swaps the
    // change back in.
    const TCase cases[] = {
        {"a typed character replaces the selection", u"alpha", 0, 5, {Type(u"beta")}, u"beta", 4, 0},
        {"Ctrl+A selects everything for typing over", u"alpha", 5, 0, {Ctrl('A'), Type(u"b")}, u"b", 1, 0},
        {"Home and End move the caret to either end", u"alpha", 2, 0, {Key(VK_HOME), Type(u"<"), Key(VK_END),
                                                                        Type(u">")}, u"<alpha>", 7, 0},
        {"Shift+Left selects back from the caret and Shift+Right gives it back", u"alpha", 5, 0,
         {Shift(VK_LEFT), Shift(VK_LEFT), Shift(VK_LEFT), Shift(VK_RIGHT)}, u"alpha", 3, 2},
        {"Shift+Home selects to the start from the fixed end", u"alpha beta", 6, 0, {Shift(VK_HOME)}, u"alpha beta",
         0, 6},
        {"Shift+End past a backward selection turns it over the fixed end", u"alpha", 2, 0,
         {Shift(VK_LEFT), Shift(VK_END)}, u"alpha", 2, 3},
        {"Left ends a selection at its start", u"alpha", 1, 3, {Key(VK_LEFT)}, u"alpha", 1, 0},
        {"Right ends a selection at its end", u"alpha", 1, 3, {Key(VK_RIGHT)}, u"alpha", 4, 0},
        {"Ctrl+Right and Ctrl+Left move by words", u"alpha beta gamma", 0, 0,
         {Ctrl(VK_RIGHT), Ctrl(VK_RIGHT), CtrlShift(VK_LEFT)}, u"alpha beta gamma", 6, 5},
        {"Delete removes the character after the caret", u"alpha", 0, 0, {Key(VK_DELETE)}, u"lpha", 0, 0},
        {"Delete at the end leaves the text", u"alpha", 5, 0, {Key(VK_DELETE)}, u"alpha", 5, 0},
        {"Backspace removes the character before the caret", u"alpha", 5, 0, {Type(u"\b")}, u"alph", 4, 0},
        {"Backspace removes the selection only", u"alpha", 1, 3, {Type(u"\b")}, u"aa", 1, 0},
        {"Backspace at the start leaves the text", u"alpha", 0, 0, {Type(u"\b")}, u"alpha", 0, 0},
        {"a character beyond the first plane moves and goes as one", u"a\U0001F600b", 3, 0,
         {Key(VK_LEFT), Shift(VK_RIGHT), Key(VK_END), Type(u"\b\b")}, u"a", 1, 0},
        {"Delete takes both halves of such a character", u"\U0001F600b", 0, 0, {Key(VK_DELETE)}, u"b", 0, 0},
        {"control codes and DEL are not typed", u"a", 1, 0, {Type(u"\x01\x1A\x7F")}, u"a", 1, 0},
        {"Ctrl+X then Ctrl+V moves the selected text", u"alpha beta", 0, 6,
         {Ctrl('X'), Key(VK_END), Type(u" "), Ctrl('V')}, u"beta alpha ", 11, 0},
        {"Ctrl+C copies without change; Ctrl+V pastes twice", u"ab", 0, 1,
         {Ctrl('C'), Key(VK_END), Ctrl('V'), Ctrl('V')}, u"abaa", 4, 0},
        {"Ctrl+Insert, Shift+Delete and Shift+Insert copy, cut and paste", u"xy", 0, 1,
         {Ctrl(VK_INSERT), Key(VK_END), Shift(VK_INSERT), Shift(VK_LEFT), Shift(VK_DELETE),
          Key(VK_HOME), Shift(VK_INSERT)},
         u"xxy", 1, 0},
        {"Ctrl+Z takes back the typed word at once", u"alpha", 5, 0, {Type(u" beta"), Ctrl('Z')}, u"alpha", 5, 0},
        {"a second Ctrl+Z brings the change back", u"alpha", 0, 5, {Type(u"beta"), Ctrl('Z'), Ctrl('Z')}, u"beta",
         4, 0},
        {"Ctrl+Z after a caret move takes back only the typing after it", u"ab", 2, 0,
         {Type(u"c"), Key(VK_HOME), Type(u"d"), Ctrl('Z')}, u"abc", 0, 0},
        {"Ctrl+Z takes back a deletion", u"alpha", 0, 5, {Key(VK_DELETE), Ctrl('Z')}, u"alpha", 0, 5},
        {"Ctrl+Z with nothing done leaves the text", u"alpha", 2, 0, {Ctrl('Z')}, u"alpha", 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Done for each row, because text copied by one row would otherwise still be there for the
        // next.
        WriteClipboardText(u"");
        TEditField field;
        // The text goes in before the selection, whose positions refer to it. Setting the text
        // also leaves nothing to undo, so Ctrl+Z in a row can reach only what its steps did.
        field.SetText(c.Start);
        field.SetSelection(c.SelStart, c.SelLength);
        Play(field, c.Steps);
        EXPECT_EQ(field.Text(), c.Text);
        EXPECT_EQ(field.SelStart(), c.ExpectedStart);
        EXPECT_EQ(field.SelLength(), c.ExpectedLength);
    }
}

TEST(EditFieldTest, OnlyEditingKeysAreTakenSoTheRestStayForTheDialog) {
    TEditField field;
    field.SetText(u"alpha");
    // The keys share one field and act in turn, so the later ones meet whatever the cut, paste and
    // undo left. A key counts as taken whether or not it finds something to change.
    const TStep editing[] = {Ctrl('A'), Ctrl('C'), Ctrl('X'), Ctrl('V'), Ctrl('Z'), Key(VK_HOME), Key(VK_END),
                             Shift(VK_LEFT), Shift(VK_RIGHT), Key(VK_DELETE), Ctrl(VK_LEFT)};
    for (const TStep& s : editing)
        EXPECT_NE(field.KeyDown(s.Key, s.Shift, s.Ctrl), TEditField::TKeyEffect::keNone) << s.Key;
    // Enter and Esc reach the default and cancel buttons, Tab and the
    // function keys the dialog; Ctrl with other letters are no edit.
    const TStep others[] = {Key(VK_RETURN), Key(VK_ESCAPE), Key(VK_TAB), Key(VK_F1 + 2), Ctrl('F'), Ctrl('B'),
                            CtrlShift('A')};
    // keNone is what tells the caller that the key is still free. Ctrl+Shift+A is in the list
    // because the added Shift makes it a different key from Ctrl+A.
    for (const TStep& s : others)
        EXPECT_EQ(field.KeyDown(s.Key, s.Shift, s.Ctrl), TEditField::TKeyEffect::keNone) << s.Key;
}

TEST(EditFieldTest, PastingKeepsTheFirstLineAndSettingTheTextLeavesNothingToTakeBack) {
    TEditField field;
    WriteClipboardText(u"one\r\ntwo");
    // The paste ends before the line break, so neither the break nor the second line enters the
    // field. The caret is then at 3.
    EXPECT_EQ(field.KeyDown('V', false, true), TEditField::TKeyEffect::keChanged);
    EXPECT_EQ(field.Text(), u"one");

    field.SetText(u"on");
    EXPECT_EQ(field.SelStart(), 2) << "the caret stays as far as the new text reaches";
    // keTaken, not keNone: the key belongs to the field even when there is nothing to undo, and
    // keChanged is kept for a real change of text.
    EXPECT_EQ(field.KeyDown('Z', false, true), TEditField::TKeyEffect::keTaken);
    EXPECT_EQ(field.Text(), u"on");
}

TEST(EditFieldTest, TypingAndPastingStopAtTheLengthLimit) {
    TEditField field;
    // The limit counts UTF-16 units and binds typing and pasting, not SetText, which puts in seven
    // units below.
    field.MaxLength = 5;
    field.SetText(u"abcdefg");
    field.SetSelection(7, 0);
    EXPECT_FALSE(field.TypeChar(u'h')) << "a longer text set by the program stays, and takes no more";
    // Replacing four of the seven units leaves three, so there is room for 5 - 3 = 2 units of the
    // paste: 12 before efg.
    field.SetSelection(0, 4);
    WriteClipboardText(u"12345");
    EXPECT_EQ(field.KeyDown('V', false, true), TEditField::TKeyEffect::keChanged);
    EXPECT_EQ(field.Text(), u"12efg") << "the paste is cut to what fits";
    EXPECT_FALSE(field.TypeChar(u'x'));
    // The field is full, but the selected unit is given up first, so one typed character fits
    // again.
    field.SetSelection(0, 1);
    EXPECT_TRUE(field.TypeChar(u'x'));
    EXPECT_EQ(field.Text(), u"x2efg");

    field.SetText(u"abcd");
    field.SetSelection(4, 0);
    WriteClipboardText(u"\U0001F600");
    EXPECT_EQ(field.KeyDown('V', false, true), TEditField::TKeyEffect::keTaken)
        << "half a character does not fit in one unit of room";
    EXPECT_EQ(field.Text(), u"abcd");
}

TEST(EditFieldTest, AReadOnlyFieldOnlyCopiesAndAPasswordFieldGivesNothingAway) {
    TEditField readOnly;
    readOnly.SetText(u"fixed");
    readOnly.ReadOnly = true;
    // With everything selected, each of the keys below would have something to cut, delete or
    // replace if the field allowed it.
    readOnly.SelectAll();
    WriteClipboardText(u"before");
    Play(readOnly, {Ctrl('X'), Shift(VK_DELETE), Key(VK_DELETE), Ctrl('V'), Type(u"a\b"), Ctrl('Z')});
    EXPECT_EQ(readOnly.Text(), u"fixed");
    // A refused cut must not copy either, or the clipboard would now hold the field's text.
    EXPECT_EQ(ReadClipboardText(), u"before");
    Play(readOnly, {Ctrl('C')});
    EXPECT_EQ(ReadClipboardText(), u"fixed");

    TEditField secret;
    secret.Secret = true;
    secret.SetText(u"hidden");
    secret.SelectAll();
    Play(secret, {Ctrl('C'), Ctrl('X'), Ctrl(VK_INSERT), Shift(VK_DELETE)});
    // Still the text copied from the read-only field above, so this check depends on that part
    // having run first.
    EXPECT_EQ(ReadClipboardText(), u"fixed");
    EXPECT_EQ(secret.Text(), u"hidden");
    // The refused cuts left the selection standing, so this one Delete empties the field.
    Play(secret, {Key(VK_DELETE)});
    EXPECT_EQ(secret.Text(), u"") << "deleting still works";
}

}  // namespace
