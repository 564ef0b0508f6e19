// Envelopes tried as a new user would, on a virtual display through the X
// server (xdotool): Tools > Envelopes, an address book made from the
// manager, 1,000 addresses imported into it from a CSV file with quoted
// fields, commas and UTF-8 names, one of them chosen as the delivery
// address, a return address typed, and the envelope printed to a PDF file:
// one page of the envelope's size with both addresses where they belong.
// A book made from Tools > Options > Address Books, two addresses typed
// into it, both chosen by Insert > Addresses into a document, which is
// saved and read back. And an envelope added to a letter: printing the
// letter leaves it out and offers it, and it prints on the printer's
// envelope paper, turned as the feed method says.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/PersonDriver.h"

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
    TPerson person;
    ASSERT_TRUE(person.Start("")) << "the main window did not show";
    const std::string main = person.Main();

    const std::string envelopes = person.Open("alt+t e", "^Envelopes$", main);
    ASSERT_FALSE(envelopes.empty()) << "Tools > Envelopes showed nothing";
    // No book yet: the select button beside the delivery address (Tab from
    // the address, Space) offers the manager.
    const std::string offer = person.Open("alt+d Tab space", "^Confirm$", envelopes);
    ASSERT_FALSE(offer.empty()) << "no offer to make an address book";
    const std::string manager = person.Open("Return", "^Address Books$", offer);
    ASSERT_FALSE(manager.empty()) << "the address book manager did not show";
    const std::string create = person.Open("alt+n", "Create New Address Book", manager);
    ASSERT_FALSE(create.empty()) << "New showed no file dialog";
    // The proposed name in the book folder; the new book is selected and
    // Edit opens it.
    ASSERT_TRUE(person.ClosesWith(create, "Return"));
    const std::string bookEditor = person.Open("alt+e", "Edit Address Book - My Address Book 1", manager);
    ASSERT_FALSE(bookEditor.empty()) << "the new book could not be edited";
    const std::string open = person.Open("alt+c", "Open CSV File", bookEditor);
    ASSERT_FALSE(open.empty()) << "Import from CSV showed no file dialog";
    person.Focus(open);
    person.Keys("ctrl+a", 60);
    person.Type(csv, 20);
    const std::string import = person.Open("Return", "Import Addresses from CSV File", open);
    ASSERT_FALSE(import.empty()) << "the CSV import dialog did not show";
    const std::string imported = person.Open("Return", "^Information$", import);
    ASSERT_FALSE(imported.empty()) << "no word of how many addresses were imported";
    ASSERT_TRUE(person.ClosesWith(imported, "Return"));
    // OK keeps the book (Enter from the address list; the focus is back
    // on the import button); Close leaves the manager.
    ASSERT_TRUE(person.ClosesWith(bookEditor, "alt+a Return"));
    ASSERT_TRUE(person.ClosesWith(manager, "Escape"));

    // The book's third entry (sorted by title) as the delivery address.
    const std::string chooser = person.Open("alt+d Tab space", "Choose Address From Address Book", envelopes);
    ASSERT_FALSE(chooser.empty()) << "the address chooser did not show";
    ASSERT_TRUE(person.ClosesWith(chooser, "alt+a Home Down Down Return"));
    person.Focus(envelopes);
    person.Keys("alt+r", 80);
    person.Type("Ann Sender", 60);
    person.Keys("Return", 60);
    person.Type("9 Hill Road", 60);
    // From the width edit, Enter presses the default button: Print.
    const std::string print = person.Open("alt+w Return", "Print Envelopes", envelopes);
    ASSERT_FALSE(print.empty()) << "Print showed no print dialog";
    person.Focus(print);
    person.Keys("alt+i ctrl+a", 80);
    person.Type(pdf, 20);
    person.Keys("Return", 80);
    ASSERT_TRUE(WaitUntil([&] { return ReadPdfInfo(pdf).Pages > 0; })) << "no envelope was printed";
    ASSERT_TRUE(person.Closes(envelopes));
    person.Focus();
    EXPECT_EQ(person.Quit(60s), 0);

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

