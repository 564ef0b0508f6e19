// Formatting operations of TDoc: page settings, paragraph and character
// formats, stepping attributes and indents, tabs, re-applying style
// formats and shrinking the text by one page. Each records its changes as
// sub-operations of the operation the dispatcher opened.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/formatting/ChangePageParamsOperation.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/formatting/FormatFontOperation.h"
#include "document/model/formatting/FormatParsOperation.h"
#include "document/model/formatting/FormatTabsOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/PageParams.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/res/Resources.h"

namespace {

// Spacing steps and their limits.
constexpr Integer SpaceStep = 60;
// This is the spacing a paragraph gets when more space is asked for while its spacing is
// automatic. An automatic value cannot be counted up from, so the step jumps to this fixed one.
constexpr Integer SteppedAutoSpace = 340;
// Size steps that go to the next standard size.
constexpr Integer NextStandardSize = 2000;

// UndefinedAttr in a slot means "leave this attribute alone". Zero is a real value, so code that
// switches an attribute off has to write 0 and not UndefinedAttr.
bool Given(Integer value) { return value != UndefinedAttr; }

// A copy of the first nine-level list of the built-in gallery whose levels
// are all bullets (bullets set) or all numbered; nullptr when there is none.
std::unique_ptr<TAutoList> LoadGalleryList(bool bullets) {
    TResourceData data;
    // The upper bound on the size keeps the narrowing to Cardinal below from cutting the length
    // short.
    if (!FindProgramResource("LSTGAL", "LSTGAL", data) || data.Data == nullptr || data.Size == 0 ||
        data.Size > 0xFFFFFFFFu)
        return nullptr;
    TDoc scratch(true);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = data.Data;
    opening.DataSize = static_cast<Cardinal>(data.Size);
    if (!scratch.Load(opening)) return nullptr;
    for (Integer i = 0; i < scratch.Lists.Count(); ++i) {
        const TAutoList* list = scratch.Lists.Get(i);
        // Lists with a single level are passed over, because the caller needs deeper levels to
        // move a paragraph into.
        if (list->SingleLevel) continue;
        bool all = true;
        // The loop stops at the first level of the wrong kind, so a list that mixes bullets and
        // numbers matches neither request.
        for (Integer level = 0; level < ListLevelCount && all; ++level) all = list->IsLevelBullet(level) == bullets;
        if (!all) continue;
        // The list found belongs to the scratch document, which is destroyed on return, so the
        // caller gets its own copy.
        auto copy = std::make_unique<TAutoList>();
        copy->Assign(*list);
        return copy;
    }
    return nullptr;
}

// The target of an operation: the range when given, else the fragment,
// normalised.
void TakeTarget(TCompoundFragment& out, const TCompoundFragment* fragment, const TDocRange* range) {
    // A range wins when both pointers are given. With neither, the fragment keeps what it held and
    // is only normalised, so callers check it for being empty afterwards.
    if (range) out.SetSingleRange(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
    else if (fragment) out.Assign(*fragment);
    out.Normalize();
}

// The ranges are copied out so that callers loop over their own list while the operations they run
// change the document.
std::vector<TDocRange> RangesOf(const TCompoundFragment& fragment) {
    return std::vector<TDocRange>(fragment.GetItem(0), fragment.GetItem(0) + fragment.GetCount());
}

Integer ParLength(const TDoc& doc, Integer index) { return doc.Par(index)->Codes.Size(); }

// Only the first code is looked at, and an empty paragraph counts as no row end.
bool IsOnlyRowEnd(const TPar* par) { return par->Codes.Size() > 0 && par->Codes.Data()[0] == ccRowEnd; }

void WholeParRange(const TDoc& doc, Integer first, Integer last, TDocRange& out) {
    MakeDocRange(first, 0, last, ParLength(doc, last), out);
}

// Leaves the current selection and caret with the post actions of the operation. Callers do this
// last, after their changes are recorded.
void NoteReselect(TDoc& doc) {
    TPostActions& notes = doc.GetPostActions();
    notes.Selection->Assign(*doc.Selection);
    notes.CaretTarget = doc.Caret;
}

// The value after one step of a character attribute, clamped.
Integer StepValue(Integer slot, Integer v, Integer step) {
    // Starting from v means a size with no smaller or larger standard neighbour stays as it is,
    // apart from the clamp.
    Integer result = v;
    if (slot == csSize) {
        if (step == -NextStandardSize) {
            // There is no break here: the last size below v wins, which is the nearest one only if
            // the list is in ascending order. With sizes 20, 24 and 28 and v = 26 the result is
            // 24.
            for (Integer size : GetOptionsHolder().FontSizeList())
                if (size < v) result = size;
        } else if (step == NextStandardSize) {
            // Going up, the first larger size is the nearest, again relying on ascending order.
            for (Integer size : GetOptionsHolder().FontSizeList())
                if (size > v) {
                    result = size;
                    break;
                }
        } else if (step > -NextStandardSize && step < NextStandardSize) {
            result = v + step;
        } else {
            // Steps beyond the standard-size marker carry a percentage on top of it: a step of
            // 2150 asks for 150 percent of v.
            result = PercentOf(v, step - NextStandardSize);
        }
        return std::clamp(result, 2, 2000);
    }
    if (slot == csSpacing) {
        // Spacing is first rounded to an even number, away from zero, and then stepped. For v = 5
        // half is 3, so the step starts from 6; for v = -5 it starts from -6; 4 stays 4.
        const Integer half = v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2);
        return std::clamp(half * 2 + step, -20000, 20000);
    }
    result = v + step;
    // Slots other than size, spacing and offset are stepped without a limit here.
    if (slot == csOffset) return std::clamp(result, -1000, 1000);
    return result;
}

// The runs of equal value of one attribute within chars start..end of a
// paragraph.
struct TValueRun {
    Integer Start;
    // The end is exclusive, and both ends count characters of the paragraph, not positions in its
    // content stream.
    Integer End;
    Integer Value;
};

// Walks the content stream with two counters: the stream position, which also passes over tags,
// and the number of characters, in which the runs are expressed.
std::vector<TValueRun> CollectRuns(TPar* par, Integer slot, Integer start, Integer end) {
    par->NormalizeContent();
    std::vector<TValueRun> runs;
    TContentStream stream(par->Content);
    TContentItem item;
    // Until the first tag for the slot appears, the text has the default value.
    Integer value = DefaultCharFormat[slot];
    Integer runStart = start;
    Integer chars = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            chars += item.Length;
        } else if (item.Code == slot) {
            // A tag at or before the start of the open run only changes the value. With start 2
            // and end 8, a tag of 24 at character 0 adds nothing, and a tag of 28 at character 5
            // then closes the run 2 to 5 with value 24.
            if (chars > runStart && chars < end) {
                runs.push_back({runStart, chars, value});
                runStart = chars;
            }
            value = Integer(item.Value);
        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
            // These items take up one character each, whatever their length in the stream.
            ++chars;
        }
    }
    if (end > runStart) runs.push_back({runStart, end, value});
    return runs;
}

}  // namespace

