// The spellchecker's descriptor, its engine and lexicons, and the judgement
// of a single word: normalisation, the option rules, the clitic endings of
// English and Dutch, the lexicon search and its variants.

#include "language/Spellchecker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "foundation/settings/IniFile.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/NumberText.h"
#include "language/HunspellEngine.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/SpellLexicon.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

namespace {

// Ceiling for ContextWindow, which UpdateContextWindow raises to the number of spaces in a lexicon
// entry. An entry with 15 spaces still gives 11.
constexpr Integer MaxContextWindow = 11;
constexpr Integer MaxLexiconsPerList = 1000;

// Keeps what follows the last backslash, colon or slash, so "C:\dicts\my.tlx" gives "my.tlx". A
// path that ends in a separator gives an empty name, which ReadLexiconList skips.
AnsiString BaseName(const AnsiString& value) {
    const std::size_t at = value.find_last_of("\\:/");
    return at == AnsiString::npos ? value : value.substr(at + 1);
}

// Falls back to 1252 when the language has no ANSI code page of its own, so the conversions to and
// from wide text have a page to work with.
unsigned CodePageOf(LANGID lang) {
    const int cp = GetLangAnsiCodePage(lang);
    return cp > 0 ? static_cast<unsigned>(cp) : 1252u;
}

// The ending must be shorter than the word, so "'s" alone does not end with "'s". CheckWord relies
// on this: the stem it cuts off has at least one character, and its recursion works on ever
// shorter words.
bool EndsWithNoCase(LANGID lang, const AnsiString& word, std::string_view ending) {
    if (ending.size() >= word.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const auto a = static_cast<Byte>(word[word.size() - ending.size() + i]);
        const auto b = static_cast<Byte>(ending[i]);
        if (LexiconLowerByte(lang, a) != LexiconLowerByte(lang, b)) return false;
    }
    return true;
}

// Also true of empty text and of text without letters, such as "12" or "'". Where real capitals
// matter, callers ask HasLetters as well.
bool AllUpperCase(LANGID lang, std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [&](char c) { return LexiconUpperByte(lang, static_cast<Byte>(c)) == static_cast<Byte>(c); });
}

// A letter here is a byte whose upper and lower forms differ in the language. Digits, signs and
// letters without a case pair do not count.
bool HasLetters(LANGID lang, std::string_view s) {
    return std::any_of(s.begin(), s.end(), [&](char c) {
        const auto b = static_cast<Byte>(c);
        return LexiconUpperByte(lang, b) != LexiconLowerByte(lang, b);
    });
}

AnsiString LowerText(LANGID lang, std::string_view s) {
    AnsiString out(s);
    for (char& c : out) c = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(c)));
    return out;
}

// English and French ligatures spelt out: Œ "OE", œ "oe", Æ "AE", æ "ae"; a
// capital ligature starting a word whose rest is lower case gives "Oe", "Ae".
AnsiString ExpandLigatures(const AnsiString& word, LANGID lang) {
    AnsiString out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<Byte>(word[i]);
        // The capital of a title-case word is told by what follows it: "Œuvre" becomes "Oeuvre",
        // "ŒUVRE" becomes "OEUVRE". A ligature standing alone, or followed only by characters
        // without case, takes the "OE" form.
        const bool titleCase = i == 0 && word.size() > 1 && !AllUpperCase(lang, std::string_view(word).substr(1));
        switch (c) {
            case 0x8C: out += titleCase ? "Oe" : "OE"; break;
            case 0x9C: out += "oe"; break;
            case 0xC6: out += titleCase ? "Ae" : "AE"; break;
            case 0xE6: out += "ae"; break;
            default: out += static_cast<char>(c);
        }
    }
    return out;
}

// Clitic endings tried in turn; Dutch knows only "'s".
const std::vector<std::string_view>& EndingsOf(LANGID lang) {
    // No ending in the list is the tail of another, so at most one fits a given word and callers
    // can stop at the first match. The lists are static because the views and the returned
    // reference outlive the call.
    static const std::vector<std::string_view> english = {"'", "'d", "'ll", "'re", "'s", "'ve"};
    static const std::vector<std::string_view> dutch = {"'s"};
    // The low ten bits of a LANGID are its primary language, 19 being Dutch. Other languages get
    // the English list here, so callers ask HasEndings first.
    return (lang & 0x3FF) == 19 ? dutch : english;
}

// English (9) and Dutch (19), in all their regional variants, are the languages whose words are
// also judged without their ending.
bool HasEndings(LANGID lang) { return (lang & 0x3FF) == 9 || (lang & 0x3FF) == 19; }

// The word characters of a code page, as sorted single bytes.
AnsiString WordCharsFor(LANGID lang) {
    AnsiString out = " '-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    const int cp = GetLangAnsiCodePage(lang);
    auto addRange = [&](int from, int to) {
        for (int c = from; c <= to; ++c) out += static_cast<char>(c);
    };
    // Codes 223 and 247 are left out of these ranges; in code page 1252 the latter is the division
    // sign. The sharp s, 223, is added below for German only.
    if (cp == 1250 || cp == 1257) {
        addRange(192, 222);
        addRange(224, 246);
        addRange(248, 254);
    } else if (cp == 1252) {
        addRange(192, 221);
        addRange(224, 246);
        addRange(248, 253);
        addRange(255, 255);
        if ((lang & 0x3FF) == 7) addRange(223, 223);
    } else {
        // For other code pages the whole upper half counts as word characters, without sorting
        // letters from signs.
        addRange(128, 255);
    }
    // The comparison is made on unsigned bytes. A plain char may be signed, and the accented
    // letters would then sort before the space.
    std::sort(out.begin(), out.end(), [](char a, char b) { return static_cast<Byte>(a) < static_cast<Byte>(b); });
    return out;
}

// A lexicon list of a descriptor: "Count" and the numbered "Lexicon" keys,
// file names only, which lie in the folder.
void ReadLexiconList(TIniFile& ini, const char* section, const AnsiString& folder, std::vector<AnsiString>& list) {
    // The list is emptied before the section is read, so a section without a count leaves it empty
    // rather than as it was.
    list.clear();
    ini.OpenKey(section);
    const Integer count = ini.ReadInteger("Count", 0, MaxLexiconsPerList, 0);
    for (Integer i = 1; i <= count; ++i) {
        // Keys are numbered from 1, and a missing number is passed over without ending the list.
        // The folder is put in front as it stands, so it must end in a slash or be empty.
        const AnsiString name = BaseName(ini.ReadString("Lexicon" + std::to_string(i), ""));
        if (!name.empty()) list.push_back(folder + name);
    }
}

