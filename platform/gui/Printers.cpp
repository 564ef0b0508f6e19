// Printers and printer DCs on the toolkit's print support: a printer DC
// owns a QPrinter (a system printer, or PDF output to a file) and paints
// each page with one QPainter; Gdi.cpp and GdiText.cpp draw through it.
// A document is written to a temporary file beside its target and renamed
// at EndDoc, so a failed job leaves no half-written file.

#include "platform/gui/Printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

#include "platform/gui/GuiState.h"
#include "platform/gui/PdfTextPacker.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sandbox.h"

namespace qrv::gui {

// A printer as the program sees it (named: a printer device holds one).
struct PrinterFacts {
    TPrinterInfo Info;
    // Stays at 600 for system printers and for sandbox entries that give no usable value.
    int Dpi = 600;
    // One margin for all four sides. Only sandbox entries set it; for system printers and PDF DCs
    // it stays 0, and their coordinates start at the paper's corner.
    double MarginMm = 0;
    // Also set for PDF DCs. It selects the fixed paper list and keeps output away from the
    // system's print queue.
    bool Sandboxed = false;
};

namespace {

// The sandbox printers of QRV_PRINTERS ("name[,dpi[,margin mm]]" entries
// separated by ";").
std::vector<PrinterFacts> SandboxPrinters() {
    // "Draft,300,5;Plain" gives Draft with 300 dpi and 5 mm margins as the default printer, and
    // Plain with 600 dpi and no margin.
    std::vector<PrinterFacts> list;
    const char* value = std::getenv("QRV_PRINTERS");
    if (value == nullptr) return list;
    std::string text = value;
    std::size_t start = 0;
    // After the last entry start is one past the size, which ends the loop. A trailing ";" only
    // yields an empty entry, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        PrinterFacts p;
        p.Sandboxed = true;
        std::size_t comma = entry.find(',');
        p.Info.Name = entry.substr(0, comma);
        if (comma != std::string::npos) {
            std::string rest = entry.substr(comma + 1);
            std::size_t second = rest.find(',');
            // Text that is not a number reads as 0, falls outside the range and leaves the 600 in
            // place.
            const int dpi = std::atoi(rest.substr(0, second).c_str());
            if (dpi >= 72 && dpi <= 2400) p.Dpi = dpi;
            if (second != std::string::npos) p.MarginMm = std::clamp(std::atof(rest.substr(second + 1).c_str()), 0.0, 50.0);
        }
        p.Info.Type = "PDF file";
        p.Info.Location = "sandbox";
        p.Info.Status = "Ready";
        // The first entry kept is the default; an entry without a name is not added, so the next
        // one takes its place.
        p.Info.IsDefault = list.empty();
        if (!p.Info.Name.empty()) list.push_back(p);
    }
    return list;
}

// The list is built anew at each call, so changes to the printers show at the next question. In
// the sandbox the system's printers are not asked for at all.
std::vector<PrinterFacts> AllPrinters() {
    if (InSandbox()) return SandboxPrinters();
    EnsureApplication();
    std::vector<PrinterFacts> list;
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterFacts p;
        p.Info.Name = info.printerName().toStdString();
        p.Info.Location = info.location().toStdString();
        p.Info.Comment = info.description().toStdString();
        p.Info.Type = info.makeAndModel().toStdString();
        p.Info.Status = info.state() == QPrinter::Idle ? "Ready" : info.state() == QPrinter::Active ? "Printing" : "";
        p.Info.IsDefault = info.printerName() == def;
        p.Dpi = 600;
        list.push_back(p);
    }
    return list;
}

bool FindPrinter(const AnsiString& name, PrinterFacts& facts) {
    for (const PrinterFacts& p : AllPrinters())
        if (SameText(p.Info.Name, name)) {
            // The caller gets a copy, and only on a match; otherwise its facts stay as they were.
            facts = p;
            return true;
        }
    return false;
}

// Paper sizes in tenths of a millimetre, the smaller side first.
struct NamedPaper {
    const char* Name;
    int Width;
    int Height;
};

constexpr NamedPaper StandardPapers[] = {
    {"Letter", 2159, 2794},       {"Legal", 2159, 3556},   {"Executive", 1842, 2667}, {"A3", 2970, 4200},
    {"A4", 2100, 2970},           {"A5", 1480, 2100},      {"B5 (JIS)", 1820, 2570},  {"Envelope #10", 1048, 2413},
    {"Envelope DL", 1100, 2200},  {"Envelope C5", 1620, 2290},
};

