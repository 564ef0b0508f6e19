// The section and page commands of the objects range: section break
// kinds, merging a section with its neighbour, deleting the Sections
// page's section, the page numbering format,
// inserting page numbers and the columns dialog. Each change is one
// operation of the target document.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/tables/Columns.h"
#include "dialogs/styles/ApplyDocTemplateFrm.h"
#include "dialogs/pages/PgnFmtFrm.h"
#include "document/model/Document.h"
#include "document/model/formatting/ExchangeSectFormattingOperation.h"
#include "document/model/undo/PostActions.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/Memory.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/SectionPage.h"

namespace {

constexpr Integer cmApplyDocTemplate = 15500;
constexpr Integer cmColumns = 15600;
constexpr Integer cmMergeWithPrevious = 15641;
constexpr Integer cmMergeWithNext = 15642;
constexpr Integer cmSectionProperties = 15643;
constexpr Integer cmBreakContinuous = 15650;
constexpr Integer cmBreakOddPage = 15653;
constexpr Integer cmGoToSection = 15660;
constexpr Integer cmSelectHighlightedSection = 15661;
constexpr Integer cmMergeWithPreviousSection = 15662;
constexpr Integer cmMergeWithNextSection = 15663;
constexpr Integer cmDeleteHighlightedSection = 15664;
constexpr Integer cmGoToSectionStart = 15675;
constexpr Integer cmHeaderFooterEditing = 7200;
constexpr Integer cmPageNumbering = 15700;
constexpr Integer cmInsertPageNumbers = 15750;
// The history's name of a deletion.
constexpr Byte DeleteSectionKind = 20;

TSection* CaretSection(TDoc& doc) {
    doc.UpdateSectionRanges();
    return doc.GetSectionOfPar(doc.Caret.Par);
}

// The section break after the caret's section goes: 15641 keeps the
// caret's section's formatting for both, 15642 the next section's.
void MergeSections(TDoc& doc, Integer id) {
    TSection* here = CaretSection(doc);
    if (!here || here->Index + 1 >= doc.Sections.Count()) return;
    TSection* next = doc.SectionIndex[here->Index + 1];
    TSection* target = id == cmMergeWithPrevious ? next : here;
    TSection* source = id == cmMergeWithPrevious ? here : next;
    doc.PerformOperation(otMergeSections, {target, source});
}

// The page numbering of the section at the selection start (of the page
// whose header or footer is edited).
void FormatPageNumbering(TDoc& doc) {
    doc.UpdateSectionRanges();
    TSection* section = doc.EditedHeaderFooter ? doc.GetSectionOfPage(doc.EditedHeaderFooterPage)
                                               : doc.GetSectionOfPar(doc.GetSelectionStartPar());
    if (!section) return;
    Byte format = section->PageNumberFormat;
    Integer start = section->PageNumberStart;
    if (ExecutePageNumberingDialog(format, start)) doc.PerformOperation(otFormatPageNumbers, {&format, &start});
}

// The commands of the Sections page on its highlighted section: go to it
// (15660 keeps a caret already inside it), select it, or merge it with
// the section before or after it. The editing of a header or footer ends
// first; the document window takes the keyboard.
bool HighlightedSectionCommand(TDoc& doc, Integer id) {
    if (id != cmGoToSection && id != cmSelectHighlightedSection && id != cmMergeWithPreviousSection &&
        id != cmMergeWithNextSection && id != cmGoToSectionStart)
        return false;
    doc.UpdateSectionRanges();
    TSection* section = HighlightedSection(doc);
    if (section == nullptr) return true;
    if (id == cmMergeWithPreviousSection || id == cmMergeWithNextSection) {
        const Integer other = section->Index + (id == cmMergeWithPreviousSection ? -1 : 1);
        if (other < 0 || other >= doc.Sections.Count()) return true;
        doc.PerformOperation(otMergeSections, {section, doc.SectionIndex[other]});
        return true;
    }
    if (doc.EditedHeaderFooter) GetCommandManager().Execute(cmHeaderFooterEditing);
    const bool inside = !doc.HasSelection() && doc.Caret.Par >= section->FirstPar && doc.Caret.Par <= section->LastPar;
    if (id == cmSelectHighlightedSection) {
        doc.SetCaretAt(section->FirstPar, 0, -1, 0);
        doc.Select(section->FirstPar, 0, section->LastPar, doc.GetParLength(section->LastPar), 0);
    } else if (id == cmGoToSectionStart || !inside) {
        if (doc.HasSelection()) doc.Deselect(0);
        doc.SetCaretAt(section->FirstPar, 0, -1, 0);
    }
    doc.ScrollCaretIntoView(1);
    doc.ActivateWindow();
    return true;
}

// The Sections page's Delete section: the highlighted section's
// paragraphs go, as one step. Without the last section the one before
// ends the document in its own formatting, which the document's last
// section object (the one that stays) takes over: a paragraph end typed at
// the end of the previous section's text leaves its break in a paragraph
// of its own, the two sections swap formatting, and that paragraph goes
// with the deleted ones.
void DeleteHighlightedSection(TDoc& doc) {
    doc.UpdateSectionRanges();
    TSection* section = HighlightedSection(doc);
    if (section == nullptr || doc.Sections.Count() < 2) return;
    if (doc.EditedHeaderFooter) GetCommandManager().Execute(cmHeaderFooterEditing);
    doc.RunOperation(DeleteSectionKind, false, [&] {
        Integer first = section->FirstPar;
        if (section->Index + 1 == doc.Sections.Count()) {
            TSection* previous = doc.SectionIndex[section->Index - 1];
            TDocPosition end;
            MakeDocPosition(previous->LastPar, doc.GetParLength(previous->LastPar) - 1, end);
            doc.Caret = end;
            doc.UpdateTypingFormat(end, true);
            TMemory paragraphEnd;
            paragraphEnd.AppendByte('\r');
            doc.InsertPlainText(paragraphEnd, end, 0);
            auto exchange = std::make_unique<TExchangeSectFormattingOperation>(&doc, previous, section);
            exchange->Redo();
            doc.AddSubOperation(std::move(exchange));
            doc.UpdateSectionRanges();
            first = section->FirstPar - 1;
            doc.Caret = end;
        } else {
            MakeDocPosition(first, 0, doc.Caret);
        }
        TDocPosition start, stop;
        MakeDocPosition(first, 0, start);
        MakeDocPosition(section->LastPar, doc.GetParLength(section->LastPar), stop);
        doc.DeleteRanges(nullptr, start, stop, TDoc::dfReplaceMode | TDoc::dfKeepSections);
        doc.GetPostActions().CaretTarget = doc.Caret;
    });
    PlayEventSound(seDelete);
    doc.ActivateWindow();
}

}  // namespace

