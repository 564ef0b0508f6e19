// The paste: content from the clipboard, a clipboard-history entry, a file
// or RTF in memory is read into a headless scratch document and moved from
// there into this one at the caret or over the selection, inside the one
// open operation of type otPaste. Plain text goes in typed, in the format at
// the caret. The table paste modes live in DocPasteTables.cpp.

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/undo/PostActions.h"
#include "document/model/shapes/SelShapesOperation.h"
#include "document/model/shapes/Shape.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/FieldResults.h"
#include "document/layout/Page.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/HtmlReader.h"
#include "document/model/LoadPrompts.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/sys/Files.h"

namespace {

// "&Smart Cut && Paste" in the "Edit" flags.
constexpr Integer efSmartCutPaste = 0x20;
// "Download pictures from the web" in the "LoadSave" flags.
constexpr Word lfDownloadWebPictures = 0x0200;

// Bytes that begin as RTF does; anything else offered as RTF is not read.
bool IsRtf(const AnsiString& bytes) {
    size_t i = 0;
    while (i < bytes.size() && std::isspace(static_cast<Byte>(bytes[i]))) ++i;
    return bytes.compare(i, 5, "{\\rtf") == 0;
}

bool IsTextFormat(Integer format) { return format == cfText || format == cfUnicodeText; }

}  // namespace

bool LoadScratchBytes(TDoc& scratch, const AnsiString& bytes, Integer format, const AnsiString& baseUrl) {
    if (bytes.empty()) return false;
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = format;
    opening.Data = reinterpret_cast<const Byte*>(bytes.data());
    opening.DataSize = static_cast<Cardinal>(bytes.size());
    opening.BaseUrl = baseUrl;
    opening.Fragment = true;
    return scratch.Load(opening, prompts);
}

bool AppendPictureToScratch(TDoc& scratch, const AnsiString& fileName, Integer width, Integer height) {
    TShape* shape = scratch.CreateShapeFromFile(fileName, pkDetect, cfSilent);
    if (!shape) return false;
    if (width > 0 && height > 0) FitShapeToSize(&scratch, shape, width, height);
    AppendShapeToScratch(scratch, *shape);
    return true;
}

void AppendShapeToScratch(TDoc& scratch, TShape& shape) {
    // A fresh document's paragraph has no mark yet.
    if (scratch.GetParLength(0) == 0) scratch.InitNewDocument();
    TMemory stream;
    AppendContentTag(stream, tcShape, shape.Handle());
    const Integer last = scratch.StoryCounts[stMain] - 1;
    TDocPosition end;
    MakeDocPosition(last, scratch.GetParLength(last) - 1, end);
    scratch.Caret = end;
    const Word flags = 0;
    Integer parEnds = 0;
    scratch.PerformOperation(otInsertTypedContent, {&stream, &parEnds, const_cast<Word*>(&flags)});
}

bool AppendPictureBytesToScratch(TDoc& scratch, const AnsiString& bytes, Integer width, Integer height) {
    if (bytes.empty()) return false;
    const AnsiString file = MakeTempFileName(".pic");
    bool made = false;
    try {
        TMemory memory;
        memory.AppendString(bytes);
        memory.SaveToFile(file);
        made = AppendPictureToScratch(scratch, file, width, height);
    } catch (const Exception&) {
        made = false;
    }
    DeleteFile(file);
    return made;
}

namespace {

class TPasteRun {
public:
    TPasteRun(TDoc& doc, const TPasteData& data) : doc_(doc), data_(data), clipboard_(GetClipboardManager()) {}

