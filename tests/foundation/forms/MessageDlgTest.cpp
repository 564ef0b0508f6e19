// Message boxes: results and the close box, optional messages and their
// kept answers, the dialog's layout, the explanation's markup, and the
// queue of deferred messages.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/MessageDlgForm.h"
#include "foundation/settings/Options.h"
#include "foundation/forms/RichViewer.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Label.h"
#include "platform/gui/TestHooks.h"

namespace {

// Runs an action from inside the next modal loop: the action is posted to
// a window of its own, which the loop dispatches once the dialog is up.
class Driver : public TWinControl {
public:
    std::function<void(TMessageDlgForm&)> Action;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_USER) {
            auto* form = dynamic_cast<TMessageDlgForm*>(TWinControl::FromHandle(GetActiveWindow()));
            ASSERT_NE(form, nullptr);
            auto action = std::move(Action);
            action(*form);
            return;
        }
        TWinControl::WndProc(m);
    }
    void Next(std::function<void(TMessageDlgForm&)> action) {
        Action = std::move(action);
        PostMessage(Handle(), WM_USER, 0, 0);
        QueueModalAnswer(0);
    }
};

TButton* ButtonWithTag(TMessageDlgForm& form, int tag) {
    for (auto& b : form.ButtonList)
        if (b->Tag == tag) return b.get();
    return nullptr;
}

class MessageDlgTest : public testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        ClearQueuedMessageDlgs();
        savedHeight_ = FormTextHeight;
        FormTextHeight = 13;
        for (int i = 0; i < OptionalMessageCount; ++i) SetOptionalMessageAnswer(i, 0);
    }
    void TearDown() override {
        FormTextHeight = savedHeight_;
        MessageBoxesSuppressed = false;
        MessageDlgWideButtons = false;
        ClearModalAnswers();
        ClearQueuedMessageDlgs();
    }
    Driver driver;

private:
    Integer savedHeight_ = 13;
};

