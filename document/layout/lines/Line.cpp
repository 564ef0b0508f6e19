// The line pool, a finished line's height and alignment, its zoomed widths
// and the queries painting, the caret and pagination ask of it.

#include "document/layout/lines/Line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/layout/Box.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Reserved at once for both lists, so that they seldom have to grow.
constexpr std::size_t LinePoolStartCapacity = 32768;

// Owns every line ever made; hands out the most recently released first.
class TLinePool {
public:
    TLinePool() {
        free_.reserve(LinePoolStartCapacity);
        all_.reserve(LinePoolStartCapacity);
    }
    // A reused line still carries old field values; AcquireLine sets the ones a fresh line depends
    // on.
    TLine* Take() {
        if (!free_.empty()) {
            TLine* line = free_.back();
            free_.pop_back();
            return line;
        }
        all_.push_back(std::make_unique<TLine>());
        return all_.back().get();
    }
    // The line stays allocated and owned by all_. Return it once per Take: a second return would
    // hand the same line to two paragraphs.
    void Return(TLine* line) {
        if (free_.size() == free_.capacity()) free_.reserve(free_.capacity() * 2);
        free_.push_back(line);
    }

private:
    std::vector<std::unique_ptr<TLine>> all_;
    std::vector<TLine*> free_;
};

TLinePool& Pool() {
    static TLinePool pool;
    return pool;
}

// Relies on the break codes being consecutive from ccParEnd to ccPageBreak.
bool IsBreakCode(Byte c) { return c >= ccParEnd && c <= ccPageBreak; }

// The module's re-measure buffer and the widths measured into it.
std::vector<Integer>& RemeasureBuffer() {
    static std::vector<Integer> buffer;
    return buffer;
}

}  // namespace

namespace qrv {

// One format shared by the whole module. Code that borrows it, as UpdateZoomWidths does, must put
// the former value back.
TCharFormat& RunningCharFormat() {
    static TCharFormat format = DefaultCharFormat;
    return format;
}

// Goes from pixels to 1440ths of an inch and then out of layout units: at 96 pixels per inch, 20
// units give 300 before FromLayoutUnitsY.
Integer LayoutToTwips(Integer units, const TDoc* doc) {
    return FromLayoutUnitsY(MulDiv(units, 1440, ScreenPixelsPerInch()), doc);
}

Integer TwipsToLayout(Integer twips, const TDoc* doc) { return TwipsToPixels(ToLayoutUnitsY(twips, doc)); }

// In mode 0 a negative spacing is an exact height (-400 gives 400) and any other a minimum.
// Otherwise 240 stands for single spacing and the difference scales the text height alone: height
// 300, text height 276 and spacing 360 give 300 + 138 = 438.
Integer ApplyLineSpacing(const TPar& par, Integer height, Integer textHeight) {
    const Integer spacing = par.Format[psLineSpacing];
    if (par.Format[psLineSpacingMode] == 0) {
        if (spacing < 0) return -spacing;
        return std::max(height, spacing);
    }
    if (spacing != 240) height += MulDiv(textHeight, spacing - 240, 240);
    // Spacing below 240 can take away more than the height, so the result is held at 1 or more.
    return std::max(height, 1);
}

}  // namespace qrv

// The new line starts where the paragraph's last line ends, so each line must be filled and added
// to Lines before the next is acquired. Fields not set here, such as Ascent, keep what the reused
// line last held until it is filled.
TLine* AcquireLine(TPar* par) {
    TLine* line = Pool().Take();
    line->FootnoteMark = nullptr;
    line->EndnoteMark = nullptr;
    line->LineNumber = 0;
    line->Par = par;
    line->StreamStart = 0;
    line->FirstChar = 0;
    if (par != nullptr && par->Lines && par->Lines->Count() > 0) {
        const TLine* last = par->Lines->Last();
        line->StreamStart = last->StreamStart + last->StreamLength;
        line->FirstChar = last->FirstChar + last->CharCount;
    }
    line->StreamLength = 0;
    line->CharCount = 0;
    line->Flags = lfShadedFields;
    line->FieldShadingStamp = 0;
    // No zoom matches this key, so the first UpdateZoomWidths call measures the line.
    line->ZoomKey = NoZoomKey;
    line->Box = nullptr;
    line->Top = 0;
    line->Height = 0;
    return line;
}

