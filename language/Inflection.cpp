// The affix rules of GetInflectedForms: prefix passes, suffix passes with
// the English stem repairs, and the English ending replacements.

#include "language/Inflection.h"

#include <algorithm>
#include <string_view>

#include "language/SpellLexicon.h"
#include "platform/rtl/StringList.h"

namespace {

// Guesses base forms by cutting known affixes and repairing the stem; no guess is looked up in a
// dictionary, so a form need not be a real word. GetInflectedForms lower-cases the word and makes
// three passes, each on a fresh scratch list: prefixes, suffixes, then suffixes on what the
// prefixes left. The results meet in one list without duplicates, which is filtered by length and
// homophones before it is appended to the caller's. GetCaseClass stands apart and judges capitals
// with the same kind of byte mapping.
constexpr std::size_t ShortestForm = 4;

const char* const EnglishPrefixes[] = {
    "anti", "counter", "de", "dis", "dys", "extra", "fore", "hyper", "im", "in",
    "inter", "ir", "mega", "micro", "mid", "mini", "mis", "mono", "multi", "non",
    "out", "over", "post", "pre", "pro", "re", "semi", "sub", "super", "tele",
    "trans", "ultra", "un", "under",
};

// In the order they are tried.
const char* const EnglishSuffixes[] = {
    "'", "ic", "istic", "'d", "ed", "anced", "enced", "ified", "ioned", "ered",
    "ised", "icised", "alised", "tionised", "erised", "atised", "itised", "ated", "icated", "erated",
    "ested", "ized", "icized", "alized", "tionized", "erized", "atized", "itized", "hood", "ee",
    "ance", "ence", "icide", "age", "like", "able", "ionable", "isable", "erisable", "izable",
    "erizable", "ible", "aire", "ure", "ture", "ature", "ise", "alise", "tionise", "erise",
    "atise", "itise", "ate", "icate", "erate", "ite", "ive", "ative", "ize", "alize",
    "tionize", "erize", "atize", "itize", "ing", "ancing", "encing", "ioning", "ering", "ising",
    "alising", "tionising", "erising", "atising", "itising", "ating", "icating", "erating", "esting", "ifying",
    "izing", "alizing", "tionizing", "erizing", "atizing", "itizing", "ish", "al", "ical", "istical",
    "ial", "atorial", "ential", "inal", "ional", "ational", "itional", "ental", "mental", "estal",
    "ual", "estual", "ival", "atival", "full", "ifull", "ful", "ism", "alism", "entialism",
    "inalism", "ationalism", "ionism", "tionism", "ationism", "atism", "ivism", "ativism", "ian", "ician",
    "arian", "itarian", "ion", "tion", "ation", "cation", "ification", "isation", "icisation", "alisation",
    "erisation", "atisation", "itisation", "ization", "alization", "atization", "itization", "ition", "erisazion", "ship",
    "anceship", "atorship", "antship", "er", "eer", "ancer", "ier", "ifier", "iser", "atiser",
    "izer", "atizer", "or", "ator", "icator", "s", "'s", "ics", "istics", "ereds",
    "hoods", "es", "ances", "ences", "icides", "ees", "ages", "cies", "acies", "eracies",
    "ancies", "encies", "ifies", "aries", "onaries", "ionaries", "eries", "ories", "atories", "ties",
    "ities", "icities", "alities", "entialities", "inalities", "abilities", "isabilities", "izabilities", "ibilities", "arities",
    "ivities", "alties", "ables", "isables", "izables", "ibles", "aires", "ures", "tures", "atures",
    "ises", "alises", "tionises", "erises", "atises", "itises", "enses", "nesses", "ednesses", "ienesses",
    "ablenesses", "iblenesses", "atenesses", "ivenesses", "ativenesses", "ingnesses", "alnesses", "ousnesses", "ates", "icates",
    "erates", "ites", "entes", "ives", "atives", "izes", "alizes", "tionizes", "erizes", "atizes",
    "itizes", "ings", "ancings", "erings", "isings", "alisings", "atings", "ifyings", "izings", "alizings",
    "als", "icals", "ials", "atorials", "entials", "inals", "ionals", "ationals", "itionals", "mentals",
    "uals", "estuals", "ivals", "ativals", "fulls", "ifulls", "fuls", "isms", "alisms", "inalisms",
    "ationalisms", "ionisms", "tionisms", "ationisms", "atisms", "ivisms", "ians", "icians", "arians", "itarians",
    "ions", "tions", "ations", "cations", "ifications", "isations", "icisations", "alisations", "erisations", "atisations",
    "itisations", "izations", "alizations", "erizations", "atizations", "itizations", "itions", "ships", "anceships", "atorships",
    "antships", "ers", "ancers", "eers", "iers", "ifiers", "isers", "atisers", "izers", "atizers",
    "ors", "ators", "icators", "less", "ateless", "iveless", "ionless", "tionless", "ness", "edness",
    "ieness", "ableness", "ibleness", "ateness", "iveness", "ativeness", "ingness", "ishness", "iness", "liness",
    "ariness", "itariness", "alness", "entialness", "fullness", "fulness", "tionness", "lessness", "ousness", "uousness",
    "ants", "ents", "ients", "ments", "isements", "izements", "ests", "iests", "ists", "alists",
    "entialists", "ationalists", "ionists", "tionists", "ationists", "erists", "atists", "us", "ous", "ious",
    "itious", "uous", "ivous", "ant", "ent", "ient", "ment", "isement", "izement", "est",
    "iest", "ist", "alist", "entialist", "ationalist", "ionist", "tionist", "ationist", "erist", "atist",
    "cy", "acy", "eracy", "ancy", "ency", "ify", "ly", "ably", "isably", "izably",
    "ibly", "edly", "atedly", "ately", "ively", "atively", "ingly", "atingly", "ishly", "ily",
    "arily", "orily", "ally", "ically", "istically", "ially", "atorially", "entially", "ionally", "ationally",
    "entally", "estally", "ually", "estually", "fully", "ifully", "arly", "lessly", "ionlessly", "ousnessly",
    "ously", "iously", "uously", "antly", "ently", "ary", "onary", "ionary", "tionary", "itary",
    "ery", "ory", "atory", "icatory", "ty", "ity", "icity", "ality", "entiality", "inality",
    "ability", "isability", "izability", "ibility", "arity", "ivity", "alty",
};

// Ending replacements of English words, applied in this order.
const std::pair<const char*, const char*> EnglishEndings[] = {
    {"phobiacs", "phobe"}, {"phobiac", "phobe"}, {"phobia", "phobe"}, {"men", "man"}};

// "y" counts as a vowel here and is missing from the consonants below; a byte outside a to z is
// neither.
bool IsVowel(char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; }
bool IsConsonant(char c) { return std::string_view("bcdfghjklmnpqrstvwxz").find(c) != std::string_view::npos; }
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Keeps the order of first discovery. The list may reallocate, so references into it do not
// survive a call.
void AddForm(std::vector<AnsiString>& list, AnsiString form) {
    if (std::find(list.begin(), list.end(), form) == list.end()) list.push_back(std::move(form));
}

// The English replacement of the word's ending, when one applies.
bool ReplaceEnding(const AnsiString& word, AnsiString& out) {
    for (const auto& [from, to] : EnglishEndings) {
        const std::string_view f(from);
        // At least three letters must stand before the ending: "firemen" becomes "fireman", while
        // "women" is left alone.
        if (f.size() + 2 < word.size() && EndsWith(word, f)) {
            out = word.substr(0, word.size() - f.size()) + to;
            return true;
        }
    }
    return false;
}

// Adds the stems of the entries in scratch to scratch itself. Stems found here are not stripped
// again in the same pass, so a compound ending comes off in one cut only if the table lists it
// whole.
void SuffixPass(std::vector<AnsiString>& scratch, bool english) {
    const std::vector<std::string_view> frenchSuffixes = {"s"};
    std::vector<std::string_view> suffixes;
    if (english) suffixes.assign(std::begin(EnglishSuffixes), std::end(EnglishSuffixes));
    else suffixes = frenchSuffixes;
    // The size is read once and the walk goes downwards, so forms appended meanwhile are not
    // visited.
    for (std::size_t n = scratch.size(); n-- > 0;) {
        // A copy, because AddForm may move the strings of scratch while this entry is still in
        // use.
        const AnsiString entry = scratch[n];
        if (entry.empty()) continue;
        for (std::string_view s : suffixes) {
            // The last letter is compared first as a quick filter. At least three letters must
            // remain: "added" gives "add", but "used" keeps its "ed". Every suffix that fits is
            // cut, not just the longest.
            if (s.back() != entry.back() || s.size() + 2 >= entry.size() || !EndsWith(entry, s)) continue;
            const AnsiString stem = entry.substr(0, entry.size() - s.size());
            AddForm(scratch, stem);
            if (!english) continue;
            const char c = stem.back();
            const AnsiString cut = stem.substr(0, stem.size() - 1);
            if (IsVowel(s[0])) {
                // Undoes a doubled consonant or an added "k": "running" leaves "runn" and gives
                // "run", "panicked" leaves "panick" and gives "panic".
                if ((stem.size() >= 2 && IsConsonant(c) && stem[stem.size() - 2] == c) || EndsWith(stem, "ck"))
                    AddForm(scratch, cut);
                // Restores a "y" that turned into "i": "happier" without "er" is "happi" and gives
                // "happy".
                if (c == 'i') AddForm(scratch, cut + "y");
                if (IsConsonant(c)) {
                    // Restores a final letter lost before the vowel: "making" leaves "mak" and
                    // gives "make". The "y" form is added without a check as well.
                    AddForm(scratch, stem + "e");
                    AddForm(scratch, stem + "y");
                }
                // For words ending in "ee", of which the suffix took one "e": "agreed" leaves
                // "agre" and gives "agree".
                if (s == "ed" && c == 'e') AddForm(scratch, stem + "e");
                // Both spellings are offered: "wolves" leads to "wolf", "knives" to "knife".
                if (s == "es" && c == 'v') {
                    AddForm(scratch, cut + "f");
                    AddForm(scratch, cut + "fe");
                }
            }
            // Joins nouns to verbs in "ish": "abolition" without "tion" is "aboli" and gives
            // "abolish".
            if (s.substr(0, 4) == "tion" && c == 'i') AddForm(scratch, stem + "sh");
        }
        if (!english) continue;
        const std::size_t len = entry.size();
        // Counts from the end of the entry, 0 being its last letter; false when the entry is too
        // short. The rules from here on look at the whole entry, not at a stem.
        auto consonantAt = [&](std::size_t fromEnd) { return len > fromEnd && IsConsonant(entry[len - 1 - fromEnd]); };
        // "shiny" gives "shin" and "shine"; the letter before the "y" must be a consonant.
        if (len > 4 && EndsWith(entry, "y") && consonantAt(1)) {
            AddForm(scratch, entry.substr(0, len - 1));
            AddForm(scratch, entry.substr(0, len - 1) + "e");
        }
        if (len > 5 && EndsWith(entry, "ie") && consonantAt(2)) {
            AddForm(scratch, entry.substr(0, len - 2));
            AddForm(scratch, entry.substr(0, len - 2) + "e");
            AddForm(scratch, entry.substr(0, len - 2) + "y");
        }
        // "berries" gives "berr", "berre" and "berry". The length bound keeps at least four
        // letters before the ending.
        if (len > 6 && EndsWith(entry, "ies") && consonantAt(3)) {
            AddForm(scratch, entry.substr(0, len - 3));
            AddForm(scratch, entry.substr(0, len - 3) + "e");
            AddForm(scratch, entry.substr(0, len - 3) + "y");
        }
        // Leaves the "t" in place: "chemistry" gives "chemist". Very short results are dropped by
        // the length filter in GetInflectedForms.
        if (EndsWith(entry, "try")) AddForm(scratch, entry.substr(0, len - 2));
        if (entry.find("ph") != AnsiString::npos) {
            AnsiString f = entry;
            // Replaces each "ph" of the entry, as in "sulphur" to "sulfur". The search goes on at
            // at + 1, just behind the new "f".
            for (std::size_t at = f.find("ph"); at != AnsiString::npos; at = f.find("ph", at + 1)) f.replace(at, 2, "f");
            AddForm(scratch, f);
        }
        // The plural of the "try" rule: "chemistries" loses four letters and gives "chemist".
        if (len > 8 && EndsWith(entry, "tries")) AddForm(scratch, entry.substr(0, len - 4));
    }
}

}  // namespace