TEST_F(MessageDlgTest, ResultsAndTheCloseBox) {
    struct Case {
        Word Buttons;
        int Answer;  // the dialog's modal result (2 for the close box)
        Word Expected;
    };
    const Case cases[] = {
        {mbYes | mbNo, 6, 6},         {mbYes | mbNo, 2, 7},  // close box on Yes/No means No
        {mbOK, 2, 1},                 {mbYes | mbNo | mbCancel, 2, 2},
        {mbAbort | mbRetry | mbIgnore, 2, 1},  {mbOK | mbCancel, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Buttons << " " << c.Answer);
        QueueModalAnswer(c.Answer);
        EXPECT_EQ(ShowMessageDlg("Text", mtConfirmation, c.Buttons), c.Expected);
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST_F(MessageDlgTest, TheKeyboardAnswersLikeTheButtons) {
    struct TKey {
        int Vk;
        bool Alt = false;
        char32_t Char = 0;
    };
    struct Case {
        const char* What;
        std::vector<TKey> Keys;
        Word Expected;
    };
    const Case cases[] = {
        {"Enter is the default button", {{VK_RETURN, false, U'\r'}}, 6},
        {"Esc is Cancel", {{VK_ESCAPE, false, 0x1B}}, 2},
        {"a button's letter alone", {{'N', false, U'n'}}, 7},
        {"Alt and a button's letter", {{'Y', true}}, 6},
        {"Tab to the next button, then Enter", {{VK_TAB}, {VK_RETURN, false, U'\r'}}, 7},
        {"an arrow moves between the buttons", {{VK_RIGHT}, {VK_RIGHT}, {VK_SPACE, false, U' '}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        driver.Next([&](TMessageDlgForm&) {
            // Each key is handled before the next goes to the focus.
            for (const TKey& k : c.Keys) {
                if (k.Alt) InjectKeyDown(VK_MENU);
                InjectKey(k.Vk, k.Char);
                if (k.Alt) InjectKeyUp(VK_MENU);
                ProcessQueuedMessages();
            }
        });
        EXPECT_EQ(ShowMessageDlg("Save the changes?", mtConfirmation, mbYes | mbNo | mbCancel), c.Expected);
    }
}

TEST_F(MessageDlgTest, SuppressedBoxesShowNothing) {
    MessageBoxesSuppressed = true;
    EXPECT_EQ(ShowMessageDlg("Text", mtError, mbOK), 2);
    QueueMessageDlg("Later", mtWarning, mbOK, 255);
    EXPECT_EQ(QueuedMessageDlgCount(), 0);
}

TEST_F(MessageDlgTest, KeptAnswersAreReturnedWithoutADialog) {
    struct Case {
        Byte Index;
        Byte Kept;
        Word Expected;
    };
    // 6 is Yes/No/Cancel, 26 OK alone.
    const Case cases[] = {{6, 0x80, 6}, {6, 0x81, 7}, {26, 0x82, 1}};
    for (const Case& c : cases) {
        SetOptionalMessageAnswer(c.Index, c.Kept);
        EXPECT_EQ(ShowOptionalMessageDlg("Text", mtConfirmation, c.Index), c.Expected);
        EXPECT_EQ(MessageDlgInfo.OptionalIndex, 255);
    }
    // Without bit 7, or naming a button the message does not have, the
    // dialog shows.
    for (Byte kept : {Byte(0x00), Byte(0x01), Byte(0x84), Byte(0xFF)}) {
        SetOptionalMessageAnswer(0, kept);
        QueueModalAnswer(7);
        EXPECT_EQ(ShowOptionalMessageDlg("Text", mtConfirmation, 0), 7) << int(kept);
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST_F(MessageDlgTest, DoNotAskAgainKeepsTheAnswer) {
    struct Case {
        Byte Index;
        int Button;     // button index clicked, or -1 for the Esc key
        Word Expected;  // result
        Byte Kept;      // stored answer afterwards
    };
    const Case cases[] = {
        {0, 0, 6, 0x80},   // Yes/No: Yes
        {0, 1, 7, 0x81},   // Yes/No: No clicked
        {0, -1, 7, 0x00},  // Yes/No: Esc reaches No, nothing kept
        {6, 3, 2, 0x00},   // Yes/No/Cancel: Cancel keeps nothing
        {6, 1, 7, 0x81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Index) << " " << c.Button);
        SetOptionalMessageAnswer(c.Index, 0);
        driver.Next([&](TMessageDlgForm& form) {
            ASSERT_TRUE(form.DontAskBox);
            EXPECT_EQ(form.DontAskBox->Caption(), "Do not a&sk again");
            form.DontAskBox->SetChecked(true);
            if (c.Button < 0) PostMessage(form.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            else ButtonWithTag(form, c.Button)->Click();
        });
        EXPECT_EQ(ShowOptionalMessageDlg("Text", mtConfirmation, c.Index), c.Expected);
        EXPECT_EQ(GetOptionalMessageAnswer(c.Index), c.Kept);
    }
    // Not ticked: nothing kept.
    driver.Next([](TMessageDlgForm& form) { ButtonWithTag(form, 0)->Click(); });
    EXPECT_EQ(ShowOptionalMessageDlg("Text", mtConfirmation, 0), 6);
    EXPECT_EQ(GetOptionalMessageAnswer(0), 0);
}

TEST_F(MessageDlgTest, OkOnlyMessageTellsHowToReenableIt) {
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_EQ(form.DontAskBox->Caption(), "Do not &show this message again");
        EXPECT_FALSE(form.Explanation);
        form.DontAskBox->SetChecked(true);
        ButtonWithTag(form, 2)->Click();
    });
    // The notice that follows is an ordinary message with OK.
    QueueModalAnswer(1);
    EXPECT_EQ(ShowOptionalMessageDlg("Text", mtInformation, 26), 1);
    EXPECT_EQ(GetOptionalMessageAnswer(26), 0x82);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(MessageDlgInfo.OptionalIndex, 255);
}

TEST_F(MessageDlgTest, ExplanationNamesTheAnsweringButtons) {
    struct Case {
        Byte Index;
        const char* Names;
    };
    const Case cases[] = {{0, "^bYes^d or ^bNo^d"}, {46, "^bYes^d, ^bNo^d, or ^bYes to All^d"}};
    for (const Case& c : cases) {
        driver.Next([&](TMessageDlgForm& form) {
            ASSERT_TRUE(form.Explanation);
            const AnsiString& text = form.Explanation->Text();
            EXPECT_NE(text.find(AnsiString("(") + c.Names + ")"), AnsiString::npos);
            EXPECT_NE(text.find(AnsiString("before pressing ") + c.Names + " in"), AnsiString::npos);
            EXPECT_FALSE(form.Explanation->Visible());
            const int closed = form.ClientRect().bottom;
            form.DontAskBox->SetChecked(true);
            EXPECT_TRUE(form.Explanation->Visible());
            EXPECT_GT(form.Explanation->Lines.size(), 3u);
            EXPECT_EQ(form.ClientRect().bottom, closed + form.Explanation->Height() + ScaleByDpi(8));
            form.DontAskBox->SetChecked(false);
            EXPECT_EQ(form.ClientRect().bottom, closed);
            form.Close();
        });
        ShowOptionalMessageDlg("Text", mtConfirmation, c.Index);
    }
}

TEST_F(MessageDlgTest, DialogLayout) {
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_EQ(form.Caption(), "Confirm");
        EXPECT_TRUE(form.Icon);
        // Text with "&" doubled, so the ampersand itself shows.
        EXPECT_EQ(form.TextLabel->Caption(), "Fish && chips?");
        ASSERT_EQ(form.ButtonList.size(), 3u);
        // Bit order, except the button asked to come last.
        EXPECT_EQ(form.ButtonList[0]->Tag, 1);
        EXPECT_EQ(form.ButtonList[1]->Tag, 3);
        EXPECT_EQ(form.ButtonList[2]->Tag, 0);
        EXPECT_TRUE(ButtonWithTag(form, 0)->Default);
        EXPECT_TRUE(ButtonWithTag(form, 3)->Cancel);
        for (const auto& b : form.ButtonList) EXPECT_EQ(b->Width(), 83);
        // The row is centred: equal space on both sides.
        const int right = form.ClientRect().right - form.ButtonList[2]->Left() - form.ButtonList[2]->Width();
        EXPECT_LE(std::abs(right - form.ButtonList[0]->Left()), 1);
        form.Close();
    });
    MessageDlgInfo.LastButton = 0;
    EXPECT_EQ(ShowMessageDlg("Fish & chips?", mtConfirmation, mbYes | mbNo | mbCancel), 2);
    EXPECT_EQ(MessageDlgInfo.LastButton, 255);
    EXPECT_EQ(MessageDlgInfo.DefaultButton, 255);

    MessageDlgWideButtons = true;
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_EQ(form.Caption(), "Own caption");
        EXPECT_FALSE(form.Icon);
        EXPECT_EQ(form.ButtonList[0]->Width(), 166);
        EXPECT_TRUE(ButtonWithTag(form, 5)->Default);  // Retry, given no OK or Yes
        form.Close();
    });
    MessageDlgInfo.Caption = "Own caption";
    EXPECT_EQ(ShowMessageDlg("Text", mtCustom, mbAbort | mbRetry | mbIgnore), 1);
    EXPECT_TRUE(MessageDlgInfo.Caption.empty());
}

