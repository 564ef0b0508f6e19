/*
 * Lists the document's sections, reports on the selected one and carries out the links of that
 * report. Fill builds the report from the list's selected row, and LinkClicked reads the same
 * selection to find the section a link acts on. The row objects are TSection pointers cast to
 * integers, so they hold only as long as the sections do. Changes of page parameters run through
 * ApplyPageParams and header and footer links through HeaderFooterLink, both as a "format
 * sections" step. Links that open a dialog move the caret into the section first and then pick its
 * row again.
 */
#include "panels/board/SectionPage.h"

#include <algorithm>

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/system/Memory.h"
#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/SectionReport.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

// The commands of the dialogs the report's links open, and the page of
// the page settings dialog each opens on (0 margins, 1 paper format).
constexpr Integer PageSettingsCommand = 260;
constexpr Integer NotesCommand = 5050;
constexpr Integer ColumnsCommand = 15600;
constexpr Integer PageNumberingCommand = 15700;
// The report menu's commands.
constexpr Integer ExpandAllCommand = 6590;
constexpr Integer CollapseAllCommand = 6591;
constexpr int MarginsDialogPage = 0;
constexpr int PaperDialogPage = 1;
// The menu of break kinds (its commands change the break at the caret).
constexpr const char* BreakMenu = "SECTBREAK";
// The kind of the "format sections" step.
constexpr Byte FormatSectionsStep = 42;
// The header/footer links' actions.
enum : int { hfaCreate = 0, hfaView = 1, hfaCreateOwn = 2, hfaDelete = 3 };
// The optional message whose text tells that no page shows a header or
// footer.
constexpr Byte NotShownMessage = 44;
constexpr Word SectionAnswerYes = 6;

bool IsFooterKind(int kind) { return kind == hfEvenFooter || kind == hfOddFooter || kind == hfFirstFooter; }

// The first page whose header or footer area shows the object; -1 when
// none does.
Integer FirstPageShowing(const TDoc& doc, const TField* object) {
    // Pages is read as it stands, so HeaderFooterLink paginates before it asks.
    for (const TPage* page : doc.Pages)
        if (page->HeaderObject == object || page->FooterObject == object) return page->PageIndex;
    return -1;
}

// The object of the kind of the nearest section before this one that has
// one.
TField* ObjectOfEarlierSection(const TDoc& doc, const TSection& section, int kind) {
    // For the first section, whose Index is 0, the loop does not run and the result is nullptr.
    for (Integer i = section.Index - 1; i >= 0; --i)
        if (TField* object = doc.SectionIndex[i]->HeaderFooters[kind]) return object;
    return nullptr;
}

// A header or footer no page shows, in a preview window: its text read
// into a document of its own whose page is the section's, its fields
// computed for that document's pages.
void PreviewHeaderFooter(TDoc& doc, const TSection& section, const TField& object) {
    Integer first = 0, last = 0;
    if (!doc.GetHeaderFooterSpan(&object, first, last)) return;
    TMemory rtf;
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Format = fiRtf;
    saving.Memory = &rtf;
    // The range runs from the start of the story's first paragraph to the end of its last, so the
    // whole story is written.
    MakeDocRange(first, 0, last, doc.GetParLength(last), saving.Range);
    // WriteDocument reports success with 0, while Load below reports it with true; a failure of
    // either ends the preview without a message.
    if (doc.WriteDocument(saving) != 0) return;
    TDoc preview(true);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    // The document is read straight from the buffer of rtf, which therefore has to stay alive
    // until Load returns.
    opening.Data = rtf.Data();
    opening.DataSize = static_cast<Cardinal>(rtf.Size());
    if (!preview.Load(opening)) return;
    preview.UpdateSectionRanges();
    preview.SectionIndex.First()->PageParams = section.PageParams;
    // The pages must exist before the page fields are updated, as NUMPAGES and SECTIONPAGES count
    // them.
    preview.PaginateAll();
    TDocRange whole;
    preview.GetDocumentRange(whole);
    TFieldTypeSet pages{ftPAGE, ftNUMPAGES, ftSECTIONPAGES};
    preview.PerformOperation(otUpdateFields, {nullptr, &whole, &pages});
    // The new field results can change the length of the text, so the pages made before the update
    // are dropped and laid out again.
    preview.ResetPagination();
    preview.PaginateAll();
    BoardPreviewDocument(preview);
}

