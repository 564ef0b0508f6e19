/*
 * Writes whole numbers as letters, Roman numerals, digits with an ordinal ending, or words in
 * English, German, Spanish and French; it also reads Roman numerals and adapts decimal separators.
 * For words, a language's cardinal function joins table entries in lower case, the English, German
 * and French ordinal functions change the end of that text, and the public functions raise the
 * first letter last. An empty string from a cardinal function means that the number is out of its
 * range, and it passes through the later steps unchanged.
 */
#include "foundation/text/NumberText.h"

#include <string>
#include <cstring>
#include <string_view>

#include "platform/text/Locale.h"

namespace {

// The index is the number itself. Accented letters are single bytes of the Western code page, not
// UTF-8, so the texts must be shown in that code page.
constexpr const char* kGerman[20] = {"null",     "eins",     "zwei",     "drei",         "vier",
                                     "f\xFCnf",  "sechs",    "sieben",   "acht",         "neun",
                                     "zehn",     "elf",      "zw\xF6lf", "dreizehn",     "vierzehn",
                                     "f\xFCnfzehn", "sechzehn", "siebzehn", "achtzehn",  "neunzehn"};
// Indexed by the tens digit less 2, so 20 is entry 0 and 90 is entry 7.
constexpr const char* kGermanTens[8] = {"zwanzig",  "drei\xDFig", "vierzig", "f\xFCnfzig",
                                        "sechzig",  "siebzig",    "achtzig", "neunzig"};

constexpr const char* kEnglish[20] = {"zero",    "one",     "two",       "three",    "four",
                                      "five",    "six",     "seven",     "eight",    "nine",
                                      "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr const char* kEnglishTens[8] = {"twenty", "thirty",  "forty",  "fifty",
                                         "sixty",  "seventy", "eighty", "ninety"};

// Runs up to 29 because Spanish writes the twenties as one word; from 30 on, tens and units are
// joined with "y".
constexpr const char* kSpanish[30] = {
    "cero",         "uno",           "dos",          "tres",        "cuatro",       "cinco",
    "seis",         "siete",         "ocho",         "nueve",       "diez",         "once",
    "doce",         "trece",         "catorce",      "quince",      "diecis\xE9is", "diecisiete",
    "dieciocho",    "diecinueve",    "veinte",       "veintiuno",   "veintid\xF3s", "veintitr\xE9s",
    "veinticuatro", "veinticinco",   "veintis\xE9is", "veintisiete", "veintiocho",  "veintinueve"};
constexpr const char* kSpanishTens[7] = {"treinta", "cuarenta", "cincuenta", "sesenta",
                                         "setenta", "ochenta",  "noventa"};
// Entry 0 only keeps the index equal to the hundreds digit; SpanishCardinal does not look it up.
constexpr const char* kSpanishHundreds[10] = {"",           "ciento",     "doscientos", "trescientos",
                                              "cuatrocientos", "quinientos", "seiscientos", "setecientos",
                                              "ochocientos", "novecientos"};

constexpr const char* kFrench[20] = {"z\xE9ro",  "un",     "deux",   "trois",    "quatre",
                                     "cinq",     "six",    "sept",   "huit",     "neuf",
                                     "dix",      "onze",   "douze",  "treize",   "quatorze",
                                     "quinze",   "seize",  "dix-sept", "dix-huit", "dix-neuf"};
// Ends at fifty, since French999 builds 60 to 79 on "soixante" and 80 to 99 on "quatre-vingt".
constexpr const char* kFrenchTens[4] = {"vingt", "trente", "quarante", "cinquante"};

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Case of the first letter; every word of the tables starts with an ASCII
// letter.
AnsiString FirstUpper(AnsiString s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
    return s;
}

// Takes 0 to 999, and 342 gives "three hundred forty-two". 0 gives "zero", so EnglishCardinal has
// to skip empty groups itself.
AnsiString English999(int n) {
    AnsiString out;
    if (n >= 100) out = std::string(kEnglish[n / 100]) + " hundred";
    const int rest = n % 100;
    if (rest == 0 && n >= 100) return out;
    AnsiString tail;
    if (rest < 20) {
        tail = kEnglish[rest];
    } else {
        tail = kEnglishTens[rest / 10 - 2];
        if (rest % 10 != 0) tail += std::string("-") + kEnglish[rest % 10];
    }
    return out.empty() ? tail : out + " " + tail;
}

AnsiString EnglishCardinal(Integer n) {
    if (n < 0) return {};
    if (n == 0) return kEnglish[0];
    AnsiString out;
    const auto add = [&out](const AnsiString& part) { out = out.empty() ? part : out + " " + part; };
    const Integer groups[3] = {1000000000, 1000000, 1000};
    const char* names[3] = {" billion", " million", " thousand"};
    for (int g = 0; g < 3; ++g) {
        // Cuts out one group of three digits: for 1234567 the millions give 1, the thousands 234,
        // and the remaining 567 is added after the loop.
        const int k = static_cast<int>(n / groups[g] % 1000);
        if (k != 0) add(English999(k) + names[g]);
    }
    if (n % 1000 != 0) add(English999(static_cast<int>(n % 1000)));
    return out;
}

// 0 to 99. A one in front of "und", "hundert" or "tausend" is "ein"; only a
// one that ends the number is "eins".
AnsiString German99(int n, bool endsNumber) {
    if (n == 1 && !endsNumber) return "ein";
    if (n < 20) return kGerman[n];
    const AnsiString tens = kGermanTens[n / 10 - 2];
    const int unit = n % 10;
    if (unit == 0) return tens;
    // German puts the unit before the ten, so 21 becomes "ein" + "und" + "zwanzig". Here a one is
    // "ein" even at the end of the number.
    return (unit == 1 ? AnsiString("ein") : AnsiString(kGerman[unit])) + "und" + tens;
}

// Built from the right, each higher part being put in front without a space: 21101 grows from
// "eins" to "einhunderteins" and then to "einundzwanzigtausendeinhunderteins". Numbers outside 0
// to 99999 give an empty string.
AnsiString GermanCardinal(Integer n) {
    if (n < 0 || n > 99999) return {};
    if (n == 0) return kGerman[0];
    // Two zero digits at the end add nothing; otherwise 100 would end in "null".
    AnsiString out = n % 100 != 0 ? German99(static_cast<int>(n % 100), true) : AnsiString();
    const int hundreds = static_cast<int>(n / 100 % 10);
    if (hundreds != 0) {
        AnsiString h = "hundert";
        if (hundreds > 1) h = kGerman[hundreds] + h;
        else if (n >= 1000) h = "ein" + h;
        out = h + out;
    }
    if (n >= 1000) out = German99(static_cast<int>(n / 1000), false) + "tausend" + out;
    return out;
}

AnsiString Spanish99(int n) {
    if (n < 30) return kSpanish[n];
    AnsiString out = kSpanishTens[n / 10 - 3];
    if (n % 10 != 0) out += std::string(" y ") + kSpanish[n % 10];
    return out;
}

// Also built from the right, but with spaces between the parts; outside 0 to 99999 the result is
// empty. 1000 is plain "mil", with no "un" before it.
AnsiString SpanishCardinal(Integer n) {
    if (n < 0 || n > 99999) return {};
    if (n == 0) return kSpanish[0];
    AnsiString out = n % 100 != 0 ? Spanish99(static_cast<int>(n % 100)) : AnsiString();
    const int hundreds = static_cast<int>(n / 100 % 10);
    if (hundreds != 0) {
        // A plain hundred is "cien"; "ciento" has tens or units after it.
        const AnsiString h = hundreds == 1 && n % 100 == 0 ? AnsiString("cien") : AnsiString(kSpanishHundreds[hundreds]);
        out = out.empty() ? h : h + " " + out;
    }
    const int thousands = static_cast<int>(n / 1000);
    if (thousands > 0) {
        AnsiString t = "mil";
        if (thousands > 1) {
            // "uno" before "mil" loses its last letter: veintiún mil.
            AnsiString k = Spanish99(thousands);
            // 21 needs its own case because the shortened form gains an accent; 31 only loses the
            // letter and gives "treinta y un mil".
            if (k == "veintiuno") k = "veinti\xFAn";
            else if (EndsWith(k, "uno")) k.erase(k.size() - 1);
            t = k + " mil";
        }
        out = out.empty() ? t : t + " " + out;
    }
    return out;
}

// A group below 1000. `last` says no "mille" follows: only then do
// "cent" and "quatre-vingt" take their plural "s".
AnsiString French999(int n, bool last) {
    AnsiString out;
    const int hundreds = n / 100;
    const int rest = n % 100;
    if (hundreds == 1) out = "cent";
    else if (hundreds > 1) out = std::string(kFrench[hundreds]) + " cent" + (rest == 0 && last ? "s" : "");
    // Full hundreds end here, so that no "zéro" follows them. A plain 0 would go on and give
    // "zéro", which is why FrenchCardinal tests for 0 before calling.
    if (rest == 0 && hundreds > 0) return out;
    AnsiString tail;
    // Joins a ten with a unit of up to 19, as 70 to 79 count on from sixty: 71 is "soixante" with
    // 11 and gives "soixante et onze", 75 gives "soixante-quinze".
    const auto join = [](const AnsiString& tens, int unit) {
        if (unit == 0) return tens;
        return tens + (unit == 1 || unit == 11 ? " et " : "-") + kFrench[unit];
    };
    if (rest < 20) tail = kFrench[rest];
    else if (rest < 60) tail = join(kFrenchTens[rest / 10 - 2], rest % 10);
    else if (rest < 80) tail = join("soixante", rest - 60);
    else if (rest == 80) tail = last ? "quatre-vingts" : "quatre-vingt";
    else tail = std::string("quatre-vingt-") + kFrench[rest - 80];
    return out.empty() ? tail : out + " " + tail;
}

AnsiString FrenchCardinal(Integer n) {
    if (n < 0 || n > 999999) return {};
    if (n == 0) return kFrench[0];
    AnsiString out;
    const int thousands = static_cast<int>(n / 1000);
    // The thousands are not the end of the number, so 80000 is "quatre-vingt mille" without the
    // "s", while 80 keeps it. 1000 is "mille" alone.
    if (thousands > 0) out = thousands == 1 ? AnsiString("mille") : French999(thousands, false) + " mille";
    const int rest = static_cast<int>(n % 1000);
    if (rest != 0) out = out.empty() ? French999(rest, true) : out + " " + French999(rest, true);
    return out;
}

// The numbers are Windows primary language identifiers: 7 German, 10 Spanish, 12 French. Any other
// language gets English words.
AnsiString CardinalLower(Integer n, int lang) {
    switch (lang) {
        case 7: return GermanCardinal(n);
        case 10: return SpanishCardinal(n);
        case 12: return FrenchCardinal(n);
        default: return EnglishCardinal(n);
    }
}

// Only the end of the whole text decides, so compounds follow their last part: 101 turns
// "hunderteins" into "hunderterste". 13 ends in "zehn", matches no entry and takes the plain "te".
AnsiString GermanOrdinal(Integer n) {
    AnsiString s = GermanCardinal(n);
    if (s.empty()) return s;
    struct TEnding {
        const char* from;
        const char* to;
    };
    static constexpr TEnding kEndings[] = {{"null", "nullste"},   {"eins", "erste"},        {"drei", "dritte"},
                                           {"acht", "achte"},     {"ig", "igste"},          {"hundert", "hundertste"},
                                           {"tausend", "tausendste"}};
    for (const auto& e : kEndings) {
        if (EndsWith(s, e.from)) return s.substr(0, s.size() - std::strlen(e.from)) + e.to;
    }
    return s + "te";
}

AnsiString EnglishOrdinal(Integer n) {
    AnsiString s = EnglishCardinal(n);
    if (s.empty()) return s;
    // Steps back over the letters of the last word; a space or hyphen has a code below 65 and
    // stops it. In "forty-two" only "two" is replaced, giving "forty-second".
    std::size_t start = s.size();
    while (start > 0 && static_cast<unsigned char>(s[start - 1]) > 64) --start;
    const AnsiString last = s.substr(start);
    struct TWord {
        const char* cardinal;
        const char* ordinal;
    };
    static constexpr TWord kWords[] = {
        {"one", "first"},      {"two", "second"},     {"three", "third"},        {"five", "fifth"},
        {"eight", "eighth"},   {"nine", "ninth"},     {"twelve", "twelfth"},     {"twenty", "twentieth"},
        {"thirty", "thirtieth"}, {"forty", "fortieth"}, {"fifty", "fiftieth"},   {"sixty", "sixtieth"},
        {"seventy", "seventieth"}, {"eighty", "eightieth"}, {"ninety", "ninetieth"},
    };
    for (const auto& w : kWords) {
        if (last == w.cardinal) return s.substr(0, start) + w.ordinal;
    }
    // Words not in the table just take the ending, such as "fourth", "sixteenth" or "hundredth".
    return s + "th";
}

AnsiString FrenchOrdinal(Integer n) {
    if (n == 0) return kFrench[0];
    if (n == 1) return "premier";
    AnsiString s = FrenchCardinal(n);
    if (s.empty()) return s;
    // The plural "s" has to go before the endings are tested: "deux cents" becomes "deux
    // centième". The test names the two words because "trois" must keep its "s".
    if (EndsWith(s, "vingts") || EndsWith(s, "cents")) s.pop_back();
    // One spelling change at most: "quatre" drops its "e" for "quatrième", "neuf" becomes
    // "neuvième" and "cinq" becomes "cinquième".
    if (EndsWith(s, "e")) s.pop_back();
    else if (EndsWith(s, "f")) s.back() = 'v';
    else if (EndsWith(s, "q")) s += "u";
    return s + "i\xE8me";
}

}  // namespace

