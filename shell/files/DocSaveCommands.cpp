// The save commands of a document: Save, Save As, Save Copy As, the copy
// written to another file, and the automatic safe copy. Each writes through
// the save driver; a command that writes elsewhere than the document's own
// file lends the name and handle slots to the target and gives them back.

#include "shell/files/DocSaveCommands.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "dialogs/DocPropFrm.h"
#include "formats/export/PictureExport.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/SaveAsProposal.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/FileFormats.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "panels/ClippyBank.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"

namespace {

// The file's writing time is kept for the next run.
void StoreWritingTime(const TDoc& doc) {
    doc.WritingTime.Store(doc.FileName, GetOptionsHolder().WritingData, DateToDayIndex(Now()));
}

// Bits of Options.LoadSave.Flags, tested in ProposeSaveAs and AskDocumentProperties.
constexpr Word ProposeNameFromTextFlag = 0x02;
constexpr Word AskPropertiesFlag = 0x04;

constexpr const char* OverwriteOpenMessage =
    "You cannot overwrite open documents. A document with same name (\"%s\") is already open from the same "
    "folder. You can either save the present document to a different name, or retain the same name for this second "
    "document by saving it to a different folder.";

// Any extension already on the path is replaced, not added to. A format outside 0..fiText gets
// fiText's extension, so callers may pass an unchecked index.
AnsiString WithExtension(const AnsiString& path, Integer format) {
    const AnsiString ext = FormatExtension(format >= 0 && format <= fiText ? format : fiText);
    return StripFileExt(path) + "." + ext;
}

// The configured format counts only while it can be written; otherwise fiRtf is taken. The dialogs
// fall back to this format when the user turns down a loss of formatting.
Integer DefaultDocFormat() {
    const Integer f = Options.General.DefDocTemplates.DefDocFmt;
    return IsSavableFormat(f) ? f : fiRtf;
}

// The main text as a range, from its start to after its last mark.
TDocRange MainTextRange(const TDoc& doc) {
    // The main text must hold at least one paragraph, or this index would be -1. With three
    // paragraphs last is 2, and the range runs from paragraph 0, position 0 to the end of
    // paragraph 2's codes.
    const Integer last = doc.StoryCounts[stMain] - 1;
    TDocRange range;
    MakeDocRange(0, 0, last, doc.Par(last)->Codes.Size(), range);
    return range;
}

// Makes sure the target can be written, asking Retry/Cancel while it
// cannot. created tells whether the file did not exist before (it must be
// deleted again when the write fails). False for Cancel.
bool PrepareTarget(const AnsiString& name, bool& created) {
    // Must be asked before the probe, because fmCreate itself brings the file into being. The
    // answer is kept through all retries.
    created = !FileExists(name);
    for (;;) {
        try {
            if (created) {
                TFileStream probe(name, fmCreate | fmShareDenyWrite);
            } else {
                // An existing file is opened without being truncated, so its content is still
                // there if the caller gives up before writing.
                TFileStream probe(name, fmOpenReadWrite | fmShareDenyNone);
            }
            return true;
        } catch (const EFileError&) {
            // Any answer but Retry counts as Cancel, closing the box included.
            if (ShowMessageDlg(Format("Cannot create file \"%s\".", name), mtError, mbRetry | mbCancel) != mrRetry) {
                return false;
            }
        }
    }
}

// Lends the document's name and kept handle to a target for one write and
// gives them back, unless Keep was called.
class TBorrowedFile {
public:
    // The old name is copied before FileName changes, and moving the handle out leaves doc.File
    // empty, so the write starts without the handle of the document's own file.
    TBorrowedFile(TDoc& doc, const AnsiString& target) : doc_(doc), name_(doc.FileName), file_(std::move(doc.File)) {
        doc_.FileName = target;
    }
    ~TBorrowedFile() {
        // Without Keep this runs on every way out of the scope, an exception during the write
        // included. Assigning File also closes any handle the write left there for the target.
        if (keep_) return;
        doc_.FileName = name_;
        doc_.File = std::move(file_);
    }
    TBorrowedFile(const TBorrowedFile&) = delete;
    TBorrowedFile& operator=(const TBorrowedFile&) = delete;

