// The opening driver: from a file or a memory block to a read document.

#include "formats/import/OpeningDriver.h"

#include <algorithm>

#include "document/model/PageParams.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "formats/import/FormatDetection.h"
#include "document/model/LoadPrompts.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "formats/import/rtf/RtfReader.h"
#include "formats/import/TextReader.h"
#include "formats/import/doc/DocReader.h"
#include "formats/import/docx/DocxReader.h"
#include "formats/import/odt/OdtReader.h"
#include "formats/import/WriReader.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/ResConst.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/sys/Files.h"

namespace {

// Files read for detection are never written: the load reads through a
// handle of its own that lets other programs read, and a save writes a new
// file and renames it.
constexpr Word ReadMode = fmOpenRead | fmShareDenyWrite;

AnsiString OpeningFormatName(Integer format) {
    return format >= 0 && format < DocumentFormatCount ? DocumentFormatNames[format] : "Plain Text";
}

// The document's loading state flags for one load: loading always, and the
// modes the caller asked for; all popped when the load ends, however.
class TLoadingFlags {
public:
    TLoadingFlags(TDoc& doc, const TDocOpeningOptions& options) : doc_(doc) {
        Push(sfLoading, true);
        Push(sfSilentFormatCheck, options.SilentFormatCheck);
        Push(sfSkipText, options.SkipText);
        Push(sfUtf16Input, options.Utf16Text);
    }
    ~TLoadingFlags() { doc_.PopStateFlags(pushed_); }
    TLoadingFlags(const TLoadingFlags&) = delete;
    TLoadingFlags& operator=(const TLoadingFlags&) = delete;

private:
    void Push(Byte flag, bool on) {
        if (!on) return;
        doc_.PushStateFlagOn(flag);
        ++pushed_;
    }

    TDoc& doc_;
    Integer pushed_ = 0;
};

}  // namespace

TOpeningDriver::TOpeningDriver(TDoc& doc, TDocOpeningOptions& options, const TLoadPrompts& prompts)
    : context_(doc, options, prompts) {}

TOpeningDriver::~TOpeningDriver() {
    context_.Input.CloseFile();
    if (!copyPath_.empty()) DeleteFile(copyPath_);
}

bool TOpeningDriver::Run() {
    TDocOpeningOptions& options = context_.Options;
    TLoadInput& input = context_.Input;
    const TLoadingFlags flags(context_.Doc, options);
    if (options.Source == dsMemory) {
        input.SetMemory(options.Data, static_cast<Integer>(options.DataSize));
        context_.Doc.FormatIndex = static_cast<Byte>(options.Format > fiText ? fiText : options.Format);
        if (options.Format > fiText) options.Format = fiText;
        // RTF from memory (pasted, or the settings' lists and envelopes)
        // starts as an RTF file does; anything else is refused.
        if (options.Format == fiRtf && !TFormatDetector(input, context_.Package).StartsAsRtf()) {
            options.Format = fiRefused;
            return false;
        }
    } else {
        if (!OpenFile()) return false;
        context_.Progress = true;
        if (context_.Progress) {
            context_.Doc.BeginProgress(static_cast<Integer>(input.InputSize),
                                       Format("Loading document \"%s\" ...", options.FileName));
            progressStarted_ = true;
        }
        input.OnChunk = [this] { context_.ShowProgress(); };
        input.FirstChunk = true;
        try {
            input.ReadNextChunk();
        } catch (const EAbort&) {
            EndProgress();
            return false;
        }
        input.FirstChunk = false;
        if (!SettleFormat()) {
            EndProgress();
            return false;
        }
        if (options.Format == fiEncrypted) {
            try {
                OpenEncryptedInput(context_, context_.Doc.ObscuredPassword);
            } catch (const EAbort&) {
                EndProgress();
                return false;
            }
        }
    }
    if (options.Source == dsFile && options.Format >= fiWrite) TakeFormatTemplate();
    context_.CurPar = context_.Doc.Par(context_.Doc.ParCount() - 1);
    bool read = false;
    try {
        read = RunReader();
    } catch (const EAbort&) {
        read = false;
    }
    if (read) CompleteDocument();
    EndProgress();
    return read;
}

// Windows Write and plain text carry no styles or page setup of their own:
// the document takes them, and its zoom, from the template of its format
// (unless the file is itself a template).
void TOpeningDriver::TakeFormatTemplate() {
    TDoc& doc = context_.Doc;
    if (TDoc::IsTemplatePath(context_.Options.FileName)) return;
    TTemplateDoc found;
    {
        // The template's load shows a progress of its own.
        const TProgressSuspension kept;
        found = doc.OpenTemplate(AnsiString());
    }
    TDoc* formatDoc = found.Doc;
    if (formatDoc == nullptr) return;
    context_.FormatDocKeeper = std::move(found.Owned);
    context_.FormatDoc = formatDoc;
    doc.Styles->Assign(*formatDoc->Styles);
    if (doc.Sections.Count() > 0 && formatDoc->Sections.Count() > 0) doc.Sections[0]->Assign(*formatDoc->Sections[0]);
    doc.ZoomMode = formatDoc->ZoomMode;
    doc.ZoomPercent = formatDoc->ZoomPercent;
}