// Gives the line back to the pool; the caller must drop its pointer from the paragraph's Lines
// itself. The box is touched only if its slot still holds this very line, as another may have
// taken the place.
void ReleaseLine(TLine* line) {
    if (line->Box != nullptr && line->BoxIndex >= 0 && line->BoxIndex < line->Box->Lines.Count() &&
        line->Box->Lines[line->BoxIndex] == line) {
        // Must run while the line is still in its slot and its Box is set. The slot is then
        // nulled, not removed, so the other lines keep their BoxIndex.
        NoteLineLeavesBox(*line);
        line->Box->Lines.Put(line->BoxIndex, nullptr);
    }
    line->Box = nullptr;
    line->BoxIndex = 0;
    // Swapping with an empty vector frees the memory, which clear() would keep for as long as the
    // pooled line lives.
    std::vector<Integer>().swap(line->Widths);
    std::vector<Integer>().swap(line->Positions);
    line->Par = nullptr;
    Pool().Return(line);
}

// Gives max when no zero byte comes earlier; bytes[max] is not read.
Integer BoundedStrLen(const Byte* bytes, Integer max) {
    Integer n = 0;
    while (n < max && bytes[n] != 0) ++n;
    return n;
}

// Reads n + 1 positions: 0, 7, 12 with n = 2 give the widths 7 and 5.
void PositionsToWidths(const Integer* positions, Integer* widths, Integer n) {
    for (Integer i = 0; i < n; ++i) widths[i] = positions[i + 1] - positions[i];
}

// The leader is the upper half of the third byte of the character's tag. Gives 0 when the offset
// is out of range, when plain text stands there or when the leader is not 1 to 4. The tag's code
// is not checked, so charIndex should be that of a tab.
char LaidOutTabLeader(const TPar& par, Integer charIndex) {
    const Byte* data = par.Content.Data();
    const Integer offset = par.StreamOffsetOfChar(charIndex);
    if (offset < 0 || offset + ContentTagSize > par.Content.Size() || data[offset] != 0) return 0;
    const Byte leader = static_cast<Byte>(data[offset + 2] >> 4);
    return leader == 1 ? '.' : leader == 2 ? '-' : leader == 3 || leader == 4 ? '_' : 0;
}

// The line must be in a box. The result is the corner of the box's content in root coordinates;
// the line's own Top and XOrigin are not in it.
POINT LineOrigin(const TLine& line) {
    POINT p{line.Box->PixelInsets.left, line.Box->PixelInsets.top};
    line.Box->OffsetToRoot(p);
    return p;
}

TDoc* TLine::Doc() const {
    if (Par == nullptr) return nullptr;
    return Par->Owner;
}

// i counts from the line's start but is checked against the paragraph only, so an index past
// CharCount reads the following line's characters. Outside the paragraph the answer is 0.
Byte TLine::CodeAt(Integer i) const {
    const Integer index = FirstChar + i;
    if (Par == nullptr || index < 0 || index >= Par->Codes.Size()) return 0;
    return Par->Codes.Data()[index];
}

// Judged by the content stream, not by the line's place in Lines, so it also works while the
// paragraph is still being laid out.
bool TLine::IsParLastLine() const {
    return Par != nullptr && StreamStart + StreamLength >= Par->Content.Size();
}

