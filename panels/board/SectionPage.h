#pragma once
// The Sections page of the Control Board: "Section %d" per section of the
// document, the caret's section current, and below the list the report on
// the current section (SectionReport.h), whose links fold its categories,
// pick another section, switch the section's page options and open the
// page settings, columns, line numbers and notes dialogs for that section
// alone. A double click
// or Enter puts the caret at the section's start.

#include <memory>

#include "panels/board/ListPage.h"
#include "platform/gui/Label.h"

class THyperBox;

class TSectionPanel : public TListPage {
public:
    TSectionPanel();
    ~TSectionPanel() override;

    void Fill(TDoc& doc) override;

    THyperBox& Box() { return *box_; }
    // What a click on a link of the report does (numbers of sectionlink);
    // at: where in the box, for the menu of break kinds.
    void LinkClicked(Integer link, POINT at = {});

    void WndProc(TMessage& message) override;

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

    std::unique_ptr<THyperBox> box_;
    TLabel propertiesLbl_;
};
