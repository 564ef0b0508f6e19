#pragma once
// The Bookmarks page of the Control Board: the document's bookmarks by
// name ("Internal" "Flags" bit 17) or in text order. The current row is
// the one the person chose, or, once the caret moved, the last bookmark
// that starts at or before the caret. A double click or Enter goes to the
// bookmark; Ctrl+click and Shift+click select several rows; typing
// searches the names; Delete runs the delete command;
// pointing at a row previews the bookmark (with hover previews on) and
// shows a name cut off by the list whole in a hint. The
// page's commands (go to, rename, link the selection to the bookmark) act
// on the focused row, delete on every selected one.

#include <memory>

#include "panels/board/BoardPage.h"

class TBoardListBox;
class TField;

class TBookmarkPanel : public TBoardPage {
public:
    TBookmarkPanel();
    ~TBookmarkPanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    TBoardListBox& List() { return *list_; }
    // Moves the caret to the selected bookmark.
    void GoToSelected();
    // Asks for a new name of the selected bookmark ("Rename bookmark") and
    // renames it in one undoable step; hyperlinks to the old name are
    // offered to follow it (optional message 45).
    void RenameSelected();
    // Removes the selected bookmarks (one undoable step); from the focused
    // row on the first row left (else the last one left) becomes current.
    void DeleteSelected();
    // Makes the document's selection a hyperlink to the selected bookmark,
    // in place of the hyperlinks inside it (one undoable step).
    void LinkSelectionToBookmark();

    void WndProc(TMessage& message) override;

private:
    // The selected row's bookmark, or nullptr.
    TField* Selected() const;
    void MakeCurrent(TField* bookmark);

    std::unique_ptr<TBoardListBox> list_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
};

// "Internal" "Flags" bit 17: bookmarks sorted by name.
constexpr Integer BookmarksByNameFlag = 1 << 17;