    const AnsiString& OwnName() const { return name_; }
    // The target stays the document's file; the old handle is closed.
    void Keep() {
        // The old handle is closed here and not at the end of the scope, so it is already gone
        // when SaveDocumentAs goes on to call OpenKeptFile.
        keep_ = true;
        file_.reset();
    }

private:
    TDoc& doc_;
    AnsiString name_;
    std::unique_ptr<TFileStream> file_;
    bool keep_ = false;
};

// The password of the encrypted format, obscured into the document; false
// when the user cancelled.
bool AskPassword(TDoc& doc) {
    AnsiString password;
    if (!AskPasswordForSaving(password)) return false;
    // A length outside the limits ends like a cancel: false comes back and the document's stored
    // password stays as it was.
    if (Integer(password.size()) < MinPasswordLength || Integer(password.size()) > MaxPasswordLength) return false;
    doc.ObscuredPassword = GetEncryptionManager().ObscureString(password);
    return true;
}

// A copy of the document in a format of its own choosing: the format (and,
// for the encrypted one, the password asked for) serve this write only.
Integer WriteCopyAs(TDoc& doc, const AnsiString& target, Integer format) {
    // SaveCopyToFile takes no format argument; SaveDocumentCopyToFile reads doc.FormatIndex. The
    // wanted format is therefore put into the document for the call, and the old values are put
    // back whether the write succeeded, failed or was cancelled.
    const Byte savedFormat = doc.FormatIndex;
    const AnsiString savedPassword = doc.ObscuredPassword;
    doc.FormatIndex = Byte(format);
    // Stays 1, the result for cancelled, when the password is not given.
    Integer result = 1;
    if (format != fiEncrypted || AskPassword(doc)) {
        result = doc.SaveCopyToFile(target, false);
        if (result == 0) GetOptionsHolder().RecentDocs.AddRecent(target);
    }
    doc.FormatIndex = savedFormat;
    doc.ObscuredPassword = savedPassword;
    return result;
}

}  // namespace

// True means that saving may go on, also when there was nothing to ask. The forced argument
// overrides only the pending mark; the option bit and the format test still apply.
bool TDoc::AskDocumentProperties(bool forced) {
    if ((Options.LoadSave.Flags & AskPropertiesFlag) == 0 || FormatIndex >= fiText) return true;
    if (!forced && !AskPropertiesPending) return true;
    if (Props.Title.empty()) {
        const AnsiString title = GetTitleFromText(AnsiString(), true);
        Props.Title = Utf8ToWide(title);
    }
    // Cleared before the dialog opens, so a cancelled dialog also counts as asked and the next
    // unforced save does not bring it up again.
    AskPropertiesPending = false;
    return ExecuteDocPropertiesDialog(Props);
}

