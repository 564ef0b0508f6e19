// Format queries of TDoc: the formats a selection has in common, the format
// in effect at an offset, and the format newly typed text receives.
//
// Character formatting lives in attribute tags of the content stream, each
// changing one slot from that point on, so every query replays a
// paragraph's tags from its start (after normalising the stream, which keeps
// the replay short).

#include <algorithm>
#include <optional>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"

namespace {

constexpr Integer AutomaticHighlight = AutoColor;

// The format of the character before offset (of the first one at 0).
void FormatBefore(const TPar* par, Integer offset, TCharFormat& out) {
    const_cast<TPar*>(par)->NormalizeContent();
    out = DefaultCharFormat;
    const Integer stop = par->StreamOffsetOfChar(std::max<Integer>(0, offset - 1));
    TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = 0; at < stop && stream.ItemAt(at, item); at += item.Length)
        if (item.IsTag && item.Code <= tcLastAttribute) out[item.Code] = Integer(item.Value);
}

// A marked object as one paragraph sees it: the character index of its
// opening and closing tag (-1: before or after the paragraph).
struct TEnclosing {
    Cardinal Handle = 0;
    Integer Start = -1;
    Integer End = -1;
};

// The marked objects of a paragraph and, for every character, the innermost
// one around it.
class TParObjects {
public:
    explicit TParObjects(const TPar* par) {
        TContentStream stream(par->Content);
        TContentItem item;
        // Closing tags without an opening tag in the paragraph belong to
        // objects that began earlier; the first such one is the innermost.
        std::vector<Integer> open;
        std::vector<Integer> earlier;
        Integer chars = 0;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
                chars += item.Length;
            } else if (item.Code == tcOpenObject) {
                open.push_back(Add(item.Value, chars, -1));
            } else if (item.Code == tcCloseObject) {
                auto it = std::find_if(open.rbegin(), open.rend(),
                                       [&](Integer i) { return objects_[i].Handle == item.Value; });
                if (it != open.rend()) {
                    objects_[*it].End = chars;
                    open.erase(std::next(it).base());
                } else {
                    earlier.push_back(Add(item.Value, -1, chars));
                }
            } else if (item.Code > tcLastAttribute) {
                ++chars;
            }
        }
        charCount_ = chars;
        // Replays the stream once more to note the innermost object of each
        // character.
        std::vector<Integer> stack(earlier.rbegin(), earlier.rend());
        inner_.assign(size_t(chars), -1);
        chars = 0;
        size_t next = 0;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (item.IsTag && item.Code == tcOpenObject) {
                while (next < objects_.size() && objects_[next].Start < 0) ++next;
                stack.push_back(Integer(next++));
            } else if (item.IsTag && item.Code == tcCloseObject) {
                auto it = std::find_if(stack.rbegin(), stack.rend(),
                                       [&](Integer i) { return objects_[i].Handle == item.Value; });
                if (it != stack.rend()) stack.erase(std::next(it).base());
            } else if (!item.IsTag || item.Code > tcLastAttribute) {
                const Integer n = item.IsTag ? 1 : item.Length;
                for (Integer k = 0; k < n; ++k) inner_[size_t(chars + k)] = stack.empty() ? -1 : stack.back();
                chars += n;
            }
        }
    }

    // The innermost object around the character; nullptr outside every one
    // or outside the paragraph.
    const TEnclosing* At(Integer charIndex) const {
        if (charIndex < 0 || charIndex >= charCount_) return nullptr;
        const Integer i = inner_[size_t(charIndex)];
        return i < 0 ? nullptr : &objects_[size_t(i)];
    }

private:
    Integer Add(Cardinal handle, Integer start, Integer end) {
        objects_.push_back(TEnclosing{handle, start, end});
        return Integer(objects_.size()) - 1;
    }

    std::vector<TEnclosing> objects_;
    std::vector<Integer> inner_;
    Integer charCount_ = 0;
};