// The caret and the selection stay where they are after the step.
void KeepCaretAndSelection(TDoc& doc) {
    // Both callers run this inside their step, after the story was added, copied or removed, so it
    // records the caret and selection as they are at that point.
    TPostActions& post = doc.GetPostActions();
    post.CaretTarget = doc.Caret;
    post.Selection->Assign(*doc.Selection);
}

}  // namespace

TSectionPanel::TSectionPanel()
    : TListPage("Sections:", "<No section in document>"), box_(std::make_unique<THyperBox>()) {
    propertiesLbl_.SetParent(this);
    propertiesLbl_.SetCaption("Section properties:");
    box_->SetParent(this);
    box_->ApplyGuiColors();
    box_->OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT at, bool) { LinkClicked(link.Id, at); };
    box_->OnLinkCursor = [](Integer id) { return SectionLinkCursor(id); };
    box_->OnLinkHint = [](THintInfo& hint, Integer id, Integer) { hint.HintStr = SectionLinkHint(id); };
    List().OnHover = [this](TBoardListBox&, std::intptr_t object) { Hover(object); };
    // The report follows the section clicked at once: the preview of the
    // row under the pointer would hold the board's refresh back until the
    // pointer moved off the list.
    List().OnClick = [this, picked = List().OnClick](TListBox& list) {
        // The click handler that was set before is captured in picked before this one replaces it,
        // and it still runs, after the preview has ended.
        if (TDoc* doc = Doc(); doc && doc->PreviewActive) doc->CancelSelectionPreview();
        if (picked) picked(list);
    };
    box_->OnContextMenu = [](THyperBox&, POINT screen) {
        if (BoardShell().ShowMenu) BoardShell().ShowMenu("HYPERBOX", screen);
    };
}

void TSectionPanel::BoxCommand(Integer id) {
    if (id != ExpandAllCommand && id != CollapseAllCommand) return;
    // Expanding sets bits 0 to LastCategory: were LastCategory 3, the value would be (1 << 4) - 1
    // = 15. Collapsing clears them all.
    Options.Internal.SectManPropCategories = id == ExpandAllCommand ? (1 << (sectionlink::LastCategory + 1)) - 1 : 0;
    BoardRequestUIUpdate();
}

void TSectionPanel::Hover(std::intptr_t object) {
    TDoc* doc = Doc();
    if (!doc) return;
    // An object of 0, a disabled list, hover previews switched off or a header or footer being
    // edited all lead to the branch that cancels a running preview.
    const bool previewing = HoverPreviewsWanted() && List().Enabled() && !doc->EditedHeaderFooter && object != 0;
    if (!previewing) {
        if (doc->PreviewActive) doc->CancelSelectionPreview();
        return;
    }
    const auto* section = reinterpret_cast<const TSection*>(object);
    TDocRange range;
    MakeDocRange(section->FirstPar, 0, section->LastPar, doc->GetParLength(section->LastPar), range);
    doc->BeginSelectionPreview(nullptr, range, true);
}

TSectionPanel::~TSectionPanel() = default;

std::vector<TBoardListBox::TRow> TSectionPanel::RowsOf(TDoc& doc) {
    doc.UpdateSectionRanges();
    std::vector<TBoardListBox::TRow> rows;
    // Titles count from 1 and the index from 0, so entry 0 is "Section 1".
    for (Integer i = 0; i < doc.SectionIndex.Count(); ++i)
        rows.push_back({Format("Section %d", i + 1), reinterpret_cast<std::intptr_t>(doc.SectionIndex[i])});
    return rows;
}

