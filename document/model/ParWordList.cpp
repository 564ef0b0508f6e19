// TPar: the paragraph's cached list of words and multi-word phrases, with
// the sentence each belongs to, for the word-frequency analysis.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CodePage.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

// The endings an apostrophe starts in English and Dutch.
Integer ApostropheSuffixLength(const AnsiString& text, Word lang) {
    const auto primary = PRIMARYLANGID(lang);
    if ((primary != 9 && primary != 19) || text.size() <= 2) return 0;
    static constexpr std::string_view english[] = {"'d", "'ll", "'re", "'s", "'ve"};
    for (std::string_view ending : english) {
        if (primary == 19 && ending != "'s") continue;
        // The word must be longer than the ending, so something remains after the cut: "they'll"
        // gives 3, while a bare "'ll" gives 0.
        if (ending.size() >= text.size()) continue;
        std::string_view tail(text.data() + text.size() - ending.size(), ending.size());
        bool same = std::equal(tail.begin(), tail.end(), ending.begin(),
                               [](char a, char b) { return std::tolower(Byte(a)) == std::tolower(Byte(b)); });
        if (same) return Integer(ending.size());
    }
    return 0;
}

// An integer, or digits joined by the separators that numbers, dates and
// times use.
bool ReadsAsNumber(const AnsiString& text) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // A digit must follow the optional sign and also end the text: "-3", "1,250" and "12:30" pass,
    // "5." and "3rd" do not.
    if (i >= text.size() || !std::isdigit(Byte(text[i])) || !std::isdigit(Byte(text.back()))) return false;
    for (; i < text.size(); ++i) {
        Byte c = Byte(text[i]);
        if (!std::isdigit(c) && c != '.' && c != ',' && c != '/' && c != ':') return false;
    }
    return true;
}

// The low, curly and angle double quotes of the Windows code pages. Build folds them to 0x22 so
// that the phrase test in CloseSentence needs to look for one quote only.
bool IsDoubleQuoteOut(Byte c) { return c == 0x84 || c == 0x93 || c == 0x94 || c == 0xAB || c == 0xBB; }

// The longest phrase: a word and at most this many following words.
constexpr int MaxPhraseFollowers = 32;

// A word waiting for its sentence to close. End is exclusive, and SepBefore is the separator text
// between it and the word before. An empty Key marks a word that phrases pass over.
struct TSentenceWord {
    AnsiString Key;
    Integer Start;
    Integer End;
    Byte Number;
    AnsiString SepBefore;
};

struct TEntry {
    AnsiString Key;
    Integer Sentence;
    TWordRecord Record;
};

// Walks the content stream once, collecting separators in sep_ and letters in word_. StartWord and
// EndWord turn them into the words of the current sentence, and CloseSentence turns those into
// entries for words and phrases. It reads the stream as it stands, so the caller normalises first.
// Build moves the entries out, so a builder serves one run.
class TWordListBuilder {
public:
    TWordListBuilder(TPar& par, Integer parIndex) : par_(par), parIndex_(parIndex) {}

