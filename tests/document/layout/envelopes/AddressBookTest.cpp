// Address-book files read, normalised and written back, and the CSV import
// of addresses: its table reading, column choice, layout and composing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/layout/envelopes/AddressBook.h"
#include "document/layout/envelopes/CsvAddressImport.h"
#include "foundation/settings/Options.h"
#include "platform/text/Locale.h"
#include "tests/common/Sandbox.h"

using namespace qrv::test;

namespace {

std::vector<std::string> Titles(const TEnvAddressList& list) {
    std::vector<std::string> titles;
    for (const TEnvAddress& entry : list) titles.push_back(entry.Title);
    return titles;
}

// A block's first line is its title and the rest its address, whose lines come out joined by CRLF
// whichever line ends the file used. The entries come back sorted by title: the first case has
// Work before Home in the file and expects Home first.
TEST(AddressBook, EntriesReadAsTheirTitlesAndAddresses) {
    struct TCase {
        const char* Name;
        std::string File;
        TEnvAddressList Expected;
    };
    // Both strings exceed what the parser keeps: of 140 title bytes 128 remain, and of 600 address
    // bytes 512.
    const std::string longTitle(140, 'T');
    const std::string longAddress(600, 'a');
    // Literals such as "\x9F" "e 1" are split because a hex escape takes in every hex digit that
    // follows, so the e would become part of the escape. In the zero-byte case the text ends right
    // after "Work", which then has no address and is dropped like any lone title.
    const TCase cases[] = {
        {"blocks apart by empty lines, line ends of every kind",
         "Work\r\nAcme\r\n1 Road\r\n\r\n\r\nHome\n2 Lane\rTown\n",
         {{"Home", "2 Lane\r\nTown"}, {"Work", "Acme\r\n1 Road"}}},
        {"a title without an address is dropped", "Lonely\r\n\r\nHome\r\nStreet\r\n", {{"Home", "Street"}}},
        {"a line of spaces belongs to the address", "Home\r\nA\r\n \r\nB\r\n", {{"Home", "A\r\n \r\nB"}}},
        {"a zero byte ends the text", std::string("Home\r\nA\r\n\r\nWork\0\r\nB\r\n", 22), {{"Home", "A"}}},
        {"long titles and addresses are cut", longTitle + "\r\n" + longAddress + "\r\n",
         {{std::string(128, 'T'), std::string(512, 'a')}}},
        {"UTF-8 names", "\xEF\xBB\xBFZo\xC3\xAB\r\nStra\xC3\x9F" "e 1\r\n", {{"Zo\xC3\xAB", "Stra\xC3\x9F" "e 1"}}},
        {"ANSI bytes", "Zo\xEB\r\nStra\xDF" "e\r\n", {{"Zo\xC3\xAB", "Stra\xC3\x9F" "e"}}},
    };
    // The last case needs this code page, in which the bytes EB and DF are the letters ë and ß.
    // The setting outlives the test, so it is put back to 0 after the loop.
    SetDefaultAnsiCodePage(1252);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseAddressBook(c.File), c.Expected);
    }
    SetDefaultAnsiCodePage(0);
}