// Only file names are written. ReadLexiconList puts the folder back, so an entry returns under
// whatever folder is handed to it then.
void WriteLexiconList(TIniFile& ini, const char* section, const std::vector<AnsiString>& list) {
    ini.OpenKey(section);
    ini.WriteInteger("Count", static_cast<Integer>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString("Lexicon" + std::to_string(i + 1), BaseName(list[i]));
}

}  // namespace

// Brings a word to the form in which lexicon entries are stored and compared: plain hyphen, plain
// apostrophe and, on request, no clitic ending. CheckWord does the same replacements on the words
// it looks up, and the two must agree or stored words would not be found.
AnsiString NormalizeWordForDictionary(const AnsiString& word, LANGID lang, bool strip) {
    AnsiString out = word;
    for (char& c : out) {
        if (c == 12) c = '-';
        else if (IsApostropheChar(static_cast<Byte>(c), lang)) c = '\'';
    }
    // Words of one or two characters keep their ending, so "'s" is not emptied. A final apostrophe
    // goes in both languages ("dogs'" gives "dogs"), although the Dutch list does not hold it;
    // otherwise one listed ending goes ("dog's" gives "dog").
    if (strip && HasEndings(lang) && out.size() > 2) {
        if (out.back() == '\'') {
            out.pop_back();
        } else {
            for (std::string_view ending : EndingsOf(lang)) {
                if (EndsWithNoCase(lang, out, ending)) {
                    out.resize(out.size() - ending.size());
                    break;
                }
            }
        }
    }
    // English (9) and French (12) words are stored with their ligatures spelt out, so "œuvre" and
    // "oeuvre" are one entry.
    const unsigned primary = lang & 0x3FF;
    if (primary == 9 || primary == 12) out = ExpandLigatures(out, lang);
    return out;
}

// Nothing is read from disk here; the descriptor and lexicons are loaded at the first check. The
// ignore list exists from the start because SearchLexicons uses it without testing the pointer.
TSpellchecker::TSpellchecker(const AnsiString& descriptorPath) : DescriptorPath(descriptorPath) {
    ignoreAll_ = std::make_unique<TSpellcheckLexicon>();
}

// The lexicons are given back before the descriptor is written, and the descriptor is written only
// when something in it changed.
TSpellchecker::~TSpellchecker() {
    UnloadLexicons();
    if (DescriptorChanged) SaveDescriptor();
}

// The result keeps its final slash, so a file name can be appended directly. A path without a
// slash gives an empty folder, which makes the names relative to the current directory.
AnsiString TSpellchecker::Folder() const {
    const std::size_t at = DescriptorPath.find_last_of('/');
    return at == AnsiString::npos ? AnsiString() : DescriptorPath.substr(0, at + 1);
}

// Reads the descriptor first and the user's side over it, so the order of the steps matters. It
// fails when the file is missing or names no language, and DescriptorLoaded then stays false,
// though the fields read so far have already changed.
bool TSpellchecker::LoadDescriptor() {
    DescriptorLoaded = false;
    if (!FileExists(DescriptorPath)) return false;
    TIniFile ini(DescriptorPath, TIniFile::ModeRead);
    ini.OpenKey("General");
    Language = static_cast<LANGID>(ini.ReadInteger("Language", 0, 0xFFFF, 0));
    UsesHunspell = SameTextNoCase(ini.ReadString("Engine", ""), "hunspell");
    Utf = ini.ReadInteger("UTF", 0, 1, 1) != 0;
    CollectsWords = ini.ReadBool("ZarizArazCollectsWords", true);
    ReadLexiconList(ini, "Fixed Lexicons", Folder(), FixedLexicons);
    // The program's own English and French lexicons join when all their
    // files are installed.
    std::vector<AnsiString> defaults;
    // US English, British English and French of France each have their set. The French literal is
    // split in two because the "a" after \xE7 would otherwise be read as a further hexadecimal
    // digit.
    if (Language == 1033) defaults = {"english.zlx", "us.zlx"};
    else if (Language == 2057) defaults = {"english.zlx", "uk.zlx"};
    else if (Language == 1036) defaults = {"fran\xE7" "ais.zlx"};
    // All or nothing: with "english.zlx" present but "us.zlx" missing, neither is added. A lexicon
    // the descriptor already names is not listed a second time.
    if (!defaults.empty() &&
        std::all_of(defaults.begin(), defaults.end(), [&](const AnsiString& n) { return FileExists(Folder() + n); })) {
        for (const AnsiString& n : defaults) {
            if (std::find(FixedLexicons.begin(), FixedLexicons.end(), Folder() + n) == FixedLexicons.end())
                FixedLexicons.push_back(Folder() + n);
        }
    }
    ReadLexiconList(ini, "Editable Lexicons", Folder(), EditableLexicons);
    Removed = false;
    if (!UserPartPath.empty() && FileExists(UserPartPath)) {
        // The user's side of an installed spellchecker: its own list of
        // user dictionaries replaces the descriptor's.
        TIniFile user(UserPartPath, TIniFile::ModeRead);
        user.OpenKey("General");
        Removed = user.ReadBool("Removed", false);
        // The value just read from the descriptor serves as the default, so a user's file that is
        // silent on the setting leaves it alone.
        CollectsWords = user.ReadBool("ZarizArazCollectsWords", CollectsWords);
        // The user's list replaces the descriptor's even when it is empty. Its files lie beside
        // the user's file, hence LexiconFolder and not Folder.
        ReadLexiconList(user, "Editable Lexicons", LexiconFolder(), EditableLexicons);
    }
    // Language 0 means that none was given. Without one there are no word characters, case rules
    // or code page to judge words by.
    if (Language == 0) return false;
    WordChars = WordCharsFor(Language);
    collatedWordChars_.clear();
    DescriptorLoaded = true;
    DescriptorChanged = false;
    return true;
}

