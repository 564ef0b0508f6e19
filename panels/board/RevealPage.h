#pragma once
// The Reveal formatting page of the Control Board: a line naming the scope
// ("at current cursor position", "of current selection", "of whole
// document") and the report in a hyperlink box, rebuilt only when its text
// changes. The category headings fold, the check box switches to the
// whole document, and a fragment link selects those fragments.

#include <memory>

#include "panels/board/BoardPage.h"
#include "panels/board/RevealReport.h"

class THyperBox;
struct THyperBoxHLink;

class TRevealPanel : public TBoardPage {
public:
    TRevealPanel();
    ~TRevealPanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    THyperBox& Box() { return *box_; }
    const TRevealReport& Report() const { return report_; }
    // What a click on a link of the report does.
    void LinkClicked(Integer action, Integer argument);

    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
    void Layout();

    std::unique_ptr<THyperBox> box_;
    TRevealReport report_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    // The history position of the last report: a change means an edit.
    Cardinal lastOperation_ = 0;
    Integer lastUndoIndex_ = -2;
    Byte scope_ = rsCursor;
};
