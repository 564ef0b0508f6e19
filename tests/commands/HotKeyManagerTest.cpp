// The hot-key manager: default keys, keys moved between commands, stored
// override records (malformed ones refused), chords, AltGr, the
// Alt+numeric-keypad character entry, the keys of values and symbols, the
// free keys and the reserved ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "commands/HotKeyManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/TestHooks.h"
#include "platform/res/Resources.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/NumberText.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;

namespace {

// Key codes and modifier states go straight into a hot-key manager owned by the fixture, and a
// command log tells which commands ran. Lookups by key or command see the default table with the
// user's override records on top; keys of values and symbols are kept apart as lines of
// tab-separated text. A key code packs modifiers, key and an optional second chord key into one
// integer, where 0 means no key; a lookup that finds no command gives -1. The last test carries
// the user tables through the options and back.
constexpr Integer CtrlB = MakeKeyCode(hkCtrl, 'B');
// The prefix of the two-key chords used below: alone it runs nothing and waits for the second key.
constexpr Integer CtrlK = MakeKeyCode(hkCtrl, 'K');
constexpr Byte vkAlt = 0x12;
// The keypad digits follow one another from here, so vkNum0 + 5 is the 5 of the keypad.
constexpr Byte vkNum0 = 0x60;

// Each test gets a manager of its own, so overrides do not leak from one test to the next. The log
// is built on d.doc, so d has to be declared before it.
struct TKeyFixture : testing::Test {
    TFormattedDoc d{{{T("ab")}}};
    THotKeyManager keys;
    TCommandLog log{&d.doc};
    // Sets only the three modifiers; RightAlt and NumLock keep their defaults, and tests that
    // depend on them change them afterwards.
    static TKeyShiftState Mods(Byte modifiers) {
        TKeyShiftState s;
        s.Shift = modifiers & hkShift;
        s.Alt = modifiers & hkAlt;
        s.Ctrl = modifiers & hkCtrl;
        return s;
    }
};

// Builds one override record of little-endian 32-bit numbers: command, count, then the codes.
// Record(12120, {}) gives 58 2F 00 00 00 00 00 00, a command left without keys. The count can be
// given apart from the codes to make malformed records; as -1 is taken, a negative count is tested
// with -2.
std::vector<Byte> Record(Integer command, std::vector<Integer> codes, Integer count = -1) {  // -1: the number of codes
    std::vector<Byte> out;
    auto put = [&](Integer v) {
        // The cast makes the shift work on an unsigned value, so a negative count comes out as its
        // plain four bytes.
        for (int i = 0; i < 4; ++i) out.push_back(Byte(Cardinal(v) >> (8 * i)));
    };
    put(command);
    put(count == -1 ? Integer(codes.size()) : count);
    for (Integer c : codes) put(c);
    return out;
}

TEST_F(TKeyFixture, DefaultKeysFindTheirCommands) {
    struct TCase {
        Integer Code;
        Integer Command;
    } cases[] = {{MakeKeyCode(hkCtrl, 'S'), 180},      {MakeKeyCode(0, 0x71), 180},
                 {CtrlB, 12120},                       {MakeKeyCode(hkCtrl, 'K', 'Y'), 3280},
                 {MakeKeyCode(hkAlt, '5'), 90109},     {MakeKeyCode(hkCtrl | hkShift, 'K', 'U'), 3925},
                 {MakeKeyCode(hkCtrl | hkAlt, 'B'), -1}, {0, -1}};
    for (const TCase& c : cases) EXPECT_EQ(keys.FindCommandByKey(c.Code), c.Command) << c.Code;
    // A command may have several keys, and they come back in a fixed order.
    EXPECT_EQ(keys.GetKeysOfCommand(180), (std::vector<Integer>{MakeKeyCode(hkCtrl, 'S'), MakeKeyCode(0, 0x71)}));
}

// The default keys are the program's "HOTKEYTABLE" resource: 168 key codes,
// then their commands, sorted by command, the chord prefixes first; the
// key names of its source become the codes a key press makes.
TEST_F(TKeyFixture, TheDefaultKeysAreTheHotKeyTableResource) {
    TResourceData table;
    ASSERT_TRUE(FindProgramResource("HOTKEYTABLE", "HOTKEYTABLE", table));
    // Each entry takes 4 bytes for its code and 4 for its command, 1344 bytes in all.
    ASSERT_EQ(table.Size, 168u * 8);
    TByteReader reader(table.Data, table.Size);
    std::vector<Integer> commands;
    // The commands start behind the 168 codes, at byte 4 * 168 = 672; entry i of one half belongs
    // to entry i of the other.
    for (std::size_t i = 0; i < 168; ++i) commands.push_back(reader.S32At(4 * (168 + i)));
    // Equal neighbours are allowed, since a command with two keys has two entries.
    EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end()));
    EXPECT_EQ(reader.S32At(0), CtrlK);
    EXPECT_EQ(commands[0], 0);
    struct TCase {
        Integer Command;
        std::vector<Integer> Keys;
    } cases[] = {
        {3008, {MakeKeyCode(hkCtrl | hkShift, 0xBD)}},
        {3740, {MakeKeyCode(hkCtrl, 'A'), MakeKeyCode(hkCtrl, 0x65)}},
        {4120, {MakeKeyCode(hkAlt, 0x3D), MakeKeyCode(hkAlt, 0xBB)}},
        {4220, {MakeKeyCode(hkAlt, 0x0C)}},
        {4511, {MakeKeyCode(hkCtrl, 0x6A)}},
        {3647, {MakeKeyCode(hkCtrl | hkAlt | hkShift, 0x74)}},
        {6172, {MakeKeyCode(hkCtrl | hkShift, 'K', '1')}},
        {3320, {MakeKeyCode(hkCtrl, 'K', 0x2E)}},
        {12280, {MakeKeyCode(hkCtrl | hkShift, 0xBE)}},
        {100070, {MakeKeyCode(hkShift, 0x70)}},
    };
    for (const TCase& c : cases) EXPECT_EQ(keys.GetDefaultKeys(c.Command), c.Keys) << c.Command;
}

