// Envelopes tried as a new user would, on a virtual display through the X
// server (xdotool): Tools > Envelopes, an address book made from the
// manager, 1,000 addresses imported into it from a CSV file with quoted
// fields, commas and UTF-8 names, one of them chosen as the delivery
// address, a return address typed, and the envelope printed to a PDF file:
// one page of the envelope's size with both addresses where they belong.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/document/layout/PrintTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

using namespace qrv::test;

namespace {

// A contact export of `rows` people: the six home-address columns with a
// mail column between, names with accents, streets with commas in quotes.
std::string ContactExport(int rows) {
    std::string csv =
        "\xEF\xBB\xBFName,E-mail,Home Street,Home City,Home Postal Code,Home State,Home Country/Region\r\n";
    for (int i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        csv += "\"Zo\xC3\xAB M\xC3\xBCller " + n + "\",zoe" + n + "@example.org,\"" + n + " Main Street, Apt 4\"," +
               "Springfield,\"" + std::to_string(10000 + i) + "\",IL,USA\r\n";
    }
    return csv;
}

TEST_F(TProgramFixture, AnEnvelopeForAnAddressImportedFromACsvFilePrintsToOnePage) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext is not installed";
    const std::string csv = TextFile("contacts.csv", ContactExport(1000));
    const std::string pdf = SandboxFile("envelope.pdf");
    unsetenv("QRV_TEST_MODE");
    const pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << "the main window did not show";
    Xdo("mousemove --window " + main + " 400 300 click 1");

    const std::string envelopes = KeysUntilWindow("alt+t e", "^Envelopes$", main);
    ASSERT_FALSE(envelopes.empty()) << "Tools > Envelopes showed nothing";
    // No book yet: the program offers the manager.
    const std::string offer = KeysUntilWindow("alt+b", "^Confirm$", envelopes);
    ASSERT_FALSE(offer.empty()) << "no offer to make an address book";
    const std::string manager = KeysUntilWindow("Return", "^Address Books$", offer);
    ASSERT_FALSE(manager.empty()) << "the address book manager did not show";
    const std::string create = KeysUntilWindow("alt+n", "Create New Address Book", manager);
    ASSERT_FALSE(create.empty()) << "New showed no file dialog";
    // The proposed name in the book folder; the new book is selected and
    // Edit opens it.
    Xdo("windowfocus --sync " + create);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(create));
    const std::string bookEditor = KeysUntilWindow("alt+e", "Edit Address Book - My Address Book 1", manager);
    ASSERT_FALSE(bookEditor.empty()) << "the new book could not be edited";
    const std::string open = KeysUntilWindow("alt+c", "Open CSV File", bookEditor);
    ASSERT_FALSE(open.empty()) << "Import from CSV showed no file dialog";
    Xdo("windowfocus --sync " + open);
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(csv));
    const std::string import = KeysUntilWindow("Return", "Import Addresses from CSV File", open);
    ASSERT_FALSE(import.empty()) << "the CSV import dialog did not show";
    const std::string imported = KeysUntilWindow("Return", "^Information$", import);
    ASSERT_FALSE(imported.empty()) << "no word of how many addresses were imported";
    Xdo("windowfocus --sync " + imported);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(imported));
    // OK keeps the book; Close leaves the manager.
    Xdo("windowfocus --sync " + bookEditor);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(bookEditor));
    Xdo("windowfocus --sync " + manager);
    Xdo("key --delay 80 Escape");
    ASSERT_TRUE(WaitForWindowGone(manager));

    // The book's third entry (sorted by title) as the delivery address.
    const std::string chooser = KeysUntilWindow("alt+b", "Choose Address From Address Book", envelopes);
    ASSERT_FALSE(chooser.empty()) << "the address chooser did not show";
    Xdo("windowfocus --sync " + chooser);
    Xdo("key --delay 80 alt+a Home Down Down Return");
    ASSERT_TRUE(WaitForWindowGone(chooser));
    Xdo("windowfocus --sync " + envelopes);
    Xdo("key --delay 80 alt+r");
    Xdo("type --delay 60 'Ann Sender'");
    Xdo("key --delay 60 Return");
    Xdo("type --delay 60 '9 Hill Road'");
    // From the width edit, Enter presses the default button: Print.
    const std::string print = KeysUntilWindow("alt+w Return", "Print Envelopes", envelopes);
    ASSERT_FALSE(print.empty()) << "Print showed no print dialog";
    Xdo("windowfocus --sync " + print);
    Xdo("key --delay 80 alt+i ctrl+a");
    Xdo("type --delay 20 " + Quote(pdf));
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitUntil([&] { return ReadPdfInfo(pdf).Pages > 0; })) << "no envelope was printed";
    ASSERT_TRUE(WaitForWindowGone(envelopes));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 60 alt+F4");
    EXPECT_EQ(WaitFor(running, 60s), 0);

    // One page of the default envelope (6 1/2 x 3 5/8 inches, long side
    // across).
    const TPdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_NEAR(info.Width, 468, 1);
    EXPECT_NEAR(info.Height, 261, 1);
    const std::vector<TPdfPage> pages = ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const TPdfPage& page = pages.front();
    std::string words;
    for (const TPdfWord& w : page.Words) words += w.Text + " ";
    // The titles sort as text: "... 1", "... 10", "... 100".
    const TPdfWord* delivery = page.Find("100");
    const TPdfWord* name = page.Find("Zo\xC3\xAB");
    const TPdfWord* sender = page.Find("Ann");
    ASSERT_NE(delivery, nullptr) << "no delivery address on the envelope: " << words;
    ASSERT_NE(name, nullptr);
    ASSERT_NE(sender, nullptr) << "no return address on the envelope";
    EXPECT_NE(page.Find("M\xC3\xBCller"), nullptr) << words;
    EXPECT_NE(page.Find("10100"), nullptr);
    // The return address near the top left corner (a tenth of each side),
    // the delivery address from 40 % of the width and half the height.
    EXPECT_NEAR(sender->Left, 46.8, 6);
    EXPECT_LT(sender->Top, 50);
    EXPECT_NEAR(name->Left, 468 * 0.4, 6);
    EXPECT_GT(delivery->Top, 261 * 0.4);
}

}  // namespace