// The letter repeats instead of counting on in two places: 26 is "Z", 27 is "AA" and 28 is "BB".
// Taking 1 off first keeps 26 in the first round. Zero and negative numbers give an empty string.
AnsiString LettersNumberText(Integer n) {
    if (n <= 0) return {};
    return AnsiString(static_cast<std::size_t>((n - 1) / 26 + 1), static_cast<char>('A' + (n - 1) % 26));
}

// Thousands are written as repeated "M" with no upper limit, so 4000 is "MMMM". The three lower
// digits share one pattern: 1994 gives "M", "CM", "XC" and "IV". A digit 0 adds nothing.
AnsiString RomanNumberText(Integer n) {
    if (n <= 0) return {};
    AnsiString out(static_cast<std::size_t>(n / 1000), 'M');
    const auto digit = [&out](int d, char one, char five, char ten) {
        if (d == 9) {
            out += one;
            out += ten;
        } else if (d >= 5) {
            out += five;
            out.append(static_cast<std::size_t>(d - 5), one);
        } else if (d == 4) {
            out += one;
            out += five;
        } else {
            out.append(static_cast<std::size_t>(d), one);
        }
    };
    digit(static_cast<int>(n / 100 % 10), 'C', 'D', 'M');
    digit(static_cast<int>(n / 10 % 10), 'X', 'L', 'C');
    digit(static_cast<int>(n % 10), 'I', 'V', 'X');
    return out;
}

