// The File Associations dialog on the sandbox's class registry: an
// extension associated after the question moves from the offered list to
// the held one, one another program took over leaves the held list, and
// dissociating gives it back to its previous opener.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "foundation/app/CommandLine.h"
#include "platform/gui/TestHooks.h"
#include "platform/registry/Registry.h"
#include "shell/settings/AssociateForm.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

std::vector<AnsiString> Offered(const TAssociateForm& form) {
    std::vector<AnsiString> items;
    for (int i = 0; i < form.CmbBx.Count(); ++i) items.push_back(form.CmbBx.Item(i));
    return items;
}

std::optional<AnsiString> Opener(const AnsiString& ext) {
    TRegistry r(HKEY_CLASSES_ROOT);
    if (!r.OpenKey("\\." + ext, false)) return std::nullopt;
    return r.ReadString("");
}

struct TAssociateFormTest : ::testing::Test {
    void SetUp() override {
        const std::string program = SandboxFile("zqv");
        std::ofstream(program) << "";
        SetCommandLineParams(program, {});
        ClearModalAnswers();
        TRegistry r(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(r.OpenKey("\\.txt", true));
        r.WriteString("", "txtfile");
    }
    void TearDown() override {
        SetCommandLineParams("zqv", {});
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
};

TEST_F(TAssociateFormTest, AssociatingAndDissociatingMoveTheExtensionBetweenTheLists) {
    TAssociateForm form;
    EXPECT_EQ(form.LstBx.Count(), 0);
    EXPECT_FALSE(form.UnAssocBtn.Enabled());
    EXPECT_EQ(Offered(form).size(), 8u);

    // Nothing typed: a message.
    QueueModalAnswer(1);
    form.AssocBtnClick();
    // No to the question changes nothing; Yes associates and tells.
    form.CmbBx.SetText("txt");
    QueueModalAnswer(7);
    form.AssocBtnClick();
    EXPECT_EQ(Opener("txt"), "txtfile");
    form.CmbBx.SetText("txt");
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    form.AssocBtnClick();
    EXPECT_EQ(Opener("txt"), "Quorvane.Document");
    ASSERT_EQ(form.LstBx.Count(), 1);
    EXPECT_EQ(form.LstBx.Item(0), "txt");
    EXPECT_TRUE(form.UnAssocBtn.Enabled());
    EXPECT_EQ(Offered(form).size(), 7u);
    EXPECT_EQ(form.CmbBx.Text(), "");

    // Dissociating gives the extension back to its opener before.
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    form.UnAssocBtnClick();
    EXPECT_EQ(Opener("txt"), "txtfile");
    EXPECT_EQ(form.LstBx.Count(), 0);
    EXPECT_EQ(Offered(form).size(), 8u);
}

TEST_F(TAssociateFormTest, AnExtensionTakenByAnotherProgramLeavesTheHeldList) {
    {
        TAssociateForm form;
        form.CmbBx.SetText("wri");
        QueueModalAnswer(6);
        QueueModalAnswer(1);
        form.AssocBtnClick();
    }
    ASSERT_EQ(TAssociateForm::AssociatedExtensions(), std::vector<AnsiString>{"wri"});
    TRegistry r(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(r.OpenKey("\\.wri", false));
    r.WriteString("", "Other.Program");
    EXPECT_TRUE(TAssociateForm::AssociatedExtensions().empty());
    TAssociateForm form;
    EXPECT_EQ(Offered(form).size(), 8u);
}

}  // namespace