int TSectionPanel::CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) {
    // A header or footer edited stands for its page's section, a note for
    // its reference mark's.
    const TSection* section = doc.GetSectionOfPar(doc.Caret.Par);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are matched by the section's address, not by its number, which works because RowsOf
        // stores the same pointers.
        if (rows[i].Object == reinterpret_cast<std::intptr_t>(section)) return static_cast<int>(i);
    }
    return -1;
}

void TSectionPanel::Activate(TDoc& doc, std::intptr_t object) {
    const auto* section = reinterpret_cast<const TSection*>(object);
    if (section == nullptr) return;
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    if (doc.HasSelection()) doc.Deselect(0);
    // The caret goes to the section's first paragraph even if it was already inside the section;
    // GoToSection leaves it alone in that case.
    doc.SetCaretAt(section->FirstPar, 0, -1, 0);
    doc.ScrollCaretIntoView(1);
}

void TSectionPanel::ApplyColors() {
    box_->ApplyGuiColors();
    TListPage::ApplyColors();
}

void TSectionPanel::Fill(TDoc& doc) {
    TListPage::Fill(doc);
    const auto* section = reinterpret_cast<const TSection*>(List().SelectedObject());
    // Without a selected row the report is empty, which clears the box.
    const WideString report = section && List().ItemIndex() >= 0 ? BuildSectionReport(doc, section->Index)
                                                                  : WideString();
    // An unchanged report returns here, so a refresh that brings nothing new does not lay the box
    // out again.
    if (report == box_->Text) return;
    box_->Text = report;
    // A box that has no width yet is skipped; Layout lays the text out once it has one.
    if (box_->Width() > 0) box_->LayoutText(0, nullptr);
}

TSection* TSectionPanel::HighlightedIn(const TDoc& doc) const {
    // The selected row belongs to the page's own document, so a question about another document
    // gets nullptr.
    if (Doc() != &doc || List().ItemIndex() < 0) return nullptr;
    const auto* shown = reinterpret_cast<const TSection*>(List().SelectedObject());
    // The row's pointer is only compared with the document's sections and not followed, so a row
    // whose section is gone yields nullptr instead of a read through a stale pointer.
    for (Integer i = 0; i < doc.Sections.Count(); ++i)
        if (doc.Sections[i] == shown) return doc.Sections[i];
    return nullptr;
}

TSection* HighlightedSection(const TDoc& doc) {
    const TSectionPanel* page = BoardPageObject<TSectionPanel>(board::pgSections);
    // The page object may not exist, in which case no section counts as highlighted.
    return page != nullptr ? page->HighlightedIn(doc) : nullptr;
}