// --- Page settings -------------------------------------------------------------

void TDoc::ChangePageParams(const TPageParams& params, const TDocRange& range) {
    // The mode tells which part of the record is being changed. A left margin given together with
    // the other three margins means the whole record; otherwise the first word given, in the order
    // left, right, top, bottom, header, footer, decides and the rest are ignored. With none given,
    // the mode stays at orientation.
    Byte mode = ppOrientation;
    if (Given(params.LeftMargin)) {
        mode = Given(params.RightMargin) && Given(params.TopMargin) && Given(params.BottomMargin) ? ppWholeRecord
                                                                                                  : ppLeftMargin;
    } else {
        // The order of this array must match the order of the mode constants from ppRightMargin
        // on, since the mode is computed from the index.
        const Integer words[] = {params.RightMargin, params.TopMargin, params.BottomMargin, params.HeaderDistance,
                                 params.FooterDistance};
        for (Byte i = 0; i < 5; ++i)
            if (Given(words[i])) {
                mode = Byte(ppRightMargin + i);
                break;
            }
    }
    std::vector<TPageParams> records;
    for (TSection* section : GetSectionsInRange(range)) {
        if (mode == ppWholeRecord) {
            // Sizes and distances left undefined keep the section's own.
            TPageParams record = params;
            for (Integer TPageParams::*word : {&TPageParams::PageWidth, &TPageParams::PageHeight,
                                               &TPageParams::HeaderDistance, &TPageParams::FooterDistance})
                if (!Given(record.*word)) record.*word = section->PageParams.*word;
            records.push_back(record);
            continue;
        }
        // In the other modes the record starts as the section's own and at most one word of it
        // changes.
        TPageParams record = section->PageParams;
        // The limits come from the section that heads the page group, which need not be the
        // section being changed.
        const TPageParams& g = GetPageGroupSection(section->FirstPar)->PageParams;
        switch (mode) {
            case ppLeftMargin:
                // The margin is cut back so that at least MinTextExtent is left between both
                // margins. On a page 12000 wide with a right margin of 1000, the left margin can
                // reach 11000 less that extent. The three margins below follow the same rule.
                record.LeftMargin = std::min(params.LeftMargin, g.PageWidth - g.RightMargin - MinTextExtent);
                break;
            case ppRightMargin:
                record.RightMargin = std::min(params.RightMargin, g.PageWidth - g.LeftMargin - MinTextExtent);
                break;
            case ppTopMargin:
                record.TopMargin = std::min(params.TopMargin, g.PageHeight - g.BottomMargin - MinTextExtent);
                break;
            case ppBottomMargin:
                record.BottomMargin = std::min(params.BottomMargin, g.PageHeight - g.TopMargin - MinTextExtent);
                break;
            case ppHeaderDistance:
                // Header and footer distances are limited to a share of the page height instead of
                // by the opposite margin.
                record.HeaderDistance = std::min(params.HeaderDistance, g.PageHeight * MaxHeaderFooterPercent / 100);
                break;
            case ppFooterDistance:
                record.FooterDistance = std::min(params.FooterDistance, g.PageHeight * MaxHeaderFooterPercent / 100);
                break;
            default: break;
        }
        records.push_back(record);
    }
    // The records are in the order in which GetSectionsInRange returned the sections, one for
    // each.
    auto sub = std::make_unique<TChangePageParamsOperation>(this, std::move(records), range, mode);
    // Redo makes the change for the first time, and only then does the open operation take
    // ownership of the finished sub-operation. The other methods here keep the same order.
    sub->Redo();
    GetPostActions().CaretTarget = Caret;
    AddSubOperation(std::move(sub));
}

