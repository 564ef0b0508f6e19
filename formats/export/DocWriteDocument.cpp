// The save driver: TDoc::WriteDocument prepares a write, chooses the
// writer for the format, and for a file target replaces the document's
// file only once the new one is complete; also TDoc::ConfirmFormatLoss and
// TDoc::CloseFile.

#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/doc/DocWriter.h"
#include "formats/export/docx/DocxWriter.h"
#include "formats/export/encryption/EncryptedOutput.h"
#include "formats/export/web/HtmlWriter.h"
#include "formats/export/rtf/RtfWriter.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/TextWriter.h"
#include "formats/export/UsedFormats.h"
#include "formats/export/WritingContext.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionCatalogue.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/tables/ResConst.h"
#include "foundation/tables/FileFormats.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/TextCompare.h"

namespace {

// While this bit is set in the edit options, a save keeps the undo list; otherwise WriteDocument
// clears it.
constexpr Integer kEditUndoAfterSave = 0x000004;

// Keeps the progress display of a file write running for its lifetime.
class TProgressScope {
public:
    TProgressScope(TWritingContext& context, const AnsiString& message, Integer maximum) : context_(context) {
        context_.Doc.BeginProgress(maximum, message);
        context_.ShowsProgress = true;
    }
    // Runs as well when the writer throws, so the progress display is ended on every way out. The
    // position is set to the paragraphs written only after MarkDone, and before the display ends.
    ~TProgressScope() {
        if (full_) context_.Doc.SetProgressPosition(context_.ParagraphsWritten);
        context_.Doc.EndProgress();
        context_.ShowsProgress = false;
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    void MarkDone() { full_ = true; }

private:
    TWritingContext& context_;
    bool full_ = false;
};

// While the print preview shows its own zoom, the document's zoom stands in
// for the write, so that the file stores the zoom the document is edited
// at; the preview's zoom comes back afterwards.
class TOwnZoomScope {
public:
    // The zoom in use is stored before RestoreSavedZoom replaces it; the destructor needs these
    // values to bring the preview's zoom back.
    explicit TOwnZoomScope(TDoc& doc)
        : doc_(doc), swapped_(doc.PrintPreview), percent_(doc.ZoomPercent), mode_(doc.ZoomMode) {
        if (swapped_) doc_.RestoreSavedZoom();
    }
    ~TOwnZoomScope() {
        if (swapped_) doc_.SetZoomValues(percent_, mode_);
    }
    TOwnZoomScope(const TOwnZoomScope&) = delete;
    TOwnZoomScope& operator=(const TOwnZoomScope&) = delete;

private:
    TDoc& doc_;
    const bool swapped_;
    const Integer percent_;
    const Byte mode_;
};

bool SameRange(const TDocRange& a, const TDocRange& b) {
    return a.Start.Par == b.Start.Par && a.Start.Offset == b.Start.Offset && a.End.Par == b.End.Par &&
           a.End.Offset == b.End.Offset;
}

// The end is exclusive: a position equal to range.End lies outside.
bool InRange(const TDocPosition& pos, const TDocRange& range) {
    const auto before = [](const TDocPosition& a, const TDocPosition& b) {
        return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
    };
    return !before(pos, range.Start) && before(pos, range.End);
}

// Which notes the written range refers to.
void DetectNotes(TWritingContext& context) {
    TDoc& doc = context.Doc;
    if (context.Options.Options & soSelectedShapes) return;
    context.HasFootnotes = doc.StoryCounts[stFootnotes] > 0;
    context.HasEndnotes = doc.StoryCounts[stEndnotes] > 0;
    if (!context.HasFootnotes && !context.HasEndnotes) return;
    TDocRange main;
    doc.GetMainTextRange(main);
    // When the range is the whole main text, the story counts already answer the question and no
    // fields need to be searched.
    if (SameRange(main, context.Options.Range)) return;
    // For a partial range both flags start again at false, and only a note reference that begins
    // inside the range sets one. Footnotes cited elsewhere in the document therefore do not count.
    context.HasFootnotes = context.HasEndnotes = false;
    TList<TField> fields;
    doc.GetFieldsInRange(context.Options.Range, fields);
    for (Integer i = 0; i < fields.Count(); ++i) {
        const TField* field = fields.Get(i);
        if (field->Kind != fkNoteReference || field->Note == nullptr) continue;
        if (!InRange(field->Range.Start, context.Options.Range)) continue;
        (field->Note->NoteKind == nkEndnote ? context.HasEndnotes : context.HasFootnotes) = true;
    }
}

// Before a document format or HTML is written, the tables take the text
// width of the first section (cell edges not set yet are spread evenly,
// relative widths applied), unless the range starts inside a table after
// its start. Each table is fitted on its own.
void FitTables(TWritingContext& context) {
    TDoc& doc = context.Doc;
    const TDocSavingOptions& options = context.Options;
    if ((options.Options & soSelectedShapes) != 0 || doc.TableRows.Count() == 0) return;
    // Without soHtml, a negative format and those from fiText up are written as text, where table
    // widths play no part.
    if ((options.Options & soHtml) == 0 && (options.Format < 0 || options.Format >= fiText)) return;
    const TDocPosition& start = options.Range.Start;
    TDocRange table;
    std::vector<TTableRow*> rows;
    // A range that begins inside a table, after the table's own start, leaves all tables of the
    // document as they are.
    if (start.Par < doc.ParCount() && doc.Par(start.Par)->Format[psTableLevel] > 0 &&
        doc.GetTableRange(start.Par, table) &&
        (table.Start.Par < start.Par || (table.Start.Par == start.Par && table.Start.Offset < start.Offset))) {
        return;
    }
    // The width comes from the section of paragraph 0, also for tables in later sections.
    const TPageParams& page = doc.GetSectionOfPar(0)->PageParams;
    // Without a set text width it is what the margins leave: a page of 12240 with margins of 1440
    // on both sides gives 9360.
    const Integer width =
        page.TextWidth > 0 ? page.TextWidth : page.PageWidth - page.LeftMargin - page.RightMargin;
    if (width <= 0) return;
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        rows.clear();
        if (doc.Par(p)->Format[psTableLevel] == 0 || !doc.GetTableRowList(p, table, rows)) continue;
        FitTableRowsToWidth(rows, width, false);
        context.TablesFitted = true;
        // Continues after the table: for one that spans paragraphs 3 to 9, p becomes 9 and the
        // loop goes on at 10. The comparison keeps p from moving backwards.
        if (table.End.Par > p) p = table.End.Par;
    }
}

AnsiString ProgressMessage(const TDoc& doc, const TDocSavingOptions& options) {
    // OriginalName, when given, appears in the backup and Safe Copy messages; the message of an
    // ordinary save names FileName.
    const AnsiString& shown = options.OriginalName.empty() ? doc.FileName : options.OriginalName;
    if (doc.Flag(sfWritingBackup)) return Format("Creating backup for \"%s\" ...", shown);
    if (doc.Flag(sfWritingSafeCopy)) return Format("Creating a Safe Copy for \"%s\" ...", shown);
    return Format("Saving document \"%s\" ...", doc.FileName);
}

AnsiString FormatDisplayName(Integer format) {
    return format >= 0 && format < DocumentFormatCount ? AnsiString(DocumentFormatNames[format]) : AnsiString();
}

// Runs the writer the request asks for.
Byte RunWriter(TWritingContext& context) {
    // Returns the writer's result. The callers treat 0 as written and anything else as a failure,
    // for which no file is committed.
    const TDocSavingOptions& options = context.Options;
    Integer format = options.Format;
    // The HTML flag decides before Format is looked at, so Format has no influence on a web page.
    // The zoom is not exchanged for it either.
    if ((options.Options & soHtml) != 0) return WriteHtml(context);
    const TOwnZoomScope ownZoom(context.Doc);
    if (format >= 0 && format < fiText) {
        // Collects the formats in use into context.Used before a writer is started.
        ScanUsedFormats(context.Doc, format, context.Doc.Flag(sfWriteAllLists), context.Used);
        switch (format) {
            case fiRtf:
            case fiOdt:
            case fiWrite: return WriteRtf(context);
            case fiEncrypted: return WriteEncryptedRtf(context);
            case fiDoc: return WriteDoc(context);
            case fiDocx: return WriteDocx(context);
            default: break;
        }
    } else {
        return WriteText(context, (options.Options & soUtf16Text) != 0);
    }
    // Reached by a format below fiText that has no case above. The result 2 keeps the existing
    // file from being replaced.
    ShowErrorMessage(Format("Saving in the \"%s\" format is not available yet.", FormatDisplayName(format)));
    return 2;
}

}  // namespace

