#pragma once
// Running the converter program from tests: its path beside the test
// programs, a run's status and output, and what poppler's tools read from
// a PDF it wrote.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {

inline std::string ConverterPath() {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/')) + "/../convert";
}

struct TRun {
    int Status = -1;
    std::string Output;  // stdout and stderr
};

// Runs the converter (or the program given) on the arguments, from the
// current folder or the one given, with the environment settings given
// before it ("NAME=value ...").
inline TRun RunConverter(const std::string& arguments, const std::string& program = ConverterPath(),
                         const std::string& folder = ".", const std::string& environment = "") {
    TRun run;
    // No display: the converter must not need one.
    const std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
                                program + " " + arguments + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), int(chunk.size()), pipe)) run.Output += chunk.data();
        run.Status = pclose(pipe);
    }
    return run;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

inline bool HavePdfTools() {
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdffonts >/dev/null 2>&1") == 0;
}

// The text layer of a PDF (UTF-8), and the fonts it lists (pdffonts'
// table without its heading).
inline std::string PdfText(const std::string& pdf) {
    return CommandOutput("pdftotext -enc UTF-8 " + Quote(pdf) + " - 2>/dev/null");
}
inline std::string PdfFonts(const std::string& pdf) {
    return CommandOutput("pdffonts " + Quote(pdf) + " 2>/dev/null | tail -n +3");
}

}  // namespace qrv::test