    void Run() {
        if (data_.Source == psCharacter) {
            PasteCharacter();
            return;
        }
        doc_.GetAvailablePictureSize(maxWidth_, maxHeight_);
        std::optional<TClipboardScope> open;
        if (data_.Source == psClipboard) open.emplace(clipboard_);
        item_ = data_.Source == psHistoryItem ? clipboard_.PastingHistoryItem : nullptr;
        if (data_.Source == psHistoryItem && !item_) return;
        Integer format = data_.Format;
        if (data_.Source == psClipboard && (format == 0 || format == cfFiles) &&
            clipboard_.GetContentKind() == ckFiles) {
            const bool pasted = PasteFiles();
            if (pasted || format != 0 || !clipboard_.HasFormat(cfBitmap)) return;
            format = cfBitmap;
        }
        if (data_.Source == psClipboard && !clipboard_.CanPaste()) return;
        DecideAsText(format);
        // What another program put on the clipboard, and history entries
        // taken from it, are outside content.
        outside_ = (data_.Source == psClipboard && !clipboard_.HoldsOwnCopy()) || data_.Source == psHistoryItem;
        if (!PrepareScratch(format)) return;
        if (!link_.empty()) {
            DeleteSelection();
            PasteLink();
            return;
        }
        if (scratch_->ShapeSelection && !asText_ && !picture_) {
            PasteShapesAlone();
            return;
        }
        if (TDoc::IsInternalInsertion()) CollectRefreshedFields();
        if (IntoSelectedCells()) {
            if (asText_) TextIntoScratch(true);
            const bool pasted = IsContentOneTable(*scratch_) ? PasteTableOverCells(doc_, *scratch_, outside_)
                                                             : PasteIntoSelectedCells(doc_, *scratch_, outside_);
            if (pasted) return;
        }
        DeleteSelection();
        const Integer mode = ChooseMode();
        bool done = false;
        switch (mode) {
            case pmPasteAsNewRows: done = PasteAsNewRows(doc_, *scratch_, at_, outside_); break;
            case pmPasteAsNewColumns: done = PasteAsNewColumns(doc_, *scratch_, at_, outside_); break;
            case pmPasteCells: done = PasteCells(doc_, *scratch_, at_, outside_); break;
            case pmPasteAsCellContents:
                PasteAsCellContents(doc_, *scratch_, at_, outside_);
                done = true;
                break;
            case pmPasteColumnBlock:
                if (asText_) TextIntoScratch(false);
                PasteColumnBlock(doc_, *scratch_, at_, outside_);
                done = true;
                break;
            default: break;
        }
        if (!done) PasteNormal();
    }

    // Fields of the inserted document that show something of the document
    // they are in (its properties, pages, names, dates, other fields'
    // places) show this one's after an insertion.
    void RefreshInsertedFields() {
        if (!refreshFields_ || doc_.Flag(sfUndoRedoRunning) || !doc_.CurrentOperation ||
            doc_.CurrentOperation->IsEmpty())
            return;
        TDocRange story;
        doc_.GetCaretStoryRange(story);
        doc_.PushStateFlagOff(sfRecreateCaret);
        doc_.UpdateFields(nullptr, &story, refreshedTypes_);
        doc_.PopStateFlag();
    }

    // A table's content, or content pasted into a table, takes a table
    // mode: by the kind of the copied table selection, else new rows for a
    // whole table and cell contents for anything else.
    Integer ChooseMode() const {
        const Integer command = data_.CommandId;
        // A copied column block goes in line under line (not in the
        // headers and footers, nor into the Rizuda Zida).
        if (data_.Source == psClipboard && !picture_ && doc_.EditedHeaderFooter == nullptr &&
            !clipboard_.IsClippyBankDoc(&doc_) && clipboard_.HasFormat(cfColumnBlock))
            return pmPasteColumnBlock;
        if (asText_ || picture_ || !scratch_) return command;
        if (command >= pmPasteAsNewRows && command <= pmPasteAsCellContents) return command;
        // A selection replaced is gone by now: the content goes in at its
        // place as it would at a caret there.
        const bool inTable = doc_.Par(at_.Par)->Format[psTableLevel] != 0;
        if (command != pmPaste || !inTable) return command;
        const Byte kind = CopiedTableSelection();
        if (kind > TDoc::tskTable) return IsContentOneTable(*scratch_) ? pmPasteAsNewRows : pmPasteAsCellContents;
        return TablePasteModeOf(kind, RowTakesPastedColumns(doc_, at_.Par), doc_.IsRowEndPar(at_.Par));
    }

private:
    // What the content was cut from when it was a selection of table
    // cells (TDoc::tsk*; 255 none): as the clipboard says, as a file
    // saved from a selection says, or as the request says.
    Byte CopiedTableSelection() const {
        if (data_.Source == psClipboard) return clipboard_.GetTableSelectionType();
        if (data_.Source == psFile) {
            const Integer kind = scratch_ ? scratch_->TableSelectionType : -1;
            return kind >= TDoc::tskCells && kind <= TDoc::tskTable ? Byte(kind) : 255;
        }
        return data_.TableSelectionKind;
    }

    void CollectRefreshedFields() {
        static const TFieldTypeSet refreshed{ftSTYLEREF,  ftTITLE,     ftSUBJECT,   ftAUTHOR,     ftKEYWORDS,
                                             ftCOMMENTS,  ftLASTSAVEDBY, ftCREATEDATE, ftSAVEDATE, ftPRINTDATE,
                                             ftNUMPAGES,  ftNUMWORDS,  ftNUMCHARS,  ftFILENAME,   ftDATE,
                                             ftTIME,      ftPAGE,      ftPAGEREF,   ftSECTION,    ftSECTIONPAGES,
                                             ftFILESIZE,  ftNOTEREF};
        for (Integer i = 0; i < scratch_->Fields.Count(); ++i) {
            const TField* field = scratch_->Fields[i];
            if (field->Kind != fkField || !refreshed.Contains(field->FieldType)) continue;
            refreshedTypes_.Include(field->FieldType);
            refreshFields_ = true;
        }
    }

