// The page and reference dialogs tried as a new user would, on a virtual
// display through the X server (xdotool). File > Page Settings on a
// three-page DOCX, 2 cm typed into the four margins, Ctrl+Tab to the paper
// page, Alt+L for landscape, Enter, Ctrl+S: the saved DOCX reads back with
// a landscape page and 2 cm margins, and the office suite (where it is
// installed) prints it on turned pages, more of them than before, with the
// text 2 cm from the paper's edge. Insert > Footnote & Endnote, Alt+E,
// Enter and a few words typed: the saved RTF holds an endnote with them,
// which the office suite reads as an endnote; its Convert... turns every
// footnote into an endnote. Insert > Table Of Contents
// and Enter on a document with three chapters: the saved document, printed,
// shows each chapter on the page its line in the table names; on an RTF
// that holds a table of contents, its context menu's Modify Properties
// opens on the table's own options, and a level typed there rebuilds it
// with that level and its own title. Insert > Field makes a page count
// in Roman numerals, Insert > Date & Time today's date in the format and
// case chosen; File > Properties gives the saved document its title and
// author; a word marked with Mark Index Entry is listed by the index
// Insert > Index makes; a note reference made in the Field dialog refers
// to a new bookmark round the note's mark. The Index dialog's preview scrolls
// with the wheel turned over it, wherever the focus is. A bold word
// copied and pasted through Edit > Paste Options > Paste Special as plain
// text comes in without its formatting. Insert > Hyperlink on a word of a
// DOCX, an address typed, Enter: the saved DOCX links the word to it, for
// the program and for the office suite; a link's new text typed in the
// dialog keeps the link's look. A picture's width typed in the
// Picture dialog and a new horizontal line's width typed in the Horizontal
// Line dialog reach the saved DOCX.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/layout/printing/DocPrint.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/text/CodePages.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/Printers.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/DocxFileSupport.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

bool HaveOfficeSuite() { return std::system("command -v soffice >/dev/null 2>&1") == 0 && HavePoppler(); }

// The document as the office suite converts it to the format (its file
// ending: "pdf", "fodt"), in a folder of its own; the converted file's path.
std::string OfficeSuiteCopy(const std::string& file, const std::string& format, const std::string& folder) {
    const std::string out = SandboxFile(folder);
    RunAndRead("soffice -env:UserInstallation=file://" + SandboxFile("office-profile") + " --headless --convert-to " +
               format + " --outdir " + Quote(out) + " " + Quote(file) + " 2>&1");
    const std::string name = file.substr(file.find_last_of('/') + 1);
    return out + "/" + name.substr(0, name.find_last_of('.')) + "." + format;
}

// The DOCX as the office suite prints it, in a folder of its own.
std::string OfficeSuitePdf(const std::string& docx, const std::string& folder) {
    return OfficeSuiteCopy(docx, "pdf", folder);
}

// The document as the office suite reads it: its flat OpenDocument XML.
std::string OfficeSuiteXml(const std::string& file, const std::string& folder) {
    std::ifstream in(OfficeSuiteCopy(file, "fodt", folder), std::ios::binary);
    std::stringstream xml;
    xml << in.rdbuf();
    return xml.str();
}

// A letter-sized DOCX of 120 one-line paragraphs (three portrait pages).
std::string WriteLinesDocx(const std::string& name) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (int k = 1; k <= 120; ++k) rtf += "\\pard\\fs24 Line " + std::to_string(k) + " of the text\\par\n";
    return WriteDocxOf(rtf + "}", name);
}