// The marked objects of the paragraph asked about last, kept with a copy of
// the content stream they were read from: a caret moving through a
// paragraph of fields asks for the format at every step, and the objects
// are read again only when the stream's bytes differ (a change, or another
// paragraph). The stream alone decides them, so no edit can leave the copy
// out of date unnoticed.
class TParObjectsCache {
public:
    const TParObjects& Of(const TPar* par) {
        const TMemory& content = par->Content;
        const Byte* bytes = content.Data();
        const auto size = static_cast<std::size_t>(content.Size());
        if (!objects_ || stream_.size() != size || !std::equal(stream_.begin(), stream_.end(), bytes)) {
            stream_.assign(bytes, bytes + size);
            objects_.emplace(par);
        }
        return *objects_;
    }

private:
    std::vector<Byte> stream_;
    std::optional<TParObjects> objects_;
};

// Format queries run on the thread that edits; another thread gets a cache
// of its own.
thread_local TParObjectsCache ParObjectsCache;

// The paragraph opens or closes a marked object: only then can the format
// at an offset come from outside it (most paragraphs hold none, and the
// caret's format is asked for after every keystroke).
bool HoldsMarkedObject(const TPar* par) {
    TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
        if (item.IsTag && (item.Code == tcOpenObject || item.Code == tcCloseObject)) return true;
    return false;
}

// The format of the text just outside the object: before it when the
// offset is above 0 and it starts in the paragraph, else after it.
bool OutsideFormat(const TPar* par, const TParObjects& objects, const TEnclosing& object, Integer offset,
                   TCharFormat& out) {
    if (offset > 0 && object.Start >= 0) {
        for (Integer cur = object.Start; cur > 0;) {
            const TEnclosing* around = objects.At(cur - 1);
            if (!around) {
                FormatBefore(par, cur, out);
                return true;
            }
            if (around->Start < 0) break;
            cur = around->Start;
        }
    }
    for (Integer cur = object.End; cur >= 0 && cur < par->Codes.Size();) {
        const TEnclosing* around = objects.At(cur);
        if (!around) {
            FormatBefore(par, cur + 1, out);
            return true;
        }
        if (around->End < 0) break;
        cur = around->End;
    }
    return false;
}

// Slots of the stream between from and to: set them (plain) or make those
// that differ mixed (merge; fonts of one face are equal).
void ApplyTags(const TPar* par, Integer from, Integer to, bool merge, TCharFormat& format) {
    TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = from; at < to && stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag || item.Code > tcLastAttribute) continue;
        const Integer value = Integer(item.Value);
        Integer& slot = format[item.Code];
        if (!merge) slot = value;
        else if (slot == value) continue;
        else if (item.Code == csFont && slot != UndefinedAttr && qrv::FontIdOfIndex(slot) == qrv::FontIdOfIndex(value))
            continue;
        else slot = UndefinedAttr;
    }
}

// The ranges of the fragment, or the range alone.
std::vector<TDocRange> RangesOf(const TCompoundFragment* fragment, const TDocRange& range) {
    std::vector<TDocRange> out;
    if (!fragment) out.push_back(range);
    else
        for (Integer i = 0; i < fragment->GetCount(); ++i) out.push_back(*fragment->GetItem(i));
    return out;
}

}  // namespace

void TDoc::GetCharFormat(const TPar* par, Integer offset, TCharFormat& out) const {
    FormatBefore(par, offset, out);
    if (Flag(sfRawCharFormat) || !HoldsMarkedObject(par)) return;
    const TParObjects& objects = ParObjectsCache.Of(par);
    const TEnclosing* object = objects.At(std::max<Integer>(0, offset - 1));
    if (!object) return;
    const bool touches = offset == 0 ? object->Start == 0 && object->End >= 0 : object->End == offset;
    if (!touches) return;
    TCharFormat outside;
    if (!OutsideFormat(par, objects, *object, offset, outside)) return;
    const TField* field = Objects.FindAs<TField>(object->Handle);
    if (!field) return;
    if (field->Kind == fkNoteReference || field->Kind == fkNoteOwnMark) {
        out[csScript] = outside[csScript];
    } else if (field->Kind == fkField && field->FieldType == ftSYMBOL) {
        out[csFont] = outside[csFont];
    } else if (field->Kind == fkField && field->FieldType == ftHYPERLINK) {
        out[csUnderline] = outside[csUnderline];
        out[csColor] = outside[csColor];
    }
}