    // A cell selection takes the content cell by cell.
    bool IntoSelectedCells() const {
        const Integer command = data_.CommandId;
        if (command != pmPaste && command != pmPasteTableOverCells && command != pmPasteIntoSelectedCells) return false;
        return !picture_ && (data_.Flags & pfAtCaret) == 0 && doc_.HasSelection() &&
               doc_.IsCellSelection(*doc_.Selection) && !ReplacesWholeRows();
    }

    // Copied whole rows or a whole table over whole selected rows or the
    // whole table, one range to the end of its last row, go in in their
    // place rather than cell by cell.
    bool ReplacesWholeRows() const {
        const Byte copied = CopiedTableSelection();
        if (copied != TDoc::tskRows && copied != TDoc::tskTable) return false;
        const Byte selected = doc_.GetTableSelectionKind();
        if ((selected != TDoc::tskRows && selected != TDoc::tskTable) || doc_.Selection->GetCount() != 1) return false;
        const TDocPosition& end = doc_.Selection->GetItem(0)->End;
        return (doc_.IsRowEndPar(end.Par) && end.Offset >= doc_.GetParLength(end.Par)) ||
               (end.Offset == 0 && end.Par > 0 && doc_.IsRowEndPar(end.Par - 1));
    }

    // Plain text as scratch paragraphs, one a line; with splitTabs, when
    // every line holds a tab, one a value.
    void TextIntoScratch(bool splitTabs) {
        WideString text;
        for (size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') continue;
            text += text_[i] == u'\n' ? u'\r' : text_[i];
        }
        while (!text.empty() && text.back() == u'\r') text.pop_back();
        bool tabs = splitTabs && !text.empty();
        size_t start = 0;
        while (tabs && start <= text.size()) {
            const size_t end = std::min(text.find(u'\r', start), text.size());
            tabs = text.substr(start, end - start).find(u'\t') != WideString::npos;
            start = end + 1;
        }
        if (tabs) std::replace(text.begin(), text.end(), u'\t', u'\r');
        scratch_ = std::make_unique<TDoc>(true);
        scratch_->InitNewDocument();
        TMemory typed;
        typed.AppendWideString(text);
        Word flags = TDoc::iptWideText;
        scratch_->PerformOperation(otInsertTypedText, {&typed, &flags});
    }

    void DecideAsText(Integer format) {
        if (data_.Source == psHistoryItem) {
            asText_ = IsTextFormat(item_->Format);
        } else if (data_.Source == psClipboard) {
            asText_ = (data_.CommandId == pmPasteAsEnvironment && clipboard_.GetTextFormat() >= 0) ||
                      IsTextFormat(format) || (format == 0 && clipboard_.GetContentKind() == ckText &&
                                               !clipboard_.HasFormat(cfHtml));
        }
    }

    // Reads the content; false (nothing to paste) when it is empty or could
    // not be read.
    bool PrepareScratch(Integer format) {
        scratch_ = std::make_unique<TDoc>(true);
        AnsiString bytes;
        switch (data_.Source) {
            case psFile: return LoadFile();
            case psRtfMemory:
                if (!data_.RtfData) return false;
                bytes.assign(reinterpret_cast<const char*>(data_.RtfData->Data()),
                             static_cast<size_t>(data_.RtfData->Size()));
                format_ = cfRtf;
                break;
            case psHistoryItem:
                format_ = item_->Format;
                bytes = clipboard_.LoadHistoryData(*item_);
                html_ = item_->HtmlText;
                sourceUrl_ = item_->SourceUrl;
                break;
            default:
                clipboard_.ReadHtmlSource();
                html_ = clipboard_.HtmlText;
                sourceUrl_ = clipboard_.SourceUrl;
                clipboard_.HtmlText.clear();
                clipboard_.SourceUrl.clear();
                if (format != 0 && clipboard_.HasFormat(format)) format_ = format;
                else if (asText_) format_ = clipboard_.GetTextFormat();
                else format_ = clipboard_.GetPreferredFormat();
                if (format_ < 0) return false;
                bytes = clipboard_.GetFormatData(format_);
                break;
        }
        if (format_ == cfInternetShortcut) {
            // A history entry keeps the list as it was offered: it is
            // checked again as one.
            link_ = WebLinkOfUriList(bytes);
            return !link_.empty();
        }
        if (asText_ || IsTextFormat(format_)) {
            asText_ = true;
            text_ = format_ == cfText ? AnsiToWideCP(bytes, 1252) : BytesToWide(bytes);
            return !text_.empty();
        }
        if (format_ == cfRtf) return IsRtf(bytes) && Loaded(LoadScratchBytes(*scratch_, bytes, fiRtf, sourceUrl_));
        if (format_ == cfHtml) {
            const AnsiString rtf = HtmlToRtf(bytes, sourceUrl_, HtmlPictureOptions());
            return Loaded(LoadScratchBytes(*scratch_, rtf, fiRtf, sourceUrl_));
        }
        picture_ = true;
        if (!html_.empty() && data_.Format == 0 && BuildPictureFromHtml()) return true;
        return AppendPictureBytesToScratch(*scratch_, bytes, maxWidth_, maxHeight_);
    }