TEST_F(TProgramFixture, PageSettingsTurnThePagesAndSetTheMarginsTheSavedDocxKeeps) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteLinesDocx("pages.docx");
    int pagesBefore = 0;
    if (HaveOfficeSuite()) pagesBefore = ReadPdfInfo(OfficeSuitePdf(file, "before")).Pages;

    // A user whose locale measures in centimetres, on the person's keys.
    TPerson person;
    ASSERT_TRUE(person.Start(file, {.Language = "2057"})) << "the document did not show";
    // 2 typed over each margin, then the paper page, landscape, Enter.
    ASSERT_TRUE(person.Fills("Escape alt+f g", "Page Settings",
                             {{"alt+t End shift+Home", "2"},
                              {"alt+b End shift+Home", "2"},
                              {"alt+l End shift+Home", "2"},
                              {"alt+r End shift+Home", "2"}},
                             "ctrl+Tab alt+l Return"))
        << "File > Page Settings";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    {
        TSaveDoc managers;
        TDoc doc(true);
        ASSERT_TRUE(person.ReadBack(doc));
        ASSERT_GT(doc.Sections.Count(), 0);
        const TPageParams& page = doc.Sections[0]->PageParams;
        EXPECT_EQ(page.PageWidth, 15840);
        EXPECT_EQ(page.PageHeight, 12240);
        EXPECT_EQ(page.Landscape, 1);
        for (Integer margin : {page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin})
            EXPECT_EQ(margin, 1134) << "2 cm";
    }
    if (!HaveOfficeSuite()) return;
    const std::string pdf = OfficeSuitePdf(file, "after");
    const TPdfInfo info = ReadPdfInfo(pdf);
    EXPECT_NEAR(info.Width, 792, 1) << "landscape letter, 11 in wide";
    EXPECT_NEAR(info.Height, 612, 1);
    EXPECT_GT(info.Pages, pagesBefore) << "the shorter pages hold fewer lines";
    const std::vector<TPdfPage> pages = ReadPdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    const TPdfWord* first = pages.front().Find("Line");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->Left, 56.7, 1.5) << "the text starts 2 cm from the left edge";
    EXPECT_NEAR(first->Top, 56.7, 6) << "and 2 cm (plus the line's leading) from the top";
}

TEST_F(TProgramFixture, TheNoteDialogInsertsAnEndnote) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("notes.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta gamma\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+End");
    ASSERT_TRUE(person.Uses("Escape alt+i o", "Footnote & Endnote", "alt+e Return")) << "Insert > Footnote & Endnote";
    person.Focus();
    person.Type("closing remark");

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    EXPECT_EQ(doc.StoryCounts[stFootnotes], 0);
    ASSERT_GT(doc.StoryCounts[stEndnotes], 0);
    std::u16string notes;
    const Integer first = doc.StoryCounts[stMain] + doc.StoryCounts[stFootnotes];
    for (Integer p = first; p < first + doc.StoryCounts[stEndnotes]; ++p) {
        TDocRange range;
        MakeDocRange(p, 0, p, doc.GetParLength(p) - 1, range);
        notes += doc.GetRangeTextW(range, 0);
    }
    EXPECT_NE(notes.find(u"closing remark"), std::u16string::npos);
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) return;
    const std::string text = OfficeSuiteXml(file, "office-notes");
    const std::size_t note = text.find("text:note-class=\"endnote\"");
    ASSERT_NE(note, std::string::npos) << "the office suite reads an endnote";
    EXPECT_NE(text.find("closing remark", note), std::string::npos);
}

// Insert > Footnote & Endnote on a document with two footnotes, Convert...,
// Alt+F for "all footnotes to endnotes", Enter, Esc, Ctrl+S: the saved RTF
// holds both notes as endnotes and no footnote.
TEST_F(TProgramFixture, ConvertNotesTurnsEveryFootnoteIntoAnEndnote) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("converted.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha"
                                      "{\\footnote\\pard {\\chftn} first remark\\par} beta"
                                      "{\\footnote\\pard {\\chftn} second remark\\par} gamma\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    const std::string dialog = person.Open("Escape alt+i o", "Footnote & Endnote");
    ASSERT_FALSE(dialog.empty()) << "Insert > Footnote & Endnote showed no dialog";
    const std::string convert = person.Open("alt+v", "Convert Notes", dialog);
    ASSERT_FALSE(convert.empty()) << "Convert... showed no dialog";
    person.Keys("alt+f Return");
    ASSERT_TRUE(person.Closes(convert)) << "Enter did not close the Convert Notes dialog";
    person.Focus(dialog);
    person.Keys("Escape");
    ASSERT_TRUE(person.Closes(dialog)) << "Esc did not close the Footnote & Endnote dialog";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    const std::string rtf = person.SavedBytes();
    std::size_t endnotes = 0;
    for (std::size_t at = rtf.find("\\ftnalt"); at != std::string::npos; at = rtf.find("\\ftnalt", at + 1))
        ++endnotes;
    EXPECT_EQ(endnotes, 2u) << "both notes are saved as endnotes";
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    EXPECT_EQ(doc.StoryCounts[stFootnotes], 0);
    std::u16string notes;
    const Integer first = doc.StoryCounts[stMain];
    for (Integer p = first; p < first + doc.StoryCounts[stEndnotes]; ++p) {
        TDocRange range;
        MakeDocRange(p, 0, p, doc.GetParLength(p) - 1, range);
        notes += doc.GetRangeTextW(range, 0);
    }
    const std::size_t firstRemark = notes.find(u"first remark");
    ASSERT_NE(firstRemark, std::u16string::npos);
    EXPECT_NE(notes.find(u"second remark", firstRemark), std::u16string::npos) << "the notes keep their order";
}

