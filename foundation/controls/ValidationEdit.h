#pragma once
// The edit box of every number typed in a dialog. It holds an integer
// value that stands for the shown number times 10^NrOfDigitsAfterSeparator,
// shows it with the locale's decimal separator and a unit suffix (or as a
// Roman numeral, letters or note symbols), reads typed text back into the
// value and reports a bad entry only when asked to (ReportInvalidValue).
// A valid number typed without its suffix gets it when the focus leaves.

#include <functional>

#include "platform/gui/Edit.h"

class TListBox;

// The digits of a typed decimal number with exactly `digits` decimals and
// no separator ("12,5" with 2 gives "1250"); decimals beyond `digits` are
// cut. A text without digits gives an empty text; `digits` <= 0 returns the
// text unchanged.
AnsiString NormalizeNumberText(const AnsiString& text, Integer digits);

class TValidationEdit : public TEdit {
public:
    // Number styles.
    static constexpr Integer nsDecimal = 0;
    static constexpr Integer nsUpperRoman = 1;
    static constexpr Integer nsLowerRoman = 2;
    static constexpr Integer nsUpperLetters = 3;
    static constexpr Integer nsLowerLetters = 4;
    static constexpr Integer nsNoteSymbols = 9;
    static constexpr Integer nsLeadingZero = 22;

    TValidationEdit();

    bool Empty() const { return empty_; }
    void SetEmpty(bool empty);
    Integer Value() const { return value_; }
    void SetValue(Integer value);
    Integer NrOfDigitsAfterSeparator() const { return digits_; }
    void SetNrOfDigitsAfterSeparator(Integer digits);
    const AnsiString& TailString() const { return tail_; }
    void SetTailString(const AnsiString& tail);
    Integer NumberStyle() const { return numberStyle_; }
    void SetNumberStyle(Integer style);

    Integer Max = 100;
    Integer Min = 0;
    bool RangeCheck = true;
    std::function<void(TValidationEdit& sender)> OnValueChanged;
    // Optional parser of the decimal text (the unit suffix already cut);
    // true when it took the text and set the value.
    std::function<bool(const AnsiString& text, Integer& value)> OnParseText;
    // A list the edit's Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End
    // move through (MoveInLinkedList); observed, unset for none.
    TListBox* LinkedListBox = nullptr;

    // Run once the edit's properties are all set (a form built in code
    // calls it after placing its controls).
    virtual void Loaded();

    AnsiString FormatValue(Integer value) const;
    void ShowValue();
    // The text the value is read from: an optional sign and digits, empty
    // when the text is no number of the style.
    AnsiString GetNumberText() const;
    bool IsValueValid() const;
    void ParseText();
    // Shows a warning when the text is no number or out of range and puts
    // the focus on the edit; true when the value was valid.
    bool ReportInvalidValue();

    void WndProc(TMessage& message) override;

protected:
    void Change() override;

    // Text changes re-read the value and fire OnValueChanged while set.
    bool notify_ = true;

private:
    bool ParseNumber(Integer& value) const;
    // The text without the unit suffix and the blanks before it.
    AnsiString DecimalText() const;
    // A valid decimal number typed in another form than the edit's ("12"
    // where it shows "12 pt") is shown in its form when the focus leaves;
    // a text the parser of OnParseText takes ("Auto") stays as typed.
    void ShowTypedNumberInFull();

    bool empty_ = false;
    Integer value_ = 0;
    Integer digits_ = 2;
    AnsiString tail_;
    AnsiString trimmedTail_;
    Integer numberStyle_ = nsDecimal;
};
