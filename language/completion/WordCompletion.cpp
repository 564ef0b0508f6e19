#include "language/completion/WordCompletion.h"

#include <algorithm>
#include <map>
#include <chrono>
#include <fstream>
#include <iterator>

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "language/Inflection.h"
#include "language/Spellchecker.h"
#include "language/SpellcheckManager.h"
#include "language/overused/OverusedWordLists.h"
#include "language/overused/OverusedWordMatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/SpecialFolders.h"

namespace {

// How long the document is searched for the candidates' words.
constexpr auto DocumentScanBudget = std::chrono::milliseconds(50);
constexpr Integer TypedWindow = 63;
constexpr Integer EnglishLanguage = 9;
constexpr Integer FrenchLanguage = 12;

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

// Whether the spellchecker knows the word. Its options that let
// capitalised, all-capital, digit-holding or mixed-case words pass do not
// apply: the word itself must be one.
bool IsDictionaryWord(TSpellchecker& checker, const AnsiString& word, LANGID lang) {
    const Word saved = checker.Options;
    checker.Options = static_cast<Word>(saved & ~0x000F);
    const bool correct = checker.CheckWord(word, false, nullptr, lang) == svCorrect;
    checker.Options = saved;
    return correct;
}

// Whether the word typed before the caret (from its start, at least 3
// bytes) is already a whole word of the dictionary: it is then finished as
// it stands, and nothing is offered for Enter or a click to turn it into
// a longer one ("down" into "downstairs").
bool TypedWordIsWhole(TDoc& doc, TSpellchecker& checker, LANGID lang, const TDocPosition& caret) {
    const Byte* c = doc.Par(caret.Par)->Codes.Data();
    Integer start = caret.Offset;
    while (start > 0 && IsWordCode(c[start - 1])) --start;
    if (caret.Offset - start < 3) return false;
    return IsDictionaryWord(checker, doc.GetParTextPart(TTextPart{caret.Par, start, caret.Offset - start}), lang);
}

// Whether the caret stands inside a word misspelt as a whole whose part
// after the caret is a word of its own (correct, or one the lists hold):
// the text before the caret is then being typed in front of that word and
// completes as if it ended there.
bool TypedInFrontOfAWord(TDoc& doc, TSpellchecker& checker, const TZarizArazLists& lists, LANGID lang,
                         const TDocPosition& caret) {
    const TMemory& codes = doc.Par(caret.Par)->Codes;
    const Byte* c = codes.Data();
    Integer start = caret.Offset;
    while (start > 0 && IsWordCode(c[start - 1])) --start;
    Integer end = caret.Offset;
    while (end < codes.Size() && IsWordCode(c[end])) ++end;
    const AnsiString whole = doc.GetParTextPart(TTextPart{caret.Par, start, end - start});
    const AnsiString after = doc.GetParTextPart(TTextPart{caret.Par, caret.Offset, end - caret.Offset});
    if (IsDictionaryWord(checker, whole, lang)) return false;
    if (IsDictionaryWord(checker, after, lang)) return true;
    const std::vector<Integer> listed = lists.WordsStartingWith(after);
    return std::any_of(listed.begin(), listed.end(), [&](Integer i) {
        return lists.Words()[static_cast<std::size_t>(i)].Text.size() == after.size();
    });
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

// The words of the lists starting with the typed text (at least 3
// bytes), each completing the text as typed: the letters typed keep their
// case and the rest follows as stored, or in capitals for a text in
// capitals that the word does not start with exactly. A word stored with
// other capitals over the typed part ("Stafford" for "staf") is not offered
// unless the text is in capitals: it would change a letter typed.
std::vector<TCandidate> SearchWords(const TZarizArazLists& lists, LANGID lang, const AnsiString& typed) {
    std::vector<TCandidate> found;
    if (typed.size() < 3) return found;
    const bool capitals = AllUpper(lang, typed);
    for (const Integer i : lists.WordsStartingWith(typed)) {
        const TZarizArazEntry& entry = lists.Words()[static_cast<std::size_t>(i)];
        if (entry.Text.size() < typed.size()) continue;
        const AnsiString head = entry.Text.substr(0, typed.size());
        AnsiString rest = entry.Text.substr(typed.size());
        if (head != typed) {
            if (capitals) {
                for (char& ch : rest) ch = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(ch)));
            } else if (!AllLower(lang, head)) {
                continue;
            }
        }
        found.push_back({typed + rest, entry.Count});
    }
    return found;
}

