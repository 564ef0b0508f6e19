#pragma once
// The expression calculator of the Calculate command: arithmetic written in
// the document ("12,50 $ + 7.5%", "(3 + 4) * 2", "2(3+4)") evaluated in
// 80-bit extended precision.
//
// Grammar, loosest first: terms joined by "+" and "-" (a term ending in
// "%" is that percentage of the running value: 200 + 10% is 220); factors
// joined by "*", "/", ":" or the middle dot, or written side by side
// ("2(3+4)", "(1+1)(2+2)", "3 x"), where a factor ending in "%" counts a
// hundredth; "(" expression ")"; numbers with "." or "," as the decimal
// separator and an optional exponent, decorated with currency words and
// signs that are recorded and otherwise ignored. A sign directly after an
// operator belongs to the factor after it (2 * -3 is -6).
//
// The text comes from the document, so it is outside input: nesting is
// bounded (MaxCalculationDepth), every failure is a message naming the
// part of the text at fault, and results beyond the extended range are an
// overflow, never an infinity.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Levels of nesting an expression may use (each parenthesis takes up to
// three).
constexpr Integer MaxCalculationDepth = 192;

// The currency words and signs, in the order they are looked for.
constexpr Integer CalculationCurrencyCount = 10;
extern const char* const CalculationCurrencies[CalculationCurrencyCount];

// One Calculate command's state.
struct TCalculationContext {
    // Errors are not shown (detecting an expression).
    bool Quiet = false;
    // The part of the evaluated text to select for the last error (offsets
    // into the text), and its message.
    Integer ErrorStart = 0;
    Integer ErrorLength = 0;
    AnsiString Message;
    // Indexes into CalculationCurrencies of the currencies found.
    std::vector<Byte> Currencies;
    // A number with exactly two digits after its separator was seen.
    bool TwoDecimals = false;
    // Where the evaluated text starts in the document.
    Integer Par = 0;
    Integer Offset = 0;
};

// A failure of the evaluation; the context holds the message and place.
class ECalculationError : public Exception {
public:
    using Exception::Exception;
};

// The value of the term text (positions relative to it; base is added to
// the error positions). Raises ECalculationError after filling the
// context's message and error place.
long double EvaluateTerm(std::string_view text, Integer base, Integer depth, bool& empty, bool& percent,
                         TCalculationContext& context);

// Clears the error state and evaluates the whole text: true with the value,
// or false with the context's Message ("expression expected", "division by
// zero", "invalid number \"...\"", "closing bracket \")\" expected",
// "expression nested too deeply", "overflow" or "unknown error") and error
// place.
bool EvaluateExpression(std::string_view text, TCalculationContext& context, long double& value);

// The result as the clipboard gets it: fixed with at most six decimals
// (trailing zeros dropped, two kept when the expression had two) below
// 10^10, else in exponent form with six decimals; decorated with the first
// currency found ("$12.50", "USD12", "15 EUR", "15 \x80", "\xA312",
// "12\xA5"). The decimal separator is the program's.
AnsiString FormatCalculationResult(long double value, const TCalculationContext& context);

// Receives the result text of TDoc::Calculate: the clipboard service puts
// it on the clipboard as text marked as part of a word and plays the
// calculation sound. Unset: the caller only gets the text back.
extern std::function<void(TDoc&, const AnsiString&)> CalculationResultHook;
