// The Control Board's Find/Replace page search: the matches of a document
// gathered from where the last step stopped, forward whatever the dialog's
// direction, the document's own find scope and the options left as they
// were; and the context each match is listed with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindPageResults.h"
#include "find/FindReplaceForm.h"
#include "foundation/text/CodePages.h"
#include "tests/find/FindTestSupport.h"

using namespace qrv::test;

namespace {

std::vector<std::string> Found(const TFindPageResults& results) {
    std::vector<std::string> out;
    for (const TDocRange& r : results.Matches) out.push_back(Places(r.Start, r.End));
    return out;
}

TEST(FindPageSearch, GathersEveryMatchForwardAndLeavesTheDocumentsScope) {
    TDoc doc(true);
    SetMarkupText(doc, {"a cat", "no", "cat and cat"}, {"the cat"});
    TFindReplaceForm& form = GetFindReplaceForm();
    const TFindReplaceForm kept = form;
    form.FindText = u"cat";
    FindTextFlags = foBackward;
    doc.FindScope->SetSingleRange(1, 0, 1, 2);
    SetFindScopeMode(doc, smSelection);

    TFindPageResults results;
    form.SearchDocumentForPage(doc, results);
    EXPECT_TRUE(results.Finished);
    EXPECT_EQ(Found(results), (std::vector<std::string>{"0:2-0:5", "2:0-2:3", "2:8-2:11", "3:4-3:7"}))
        << "in text order, the notes too";
    EXPECT_EQ(FindTextFlags, foBackward) << "the direction is the dialog's again";
    TDocRange scope;
    doc.FindScope->GetExtent(scope);
    EXPECT_EQ(Places(scope.Start, scope.End), "1:0-1:2");
    EXPECT_EQ(GetFindScopeMode(doc), smSelection);

    // A search that stopped goes on where it stopped; a finished one adds
    // nothing.
    TFindPageResults rest;
    MakeDocPosition(2, 1, rest.Resume);
    form.SearchDocumentForPage(doc, rest);
    EXPECT_EQ(Found(rest), (std::vector<std::string>{"2:8-2:11", "3:4-3:7"}));
    form.SearchDocumentForPage(doc, rest);
    EXPECT_EQ(rest.Matches.size(), 2u);

    // An invalid pattern finds nothing and ends the search.
    form.FindText = u"(cat";
    FindTextFlags = foWildcards;
    TFindPageResults none;
    form.SearchDocumentForPage(doc, none);
    EXPECT_TRUE(none.Finished);
    EXPECT_TRUE(none.Matches.empty());
    form = kept;
    FindTextFlags = 0;
}

TEST(FindPageSearch, AMatchsContextIsCutToThirtyTwoCharactersAPartAtWords) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Pars;
        TDocRange Match;
        const char16_t* Before;
        const char16_t* Found;
        const char16_t* After;
    };
    const std::vector<TCase> cases = {
        {"a short paragraph whole", {"The cat sat."}, {{0, 4}, {0, 7}}, u"The ", u"cat", u" sat."},
        {"long context cut at words",
         {"one two three four five six seven eight nine ten cat eleven twelve thirteen fourteen fifteen sixteen"},
         {{0, 49}, {0, 52}},
         u" ... five six seven eight nine ten ",
         u"cat",
         u" eleven twelve thirteen fourteen ... "},
        {"at the paragraph's start nothing before", {"cat first"}, {{0, 0}, {0, 3}}, u"", u"cat", u" first"},
        {"across paragraphs a line break", {"a cat", "dog b"}, {{0, 2}, {1, 3}}, u"a ", u"cat\rdog", u" b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        SetMarkupText(doc, c.Pars);
        const TFindSnippet s = FindPageSnippet(doc, c.Match);
        EXPECT_EQ(WideToUtf8(s.Before), WideToUtf8(c.Before));
        EXPECT_EQ(WideToUtf8(s.Found), WideToUtf8(c.Found));
        EXPECT_EQ(WideToUtf8(s.After), WideToUtf8(c.After));
    }
}

}  // namespace