// Types a new address into the book editor: New, the title, the address
// lines, then OK from the title edit.
void TypeNewAddress(const TPerson& person, const std::string& editor, const std::string& title, const std::vector<std::string>& lines) {
    const std::string form = person.Open("alt+n", "^New Address$", editor);
    ASSERT_FALSE(form.empty()) << "New showed no address form";
    person.Keys("alt+t", 80);
    person.Type(title, 40);
    person.Keys("alt+a", 80);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) person.Keys("Return", 60);
        person.Type(lines[i], 40);
    }
    person.Keys("alt+t Return", 80);
    ASSERT_TRUE(person.Closes(form)) << "OK did not take the address";
}

TEST_F(TProgramFixture, AddressesFromABookMadeInTheOptionsAreInsertedIntoADocument) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("letter.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Dear friends,\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    const std::string main = person.Main();

    // Tools > Options, Address Books...: a new book in the proposed place.
    const std::string options = person.Open("alt+t o", "^Options$", main);
    ASSERT_FALSE(options.empty()) << "Tools > Options showed nothing";
    const std::string manager = person.Open("alt+b", "^Address Books$", options);
    ASSERT_FALSE(manager.empty()) << "the Options dialog has no Address Books button";
    const std::string create = person.Open("alt+n", "Create New Address Book", manager);
    ASSERT_FALSE(create.empty()) << "New showed no file dialog";
    ASSERT_TRUE(person.ClosesWith(create, "Return"));
    const std::string editor = person.Open("alt+e", "Edit Address Book - My Address Book 1", manager);
    ASSERT_FALSE(editor.empty()) << "the new book could not be edited";
    ASSERT_NO_FATAL_FAILURE(TypeNewAddress(person, editor, "Work", {"Acme Ltd", "5 Road"}));
    person.Focus(editor);
    ASSERT_NO_FATAL_FAILURE(TypeNewAddress(person, editor, "Home", {"Ann Lee", "2 Lane"}));
    // OK (Enter from the list) keeps the book; Close leaves the manager,
    // Esc the Options.
    ASSERT_TRUE(person.ClosesWith(editor, "alt+a Return"));
    ASSERT_TRUE(person.ClosesWith(manager, "Escape"));
    ASSERT_TRUE(person.ClosesWith(options, "Escape"));

    // At the end of the letter, Insert > Addresses: both addresses of the
    // book, Ctrl+A in the list choosing them all.
    person.Focus(main);
    person.Keys("ctrl+End Return", 80);
    const std::string chooser = person.Open("alt+i e", "^Choose Addresses$", main);
    ASSERT_FALSE(chooser.empty()) << "Insert > Addresses showed no chooser";
    person.Keys("alt+a ctrl+a Return", 80);
    ASSERT_TRUE(person.Closes(chooser));
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(60s), 0);

    // The addresses in title order, an empty paragraph between them.
    TFontManager fonts{ANSI_CHARSET};
    TTabManager tabs;
    TStyleManager styles;
    TStyleManager* previousStyles = StyleManager;
    FontManager = &fonts;
    TabManager = &tabs;
    StyleManager = &styles;
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, file, prompts));
        const std::vector<std::u16string> expected = {u"Dear friends,", u"Ann Lee", u"2 Lane", u"", u"Acme Ltd", u"5 Road", u""};
        EXPECT_EQ(MainParagraphs(doc), expected);
    }
    FontManager = nullptr;
    TabManager = nullptr;
    StyleManager = previousStyles;
}

