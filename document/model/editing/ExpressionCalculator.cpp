/*
 * Evaluates a typed arithmetic expression by recursive descent over slices of the text, without a
 * separate token list. EvaluateExpression starts EvaluateTerm, which splits its slice at outer
 * plus and minus signs, failing that into factors, and failing that treats it as a percentage, a
 * bracket or a number; each piece goes through the same routine again. Each slice carries its
 * offset in the full text, so errors point at the right place. The shared context collects the
 * error details, the currencies seen and whether two decimals were typed, and
 * FormatCalculationResult uses the last two after the evaluation.
 */
#include "document/model/editing/ExpressionCalculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/rtl/NumberText.h"

// The order matters twice. Longer words come before their own beginnings, or removing "dollar"
// first would leave the "s" of "dollars" behind. The index of an entry is also what the context
// records and what FormatCalculationResult tests, so moving an entry means changing the numbers
// there.
const char* const CalculationCurrencies[CalculationCurrencyCount] = {
    "dollars", "dollar", "euros", "euro", "usd", "eur", "$", "\x80", "\xA3", "\xA5",
};

namespace {

constexpr char MiddleDot = '\xB7';

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsLetter(c); }
bool IsMulOperator(char c) { return c == '*' || c == '/' || c == ':' || c == MiddleDot; }
bool IsOperator(char c) { return IsMulOperator(c) || c == '+' || c == '-'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Fills the context before throwing, because EvaluateExpression catches the exception and returns
// only false. A length of 0 marks a point between characters.
[[noreturn]] void Fail(TCalculationContext& context, const AnsiString& message, Integer start, Integer length) {
    context.Message = message;
    context.ErrorStart = start;
    context.ErrorLength = length;
    throw ECalculationError(message);
}

long double Checked(long double value, TCalculationContext& context, Integer start, Integer length) {
    if (!std::isfinite(value)) Fail(context, "overflow", start, length);
    return value;
}

// Removes every occurrence of word (ASCII letters compared without case);
// true when there was one.
bool RemoveAll(std::string& s, std::string_view word) {
    bool found = false;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        bool match = i + word.size() <= s.size();
        for (std::size_t k = 0; k < word.size() && match; ++k) match = Lower(s[i + k]) == Lower(word[k]);
        if (match) {
            i += word.size();
            found = true;
        } else {
            out += s[i++];
        }
    }
    s.swap(out);
    return found;
}

// Currency words and signs are removed before parsing and noted in the context. If nothing else is
// left, empty is set and the result is 0, which lets Factor treat a lone currency as 1.
long double EvaluateNumber(std::string_view t, Integer base, bool& empty, TCalculationContext& context) {
    std::string s(t);
    for (Integer k = 0; k < CalculationCurrencyCount; ++k) {
        if (RemoveAll(s, CalculationCurrencies[k])) context.Currencies.push_back(Byte(k));
    }
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    if (s.empty()) {
        empty = true;
        return 0;
    }
    // std::from_chars knows only the point, so a comma is always a decimal separator here: "1,5"
    // is 1.5, while "1,234.5" ends up with two points and is rejected.
    for (char& c : s)
        if (c == '.' || c == ',') c = '.';
    // The third character from the end is the separator, as in "1.50"; the result is then shown
    // with at least two decimals.
    if (s.size() > 3 && s[s.size() - 3] == '.') context.TwoDecimals = true;

    // Quotes the slice as it was passed in, before the currency was removed, so that the message
    // matches the marked range.
    auto invalid = [&]() -> long double {
        std::string shown(t);
        if (shown.size() > 64) shown = shown.substr(0, 64) + "...";
        Fail(context, "invalid number \"" + shown + "\"", base, Integer(t.size()));
    };
    std::size_t at = 0;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no leading plus.
    if (s[at] == '+' || s[at] == '-') negative = s[at++] == '-';
    while (at < s.size() && IsSpace(s[at])) ++at;
    // Only digits and a separator may start the number: no "inf" or "nan".
    if (at >= s.size() || !(IsDigit(s[at]) || s[at] == '.')) return invalid();
    long double value = 0;
    const char* first = s.data() + at;
    const char* last = s.data() + s.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) Fail(context, "overflow", base, Integer(t.size()));
    // Text left over after the number is an error too, which is how "5 6" is refused.
    if (error != std::errc() || end != last) return invalid();
    return negative ? -value : value;
}

long double Evaluate(std::string_view text, Integer base, Integer depth, bool& empty, bool& percent,
                     TCalculationContext& context) {
    return EvaluateTerm(text, base, depth, empty, percent, context);
}

// An empty factor counts as 1, one ending in "%" as a hundredth.
long double Factor(std::string_view text, Integer base, Integer depth, TCalculationContext& context) {
    bool empty = false, percent = false;
    long double v = Evaluate(text, base, depth, empty, percent, context);
    if (empty) return 1;
    return percent ? v * 0.01L : v;
}