// The words that ask for a singular or a plural after them (8-bit text,
// code page 1252).
const std::vector<AnsiString>& Determiners(Integer primary, bool plural) {
    static const std::vector<AnsiString> none;
    static const std::vector<AnsiString> englishSingular = {
        "a", "an", "eighth", "every", "everybody", "everyone", "fifth", "first", "fourth", "little", "much",
        "ninth", "one", "second", "seventh", "sixth", "tenth", "that", "there is", "third", "this"};
    static const std::vector<AnsiString> englishPlural = {
        "eight", "few", "fewer", "five", "four", "many", "nine", "one of the", "seven", "six", "ten",
        "there are", "these", "those", "three", "twenty", "two"};
    static const std::vector<AnsiString> frenchSingular = {
        "au", "aucun", "aucune", "autre", "beau", "bel", "belle", "bon", "bonne", "bref", "br\xE8ve", "ce",
        "centi\xE8me", "certain", "certaine", "cette", "chaque", "cinqui\xE8me", "court", "courte", "de la",
        "dernier", "derni\xE8re", "deuxi\xE8me", "dixi\xE8me", "douzi\xE8me", "du", "\xE9ni\xE8me", "gentil",
        "gentille", "grand", "grande", "haut", "haute", "huiti\xE8me", "jeune", "joli", "jolie", "laquelle", "l",
        "lequel", "leur", "long", "longue", "ma", "maint", "mainte", "mauvaise", "m\xE9" "chant", "m\xE9" "chante",
        "meilleur", "meilleure", "m\xEAme", "milli\xE8me", "mon", "neuvi\xE8me", "notre", "nouveau", "nouvel",
        "nouvelle", "nul", "nulle", "onzi\xE8me", "petit", "petite", "premier", "premi\xE8re", "quatorzi\xE8me",
        "quatri\xE8me", "quel", "quelconque", "quelle", "quinzi\xE8me", "sa", "seizi\xE8me", "septi\xE8me", "seul",
        "seule", "sixi\xE8me", "son", "ta", "tel", "telle", "ton", "treizi\xE8me", "troisi\xE8me", "un", "une",
        "unique", "vieil", "vieille", "vingti\xE8me", "votre", "vrai", "vraie"};
    static const std::vector<AnsiString> frenchPlural = {
        "autres", "aux", "billion de", "billions de", "centaine de", "centaines de", "cents", "cent-un",
        "cent-une", "mille", "ces", "cinq", "cinquantaine de", "cinquantaines de", "cinquante", "des", "\xE8s",
        "deux", "dix", "dix-huit", "dix-neuf", "dix-sept", "dizaines de", "douzaine de", "douzaines de", "douze",
        "huit", "les", "leurs", "maintes", "maints", "m\xEAmes", "mes", "milles", "milliard de", "milliards de",
        "millier de", "milliers de", "million de", "millions de", "neuf", "nos", "onze", "plusieurs",
        "quarantaine de", "quarantaines de", "quarante", "quatorze", "quatre", "quelles", "quelques", "quels",
        "quinze", "seize", "sept", "ses", "six", "soixantaine de", "soixantaines de", "soixante", "cent",
        "telles", "tels", "tes", "tous", "toutes", "un", "treize", "trentaine de", "trentaines de",
        "trillion de", "trillions de", "dizaine de", "trois", "vingt", "vingt-et-un", "vingt-et-une", "trente",
        "vos"};
    if (primary == EnglishLanguage) return plural ? englishPlural : englishSingular;
    if (primary == FrenchLanguage) return plural ? frenchPlural : frenchSingular;
    return none;
}