    THtmlPictureOptions HtmlPictureOptions() const {
        THtmlPictureOptions options;
        options.Download = (Options.LoadSave.Flags & lfDownloadWebPictures) != 0;
        return options;
    }

    // The picture that the copied page names by its first "src" address.
    bool BuildPictureFromHtml() {
        const AnsiString bytes = FetchHtmlPicture(html_, sourceUrl_, HtmlPictureOptions());
        return !bytes.empty() && AppendPictureBytesToScratch(*scratch_, bytes, maxWidth_, maxHeight_);
    }

    bool LoadFile() {
        const bool read = ReadFile();
        if (!read && data_.FileUnreadable) *data_.FileUnreadable = true;
        return read && (picture_ || Loaded(true));
    }

    bool ReadFile() {
        if (GetPictureTypeByExtension(data_.FileName) != pkUnknown) {
            picture_ = true;
            return AppendPictureToScratch(*scratch_, data_.FileName, maxWidth_, maxHeight_);
        }
        AnsiString message;
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        TDocOpeningOptions opening;
        opening.Source = dsFile;
        opening.Format = data_.FileFormat;
        opening.FileName = data_.FileName;
        opening.Fragment = true;
        if (!scratch_->Load(opening, prompts)) return false;
        format_ = cfRtf;
        return true;
    }

    bool Loaded(bool ok) {
        if (!ok) return false;
        const Integer count = scratch_->StoryCounts[stMain];
        // A last paragraph that ends a table row is whole: without its
        // mark the row would lose its end.
        wholeParagraphs_ = EndsWithRowEnd(*scratch_) ? count : std::max<Integer>(count - 1, 0);
        // One empty paragraph is nothing to paste; one that anchors
        // floating shapes brings them.
        return count > 1 || HasParagraphContent(*scratch_, 0);
    }

    // Files: each one's content in the list's order (a picture file as its
    // picture), desktop links among them taken for what they point to,
    // as dropped files go in.
    bool PasteFiles() {
        std::vector<AnsiString> files;
        for (const AnsiString& name : ParseUriList(clipboard_.GetFormatData(cfFiles))) {
            AnsiString file = DroppedFileName(name, true);
            if (!file.empty()) files.push_back(std::move(file));
        }
        if (files.empty()) return false;
        scratch_ = std::make_unique<TDoc>(true);
        scratch_->InitNewDocument();
        picture_ = true;
        for (const AnsiString& file : files) {
            picture_ = picture_ && GetPictureTypeByExtension(file) != pkUnknown;
            const Integer last = scratch_->StoryCounts[stMain] - 1;
            MakeDocPosition(last, scratch_->GetParLength(last) - 1, scratch_->Caret);
            TPasteData paste;
            paste.Source = psFile;
            paste.CommandId = pmPaste;
            paste.FileName = file;
            paste.FileFormat = fiDetect;
            scratch_->PerformOperation(otPaste, {&paste});
        }
        // Each file went into the scratch document at its own page's room:
        // the pictures take the room at the caret here.
        for (Integer i = 0; i < scratch_->Shapes.Count(); ++i)
            if (maxWidth_ > 0 && maxHeight_ > 0) FitShapeToSize(scratch_.get(), scratch_->Shapes[i], maxWidth_, maxHeight_);
        if (!Loaded(true)) return false;
        DeleteSelection();
        PasteNormal();
        return true;
    }