// Centred numbers at the bottom from Insert > Page Numbers: the saved
// document's footer holds the PAGE field, and the office suite prints each
// page's number centred under its text.
TEST_F(TProgramFixture, PageNumbersChosenInTheirDialogArePrintedCentredInTheFooters) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteLinesDocx("numbered.docx");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    // Bottom, centred; the number shows on the first page by default.
    ASSERT_TRUE(person.Uses("Escape alt+i n", "Insert Page Numbers", "alt+p End alt+a Home Down Return"))
        << "Insert > Page Numbers";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    {
        TSaveDoc managers;
        TDoc doc(true);
        ASSERT_TRUE(person.ReadBack(doc));
        ASSERT_GT(doc.StoryCounts[stHeadersFooters], 0) << "the footer was saved";
        std::u16string stories;
        const Integer first = doc.GetStoryFirstPar(stHeadersFooters);
        for (Integer p = first; p < first + doc.StoryCounts[stHeadersFooters]; ++p)
            stories += doc.Par(p)->Format[psAlignment] == 1 ? u"centred " : u"other ";
        EXPECT_NE(stories.find(u"centred"), std::u16string::npos);
    }
    if (!HaveOfficeSuite()) return;
    const std::vector<TPdfPage> pages = ReadPdfWords(OfficeSuitePdf(file, "printed"));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Below the text, which ends an inch above the page's foot.
        const TPdfWord* number = nullptr;
        for (const TPdfWord& word : pages[i].Words)
            if (word.Text == std::to_string(i + 1) && word.Top > 720) number = &word;
        ASSERT_NE(number, nullptr) << "page " << i + 1 << " shows its number at the bottom";
        EXPECT_NEAR((number->Left + number->Right) / 2, 306, 8) << "centred on page " << i + 1;
    }
}

// The last number in a word ("....3" gives 3), or -1.
int TrailingNumber(const std::string& word) {
    std::size_t digits = word.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1]))) --digits;
    return digits == word.size() ? -1 : std::stoi(word.substr(digits));
}

