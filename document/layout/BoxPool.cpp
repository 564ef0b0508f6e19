/*
 * Hands out layout boxes and takes them back through one stack of free boxes per kind. Acquiring
 * takes the most recently released box and resets its fields, or builds a new one when the stack
 * is empty; releasing strips a box and puts it on the stack. The pool owns the boxes throughout,
 * so callers hold plain pointers and must not delete them.
 */
#include "document/layout/BoxPool.h"

#include <memory>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/Page.h"
#include "document/layout/tables/TableBox.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A kind serves directly as an index, so kinds must lie from 0 to 3 and the capacities below
// follow their numeric order.
constexpr Byte KindCount = 4;
// Room at start, by kind; a pool doubles when a returned box finds it full.
constexpr std::size_t StartCapacity[KindCount] = {16384, 4096, 32, 512};

// Every box ever made, by kind, and the ones free for reuse.
struct TBoxPool {
    // Holding each box through its own pointer keeps its address fixed when this vector grows, so
    // the raw pointers in Free and with callers stay valid.
    std::vector<std::unique_ptr<TBox>> All;
    std::vector<TBox*> Free;
};

// The pools live until the program ends and are never destroyed, so that
// no box outlives the lines it still observes.
TBoxPool& Pool(Byte kind) {
    static TBoxPool* const pools = [] {
        auto* p = new TBoxPool[KindCount];
        for (Byte k = 0; k < KindCount; ++k) p[k].Free.reserve(StartCapacity[k]);
        return p;
    }();
    return pools[kind];
}

TBox* TakeFree(Byte kind) {
    TBoxPool& pool = Pool(kind);
    if (pool.Free.empty()) return nullptr;
    TBox* box = pool.Free.back();
    pool.Free.pop_back();
    return box;
}

template <class T, class Arg>
T* MakeBox(Byte kind, Arg arg) {
    auto box = std::make_unique<T>(arg);
    T* result = box.get();
    Pool(kind).All.push_back(std::move(box));
    return result;
}

}  // namespace

TBox* AcquireBox(Byte kind, TBox* parent) {
    // This also keeps the kind within the pool array.
    if (kind >= bkPage) throw Exception("Pages are acquired with their document");
    TBox* box = TakeFree(kind);
    if (!box) {
        // A box built here needs no reset; only the page's table mark is still to be set.
        switch (kind) {
            case bkCellBox: return MakeBox<TCellBox>(kind, parent);
            case bkTableBox: {
                TTableBox* table = MakeBox<TTableBox>(kind, parent);
                if (table->Page) table->Page->HoldsTables = true;
                return table;
            }
            default: return MakeBox<TBox>(kind, parent);
        }
    }
    box->SetParent(parent);
    if (parent) box->Doc = parent->Doc;
    box->Flags = 0;
    box->Area = NoArea;
    box->Rect = RECT{};
    box->Insets = RECT{};
    box->MaxHeight = UnlimitedHeight;
    box->ExtraBottom = 0;
    box->UsedHeight = 0;
    if (kind == bkTableBox) {
        if (box->Page) box->Page->HoldsTables = true;
        auto* table = static_cast<TTableBox*>(box);
        table->HeaderRowCount = 0;
        table->HeaderBottom = 0;
        table->HeaderLastPar = 0;
    }
    return box;
}

TPage* AcquirePage(TDoc* doc) {
    // The cast holds because ReleaseBox files a box under its own Kind.
    auto* page = static_cast<TPage*>(TakeFree(bkPage));
    if (!page) return MakeBox<TPage>(bkPage, doc);
    page->Doc = doc;
    page->Flags = 0;
    page->Area = NoArea;
    page->Rect = RECT{};
    page->Insets = RECT{};
    page->MaxHeight = UnlimitedHeight;
    page->ExtraBottom = 0;
    page->UsedHeight = 0;
    page->HeaderObject = page->FooterObject = nullptr;
    page->HeaderBox = page->FooterBox = nullptr;
    page->NextFootnoteNumber = page->NextEndnoteNumber = 0;
    page->TrimTop = 0;
    page->ShownHeight = -1;
    page->LastMainPar = -1;
    page->SetAside = false;
    page->Damaged = false;
    page->HoldsTables = false;
    page->PixelScaleX = page->PixelScaleY = -1;
    return page;
}

void ReleaseBox(TBox* box) {
    // The window's hovered table must not outlive its box.
    if (box->Doc != nullptr && box->Doc->HoverTable == box) box->Doc->HoverTable = nullptr;
    box->DetachLines();
    box->FreeChildren();
    // AcquirePage does not reset the shapes, checkpoints and pending notes, so a reused page
    // depends on their being emptied here.
    if (box->Kind == bkPage) {
        auto* page = static_cast<TPage*>(box);
        page->Shapes.Clear();
        page->ReflowShapes.reset();
        page->ClearCheckpoints();
        page->HeaderFooterShapeRects.reset();
        page->PendingFootnotes->Clear();
        page->PendingEndnotes->Clear();
        page->HeaderBox = page->FooterBox = nullptr;
        page->SetAside = false;
    }
    // From here the next acquire may hand the box out, so the caller must drop its pointer.
    // Releasing a box twice would give it to two users.
    Pool(box->Kind).Free.push_back(box);
}

Integer BoxPoolCount(Byte kind) {
    return static_cast<Integer>(Pool(kind).Free.size());
}
