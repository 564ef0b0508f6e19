#pragma once
// The Reveal formatting page of the Control Board: the title, a box choosing
// the scope ("at current cursor position" or "of current selection", and
// "of whole document", "of active header" or "of active footer") and the
// report in a hyperlink box, rebuilt only when its text changes. While two
// fragments are compared "Comparing formatting:" stands instead of the
// title and the box. The category headings fold, a fragment or object link selects those fragments (with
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

class TComboBox;
class THyperBox;
struct THyperBoxHLink;

class TRevealPanel : public TBoardPage {
public:
    TRevealPanel();
    ~TRevealPanel() override;

    void Fill(TDoc& doc) override;
    void ApplyColors() override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    THyperBox& Box() { return *box_; }
    // Item 0 the selection or the caret, item 1 the whole document (the
    // whole-document mode, "Internal" "Flags" bit 5).
    TComboBox& ScopeBox() { return *scopeBox_; }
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

    // The box shows the scope as the options and the document have it.
    void UpdateScopeBox(TDoc& doc);
    void ScopeChosen();

    std::unique_ptr<THyperBox> box_;
    std::unique_ptr<TComboBox> scopeBox_;
    // The box is being set from the document, not by the person.
    bool updatingScope_ = false;
    // A comparison runs: the title and the box give way to its label.
    bool comparing_ = false;
    TRevealReport report_;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    // The history position of the last report: a change means an edit.
    Cardinal lastOperation_ = 0;
    Integer lastUndoIndex_ = -2;
};
