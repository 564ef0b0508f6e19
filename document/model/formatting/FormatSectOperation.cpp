/*
 * Builds one complete column format per section of the range up front, then swaps these with the
 * sections' own. The constructor reads each section's current format and the text width of its
 * page group, so it has to run before the change. Undo pairs sections and formats by position and
 * leaves the former formats stored for the next call.
 */
#include "document/model/formatting/FormatSectOperation.h"

#include <algorithm>
#include <utility>

#include "document/model/Document.h"

namespace {

constexpr Integer KeepBreakKind = 0xFF;

// Explicit columns of equal width sharing the text width, each followed by
// the format's spacing except the last.
void SetEqualShares(TSectionFormat& format, Integer textWidth) {
    const Integer count = std::clamp(format.ColumnCount, 1, MaxSectionColumns);
    const Integer spacing = format.ColumnSpacing;
    // The gaps come off first and the rest is divided, rounding down: a text width of 9360 with
    // spacing 720 and 3 columns gives (9360 - 1440) / 3 = 2640 each. Gaps wider than the text give
    // width 0, not a negative one.
    const Integer width = std::max<Integer>((textWidth - spacing * (count - 1)) / count, 0);
    for (Integer i = 0; i < count; ++i) {
        format.Columns[i].Width = width;
        format.Columns[i].SpaceAfter = i + 1 < count ? spacing : 0;
    }
}

}  // namespace

TFormatSectOperation::TFormatSectOperation(TDoc* doc, const TSectionFormat& format, const TDocRange& range)
    : TSubOperation(doc), Range(range) {
    for (TSection* section : doc->GetSectionsInRange(range)) {
        const TSectionFormat& own = section->Format;
        // Without a requested column count the section's whole format is the start, so the
        // requested spacing and break kind are not used either.
        TSectionFormat block = format.ColumnCount == UndefinedAttr ? own : format;
        const Integer textWidth = doc->GetPageGroupSection(section->FirstPar)->PageParams.TextWidth;
        if (format.EqualColumns == UndefinedAttr) {
            block.EqualColumns = own.EqualColumns;
        } else if (format.EqualColumns == -1) {
            if (block.ColumnCount > 1 && own.EqualColumns) {
                block.EqualColumns = 1;
            } else {
                block.EqualColumns = 0;
                SetEqualShares(block, textWidth);
            }
        } else if (format.ColumnCount == UndefinedAttr && format.EqualColumns == 0 && own.EqualColumns) {
            // Equal columns become explicit without a new count, so the shares come from the
            // section's own count and spacing.
            block.EqualColumns = 0;
            SetEqualShares(block, textWidth);
        }
        block.LineBetween = format.LineBetween == UndefinedAttr ? own.LineBetween : format.LineBetween;
        if (format.BreakKind == KeepBreakKind) block.BreakKind = own.BreakKind;
        Formats.push_back(block);
    }
}

void TFormatSectOperation::Undo() {
    const std::vector<TSection*> sections = Doc->GetSectionsInRange(Range);
    const size_t count = std::min(sections.size(), Formats.size());
    for (size_t i = 0; i < count; ++i) std::swap(sections[i]->Format, Formats[i]);
    Doc->MarkParChanged(sections.front()->FirstPar);
    Doc->RequestUIUpdate();
}