TEST_F(TProgramFixture, TheContentsDialogInsertsATableWhosePageNumbersArePrinted) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
                      "{\\s1\\outlinelevel0\\b\\fs32 heading 1;}}\n\\pard\\plain\\fs24 Report\\par\n";
    // The middle chapter runs over a second page.
    for (const char* chapter : {"Alpha", "Beta", "Gamma"}) {
        rtf += std::string("\\pard\\plain\\s1\\outlinelevel0\\pagebb\\b\\fs32 Chapter ") + chapter + "\\par\n";
        rtf += "\\pard\\plain\\fs24 Some text of the chapter.\\par\n";
        if (std::string(chapter) == "Beta") rtf += "\\pard\\plain\\fs24 More text.\\page More text.\\par\n";
    }
    rtf += "}";
    const std::string file = TextFile("contents.rtf", rtf);
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home");
    ASSERT_TRUE(person.Uses("Escape alt+i c", "Table Of Contents", "Return")) << "Insert > Table Of Contents";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    setenv("QRV_PRINTERS", "Office", 1);
    TSaveDoc managers;
    TTabManager tabs;
    TabManager = &tabs;
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    TPrintChoices choices;
    choices.PrinterName = "Office";
    HDC dc = CreatePrinterDC("Office", nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(RunPrintJob(doc, choices, dc), TPrintResult::Printed);
    DeleteDC(dc);
    TabManager = nullptr;
    unsetenv("QRV_PRINTERS");
    const std::vector<std::string> files = SpooledFiles("Office");
    ASSERT_EQ(files.size(), 1u);
    const std::vector<TPdfPage> pages = ReadPdfWords(files[0]);
    ASSERT_GE(pages.size(), 5u);
    for (const char* chapter : {"Alpha", "Beta", "Gamma"}) {
        SCOPED_TRACE(chapter);
        // The table's line on the first page: the number at the right end
        // of the line that names the chapter.
        const TPdfWord* name = pages[0].Find(chapter);
        ASSERT_NE(name, nullptr) << "the table lists the chapter";
        int listed = -1;
        double right = name->Right;
        for (const TPdfWord& w : pages[0].Words)
            if (std::abs(w.Top - name->Top) < 3 && w.Left > right && TrailingNumber(w.Text) > 0) {
                listed = TrailingNumber(w.Text);
                right = w.Left;
            }
        ASSERT_GT(listed, 0) << "the table lists the chapter with a page number";
        int printed = -1;
        for (std::size_t p = 1; p < pages.size() && printed < 0; ++p)
            if (pages[p].Find(chapter)) printed = static_cast<int>(p) + 1;
        EXPECT_EQ(listed, printed);
    }
}

// Insert > Field at the end of a line, "Page Count" chosen in the list
// with the keys, upper-case Roman numerals as its number format, Enter,
// Ctrl+S: the saved document holds a NUMPAGES field with the instruction
// those choices make, whose result is the count in Roman numerals.
TEST_F(TProgramFixture, TheFieldDialogInsertsAPageCountInRomanNumerals) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("count.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Pages: \\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home End");
    // "Page Count" is the sixteenth kind, "I, II, III, IV, V, ..." the
    // fifth number format.
    std::string keys = "alt+f Home";
    for (int i = 0; i < 15; ++i) keys += " Down";
    keys += " alt+n Home Down Down Down Down Return";
    ASSERT_TRUE(person.Uses("Escape alt+i l", "^Field$", keys)) << "Insert > Field";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    TDocRange all;
    doc.GetMainTextRange(all);
    TList<TField> fields;
    doc.GetFieldsInRange(all, fields);
    ASSERT_EQ(fields.Count(), 1);
    EXPECT_EQ(fields[0]->FieldType, ftNUMPAGES);
    EXPECT_EQ(WideToUtf8(fields[0]->Instruction), "NUMPAGES \\* ROMAN \\* MERGEFORMAT");
    EXPECT_EQ(MainParagraphs(doc).front(), u"Pages: I");
}

// Insert > Date & Time at the end of a line, the fourth format ("dd MMMM
// yyyy" of US English) and upper case chosen with the keys, Enter, Ctrl+S:
// the saved line ends with today's date so written.
TEST_F(TProgramFixture, TheDateAndTimeDialogInsertsTodayInTheChosenFormatAndCase) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("today.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Written \\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home End");
    ASSERT_TRUE(person.Uses("Escape alt+i a", "^Date & Time$", "alt+f Home Down Down Down alt+o Home Down Return"))
        << "Insert > Date & Time";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    static const char* const months[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                         "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    char expected[64];
    std::snprintf(expected, sizeof expected, "Written %02d %s %d", today.tm_mday, months[today.tm_mon],
                  today.tm_year + 1900);
    TDoc doc(true);
    ASSERT_TRUE(person.ReadBack(doc));
    EXPECT_EQ(WideToUtf8(MainParagraphs(doc).front()), expected);
}

