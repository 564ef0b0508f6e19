#pragma once
// Picture export: one picture of a document written to a file in one of
// the export kinds, and the numbered name series ("Picture001.png",
// "Picture002.png" ...) of the "Save Picture As" dialog. The dialog and
// Save Pictures are TDoc::SavePictureAs and TDoc::SavePictures
// (shell/files/DocSavePictures.cpp).

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TShape;

// Export kinds: the "Save Picture As" dialog's filter index - 1.
enum : Integer {
    pxBmp = 0,
    pxEmf = 1,
    pxWmf = 2,
    pxJpeg = 3,
    pxGif = 4,
    pxPng = 5,
    pxTiff = 6,
};
constexpr Integer PictureExportKindCount = 7;

// The file extension of a kind without its dot ("bmp" ... "tif").
const char* PictureExportExtension(Integer kind);
// The kind a file name's extension names (case ignored; "jpeg" and
// "tiff" too), -1 for none.
Integer PictureExportKindOfFile(const AnsiString& fileName);

// Writes the picture of the shape into the file as the kind: the stored
// bytes where they already are of that kind, else the decoded picture
// encoded (a metafile is drawn into a bitmap of its size in screen pixels,
// at most 4000 each way). The file is written whole or not at all. Raises
// an Exception for a kind that cannot be written or a picture that cannot
// be decoded, and the file layer's errors.
void ExportPicture(TDoc& doc, TShape& picture, const AnsiString& fileName, Integer kind);

// Add To Clip Library for a selection of exactly one picture (no
// horizontal rule): the "Save Picture As" dialog titled "Add To Clip
// Library" in the picture-clip folder used last ("Images" when gone),
// proposing "Clip %d" with the first free number; names outside the
// library (a path ending with the delimiter) are refused and the dialog
// opens again. The clip written becomes the recent clip. False when the
// selection is not one picture (nothing was asked).
bool AddPictureToClipLibrary(TDoc& doc, const AnsiString& library);

// The dialog's numbered names: a template with two "%s" (the number and
// the extension; "%%" stands for "%"), the next number and its least
// count of digits.
struct TPictureNameSeries {
    AnsiString Template = "Picture%s.%s";
    Integer Index = 1;
    Integer Digits = 3;

    // The series from the "SavePict_..." options; a template without
    // exactly two "%s" (which could never give a new name) becomes
    // "Picture%s.%s", numbers and digits outside their ranges the defaults.
    static TPictureNameSeries FromOptions();
    void ToOptions() const;

    // The name of the current number with the extension (no dot).
    AnsiString Name(const AnsiString& extension) const;
    // Takes up a name the user chose (without folder and extension): a
    // name ending in digits continues from that number with that many
    // digits; otherwise one picture keeps the default name and the number,
    // several start a series of that name at 1.
    void TakeChosenName(const AnsiString& baseName, bool onePicture);
    // The next number (after 2147483647 comes 1).
    void Advance();
};
