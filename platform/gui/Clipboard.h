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

// Everything the clipboard offers now (empty when nothing or no display).
TClipboardEntries ReadSystemClipboard();
// Replaces the clipboard's content; the program owns the clipboard after it.
void WriteSystemClipboard(const TClipboardEntries& entries);
// True while what the clipboard holds was put there by this process.
bool OwnsSystemClipboard();
// Counts every change of the clipboard's content seen by this process.
Cardinal SystemClipboardSequence();