// File > Properties, a title and an author typed, Enter, Ctrl+S: the
// saved DOCX carries them.
TEST_F(TProgramFixture, TheDocumentPropertiesTypedAreSavedWithTheDocument) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        WriteDocxOf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 The report\\par}", "props.docx");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    ASSERT_TRUE(person.Fills("Escape alt+f r", "^Document Properties$",
                             {{"alt+t ctrl+a", "Yearly report"}, {"alt+a ctrl+a", "Ada Lovelace"}}))
        << "File > Properties";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    EXPECT_EQ(WideToUtf8(doc.Props.Title), "Yearly report");
    EXPECT_EQ(WideToUtf8(doc.Props.Author), "Ada Lovelace");
}

// A word selected, Alt+Shift+X (Mark Index Entry), its page number made
// bold, Enter; then Insert > Index at the end and Enter, Ctrl+S: the saved
// document holds the entry's XE field and an index that lists the word.
TEST_F(TProgramFixture, AMarkedEntryIsListedInTheIndexInserted) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "entries.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Zebras live here.\\par\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home ctrl+shift+Right");
    ASSERT_TRUE(person.Uses("alt+shift+x", "^Mark Index Entry$", "alt+b Return")) << "Alt+Shift+X";
    person.Focus();
    person.Keys("ctrl+End");
    ASSERT_TRUE(person.Uses("Escape alt+i x", "^Index$", "Return")) << "Insert > Index";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    TDocRange all;
    doc.GetMainTextRange(all);
    TList<TField> fields;
    doc.GetFieldsInRange(all, fields);
    TField* entry = nullptr;
    TField* list = nullptr;
    for (TField* f : fields) {
        if (f->FieldType == ftXE) entry = f;
        if (f->FieldType == ftINDEX) list = f;
    }
    ASSERT_NE(entry, nullptr) << "the word is marked";
    EXPECT_EQ(WideToUtf8(entry->Instruction), "XE \"Zebras\" \\b");
    ASSERT_NE(list, nullptr) << "an index is inserted";
    const TDocRange listed = doc.GetFieldRange(list);
    EXPECT_NE(doc.GetRangeTextW(listed, 0).find(u"Zebras"), std::u16string::npos) << "the index lists the word";
}

// Insert > Field at the end of a text with a footnote, "Note Reference"
// (the last kind) and the footnote chosen in its list with the keys,
// Enter, Ctrl+S: the saved document holds a NOTEREF field to a new
// bookmark "_Ref1" around the note's mark, whose result is the note's
// number.
TEST_F(TProgramFixture, TheFieldDialogRefersToAFootnoteThroughANewBookmark) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("noteref.rtf",
                                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha"
                                      "{\\footnote\\pard {\\chftn} a remark\\par} beta, see note \\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home End");
    ASSERT_TRUE(person.Uses("Escape alt+i l", "^Field$", "alt+f End alt+n Home Return")) << "Insert > Field";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    TDocRange all;
    doc.GetMainTextRange(all);
    TList<TField> fields;
    doc.GetFieldsInRange(all, fields);
    TField* reference = nullptr;
    for (TField* f : fields)
        if (f->FieldType == ftNOTEREF) reference = f;
    ASSERT_NE(reference, nullptr) << "a note reference is inserted";
    EXPECT_EQ(WideToUtf8(reference->Instruction), "NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT");
    doc.UpdateFieldIndex();
    EXPECT_TRUE(doc.BookmarkExists("_Ref1"));
    const std::u16string line = MainParagraphs(doc).front();
    EXPECT_EQ(line.substr(line.size() - 2), u" 1") << "the reference shows the note's number";
}

