#pragma once
// TFilePreviewPanel: what the open and save dialogs show at their right
// for the file under the cursor. Document dialogs load the file quietly
// into a scratch document that is never open in the program (a file not in
// the format asked for, locked or damaged simply shows "(None)") and show
// it in the mode of the "OpenDlgPreview" setting ("TemplateDlgPreview" in
// the template chooser): 1 the text reflowed to
// the panel's width, 2 the pages fitted whole, 3 the document's
// properties (read without the text), 0 nothing. Picture dialogs show the
// picture shrunk to the panel with its size. The Preview button and a
// double-click open the large preview window over the dialog.

#include <memory>
#include <vector>

#include "platform/gui/FileDialogPreview.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TDocPreviewer;
class TExOpenDialog;

class TFilePreviewPanel : public TFileDialogPreview {
public:
    // Observes the dialog it previews for (its kind picks the format of a
    // load from the filter entry).
    TFilePreviewPanel(const TExOpenDialog& dialog, bool pictureMode);
    ~TFilePreviewPanel() override;
    TFilePreviewPanel(const TFilePreviewPanel&) = delete;
    TFilePreviewPanel& operator=(const TFilePreviewPanel&) = delete;

    std::vector<AnsiString> ModeItems() const override;
    Integer Mode() const override;
    void ModeChanged(Integer mode) override;
    TFilePreviewView Preview(const AnsiString& fileName, Integer filterIndex, Integer width,
                             Integer height) override;
    void Paint(TBitmap& bitmap, Integer offset) override;
    void ShowFullPreview() override;
    // The toolbar strip's preview picture, 20 pixels at 96 dpi.
    TBitmap* ButtonPicture() override { return buttonPicture_.get(); }

    // The format a load asks for with the filter entry shown.
    Integer LoadFormat(Integer filterIndex) const;
    // The scratch document shown (nullptr for none) and the picture of a
    // picture dialog.
    TDocPreviewer* Document() const { return document_.get(); }
    TBitmap* Picture() const { return picture_.get(); }
    // How many files the panel has loaded (a file previewed again is not).
    Integer LoadCount() const { return loadCount_; }

private:
    // The setting that keeps the mode of this dialog.
    Byte& ModeSetting() const;
    void PreviewPicture(const AnsiString& fileName);
    void PreviewDocument(const AnsiString& fileName, Integer format, Integer width, Integer height);
    // Prepares the loaded document for the readable (1), page (2) or
    // properties (3) view of a picture width wide; false when it cannot be
    // shown.
    bool PrepareDocument(Integer width, Integer height);
    TFilePreviewView View() const;

    const TExOpenDialog& dialog_;
    const bool pictureMode_;
    AnsiString previewedName_;
    Integer previewedFormat_ = 0;
    bool valid_ = false;
    Integer loadCount_ = 0;
    // The pages' tops and the whole height in the picture, at the zoom
    // the mode set.
    std::vector<Integer> pageTops_;
    Integer contentHeight_ = 0;
    std::unique_ptr<TDocPreviewer> document_;
    std::unique_ptr<TBitmap> picture_;
    AnsiString pictureFileSize_;
    std::unique_ptr<TBitmap> buttonPicture_;
};