TEST_F(TProgramFixture, APrintedLetterOffersItsEnvelopeWhichPrintsOnTheEnvelopePaper) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext is not installed";
    TurnOffTypingAids();
    const std::string file = TextFile("letter.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Dear Ann,\\par}");
    setenv("QRV_PRINTERS", "Office", 1);
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the main window did not show";
    unsetenv("QRV_PRINTERS");
    const std::string main = person.Main();

    // Tools > Envelopes: a delivery address, no return address, Add to
    // Document; the address is not kept in a book.
    const std::string envelopes = person.Open("alt+t e", "^Envelopes$", main);
    ASSERT_FALSE(envelopes.empty()) << "Tools > Envelopes showed nothing";
    person.Keys("alt+d", 80);
    person.Type("Ann Smith", 40);
    person.Keys("Return", 60);
    person.Type("1 Main Street", 40);
    person.Keys("alt+o", 80);
    const std::string keep = person.Open("alt+a", "^Confirm$", envelopes);
    ASSERT_FALSE(keep.empty()) << "no offer to keep the address";
    person.Keys("alt+n", 80);
    ASSERT_TRUE(person.Closes(keep));
    ASSERT_TRUE(person.Closes(envelopes));

    // Ctrl+P, Enter: the letter alone, then the question about its
    // envelope; Yes opens the Envelopes dialog on it, whose Print goes to
    // the printer chosen in the envelope print dialog.
    const std::string print = person.Open("ctrl+p", "^Print$", main);
    ASSERT_FALSE(print.empty()) << "Ctrl+P showed no Print dialog";
    const std::string question = person.Open("Return", "^Confirm$", print);
    ASSERT_FALSE(question.empty()) << "no question about the attached envelope";
    const std::string again = person.Open("alt+y", "^Envelopes$", question);
    ASSERT_FALSE(again.empty()) << "Yes did not open the Envelopes dialog";
    const std::string printEnvelopes = person.Open("Return", "Print Envelopes", again);
    ASSERT_FALSE(printEnvelopes.empty()) << "Print showed no envelope print dialog";
    const std::string envelopePdf = SandboxFile("printers/Office/2.pdf");
    person.Keys("Return", 80);
    ASSERT_TRUE(WaitUntil([&] { return ReadPdfInfo(envelopePdf).Pages > 0; })) << "the envelope was not printed";
    ASSERT_TRUE(person.Closes(again));
    ASSERT_TRUE(person.Save());
    EXPECT_EQ(person.Quit(60s), 0);

    const std::vector<TPdfPage> letter = ReadPdfWords(SandboxFile("printers/Office/1.pdf"));
    ASSERT_EQ(letter.size(), 1u) << "the envelope was printed with the letter";
    EXPECT_NE(letter[0].Find("Dear"), nullptr);
    // The printer's Envelope DL (110 x 220 mm) lying on its side for the
    // default feed method, the envelope (6 1/2 x 3 5/8 in) at the left
    // edge against the bottom, as it is fed face down.
    const std::vector<TPdfPage> envelope = ReadPdfWords(envelopePdf);
    ASSERT_EQ(envelope.size(), 1u);
    EXPECT_NEAR(envelope[0].Width, 623.6, 1);
    EXPECT_NEAR(envelope[0].Height, 311.8, 1);
    const TPdfWord* name = envelope[0].Find("Ann");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->Left, 468 * 0.4, 6);
    EXPECT_GT(name->Top, 311.8 - 261 + 261 * 0.4);
}

}  // namespace

namespace {

// The envelope's large preview as a person reaches it: a delivery and a
// return address typed, Shift+Tab from the delivery address back past the addressee options and the three buttons
// at the end to the Preview picture button, Space: the envelope painted
// as printed in the picture window at 100 %, which Esc closes.
TEST_F(TProgramFixture, ThePreviewButtonOfTheEnvelopesShowsTheEnvelopeAtFullSize) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    TPerson person;
    ASSERT_TRUE(person.Start("")) << "the main window did not show";
    const std::string main = person.Main();
    const std::string envelopes = person.Open("alt+t e", "^Envelopes$", main);
    ASSERT_FALSE(envelopes.empty()) << "Tools > Envelopes showed nothing";
    person.Keys("alt+d", 80);
    person.Type("Ann Smith", 40);
    person.Keys("alt+r", 80);
    person.Type("Bo Lane", 40);
    const std::string preview = person.Open("alt+d shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space",
                                                "^Preview \\(zoom: 100%\\)$", envelopes);
    ASSERT_FALSE(preview.empty()) << "the Preview button showed no envelope";
    EXPECT_FALSE(WaitForPixels(preview, [](const QImage& shown) {
                     int ink = 0;
                     for (int y = 0; y < shown.height(); y += 2)
                         for (int x = 0; x < shown.width(); x += 2) ink += qGray(shown.pixel(x, y)) < 100;
                     return ink > 50;
                 }).isNull())
        << "the preview shows no address";
    ASSERT_TRUE(person.ClosesWith(preview, "Escape", 60));
    ASSERT_TRUE(person.ClosesWith(envelopes, "Escape", 60));
    person.Focus();
    EXPECT_EQ(person.Quit(60s), 0);
}

}  // namespace