// Insert > Index, the pointer over the preview (its sample index is far
// taller than the box) and the wheel turned down with the focus on the
// type's button: the preview shows other lines; turned back up, the first
// ones again.
TEST_F(TProgramFixture, TheIndexPreviewScrollsWithTheWheelUnderThePointer) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        TextFile("wheel.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha beta\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    const std::string dialog = person.Open("Escape alt+i x", "Index");
    ASSERT_FALSE(dialog.empty()) << "Insert > Index showed no dialog";
    // The preview box's place in the dialog (520 design pixels wide,
    // scaled to the screen as a whole), less its scroll bar.
    const TWindowGeometry g = WindowGeometry(dialog);
    const auto scaled = [&](int designed) { return designed * g.Width / 520; };
    const QRect preview(scaled(308), scaled(32), scaled(180), scaled(143));
    const auto previewOf = [&](const QImage& shown) { return shown.copy(preview); };
    const auto darkPixels = [](const QImage& part) {
        int dark = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (qGray(part.pixel(x, y)) < 100) ++dark;
        return dark;
    };
    const QImage first = WaitForPixels(dialog, [&](const QImage& shown) { return darkPixels(previewOf(shown)) > 50; });
    ASSERT_FALSE(first.isNull()) << "the preview showed no index";
    const QImage top = previewOf(first);
    person.MoveTo(dialog, scaled(400), scaled(100));
    person.Wheel(3);
    EXPECT_FALSE(WaitForPixels(dialog, [&](const QImage& shown) { return previewOf(shown) != top; }).isNull())
        << "the wheel did not scroll the preview";
    person.Wheel(-6);
    EXPECT_FALSE(WaitForPixels(dialog, [&](const QImage& shown) { return previewOf(shown) == top; }).isNull())
        << "the wheel turned back did not bring the first lines back";
    person.Keys("Escape");
    ASSERT_TRUE(person.Closes(dialog)) << "Esc did not close the dialog";
    EXPECT_EQ(person.Quit(), 0);
}

// An RTF holding a table of contents of two levels titled "Old" (its
// result a stale number): Shift+F10 at its start, Table Of Contents (the
// menu's last item) >
// Modify Properties, the levels turned to 1, Enter. The saved table lists
// the chapters and not the sections, and keeps its title.
TEST_F(TProgramFixture, ModifyPropertiesRebuildsTheTableOfContentsFromItsOwnOptions) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
                      "{\\s1\\outlinelevel0\\b\\fs32 heading 1;}{\\s2\\outlinelevel1\\b\\fs28 heading 2;}}\n"
                      "\\pard\\plain {\\field{\\*\\fldinst { TOC \\\\o \"1-2\" \\\\h \\\\e \"Old\"}}"
                      "{\\fldrslt {12}}}\\par\n";
    for (const char* chapter : {"Alpha", "Beta"}) {
        rtf += std::string("\\pard\\plain\\s1\\outlinelevel0\\b\\fs32 Chapter ") + chapter + "\\par\n";
        rtf += std::string("\\pard\\plain\\s2\\outlinelevel1\\b\\fs28 Section of ") + chapter + "\\par\n";
        rtf += "\\pard\\plain\\fs24 Some text.\\par\n";
    }
    rtf += "}";
    const std::string file = TextFile("modify-contents.rtf", rtf);
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home");
    const std::string dialog = person.Open("shift+F10 End Right m", "Table Of Contents", person.Main(), "Escape Escape");
    ASSERT_FALSE(dialog.empty()) << "Modify Properties showed no dialog";
    person.Keys("alt+l End BackSpace 1 Return");
    ASSERT_TRUE(person.Closes(dialog)) << "Enter did not close the dialog";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    doc.UpdateFieldIndex();
    std::vector<TField*> tocs;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkField && f->FieldType == ftTOC) tocs.push_back(f);
    ASSERT_EQ(tocs.size(), 1u) << "one table, rebuilt in its place";
    const std::u16string& instruction = tocs[0]->Instruction;
    EXPECT_NE(instruction.find(u"\\o \"1-1\""), std::u16string::npos) << "the level typed";
    EXPECT_NE(instruction.find(u"\\e \"Old\""), std::u16string::npos) << "the table's own title";
    // Each chapter shows twice, as its line in the table and as itself; each
    // section only as itself; the stale line is gone.
    int chapters = 0, sections = 0, stale = 0;
    for (const std::u16string& par : MainParagraphs(doc)) {
        chapters += par.find(u"Chapter ") != std::u16string::npos;
        sections += par.find(u"Section of ") != std::u16string::npos;
        stale += par == u"12";
    }
    EXPECT_EQ(chapters, 4);
    EXPECT_EQ(sections, 2);
    EXPECT_EQ(stale, 0);
}

