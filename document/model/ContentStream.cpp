/*
 * Walks, decodes and normalises the byte buffer that holds a paragraph's text, format tags and
 * object markers. The forward readers share ItemAt, which cuts the buffer into runs and tags; they
 * add each item's length to reach the next. Counting, decoding and symbol lookup all give a run
 * one index per byte and a character tag one index, so their results line up. Normalize is the one
 * entry that changes the buffer: it first moves markers by swapping neighbours, then TCompactor
 * squeezes out needless attribute tags in place, gathering flags and shape placements on the way.
 */
#include "document/model/ContentStream.h"

#include <cstring>

#include "document/model/fields/Field.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

// Codes of 32 and above belong to no set; testing that first also keeps the shift within the width
// of the set.
bool InSet(Cardinal set, Byte code) {
    return code < 32 && (set >> code) & 1;
}

// A whole tag starts at offset.
bool TagAt(const Byte* data, Integer size, Integer offset) {
    // Only the room and the leading zero are tested, so offset must be an item boundary: a value
    // inside a tag may hold zero bytes too.
    return offset + ContentTagSize <= size && data[offset] == 0;
}

// A whole tag ends at offset.
bool TagBefore(const Byte* data, Integer offset) {
    return offset >= ContentTagSize && data[offset - 1] == 1 && data[offset - ContentTagSize] == 0;
}

// Gives 0 when offset is already at a zero byte, so callers look for a tag first. With three text
// bytes at 0 and a zero at 3 the result is 3.
Integer RunLength(const Byte* data, Integer size, Integer offset) {
    const void* zero = std::memchr(data + offset, 0, size_t(size - offset));
    return zero ? Integer(static_cast<const Byte*>(zero) - data) - offset : size - offset;
}

const TField* FieldOf(const TDocObjectTable* objects, Cardinal handle) {
    return objects ? objects->FindAs<TField>(handle) : nullptr;
}

// A marked object's kind, 255 when the handle names no field.
Byte KindOf(const TField* f) {
    return f ? f->Kind : 255;
}

bool IsNoteKind(Byte kind) {
    return kind == fkNoteText || kind == fkNoteReference || kind == fkNoteOwnMark;
}

bool IsIndexEntry(const TField* f) {
    return f && f->Kind == fkField && f->FieldType == ftXE;
}

// True when marker T (at t) must stand before tag P (at p).
bool MarkerGoesBefore(const Byte* t, const Byte* p, const TDocObjectTable* objects) {
    Byte pCode = p[1];
    // Attribute tags give way to a marker and character tags do not, so a marker cannot leave the
    // gap between two characters in which it stands.
    if (pCode <= tcLastAttribute) return true;
    bool pMarker = pCode == tcOpenObject || pCode == tcCloseObject;
    if (!pMarker) return false;
    Cardinal tHandle = ContentTagValue(t), pHandle = ContentTagValue(p);
    const TField* tf = FieldOf(objects, tHandle);
    const TField* pf = FieldOf(objects, pHandle);
    Byte tKind = KindOf(tf), pKind = KindOf(pf);
    if (t[1] == tcOpenObject) {
        // Where several objects open together, the note becomes the outer one: open bookmark, open
        // note turns into open note, open bookmark.
        if (IsNoteKind(tKind) && pCode == tcOpenObject && !IsNoteKind(pKind)) return true;
        if (tKind == fkNoteText && pCode == tcCloseObject &&
            (pKind == fkBookmark || IsIndexEntry(pf)))
            return true;
        return false;
    }
    // The mirror of the opening case: other objects close before the note does, so the note still
    // encloses them.
    if (!IsNoteKind(tKind) && pCode == tcCloseObject && IsNoteKind(pKind)) return true;
    // A closing index entry moves back to its own opening marker, but not
    // past an opening note text (which goes before it, see above) nor past
    // another closing index entry: no two markers may each go before the
    // other, or normalising a normal form would change it again.
    if (!IsIndexEntry(tf) || pHandle == tHandle) return false;
    // With an entry's opening marker, a bookmark's opening marker and the entry's closing marker
    // in a row, the closing one passes the bookmark and then stops at its own opening marker.
    if (pCode == tcOpenObject) return pKind != fkNoteText;
    return !IsIndexEntry(pf);
}

