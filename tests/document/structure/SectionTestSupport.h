/*
 * Builds a document in memory from short strings and reduces it again to plain values that compare
 * with ==. TSectionDoc puts its own style manager into the global StyleManager for as long as it
 * lives, so objects that overlap must end in reverse order of creation. AddPar writes each text to
 * both the paragraph's content and its codes, and MainText reads the codes back. TDocSnapshot
 * copies paragraphs, sections and document settings by value, except header and footer fields,
 * which it holds by address.
 */
#pragma once
// Documents with sections for the section-operation tests: main-text
// paragraphs written as texts, where "|N" at the end ends the paragraph by
// the break of a new section of break kind N; and a snapshot of everything
// the section operations change, to check that undo and redo give the
// exact document back.

#include <memory>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/StyleManager.h"

namespace qrv::test {

struct TSectionDoc {
    // A document with a window keeps an undo history.
    explicit TSectionDoc(const std::vector<std::string>& pars, bool headless = false) {
        InitDocumentUnit();
        previousStyles_ = StyleManager;
        StyleManager = &styles;
        doc = std::make_unique<TDoc>(headless);
        doc->InitNewDocument();
        ReleasePar(doc->Par(0));
        doc->Pars.Delete(0);
        // AddPar inserts at this count, so it must be zero once the initial paragraph is gone.
        doc->StoryCounts[stMain] = 0;
        for (const std::string& text : pars) AddPar(text);
        doc->SetFlag(sfSectionRangesStale, true);
        doc->UpdateSectionRanges();
    }
    ~TSectionDoc() {
        // The document goes first, while the style manager it was made under is still the global
        // one.
        doc.reset();
        StyleManager = previousStyles_;
        FinalizeDocumentUnit();
    }

    void AddPar(std::string text) {
        TPar* par = AcquirePar(doc.get());
        par->Format = DefaultParFormat;
        par->Format[psStyle] = 0;
        TSection* section = nullptr;
        const std::size_t bar = text.find('|');
        if (bar != std::string::npos) {
            auto owned = std::make_unique<TSection>(doc.get());
            owned->SetDefaults();
            // Exactly one digit is read after the bar: "abc|2" gives break kind 2 and leaves "abc"
            // as the text.
            owned->Format.BreakKind = text[bar + 1] - '0';
            section = owned.get();
            doc->Objects.Add(section);
            // Sections are in text order; the one no break ends stays last.
            doc->Sections.Insert(doc->Sections.Count() - 1, std::move(owned));
            text.resize(bar);
        }
        par->Content.AppendString(text);
        par->Codes.AppendString(text);
        if (section) {
            AppendContentTag(par->Content, tcSectionBreak, section->Handle());
            par->Codes.AppendByte(ccSectionBreak);
        } else {
            AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
            par->Codes.AppendByte(ccParEnd);
        }
        // The end of the main text; paragraphs of other stories behind it move up by one, hence
        // the renumbering of all paragraphs below.
        const Integer at = doc->StoryCounts[stMain];
        doc->Pars.Insert(at, par);
        ++doc->StoryCounts[stMain];
        for (Integer i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Index = i;
        // Ranges are only marked stale here; after a direct call, run UpdateSectionRanges before
        // reading them.
        doc->SetFlag(sfSectionRangesStale, true);
    }

    // The main-text paragraphs as texts with "|N" for a section break of
    // the kind of the section it ends.
    std::vector<std::string> MainText() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) {
            const TPar* par = doc->Par(i);
            std::string text;
            for (Integer k = 0; k < par->Codes.Size(); ++k) {
                const Byte c = par->Codes.Data()[k];
                // Drops control codes below the space, so the paragraph's end mark is judged
                // separately from the last code.
                if (c >= ' ') text += static_cast<char>(c);
            }
            if (par->Codes.Size() > 0 && par->Codes.Data()[par->Codes.Size() - 1] == ccSectionBreak) {
                text += "|" + std::to_string(doc->GetSectionOfPar(i)->Format.BreakKind);
            }
            out.push_back(text);
        }
        return out;
    }

    TStyleManager styles;
    std::unique_ptr<TDoc> doc;

private:
    TStyleManager* previousStyles_ = nullptr;
};

struct TSectionRecord {
    TSectionFormat Format;
    TPageParams PageParams;
    // Compared by address: undo must bring back the same field objects, not equal copies.
    std::vector<const TField*> HeaderFooters;
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    Integer FirstPar = 0;
    Integer LastPar = 0;
    bool operator==(const TSectionRecord&) const = default;
};

struct TDocSnapshot {
    explicit TDocSnapshot(TDoc& doc) {
        for (Integer i = 0; i < doc.ParCount(); ++i) {
            TPar* par = doc.Par(i);
            // Taking a snapshot normalises the document's own paragraphs, so the bytes compared
            // are in normalised form.
            par->NormalizeContent();
            // The explicit size keeps zero bytes inside the content.
            Contents.emplace_back(reinterpret_cast<const char*>(par->Content.Data()), std::size_t(par->Content.Size()));
            Formats.push_back(par->Format);
        }
        doc.SetFlag(sfSectionRangesStale, true);
        doc.UpdateSectionRanges();
        for (Integer i = 0; i < doc.SectionIndex.Count(); ++i) {
            const TSection* s = doc.SectionIndex[i];
            // The values must follow the order in which TSectionRecord declares its fields.
            Sections.push_back({s->Format, s->PageParams,
                                std::vector<const TField*>(std::begin(s->HeaderFooters), std::end(s->HeaderFooters)),
                                s->Footnotes, s->Endnotes, s->FirstPar, s->LastPar});
        }
        StoryCounts.assign(std::begin(doc.StoryCounts), std::end(doc.StoryCounts));
        FootnoteMarkFormat = doc.FootnoteRefFormat;
        EndnoteMarkFormat = doc.EndnoteRefFormat;
        SeparatorFlags = doc.NoteSeparatorFlags;
        Title = doc.Props.Title;
        StyleCount = doc.Styles->Count();
    }
    // A member added below joins the comparison by itself, but the constructor must fill it.
    bool operator==(const TDocSnapshot&) const = default;

    std::vector<std::string> Contents;
    std::vector<TParFormat> Formats;
    std::vector<TSectionRecord> Sections;
    std::vector<Integer> StoryCounts;
    TCharFormat FootnoteMarkFormat;
    TCharFormat EndnoteMarkFormat;
    Byte SeparatorFlags = 0;
    WideString Title;
    Integer StyleCount = 0;
};

}  // namespace qrv::test
