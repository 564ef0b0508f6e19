#pragma once
// What the document unit keeps for the whole run beside the documents
// themselves: its start and end, the buffers the readers, writers and line
// painting share, the count of documents made and the sensitive operation
// in progress; and the text rules documents apply to titles, file paths,
// index entries and list items.

#include "foundation/system/Memory.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// Documents created so far in this run; the sensitive operation in
// progress and its nesting.
extern Integer DocumentCounter;
extern TDoc* SensitiveDocument;
extern Integer SensitiveNesting;

// Replaces control characters (and unless allowed the characters that file
// names cannot hold) by blanks and trims the text.
void SanitizeTitleText(AnsiString& text, bool allowFileNameChars);

// Orders index entry texts: entries and their colon-separated subentries
// segment by segment, each first without and then with case in the user's
// locale; an entry that is an equal prefix of the other comes first.
int CompareIndexEntryTexts(const WideString& a, const WideString& b);

// Orders list items ascending by their second 32-bit word.
bool CompareListItemKeys(const Cardinal* a, const Cardinal* b);

// True for a drive or UNC prefix, or a file name whose extension is one of
// the autocorrect options' file extensions.
bool IsFilePathText(const AnsiString& text);

// Starts the document unit once (format records, shared buffers).
void InitDocumentUnit();
void FinalizeDocumentUnit();
// Shared buffers of the readers, writers and line painting.
extern Byte* DocLoadBuffer;
constexpr Integer DocLoadBufferSize = 65571;
extern TMemory* DocWriteBuffer;
extern TMemory* DocPaintBuffer;
