#pragma once
// A node of the program's tree view: a caption, an id (0 or positive),
// collapsed or expanded, and its child nodes, which it owns.

#include <memory>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TTreeNodeEx {
public:
    TTreeNodeEx() = default;
    TTreeNodeEx(TTreeNodeEx* parent, const AnsiString& caption, Integer id);
    TTreeNodeEx(const TTreeNodeEx&) = delete;
    TTreeNodeEx& operator=(const TTreeNodeEx&) = delete;

    // Adds a child at the end and returns it.
    TTreeNodeEx& Add(const AnsiString& caption, Integer id);
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNodeEx& Child(int index) const { return *children_[static_cast<std::size_t>(index)]; }
    void Clear() { children_.clear(); }

    // Searches the children from the last to the first, each child and
    // then its subtree.
    TTreeNodeEx* FindNode(Integer id);
    // Expands every ancestor.
    void ExpandParents();
    // Whether the node lies in this node's subtree (itself excluded).
    bool Contains(const TTreeNodeEx* node) const;

    TTreeNodeEx* Parent = nullptr;
    AnsiString Caption;
    bool Collapsed = false;
    Integer Id = 0;

private:
    std::vector<std::unique_ptr<TTreeNodeEx>> children_;
};