// --- Paragraph format -------------------------------------------------------------

void TDoc::FormatParagraphs(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat& format) {
    if (IsParFormatUndefined(format)) return;
    TPooledFragment target;
    TakeTarget(*target, fragment, range);
    // A paragraph that begins with a row end gets this fixed format instead of the requested one
    // unless FormatRowEnds is set, so the caller's indents and spacing do not reach table rows.
    TParFormat rowEndFormat = DefaultParFormat;
    rowEndFormat[psTableLevel] = 1;
    for (const TDocRange& r : RangesOf(*target)) {
        // Each range gets its own log and so its own sub-operation. A paragraph is logged as its
        // index, the number of changes, and then a slot and a value for each change.
        TMemory log;
        for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
            const TPar* par = Par(p);
            const TParFormat& want = IsOnlyRowEnd(par) && !FormatRowEnds ? rowEndFormat : format;
            const TParFormat& cur = par->Format;
            std::vector<std::pair<Integer, Integer>> changes;
            // The two indents depend on each other, so they are worked out together before the
            // independent slots are compared.
            const Integer f = cur[psFirstIndent];
            const Integer l = cur[psLeftIndent];
            Integer newFirst = f;
            Integer newLeft = l;
            // Given together, both indents are taken literally. A left indent given alone sets
            // where a hanging paragraph's first line starts: with a first indent of -360 and 720
            // asked for, the left indent becomes 1080 and the first line begins at 720.
            if (Given(want[psFirstIndent]) && Given(want[psLeftIndent])) {
                newFirst = want[psFirstIndent];
                newLeft = want[psLeftIndent];
            } else if (Given(want[psLeftIndent])) {
                // A hanging indent keeps its hang.
                newLeft = f < 0 ? want[psLeftIndent] - f : want[psLeftIndent];
            } else if (Given(want[psFirstIndent])) {
                // The first line keeps its place.
                const Integer start = f < 0 ? l + f : l;
                // With a left indent of 1080 and a first indent of -360, the start is 720. Asking
                // for a first indent of -500 then moves the left indent to 1220; asking for 200
                // moves it to 720.
                newFirst = want[psFirstIndent];
                newLeft = newFirst < 0 ? start - newFirst : start;
            }
            if (newFirst != f) changes.emplace_back(psFirstIndent, newFirst);
            if (newLeft != l) changes.emplace_back(psLeftIndent, newLeft);
            // The loop depends on these slots being numbered without gaps. Only real differences
            // are logged.
            for (Integer slot = psLineSpacing; slot <= psTableLevel; ++slot)
                if (Given(want[slot]) && want[slot] != cur[slot]) changes.emplace_back(slot, want[slot]);
            // A heading folds or unfolds; body text cannot stay folded, and
            // logging the slot lets undo fold the heading again.
            if (Given(want[psCollapsed]) && want[psCollapsed] != cur[psCollapsed])
                changes.emplace_back(psCollapsed, want[psCollapsed]);
            else if (Given(want[psOutlineLevel]) && want[psOutlineLevel] == 9 && cur[psOutlineLevel] != 9 &&
                     cur[psCollapsed] != 0)
                changes.emplace_back(psCollapsed, 0);
            // Paragraphs that already have the format leave no trace in the log, and a range made
            // up of such paragraphs adds no sub-operation.
            if (changes.empty()) continue;
            log.AppendInteger(LongWord(p));
            log.AppendInteger(LongWord(changes.size()));
            for (auto [slot, value] : changes) {
                log.AppendInteger(LongWord(slot));
                log.AppendInteger(LongWord(value));
            }
        }
        if (log.Size() == 0) continue;
        auto sub = std::make_unique<TFormatParsOperation>(this, log);
        sub->Redo();
        AddSubOperation(std::move(sub));
    }
    NoteReselect(*this);
}

