#pragma once
// What the Control Board's pages keep per document: the heading list and,
// for the list pages, the current item the person chose and the top row of
// the list, so that each document keeps its own place in every page.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "document/model/DocBoardState.h"
#include "document/model/DocPosition.h"
#include "find/FindPageResults.h"
#include "panels/board/DocMapItems.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TBoardListBox;
class TDoc;
class TField;

class TBoardDocState : public TDocBoardState {
public:
    TBoardDocState() = default;
    // Tells the board, so that no page keeps showing what goes.
    ~TBoardDocState() override;
    std::unique_ptr<TDocMapItems> Headings;
    // The outline as of the last look: rebuilt when the document says its
    // outline changed (or when there is none yet).
    bool HeadingsStale = true;
    // The current item chosen in a page (nullptr / -1: follow the caret).
    TField* CurrentBookmark = nullptr;
    // Where the caret was when the bookmark was chosen: once it moves, the
    // page follows the caret again.
    TDocPosition BookmarkCaret{};
    TField* CurrentIndexEntry = nullptr;
    Integer CurrentSection = -1;
    Integer CurrentStyle = -1;
    TDocPosition StyleCaret{};
    // The stored names of the styles folded in the Styles page's tree.
    std::set<AnsiString> CollapsedStyles;
    Integer CurrentList = -1;
    // The Selection page's rows chosen among the locked fragments.
    std::vector<Integer> HighlightedLockRows;
    // The Reveal page's comparison of two fragments' formatting: 0 none, 1
    // waiting for the first fragment, 2 the first recorded, 3 both; the
    // two fragments.
    Byte CompareState = 0;
    std::vector<TDocRange> Compared[2];
    // The keys of the Reveal report's lines unfolded into their ranges.
    std::set<WideString> RevealExpandedKeys;
    // The top row of each page's list as the person left it (the list
    // box keeps it there, TBoardListBox::KeepTopRowIn).
    std::map<const TBoardListBox*, int> TopRows;
    // The report boxes' first lines (the Find page's while it shows this
    // document alone).
    int RevealTopLine = 0;
    int SectionReportTopLine = 0;
    int FindTopLine = 0;
    // The Find page's search of the document: its matches, the page's
    // search they answer (0: none yet) and the edit of the document they
    // were found in; whether the page shows the document's matches folded.
    TFindPageResults FindResults;
    Cardinal FindSearch = 0;
    Cardinal FindOperation = 0;
    Integer FindUndoIndex = -2;
    bool FindCollapsed = false;
};

// The document's board state, made on first use.
TBoardDocState& BoardStateOf(TDoc& doc);