Integer TDoc::Save() {
    // An untitled document is left out here because it goes on to SaveAs with its dialog, where
    // SaveDocumentAs asks for the properties itself with forced set.
    if (!Flag(sfUntitled) && !AskDocumentProperties(false)) return 1;
    // -1 means that no branch has settled the save yet. SaveAs gives 0, 1 or 2, so a result still
    // negative after the branches means the file is to be written in place.
    Integer result = -1;
    if (ChangedByOtherProgram) {
        try {
            // Only a test whether the file can still be opened. If it cannot, the user gets the
            // Save As dialog; if it can, result stays negative and the question below decides.
            TFileStream test(FileName, fmOpenRead | fmShareDenyNone);
        } catch (const EFOpenError& e) {
            ShowWarningMessage(Format(e.SharingViolation() ? "File \"%s\" is used by another program."
                                                            : "Cannot open file \"%s\".",
                                      FileName));
            result = SaveAs(FileName, true, AnsiString());
        }
        if (result < 0) {
            // Yes clears the mark and falls through to writing in place, No leads to Save As, and
            // any other answer cancels the save.
            const Word answer = ShowOptionalMessageDlg(Format(OptionalMessageTable[3].Text, FileName), mtWarning, 3);
            if (answer == mrNo) result = SaveAs(FileName, true, AnsiString());
            else if (answer != mrYes) return 1;
            else ChangedByOtherProgram = false;
        }
    } else if (OpenedReadOnly) {
        ShowInfoMessage(Format("Document \"%s\" was opened as read-only.", FileName));
        result = SaveAs(FileName, true, AnsiString());
    } else if (Flag(sfUntitled) || NameOnlyProposed || FileName.rfind(GetTempFolder(), 0) == 0) {
        // For a document lying in the temporary folder, the part of its path after that folder,
        // subfolders included, is moved under the default document folder.
        const AnsiString proposal = Flag(sfUntitled) || NameOnlyProposed
                                        ? FileName
                                        : GetDefaultDocFolder(Options) + FileName.substr(GetTempFolder().size());
        result = SaveAs(proposal, true, AnsiString());
        if (result == 0) SetFlag(sfFormatLossConfirmed, false);
    } else if (!IsSavableFormat(FormatIndex) || ConfirmFormatLoss(nullptr, FormatIndex)) {
        // A format without a writer of its own is never written in place
        // (its file would get another format's bytes under its name).
        result = SaveAs(WithExtension(FileName, DefaultDocFormat()), true, AnsiString());
    }
    if (result < 0) {
        // Writing in place needs the kept handle, set back to the start. Without a usable one,
        // File is emptied so that SaveDocumentAs sees no open file of its own, probes the name
        // afresh and writes without a dialog. It makes the backup on that path, so none is made
        // here first.
        if (!File || !RewindFile(File->Handle())) {
            File.reset();
            result = SaveAs(FileName, false, AnsiString());
        } else if (!CreateBackup(FileName, FileName, false)) {
            // Nothing has been written at this point, so refusing the backup leaves the file as it
            // was.
            result = 1;
        } else {
            TDocSavingOptions options;
            options.Range = MainTextRange(*this);
            options.Format = FormatIndex;
            result = WriteDocument(options);
            if (result == 0) Props.FileSize = Integer(GetFileSizeByName(FileName));
        }
    }
    // The safe copy goes only after a successful save; a failed or cancelled one keeps it. When
    // SaveDocumentAs has already removed it, the second call finds an empty name and deletes
    // nothing.
    if (result == 0) {
        DeleteSafeCopy();
        StoreWritingTime(*this);
    }
    return result;
}

// Works out what the Save As dialog shows at first, without changing the document. The format
// comes from the name's extension, else from the document if its format can be written, else from
// the default.
TSaveAsProposal ProposeSaveAs(const TDoc& doc, const AnsiString& name, const AnsiString& folder) {
    TSaveAsProposal proposal;
    // The proposal's extension preselects its format.
    proposal.Format =
        SavableFormatOfName(name, IsSavableFormat(doc.FormatIndex) ? doc.FormatIndex : DefaultDocFormat());
    proposal.FilterIndex = FormatToSaveFilterIndex(proposal.Format);
    proposal.DefaultExt = FormatExtension(proposal.Format);
    const AnsiString named = WithExtension(name, proposal.Format);
    // Splits after the last delimiter, so dir keeps its delimiter and base has none. A bare name
    // leaves dir empty.
    const std::size_t slash = named.rfind(PathDelim);
    AnsiString dir = slash == AnsiString::npos ? AnsiString() : named.substr(0, slash + 1);
    AnsiString base = slash == AnsiString::npos ? named : named.substr(slash + 1);
    if ((Options.LoadSave.Flags & ProposeNameFromTextFlag) != 0 && doc.Flag(sfUntitled)) {
        base = doc.GetTitleFromText(base, false);
    }
    // A folder given by the caller wins over the default document folder, which wins over the
    // folder in the name. A name that is merely proposed keeps its own folder even with the option
    // on.
    if (!folder.empty()) {
        dir = folder;
    } else if ((Options.LoadSave.Flags & kLoadSaveUseDocFolder) != 0 && !doc.NameOnlyProposed) {
        dir = GetDefaultDocFolder(Options);
    }
    // An empty dir is left empty, since a lone delimiter would turn a bare name into a path from
    // the root.
    if (!dir.empty() && dir.back() != PathDelim) dir += PathDelim;
    proposal.FileName = dir + base;
    return proposal;
}

