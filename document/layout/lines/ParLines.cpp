// The paragraph side of line breaking: rebuilding a paragraph's lines from
// a given line on, the flow of lines around the rectangles of floating
// shapes (bands of segments), and the queries that map characters to
// lines.

#include <algorithm>
#include <cstring>
#include <limits>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldResults.h"
#include "foundation/graphics/DrawUtils.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"

namespace {

bool IsDraftView(const TDoc* doc) {
    return doc != nullptr && (doc->ViewMode == vmDraft || doc->ViewMode == vmDraftWrapped);
}

// The row's lines share one set of height metrics.
void UnifyRowMetrics(TLineList& lines, Integer first, Integer last) {
    // Works on the band from first to last, both included. Segments with ascents 10 and 14 and
    // descents 4 and 3 all end up with 14 and 4, so they share a baseline. Heights are not touched
    // here; CalcHeight has to run afterwards to pick the new values up.
    Integer ascent = 0, descent = 0, textAscent = 0;
    for (Integer i = first; i <= last; ++i) {
        ascent = std::max(ascent, lines[i]->Ascent);
        descent = std::max(descent, lines[i]->Descent);
        textAscent = std::max(textAscent, lines[i]->TextAscent);
    }
    for (Integer i = first; i <= last; ++i) {
        lines[i]->Ascent = ascent;
        lines[i]->Descent = descent;
        lines[i]->TextAscent = textAscent;
    }
}

// The first y at or below the row where a segment of the minimum width
// fits, and its x; false when no exclusion is left below to search past.
bool FindNextBandTop(const TWrapContext& wrap, Integer startX, Integer& y, Integer& x) {
    // The search starts at the nearest exclusion bottom below the current row, because a row that
    // is blocked now stays blocked until some exclusion ends. Exclusions that end at or above
    // wrap.Y play no part in this choice.
    Integer candidate = std::numeric_limits<Integer>::max();
    for (const RECT& r : wrap.Exclusions) {
        if (r.bottom > wrap.Y) candidate = std::min(candidate, static_cast<Integer>(r.bottom));
    }
    if (candidate == std::numeric_limits<Integer>::max()) return false;
    // A row that has no height yet is probed one unit high, so that the probe is not an empty
    // rectangle.
    const Integer height = std::max(wrap.RowHeight, 1);
    for (;;) {
        Integer probeX = startX;
        Integer nearest = std::numeric_limits<Integer>::max();
        // Slides the probe right past whatever it hits and rescans the whole list after a hit,
        // since an exclusion earlier in the list may lie at the new x. Meanwhile nearest keeps the
        // shortest way down to the bottom of an exclusion that was hit.
        for (bool moved = true; moved;) {
            moved = false;
            const RECT probe{probeX, candidate, probeX + wrap.MinimumWidth, candidate + height};
            for (const RECT& r : wrap.Exclusions) {
                if (!RectsOverlap(probe, r)) continue;
                probeX = r.right;
                nearest = std::min(nearest, static_cast<Integer>(r.bottom) - candidate);
                moved = true;
            }
        }
        // The slot has to end within the right edge. With bottoms at 50 and 80 and the second
        // exclusion as wide as the column, the probe at 50 is pushed out, nearest is 30, and the
        // next probe at 80 succeeds if nothing else is in the way.
        if (probeX + wrap.MinimumWidth <= wrap.Right) {
            y = candidate;
            x = probeX;
            return true;
        }
        // When nothing was hit the free row itself is too narrow, and going lower cannot help.
        // Otherwise nearest must be positive, so candidate grows on every pass and the loop comes
        // to an end.
        if (nearest == std::numeric_limits<Integer>::max() || nearest <= 0) return false;
        candidate += nearest;
    }
}

}  // namespace

// Gives the indent in pixels of the line that starts at charIndex. A line preceded by nothing but
// breaks still counts as a first line. With a left indent of 720 and a first indent of -360 the
// first line starts at 360 twips and later ones at 720.
Integer TPar::GetLineIndent(Integer charIndex) const {
    const Integer left = Format[psLeftIndent];
    const Integer first = Format[psFirstIndent];
    Integer twips = left;
    if (charIndex == 0 || OnlyBreaksBefore(charIndex)) twips += first;
    if (IsDraftView(Owner) && (Flags & pfLabelPar) == 0) {
        // Draft view moves the whole paragraph right by its most negative indent, so that no line
        // starts left of zero. Left -200 and first -300 give -500 as the smaller one: the first
        // line lands at 0 and the others at 300. Label paragraphs keep their indents.
        const Integer smaller = std::min(left, left + first);
        if (smaller < 0) twips -= smaller;
    }
    return TwipsToPixels(ToLayoutUnitsY(twips, Owner));
}

