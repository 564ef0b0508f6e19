// TDoc: operations on document-wide settings that dialogs and commands run:
// the page numbering of a section and the hyphenation settings; and the
// symbol insertion of the symbols dialog, a paste of one character.

#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/PasteData.h"
#include "document/model/PostActions.h"
#include "document/model/Section.h"
#include "document/model/operations/ChangeHyphOptionsOperation.h"
#include "document/model/operations/FormatPageNumberOperation.h"

namespace {

// Sets the selection and caret that follow the operation to the present ones; the callers change
// settings only, so no position moves.
void KeepCaretAndSelection(TDoc& doc) {
    TPostActions& post = doc.GetPostActions();
    post.Selection->Assign(*doc.Selection);
    post.CaretTarget = doc.Caret;
}

}  // namespace

void TDoc::FormatPageNumbers(Byte format, Integer start) {
    // The lookups by page and by paragraph below, and FirstPar, rely on current section ranges.
    UpdateSectionRanges();
    Integer par = Caret.Par;
    if (EditedHeaderFooter) {
        // While a header or footer is edited, its page decides the section; if none is found, the
        // caret's paragraph still counts.
        if (TSection* section = GetSectionOfPage(EditedHeaderFooterPage)) par = section->FirstPar;
    } else if (HasSelection()) {
        // With several selected ranges, the first one's start decides, so just one section
        // changes.
        par = Selection->GetItem(0)->Start.Par;
    }
    TSection* section = GetSectionOfPar(par);
    if (!section) return;
    TDocRange range;
    // An empty range at the section's start: it marks the place and covers no text.
    MakeDocRange(section->FirstPar, 0, section->FirstPar, 0, range);
    // Equal values leave before a sub-operation exists, so nothing is added to undo.
    if (section->PageNumberFormat == format && section->PageNumberStart == start) return;
    auto sub = std::make_unique<TFormatPageNumberOperation>(this, std::vector<TPageNumbering>{{format, start}}, range);
    // Redo also makes the change the first time; it must come before the move, which leaves sub
    // empty.
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection(*this);
}

void TDoc::ChangeHyphOptions(Integer options, Integer zone, Integer limit) {
    // One differing value is enough to go on, and then all three are stored.
    if (options == HyphenationOptions && zone == HyphenationZone && limit == HyphenationLimit) return;
    auto sub = std::make_unique<TChangeHyphOptionsOperation>(this);
    sub->Options = options;
    sub->Zone = zone;
    sub->Limit = limit;
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection(*this);
}

void InsertSymbol(TDoc& doc, Integer charCode, const AnsiString& fontName, Byte charIsAnsi) {
    TPasteData data;
    data.Source = psCharacter;
    data.CommandId = pmPaste;
    data.CharCode = charCode;
    data.FontName = fontName;
    data.CharIsAnsi = charIsAnsi;
    doc.Paste(data);
}
