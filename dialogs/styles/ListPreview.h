#pragma once
// The list preview: a miniature of a list definition, each shown level a
// label (its number text or bullet in the level's label font) followed by
// grey bars for the paragraph's lines, indented as the level's indents say,
// optionally with the names of the styles tied to each level and a mark on
// the gallery's default entries. The list dialogs draw their preview, their
// bullet box and every gallery item with it. It also reports the size a
// full, uncramped preview would need.

#include <utility>
#include <vector>

#include "foundation/forms/ListPreviewSource.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;
class TStyle;

// What a preview serves: the document's list, a style being edited and
// the styles tied to the levels.
class TGenerateListPreviewOptions {
public:
    // The list as the document uses it (its paragraphs give the labels
    // their fonts); nullptr none. Observed.
    const TAutoList* List = nullptr;
    // The style being edited, with its unsaved changes; nullptr none.
    const TStyle* Style = nullptr;
    Integer StyleIndex = -1;
    // The display names of styles tied to levels, with the level (0 for a
    // single-level list).
    std::vector<std::pair<AnsiString, Integer>> StyleNames;
    bool HideStyleNames = false;
    // The edited style is tied to the level it had when the dialog opened.
    bool UseInitialLevel = false;
    // A style-controlled list the edited style is being associated with.
    const TAutoList* AssociatedList = nullptr;
};

// Mode bits of RenderListPreview.
enum : Byte {
    lpDefaultMark = 1,   // the "D" of a gallery's default entry
    lpGlyphOnly = 2,     // only the label, centred
    lpSeveralLists = 4,  // with no list: the selection holds several
};

// "As many levels as fit" and "no level highlighted".
constexpr Integer AllFittingLevels = static_cast<Integer>(0x80000000u);
constexpr Integer NoHighlightedLevel = static_cast<Integer>(0x80000000u);

// Draws the list (nullptr: "(No list)", or "(None)" with lpSeveralLists)
// into rect of dc through an off-screen bitmap filled with back.
void RenderListPreview(const TAutoList* list, Integer highlighted, const TDoc& doc, COLORREF back,
                       TListPreviewMetrics* metrics, const TGenerateListPreviewOptions* options, Byte mode,
                       Integer levels, const RECT& rect, HDC dc);

// The number of levels shown and the first of them for a fitted preview of
// a list with that many levels (1 or 9) in a rectangle of that height:
// (first, count), and whether the preview is cramped.
struct TListPreviewFit {
    Integer First = 0;
    Integer Count = 0;
    bool Cramped = false;
};
TListPreviewFit FitListPreview(Integer listLevels, Integer height, Integer lineHeight, Integer highlighted);
