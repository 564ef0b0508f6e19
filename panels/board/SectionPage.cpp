#include "panels/board/SectionPage.h"

#include "document/model/Document.h"
#include "document/model/Section.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/rtl/Format.h"

TSectionPanel::TSectionPanel() : TListPage("Sections:", "<No section in document>") {}

std::vector<TBoardListBox::TRow> TSectionPanel::RowsOf(TDoc& doc) {
    doc.UpdateSectionRanges();
    std::vector<TBoardListBox::TRow> rows;
    for (Integer i = 0; i < doc.SectionIndex.Count(); ++i)
        rows.push_back({Format("Section %d", i + 1), reinterpret_cast<std::intptr_t>(doc.SectionIndex[i])});
    return rows;
}

int TSectionPanel::CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) {
    const Integer par = doc.EditedHeaderFooter ? doc.CaretBeforeHeaderFooter.Par : doc.Caret.Par;
    const TSection* section = doc.GetSectionOfPar(std::min(par, doc.GetStoryLastPar(stMain)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(section)) return static_cast<int>(i);
    }
    return -1;
}

void TSectionPanel::Activate(TDoc& doc, std::intptr_t object) {
    const auto* section = reinterpret_cast<const TSection*>(object);
    if (section == nullptr) return;
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    if (doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(section->FirstPar, 0, -1, 0);
    doc.ScrollCaretIntoView(1);
}
