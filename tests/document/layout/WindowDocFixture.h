#pragma once
// A document with a (stand-in) window on the test fonts, for the tests
// that paint, place the caret or show the selection. The main story
// starts empty; AddStoryPar puts built paragraphs at the end of a story.

#include <gtest/gtest.h>

#include <memory>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace qrv::test {

class WindowDocFixture : public testing::Test {
protected:
    // A small page, 4 by 3 inches, for the fixtures that set one.
    static constexpr Integer PageWidth = 5760;
    static constexpr Integer PageHeight = 4320;

    void SetUp() override {
        InitDocumentUnit();
        FontManager = &fonts_;
        TabManager = &tabs_;
        doc_ = std::make_unique<TDoc>(false);
        ReleasePar(doc_->Par(0));
        doc_->Pars.Delete(0);
        doc_->StoryCounts[stMain] = 0;
    }
    void TearDown() override {
        doc_->FreePages();
        for (TPar* par : doc_->Pars) par->ResetLines();
        doc_.reset();
        FontManager = nullptr;
        TabManager = nullptr;
        FinalizeDocumentUnit();
    }

    // Puts the paragraph at the end of the story and renumbers.
    TPar* AddStoryPar(TPar* par, Integer story = stMain) {
        Integer at = 0;
        for (Integer s = 0; s <= story; ++s) at += doc_->StoryCounts[s];
        doc_->Pars.Insert(at, par);
        ++doc_->StoryCounts[story];
        for (Integer i = 0; i < doc_->ParCount(); ++i) doc_->Par(i)->Index = i;
        doc_->SetFlag(sfSectionRangesStale, true);
        return par;
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    std::unique_ptr<TDoc> doc_;
};

}  // namespace qrv::test
