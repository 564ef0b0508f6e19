#pragma once
// TPage: the root of one page's box tree. It holds, in order, its header
// area box, one section box per section with content on the page and its
// footer area box, and keeps what pagination carries to the next page
// (note numbers and note text still to place) and the floating shapes
// placed on it.
//
// Checkpoints let pagination try a layout and roll it back: a checkpoint
// keeps, for every box of the tree, its line count, bottom edge and used
// height, plus the page's note state and shape list. Every save is matched
// by one drop; a restore leaves the checkpoint in place.

#include <memory>
#include <vector>

#include "document/layout/Box.h"
#include "document/model/Section.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/List.h"

class TCompoundFragment;
class TField;
class TPar;
class TSection;
class TShape;
struct TShapeFrame;

class TPage : public TBox {
public:
    explicit TPage(TDoc* doc);
    ~TPage() override;

    Integer PageIndex = 0;
    // Its page parameters govern the page (observed).
    TSection* Section = nullptr;
    // The header and footer objects shown on the page and the area boxes
    // holding them.
    TField* HeaderObject = nullptr;
    TField* FooterObject = nullptr;
    TBox* HeaderBox = nullptr;
    TBox* FooterBox = nullptr;
    // The section slots (hf*) the page's header and footer were chosen for:
    // the first page's, the odd or even pages' or the plain ones.
    int HeaderSlot = hfOddHeader;
    int FooterSlot = hfOddFooter;
    // Note numbers the following page continues with.
    Integer NextFootnoteNumber = 0;
    Integer NextEndnoteNumber = 0;
    // Note text still to be placed (pool fragments owned by the page).
    TCompoundFragment* PendingFootnotes = nullptr;
    TCompoundFragment* PendingEndnotes = nullptr;
    // The floating shapes placed on the page (observed), and while a page
    // of a document with floating shapes is flowed, those whose anchors
    // must not be passed on it.
    TList<TShape> Shapes;
    std::unique_ptr<TList<TShape>> ReflowShapes;
    // Twips cut from the top when white space between pages is hidden, and
    // the height shown then (-1: the whole page).
    Integer TrimTop = 0;
    Integer ShownHeight = -1;
    // The index of the paragraph of the page's last main-text line when the
    // page was laid out (-1: none): a page kept while paragraphs were
    // inserted or removed before it shifts its paragraph indexes by the
    // difference.
    Integer LastMainPar = -1;
    // Set aside by a pagination run that lays the text before it out again:
    // its lines do not count as placed until it is kept.
    bool SetAside = false;
    // A line of its body areas left it (released, or placed elsewhere)
    // since it was laid out: it no longer shows its text as laid out.
    bool Damaged = false;
    // A table box was made on it.
    bool HoldsTables = false;
    // What one million twips came to in pixels (horizontally, vertically)
    // when its boxes' pixel rectangles were last computed; -1: not since
    // it was laid out.
    Integer PixelScaleX = -1;
    Integer PixelScaleY = -1;
    // One 16-byte rectangle (twips) per entry of Shapes: where the shapes
    // stood right after the header and footer areas were laid out; nullptr
    // when the page had no shapes then.
    std::unique_ptr<TMemory> HeaderFooterShapeRects;

    void SaveCheckpoint();
    // Puts the tree back as the last checkpoint saw it; boxes made since
    // go back to the pools.
    void RestoreCheckpoint();
    void DropCheckpoint();
    Integer CheckpointCount() const { return static_cast<Integer>(checkpoints_.size()); }

    // The larger of the section's top margin and the header box's bottom.
    Integer GetHeaderBottom() const;
    // The larger of the section's bottom margin and the footer's distance
    // from the page bottom.
    Integer GetFooterTop() const;
    // The layout around a floating shape anchored in par, whose line in
    // textBox (a box of this page) starts paragraphTop twips below the
    // box's top inset: what placing the shape, or turning a place on the
    // page back into distances from its frames, needs.
    TShapeFrame ShapeFrameAt(const TBox& textBox, const TPar& par, Integer paragraphTop) const;
    // Shapes placed relative to a box while the page was flowed get page
    // coordinates.
    void ResolveShapeRects();
    // Empties the header (footer) box when its object is being edited.
    void ClearEditedHeaderFooter();
    // Places the mark beside the paragraph the selected floating shapes
    // are anchored to, when they all are on this page with one anchor, in
    // the document's AnchorMarkRect (window pixels); false when no mark
    // shows on this page.
    bool GetAnchorMarkRect();

private:
    friend void ReleaseBox(TBox* box);
    struct TBoxState {
        TBox* Box;
        Integer LineCount;
        Integer Bottom;
        Integer UsedHeight;
    };
    struct TCheckpoint {
        std::vector<TBoxState> Boxes;
        Integer NextFootnoteNumber = 0;
        Integer NextEndnoteNumber = 0;
        TCompoundFragment* PendingFootnotes = nullptr;
        TCompoundFragment* PendingEndnotes = nullptr;
        std::vector<TShape*> Shapes;
    };
    void ClearCheckpoints();
    std::vector<std::unique_ptr<TCheckpoint>> checkpoints_;
};

// The white space at the tops and bottoms of pages is hidden: print layout
// outside print preview with the view option 0x08 on.
bool IsWhiteSpaceHidden(const TDoc& doc);
