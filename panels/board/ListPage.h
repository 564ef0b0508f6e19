#pragma once
// A Control Board page that is a captioned list of things of the document
// (sections, index entries, lists): the subclass says what the rows are,
// which one the caret stands for and what activating a row does. The row
// the person picks stays current until the caret moves.

#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardPage.h"

class TListPage : public TBoardPage {
public:
    TListPage(const AnsiString& caption, const AnsiString& placeholder);
    ~TListPage() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    TBoardListBox& List() { return *list_; }
    const TBoardListBox& List() const { return *list_; }
    // Runs the subclass's action on the selected row.
    void ActivateSelected();
    // The caret's row is current again (a row picked is let go).
    void FollowCaret() { hasPicked_ = false; }

    void WndProc(TMessage& message) override;

protected:
    // The document shown, or nullptr.
    TDoc* Doc() const { return doc_; }
    // The row of the object stays current until the caret moves.
    void Pick(std::intptr_t object);

    // The rows of the document.
    virtual std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) = 0;
    // The row the caret stands for, -1 for none.
    virtual int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) = 0;
    // A row was activated (double click, Enter).
    virtual void Activate(TDoc& doc, std::intptr_t object) = 0;
    // Places the list (and what else the page shows) for the page's size.
    virtual void Arrange() { PlaceUnderCaption(*list_); }

private:
    void Paint(HDC dc);

    std::unique_ptr<TBoardListBox> list_;
    AnsiString caption_;
    AnsiString placeholder_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    // The row picked in the list and where the caret was then.
    std::intptr_t picked_ = 0;
    bool hasPicked_ = false;
    TDocPosition pickedCaret_{};
};
