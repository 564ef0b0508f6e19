/*
 * Runs the program's file dialogs and keeps what they remember between runs: size, view, filter
 * entry and visited folders. SetUp gives each dialog its texts and flags and points it at one of
 * the dispatcher's folder lists, so dialogs sharing a list see each other's folders. Execute
 * copies the settings into the base dialog, runs it and writes the changes back; meanwhile the
 * base reaches the folder combo through the overrides that forward to the history methods.
 * RunOpenDocumentDialog hands the chosen files to the dispatcher.
 */
#include "shell/files/ExOpenDialog.h"

#include <memory>

#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "dialogs/files/EdtFldrHistoryLstFrm.h"
#include "foundation/tables/FileFormats.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "platform/gui/User.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/TextCompare.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/FilePreviewPanel.h"

namespace {

constexpr unsigned SaveDialogOptions = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly |
                                       TFileDialog::ofPathMustExist | TFileDialog::ofNoReadOnlyReturn;
constexpr unsigned OpenDialogOptions = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist;
constexpr const char* ProjectFilter = "Quorvane Document Project (*.qdpr)|*.qdpr";
constexpr const char* PictureFilter =
    "All Pictures|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff;*.pcd;*.pcx;*.tga|"
    "Bitmaps (*.bmp)|*.bmp|Metafiles (*.emf;*.wmf)|*.emf;*.wmf|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "GIF Images (*.gif)|*.gif|PNG Images (*.png)|*.png|TIFF Images (*.tif;*.tiff)|*.tif;*.tiff|"
    "All Files (*.*)|*.*";
// The Open Document filter's entries, "All Document Types" and "All Files"
// last: their formats are detected.
constexpr Integer OpenFilterEntries = DocumentFormatsCount + 2;
constexpr const char* EditHistoryItem = "Edit History List...";
// The file list's view commands the "OpenDlg_ViewMode" setting holds.
constexpr Integer ListViewCommand = 28715;
constexpr Integer DetailsViewCommand = 28716;
// The preview's width in dialog units: what the dialog is wider than its
// standard controls, on narrow screens and from WideScreen pixels on.
constexpr Integer StandardControlsUnits = 204;
constexpr Integer NarrowDialogUnits = 310;
constexpr Integer WideDialogUnits = 390;
constexpr Integer WideScreen = 1024;
// The separator's dashes when no width is given.
constexpr std::size_t SeparatorLength = 40;
// The entries after the folders: the separator, "Remove Obsolete", "Remove
// All" and "Edit History List...".
constexpr Integer TrailingEntries = 4;

// Keeps the history pointer, not a copy, so the list must outlive the dialog. Preview and
// multi-select flags are left for the caller to set.
void SetUp(TExOpenDialog& dialog, const char* title, const AnsiString& filter, const char* ext, unsigned options,
           TFileList* history) {
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.DefaultExt = ext;
    dialog.Options = options;
    dialog.FolderHistory = history;
}

}  // namespace

bool TExOpenDialog::Execute() {
    if (InitialDir.empty()) InitialDir = PathFolderWithSlash(FileName);
    if (InitialDir.empty()) InitialDir = GetCurrentFolder();
    // ReadOnly is a request here and the answer at the end, false after a cancel, so a caller that
    // reuses a dialog must set it again before each run.
    OfferReadOnly = ReadOnly;
    // The leading :: reaches the program's settings; plain Options is the dialog's own flag member
    // here.
    SizePercent = ::Options.Internal.OpenDlgSize;
    DetailView = ::Options.Internal.OpenDlgViewMode == DetailsViewCommand;
    std::unique_ptr<TFilePreviewPanel> preview;
    if (HasPreview) preview = std::make_unique<TFilePreviewPanel>(*this, PictureMode);
    PreviewPanel = preview.get();
    PreviewWidthUnits = PreviewWidthFor(GetSystemMetrics(SM_CXSCREEN));
    const bool chosen = TFileDialog::Execute();
    // The panel is destroyed when this method returns, so the base's raw pointer must be dropped
    // or it would dangle until the next run.
    PreviewPanel = nullptr;
    if (SizePercent != 0) ::Options.Internal.OpenDlgSize = SizePercent;
    // A change of view is remembered; another list view the setting names
    // stays as it is.
    if (DetailView != (::Options.Internal.OpenDlgViewMode == DetailsViewCommand))
        ::Options.Internal.OpenDlgViewMode = DetailView ? DetailsViewCommand : ListViewCommand;
    ReadOnly = chosen && ReadOnlyChosen;
    if (chosen && FolderHistory != nullptr) {
        for (const AnsiString& file : Files) {
            const AnsiString folder = PathFolderWithSlash(file);
            if (!folder.empty()) FolderHistory->AddRecent(folder);
        }
    }
    // The main dialogs live on between runs; without this the next run would start in this folder
    // instead of the one of its own FileName.
    InitialDir.clear();
    return chosen;
}

