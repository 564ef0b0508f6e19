#pragma once
// Fixtures of the formatting tests: a headless document built from
// paragraphs of text and attribute tags, a snapshot of every paragraph's
// format and of the format of every character, and a runner that records
// an operation body and replays its undo and redo.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

// One item of a paragraph: text, an attribute tag, or the opening or
// closing tag of a marked object (by its index in the fixture's fields).
struct TPiece {
    enum { Text, Attr, Open, Close } What;
    std::string Chars;
    Word Code = 0;
    Integer Value = 0;
};
inline TPiece T(std::string s) { return {TPiece::Text, std::move(s)}; }
inline TPiece A(Word code, Integer value) { return {TPiece::Attr, "", code, value}; }
inline TPiece O(Integer field) { return {TPiece::Open, "", 0, field}; }
inline TPiece C(Integer field) { return {TPiece::Close, "", 0, field}; }
using TParPieces = std::vector<TPiece>;

struct TFormattedDoc {
    TDoc doc{true};
    std::vector<Cardinal> handles;

    explicit TFormattedDoc(const std::vector<TParPieces>& pars,
                           const std::vector<std::pair<Byte, Byte>>& fields = {}) {
        for (auto [kind, type] : fields) {
            auto field = std::make_unique<TField>(kind, type);
            handles.push_back(doc.Objects.Add(field.get()));
            doc.Fields.Add(std::move(field));
        }
        for (size_t i = 0; i < pars.size(); ++i) {
            TPar* par = doc.Par(0);
            if (i > 0) {
                par = AcquirePar(&doc);
                par->Format = DefaultParFormat;
                doc.Pars.Add(par);
                ++doc.StoryCounts[stMain];
                par->Index = Integer(i);
            }
            Fill(par, pars[i]);
        }
        doc.SetFlag(sfSectionRangesStale, true);
    }

    void Fill(TPar* par, const TParPieces& pieces) {
        par->Content.Clear();
        par->Codes.Clear();
        par->Flags = 0;
        for (const TPiece& p : pieces) {
            switch (p.What) {
                case TPiece::Text:
                    par->Content.AppendString(p.Chars);
                    par->Codes.AppendString(p.Chars);
                    break;
                case TPiece::Attr: AppendContentTag(par->Content, p.Code, Cardinal(p.Value)); break;
                case TPiece::Open: AppendContentTag(par->Content, tcOpenObject, handles.at(size_t(p.Value))); break;
                case TPiece::Close: AppendContentTag(par->Content, tcCloseObject, handles.at(size_t(p.Value))); break;
            }
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
    }

    // The format of the character at offset.
    TCharFormat At(Integer par, Integer offset) const {
        TCharFormat f;
        doc.GetCharFormatAtPos(par, offset, f);
        return f;
    }
    // One slot of every character of a paragraph but its mark.
    std::vector<Integer> Slot(Integer par, int slot) const {
        std::vector<Integer> out;
        for (Integer i = 0; i + 1 < doc.Par(par)->Codes.Size(); ++i) out.push_back(At(par, i)[slot]);
        return out;
    }
    void Select(Integer sp, Integer so, Integer ep, Integer eo) { doc.Select(sp, so, ep, eo, slNoUIUpdate); }
};

inline TDocRange Range(Integer sp, Integer so, Integer ep, Integer eo) {
    TDocRange r;
    MakeDocRange(sp, so, ep, eo, r);
    return r;
}

// Every paragraph's format and the format of each of its characters.
struct TFormatSnapshot {
    explicit TFormatSnapshot(const TDoc& doc) {
        for (Integer p = 0; p < doc.ParCount(); ++p) {
            Pars.push_back(doc.Par(p)->Format);
            std::vector<TCharFormat> chars;
            for (Integer i = 0; i < doc.Par(p)->Codes.Size(); ++i) {
                TCharFormat f;
                doc.GetCharFormatAtPos(p, i, f);
                chars.push_back(f);
            }
            Chars.push_back(chars);
        }
    }
    std::vector<TParFormat> Pars;
    std::vector<std::vector<TCharFormat>> Chars;
    bool operator==(const TFormatSnapshot&) const = default;
};

// Records body in an operation, then undoes and redoes it, expecting the
// formats before after the undo and those after the body after the redo.
// Returns the number of sub-operations recorded.
template <typename Body>
Integer RecordAndReplay(TDoc& doc, Body body) {
    const TFormatSnapshot before(doc);
    TOperation operation(&doc, 0);
    doc.OpenOperation(&operation);
    body();
    doc.CloseOperation();
    const TFormatSnapshot after(doc);
    operation.Undo();
    EXPECT_TRUE(TFormatSnapshot(doc) == before) << "undo does not restore the formats";
    operation.Redo();
    EXPECT_TRUE(TFormatSnapshot(doc) == after) << "redo does not restore the changed formats";
    operation.Undo();
    EXPECT_TRUE(TFormatSnapshot(doc) == before) << "a second undo does not restore the formats";
    operation.Redo();
    return operation.SubOperations.Count();
}

}  // namespace qrv::test
