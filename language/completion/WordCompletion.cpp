#include "language/completion/WordCompletion.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "language/SpellcheckManager.h"

namespace {

// How long the document is searched for the candidates' words.
constexpr auto DocumentScanBudget = std::chrono::milliseconds(50);
constexpr Integer TypedWindow = 63;

bool IsWordCode(Byte c) { return c >= 32 && !SeparatorChars[c]; }

bool AllUpper(LANGID lang, const AnsiString& s) {
    bool letter = false;
    for (const char c : s) {
        const Byte b = static_cast<Byte>(c);
        if (LexiconLowerByte(lang, b) != b) letter = true;
        else if (LexiconUpperByte(lang, b) != b) return false;
    }
    return letter;
}

bool AllLower(LANGID lang, const AnsiString& s) {
    return std::none_of(s.begin(), s.end(),
                        [&](char c) { return LexiconLowerByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(c); });
}

struct TCandidate {
    AnsiString Text;
    LongWord Count = 0;
    Integer Score = 0;
};

}  // namespace

TZarizArazLists& TWordCompletion::ListsOf(const TSpellchecker& checker) {
    auto& slot = lists_[checker.DescriptorPath];
    if (!slot) {
        slot = std::make_unique<TZarizArazLists>(checker.Language);
        const AnsiString& path = checker.DescriptorPath;
        const std::size_t dot = path.find_last_of('.');
        const AnsiString cache = (dot == AnsiString::npos ? path : path.substr(0, dot)) + ".cache";
        std::ifstream in(cache, std::ios::binary);
        if (in) slot->LoadCache(AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return *slot;
}

std::vector<WideString> TWordCompletion::FindCandidates(TDoc& doc) {
    typed_ = TDocRange{};
    if (doc.HasSelection()) return {};
    const TDocPosition caret = doc.Caret;
    if (caret.Offset <= 2 || caret.Par < 0 || caret.Par >= doc.ParCount()) return {};
    const TMemory& codes = doc.Par(caret.Par)->Codes;
    const Byte* c = codes.Data();
    if (caret.Offset >= codes.Size() || !IsWordCode(c[caret.Offset - 1]) || IsWordCode(c[caret.Offset])) return {};
    const LANGID lang = doc.GetLanguageAt(caret.Par, caret.Offset);
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true);
    if (checker == nullptr) return {};
    const TZarizArazLists& lists = ListsOf(*checker);
    if (lists.Words().empty()) return {};

    Integer start = caret.Offset;
    while (start > 0 && caret.Offset - start < TypedWindow && IsWordCode(c[start - 1])) --start;
    if (start > 0 && IsWordCode(c[start - 1])) return {};
    if (start > 0 && c[start - 1] == '.') return {};
    const AnsiString typed = doc.GetParTextPart(TTextPart{caret.Par, start, caret.Offset - start});
    if (typed.size() < 3) return {};

    std::vector<TCandidate> found;
    for (const Integer i : lists.WordsStartingWith(typed)) {
        const TZarizArazEntry& entry = lists.Words()[static_cast<std::size_t>(i)];
        if (entry.Text.size() < typed.size() + static_cast<std::size_t>(AddedLength)) continue;
        AnsiString text = entry.Text;
        if (text.compare(0, typed.size(), typed) != 0) {
            if (AllUpper(lang, typed)) {
                for (char& ch : text) ch = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(ch)));
            } else if (LexiconLowerByte(lang, static_cast<Byte>(typed[0])) != static_cast<Byte>(typed[0]) &&
                       AllLower(lang, text)) {
                text[0] = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(text[0])));
            }
        }
        found.push_back({text, entry.Count, static_cast<Integer>(entry.Count) + 1});
    }
    if (found.empty()) return {};

    // Words the document already holds rank higher: the paragraphs around
    // the caret first, alternately backwards and forwards, for a while.
    if (found.size() > 1) {
        const auto begin = std::chrono::steady_clock::now();
        auto scan = [&](Integer p) {
            const TMemory& pc = doc.Par(p)->Codes;
            const Byte* d = pc.Data();
            for (Integer k = 0; k < pc.Size();) {
                if (!IsWordCode(d[k])) {
                    ++k;
                    continue;
                }
                Integer e = k;
                while (e < pc.Size() && IsWordCode(d[e])) ++e;
                if (!(p == caret.Par && k == start)) {
                    const AnsiString word = doc.GetParTextPart(TTextPart{p, k, e - k});
                    for (TCandidate& cand : found)
                        if (LexiconCompare(lang, cand.Text, word) == 0) cand.Score += 3;
                }
                k = e;
            }
        };
        for (Integer back = caret.Par, ahead = caret.Par + 1; back >= 0 || ahead < doc.ParCount();) {
            if (std::chrono::steady_clock::now() - begin >= DocumentScanBudget) break;
            if (back >= 0) scan(back--);
            if (ahead < doc.ParCount()) scan(ahead++);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const TCandidate& a, const TCandidate& b) {
        if (a.Score != b.Score) return a.Score > b.Score;
        if (a.Count != b.Count) return a.Count > b.Count;
        return a.Text.size() > b.Text.size();
    });
    if (found.size() > static_cast<std::size_t>(MaxCandidates)) found.resize(static_cast<std::size_t>(MaxCandidates));
    const int page = GetLangAnsiCodePage(lang) > 0 ? GetLangAnsiCodePage(lang) : 1252;
    std::vector<WideString> out;
    for (const TCandidate& cand : found) out.push_back(AnsiToWideCP(cand.Text, page));
    MakeDocRange(caret.Par, start, caret.Par, caret.Offset, typed_);
    return out;
}

void TWordCompletion::Accept(TDoc& doc, const WideString& candidate) {
    if (candidate.empty() || typed_.Start.Par < 0 || typed_.Start.Par >= doc.ParCount()) return;
    TMemory text;
    text.AppendData(candidate.data(), static_cast<Integer>(candidate.size() * sizeof(WideChar)));
    Word flags = TDoc::iptWideText;
    TDocPosition start = typed_.Start;
    TDocPosition end = typed_.End;
    doc.PerformOperation(otReplaceRangeWithText, {&start, &end, &text, &flags});
    typed_ = TDocRange{};
}

TWordCompletion& GetWordCompletion() {
    static TWordCompletion completion;
    return completion;
}
