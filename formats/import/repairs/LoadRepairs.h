#pragma once
// Repairs after reading: what the opening driver does to whatever a reader
// produced so that the model is consistent: the end of the text, the
// fields to take out again, the "Normal" style, complete list levels,
// pictures with the properties the layout expects, and sound table
// borders.

#include <functional>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

#include "foundation/styles/FormatRecords.h"

class TStyleList;
struct TLoadContext;
struct TTableBorder;

// Bits of TListLevel::ReaderFlag that readers leave for the repairs: the
// level's label includes the previous level's number (old paragraph
// numbering), resp. its picture bullet is still to be bound.
constexpr Byte ListLevelPendingPicture = 0x01;
constexpr Byte ListLevelIncludesPrevious = 0x02;

// A last paragraph left empty by the reader joins the one before it
// (unless that one ends with a section break).
void RemoveTrailingEmptyPar(TLoadContext& context);
// A last paragraph without a paragraph, row or cell end gets a paragraph
// end when the document has a window; a headless document (paste,
// previews) keeps it open and counts one paragraph less.
void EndTextWithParagraphMark(TLoadContext& context);
// The passes after reading, in order: the program's own bookmarks of Word
// documents, unique bookmark names, the removal
// list, the style pass, the old-style lists pass, the list-level pass,
// linked pictures, note reference styles, the shapes pass and the tables
// pass.
void RunRepairPasses(TLoadContext& context);

// Linked pictures (INCLUDEPICTURE fields): a picture the file holds keeps
// its place and loses the field unless it is blank outside the middle
// third of its rows; otherwise the address (resolved against the opening
// options' BaseUrl when there is one) is read from the
// local file or, with the option that allows it, downloaded (HTTP and
// HTTPS only, each address once per load) and takes the field's place. A
// picture that cannot be had leaves the field and its text as they are.
void LoadLinkedPictures(TLoadContext& context);

// The program's status line while a linked picture is downloaded: Save
// keeps the message shown, Show puts up the download's, Restore brings
// the kept one back. The shell sets all three at start; unset (the
// converter, headless runs) nothing is shown.
struct TLoadStatusHook {
    std::function<void()> Save;
    std::function<void(const AnsiString&)> Show;
    std::function<void()> Restore;
};
extern TLoadStatusHook LoadStatusHook;
// The file's "Footnote Reference" and "Endnote Reference" character
// styles (TLoadContext::ReadCharStyles) give the document its note mark
// formats; then the automatic number (or the superscript mark of its own)
// at the start of each note's text of that kind becomes the note's own
// mark object.
void ApplyNoteReferenceStyles(TLoadContext& context);
// Every shape states its type first (a picture frame when it had none);
// floating pictures get a placement and their wrapping's behind-document
// setting, pictures of RTF-based formats keep their aspect ratio.
void RepairShapes(TLoadContext& context);
// Tables whose rows, cells and borders the layout can trust (when a
// reader asked for it by the tables-need-repair flag).
void RepairTables(TLoadContext& context);

// A border of style 0 takes the default (when given) or becomes none
// (255) of width 0; a drawn border keeps its kind; widths are kept in
// 10..120 twips.
void NormalizeBorder(TTableBorder& border, const TTableBorder* defaultBorder);

// Toggle value of a style's Boolean attribute: the opposite of what the
// base chain gives.
constexpr Integer ToggleAttr = 129;
// The character slots that take it: bold, italic, strike, double strike,
// small caps, all caps, shadow, outline, emboss and engrave.
inline constexpr int CharToggleSlots[] = {csBold,    csItalic, csStrike,  csDoubleStrike, csSmallCaps,
                                          csAllCaps, csShadow, csOutline, csEmboss,       csEngrave};
// Every toggle slot of format becomes the opposite of what from holds.
void ResolveCharToggles(TCharFormat& format, const TCharFormat& from);
// For the readers, after their style sheets: a style based on itself gets
// no base, a descendant based on an ancestor of its own ancestor line is
// cut off (based on the first style), and every toggle attribute becomes
// the opposite of the first value defined along the base chain, or of the
// running formats given when none defines it.
void ResolveStyleInheritance(TStyleList& styles, const TCharFormat& runningChar, const TParFormat& runningPar);
// Styles that hold full formats keep only their differences: every
// attribute equal to what the base style gives (the model's defaults for
// a style without base) becomes inherited. The style's own index, list and
// list level are always kept. The style pass runs it for every reader that
// clears TLoadContext::StylesHoldDifferences.
void ReduceStylesToDifferences(TStyleList& styles);