Integer TDoc::WriteDocument(const TDocSavingOptions& request) {
    // The request is copied, so changes the caller's object may undergo during the write do not
    // affect it.
    const TDocSavingOptions options = request;
    const TStateFlagScope saving(*this, sfSaving);
    Props.LastAuthor = WideString(Options.General.UsrName.begin(), Options.General.UsrName.end());

    // A memory target ends here: it has no progress display and leaves the modification time, the
    // file handle, the modified flag and the undo list alone.
    if (options.Target != svFile) {
        if (options.Memory == nullptr) return 2;
        TSaveBuffer buffer(*options.Memory);
        TWritingContext context(*this, options, buffer);
        DetectNotes(context);
        FitTables(context);
        return RunWriter(context);
    }

    if (FileName.empty()) return 2;
    const bool copy = (options.Options & soCopy) != 0;
    const TDateTime savedBefore = Props.ModificationTime;
    // Set before the writer runs, so that the document already carries the new time while it is
    // written. A failed save puts the old time back.
    if (!copy && !Flag(sfWritingSafeCopy)) Props.ModificationTime = Now();
    // The kept handle shares the file for readers only; it is closed while
    // the new file takes the name, and opened again on whichever file then
    // has it.
    const bool keptHandle = File != nullptr;
    Byte result = 2;
    try {
        TSafeFileStream file(FileName);
        TSaveBuffer buffer(file, FileName);
        TWritingContext context(*this, options, buffer);
        DetectNotes(context);
        FitTables(context);
        {
            // The maximum is the number of paragraphs in the range, both ends included: paragraphs
            // 0 to 9 give 10.
            TProgressScope progress(context, ProgressMessage(*this, options),
                                    options.Range.End.Par - options.Range.Start.Par + 1);
            result = RunWriter(context);
            if (result == 0) progress.MarkDone();
        }
        // The progress scope has ended by now. With another result the stream goes out of scope
        // without a commit, and the file under FileName keeps its old content.
        if (result == 0) {
            CloseFile();
            file.Commit();
        }
    } catch (const Exception& e) {
        // Needed although the result starts at 2: closing or committing can throw after the writer
        // has already returned 0.
        result = 2;
        // A file error is shown with the system's reason, other exceptions with their own text,
        // and EAbort ends the save without a message.
        if (const auto* fileError = dynamic_cast<const EFileError*>(&e)) ShowErrorMessage(WithSystemReason(*fileError));
        else if (dynamic_cast<const EAbort*>(&e) == nullptr) ShowErrorMessage(e.what());
    }
    // Applies after failure as well as success, but only if there was a handle before and
    // CloseFile released it.
    if (keptHandle && File == nullptr) OpenKeptFile();
    if (result != 0) {
        Props.ModificationTime = savedBefore;
        return result;
    }
    // A web page is an export: the document keeps its own name and state.
    if (!copy && (options.Options & soHtml) == 0) {
        const AnsiString& dataFolder = GetOptionsHolder().Env.DataFolder;
        // Compares the start of the path without regard to case. A FileName shorter than the
        // folder gives a shorter piece and cannot match.
        const bool inDataFolder =
            !dataFolder.empty() && SameText(FileName.substr(0, dataFolder.size()), dataFolder);
        // A file in the program's data folder does not count as the user's own save: the document
        // stays untitled if it was, keeps its format index and is not added to the recent list.
        if (!inDataFolder) {
            SetFlag(sfUntitled, false);
            // Every request outside the document formats, negative ones included, is remembered as
            // fiText.
            FormatIndex = static_cast<Byte>(options.Format >= 0 && options.Format < fiText ? options.Format : fiText);
            GetOptionsHolder().RecentDocs.AddRecent(FileName);
        }
        SetModified(false);
        SavedUndoIndex = UndoIndex;
        if ((Options.Edit.Flags & kEditUndoAfterSave) == 0) ClearUndo();
    }
    RequestUIUpdate();
    return 0;
}