std::vector<FORM_INFO> OwnForms(const PrinterFacts& p) {
    std::vector<FORM_INFO> forms;
    auto add = [&](const AnsiString& name, int w, int h) {
        FORM_INFO f;
        f.Name = name;
        // Tenths of a millimetre become thousandths: A4, 2100 by 2970, is stored as 210000 by
        // 297000. PaperOf and GetPrinterPaperSizes divide by 100 to come back.
        f.Size = SIZE{w * 100, h * 100};
        f.ImageableArea = RECT{0, 0, w * 100, h * 100};
        forms.push_back(f);
    };
    if (p.Sandboxed) {
        for (const NamedPaper& paper : StandardPapers) add(paper.Name, paper.Width, paper.Height);
        return forms;
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(p.Info.Name));
    for (const QPageSize& size : info.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // The smaller side becomes the width whatever way the printer reports it, since
        // orientation is applied separately.
        const int w = static_cast<int>(std::lround(std::min(mm.width(), mm.height()) * 10));
        const int h = static_cast<int>(std::lround(std::max(mm.width(), mm.height()) * 10));
        add(size.name().toStdString(), w, h);
    }
    return forms;
}

// Forms added at run time, by printer name in lower case.
std::map<AnsiString, std::vector<FORM_INFO>>& AddedForms() {
    // Lives as long as the process and is written nowhere, so added forms are gone at the next
    // start.
    static std::map<AnsiString, std::vector<FORM_INFO>> forms;
    return forms;
}

// Lets a form added under "Draft" be found under "DRAFT"; only the letters A to Z are folded.
AnsiString FormKey(const AnsiString& printer) {
    AnsiString key = printer;
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return key;
}

// The paper of the settings in tenths of a millimetre (portrait sides).
SIZE PaperOf(const AnsiString& printer, const DEVMODE& mode) {
    // The sources rank: a named form, then explicit sides, then the paper code. A name that no
    // form has falls through to the next source.
    if ((mode.Fields & DM_FORMNAME) != 0 && !mode.FormName.empty()) {
        for (const FORM_INFO& f : EnumForms(printer))
            if (SameText(f.Name, mode.FormName)) return SIZE{f.Size.cx / 100, f.Size.cy / 100};
    }
    // Both sides must be flagged and positive; one alone is ignored.
    if ((mode.Fields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) && mode.PaperWidth > 0 &&
        mode.PaperLength > 0)
        return SIZE{mode.PaperWidth, mode.PaperLength};
    // Codes 5, 8 and 11 give the Legal, A3 and A5 sizes of StandardPapers; a code not listed gives
    // A4.
    switch (mode.PaperSize) {
        case DMPAPER_LETTER: return SIZE{2159, 2794};
        case 5: return SIZE{2159, 3556};
        case 8: return SIZE{2970, 4200};
        case 11: return SIZE{1480, 2100};
        default: return SIZE{2100, 2970};
    }
}

// Keeps a printer's name to a single folder level. Names that differ only in replaced characters
// share a folder: "A/B" and "A:B" both become "A_B".
AnsiString SafeFolderName(const AnsiString& name) {
    AnsiString s = name;
    for (char& c : s)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    return s;
}

// The next free "<n>.pdf" of a sandbox printer's folder.
AnsiString NextSandboxFile(const AnsiString& printer) {
    const std::filesystem::path folder = std::filesystem::path(SandboxRoot()) / "printers" / SafeFolderName(printer);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Takes the first gap, so a deleted 2.pdf is used again before 4.pdf. The file is not created
    // here.
    for (int n = 1;; ++n) {
        const std::filesystem::path file = folder / (std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(file, ec)) return file.string();
    }
}

}  // namespace

// The state of one printer DC. StartDoc makes Printer and sets InDoc, the first StartPage starts
// Painter and sets Begun, and StartPage and EndPage switch InPage. EndDoc and Abort undo all of
// it, so Printer exists only during a document.
struct PrinterDevice {
    PrinterFacts Facts;
    AnsiString PdfFile;  // a PDF DC's file
    DEVMODE Mode;
    std::unique_ptr<QPrinter> Printer;
    // Paints on Printer, so it must be ended before Printer is released; Abort and EndDoc both
    // keep that order.
    QPainter Painter;
    bool InDoc = false;
    bool InPage = false;
    bool Begun = false;
    // Empty when the document goes to a system printer, which is what ToFile tests.
    AnsiString Target;     // the file the current document goes to
    AnsiString Temporary;  // and where it is written meanwhile
    int Spooled = 0;
    AnsiString LastFile;