// --- Character format --------------------------------------------------------------

void TDoc::FormatFont(const TCompoundFragment* fragment, const TDocRange* range, Byte flags,
                      const TCharFormat& format) {
    TCharFormat c = format;
    // For the highlight, AnyColor counts as not given. This must come before the test for an
    // undefined format, so that a request with nothing else in it ends there.
    if (c[csHighlight] == AnyColor) c[csHighlight] = UndefinedAttr;
    if (IsCharFormatUndefined(c)) return;
    // The lambda reads the format as it stands at that moment, so the order of the next lines
    // settles conflicts: strike beats double strike, small caps beat all caps, and shadow or
    // outline beats emboss, which beats engrave. Shadow and outline may be on together.
    auto on = [&c](Integer slot) { return Given(c[slot]) && c[slot] >= 1; };
    if (on(csStrike)) c[csDoubleStrike] = 0;
    if (on(csDoubleStrike)) c[csStrike] = 0;
    if (on(csSmallCaps)) c[csAllCaps] = 0;
    if (on(csAllCaps)) c[csSmallCaps] = 0;
    if (on(csShadow) || on(csOutline)) c[csEmboss] = c[csEngrave] = 0;
    if (on(csEmboss)) c[csShadow] = c[csOutline] = c[csEngrave] = 0;
    if (on(csEngrave)) c[csShadow] = c[csOutline] = c[csEmboss] = 0;

    TPooledFragment target;
    TakeTarget(*target, fragment, range);
    // Without a selection the format may still reach text: first the word around the caret, if
    // allowed, and then a paragraph holding just one code. If neither applies, it is kept for
    // typing.
    if (target->IsEmpty()) {
        const bool languageGiven = Given(c[csLanguage]);
        if ((Options.Edit.Flags & efFormatWithoutSelection) != 0 || LanguagePickerActive) {
            const TTextPart word = GetWordAt(Caret);
            const Integer start = word.Start;
            const Integer end = word.Start + word.Length;
            // The caret has to be strictly within the word. At its edges the word is taken only
            // when the language picker is active and a language is being set.
            const bool inside = Caret.Offset > start && Caret.Offset < end;
            const bool touching = LanguagePickerActive && languageGiven && Caret.Offset >= start && Caret.Offset <= end;
            if (word.Length > 0 && (inside || touching))
                target->SetSingleRange(word.Par, start, word.Par, end);
        }
        // A paragraph of length 1 has no other text to show the format on, so that single code
        // takes it.
        if (target->IsEmpty() && Caret.Par < ParCount() && ParLength(*this, Caret.Par) == 1)
            target->SetSingleRange(Caret.Par, 0, Caret.Par, 1);
    }
    if (target->IsEmpty()) {
        // Nothing to format: the attributes go to what typing uses.
        for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
            if (Given(c[slot])) CommonCharFormat[slot] = c[slot];
        if (Flag(sfUntouched)) TypingFormatSet = true;
        return;
    }
    // Attributes waiting for typing are merged into the request. ApplyStyle clears TypingFormatSet
    // before it calls this method, which keeps them out of a style's format.
    if (TypingFormatSet) MergeUndefinedCharAttrs(c, CommonCharFormat);
    for (const TDocRange& r : RangesOf(*target)) {
        auto sub = std::make_unique<TFormatFontOperation>(this, r, c);
        sub->Redo();
        AddSubOperation(std::move(sub));
    }
    TPostActions& notes = GetPostActions();
    // With this flag the stored selection is emptied instead of being set to the current one; the
    // caret is noted either way.
    if (flags & fnNoReselect) notes.Selection->Clear();
    else notes.Selection->Assign(*Selection);
    notes.CaretTarget = Caret;
}