void TDoc::CloseFile() { File.reset(); }

void TDoc::OpenKeptFile() {
    try {
        // Others may read the file but not write to it while the document is open. If it cannot be
        // opened, the document goes on without a handle, and a finished save still counts as one.
        File = std::make_unique<TFileStream>(FileName, fmOpenReadWrite | fmShareDenyWrite);
    } catch (const EFileError&) {
        File.reset();
    }
}

namespace {

// The kinds of formatting plain text loses in the range (nullptr: every
// story), one "\r\n"-led line each; empty when it loses nothing.
AnsiString ListLostFormatting(const TDoc& doc, const TDocRange* given, Integer format) {
    // These four formats are taken to keep everything; all others go through the checks below.
    if (format == fiRtf || format == fiDoc || format == fiDocx || format == fiEncrypted) return AnsiString();
    TDocRange range;
    if (given != nullptr) {
        // A given range is widened to whole paragraphs, from the start of its first to the end of
        // its last.
        range = *given;
        range.Start.Offset = 0;
        range.End.Offset = doc.GetParLength(range.End.Par);
    } else {
        doc.GetDocumentRange(range);
    }
    AnsiString list;
    TParFormat parFormat;
    doc.GetFragmentParFormat(nullptr, range, parFormat);
    // The first undefined slot is enough, so the line appears once at most. Widow control alone
    // does not count as a loss.
    for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
        if (slot != psWidowControl && parFormat[slot] == UndefinedAttr) {
            list += "\r\n* Paragraph formatting.";
            break;
        }
    }
    TCharFormat charFormat;
    doc.GetFragmentCharFormat(nullptr, range, charFormat);
    // Stops before csLanguage, so the language and the slots after it are not reported as lost
    // font formatting.
    for (int slot = 0; slot < csLanguage; ++slot) {
        if (charFormat[slot] == UndefinedAttr) {
            list += "\r\n* Font formatting.";
            break;
        }
    }
    bool wide = false;
    bool pictures = false;
    // Ends early once both kinds are found. Their lines appear in the order in which the text
    // first shows them.
    for (Integer p = range.Start.Par; p <= range.End.Par && p < doc.ParCount() && !(wide && pictures); ++p) {
        const TContentStream stream(doc.Par(p)->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) continue;
            if (item.Code == tcWideChar && !wide) {
                wide = true;
                list += "\r\n* UNICODE characters that cannot be converted to ANSI.";
            } else if (item.Code == tcShape && !pictures) {
                pictures = true;
                list += "\r\n* Pictures.";
            }
        }
    }
    return list;
}

}  // namespace

// True tells the caller not to go on with this format, false lets the save proceed.
bool TDoc::ConfirmFormatLoss(const TDocRange* range, Integer format) {
    if (!IsSavableFormat(format)) {
        ShowInfoMessage(Format(
            "This version of Quorvane does not support saving documents in the \"%s\" format. Please choose another format.",
            FormatDisplayName(format)));
        return true;
    }
    // An earlier answer for the whole document holds for later saves, also for those of a part and
    // in another format.
    if (Flag(sfFormatLossConfirmed)) return false;
    const AnsiString lost = ListLostFormatting(*this, range, format);
    if (lost.empty()) return false;
    const AnsiString name = FormatDisplayName(format);
    const AnsiString text = Format(OptionalMessageTable[2].Text, FileName, name,
                                   "\rThe following formatting will be lost:\r" + lost, name);
    // The answer 7 makes the function return true; with other answers the save goes on.
    const bool choose = ShowOptionalMessageDlg(text, mtConfirmation, 2) == 7;
    // Asked once per document: only an answer for the whole document is
    // kept, and only when it lets the save go on.
    if (range == nullptr && !choose) SetFlag(sfFormatLossConfirmed, true);
    return choose;
}