void TDoc::GetCharFormatAtPos(const TDocPosition& pos, TCharFormat& out) const {
    if (pos.Par >= ParCount()) {
        const Integer last = ParCount() - 1;
        GetCharFormat(Par(last), GetParLength(last) - 1, out);
        return;
    }
    GetCharFormat(Par(pos.Par), pos.Offset, out);
}

Word TDoc::GetLanguageAt(Integer par, Integer offset) const {
    // The language comes from the character's own tags alone: unlike the
    // font, script, underline and colour, it is never taken from the text
    // outside a field or note mark, so the paragraph's objects are not
    // looked for (the spelling check asks this for every word).
    TCharFormat format;
    if (par >= ParCount()) {
        const Integer last = ParCount() - 1;
        FormatBefore(Par(last), GetParLength(last) - 1, format);
    } else {
        FormatBefore(Par(par), offset, format);
    }
    return Word(format[csLanguage]);
}

void TDoc::GetFragmentParFormat(const TCompoundFragment* fragment, const TDocRange& range, TParFormat& out) const {
    bool any = false;
    for (const TDocRange& r : RangesOf(fragment, range)) {
        for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
            if (IsRowEndPar(p)) continue;
            if (!any) out = Par(p)->Format;
            else IntersectParFormats(out, Par(p)->Format);
            any = true;
        }
    }
    if (!any) {
        out = DefaultParFormat;
        out[psTableLevel] = 1;
    }
}

void TDoc::GetFragmentCharFormat(const TCompoundFragment* fragment, const TDocRange& range, TCharFormat& out) const {
    bool any = false;
    for (const TDocRange& r : RangesOf(fragment, range)) {
        for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
            if (IsRowEndPar(p)) continue;
            TPar* par = Par(p);
            par->NormalizeContent();
            TCharFormat format = DefaultCharFormat;
            // The tags that open a later paragraph are the format of its
            // first character, not a change inside the selection.
            const Integer from = par->StreamOffsetOfChar(p == r.Start.Par ? r.Start.Offset : 0);
            const Integer to = p == r.End.Par ? par->StreamOffsetOfChar(std::max<Integer>(0, r.End.Offset - 1))
                                              : par->Content.Size();
            ApplyTags(par, 0, from, false, format);
            ApplyTags(par, from, to, true, format);
            if (!any) out = format;
            else IntersectCharFormats(out, format);
            any = true;
        }
    }
    if (!any) out = DefaultCharFormat;
}

void TDoc::CaptureRangeEdgeFormats(const TDocRange& range) {
    PushStateFlagOn(sfRawCharFormat);
    TDocPosition at = range.Start;
    ++at.Offset;
    GetCharFormatAtPos(at, EdgeFormats[0]);
    at = range.End;
    ++at.Offset;
    GetCharFormatAtPos(at, EdgeFormats[1]);
    PopStateFlag();
}

namespace {

// The marker tags right after the character before the caret close a field
// or a note mark.
bool AfterObjectEnd(const TDoc& doc, const TPar* par, Integer offset) {
    TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = par->StreamOffsetAfterCharBefore(offset); stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag || (item.Code != tcOpenObject && item.Code != tcCloseObject)) break;
        if (item.Code != tcCloseObject) continue;
        const TField* field = doc.Objects.FindAs<TField>(item.Value);
        if (field && (field->Kind == fkField || field->Kind == fkNoteReference || field->Kind == fkNoteOwnMark))
            return true;
    }
    return false;
}

