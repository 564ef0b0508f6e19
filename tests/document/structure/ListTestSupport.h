#pragma once
// List fixtures: list definitions registered in a document, paragraphs put
// into a list at a level, and the text of a label paragraph.

#include <memory>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "tests/document/model/FormattingTestSupport.h"

namespace qrv::test {

// A list whose level n shows "<number of n>." in decimal.
inline TAutoList* AddList(TDoc& doc, Byte singleLevel = 0) {
    auto list = std::make_unique<TAutoList>();
    list->SingleLevel = singleLevel;
    for (int level = 0; level < ListLevelCount; ++level) {
        list->Levels[level].LevelText = WideString(1, WideChar(level)) + u".";
    }
    TAutoList* result = list.get();
    doc.Objects.Add(result);
    doc.Lists.Add(std::move(list));
    return result;
}

inline void PutInList(TDoc& doc, Integer par, const TAutoList* list, Integer level) {
    doc.Par(par)->Format[psList] = list ? Integer(list->Handle()) : 0;
    doc.Par(par)->Format[psListLevel] = level;
}

// The label's characters with the follower as it is (tab or space).
inline WideString LabelOf(const TPar* par) {
    if (!par->LabelPar) return u"<none>";
    const TContentStream stream(par->LabelPar->Content);
    WideString text(std::size_t(stream.CharacterCount()), u'\0');
    stream.DecodeUnicode(text.data());
    return text;
}

// The paragraph's characters as UTF-16, without its mark.
inline WideString TextW(const TPar* par) {
    const TContentStream stream(par->Content);
    WideString text(std::size_t(stream.CharacterCount()), u'\0');
    stream.DecodeUnicode(text.data());
    if (!text.empty()) text.pop_back();
    return text;
}

// The paragraph's character codes without its mark.
inline AnsiString TextOf(const TPar* par) {
    return AnsiString(reinterpret_cast<const char*>(par->Codes.Data()), std::size_t(par->Codes.Size() - 1));
}

}  // namespace qrv::test
