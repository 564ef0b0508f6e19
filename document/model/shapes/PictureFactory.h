#pragma once
// Picture kind codes of files and the option flags of
// TDoc::CreateShapeFromFile, the type of a picture file by its extension
// and fitting a shape into a size.

#include "platform/rtl/SysTypes.h"

class TDoc;
class TShape;

enum : Integer {
    pkBmp = 0,
    pkEmf = 1,
    pkWmf = 2,
    pkJpeg = 3,
    pkGif = 4,
    pkPng = 5,
    pkTiff = 6,
    pkPcd = 7,
    pkPcx = 8,
    pkTarga = 9,
    pkDetect = 10,   // from the first bytes, else the extension
    pkDetect2 = 11,  // the same
    pkUnknown = 255,
};

// Option flags of TDoc::CreateShapeFromFile.
enum : Byte {
    cfSilent = 0x01,      // no message boxes
    cfLazy = 0x02,        // a PNG is not decoded, a JPEG dropped after measuring
    cfNoAspectLock = 0x04,
};

// The kind of the file name's extension (case ignored), pkUnknown for
// others.
Integer GetPictureTypeByExtension(const AnsiString& fileName);

// The kind the first bytes show (PNG signature, "GIF", JFIF or Exif at
// offset 6), pkUnknown when they show none.
Integer DetectPictureType(const Byte* bytes, Integer length);

// Both scale percents := min(100, width x 100 / natural width, height x 100
// / natural height); a side without a natural size does not limit.
void FitShapeToSize(TDoc* doc, TShape* shape, Integer width, Integer height);
