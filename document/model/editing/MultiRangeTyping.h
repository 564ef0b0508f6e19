#pragma once
// Typing into several selected ranges at once (a multiple selection or
// selected table cells): the first key marks every range with a typing
// placeholder and deletes the ranges' text; each key then types at every
// placeholder, from the last to the first, and the placeholders, being
// empty, move on behind what was typed, so that the next key types after
// it. The whole run, from the first key to the key or click that ends it
// (TDoc::EndOvertypeMulSelection), is one undo step.

#include <functional>

#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;
class TMemory;

// The placeholder bookmarks: type word 6 and a name of the character with
// code 1 and the range's index; hidden, so never listed among the
// bookmarks nor written to a file.
constexpr Byte TypingPlaceholderType = 6;
constexpr WideChar TypingPlaceholderLead = 1;
bool IsTypingPlaceholder(const TField& field);

// Types the text (8-bit, or UTF-16 with TDoc::iptWideText in flags) into
// every range when the selection has several ranges or is a cell selection
// (that starts a run), or at every placeholder while a run is on. False
// when there is no run: then nothing happened, and the caller types the
// text once, at the caret. afterEach, when given, runs after the typing at
// each placeholder with the caret behind what was typed there (the
// corrections as you type); what it records belongs to the run's undo step.
bool TypeIntoRanges(TDoc& doc, const TMemory& text, Word flags, const std::function<void()>& afterEach = {});
