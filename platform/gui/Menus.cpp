/*
 * Edits a tree of menu items in which each parent owns its sub-items. Insert and Extract set the
 * parent link together with the list; Add and Delete go through them.
 */
#include "platform/gui/Menus.h"

#include <cctype>
#include <utility>

TMenuItem::~TMenuItem() = default;

Integer TMenuItem::IndexOf(const TMenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) return static_cast<Integer>(i);
    }
    return -1;
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    return Insert(Count(), std::move(item));
}

TMenuItem* TMenuItem::Insert(Integer index, std::unique_ptr<TMenuItem> item) {
    if (!item) return nullptr;
    if (index < 0) index = 0;
    // An index outside the list means the nearer end.
    if (index > Count()) index = Count();
    TMenuItem* raw = item.get();
    raw->parent_ = this;
    items_.insert(items_.begin() + index, std::move(item));
    return raw;
}

std::unique_ptr<TMenuItem> TMenuItem::Extract(Integer index) {
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<TMenuItem> item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    return item;
}

void TMenuItem::Delete(Integer index) {
    // The returned pointer is dropped, which frees the item.
    Extract(index);
}

void TMenuItem::Clear() {
    items_.clear();
}

void TMenuItem::Click() {
    if (OnClick) OnClick(*this);
}

// Skips "&&" as a pair, so "A&&B&c" gives 'C'. A lone "&" at the end marks no key.
char MenuAccessKey(const AnsiString& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}