// Steps one attribute by turning each new value into an ordinary FormatFont call. A range with one
// value takes one call, while a range with mixed values is split into runs that are stepped
// separately.
void TDoc::StepFontAttribute(const TCompoundFragment* fragment, const TDocRange* range, Integer step, Integer slot) {
    if (slot < 0 || slot >= CharFormatSlotCount) return;
    TPooledFragment target;
    TakeTarget(*target, fragment, range);
    TCharFormat change = UndefinedCharFormat;
    // With no text selected, the value in CommonCharFormat is stepped and passed on with an empty
    // range at the caret, so the caret rules of FormatFont decide where it goes. An undefined
    // value has nothing to step from.
    if (target->IsEmpty()) {
        if (!Given(CommonCharFormat[slot])) return;
        change[slot] = StepValue(slot, CommonCharFormat[slot], step);
        TDocRange caret{Caret, Caret};
        FormatFont(nullptr, &caret, 0, change);
        return;
    }
    for (const TDocRange& r : RangesOf(*target)) {
        TCharFormat common;
        GetFragmentCharFormat(nullptr, r, common);
        if (Given(common[slot])) {
            change[slot] = StepValue(slot, common[slot], step);
            // A value held at its limit equals the common one and is cleared here. FormatFont then
            // returns without recording anything, which is how ShrinkOnePage notices that no size
            // can go lower.
            ClearCharAttrsEqualTo(change, common);
            FormatFont(nullptr, &r, 0, change);
            change[slot] = UndefinedAttr;
            continue;
        }
        // Mixed values: every run of one value takes its own step.
        std::vector<std::pair<TDocRange, Integer>> steps;
        for (Integer p = r.Start.Par; p <= r.End.Par; ++p) {
            const Integer start = p == r.Start.Par ? r.Start.Offset : 0;
            const Integer end = p == r.End.Par ? r.End.Offset : ParLength(*this, p);
            for (const TValueRun& run : CollectRuns(Par(p), slot, start, end)) {
                const Integer value = StepValue(slot, run.Value, step);
                // Runs already at their limit are left out, so they add no sub-operation either.
                if (value == run.Value) continue;
                TDocRange part;
                MakeDocRange(p, run.Start, p, run.End, part);
                steps.emplace_back(part, value);
            }
        }
        for (const auto& [part, value] : steps) {
            change[slot] = value;
            FormatFont(nullptr, &part, 0, change);
        }
        // The change format is shared by all ranges, so the slot is reset before the next one.
        change[slot] = UndefinedAttr;
    }
}