// Returns the error text, empty on success. With a user path set, only the user's side is written
// and the descriptor is left untouched; otherwise the whole descriptor is. After a failure
// DescriptorChanged stays set, so the destructor tries once more.
AnsiString TSpellchecker::SaveDescriptor() {
    if (!UserPartPath.empty()) {
        // The user's folder is made on the first write of the user's side.
        const std::size_t slash = UserPartPath.find_last_of('/');
        if (slash != AnsiString::npos && !FolderExists(UserPartPath.substr(0, slash)))
            ForceDirectories(UserPartPath.substr(0, slash));
        TIniFile user(UserPartPath, TIniFile::ModeWrite);
        user.OpenKey("General");
        if (Removed) user.WriteBool("Removed", true);
        user.WriteBool("ZarizArazCollectsWords", CollectsWords);
        WriteLexiconList(user, "Editable Lexicons", EditableLexicons);
        const AnsiString error = user.Save();
        if (error.empty()) DescriptorChanged = false;
        return error;
    }
    TIniFile ini(DescriptorPath, TIniFile::ModeWrite);
    ini.OpenKey("General");
    ini.WriteInteger("Language", Language);
    // The engine, UTF and word collecting are written only when they differ from the defaults
    // LoadDescriptor assumes. A change to a default there must be matched here.
    if (UsesHunspell) ini.WriteString("Engine", "hunspell");
    if (!Utf) ini.WriteInteger("UTF", 0);
    if (!CollectsWords) ini.WriteBool("ZarizArazCollectsWords", false);
    WriteLexiconList(ini, "Fixed Lexicons", FixedLexicons);
    WriteLexiconList(ini, "Editable Lexicons", EditableLexicons);
    const AnsiString error = ini.Save();
    if (error.empty()) DescriptorChanged = false;
    return error;
}

// Fails as a whole only when the descriptor or the Hunspell engine cannot be had. A single lexicon
// that does not load is noted in LoadErrors and FailedLexicons, and checking goes on with the
// others.
bool TSpellchecker::LoadLexicons() {
    UnloadLexicons();
    LoadErrors.clear();
    FailedLexicons.clear();
    if (!DescriptorLoaded && !LoadDescriptor()) return false;
    if (UsesHunspell) {
        if (!HunspellAvailable()) {
            LoadErrors.push_back(HunspellMissingMessage());
            return false;
        }
        // The engine is opened on one .dic file, so a list of none or several gives it nothing
        // definite to open.
        if (FixedLexicons.size() != 1) {
            LoadErrors.push_back("A Hunspell spellchecker names exactly one dictionary.");
            return false;
        }
        const AnsiString& dic = FixedLexicons[0];
        // The affix file is expected beside the dictionary under the same name: "en_GB.dic" goes
        // with "en_GB.aff".
        const AnsiString aff = dic.substr(0, dic.find_last_of('.')) + ".aff";
        hunspell_ = THunspellEngine::Open(aff, dic);
        if (!hunspell_) {
            LoadErrors.push_back(Format("Error loading spellcheck dictionary \"%s\".", dic));
            return false;
        }
    }
    // Set once the engine stands, whatever happens to the lexicons below. The earlier returns
    // leave it false, so the next check tries to load again.
    ready_ = true;
    // Lexicons go into the search list last one first, fixed ones before editable ones.
    // SearchLexicons stops at the first that accepts a word, so this order also decides whose
    // suggestions are gathered first.
    for (auto it = FixedLexicons.rbegin(); it != FixedLexicons.rend(); ++it) {
        AnsiString error;
        if (TSpellcheckLexicon* lex = AcquireLexicon(*it, Language, UsesHunspell, false, error)) {
            search_.push_back(lex);
        } else {
            LoadErrors.push_back(Format("Error loading spellcheck dictionary \"%s\".", *it));
            FailedLexicons.push_back(TFailedLexicon{*it, false});
        }
    }
    // The list runs parallel to EditableLexicons: the same index means the same dictionary, and
    // null marks one that did not load. Methods that take a dictionary index depend on this.
    editable_.assign(EditableLexicons.size(), nullptr);
    for (std::size_t k = EditableLexicons.size(); k-- > 0;) {
        AnsiString error;
        if (TSpellcheckLexicon* lex = AcquireLexicon(EditableLexicons[k], Language, false, true, error)) {
            search_.push_back(lex);
            editable_[k] = lex;
            // Entries of several words widen the context window, so it has to be fed from each
            // user dictionary as it is loaded.
            for (const AnsiString& w : lex->Words()) UpdateContextWindow(w);
        } else {
            LoadErrors.push_back(Format("Error loading spellcheck dictionary \"%s\".", EditableLexicons[k]));
            FailedLexicons.push_back(TFailedLexicon{EditableLexicons[k], true});
        }
    }
    ignoreAll_->SortLanguage = Language;
    return true;
}

// Each lexicon is released once, through the search list; the editable list holds the same
// pointers and is merely emptied. The ignored words and the change-all pairs are kept.
void TSpellchecker::UnloadLexicons() {
    for (TSpellcheckLexicon* lex : search_) {
        if (!ReleaseSharedLexicon(lex)) LoadErrors.push_back(Format("Error writing file \"%s\".", lex->Path));
    }
    search_.clear();
    editable_.clear();
    hunspell_.reset();
    ClearCaches();
    ready_ = false;
}

// These are verdicts derived from the lexicons, so they have to go whenever a lexicon or its words
// change. Otherwise a word removed from a dictionary would still pass.
void TSpellchecker::ClearCaches() {
    for (auto& list : cache_) list.clear();
    compounds_.clear();
    preferredCase_.clear();
}

// Finds the capitals in which a word is best written, remembered under its lower-case form. A word
// whose spelling is not known gets the form with the fewest capitals met so far: after "ACME" and
// then "Acme", both give "Acme".
AnsiString TSpellchecker::GetPreferredCase(const AnsiString& word) {
    if (word.empty()) return word;
    const AnsiString lower = LowerText(Language, word);
    const auto capitals = [&](const AnsiString& s) {
        return std::count_if(s.begin(), s.end(), [&](char c) {
            return LexiconLowerByte(Language, static_cast<Byte>(c)) != static_cast<Byte>(c);
        });
    };
    if (auto found = preferredCase_.find(lower); found != preferredCase_.end()) {
        TPreferredCase& known = found->second;
        // A form confirmed by a dictionary is final. Otherwise the newcomer wins with as many
        // capitals or fewer, so of two equals the later one is kept.
        if (!known.Known && capitals(word) <= capitals(known.Form)) known.Form = word;
        return known.Form;
    }
    TPreferredCase entry{word, false};
    // When the lower-case form passes, the capitals were those of a sentence start or a heading,
    // and lower case is the spelling.
    if (CheckWord(lower, true, nullptr, Language) == svCorrect) {
        entry = {lower, true};
    } else if (UsesHunspell) {
        // A Hunspell dictionary accepts a word it holds with capitals in
        // those capitals and all in capitals only (the options that let
        // such words pass put aside): the capitalised form, or the word as
        // it stands when not all in capitals, is its spelling when it
        // passes, and a word that does not pass in capitals is none of its
        // words. Only for the rest are its suggestions made, slowly; their
        // first one, in other capitals, is its spelling ("McDonald",
        // "iPhone").
        AnsiString capitalised = lower;
        capitalised[0] = static_cast<char>(LexiconUpperByte(Language, static_cast<Byte>(capitalised[0])));
        AnsiString upper = lower;
        for (char& c : upper) c = static_cast<char>(LexiconUpperByte(Language, static_cast<Byte>(c)));
        // CheckWord reads Options directly, so they are changed for the length of this branch and
        // put back at its end. A return added in between would leave the user's options switched
        // off.
        const Word saved = Options;
        Options = static_cast<Word>(saved & ~(soIgnoreCapitalised | soIgnoreAllCapitals | soIgnoreWithDigits |
                                              soIgnoreMixedCase));
        const auto passes = [&](const AnsiString& form) {
            return form != lower && CheckWord(form, true, nullptr, Language) == svCorrect;
        };
        std::vector<AnsiString> suggestions;
        if (passes(capitalised)) {
            entry = {capitalised, true};
        } else if (word != upper && passes(word)) {
            entry = {word, true};
        } else if (passes(upper) && CheckWord(lower, true, &suggestions, Language) != svCorrect &&
                   !suggestions.empty() && LowerText(Language, suggestions.front()) == lower) {
            entry = {suggestions.front(), true};
        }
        Options = saved;
    } else if (const std::vector<AnsiString> forms = CaseForms(lower); !forms.empty()) {
        // Its lexicon entry has capitals (the first suggestion it would
        // get, found without making the others).
        entry = {forms.front(), true};
    }
    // Entered after the check, which may load the lexicons and so empty
    // the caches.
    preferredCase_[lower] = entry;
    return entry.Form;
}