    // One character over the selection or at the caret, in the typing
    // format with the named font. Codes that are no character (0, past
    // 8 bits for an 8-bit code, past 16 bits) paste nothing.
    void PasteCharacter() {
        const Integer code = data_.CharCode;
        if (code <= 0 || code > (data_.CharIsAnsi ? 0xFF : 0xFFFF)) return;
        DeleteSelection();
        doc_.UpdateTypingFormat(at_, true);
        if (!data_.FontName.empty() && FontManager) {
            const Integer font = FontManager->GetFontIndex(data_.FontName, AnyCharset, false);
            if (font >= 0) doc_.TypingFormat[csFont] = font;
        }
        TMemory text;
        Word flags = 0;
        if (data_.CharIsAnsi) {
            text.AppendByte(static_cast<Byte>(code));
        } else {
            text.AppendWideString(WideString(1, static_cast<WideChar>(code)));
            flags = TDoc::iptWideText;
        }
        doc_.InsertPlainText(text, at_, flags);
        // A private-use character means a glyph of its font only: a SYMBOL
        // field around it names the character and the font.
        const TPostActions& post = doc_.GetPostActions();
        if (!data_.CharIsAnsi && code >= 0xE000 && code <= 0xF8FF && !data_.FontName.empty() && post.HasCaretTarget() &&
            CompareDocPositions(at_, post.CaretTarget) < 0) {
            const TDocPosition end = post.CaretTarget;
            auto symbol = std::make_unique<TField>(fkField, ftSYMBOL);
            symbol->Instruction = Utf8ToWide(BuildSymbolInstruction(code, data_.FontName));
            doc_.InsertFieldObject(doc_.AddField(std::move(symbol)), at_, end);
            doc_.GetPostActions().CaretTarget = end;
        }
    }

    void DeleteSelection() {
        at_ = doc_.InsertionPoint(doc_.Caret);
        if (!doc_.HasSelection() || (data_.Flags & pfAtCaret)) return;
        const TDocRange first = *doc_.Selection->GetItem(0);
        doc_.DeleteRanges(doc_.Selection, first.Start, first.End, TDoc::dfReplaceMode);
        const TPostActions& post = doc_.GetPostActions();
        at_ = doc_.InsertionPoint(post.HasCaretTarget() ? post.CaretTarget : first.Start);
        doc_.Caret = at_;
    }

    // A web link (a dragged or copied address) goes in as a HYPERLINK field
    // that shows its address.
    void PasteLink() {
        doc_.Deselect(slNoUIUpdate);
        doc_.Caret = at_;
        doc_.InsertHyperlinkField(BuildHyperlinkInstruction(link_, AnsiString(), WideString()), Utf8ToWide(link_));
    }

    bool SmartSpacing() const {
        if ((Options.Edit.Flags & efSmartCutPaste) == 0 || picture_) return false;
        switch (data_.Source) {
            case psClipboard: return !clipboard_.HasFormat(cfNonWholeWords);
            case psRtfMemory: return (data_.Flags & pfNotWholeWords) == 0;
            default: return true;
        }
    }

