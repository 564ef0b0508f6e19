// The "Document Properties" dialog: the five texts in and out, Cancel, the
// length limit, and the dialog answered with typed keys.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/DocPropFrm.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"
#include "platform/text/CodePage.h"
#include "tests/common/MessagePump.h"
#include "tests/platform/gui/InjectedKeys.h"

using namespace qrv::test;

namespace {

TDocProps SampleProps() {
    TDocProps props;
    props.Title = u"Title \u0416";
    props.Subject = u"Subject";
    props.Author = u"Author";
    props.LastAuthor = u"Last";
    props.Keywords = u"one two";
    props.Comments = u"line 1\r\nline 2";
    props.CreationTime = 100;
    props.FileSize = 42;
    return props;
}

TEST(DocPropFrm, TheFiveTextsGoInAndOutAndTheRestPassesThrough) {
    TDocPropertiesForm form;
    const TDocProps props = SampleProps();
    form.ShowProps(props);
    EXPECT_EQ(form.TitleEdt.GetWideText(), props.Title);
    EXPECT_EQ(form.CommentMemo.GetWideText(), props.Comments);
    form.SubjEdt.SetWideText(u"Changed");
    TDocProps out = props;
    form.TakeProps(out);
    TDocProps expected = props;
    expected.Subject = u"Changed";
    EXPECT_EQ(out, expected);
}

TEST(DocPropFrm, CancelChangesNothingAndOkTakesWhatWasTyped) {
    ClearModalAnswers();
    TDocProps props = SampleProps();
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteDocPropertiesDialog(props));
    EXPECT_EQ(props, SampleProps());

    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TDocPropertiesForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->KeywordsEdt.SetText(AnsiString());
        InjectText("typed words", form->KeywordsEdt.Handle());
        InjectKey(VK_RETURN, '\r', form->Handle());
    });
    QueueModalAnswer(0);
    ASSERT_TRUE(ExecuteDocPropertiesDialog(props));
    TDocProps expected = SampleProps();
    expected.Keywords = u"typed words";
    EXPECT_EQ(props, expected);
    EXPECT_FALSE(HasModalAnswer());
}

TEST(DocPropFrm, TheKeyboardAloneFillsAndAcceptsTheDialog) {
    ClearModalAnswers();
    // Alt+K reaches the Keywords box its label names; its text is
    // selected and typed over; Tab goes on to the comments, where Enter
    // starts a line instead of closing the dialog; Tab again reaches OK,
    // and Enter presses it.
    OnNextModalForm([&](HWND) {
        Press({{'K', 0, {VK_MENU}}, {VK_END}, {VK_HOME, 0, {VK_SHIFT}}});
        InjectText("kw");
        ProcessQueuedMessages();
        Press({{VK_TAB}, {VK_RETURN, U'\r'}, {VK_TAB}, {VK_RETURN, U'\r'}});
    });
    QueueModalAnswer(0);
    TDocProps props = SampleProps();
    ASSERT_TRUE(ExecuteDocPropertiesDialog(props));
    EXPECT_EQ(props.Keywords, u"kw");
    EXPECT_EQ(props.Comments, u"\r\nline 1\r\nline 2");
    EXPECT_EQ(props.Title, SampleProps().Title);
    // Esc from wherever the focus is cancels.
    OnNextModalForm([&](HWND) {
        InjectText("x");
        ProcessQueuedMessages();
        Press({{VK_TAB}, {VK_ESCAPE, 0x1B}});
    });
    QueueModalAnswer(0);
    props = SampleProps();
    EXPECT_FALSE(ExecuteDocPropertiesDialog(props));
    EXPECT_EQ(props, SampleProps());
}

TEST(DocPropFrm, TypingAndPastingStopAtTheLimitButLongerTextsAreKept) {
    TDocPropertiesForm form;
    form.Show();
    for (TEdit* box : {static_cast<TEdit*>(&form.TitleEdt), static_cast<TEdit*>(&form.CommentMemo)}) {
        box->SetText(std::string(TDocPropertiesForm::MaxTextLength - 1, 'a'));
        box->SetSelection(TDocPropertiesForm::MaxTextLength, 0);
        box->SetFocus();
        InjectText("bcd", box->Handle());
        PumpMessages();
        EXPECT_EQ(box->WideText().size(), std::size_t(TDocPropertiesForm::MaxTextLength));
        EXPECT_EQ(box->WideText().back(), u'b');
        // Enter in the memo needs two characters of room; a paste is cut
        // to the room left.
        InjectText("\r", box->Handle());
        PumpMessages();
        EXPECT_EQ(box->WideText().size(), std::size_t(TDocPropertiesForm::MaxTextLength));
        box->SetSelection(0, 3);
        WriteClipboardText(u"xyzw");
        InjectKeyDown(VK_CONTROL, 0, box->Handle());
        InjectKey('V', 0, box->Handle());
        InjectKeyUp(VK_CONTROL, box->Handle());
        PumpMessages();
        EXPECT_EQ(box->WideText().size(), std::size_t(TDocPropertiesForm::MaxTextLength));
        EXPECT_EQ(qrv::FromWide(box->WideText().substr(0, 4), CP_UI), "xyza");
    }
    // A longer text from a file is shown and given back whole.
    TDocProps props;
    props.Comments = WideString(3000, u'c');
    form.ShowProps(props);
    TDocProps out;
    form.TakeProps(out);
    EXPECT_EQ(out.Comments.size(), 3000u);
}

}  // namespace