// True when the whole text is correct, when correct parts leave suggestions other than the
// compound itself, or when two or more parts are misspelt and the text does not end in a full
// stop. The verdict is remembered by text; texts under three characters are simply checked.
bool TSpellchecker::IsAcceptableCompound(const AnsiString& text, LANGID lang, bool forced) {
    if (text.size() < 3) return CheckWord(text, true, nullptr, lang) == svCorrect;
    if (const auto known = compounds_.find(text); known != compounds_.end()) return known->second;
    // This answer is returned before anything is remembered, so a later call that is not forced
    // still makes the full judgement.
    if (forced && UsesHunspell) return false;
    // The whole text, judged without the options that let words pass; its
    // suggestions (slow to make) only when they decide.
    std::vector<AnsiString> suggestions;
    const Word saved = Options;
    const auto judgeWhole = [&](std::vector<AnsiString>* out) {
        // The options are masked for this one call and restored straight after, so the check of
        // the parts below runs with the user's own. The word cache is neither read nor filled,
        // since it holds verdicts reached under those.
        Options &= static_cast<Word>(~(soIgnoreCapitalised | soIgnoreAllCapitals | soIgnoreWithDigits |
                                       soIgnoreMixedCase | soCheckCapitalisation));
        const Byte verdict = CheckWord(text, false, out, lang);
        Options = saved;
        return verdict;
    };
    const Byte whole = judgeWhole(nullptr);
    const auto isHyphen = [](char c) { return c == '-' || c == 12; };
    // Starts with one empty part, and each hyphen opens another: "up-to-date" gives three. A
    // hyphen at either end or a double one leaves an empty part, which the count below skips.
    std::vector<AnsiString> parts(1);
    for (const char c : text) {
        if (isHyphen(c)) parts.emplace_back();
        else parts.back() += c;
    }
    Integer misspelt = 0;
    for (const AnsiString& part : parts)
        if (!part.empty() && CheckWord(part, true, nullptr, lang) != svCorrect) ++misspelt;
    const unsigned primary = lang & 0x3FF;
    bool acceptable = whole == svCorrect;
    // Reached when each part is correct but the whole is not. French compounds and English ones in
    // "-like" skip the test of suggestions and so are not accepted here.
    if (!acceptable && misspelt == 0) {
        AnsiString upper;
        for (const char c : text) upper += static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(c)));
        const bool likeWord = primary == 9 && upper.size() >= 6 && upper.ends_with("-LIKE");
        if (!likeWord && primary != 12) {
            judgeWhole(&suggestions);
            // The compound's own spelling is no correction of it.
            AnsiString solid;
            for (const char c : text)
                if (!isHyphen(c)) solid += c;
            const auto own = std::find(suggestions.begin(), suggestions.end(), solid);
            // In English, "wellbeing" offered for "well-being" is merely the same word closed up
            // and is dropped. Failing that, and in other languages, suggestions that differ from
            // the text only in case or in what stands at the hyphen are dropped, such as "ice
            // cream" for "ice-cream".
            if (primary == 9 && own != suggestions.end()) {
                suggestions.erase(own);
            } else {
                std::erase_if(suggestions, [&](const AnsiString& s) {
                    if (s.size() != text.size()) return false;
                    for (std::size_t k = 0; k < s.size(); ++k) {
                        // At a hyphen the text's own character is compared with itself, so
                        // whatever the suggestion has in that place counts as equal.
                        const char c = isHyphen(text[k]) ? text[k] : s[k];
                        if (LexiconUpperByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(upper[k])) return false;
                    }
                    return true;
                });
            }
            acceptable = !suggestions.empty();
        }
    }
    // With neither half known, "abx-cdq" is accepted, but "abx-cdq." with a full stop is not. One
    // misspelt part alone is not enough.
    if (!acceptable && text.back() != '.') acceptable = misspelt >= 2;
    compounds_[text] = acceptable;
    return acceptable;
}

// The cache is split by first byte into sorted lists, which the binary search depends on. The word
// must not be empty; CheckWord has returned on empty words before it comes here.
bool TSpellchecker::InCache(const AnsiString& word) const {
    const auto& list = cache_[static_cast<Byte>(word[0])];
    return std::binary_search(list.begin(), list.end(), word);
}

// Inserts at the sorted place and skips a word already there, keeping the order InCache needs.
void TSpellchecker::AddToCache(const AnsiString& word) {
    auto& list = cache_[static_cast<Byte>(word[0])];
    const auto at = std::lower_bound(list.begin(), list.end(), word);
    if (at == list.end() || *at != word) list.insert(at, word);
}

// "New York City" has two spaces and so asks for a window of at least 2. Words without spaces do
// not change it.
void TSpellchecker::UpdateContextWindow(const AnsiString& word) {
    const auto spaces = static_cast<Integer>(std::count(word.begin(), word.end(), ' '));
    ContextWindow = std::min(MaxContextWindow, std::max(ContextWindow, spaces));
}

// A dictionary in UTF-8 needs the word converted from the language's code page by way of wide
// text; otherwise the bytes go as they are. Without an engine no word is accepted.
bool TSpellchecker::HunspellSpell(const AnsiString& word) const {
    if (!hunspell_) return false;
    return hunspell_->Spell(Utf ? WideToUtf8(AnsiToWideCP(word, static_cast<int>(CodePageOf(Language)))) : word);
}