TEST_F(TProgramFixture, PasteSpecialPastesUnformattedText) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "paste.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 alpha {\\b\\fs36 beta} gamma\\par}");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home ctrl+Right ctrl+shift+Right ctrl+c ctrl+End");
    // The list's first entry is plain text.
    ASSERT_TRUE(person.Uses("Escape alt+e s s", "Paste Special", "alt+a Up Up Up Up Up Return"))
        << "Edit > Paste Options > Paste Special";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    const std::vector<std::u16string> pars = MainParagraphs(doc);
    ASSERT_FALSE(pars.empty());
    const std::u16string& text = pars.front();
    ASSERT_EQ(text.substr(0, 16), u"alpha beta gamma");
    const std::size_t pasted = text.find(u"beta", 16);
    ASSERT_NE(pasted, std::u16string::npos) << "the word was pasted at the end";
    TCharFormat copied, plain;
    doc.GetCharFormatAtPos(0, 8, copied);
    doc.GetCharFormatAtPos(0, static_cast<Integer>(pasted) + 2, plain);
    EXPECT_EQ(copied[csBold], 1) << "the copied word stays bold";
    EXPECT_EQ(plain[csBold], 0) << "the pasted one takes the text's format";
    EXPECT_EQ(plain[csSize], 24);
}

TEST_F(TProgramFixture, TheHyperlinkDialogMakesALinkTheDocxKeeps) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file =
        WriteDocxOf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 see the site now\\par}", "link.docx");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    // The word "site" selected.
    person.Keys("ctrl+Home ctrl+Right ctrl+Right ctrl+shift+Right");
    ASSERT_TRUE(person.Fills("Escape alt+i h", "Insert Hyperlink", {{"", "https://example.org/quorvane"}}))
        << "Insert > Hyperlink";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);

    {
        TDoc doc(true);
        ASSERT_TRUE(person.ReadBack(doc));
        EXPECT_EQ(MainParagraphs(doc).front(), u"see the site now");
        doc.Caret.Par = 0;
        doc.Caret.Offset = 9;
        TDocRange range;
        TField* link = doc.FindFieldAtCaret(&range, ftHYPERLINK);
        ASSERT_NE(link, nullptr) << "the word is a link";
        EXPECT_NE(link->Instruction.find(u"https://example.org/quorvane"), std::u16string::npos);
        EXPECT_EQ(doc.GetRangeTextW(range, 0).find(u"site"), 0u);
    }
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) return;
    const std::string text = OfficeSuiteXml(file, "office-link");
    const std::size_t anchor = text.find("xlink:href=\"https://example.org/quorvane\"");
    ASSERT_NE(anchor, std::string::npos) << "the office suite reads the link";
    const std::size_t end = text.find("</text:a>", anchor);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(text.substr(anchor, end - anchor).find(">site"), std::string::npos) << "on the word";
}

// The caret in a DOCX's link drawn blue and underlined, Insert >
// Hyperlink (which edits the link there), a new text to show typed,
// Enter, Ctrl+S: the saved DOCX links the new text to the same target in
// the link's look.
TEST_F(TProgramFixture, TheHyperlinkDialogGivesALinkANewTextInItsLook) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteDocxOf(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs24 see "
        "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt {\\cf1\\ul the site}}} now\\par}",
        "relink.docx");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home ctrl+Right ctrl+Right");
    ASSERT_TRUE(person.Fills("Escape alt+i h", "^Edit Hyperlink$", {{"alt+t ctrl+a", "our pages"}}))
        << "Insert > Hyperlink in a link";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    EXPECT_EQ(MainParagraphs(doc).front(), u"see our pages now");
    doc.Caret.Par = 0;
    doc.Caret.Offset = 6;
    TDocRange range;
    TField* link = doc.FindFieldAtCaret(&range, ftHYPERLINK);
    ASSERT_NE(link, nullptr) << "the new text is a link";
    EXPECT_NE(link->Instruction.find(u"https://example.org/"), std::u16string::npos);
    TCharFormat look;
    doc.GetCharFormatAtPos(0, 8, look);
    EXPECT_EQ(look[csColor], 0xFF0000) << "blue";
    EXPECT_NE(look[csUnderline], 0);
}