Integer TExOpenDialog::PreviewWidthFor(Integer screenWidth) const {
    if (!HasPreview) return 0;
    // At 800 pixels this is 310 - 204 = 106 units, from 1024 on 390 - 204 = 186.
    return (screenWidth < WideScreen ? NarrowDialogUnits : WideDialogUnits) - StandardControlsUnits;
}

// Folder i stands at index i, and the number of entries does not depend on width or measure.
// FolderHistoryClick relies on both when it rebuilds the list without them.
std::vector<AnsiString> TExOpenDialog::FillFolderHistoryCombo(Integer width, const TTextMeasure& measure) const {
    std::vector<AnsiString> items;
    if (FolderHistory != nullptr && !FolderHistory->Names.empty()) {
        const bool fit = width > 0 && measure;
        for (const AnsiString& folder : FolderHistory->Names)
            items.push_back(fit ? qrv::ShortenPath(folder, width, measure) : folder);
        // Starts at 40 dashes, then shrinks to fit or grows until one more would be too wide. With
        // 5 pixels a dash, a width of 120 leaves 24 dashes and a width of 300 gives 60. At least
        // one dash remains however small the width.
        AnsiString separator(SeparatorLength, '-');
        if (fit)
            while (separator.size() > 1 && measure(separator) > width) separator.pop_back();
        if (fit)
            while (measure(separator + "-") <= width) separator += '-';
        items.push_back(separator);
        items.push_back("Remove Obsolete");
        items.push_back("Remove All");
    }
    items.push_back(EditHistoryItem);
    return items;
}

AnsiString TExOpenDialog::FolderHistoryClick(Integer index) {
    const Integer count = static_cast<Integer>(FillFolderHistoryCombo().size());
    if (index < 0 || index >= count || FolderHistory == nullptr) return AnsiString();
    // Counting from the end works for lists of any length. With three folders count is 7: index 6
    // gives 1 (edit), 5 gives 2 (remove all), 4 gives 3 (remove obsolete), 3 gives 4 (the
    // separator, matched by no branch), and 0 to 2 give 7 to 5, the folders. An empty history has
    // the edit entry alone, again 1.
    const Integer fromEnd = count - index;
    if (fromEnd == 1) {
        EditFolderHistoryList(*FolderHistory);
    } else if (fromEnd == 2) {
        FolderHistory->Names.clear();
    } else if (fromEnd == 3) {
        FolderHistory->RemoveMissing();
    } else if (fromEnd > TrailingEntries) {
        // The index is within Names here, as count is the number of folders plus TrailingEntries.
        return FolderHistory->Names[static_cast<std::size_t>(index)];
    }
    return AnsiString();
}

Integer TExOpenDialog::FolderHistoryIndexOf(const AnsiString& folder) const {
    if (FolderHistory == nullptr) return -1;
    for (std::size_t i = 0; i < FolderHistory->Names.size(); ++i)
        if (SameText(FolderHistory->Names[i], folder)) return static_cast<Integer>(i);
    return -1;
}

TExOpenDialog DocumentSaveDialog(const AnsiString& title) {
    TExOpenDialog dialog(TFileDialogKind::fdSave);
    // SetUp takes a plain C string, so the title is passed empty and assigned afterwards.
    SetUp(dialog, "", SaveAsFilter(), "rtf", SaveDialogOptions, &GetDocDispatcher().SaveFolders());
    dialog.Title = title;
    return dialog;
}