void TSectionPanel::GoToSection(TDoc& doc, const TSection& section) {
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    // A caret already inside the section stays put, provided nothing is selected. The dialogs then
    // open at the user's own place.
    if (!doc.HasSelection() && doc.Caret.Par >= section.FirstPar && doc.Caret.Par <= section.LastPar) return;
    if (doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(section.FirstPar, 0, -1, 0);
}

void TSectionPanel::ToggleFlag(TDoc& doc, const TSection& section, Byte TPageParams::*flag) {
    // The flag is flipped in a copy; the section itself changes through the step that
    // ApplyPageParams runs.
    TPageParams params = section.PageParams;
    params.*flag = params.*flag ? 0 : 1;
    ApplyPageParams(doc, section, params);
}

void TSectionPanel::ApplyPageParams(TDoc& doc, const TSection& section, const TPageParams& params) {
    TDocRange range;
    // The range covers the section from the start of its first paragraph to the end of its last.
    MakeDocRange(section.FirstPar, 0, section.LastPar, doc.GetParLength(section.LastPar), range);
    // Each begin needs its matching end below, so do not return between the two.
    doc.BeginSensitiveOperation();
    doc.RunOperation(FormatSectionsStep, false, [&] { doc.ChangePageParams(params, range); });
    doc.EndSensitiveOperation();
}

// Link numbers fall into three groups: 0 to LastCategory fold a category, those above SectionBase
// pick a section, and the rest act on the selected section. The first two are handled before the
// selection is checked, so they work without a selected row.
void TSectionPanel::LinkClicked(Integer link, POINT at) {
    using namespace sectionlink;
    TDoc* doc = Doc();
    if (!doc) return;
    if (link >= 0 && link <= LastCategory) {
        // The exclusive or flips one category's bit: with categories 5 (bits 0 and 2), link 2
        // gives 5 ^ 4 = 1 and folds that category.
        Options.Internal.SectManPropCategories =
            static_cast<Byte>(Options.Internal.SectManPropCategories ^ (1 << link));
        BoardRequestUIUpdate();
        return;
    }
    if (link > SectionBase) {
        doc->UpdateSectionRanges();
        // SectionBase + 1 stands for index 0. The check below ignores a link whose section has
        // since gone from the index.
        const Integer index = link - SectionBase - 1;
        if (index < doc->SectionIndex.Count()) Pick(reinterpret_cast<std::intptr_t>(doc->SectionIndex[index]));
        BoardRequestUIUpdate();
        return;
    }
    const auto* section = reinterpret_cast<const TSection*>(List().SelectedObject());
    if (!section || List().ItemIndex() < 0) return;
    // The caret follows the section the dialogs act on, and the section
    // stays the page's current one.
    const std::intptr_t picked = List().SelectedObject();
    switch (link) {
        case BreakBefore:
        case BreakAfter: {
            // The caret on the paragraph whose break ends the previous
            // section (before) or this one (after); the menu's commands
            // change the kind of that break.
            if (doc->EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
            // A break belongs to the section it ends. For the section with Index 2, the break
            // before is found at index 1 and the break after at index 2.
            const Integer index = section->Index - (link == BreakBefore ? 1 : 0);
            // The first section has no break before it, so its index of -1 leaves here.
            if (index < 0 || index >= doc->SectionIndex.Count()) return;
            const Integer par = doc->SectionIndex[index]->LastPar;
            if (doc->HasSelection()) doc->Deselect(0);
            // The caret goes one position before the paragraph's end, or to 0 in an empty
            // paragraph.
            doc->SetCaretAt(par, std::max<Integer>(0, doc->GetParLength(par) - 1), -1, 0);
            if (link == BreakBefore) doc->ScrollCaretIntoView(1);
            // For the break before, the caret now stands in the previous section, so the row is
            // picked again to keep this section current while the menu is open.
            Pick(picked);
            if (BoardShell().ShowMenu) BoardShell().ShowMenu(BreakMenu, box_->ClientToScreen(at));
            break;
        }
        case PaperFormat:
        case Margins:
            GoToSection(*doc, *section);
            Pick(picked);
            BoardExecuteForSection(PageSettingsCommand, link == PaperFormat ? PaperDialogPage : MarginsDialogPage);
            break;
        case Columns:
            GoToSection(*doc, *section);
            Pick(picked);
            BoardExecuteForSection(ColumnsCommand, -1);
            break;
        case PageNumbering:
            GoToSection(*doc, *section);
            Pick(picked);
            BoardExecute(PageNumberingCommand);
            break;
        case LineNumbers: {
            GoToSection(*doc, *section);
            Pick(picked);
            // The dialog edits a copy, and nothing is applied when it returns false.
            TPageParams params = section->PageParams;
            if (BoardEditLineNumbers(params)) ApplyPageParams(*doc, *section, params);
            break;
        }
        case FootnoteOptions:
        case EndnoteOptions:
            GoToSection(*doc, *section);
            Pick(picked);
            // Footnotes and endnotes share one command, so the kind must be set before it runs: 1
            // for footnotes, 2 for endnotes.
            Options.Internal.NoteKind = link == EndnoteOptions ? 2 : 1;
            BoardExecuteForSection(NotesCommand, -1);
            break;
        case MirrorMargins: ToggleFlag(*doc, *section, &TPageParams::MirrorMargins); break;
        case SuppressEndnotes: ToggleFlag(*doc, *section, &TPageParams::NoEndnotes); break;
        case DifferentFirstPage: ToggleFlag(*doc, *section, &TPageParams::DifferentFirstPage); break;
        case DifferentOddEven: ToggleFlag(*doc, *section, &TPageParams::DifferentOddEven); break;
        case FootnoteSeparators:
        case EndnoteSeparators: {
            // These flags belong to the document, not to the section. Footnotes use the value 1
            // and endnotes 2, so with flags at 3 the endnote link gives 3 ^ 2 = 1.
            Byte flags = static_cast<Byte>(doc->NoteSeparatorFlags ^ (link == FootnoteSeparators ? 1 : 2));
            doc->PerformOperation(otSetNoteSeparatorFlags, {&flags});
            break;
        }
        default:
            // Each kind takes four link numbers, one per action. An offset of 9 from HeaderFooter
            // is kind 9 / 4 = 2 with action 9 % 4 = 1, hfaView. Numbers outside the range return
            // without a refresh.
            if (link < HeaderFooter || link >= DifferentFirstPage) return;
            HeaderFooterLink(*doc, *doc->SectionIndex[section->Index], static_cast<int>((link - HeaderFooter) / 4),
                             static_cast<int>((link - HeaderFooter) % 4));
            Pick(picked);
            break;
    }
    doc->ActivateWindow();
    BoardRequestUIUpdate();
}

bool TSectionPanel::PageKindAllowed(TDoc& doc, TSection& section, int kind) {
    const char* what = IsFooterKind(kind) ? "footer" : "header";
    // Kinds for the first page and for even pages depend on a page setting; the odd kinds pass
    // both checks without a question.
    if ((kind == hfFirstHeader || kind == hfFirstFooter) && !section.PageParams.DifferentFirstPage) {
        const AnsiString text = Format(
            "You need to activate \"Different header and footer on the first page of Section %d\" before a First "
            "Page %s can be created.\r\rWould you like Quorvane to activate this option for you?",
            section.Index + 1, what);
        if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) != SectionAnswerYes) return false;
        // This is reached only while the flag is off, so the toggle turns it on. It runs as a step
        // of its own, before the step that creates the header or footer.
        ToggleFlag(doc, section, &TPageParams::DifferentFirstPage);
    }
    if ((kind == hfEvenHeader || kind == hfEvenFooter) && !section.PageParams.DifferentOddEven) {
        const AnsiString text =
            "You need to activate \"All the document sections have different headers/footers on odd and even "
            "pages\" before specific headers or footers can be created for odd or even pages.\r\rWould you like "
            "Quorvane to activate this option for you?";
        if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) != SectionAnswerYes) return false;
        ToggleFlag(doc, section, &TPageParams::DifferentOddEven);
    }
    return true;
}

