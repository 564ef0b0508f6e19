// TDoc: operations on document-wide settings that dialogs and commands run:
// the page numbering of sections and the hyphenation settings; and the
// symbol insertion of the symbols dialog, a paste of one character.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/operations/ChangeHyphOptionsOperation.h"
#include "document/model/formatting/FormatPageNumberOperation.h"

void TDoc::FormatPageNumbers(Byte format, Integer start) {
    UpdateSectionRanges();
    // The section of the header or footer being edited, else every section
    // the selection's first range touches, else the caret's.
    TDocRange range;
    MakeDocRange(Caret.Par, 0, Caret.Par, 0, range);
    if (EditedHeaderFooter) {
        if (TSection* section = GetSectionOfPage(EditedHeaderFooterPage))
            MakeDocRange(section->FirstPar, 0, section->FirstPar, 0, range);
    } else if (HasSelection()) {
        range = *Selection->GetItem(0);
    }
    if (!GetSectionOfPar(range.Start.Par)) return;
    const std::vector<TSection*> sections = GetSectionsInRange(range);
    const bool unchanged = std::all_of(sections.begin(), sections.end(), [&](const TSection* s) {
        return s->PageNumberFormat == format && s->PageNumberStart == start;
    });
    if (unchanged) return;
    std::vector<TPageNumbering> settings(sections.size(), TPageNumbering{format, start});
    auto sub = std::make_unique<TFormatPageNumberOperation>(this, std::move(settings), range);
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
}

void TDoc::ChangeHyphOptions(Integer options, Integer zone, Integer limit) {
    if (options == HyphenationOptions && zone == HyphenationZone && limit == HyphenationLimit) return;
    auto sub = std::make_unique<TChangeHyphOptionsOperation>(this);
    sub->Options = options;
    sub->Zone = zone;
    sub->Limit = limit;
    sub->Redo();
    AddSubOperation(std::move(sub));
    KeepCaretAndSelection();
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
