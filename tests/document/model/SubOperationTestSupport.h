#pragma once
// Fixtures of the sub-operation tests: a headless document of three
// sections and a snapshot of everything the sub-operations exchange, so
// that a test can perform, undo and redo one and compare the document's
// state with the state before and after.

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/operations/SubOperation.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

struct TSectionState {
    TSectionFormat Format;
    TPageParams PageParams;
    std::vector<TField*> HeaderFooters;
    Byte PageNumberFormat = 0;
    Integer PageNumberStart = 0;
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    bool operator==(const TSectionState&) const = default;
};

struct TDocState {
    explicit TDocState(const TDoc& doc) {
        for (Integer i = 0; i < doc.Sections.Count(); ++i) {
            const TSection& s = *doc.Sections[i];
            TSectionState state;
            state.Format = s.Format;
            state.PageParams = s.PageParams;
            state.HeaderFooters.assign(std::begin(s.HeaderFooters), std::end(s.HeaderFooters));
            state.PageNumberFormat = s.PageNumberFormat;
            state.PageNumberStart = s.PageNumberStart;
            state.Footnotes = s.Footnotes;
            state.Endnotes = s.Endnotes;
            Sections.push_back(state);
        }
        Props = doc.Props;
        Hyphenation = {doc.HyphenationOptions, doc.HyphenationZone, doc.HyphenationLimit};
        NoteSeparatorFlags = doc.NoteSeparatorFlags;
        FootnoteRefFormat = doc.FootnoteRefFormat;
        EndnoteRefFormat = doc.EndnoteRefFormat;
        DefaultFormat = doc.DefaultFormat;
    }
    std::vector<TSectionState> Sections;
    TDocProps Props;
    std::vector<Integer> Hyphenation;
    Byte NoteSeparatorFlags;
    TCharFormat FootnoteRefFormat;
    TCharFormat EndnoteRefFormat;
    TCharFormat DefaultFormat;
    bool operator==(const TDocState&) const = default;
};

// Performs the sub-operation, undoes it as the history does (with the undo
// flag on) and redoes it, expecting the state before after the undo and the
// performed state after the redo. Returns the performed state.
inline TDocState PerformUndoRedo(TDoc& doc, TSubOperation& sub) {
    const TDocState before(doc);
    sub.Redo();
    const TDocState after(doc);
    doc.SetFlag(sfUndoRunning, true);
    sub.Undo();
    doc.SetFlag(sfUndoRunning, false);
    EXPECT_TRUE(TDocState(doc) == before) << "undo does not restore the state before";
    sub.Redo();
    EXPECT_TRUE(TDocState(doc) == after) << "redo does not restore the performed state";
    return after;
}

// Main text "a" "b|A" "c" "d|B" "e": |X ends section X, the last section C
// takes "e".
struct TThreeSections {
    TThreeSections() {
        a = doc.Sections[0];
        b = AddSection();
        c = AddSection();
        ReleasePar(doc.Par(0));
        doc.Pars.Delete(0);
        doc.StoryCounts[stMain] = 0;
        AddPar("a", nullptr);
        AddPar("b", a);
        AddPar("c", nullptr);
        AddPar("d", b);
        AddPar("e", nullptr);
        // The derived page metrics as a page change leaves them.
        doc.ResetPagination();
    }
    TSection* AddSection() {
        auto owned = std::make_unique<TSection>(&doc);
        owned->SetDefaults();
        TSection* s = owned.get();
        doc.Objects.Add(s);
        doc.Sections.Add(std::move(owned));
        return s;
    }
    void AddPar(const char* text, TSection* endsSection) {
        TPar* par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        par->Content.AppendString(text);
        par->Codes.AppendString(text);
        if (endsSection) {
            AppendContentTag(par->Content, tcSectionBreak, endsSection->Handle());
            par->Codes.AppendByte(ccSectionBreak);
        } else {
            AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
            par->Codes.AppendByte(ccParEnd);
        }
        doc.Pars.Insert(doc.StoryCounts[stMain], par);
        ++doc.StoryCounts[stMain];
        for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Index = i;
        doc.SetFlag(sfSectionRangesStale, true);
    }
    static TDocRange Range(Integer firstPar, Integer lastPar) {
        TDocRange r;
        r.Start.Par = firstPar;
        r.End.Par = lastPar;
        return r;
    }

    TDoc doc{true};
    TSection* a;
    TSection* b;
    TSection* c;
};

}  // namespace qrv::test