bool TPar::FirstLineInBox() const { return Lines && Lines->Count() > 0 && IsLinePlaced(Lines->First()); }

// Rebuilds the lines from fromLine to the end of the content and leaves the earlier ones alone.
// Without wrap the lines simply follow each other at the given width; with it they are placed from
// wrap->Y downwards in bands around the exclusions, and wrap->X, Y, RowHeight and Segments are
// used as working state.
void TPar::BreakLines(Integer fromLine, Integer width, TWrapContext* wrap) {
    TDoc* doc = Owner;
    // The list label is laid out first: its lines place and size this
    // paragraph's first line.
    if (LabelPar != nullptr && LabelPar->LabelLinesDue != lldNone && doc != nullptr) doc->LayOutListLabel(*LabelPar);
    // Cleared here and set again below, either when a row finds no room or when a line with an
    // explicit top overlaps an exclusion.
    Flags &= static_cast<Word>(~pfWrapsAroundShapes);
    // The running format is shared state that Fill works with, not a local copy. Breaking the
    // label's lines uses it too, which is why the label has to be finished before this paragraph
    // sets its own start values.
    TCharFormat& running = qrv::RunningCharFormat();
    TContentSpan span{Content.Data(), Content.Size()};
    if (!Lines) Lines = std::make_unique<TLineList>();
    // An index past the end falls back to the last line, so 9 with four lines becomes 3, and a
    // paragraph without lines starts at 0.
    fromLine = std::clamp(fromLine, 0, std::max(Lines->Count() - 1, 0));
    if (fromLine > 0 && doc != nullptr) {
        // Resuming needs the character format and stream offset saved in the old line, so both are
        // read before that line is released below. Without a document the saved format cannot be
        // looked up, and the paragraph is broken from its start.
        const TLine* from = Lines->Get(fromLine);
        doc->GetLineCharFormat(from->StartFormat, running);
        span.Ptr += from->StreamStart;
        span.Left -= from->StreamStart;
    } else {
        fromLine = 0;
        running = DefaultCharFormat;
    }
    if (TabManager != nullptr) TabManager->PrepareTabs(Format, Owner ? Owner->DefaultTabInterval : 0);
    running[csSize] = ToLayoutUnitsX(running[csSize], nullptr);
    if (running[csKerning] > 0) running[csKerning] = ToLayoutUnitsX(running[csKerning], nullptr);
    // Lines go from the end, so the indexes of the kept ones do not change.
    while (Lines->Count() > fromLine) {
        ReleaseLine(Lines->Last());
        Lines->Delete(Lines->Count() - 1);
    }

    // Appends a fresh line and records the running format before Fill moves it on. That saved
    // format is what a later call with fromLine at this line resumes from, so a line must be taken
    // before it is filled.
    auto takeLine = [&](Integer lineWidth) {
        TLine* line = AcquireLine(this);
        if (doc != nullptr) line->StartFormat = doc->FindOrAddCharFormat(running);
        line->Width = lineWidth;
        line->LineIndex = Lines->Count();
        Lines->Add(line);
        return line;
    };

    if (wrap == nullptr) {
        // The loop ends when Fill has used up the span; without bands a line's row is the same as
        // its index.
        while (span.Left > 0) {
            TLine* line = takeLine(width);
            line->Row = line->LineIndex;
            line->Fill(span, nullptr);
            line->CalcHeight();
        }
        return;
    }

    // Segments get their heights once their bands and flags are known.
    std::vector<TLine*> segments;
    // Row numbering continues from the last kept line. Once plain is true it stays true for the
    // rest of the call, explicitNext marks the next full-width line as needing its own top, and
    // xPlaced says that FindNextBandTop has already chosen wrap->X.
    Integer previousRow = fromLine > 0 ? Lines->Get(fromLine - 1)->Row : -1;
    bool plain = false;
    bool explicitNext = false;
    bool xPlaced = false;
    while (span.Left > 0) {
        if (!plain) {
            // As soon as no exclusion reaches below wrap->Y, the remaining text can run at full
            // width without further checks.
            plain = std::none_of(wrap->Exclusions.begin(), wrap->Exclusions.end(),
                                 [&](const RECT& r) { return r.bottom > wrap->Y; });
            explicitNext = plain;
        }
        if (plain) {
            TLine* line = takeLine(width);
            line->Row = ++previousRow;
            // Only the first full-width line after the bands is pinned to wrap->Y. The ones after
            // it carry no explicit top, and wrap->Y is not moved for them.
            if (explicitNext) {
                line->Flags |= lfExplicitTop;
                line->Top = wrap->Y;
                explicitNext = false;
            }
            line->Fill(span, nullptr);
            line->CalcHeight();
            continue;
        }
        wrap->Segments.clear();
        wrap->RowHeight = 0;
        const Integer nextChar = Lines->Count() > 0 ? Lines->Last()->FirstChar + Lines->Last()->CharCount : 0;
        const Integer rowStartX = FromLayoutUnitsY(PixelsToTwips(GetLineIndent(nextChar)), doc);
        if (!xPlaced) {
            // Moves the row's start out of exclusions that cover its top left point, repeating
            // because one may end inside another: a start of 0 with exclusions 0 to 100 and 100 to
            // 150 ends at 150.
            Integer x = rowStartX;
            for (bool moved = true; moved;) {
                moved = false;
                for (const RECT& r : wrap->Exclusions) {
                    if (x >= r.left && x < r.right && wrap->Y >= r.top && wrap->Y < r.bottom) {
                        x = r.right;
                        moved = true;
                    }
                }
            }
            wrap->X = x;
        }
        xPlaced = false;
        const Integer firstIndex = Lines->Count();
        // One band: each pass takes a line for the next free stretch and relies on Fill to move
        // wrap->X past it. The width given here is provisional, as the real right edge depends on
        // the finished band height.
        while (span.Left > 0 && wrap->X < wrap->Right) {
            const Integer segmentX = wrap->X;
            TLine* line = takeLine(wrap->Right);
            line->Top = wrap->Y;
            line->Flags |= lfSegment | lfExplicitTop;
            // The first segment opens a new row and the others join it. When an empty segment was
            // dropped, the next line takes over its index and so counts as the first one again.
            const bool first = Lines->Count() - 1 == firstIndex;
            if (first) line->Flags |= lfFirstSegment;
            line->Row = first ? previousRow + 1 : previousRow;
            if (first && line->LineIndex == 0) line->Row = 0;
            if (explicitNext) explicitNext = false;
            // Segments runs parallel to the lines of the band: entry i - firstIndex belongs to
            // line i. An empty line therefore has to give back its entry together with its place
            // in Lines.
            wrap->Segments.push_back(RECT{segmentX, wrap->Y, segmentX, wrap->Y});
            line->Fill(span, wrap);
            if (line->CharCount == 0) {
                Lines->Delete(Lines->Count() - 1);
                ReleaseLine(line);
                wrap->Segments.pop_back();
            } else {
                previousRow = line->Row;
            }
            // A segment that moved nothing ends the band.
            if (wrap->X <= segmentX) wrap->X = wrap->Right;
        }
        const Integer lastIndex = Lines->Count() - 1;
        // Nothing fitted at this height. The next pass either starts at the place found lower
        // down, with xPlaced keeping that x from being recomputed, or goes on at full width under
        // the lowest exclusion.
        if (lastIndex < firstIndex) {
            Flags |= pfWrapsAroundShapes;
            explicitNext = true;
            Integer y = 0, x = 0;
            if (!FindNextBandTop(*wrap, rowStartX, y, x)) {
                // Nothing left to pass below: the rest goes full width.
                plain = true;
                for (const RECT& r : wrap->Exclusions) wrap->Y = std::max(wrap->Y, static_cast<Integer>(r.bottom));
                continue;
            }
            wrap->Y = y;
            wrap->X = x;
            xPlaced = true;
            continue;
        }
        const Integer bottom = wrap->Y + wrap->RowHeight;
        for (Integer i = firstIndex; i <= lastIndex; ++i) {
            TLine* line = Lines->Get(i);
            // A segment ends at the nearest exclusion to its right that touches the band anywhere
            // over its height. A segment starting at 0 with the edge at 500 and an exclusion
            // starting at 200 gets 200. Width holds this right edge, not a distance from the
            // segment's start.
            const RECT wide{wrap->Segments[static_cast<std::size_t>(i - firstIndex)].left, wrap->Y, wrap->Right,
                            bottom};
            Integer right = wrap->Right;
            for (const RECT& r : wrap->Exclusions) {
                if (RectsOverlap(wide, r) && r.left >= wide.left) right = std::min(right, static_cast<Integer>(r.left));
            }
            line->Width = right;
            segments.push_back(line);
        }
        UnifyRowMetrics(*Lines, firstIndex, lastIndex);
        wrap->Y = bottom;
    }
    wrap->Segments.clear();

    const Integer count = Lines->Count();
    // The first-band flag is set only when the paragraph was rebuilt from its first line;
    // otherwise that band lies among the kept lines and is left as it was.
    if (count > fromLine && (Lines->Get(fromLine)->Flags & lfSegment) != 0 && fromLine == 0) {
        const Integer row = Lines->Get(0)->Row;
        for (Integer i = 0; i < count && Lines->Get(i)->Row == row && (Lines->Get(i)->Flags & lfSegment); ++i) {
            Lines->Get(i)->Flags |= lfFirstBand;
        }
    }
    if (count > 0 && (Lines->Last()->Flags & lfSegment) != 0) {
        const Integer row = Lines->Last()->Row;
        for (Integer i = count - 1; i >= fromLine && Lines->Get(i)->Row == row; --i) Lines->Get(i)->Flags |= lfLastBand;
    }
    for (TLine* line : segments) line->CalcHeight();
    for (Integer i = fromLine; i < count; ++i) {
        const TLine* line = Lines->Get(i);
        if ((line->Flags & lfExplicitTop) == 0) continue;
        // The check covers the full width from 0, so a line counts as wrapped even where the shape
        // stands beside its text.
        const RECT r{0, line->Top, wrap->Right, line->Top + line->Height};
        for (const RECT& e : wrap->Exclusions) {
            if (RectsOverlap(r, e)) Flags |= pfWrapsAroundShapes;
        }
    }
}

