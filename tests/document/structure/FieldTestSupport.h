#pragma once
// A headless document whose paragraphs are written as small texts with
// marker notation: "{n" opens object n, "}n" closes it (n one digit), any
// other character is text; every paragraph ends with a paragraph mark.

#include <memory>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv::test {

struct TFieldDoc {
    // A document with a window keeps an undo history.
    explicit TFieldDoc(bool headless = true) {
        InitDocumentUnit();
        doc = std::make_unique<TDoc>(headless);
        fields.resize(10, nullptr);
    }
    ~TFieldDoc() { FinalizeDocumentUnit(); }

    // Object n of the kind (a field of the type for kind 0, a bookmark of
    // that name for kind 1).
    TField* Make(int n, Byte kind, Byte type = 0, const std::u16string& instruction = u"") {
        auto f = std::make_unique<TField>(kind, type);
        f->Instruction = instruction;
        fields[n] = doc->AddField(std::move(f));
        return fields[n];
    }

    // Replaces the main story by the paragraphs.
    void SetText(const std::vector<std::string>& pars) {
        for (Integer i = doc->StoryCounts[stMain] - 1; i >= 0; --i) {
            ReleasePar(doc->Par(i));
            doc->Pars.Delete(i);
        }
        doc->StoryCounts[stMain] = 0;
        for (const std::string& text : pars) AddPar(text, stMain);
    }

    // Appends a paragraph to a story (stories after it keep their place).
    void AddPar(const std::string& text, Integer story) {
        TPar* par = AcquirePar(doc.get());
        par->Format = DefaultParFormat;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if ((c == '{' || c == '}') && i + 1 < text.size()) {
                const int n = text[++i] - '0';
                AppendContentTag(par->Content, c == '{' ? tcOpenObject : tcCloseObject, fields[n]->Handle());
            } else {
                par->Content.AppendByte(static_cast<Byte>(c));
                par->Codes.AppendByte(static_cast<Byte>(c));
            }
        }
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        Integer at = 0;
        for (Integer s = 0; s <= story; ++s) at += doc->StoryCounts[s];
        doc->Pars.Insert(at, par);
        ++doc->StoryCounts[story];
        for (Integer i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Index = i;
        doc->SetFlag(sfFieldIndexStale, true);
        doc->SetFlag(sfSectionRangesStale, true);
    }

    // The paragraph written back in marker notation (the mark left out).
    std::string Text(Integer index) const {
        TPar* par = doc->Par(index);
        par->NormalizeContent();
        const TContentStream stream(par->Content);
        TContentItem item;
        std::string out;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
                out.append(reinterpret_cast<const char*>(stream.Data()) + at, size_t(item.Length));
            } else if (item.Code == tcOpenObject || item.Code == tcCloseObject) {
                out += item.Code == tcOpenObject ? '{' : '}';
                out += char('0' + Number(doc->Objects.FindAs<TField>(item.Value)));
            }
        }
        return out;
    }

    int Number(const TField* f) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] && fields[i] == f) return int(i);
        return -1;
    }

    static TDocPosition Pos(Integer par, Integer offset) {
        TDocPosition p;
        MakeDocPosition(par, offset, p);
        return p;
    }
    static TDocRange Range(Integer sp, Integer so, Integer ep, Integer eo) {
        TDocRange r;
        MakeDocRange(sp, so, ep, eo, r);
        return r;
    }

    std::unique_ptr<TDoc> doc;
    std::vector<TField*> fields;
};

}  // namespace qrv::test