TEST_F(TKeyFixture, ATwoKeyChordRunsItsCommandWhateverTheSecondKeysModifiers) {
    // The prefix counts as handled though no command runs, so it does not reach the document as
    // typing.
    EXPECT_TRUE(keys.ProcessKey(Mods(hkCtrl), 'K'));
    EXPECT_EQ(keys.PendingCode(), CtrlK);
    EXPECT_TRUE(log.Runs.empty());
    EXPECT_TRUE(keys.ProcessKey(Mods(0), 'Y'));
    EXPECT_EQ(keys.PendingCode(), 0);
    EXPECT_TRUE(keys.ProcessKey(Mods(hkCtrl), 'K'));
    // Ctrl is still held on the second key here, and the same command must run as with Y alone.
    EXPECT_TRUE(keys.ProcessKey(Mods(hkCtrl), 'Y'));
    EXPECT_EQ(log.Ids(), (std::vector<Integer>{3280, 3280}));
    // An unassigned second key is swallowed so that it is not typed.
    EXPECT_TRUE(keys.ProcessKey(Mods(hkCtrl), 'K'));
    EXPECT_TRUE(keys.ProcessKey(Mods(0), 'Q'));
    // The failed chord has cleared the pending prefix, so this Q is an ordinary key again and is
    // left to the caller.
    EXPECT_FALSE(keys.ProcessKey(Mods(0), 'Q'));
    EXPECT_EQ(log.Runs.size(), 2u);
}

TEST_F(TKeyFixture, MovingCtrlBToAnotherCommandTakesItFromTheFirst) {
    // Command 9000 keeps its default key and gets Ctrl+B after it, while 12120, which loses its
    // only key, is left with none.
    keys.AddKeyToCommand(9000, CtrlB);
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 9000);
    EXPECT_TRUE(keys.GetKeysOfCommand(12120).empty());
    EXPECT_EQ(keys.GetKeysOfCommand(9000),
              (std::vector<Integer>{MakeKeyCode(hkCtrl | hkShift, 'G'), CtrlB}));
    EXPECT_TRUE(keys.ProcessKey(Mods(hkCtrl), 'B'));
    EXPECT_EQ(log.Ids(), (std::vector<Integer>{9000}));
    // Both overrides have to go: the one of 9000 holds Ctrl+B, and the one of 12120 hides its
    // default key.
    keys.RemoveOverride(9000);
    keys.RemoveOverride(12120);
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 12120);
}

TEST_F(TKeyFixture, AKeyRemovedFromItsCommandRunsNothing) {
    // Removing a default key has to be remembered as an override with no keys; otherwise the
    // default table would bring Ctrl+B back.
    keys.RemoveKeyFromCommand(12120, CtrlB);
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), -1);
    EXPECT_FALSE(keys.ProcessKey(Mods(hkCtrl), 'B'));
    EXPECT_TRUE(log.Runs.empty());
}

