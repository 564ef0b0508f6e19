#pragma once
// The program's open and save dialogs: the desktop's file dialog with a
// connected folder history (the folders of the files chosen in it are
// remembered there) and, for the Open Document dialog, the choice to open
// the files read-only. TMainDialogs holds the dialogs of the main window,
// each set up with its title, filter and folder history.

#include <vector>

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
    // Whether the dialog previews the file under the cursor
    // (shell/files/FilePreviewPanel.h), and whether as a picture.
    bool HasPreview = true;
    bool PictureMode = false;
    // The template chooser's dialog: its preview keeps a mode of its own
    // ("TemplateDlgPreview") and finds each file's format itself.
    bool ForTemplates = false;

    // Starts in the folder of the proposed file name (else the current
    // folder) unless an initial folder is set, at the remembered size
    // ("OpenDlgSize"); on a choice the folder of every chosen file goes to
    // the top of the folder history. The initial folder is cleared
    // afterwards and the size the dialog was left at is remembered.
    bool Execute();
    // The width of the preview at the dialog's right, in dialog units, on a
    // screen of the width in pixels: wider from 1024 pixels on; 0 without
    // a preview.
    Integer PreviewWidthFor(Integer screenWidth) const;

    // The "&Folders:" combo: the history's folders, a separator, "Remove
    // Obsolete" and "Remove All", then always "Edit History List..." (that
    // alone for an empty or missing history). Given a width and a measure,
    // the folders are shortened with "..." to fit it and the separator is
    // as wide; else they stand whole.
    std::vector<AnsiString> FillFolderHistoryCombo(Integer width = 0, const TTextMeasure& measure = {}) const;
    // Entry index of the combo was chosen: the last runs the history
    // editor, the two before it remove the missing or all folders, the
    // separator does nothing; a folder is returned for the dialog to change
    // to.
    AnsiString FolderHistoryClick(Integer index);
    // The combo entry of a folder (compared without regard to case), -1
    // when the history does not hold it.
    Integer FolderHistoryIndexOf(const AnsiString& folder) const;

protected:
    std::vector<AnsiString> FolderRowItems(Integer width, const TTextMeasure& measure) override {
        return FillFolderHistoryCombo(width, measure);
    }
    AnsiString FolderRowChosen(Integer index) override { return FolderHistoryClick(index); }
    Integer FolderRowIndexOf(const AnsiString& folder) override { return FolderHistoryIndexOf(folder); }
};

// A dialog that saves a document under the title given, with the Save As
// dialog's filter, options and folder history.
TExOpenDialog DocumentSaveDialog(const AnsiString& title);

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
