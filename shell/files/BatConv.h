#pragma once
// Batch conversion: every document of the chosen types in a folder
// (optionally with its subfolders) converted into one format, the results
// written into another folder under the same relative paths. TBatConvForm
// is the "Batch Conversion" dialog; RunBatchConversion the run, one
// document at a time, loaded without a window and freed again: a file that
// cannot be read or written is reported and the run goes on. The dialog
// lists the files found as the person chooses; when some of their targets
// exist already, OK asks once whether to replace them, keep them or go back
// to the dialog, so no file is overwritten unasked.

#include <functional>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

// A target format of the dialog: its name (the extension in lower case)
// and the document format index, -1 for the eBook export.
struct TBatchTargetFormat {
    const char* Name;
    Integer Format;
};
constexpr Integer BatchTargetCount = 6;
extern const TBatchTargetFormat BatchTargetFormats[BatchTargetCount];
// The source types of the check boxes, in their order (extensions
// without dot).
constexpr Integer BatchSourceCount = 6;
extern const char* const BatchSourceTypes[BatchSourceCount];

// The files of folder with one of the extensions (letter case ignored), in
// the order of the extensions, each folder's subfolders searched first when
// subfolders is set; then sorted by path.
std::vector<AnsiString> CollectBatchFiles(const AnsiString& folder, const std::vector<AnsiString>& extensions,
                                          bool subfolders);

// The target of file (below source) in dest: the same relative path with
// the extension replaced by the target's name. Both folders without or
// with a trailing "/".
AnsiString BatchTargetName(const AnsiString& source, const AnsiString& dest, const AnsiString& file,
                           const AnsiString& targetName);

struct TBatchRequest {
    AnsiString Source;
    AnsiString Dest;
    std::vector<AnsiString> Files;
    Integer Target = 0;  // index into BatchTargetFormats
    // Whether targets that exist are replaced (else kept).
    bool Overwrite = false;
};

struct TBatchReport {
    Integer Converted = 0;
    // Targets that existed and were kept.
    std::vector<AnsiString> Kept;
    // "file: reason" of every file that failed.
    std::vector<AnsiString> Failed;
    bool Stopped = false;
};

// Called before each file with its number (from 1), the count and the
// file; false stops the run there.
using TBatchProgress = std::function<bool(Integer number, Integer count, const AnsiString& file)>;

// The run. Files that are gone by now are passed over without a word. For
// the encrypted format the password is asked once for the run (cancelling
// stops it).
TBatchReport RunBatchConversion(const TBatchRequest& request, const TBatchProgress& progress);

// The summary shown at the end of a run.
AnsiString BatchReportText(const TBatchReport& report);

class TBatConvForm : public TStdDlgForm {
public:
    // The source folder the current folder, the destination the documents
    // folder, subfolders and the target format from the settings.
    TBatConvForm();

    // OK: at least one type checked and a file found, else the message and
    // the dialog stays; then, when targets of the found files exist, the
    // question whether to replace them (Yes), keep them (No) or stay in the
    // dialog (Cancel).
    void DlgButtonClick(TControl& sender) override;
    // The file list shows the files the checked types find in the source
    // folder (with its subfolders when asked), by path below the folder.
    void RefreshFileList();
    void SrcBtnClick();
    void DestBtnClick();

    // The run the entries ask for (after OK, with its files).
    TBatchRequest Request() const;
    // Folders that no longer exist are set back as on the first opening.
    void ResetMissingFolders();

    TLabel TypesLbl;
    TCheckBox RTFChkBx;
    TCheckBox DOCChkBx;
    TCheckBox DOCXChkBx;
    TCheckBox ODTChkBx;
    TCheckBox CODChkBx;
    TCheckBox TXTChkBx;
    TLabel SrcLbl;
    TEditW SrcPathEdt;  // read-only
    TButton SrcBtn;
    TCheckBox SubFoldChkBx;
    TLabel ToTheLbl;
    TComboBox DestFmtCmbBx;
    TLabel FormatLbl;
    TLabel DestLbl;
    TEditW DestPathEdt;  // read-only
    TButton DestBtn;
    TListBox FileLst;

private:
    std::vector<AnsiString> CheckedExtensions() const;
    std::vector<AnsiString> files_;
    bool overwrite_ = false;
};

// The Batch Conversion command: the dialog (one for the program's run),
// then the run with its progress on the status bar (Esc stops it between
// files) and the summary.
void BatchConvertDocuments();