// Adds to the list without clearing it. What is already there stays in front, the engine's order
// is kept, and a text already listed is not repeated.
void TSpellchecker::HunspellSuggest(const AnsiString& word, std::vector<AnsiString>& out) const {
    if (!hunspell_) return;
    const int cp = static_cast<int>(CodePageOf(Language));
    for (const AnsiString& s : hunspell_->Suggest(Utf ? WideToUtf8(AnsiToWideCP(word, cp)) : word)) {
        AnsiString text = Utf ? WideToAnsiCP(Utf8ToWide(s), cp) : s;
        // A suggestion the code page cannot hold is no use to the text.
        if (Utf && AnsiToWideCP(text, cp) != Utf8ToWide(s)) continue;
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
    }
}

// Gathers the characters to try when suggestions are built: those of the lexicons and of the
// Hunspell engine, plus apostrophe, hyphen and full stop. The result has each byte once, in
// ascending order, letters in lower case and no space.
AnsiString TSpellchecker::SuggestionAlphabet() const {
    const LANGID lang = Language;
    const auto isLetter = [&](Byte b) { return LexiconUpperByte(lang, b) != LexiconLowerByte(lang, b); };
    std::array<bool, 256> seen{};
    const auto take = [&](std::string_view chars) {
        for (const char c : chars) {
            const auto b = static_cast<Byte>(c);
            // Letters go in lower case: each candidate takes the case of the
            // letters around it.
            if (b >= 0x20) seen[LexiconLowerByte(lang, b)] = true;
        }
    };
    for (const TSpellcheckLexicon* lex : search_) {
        // The placeholder stands for the Hunspell dictionary, whose characters come from the
        // engine below.
        if (!lex->HunspellPlaceholder) take(lex->Alphabet());
    }
    if (hunspell_) {
        const AnsiString& tried = hunspell_->TryCharacters();
        if (!Utf) {
            take(tried);
        } else {
            // Only the characters the language's code page holds.
            const int cp = static_cast<int>(CodePageOf(lang));
            for (const WideChar w : Utf8ToWide(tried)) {
                const AnsiString one = WideToAnsiCP(WideString(1, w), cp);
                if (one.size() == 1 && AnsiToWideCP(one, cp) == WideString(1, w)) take(one);
            }
        }
    }
    // Without any letters listed (a dictionary without a TRY line), the
    // letters of the language.
    bool letters = false;
    // Digits or signs alone do not count: as long as no real letter was found, the alphabet is
    // filled from the language.
    for (int c = 0; c < 256 && !letters; ++c) letters = seen[c] && isLetter(static_cast<Byte>(c));
    if (!letters) {
        take("abcdefghijklmnopqrstuvwxyz");
        for (const char c : WordChars) {
            if (static_cast<Byte>(c) >= 0xC0) take(std::string_view(&c, 1));
        }
    }
    take("'-.");
    // A space is tried by the word splits.
    seen[' '] = false;
    AnsiString out;
    for (int c = 0; c < 256; ++c)
        if (seen[c]) out += static_cast<char>(c);
    return out;
}

// Asks the lexicons in search order and stops at the first that accepts the word. Those that do
// not accept it may add corrections on the way, so the suggestions have meaning only when the
// result is false. The ignored words come last and give no suggestions.
bool TSpellchecker::SearchLexicons(const AnsiString& word, std::vector<AnsiString>* suggestions) {
    const bool capitalisation = (Options & soCheckCapitalisation) != 0;
    for (TSpellcheckLexicon* lex : search_) {
        // One entry of the list stands for the Hunspell dictionary, so the engine is asked at that
        // dictionary's place in the order.
        if (lex->HunspellPlaceholder) {
            if (HunspellSpell(word)) return true;
            continue;
        }
        if (lex->Find(word, capitalisation, suggestions) == TSpellcheckLexicon::TFind::Accepted) return true;
    }
    return ignoreAll_->Find(word, capitalisation, nullptr) == TSpellcheckLexicon::TFind::Accepted;
}

namespace {

// The replacement the language's autocorrect list has for a misspelt word
// (a pair with formatting marks in it excepted), in the word's code page
// and case; empty when it has none.
AnsiString AutocorrectReplacementOf(LANGID lang, const AnsiString& word) {
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(lang);
    const Integer at = options.FindReplacement(word);
    if (at < 0) return {};
    const TReplaceText_Pair pair = options.GetPair(at);
    // A pair is passed over when the case of its wrong side does not suit the word.
    if (!IsCaseCompatible(lang, pair.Wrong, word) || pair.Right.find(L'^') != WideString::npos) return {};
    const int cp = static_cast<int>(CodePageOf(lang));
    AnsiString right = WideToAnsiCP(pair.Right, cp);
    // The replacement is converted back and compared, because a character the code page lacks
    // would otherwise be offered as a substitute.
    if (right.empty() || AnsiToWideCP(right, cp) != pair.Right) return {};
    const auto upper = [&](char& c) { c = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(c))); };
    const std::string_view first = std::string_view(word).substr(0, 1);
    // A pair whose right side is "the" is offered as "THE" for "TEH" and as "The" for "Teh".
    // HasLetters is asked as well because text without letters also counts as all upper case.
    if (HasLetters(lang, word) && AllUpperCase(lang, word)) {
        for (char& c : right) upper(c);
    } else if (HasLetters(lang, first) && AllUpperCase(lang, first)) {
        upper(right[0]);
    }
    // A replacement that comes out equal to the word itself would be no correction.
    return right == word ? AnsiString() : right;
}

// Whether the language's autocorrect exception lists hold the word, as
// they hold abbreviations with their full stops ("approx."); an entry with
// another separator in it ("a/c") is no word.
bool IsListedAbbreviation(LANGID lang, const AnsiString& word) {
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(lang);
    const WideString wide = AnsiToWideCP(word, static_cast<int>(CodePageOf(lang)));
    const auto plain = [](const WideString& entry) {
        return std::all_of(entry.begin(), entry.end(), [](WideChar c) {
            // Characters from 0x80 up are taken as letters without a test. That comparison has to
            // come first, since isalnum is defined only for values that fit an unsigned char.
            return c >= 0x80 || c == L'.' || c == L'\'' || std::isalnum(static_cast<unsigned char>(c));
        });
    };
    for (const std::vector<WideString>* list : {&options.CapitalExceptions(), &options.OtherExceptions()}) {
        for (const WideString& entry : *list)
            if (MatchesListWord(entry, wide, lang) && plain(entry)) return true;
    }
    return false;
}

}  // namespace