// Lowers every size in the main text by one step at a time and repaginates until the page count
// changes. Returns false, with the sizes put back, when all sizes reach the minimum first.
bool TDoc::ShrinkOnePage() {
    constexpr Integer NoLimit = 0x7FFFFFFF;
    Paginate(0, NoLimit);
    // These three pushes are matched by the single PopStateFlags(3) at the end; another push here
    // needs that count raised. Both ways out of the loop pass through it.
    PushStateFlagOn(sfNoSelectionRepaint);
    PushStateFlagOn(sfNoArrangeControls);
    PushStateFlagOff(sfRecreateCaret);
    TPooledFragment kept;
    kept->Assign(*Selection);
    const TDocPosition keptCaret = Caret;
    bool shrunk = false;
    for (;;) {
        const Integer pages = Pages.Count();
        TDocRange main;
        GetMainTextRange(main);
        Select(main.Start.Par, main.Start.Offset, main.End.Par, main.End.Offset, slNoUIUpdate | slNoOldCopy);
        TCharFormat common;
        GetFragmentCharFormat(nullptr, main, common);
        // The count of sub-operations before the step is compared with the count after it to tell
        // whether any size changed.
        const Integer recorded = CurrentOperation ? CurrentOperation->SubOperations.Count() : 0;
        // When the whole text is at 2, the lower limit in StepValue, the step is skipped. Mixed
        // sizes read as undefined and are still stepped.
        if (common[csSize] != 2) StepFontAttribute(nullptr, &main, -1, csSize);
        // Nothing shrank any more: every size is the smallest.
        if (!CurrentOperation || CurrentOperation->SubOperations.Count() == recorded) {
            // Already the smallest size: everything this call did goes back.
            if (CurrentOperation) {
                CurrentOperation->Undo();
                // Deleting from the end keeps the remaining indices valid.
                for (Integer i = CurrentOperation->SubOperations.Count() - 1; i >= 0; --i)
                    CurrentOperation->SubOperations.Delete(i);
            }
            // The sizes have just gone back, so the pages are laid out again to match them.
            Paginate(0, NoLimit);
            break;
        }
        Paginate(0, NoLimit);
        if (Pages.Count() != pages) {
            shrunk = true;
            break;
        }
    }
    Selection->Assign(*kept);
    Caret = keptCaret;
    SelectionChanged();
    // The FormatFont calls noted the temporary selection of the main text, so the post actions are
    // given the user's selection again.
    GetPostActions().Selection->Assign(*kept);
    PopStateFlags(3);
    return shrunk;
}

// --- Format brush -----------------------------------------------------------------

void TDoc::ApplyFormatBrush(const TFormatBrush& brush) {
    // This fragment must be handed back with ReleaseCompoundFragment, which happens at the single
    // exit below.
    TCompoundFragment* target = GetSelectionOrCaretPar();
    if (!brush.StyleName.empty()) {
        // A name that matches no style does nothing.
        const Integer style = Styles->IndexOfDisplayName(brush.StyleName);
        if (style >= 0) ApplyStyle(target, nullptr, nullptr, nullptr, true, style);
    } else {
        // Characters use the real selection, so with nothing selected the caret rules of
        // FormatFont apply. The paragraph format uses the fragment that falls back to the caret's
        // paragraph.
        FormatFont(Selection, nullptr, 0, brush.CharFormat);
        if (!IsParFormatUndefined(brush.ParFormat)) FormatParagraphs(target, nullptr, brush.ParFormat);
    }
    ReleaseCompoundFragment(target);
}

// --- Tabs and style formats ----------------------------------------------------------

void TDoc::FormatTabs(Integer defaultTabInterval, Integer tabTable) {
    TPooledFragment target;
    if (HasSelection()) target->Assign(*Selection);
    else target->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    auto sub = std::make_unique<TFormatTabsOperation>(this, defaultTabInterval, tabTable, *target);
    sub->Redo();
    AddSubOperation(std::move(sub));
}

void TDoc::ReapplyStyleFormats(const TCompoundFragment* fragment, const TDocRange* range, Byte which) {
    TPooledFragment target;
    TakeTarget(*target, fragment, range);
    if (target->IsEmpty()) target->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    // The style is read from the first paragraph of the run only, so the code below must pass runs
    // whose paragraphs share one style.
    auto applyToRun = [&](const TDocRange& run) {
        const Integer index = Par(run.Start.Par)->Format[psStyle];
        if (index < 0 || index >= Styles->Count()) return;
        const TStyle* style = Styles->Get(index);
        // A value of 1 restores the character format, and any other value the paragraph format.
        if (which == 1) {
            TCharFormat c;
            style->GetEffectiveFormats(&c, nullptr, 0);
            FormatFont(nullptr, &run, 0, c);
        } else {
            TParFormat p;
            style->GetEffectiveFormats(nullptr, &p, efListIndents);
            FormatParagraphs(nullptr, &run, p);
        }
    };
    for (const TDocRange& r : RangesOf(*target)) {
        // The first and last paragraphs may be covered only in part, so they are handled alone,
        // while whole paragraphs between them are joined as long as the style stays the same. For
        // paragraphs 3 to 8 with one style on 4 and 5 and another on 6 and 7, the runs are 3, 4 to
        // 5, 6 to 7, and 8.
        if (r.Start.Par == r.End.Par) {
            applyToRun(r);
            continue;
        }
        TDocRange run;
        MakeDocRange(r.Start.Par, r.Start.Offset, r.Start.Par, ParLength(*this, r.Start.Par), run);
        applyToRun(run);
        for (Integer p = r.Start.Par + 1; p < r.End.Par;) {
            Integer last = p;
            while (last + 1 < r.End.Par && Par(last + 1)->Format[psStyle] == Par(p)->Format[psStyle]) ++last;
            WholeParRange(*this, p, last, run);
            applyToRun(run);
            p = last + 1;
        }
        MakeDocRange(r.End.Par, 0, r.End.Par, r.End.Offset, run);
        applyToRun(run);
    }
}

