#pragma once
// The Find/Replace page of the Control Board: the Find and Replace dialog's
// "Find what" and "Replace with" boxes beside the document, and every match
// listed with its context. "Search:" chooses the documents: the current
// one, those selected together on the document bar (offered while two or
// more are) or all open documents; over several the matches come grouped
// under each document's name and count, the box before the name (or a
// double click on the name) folding or unfolding its matches. In the more
// state each match ends in a "Replace" link that replaces that match
// alone. The page keeps no
// options of its own: its boxes are the dialog's (what the person types
// goes there, what the dialog holds shows here). The matches are gathered
// in steps of about 100 ms between the person's input, so a long document
// fills the list while it grows; an edit of the document or of the pattern
// starts the search again (an edit of the boxes a second after the last
// keystroke). The results are a hyperlink box: each match a link whose
// face is its context, the found text in bold between the text before and
// after it in grey; once the search ended a click on a match selects it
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
// The result box's links: 1000 + i a match of the i-th open document (the
// sub id the match's number in its results, from 0), 10000 + i the match's
// "Replace" link, 50 a document's fold box and name (the sub id the
// document's index).

#include <array>
#include <memory>
#include <vector>

#include "find/FindFormat.h"
#include "foundation/controls/EditW.h"
#include "find/FindPageResults.h"
#include "panels/board/BoardPage.h"

class TButton;
class TCheckBox;
class TComboBox;
class THyperBox;
struct THyperBoxHLink;
class TTimer;

class TFindPanel : public TBoardPage {
public:
    TFindPanel();
    ~TFindPanel() override;

    void Fill(TDoc& doc) override;
    void ApplyColors() override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    TEdit& FindBox() { return *findBox_; }
    TEdit& ReplaceBox() { return *replaceBox_; }
    THyperBox& Box() { return *box_; }
    TButton& SelectAllButton() { return *selectAll_; }
    TButton& ReplaceAllButton() { return *replaceAll_; }
    TButton& OptionsButton() { return *options_; }
    TButton& FindSymbolButton() { return *findSymbol_; }
    TButton& ReplaceSymbolButton() { return *replaceSymbol_; }
    TButton& MoreLessButton() { return *moreLess_; }
    // "current document", "selected documents", "all documents", each
    // with its scope number.
    TComboBox& ScopeBox() { return *scopeBox_; }
    // The "Format" box and the format bar of the find (0) or replace (1)
    // pattern; the bar's buttons in fp* order.
    TCheckBox& FormatBox(Byte box) { return *formatBoxes_[box]; }
    TButton& FormatBarButton(Byte box, int part) { return *formatBars_[box][std::size_t(part)]; }
    // What the search found in the document (nothing while it was not
    // searched for the page's pattern).
    const TFindPageResults& Results(TDoc& doc) const;
    // A document of the scope is not searched to its end yet.
    bool Searching() const { return searching_; }
    // The documents the scope names: the active one (scope 0, or 1 while
    // fewer than two documents are selected on the document bar), the
    // selected ones, all open ones.
    std::vector<TDoc*> DocumentsToSearch(TDoc& active) const;
    // The boxes were edited less than a second ago: the search waits.
    bool EditPending() const { return lastEdit_ != 0; }
    // "Results:", "Results (n...):" while the search runs, "Results (n):".
    const AnsiString& ResultsCaption() const { return caption_; }

    // Selects every match in each document.
    void SelectAll();
    // Replaces every match with the Replace box's text (one undo step in
    // each document).
    void ReplaceAll();
    void WndProc(TMessage& message) override;

private:
    // The document and the match a link of the result box stands for;
    // false when the link names none (any more).
    bool MatchOf(const THyperBoxHLink& link, TDoc*& doc, std::size_t& match) const;
    TDoc* DocumentOfLink(Integer index) const;
    void Paint(HDC dc);
    void Layout();
    // The dialog's more state switched; its "Format" box of a pattern
    // ticked or not.
    void ToggleMore();
    void FormatBoxClicked(Byte box);
    // The boxes take the dialog's texts unless the person is typing there,
    // the format buttons hint what its patterns hold.
    void MirrorDialog();
    // The scope box offers "selected documents" only while two or more
    // are selected.
    void UpdateScopeItems();
    void ScopeChosen();
    // The search starts again in every document (the pattern or its
    // options changed).
    void Restart();
    void ShowResults(const AnsiString& message);
    // Every open document shows the matches the page lists for it (the
    // document's find highlight layer) and no others.
    void ShowHighlights();
    // The result box's text: the message, or each document's matches.
    WideString ResultText(const AnsiString& message, bool several) const;
    void LinkClicked(const THyperBoxHLink& link);
    // Selects a match in its document (its window activated).
    void GoToMatch(TDoc& doc, std::size_t match);
    void ReplaceMatch(TDoc& doc, std::size_t match);
    void ToggleFolded(TDoc& doc);
    void BoxChanged(TEdit& box);
    void BoxKey(TEdit& box, char16_t& key);
    // The special-symbol menu of the box; the chosen code replaces the
    // box's selected text.
    void AddSpecialSymbol(TEdit& box, TButton& button);
    // The mouse over the result box: the match of the link under it
    // previewed (a match's or its "Replace" link), none off the links.
    void HoverMatch(const THyperBoxHLink* link);
    // The hint of a match's link: its page (its line in a view without
    // pages), once the search ended; "Replace" on a "Replace" link.
    WideString LinkHint(Integer id, Integer subId) const;

    std::unique_ptr<TEditW> findBox_;
    std::unique_ptr<TEditW> replaceBox_;
    std::unique_ptr<THyperBox> box_;
    std::unique_ptr<TButton> selectAll_;
    std::unique_ptr<TButton> replaceAll_;
    std::unique_ptr<TButton> options_;
    std::unique_ptr<TButton> findSymbol_;
    std::unique_ptr<TButton> replaceSymbol_;
    std::unique_ptr<TButton> moreLess_;
    std::unique_ptr<TComboBox> scopeBox_;
    std::array<std::unique_ptr<TCheckBox>, 2> formatBoxes_;
    std::array<std::array<std::unique_ptr<TButton>, 4>, 2> formatBars_;
    // Brings the next search step while the document is not searched to
    // its end.
    std::unique_ptr<TTimer> stepTimer_;
    AnsiString caption_ = "Results:";
    // The documents searched at the last refresh, the active one among
    // them; the open documents when the result text was made (its links
    // name them by index).
    std::vector<TDoc*> docs_;
    TDoc* doc_ = nullptr;
    std::vector<TDoc*> linkDocs_;
    // The result box's first line over several documents (one document's
    // is kept in the document).
    int severalTopLine_ = 0;
    // 0 current document, 1 selected documents, 2 all documents.
    Byte scope_ = 0;
    bool searching_ = false;
    // The page's search: what the documents' results answer (counted up
    // when the pattern or its options change) and what was searched for.
    Cardinal search_ = 1;
    WideString pattern_;
    Byte flags_ = 0;
    bool formatTicked_ = false;
    // The find format pattern the search started under.
    TFindFormat findFormat_;
    // The more state the controls are laid out for.
    bool laidOutMore_ = false;
    // The tick count of the last edit of the boxes, 0 when none waits.
    Cardinal lastEdit_ = 0;
    // What the result text shows: per document its count, whether its
    // search ended and whether it is folded, the scope, the more state and
    // the open documents; made again only when it changes.
    std::vector<std::size_t> shown_;
    int scopeLabelTop_ = 0;
    // The boxes are being set from the dialog.
    bool mirroring_ = false;
};
