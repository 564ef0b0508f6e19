// A dialog built only from the dialog pieces (a standard dialog with a
// label and edit, a check box, a radio group in a group box, a page
// control with a check box on each page), shown on a virtual display and
// driven through the X server by xdotool as a person would: Tab walks the
// controls, Alt+letter reaches what a label names, a letter alone picks a
// radio button, Space ticks, arrows move in the radio group, Ctrl+Tab
// turns the page, Enter is OK and Esc Cancel. The dialog runs in a child
// run of this same test, which writes its record when the dialog closes;
// the record changes only on OK.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/app/App.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/TestHooks.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

const char* const kRecordVariable = "QRV_KEYBOARD_DIALOG_RECORD";

struct TKeyboardRecord {
    AnsiString Name = "start";
    bool Bold = false;
    int Align = 0;  // left, centre, right
    bool Italic = false;
    bool Wrap = false;

    std::string Text(int result) const {
        std::ostringstream s;
        s << "result=" << result << " name=" << Name << " bold=" << Bold << " align=" << Align
          << " italic=" << Italic << " wrap=" << Wrap;
        return s.str();
    }
};

class TKeyboardTestDialog : public TStdDlgForm {
public:
    explicit TKeyboardTestDialog(const TKeyboardRecord& r) : TStdDlgForm(380, 220) {
        SetCaption("Keyboard Test");
        Place(nameLbl_, *this, 8, 12, 60, 16);
        nameLbl_.SetCaption("&Name:");
        Place(Name, *this, 70, 10, 140, 20);
        Name.SetText(r.Name);
        Place(Bold, *this, 8, 40, 120, 18);
        Bold.SetCaption("&Bold");
        Bold.SetChecked(r.Bold);
        Place(alignBox_, *this, 8, 66, 200, 86);
        alignBox_.SetCaption("&Alignment");
        const char* captions[] = {"&Left", "C&enter", "&Right"};
        for (int i = 0; i < 3; ++i) {
            Place(Align[i], alignBox_, 10, 18 + 20 * i, 120, 18);
            Align[i].SetCaption(captions[i]);
        }
        Align[r.Align].SetChecked(true);
        Place(pages_, *this, 220, 10, 150, 142);
        general_.SetCaption("&General");
        extra_.SetCaption("E&xtra");
        pages_.AddPage(general_);
        pages_.AddPage(extra_);
        Place(Italic, general_, 8, 10, 120, 18);
        Italic.SetCaption("&Italic");
        Italic.SetChecked(r.Italic);
        Place(Wrap, extra_, 8, 10, 120, 18);
        Wrap.SetCaption("&Wrap");
        Wrap.SetChecked(r.Wrap);
    }

    void GetRecord(TKeyboardRecord& r) const {
        r.Name = Name.Text();
        r.Bold = Bold.Checked();
        for (int i = 0; i < 3; ++i)
            if (Align[i].Checked()) r.Align = i;
        r.Italic = Italic.Checked();
        r.Wrap = Wrap.Checked();
    }

    TEdit Name;
    TCheckBox Bold;
    TRadioButton Align[3];
    TCheckBox Italic, Wrap;

private:
    static void Place(TWinControl& c, TWinControl& parent, int x, int y, int w, int h) {
        c.SetParent(&parent);
        c.SetBounds(x, y, w, h);
    }
    TLabel nameLbl_;
    TGroupBox alignBox_;
    TPageControl pages_;
    TTabSheet general_, extra_;
};

// The child run: the dialog on the X display, its result and record
// written when it closes.
void RunDialog(const std::string& recordFile) {
    unsetenv("QT_QPA_PLATFORM");
    TApp app;
    TKeyboardRecord record;
    int result = 0;
    {
        TKeyboardTestDialog dialog(record);
        QueueModalAnswer(0);  // the dialog runs its own loop on the user's keys
        result = dialog.ShowModal();
        if (result == 1) dialog.GetRecord(record);
    }
    std::ofstream(recordFile) << record.Text(result);
}

bool ChildRun() { return std::getenv(kRecordVariable) != nullptr; }

// The child run shares the parent's display.
struct TDialogKeyboardFixture : TProgramFixture {
    void SetUp() override {
        if (!ChildRun()) TProgramFixture::SetUp();
    }
};

TEST_F(TDialogKeyboardFixture, APersonDrivesTheDialogFromTheKeyboard) {
    if (ChildRun()) {
        RunDialog(std::getenv(kRecordVariable));
        return;
    }
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    struct Case {
        const char* What;
        std::vector<std::string> Keys;  // xdotool key arguments, or "type:" text
        std::string Record;
    };
    const Case cases[] = {
        {"Tab, Space, arrows, a letter alone, Alt+letter, Ctrl+Tab and Enter",
         {// The name edit has the focus first.
          "Tab", "space",                     // Bold ticked
          "Tab", "Down",                      // into the group at Left, Down to Centre
          "Tab", "Tab", "space",              // the tabs, then Italic on the first page
          "ctrl+Tab", "alt+w",                // Extra shown, its Wrap ticked by its key
          "shift+Tab", "shift+Tab", "shift+Tab", "r",  // back to Bold, R alone for Right
          "alt+n", "End", "shift+Home", "type:Quorvane",  // the label's key reaches the edit
          "Return"},
         "result=1 name=Quorvane bold=1 align=2 italic=1 wrap=1"},
        {"Esc cancels and the record stays as it was",
         {"type:changed", "Tab", "space", "Tab", "Down", "Escape"},
         "result=2 name=start bold=0 align=0 italic=0 wrap=0"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string recordFile = SandboxFile("record" + std::to_string(++run) + ".txt");
        setenv(kRecordVariable, recordFile.c_str(), 1);
        const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=TDialogKeyboardFixture.*"});
        unsetenv(kRecordVariable);
        const std::string window = WaitForWindow("Keyboard Test");
        ASSERT_FALSE(window.empty()) << "the dialog did not show";
        Xdo("windowfocus --sync " + window);
        for (const std::string& k : c.Keys) {
            if (k.rfind("type:", 0) == 0) Xdo("type --delay 60 \"" + k.substr(5) + "\"");
            else Xdo("key --delay 60 " + k);
        }
        ASSERT_EQ(WaitFor(child, 60s), 0) << "the dialog did not close";
        std::ifstream in(recordFile);
        std::string record;
        std::getline(in, record);
        EXPECT_EQ(record, c.Record);
    }
}

}  // namespace