bool ExecutePageCommand(TDoc& doc, Integer id) {
    if (HighlightedSectionCommand(doc, id)) return true;
    if (id == cmDeleteHighlightedSection) {
        DeleteHighlightedSection(doc);
        return true;
    }
    if (id >= cmBreakContinuous && id <= cmBreakOddPage) {
        Integer par = doc.Caret.Par;
        Byte kind = static_cast<Byte>(id - cmBreakContinuous);
        doc.PerformOperation(otChangeSectionBreak, {&par, &kind});
        return true;
    }
    switch (id) {
        case cmMergeWithPrevious:
        case cmMergeWithNext: MergeSections(doc, id); return true;
        case cmSectionProperties:
            // The Sections page shows the caret's section.
            ShowControlBoardOnPage(GetCommandManager(), board::pgSections);
            if (TSectionPanel* page = BoardPageObject<TSectionPanel>(board::pgSections)) {
                page->FollowCaret();
                page->Fill(doc);
            }
            return true;
        case cmPageNumbering: FormatPageNumbering(doc); return true;
        case cmInsertPageNumbers: doc.InsertPageNumbers(); return true;
        case cmColumns: ExecuteColumnsDialog(doc, GetCommandManager().SectionOnly); return true;
        case cmApplyDocTemplate: ExecuteApplyTemplateDialog(doc); return true;
        default: return false;
    }
}
