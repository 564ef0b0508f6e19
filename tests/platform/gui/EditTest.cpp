// The edit box: typed characters through the 8-bit message loop, deleting
// and selecting with the keyboard, and the change notice.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/gui/Edit.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"
#include "tests/common/Sandbox.h"
#include "tests/platform/gui/GuiTestWindow.h"

namespace qrv::test {
namespace {

TEST(EditTest, TypingDeletingAndSelecting) {
    SetDefaultAnsiCodePage(1251);
    TForm form;
    form.SetBounds(0, 0, 200, 60);
    TEdit e;
    e.SetParent(&form);
    e.SetBounds(5, 5, 150, 21);
    form.Show();
    int changes = 0;
    e.OnChange = [&](TEdit&) { ++changes; };
    e.SetFocus();
    // Cyrillic comes through the ANSI code page; CJK is lost there.
    InjectText("ab\xD0\x96\xE4\xB8\xAD");
    PumpMessages();
    EXPECT_EQ(e.WideText(), u"ab\u0416?");
    EXPECT_EQ(e.Text(), "ab\xD0\x96?");
    EXPECT_EQ(changes, 4);

    InjectKey(VK_HOME);
    InjectKey(VK_DELETE);
    InjectKey(VK_END);
    InjectKey(VK_BACK, 8);
    PumpMessages();
    EXPECT_EQ(e.WideText(), u"b\u0416");

    // Shift+Left selects; a typed character replaces the selection.
    InjectKeyDown(VK_SHIFT);
    InjectKey(VK_LEFT);
    InjectKeyUp(VK_SHIFT);
    PumpMessages();
    EXPECT_EQ(e.SelStart(), 1);
    EXPECT_EQ(e.SelLength(), 1);
    InjectText("z");
    PumpMessages();
    EXPECT_EQ(e.Text(), "bz");

    // A key-press handler may change or drop the character.
    e.OnKeyPress = [](TEdit&, char16_t& c) { c = c == u'q' ? 0 : static_cast<char16_t>(c - 32); };
    InjectText("qx");
    PumpMessages();
    EXPECT_EQ(e.Text(), "bzX");

    changes = 0;
    e.SetText("bzX");
    EXPECT_EQ(changes, 0);
    SetDefaultAnsiCodePage(0);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(EditTest, APasswordBoxShowsOnlyItsMaskCharacter) {
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    TEdit secret, stars, plain;
    const std::pair<TEdit*, int> boxes[] = {{&secret, 5}, {&stars, 35}, {&plain, 65}};
    for (const auto& [box, top] : boxes) {
        box->SetParent(&form);
        box->SetBounds(5, top, 150, 21);
    }
    secret.PasswordChar = u'*';
    form.Show();
    secret.SetFocus();
    InjectText("Se cret");
    stars.SetText("*******");
    plain.SetText("Se cret");
    PumpMessages();
    EXPECT_EQ(secret.Text(), "Se cret");
    // Shown exactly as seven stars: the text itself is never drawn.
    const auto shown = [](TEdit& box, const std::string& name) {
        box.Invalidate();
        PumpMessages();
        const std::string path = SandboxFile(name + ".png");
        EXPECT_TRUE(DumpWindowToPng(box.Handle(), path));
        return ReadBytes(path);
    };
    plain.SetFocus();
    const std::string secretPicture = shown(secret, "secret");
    EXPECT_FALSE(secretPicture.empty());
    EXPECT_EQ(secretPicture, shown(stars, "stars"));
    EXPECT_NE(secretPicture, shown(plain, "plain"));
}

}  // namespace
}  // namespace qrv::test