// Only appends to out, so calls for several words can gather in one list.
void GetInflectedForms(const AnsiString& word, LANGID lang, std::vector<AnsiString>& out, bool grouping,
                       const TStringList* homophones) {
    AnsiString lower = word;
    for (char& c : lower) c = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(c)));
    std::vector<AnsiString> found = {lower};
    // The low ten bits are the primary language, so all regional variants share the rules; 9 is
    // English and 12 French.
    const unsigned primary = lang & 0x3FF;
    const bool english = primary == 9;
    if ((english || primary == 12) && !lower.empty()) {
        // Pass 2 strips suffixes with the prefix still on, pass 3 also from the words without it.
        // When no prefix is cut, as in French or with grouping, pass 3 finds nothing beyond pass
        // 2.
        for (int pass = 1; pass <= 3; ++pass) {
            std::vector<AnsiString> scratch = {lower};
            // Gives the suffix pass a second start without the final "e": "machine" also enters as
            // "machin". Words of six letters or fewer do not.
            if (english && lower.size() > 6 && lower.back() == 'e') AddForm(scratch, lower.substr(0, lower.size() - 1));
            if ((pass == 1 || pass == 3) && english && !grouping) {
                for (std::string_view p : EnglishPrefixes) {
                    // At least four letters must remain: "rework" gives "work", "redo" stays
                    // whole. Every fitting prefix is cut from the full word, so "underline" gives
                    // both "derline" and "line".
                    if (p[0] != lower[0] || p.size() + 3 >= lower.size() || lower.compare(0, p.size(), p) != 0) continue;
                    const AnsiString rest = lower.substr(p.size());
                    AddForm(scratch, rest);
                    if (rest.size() > 6 && rest.back() == 'e') AddForm(scratch, rest.substr(0, rest.size() - 1));
                    AnsiString replaced;
                    // Goes straight to found and not to scratch, so the suffix pass does not cut
                    // the replaced form further.
                    if (ReplaceEnding(rest, replaced)) AddForm(found, replaced);
                }
            }
            if (pass >= 2) SuffixPass(scratch, english);
            for (AnsiString& s : scratch) AddForm(found, std::move(s));
        }
        AnsiString replaced;
        if (english && ReplaceEnding(lower, replaced)) AddForm(found, replaced);
    }
    for (AnsiString& f : found) {
        // The filter covers the word itself too: "the" adds nothing, and a form already in out
        // from an earlier call is not repeated.
        if (f.size() < ShortestForm || std::find(out.begin(), out.end(), f) != out.end()) continue;
        Integer at = 0;
        // The index that Find reports is not needed, just whether the form is listed.
        if (homophones != nullptr && homophones->Find(f, at)) continue;
        out.push_back(std::move(f));
    }
}

