#pragma once
// When typing offers clips by name: the text before the caret ends with one
// to three asterisks and a name. One asterisk offers the clips of every
// folder whose names begin with the name, two the folders, three the clips
// of the current folder; four or more offer nothing. The first two need at
// least three characters of the name, the third none.

#include <optional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The most of the paragraph before the caret that is looked at.
constexpr std::size_t ClipNameLookBack = 260;

struct TClipNameTrigger {
    Byte Mode = 0;  // cmClipsEverywhere, cmFolders or cmClipsOfFolder
    AnsiString Name;
    // Where the run of asterisks starts in the text.
    std::size_t Start = 0;
};

// The trigger the text (UTF-8, what precedes the caret) ends with, if any.
std::optional<TClipNameTrigger> FindClipNameTrigger(const AnsiString& text);