    void PasteNormal() {
        const Word smart = SmartSpacing() ? TDoc::icSmartSpacing : 0;
        const Byte story = static_cast<Byte>(doc_.GetStoryOfPar(at_.Par));
        doc_.UpdateTypingFormat(at_, true);
        if (asText_) {
            TMemory text;
            text.AppendWideString(text_);
            if (data_.Source == psClipboard) doc_.PushStateFlagOn(TDoc::sfPlainTextPaste);
            doc_.InsertPlainText(text, at_, TDoc::iptWideText);
            if (data_.Source == psClipboard) doc_.PopStateFlag();
            if (smart) AdjustSpaces();
            return;
        }
        TMemory stream;
        // Content that ends in a table starts on a paragraph of its own.
        Integer parEnds = wholeParagraphs_;
        const Integer last = scratch_->StoryCounts[stMain] - 1;
        const bool endsInTable = EndsWithRowEnd(*scratch_) || (last > 0 && scratch_->Par(last - 1)->Format[psTableLevel] != 0);
        if (endsInTable && at_.Offset > 0) {
            for (int slot = 0; slot < CharFormatSlotCount; ++slot)
                AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(doc_.TypingFormat[slot]));
            AppendContentTag(stream, tcSpecialChar, ccParEnd);
            stream.AppendByte(StreamParEnd);
            ++parEnds;
        }
        PlaceFloatingShapes();
        doc_.MergeDocumentContent(*scratch_, wholeParagraphs_, stream, outside_);
        if (stream.Size() == 0) return;
        // The text after the insertion point keeps its own format.
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(doc_.AfterCaretFormat[slot]));
        const TParFormat oldParFormat = doc_.Par(at_.Par)->Format;
        const TCharFormat oldCharFormat = doc_.TypingFormat;
        doc_.InsertContent(stream, at_, parEnds, story, TDoc::icHasFormat);
        if (smart) AdjustSpaces();
        const TPostActions& post = doc_.GetPostActions();
        if (post.HasCaretTarget()) FormatPastedRange(TDocRange{at_, post.CaretTarget}, oldParFormat, oldCharFormat);
    }

    // The pasted content's look next to the text it went into: a picture
    // takes the format of that text; a document inserted into another
    // takes the paragraph and character format at the insertion point
    // wherever its own is the default. The post actions' selection and
    // caret stay as the insertion left them.
    void FormatPastedRange(const TDocRange& range, const TParFormat& oldParFormat, const TCharFormat& oldCharFormat) {
        if (IsDocRangeEmpty(range)) return;
        TPostActions& post = doc_.GetPostActions();
        const TDocPosition caret = post.CaretTarget;
        TPooledFragment selection;
        selection->Assign(*post.Selection);
        if (picture_) {
            doc_.FormatFont(nullptr, &range, 0, oldCharFormat);
            // The picture is not left selected.
            selection->Clear();
        } else if (TDoc::IsInternalInsertion()) {
            // The paragraph the insertion ends at the start of is not one
            // of the pasted ones, nor is the mark before it pasted text.
            TDocRange pars = range;
            TDocRange text = range;
            if (pars.End.Offset == 0 && pars.End.Par > pars.Start.Par) {
                --pars.End.Par;
                pars.End.Offset = doc_.GetParLength(pars.End.Par);
                text.End = pars.End;
                text.End.Offset = std::max<Integer>(text.End.Offset - 1, 0);
            }
            TParFormat pastedPar;
            doc_.GetFragmentParFormat(nullptr, pars, pastedPar);
            TParFormat par = UndefinedParFormat;
            // The layout slots only: style, outline level, tab table,
            // list, table and collapsing belong to the pasted paragraphs.
            for (int slot = psFirstIndent; slot <= psNoLineNumbers; ++slot) {
                if (pastedPar[slot] == UndefinedAttr) continue;
                par[slot] = pastedPar[slot] == DefaultParFormat[slot] ? oldParFormat[slot] : pastedPar[slot];
            }
            doc_.FormatParagraphs(nullptr, &pars, par);
            TCharFormat pastedChar;
            doc_.GetFragmentCharFormat(nullptr, text, pastedChar);
            TCharFormat chars = UndefinedCharFormat;
            for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
                if (slot == csCharStyle || pastedChar[slot] == UndefinedAttr) continue;
                chars[slot] = pastedChar[slot] == doc_.DefaultFormat[slot] ? oldCharFormat[slot] : pastedChar[slot];
            }
            doc_.FormatFont(nullptr, &text, fnNoReselect, chars);
        } else {
            return;
        }
        TPostActions& after = doc_.GetPostActions();
        after.Selection->Assign(*selection);
        after.CaretTarget = caret;
    }

    // Selected floating shapes copied alone: they go in anchored at the
    // caret, the text and its selection left as they are, and become the
    // selected shapes here as they were where they came from; undo gives
    // the shapes selected before back.
    void PasteShapesAlone() {
        at_ = doc_.InsertionPoint(doc_.Caret);
        // An anchor stands before its paragraph's mark.
        at_.Offset = std::min(at_.Offset, std::max<Integer>(doc_.GetParLength(at_.Par) - 1, 0));
        RecordShapeSelection();
        std::vector<const TShape*> before;
        for (Integer i = 0; i < doc_.Shapes.Count(); ++i) before.push_back(doc_.Shapes[i]);
        PlaceFloatingShapes();
        doc_.UpdateTypingFormat(at_, true);
        TMemory stream;
        doc_.MergeDocumentContent(*scratch_, 0, stream, outside_);
        if (stream.Size() == 0) return;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(doc_.AfterCaretFormat[slot]));
        const TDocPosition caret = doc_.Caret;
        TPooledFragment selection;
        selection->Assign(*doc_.Selection);
        doc_.InsertContent(stream, at_, 0, static_cast<Byte>(doc_.GetStoryOfPar(at_.Par)), TDoc::icHasFormat);
        doc_.SelectedShapes.Clear();
        for (Integer i = 0; i < doc_.Shapes.Count(); ++i) {
            TShape* shape = doc_.Shapes[i];
            if (shape->AnchorField && std::find(before.begin(), before.end(), shape) == before.end())
                doc_.SelectedShapes.Add(shape);
        }
        RecordShapeSelection();
        // The anchors went in before the caret's text: the caret and the
        // selection keep their characters.
        TPostActions& post = doc_.GetPostActions();
        post.Selection->Assign(*selection);
        post.CaretTarget = caret;
        doc_.SetFlag(sfKeepSelectedShapes, true);
    }

    void RecordShapeSelection() {
        auto sub = std::make_unique<TSelShapesOperation>(&doc_);
        sub->Redo();
        doc_.AddSubOperation(std::move(sub));
    }

    // Floating shapes of the content: in a table cell they sit where the
    // cell puts them; elsewhere each one that would cover a floating shape
    // of the caret's page edge on edge moves 180 twips right or down until
    // none does, so that a shape pasted twice shows both copies.
    void PlaceFloatingShapes() {
        constexpr Integer SameEdge = 36;
        constexpr Integer Step = 180;
        const Integer pageIndex = PlacedPageOf(doc_, at_);
        const TPage* page = pageIndex >= 0 && pageIndex < doc_.Pages.Count() ? doc_.Pages[pageIndex] : nullptr;
        const bool inTable = doc_.CommonParFormat[psTableLevel] == 1;
        for (Integer i = scratch_->Shapes.Count() - 1; i >= 0; --i) {
            TShape& shape = *scratch_->Shapes[i];
            if (!shape.AnchorField) continue;
            RECT& rect = shape.Props->PositionRect;
            if (inTable) {
                rect = RECT{0, 0, 0, 0};
                continue;
            }
            if (!page || (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) ||
                rect.left == UndefinedAttr)
                continue;
            for (bool moved = true; moved;) {
                moved = false;
                for (Integer k = page->Shapes.Count() - 1; k >= 0; --k) {
                    const TShape* other = page->Shapes[k];
                    if (!other->AnchorField || (other->Flags & shDeleted)) continue;
                    const RECT& there = other->Props->PositionRect;
                    while (std::abs(rect.left - there.left) < SameEdge || std::abs(rect.right - there.right) < SameEdge) {
                        rect.left += Step;
                        rect.right += Step;
                        moved = true;
                    }
                    while (std::abs(rect.top - there.top) < SameEdge || std::abs(rect.bottom - there.bottom) < SameEdge) {
                        rect.top += Step;
                        rect.bottom += Step;
                        moved = true;
                    }
                }
            }
        }
    }

    // Smart spacing: one blank (or none next to punctuation) at both ends
    // of the pasted text; the caret stays at the pasted text's end.
    void AdjustSpaces() {
        TPostActions& post = doc_.GetPostActions();
        if (!post.HasCaretTarget()) return;
        TDocPosition end = post.CaretTarget;
        TDoc::TSpaceAdjustment atEnd{};
        doc_.AdjustSpacesAtBoundary(end, atEnd);
        end.Offset -= atEnd.RemovedBefore;
        TDoc::TSpaceAdjustment atStart{};
        doc_.AdjustSpacesAtBoundary(at_, atStart);
        if (end.Par == at_.Par) end.Offset += atStart.Inserted - atStart.RemovedBefore - atStart.RemovedAfter;
        post.Selection->Clear();
        post.CaretTarget = end;
        doc_.Caret = end;
    }

    TDoc& doc_;
    const TPasteData& data_;
    TClipboardManager& clipboard_;
    TClipHistoryItem* item_ = nullptr;
    std::unique_ptr<TDoc> scratch_;
    Integer format_ = 0;
    Integer wholeParagraphs_ = 0;
    bool asText_ = false;
    bool picture_ = false;
    bool outside_ = false;
    // The kinds of field refreshed after an internal insertion.
    bool refreshFields_ = false;
    TFieldTypeSet refreshedTypes_;
    WideString text_;
    AnsiString link_;
    AnsiString html_;
    AnsiString sourceUrl_;
    TDocPosition at_{};
    // Pictures larger than the room at the caret are scaled down to it
    // (twips).
    Integer maxWidth_ = 0;
    Integer maxHeight_ = 0;
};

}  // namespace

