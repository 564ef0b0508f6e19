// The address-book dialogs: a new book only in the book folder (the
// extension added), the editor's delete taking the selected entries and
// its OK saving the book, and the offer to keep a new delivery address.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/envelopes/EditAddrBook.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"

using namespace qrv::test;

namespace {

class AddressBookDialogs : public testing::Test {
protected:
    void SetUp() override {
        saved_ = Options;
        Options.Internal.Envelopes.AddrBookFolder = SandboxFile("Books");
        std::filesystem::create_directories(SandboxFile("Books"));
    }
    void TearDown() override {
        Options = saved_;
        ClearModalAnswers();
    }
    std::string Book(const std::string& name) { return AddressBookFolder() + name; }
    TOptions saved_;
};

TEST_F(AddressBookDialogs, ANewBookGoesIntoTheBookFolderOnly) {
    auto manager = std::make_unique<TManageAddrBookFrm>();
    EXPECT_TRUE(manager->Books().empty());
    // Outside the folder: refused with a word, and the dialog comes again.
    QueueFileDialogAnswer(SandboxFile("elsewhere.txt"));
    QueueModalAnswer(1);
    QueueFileDialogAnswer(Book("Friends"));
    ASSERT_TRUE(manager->NewBook());
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(std::filesystem::exists(SandboxFile("elsewhere.txt")));
    ASSERT_EQ(manager->Books().size(), 1u);
    EXPECT_EQ(manager->Books()[0].Name, "Friends");
    EXPECT_EQ(manager->Books()[0].Path, Book("Friends.txt"));
    // Cancel makes nothing.
    QueueFileDialogAnswer("");
    EXPECT_FALSE(manager->NewBook());
    EXPECT_EQ(manager->Books().size(), 1u);
}

TEST_F(AddressBookDialogs, TheEditorDeletesTheSelectedEntriesAndSavesOnOk) {
    SaveAddressBook(Book("Work.txt"), {{"Ann", "A"}, {"Bob", "B"}, {"Cy", "C"}});
    auto editor = std::make_unique<TEditAddrBookFrm>(Book("Work.txt"));
    ASSERT_EQ(editor->Entries.size(), 3u);
    editor->AddrLstBx.SetItemIndex(1);
    editor->Refresh();
    QueueModalAnswer(MessageDlgButtonResult(0));  // yes, delete
    editor->DeleteAddresses();
    EXPECT_EQ(editor->Entries, (TEnvAddressList{{"Ann", "A"}, {"Cy", "C"}}));
    // The entry at the deleted one's place is selected.
    EXPECT_EQ(editor->SelectedRows(), (std::vector<Integer>{1}));
    editor->Buttons->Buttons[0]->Click();
    TEnvAddressList read;
    LoadAddressBook(Book("Work.txt"), read);
    EXPECT_EQ(read, (TEnvAddressList{{"Ann", "A"}, {"Cy", "C"}}));
}

TEST_F(AddressBookDialogs, ADeliveryAddressABookHoldsIsNotOfferedAgain) {
    SaveAddressBook(Book("Work.txt"), {{"Ann", "Ann Lee\r\n1 Road"}});
    // Held (but for the case of the letters and the last line end): no question.
    OfferToAddEnvelopeAddress("ANN LEE\r\n1 road\r\n");
    // Not held: the question, declined.
    QueueModalAnswer(MessageDlgButtonResult(1));
    OfferToAddEnvelopeAddress("Bob Roe");
    EXPECT_FALSE(HasModalAnswer());
}

}  // namespace
