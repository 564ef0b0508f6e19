#pragma once
// TNavigationSlots: the ten fast-navigation slots of the document
// dispatcher. A slot belongs to one open document and holds the places
// marked in it as hidden bookmarks of that document (observed), so that
// the places follow later edits. A jump to a slot leaves the way back (the
// document left, its caret and selection), which going back uses once and
// any operation drops.

#include <vector>

#include "document/model/DocPosition.h"
#include "platform/rtl/List.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

class TNavigationSlots {
public:
    static constexpr Integer SlotCount = 10;

    struct TSlot {
        // nullptr: the slot is free.
        TDoc* Doc = nullptr;
        std::vector<TField*> Marks;
    };

    // The slot (0..9; others are ignored) becomes the document's.
    void Set(Integer slot, TDoc& doc, const std::vector<TField*>& marks);
    void Clear(Integer slot);
    const TSlot& Get(Integer slot) const { return slots_[slot]; }
    // Frees every slot whose document is not among the open ones or one of
    // whose marks has left the text, and all of them while the fast
    // navigation option is off.
    void Validate(const TList<TDoc>& openDocuments);
    // Selects the slot's places in its document (caret at the first) and
    // activates it; the way back is the active document's caret and
    // selection unless a way back is pending. False when the slot is free.
    bool Jump(Integer slot, const TList<TDoc>& openDocuments, TDoc* active);
    // Back to where the jump left; false when no way back is pending.
    bool GoBack();
    void ForgetReturnPoint() { returnDoc_ = nullptr; }
    TDoc* ReturnDocument() const { return returnDoc_; }
    // Takes every reference to the document out.
    void Forget(const TDoc* doc);

private:
    TSlot slots_[SlotCount];
    TDoc* returnDoc_ = nullptr;
    TDocPosition returnCaret_{};
    std::vector<TDocRange> returnSelection_;
};