void SwapTags(Byte* a, Byte* b) {
    Byte tmp[ContentTagSize];
    std::memcpy(tmp, a, ContentTagSize);
    std::memcpy(a, b, ContentTagSize);
    std::memcpy(b, tmp, ContentTagSize);
}

// An insertion sort within each gap between characters: every marker sinks back past the tags it
// must precede. The size stays the same, and the tags before offset are already in order, so the
// walk can go on right after the place where the marker was found.
void OrderMarkers(Byte* data, Integer size, const TDocObjectTable* objects) {
    Integer offset = 0;
    while (offset < size) {
        if (!TagAt(data, size, offset)) {
            offset += RunLength(data, size, offset);
            if (offset < size && !TagAt(data, size, offset)) break;  // a cut tag ends the walk
            continue;
        }
        Byte code = data[offset + 1];
        if (code == tcOpenObject || code == tcCloseObject) {
            Integer t = offset;
            while (TagBefore(data, t) &&
                   MarkerGoesBefore(data + t, data + t - ContentTagSize, objects)) {
                SwapTags(data + t - ContentTagSize, data + t);
                t -= ContentTagSize;
            }
        }
        offset += ContentTagSize;
    }
}

// The attribute compaction of normalising, done by copying the kept items
// down within the buffer. Pending tags (not yet followed by a character)
// are already copied; deleting one moves the few tags after it.
class TCompactor {
public:
    TCompactor(Byte* data, Integer size, Word& flags, const TDocObjectTable* objects,
               std::vector<TShapePlacement>& placements)
        : data_(data), size_(size), flags_(flags), objects_(objects), placements_(placements) {
        for (int i = 0; i < CharFormatSlotCount; ++i) {
            // The stream starts in the default format, so a leading tag that merely repeats a
            // default is dropped. A pending offset of -1 means that the slot has no undecided tag.
            current_[i] = atLast_[i] = DefaultCharFormat[i];
            pending_[i] = -1;
        }
    }

    // Returns the new size. Writing at w_ never overtakes reading at r, because the output only
    // loses tags, so unread input stays intact.
    Integer Run() {
        Integer r = 0;
        while (r < size_) {
            if (!TagAt(data_, size_, r)) {
                Integer len = RunLength(data_, size_, r);
                // A tag cut short by the end is kept as part of the run and its bytes count as
                // characters, as in ItemAt.
                if (r + len < size_ && !TagAt(data_, size_, r + len)) len = size_ - r;
                Keep(r, len);
                CharacterPassed(len);
                r += len;
                continue;
            }
            Byte code = data_[r + 1];
            Cardinal value = ContentTagValue(data_ + r);
            if (code <= tcLastAttribute) {
                Attribute(r, code, static_cast<Integer>(value));
            } else {
                Keep(r, ContentTagSize);
                if (code >= tcSpecialChar && code <= tcShape) {
                    if (code == tcWideChar) flags_ |= pfNeedsUnicode;
                    // The index is taken before CharacterPassed counts the shape, so it is the
                    // shape's own index.
                    if (code == tcShape) placements_.push_back({value, counter_, 0});
                    CharacterPassed(1);
                } else if (code == tcOpenObject) {
                    Opened(value);
                }
            }
            r += ContentTagSize;
        }
        return w_;
    }

private:
    void Keep(Integer from, Integer len) {
        // A run may be longer than the distance it moves, for example 20 bytes moved down by 8, so
        // the copy must allow overlap.
        if (from != w_) std::memmove(data_ + w_, data_ + from, size_t(len));
        w_ += len;
    }

    // A character settles the tags before it: they can no longer be dropped, and the format now in
    // effect becomes the one later changes are compared with.
    void CharacterPassed(Integer count) {
        if (changed_) {
            for (int i = 0; i < CharFormatSlotCount; ++i) {
                atLast_[i] = current_[i];
                pending_[i] = -1;
            }
            changed_ = false;
        }
        counter_ += count;
    }

    // Deletes the copied tag at offset q of the output.
    void DropKept(Integer q) {
        // The output behind the tag closes up by 8 bytes, so pending offsets beyond it must move
        // as well, or a later drop would cut into the wrong bytes.
        std::memmove(data_ + q, data_ + q + ContentTagSize, size_t(w_ - q - ContentTagSize));
        w_ -= ContentTagSize;
        for (Integer& p : pending_)
            if (p > q) p -= ContentTagSize;
    }

