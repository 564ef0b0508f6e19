#pragma once
// The desktop's clipboard as a list of (media type, bytes) entries, in the
// order the owner offered them. On a real display it is the desktop's
// clipboard; on the headless platforms (offscreen, minimal) a private
// clipboard of the process stands in, one per sandbox root, so that every
// test starts with an empty one.

#include <vector>

#include "platform/rtl/SysTypes.h"

struct TClipboardEntry {
    AnsiString Type;  // a media type: "text/plain", "text/rtf", "image/png" ...
    AnsiString Data;  // the bytes as the owner gave them
};

using TClipboardEntries = std::vector<TClipboardEntry>;

// The media types the clipboard offers now, in the owner's order (empty
// when nothing or no display), and the bytes of one of them.
std::vector<AnsiString> ReadSystemClipboardTypes();
AnsiString ReadSystemClipboardData(const AnsiString& type);
// Replaces the clipboard's content.
void WriteSystemClipboard(const TClipboardEntries& entries);
// Plain text as the clipboard holds it (UTF-8 "text/plain", the
// charset-named form first), and the clipboard replaced by plain text.
WideString ReadClipboardText();
void WriteClipboardText(const WideString& text);
// Counts every change of the clipboard's content seen by this process.
Cardinal SystemClipboardSequence();
