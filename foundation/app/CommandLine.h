#pragma once
// The command line: the program's parameters, the switch table, and what
// ParseCommandLine keeps for the rest of the run (the documents to open,
// the switch text, the start mode).

#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

// One entry of the switch table: written with a leading "-" or "/", either
// name, compared without regard to ASCII case. Any argument that begins
// with "-" is a switch; one that begins with "/" only when it names an entry
// (others are absolute paths).
struct TSwitchName {
    const char* Short;
    const char* Long;
};

inline constexpr int SwitchCount = 17;
extern const TSwitchName SwitchNames[SwitchCount];

// Switch numbers.
enum : int {
    swPrint = 0,
    swPrintTo = 1,
    swNoPrintDialog = 2,
    swDontCreateNewDoc = 3,
    swRestored = 4,
    swMaximized = 5,
    swDontLoadSettings = 6,
    swLoadSettingsFromIni = 7,
    swLoadSettingsFromReg = 8,
    swDontSaveSettings = 9,
    swSaveSettingsToIni = 10,
    swSaveSettingsToReg = 11,
    swFullScreen = 12,
    swAssociate = 13,
    swSettingsFileName = 14,
    swShutDown = 15,
    swUninstall = 16,
};

// The first switch that takes the following argument as its value.
inline constexpr int FirstSwitchWithValue = swAssociate;

// The program's parameters as the system passed them, one argument each
// (no re-splitting at blanks: a name with blanks is one argument). main()
// hands them over; until then they are read from the process's own
// argument list. Parameter 0 is the program file's full path.
void SetCommandLineParams(int argc, const char* const* argv);
// The form for tests, with the program path to stand for parameter 0.
void SetCommandLineParams(const AnsiString& programPath, std::vector<AnsiString> params);
// The number of parameters after the program path.
Integer ParamCount();
// Parameter 1..ParamCount; 0 is the program path; empty when out of range.
AnsiString ParamStr(Integer index);

// Filled by ParseCommandLine.
extern TStringList CommandLineFiles;
// " -x" per switch argument, plus " \"value\"" for the switches that take
// one; kept for display and logs.
extern AnsiString CommandLineSwitches;
// The same switches as separate arguments (values as they were passed), the
// form handed to a restarted copy of the program.
extern std::vector<AnsiString> CommandLineSwitchArgs;
// 0 nothing to open, 1 open, 2 print.
extern Byte StartMode;
// The width paths in the recently-used menu are shortened to, in pixels.
extern Integer RecentPathWidth;
// The default of the status-bar sections word ("SBarPanels3"); raised on
// wide screens.
extern LongWord StatusBarDefaultMask;

// Splits the parameters into documents and switches, sets the start mode
// and the wide-screen defaults, and builds the character classes.
void ParseCommandLine();