// Judges a normalised word in a fixed order: change-all pairs, words a user dictionary forbids,
// the lexicons, then spelling variants, listed abbreviations and Roman numerals. The first that
// applies decides, and suggestions are made only when everything has failed. Option rules and
// clitic endings belong to CheckWord.
Byte TSpellchecker::LookupWord(const AnsiString& word, std::vector<AnsiString>* suggestions, LANGID lang) {
    if (suggestions != nullptr) suggestions->clear();
    // The comparison is exact, capitals included, and comes before the lexicons, so even a
    // correctly spelt word can be set to be changed.
    for (const auto& [from, to] : changeAll_) {
        if (from == word) {
            if (suggestions != nullptr) suggestions->push_back(to);
            return svChangeAll;
        }
    }
    // A user dictionary's "-word" line makes the word wrong whatever the
    // other lexicons say.
    for (auto it = search_.rbegin(); it != search_.rend(); ++it) {
        const TSpellcheckLexicon& lex = **it;
        // Only word lists hold such lines; the other kinds of lexicon are passed over.
        if (lex.Kind != TSpellcheckLexicon::KindWordList) continue;
        // Both forms are wrong: with the line "-foo" in the dictionary, "foo" fails, and so does
        // "-foo" when it is typed with its hyphen.
        if ((word.size() > 1 && word[0] == '-' && lex.HasExactWord(word)) || lex.HasExactWord("-" + word)) {
            if (suggestions != nullptr) {
                // Offered the other words it may be, never itself.
                GenerateSuggestions(word, {}, {}, *suggestions);
                const AnsiString plain = LowerText(Language, word[0] == '-' ? std::string_view(word).substr(1) : word);
                std::erase_if(*suggestions, [&](const AnsiString& s) {
                    const AnsiString lower = LowerText(Language, s);
                    return lower == plain || lower == "-" + plain;
                });
            }
            return svMisspelt;
        }
    }
    // Gathered while the lexicons are searched and handed to GenerateSuggestions at the end, so
    // the search need not be repeated for them.
    std::vector<AnsiString> corrections;
    bool found = SearchLexicons(word, &corrections);
    if (!found && lang == 2055 && word.find("ss") != AnsiString::npos) {
        // Swiss German spells the sharp s as "ss".
        AnsiString variant = word;
        std::size_t at = variant.find("ss");
        // Each "ss" is replaced in turn, so "Grossstrasse" is also looked up as "Großstraße". A
        // word that starts with "ss" is left as it is, as no German word begins with a sharp s.
        while (at != AnsiString::npos && at > 0) {
            variant.replace(at, 2, "\xDF");
            at = variant.find("ss");
        }
        if (variant != word) found = SearchLexicons(variant, nullptr);
    }
    // In a heading, "McDONALD" keeps the small letter of its prefix. When the rest is all
    // capitals, the word is looked up again as "McDonald". Words of four characters or fewer are
    // not tried.
    for (const char* prefix : {"Mc", "Mac"}) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (found || word.size() <= 4 || word.compare(0, n, prefix) != 0) continue;
        const AnsiString rest = word.substr(n);
        if (rest.empty() || !AllUpperCase(Language, rest)) continue;
        AnsiString variant = prefix + rest.substr(0, 1) + LowerText(Language, std::string_view(rest).substr(1));
        found = SearchLexicons(variant, nullptr);
    }
    if (!found) found = IsListedAbbreviation(Language, word);
    if (found) return svCorrect;
    // Only capitals make a Roman numeral, and its value may be at most 2500: "MMD" passes, "MMDC"
    // does not. The letters are tested first, so the conversion sees nothing but numeral letters.
    const bool roman = !word.empty() && word.find_first_not_of("CDILMVX") == AnsiString::npos;
    if ((roman && RomanToInt(word, 2501) <= 2500) || word == "&") return svCorrect;
    if (suggestions != nullptr) {
        // What autocorrect would have put for it comes first.
        GenerateSuggestions(word, AutocorrectReplacementOf(Language, word), corrections, *suggestions);
    }
    return svMisspelt;
}

