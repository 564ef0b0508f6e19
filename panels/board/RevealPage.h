#pragma once
// The Reveal formatting page of the Control Board: a line naming the scope
// ("at current cursor position", "of current selection", "of whole
// document") and the report in a hyperlink box, rebuilt only when its text
// changes. The category headings fold, the check box switches to the
// whole document, a fragment or object link selects those fragments (with
// Ctrl held it locks them, or unlocks them when they are locked), the
// fold links list a line's ranges, and the links of the scope's, a line's
// or a range's font format, paragraph format, language and style open
// their dialogs, whose changes go there in one undoable step; in the
// direct-formatting mode a line's remove link
// gives it its style's formatting back, its include link makes the style
// take it. Pointing at a fragment link previews it as the
// selection while the board's hover previews are on. "Compare formatting" records two fragments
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
    // What a click on a link of the report does; withCtrl: the Ctrl key
    // was down.
    void LinkClicked(Integer action, Integer argument, bool withCtrl = false);
    // What pointing at the link says.
    WideString LinkHint(Integer action, Integer argument) const;
    // The report menu's Expand All (6590) and Collapse All (6591).
    void BoxCommand(Integer id);

    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
    void Layout();
    // The font (4900), paragraph (6250) or language (11000) dialog on the
    // scope's common format; what it changes goes to the scope.
    void EditScopeFormat(TDoc& doc, Integer action);
    // The same dialogs on the formats of a line's fragments or a range;
    // the caret then goes to their start.
    void EditFragmentFormat(TDoc& doc, Integer action, const std::vector<TDocRange>& ranges);
    // The dialog of the action's kind on the formats given; what it changes
    // goes to target. False when nothing changed.
    bool EditFormats(TDoc& doc, Integer action, const TCompoundFragment& target, const TCharFormat& chars,
                     const TParFormat& pars);
    // The fragments become the selection, or are locked (withCtrl) with
    // the selection left as it was; locked fragments are unlocked.
    void SelectFragments(TDoc& doc, const std::vector<TDocRange>& ranges, bool withCtrl);
    // The style command on the fragments as the selection, which is put
    // back after it.
    void ChooseStyle(TDoc& doc, const std::vector<TDocRange>& ranges);
    // A remove link: the line's direct formatting set back to the style's
    // (that of the paragraph where its last range starts) in one step.
    void RemoveDirectFormatting(TDoc& doc, Integer action, Integer argument);
    // An include link: the style of the line's paragraphs takes its direct
    // formatting, in one step.
    void IncludeInStyle(TDoc& doc, Integer action, Integer argument);
    void Hover(const THyperBoxHLink* link);
    const std::vector<TDocRange>* FragmentOf(Integer argument) const;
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