// Pos ends the previous factor and Start begins this one. They differ by one for a written
// operator and are equal for an implied one: in "2*3" they are 1 and 2, in "2(3)" both are 1.
struct TMulSplit {
    Integer Pos;    // where the factor's operator stands (or the factor starts)
    char Op;        // '*' for implied multiplication
    Integer Start;  // where the factor's text starts
};

}  // namespace

// Looks for the loosest binding first: sums, then products, then a single operand. The flags are
// set only for a single operand, since sums and products have already resolved them. The depth
// limit bounds the recursion, as every nested call passes depth + 1.
long double EvaluateTerm(std::string_view text, Integer base, Integer depth, bool& empty, bool& percent,
                         TCalculationContext& context) {
    empty = false;
    percent = false;
    if (depth > MaxCalculationDepth) Fail(context, "expression nested too deeply", base, Integer(text.size()));
    std::size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    // Also catches a missing operand: in "5+" the slice after the plus is empty, and the error
    // points to its end.
    if (b == e) Fail(context, "expression expected", base + Integer(text.size()), 0);
    const std::string_view t = text.substr(b, e - b);
    const Integer tb = base + Integer(b);
    const Integer n = Integer(t.size());
    auto at = [&](Integer i) { return t[std::size_t(i)]; };
    auto sub = [&](Integer from, Integer to) { return t.substr(std::size_t(from), std::size_t(to - from)); };

    // Terms joined by "+" and "-" at the outer level.
    std::vector<Integer> splits;
    const bool leadingSign = at(0) == '+' || at(0) == '-';
    Integer level = 0;
    // The last non-space character before i, kept as the scan goes so
    // that long runs of blanks are walked once.
    Integer j = -1;
    for (Integer i = 0; i < n; j = IsSpace(at(i)) ? j : i, ++i) {
        const char c = at(i);
        if (c == '(') ++level;
        else if (c == ')') --level;
        if (level != 0 || i == 0 || (c != '+' && c != '-')) continue;
        // Keeps the sign of an exponent inside its number, so "2e+3" is not split.
        const bool exponent = i >= 2 && (at(i - 1) == 'E' || at(i - 1) == 'e') && IsDigit(at(i - 2)) && n - i >= 2 &&
                              IsDigit(at(i + 1));
        // A sign right after another operator belongs to the operand that follows: "5--3" splits
        // only at the first minus and gives 5 - (-3) = 8.
        const bool unary = j < 0 || IsOperator(at(j));
        if (!exponent && !unary) splits.push_back(i);
    }
    if (!splits.empty() || leadingSign) {
        const Integer from = leadingSign ? 1 : 0;
        const Integer firstEnd = splits.empty() ? n : splits[0];
        bool termEmpty = false, termPercent = false;
        long double r = Evaluate(sub(from, firstEnd), tb + from, depth + 1, termEmpty, termPercent, context);
        if (termPercent) r *= 0.01L;
        // The leading sign covers the first term only: "-5+3" is -5 + 3 = -2.
        if (at(0) == '-') r = -r;
        for (std::size_t k = 0; k < splits.size(); ++k) {
            const Integer s = splits[k];
            const Integer end = k + 1 < splits.size() ? splits[k + 1] : n;
            long double v = Evaluate(sub(s + 1, end), tb + s + 1, depth + 1, termEmpty, termPercent, context);
            // A percentage after plus or minus is taken of the running total: "200+10%" adds 200 *
            // 10 * 0.01 = 20 and gives 220.
            if (termPercent) v = r * v * 0.01L;
            r = Checked(at(s) == '-' ? r - v : r + v, context, tb, n);
        }
        return r;
    }

    // Factors joined by operators or written side by side.
    std::vector<TMulSplit> factors;
    // A leading operator applies to an implied 1, so "/4" gives 0.25 and "*5" gives 5.
    const char leadingOp = IsMulOperator(at(0)) ? at(0) : 0;
    const Integer start = leadingOp ? 1 : 0;
    level = 0;
    j = -1;
    for (Integer i = start; i < n; j = IsSpace(at(i)) ? j : i, ++i) {
        const char c = at(i);
        const char before = j >= start ? at(j) : 0;
        if (c == '(') {
            // A bracket straight after a number, a word or another bracket multiplies: "2(3+4)" is
            // 14.
            if (level == 0 && (before == ')' || IsDigit(before) || IsLetter(before))) factors.push_back({i, '*', i});
            ++level;
            continue;
        }
        if (c == ')') {
            --level;
            continue;
        }
        if (level != 0) continue;
        if (IsMulOperator(c)) {
            factors.push_back({i, c, i + 1});
            continue;
        }
        if (!IsAlnum(c) || before == 0) continue;
        if (before == ')') {
            factors.push_back({i, '*', i});
        } else if (IsLetter(c) && IsDigit(before)) {
            // An "e" that touches the digit and is followed by a sign or digit is an exponent, as
            // in "2e3". In "2euro" it starts a new factor instead, the currency word.
            const bool exponent = (c == 'E' || c == 'e') && j == i - 1 && i + 1 < n &&
                                  (at(i + 1) == '+' || at(i + 1) == '-' || IsDigit(at(i + 1)));
            // A word after a number becomes its own factor. "5 dollars" is 5 times "dollars",
            // which evaluates as empty and so counts as 1.
            if (!exponent) factors.push_back({i, '*', i});
        } else if (IsLetter(before) && IsSpace(at(i - 1))) {
            factors.push_back({i, '*', i});
        }
    }
    if (!factors.empty() || leadingOp) {
        const Integer firstEnd = factors.empty() ? n : factors[0].Pos;
        long double v = Factor(sub(start, firstEnd), tb + start, depth + 1, context);
        if (leadingOp == '/' || leadingOp == ':') {
            if (v == 0) Fail(context, "division by zero", tb, 0);
            v = Checked(1 / v, context, tb, n);
        }
        // Factors apply strictly from left to right, implied ones included: "12/2(3)" is 6 * 3 =
        // 18.
        for (std::size_t k = 0; k < factors.size(); ++k) {
            const TMulSplit& f = factors[k];
            const Integer end = k + 1 < factors.size() ? factors[k + 1].Pos : n;
            const long double x = Factor(sub(f.Start, end), tb + f.Start, depth + 1, context);
            if (f.Op == '/' || f.Op == ':') {
                // Tested before dividing, as Checked would otherwise report the infinite quotient
                // as an overflow.
                if (x == 0) Fail(context, "division by zero", tb + f.Pos, 0);
                v = Checked(v / x, context, tb, n);
            } else {
                v = Checked(v * x, context, tb, n);
            }
        }
        return v;
    }

    // One operand.
    if (at(n - 1) == '%') {
        bool innerPercent = false;
        const long double v = Evaluate(sub(0, n - 1), tb, depth + 1, empty, innerPercent, context);
        percent = true;
        return v;
    }
    if (at(0) == '(') {
        if (at(n - 1) != ')') Fail(context, "closing bracket \")\" expected", tb + n, 0);
        bool innerPercent = false;
        long double v = Evaluate(sub(1, n - 1), tb + 1, depth + 1, empty, innerPercent, context);
        // Brackets settle a percentage at once: "200+(10%)" is 200.1, unlike "200+10%".
        return innerPercent ? v * 0.01L : v;
    }
    return EvaluateNumber(t, tb, empty, context);
}

