// The paste of a column block (a rectangular selection copied one range a
// line): each copied line goes under the one before, at the horizontal
// place of the caret, instead of in as paragraphs of its own.

#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/Memory.h"

namespace {

// Paragraph ends at the end of the paragraph, in its format.
void AddParagraphEnds(TDoc& doc, Integer par, Integer count) {
    TDocPosition end;
    MakeDocPosition(par, doc.GetParLength(par) - 1, end);
    doc.UpdateTypingFormat(end, true);
    TMemory text;
    for (Integer i = 0; i < count; ++i) text.AppendByte(13);
    doc.InsertPlainText(text, end, 0);
}

}  // namespace

void PasteColumnBlock(TDoc& doc, TDoc& scratch, const TDocPosition& at, bool outside) {
    Integer lines = scratch.StoryCounts[stMain];
    // The empty paragraph that ends the content is no line of the block.
    if (lines > 1 && !HasParagraphText(*scratch.Par(lines - 1))) --lines;
    if (lines <= 0) return;
    std::vector<TDocPosition> targets = GetColumnBlockTargets(doc, at, lines);
    if (targets.empty()) return;
    const Integer missing = lines - static_cast<Integer>(targets.size());
    if (missing > 0) {
        const Integer last = targets.back().Par;
        AddParagraphEnds(doc, last, missing);
        for (Integer k = 1; k <= missing; ++k) {
            TDocPosition added;
            MakeDocPosition(last + k, 0, added);
            targets.push_back(added);
        }
    }
    const Byte story = static_cast<Byte>(doc.GetStoryOfPar(at.Par));
    TContentMerger merger(doc, scratch, outside);
    for (Integer i = lines - 1; i >= 0; --i) {
        const TDocPosition& target = targets[static_cast<size_t>(i)];
        doc.UpdateTypingFormat(target, true);
        const TCharFormat after = doc.AfterCaretFormat;
        TMemory stream;
        AppendCharFormatTags(stream, DefaultCharFormat);
        merger.Append(stream, i, 0, true, cmFlattenTables, -1);
        // The text after each line's place keeps its own format.
        AppendCharFormatTags(stream, after);
        doc.InsertContent(stream, target, 0, story, TDoc::icHasFormat);
    }
}
