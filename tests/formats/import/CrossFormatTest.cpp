// One text saved in several formats reads the same through every reader:
// the corpus sets of files saved from one source, main text compared word
// by word (spacing and punctuation aside). The RTF and DOC files of the
// "raw_text" set hold the same text; its DOCX file says "that's",
// "That's" and "you're" where they say "that is", "That is" and "you
// are" (pandoc reads it so too); its ODT and text files hold other texts,
// which their readers' own tests compare with pandoc's reading.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/formats/import/PackageTestSupport.h"

using namespace qrv::test;

namespace {

// The words of a document's main text.
std::vector<std::u16string> MainWords(const std::string& path) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(doc, path, prompts)) << path;
    std::string main;
    const std::vector<std::string> pars = ParTexts(doc, false);
    for (Integer i = 0; i <= doc.GetStoryLastPar(stMain) && i < Integer(pars.size()); ++i) main += pars[i] + "\n";
    return Words(main);
}

class CrossFormat : public TReaderFixture {};

TEST_F(CrossFormat, TheSameTextSavedInEveryFormatReadsTheSame) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    struct TFile {
        std::string Path;
        // Words the file has in place of the set's: after the word of the
        // key's first, the key's second stands for the value.
        std::map<std::pair<std::u16string, std::u16string>, std::u16string> Different;
    };
    const std::vector<std::vector<TFile>> sets = {
        {{"rtf/textract__raw_text.rtf", {}},
         {"doc/textract__raw_text.doc", {}},
         {"docx/textract__raw_text.docx",
          {{{u"that", u"s"}, u"is"}, {{u"That", u"s"}, u"is"}, {{u"you", u"re"}, u"are"}}}},
        {{"docx/poi__HeaderFooterUnicode.docx", {}}, {"doc/poi__HeaderFooterUnicode.doc", {}}},
    };
    for (const std::vector<TFile>& set : sets) {
        const std::vector<std::u16string> first = MainWords(CorpusPath(set.front().Path));
        EXPECT_FALSE(first.empty()) << set.front().Path;
        for (std::size_t i = 1; i < set.size(); ++i) {
            SCOPED_TRACE(set[i].Path + " against " + set.front().Path);
            std::vector<std::u16string> other = MainWords(CorpusPath(set[i].Path));
            for (std::size_t k = 1; k < other.size(); ++k)
                if (const auto in = set[i].Different.find({other[k - 1], other[k]}); in != set[i].Different.end())
                    other[k] = in->second;
            std::size_t at = 0;
            while (at < first.size() && at < other.size() && first[at] == other[at]) ++at;
            const auto near = [&](const std::vector<std::u16string>& words) {
                std::string text;
                for (std::size_t k = at; k < std::min(words.size(), at + 5); ++k) text += qrv::FromWide(words[k], CP_UTF8) + " ";
                return text;
            };
            EXPECT_TRUE(other == first) << "first difference at word " << at << " of " << first.size() << ": \""
                                        << near(other) << "\" for \"" << near(first) << "\"";
        }
    }
}

}  // namespace
