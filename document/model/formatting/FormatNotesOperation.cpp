/*
 * Pairs the stored note settings with the sections of the range by index and swaps each pair that
 * differs. The replaced values stay in the operation for the next call, and the two reference
 * formats are traded the same way.
 */
#include "document/model/formatting/FormatNotesOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/Document.h"

TFormatNotesOperation::TFormatNotesOperation(TDoc* doc, const TDocRange& range, const TNoteSettings& footnotes,
                                             const TNoteSettings& endnotes, const TCharFormat& footnoteRefFormat,
                                             const TCharFormat& endnoteRefFormat, bool applyToAll)
    : TSubOperation(doc),
      ApplyToAll(applyToAll ? 1 : 0),
      FootnoteRefFormat(footnoteRefFormat),
      EndnoteRefFormat(endnoteRefFormat),
      Range(range) {
    // Each section needs its own slot, because after the swap the slots hold old settings that may
    // differ.
    const size_t count = doc->GetSectionsInRange(range).size();
    Footnotes.assign(count, footnotes);
    Endnotes.assign(count, endnotes);
}

void TFormatNotesOperation::Undo() {
    const std::vector<TSection*> sections = Doc->GetSectionsInRange(Range);
    const size_t count = std::min({sections.size(), Footnotes.size(), Endnotes.size()});
    const TSection* lastExchanged = nullptr;
    for (size_t i = 0; i < count; ++i) {
        TSection* s = sections[i];
        if (s->Footnotes == Footnotes[i] && s->Endnotes == Endnotes[i]) continue;
        std::swap(s->Footnotes, Footnotes[i]);
        std::swap(s->Endnotes, Endnotes[i]);
        lastExchanged = s;
    }
    // Nothing exchanged leaves the placement as it is.
    if (ApplyToAll && lastExchanged) {
        Doc->MarkParChanged(0);
        // Read after the swap, so it is the newly installed placement: if the last exchanged
        // section received 2, every section gets 2.
        const Integer position = lastExchanged->Endnotes.Position;
        for (Integer i = 0; i < Doc->Sections.Count(); ++i) Doc->Sections[i]->Endnotes.Position = position;
    }
    if (!(Doc->FootnoteRefFormat == FootnoteRefFormat)) std::swap(Doc->FootnoteRefFormat, FootnoteRefFormat);
    if (!(Doc->EndnoteRefFormat == EndnoteRefFormat)) std::swap(Doc->EndnoteRefFormat, EndnoteRefFormat);
    Doc->RequestUIUpdate();
}