// On failure value is left untouched and the context describes the error. Currencies and
// TwoDecimals are not cleared here, so a context used again still carries those of earlier
// expressions.
bool EvaluateExpression(std::string_view text, TCalculationContext& context, long double& value) {
    context.Message.clear();
    context.ErrorStart = 0;
    context.ErrorLength = 0;
    try {
        bool empty = false, percent = false;
        long double v = EvaluateTerm(text, 0, 0, empty, percent, context);
        value = percent ? v * 0.01L : v;
        return true;
    } catch (const ECalculationError&) {
        return false;
    } catch (const std::exception&) {
        context.Message = "unknown error";
        context.ErrorStart = 0;
        context.ErrorLength = Integer(text.size());
        return false;
    }
}

AnsiString FormatCalculationResult(long double value, const TCalculationContext& context) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[128];
    std::string number;
    // Below this limit the number is written with six decimals, above it in scientific form:
    // 12345678901 becomes 1.234568e+10.
    if (std::fabs(value) < 1e10L) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        number.assign(buffer, r.ptr);
        // The limit keeps the trimming within the decimals: "100.000000" loses six zeros and then
        // the point, leaving "100". With TwoDecimals only four may go, so "2.500000" becomes
        // "2.50".
        const Integer limit = context.TwoDecimals ? 4 : 6;
        for (Integer k = 0; k < limit && !number.empty() && number.back() == '0'; ++k) number.pop_back();
        if (!number.empty() && !IsDigit(number.back()) && number.back() != '-') number.pop_back();
    } else {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
        number.assign(buffer, r.ptr);
    }
    std::replace(number.begin(), number.end(), '.', FormatSettings.DecimalSeparator);

    auto found = [&](std::initializer_list<Byte> indexes) {
        for (Byte i : indexes)
            if (std::find(context.Currencies.begin(), context.Currencies.end(), i) != context.Currencies.end())
                return true;
        return false;
    };
    // The first match decides when currencies are mixed, and no conversion takes place: "5 eur + 3
    // $" is shown as "$8".
    if (found({0, 1, 6})) return "$" + number;
    if (found({4})) return "USD" + number;
    if (found({5})) return number + " EUR";
    if (found({2, 3, 7})) return number + " \x80";
    if (found({8})) return "\xA3" + number;
    if (found({9})) return number + "\xA5";
    return number;
}