TEST_F(MessageDlgTest, LongTextWrapsAtTheLimit) {
    AnsiString text;
    for (int i = 0; i < 60; ++i) text += "wrapping ";
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_LE(form.TextLabel->Width(), 450);
        EXPECT_GT(form.TextLabel->Height(), 2 * 13);
        // Icon, text and margins; the button row is narrower here.
        EXPECT_LE(form.ClientRect().right, 15 + 32 + 15 + 450 + 2 * 15);
        form.Close();
    });
    ShowMessageDlg(text, mtWarning, mbOK);
}

TEST_F(MessageDlgTest, SpellCheckAsYouTypeIsOffDuringTheDialog) {
    Options.SpellFlags = 0x81;
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_EQ(Options.SpellFlags, 0x01);
        form.Close();
    });
    ShowWarningMessage("Text");
    EXPECT_EQ(Options.SpellFlags, 0x81);
    Options.SpellFlags = 0;
}

TEST_F(MessageDlgTest, TerminatingProgramUsesTheSystemBox) {
    TApp app;
    app.Terminated = true;
    QueueModalAnswer(IDOK);  // taken by the system box
    EXPECT_EQ(ShowMessageDlg("Text", mtError, mbOK), 2);
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(MessageDlgTest, QueuedMessagesShowOneAtATime) {
    QueueMessageDlg("First", mtWarning, mbOK, 255);
    QueueMessageDlg("Second", mtConfirmation, mbOK, 0);  // optional: the table's Yes/No
    EXPECT_EQ(QueuedMessageDlgCount(), 2);
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_EQ(form.TextLabel->Caption(), "First");
        // Idle passes inside the dialog start nothing else.
        EXPECT_FALSE(ShowQueuedMessageDlg());
        form.Close();
    });
    EXPECT_TRUE(ShowQueuedMessageDlg());
    EXPECT_EQ(QueuedMessageDlgCount(), 1);
    driver.Next([](TMessageDlgForm& form) {
        EXPECT_TRUE(form.DontAskBox);
        EXPECT_EQ(form.ButtonList.size(), 2u);
        form.Close();
    });
    EXPECT_TRUE(ShowQueuedMessageDlg());
    EXPECT_FALSE(ShowQueuedMessageDlg());
}

