#pragma once
// The program's open and save dialogs: the desktop's file dialog with a
// connected folder history (the folders of the files chosen in it are
// remembered there) and, for the Open Document dialog, the choice to open
// the files read-only. TMainDialogs holds the dialogs of the main window,
// each set up with its title, filter and folder history.

#include "platform/gui/FileDialog.h"
#include "platform/rtl/SysTypes.h"

class TFileList;

class TExOpenDialog : public TFileDialog {
public:
    explicit TExOpenDialog(TFileDialogKind kind = TFileDialogKind::fdOpen) : TFileDialog(kind) {}

    // The folder list the dialog remembers its folders in; may be nullptr.
    TFileList* FolderHistory = nullptr;
    // Before Execute: whether to offer opening read-only; after it:
    // whether that was chosen.
    bool ReadOnly = false;
    // Whether the dialog previews the selected file.
    bool HasPreview = true;

    // Starts in the folder of the proposed file name (else the current
    // folder) unless an initial folder is set; on a choice the folder of
    // every chosen file goes to the top of the folder history. The initial
    // folder is cleared afterwards.
    bool Execute();
};

struct TMainDialogs {
    TMainDialogs();

    TExOpenDialog OpenDocDlg{TFileDialogKind::fdOpen};
    TExOpenDialog SaveAsDlg{TFileDialogKind::fdSave};
    TExOpenDialog SaveAsZipDlg{TFileDialogKind::fdSave};
    TExOpenDialog SaveAsWebDlg{TFileDialogKind::fdSave};
    TExOpenDialog SaveAsEbookDlg{TFileDialogKind::fdSave};
    TExOpenDialog OpenDocProjectDlg{TFileDialogKind::fdOpen};
    TExOpenDialog SaveDocProjectDlg{TFileDialogKind::fdSave};
    TExOpenDialog OpenPicDlg{TFileDialogKind::fdOpen};
    TExOpenDialog SavePictDlg{TFileDialogKind::fdSave};
};

// The main window's dialogs, set up on first use.
TMainDialogs& GetMainDialogs();

// The Open Document command: shows the Open Document dialog (the filter
// entry last chosen preselected, "OpenDocDlgFilter") and opens each chosen
// file with the format of the chosen entry (the last two detect it),
// read-only when that was chosen, until the limit of open documents is
// reached. The number of documents opened; 0 when cancelled or refused.
Integer RunOpenDocumentDialog();
