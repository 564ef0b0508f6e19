// A hot key the user gave a command, tried as a new user would on a
// virtual display through the X server (xdotool): stored in the settings,
// it bolds the selection when the program starts, the command's default
// key no longer does, and the program keeps the override when it ends; a
// key given to Bold in Tools > Customize > Hot Keys bolds at once and after
// a restart, until Restore All gives the defaults back; a two-key chord
// typed into the dialog bolds too; a style's hot key applies the style, and the stored keys of a
// symbol and of a font size insert the symbol and set the size. A key
// given to "Show next misspelling" is held on the display for the program
// while it runs (another client cannot have it), opens the menu of the
// misspelt word, whose first suggestion corrects it, and is given back
// when the program ends.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/HotKeyManager.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "language/Spellchecker.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer BoldCommand = 12120;

void PutInteger(std::vector<Byte>& bytes, Integer value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<Byte>(static_cast<Cardinal>(value) >> (8 * i)));
}

// Bold on Ctrl+Shift+Q alone, as the hot-key manager stores it.
std::vector<Byte> BoldOnCtrlShiftQ() {
    std::vector<Byte> bytes;
    PutInteger(bytes, BoldCommand);
    PutInteger(bytes, 1);
    PutInteger(bytes, MakeKeyCode(hkCtrl | hkShift, 'Q'));
    return bytes;
}

std::vector<Byte> StoredOverrides() {
    TOptions options;
    TOptionsHolder holder(options, TOptionsEnvironment::System());
    holder.LoadAll();
    return holder.HotKeyOverrides;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The character format at a point of a copy of the saved document.
TCharFormat SavedFormatAt(const std::string& copy, Integer offset) {
    TDoc doc(true);
    TRecordedPrompts prompts;
    TCharFormat f;
    if (LoadFile(doc, copy, prompts)) doc.GetCharFormatAtPos(0, offset, f);
    return f;
}

// Another client of the display: whether it can grab Ctrl+Alt+Q tells
// whether the program holds that key.
class TOtherClient {
public:
    TOtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        if (mapping == nullptr) return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count && code_ == 0; ++code)
            if (symbols[code * mapping->keysyms_per_keycode] == 'q')
                code_ = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        std::free(mapping);
    }
    ~TOtherClient() { xcb_disconnect(connection_); }
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;
    bool Usable() const { return !xcb_connection_has_error(connection_) && code_ != 0; }
    // Grabs the key and lets it go again; false when someone else holds it.
    bool CanGrab() {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 0, root_, Mods, code_,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const bool granted = error == nullptr;
        std::free(error);
        if (granted) {
            xcb_ungrab_key(connection_, code_, root_, Mods);
            xcb_flush(connection_);
        }
        return granted;
    }

private:
    static constexpr std::uint16_t Mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_keycode_t code_ = 0;
};

pid_t StartProgram(const std::string& file, std::string& main) {
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    main = WaitForWindow("Quorvane Word Processor");
    if (main.empty()) ADD_FAILURE() << StartFailure(running);
    else if (WaitForDocumentWindow(main)) Xdo("windowfocus --sync " + main);
    return running;
}

// Clicks a point of a dialog given in its design pixels: the dialog is
// scaled to the screen as a whole, so its size tells the scale.
void ClickDesigned(const std::string& dialog, int x, int y, int designWidth, int designHeight) {
    const TWindowGeometry g = WindowGeometry(dialog);
    const int px = x * g.Width / designWidth;
    const int py = y * g.Height / designHeight;
    Xdo("mousemove --window " + dialog + " " + std::to_string(px) + " " + std::to_string(py) + " click 1");
}


// In Tools > Customize > Hot Keys: the Font category (third), its sixth
// command Bold, the keys typed into the new-key box, then Assign; a click on
// the command list takes the focus from the key box, which would take Enter
// as a key, and Enter is OK. False when the dialog did not show or close.
bool GiveBoldTheKeys(const std::string& main, const std::string& keys) {
    const std::string dialog = KeysUntilWindow("alt+t u k", "^Hot Keys$", main);
    if (dialog.empty()) return false;
    Xdo("key --delay 120 alt+c Down Down");
    Xdo("key --delay 120 alt+o Down Down Down Down Down");
    Xdo("key --delay 120 alt+n " + keys);
    ClickDesigned(dialog, 371, 171, 505, 395);
    ClickDesigned(dialog, 250, 40, 505, 395);
    Xdo("key --delay 120 Return");
    if (!WaitForWindowGone(dialog)) return false;
    Xdo("windowfocus --sync " + main);
    return true;
}

