// The handler of the view commands (ids 6000 to 8999): header and footer
// editing, switching between a page's header and footer, "Same as
// Previous", and the white space between pages.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "shell/DocDisp.h"

namespace {

// View option: the white space between pages is hidden.
constexpr Word HideWhiteSpaceFlag = 0x0008;

// The slot of the same page kind on the other side (header <-> footer).
constexpr int OtherSide[HeaderFooterCount] = {hfEvenFooter, hfOddFooter, hfEvenHeader,
                                              hfOddHeader,  hfFirstFooter, hfFirstHeader};

void ToggleHeaderFooter(TCommandManager& manager, TDoc& doc) {
    if (Options.View.Flags & HideWhiteSpaceFlag) manager.Execute(cmToggleWhiteSpace);
    const Integer page = doc.GetParPage(doc.Caret.Par);
    doc.ToggleHeaderFooterEditing(nullptr, page < 0 ? 0 : page, nullptr);
}

// While a page's header is edited, edits its footer, and the reverse; a
// section without the other one uses the first section's.
void SwitchHeaderFooter(TDoc& doc) {
    if (!doc.EditedHeaderFooter) return;
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        const TSection* s = doc.Sections[i];
        for (int hf = 0; hf < HeaderFooterCount; ++hf) {
            if (s->HeaderFooters[hf] != doc.EditedHeaderFooter) continue;
            TField* other = s->HeaderFooters[OtherSide[hf]];
            if (!other) other = doc.SectionIndex.First()->HeaderFooters[OtherSide[hf]];
            if (other) doc.SetEditedHeaderFooter(other, doc.EditedHeaderFooterPage);
            return;
        }
    }
}

// Every open document (and the target, when it is not among them) lays
// its pages out again up to the last one in view.
void ToggleWhiteSpace(TDoc* target) {
    Options.View.Flags ^= HideWhiteSpaceFlag;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    auto relayout = [](TDoc& doc) {
        const Integer lastVisible = doc.GetLastVisiblePage();
        doc.FreePages();
        doc.Paginate(0, lastVisible < 0 ? 1 : lastVisible + 1);
        doc.InvalidateWindow();
    };
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) relayout(*dispatcher.Docs[i]);
    if (target && dispatcher.Docs.IndexOf(target) < 0) relayout(*target);
}

}  // namespace

void ExecuteViewCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    switch (id) {
        case cmHeaderFooter: ToggleHeaderFooter(manager, *doc); break;
        case cmSwitchHeaderFooter: SwitchHeaderFooter(*doc); break;
        case cmSameAsPrevious: doc->PerformOperation(otLinkHeadersToPrevious); break;
        case cmToggleWhiteSpace: ToggleWhiteSpace(doc); break;
        default: break;
    }
    doc->UpdateUI();
}