namespace {

// Spreads the room left on a line by the paragraph's alignment.
void Align(TLine& line) {
    // Changes Positions in place, which must hold CharCount + 1 entries. The final break and the
    // spaces before it do not count as text: with a width of 500 and text ending at 440, the room
    // is 60, so centring shifts by 30 and right alignment by 60.
    if (line.CharCount == 0) return;
    const Integer count = line.CharCount;
    Integer* p = line.Positions.data();
    Integer end = count;
    if (IsBreakCode(line.CodeAt(end - 1))) --end;
    while (end > 0 && line.CodeAt(end - 1) == ' ') --end;
    // A line wider than its width gets room 0 and stays where it is.
    const Integer room = std::max(0, qrv::TwipsToLayout(line.Width, line.Doc()) - p[end]);
    if (room == 0) return;
    Integer alignment = line.Par->Format[psAlignment];
    if ((line.Flags & lfHorizontalRule) != 0) {
        // A rule line follows the rule's own alignment.
        alignment = 0;
        const TContentStream stream(line.Par->Content.Data() + line.StreamStart, line.StreamLength);
        TContentItem item;
        for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
            if (!item.IsTag || item.Code != tcShape) continue;
            const TShape* shape = line.Doc() ? line.Doc()->Objects.FindAs<TShape>(item.Value) : nullptr;
            const Integer value = shape && shape->Props ? shape->Props->GetProp(spAlignHR) : 0;
            // The first shape on the line decides; a missing shape or a value outside 0 to 2
            // leaves the rule at the left.
            if (value >= 0 && value <= 2) alignment = value;
            break;
        }
    }
    switch (alignment) {
        case 1: {
            const Integer shift = static_cast<Integer>(static_cast<Cardinal>(room) >> 1);
            for (Integer i = 0; i <= count; ++i) p[i] += shift;
            break;
        }
        case 2:
            for (Integer i = 0; i <= count; ++i) p[i] += room;
            break;
        case 3: {
            // The last line of a justified paragraph keeps its natural spacing.
            if (line.IsParLastLine()) break;
            // Only spaces after the leading ones and after the last tab
            // stretch: text before a tab keeps its stop.
            Integer start = 0;
            while (start < end && line.CodeAt(start) == ' ') ++start;
            // Searches back from the end of the text, so the first tab met is the last one on the
            // line.
            for (Integer i = end - 1; i >= 0; --i) {
                if (line.CodeAt(i) == ccTab) {
                    start = std::max(start, i + 1);
                    break;
                }
            }
            Integer n = 0;
            for (Integer i = start; i <= end - 2; ++i) {
                if (line.CodeAt(i) == ' ') ++n;
            }
            if (n <= 0) break;
            const Integer lastWidth = p[count] - p[count - 1];
            const double step = static_cast<double>(room) / n;
            // Rounding the running total instead of each share makes the last shift equal the
            // room: 10 units over 3 spaces give shifts of 3, 7 and 10.
            Integer shift = 0;
            Integer met = 0;
            for (Integer k = start + 1; k < count; ++k) {
                // The test on met keeps the trailing spaces from stretching once the counted ones
                // are used up.
                if (line.CodeAt(k - 1) == ' ' && met < n) {
                    ++met;
                    shift = static_cast<Integer>(std::nearbyint(met * step));
                }
                p[k] += shift;
            }
            // The loop stops short of the last boundary, which is rebuilt here so that the last
            // character keeps its width.
            p[count] = p[count - 1] + lastWidth;
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Needs Par set and the line filled. Call it once per fill: Align moves Positions, and a second
// run would shift a centred line again.
void TLine::CalcHeight() {
    Align(*this);
    TDoc* doc = Doc();
    // The label shares the baseline of the first text line, so its larger ascent raises that line.
    // Zoomed measuring leaves it out, as the label's ascent is a layout value and the height is
    // thrown away there.
    if ((doc == nullptr || !doc->ZoomedMeasuring) && ShowsListLabel()) {
        const TLine* label = Par->LabelPar->Lines->Last();
        Ascent = std::max(Ascent, label->Ascent);
        TextAscent = std::max(TextAscent, label->TextAscent);
    }
    Integer h = qrv::LayoutToTwips(Ascent + Descent, doc);
    h = qrv::ApplyLineSpacing(*Par, h, qrv::LayoutToTwips(TextAscent + Descent, doc));
    h += GetSpaceBefore();
    // A line split into bands gets the space after on its last band, even when that line's content
    // does not end the paragraph.
    if (IsParLastLine() || (Flags & lfLastBand) != 0) h += Par->SpaceAfter;
    Height = h;
}

// A label line asks on behalf of the paragraph it labels: it takes the owner's line at its own
// LineIndex and the owner's space, so that label and text move down together.
Integer TLine::GetSpaceBefore() const {
    const TPar* par = Par;
    if (par == nullptr) return 0;
    if ((par->Flags & pfLabelPar) != 0) {
        if ((Flags & lfLabelSpaceBefore) == 0 || par->LabelOwner == nullptr) return 0;
        par = par->LabelOwner;
    }
    if (!par->Lines || LineIndex >= par->Lines->Count() || LineIndex < 0) return 0;
    const TLine* line = par->Lines->Get(LineIndex);
    // The forced flag comes before the break test, so it gives space even to a line starting with
    // a page break.
    if ((line->Flags & lfForcedSpaceBefore) != 0) return par->SpaceBefore;
    const Byte first = line->CodeAt(0);
    if (first == ccSectionBreak || first == ccColumnBreak || first == ccPageBreak) return 0;
    if (LineIndex == 0 || (line->Flags & lfFirstBand) != 0) return par->SpaceBefore;
    // When the first line is nothing but a column or page break, the text really begins on the
    // second line, which gets the space instead.
    if (LineIndex == 1) {
        const TLine* firstLine = par->Lines->Get(0);
        const Byte before = firstLine->CodeAt(0);
        if (firstLine->CharCount == 1 && (before == ccColumnBreak || before == ccPageBreak)) return par->SpaceBefore;
    }
    return 0;
}

// Tops and heights are rounded separately. With 15 twips to a pixel and rounding to the nearest,
// top 7 is at pixel 0 and height 307 makes 20, but the next top, 314, is at 21; the line then gets
// 21.
Integer TLine::GetPixelHeight() const {
    const TDoc* doc = Doc();
    auto pixels = [doc](Integer twips) { return doc != nullptr ? doc->TwipsToPixelsY(twips) : TwipsToPixels(twips); };
    Integer h = pixels(Height);
    if (Box != nullptr) {
        // Rounding must not leave a pixel row between this line and the
        // next one of the box (later segments of a band share its top).
        for (Integer i = BoxIndex + 1; i < Box->Lines.Count(); ++i) {
            const TLine* next = Box->Lines[i];
            // Null slots are those ReleaseLine emptied.
            if (next == nullptr || (next->Flags & (lfSegment | lfFirstSegment)) == lfSegment) continue;
            if (pixels(next->Top) - pixels(Top) > h) ++h;
            break;
        }
    }
    return std::max(h, 1);
}

// Rebuilds Widths and XOrigin for the current zoom unless ZoomKey shows they are up to date. The
// layout's line breaks and Positions stay; the line is measured again just to learn the natural
// character widths at the zoom. Positions must already be filled.
void TLine::UpdateZoomWidths() {
    TDoc* doc = Doc();
    if (doc == nullptr) return;
    const Integer zoom = std::max(doc->ZoomPercent, 1);
    const Integer hzoom = std::max(doc->LayoutZoom, 1);
    // Both zooms are packed into one number, so a change of either causes a new measurement.
    const Integer key = static_cast<Integer>((static_cast<Cardinal>(hzoom) << 16) | static_cast<Cardinal>(zoom));
    if (ZoomKey == key) return;

    // Fill the line again at the zoom into the module buffer, keeping every
    // field of the layout as it was.
    std::vector<Integer> layoutPositions;
    // Both vectors are moved out before the line is copied, so the copy is cheap. They must be
    // swapped back after the copy is restored, or the restore would leave them empty.
    layoutPositions.swap(Positions);
    std::vector<Integer> widths;
    widths.swap(Widths);
    const TLine saved = *this;
    std::vector<Integer>& buffer = RemeasureBuffer();
    Positions.swap(buffer);
    {
        TCharFormat& running = qrv::RunningCharFormat();
        const TCharFormat outer = running;
        doc->GetLineCharFormat(StartFormat, running);
        // The flag must stay set through CalcHeight, which reads it to leave out the list label.
        doc->ZoomedMeasuring = true;
        running[csSize] = ToLayoutUnitsX(running[csSize], doc);
        if (running[csKerning] > 0) running[csKerning] = ToLayoutUnitsX(running[csKerning], doc);
        TContentSpan span{Par->Content.Data() + StreamStart, saved.StreamLength};
        Fill(span, nullptr);
        // Run for its alignment: the measured widths then include justified spaces. The height it
        // sets is undone by the restore below.
        CalcHeight();
        running = outer;
    }
    doc->ZoomedMeasuring = false;
    // Taken before the restore, because at the zoom Fill may fit another number of characters than
    // the layout did.
    const Integer measuredCount = CharCount;
    std::vector<Integer> measured(static_cast<std::size_t>(std::max(measuredCount, 0)));
    if (measuredCount > 0) PositionsToWidths(Positions.data(), measured.data(), measuredCount);
    Positions.swap(buffer);
    *this = saved;
    Positions.swap(layoutPositions);
    Widths.swap(widths);

    const Integer* p = Positions.data();
    // XOrigin is in unzoomed pixels: position 30 with LayoutZoom 2400 and ZoomPercent 150 gives
    // 30. The 64-bit product keeps large positions from overflowing.
    XOrigin = static_cast<Integer>(static_cast<Int64>(p[0]) * hzoom / zoom / 16);
    if (static_cast<Integer>(Widths.size()) < CharCount) Widths.assign(static_cast<std::size_t>(CharCount), 0);
    // Each boundary is one of the two pixels around its zoomed layout place,
    // so that every character's advance is its zoomed layout advance
    // rounded down or up: the letters of a word keep even gaps and no error
    // accumulates. Of the two, the one nearer to the character's own zoomed
    // width is taken, else the nearer to the place. The line start and the
    // ends of tabs are the places rounded.
    Integer previous = 0;
    for (Integer i = 0; i <= CharCount; ++i) {
        const Int64 t = static_cast<Int64>(p[i]) * hzoom;
        // The pixel at or left of the place, also left of the line's start.
        const Int64 rest = ((t % 1600) + 1600) % 1600;
        // 1600 in t is one pixel. Position -1 at LayoutZoom 2400 gives t = -2400 and rest 800, so
        // low is -2; plain division would cut towards zero and give -1.
        const Integer low = static_cast<Integer>((t - rest) / 1600);
        // Exactly half a pixel goes to the lower one.
        Integer h = rest > 800 ? low + 1 : low;
        if (i > 0 && CodeAt(i - 1) != ccTab && rest != 0) {
            const Int64 advance = t - static_cast<Int64>(p[i - 1]) * hzoom;
            // True when the advance from the previous boundary is less than one pixel away from
            // the exact one.
            auto even = [&](Integer boundary) {
                const Int64 w = static_cast<Int64>(boundary - previous) * 1600;
                return w > advance - 1600 && w < advance + 1600;
            };
            const Integer other = h == low ? low + 1 : low;
            if (!even(h)) {
                h = other;
            } else if (even(other) && i - 1 < measuredCount) {
                // At LayoutZoom 2400, position 5 lies at 7.5 pixels, so h is 7 and other 8. Both
                // are even; a measured width of 8 picks 8. Position 10 then lies at exactly 15,
                // and the second character gets 7.
                const Integer m = measured[static_cast<std::size_t>(i - 1)];
                if (std::abs(other - previous - m) < std::abs(h - previous - m)) h = other;
            }
        }
        // Widths are differences of the chosen boundaries, so adding them up leads back to a
        // boundary without rounding drift.
        if (i > 0) Widths[static_cast<std::size_t>(i - 1)] = h - previous;
        previous = h;
    }
    // Set last, since restoring the saved line also brought back the old key.
    ZoomKey = key;
}

// Adds zoomed widths and scales the sum back to unzoomed pixels, the unit of XOrigin: at 200
// percent, 30 zoomed pixels count as 15. n is clamped, so a value past the end gives the line's
// right edge.
Integer TLine::GetCharX(Integer n) {
    UpdateZoomWidths();
    const TDoc* doc = Doc();
    const Integer zoom = doc != nullptr ? std::max(doc->ZoomPercent, 1) : 100;
    Integer s = 0;
    n = std::clamp(n, 0, std::min(CharCount, static_cast<Integer>(Widths.size())));
    for (Integer i = 0; i < n; ++i) s += Widths[static_cast<std::size_t>(i)];
    if (zoom == 100) return XOrigin + s;
    const Int64 scaled = static_cast<Int64>(s) * 100;
    return XOrigin + static_cast<Integer>(scaled / zoom) + (scaled % zoom >= 50 ? 1 : 0);
}

// Gives the boundary nearest to x, in GetCharX's unit. With edges at 0 and 10, x = 4 gives 0 and x
// = 5 gives 1, as a tie goes right. On the paragraph's last line the answer stays before the final
// character, the paragraph's end mark.
Integer TLine::CharIndexAtX(Integer x) {
    const Integer limit = IsParLastLine() && CharCount > 0 ? CharCount - 1 : CharCount;
    for (Integer k = 0; k <= CharCount; ++k) {
        const Integer edge = GetCharX(k);
        if (edge < x) continue;
        if (k > 0 && x - GetCharX(k - 1) < edge - x) return std::min(k - 1, limit);
        return std::min(k, limit);
    }
    return limit;
}

// Column breaks count too, and so does a page break just before the last character. A section
// break counts unless the new section is continuous.
bool TLine::EndsWithPageBreak() const {
    if (CharCount == 0) return false;
    const Byte last = CodeAt(CharCount - 1);
    if (last == ccColumnBreak || last == ccPageBreak) return true;
    if (CharCount > 1 && CodeAt(CharCount - 2) == ccPageBreak) return true;
    if (last == ccSectionBreak) {
        const TDocObject* object = Par->GetSectionBreak();
        const auto* section = object != nullptr && object->ObjectKind() == TDocObjectKind::Section
                                  ? static_cast<const TSection*>(object)
                                  : nullptr;
        return section != nullptr && section->Format.BreakKind != sbContinuous;
    }
    return false;
}

bool TLine::IsOnlyPageBreak() const { return CharCount == 1 && EndsWithPageBreak(); }

// Unlike EndsWithPageBreak, this accepts a line break and ignores a section break that ends the
// line.
bool TLine::EndsWithBreak() const {
    if (CharCount == 0) return false;
    const Byte last = CodeAt(CharCount - 1);
    if (last == ccColumnBreak || last == ccLineBreak || last == ccPageBreak) return true;
    return CharCount > 1 && CodeAt(CharCount - 2) == ccPageBreak;
}

// Lines holding just breaks may come before it; a line that is itself a lone column or page break
// is not the first text line.
bool TLine::IsFirstTextLine() const {
    if (Par == nullptr || !Par->OnlyBreaksBefore(FirstChar)) return false;
    if (CharCount <= 1) {
        const Byte c = CodeAt(0);
        if (c == ccColumnBreak || c == ccPageBreak) return false;
    }
    return true;
}

// Also makes sure that the label has a laid-out line, which CalcHeight relies on when it takes the
// label's last one.
bool TLine::ShowsListLabel() const {
    if (Par == nullptr || Par->LabelPar == nullptr) return false;
    const TPar* label = Par->LabelPar;
    if (label->Codes.Size() < 1 || !label->Lines || label->Lines->Count() == 0) return false;
    return IsFirstTextLine();
}

// Pieces of one row stand next to each other in Lines with equal Row values. LineIndex must be up
// to date.
TLine* TLine::GetRowFirst() const {
    Integer i = LineIndex;
    while (i > 0 && Par->Lines->Get(i - 1)->Row == Row) --i;
    return Par->Lines->Get(i);
}

TLine* TLine::GetRowLast() const {
    Integer i = LineIndex;
    const Integer last = Par->Lines->Count() - 1;
    while (i < last && Par->Lines->Get(i + 1)->Row == Row) ++i;
    return Par->Lines->Get(i);
}

bool TLine::HoldsSelectedShape() const {
    const TDoc* doc = Doc();
    if (doc == nullptr || doc->Selection == nullptr || !doc->IsSingleShapeSelected()) return false;
    const TDocRange& range = *doc->Selection->GetItem(0);
    return range.Start.Par == Par->Index && range.Start.Offset >= FirstChar &&
           range.Start.Offset < FirstChar + CharCount;
}

// Gives the indexes, both inclusive, of the selection's ranges that overlap this line, or -1 for
// both. The binary search needs the ranges in document order. It finds any range touching the
// paragraph, and as several can, the neighbours on both sides are then checked.
bool TLine::FindSelectionRanges(Integer& first, Integer& last) const {
    const TDoc* doc = Doc();
    first = last = -1;
    if (doc == nullptr || doc->Selection == nullptr || Par == nullptr) return false;
    const TCompoundFragment& selection = *doc->Selection;
    const Integer par = Par->Index;
    Integer low = 0, high = selection.GetCount() - 1, found = -1;
    while (low <= high) {
        const Integer middle = (low + high) / 2;
        const TDocRange& r = *selection.GetItem(middle);
        if (r.End.Par < par) low = middle + 1;
        else if (r.Start.Par > par) high = middle - 1;
        else {
            found = middle;
            break;
        }
    }
    if (found < 0) return false;
    TDocRange mine;
    MakeDocRange(par, FirstChar, par, FirstChar + CharCount, mine);
    auto meets = [&](Integer i) {
        TDocRange common;
        return IntersectDocRanges(&common, *selection.GetItem(i), mine) && !IsDocRangeEmpty(common);
    };
    // Going down, first keeps moving while last stays at the highest match.
    for (Integer i = found; i >= 0 && selection.GetItem(i)->End.Par >= par; --i) {
        if (!meets(i)) continue;
        first = i;
        if (last < 0) last = i;
    }
    const bool foundBelow = first >= 0;
    for (Integer i = found + 1; i < selection.GetCount(); ++i) {
        // After a match below, the first range that misses the line ends the run. Without one,
        // ranges earlier in the paragraph may still lie before the line, so the search goes on
        // until a range starts in a later paragraph.
        if (foundBelow ? !meets(i) : selection.GetItem(i)->Start.Par > par) break;
        if (!meets(i)) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first >= 0;
}

// Walks the line's part of the stream, passing over text up to the next zero byte and over tags by
// their fixed size. Notes are added in the order of their references.
void TLine::CollectNoteRanges(Byte noteKind, TCompoundFragment& fragment) const {
    TDoc* doc = Doc();
    if (doc == nullptr) return;
    const Byte* data = Par->Content.Data() + StreamStart;
    Integer p = 0;
    while (p < StreamLength) {
        if (data[p] != 0) {
            p += std::max<Integer>(1, BoundedStrLen(data + p, StreamLength - p));
            continue;
        }
        // A tag cut off by the end of the line's stream ends the walk before its handle is read.
        if (p + ContentTagSize > StreamLength) break;
        if (data[p + 1] == tcCloseObject) {
            LongWord handle;
            std::memcpy(&handle, data + p + 3, sizeof handle);
            TField* field = doc->Objects.FindAs<TField>(handle);
            if (field != nullptr && field->Kind == fkNoteReference && field->Note != nullptr &&
                field->Note->NoteKind == noteKind) {
                const TDocRange range = doc->GetFieldRange(field->Note);
                if (fragment.IsEmpty()) {
                    fragment.SetCount(1);
                    *fragment.GetItem(0) = range;
                } else if (range.Start.Par == fragment.GetLast()->End.Par + 1) {
                    fragment.GetLast()->End = range.End;
                } else {
                    fragment.InsertItem(fragment.GetCount(), range);
                }
            }
        }
        p += ContentTagSize;
    }
}