    std::vector<TEntry> Build() {
        const Integer len = par_.Codes.Size();
        // A single code is just the paragraph mark, and without an owner there is no document to
        // ask for sentences or links.
        if (len <= 1 || !par_.Owner) return {};
        Integer sentenceEnd = SentenceEndFrom(0);
        if (sentenceEnd <= 0) return {};
        Word lang = Word(DefaultCharFormat[csLanguage]);
        bool symbolFont = qrv::FontCharsetOfIndex(DefaultCharFormat[csFont]) == SYMBOL_CHARSET;
        const Byte* codes = par_.Codes.Data();
        TContentStream stream(par_.Content);
        TContentItem item;
        Integer index = 0;
        // Runs once after each character. At a sentence end it closes the open word before the
        // sentence, so that the word still belongs to it.
        auto afterChar = [&] {
            ++index;
            if (index >= sentenceEnd) {
                EndWord(index, lang);
                CloseSentence();
                sentenceEnd = index < len ? SentenceEndFrom(index) : len;
                // If the next sentence end does not advance, the rest of the paragraph becomes one
                // sentence; otherwise every following character would close a sentence of its own.
                if (sentenceEnd <= index) sentenceEnd = len;
            }
        };
        for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
            if (item.IsTag) {
                if (item.Code == csLanguage) lang = Word(item.Value);
                else if (item.Code == csFont) symbolFont = qrv::FontCharsetOfIndex(Integer(item.Value)) == SYMBOL_CHARSET;
                // Only tags in this range stand for a character and advance index; the others just
                // change formatting and do not even end a word.
                if (item.Code < tcSpecialChar || item.Code > tcShape) continue;
                EndWord(index, lang);
                Byte code = index < len ? codes[index] : 0;
                // Hyphen codes are kept as '-' because CloseSentence uses a hyphen to recognise
                // the parts of a compound.
                sep_ += code >= ccNoBreakHyphen && code <= ccOptionalHyphen ? '-' : ' ';
                afterChar();
                continue;
            }
            for (Integer k = 0; k < item.Length; ++k) {
                Byte c = par_.Content.Data()[offset + k];
                // Characters in a symbol font are not letters, so each one counts as a blank.
                if (symbolFont) {
                    EndWord(index, lang);
                    sep_ += ' ';
                } else {
                    if (IsApostropheChar(c, lang)) c = 0x27;
                    else if (IsDoubleQuoteOut(c)) c = 0x22;
                    // In elision languages the apostrophe splits the word, so "l'eau" becomes "l"
                    // and "eau".
                    bool separator = SeparatorChars[c] || (c == 0x27 && IsElisionLanguage(lang));
                    if (separator) {
                        // Such a mark stays in the word only between two digits: "1,250" is one
                        // word, "1, 250" is two.
                        bool inNumber = (c == ',' || c == '.' || c == '/' || c == ':') && open_ && !word_.empty() &&
                                        std::isdigit(Byte(word_.back())) && index + 1 < len &&
                                        std::isdigit(codes[index + 1]);
                        if (inNumber) {
                            word_ += char(c);
                        } else {
                            EndWord(index, lang);
                            // These characters end a word but leave no trace in the separator, so
                            // "costs $5" can yield the phrase "costs 5".
                            if (c != '#' && c != '$' && c != 0x80) sep_ += char(c);
                        }
                    } else {
                        if (!open_) StartWord(index);
                        word_ += char(c);
                    }
                }
                afterChar();
            }
        }
        EndWord(index, lang);
        CloseSentence();
        return std::move(entries_);
    }

private:
    Integer SentenceEndFrom(Integer index) {
        TDocPosition pos;
        MakeDocPosition(parIndex_, index, pos);
        return par_.Owner->GetSentenceAt(pos).End.Offset;
    }

    void StartWord(Integer index) {
        AnsiString sep;
        // Runs of blanks shrink to one. An empty separator becomes a blank, so that words parted
        // only by a dropped character do not fuse in a phrase.
        for (char c : sep_)
            if (!(c == ' ' && !sep.empty() && sep.back() == ' ')) sep += c;
        wordSep_ = sep.empty() ? AnsiString(" ") : sep;
        sep_.clear();
        open_ = true;
        wordStart_ = index;
        word_.clear();
    }

    // The language passed is the one in effect where the word ends, even if it changed inside the
    // word.
    void EndWord(Integer index, Word lang) {
        if (!open_) return;
        open_ = false;
        TDocPosition pos;
        MakeDocPosition(parIndex_, wordStart_, pos);
        // A word that starts in a link keeps its place with an empty key, whereas one in language
        // 1024 is not recorded at all.
        if (par_.Owner->GetLinkAt(pos).Length > 0) word_.clear();
        if (lang == 1024) return;
        TSentenceWord w{std::move(word_), wordStart_, index, 0, std::move(wordSep_)};
        if (w.Key.find('\'') != AnsiString::npos) {
            // The end moves with the key: "john's" at 4..10 becomes "john" at 4..8, and "dogs'"
            // loses only its apostrophe.
            Integer cut = w.Key.back() == '\'' ? 1 : ApostropheSuffixLength(w.Key, lang);
            w.Key.resize(w.Key.size() - size_t(cut));
            w.End -= cut;
        }
        // Phrases skip empty keys, so "salt & pepper" gives the phrase "salt pepper".
        if (w.Key == "&") w.Key.clear();
        if (ReadsAsNumber(w.Key)) w.Number = 1;
        words_.push_back(std::move(w));
    }

    void Add(const AnsiString& key, Integer start, Integer end, Byte number, Byte phrase) {
        TWordRecord r{parIndex_, start, end, number, phrase, 0, 0};
        entries_.push_back(TEntry{key, sentence_, r});
    }

    void CloseSentence() {
        // A sentence without words uses up no number, so sentence numbers have no gaps.
        if (words_.empty()) return;
        for (const TSentenceWord& w : words_) Add(w.Key, w.Start, w.End, w.Number, 0);
        const size_t n = words_.size();
        // Builds every run of consecutive words: "a", "b", "c" give "a b", "a b c" and "b c".
        for (size_t i = 0; i < n; ++i) {
            const TSentenceWord& first = words_[i];
            // No phrase starts at the second part of a compound: in "well-known fact" there is no
            // "known fact".
            if (first.Key.empty() || (!first.SepBefore.empty() && first.SepBefore.back() == '-')) continue;
            AnsiString phrase = first.Key;
            Byte number = first.Number;
            int followers = 0;
            for (size_t j = i + 1; j < n && followers < MaxPhraseFollowers; ++j) {
                const TSentenceWord& w = words_[j];
                if (w.Key.empty()) continue;
                // A quote or bracket before the word ends all longer phrases from this start, so
                // none runs across it.
                if (w.SepBefore.find_first_of("\"()[]{}") != AnsiString::npos) break;
                phrase += w.SepBefore + w.Key;
                number |= w.Number;
                ++followers;
                // After the last word, sep_ still holds what followed it, so it must not be
                // cleared before this point.
                const AnsiString& after = j + 1 < n ? words_[j + 1].SepBefore : sep_;
                // A phrase may not stop inside a compound: "a well-known fact" gives "a
                // well-known" but not "a well".
                if (after.empty() || after[0] != '-') Add(phrase, first.Start, w.End, number, 1);
            }
        }
        words_.clear();
        ++sentence_;
    }

    TPar& par_;
    Integer parIndex_;
    bool open_ = false;
    AnsiString word_;
    Integer wordStart_ = 0;
    AnsiString wordSep_;
    AnsiString sep_;
    std::vector<TSentenceWord> words_;
    std::vector<TEntry> entries_;
    Integer sentence_ = 0;
};