void TDoc::StepParagraphFormat(const TCompoundFragment* fragment, const TDocRange* range, Integer step, Byte mode) {
    TPooledFragment target;
    TakeTarget(*target, fragment, range);
    if (target->IsEmpty()) target->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    // Tells whether paragraph b may take the same step as paragraph a. It compares just the slots
    // the mode reads, since stepGroup computes one result from the first paragraph and gives it to
    // all.
    auto sameGroup = [&](Integer a, Integer b) {
        const TParFormat& x = Par(a)->Format;
        const TParFormat& y = Par(b)->Format;
        // The indent and spacing limits come from the page settings, so the first paragraph of a
        // section starts a new group. The test depends on the list modes being numbered after
        // spmMoreSpaceAfter.
        if (mode <= spmMoreSpaceAfter) {
            TSection* section = GetSectionOfPar(b);
            if (section && section->FirstPar == b) return false;
        }
        switch (mode) {
            case spmLeftIndent:
            case spmHangingIndent:
                return x[psLeftIndent] == y[psLeftIndent] && x[psFirstIndent] == y[psFirstIndent];
            case spmLessSpaceBefore:
            case spmMoreSpaceBefore: return x[psSpaceBefore] == y[psSpaceBefore];
            case spmLessSpaceAfter:
            case spmMoreSpaceAfter: return x[psSpaceAfter] == y[psSpaceAfter];
            default: return x[psList] == y[psList] && x[psListLevel] == y[psListLevel];
        }
    };
    auto stepGroup = [&](Integer first, Integer last) {
        const TParFormat& cur = Par(first)->Format;
        const TPageParams& g = GetPageGroupSection(first)->PageParams;
        TDocRange groupRange;
        WholeParRange(*this, first, last, groupRange);
        TParFormat f = UndefinedParFormat;
        switch (mode) {
            case spmLeftIndent: {
                const Integer hang = cur[psFirstIndent];
                Integer left = cur[psLeftIndent] + step;
                // A hanging first line may not pass the text edge. With a hang of -360, a left
                // indent of 600 and a step of -400, the sum is 200, so the left indent stops at
                // 360 and the first line sits at 0.
                if (hang < 0 && left < -hang) left = -hang;
                else left = std::clamp(left, 0, std::max(g.TextWidth, 0));
                // The first indent is passed although it does not change: with both indents given,
                // FormatParagraphs takes them literally and does not add the hang a second time.
                f[psFirstIndent] = hang;
                f[psLeftIndent] = left;
                break;
            }
            case spmHangingIndent: {
                const Integer left = std::clamp(cur[psLeftIndent] + step, 0, std::max(g.TextWidth, 0));
                // The first line stays where it is while the other lines move. From a left indent
                // of 720 and a first indent of 0, a step of 360 gives 1080 and -360.
                f[psFirstIndent] = cur[psLeftIndent] + cur[psFirstIndent] - left;
                f[psLeftIndent] = left;
                break;
            }
            case spmLessSpaceBefore:
            case spmLessSpaceAfter: {
                const Integer slot = mode == spmLessSpaceBefore ? psSpaceBefore : psSpaceAfter;
                // Less space turns automatic spacing straight into 0; other values drop by one
                // step and stop at 0.
                f[slot] = cur[slot] == AutoParSpacing ? 0 : std::max(cur[slot] - SpaceStep, 0);
                break;
            }
            case spmMoreSpaceBefore:
            case spmMoreSpaceAfter: {
                const Integer slot = mode == spmMoreSpaceBefore ? psSpaceBefore : psSpaceAfter;
                // Growth stops at 40 percent of the page height.
                f[slot] = cur[slot] == AutoParSpacing ? SteppedAutoSpace
                                                      : std::min(cur[slot] + SpaceStep, g.PageHeight * 4 / 10);
                break;
            }
            default: {
                // The list slot holds an object handle, with 0 for no list. A handle that finds no
                // list ends in the return below, as does a level already at the end of its
                // direction.
                TAutoList* list = cur[psList] != 0 && Given(cur[psList]) ? Objects.FindAs<TAutoList>(Cardinal(cur[psList])) : nullptr;
                const Integer level = list && list->SingleLevel && !Given(cur[psListLevel]) ? 0 : cur[psListLevel];
                const bool promote = mode == spmPromote;
                if (!list || (promote && level <= 0) || (!promote && level >= ListLevelCount - 1)) return;
                const Integer newLevel = promote ? level - 1 : level + 1;
                const Integer styleIndex = cur[psStyle];
                const TStyle* style = styleIndex >= 0 && styleIndex < Styles->Count() ? Styles->Get(styleIndex) : nullptr;
                // When the style itself carries a list, the level changes by switching to the
                // style linked to the new level. If no style is linked there, the paragraphs stay
                // as they are.
                if (style && style->HasList()) {
                    const Integer linked = Styles->IndexOfListLevel(list->Handle(), newLevel);
                    if (linked >= 0) ApplyStyle(nullptr, &groupRange, nullptr, nullptr, true, linked);
                    return;
                }
                // A single-level list gets levels first: the built-in
                // gallery's nine-level list of its kind, whose level 0 is
                // the list's own with the paragraph's indents and whose
                // deeper levels indent 360 twips further each.
                if (list->SingleLevel) {
                    std::unique_ptr<TAutoList> levels = LoadGalleryList(list->IsLevelBullet(0));
                    if (!levels) return;
                    const TListLevel& own = list->Levels[0];
                    const auto indent = [&](int slot) {
                        // The paragraph's own indent comes first, then that of the list's level,
                        // then 0.
                        return Given(cur[slot]) ? cur[slot] : Given(own.ParFormat[slot]) ? own.ParFormat[slot] : 0;
                    };
                    const Integer first = indent(psFirstIndent), left = indent(psLeftIndent);
                    // The list's own level is copied in before the loop, which then overwrites
                    // just its two indents.
                    levels->Levels[0] = own;
                    for (Integer l = 0; l < ListLevelCount; ++l) {
                        levels->Levels[l].ParFormat[psFirstIndent] = first;
                        // With a left indent of 720, level 1 gets 1080 and level 2 gets 1440.
                        levels->Levels[l].ParFormat[psLeftIndent] = left + 360 * l;
                    }
                    // This has to come before UsedLevel below, which reads the new level from the
                    // reformatted list.
                    FormatList(list, *levels);
                }
                f[psListLevel] = newLevel;
                const TListLevel& l = list->UsedLevel(newLevel);
                Integer first = l.ParFormat[psFirstIndent];
                Integer left = l.ParFormat[psLeftIndent];
                // The indents the list's paragraphs at that level already share.
                bool shared = false;
                bool agree = true;
                // The whole document is searched, not only the selection. The first paragraph of
                // this list at the new level supplies the indents, and the search ends as soon as
                // another one differs.
                for (Integer p = 0; p < ParCount() && agree; ++p) {
                    const TParFormat& x = Par(p)->Format;
                    if (x[psList] != cur[psList] || x[psListLevel] != newLevel) continue;
                    if (!shared) {
                        first = x[psFirstIndent];
                        left = x[psLeftIndent];
                        shared = true;
                    } else if (x[psFirstIndent] != first || x[psLeftIndent] != left) {
                        agree = false;
                    }
                }
                // If those paragraphs disagree, the indents defined by the list level are used
                // after all.
                if (shared && !agree) {
                    first = l.ParFormat[psFirstIndent];
                    left = l.ParFormat[psLeftIndent];
                }
                f[psFirstIndent] = first;
                f[psLeftIndent] = left;
                break;
            }
        }
        FormatParagraphs(nullptr, &groupRange, f);
    };
    for (const TDocRange& r : RangesOf(*target)) {
        // The end of a group is found before its paragraphs are changed, and the next group starts
        // behind it, so a paragraph is not stepped twice within a range.
        for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount();) {
            Integer last = p;
            while (last + 1 <= r.End.Par && last + 1 < ParCount() && sameGroup(p, last + 1)) ++last;
            stepGroup(p, last);
            p = last + 1;
        }
    }
}
