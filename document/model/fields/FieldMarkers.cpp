/*
 * Walks a paragraph's content stream to put marker tags in and take them out, turning character
 * positions into byte offsets on the way. Both entry points normalize the content first and drop
 * the paragraph's lines after a change. The count that a removal returns is the tagIndex an
 * insertion takes, so passing it back restores the old nesting.
 */
#include "document/model/fields/FieldMarkers.h"

#include "document/model/ContentStream.h"
#include "document/model/Par.h"
#include "foundation/styles/FormatUtils.h"

namespace qrv {

namespace {

// Tags in this range take up one character position each; the other tags take up none.
bool IsCharacterTag(Byte code) {
    return code >= tcSpecialChar && code <= tcShape;
}

bool IsMarkerTag(Byte code) {
    return code == tcOpenObject || code == tcCloseObject;
}

// The byte offset right after the item of character charOffset - 1 (0 for
// the first position; the stream's end past the last character).
Integer PlaceOffset(const TMemory& content, Integer charOffset) {
    if (charOffset <= 0) return 0;
    const TContentStream stream(content);
    TContentItem item;
    Integer counter = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            // Text has one byte per character: with counter 3, an item of length 5 at byte 20 and
            // charOffset 6, the place is byte 23.
            if (counter + item.Length >= charOffset) return at + (charOffset - counter);
            counter += item.Length;
        } else if (IsCharacterTag(item.Code) && ++counter == charOffset) {
            return at + item.Length;
        }
    }
    return content.Size();
}

}  // namespace

void InsertMarkerTag(TPar& par, Byte code, Cardinal handle, Integer charOffset, Integer tagIndex) {
    par.NormalizeContent();
    const TContentStream stream(par.Content);
    TContentItem item;
    Integer at = PlaceOffset(par.Content, charOffset);
    Integer skipped = 0;
    // Stops at the first item that is not a marker, so a tagIndex beyond the last marker still
    // lands before the attribute tags.
    while (skipped < tagIndex && stream.ItemAt(at, item) && item.IsTag && IsMarkerTag(item.Code)) {
        at += item.Length;
        ++skipped;
    }
    InsertContentTag(par.Content, at, code, handle);
    par.ResetLines();
}

Integer RemoveMarkerTag(TPar& par, Byte code, Cardinal handle, Integer& charOffset) {
    par.NormalizeContent();
    const TContentStream stream(par.Content);
    TContentItem item;
    // At the recorded place first.
    Integer before = 0;
    // Attribute tags are stepped over without counting; text or a character tag ends the position
    // and the walk.
    for (Integer at = PlaceOffset(par.Content, charOffset);
         stream.ItemAt(at, item) && item.IsTag && !IsCharacterTag(item.Code); at += item.Length) {
        if (!IsMarkerTag(item.Code)) continue;
        if (item.Code == code && item.Value == handle) {
            par.Content.DeleteRange(at, ContentTagSize);
            par.ResetLines();
            return before;
        }
        ++before;
    }
    // Anywhere else in the paragraph.
    Integer counter = 0;
    // The second walk starts again from byte 0, and the count restarts at every character because
    // it covers one position only.
    before = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            counter += item.Length;
            before = 0;
        } else if (IsCharacterTag(item.Code)) {
            ++counter;
            before = 0;
        } else if (IsMarkerTag(item.Code)) {
            if (item.Code == code && item.Value == handle) {
                par.Content.DeleteRange(at, ContentTagSize);
                par.ResetLines();
                // The caller's offset is corrected only here; when the marker is not found it
                // stays as it was.
                charOffset = counter;
                return before;
            }
            ++before;
        }
    }
    return -1;
}

}  // namespace qrv
