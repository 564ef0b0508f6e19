// convert IN OUT [--times]: opens IN through the opening driver in the
// format it detects and saves OUT through the save driver in the format of
// OUT's extension (.rtf, .doc, .docx, .txt, .htm and .html for a web
// page with its pictures in a folder beside it, .xhtml and .xht for the
// same page as XHTML, .epub for an eBook), with no display and no
// user settings. OUT may be a .pdf: the document is printed to that file
// through the print job. Exit status 0 on success; otherwise one line
// naming the file and the reason (the system's, as a full disk, when a
// write failed), and OUT is not written (an OUT that exists stays as it
// was). --times reports
// load time, save time and peak memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/ProgramServices.h"
#include "document/layout/printing/DocPrint.h"
#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/web/EpubWriter.h"
#include "formats/export/web/WebPageExport.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/GuiModule.h"
#include "platform/gui/User.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"

namespace {

int Fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "convert: %s: %s\n", file.c_str(), reason.c_str());
    return 1;
}

// A failed write's report: the error message the save would have shown (a
// full disk, say), on one line, or the general reason when it showed none.
int FailWriting(const std::string& file, const std::string& general) {
    if (LastSuppressedError.empty()) return Fail(file, general);
    std::string line;
    for (const char c : LastSuppressedError) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    return Fail(file, line);
}

// A web page rather than a document format.
constexpr Integer WebPageFormat = 100;
// An eBook.
constexpr Integer EbookFormat = 101;

// The save format of an extension (lower case); -1 for none.
Integer FormatOfExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "rtf") return fiRtf;
    if (ext == "doc") return fiDoc;
    if (ext == "docx") return fiDocx;
    if (ext == "txt") return fiText;
    if (ext == "epub") return EbookFormat;
    if (ext == "htm" || ext == "html" || ext == "xhtml" || ext == "xht") return WebPageFormat;
    return -1;
}

// Printed PDF files are made at this resolution (dots per inch).
constexpr int PdfResolution = 600;

bool IsPdfName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".pdf";
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    // Text measuring goes through the toolkit, which must not look for a
    // display: the converter runs on machines without one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The toolkit's notes about the missing session (no runtime folder)
    // would break the one-line report.
    setenv("QT_LOGGING_RULES", "*.warning=false", 0);
    // The screen's figures (the options and the pixel sizes ask for them)
    // need no toolkit started: a conversion that neither prints nor draws
    // never starts it.
    UseOffscreenScreen();
    InstallProgramServices();
    InstallOutputServices();
    bool times = false;
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--times") == 0) times = true;
        else if (in.empty()) in = argv[i];
        else if (out.empty()) out = argv[i];
        else return Fail(argv[i], "unexpected argument");
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: convert IN OUT [--times]\n");
        return 2;
    }
    const bool pdf = IsPdfName(out);
    const Integer format = pdf ? fiRtf : FormatOfExtension(out);
    if (format < 0) return Fail(out, "unknown output format (use .rtf, .doc, .docx, .txt, .htm, .html, .xhtml, .xht, .epub or .pdf)");
    if (!FileExists(in)) return Fail(in, "no such file");
    // Printing goes through the window layer's module; the other formats
    // never load it.
    if (pdf) {
        AnsiString why;
        if (!LoadGuiModule(why)) return Fail(out, "cannot be printed without the window layer (" + why + ")");
    }

    // Nothing may ask: messages the drivers show directly are dropped, the
    // opening questions are answered No and remembered for the report.
    MessageBoxesSuppressed = true;
    TFontManager fonts(ANSI_CHARSET);
    TStyleManager styles;
    TTabManager tabs;
    FontManager = &fonts;
    StyleManager = &styles;
    TabManager = &tabs;

    int status = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        TDoc doc(true);
        AnsiString message;
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        TDocOpeningOptions opening;
        opening.FileName = in;
        const bool read = doc.Load(opening, prompts);
        const auto loaded = std::chrono::steady_clock::now();
        // Only what the save says explains a failed save.
        LastSuppressedError.clear();
        if (!read) {
            status = Fail(in, message.empty() ? "cannot be opened" : message);
        } else if (format == WebPageFormat) {
            doc.CloseFile();
            if (SaveDocumentAsWebPageTo(doc, out) != 0) status = FailWriting(out, "cannot be written as a web page");
        } else if (format == EbookFormat) {
            doc.CloseFile();
            if (SaveDocumentAsEpubTo(doc, out) != 0) status = FailWriting(out, "cannot be written as an eBook");
        } else {
            doc.FileName = out;
            doc.FormatIndex = static_cast<Byte>(format);
            TDocSavingOptions saving;
            saving.Format = format;
            doc.GetMainTextRange(saving.Range);
            // The input file stays as it is: the document lets go of it.
            doc.CloseFile();
            if (pdf) {
                if (!PrintDocumentToPdf(doc, out, PdfResolution)) status = Fail(out, "cannot be printed to this file");
            } else if (doc.WriteDocument(saving) != 0) {
                status = FailWriting(out, "cannot be written in this format");
            }
        }
        const auto saved = std::chrono::steady_clock::now();
        if (times && status == 0) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("load %.3f s, save %.3f s, peak memory %ld KB\n", Seconds(loaded - start),
                        Seconds(saved - loaded), usage.ru_maxrss);
        }
    }
    // The output is written and closed: the process ends here, without
    // the managers' and the toolkit's teardown, which would only touch code
    // and data that the conversion never needed.
    std::fflush(nullptr);
    std::_Exit(status);
}
