#pragma once
// The Bookmarks page of the Control Board: the document's bookmarks by
// name ("Internal" "Flags" bit 17) or in text order. The current row is
// the one the person chose, or, once the caret moved, the last bookmark
// that starts at or before the caret. A double click or Enter goes to the
// bookmark; Delete removes it.

#include <memory>

#include "panels/board/BoardPage.h"

class TBoardListBox;

class TBookmarkPanel : public TBoardPage {
public:
    TBookmarkPanel();
    ~TBookmarkPanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override { doc_ = nullptr; }
    void StateGone(const TBoardDocState& state) override;

    TBoardListBox& List() { return *list_; }
    // Moves the caret to the selected bookmark.
    void GoToSelected();
    // Removes the selected bookmark (one undoable step).
    void DeleteSelected();

    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TBoardListBox> list_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
};

// "Internal" "Flags" bit 17: bookmarks sorted by name.
constexpr Integer BookmarksByNameFlag = 1 << 17;