Integer TPar::FindLineOfChar(Integer charIndex, Integer minLine, bool preferPrevious) const {
    if (!Lines || Lines->Count() == 0) return 0;
    Integer low = 0;
    Integer high = Lines->Count() - 1;
    Integer middle = 0;
    while (low <= high) {
        middle = (low + high) / 2;
        const TLine* line = Lines->Get(middle);
        if (charIndex < line->FirstChar) {
            high = middle - 1;
        } else if (charIndex >= line->FirstChar + line->CharCount) {
            low = middle + 1;
        } else {
            if (middle > minLine && middle > 0 && charIndex == line->FirstChar &&
                (preferPrevious || !Lines->Get(middle - 1)->EndsWithBreak())) {
                return middle - 1;
            }
            return middle;
        }
    }
    return middle;
}

namespace {

// The marked objects the paragraph's stream opens from byte offset at on,
// in order.
template <class Visit>
void ForEachOpenedObject(const TPar& par, Integer at, Visit visit) {
    // A nonzero byte is a character and a zero byte opens a tag of ContentTagSize bytes, with its
    // kind in the second byte and the object handle from the fourth. The offset must therefore
    // stand at the start of a character or tag, and the paragraph must have an owner.
    const Byte* data = par.Content.Data();
    const Integer size = par.Content.Size();
    while (at < size) {
        if (data[at] != 0) {
            ++at;
            continue;
        }
        if (at + ContentTagSize > size) break;
        if (data[at + 1] == tcOpenObject) {
            LongWord handle;
            // The handle can sit at an unaligned address, hence the copy instead of a cast.
            std::memcpy(&handle, data + at + 3, sizeof handle);
            if (TField* field = par.Owner->Objects.FindAs<TField>(handle)) visit(field);
        }
        at += ContentTagSize;
    }
}

}  // namespace

