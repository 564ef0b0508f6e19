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
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/SpecialFolders.h"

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

// The start of the word before `at` in the codes, with the separators
// between them (no tabs or breaks); -1 when there is none.
Integer PreviousWordStart(const Byte* c, Integer at) {
    Integer k = at;
    while (k > 0 && c[k - 1] >= 32 && !IsWordCode(c[k - 1])) --k;
    if (k == at || k == 0 || !IsWordCode(c[k - 1])) return -1;
    while (k > 0 && IsWordCode(c[k - 1])) --k;
    return k;
}

// A candidate typed after the two words before the text scores 60 for
// each time, after the one word before it 20; when none was typed so, each
// scores how often it was met, plus one.
void ScoreByPhrases(TDoc& doc, const TZarizArazLists& lists, Integer par, Integer start,
                    std::vector<TCandidate>& found) {
    bool scored = false;
    if (found.size() > 1 && !lists.Phrases().empty()) {
        const Byte* c = doc.Par(par)->Codes.Data();
        const Integer one = PreviousWordStart(c, start);
        const Integer two = one < 0 ? -1 : PreviousWordStart(c, one);
        const AnsiString before1 = one < 0 ? AnsiString() : doc.GetParTextPart(TTextPart{par, one, start - one});
        const AnsiString before2 = two < 0 ? AnsiString() : doc.GetParTextPart(TTextPart{par, two, start - two});
        for (TCandidate& cand : found) {
            cand.Score = 0;
            if (!before2.empty()) cand.Score += 60 * static_cast<Integer>(lists.PhraseCount(before2 + cand.Text));
            if (!before1.empty()) cand.Score += 20 * static_cast<Integer>(lists.PhraseCount(before1 + cand.Text));
            scored = scored || cand.Score > 0;
        }
    }
    if (!scored)
        for (TCandidate& cand : found) cand.Score = static_cast<Integer>(cand.Count) + 1;
}

// A candidate shorter than `shortest` is not worth offering: it goes, and
// so do the weaker ones ranked right behind it (under half its score),
// since the word being typed is most likely that short one.
void CutShortCandidates(std::vector<TCandidate>& found, std::size_t shortest) {
    for (std::size_t i = found.size(); i-- > 0;) {
        if (found[i].Text.size() >= shortest) continue;
        const Integer half = (found[i].Score + 1) / 2;
        std::size_t end = i + 1;
        while (end < found.size() && found[end].Score < half) ++end;
        found.erase(found.begin() + static_cast<std::ptrdiff_t>(i), found.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace

TZarizArazLists& TWordCompletion::ListsOf(const TSpellchecker& checker) {
    TLoaded& slot = lists_[checker.DescriptorPath];
    if (!slot.Lists) {
        slot.Lists = std::make_unique<TZarizArazLists>(checker.Language);
        slot.CachePath = checker.CachePath();
        // The user's copy holds the shipped words and what the user typed.
        for (const AnsiString& path : {slot.CachePath, checker.DescriptorCachePath()}) {
            std::ifstream in(path, std::ios::binary);
            if (in &&
                slot.Lists->LoadCache(AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())))
                break;
        }
    }
    return *slot.Lists;
}

void TWordCompletion::CollectTypedWord(TDoc& doc) {
    if (doc.HasSelection()) return;
    const TDocPosition caret = doc.Caret;
    if (caret.Par < 0 || caret.Par >= doc.ParCount() || caret.Offset < 1) return;
    const TMemory& codes = doc.Par(caret.Par)->Codes;
    const Byte* c = codes.Data();
    // The separator just typed, and the word before it.
    Integer end = caret.Offset - 1;
    if (end >= codes.Size() || IsWordCode(c[end])) return;
    Integer start = end;
    while (start > 0 && IsWordCode(c[start - 1])) --start;
    if (end - start < 3) return;
    const LANGID lang = doc.GetLanguageAt(caret.Par, start);
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true);
    if (checker == nullptr || !checker->CollectsWords) return;
    AnsiString word = doc.GetParTextPart(TTextPart{caret.Par, start, end - start});
    if (checker->CheckWord(word, true, nullptr, lang) != svCorrect) return;
    // A capitalised word at a sentence start is counted as the dictionary
    // knows it.
    if (!AllLower(lang, word)) {
        AnsiString lower = word;
        for (char& ch : lower) ch = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(ch)));
        if (checker->CheckWord(lower, true, nullptr, lang) == svCorrect) word = lower;
    }
    TZarizArazLists& lists = ListsOf(*checker);
    lists.CountWord(word);
    // The phrases it ends: the separators and the word before, twice.
    Integer phraseStart = start;
    for (int words = 2; words <= 3; ++words) {
        phraseStart = PreviousWordStart(c, phraseStart);
        if (phraseStart < 0) return;
        lists.CountPhrase(doc.GetParTextPart(TTextPart{caret.Par, phraseStart, end - phraseStart}));
        if (phraseStart < 2) return;
    }
}

std::vector<AnsiString> TWordCompletion::SaveChangedLists() {
    std::vector<AnsiString> problems;
    for (auto& [descriptor, loaded] : lists_) {
        if (!loaded.Lists || !loaded.Lists->Changed || loaded.Lists->Words().empty()) continue;
        try {
            const std::size_t slash = loaded.CachePath.find_last_of('/');
            if (slash != AnsiString::npos) ForceDirectories(loaded.CachePath.substr(0, slash));
            const AnsiString bytes = loaded.Lists->SaveCache();
            TSafeFileStream::WriteFile(loaded.CachePath, bytes.data(), bytes.size());
            loaded.Lists->Changed = false;
        } catch (const Exception& e) {
            problems.push_back(e.Message());
        }
    }
    return problems;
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
        AnsiString text = entry.Text;
        if (text.compare(0, typed.size(), typed) != 0) {
            if (AllUpper(lang, typed)) {
                for (char& ch : text) ch = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(ch)));
            } else if (LexiconLowerByte(lang, static_cast<Byte>(typed[0])) != static_cast<Byte>(typed[0]) &&
                       AllLower(lang, text)) {
                text[0] = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(text[0])));
            }
        }
        found.push_back({text, entry.Count});
    }
    if (found.empty()) return {};
    ScoreByPhrases(doc, lists, caret.Par, start, found);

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
    CutShortCandidates(found, typed.size() + static_cast<std::size_t>(std::max<Integer>(AddedLength, 0)));
    if (found.empty()) return {};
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
