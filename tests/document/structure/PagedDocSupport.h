#pragma once
// A document with an undo history, laid out on the test fonts on small
// pages (ten 12-point lines of text each), with the default style list, for
// the tests of generated content that shows page numbers. Paragraphs are
// written as texts in which "\x07" is a line break; a style is named by its
// built-in id.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"

namespace qrv::test {

class PagedDoc : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
        StyleManager = &styles_;
        doc = std::make_unique<TDoc>(false);
        doc->Styles->Assign(styles_.DefaultStyles());
        TPageParams& page = doc->Sections[0]->PageParams;
        page.TopMargin = page.BottomMargin = 1440;
        page.PageHeight = 2 * 1440 + 10 * 276;
        for (Integer i = doc->ParCount() - 1; i >= 0; --i) {
            ReleasePar(doc->Par(i));
            doc->Pars.Delete(i);
        }
        for (Integer& n : doc->StoryCounts) n = 0;
        font_ = fonts_.GetFontIndex("Liberation Serif", ANSI_CHARSET, false);
    }
    void TearDown() override {
        doc->FreePages();
        for (TPar* par : doc->Pars) par->ResetLines();
        doc.reset();
        FontManager = nullptr;
        TabManager = nullptr;
        StyleManager = nullptr;
    }

    // Appends a paragraph to the story in the style with the built-in id.
    Integer Add(const std::string& text, Integer styleId = bsNormal, Integer story = stMain) {
        TPar* par = AcquirePar(doc.get());
        par->Format = DefaultParFormat;
        par->Format[psStyle] = doc->Styles->IndexOfBuiltIn(styleId);
        AppendContentTag(par->Content, csFont, LongWord(font_));
        for (char ch : text) {
            const Byte c = Byte(ch);
            if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
            else par->Content.AppendByte(c);
            par->Codes.AppendByte(c);
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        Integer at = 0;
        for (Integer s = 0; s <= story; ++s) at += doc->StoryCounts[s];
        doc->Pars.Insert(at, par);
        ++doc->StoryCounts[story];
        for (Integer i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Index = i;
        doc->SetFlag(sfSectionRangesStale, true);
        doc->SetFlag(sfFieldIndexStale, true);
        return at;
    }
    static std::string Lines(Integer n) {
        std::string text = "body";
        for (Integer i = 1; i < n; ++i) text += "\x07" "line";
        return text;
    }
    void Layout() {
        doc->ResetPagination();
        doc->PaginateAll();
    }
    void PutCaret(Integer par, Integer offset) {
        doc->Select(par, offset, par, offset, slNoUIUpdate);
        MakeDocPosition(par, offset, doc->Caret);
    }
    // The paragraph's text without its mark (tabs as "\t").
    std::string Text(Integer par) const {
        const Integer length = doc->GetParLength(par);
        return WideToUtf8(doc->GetTextW(TTextPart{par, 0, std::max<Integer>(length - 1, 0)}, 0));
    }
    // The paragraph's code array without its mark.
    std::string Codes(Integer par) const {
        const TPar* p = doc->Par(par);
        return std::string(reinterpret_cast<const char*>(p->Codes.Data()), std::size_t(p->Codes.Size() - 1));
    }
    std::vector<std::string> Texts(Integer story = stMain) const {
        std::vector<std::string> out;
        const Integer first = doc->GetStoryFirstPar(story);
        for (Integer i = first; i < first + doc->StoryCounts[story]; ++i) out.push_back(Text(i));
        return out;
    }
    // The number the page of the paragraph's first line shows.
    std::string PageNumber(Integer par) const { return std::to_string(doc->GetParPage(par) + 1); }
    Integer StyleId(Integer par) const {
        const TStyle* style = doc->GetParStyle(par);
        return style ? style->BuiltInId : -1;
    }
    // The paragraph holding the text in the main story; -1 when none does.
    Integer Find(const std::string& text) const {
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i)
            if (Text(i) == text) return i;
        return -1;
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TStyleManager styles_;
    Integer font_ = 0;
    std::unique_ptr<TDoc> doc;
};

}  // namespace qrv::test