// The entry point for a word as typed: it normalises the word, applies the cache and the option
// rules, looks it up, and then tries the word without its clitic ending by calling itself on the
// stem. Suggestions come back with the ending, ligatures and apostrophe that were typed.
Byte TSpellchecker::CheckWord(const AnsiString& typed, bool useCache, std::vector<AnsiString>* suggestions,
                              LANGID lang) {
    if (suggestions != nullptr) suggestions->clear();
    if (typed.empty()) return svCorrect;
    // When the lexicons cannot be loaded, words pass as correct; otherwise the whole text would be
    // marked.
    if (!ready_ && !LoadLexicons()) return svCorrect;
    AnsiString word = typed;
    char apostrophe = '\'';
    // Running from the end, the loop is left with the word's first typed apostrophe. It is put
    // back into the suggestions at the end, so a curly apostrophe stays curly.
    for (std::size_t i = word.size(); i-- > 0;) {
        if (word[i] == 12) {
            word[i] = '-';
        } else if (IsApostropheChar(static_cast<Byte>(word[i]), lang)) {
            apostrophe = word[i];
            word[i] = '\'';
        }
    }
    const unsigned primary = lang & 0x3FF;
    bool ligatures = false;
    if (primary == 9 || primary == 12) {
        const AnsiString expanded = ExpandLigatures(word, lang);
        ligatures = expanded != word;
        word = expanded;
    }
    // Asked after normalisation, so the spellings with a straight and a curly apostrophe share one
    // entry.
    if (useCache && InCache(word)) return svCorrect;

    const auto isUpper = [&](char c) {
        const auto b = static_cast<Byte>(c);
        return LexiconLowerByte(Language, b) != b;
    };
    const auto isLower = [&](char c) {
        const auto b = static_cast<Byte>(c);
        return LexiconUpperByte(Language, b) != b;
    };
    const bool anyLower = std::any_of(word.begin(), word.end(), isLower);
    const auto uppers = std::count_if(word.begin(), word.end(), isUpper);
    // A word let through by one of these rules returns before the cache is touched and is not
    // entered under its own spelling.
    if ((Options & soIgnoreCapitalised) && isUpper(word[0])) return svCorrect;
    if ((Options & soIgnoreAllCapitals) && uppers > 0 && !anyLower) return svCorrect;
    // Numbers, dates and ranges such as "3.14" or "12-05" are no words and pass whatever the
    // options say.
    if (word.find_first_not_of("0123456789-.") == AnsiString::npos) return svCorrect;
    if ((Options & soIgnoreWithDigits) && word.find_first_of("0123456789") != AnsiString::npos) return svCorrect;
    // Mixed case means a capital beyond an initial one: "iPhone" and "McDonald" qualify, "London"
    // does not.
    if ((Options & soIgnoreMixedCase) && uppers > 0 && anyLower && (!isUpper(word[0]) || uppers > 1))
        return svCorrect;

    Byte verdict = LookupWord(word, suggestions, lang);
    if (verdict != svCorrect && HasEndings(lang)) {
        // A lone "o'" is not split, or it would be accepted on the strength of the single letter
        // "o".
        const bool oApostrophe = word.back() == '\'' && word.size() == 2 &&
                                 LexiconUpperByte(Language, static_cast<Byte>(word[0])) == 'O';
        if (!oApostrophe) {
            for (std::string_view ending : EndingsOf(lang)) {
                if (!EndsWithNoCase(Language, word, ending)) continue;
                const AnsiString typedEnding = word.substr(word.size() - ending.size());
                const AnsiString stem = word.substr(0, word.size() - ending.size());
                // The call clears the suggestions made for the whole word, so from here on they
                // are those of the stem and need the ending added again. With a correct stem the
                // list is left empty.
                const Byte stemVerdict = CheckWord(stem, useCache, suggestions, lang);
                const std::string_view letters = std::string_view(typedEnding).substr(1);
                if (stemVerdict == svCorrect) {
                    verdict = svCorrect;
                    // A capital ending on a stem not in capitals is an error of its own: "dog'S"
                    // is marked and "dog's" suggested, while "DOG'S" passes. A bare apostrophe has
                    // no letters and is not tested.
                    if (!letters.empty() && !AllUpperCase(Language, stem) && AllUpperCase(Language, letters)) {
                        verdict = svMisspelt;
                        if (suggestions != nullptr)
                            suggestions->insert(suggestions->begin(),
                                                stem + apostrophe + LowerText(Language, letters));
                    }
                } else {
                    // The stem's verdict carries over, change-all included: with "colour" set to
                    // become "color", an unlisted "colour's" comes back as svChangeAll with
                    // "color's".
                    verdict = stemVerdict;
                    if (suggestions != nullptr) {
                        for (AnsiString& s : *suggestions) {
                            // A capital ending goes in small letters onto a suggestion that is not
                            // in capitals itself, which avoids forms such as "the'S".
                            const bool lower = HasLetters(Language, letters) && AllUpperCase(Language, letters) &&
                                               !AllUpperCase(Language, s);
                            s += lower ? LowerText(Language, typedEnding) : typedEnding;
                        }
                    }
                }
                break;
            }
        }
    }
    if (verdict == svCorrect) {
        // Only correct words are remembered. A misspelt one is judged afresh each time, which also
        // makes its suggestions when they are wanted.
        if (useCache) AddToCache(word);
    } else if (suggestions != nullptr) {
        if (ligatures || primary == 12) {
            // The ligatures come back as the word was typed.
            for (AnsiString& s : *suggestions) {
                for (auto [pair, lig] : {std::pair<const char*, char>{"oe", '\x9C'}, {"ae", '\xE6'}, {"OE", '\x8C'},
                                         {"AE", '\xC6'}, {"Oe", '\x8C'}, {"Ae", '\xC6'}}) {
                    // A ligature returns only when the typed word held that same one: "œuvrre" is
                    // looked up as "oeuvrre", and its suggestion "oeuvre" is handed back as
                    // "œuvre".
                    if (typed.find(lig) == AnsiString::npos) continue;
                    for (std::size_t at = s.find(pair); at != AnsiString::npos; at = s.find(pair, at + 1))
                        s.replace(at, 2, 1, lig);
                }
            }
        }
        for (AnsiString& s : *suggestions) std::replace(s.begin(), s.end(), '\'', apostrophe);
    }
    return verdict;
}

// The word is stored without its clitic ending, so ignoring "Foobar's" also ignores "Foobar".
// Clearing the modified mark keeps the list from counting as unsaved; it lives in memory only and
// is not among the lexicons that are released.
void TSpellchecker::IgnoreAll(const AnsiString& word) {
    ignoreAll_->SortLanguage = Language;
    ignoreAll_->AddWord(NormalizeWordForDictionary(word, Language, true));
    ignoreAll_->Modified = false;
}

bool TSpellchecker::HasIgnoredWords() const { return !ignoreAll_->Words().empty(); }

void TSpellchecker::ClearIgnoredWords() {
    ignoreAll_ = std::make_unique<TSpellcheckLexicon>();
    ignoreAll_->SortLanguage = Language;
    // Words that passed because they were ignored may sit in the cache and would go on passing.
    ClearCaches();
}

// Looks the text up just as it stands, without the normalisation, option rules and endings of
// CheckWord. The change-all pairs are searched here as well because LookupWord, given no
// suggestion list, has no way to return the replacement.
Byte TSpellchecker::LookupEntry(const AnsiString& text, AnsiString* replacement) {
    if (text.empty()) return svCorrect;
    if (!ready_ && !LoadLexicons()) return svCorrect;
    for (const auto& [from, to] : changeAll_) {
        if (from != text) continue;
        if (replacement != nullptr) *replacement = to;
        return svChangeAll;
    }
    return LookupWord(text, nullptr, Language);
}

// There is one pair for each word: a second call for the same word changes the replacement instead
// of adding a pair that would never be reached.
void TSpellchecker::ChangeAll(const AnsiString& word, const AnsiString& replacement) {
    for (auto& entry : changeAll_) {
        if (entry.first == word) {
            entry.second = replacement;
            return;
        }
    }
    changeAll_.emplace_back(word, replacement);
}

void TSpellchecker::ClearChangeAll() { changeAll_.clear(); }

// User dictionaries lie beside the user's file when there is one, otherwise beside the descriptor.
// The final slash is kept, as in Folder.
AnsiString TSpellchecker::LexiconFolder() const {
    if (UserPartPath.empty()) return Folder();
    const std::size_t at = UserPartPath.find_last_of('/');
    return at == AnsiString::npos ? AnsiString() : UserPartPath.substr(0, at + 1);
}

namespace {

// The path with its extension replaced by ".cache".
AnsiString WithCacheExtension(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash: "/a.b/words" becomes
    // "/a.b/words.cache" and not "/a.cache".
    const std::size_t end = dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash) ? dot : path.size();
    return path.substr(0, end) + ".cache";
}

}  // namespace

// With a user path set, the cache belongs to the user's file, so it can differ from the one
// DescriptorCachePath names.
AnsiString TSpellchecker::CachePath() const {
    return WithCacheExtension(UserPartPath.empty() ? DescriptorPath : UserPartPath);
}

AnsiString TSpellchecker::DescriptorCachePath() const { return WithCacheExtension(DescriptorPath); }