// Keeps a plain number in the string list's object slot; it is not an address and must not be
// dereferenced.
void* SentenceObject(Integer n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

}  // namespace

void TPar::BuildWordList(Integer parIndex) {
    if (!(Flags & pfWordListValid)) {
        NormalizeContent();
        if (!Words) Words = std::make_unique<TStringList>();
        if (!WordIndex) WordIndex = std::make_unique<TStringList>();
        Words->Clear();
        WordIndex->Clear();
        WordRecords.Clear();
        std::vector<TEntry> entries = TWordListBuilder(*this, parIndex).Build();
        // Entries arrive with a sentence's words ahead of its phrases. Being stable, the sort
        // keeps the word before its phrases and short ones before long: "a", "a b", "a b c", "b",
        // "b c", "c".
        std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
            return a.Sentence != b.Sentence ? a.Sentence < b.Sentence : a.Record.Start < b.Record.Start;
        });
        // Entry i of Words matches record i of WordRecords, and WordIndex carries i as its object.
        // Only WordIndex may therefore be sorted afterwards.
        for (size_t i = 0; i < entries.size(); ++i) {
            Words->AddObject(entries[i].Key, SentenceObject(entries[i].Sentence));
            WordIndex->AddObject(entries[i].Key, SentenceObject(Integer(i)));
            WordRecords.AppendData(&entries[i].Record, sizeof(TWordRecord));
        }
        WordIndex->Sort();
        Flags |= pfWordListValid;
    }
    auto* records = reinterpret_cast<TWordRecord*>(WordRecords.Data());
    // Runs for a cached list too, because the paragraph's index can change while its text does
    // not.
    for (Integer i = 0; i < WordRecords.Size() / Integer(sizeof(TWordRecord)); ++i) records[i].Par = parIndex;
}

bool TPar::IsWordDelimiterAt(Byte c, Integer charIndex) const {
    if (SeparatorChars[c]) return true;
    Word lang = Word(DefaultCharFormat[csLanguage]);
    TContentStream stream(Content);
    TContentItem item;
    Integer chars = 0;
    // Goes on while chars equals charIndex, so that a language tag directly before the character
    // is still read. With five characters, a tag and more text, index 5 gets the tag's language
    // and index 4 does not.
    for (Integer offset = 0; chars <= charIndex && stream.ItemAt(offset, item); offset += item.Length) {
        if (!item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape)) chars += item.IsTag ? 1 : item.Length;
        else if (item.Code == csLanguage) lang = Word(item.Value);
    }
    return IsElisionLanguage(lang) && IsApostropheChar(c, lang);
}