std::vector<AnsiString> ParseUriList(const AnsiString& list) {
    std::vector<AnsiString> out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of("\r\n", start);
        if (end == AnsiString::npos) end = list.size();
        AnsiString line = list.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 7, "file://") == 0) {
            line.erase(0, 7);
            // "file://host/path": only this machine's files.
            const size_t slash = line.find('/');
            if (slash == AnsiString::npos) continue;
            const AnsiString host = line.substr(0, slash);
            if (!host.empty() && host != "localhost") continue;
            line.erase(0, slash);
        } else if (line[0] != '/') {
            continue;
        }
        AnsiString decoded;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '%' && i + 2 < line.size() && std::isxdigit(static_cast<Byte>(line[i + 1])) &&
                std::isxdigit(static_cast<Byte>(line[i + 2]))) {
                decoded += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += line[i];
            }
        }
        if (decoded.find('\0') != AnsiString::npos) continue;
        out.push_back(decoded);
    }
    return out;
}

AnsiString DroppedFileName(const AnsiString& name, bool contents) {
    if (!IsShortcutFile(name)) return name;
    if (!FileExists(name)) return AnsiString();
    const AnsiString target = GetShortcutTarget(name);
    if (target == name) return AnsiString();
    const std::vector<AnsiString> local = ParseUriList(target + "\r\n");
    if (!local.empty()) return local[0];
    if (target.find("://") == AnsiString::npos) return target;
    if (!contents) return name;
    const AnsiString address = MakeTempFileName(".URL");
    return SaveStringToFile(address, target) ? address : AnsiString();
}

