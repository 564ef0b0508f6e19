#pragma once
// The preview panel at the right of a file dialog: the dialog draws the
// panel (a mode list, a line of information, a Preview button, the picture
// with a vertical scroll bar) and asks its TFileDialogPreview what to show
// there. The preview owner builds the preview of the file under the cursor
// and paints it into a bitmap of the panel's picture size.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TBitmap;

// What the panel shows after a preview was built.
struct TFilePreviewView {
    // False: the panel reads "(None)" and shows no picture.
    bool Valid = false;
    // The line above the picture (picture dialogs: size and file size).
    AnsiString Info;
    bool ButtonVisible = false;
    bool ScrollBarVisible = false;
    // The height of the whole preview in pixels (the scroll bar's range
    // holds it with the picture's height as its page).
    Integer ContentHeight = 0;
};

class TFileDialogPreview {
public:
    virtual ~TFileDialogPreview() = default;

    // The entries of the mode list; none shows no list.
    virtual std::vector<AnsiString> ModeItems() const = 0;
    virtual Integer Mode() const = 0;
    // An entry of the mode list was chosen; the dialog then previews the
    // file again.
    virtual void ModeChanged(Integer mode) = 0;
    // The file under the cursor (empty for none) with the filter entry
    // shown (1-based), for a picture of the size given.
    virtual TFilePreviewView Preview(const AnsiString& fileName, Integer filterIndex, Integer width,
                                     Integer height) = 0;
    // Paints the valid preview into the bitmap (sized by the dialog to the
    // picture), its content scrolled up by offset pixels.
    virtual void Paint(TBitmap& bitmap, Integer offset) = 0;
    // The Preview button or a double-click on the picture: the large
    // preview window, over the dialog.
    virtual void ShowFullPreview() = 0;
    // The picture the Preview button shows in place of its caption (32-bit,
    // its side the button's less a fifth); null keeps the caption.
    // Observed: the preview owner keeps it.
    virtual TBitmap* ButtonPicture() = 0;
};
