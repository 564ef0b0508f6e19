#pragma once
// The Sections page of the Control Board: "Section %d" per section of the
// document, the caret's section current, and below the list the report on
// the current section (SectionReport.h), whose links fold its categories,
// pick another section, switch the section's page options and open the
// page settings, columns, line numbers and notes dialogs for that section
// alone, and create, view and delete the section's own headers and
// footers. A double click
// or Enter puts the caret at the section's start; with hover previews on,
// the section under the pointer shows selected while the pointer stays.

#include <memory>

#include "panels/board/ListPage.h"
#include "platform/gui/Label.h"

class THyperBox;
class TSection;
struct TPageParams;

class TSectionPanel : public TListPage {
public:
    TSectionPanel();
    ~TSectionPanel() override;

    void Fill(TDoc& doc) override;
    void ApplyColors() override;

    THyperBox& Box() { return *box_; }
    // What a click on a link of the report does (numbers of sectionlink);
    // at: where in the box, for the menu of break kinds.
    void LinkClicked(Integer link, POINT at = {});
    // The commands of the report's menu: Expand All (6590) opens every
    // category of the report, Collapse All (6591) folds them all, in the
    // report of every document.
    void BoxCommand(Integer id);

    void WndProc(TMessage& message) override;
    // The section highlighted in the list while the page shows doc (the
    // caret's unless another was picked); nullptr when none is.
    TSection* HighlightedIn(const TDoc& doc) const;

protected:
    std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) override;
    int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) override;
    void Activate(TDoc& doc, std::intptr_t object) override;

private:
    void Layout();
    // The caret goes to the section's start unless it is inside it already
    // (leaving the editing of a header or footer first).
    void GoToSection(TDoc& doc, const TSection& section);
    // A copy of the section's page record with one flag inverted, applied
    // to the section as one step.
    void ToggleFlag(TDoc& doc, const TSection& section, Byte TPageParams::*flag);
    // A page record applied to the section's paragraphs as one "format
    // sections" step.
    void ApplyPageParams(TDoc& doc, const TSection& section, const TPageParams& params);
    // What the report's links of the section's header or footer of kind
    // (hfEvenHeader .. hfFirstFooter) do: action 0 creates an empty one,
    // 1 views or edits it, 2 creates one as a copy of the one in use, 3
    // deletes it; creating and viewing edit it on the first page showing
    // it. False when the action was declined or is impossible.
    bool HeaderFooterLink(TDoc& doc, TSection& section, int kind, int action);
    // Creating a first-page (even-page) header or footer asks to turn the
    // section's different first page (the document's different odd and
    // even pages) on first; false when that was declined.
    bool PageKindAllowed(TDoc& doc, TSection& section, int kind);
    // The pointer over row (-1: none) of the list: a preview of that
    // section's text selected, or none.
    void Hover(std::intptr_t object);

    std::unique_ptr<THyperBox> box_;
    TLabel propertiesLbl_;
};

// The section highlighted on the board's Sections page while it shows the
// document; nullptr when the page shows none (the page commands 15660 to
// 15664 act on it).
TSection* HighlightedSection(const TDoc& doc);