// The stream item after the character before the caret (at offset 0 the
// first item that is not an attribute tag) opens a marked object.
bool BeforeObjectStart(const TPar* par, Integer offset) {
    TContentStream stream(par->Content);
    TContentItem item;
    Integer at = 0;
    if (offset > 0) {
        at = par->StreamOffsetAfterCharBefore(offset);
    } else {
        while (stream.ItemAt(at, item) && item.IsTag && item.Code <= tcLastAttribute) at += item.Length;
    }
    return stream.ItemAt(at, item) && item.IsTag && item.Code == tcOpenObject;
}

}  // namespace

void TDoc::UpdateTypingFormat(const TDocPosition& pos, bool force) {
    TDocPosition p = pos;
    if (p.Par >= ParCount()) MakeDocPosition(ParCount() - 1, GetParLength(ParCount() - 1) - 1, p);
    auto formatAt = [this](Integer par, Integer offset, TCharFormat& out) {
        TDocPosition at;
        MakeDocPosition(par, offset, at);
        GetCharFormatAtPos(at, out);
    };
    // The highlight of the character at the offset.
    auto highlightAt = [this](Integer par, Integer offset) {
        TCharFormat f;
        GetCharFormatAtPos(par, offset, f);
        return f[csHighlight];
    };
    const bool caretAtP = Caret.Par == p.Par && Caret.Offset == p.Offset;

    if (!force && Selection && !Selection->IsEmpty()) {
        const TDocRange first = *Selection->GetItem(0);
        TDocPosition s = first.Start;
        if (ApplyingStyle) MakeDocPosition(first.End.Par, GetParLength(first.End.Par) - 1, s);
        GetCharFormatAtPos(s, TypingFormat);
        BeforeCaretFormat = first.Start.Offset > 0 ? TypingFormat : DefaultCharFormat;
        TDocPosition e = first.End;
        const Integer length = GetParLength(e.Par);
        if (e.Offset >= length && e.Par < GetStoryLastPar(stMain)) MakeDocPosition(e.Par + 1, 0, e);
        if (e.Offset < GetParLength(e.Par)) ++e.Offset;
        GetCharFormatAtPos(e, AfterCaretFormat);
        const Integer highlight = CommonCharFormat[csHighlight];
        TypingFormat[csHighlight] = highlight == UndefinedAttr ? AutomaticHighlight : highlight;
        return;
    }

    TPar* par = Par(p.Par);
    const Integer length = GetParLength(p.Par);
    if (force || !caretAtP) {
        PushStateFlagOn(sfRawCharFormat);
        GetCharFormatAtPos(p, BeforeCaretFormat);
        AfterCaretFormat = BeforeCaretFormat;
        PopStateFlag();
        GetCharFormatAtPos(p, TypingFormat);
        if (p.Offset < length) TypingFormat[csHighlight] = highlightAt(p.Par, p.Offset);
        return;
    }

    if (ApplyingStyle) formatAt(p.Par, length - 1, TypingFormat);
    else TypingFormat = CommonCharFormat;

    if (p.Offset > 0 && AfterObjectEnd(*this, par, p.Offset)) {
        PushStateFlagOn(sfRawCharFormat);
        GetCharFormat(par, p.Offset, BeforeCaretFormat);
        GetCharFormat(par, p.Offset + 1, AfterCaretFormat);
        PopStateFlag();
    } else if (BeforeObjectStart(par, p.Offset)) {
        PushStateFlagOn(sfRawCharFormat);
        formatAt(p.Par, p.Offset + 1, AfterCaretFormat);
        if (p.Offset > 0) formatAt(p.Par, p.Offset - 1, BeforeCaretFormat);
        else BeforeCaretFormat = AfterCaretFormat;
        PopStateFlag();
    } else if (TypingFormatSet) {
        GetCharFormatAtPos(p, BeforeCaretFormat);
        AfterCaretFormat = BeforeCaretFormat;
    } else {
        BeforeCaretFormat = CommonCharFormat;
        GetCharFormatAtPos(p, AfterCaretFormat);
    }

    const Integer highlight = TypingFormat[csHighlight];
    if (highlight != UndefinedAttr && highlight != AutomaticHighlight)
        TypingFormat[csHighlight] = p.Offset < length - 1 ? highlightAt(p.Par, p.Offset) : AutomaticHighlight;
}