// Documents and projects have one folder list for opening and another for saving, while the two
// picture dialogs share a single one.
TMainDialogs::TMainDialogs() {
    TDocDispatcher& d = GetDocDispatcher();
    SetUp(OpenDocDlg, "Open Document", OpenDocumentFilter(), "rtf", OpenDialogOptions, &d.OpenFolders());
    OpenDocDlg.AllowMultiSelect = true;
    SetUp(SaveAsDlg, "Save Document As", SaveAsFilter(), "rtf", SaveDialogOptions, &d.SaveFolders());
    SetUp(SaveAsZipDlg, "Save Document(s) As Zip...", "Zip Files (*.zip)|*.zip|", "zip", SaveDialogOptions,
          &d.SaveFolders());
    SetUp(SaveAsWebDlg, "Save Document As Web Page...", "Web Page (*.htm; *.html)|*.htm;*.html|XHTML Page (*.xhtml)|*.xhtml", "htm",
          SaveDialogOptions, &d.SaveFolders());
    SetUp(SaveAsEbookDlg, "Save Document As eBook...", "eBook (*.epub)|*.epub", "epub", SaveDialogOptions,
          &d.SaveFolders());
    SetUp(OpenDocProjectDlg, "Open Document Project", ProjectFilter, "qdpr", OpenDialogOptions, &d.OpenFolders());
    OpenDocProjectDlg.AllowMultiSelect = true;
    SetUp(SaveDocProjectDlg, "Save Document Project As...", ProjectFilter, "qdpr", SaveDialogOptions,
          &d.SaveFolders());
    SetUp(OpenPicDlg, "Open Picture", PictureFilter, "", OpenDialogOptions, &d.PictureFolders());
    // Entry n writes export kind n - 1.
    SetUp(SavePictDlg, "Save Picture As",
          "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Windows Metafiles (*.wmf)|*.wmf|"
          "JPEG Images (*.jpg)|*.jpg|GIF Images (*.gif)|*.gif|PNG Images (*.png)|*.png|TIFF Images (*.tif)|*.tif",
          "", SaveDialogOptions, &d.PictureFolders());
    OpenPicDlg.PictureMode = SavePictDlg.PictureMode = true;
    // The zip, web-page, eBook and project dialogs have nothing to preview.
    for (TExOpenDialog* dialog : {&SaveAsZipDlg, &SaveAsWebDlg, &SaveAsEbookDlg, &OpenDocProjectDlg, &SaveDocProjectDlg})
        dialog->HasPreview = false;
}

// Built on the first call and kept until the program ends, so whatever a run leaves in a dialog is
// still there the next time.
TMainDialogs& GetMainDialogs() {
    static TMainDialogs dialogs;
    return dialogs;
}

Integer RunOpenDocumentDialog() {
    TDocDispatcher& d = GetDocDispatcher();
    if (!d.CanOpenMoreDocuments()) return 0;
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    dialog.FileName.clear();
    dialog.ReadOnly = true;
    const Integer remembered = Options.Internal.OpenDocDlgFilter;
    // The entries count from 1. A remembered value outside the list, such as 0, selects the last
    // but one, "All Document Types".
    dialog.FilterIndex = remembered >= 1 && remembered <= OpenFilterEntries ? remembered : OpenFilterEntries - 1;
    if (!dialog.Execute()) return 0;
    Options.Internal.OpenDocDlgFilter = dialog.FilterIndex;
    // Entry n stands for format n - 1; the last two detect the format.
    const Integer format = dialog.FilterIndex - 1;
    Integer opened = 0;
    // Raised only for the loop below and lowered after it, so that later openings do not become
    // read-only too.
    if (dialog.ReadOnly) d.Flags |= dfReadOnly;
    for (const AnsiString& file : dialog.Files) {
        // Asked again before each file, as every document opened may use up the limit; the
        // remaining files are then left out. A file that fails to open is not counted and does not
        // stop the others.
        if (!d.CanOpenMoreDocuments()) break;
        if (d.OpenDocument(file, format, 0)) ++opened;
    }
    d.Flags &= static_cast<Word>(~dfReadOnly);
    // The preview leaves the file's name and password here to spare a second password prompt, so
    // they may be cleared only once the loop is done.
    PreviewedFileName.clear();
    PreviewedPassword.clear();
    return opened;
}
