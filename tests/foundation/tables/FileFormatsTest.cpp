/*
 * Checks the document format table from three sides: the filter strings for the open and save
 * dialogs, the conversions between format index, name, extension and filter entry, and the sorting
 * of paths by extension. Format indexes start at 0 and cover all formats, while save entries start
 * at 1 and cover just the savable ones, so the two must not be mixed. Entries splits a filter into
 * pairs for the comparisons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tables/FileFormats.h"

namespace {

// The "Caption|patterns" pairs of a filter.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& filter) {
    // Splits at every bar and keeps empty parts, so a trailing bar shows up as one part too many.
    // "A|*.a" gives two parts, "A|*.a|" three.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    // The bound i + 1 leaves out a last part without a partner; the parity check below reports it.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
    EXPECT_EQ(parts.size() % 2, 0u) << filter;
    return entries;
}

TEST(FileFormats, TheOpenFilterListsEveryFormatAndTheSaveFilterTheSavableOnes) {
    const auto open = Entries(OpenDocumentFilter());
    // Seven formats, then the entry for all document types and the one for all files. ASSERT stops
    // the test here, since the indexing below would read past a shorter list.
    ASSERT_EQ(open.size(), 9u);
    EXPECT_EQ(open[0], (std::pair<std::string, std::string>{"Rich Text Format (*.rtf)", "*.rtf"}));
    EXPECT_EQ(open[3].second, "*.odt");
    EXPECT_EQ(open[7], (std::pair<std::string, std::string>{
                           "All Document Types", "*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt"}));
    EXPECT_EQ(open[8], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));

    const std::string save = SaveAsFilter();
    EXPECT_NE(save.back(), '|');
    const auto saved = Entries(save);
    ASSERT_EQ(saved.size(), 5u);
    const char* patterns[] = {"*.rtf", "*.doc", "*.docx", "*.cod", "*.txt"};
    for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].second, patterns[i]);
    // Each entry of the Save As filter is the format its index names.
    for (Integer entry = 1; entry <= 5; ++entry) {
        const Integer format = SaveFilterIndexToFormat(entry);
        EXPECT_TRUE(IsSavableFormat(format));
        EXPECT_EQ("*." + FormatExtension(format), saved[entry - 1].second);
        EXPECT_EQ(FormatToSaveFilterIndex(format), entry);
    }
}

TEST(FileFormats, FormatIndexesNamesAndFilterIndexes) {
    const struct {
        Integer Format;
        const char* Name;
        const char* Ext;
        bool Savable;
        Integer SaveEntry;
    } table[] = {
        {0, "RTF", "rtf", true, 1},  {1, "DOC", "doc", true, 2}, {2, "DOCX", "docx", true, 3},
        {3, "ODT", "odt", false, 4}, {4, "COD", "cod", true, 4}, {5, "WRI", "wri", false, 5},
        {6, "TXT", "txt", true, 5},
    };
    // ODT and WRI cannot be saved, yet they have a save entry: one more than the number of savable
    // formats before them. ODT follows three, which gives 4, the entry of COD; WRI follows four,
    // which gives 5, the entry of TXT.
    for (const auto& t : table) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(FormatName(t.Format), t.Name);
        EXPECT_EQ(FormatExtension(t.Format), t.Ext);
        EXPECT_EQ(IsSavableFormat(t.Format), t.Savable);
        EXPECT_EQ(FormatIndexFromName(t.Name), t.Format);
        EXPECT_EQ(FormatToSaveFilterIndex(t.Format), t.SaveEntry);
    }
    // Names are compared with case; indexes outside the table are no format.
    EXPECT_EQ(FormatIndexFromName("docx"), NoFormatIndex);
    EXPECT_EQ(FormatIndexFromName(""), NoFormatIndex);
    EXPECT_FALSE(IsSavableFormat(7));
    EXPECT_FALSE(IsSavableFormat(-1));
    EXPECT_EQ(FormatName(7), "");
    // Entry 3 is index 2, DOCX.
    EXPECT_EQ(SaveFilterIndexToFormat(3), 2);
}

TEST(FileFormats, PathsByExtension) {
    const struct {
        const char* Path;
        bool Document;
        bool WebOrMedia;
        Integer SavableFormat;  // -1: none
    } table[] = {
        {"/d/letter.Docx", true, false, 2},
        {"/d/old.WRI", true, false, -1},
        {"/d/notes.txt", true, false, 6},
        {"/d/secret.cod", true, false, 4},
        {"/d/page.HTML", false, true, -1},
        {"/d/song.mp3", false, true, -1},
        {"/d/archive.zip", false, false, -1},
        {"/d.rtf/noext", false, false, -1},
        {"/d/trailing.", false, false, -1},
        {"/d/rtf", false, false, -1},
    };
    // The extension is matched without case and must follow a dot in the file name itself: the dot
    // of the folder in "/d.rtf/noext" does not count, nor does a name that is merely "rtf". WRI is
    // a document but has no savable format.
    for (const auto& t : table) {
        SCOPED_TRACE(t.Path);
        EXPECT_EQ(HasDocumentExtension(t.Path), t.Document);
        EXPECT_EQ(IsWebOrMediaFile(t.Path), t.WebOrMedia);
        EXPECT_EQ(SavableFormatOfName(t.Path, -1), t.SavableFormat);
    }
    // The dot stays part of the result, unlike in FormatExtension.
    EXPECT_EQ(LowerFileExt("/a/B.QDPR"), ".qdpr");
}

}  // namespace