TEST_F(TProgramFixture, AStoredHotKeyOverrideRunsItsCommandAndIsKept) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    {
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        holder.HotKeyOverrides = BoldOnCtrlShiftQ();
        ASSERT_EQ(holder.SaveAll(), "");
    }
    const std::string file = TextFile("keys.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}");
    const std::string stamp = FileStamp(file);
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(WaitForDocumentWindow(main)) << "no document window";
    Xdo("windowfocus --sync " + main);
    // "alpha" by the new key, "gamma" by the default key Ctrl+B.
    Xdo("key --delay 100 ctrl+Home shift+ctrl+Right ctrl+shift+q");
    Xdo("key --delay 100 ctrl+End shift+ctrl+Left ctrl+b");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved.rtf", ReadBytes(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csBold], 1) << "the stored key bolds";
    doc.GetCharFormatAtPos(0, 13, f);
    EXPECT_EQ(f[csBold], 0) << "the default key is replaced";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredOverrides(), BoldOnCtrlShiftQ()) << "the override is stored again at the end";
}

TEST_F(TProgramFixture, AKeyGivenToBoldInTheHotKeysDialogBoldsAtOnceAndAfterARestart) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("assigned.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}");
    const auto savedAt = [&](Integer offset) { return SavedFormatAt(TextFile("saved.rtf", ReadBytes(file)), offset); };
    std::string main;
    pid_t running = StartProgram(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    ASSERT_TRUE(GiveBoldTheKeys(main, "ctrl+alt+j")) << "the Hot Keys dialog did not show or close";
    std::string stamp = FileStamp(file);
    Xdo("key --delay 100 ctrl+Home shift+ctrl+Right ctrl+alt+j");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    EXPECT_EQ(savedAt(2)[csBold], 1) << "the new key bolds at once";
    EXPECT_EQ(savedAt(13)[csBold], 0);
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);

    running = StartProgram(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show again";
    stamp = FileStamp(file);
    Xdo("key --delay 100 ctrl+End shift+ctrl+Left ctrl+alt+j");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved again";
    EXPECT_EQ(savedAt(13)[csBold], 1) << "the key still bolds after a restart";

    // Restore All... (Yes) gives the defaults back: the key does nothing
    // and nothing is stored.
    const std::string again = KeysUntilWindow("alt+t u k", "^Hot Keys$", main);
    ASSERT_FALSE(again.empty()) << "the Hot Keys dialog did not open again";
    const std::string question = KeysUntilWindow("alt+c alt+l", "^Confirm$", again);
    ASSERT_FALSE(question.empty()) << "Restore All asked nothing";
    Xdo("key --delay 120 alt+y");
    ASSERT_TRUE(WaitForWindowGone(question));
    Xdo("windowfocus --sync " + again);
    Xdo("key --delay 120 alt+c Return");
    ASSERT_TRUE(WaitForWindowGone(again)) << "OK did not close the dialog";
    Xdo("windowfocus --sync " + main);
    stamp = FileStamp(file);
    // A letter typed at the end lets the document be saved.
    Xdo("key --delay 100 ctrl+Home ctrl+Right shift+ctrl+Right ctrl+alt+j ctrl+End x");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved a third time";
    EXPECT_EQ(savedAt(7)[csBold], 0) << "after Restore All the key bolds no more";
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, TextFile("saved.rtf", ReadBytes(file)), prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha beta gammax") << "the key typed nothing";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_EQ(StoredOverrides(), std::vector<Byte>(4, 0)) << "no override is stored";
}

// The new-key box takes a two-key chord as typed: Ctrl+K waits for the
// second key, and the chord given to Bold bolds the selection.
TEST_F(TProgramFixture, AChordTypedIntoTheHotKeysDialogBoldsWhenPressedInTheDocument) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("chord.rtf", "{\\rtf1\\ansi alpha beta gamma\\par}");
    std::string main;
    const pid_t running = StartProgram(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    // Ctrl+K and J, as for a single key.
    ASSERT_TRUE(GiveBoldTheKeys(main, "ctrl+k j")) << "the Hot Keys dialog did not show or close";
    const std::string stamp = FileStamp(file);
    Xdo("key --delay 100 ctrl+Home shift+ctrl+Right ctrl+k j");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved.rtf", ReadBytes(file));
    EXPECT_EQ(SavedFormatAt(copy, 2)[csBold], 1) << "the chord bolds";
    EXPECT_EQ(SavedFormatAt(copy, 13)[csBold], 0);
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainParagraphs(doc).front(), u"alpha beta gamma") << "the chord typed nothing";
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    const std::vector<Byte> stored = StoredOverrides();
    ASSERT_GE(stored.size(), 12u);
    const auto at = [&](std::size_t i) {
        return static_cast<Integer>(Cardinal(stored[i]) | Cardinal(stored[i + 1]) << 8 | Cardinal(stored[i + 2]) << 16 |
                                    Cardinal(stored[i + 3]) << 24);
    };
    bool found = false;
    for (std::size_t i = 0; i + 4 <= stored.size(); i += 4)
        found = found || (at(i) == MakeKeyCode(hkCtrl, 'K') + ('J' << 16));
    EXPECT_TRUE(found) << "the chord is stored";
}