    void Attribute(Integer r, Byte c, Integer v) {
        if (v == current_[c]) return;
        current_[c] = v;
        changed_ = true;
        if (c == csFont && qrv::FontCharsetOfIndex(v) == SYMBOL_CHARSET) flags_ |= pfNeedsUnicode;
        if (c == csOffset && v != 0) flags_ |= pfHasOffset;
        // A newer value for the same slot replaces the undecided one. If the last character had 0
        // and a tag for 1 was copied, a tag for 0 removes that copy and adds nothing, since the
        // format is back where it was.
        if (pending_[c] >= 0) {
            DropKept(pending_[c]);
            pending_[c] = -1;
            if (v == atLast_[c]) return;
        }
        pending_[c] = w_;
        Keep(r, ContentTagSize);
    }

    void Opened(Cardinal handle) {
        const TField* f = FieldOf(objects_, handle);
        if (!f) return;
        if (f->Kind == fkField && f->FieldType == ftSYMBOL) flags_ |= pfNeedsUnicode;
        if (f->Kind == fkShapeAnchor) {
            flags_ |= pfHasAnchors;
            // The marker is no character itself, so counter_ is the index of the character that
            // follows it.
            placements_.push_back({f->AnchoredShape, counter_, handle});
        }
    }

    Byte* data_;
    Integer size_;
    Word& flags_;
    const TDocObjectTable* objects_;
    std::vector<TShapePlacement>& placements_;
    // The end of the output so far, and the next write position.
    Integer w_ = 0;
    Integer counter_ = 0;
    bool changed_ = false;  // a tag changed the format since the last character
    Integer current_[CharFormatSlotCount];
    // The values in effect at the last character passed.
    Integer atLast_[CharFormatSlotCount];
    // The output offset of each slot's tag since the last character, or -1.
    Integer pending_[CharFormatSlotCount];
};

// The code page a run in the font is decoded with. The symbol set reads as
// 1252; every set is decoded with its own code page, the Thai and East
// Asian ones too, and 1252 stands in for a code page the converter lacks.
unsigned RunCodePage(Integer fontIndex) {
    int charset = qrv::FontCharsetOfIndex(fontIndex);
    if (charset == SYMBOL_CHARSET) return 1252;
    unsigned cp = unsigned(CharsetToCodePage(charset));
    // UTF-8 is ruled out because DecodeRun takes one or two bytes per character.
    return IsValidCodePage(cp) && cp != CP_UTF8 ? cp : 1252;
}

// Byte-to-unit tables of the single-byte code pages, built on first use.
class TByteTables {
public:
    // The pointer lies inside the vector, so adding a table for another code page may invalidate
    // it; use it before the next call.
    const WideChar* For(unsigned cp) {
        for (const TTable& t : tables_)
            if (t.CodePage == cp) return t.Units;
        TTable& t = tables_.emplace_back();
        t.CodePage = cp;
        for (int b = 0; b < 256; ++b) {
            char c = char(b);
            WideChar u = '?';
            if (MultiByteToWideChar(cp, MB_PRECOMPOSED, &c, 1, &u, 1) != 1) u = '?';
            t.Units[b] = u;
        }
        return t.Units;
    }

private:
    struct TTable {
        unsigned CodePage;
        WideChar Units[256];
    };
    std::vector<TTable> tables_;
};

TByteTables& ByteTables() {
    static TByteTables tables;
    return tables;
}

// Writes exactly len units. In a double-byte code page a lead byte, its trail byte and a letter
// give the character, the filler and the letter: three units for three bytes.
void DecodeRun(const Byte* run, Integer len, unsigned cp, WideChar* out) {
    if (!IsDoubleByteCodePage(cp)) {
        const WideChar* units = ByteTables().For(cp);
        for (Integer i = 0; i < len; ++i) out[i] = units[run[i]];
        return;
    }
    Integer i = 0;
    while (i < len) {
        // A lead byte at the very end of the run is converted alone, so nothing beyond the run is
        // read.
        int n = i + 1 < len && IsDBCSLeadByteEx(cp, run[i]) ? 2 : 1;
        WideChar u = '?';
        if (MultiByteToWideChar(cp, MB_PRECOMPOSED, reinterpret_cast<const char*>(run + i), n, &u,
                                1) != 1)
            u = '?';
        out[i] = u;
        if (n == 2) out[i + 1] = TrailByteFiller;
        i += n;
    }
}

}  // namespace