TEST(OptionalMessageTableTest, UnusedEntriesAndButtonSets) {
    for (int i : {7, 11, 17, 47}) {
        EXPECT_EQ(OptionalMessageTable[i].Text, nullptr);
        EXPECT_EQ(OptionalMessageTable[i].Buttons, 0);
    }
    EXPECT_EQ(OptionalMessageTable[46].Buttons, mbYes | mbNo | mbYesToAll);
    EXPECT_EQ(OptionalMessageTable[8].Buttons, mbNo | mbIgnore);
    EXPECT_STREQ(OptionalMessageTable[6].Text, "Document \"%s\" has been modified. Save changes?");
}

// Rich viewer line breaking: codes take no width, "^p" ends a line, and a
// lone separator that overflows stays at the end of its line.
class RichViewerTest : public testing::Test {
protected:
    int Width(const AnsiString& s) {
        HDC dc = viewer.SelectStyleFont();
        SIZE size;
        GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), size);
        return size.cx;
    }
    std::vector<AnsiString> LineTexts() {
        std::vector<AnsiString> out;
        for (const auto& l : viewer.Lines) out.push_back(viewer.Text().substr(l->Start, l->Length));
        return out;
    }
    TRichViewer viewer;
};

TEST_F(RichViewerTest, Breaking) {
    // Pieces are measured with their spaces.
    viewer.SetBounds(0, 0, Width("aaa bbb ") + 1, 100);
    viewer.SetText("aaa bbb ccc");
    EXPECT_EQ(LineTexts(), (std::vector<AnsiString>{"aaa bbb ", "ccc"}));
    viewer.SetText("a^bb^d ^pc");
    EXPECT_EQ(LineTexts(), (std::vector<AnsiString>{"a^bb^d ^p", "c"}));
    // The "." does not fit after "aaa bbb " but stays on that line.
    viewer.SetText("aaa bbb . ccc");
    EXPECT_EQ(LineTexts(), (std::vector<AnsiString>{"aaa bbb . ", "ccc"}));
    // A word wider than the line stands alone.
    viewer.SetText("aaaaaaaaaaaaaaaaaaaaaaaa bb");
    EXPECT_EQ(LineTexts(), (std::vector<AnsiString>{"aaaaaaaaaaaaaaaaaaaaaaaa ", "bb"}));
}

TEST_F(RichViewerTest, StylesCarryAcrossLines) {
    viewer.SetText("^b");  // measure in bold
    viewer.SetBounds(0, 0, Width("aaa bbb ") + 1, 100);
    viewer.SetText("^baaa bbb ccc^d ddd");
    ASSERT_EQ(viewer.Lines.size(), 2u);
    EXPECT_EQ(viewer.Lines[0]->StartStyle.Bold, 0);
    EXPECT_EQ(viewer.Lines[1]->StartStyle.Bold, 1);
    // A resize wraps the text again.
    viewer.SetBounds(0, 0, 1000, 100);
    EXPECT_EQ(viewer.Lines.size(), 1u);
}

}  // namespace