    ~PrinterDevice() { Abort(); }

    bool ToFile() const { return !Target.empty(); }

    SIZE PaperPixels() const {
        const SIZE tenths = PaperOf(Facts.Info.Name, Mode);
        // An inch has 254 tenths of a millimetre: A4 at 600 dpi is 4961 by 7016 pixels. The sides
        // are portrait until the swap below.
        SIZE px{static_cast<Integer>(std::lround(tenths.cx / 254.0 * Facts.Dpi)),
                static_cast<Integer>(std::lround(tenths.cy / 254.0 * Facts.Dpi))};
        if (Mode.Orientation == DMORIENT_LANDSCAPE) std::swap(px.cx, px.cy);
        return px;
    }

    int MarginPixels() const { return static_cast<int>(std::lround(Facts.MarginMm / 25.4 * Facts.Dpi)); }

    // The margins are zero because StartPage shifts the painter by them instead. The size stays
    // portrait, as the orientation is passed beside it, and ExactMatch keeps Qt from replacing it
    // with a similar standard size.
    QPageLayout Layout() const {
        const SIZE tenths = PaperOf(Facts.Info.Name, Mode);
        QPageSize size(QSizeF(tenths.cx / 10.0, tenths.cy / 10.0), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
        return QPageLayout(size, Mode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    }

    // Works in any state, also with nothing started. The painter and printer go first, so that
    // nothing still writes to the temporary file when it is deleted. A finished document is not
    // touched, as EndDoc has cleared Temporary.
    void Abort() {
        if (Painter.isActive()) Painter.end();
        Printer.reset();
        if (!Temporary.empty()) DeleteFile(Temporary);
        Temporary.clear();
        InDoc = InPage = Begun = false;
    }
};

QPainter* PrinterPagePainter(PrinterDevice& device) {
    // The painter stays active between pages, so InPage must be tested too; otherwise drawing
    // after EndPage would land on the finished page.
    return device.InPage && device.Painter.isActive() ? &device.Painter : nullptr;
}

RECT PrinterPrintableRect(PrinterDevice& device) {
    const SIZE page = device.PaperPixels();
    const int m = device.MarginPixels();
    // Starts at 0, 0 because the painter is already shifted by the margin. A4 at 300 dpi with 5 mm
    // margins is 2480 by 3508 pixels less 59 on each side, so 2362 by 3390.
    return RECT{0, 0, std::max(0, page.cx - 2 * m), std::max(0, page.cy - 2 * m)};
}

int PrinterDeviceCaps(PrinterDevice& device, int index) {
    const SIZE page = device.PaperPixels();
    const int m = device.MarginPixels();
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return device.Facts.Dpi;
        case HORZRES: return std::max(0, page.cx - 2 * m);
        case VERTRES: return std::max(0, page.cy - 2 * m);
        case BITSPIXEL: return 24;
        case PHYSICALWIDTH: return page.cx;
        case PHYSICALHEIGHT: return page.cy;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return m;
        default: return 0;
    }
}

namespace {

// Null for an unknown handle as well as for a DC that is no printer's; the functions below rely on
// that to refuse both.
PrinterDevice* DeviceOf(HDC dc) {
    DCObj* d = FindDC(dc);
    return d != nullptr && d->printer ? d->printer.get() : nullptr;
}

HDC NewPrinterDC(std::shared_ptr<PrinterDevice> device) {
    auto dc = std::make_unique<DCObj>();
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.bkColor = 0xFFFFFF;
    dc->printer = std::move(device);
    return AddObject(std::move(dc));
}

void ApplyLayout(PrinterDevice& d) {
    d.Printer->setPageLayout(d.Layout());
}

}  // namespace

}  // namespace qrv::gui

using namespace qrv::gui;

std::vector<TPrinterInfo> EnumPrinters() {
    std::vector<TPrinterInfo> list;
    for (const PrinterFacts& p : AllPrinters()) list.push_back(p.Info);
    return list;
}

AnsiString GetDefaultPrinterName() {
    for (const PrinterFacts& p : AllPrinters())
        if (p.Info.IsDefault) return p.Info.Name;
    return AnsiString();
}

bool PrinterExists(const AnsiString& name) {
    PrinterFacts p;
    return FindPrinter(name, p);
}

bool GetPrinterDefaultDevMode(const AnsiString& name, DEVMODE& mode) {
    PrinterFacts p;
    if (!FindPrinter(name, p)) return false;
    mode = DEVMODE{};
    mode.DeviceName = p.Info.Name;
    // Neither a form name nor explicit sides are flagged, so PaperOf goes by the paper code.
    mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
    return true;
}