// The two numbers are what the first footnote and endnote mark from lineIndex on should get. A
// line index of 0 or out of range renumbers the whole paragraph. The result tells whether a mark
// of a field with a note changed.
bool TPar::RenumberNoteMarks(Integer lineIndex, Integer footnoteNumber, Integer endnoteNumber) {
    if (!Owner) return false;
    Integer at = 0;
    if (Lines && lineIndex > 0 && lineIndex < Lines->Count()) {
        at = Lines->Get(lineIndex)->StreamStart;
        // Markers and attribute tags right before the line belong to its
        // first character.
        const Byte* data = Content.Data();
        while (at >= ContentTagSize && data[at - ContentTagSize] == 0 &&
               (data[at - ContentTagSize + 1] <= tcLastAttribute || data[at - ContentTagSize + 1] == tcOpenObject ||
                data[at - ContentTagSize + 1] == tcCloseObject))
            at -= ContentTagSize;
    }
    bool changed = false;
    const TSection* section = Owner->GetSectionOfPar(Index);
    ForEachOpenedObject(*this, at, [&](TField* field) {
        // Marks that are not numbered automatically are passed over and use up no number.
        if (field->Kind != fkNoteReference || !(field->Flags & ffAutoNumbered)) return;
        const bool endnote = field->Note && field->Note->NoteKind == nkEndnote;
        Integer& counter = endnote ? endnoteNumber : footnoteNumber;
        if (UpdateNoteMark(field, section, counter) && field->Note) {
            // The note's own mark shows the new number too.
            const TDocRange text = Owner->GetFieldRange(field->Note);
            // The note's paragraphs lose their lines so that they are broken again with the new
            // mark.
            for (Integer p = text.Start.Par; p <= text.End.Par && p < Owner->ParCount(); ++p)
                Owner->Par(p)->ResetLines(false);
            changed = true;
        }
        // The counter moves on even when the mark was already right, as the following marks depend
        // on it.
        ++counter;
    });
    return changed;
}