// After a plural determiner ("these", "les") the candidates are offered in
// the plural when that is a word, English beside the singular, French in
// its place; after a singular one ("a", "cette") in the singular.
void MakeNumbersAgree(TDoc& doc, TSpellchecker& checker, LANGID lang, Integer par, Integer start,
                      std::vector<TCandidate>& found) {
    const Integer primary = lang & 0x3FF;
    const std::vector<AnsiString>& singular = Determiners(primary, false);
    const std::vector<AnsiString>& plural = Determiners(primary, true);
    if (singular.empty()) return;
    const Byte* c = doc.Par(par)->Codes.Data();
    // The word before the typed text, and the two and three words ending
    // there ("there are", "one of the").
    std::vector<AnsiString> before;
    Integer wordEnd = start;
    while (wordEnd > 0 && c[wordEnd - 1] == ' ') --wordEnd;
    for (Integer from = start, n = 0; n < 3; ++n) {
        from = PreviousWordStart(c, from);
        if (from < 0 || wordEnd <= from) break;
        AnsiString text = doc.GetParTextPart(TTextPart{par, from, wordEnd - from});
        for (char& ch : text) ch = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(ch)));
        before.push_back(text);
    }
    auto listed = [&](const std::vector<AnsiString>& list) {
        return std::any_of(before.begin(), before.end(), [&](const AnsiString& w) {
            return std::find(list.begin(), list.end(), w) != list.end();
        });
    };
    auto correct = [&](const AnsiString& word) { return checker.CheckWord(word, true, nullptr, lang) == svCorrect; };
    auto endsInS = [](const AnsiString& w) { return !w.empty() && (w.back() == 's' || w.back() == 'S'); };
    std::vector<TCandidate> agreed;
    if (listed(singular)) {
        for (TCandidate cand : found) {
            if (endsInS(cand.Text) && correct(cand.Text.substr(0, cand.Text.size() - 1))) cand.Text.pop_back();
            if (std::none_of(agreed.begin(), agreed.end(), [&](const TCandidate& a) { return a.Text == cand.Text; }))
                agreed.push_back(cand);
        }
    } else if (listed(plural)) {
        for (const TCandidate& cand : found) {
            TCandidate many = cand;
            if (!endsInS(cand.Text)) many.Text += AllUpper(lang, cand.Text) ? 'S' : 's';
            const bool pluralWord = many.Text != cand.Text && correct(many.Text);
            if (!pluralWord || primary == EnglishLanguage) agreed.push_back(cand);
            if (pluralWord &&
                std::none_of(found.begin(), found.end(), [&](const TCandidate& f) { return f.Text == many.Text; }))
                agreed.push_back(many);
        }
    } else {
        return;
    }
    found = std::move(agreed);
}

// Inflected forms of a candidate ranked higher (talks behind talk) move up
// right behind it, when the language has lists of such forms.
void GroupInflectedForms(TSpellchecker& checker, LANGID lang, std::vector<TCandidate>& found) {
    if (found.size() <= 2) return;
    const TOverusedWords_LangData& data = GetOverusedWordLists().Get(lang & 0x3FF);
    if (data.InflectedGroups.Count() == 0 && data.CustomInflectedGroups.Count() == 0) return;
    std::vector<std::vector<TCandidate>> groups;
    // Each candidate's forms are collected once.
    std::map<AnsiString, std::vector<AnsiString>> forms;
    const auto formsOf = [&](const AnsiString& text) -> const std::vector<AnsiString>& {
        auto known = forms.find(text);
        if (known == forms.end()) known = forms.emplace(text, CollectRelatedForms(text, data, true)).first;
        return known->second;
    };
    // Capitalised as the lexicons have them: a word at a sentence's start
    // groups with its lower-case forms. Asked only of the related pairs:
    // a word the dictionary knows only in other capitals costs the
    // spellchecker a search for them.
    const auto caseClass = [&](const AnsiString& text) { return GetCaseClass(checker.GetPreferredCase(text), lang); };
    for (TCandidate& cand : found) {
        auto home = std::find_if(groups.begin(), groups.end(), [&](const std::vector<TCandidate>& group) {
            return std::any_of(group.begin(), group.end(), [&](const TCandidate& earlier) {
                return AreRelatedForms(earlier.Text, cand.Text, lang, data, true, &formsOf(earlier.Text),
                                       &formsOf(cand.Text)) &&
                       caseClass(earlier.Text) == caseClass(cand.Text);
            });
        });
        if (home == groups.end()) groups.push_back({std::move(cand)});
        else home->push_back(std::move(cand));
    }
    found.clear();
    for (std::vector<TCandidate>& group : groups)
        for (TCandidate& cand : group) found.push_back(std::move(cand));
}