// Takes the first number with no file on disk. The name is not reserved, so two calls give the
// same one until the file exists.
AnsiString TSpellchecker::GetNewUserLexiconName() const {
    for (Integer n = 1;; ++n) {
        const AnsiString path = LexiconFolder() + "My Dictionary " + std::to_string(n) + ".tlx";
        if (!FileExists(path)) return path;
    }
}

// Mode 0 adds a fixed lexicon, other modes an editable one, and mode 2 may also create its file. A
// path already in either list is ignored. The descriptor is only marked as changed; writing it is
// left to SaveDescriptor.
void TSpellchecker::AddLexicon(const AnsiString& path, Integer mode) {
    if (std::find(FixedLexicons.begin(), FixedLexicons.end(), path) != FixedLexicons.end() ||
        std::find(EditableLexicons.begin(), EditableLexicons.end(), path) != EditableLexicons.end())
        return;
    AnsiString error;
    if (mode == 0) {
        FixedLexicons.push_back(path);
        if (ready_) {
            if (TSpellcheckLexicon* lex = AcquireLexicon(path, Language, UsesHunspell, false, error))
                search_.push_back(lex);
        }
    } else {
        EditableLexicons.push_back(path);
        TSpellcheckLexicon* lex = nullptr;
        if (ready_) {
            lex = AcquireLexicon(path, Language, false, true, error);
            if (lex != nullptr) search_.push_back(lex);
        } else if (mode == 2 && !FileExists(path)) {
            // Opening the stream for writing is enough to create an empty file, and the temporary
            // closes it at once.
            std::ofstream(path, std::ios::binary);
        }
        // Entered even when null, because each path in EditableLexicons needs its slot at the same
        // index.
        editable_.push_back(lex);
    }
    ClearCaches();
    DescriptorChanged = true;
}

// Puts an empty word list in the place of a user dictionary that could not be read, so words can
// be added to it again. The slot must still be null; otherwise a lexicon already in use would be
// lost from it.
void TSpellchecker::KeepFailedLexicon(const TFailedLexicon& failed) {
    if (!failed.Editable || !ready_) return;
    const auto at = std::find(EditableLexicons.begin(), EditableLexicons.end(), failed.Path);
    const auto k = static_cast<std::size_t>(at - EditableLexicons.begin());
    if (at == EditableLexicons.end() || k >= editable_.size() || editable_[k] != nullptr) return;
    editable_[k] = AcquireEmptyWordList(failed.Path, Language);
    search_.push_back(editable_[k]);
    ClearCaches();
}

// Drops the failed lexicon from the descriptor. An editable one goes through RemoveUserLexicon,
// which keeps the parallel lists in step; a fixed one never reached the search list, so removing
// its path is enough.
void TSpellchecker::ForgetFailedLexicon(const TFailedLexicon& failed) {
    if (failed.Editable) {
        const auto at = std::find(EditableLexicons.begin(), EditableLexicons.end(), failed.Path);
        if (at != EditableLexicons.end()) RemoveUserLexicon(static_cast<Integer>(at - EditableLexicons.begin()));
        return;
    }
    const auto at = std::find(FixedLexicons.begin(), FixedLexicons.end(), failed.Path);
    if (at == FixedLexicons.end()) return;
    FixedLexicons.erase(at);
    DescriptorChanged = true;
}

// A negative index creates a new user dictionary and adds the word there. Loading comes first, so
// that the new dictionary is opened at once and has a usable slot. False can also mean that the
// word was added in memory but could not be saved.
bool TSpellchecker::AddToUserLexicon(const AnsiString& word, Integer index) {
    if (!ready_ && !LoadLexicons()) return false;
    if (index < 0) {
        AddLexicon(GetNewUserLexiconName(), 2);
        index = static_cast<Integer>(EditableLexicons.size()) - 1;
    }
    if (index >= static_cast<Integer>(editable_.size()) || editable_[index] == nullptr) return false;
    const AnsiString entry = NormalizeWordForDictionary(word, Language, true);
    if (entry.empty()) return false;
    editable_[index]->AddWord(entry);
    UpdateContextWindow(entry);
    // Compounds and preferred capitals may have been judged without the new word, and an entry
    // starting with a hyphen can make a remembered word wrong.
    ClearCaches();
    // Saved at once: a word the user added is not lost when the program
    // ends without releasing its spellcheckers.
    return SaveModifiedWordList(*editable_[index]);
}

void TSpellchecker::RemoveUserLexicon(Integer index) {
    if (index < 0 || index >= static_cast<Integer>(EditableLexicons.size())) return;
    const auto at = static_cast<std::size_t>(index);
    // The slots exist only while the lexicons are loaded; before that there is only the path to
    // remove.
    if (at < editable_.size()) {
        if (TSpellcheckLexicon* lex = editable_[at]) {
            // The lexicon leaves the search list before it is released, so no later search can
            // meet a pointer that is no longer valid.
            search_.erase(std::remove(search_.begin(), search_.end(), lex), search_.end());
            if (!ReleaseSharedLexicon(lex)) LoadErrors.push_back(Format("Error writing file \"%s\".", EditableLexicons[at]));
        }
        editable_.erase(editable_.begin() + index);
    }
    EditableLexicons.erase(EditableLexicons.begin() + index);
    ClearCaches();
    DescriptorChanged = true;
}

// Gives back a copy that the caller may edit and return through SetUserLexiconWords. The list is
// emptied first, so it holds no old words after a failure.
bool TSpellchecker::GetUserLexiconWords(Integer index, std::vector<AnsiString>& words) {
    words.clear();
    if (!ready_ && !LoadLexicons()) return false;
    if (index < 0 || index >= static_cast<Integer>(editable_.size()) || editable_[index] == nullptr) return false;
    words = editable_[index]->Words();
    return true;
}

// Replaces the whole contents of the dictionary rather than merging. The words are joined into the
// text of a word list, one to a line, and loaded as if read from a file; empty ones are skipped.
bool TSpellchecker::SetUserLexiconWords(Integer index, const std::vector<AnsiString>& words) {
    if (!ready_ && !LoadLexicons()) return false;
    if (index < 0 || index >= static_cast<Integer>(editable_.size()) || editable_[index] == nullptr) return false;
    TSpellcheckLexicon& lex = *editable_[index];
    AnsiString text;
    for (const AnsiString& w : words) {
        if (w.empty()) continue;
        text += w + "\r\n";
        UpdateContextWindow(w);
    }
    lex.LoadWordList(text, Language);
    // Set after the load, so that the new contents count as changed when the list is saved below.
    lex.Modified = true;
    ClearCaches();
    return SaveModifiedWordList(lex);
}