TEST_F(TKeyFixture, RightAltNeverTriggersAHotKey) {
    // AltGr arrives as Ctrl and Alt together with the right Alt flag set, and it must stay free
    // for typing characters.
    TKeyShiftState altGr = Mods(hkCtrl | hkAlt);
    altGr.RightAlt = true;
    for (Byte key : {Byte('B'), Byte('E'), Byte('Y'), Byte('5')}) EXPECT_FALSE(keys.ProcessKey(altGr, key));
    TKeyShiftState altGrOnly = Mods(hkAlt);
    altGrOnly.RightAlt = true;
    // Alt+5 does have a default command, so it is the right Alt flag alone that stops it here.
    EXPECT_FALSE(keys.SysKeyDown(altGrOnly, '5', true));
    EXPECT_TRUE(log.Runs.empty());
}

// A key whose command is disabled runs nothing and says why, except for
// the commands whose keys stay silent then (undo with nothing to undo).
TEST_F(TKeyFixture, TheKeyOfADisabledCommandTellsWhyUnlessTheCommandStaysQuiet) {
    struct TCase {
        const char* What;
        Byte Modifiers;
        Byte Key;
        bool Told;
    } cases[] = {{"copy with nothing selected", hkCtrl, 'C', true},
                 {"undo with nothing to undo", hkCtrl, 'Z', false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The command is found through its key, so the case tests the very command that ProcessKey
        // will pick.
        const Integer command = keys.FindCommandByKey(MakeKeyCode(c.Modifiers, c.Key));
        ASSERT_FALSE(GetCommandManager().IsEnabled(command));
        // The message record is global; without this the text of an earlier message could pass for
        // a new one.
        MessageDlgInfo.Text.clear();
        ClearModalAnswers();
        // An answer is queued only where a message is expected. That it has been used up
        // afterwards proves that the message was shown.
        if (c.Told) QueueModalAnswer(1);
        // The key of a disabled command still counts as handled, so it is not passed on as typing.
        EXPECT_TRUE(keys.ProcessKey(Mods(c.Modifiers), c.Key));
        EXPECT_TRUE(log.Runs.empty());
        if (c.Told) {
            const AnsiString hint = GetCommandManager().GetCommandHint(command, false, false, true);
            ASSERT_FALSE(hint.empty());
            // Searching backwards from position 0 can match only at the start, so this checks the
            // beginning of the text and leaves the reason after "because" open.
            EXPECT_EQ(MessageDlgInfo.Text.rfind("The \"" + hint + "\" command is currently unavailable because ", 0), 0u)
                << MessageDlgInfo.Text;
            EXPECT_FALSE(HasModalAnswer()) << "the message was not shown";
        } else {
            EXPECT_TRUE(MessageDlgInfo.Text.empty()) << MessageDlgInfo.Text;
        }
    }
}

TEST_F(TKeyFixture, StoredOverridesAreReadBackAndMalformedOnesRefused) {
    // Two records in one buffer: 12120 loses its key and 9000 gets Ctrl+B as its only one.
    std::vector<Byte> good = Record(12120, {});
    const std::vector<Byte> second = Record(9000, {CtrlB});
    good.insert(good.end(), second.begin(), second.end());
    ASSERT_TRUE(keys.LoadOverrides(good));
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 9000);
    EXPECT_TRUE(keys.GetKeysOfCommand(12120).empty());

    struct TCase {
        const char* What;
        std::vector<Byte> Buffer;
    } bad[] = {{"count past the end", Record(12120, {CtrlB}, 2)},
               {"huge count", Record(12120, {CtrlB}, 0x40000000)},
               {"negative count", Record(12120, {CtrlB}, -2)},
               {"cut header", std::vector<Byte>{1, 0, 0, 0, 2, 0}}};
    // A refused buffer must leave the overrides loaded before it untouched. The huge count is a
    // trap for size checks: 0x40000000 codes of 4 bytes are 2^32 bytes, which wraps to 0 in 32
    // bits.
    for (const TCase& c : bad) {
        EXPECT_FALSE(keys.LoadOverrides(c.Buffer)) << c.What;
        EXPECT_EQ(keys.Overrides(), good) << c.What;
    }
    // Four zero bytes are the valid form of no overrides at all, though shorter than a record's
    // header; loading them brings the defaults back.
    EXPECT_TRUE(keys.LoadOverrides(std::vector<Byte>(4, 0)));
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 12120);
}