// Steps the candidates found for the typed text go through, in the
// spellchecker's lists: phrases typed otherwise more often drop out, the
// number agrees with a determiner before, the scores come from the
// phrases and the document, inflected forms follow their word, the short
// ones cut, and a phrase goes when its first word is offered alone.
void RankCandidates(TDoc& doc, TSpellchecker& checker, const TZarizArazLists& lists, LANGID lang, Integer par,
                    Integer start, const AnsiString& typed, bool sentenceStart, std::size_t added,
                    std::vector<TCandidate>& found) {
    // Several words offered where the user typed another phrase starting
    // so more often.
    auto exactWithCapitals = [&](const AnsiString& text) {
        return text.compare(0, typed.size(), typed) == 0 && !AllLower(lang, typed);
    };
    std::erase_if(found, [&](const TCandidate& cand) {
        if (cand.Text.find(' ') == AnsiString::npos) return false;
        if (!sentenceStart && exactWithCapitals(cand.Text)) return false;
        for (const Integer i : lists.PhrasesStartingWith(typed)) {
            const TZarizArazEntry& phrase = lists.Phrases()[static_cast<std::size_t>(i)];
            if (phrase.Count > cand.Count && LexiconCompare(lang, phrase.Text.substr(0, cand.Text.size()), cand.Text) != 0)
                return true;
        }
        return false;
    });
    if (found.empty()) return;
    MakeNumbersAgree(doc, checker, lang, par, start, found);
    ScoreByPhrases(doc, lists, par, start, found);

    // Words the document already holds rank higher: the paragraphs around
    // the caret first, alternately backwards and forwards, for a while.
    if (found.size() > 1) {
        const bool phrases = std::any_of(found.begin(), found.end(),
                                         [](const TCandidate& cand) { return cand.Text.find(' ') != AnsiString::npos; });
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
                if (!(p == par && k == start)) {
                    const AnsiString word = doc.GetParTextPart(TTextPart{p, k, e - k});
                    auto candidateOf = [&](const AnsiString& text) {
                        for (std::size_t i = 0; i < found.size(); ++i)
                            if (LexiconCompare(lang, found[i].Text, text) == 0) return static_cast<Integer>(i);
                        return Integer(-1);
                    };
                    Integer last = candidateOf(word);
                    if (last >= 0) found[static_cast<std::size_t>(last)].Score += 3;
                    // The word with the words after it, each across one
                    // space: a phrase offered scores, and the shorter
                    // candidate it holds loses what the word gave it.
                    for (Integer x = e; phrases && x + 1 < pc.Size() && d[x] == ' ' && IsWordCode(d[x + 1]);) {
                        Integer y = x + 1;
                        while (y < pc.Size() && (IsWordCode(d[y]) || d[y] == '-')) ++y;
                        if (y - k >= TypedWindow) break;
                        const Integer hit = candidateOf(doc.GetParTextPart(TTextPart{p, k, y - k}));
                        if (hit >= 0) {
                            found[static_cast<std::size_t>(hit)].Score += 1;
                            if (last >= 0) found[static_cast<std::size_t>(last)].Score -= 3;
                            last = hit;
                        }
                        x = y;
                    }
                }
                k = e;
            }
        };
        for (Integer back = par, ahead = par + 1; back >= 0 || ahead < doc.ParCount();) {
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
    GroupInflectedForms(checker, lang, found);
    CutShortCandidates(found, typed.size() + added);
    // A phrase whose first word is offered on its own goes, unless it
    // keeps the capitals the user typed.
    for (std::size_t i = found.size(); i-- > 0;) {
        const std::size_t space = found[i].Text.find(' ');
        if (space == AnsiString::npos) continue;
        const AnsiString first = found[i].Text.substr(0, space);
        for (std::size_t j = 0; j < i; ++j) {
            if (LexiconCompare(lang, found[j].Text, first) != 0) continue;
            if (sentenceStart || (AllLower(lang, found[j].Text) && !exactWithCapitals(found[i].Text))) {
                found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
}

}  // namespace

TWordCompletion::~TWordCompletion() {
    for (auto& [descriptor, loaded] : lists_)
        if (loaded.Loader.joinable()) loaded.Loader.join();
}

void TWordCompletion::StartLoading(const TSpellchecker& checker) {
    TLoaded& slot = lists_[checker.DescriptorPath];
    if (slot.Lists) return;
    slot.Lists = std::make_unique<TZarizArazLists>(checker.Language);
    slot.CachePath = checker.CachePath();
    // The user's copy holds the shipped words and what the user typed.
    slot.Loader = std::thread([lists = slot.Lists.get(), read = &slot.Read,
                               paths = std::vector<AnsiString>{slot.CachePath, checker.DescriptorCachePath()}] {
        for (const AnsiString& path : paths) {
            std::ifstream in(path, std::ios::binary);
            if (in && lists->LoadCache(AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())))
                break;
        }
        read->store(true);
    });
}

void TWordCompletion::StartLoadingAll() {
    for (const auto& checker : GetSpellcheckManager().Spellcheckers)
        if (checker && checker->CollectsWords) StartLoading(*checker);
}

TZarizArazLists& TWordCompletion::ListsOf(const TSpellchecker& checker) {
    StartLoading(checker);
    TLoaded& slot = lists_[checker.DescriptorPath];
    if (slot.Loader.joinable()) slot.Loader.join();
    return *slot.Lists;
}

bool TWordCompletion::ListsReadFor(TDoc& doc) {
    const TDocPosition caret = doc.Caret;
    if (caret.Par < 0 || caret.Par >= doc.ParCount()) return true;
    const LANGID lang = doc.GetLanguageAt(caret.Par, caret.Offset);
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true);
    if (checker == nullptr) return true;
    const auto read = [&](const TSpellchecker& of) {
        StartLoading(of);
        const TLoaded& slot = lists_[of.DescriptorPath];
        return !slot.Loader.joinable() || slot.Read.load();
    };
    const LANGID otherEnglish = checker->Language == 1033 ? 2057 : checker->Language == 2057 ? 1033 : 0;
    TSpellchecker* other = otherEnglish != 0 ? GetSpellcheckManager().FindExact(otherEnglish, true) : nullptr;
    return read(*checker) && (other == nullptr || read(*other)) && GetOverusedWordLists().IsRead(lang & 0x3FF);
}