// With ask the dialog settles target and format; without it the document is written under the
// given name in its present format. Checks, backup, password and probe come before the loan of the
// name, so a refusal at any of them leaves the document's file name and handle unchanged.
Integer SaveDocumentAs(TDoc& doc, const AnsiString& name, bool ask, const AnsiString& folder) {
    AnsiString target = name;
    Integer format = doc.FormatIndex;
    if (ask) {
        if (!doc.AskDocumentProperties(true)) return 1;
        TExOpenDialog& dialog = GetMainDialogs().SaveAsDlg;
        const TSaveAsProposal proposal = ProposeSaveAs(doc, name, folder);
        format = proposal.Format;
        dialog.DefaultExt = proposal.DefaultExt;
        dialog.FilterIndex = proposal.FilterIndex;
        dialog.FileName = proposal.FileName;
        for (;;) {
            if (!dialog.Execute()) return 1;
            target = dialog.FileName;
            // An untitled document has no file of its own yet, so a matching name does not count
            // as own. For a titled one, own exempts its present file from the test for open
            // documents.
            const bool own = SameText(target, doc.FileName) && !doc.Flag(sfUntitled);
            if (!own && TDoc::IsDocumentOpen(target)) {
                ShowErrorMessage(Format(OverwriteOpenMessage, target));
            } else if (own && doc.ChangedByOtherProgram) {
                ShowErrorMessage(Format("File \"%s\" is used by another program.", target));
            } else if (own && doc.OpenedReadOnly) {
                ShowErrorMessage(Format("Document \"%s\" was opened as read-only.", target));
            } else {
                break;
            }
        }
        // A name without a format's extension takes the filter's format.
        format = SavableFormatOfName(target, SaveFilterIndexToFormat(dialog.FilterIndex));
        // True here means that the user wants another format. The command starts over with the
        // default format's extension on the chosen name, and the inner call's result is final, so
        // this call writes nothing.
        if (doc.ConfirmFormatLoss(nullptr, format)) {
            return SaveDocumentAs(doc, WithExtension(target, DefaultDocFormat()), true, AnsiString());
        }
    }
    // The backup has to be taken while the target still holds its old content, before the probe
    // and the write.
    if (FileExists(target) && !doc.CreateBackup(target, target, false)) return 1;
    // The password is asked for unless an untitled encrypted document already carries one. Without
    // ask, the stored password is used. A cancel comes before PrepareTarget and so leaves no empty
    // new file behind.
    if (format == fiEncrypted && ask &&
        !(doc.Flag(sfUntitled) && doc.FormatIndex == fiEncrypted && !doc.ObscuredPassword.empty())) {
        if (!AskPassword(doc)) return 1;
    }
    // With its own file already open the document needs no probe, which could collide with that
    // handle. created then stays false, so a failed write does not delete the document's own file.
    const bool sameFile = SameText(target, doc.FileName) && doc.File != nullptr;
    bool created = false;
    if (!sameFile && !PrepareTarget(target, created)) return 2;

    TBorrowedFile borrowed(doc, target);
    TDocSavingOptions options;
    options.Range = MainTextRange(doc);
    options.Format = format;
    const Integer result = doc.WriteDocument(options);
    if (result != 0) {
        // Only a file that the probe brought into being is removed. Leaving without Keep gives the
        // document its old name and handle back.
        if (created) DeleteFile(target);
        return 2;
    }
    // From here the target is the document's file, so the marks that described the old file are
    // cleared and its size is read again under the new name.
    borrowed.Keep();
    doc.ChangedByOtherProgram = false;
    doc.OpenedReadOnly = false;
    doc.NameOnlyProposed = false;
    doc.Props.FileSize = Integer(GetFileSizeByName(doc.FileName));
    doc.CreationTime = Now();
    // On a removable drive no handle is opened here. A later Save that finds File empty takes the
    // path through SaveAs without a dialog.
    if (!IsRemovableDrive(doc.FileName)) doc.OpenKeptFile();
    doc.DeleteSafeCopy();
    StoreWritingTime(doc);
    doc.RequestUIUpdate();
    return 0;
}

