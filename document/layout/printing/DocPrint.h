#pragma once
// The print job: prints a document's laid-out pages on a printer DC by
// painting the same page boxes the screen shows, scaled to the printer's
// resolution. It sends each page's paper to the printer (only when it
// changes), fits pages into the paper or into the cells of several pages
// per sheet side (pages of the other orientation turned a quarter turn),
// asks for additional scaling when margins fall outside the printable
// area, prints booklets, copies with or without collation, and two-sided
// jobs either through the printer's duplex mode or in two passes with the
// user turning the stack over in between.
//
// The document is restored afterwards (zoom, view mode, white space,
// printer mode), also when an exception passes.

#include <vector>

#include "document/layout/printing/DuplexAnswers.h"
#include "document/layout/printing/PrintPlan.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// What the Print dialog or the command line chose for one job.
struct TPrintChoices {
    // The printer; empty with an output file prints to that PDF file only.
    AnsiString PrinterName;
    // Print to file: the document goes to this PDF file.
    AnsiString OutputFile;
    DEVMODE Mode;
    // Pairs of 0-based page indexes; empty prints every page but the
    // attached envelopes.
    std::vector<Integer> Ranges;
    // The selection alone: its copy in a scratch clip document is printed
    // (every page of it) instead of the document.
    bool Selection = false;
    Byte Filter = pfAllPages;
    bool Reverse = false;
    bool TwoSided = false;
    bool Booklets = false;
    Integer BookletSize = UnlimitedBooklet;
    bool CutLines = false;
    Integer Copies = 1;
    bool Collate = true;
    // Index into PagesPerSheetTable.
    Integer PagesPerSheet = 0;
    // 0: each page's own size; 1 to 35: entry index - 1 of the paper table.
    Integer PaperIndex = 0;
    // The printer's two-sided answers.
    TDuplexAnswers Answers;
};

enum class TPrintResult {
    Printed,
    Cancelled,   // the user stopped the job at a question
    Refused,     // the choices cannot be printed (told to the user)
    NoPrinter,   // no device context ("Cannot initialize printer.")
};

// Set while a print job runs.
bool IsPrintingInProgress();

// The number of trailing pages that belong to attached envelopes (never the
// first page): pages holding a line of the built-in envelope styles,
// counted from the last page back.
Integer CountEnvelopePages(TDoc& doc);

// Prints the document with the choices on a printer DC (CreatePrinterDC or
// CreatePdfDC); the document is paginated first.
TPrintResult RunPrintJob(TDoc& doc, const TPrintChoices& choices, HDC dc);

// Prints the whole document to a PDF file at the resolution; false when the
// file could not be written.
bool PrintDocumentToPdf(TDoc& doc, const AnsiString& fileName, Integer dpi);

// Prints with choices made: on the chosen printer, or to the output file
// when no printer is chosen; tells the user when there is no printer
// ("Cannot initialize printer.") or the output file could not be written.
TPrintResult PrintWithChoices(TDoc& doc, const TPrintChoices& choices);

// Where an envelope page (envelope, device pixels) lies on the printer's
// physical page by the envelope feed method (0 to 2 on a portrait sheet:
// top left, top centre, top right; 3 to 5 on a landscape sheet: at the
// left edge, 3 at the bottom when fed face up and at the top when fed face
// down, 4 centred, 5 the other way round from 3).
POINT EnvelopePlacement(Byte feedMethod, bool faceUp, SIZE physical, SIZE envelope);

// Prints pages first to last of the document as envelopes with the
// choices' printer (or output file), copies and collation: each on the
// printer's smallest paper that holds it, the sheet turned and the
// envelope placed by the feed method and face of the envelope options.
// Failures are told to the user (NoPrinter).
TPrintResult PrintEnvelopePages(TDoc& doc, Integer first, Integer last, const TPrintChoices& choices);

// The Print command on a document: the Print dialog (or, with the "PrintTo"
// switch, the printer named on the command line), then the job; failures
// are told to the user.
void PrintDocument(TDoc& doc);

// The unprintable margins (left, top, right, bottom, twips) of a printer
// for a paper (width, height twips, orientation 0 portrait, 1 landscape);
// the default printer's when printer is empty, cached per page size. Empty
// margins when there is no such printer.
RECT GetPrinterMinMargins(const AnsiString& printer, Integer width, Integer height, Byte orientation);