bool TOpeningDriver::OpenFile() {
    const TDocOpeningOptions& options = context_.Options;
    for (;;) {
        try {
            context_.Input.SetFile(std::make_unique<TFileStream>(options.FileName, ReadMode), options.FileName);
            return true;
        } catch (const EFOpenError& e) {
            if (e.SharingViolation()) {
                if (!context_.Prompts.YesNo(Format("File \"%s\" is used by another program. Make a copy?", options.FileName), 0))
                    return false;
                if (!CopyFileAside()) return false;
                try {
                    context_.Input.SetFile(std::make_unique<TFileStream>(copyPath_, ReadMode), copyPath_);
                    return true;
                } catch (const EFOpenError&) {
                    // Reported below like any other failure to open.
                }
            }
        }
        if (!context_.Prompts.RetryOrCancel(Format("Cannot open file \"%s\".", options.FileName))) return false;
    }
}

bool TOpeningDriver::CopyFileAside() {
    copyPath_ = MakeTempFileNameForFormat(0);
    while (!CopyFile(context_.Options.FileName, copyPath_, true)) {
        if (!context_.Prompts.RetryOrCancel(Format("Error making a copy of file \"%s\".", context_.Options.FileName))) {
            copyPath_.clear();
            return false;
        }
    }
    return true;
}

bool TOpeningDriver::SettleFormat() {
    TDocOpeningOptions& options = context_.Options;
    TFormatDetector detector(context_.Input, context_.Package);
    if (options.Format > fiText) {
        options.Format = detector.DetectFormat();
    } else if (!detector.CheckFormat(options.Format)) {
        const AnsiString question =
            Format("File \"%s\" is not a valid file in format \"%s\". Attempt to detect real format of the file?",
                   options.FileName, OpeningFormatName(options.Format));
        const bool detect = !context_.Doc.Flag(sfSilentFormatCheck) && context_.Prompts.YesNo(question, 255);
        options.Format = detect ? detector.DetectFormat() : fiRefused;
    }
    if (options.Format >= fiText && detector.HasControlBytes()) {
        const AnsiString question = Format(
            "File \"%s\" does not seem to be a valid text document in any of the formats supported by Quorvane. "
            "Would you still like to open it in Quorvane as a plain text document?",
            options.FileName);
        if (!context_.Prompts.YesNo(question, 36)) options.Format = fiRefused;
    }
    if (options.Format == fiRefused) return false;
    context_.Doc.FormatIndex = static_cast<Byte>(options.Format);
    return true;
}

bool TOpeningDriver::RunReader() {
    const Integer format = context_.Options.Format;
    switch (format) {
        case fiRtf:
        case fiEncrypted: return TRtfReader(context_).Read();
        case fiWrite: return TWriReader(context_).Read();
        case fiDocx: return TDocxReader(context_).Read();
        case fiOdt: return TOdtReader(context_).Read();
        case fiDoc: return TDocReader(context_).Read();
        default: return ReadPlainText();
    }
}

bool TOpeningDriver::ReadPlainText() {
    TTextReadOptions text;
    text.FileName = context_.Options.FileName;
    text.FormatDoc = context_.FormatDoc;
    text.SkipText = context_.Doc.Flag(sfSkipText);
    if (TFileStream* file = context_.Input.File()) {
        file->SetPosition(0);
        return ReadText(context_.Doc, *file, text);
    }
    TMemoryStream memory;
    if (context_.Input.BufferFill > 0) memory.WriteBuffer(context_.Input.Buffer, context_.Input.BufferFill);
    memory.SetPosition(0);
    text.FileName.clear();
    text.Utf16 = context_.Doc.Flag(sfUtf16Input);
    return ReadText(context_.Doc, memory, text);
}