Byte GetCaseClass(const AnsiString& word, LANGID lang) {
    // A byte is a capital when lower-casing changes it, and small when upper-casing does; digits
    // and signs are neither.
    auto isUpper = [&](char c) { return LexiconLowerByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(c); };
    auto isLower = [&](char c) { return LexiconUpperByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(c); };
    // Tested first, so an empty word or one without letters is class 0. A lone capital such as "A"
    // has no small letter and gives 3, not 1.
    if (std::none_of(word.begin(), word.end(), isUpper)) return 0;
    if (std::none_of(word.begin(), word.end(), isLower)) return 3;
    std::size_t i = 0;
    while (i < word.size()) {
        std::size_t j = i;
        while (j < word.size() && word[j] != ' ' && word[j] != '\'' && word[j] != '-') ++j;
        // One part with a capital first and none after it is enough: "X-ray" is 1 through its "X".
        // "McDonald" fails on the inner "D" and "iPhone" on its first letter, so both end as 2.
        if (j > i && isUpper(word[i]) && std::none_of(word.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                                      word.begin() + static_cast<std::ptrdiff_t>(j), isUpper))
            return 1;
        // Steps over the separator; two in a row make an empty part, which the j > i test passes
        // over.
        i = j + 1;
    }
    return 2;
}
