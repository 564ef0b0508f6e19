/*
 * Converts between the integer value and the text of the edit in both directions: FormatValue
 * writes the text, and GetNumberText with ParseDecimal reads it back. Typed changes arrive in
 * Change, which updates the value when the text is valid and then notifies. The notify_ flag is
 * lowered around text changes made by the code itself that must not count as input.
 */
#include "foundation/controls/ValidationEdit.h"

#include <cstdlib>

#include "foundation/controls/EditW.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/NumberText.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"

namespace {

// The note symbols in their order: asterisk, dagger, double dagger,
// section sign.
constexpr char16_t kNoteSymbols[4] = {u'*', u'\u2020', u'\u2021', u'\u00A7'};

// The n-th note symbol text: the four symbols once, then each doubled, ...
WideString NoteSymbolText(Integer v) {
    if (v <= 0) return WideString();
    // Value 6 gives (6 - 1) / 4 + 1 = 2 copies of symbol 5 % 4 = 1, so two daggers.
    return WideString(static_cast<std::size_t>((v - 1) / 4 + 1), kNoteSymbols[(v - 1) % 4]);
}

// The list-number text of a value in a number style.
AnsiString ListNumberText(Integer v, Integer style) {
    switch (style) {
        case TValidationEdit::nsUpperRoman: return RomanNumberText(v);
        case TValidationEdit::nsLowerRoman: {
            AnsiString s = RomanNumberText(v);
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        }
        case TValidationEdit::nsUpperLetters: return LettersNumberText(v);
        case TValidationEdit::nsLowerLetters: {
            AnsiString s = LettersNumberText(v);
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        }
        case TValidationEdit::nsLeadingZero:
            // Only 0 to 9 get the extra zero: 7 gives "07", 12 stays "12" and -3 stays "-3".
            return (v >= 0 && v < 10 ? "0" : "") + IntToStr(v);
        default: return IntToStr(v);
    }
}

// A whole text as a decimal 32-bit integer with an optional sign after
// any leading blanks; nothing may follow, no hexadecimal forms.
bool ParseDecimal(const AnsiString& s, Integer& value) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // A text that is blank or holds just a sign is no number. On every failure the caller's value
    // is left as it was.
    if (i == s.size()) return false;
    Int64 v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stopping here keeps the 64-bit sum from overflowing on long input. 0x80000000 itself
        // must pass, as it is the size of the lowest negative value; the test after the loop
        // refuses it without a minus sign.
        if (v > 0x80000000LL) return false;
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFLL || v < -0x80000000LL) return false;
    value = static_cast<Integer>(v);
    return true;
}

}  // namespace

AnsiString NormalizeNumberText(const AnsiString& text, Integer digits) {
    if (text.find_first_of("0123456789") == AnsiString::npos) return AnsiString();
    if (digits <= 0) return text;
    // The locale's separator is tried first, then a comma, then a point, so "12.5" is also read
    // under a comma locale. Without a separator the decimals are all zeros: "12" with 2 digits
    // gives "1200".
    std::size_t sep = text.find(FormatSettings.DecimalSeparator);
    if (sep == AnsiString::npos) sep = text.find(',');
    if (sep == AnsiString::npos) sep = text.find('.');
    if (sep == AnsiString::npos) return text + AnsiString(static_cast<std::size_t>(digits), '0');
    AnsiString whole = text.substr(0, sep);
    AnsiString decimals = text.substr(sep + 1);
    // A zero stands in for a missing whole part: "-,5" with 2 digits becomes "-0" and "50", so
    // "-050".
    if (whole.empty() || whole == "-" || whole == "+") whole += '0';
    if (decimals.size() > static_cast<std::size_t>(digits)) decimals.resize(static_cast<std::size_t>(digits));
    decimals.append(static_cast<std::size_t>(digits) - decimals.size(), '0');
    return whole + decimals;
}

TValidationEdit::TValidationEdit() { width_ = 70; }

void TValidationEdit::SetNrOfDigitsAfterSeparator(Integer digits) {
    digits_ = digits;
    ShowValue();
}

void TValidationEdit::SetTailString(const AnsiString& tail) {
    tail_ = tail;
    // For a tail of blanks alone the search returns npos; the minimum turns that into the tail's
    // length, so the trimmed tail is empty.
    trimmedTail_ = tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
    ShowValue();
}

void TValidationEdit::SetNumberStyle(Integer style) {
    numberStyle_ = style;
    ShowValue();
}

AnsiString TValidationEdit::FormatValue(Integer v) const {
    if (numberStyle_ == nsNoteSymbols) return qrv::FromWide(NoteSymbolText(v), CP_UI);
    if (numberStyle_ != nsDecimal) return ListNumberText(v, numberStyle_);
    // Taking the size in 64 bits also works for the lowest Integer, whose positive counterpart
    // does not fit in 32 bits.
    AnsiString s = std::to_string(std::llabs(static_cast<Int64>(v)));
    if (digits_ > 0) {
        const std::size_t n = static_cast<std::size_t>(digits_);
        // Zeros in front make room for one whole digit: 5 with 2 digits becomes "005" and then
        // "0.05". Trailing zeros go afterwards, so 1250 shows as "12.5" and 1200 as "12".
        if (s.size() <= n) s.insert(0, n + 1 - s.size(), '0');
        s.insert(s.size() - n, 1, FormatSettings.DecimalSeparator);
        while (s.back() == '0') s.pop_back();
        if (s.back() == FormatSettings.DecimalSeparator) s.pop_back();
    }
    if (v < 0) s.insert(0, 1, '-');
    return s + tail_;
}