bool TContentStream::ItemAt(Integer offset, TContentItem& item) const {
    if (offset >= size_) return false;
    item.Offset = offset;
    if (TagAt(data_, size_, offset)) {
        item.IsTag = true;
        item.Length = ContentTagSize;
        item.Code = data_[offset + 1];
        item.Value = ContentTagValue(data_ + offset);
        return true;
    }
    item.IsTag = false;
    item.Code = 0;
    item.Value = 0;
    // A zero that starts no whole tag takes the rest of the stream. RunLength would give 0 here,
    // and callers that step by Length would never advance.
    Integer len = data_[offset] == 0 ? size_ - offset : RunLength(data_, size_, offset);
    // A run followed by a cut tag absorbs it: in a 10-byte stream with text in bytes 0 to 4 and a
    // zero at 5, the item is 10 bytes long.
    if (offset + len < size_ && !TagAt(data_, size_, offset + len)) len = size_ - offset;
    item.Length = len;
    return true;
}

Integer TContentStream::PreviousItemStart(Integer offset) const {
    if (TagBefore(data_, offset)) return offset - ContentTagSize;
    // A run starts right after the end byte of the tag before it, or at 0. With a tag in bytes 0
    // to 7 and text in 8 to 10, offset 11 gives 8.
    Integer p = offset;
    while (p > 0 && data_[p - 1] != 1) --p;
    return p;
}

Integer TContentStream::CharacterCount() const {
    Integer count = 0;
    TContentItem item;
    for (Integer p = 0; ItemAt(p, item); p += item.Length) {
        if (!item.IsTag)
            count += item.Length;
        else if (InSet(CharacterTags, item.Code))
            ++count;
    }
    return count;
}

// The upper clamp comes first, so a charCount of 0 yields -1 and then index 0 rather than a
// negative index.
Integer TContentStream::OffsetOfChar(Integer index, Integer charCount) const {
    if (index > charCount - 1) index = charCount - 1;
    if (index < 0) index = 0;
    Integer counter = 0;
    TContentItem item;
    Integer p = 0;
    while (ItemAt(p, item)) {
        if (item.IsTag && !InSet(CharacterTags, item.Code)) {
            p += ContentTagSize;
            continue;
        }
        if (counter == index) return p;
        if (item.IsTag) {
            p += ContentTagSize;
            ++counter;
        } else {
            // Stepping may stop inside a run, whose rest then reads as an item of its own. For
            // index 3 in a run at offset 8 that holds characters 0 to 4, p becomes 11 and the next
            // pass returns it.
            Integer step = std::min(item.Length, index - counter);
            p += step;
            counter += step;
        }
    }
    return p;
}

// The caller provides room for CharacterCount() units; no terminator is written.
void TContentStream::DecodeUnicode(WideChar* out) const {
    unsigned cp = RunCodePage(DefaultCharFormat[csFont]);
    Integer font = DefaultCharFormat[csFont];
    TContentItem item;
    for (Integer p = 0; ItemAt(p, item); p += item.Length) {
        if (!item.IsTag) {
            DecodeRun(data_ + p, item.Length, cp, out);
            out += item.Length;
            continue;
        }
        switch (item.Code) {
            case csFont:
                if (Integer(item.Value) != font) {
                    font = Integer(item.Value);
                    cp = RunCodePage(font);
                }
                break;
            case tcSpecialChar:
            case tcWideChar: *out++ = WideChar(item.Value); break;
            case tcSectionBreak: *out++ = ccSectionBreak; break;
            case tcCellEnd: *out++ = ccCellEnd; break;
            case tcRowEnd: *out++ = ccRowEnd; break;
            case tcShape: *out++ = ccShape; break;
            default: break;
        }
    }
}

TDocObject* TContentStream::GetSectionBreak(const TDocObjectTable* objects) const {
    Integer p = size_;
    // An attribute tag behind the break would end the search with nullptr, so the stream should be
    // in normal form, which has none there.
    while (TagBefore(data_, p)) {
        p -= ContentTagSize;
        Byte code = data_[p + 1];
        if (code == tcOpenObject || code == tcCloseObject) continue;
        if (code != tcSectionBreak || !objects) return nullptr;
        return objects->Find(ContentTagValue(data_ + p), TDocObjectKind::Section);
    }
    return nullptr;
}