// NormalizeAddressList looks for a number in brackets at the end of a clashing title and counts on
// from it: a second "Office (2)" has the base "Office" and becomes "Office (3)". Without the rule
// for "(2)" its base would be an empty string, so there the whole title serves as base and gives
// "(2) (2)".
TEST(AddressBook, NormalisingKeepsTitlesUniqueAndInOrder) {
    struct TCase {
        const char* Name;
        TEnvAddressList Given;
        std::vector<std::string> Titles;
    };
    const TCase cases[] = {
        {"clashing titles are numbered",
         {{"Home", "A"}, {"Home", "B"}, {"Home", "C"}},
         {"Home", "Home (2)", "Home (3)"}},
        {"a numbered title that clashes takes the next number",
         {{"Office (2)", "A"}, {"Office (2)", "B"}},
         {"Office (2)", "Office (3)"}},
        {"the same address but for the case of the letters is dropped",
         {{"Home", "Main Street"}, {"home", "MAIN STREET"}},
         {"Home"}},
        {"sorted by title without regard to case", {{"beta", "1"}, {"Alpha", "2"}, {"gamma", "3"}},
         {"Alpha", "beta", "gamma"}},
        {"a short title in brackets is its own base", {{"(2)", "A"}, {"(2)", "B"}}, {"(2)", "(2) (2)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list is normalised in place, so the test works on a copy of the constant case.
        TEnvAddressList list = c.Given;
        NormalizeAddressList(list);
        // Comparing the titles also shows which duplicate stays: "Home" and "home" with one
        // address leave the spelling that was given first.
        EXPECT_EQ(Titles(list), c.Titles);
    }
}

// Saving and loading are tested as a pair, since the writer must avoid whatever the parser takes
// for a separator. An empty line inside an address would end the entry and make B the title of a
// new block.
TEST(AddressBook, SavedBooksReadBackAsTheyWere) {
    const AnsiString file = SandboxFile("book.txt");
    TEnvAddressList list = {{"Home", "A\r\n\r\nB"}, {"Work", "Acme"}};
    SaveAddressBook(file, list);
    TEnvAddressList read;
    LoadAddressBook(file, read);
    // The empty middle line went out as a space, so the entry stays whole.
    EXPECT_EQ(read, (TEnvAddressList{{"Home", "A\r\n \r\nB"}, {"Work", "Acme"}}));
    SetDefaultAnsiCodePage(1252);
    // With code page 1252 in force the two UTF-8 bytes of ë go out as the single byte EB.
    EXPECT_EQ(FormatAddressBook({{"Zo\xC3\xAB", "X"}}), "Zo\xEB\r\nX\r\n");
    // A name the code page cannot hold goes out as UTF-8 and reads back.
    const TEnvAddressList cyrillic = {{"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"}};
    // The same file is used again, so this save must replace the earlier entries and not add to
    // them. The code page is still 1252 during the load, which must nevertheless recognise the
    // text as UTF-8.
    SaveAddressBook(file, cyrillic);
    read.clear();
    LoadAddressBook(file, read);
    EXPECT_EQ(read, cyrillic);
    SetDefaultAnsiCodePage(0);
    // Emptied first, so that an empty list afterwards shows that a missing file adds no entry.
    read.clear();
    LoadAddressBook(SandboxFile("missing.txt"), read);
    EXPECT_TRUE(read.empty());
}

TEST(AddressBook, BooksAreTheTextFilesOfTheFolderTree) {
    // Options is shared by the whole program. The copy is put back at the end so that later tests
    // do not look for address books in this sandbox folder.
    const TOptions saved = Options;
    Options.Internal.Envelopes.AddrBookFolder = SandboxFile("Address Books");
    // The folder is created in the next step, so this asks for the books of a folder that does not
    // exist: the answer is an empty list and not an error.
    EXPECT_TRUE(ListAddressBooks().empty());
    std::filesystem::create_directories(SandboxFile("Address Books/Old"));
    // Books without entries serve here, because a file is listed for its place and extension and
    // not for its content. The .csv file must be left out.
    SaveAddressBook(SandboxFile("Address Books/Friends.txt"), {});
    SaveAddressBook(SandboxFile("Address Books/Old/clients.txt"), {});
    SaveAddressBook(SandboxFile("Address Books/notes.csv"), {});
    std::vector<std::string> names;
    for (const TAddressBookFile& book : ListAddressBooks()) names.push_back(book.Name);
    // Names carry neither folder nor extension. Plain byte order would put Friends first, as
    // capital letters come before small ones.
    EXPECT_EQ(names, (std::vector<std::string>{"clients", "Friends"}));
    Options = saved;
}

// Every address line ends in CRLF, and one more CRLF stands between two addresses but not after
// the last. The titles do not go into the text, and an empty choice gives no text at all, not even
// a line end.
TEST(AddressBook, ChosenAddressesGoIntoADocumentAsParagraphsWithAnEmptyOneBetween) {
    struct TCase {
        const char* Name;
        TEnvAddressList Chosen;
        std::string Text;
    };
    const TCase cases[] = {
        {"none", {}, ""},
        {"one address of two lines", {{"Home", "Ann Lee\r\n2 Lane"}}, "Ann Lee\r\n2 Lane\r\n"},
        {"three addresses", {{"A", "a 1"}, {"B", "b 1\r\nb 2"}, {"C", "c"}}, "a 1\r\n\r\nb 1\r\nb 2\r\n\r\nc\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(JoinAddressesForInsertion(c.Chosen), c.Text);
    }
}

// The table a CSV text gives: column names, then each row's fields.
std::vector<std::vector<std::string>> TableOf(const TCsvAddressImport& csv) {
    // The column names form row 0 of the result, so data row r of the import is found at index r +
    // 1.
    std::vector<std::vector<std::string>> table = {{csv.Columns().begin(), csv.Columns().end()}};
    for (Integer r = 0; r < csv.RowCount(); ++r) {
        std::vector<std::string> row;
        for (Integer c = 0; c < static_cast<Integer>(csv.Columns().size()); ++c) {
            // The import offers no direct access to a field, so each one is read by composing an
            // address from that single column. A fresh copy is taken for every field, which keeps
            // the choices from piling up and leaves the caller's import unchanged.
            TCsvAddressImport one = csv;
            // This drops earlier choices but may choose columns itself when it knows their names.
            // The helper therefore suits tables with headers such as "a" or "n", which the
            // automatic choice does not recognise.
            one.ChooseInitially("", "");
            one.SetChecked(c, true);
            std::string field = one.Compose(r);
            // Just the final line end is removed, so a line end inside a quoted field stays:
            // "A\r\nB\r\n" gives "A\r\nB".
            if (field.ends_with("\r\n")) field.resize(field.size() - 2);
            row.push_back(field);
        }
        table.push_back(row);
    }
    return table;
}

// A text counts as a table when it has at least two columns and at least one row below the header.
TEST(CsvAddressImport, TablesReadFromTheFile) {
    using TTable = std::vector<std::vector<std::string>>;
    struct TCase {
        const char* Name;
        std::string Text;
        bool Valid;
        TTable Table;
        std::vector<Integer> Damaged;
    };
    const TCase cases[] = {
        {"commas and semicolons", "a;b,c\r\n1;2,3\r\n", true, {{"a", "b", "c"}, {"1", "2", "3"}}, {}},
        {"quoted separators and quotes", "n,s\n\"Smith, John\",\"say \"\"hi\"\"\"\n", true,
         {{"n", "s"}, {"Smith, John", "say \"hi\""}}, {}},
        {"a line end inside quotes", "n,s\n\"A\nB\",x\n", true, {{"n", "s"}, {"A\r\nB", "x"}}, {}},
        {"empty lines and a byte-order mark", "\xEF\xBB\xBFn,s\n\n\n1,2\n", true, {{"n", "s"}, {"1", "2"}}, {}},
        {"short rows give empty fields", "a,b,c\n1\n", true, {{"a", "b", "c"}, {"1", "", ""}}, {}},
        {"UTF-16 behind its mark", std::string("\xFF\xFE" "a\0,\0b\0\n\0" "1\0,\0" "2\0", 16), true,
         {{"a", "b"}, {"1", "2"}}, {}},
        {"an unclosed quote damages its row only", "n,s\n1,2\n\"3,4\n5,6\n", true,
         {{"n", "s"}, {"1", "2"}, {"5", "6"}}, {3}},
        {"one column is no table", "name\nAnn\n", false, {}, {}},
        {"a header alone is no table", "a,b\n", false, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCsvAddressImport csv;
        ASSERT_EQ(csv.Load(c.Text), c.Valid);
        // A refused text has no rows or columns to compare.
        if (!c.Valid) continue;
        EXPECT_EQ(TableOf(csv), c.Table);
        EXPECT_EQ(csv.DamagedLines(), c.Damaged);
    }
}

TEST(CsvAddressImport, TheFirstChoiceOfColumns) {
    const std::string english =
        "Name,Home Street,Home City,Home Postal Code,Home State,Home Country/Region,E-mail\n"
        "Ann Lee,1 Main St,Springfield,12345,IL,USA,ann@x\n";
    // The French layout puts the postal code before the city although the file has them the other
    // way round, and leaves the département out. That makes five digits, 01223, instead of six.
    const std::string french =
        "Nom,Rue (domicile),Ville (domicile),Code postal (domicile),D\xC3\xA9partement (domicile),"
        "Pays/r\xC3\xA9gion (domicile)\nMarie,2 rue Haute,Lyon,69001,Rh\xC3\xB4ne,France\n";
    struct TCase {
        const char* Name;
        std::string Text;
        AnsiString SavedNames, SavedDigits;
        std::string Digits;
        std::string Address;
    };
    // Saved names match without regard to case. One name missing from the file, as "Fax" is,
    // discards the whole saved choice in favour of the automatic one. Saved digits may not fall
    // from one name to the next: 010 keeps its three names in order but becomes 001.
    const TCase cases[] = {
        {"English contact export", english, "", "", "011223",
         "Ann Lee\r\n1 Main St Springfield\r\n12345 IL\r\nUSA\r\n"},
        {"French contact export", french, "", "", "01223", "Marie\r\n2 rue Haute\r\n69001 Lyon\r\nFrance\r\n"},
        {"saved names with their digits", english, "name\r\nE-mail", "01", "01", "Ann Lee\r\nann@x\r\n"},
        {"saved digits that decrease are laid out again", english, "Name\r\nE-mail\r\nHome City", "010", "001",
         "Ann Lee ann@x\r\nSpringfield\r\n"},
        {"a saved name the file lacks", english, "Name\r\nFax", "01", "011223",
         "Ann Lee\r\n1 Main St Springfield\r\n12345 IL\r\nUSA\r\n"},
        {"nothing known", "a,b\n1,2\n", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCsvAddressImport csv;
        ASSERT_TRUE(csv.Load(c.Text));
        csv.ChooseInitially(c.SavedNames, c.SavedDigits);
        EXPECT_EQ(csv.Digits(), c.Digits);
        // Row 0 is the first row below the header.
        EXPECT_EQ(csv.Compose(0), c.Address);
    }
}

TEST(CsvAddressImport, CheckingAndMovingNamesLaysOutTheLines) {
    TCsvAddressImport csv;
    ASSERT_TRUE(csv.Load("a,b,c,d,e\nA,B,C,D,E\n"));
    csv.ChooseInitially("", "");
    const std::pair<Integer, std::string> checks[] = {{0, "0"}, {1, "01"}, {2, "012"}, {3, "0112"}, {4, "01123"}};
    for (const auto& [column, digits] : checks) {
        csv.SetChecked(column, true);
        EXPECT_EQ(csv.Digits(), digits);
    }
    EXPECT_EQ(csv.Compose(0), "A\r\nB C\r\nD\r\nE\r\n");
    // The first argument is the column's index in the file, not its place among the chosen names.
    // Four names remain and get the layout for four, 0112.
    csv.SetChecked(2, false);
    EXPECT_EQ(csv.ChosenNames(), "a\r\nb\r\nd\r\ne");
    EXPECT_EQ(csv.Digits(), "0112");
    // "e" dragged to the start of the first line: every line moves up.
    csv.MoveChosen(3, 0, 0);
    EXPECT_EQ(csv.ChosenNames(), "e\r\na\r\nb\r\nd");
    EXPECT_EQ(csv.Digits(), "0011");
    EXPECT_EQ(csv.Compose(0), "E A\r\nB D\r\n");
    // "e" dropped on line 3, below every other: two lines down, with a
    // blank line of one space between.
    csv.MoveChosen(0, 3, 0);
    EXPECT_EQ(csv.ChosenNames(), "a\r\nb\r\nd\r\ne");
    EXPECT_EQ(csv.Digits(), "0113");
    EXPECT_EQ(csv.Compose(0), "A\r\nB D\r\n \r\nE\r\n");
    // Dropping the only name of line 0 on line 1 lowers every line.
    csv.MoveChosen(0, 1, 1);
    EXPECT_EQ(csv.ChosenNames(), "b\r\na\r\nd\r\ne");
    EXPECT_EQ(csv.Digits(), "0002");
}

TEST(CsvAddressImport, RowsBecomeEntries) {
    TCsvAddressImport csv;
    ASSERT_TRUE(csv.Load("n,s,c,z,x\nAnn,1 Road,Town,123,\n,,,,note\nBob,,,,\n"));
    // The column x is not chosen, so the note in the second row does not save that row from being
    // left out.
    csv.ChooseInitially("n\r\ns\r\nc\r\nz", "0112");
    // With four names, a row with none of them filled is left out.
    EXPECT_EQ(csv.CountingRows(), (std::vector<Integer>{0, 2}));
    // An entry's address has no final line end, unlike the text from Compose, and lines without
    // any filled field vanish, which leaves Bob a single line.
    EXPECT_EQ(csv.Entries(), (TEnvAddressList{{"Ann", "Ann\r\n1 Road Town\r\n123"}, {"Bob", "Bob"}}));
    // With three names, every row counts; an empty one is titled by its row.
    csv.ChooseInitially("s\r\nc\r\nz", "012");
    EXPECT_EQ(csv.CountingRows(), (std::vector<Integer>{0, 1, 2}));
    const TEnvAddressList entries = csv.Entries();
    ASSERT_EQ(entries.size(), 3u);
    // The number in the title is the row counted from 1, so the row at index 1 gives "Address 2".
    EXPECT_EQ(entries[1], (TEnvAddress{"Address 2", ""}));
    EXPECT_EQ(entries[2], (TEnvAddress{"Address 3", ""}));
}

}  // namespace