// An inline picture 1 x 0.5 inch in a DOCX, selected with the keys, its
// context menu's Picture > Format, a width of 2 inches typed on the Size
// page, Enter, Ctrl+S: the saved DOCX shows the picture 2 inches wide and,
// its aspect locked as the DOCX keeps pictures, an inch high; and so does
// the office suite.
TEST_F(TProgramFixture, ThePictureDialogSizesASelectedPicture) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::vector<Byte> png = PngBytes(40, 20, [](int x, int) { return x < 20 ? 0x2040C0u : 0xC04020u; });
    std::string hex;
    for (Byte b : png) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    const std::string file = WriteDocxOf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24"
                                         "\\pard {\\pict\\pngblip\\picw40\\pich20\\picwgoal1440\\pichgoal720 " +
                                             hex + "}\\par\\pard after the picture\\par}",
                                         "picture.docx");
    {
        TDoc doc(true);
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, file, prompts));
        ASSERT_EQ(doc.Shapes.Count(), 1);
        ASSERT_EQ(doc.Shapes[0]->Props->GetProp(spLockAspectRatio), 1);
    }
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home shift+Right");
    ASSERT_TRUE(person.Fills("Escape shift+F10 t o", "Picture", {{"ctrl+Tab ctrl+Tab alt+w End shift+Home", "2"}}))
        << "the context menu's Picture > Format";
    ASSERT_TRUE(person.Save()) << "the document was not saved";
    EXPECT_EQ(person.Quit(), 0);
    {
        TDoc doc(true);
        ASSERT_TRUE(person.ReadBack(doc));
        ASSERT_EQ(doc.Shapes.Count(), 1);
        const TShapeProps& p = *doc.Shapes[0]->Props;
        EXPECT_EQ(p.WrapType, wtInline);
        EXPECT_NEAR(p.Width * p.ScaleX / 100, 2880, 15) << "2 inches wide";
        EXPECT_NEAR(p.Height * p.ScaleY / 100, 1440, 15) << "an inch high";
    }
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) return;
    const std::string text = OfficeSuiteXml(file, "office-picture");
    const std::size_t frame = text.find("<draw:frame");
    ASSERT_NE(frame, std::string::npos) << "the office suite reads the picture";
    const auto length = [&](const char* attribute) {
        const std::size_t at = text.find(attribute, frame);
        return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + std::strlen(attribute));
    };
    EXPECT_NEAR(length("svg:width=\""), 2.0, 0.02) << "inches";
    EXPECT_NEAR(length("svg:height=\""), 1.0, 0.02);
}

// Insert > Horizontal Line, 50 typed as the width in percent, Enter,
// Ctrl+S: the saved DOCX holds a line half the text wide, for the program
// and for the office suite.
TEST_F(TProgramFixture, TheHorizontalLineDialogSetsTheNewLinesWidth) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = WriteLinesDocx("line.docx");
    TPerson person;
    ASSERT_TRUE(person.Start(file)) << "the document did not show";
    person.Keys("ctrl+Home");
    ASSERT_TRUE(person.Fills("Escape alt+i z", "Horizontal Line", {{"alt+w End shift+Home", "50"}}))
        << "Insert > Horizontal Line";

    TDoc doc(true);
    ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
    ASSERT_EQ(doc.Shapes.Count(), 1);
    const TShape& line = *doc.Shapes[0];
    EXPECT_TRUE(line.IsHorizontalRule());
    EXPECT_EQ(line.Props->GetProp(spPctHR), 500);
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) return;
    const std::string text = OfficeSuiteXml(file, "office-line");
    const std::size_t rect = text.find("<draw:rect");
    ASSERT_NE(rect, std::string::npos) << "the office suite reads the line";
    const std::string tag = text.substr(rect, text.find('>', rect) - rect);
    EXPECT_NE(tag.find("style:rel-width=\"50%\""), std::string::npos) << tag;
}

}  // namespace
