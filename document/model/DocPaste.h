#pragma once
// Pieces of the paste shared by its modes and its tests: reading bytes into
// a scratch document and adding a picture to it, and the files of a
// "text/uri-list".

#include <vector>

#include "platform/rtl/SysTypes.h"

class TDoc;
class TPar;

// Reads the bytes into the fresh headless document in the format (fi*),
// showing nothing; false when they could not be read.
bool LoadScratchBytes(TDoc& scratch, const AnsiString& bytes, Integer format);
// Appends the picture of the file (or of the bytes) at the end of the
// scratch document's main text, scaled down to fit width x height twips.
bool AppendPictureToScratch(TDoc& scratch, const AnsiString& fileName, Integer width, Integer height);
bool AppendPictureBytesToScratch(TDoc& scratch, const AnsiString& bytes, Integer width, Integer height);
// Codes that end a paragraph (mark, section break, cell and row end).
bool IsParagraphMarkCode(Byte code);
// The paragraph holds anything besides its mark.
bool HasParagraphText(const TPar& par);
// The local files a URI list names ("file://" addresses of this machine
// and absolute paths, percent escapes decoded); other lines are left out.
std::vector<AnsiString> ParseUriList(const AnsiString& list);