// The document keeps its own name, format and password; these settings are changed only for the
// length of WriteCopyAs.
Integer TDoc::SaveCopyAs() {
    TExOpenDialog dialog = DocumentSaveDialog("Save Copy As...");
    const Integer ownFormat = IsSavableFormat(FormatIndex) ? FormatIndex : DefaultDocFormat();
    dialog.DefaultExt = FormatExtension(ownFormat);
    dialog.FilterIndex = FormatToSaveFilterIndex(ownFormat);
    dialog.InitialDir = GetDefaultDocFolder(Options);
    dialog.FileName = FileName;
    AnsiString target;
    for (;;) {
        if (!dialog.Execute()) return 1;
        target = dialog.FileName;
        // The document's own name gets no exemption here, unlike in SaveDocumentAs.
        if (!IsDocumentOpen(target)) break;
        ShowErrorMessage(Format(OverwriteOpenMessage, target));
    }
    return WriteCopyAs(*this, target, SavableFormatOfName(target, ownFormat));
}

Integer TDoc::SaveAsTemplate() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const AnsiString folder = dispatcher.GetTemplatesFolder();
    if (!dispatcher.EnsureTemplatesFolder()) {
        ShowErrorMessage(Format("Cannot create folder \"%s\".", folder));
        return 2;
    }
    const Integer format = DefaultDocFormat();
    TExOpenDialog dialog = DocumentSaveDialog("Save Document As Template...");
    dialog.DefaultExt = FormatExtension(format);
    dialog.FilterIndex = FormatToSaveFilterIndex(format);
    dialog.InitialDir = folder;
    const std::size_t slash = FileName.rfind(PathDelim);
    // No delimiter is added between folder and name, so GetTemplatesFolder has to return one at
    // its end.
    dialog.FileName = folder + WithExtension(slash == AnsiString::npos ? FileName : FileName.substr(slash + 1), format);
    AnsiString target;
    for (;;) {
        if (!dialog.Execute()) return 1;
        // Expanded to a full path first, because the folder test and the comparison with FileName
        // both work on it.
        target = ExpandFileName(dialog.FileName);
        if (!dispatcher.IsTemplatePath(target)) {
            ShowInfoMessage(Format(
                "Document templates should be stored under this folder (or any of its subfolders):\r\r%s", folder));
            continue;
        }
        // Choosing the document's own template file is an ordinary save. This is tested before
        // IsDocumentOpen, so that the own file is not refused as an open document.
        if (SameText(target, FileName) && !Flag(sfUntitled)) return Save();
        if (!IsDocumentOpen(target)) break;
        ShowErrorMessage(Format(OverwriteOpenMessage, target));
    }
    return WriteCopyAs(*this, target, SavableFormatOfName(target, format));
}

// The document's name and handle are only lent to the target. A cancelled probe and any failed
// write both give 2, so this function does not return 1.
Integer SaveDocumentCopyToFile(TDoc& doc, const AnsiString& name, bool asHtml) {
    bool created = false;
    if (!PrepareTarget(name, created)) return 2;
    // Taken before the loan, because FileName names the target while WriteDocument runs.
    const AnsiString ownName = doc.FileName;
    Integer result;
    {
        // The inner scope ends the loan before the result is handled, so a handle the write left
        // open on the target is closed before DeleteFile needs the file.
        TBorrowedFile borrowed(doc, name);
        TDocSavingOptions options;
        options.Range = MainTextRange(doc);
        // HTML has no format index of its own here: it is written as fiText with the soHtml option
        // set.
        options.Format = asHtml ? Integer(fiText) : Integer(doc.FormatIndex);
        options.Options = Byte(soCopy | (asHtml ? soHtml : 0));
        options.OriginalName = ownName;
        result = doc.WriteDocument(options);
    }
    if (result != 0 && created) DeleteFile(name);
    return result == 0 ? 0 : 2;
}