// Accepts capital letters only, and any other character gives def. Empty text gives 0, not def.
// The order of the numerals is not checked, so "IC" reads as 99.
Integer RomanToInt(const AnsiString& text, Integer def) {
    const auto value = [](char c) -> Integer {
        switch (c) {
            case 'I': return 1;
            case 'V': return 5;
            case 'X': return 10;
            case 'L': return 50;
            case 'C': return 100;
            case 'D': return 500;
            case 'M': return 1000;
            default: return 0;
        }
    };
    Integer total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Integer v = value(text[i]);
        if (v == 0) return def;
        // An unknown next character counts as 0 here, so the current numeral is added and the next
        // pass returns def.
        const Integer next = i + 1 < text.size() ? value(text[i + 1]) : 0;
        if (next > v) {
            total += next - v;
            // The pair is used up together: "XIV" adds 10, then 5 - 1 for "IV", and skips the "V".
            ++i;
        } else {
            total += v;
        }
    }
    return total;
}

// Puts the language's ordinal ending after the digits. Depending on the language, the ending is
// fixed or follows from the number, its last digit or its last two digits.
AnsiString FormatOrdinalNumber(Integer n, int primaryLang) {
    const AnsiString digits = std::to_string(n);
    const Integer mod100 = n % 100;
    const Integer last = n % 10;
    switch (primaryLang) {
        case 3:  // Catalan: 1r, 2n, 3r, 4t, 5è
            if (n == 1 || n == 3) return digits + "r";
            if (n == 2) return digits + "n";
            if (n == 4) return digits + "t";
            return digits + "\xE8";
        case 5: case 7: case 11: case 20:
            return digits + ".";
        case 6:
            switch (mod100) {
                case 0: return digits + "ende";
                case 1: return digits + "ste";
                case 2: return digits + "nden";
                case 3: return digits + "dje";
                case 4: return digits + "rde";
                case 5: case 6: case 11: case 12: case 30: return digits + "te";
                default: return digits + "nde";
            }
        case 10: case 16: case 22:
            return digits + "\xBA";
        case 12:
            return digits + (n == 1 ? "er" : "e");
        case 19:
            return digits + "e";
        case 29:
            // 1 and 2 take ":a", also in 21 and 22, but 11 and 12 take ":e".
            return digits + ((last == 1 || last == 2) && mod100 != 11 && mod100 != 12 ? ":a" : ":e");
        default:
            // 11 to 13 take "th" in spite of their last digit, in higher hundreds too: 111 is
            // "111th", while 121 is "121st".
            if (mod100 < 11 || mod100 > 13) {
                if (last == 1) return digits + "st";
                if (last == 2) return digits + "nd";
                if (last == 3) return digits + "rd";
            }
            return digits + "th";
    }
}

AnsiString CardinalNumberWords(Integer n, int primaryLang) { return FirstUpper(CardinalLower(n, primaryLang)); }

AnsiString OrdinalNumberWords(Integer n, int primaryLang) {
    switch (primaryLang) {
        case 7: return FirstUpper(GermanOrdinal(n));
        case 10: return FirstUpper(SpanishCardinal(n));
        case 12: return FirstUpper(FrenchOrdinal(n));
        default: return FirstUpper(EnglishOrdinal(n));
    }
}

// Each point and comma is replaced by the user's decimal separator, without telling decimal from
// grouping marks. The result is built anew because the separator may be longer than one character.
AnsiString NormalizeDecimalSeparators(const AnsiString& text) {
    AnsiString sep = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL);
    if (sep.empty()) sep = ".";
    AnsiString out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '.' || c == ',') out += sep;
        else out += c;
    }
    return out;
}