TEST(HotKeyText, KeysAreNamedWithTheirModifiers) {
    struct TCase {
        Integer Code;
        const char* Text;
    } cases[] = {{0, ""},
                 {CtrlB, "Ctrl+B"},
                 {MakeKeyCode(hkCtrl | hkShift, 'K', 'U'), "Ctrl+Shift+K, U"},
                 {MakeKeyCode(hkCtrl, 'K', 0x08), "Ctrl+K, Backspace"},
                 {MakeKeyCode(hkCtrl | hkAlt | hkShift, 0x74), "Ctrl+Alt+Shift+F5"},
                 {MakeKeyCode(hkAlt | hkShift, 0xBD), "Alt+Shift+-"},
                 {MakeKeyCode(hkCtrl, 0x65), "Ctrl+Num 5"},
                 {MakeKeyCode(0, 0x2E), "Del"}};
    // The modifiers are named once, before the first key; the second key of a chord follows a
    // comma without any.
    for (const TCase& c : cases) EXPECT_EQ(KeyCodeToText(c.Code), c.Text) << c.Code;
}

// One keypad entry: the keys pressed while Alt is held and the character expected when it is
// released, 0 standing for none.
struct TEntryCase {
    const char* What;
    std::vector<Byte> Keys;
    Word Character;
};

TEST_F(TKeyFixture, AltKeypadEntryGivesTheCharacterWhenAltIsReleased) {
    // A leading X switches to hexadecimal, so X 2 0 A C gives 0x20AC, while 6 5 without it gives
    // decimal 65. X 1 0 0 0 0 is 0x10000 = 65536, the first value that no longer fits 16 bits, and
    // gives no character.
    const TEntryCase cases[] = {
        {"hexadecimal", {'X', vkNum0 + 2, vkNum0 + 0, 'A', 'C'}, 0x20AC},
        {"decimal", {vkNum0 + 6, vkNum0 + 5}, 65},
        {"past 16 bits", {'X', vkNum0 + 1, vkNum0 + 0, vkNum0 + 0, vkNum0 + 0, vkNum0 + 0}, 0},
        {"X alone", {'X'}, 0},
    };
    for (const TEntryCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (Byte key : c.Keys) EXPECT_TRUE(keys.SysKeyDown(Mods(hkAlt), key, true));
        EXPECT_TRUE(keys.Entering());
        // Starts at 1 so that an expected 0 shows that SysKeyUp has written the result.
        Word character = 1;
        EXPECT_TRUE(keys.SysKeyUp(vkAlt, character));
        EXPECT_EQ(character, c.Character);
        EXPECT_FALSE(keys.Entering());
    }
    EXPECT_TRUE(log.Runs.empty());
}

TEST_F(TKeyFixture, AltKeypadEntryNeedsADocumentNumLockAndAltAlone) {
    // The last argument is false here: with no document to type into, X starts no entry.
    EXPECT_FALSE(keys.SysKeyDown(Mods(hkAlt), 'X', false));
    EXPECT_FALSE(keys.Entering());
    TKeyShiftState noNumLock = Mods(hkAlt);
    noNumLock.NumLock = false;
    keys.SysKeyDown(noNumLock, vkNum0 + 5, true);
    EXPECT_FALSE(keys.Entering());
    // Alt+Shift+X is a command, not an entry.
    EXPECT_TRUE(keys.SysKeyDown(Mods(hkAlt | hkShift), 'X', true));
    EXPECT_FALSE(keys.Entering());
    EXPECT_EQ(log.Ids(), (std::vector<Integer>{5300}));
    Word character = 1;
    // With no entry under way the release of Alt is not used up, and the character is still set to
    // 0.
    EXPECT_FALSE(keys.SysKeyUp(vkAlt, character));
    EXPECT_EQ(character, 0);
}