// Returns true when the story was deleted or is open for editing, and false when the user
// declined, no page shows it or it was only previewed.
bool TSectionPanel::HeaderFooterLink(TDoc& doc, TSection& section, int kind, int action) {
    const char* what = IsFooterKind(kind) ? "footer" : "header";
    doc.SetViewMode(vmPrintLayout);
    if (action == hfaDelete) {
        if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
        doc.BeginSensitiveOperation();
        doc.RunOperation(FormatSectionsStep, false, [&] {
            doc.RemoveHeaderFooterStory(&section, kind);
            KeepCaretAndSelection(doc);
        });
        doc.EndSensitiveOperation();
        return true;
    }
    const bool creating = action == hfaCreate || action == hfaCreateOwn;
    if (creating && !PageKindAllowed(doc, section, kind)) return false;
    TField* object = section.HeaderFooters[kind];
    // The story being edited already is scrolled to, without leaving and entering the editing
    // again.
    if (object && object == doc.EditedHeaderFooter) {
        doc.ScrollToEditedHeaderFooter();
        return true;
    }
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    bool created = false;
    // A create link for a story that exists already falls through and opens it as the view link
    // does.
    if (creating && !object) {
        // An own header or footer starts as a copy of the nearest earlier section's; if there is
        // none, source stays null and an empty-handed request adds a new story instead.
        TField* source = action == hfaCreateOwn ? ObjectOfEarlierSection(doc, section, kind) : nullptr;
        doc.BeginSensitiveOperation();
        created = doc.RunOperation(FormatSectionsStep, false, [&] {
            object = source ? doc.CopyHeaderFooterStory(&section, kind, *source)
                            : doc.AddHeaderFooterStory(&section, kind);
            KeepCaretAndSelection(doc);
        });
        doc.EndSensitiveOperation();
    }
    if (!object) return false;
    // The pages must be laid out with the new story before one that shows it can be looked for.
    doc.PaginateAll();
    const Integer page = FirstPageShowing(doc, object);
    if (page >= 0) {
        doc.ToggleHeaderFooterEditing(object, page, nullptr);
        return true;
    }
    const Integer number = section.Index + 1;
    if (created) {
        // A story just created that no page shows is taken back, and the redo list is cleared so
        // that it cannot be brought back from there.
        doc.Undo(true);
        doc.ClearRedo();
        AnsiString kindName = what;
        // Turns the first letter into a capital for the start of the sentence: "header" becomes
        // "Header".
        kindName[0] = static_cast<char>(kindName[0] - 'a' + 'A');
        ShowInfoMessage(Format("This %s cannot be created because currently no page of the required type belongs to "
                               "Section %d.\rPlease create the required page type for Section %d, and try again.",
                               kindName.c_str(), number, number));
        return false;
    }
    // No page shows it: it cannot be edited in the window; its text can be
    // previewed.
    const AnsiString notShown = Format(OptionalMessageTable[NotShownMessage].Text, what, what, number);
    // An empty story has nothing to preview, so the message is shown without the question.
    if (doc.IsHeaderFooterEmpty(object)) {
        ShowInfoMessage(notShown);
        return false;
    }
    // The kind of the break that starts this section is kept with the previous one, so Index 2
    // looks at index 1. After a continuous break the preview opens at once, because the condition
    // below then skips the question.
    const bool continuous = section.Index > 0 && doc.SectionIndex[section.Index - 1]->Format.BreakKind == sbContinuous;
    if (continuous || ShowOptionalMessageDlg(notShown + Format("\r\rWould you like to preview the contents of this %s "
                                                               "in a separate window?",
                                                               what),
                                             mtConfirmation, NotShownMessage) == SectionAnswerYes)
        PreviewHeaderFooter(doc, section, *object);
    return false;
}

