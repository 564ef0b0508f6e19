// The combo box with calm selection events: no change while moving through
// the open list, a cancelled choice keeps the typed text, Up and Down open
// a closed list; the list dropping down sounds its event.

#include <gtest/gtest.h>

#include "foundation/controls/AdvComboBox.h"

#include <fstream>

#include "foundation/sound/SoundManager.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

namespace {

struct Fixture {
    TAdvComboBox Box;
    int Changes = 0;
    int CloseUps = 0;
    bool CancelledAtCloseUp = false;
    Fixture() {
        for (const char* s : {"Arial", "Courier", "Times"}) Box.AddItem(s);
        Box.OnChange = [this](TComboBox&) { ++Changes; };
        Box.OnCloseUp = [this](TAdvComboBox& box) {
            ++CloseUps;
            CancelledAtCloseUp = box.SelectionCancelled;
        };
    }
    void Key(int vk) { Box.Perform(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
    void Char(char16_t c) { Box.Perform(WM_CHAR, c, 0); }
};

TEST(AdvComboBoxTest, OpenListFiresNoChangeUntilItClosesWithAChoice) {
    Fixture f;
    f.Box.SetDroppedDown(true);
    f.Key(VK_DOWN);
    f.Key(VK_DOWN);
    f.Key(VK_UP);
    EXPECT_EQ(f.Changes, 0);
    f.Char(13);
    EXPECT_EQ(f.Changes, 1);
    EXPECT_EQ(f.CloseUps, 1);
    EXPECT_EQ(f.Box.Text(), "Arial");
}

TEST(AdvComboBoxTest, EscKeepsTheTypedTextAndFiresNoChange) {
    Fixture f;
    f.Box.SetItemIndex(2);
    f.Box.SetWideText(u"Cou");  // typed over the chosen item
    f.Changes = 0;
    f.Box.SetDroppedDown(true);
    f.Key(VK_UP);
    f.Char(27);
    EXPECT_FALSE(f.Box.DroppedDown());
    EXPECT_EQ(f.Box.WideText(), u"Cou");
    EXPECT_EQ(f.Changes, 0);
    EXPECT_EQ(f.CloseUps, 1);
    // The close-up handler is told of the cancel even though the highlight
    // had moved (a toolbar box applies nothing then); after it the box
    // takes a text set on it, and a later choice counts.
    EXPECT_TRUE(f.CancelledAtCloseUp);
    EXPECT_FALSE(f.Box.SelectionCancelled);
    f.Box.SetWideText(u"Times");
    EXPECT_EQ(f.Box.WideText(), u"Times");
    f.Box.SetDroppedDown(true);
    f.Key(VK_UP);
    f.Char(13);
    EXPECT_EQ(f.Changes, 1);
}

TEST(AdvComboBoxTest, UpOrDownOpensAClosedList) {
    for (int vk : {VK_DOWN, VK_UP}) {
        Fixture f;
        f.Box.SetItemIndex(1);
        f.Key(vk);
        EXPECT_TRUE(f.Box.DroppedDown());
        EXPECT_EQ(f.Box.ItemIndex(), 1);
        EXPECT_EQ(f.Changes, 0);
    }
}

TEST(AdvComboBoxTest, TheListDroppingDownSoundsItsEvent) {
    CreateSoundManager();
    const std::string scheme = qrv::test::SandboxFile("combo.qsn");
    std::ofstream(scheme, std::ios::binary)
        << qrv::test::SchemeFileBytes({{"TOOLBAR_COMBOBOX_LISTDROP", qrv::test::SilentWave(1)}});
    GetSoundManager()->Settings.SoundScheme = scheme;
    GetSoundManager()->LoadScheme();
    Fixture f;
    f.Key(VK_DOWN);
    f.Char(27);
    f.Box.SetDroppedDown(true);
    FreeSoundManager();
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>(2, "sound event 410")));
}

}  // namespace