TEST(HotKeyText, ReservedKeysAreTheWindowsOwn) {
    struct TCase {
        Integer Code;
        bool Reserved;
    } cases[] = {{MakeKeyCode(0, 0x1B), true},          {MakeKeyCode(hkCtrl | hkShift, 0x25), true},
                 {MakeKeyCode(hkAlt, 0x25), false},      {MakeKeyCode(hkAlt, 0x73), true},
                 {MakeKeyCode(hkCtrl, 0x75), true},      {MakeKeyCode(hkShift, 0x79), true},
                 {MakeKeyCode(hkCtrl, 'K', 0x73), true}, {MakeKeyCode(hkCtrl, 'J'), false},
                 {MakeKeyCode(0, 0x73), false}};
    // Reservation depends on the modifiers: F4 alone is free to assign but Alt+F4 is not, and Left
    // is reserved with Ctrl+Shift but not with Alt. In a chord the second key counts as well, so
    // Ctrl+K, F4 is reserved.
    for (const TCase& c : cases) EXPECT_EQ(IsReservedKey(c.Code), c.Reserved) << KeyCodeToText(c.Code);
}

TEST_F(TKeyFixture, ValueKeysAreFoundByValueAndByKeyTheLastLineCounting) {
    const Integer ctrlAltJ = MakeKeyCode(hkCtrl | hkAlt, 'J');
    const Integer ctrlAltM = MakeKeyCode(hkCtrl | hkAlt, 'M');
    keys.AddComplexHotKey(0, "Arial", ctrlAltJ);
    keys.AddComplexHotKey(1, "24", ctrlAltM);
    // The second line for Arial overrules the first when the key is looked up by value, and it
    // shares its key with the font size set just before.
    keys.AddComplexHotKey(0, "Arial", ctrlAltM);
    // A line without a tab and a key must neither upset the searches nor be thrown away by them;
    // the last check finds it still there.
    keys.ComplexHotKeys[2].push_back("not a line");
    EXPECT_EQ(keys.FindComplexHotKey(0, "Arial"), ctrlAltM);
    EXPECT_EQ(keys.FindComplexHotKey(0, "arial"), 0) << "font names are compared exactly";
    const THotKeyManager::TComplexHotKey font = keys.FindComplexCommandByKey(ctrlAltM);
    EXPECT_EQ(font.Kind, 0) << "kinds are searched in order";
    EXPECT_EQ(font.Param, "Arial");
    EXPECT_EQ(keys.KeyOwnerName(ctrlAltM), "Font (Arial)");
    // Looked up by key, the older Arial line is still found, as the first line of its kind.
    EXPECT_EQ(keys.FindComplexCommandByKey(ctrlAltJ).Index, 0);
    keys.DeleteComplexHotKey(0, "Arial");
    EXPECT_EQ(keys.FindComplexCommandByKey(ctrlAltM).Kind, 1);
    // The stored value counts half points, so "24" is named as 12 pt.
    EXPECT_EQ(keys.KeyOwnerName(ctrlAltM), "Font size (12 pt)");
    keys.TakeKeyFromOwner(ctrlAltM);
    EXPECT_TRUE(keys.IsKeyFree(ctrlAltM));
    EXPECT_EQ(keys.ComplexHotKeys[2], std::vector<AnsiString>{"not a line"});
}

TEST_F(TKeyFixture, SymbolKeysReplaceTheirLineAndBadLinesAreDropped) {
    const Integer ctrlAltJ = MakeKeyCode(hkCtrl | hkAlt, 'J');
    const Integer ctrlAltQ = MakeKeyCode(hkCtrl | hkAlt, 'Q');
    // A line holds font, character code and key, parted by tabs. These three are bad in different
    // ways: code 31, no font name, no key.
    keys.SymbolHotKeys = {"Symbol\t31\t" + IntToStr(ctrlAltQ), "\t65\t1234", "Arial\t169"};
    keys.SetSymbolHotKey(937, "Arial", ctrlAltJ);
    // Setting the same symbol again replaces its line, so the first key is free afterwards. The
    // new key also stands in the bad line for code 31, which must not be found in its place.
    keys.SetSymbolHotKey(937, "Arial", ctrlAltQ);
    EXPECT_EQ(keys.FindSymbolHotKey(937, "Arial"), ctrlAltQ);
    EXPECT_EQ(keys.FindSymbolByKey(ctrlAltJ).Index, -1) << "the symbol's line was replaced";
    const THotKeyManager::TSymbolHotKey symbol = keys.FindSymbolByKey(ctrlAltQ);
    EXPECT_EQ(symbol.Code, 937) << "the line with code 31 is no symbol";
    EXPECT_EQ(keys.KeyOwnerName(ctrlAltQ), "'Arial' symbol #937");
    keys.DropBadSymbolLines();
    EXPECT_EQ(keys.SymbolHotKeys, std::vector<AnsiString>{"Arial\t937\t" + IntToStr(ctrlAltQ)});
    // A key of 0 removes the symbol's line.
    keys.SetSymbolHotKey(937, "Arial", 0);
    EXPECT_TRUE(keys.SymbolHotKeys.empty());
}