std::vector<Integer> TContentStream::GetSymbolCharIndexes(const TDocObjectTable* objects) const {
    std::vector<Integer> result;
    std::vector<Cardinal> openSymbols;  // SYMBOL fields the walk is inside
    bool symbolFont = qrv::FontCharsetOfIndex(DefaultCharFormat[csFont]) == SYMBOL_CHARSET;
    Integer index = 0;
    TContentItem item;
    for (Integer p = 0; ItemAt(p, item); p += item.Length) {
        if (!item.IsTag) {
            if (symbolFont || !openSymbols.empty())
                for (Integer i = 0; i < item.Length; ++i) result.push_back(index + i);
            index += item.Length;
            continue;
        }
        if (item.Code == csFont) {
            symbolFont = qrv::FontCharsetOfIndex(Integer(item.Value)) == SYMBOL_CHARSET;
        } else if (InSet(CharacterTags, item.Code)) {
            // In a symbol font a character tag is not listed for the font alone; it must be a
            // UTF-16 character or stand inside a SYMBOL field.
            if (item.Code == tcWideChar || !openSymbols.empty()) result.push_back(index);
            ++index;
        } else if (item.Code == tcOpenObject || item.Code == tcCloseObject) {
            const TField* f = FieldOf(objects, item.Value);
            if (!f || f->Kind != fkField || f->FieldType != ftSYMBOL) continue;
            if (item.Code == tcOpenObject) {
                openSymbols.push_back(item.Value);
            } else {
                // The search runs from the newest opening, and a closing marker without an opening
                // one changes nothing.
                for (auto it = openSymbols.rbegin(); it != openSymbols.rend(); ++it)
                    if (*it == item.Value) {
                        openSymbols.erase(std::next(it).base());
                        break;
                    }
            }
        }
    }
    return result;
}

void TContentStream::Normalize(TMemory& content, Word& flags, const TDocObjectTable* objects,
                               std::vector<TShapePlacement>& placements) {
    // On this early return placements keeps whatever the caller passed in.
    if (flags & pfNormalized) return;
    flags &= Word(~(pfNeedsUnicode | pfUnicodeValid | pfWordListValid | pfHasOffset |
                    pfHasInlineShape | pfHasAnchors | pfHasHorizontalRule));
    placements.clear();
    Byte* data = content.Data();
    Integer size = content.Size();
    if (size > 0) {
        // Markers move first because an attribute tag left in front of a closing marker at the end
        // would escape the trimming below.
        OrderMarkers(data, size, objects);
        size = TCompactor(data, size, flags, objects, placements).Run();
        // Trimming needs at least 16 bytes, so a tag is taken off only while 8 or more bytes
        // remain; a stream of one attribute tag keeps it. The byte at size - 7 is the last tag's
        // code.
        while (size > 15 && TagBefore(data, size) && data[size - 7] <= tcLastAttribute)
            size -= ContentTagSize;
        content.SetSize(size);
    }
    for (const TShapePlacement& s : placements)
        if (s.AnchorField == 0) flags |= pfHasInlineShape;
    flags |= pfNormalized;
}

bool TContentStream::MayHoldMarkers(const Byte* data, Integer size) {
    // The bytes are searched without regard to items, so a font tag with value 29 also gives true.
    return size > 0 && (std::memchr(data, tcOpenObject, size_t(size)) != nullptr ||
                        std::memchr(data, tcCloseObject, size_t(size)) != nullptr);
}

bool TContentStream::HasAutoNoteMark(const Byte* codes, Integer count) {
    return count > 0 && std::memchr(codes, ccAutoNoteMark, size_t(count)) != nullptr;
}

// With index 0 or an empty code array nothing is tested and the answer is true.
bool TContentStream::OnlyBreaksBefore(const Byte* codes, Integer count, Integer index) {
    if (index > count) index = count;
    for (Integer i = 0; i < index; ++i)
        if (codes[i] != ccPageBreak && codes[i] != ccColumnBreak) return false;
    return true;
}
