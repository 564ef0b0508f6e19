#pragma once
// Printers and printer device contexts. The system's printers are listed by
// name; a printer DC draws pages in device pixels at the printer's
// resolution, as vector output (text stays text, pictures are embedded).
//
// In a sandbox (QRV_PLATFORM_ROOT set) the printers are those named in
// QRV_PRINTERS, entries separated by ";", each "name[,dpi[,margin mm]]"
// (the first is the default printer; defaults 600 dpi and no unprintable
// margin), and every spooled document of printer P is written as the PDF
// file <sandbox>/printers/P/<n>.pdf, n counting up from 1 with the first
// free number. A DC made by CreatePdfDC writes its document to the file it
// was given.

#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysTypes.h"

// GetDeviceCaps indexes of printers.
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// DEVMODE fields.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;
constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;
constexpr short DMDUP_HORIZONTAL = 3;

// The settings of one print job on one printer. The paper is, by priority:
// the form named in FormName (DM_FORMNAME), the size PaperWidth x
// PaperLength in tenths of a millimetre (DM_PAPERWIDTH and DM_PAPERLENGTH),
// the standard paper PaperSize (DM_PAPERSIZE: Letter or A4), else A4.
struct DEVMODE {
    AnsiString DeviceName;
    DWORD Fields = 0;
    short Orientation = DMORIENT_PORTRAIT;
    short PaperSize = DMPAPER_A4;
    short PaperLength = 0;
    short PaperWidth = 0;
    short Copies = 1;
    short Duplex = DMDUP_SIMPLEX;
    AnsiString FormName;
};

struct DOCINFO {
    AnsiString DocName;
    // A file name: the document goes to that PDF file instead of the
    // printer ("print to file").
    AnsiString Output;
};

struct TPrinterInfo {
    AnsiString Name;
    AnsiString Location;
    AnsiString Comment;
    AnsiString Type;
    AnsiString Status;
    bool IsDefault = false;
};

// A paper form of a printer: size and imageable area in micrometres.
struct FORM_INFO {
    AnsiString Name;
    SIZE Size;
    RECT ImageableArea;
};

// The printers of the system, the default one marked.
std::vector<TPrinterInfo> EnumPrinters();
// The default printer's name, empty when there is none.
AnsiString GetDefaultPrinterName();
// True when a printer of that name exists (compared without regard to case).
bool PrinterExists(const AnsiString& name);
// The printer's default settings; false when there is no such printer.
bool GetPrinterDefaultDevMode(const AnsiString& name, DEVMODE& mode);

// A DC for the printer with the settings (the printer's defaults when mode
// is null); 0 when there is no such printer.
HDC CreatePrinterDC(const AnsiString& name, const DEVMODE* mode);
// A DC whose documents are written to a PDF file at the resolution (dots
// per inch); 0 when dpi is outside 72..2400.
HDC CreatePdfDC(const AnsiString& fileName, int dpi, const DEVMODE* mode);
// Takes new settings for the pages that follow; the DC itself, 0 when it
// is not a printer DC.
HDC ResetDC(HDC dc, const DEVMODE& mode);
bool IsPrinterDC(HDC dc);

// Results: above 0 on success, 0 or below on failure. A document that
// cannot be written (an output file in a missing folder, say) fails at
// EndDoc.
int StartDoc(HDC dc, const DOCINFO& info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends the document and throws away what it printed.
int AbortDoc(HDC dc);
// The number of documents the DC has spooled so far, and the file the last
// one was written to (empty before the first).
int SpooledDocumentCount(HDC dc);
AnsiString LastSpooledFile(HDC dc);

// The paper sizes the printer takes, in tenths of a millimetre (width,
// height, the smaller side first).
std::vector<POINT> GetPrinterPaperSizes(const AnsiString& printer);
// The unprintable margins of a printer for the paper of the settings, in
// thousandths of an inch (left, top, right, bottom); false when there is no
// such printer.
bool GetPrinterMarginsThousandths(const AnsiString& printer, const DEVMODE& mode, RECT& margins);

// The printer's forms: its own paper sizes, then forms added at run time.
std::vector<FORM_INFO> EnumForms(const AnsiString& printer);
bool AddForm(const AnsiString& printer, const FORM_INFO& form);
bool DeleteForm(const AnsiString& printer, const AnsiString& formName);