// Copies the mark text of the reference to the own marks in a note's paragraph, found through the
// note text field around the paragraph's start. True means that the paragraph's content now looks
// different; its lines are not reset here.
bool TPar::SyncNoteOwnMarks() {
    if (!Owner) return false;
    TDocPosition start;
    MakeDocPosition(Index, 0, start);
    const TField* note = Owner->FindInnermostField(start, nullptr, nullptr, AnyFieldType, fkNoteText);
    const TField* reference = note ? note->Reference : nullptr;
    if (!reference || !(reference->Flags & ffAutoNumbered)) return false;
    bool changed = false;
    ForEachOpenedObject(*this, 0, [&](TField* field) {
        if (field->Kind != fkNoteOwnMark || field->MarkText == reference->MarkText) return;
        field->MarkText = reference->MarkText;
        changed = true;
    });
    return changed;
}

void TDoc::LayOutListLabel(TPar& label) {
    const Byte due = label.LabelLinesDue;
    if (due == lldNone) return;
    // Cleared before breaking, so that the next BreakLines of the list paragraph does not lay the
    // label out again.
    label.LabelLinesDue = lldNone;
    // The huge width keeps wrapping from splitting the label.
    label.BreakLines(0, 0x7FFFFFFF, nullptr);
    if (due != lldLines && label.GetLineCount() > 0) ShiftAlignedLabel(label, label.LabelAlignment, due == lldShiftedTab);
}

// Alignment 1 centres the label on its place and the other values reaching this point move it left
// by its full width. The label must already have its lines. A label 160 wide is shifted by 80 or
// by 160.
void TDoc::ShiftAlignedLabel(TPar& label, Byte alignment, bool tab) {
    TLine* line = label.Lines->First();
    // The label's characters up to the follower: a tab stays out, a space
    // counts.
    const Integer chars = std::min<Integer>(line->CharCount, label.Codes.Size() - (tab ? 1 : 0));
    Integer shift = line->Positions[std::size_t(chars)] - line->Positions[0];
    if (alignment == 1) shift /= 2;
    label.LabelShift = shift;
    if (!tab) {
        // Positions has one entry more than there are characters, the end of the last one, and
        // that moves too.
        for (Integer i = 0; i <= line->CharCount; ++i) line->Positions[std::size_t(i)] -= shift;
        return;
    }
    // The tab keeps the width it has from the shifted place: measured alone.
    TMemory content;
    // The label's content is set aside while a lone tab is laid out in its place. Content, codes
    // and the first indent all have to be put back before the label is broken again.
    content.Assign(label.Content);
    TMemory codes;
    codes.Assign(label.Codes);
    const Integer firstIndent = label.Format[psFirstIndent];
    label.Content.Clear();
    label.Codes.Clear();
    AppendContentTag(label.Content, tcSpecialChar, ccTab);
    label.Codes.AppendByte(ccTab);
    // A centred label ends half its width past the indent, so the tab is measured from there. With
    // a width of 160 the centred label runs from -80 to 80 and the tab starts at 80; a fully
    // shifted one ends at 0, which is the plain indent.
    if (alignment == 1) label.Format[psFirstIndent] += PixelsToTwips(SixteenthsToPixels(shift));
    label.ResetLines();
    label.BreakLines(0, 0x7FFFFFFF, nullptr);
    const TLine* alone = label.Lines->First();
    const Integer tabWidth = alone->Positions[1] - alone->Positions[0];
    label.Format[psFirstIndent] = firstIndent;
    label.Content.Assign(content);
    label.Codes.Assign(codes);
    label.ResetLines();
    label.BreakLines(0, 0x7FFFFFFF, nullptr);
    // ResetLines has dropped the earlier lines, so the pointer is fetched again. The last position
    // is then rebuilt from the tab's start plus its measured width instead of being shifted with
    // the rest.
    line = label.Lines->First();
    for (Integer i = 0; i < line->CharCount; ++i) line->Positions[std::size_t(i)] -= shift;
    if (line->CharCount > 0) {
        line->Positions[std::size_t(line->CharCount)] = line->Positions[std::size_t(line->CharCount - 1)] + tabWidth;
    }
}