void TDoc::SaveSafeCopy() {
    // The first mark keeps a call made during the write from starting a second one; the other
    // skips the work when nothing has changed since the last copy.
    if (Flag(sfWritingSafeCopy) || !Flag(sfChangedSinceSafeCopy)) return;
    // An unmodified document needs no safe copy, but one that already has a copy goes on, so that
    // the copy also follows changes that leave Modified false.
    if (!Modified && !Flag(sfOwnsSafeCopy)) return;
    // The first copy makes the file name and later ones write over the same file. If the first
    // write fails, file and name are dropped again. If a later one fails, the name stays and the
    // changed mark stays set, so the next call tries again.
    const bool first = SafeCopyFileName.empty();
    if (first) {
        SafeCopyFileName = MakeTempFileNameForFormat(1);
        bool created = false;
        if (!PrepareTarget(SafeCopyFileName, created)) {
            SafeCopyFileName.clear();
            return;
        }
    }
    Integer result;
    {
        // Declared before the loan and so destroyed after it: the document has its own name and
        // handle back before this scope ends.
        const TStateFlagScope writing(*this, sfWritingSafeCopy);
        // This handle denies writing to others, so it must be closed before the same file is
        // written again.
        SafeCopyFile.reset();
        TBorrowedFile borrowed(*this, SafeCopyFileName);
        TDocSavingOptions options;
        options.Range = MainTextRange(*this);
        // An encrypted document with a password stays encrypted in its safe copy too; every other
        // document is copied as fiRtf.
        options.Format = FormatIndex == fiEncrypted && !ObscuredPassword.empty() ? Integer(fiEncrypted) : Integer(fiRtf);
        options.Options = soCopy;
        options.OriginalName = borrowed.OwnName();
        result = WriteDocument(options);
    }
    if (result == 0) {
        SetFlag(sfOwnsSafeCopy, true);
        SetFlag(sfChangedSinceSafeCopy, false);
        SafeCopyUndoIndex = UndoIndex;
        try {
            // Held open so that other programs can read the copy but not write to it. Failing to
            // open it does not undo the copy, which is already recorded.
            SafeCopyFile = std::make_unique<TFileStream>(SafeCopyFileName, fmOpenRead | fmShareDenyWrite);
        } catch (const EFileError&) {
            SafeCopyFile.reset();
        }
    } else if (first) {
        DeleteFile(SafeCopyFileName);
        SafeCopyFileName.clear();
    }
    RequestStatusRefresh();
}

void TDoc::DeleteSafeCopy() {
    // Closed first, since an open handle can keep the file from being deleted.
    SafeCopyFile.reset();
    if (!SafeCopyFileName.empty()) DeleteFile(SafeCopyFileName);
    SafeCopyFileName.clear();
    SetFlag(sfOwnsSafeCopy, false);
    SafeCopyUndoIndex = NoUndoMark;
}

// --- Selections and clips ------------------------------------------------------------