void TSectionPanel::Layout() {
    const int m = ScaleByDpi(2);
    const int top = List().Top();
    // The list takes 40% of the height up to a limit of 100 scaled pixels: without scaling, a
    // height of 200 gives 80, and 400 would give 160 but is held to 100.
    const int listHeight = std::max(0, std::min(ScaleByDpi(100), Height() * 40 / 100));
    List().SetBounds(m, top, std::max(0, Width() - 2 * m), listHeight);
    const int labelTop = top + listHeight + 2 * m;
    const int labelHeight = ScaleByDpi(16);
    propertiesLbl_.SetBounds(m, labelTop, std::max(0, Width() - 2 * m), labelHeight);
    const int boxTop = labelTop + labelHeight;
    // The box gets what is left below the label, and the lower bound of 0 keeps a very small panel
    // from giving it a negative size.
    box_->SetBounds(m, boxTop, std::max(0, Width() - 2 * m), std::max(0, Height() - boxTop - m));
    if (box_->Width() > 0) box_->LayoutText(0, nullptr);
}

void TSectionPanel::WndProc(TMessage& message) {
    // The base class handles the message first, so on WM_SIZE the bounds set by Layout are the
    // ones that stay.
    TListPage::WndProc(message);
    if (message.Msg == WM_SIZE) Layout();
}
