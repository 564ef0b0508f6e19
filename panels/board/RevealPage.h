#pragma once
// The Reveal formatting page of the Control Board: a line naming the scope
// ("at current cursor position", "of current selection", "of whole
// document") and the report in a hyperlink box, rebuilt only when its text
// changes. The category headings fold, the check box switches to the
// whole document, a fragment link selects those fragments, and the links of
// the scope's font format, paragraph format and language open their
// dialogs, whose changes go to the selection (or the whole document's
// text) in one undoable step. "Compare formatting" records two fragments
// (the report then guides through it) and tells their differences, with a
// link that gives one fragment the other's formats.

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
    // The font (4900), paragraph (6250) or language (11000) dialog on the
    // scope's common format; what it changes goes to the scope.
    void EditScopeFormat(TDoc& doc, Integer action);
    // The comparison's OK: the selection becomes the next compared
    // fragment (false when it cannot); fragment source's (1, 2) formats go
    // to the other one in one undoable step.
    bool RecordComparedFragment(TDoc& doc);
    void ApplyComparedFormats(TDoc& doc, Integer source);

    std::unique_ptr<THyperBox> box_;
    TRevealReport report_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    // The history position of the last report: a change means an edit.
    Cardinal lastOperation_ = 0;
    Integer lastUndoIndex_ = -2;
    Byte scope_ = rsCursor;
};