namespace {

// Each range of a multiple selection (not a cell selection) is replaced by
// the content, from the last range to the first so that the earlier ones
// keep their positions; no spaces are adjusted. A range across cells is
// replaced cell by cell.
// A range within one table, cut into its part in each cell it touches (up
// to the cell's end mark; row ends and covered cells left out); any other
// range as it is.
std::vector<TDocRange> CellParts(const TDoc& doc, const TDocRange& range) {
    TDocRange first, last;
    if (!doc.IsTablePar(range.Start.Par) || !doc.IsTablePar(range.End.Par) ||
        !doc.GetTableRange(range.Start.Par, first) || !doc.GetTableRange(range.End.Par, last) ||
        first.Start.Par != last.Start.Par)
        return {range};
    std::vector<TDocRange> parts;
    TDocRange cell;
    for (Integer p = range.Start.Par; p <= range.End.Par && doc.GetCellRange(p, cell); p = cell.End.Par + 1) {
        if (doc.IsRowEndPar(p) || doc.IsParInMergedCell(p)) continue;
        TDocRange part;
        part.Start = CompareDocPositions(range.Start, cell.Start) > 0 ? range.Start : cell.Start;
        TDocPosition beforeMark;
        MakeDocPosition(cell.End.Par, std::max<Integer>(doc.GetParLength(cell.End.Par) - 1, 0), beforeMark);
        part.End = CompareDocPositions(range.End, beforeMark) < 0 ? range.End : beforeMark;
        if (CompareDocPositions(part.Start, part.End) < 0) parts.push_back(part);
    }
    if (parts.empty()) return {range};
    return parts;
}

void PasteIntoRanges(TDoc& doc, const TPasteData& data) {
    std::vector<TDocRange> ranges;
    for (Integer i = 0; i < doc.Selection->GetCount(); ++i)
        for (const TDocRange& part : CellParts(doc, *doc.Selection->GetItem(i))) ranges.push_back(part);
    TPasteData one = data;
    one.Flags |= pfNotWholeWords;
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        doc.Select(it->Start.Par, it->Start.Offset, it->End.Par, it->End.Offset, 0);
        doc.Caret = it->End;
        TPasteRun(doc, one).Run();
    }
}

}  // namespace

void TDoc::PasteFile(const AnsiString& fileName, Integer kind) {
    TPasteData paste;
    paste.Source = psFile;
    paste.CommandId = pmPaste;
    paste.FileName = fileName;
    paste.FileFormat = kind;
    PerformOperation(otPaste, {&paste});
}

void TDoc::Paste(const TPasteData& data) {
    // The paste would replace the mark that keeps a note's body apart.
    if ((data.Flags & pfAtCaret) == 0 && HasSelection()) {
        for (Integer i = 0; i < Selection->GetCount(); ++i) {
            if (!RangeTouchesNoteEnd(*this, *Selection->GetItem(i))) continue;
            ShowInfoMessage(
                "This operation is not possible when the selection includes the last paragraph mark of a "
                "footnote/endnote.");
            return;
        }
    }
    const bool ranges = HasSelection() && Selection->GetCount() > 1 && (data.Flags & pfAtCaret) == 0 &&
                        !IsCellSelection(*Selection);
    PendingLists.Clear();
    if (ranges) {
        {
            TStateFlagScope running(*this, sfPasteRunning);
            PasteIntoRanges(*this, data);
        }
        ReapplyPendingLists();
        return;
    }
    TPasteRun run(*this, data);
    {
        TStateFlagScope running(*this, sfPasteRunning);
        run.Run();
    }
    // Pasted list paragraphs join a matching list next to them.
    ReapplyPendingLists();
    run.RefreshInsertedFields();
}