void TOpeningDriver::CompleteDocument() {
    TDoc& doc = context_.Doc;
    TDocOpeningOptions& options = context_.Options;
    if (options.Source == dsFile) {
        doc.FileName = context_.OriginalName.empty() ? options.FileName : context_.OriginalName;
        doc.Props.FileSize = copyPath_.empty() ? static_cast<Integer>(context_.Input.InputSize) : 0;
        // A file that stores no creation date was made when the file was.
        if (doc.Props.CreationTime == 0) doc.Props.CreationTime = GetFileCreationTime(options.FileName);
        KeepDocumentFile();
    }
    AlignLaterSections();
    RemoveTrailingEmptyPar(context_);
    options.ParagraphCount = doc.ParCount();
    EndTextWithParagraphMark(context_);
    doc.StoryCounts[stMain] = doc.ParCount();
    AppendStories();
    RunRepairPasses(context_);
    // The lists get their labels now, before anything shows, prints or
    // writes the document.
    if (doc.Lists.Count() > 0) doc.RenumberLists();
    doc.SetFlag(sfSectionRangesStale, true);
    PlaceCaret();
    // A pasted fragment brings no writing target into the document.
    if (options.Fragment) doc.WritingTarget = TWritingTarget{};
    SetUpView();
}

// The caret a reader found stays when the option keeps caret positions
// with documents, and always in the Rizuda Zida; it is brought inside the
// text and notes.
void TOpeningDriver::PlaceCaret() {
    TDoc& doc = context_.Doc;
    Integer& par = context_.CaretPar;
    Integer& offset = context_.CaretOffset;
    if ((Options.LoadSave.Flags & kLoadSaveKeepCaret) == 0 && !doc.Flag(sfRizudaZida)) {
        par = offset = 0;
        return;
    }
    TDocRange text;
    doc.GetTextAndNotesRange(text);
    par = std::clamp<Integer>(par, 0, std::max<Integer>(text.End.Par, 0));
    offset = std::clamp<Integer>(offset, 0, std::max<Integer>(doc.GetParLength(par) - 1, 0));
}

// Pages are made afresh from the read sections at the zoom the document
// opens with, and the caret goes where it was found. The view is not
// touched meanwhile: the window lays out and paints when it is shown.
void TOpeningDriver::SetUpView() {
    TDoc& doc = context_.Doc;
    TStateFlagScope noWindowWork(doc, sfNoWindowWork);
    TStateFlagScope noArranging(doc, sfNoArrangeControls);
    // Pagination takes the page settings as sound, with or without a
    // window (the converter, previews, the paste's scratch document).
    for (Integer i = 0; i < doc.Sections.Count(); ++i) ValidatePageParams(doc.Sections[i]->PageParams);
    if (!doc.Flag(sfHeadless)) {
        // A default zoom of the options: a percent, or -n for zoom mode n.
        const Integer zoom = Options.View.DefZoom;
        if (zoom > 0) doc.SetZoomValues(zoom, zmPercent);
        else if (zoom < 0) doc.ZoomMode = static_cast<Byte>(-zoom);
    }
    doc.ResetPagination();
    doc.SetZoom(doc.ZoomPercent);
    doc.SetCaretAt(context_.CaretPar, context_.CaretOffset, 0, 0);
}

// Mirrored margins and different odd and even pages are settings of the
// whole document, which the first section holds; the sections after it
// follow it, and none of them has a negative margin.
void TOpeningDriver::AlignLaterSections() {
    TDoc& doc = context_.Doc;
    if (doc.Sections.Count() < 2) return;
    const TPageParams& first = doc.Sections[0]->PageParams;
    for (Integer i = 1; i < doc.Sections.Count(); ++i) {
        TPageParams& p = doc.Sections[i]->PageParams;
        p.MirrorMargins = first.MirrorMargins;
        p.DifferentOddEven = first.DifferentOddEven;
        for (Integer* margin : {&p.LeftMargin, &p.RightMargin, &p.TopMargin, &p.BottomMargin})
            *margin = std::max<Integer>(*margin, 0);
    }
}

// The stories a reader kept aside follow the main text in story order.
void TOpeningDriver::AppendStories() {
    TDoc& doc = context_.Doc;
    const std::pair<Integer, std::vector<TPar*>*> stories[] = {
        {stFootnotes, &context_.FootnotePars},
        {stEndnotes, &context_.EndnotePars},
        {stHeadersFooters, &context_.HeaderFooterPars},
    };
    for (const auto& [story, pars] : stories) {
        for (TPar* par : *pars) {
            par->Index = doc.ParCount();
            doc.Pars.Add(par);
        }
        doc.StoryCounts[story] = static_cast<Integer>(pars->size());
        pars->clear();
    }
}

// The document keeps its file open while it is edited (others may read
// it), unless the file is read-only for us, was opened as a copy or lies on
// a removable drive.
void TOpeningDriver::KeepDocumentFile() {
    TDoc& doc = context_.Doc;
    if (!copyPath_.empty() || !context_.OriginalName.empty() || IsRemovableDrive(doc.FileName)) return;
    doc.OpenKeptFile();
}

void TOpeningDriver::EndProgress() {
    if (progressStarted_) context_.Doc.EndProgress();
    progressStarted_ = false;
}
