// The Batch Conversion dialog and its run.

#include "shell/files/BatConv.h"

#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/web/EpubWriter.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/app/EscapeWatch.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"
#include "shell/files/EbookForm.h"

// Converts a list of documents one after another and provides the dialog that prepares the list.
// BatchConvertDocuments shows the form, whose OK handler refreshes the file list and settles
// whether existing targets are replaced; Request then packs this into a TBatchRequest for
// RunBatchConversion. The run loads each document, writes it through WriteBatchTarget and gathers
// the outcome in a TBatchReport, which BatchReportText turns into the closing message. Dialog and
// run both get target paths from BatchTargetName, so the question asked beforehand matches what is
// written. The order of this table is also the order of the format box, whose item index is used
// as an index here.
const TBatchTargetFormat BatchTargetFormats[BatchTargetCount] = {
    {"RTF", fiRtf}, {"DOC", fiDoc}, {"DOCX", fiDocx}, {"COD", fiEncrypted}, {"TXT", fiText}, {"EPUB", -1}};
const char* const BatchSourceTypes[BatchSourceCount] = {"rtf", "doc", "docx", "odt", "cod", "txt"};

namespace {

// LoadSave flag: the batch conversion searches subfolders.
constexpr Word kLoadSaveBatchSubfolders = 0x2000;
// Folders nested deeper than this (a link back up) are not searched.
constexpr int kMaxBatchFolderDepth = 32;

// Callers add their own "/" when joining paths. The size test leaves a lone "/" as it is, so the
// root folder does not turn into an empty string.
AnsiString WithoutSlash(AnsiString folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

AnsiString NameOnly(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Appends to out, going down into the subfolders before taking the folder's own files. The
// starting folder has depth 0, so at depth 32 files are still taken but no deeper folder is
// entered; this ends the recursion when a link leads back up.
void CollectFolder(const AnsiString& folder, const AnsiString& extension, bool subfolders, int depth,
                   std::vector<AnsiString>& out) {
    TSearchRec rec;
    if (subfolders && depth < kMaxBatchFolderDepth) {
        // The names are gathered and the search is closed before the recursion, so no search stays
        // open on the way down and rec is free for the file search below.
        std::vector<AnsiString> folders;
        for (bool found = FindFirst(folder + "/*", faDirectory, rec); found; found = FindNext(rec))
            if ((rec.Attr & faDirectory) != 0) folders.push_back(folder + "/" + rec.Name);
        FindClose(rec);
        std::sort(folders.begin(), folders.end());
        for (const AnsiString& sub : folders) CollectFolder(sub, extension, true, depth + 1, out);
    }
    for (bool found = FindFirst(folder + "/*." + extension, 0, rec); found; found = FindNext(rec))
        if ((rec.Attr & faDirectory) == 0) out.push_back(folder + "/" + rec.Name);
    FindClose(rec);
}

AnsiString DefaultDestFolder() {
    // The configured folder counts just while it exists; otherwise the user's personal folder is
    // taken.
    if (!Options.LoadSave.DocFolder.empty() && DirectoryExists(WithoutSlash(Options.LoadSave.DocFolder)))
        return WithoutSlash(Options.LoadSave.DocFolder);
    return GetSpecialFolderPath(CSIDL_PERSONAL);
}

// Turns message boxes off for the life of the object. The destructor puts back the earlier value
// rather than false, so nested use works, and it also runs when a file is left by continue or by
// an exception. Copying is ruled out because each copy would restore the flag once more.
class TBatchMessagesSilenced {
public:
    TBatchMessagesSilenced() : before_(MessageBoxesSuppressed) { MessageBoxesSuppressed = true; }
    ~TBatchMessagesSilenced() { MessageBoxesSuppressed = before_; }
    TBatchMessagesSilenced(const TBatchMessagesSilenced&) = delete;
    TBatchMessagesSilenced& operator=(const TBatchMessagesSilenced&) = delete;

private:
    bool before_;
};

// Writes one loaded document to target; empty on success, else the reason.
AnsiString WriteBatchTarget(TDoc& doc, const AnsiString& file, const AnsiString& target, Integer format,
                            const AnsiString& password) {
    // The eBook entry has the format -1 and no document format index, so it takes its own writer.
    if (format < 0) {
        TEbookOptions options = TEbookOptions::FromDocument(doc);
        // A document without a title or author gets the source file's name without extension, or
        // the user name from the settings. Blanks alone count as missing.
        if (TrimBlanks(options.Fields[efTitle]).empty()) options.Fields[efTitle] = Utf8ToWide(StripFileExt(NameOnly(file)));
        if (TrimBlanks(options.Fields[efAuthor]).empty()) options.Fields[efAuthor] = Utf8ToWide(Options.General.UsrName);
        options.Fields[efDate] = Utf8ToWide(EbookToday());
        options.SizeLimit = Options.LoadSave.Ebook300KB;
        doc.PaginateAll();
        return SaveDocumentAsEpubTo(doc, target, options) == 0 ? AnsiString() : AnsiString("cannot be written");
    }
    // From here the document carries the target's name; the source path lives on in
    // saving.OriginalName.
    doc.FileName = target;
    doc.FormatIndex = static_cast<Byte>(format);
    // The caller has already obscured the password, so it must not be obscured again here.
    if (format == fiEncrypted) doc.ObscuredPassword = password;
    TDocSavingOptions saving;
    saving.Format = format;
    // A conversion, not the document's own save: the recent documents and
    // the file's dates stay as they are.
    saving.Options = soCopy;
    saving.OriginalName = file;
    doc.GetMainTextRange(saving.Range);
    return doc.WriteDocument(saving) == 0 ? AnsiString() : AnsiString("cannot be written");
}

}  // namespace

std::vector<AnsiString> CollectBatchFiles(const AnsiString& folder, const std::vector<AnsiString>& extensions,
                                          bool subfolders) {
    std::vector<AnsiString> out;
    const AnsiString root = WithoutSlash(folder);
    for (const AnsiString& extension : extensions) CollectFolder(root, extension, subfolders, 0, out);
    // std::unique drops equal neighbours only, hence the sort before it. A file found under two
    // extensions, or an extension passed twice, thus yields one entry.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// With source "/docs", dest "/out" and target "EPUB", "/docs/a/Report.doc" becomes
// "/out/a/Report.epub". The path is computed from text alone; the caller has to create the folder.
AnsiString BatchTargetName(const AnsiString& source, const AnsiString& dest, const AnsiString& file,
                           const AnsiString& targetName) {
    const AnsiString root = WithoutSlash(source) + "/";
    // A file that does not lie below source loses its folders and lands directly in dest. The "/"
    // at the end of root keeps "/docs2/x.doc" from counting as part of "/docs".
    AnsiString relative = file.compare(0, root.size(), root) == 0 ? file.substr(root.size()) : NameOnly(file);
    // A dot that starts the name begins no extension.
    const std::size_t slash = relative.find_last_of('/');
    const std::size_t name = slash == AnsiString::npos ? 0 : slash + 1;
    const std::size_t dot = relative.find_last_of('.');
    // The comparison also spares a dot in a subfolder's name: in "v1.2/notes" the last dot is at 3
    // or less and the name begins at 5, so nothing is cut off.
    if (dot != AnsiString::npos && dot > name) relative.erase(dot);
    AnsiString extension = targetName;
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return WithoutSlash(dest) + "/" + relative + "." + extension;
}

// Each file passes the checks in a fixed order: still there, not stopped, target differs from the
// source, target may be written, password known, folder made. Loading comes last, so a file that
// is skipped costs no load. A problem with one file is recorded and the loop goes on; a stop
// leaves the loop but still returns what was done so far.
TBatchReport RunBatchConversion(const TBatchRequest& request, const TBatchProgress& progress) {
    TBatchReport report;
    // An index outside the table is clamped to its nearest entry, so the lookup stays in range.
    const TBatchTargetFormat& target = BatchTargetFormats[std::clamp<Integer>(request.Target, 0, BatchTargetCount - 1)];
    AnsiString password;
    bool asked = false;
    const Integer count = static_cast<Integer>(request.Files.size());
    for (Integer n = 0; n < count; ++n) {
        const AnsiString& file = request.Files[static_cast<std::size_t>(n)];
        if (!FileExists(file)) continue;
        // An empty progress function is allowed and means that the run is not interrupted. The
        // number passed is the position in the list, so it skips a value where a file has gone.
        if (progress && !progress(n + 1, count, file)) {
            report.Stopped = true;
            break;
        }
        const AnsiString out = BatchTargetName(request.Source, request.Dest, file, target.Name);
        // This comes before the test for existing targets, so that Overwrite cannot make a
        // document replace its own source. An example is converting "a.rtf" to RTF with both
        // folders the same.
        if (out == file) {
            report.Failed.push_back(file + ": the target is the file itself");
            continue;
        }
        if (FileExists(out) && !request.Overwrite) {
            report.Kept.push_back(out);
            continue;
        }
        // The password is asked for when the first file needs it, so a run whose targets are all
        // kept asks nothing. A length outside the limits ends the run just as cancelling does.
        if (target.Format == fiEncrypted && !asked) {
            AnsiString typed;
            if (!AskPasswordForSaving(typed) || Integer(typed.size()) < MinPasswordLength ||
                Integer(typed.size()) > MaxPasswordLength) {
                report.Stopped = true;
                break;
            }
            // Later files use this obscured form; asked records that the question has been
            // answered.
            password = GetEncryptionManager().ObscureString(typed);
            asked = true;
        }
        const std::size_t slash = out.find_last_of('/');
        if (slash != AnsiString::npos && !ForceDirectories(out.substr(0, slash))) {
            report.Failed.push_back(file + ": the folder " + out.substr(0, slash) + " cannot be made");
            continue;
        }
        // The reasons go into the report: nothing may stop the run to ask.
        const TBatchMessagesSilenced silenced;
        // The document is declared after the silencer and so destroyed before it: message boxes
        // are still off while it is being freed.
        auto doc = std::make_unique<TDoc>(true);
        AnsiString message;
        // The prompts are given message, whose text becomes the reason when the load fails without
        // an exception.
        const TLoadPrompts prompts = SilentLoadPrompts(message);
        TDocOpeningOptions opening;
        opening.FileName = file;
        bool read = false;
        try {
            read = doc->Load(opening, prompts);
        } catch (const Exception& e) {
            message = e.what();
        }
        if (!read) {
            report.Failed.push_back(file + ": " + (message.empty() ? AnsiString("cannot be opened") : message));
            continue;
        }
        doc->CloseFile();
        doc->RenumberLists();
        AnsiString reason;
        try {
            // An empty reason stands for success, which the count below relies on.
            reason = WriteBatchTarget(*doc, file, out, target.Format, password);
        } catch (const Exception& e) {
            reason = e.what();
        }
        if (reason.empty()) ++report.Converted;
        else report.Failed.push_back(file + ": " + reason);
    }
    return report;
}

// The headings give the full counts, but at most 10 names follow each: with 14 failures the text
// says 14 and lists the first 10. The order is that of the run.
AnsiString BatchReportText(const TBatchReport& report) {
    AnsiString text = Format("%d document(s) converted.", static_cast<int>(report.Converted));
    if (report.Stopped) text += "\rThe conversion was stopped.";
    if (!report.Kept.empty())
        text += Format("\r%d existing file(s) kept:", static_cast<int>(report.Kept.size()));
    for (std::size_t i = 0; i < report.Kept.size() && i < 10; ++i) text += "\r  " + report.Kept[i];
    if (!report.Failed.empty())
        text += Format("\r%d document(s) could not be converted:", static_cast<int>(report.Failed.size()));
    for (std::size_t i = 0; i < report.Failed.size() && i < 10; ++i) text += "\r  " + report.Failed[i];
    return text;
}

TBatConvForm::TBatConvForm() : TStdDlgForm(430, 340) {
    SetCaption("Batch Conversion");
    PlaceDesigned(TypesLbl, *this, 10, 10, 410, 16);
    TypesLbl.SetCaption("Convert all documents of the following types:");
    // This order must match the captions below, BatchSourceTypes and the array in
    // CheckedExtensions, since a box is tied to its extension by position.
    TCheckBox* boxes[BatchSourceCount] = {&RTFChkBx, &DOCChkBx, &DOCXChkBx, &ODTChkBx, &CODChkBx, &TXTChkBx};
    const char* captions[BatchSourceCount] = {"&RTF", "&DOC", "DOC&X", "&ODT", "&COD", "&TXT"};
    for (int i = 0; i < BatchSourceCount; ++i) {
        PlaceDesigned(*boxes[i], *this, 10 + i * 68, 30, 64, 18);
        boxes[i]->SetCaption(captions[i]);
    }
    PlaceDesigned(SrcLbl, *this, 10, 61, 90, 16);
    SrcLbl.SetCaption("from folder:");
    PlaceDesigned(SrcPathEdt, *this, 100, 58, 230, 21);
    SrcPathEdt.ReadOnly = true;
    PlaceDesigned(SrcBtn, *this, 336, 57, 84, 23);
    SrcBtn.SetCaption("&Browse...");
    PlaceDesigned(SubFoldChkBx, *this, 100, 86, 320, 18);
    SubFoldChkBx.SetCaption("include &subfolders");
    PlaceDesigned(ToTheLbl, *this, 10, 117, 90, 16);
    ToTheLbl.SetCaption("to the");
    PlaceDesigned(DestFmtCmbBx, *this, 100, 114, 90, 21);
    DestFmtCmbBx.Style = TComboBoxStyle::csDropDownList;
    // The items are added in table order, so ItemIndex can be used directly as an index into
    // BatchTargetFormats.
    for (const TBatchTargetFormat& format : BatchTargetFormats) DestFmtCmbBx.AddItem(format.Name);
    PlaceDesigned(FormatLbl, *this, 196, 117, 224, 16);
    FormatLbl.SetCaption("format, and put converted files");
    PlaceDesigned(DestLbl, *this, 10, 147, 90, 16);
    DestLbl.SetCaption("to folder:");
    PlaceDesigned(DestPathEdt, *this, 100, 144, 230, 21);
    DestPathEdt.ReadOnly = true;
    PlaceDesigned(DestBtn, *this, 336, 143, 84, 23);
    DestBtn.SetCaption("B&rowse...");
    PlaceDesigned(FileLst, *this, 10, 174, 410, 118);

    // The starting values are set before the click handlers are attached, so filling in the form
    // does not start a search of the folder.
    SrcPathEdt.SetText(GetCurrentDirectory());
    DestPathEdt.SetText(DefaultDestFolder());
    SubFoldChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveBatchSubfolders) != 0);
    // The setting holds the format's name, not its index. A name that is not in the list selects
    // the first entry.
    const int format = DestFmtCmbBx.IndexOf(Options.LoadSave.BatConvDestFmt);
    DestFmtCmbBx.SetItemIndex(format < 0 ? 0 : format);
    for (TCheckBox* box : boxes) box->OnClick = [this](TCheckBox&) { RefreshFileList(); };
    SubFoldChkBx.OnClick = [this](TCheckBox&) { RefreshFileList(); };
    SrcBtn.OnClick = [this](TButton&) { SrcBtnClick(); };
    DestBtn.OnClick = [this](TButton&) { DestBtnClick(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TBatConvForm::ResetMissingFolders() {
    if (!DirectoryExists(SrcPathEdt.Text())) SrcPathEdt.SetText(GetCurrentDirectory());
    if (!DirectoryExists(DestPathEdt.Text())) DestPathEdt.SetText(DefaultDestFolder());
    // The list is rebuilt even when both folders still exist, because files may have come or gone
    // since the dialog was last shown.
    RefreshFileList();
}

std::vector<AnsiString> TBatConvForm::CheckedExtensions() const {
    const TCheckBox* boxes[BatchSourceCount] = {&RTFChkBx, &DOCChkBx, &DOCXChkBx, &ODTChkBx, &CODChkBx, &TXTChkBx};
    std::vector<AnsiString> extensions;
    for (int i = 0; i < BatchSourceCount; ++i)
        if (boxes[i]->Checked()) extensions.push_back(BatchSourceTypes[i]);
    return extensions;
}

void TBatConvForm::RefreshFileList() {
    const std::vector<AnsiString> extensions = CheckedExtensions();
    // With no type checked the list is emptied without searching the disk.
    files_ = extensions.empty() ? std::vector<AnsiString>()
                                : CollectBatchFiles(SrcPathEdt.Text(), extensions, SubFoldChkBx.Checked());
    const AnsiString root = WithoutSlash(SrcPathEdt.Text()) + "/";
    FileLst.Clear();
    // The list box shows short paths, while files_ keeps the full ones that the run needs.
    for (const AnsiString& file : files_)
        FileLst.AddItem(file.compare(0, root.size(), root) == 0 ? file.substr(root.size()) : file);
}

void TBatConvForm::SrcBtnClick() {
    AnsiString folder = WithoutSlash(SrcPathEdt.Text()) + "/";
    // folder serves as the starting point and receives the choice; on cancel the entry and the
    // list stay as they were.
    if (!BrowseForFolder("Choose a folder with documents to convert:", folder)) return;
    SrcPathEdt.SetText(folder);
    RefreshFileList();
}

void TBatConvForm::DestBtnClick() {
    AnsiString folder = WithoutSlash(DestPathEdt.Text()) + "/";
    // The list depends on the source side alone, so a new destination needs no refresh.
    if (BrowseForFolder("Choose a folder to save converted documents to:", folder)) DestPathEdt.SetText(folder);
}

TBatchRequest TBatConvForm::Request() const {
    TBatchRequest request;
    request.Source = WithoutSlash(SrcPathEdt.Text());
    request.Dest = WithoutSlash(DestPathEdt.Text());
    request.Files = files_;
    // A box without a selection has the index -1, which becomes the first format.
    request.Target = std::max(0, DestFmtCmbBx.ItemIndex());
    request.Overwrite = overwrite_;
    return request;
}

void TBatConvForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // The base handler goes first, so that a ModalResult of 0 set below has the last word and
    // keeps the dialog open.
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr || button->Kind != 0) return;
    if (CheckedExtensions().empty()) {
        ShowInfoMessage("Please choose at least one document type to convert.");
        ModalResult = 0;
        return;
    }
    // Searched again because the folder may have changed since the list was filled. The result in
    // files_ is what Request hands to the run.
    RefreshFileList();
    if (files_.empty()) {
        ShowInfoMessage("The specified source folder does not contain document files of the requested type.");
        ModalResult = 0;
        return;
    }
    const AnsiString targetName = BatchTargetFormats[std::max(0, DestFmtCmbBx.ItemIndex())].Name;
    std::vector<AnsiString> existing;
    for (const AnsiString& file : files_) {
        const AnsiString target = BatchTargetName(SrcPathEdt.Text(), DestPathEdt.Text(), file, targetName);
        // A file that would be its own target is left out of the question, since the run reports
        // it as failed instead of replacing it.
        if (target != file && FileExists(target)) existing.push_back(target);
    }
    // The form is reused, so a Yes given for an earlier run must not carry over.
    overwrite_ = false;
    if (existing.empty()) return;
    AnsiString text = Format("%d of the converted files already exist in the destination folder:\r",
                             static_cast<int>(existing.size()));
    // At most 5 names are shown; with 7 existing targets the message gives the number 7, five
    // names and "...".
    for (std::size_t i = 0; i < existing.size() && i < 5; ++i) text += "\r" + NameOnly(existing[i]);
    if (existing.size() > 5) text += "\r...";
    text += "\r\rDo you want to replace them? Click \"No\" to keep them and convert the other documents.";
    switch (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo | mbCancel)) {
        case mrYes: overwrite_ = true; break;
        // overwrite_ is already false and ModalResult is left alone, so the dialog closes and the
        // run keeps the existing files.
        case mrNo: break;
        default: ModalResult = 0;
    }
}

void BatchConvertDocuments() {
    // The form outlives the call, so the folders and types chosen stay in place for the next use.
    static std::unique_ptr<TBatConvForm> form;
    if (!form) form = std::make_unique<TBatConvForm>();
    else form->ResetMissingFolders();
    if (form->ShowModal() != 1) return;
    const TBatchRequest request = form->Request();
    // The settings are stored after OK and before the run, so they are remembered even if the run
    // is stopped.
    if (form->SubFoldChkBx.Checked()) Options.LoadSave.Flags |= kLoadSaveBatchSubfolders;
    else Options.LoadSave.Flags &= static_cast<Word>(~kLoadSaveBatchSubfolders);
    Options.LoadSave.BatConvDestFmt = BatchTargetFormats[request.Target].Name;

    TMainForm* main = GetMainForm();
    if (main) main->SaveStatusMessage();
    TBatchReport report;
    {
        // Esc stops the run between two files; meanwhile the windows take
        // no input, so the Esc reaches none of them.
        TEscapeWatch watch;
        report = RunBatchConversion(request, [&](Integer n, Integer count, const AnsiString& file) {
            // Returning false makes the run set Stopped and leave its loop before this file is
            // touched.
            if (watch.Poll()) return false;
            if (main) {
                main->ShowStatusMessage(Format("Converting document %d of %d (%s) ...", static_cast<int>(n),
                                               static_cast<int>(count), NameOnly(file)));
                // Repaints the bar at once, because the run does not return to the message loop
                // between files. HandleAllocated is tested first so that Handle is used on an
                // existing window.
                if (TStatusBar* bar = main->StatusBar(); bar && bar->HandleAllocated()) UpdateWindow(bar->Handle());
            }
            return true;
        });
    }
    // Matches SaveStatusMessage above. The escape watch has ended by now, so the windows take
    // input again before the summary is shown.
    if (main) main->RestoreStatusMessage();
    // Failures alone turn the summary into a warning; kept files or a stopped run are reported as
    // plain information.
    if (report.Failed.empty()) ShowInfoMessage(BatchReportText(report));
    else ShowWarningMessage(BatchReportText(report));
}