HDC CreatePrinterDC(const AnsiString& name, const DEVMODE* mode) {
    auto device = std::make_shared<PrinterDevice>();
    if (!FindPrinter(name, device->Facts)) return 0;
    if (mode != nullptr) device->Mode = *mode;
    // Whatever name the settings carried, the name of the printer found replaces it.
    device->Mode.DeviceName = device->Facts.Info.Name;
    return NewPrinterDC(std::move(device));
}

HDC CreatePdfDC(const AnsiString& fileName, int dpi, const DEVMODE* mode) {
    if (dpi < 72 || dpi > 2400 || fileName.empty()) return 0;
    auto device = std::make_shared<PrinterDevice>();
    device->Facts.Dpi = dpi;
    device->Facts.Sandboxed = true;
    device->PdfFile = fileName;
    if (mode != nullptr) device->Mode = *mode;
    return NewPrinterDC(std::move(device));
}

// The device caps follow the new settings at once, the paper only from the next StartPage, so one
// document can mix orientations.
HDC ResetDC(HDC dc, const DEVMODE& mode) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr) return 0;
    d->Mode = mode;
    if (d->Mode.DeviceName.empty()) d->Mode.DeviceName = d->Facts.Info.Name;
    return dc;
}

bool IsPrinterDC(HDC dc) { return DeviceOf(dc) != nullptr; }

int StartDoc(HDC dc, const DOCINFO& info) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr || d->InDoc) return 0;
    EnsureApplication();
    d->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *d->Printer;
    // The caller's output file wins over the PDF DC's own, and that over a numbered sandbox file.
    // What remains is a system printer, marked by an empty target.
    d->Target = !info.Output.empty() ? info.Output
                : !d->PdfFile.empty() ? d->PdfFile
                : d->Facts.Sandboxed ? NextSandboxFile(d->Facts.Info.Name)
                                     : AnsiString();
    if (d->ToFile()) {
        // Being in the target's folder lets the final rename replace it in one step; the process
        // id keeps two running programs apart.
        d->Temporary = d->Target + ".~" + std::to_string(getpid()) + ".tmp";
        // A file that cannot be made fails here, before any page.
        if (std::FILE* probe = std::fopen(d->Temporary.c_str(), "wb")) {
            std::fclose(probe);
        } else {
            d->Printer.reset();
            d->Temporary.clear();
            return 0;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(d->Temporary));
    } else {
        printer.setPrinterName(QString::fromStdString(d->Facts.Info.Name));
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setDuplex(d->Mode.Duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                          : d->Mode.Duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                               : QPrinter::DuplexNone);
    }
    printer.setDocName(QString::fromStdString(info.DocName));
    printer.setCreator(QStringLiteral("Quorvane Word Processor"));
    printer.setResolution(d->Facts.Dpi);
    // Makes coordinates count from the paper's corner, which the margin shift in StartPage builds
    // on.
    printer.setFullPage(true);
    ApplyLayout(*d);
    d->InDoc = true;
    // The painter is not started yet, so EndDoc can tell a document without pages, and a ResetDC
    // before the first page still counts.
    d->Begun = false;
    return 1;
}

int StartPage(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr || !d->InDoc || d->InPage) return 0;
    // Must come before begin or newPage, since the layout applies to the page they start.
    ApplyLayout(*d);
    // Starting the painter opens the first page itself; calling newPage there as well would leave
    // a blank one in front.
    if (!d->Begun) {
        if (!d->Painter.begin(d->Printer.get())) return 0;
        d->Begun = true;
    } else if (!d->Printer->newPage()) {
        return 0;
    }
    // Device coordinates start at the printable area's corner.
    d->Painter.resetTransform();
    const int m = d->MarginPixels();
    // Without the reset above, the shifts would add up from page to page: 59 pixels, then 118.
    d->Painter.translate(m, m);
    d->Painter.setRenderHint(QPainter::Antialiasing, false);
    d->InPage = true;
    return 1;
}

int EndPage(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr || !d->InPage) return 0;
    // Nothing is sent to the printer here. The page break waits for the next StartPage, so no
    // blank page follows the last one.
    d->InPage = false;
    return 1;
}