TEST_F(TKeyFixture, FreeKeysLeaveOutUsedAndReservedKeys) {
    const Integer ctrlShiftJ = MakeKeyCode(hkCtrl | hkShift, 'J');
    // The argument chooses whether two-key chords are offered too; without them no code has
    // anything above its low 16 bits, where the second key is kept.
    std::vector<Integer> free = keys.CollectFreeKeys(false);
    ASSERT_FALSE(free.empty());
    EXPECT_EQ(free.front(), MakeKeyCode(0, 0x73)) << "F4 alone comes first";
    for (Integer code : free) {
        EXPECT_EQ(keys.FindCommandByKey(code), -1) << KeyCodeToText(code);
        EXPECT_FALSE(IsReservedKey(code)) << KeyCodeToText(code);
        EXPECT_EQ(code >> 16, 0);
    }
    EXPECT_NE(std::find(free.begin(), free.end(), ctrlShiftJ), free.end());
    EXPECT_EQ(std::find(free.begin(), free.end(), MakeKeyCode(0, 'J')), free.end()) << "a letter alone types";
    EXPECT_EQ(std::find(free.begin(), free.end(), MakeKeyCode(hkCtrl | hkAlt, 'J')), free.end())
        << "Ctrl+Alt goes with the function keys only";
    // Keys of symbols count as used, just like keys of commands.
    keys.SetSymbolHotKey(169, "Arial", ctrlShiftJ);
    free = keys.CollectFreeKeys(true);
    EXPECT_EQ(std::find(free.begin(), free.end(), ctrlShiftJ), free.end());
    EXPECT_NE(std::find(free.begin(), free.end(), MakeKeyCode(hkCtrl, 'K', 'B')), free.end());
    // Ctrl+K, Y belongs to command 3280, while Ctrl+K, B just above is still to be had.
    EXPECT_EQ(std::find(free.begin(), free.end(), MakeKeyCode(hkCtrl, 'K', 'Y')), free.end());
}

TEST_F(TKeyFixture, RestoreAllKeepsTheSymbolKeys) {
    keys.AddKeyToCommand(12140, CtrlB);
    keys.AddComplexHotKey(1, "24", MakeKeyCode(hkCtrl | hkAlt, 'M'));
    keys.SetSymbolHotKey(169, "Arial", MakeKeyCode(hkCtrl | hkAlt, 'Q'));
    keys.RestoreAll();
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 12120);
    // No overrides are kept as four zero bytes, not as an empty buffer, the same form that
    // LoadOverrides accepts.
    EXPECT_EQ(keys.Overrides(), std::vector<Byte>(4, 0));
    EXPECT_TRUE(keys.ComplexHotKeys[1].empty());
    EXPECT_EQ(keys.SymbolHotKeys.size(), 1u);
}

TEST_F(TKeyFixture, TheUserTablesGoThroughTheOptionsJoinedByPipes) {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.HotKeyOverrides = Record(12140, {CtrlB});
    // Two lines of value and key, parted by a tab inside the line and by two pipes between lines.
    holder.ComplexCmdHotKeys[0] = "Arial\t1234||Verdana\t5678";
    holder.SymbolHotKeys = "Arial\t169\t4321";
    keys.LoadFromOptions(holder);
    EXPECT_EQ(keys.FindCommandByKey(CtrlB), 12140);
    EXPECT_EQ(keys.FindComplexHotKey(0, "Verdana"), 5678);
    EXPECT_EQ(keys.FindSymbolHotKey(169, "Arial"), 4321);
    keys.AddComplexHotKey(3, "255", 99);
    // A second holder takes the stored tables, so the comparisons show what StoreToOptions wrote
    // and not what was loaded.
    TOptionsHolder saved(options, TOptionsEnvironment::System());
    keys.StoreToOptions(saved);
    EXPECT_EQ(saved.HotKeyOverrides, holder.HotKeyOverrides);
    EXPECT_EQ(saved.ComplexCmdHotKeys[0], holder.ComplexCmdHotKeys[0]);
    EXPECT_EQ(saved.ComplexCmdHotKeys[3], "255\t99");
    EXPECT_EQ(saved.SymbolHotKeys, holder.SymbolHotKeys);
}

}  // namespace
