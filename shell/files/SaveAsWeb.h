#pragma once
// TSaveAsWebForm, the "Save As Web Page" dialog in front of the web-page
// export: the page file, its title, keywords and author, whether pictures
// go into a folder of their own, and the page background (a colour and a
// picture); it can show the page in the browser before it is saved.
//
// The dialog edits the "SaveAsWeb" options directly; whoever shows it
// keeps a copy of them to put back when it is cancelled. Saving or
// previewing sets the document's title, keywords and author.

#include <memory>

#include "dialogs/format/ColorPalComboBox.h"
#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PaintBox.h"

class TBitmap;
class TDoc;

class TSaveAsWebForm : public TStdDlgForm {
public:
    // Filled from the options and the document (its own title, else the
    // title its text proposes) for the page file.
    TSaveAsWebForm(TDoc& doc, const AnsiString& pageFile);
    ~TSaveAsWebForm() override;

    // The page file chosen (the name in HTMLFileNameEdt).
    const AnsiString& PageFile() const { return pageFile_; }

    // Save (OK) closes the dialog only when the entries are valid.
    void DlgButtonClick(TControl& sender) override;

    void ChangeFileNameBtnClick();
    void SepFldrChkBxClick();
    void BkColorCmbBxChange();
    void BrowsePictBtnClick();
    void ClearPictBtnClick();
    // Saves the page into a new temporary folder (the previous preview's
    // folder is removed) and hands it to the desktop's opener.
    void PagePreviewBtnClick();

    TLabel FileNameLbl;
    TEditW HTMLFileNameEdt;  // read-only
    TButton ChangeFileNameBtn;
    TLabel TitleLbl;
    TEditW TitleEdt;
    TLabel KeywordsLbl;
    TEditW KeywordsEdt;
    TLabel AuthorLbl;
    TEditW AuthorEdt;
    TCheckBox SepFldrChkBx;
    TLabel BackgroundLbl;
    TLabel ColorLbl;
    // The colour palette, its first button "(None)" (no colour, its swatch
    // in the window colour).
    TColorPalComboBox BkColorCmbBx;
    TLabel PictLbl;
    TEditW PictEdit;  // read-only: the picture file or "(None)"
    TButton BrowsePictBtn;
    TButton ClearPictBtn;
    TLabel PreviewLbl;
    TPaintBox BkPreviewImage;
    TButton PagePreviewBtn;

    // The background colour chosen (NoWebBackColor for none).
    Integer ChosenBackColor() const;
    // Draws the background preview into the rectangle: the colour (the
    // window colour for none), the picture tiled over it at the size it
    // has on a page 8.5 inches wide, the word "Preview" six times and a
    // frame in the text colour.
    void PaintBackgroundPreview(HDC dc, const RECT& rect);

    // The keywords and author into the options, the title, keywords and
    // author into the document's properties.
    void ApplyEntries();

private:
    // ApplyEntries; false (after the warning, focus on the picture) when
    // the background picture is missing.
    bool Validate();
    void ShowPicture();

    TDoc& doc_;
    AnsiString pageFile_;
    bool filled_ = false;
    // The background picture as last read for the preview, and its file.
    std::unique_ptr<TBitmap> picture_;
    AnsiString pictureFile_;
};

// Shows the dialog for the page file; true with the (possibly changed)
// page file on Save. On Cancel the options are as they were before.
bool ExecuteSaveAsWebForm(TDoc& doc, AnsiString& pageFile);

// The Save As Web Page command: proposes the document's name with ".htm",
// asks for the file, then shows the "Save As Web Page" form (title,
// keywords, author, picture folder, background, browser preview) and on
// Save writes the page with continuous note numbers and all headings
// expanded (both are put back afterwards).
void SaveDocumentAsWebPage(TDoc& doc);

// The folder of the last browser preview ("" before the first).
const AnsiString& LastWebPreviewFolder();