int EndDoc(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr || !d->InDoc) return 0;
    d->InPage = false;
    bool ok = true;
    // Kept before Begun is cleared, for the test further down.
    const bool pages = d->Begun;
    if (d->Painter.isActive()) ok = d->Painter.end();
    // The file is complete only once the painter has ended and the printer is gone, so packing and
    // renaming must wait until then.
    d->Printer.reset();
    d->InDoc = false;
    d->Begun = false;
    if (d->ToFile()) {
        const AnsiString temp = d->Temporary;
        d->Temporary.clear();
        if (!pages) {
            // A document without pages spools nothing.
            DeleteFile(temp);
            // Counts as success, but the document is not counted and an older target file stays as
            // it was.
            return 1;
        }
        // The toolkit places every glyph on its own; packing the lines'
        // glyphs makes the file smaller (left as it is when that fails).
        if (ok) PackPdfTextFile(temp);
        // The finished document replaces an older file of that name.
        if (!ok || std::rename(temp.c_str(), d->Target.c_str()) != 0) {
            DeleteFile(temp);
            return 0;
        }
        d->LastFile = d->Target;
    }
    ++d->Spooled;
    return 1;
}

int AbortDoc(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    if (d == nullptr) return 0;
    // Succeeds also when no document is running; the count and the last file's name are kept.
    d->Abort();
    return 1;
}

int SpooledDocumentCount(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    return d != nullptr ? d->Spooled : 0;
}

AnsiString LastSpooledFile(HDC dc) {
    PrinterDevice* d = DeviceOf(dc);
    return d != nullptr ? d->LastFile : AnsiString();
}

std::vector<POINT> GetPrinterPaperSizes(const AnsiString& printer) {
    std::vector<POINT> sizes;
    PrinterFacts p;
    if (!FindPrinter(printer, p)) return sizes;
    // Only the printer's own papers, in tenths of a millimetre; forms added with AddForm are left
    // out.
    for (const FORM_INFO& f : OwnForms(p)) sizes.push_back(POINT{f.Size.cx / 100, f.Size.cy / 100});
    return sizes;
}

bool GetPrinterMarginsThousandths(const AnsiString& printer, const DEVMODE& mode, RECT& margins) {
    PrinterFacts p;
    if (!FindPrinter(printer, p)) return false;
    if (p.Sandboxed) {
        // Thousandths of an inch: 5 mm gives 197.
        const int m = static_cast<int>(std::lround(p.MarginMm / 25.4 * 1000));
        margins = RECT{m, m, m, m};
        return true;
    }
    QPrinter q(QPrinter::HighResolution);
    q.setPrinterName(QString::fromStdString(p.Info.Name));
    const SIZE tenths = PaperOf(printer, mode);
    q.setPageSize(QPageSize(QSizeF(tenths.cx / 10.0, tenths.cy / 10.0), QPageSize::Millimeter));
    q.setPageOrientation(mode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout = q.pageLayout();
    // Set before the margins are read, because they come in the layout's units. At 72 points to
    // the inch, 18 points become 250 thousandths.
    layout.setUnits(QPageLayout::Point);
    const QMarginsF min = layout.minimumMargins();
    auto thousandths = [](double points) { return static_cast<int>(std::lround(points * 1000.0 / 72.0)); };
    margins = RECT{thousandths(min.left()), thousandths(min.top()), thousandths(min.right()), thousandths(min.bottom())};
    return true;
}

std::vector<FORM_INFO> EnumForms(const AnsiString& printer) {
    PrinterFacts p;
    if (!FindPrinter(printer, p)) return {};
    std::vector<FORM_INFO> forms = OwnForms(p);
    const auto it = AddedForms().find(FormKey(printer));
    // Added forms follow the printer's own, in the order they were added.
    if (it != AddedForms().end()) forms.insert(forms.end(), it->second.begin(), it->second.end());
    return forms;
}

bool AddForm(const AnsiString& printer, const FORM_INFO& form) {
    if (!PrinterExists(printer) || form.Name.empty() || form.Size.cx <= 0 || form.Size.cy <= 0) return false;
    // Compares with own and added forms alike, so a name stays unique for its printer and PaperOf
    // finds just one form.
    for (const FORM_INFO& f : EnumForms(printer))
        if (SameText(f.Name, form.Name)) return false;
    AddedForms()[FormKey(printer)].push_back(form);
    return true;
}

bool DeleteForm(const AnsiString& printer, const AnsiString& formName) {
    // Searches only the added forms, so a printer's own paper cannot be deleted and gives false.
    auto it = AddedForms().find(FormKey(printer));
    if (it == AddedForms().end()) return false;
    auto& list = it->second;
    const auto found = std::find_if(list.begin(), list.end(), [&](const FORM_INFO& f) { return SameText(f.Name, formName); });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}
