#pragma once
// The Find/Replace page of the Control Board: the Find and Replace dialog's
// "Find what" and "Replace with" boxes beside the document, and every match
// of the active document listed with its context. The page keeps no
// options of its own: its boxes are the dialog's (what the person types
// goes there, what the dialog holds shows here). The matches are gathered
// in steps of about 100 ms between the person's input, so a long document
// fills the list while it grows; an edit of the document or of the pattern
// starts the search again (an edit of the boxes a second after the last
// keystroke). A double click or Enter on a match selects it
// in the document; "Select All" selects every match, "Replace All"
// replaces them. Enter in the Find box finds the next match, Esc goes back
// to the document. The button at the top right pops up the search options
// (the "FINDPANEL" menu: whole words, exact match, wildcards, the dialog);
// the button beside each box adds a special symbol's caret code there.
// The chevron button beside the Find box switches the dialog's more state:
// only then do the Replace box, "Replace All" and the "Format" boxes show;
// a ticked "Format" box shows the bar that edits its format pattern (font,
// paragraph, style, language). A pattern that cannot be searched for says
// why in the list.
// With the board's "Mouse Hover Previews" on, pointing at a match shows it
// in the document as a passing selection; its hint tells the page it is
// on.

#include <array>
#include <memory>

#include "find/FindPageResults.h"
#include "panels/board/BoardPage.h"

class TBoardListBox;
class TButton;
class TCheckBox;
class TEdit;
class TTimer;

class TFindPanel : public TBoardPage {
public:
    TFindPanel();
    ~TFindPanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    TEdit& FindBox() { return *findBox_; }
    TEdit& ReplaceBox() { return *replaceBox_; }
    TBoardListBox& List() { return *list_; }
    TButton& SelectAllButton() { return *selectAll_; }
    TButton& ReplaceAllButton() { return *replaceAll_; }
    TButton& OptionsButton() { return *options_; }
    TButton& FindSymbolButton() { return *findSymbol_; }
    TButton& ReplaceSymbolButton() { return *replaceSymbol_; }
    TButton& MoreLessButton() { return *moreLess_; }
    // The "Format" box and the format bar of the find (0) or replace (1)
    // pattern; the bar's buttons in fp* order.
    TCheckBox& FormatBox(Byte box) { return *formatBoxes_[box]; }
    TButton& FormatBarButton(Byte box, int part) { return *formatBars_[box][std::size_t(part)]; }
    const TFindPageResults& Results() const { return results_; }
    // The boxes were edited less than a second ago: the search waits.
    bool EditPending() const { return lastEdit_ != 0; }
    // "Results:", "Results (n...):" while the search runs, "Results (n):".
    const AnsiString& ResultsCaption() const { return caption_; }

    // Selects the match of the list's chosen row in the document.
    void GoToSelected();
    // Selects every match in the document.
    void SelectAll();
    // Replaces every match with the Replace box's text (one undo step).
    void ReplaceAll();

    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
    void Layout();
    // The dialog's more state switched; its "Format" box of a pattern
    // ticked or not.
    void ToggleMore();
    void FormatBoxClicked(Byte box);
    // The boxes take the dialog's texts unless the person is typing there.
    void MirrorDialog();
    // The search starts again (the pattern, its options or the document
    // changed).
    void Restart(TDoc& doc);
    void ShowResults(const AnsiString& message);
    void BoxChanged(TEdit& box);
    void BoxKey(TEdit& box, char16_t& key);
    // The special-symbol menu of the box; the chosen code replaces the
    // box's selected text.
    void AddSpecialSymbol(TEdit& box, TButton& button);
    // The mouse over the list: the match of the row (1 on) previewed, none
    // for 0.
    void HoverMatch(std::intptr_t row);
    // The hint of a match's row (1 on): its page (its line in a view
    // without pages), once the search ended.
    WideString MatchHint(std::intptr_t row) const;

    std::unique_ptr<TEdit> findBox_;
    std::unique_ptr<TEdit> replaceBox_;
    std::unique_ptr<TBoardListBox> list_;
    std::unique_ptr<TButton> selectAll_;
    std::unique_ptr<TButton> replaceAll_;
    std::unique_ptr<TButton> options_;
    std::unique_ptr<TButton> findSymbol_;
    std::unique_ptr<TButton> replaceSymbol_;
    std::unique_ptr<TButton> moreLess_;
    std::array<std::unique_ptr<TCheckBox>, 2> formatBoxes_;
    std::array<std::array<std::unique_ptr<TButton>, 4>, 2> formatBars_;
    // Brings the next search step while the document is not searched to
    // its end.
    std::unique_ptr<TTimer> stepTimer_;
    TFindPageResults results_;
    AnsiString caption_ = "Results:";
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
    // What the results were searched for.
    WideString pattern_;
    Byte flags_ = 0;
    bool formatTicked_ = false;
    // The more state the controls are laid out for.
    bool laidOutMore_ = false;
    Cardinal lastOperation_ = 0;
    Integer lastUndoIndex_ = -2;
    // The tick count of the last edit of the boxes, 0 when none waits.
    Cardinal lastEdit_ = 0;
    // The rows show this many matches.
    std::size_t shown_ = std::size_t(-1);
    // The boxes are being set from the dialog.
    bool mirroring_ = false;
};
