/*
 * Builds a tree in which a node owns its children and points back to its parent; searches go down
 * through the children, while expanding and containment tests climb the Parent links.
 */
#include "foundation/controls/TreeNodeEx.h"

TTreeNodeEx::TTreeNodeEx(TTreeNodeEx* parent, const AnsiString& caption, Integer id)
    : Parent(parent), Caption(caption), Id(id) {}

TTreeNodeEx& TTreeNodeEx::Add(const AnsiString& caption, Integer id) {
    children_.push_back(std::make_unique<TTreeNodeEx>(this, caption, id));
    return *children_.back();
}

TTreeNodeEx* TTreeNodeEx::FindNode(Integer id) {
    // Looks at the last child first and at a child before its descendants, so of duplicate ids the
    // later branch wins. The node itself is not tested.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->Id == id) return it->get();
        if (TTreeNodeEx* found = (*it)->FindNode(id)) return found;
    }
    return nullptr;
}

void TTreeNodeEx::ExpandParents() {
    for (TTreeNodeEx* p = Parent; p != nullptr; p = p->Parent) p->Collapsed = false;
}

bool TTreeNodeEx::Contains(const TTreeNodeEx* node) const {
    // Starts at the node's parent, so a node does not contain itself, and null gives false.
    for (const TTreeNodeEx* p = node != nullptr ? node->Parent : nullptr; p != nullptr; p = p->Parent)
        if (p == this) return true;
    return false;
}