void TValidationEdit::ShowValue() { SetText(FormatValue(value_)); }

AnsiString TValidationEdit::GetNumberText() const {
    const WideString& w = WideText();
    switch (numberStyle_) {
        case nsNoteSymbols: {
            if (w.empty()) return AnsiString();
            int pos = 0;
            while (pos < 4 && kNoteSymbols[pos] != w[0]) ++pos;
            // The text must repeat a single symbol. Two daggers then give 2 + 1 * 4 = 6, the
            // reverse of NoteSymbolText.
            if (pos == 4 || w.find_first_not_of(w[0]) != WideString::npos) return AnsiString();
            return IntToStr(static_cast<Int64>(pos + 1) + static_cast<Int64>(w.size() - 1) * 4);
        }
        case nsUpperRoman:
        case nsLowerRoman: {
            AnsiString s = Text();
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const Integer v = RomanToInt(s, -1);
            return v > 0 ? IntToStr(v) : AnsiString();
        }
        case nsUpperLetters:
        case nsLowerLetters: {
            if (w.empty()) return AnsiString();
            const char16_t c = w[0] >= u'a' && w[0] <= u'z' ? static_cast<char16_t>(w[0] - 32) : w[0];
            if (c < u'A' || c > u'Z') return AnsiString();
            for (char16_t d : w)
                if (d != w[0]) return AnsiString();
            // A repeated letter adds 26 for each further copy, so "BB" is 2 + 26 = 28. Mixed
            // letters, even "Bb", were refused above.
            return IntToStr(static_cast<Int64>(c - 64) + 26 * static_cast<Int64>(w.size() - 1));
        }
        default: break;
    }
    const AnsiString s = DecimalText();
    Integer parsed = 0;
    // A parser's result is already the scaled value, so it skips the normalizing that would add
    // decimals again.
    if (OnParseText && OnParseText(s, parsed)) return IntToStr(parsed);
    return NormalizeNumberText(s, digits_);
}

AnsiString TValidationEdit::DecimalText() const {
    AnsiString s = Text();
    if (!trimmedTail_.empty()) {
        // The search uses the tail without its leading blanks, so "12pt" and "12 pt" both leave
        // "12".
        const std::size_t at = s.find(trimmedTail_);
        if (at != AnsiString::npos) s.resize(at);
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void TValidationEdit::ShowTypedNumberInFull() {
    if (empty_ || numberStyle_ != nsDecimal || !IsValueValid()) return;
    Integer parsed = 0;
    if (OnParseText && OnParseText(DecimalText(), parsed)) return;
    if (Text() == FormatValue(value_)) return;
    // The value stays: nobody is told.
    notify_ = false;
    ShowValue();
    notify_ = true;
}

bool TValidationEdit::ParseNumber(Integer& value) const { return ParseDecimal(GetNumberText(), value); }

bool TValidationEdit::IsValueValid() const {
    Integer v = 0;
    if (!ParseNumber(v)) return false;
    return !RangeCheck || (v >= Min && v <= Max);
}

void TValidationEdit::ParseText() {
    Integer v = 0;
    // An invalid text leaves the last valid value in place, though the edit no longer counts as
    // empty.
    const bool valid = IsValueValid() && ParseNumber(v);
    empty_ = false;
    if (valid) value_ = v;
}

void TValidationEdit::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN && LinkedListBox != nullptr &&
        MoveInLinkedList(*this, *LinkedListBox, static_cast<int>(message.WParam))) {
        message.Result = 0;
        return;
    }
    // Runs before the base class handles the loss of focus.
    if (message.Msg == WM_KILLFOCUS) ShowTypedNumberInFull();
    TEdit::WndProc(message);
}

void TValidationEdit::Change() {
    TEdit::Change();
    if (!notify_) return;
    ParseText();
    if (OnValueChanged) OnValueChanged(*this);
}

void TValidationEdit::SetValue(Integer v) {
    if (RangeCheck && (v < Min || v > Max)) return;
    Integer shown = 0;
    // Compares with the number in the text, not with value_: a valid text for the same number
    // stays as typed, while an invalid text is replaced even if value_ already equals v.
    if (!empty_ && IsValueValid() && ParseNumber(shown) && shown == v) return;
    value_ = v;
    empty_ = false;
    ShowValue();
    if (OnValueChanged) OnValueChanged(*this);
}

void TValidationEdit::SetEmpty(bool empty) {
    empty_ = empty;
    // Emptying the text must not reach ParseText, which would clear the empty_ flag just set.
    notify_ = !empty;
    if (empty) SetText(AnsiString());
    else ShowValue();
    notify_ = true;
}

void TValidationEdit::Loaded() {
    notify_ = !empty_;
    ShowValue();
    notify_ = true;
}

bool TValidationEdit::ReportInvalidValue() {
    Integer v = 0;
    const bool parses = ParseNumber(v);
    if (parses && (!RangeCheck || (v >= Min && v <= Max))) return true;
    SetFocus();
    if (!parses) ShowWarningMessage("The specified number is invalid.");
    else
        ShowWarningMessage("The number must be between " + FormatValue(Min) + " and " + FormatValue(Max) + ".");
    return false;
}