TEST_F(TProgramFixture, TheKeysOfAStyleASymbolAndAFontSizeDoWhatTheyStandFor) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const Integer ctrlAltO = MakeKeyCode(hkCtrl | hkAlt, 'O');
    const Integer ctrlAltM = MakeKeyCode(hkCtrl | hkAlt, 'M');
    {
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        holder.SymbolHotKeys = "Arial\t937\t" + std::to_string(ctrlAltO);
        holder.ComplexCmdHotKeys[1] = "48\t" + std::to_string(ctrlAltM);
        ASSERT_EQ(holder.SaveAll(), "");
    }
    // "Quote" has the key Ctrl+Alt+H.
    const std::string file =
        TextFile("styles.rtf",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext1"
                 "{\\keycode \\ctrl\\alt H}Quote;}}\\pard\\plain alpha beta\\par}");
    const auto saved = [&] {
        const std::string copy = TextFile("saved.rtf", ReadBytes(file));
        auto doc = std::make_unique<TDoc>(true);
        TRecordedPrompts prompts;
        EXPECT_TRUE(LoadFile(*doc, copy, prompts));
        return doc;
    };
    std::string main;
    const pid_t running = StartProgram(file, main);
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    const std::string stamp = FileStamp(file);
    Xdo("key --delay 100 ctrl+Home ctrl+alt+h shift+ctrl+Right ctrl+alt+m End ctrl+alt+o");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::unique_ptr<TDoc> doc = saved();
    ASSERT_GE(doc->ParCount(), 1);
    const Integer style = doc->Par(0)->Format[psStyle];
    ASSERT_GE(style, 0);
    EXPECT_EQ((*doc->Styles)[style]->DisplayName, "Quote") << "the style's key applies it";
    TCharFormat f;
    doc->GetCharFormatAtPos(0, 2, f);
    EXPECT_EQ(f[csSize], 48) << "the size key sets 24 pt";
    doc->GetCharFormatAtPos(0, 8, f);
    EXPECT_NE(f[csSize], 48);
    // Omega goes in as Arial's Greek code: its font entry has the Greek
    // character set and the text the code 0xD9.
    const std::string rtf = ReadBytes(file);
    EXPECT_EQ(MainParagraphs(*doc).front().substr(0, 10), u"alpha beta");
    EXPECT_NE(rtf.find("\\fcharset161 Arial;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'d9}\\par"), std::string::npos) << "the symbol key inserts the symbol: " << rtf;
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
}

TEST_F(TProgramFixture, AKeyGivenToShowNextMisspellingIsHeldOnTheDisplayAndOpensTheMisspeltWordsMenu) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    constexpr Integer ShowNextMisspelling = 845;
    TOtherClient other;
    ASSERT_TRUE(other.Usable());
    ASSERT_TRUE(other.CanGrab()) << "Ctrl+Alt+Q is held before the program runs";
    {
        TOptions options;
        TOptionsHolder holder(options, TOptionsEnvironment::System());
        holder.LoadAll();
        holder.HotKeyOverrides.clear();
        PutInteger(holder.HotKeyOverrides, ShowNextMisspelling);
        PutInteger(holder.HotKeyOverrides, 1);
        PutInteger(holder.HotKeyOverrides, MakeKeyCode(hkCtrl | hkAlt, 'Q'));
        ASSERT_EQ(holder.SaveAll(), "");
    }
    const std::string file = TextFile(
        "misspelt.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\f0\\fs24 alpha helo gamma\\par}");
    const std::string stamp = FileStamp(file);
    pid_t running = 0;
    const std::string main = StartProgramOnKeys(file, running);
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(WaitUntil([&] { return !other.CanGrab(); })) << "the program does not hold its key on the display";
    // The key goes to "helo" and opens its menu of suggestions: the text
    // area changes by more than a caret; the first suggestion replaces it.
    std::vector<AnsiString> suggestions;
    TSpellchecker checker(BuildPath("Spellcheck/English (United States).qsc"));
    ASSERT_TRUE(checker.LoadDescriptor() && checker.LoadLexicons());
    checker.CheckWord("helo", false, &suggestions, 1033);
    ASSERT_FALSE(suggestions.empty());
    const TWindowGeometry g = WindowGeometry(main);
    const auto text = [&] { return GrabScreen().copy(g.X, g.Y + g.Height / 5, g.Width, g.Height / 2); };
    Xdo("key --delay 80 ctrl+Home");
    const QImage before = text();
    Xdo("key --delay 80 ctrl+alt+q");
    ASSERT_TRUE(WaitUntil([&] {
        const QImage now = text();
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, y) != before.pixel(x, y);
        return changed > 150;
    })) << "the key did not go to the misspelt word";
    // The menu opens with the first suggestion highlighted.
    Xdo("key --delay 150 Return");
    Xdo("key --delay 120 ctrl+s");
    ASSERT_TRUE(WaitForFileWritten(file, stamp)) << "the document was not saved";
    const std::string copy = TextFile("saved.rtf", ReadBytes(file));
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, copy, prompts));
    EXPECT_EQ(MainText(doc), "alpha " + std::string(suggestions.front()) + " gamma\n");
    Xdo("key --delay 120 alt+F4");
    ASSERT_EQ(WaitFor(running, 60s), 0);
    EXPECT_TRUE(other.CanGrab()) << "the key stays held after the program ended";
}

}  // namespace
