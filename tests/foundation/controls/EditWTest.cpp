// The edit for any script: characters outside the ANSI code page typed
// through the program's message loop, and setting the wide text.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/app/App.h"
#include "foundation/controls/EditW.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"

namespace {

class EditWTest : public testing::Test {
protected:
    void SetUp() override {
        SetDefaultAnsiCodePage(1252);
        app = std::make_unique<TApp>();
        form.SetBounds(100, 100, 300, 100);
    }
    void TearDown() override {
        form.Hide();
        app.reset();
        SetDefaultAnsiCodePage(0);
    }
    std::unique_ptr<TApp> app;
    TForm form;
};

TEST_F(EditWTest, KeepsCharactersTheCodePageLacks) {
    TEditW wide;
    TEdit narrow;
    wide.SetParent(&form);
    wide.SetBounds(5, 5, 200, 21);
    narrow.SetParent(&form);
    narrow.SetBounds(5, 40, 200, 21);
    form.Show();
    app->ProcessMessages();
    // A key-press handler that upper-cases keeps its change above 255.
    wide.OnKeyPress = [](TEdit&, char16_t& c) {
        if (c == u'\u0436') c = u'\u0416';
    };
    const char* typed = "a\xE4\xB8\xAD\xC3\xA9\xD0\xB6";  // a, CJK, e acute, small Zhe
    wide.SetFocus();
    InjectText(typed);
    app->ProcessMessages();
    narrow.SetFocus();
    InjectText(typed);
    app->ProcessMessages();
    EXPECT_EQ(wide.GetWideText(), u"a\u4E2D\u00E9\u0416");
    EXPECT_EQ(narrow.WideText(), u"a?\u00E9?");
}

TEST_F(EditWTest, SetWideTextNotifiesOnlyChanges) {
    struct Counting : TEditW {
        int Notices = 0;
        void WndProc(TMessage& m) override {
            if (m.Msg == CM_TEXTCHANGED) ++Notices;
            TEditW::WndProc(m);
        }
    } e;
    e.SetWideText(u"\u4E2D\u6587");
    e.SetWideText(u"\u4E2D\u6587");
    EXPECT_EQ(e.Notices, 1);
    EXPECT_EQ(e.Text(), "\xE4\xB8\xAD\xE6\x96\x87");
    // Text set in UTF-8 reads back in UTF-16.
    e.SetText("\xC3\xA9");
    EXPECT_EQ(e.GetWideText(), u"\u00E9");
}

}  // namespace