namespace {

// The folder the "Save Selection As" dialog used last in this run.
AnsiString LastSelectionFolder;

// The format of the last selection saved successfully through SaveSelectionAs. AddToClipLibrary
// starts from it as well but does not change it.
Integer SelectionDocFormat() {
    const Integer f = Options.Internal.SaveSelAsDefDocFmt;
    return IsSavableFormat(f) ? f : fiRtf;
}

// The selection's text from its start to the end of the sentence (or of
// the selection, whichever comes first), without trailing blanks and
// sentence punctuation; at most the given number of characters.
WideString SelectionLead(const TDoc& doc, std::size_t limit) {
    if (doc.Selection == nullptr || doc.Selection->GetCount() == 0) return WideString();
    // A copy, so that cutting it at the sentence end leaves the selection itself alone.
    TDocRange range = *doc.Selection->GetItem(0);
    const TDocRange sentence = doc.GetSentenceAt(range.Start);
    if (CompareDocPositions(sentence.End, range.End) < 0) range.End = sentence.End;
    WideString text = doc.GetRangeTextW(range, gtBlanks);
    const std::size_t breakAt = text.find_first_of(u"\r\n");
    if (breakAt != WideString::npos) text.resize(breakAt);
    // Cut to the limit before the trimming, so the result may be shorter: with limit 50, a text
    // whose 50th character is a blank gives 49.
    if (text.size() > limit) text.resize(limit);
    // The test against 256 comes first because the character is then used as an index into
    // SentenceEndChars.
    while (!text.empty() && (text.back() <= u' ' || (text.back() < 256 && SentenceEndChars[text.back()]))) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Shows no save dialog; SaveSelectionAs and AddToClipLibrary settle name, format and password
// beforehand.
bool TDoc::SaveSelectionToFile(const AnsiString& name, Integer format) {
    // Selected floating shapes would be lost: a clip document takes text only.
    if (Selection == nullptr || Selection->GetCount() == 0 || SelectedShapes.Count() > 0) {
        ShowInfoMessage("Only a selection of one continuous part of the text can be saved to a file of its own.");
        return false;
    }
    // Several ranges are gathered first into a clip document, each in a
    // paragraph of its own, and that document is written.
    std::unique_ptr<TClippyBank> gathered;
    TDoc* written = this;
    TDocRange range = *Selection->GetItem(0);
    if (Selection->GetCount() > 1) {
        gathered = std::make_unique<TClippyBank>(this);
        gathered->AppendSelection(*this);
        // Points into gathered, which is declared at function level and so lives until the write
        // is over. Properties and password are copied across because the clip document is what
        // gets written.
        written = &gathered->ClipDoc();
        written->Props = Props;
        written->ObscuredPassword = ObscuredPassword;
        // The range must be in the clip document's own positions; those of the selection belong to
        // this document.
        range = gathered->ContentRange();
    }
    // The name of this document, even when the clip document is the one written.
    const AnsiString ownName = FileName;
    bool created = false;
    if (!PrepareTarget(name, created)) return false;
    Integer result;
    {
        TBorrowedFile borrowed(*written, name);
        TDocSavingOptions options;
        options.Range = range;
        options.Format = format;
        options.Options = soCopy;
        options.OriginalName = ownName;
        // 255 stands for a selection that is not one of table cells.
        options.SavedSelection = IsCellSelection(*Selection) ? GetTableSelectionKind() : 255;
        result = written->WriteDocument(options);
    }
    // Only a file this write created is removed again: an existing one was
    // never touched by the failed write.
    if (result != 0 && created) DeleteFile(name);
    return result == 0;
}

void TDoc::SaveSelectionAs() {
    if (!HasSelection()) return;
    Integer format = SelectionDocFormat();
    AnsiString target;
    for (;;) {
        // Built anew on each pass, so that extension, filter and proposed name follow a format
        // changed at the end of the loop.
        TExOpenDialog dialog = DocumentSaveDialog("Save Selection As");
        dialog.DefaultExt = FormatExtension(format);
        dialog.FilterIndex = FormatToSaveFilterIndex(format);
        AnsiString dir = LastSelectionFolder.empty() ? GetCurrentFolder() : LastSelectionFolder;
        if ((Options.LoadSave.Flags & kLoadSaveUseDocFolder) != 0) dir = GetDefaultDocFolder(Options);
        if (!dir.empty() && dir.back() != PathDelim) dir += PathDelim;
        dialog.InitialDir = dir;
        dialog.FileName = dir + WithExtension(PathFileName(MakeNewDocumentName()), format);
        if (!dialog.Execute()) return;
        target = ExpandFileName(dialog.FileName);
        // Remembered as soon as the dialog is accepted, even if the save is then refused or fails.
        LastSelectionFolder = PathFolderWithSlash(target);
        if (IsDocumentOpen(target)) {
            ShowErrorMessage(Format(OverwriteOpenMessage, target));
            return;
        }
        format = SavableFormatOfName(target, format);
        // The loss of formatting is judged for the selection's extent, not for the whole document.
        TDocRange extent;
        Selection->GetExtent(extent);
        if (!ConfirmFormatLoss(&extent, format)) break;
        format = DefaultDocFormat();
    }
    const AnsiString savedPassword = ObscuredPassword;
    // Title, properties and password are changed for this one file, and both values are put back
    // below whether it was written or not.
    const TDocProps savedProps = Props;
    if (format != fiEncrypted || AskPassword(*this)) {
        NormalizeFragment(*Selection);
        const WideString title = SelectionLead(*this, WideString::npos);
        // An empty lead, as from a selection of blanks, keeps the document's own title.
        if (!title.empty()) Props.Title = title;
        if (AskDocumentProperties(true) && SaveSelectionToFile(target, format)) {
            Options.Internal.SaveSelAsDefDocFmt = format;
        }
    }
    Props = savedProps;
    ObscuredPassword = savedPassword;
}

void TDoc::AddToClipLibrary() {
    if (!HasSelection()) return;
    AnsiString library = Options.ClipLib.Folder;
    if (library.empty()) return;
    if (library.back() != PathDelim) library += PathDelim;
    // The empty name creates the library folder itself, before its two subfolders.
    for (const char* sub : {"", "Images", "Tables"}) CreateFolderPath(library + sub);
    NormalizeFragment(*Selection);
    // True means that the picture path has dealt with the command, a cancelled dialog included, so
    // the text path must not follow.
    if (AddPictureToClipLibrary(*this, library)) return;
    // The text-clip folder used last, forgotten when it is gone.
    AnsiString& recent = Options.ClipLib.AddTextClipRecentFolder;
    // recent is a reference into the options and relative to the library, so clearing it changes
    // the setting itself.
    if (!recent.empty() && !FolderExists(library + recent)) recent.clear();
    AnsiString dir = library + recent;
    if (!dir.empty() && dir.back() != PathDelim) dir += PathDelim;
    Integer format = SelectionDocFormat();
    AnsiString lead = WideToUtf8(SelectionLead(*this, 50));
    SanitizeTitleText(lead, false);
    AnsiString target;
    for (;;) {
        TExOpenDialog dialog = DocumentSaveDialog("Add To Clip Library");
        dialog.DefaultExt = FormatExtension(format);
        dialog.InitialDir = dir;
        AnsiString proposal = dir + lead + "." + FormatExtension(format);
        // lead does not change inside, so this loop runs only for an empty lead and ends at the
        // first free number: with "Clip 1" and "Clip 2" taken it proposes "Clip 3".
        for (Integer n = 1; lead.empty(); ++n) {
            proposal = dir + Format("Clip %d.", n) + FormatExtension(format);
            if (!FileExists(proposal)) break;
        }
        dialog.FileName = proposal;
        if (!dialog.Execute()) return;
        target = ExpandFileName(dialog.FileName);
        // Set before the checks, so that a refused name reopens the dialog in the folder just
        // chosen.
        dir = PathFolderWithSlash(target);
        // library ends with a delimiter, so a neighbouring folder such as "Clips2" does not pass
        // for "Clips". The length test also refuses the bare library path.
        if (target.size() <= library.size() || !SameTextNoCase(target.substr(0, library.size()), library)) {
            ShowInfoMessage(Format("Clips must be saved to the \"%s\" folder, or any of its subfolders.", library));
            continue;
        }
        if (IsDocumentOpen(target)) {
            ShowErrorMessage(Format(OverwriteOpenMessage, target));
            continue;
        }
        format = SavableFormatOfName(target, format);
        TDocRange extent;
        Selection->GetExtent(extent);
        if (!ConfirmFormatLoss(&extent, format)) break;
        format = DefaultDocFormat();
    }
    const AnsiString savedPassword = ObscuredPassword;
    if (format != fiEncrypted || AskPassword(*this)) {
        if (SaveSelectionToFile(target, format)) {
            Options.ClipLib.RecentClip = target;
            // Stored relative to the library: a clip in its subfolder "Letters" gives "Letters",
            // one directly in the library gives an empty text.
            recent = dir.substr(library.size());
            if (!recent.empty() && recent.back() == PathDelim) recent.pop_back();
        }
    }
    ObscuredPassword = savedPassword;
}
