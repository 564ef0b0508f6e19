/*
 * Sorts the program's arguments into document paths and switches and derives the start mode and
 * the wide-screen defaults. The arguments sit in one store, filled either by SetCommandLineParams
 * or, on a first read, from /proc. ParamCount and ParamStr read that store, and ParseCommandLine
 * walks it through them. ParseCommandLine resets its results before it fills them, so a second run
 * does not add to the first.
 */
#include "foundation/app/CommandLine.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/text/CharClasses.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/sys/SystemInfo.h"

// The order must match the sw numbers in the header. Entries from assoc on take the following
// argument as their value, so a new plain switch belongs before it.
const TSwitchName SwitchNames[SwitchCount] = {
    {"p", "Print"},
    {"pt", "PrintTo"},
    {"npd", "NoPrintDialog"},
    {"n", "DontCreateNewDoc"},
    {"r", "Restored"},
    {"m", "Maximized"},
    {"dls", "DontLoadSettings"},
    {"lsi", "LoadSettingsFromIni"},
    {"lsr", "LoadSettingsFromReg"},
    {"dss", "DontSaveSettings"},
    {"ssi", "SaveSettingsToIni"},
    {"ssr", "SaveSettingsToReg"},
    {"fs", "FullScreen"},
    {"assoc", "Associate"},
    {"sfn", "SettingsFileName"},
    {"sd", "ShutDown"},
    {"ui", "Uninstall"},
};

TStringList CommandLineFiles;
AnsiString CommandLineSwitches;
std::vector<AnsiString> CommandLineSwitchArgs;
Byte StartMode = 0;
Integer RecentPathWidth = 300;
LongWord StatusBarDefaultMask = 0x7C075;

namespace {

constexpr LongWord kStatusBarDefault = 0x7C075;

struct TParams {
    // A flag of its own, because an empty Args is a valid result for a program started without
    // arguments.
    bool Set = false;
    AnsiString Program;
    std::vector<AnsiString> Args;
};

TParams& Params() {
    static TParams params;
    if (!params.Set) {
        // The process's own argument list: NUL-separated.
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<AnsiString> parts;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            parts.push_back(all.substr(start, end - start));
            // Steps over the NUL. "prog\0-p\0\0" gives prog, -p and an empty argument, so empty
            // arguments keep their position.
            start = end + 1;
        }
        // The first part is the name the program was started by; parameter 0 uses the full path
        // instead.
        if (!parts.empty()) params.Args.assign(parts.begin() + 1, parts.end());
        params.Program = GetProgramFilePath();
        params.Set = true;
    }
    return params;
}

// "-" starts a switch. "/" starts absolute paths too, so a "/" argument is
// a switch only when it names one of the table.
bool IsSwitchArg(const AnsiString& arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    // 255 means that no table entry matches, which leaves "/home/a.rtf" a document.
    return arg[0] == '/' && SwitchIndexOf(arg) != 255;
}

// Screen facts for the wide-screen defaults.
void ScreenFacts(Integer& width, Integer& pixelsPerInch) {
    width = GetSystemMetrics(SM_CXSCREEN);
    HDC dc = GetDC(0);
    pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(0, dc);
}

}  // namespace

void SetCommandLineParams(int argc, const char* const* argv) {
    std::vector<AnsiString> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    SetCommandLineParams(GetProgramFilePath(), std::move(args));
}

void SetCommandLineParams(const AnsiString& programPath, std::vector<AnsiString> params) {
    TParams& p = Params();
    p.Program = programPath;
    p.Args = std::move(params);
    p.Set = true;
}

Integer ParamCount() { return static_cast<Integer>(Params().Args.size()); }

AnsiString ParamStr(Integer index) {
    const TParams& p = Params();
    if (index == 0) return p.Program;
    if (index < 0 || index > static_cast<Integer>(p.Args.size())) return AnsiString();
    return p.Args[static_cast<std::size_t>(index - 1)];
}

void ParseCommandLine() {
    Integer width = 0, ppi = 96;
    ScreenFacts(width, ppi);
    // Scaled to 96 pixels per inch: 1920 pixels at 144 give 1280, which passes the first threshold
    // below but not the second.
    Integer logicalWidth = ppi > 0 ? width * 96 / ppi : width;
    StatusBarDefaultMask = kStatusBarDefault;
    if (logicalWidth >= 1200) StatusBarDefaultMask |= 0x20A;
    if (logicalWidth >= 1400) StatusBarDefaultMask |= 0x1A0A;
    // Half the unscaled screen width, held within 300 to 800: 1366 gives 683, 1920 gives 800.
    RecentPathWidth = std::max(300, std::min(800, width / 2));

    CommandLineFiles.Clear();
    CommandLineSwitches.clear();
    CommandLineSwitchArgs.clear();

    const Integer count = ParamCount();
    bool printTo = HasSwitch(swPrintTo);
    if (printTo) {
        // The document is taken by position: in "-pt a.rtf x" it is parameter 2. Nothing else is
        // recorded in this mode, so both switch lists stay empty.
        if (count >= 2) CommandLineFiles.Add(NormalizePathThroughShell(ParamStr(2)));
    } else {
        for (Integer i = 1; i <= count; ++i) {
            AnsiString arg = ParamStr(i);
            if (IsSwitchArg(arg)) {
                CommandLineSwitches += " " + arg;
                CommandLineSwitchArgs.push_back(arg);
                Integer n = SwitchIndexOf(arg);
                // The upper bound rejects 255, the result for an unknown "-" switch; i < count
                // leaves a switch at the end without a value.
                if (n >= FirstSwitchWithValue && n < SwitchCount && i < count) {
                    // Advancing i consumes the value, even one that begins with "-", so it is not
                    // taken for a document or switch.
                    AnsiString value = ParamStr(++i);
                    CommandLineSwitches += " \"" + value + "\"";
                    CommandLineSwitchArgs.push_back(value);
                }
            } else {
                CommandLineFiles.Add(NormalizePathThroughShell(arg));
            }
        }
    }

    BuildCharClassTables();

    // Tested first, so a print switch without a document still gives mode 0.
    if (CommandLineFiles.Count() == 0)
        StartMode = 0;
    else if (printTo || HasSwitch(swPrint))
        StartMode = 2;
    else
        StartMode = 1;
}
