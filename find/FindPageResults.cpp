#include "find/FindPageResults.h"

#include <algorithm>

#include "document/model/Document.h"

namespace {

constexpr std::size_t SnippetPart = 32;
const WideString Cut = u" ... ";

bool IsWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0;
}

// The text cut to its first SnippetPart characters at a word's end (a word
// left whole unless fewer than 9 characters would remain).
WideString KeepStart(const WideString& text) {
    if (text.size() <= SnippetPart) return text;
    std::size_t end = SnippetPart;
    std::size_t word = end;
    while (word > 0 && IsWordChar(text[word - 1]) && IsWordChar(text[word])) --word;
    if (word >= 9) end = word;
    WideString kept = text.substr(0, end);
    while (!kept.empty() && kept.back() == u' ') kept.pop_back();
    return kept + Cut;
}

WideString KeepEnd(const WideString& text) {
    if (text.size() <= SnippetPart) return text;
    std::size_t start = text.size() - SnippetPart;
    std::size_t word = start;
    while (word < text.size() && word > 0 && IsWordChar(text[word - 1]) && IsWordChar(text[word])) ++word;
    if (text.size() - word >= 9) start = word;
    WideString kept = text.substr(start);
    while (!kept.empty() && kept.front() == u' ') kept.erase(kept.begin());
    return Cut + kept;
}

// A paragraph's text between two offsets, without its paragraph mark.
WideString ParText(const TDoc& doc, Integer par, Integer from, Integer to) {
    const Integer length = doc.GetParLength(par);
    const Integer end = std::min(to, length - 1);
    if (end <= from) return WideString();
    TDocRange r;
    MakeDocPosition(par, from, r.Start);
    MakeDocPosition(par, end, r.End);
    return doc.GetRangeTextW(r, 0);
}

}  // namespace

TFindSnippet FindPageSnippet(const TDoc& doc, const TDocRange& match) {
    TFindSnippet s;
    const Integer startPar = match.Start.Par;
    const Integer length = doc.GetParLength(startPar);
    s.Before = KeepEnd(ParText(doc, startPar, 0, match.Start.Offset));
    if (match.End.Par == startPar) {
        s.Found = KeepStart(ParText(doc, startPar, match.Start.Offset, match.End.Offset));
        s.After = KeepStart(ParText(doc, startPar, match.End.Offset, length));
    } else {
        // Across paragraphs: the first paragraph's part and, when that is
        // short, a line break and the last paragraph's part.
        WideString found = ParText(doc, startPar, match.Start.Offset, length);
        if (found.size() <= SnippetPart) found += u"\r" + ParText(doc, match.End.Par, 0, match.End.Offset);
        s.Found = KeepStart(found);
        s.After = KeepStart(ParText(doc, match.End.Par, match.End.Offset, doc.GetParLength(match.End.Par)));
    }
    return s;
}