void TWordCompletion::CollectTypedWord(TDoc& doc) {
    if (doc.HasSelection()) return;
    const TDocPosition caret = doc.Caret;
    if (caret.Par < 0 || caret.Par >= doc.ParCount() || caret.Offset < 1) return;
    const TMemory& codes = doc.Par(caret.Par)->Codes;
    // The separator just typed, and the word before it.
    const Integer end = caret.Offset - 1;
    if (end >= codes.Size() || IsWordCode(codes.Data()[end])) return;
    CollectWordEndingAt(doc, caret.Par, end);
}

void TWordCompletion::CollectWordEndingAt(TDoc& doc, Integer par, Integer end) {
    const Byte* c = doc.Par(par)->Codes.Data();
    Integer start = end;
    while (start > 0 && IsWordCode(c[start - 1])) --start;
    if (end - start < 3) return;
    const LANGID lang = doc.GetLanguageAt(par, start);
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true);
    if (checker == nullptr || !checker->CollectsWords) return;
    AnsiString word = doc.GetParTextPart(TTextPart{par, start, end - start});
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
        lists.CountPhrase(doc.GetParTextPart(TTextPart{par, phraseStart, end - phraseStart}));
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
    if (caret.Offset >= codes.Size() || !IsWordCode(c[caret.Offset - 1])) return {};
    const LANGID lang = doc.GetLanguageAt(caret.Par, caret.Offset);
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true);
    if (checker == nullptr) return {};
    const TZarizArazLists& lists = ListsOf(*checker);
    if (lists.Words().empty()) return {};
    if (IsWordCode(c[caret.Offset]) && !TypedInFrontOfAWord(doc, *checker, lists, lang, caret)) return {};
    if (TypedWordIsWhole(doc, *checker, lang, caret)) return {};
    const Integer primary = lang & 0x3FF;
    const std::size_t most = static_cast<std::size_t>(primary == FrenchLanguage ? 10 : MaxCandidates);

    // The typed text: up to 63 characters back, from a word's start, on the
    // caret's side of any tab or object. The longest phrase with
    // candidates wins: its words are dropped from the front one by one.
    Integer window = std::max(0, caret.Offset - TypedWindow);
    for (Integer k = window; k < caret.Offset; ++k)
        if (c[k] < 32) window = k + 1;
    if (window > 0 && IsWordCode(c[window - 1]))
        while (window < caret.Offset && IsWordCode(c[window])) ++window;
    auto skipToWord = [&](Integer k, bool apostrophes) {
        while (k < caret.Offset && (!IsWordCode(c[k]) || (apostrophes && IsApostropheCode(c[k])))) ++k;
        return k;
    };
    std::vector<TCandidate> found;
    Integer start = caret.Offset;
    AnsiString typed;
    auto search = [&](bool apostrophes) {
        for (Integer from = skipToWord(window, apostrophes); from < caret.Offset;) {
            typed = doc.GetParTextPart(TTextPart{caret.Par, from, caret.Offset - from});
            found = SearchWords(lists, lang, typed);
            if (!found.empty()) {
                start = from;
                return;
            }
            while (from < caret.Offset && IsWordCode(c[from]) && !(apostrophes && IsApostropheCode(c[from]))) ++from;
            from = skipToWord(from, apostrophes);
        }
    };
    search(false);
    // An elided article (l'extraord) does not block the search.
    if (found.empty() && IsElisionLanguage(static_cast<Word>(lang))) search(true);
    if (found.empty()) return {};
    if (start > 0 && c[start - 1] == '.') return {};
    TDocPosition typedAt;
    MakeDocPosition(caret.Par, start, typedAt);
    const bool sentenceStart = doc.IsSentenceStart(typedAt);

    const std::size_t added = static_cast<std::size_t>(std::max<Integer>(AddedLength, 0));
    RankCandidates(doc, *checker, lists, lang, caret.Par, start, typed, sentenceStart, added, found);
    // English text is offered the other English variant's words too
    // (1033 and 2057), those the caret's spellchecker accepts, by their
    // scores; a word both offer keeps the better score.
    const LANGID otherEnglish = checker->Language == 1033 ? 2057 : checker->Language == 2057 ? 1033 : 0;
    TSpellchecker* other = otherEnglish != 0 ? GetSpellcheckManager().FindExact(otherEnglish, true) : nullptr;
    if (other != nullptr && other != checker && !found.empty()) {
        const TZarizArazLists& otherLists = ListsOf(*other);
        std::vector<TCandidate> more = SearchWords(otherLists, otherEnglish, typed);
        if (!more.empty()) RankCandidates(doc, *other, otherLists, otherEnglish, caret.Par, start, typed, sentenceStart,
                                          added, more);
        auto correct = [&](const AnsiString& text) {
            std::size_t from = 0;
            for (std::size_t space = text.find(' '); from <= text.size(); space = text.find(' ', from)) {
                const AnsiString word = text.substr(from, space == AnsiString::npos ? AnsiString::npos : space - from);
                if (!word.empty() && checker->CheckWord(word, true, nullptr, lang) != svCorrect) return false;
                if (space == AnsiString::npos) break;
                from = space + 1;
            }
            return true;
        };
        for (const TCandidate& cand : more) {
            const auto held = std::find_if(found.begin(), found.end(), [&](const TCandidate& f) {
                return LexiconCompare(lang, f.Text, cand.Text) == 0;
            });
            if (held != found.end() && held->Score >= cand.Score) continue;
            if (!correct(cand.Text)) continue;
            if (held != found.end()) found.erase(held);
            const auto lower = std::find_if(found.begin(), found.end(), [&](const TCandidate& f) { return f.Score < cand.Score; });
            found.insert(lower, cand);
        }
        GroupInflectedForms(*checker, lang, found);
        CutShortCandidates(found, typed.size() + added);
    }
    if (found.empty()) return {};
    if (found.size() > most) found.resize(most);
    const int page = GetLangAnsiCodePage(lang) > 0 ? GetLangAnsiCodePage(lang) : 1252;
    std::vector<WideString> out;
    for (const TCandidate& cand : found) out.push_back(AnsiToWideCP(cand.Text, page));
    MakeDocRange(caret.Par, start, caret.Par, caret.Offset, typed_);
    return out;
}

void TWordCompletion::Accept(TDoc& doc, const WideString& candidate, bool collect) {
    if (candidate.empty() || typed_.Start.Par < 0 || typed_.Start.Par >= doc.ParCount()) return;
    TMemory text;
    text.AppendData(candidate.data(), static_cast<Integer>(candidate.size() * sizeof(WideChar)));
    Word flags = TDoc::iptWideText;
    TDocPosition start = typed_.Start;
    TDocPosition end = typed_.End;
    doc.PerformOperation(otReplaceRangeWithText, {&start, &end, &text, &flags});
    typed_ = TDocRange{};
    // The word taken counts as typed, with the phrases it ends.
    if (collect && doc.Caret.Par == start.Par) CollectWordEndingAt(doc, doc.Caret.Par, doc.Caret.Offset);
}

TWordCompletion& GetWordCompletion() {
    static TWordCompletion completion;
    return completion;
}
