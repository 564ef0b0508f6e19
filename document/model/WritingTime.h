#pragma once
// TWritingTime: the time a document was typed in and the characters typed,
// which the status bar shows (the writing time and the typing speed) and
// the settings keep per file from one run to the next, as a 12-byte record
// (seconds, typed characters, the day index of the last store) in the
// options' WritingData list.

#include <vector>

#include "platform/rtl/SysTypes.h"

struct TWritingDataEntry;

struct TWritingTime {
    // A pause longer than this (ms) counts as one second of writing.
    static constexpr Cardinal LongestPause = 30000;
    static constexpr double PauseCredit = 1000;
    // The speed is shown once this much time was spent writing.
    static constexpr double SpeedShownAfterMs = 15000;

    double Milliseconds = 0;
    Cardinal LastKeystroke = 0;  // tick count; 0 for none
    Integer TypedChars = 0;

    bool IsZero() const { return Milliseconds == 0 && TypedChars == 0; }
    void Reset() { *this = TWritingTime{}; }
    // A keystroke or typing command at the tick: the time since the one
    // before counts, unless it was the first or the pause was too long.
    void AddKeystroke(Cardinal tick);
    // The writing time in whole seconds, rounded.
    Integer Seconds() const;
    // "hh:mm:ss", and "n chars/min" (empty until the speed is shown).
    AnsiString TimeText() const;
    AnsiString SpeedText() const;

    // The stored record of the file: made or updated, with the day index of
    // today; read back (false when there is none).
    void Store(const AnsiString& path, std::vector<TWritingDataEntry>& data, Integer today) const;
    bool Load(const AnsiString& path, const std::vector<TWritingDataEntry>& data);
    // The record of the file removed from the list.
    static void Forget(const AnsiString& path, std::vector<TWritingDataEntry>& data);
};
