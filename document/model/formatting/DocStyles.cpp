// Style operations of TDoc: applying a paragraph style without losing the
// direct formatting a style leaves open, replacing the style list, and
// redefining a style from the selection.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatAutoListOperation.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/formatting/FormatStyleListOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/Format.h"

namespace {

// The name of the operation kind that redefines a style.
constexpr Integer UpdateStyleKind = 27;

// Hyperlinks and note marks the text is inside, and the tables of contents
// around the hyperlinks (their entries are links that follow the style).
struct TMarkCounters {
    // These are nesting depths, not totals: an opening marker adds one and a closing marker takes
    // one away.
    Integer Link = 0;
    Integer Note = 0;
    Integer Toc = 0;
};

enum class TMarkKind { None, Link, Note, Toc };

TMarkKind KindOf(const TDoc& doc, Cardinal handle) {
    const TField* field = doc.Objects.FindAs<TField>(handle);
    // Markers can refer to objects that are not fields, and those do not matter here.
    if (!field) return TMarkKind::None;
    if (field->Kind == fkNoteReference || field->Kind == fkNoteOwnMark) return TMarkKind::Note;
    if (field->Kind != fkField) return TMarkKind::None;
    if (field->FieldType == ftHYPERLINK) return TMarkKind::Link;
    if (field->FieldType == ftTOC) return TMarkKind::Toc;
    return TMarkKind::None;
}

// Counts a marker into the counters; true when it is a link outside tables
// of contents or a note mark (the markers that cut runs).
bool CountMarker(const TDoc& doc, const TContentItem& item, TMarkCounters& counters) {
    // Callers pass only markers accepted by IsMarker, so whatever is not an opening one is a
    // closing one.
    const Integer delta = item.Code == tcOpenObject ? 1 : -1;
    switch (KindOf(doc, item.Value)) {
        case TMarkKind::Link:
            // Inside a table of contents neither end of a link is counted, so its text takes the
            // style's underline and colour like other text. The lower bound of 0 on the counters
            // absorbs a closing marker without an opening one.
            if (counters.Toc > 0) return false;
            counters.Link = std::max<Integer>(counters.Link + delta, 0);
            return true;
        case TMarkKind::Note: counters.Note = std::max<Integer>(counters.Note + delta, 0); return true;
        case TMarkKind::Toc: counters.Toc = std::max<Integer>(counters.Toc + delta, 0); return false;
        default: return false;
    }
}

bool IsMarker(const TContentItem& item) {
    return item.IsTag && (item.Code == tcOpenObject || item.Code == tcCloseObject);
}

// The counters at the start of a paragraph: the objects the paragraphs
// before it leave open.
TMarkCounters CountersBefore(const TDoc& doc, Integer index) {
    TMarkCounters counters;
    // Without links and note marks there is nothing to count.
    bool any = false;
    // A table of contents alone does not count here, because it only matters for the links inside
    // it. Leaving early saves walking all the earlier paragraphs.
    for (Integer i = 0; i < doc.Fields.Count() && !any; ++i) {
        const TField* field = doc.Fields[i];
        any = field->Kind == fkNoteReference || field->Kind == fkNoteOwnMark ||
              (field->Kind == fkField && field->FieldType == ftHYPERLINK);
    }
    if (!any) return counters;
    // Fields may span paragraphs, so the state at this paragraph is known only after reading all
    // markers from the start of the document.
    for (Integer p = 0; p < index; ++p) {
        TContentStream stream(doc.Par(p)->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length)
            if (IsMarker(item)) CountMarker(doc, item, counters);
    }
    return counters;
}

// The attributes whose values differ between the characters of a
// paragraph. A space run alone does not count, so a differently formatted
// space between words leaves the attribute unvaried.
void FindVaryingAttributes(const TDoc& doc, const TPar* par, TMarkCounters counters, bool (&varies)[CharFormatSlotCount]) {
    // One format follows the tags, the other holds the format of the last character that counted.
    // Comparing neighbours is enough, since an attribute that differs anywhere must change between
    // two of them.
    TCharFormat current = DefaultCharFormat;
    TCharFormat accumulated = UndefinedCharFormat;
    std::fill(std::begin(varies), std::end(varies), false);
    auto noteCharacter = [&]() {
        for (Integer slot = 0; slot < CharFormatSlotCount; ++slot) {
            // Before the first character the accumulated format is undefined, so that character
            // sets the reference without being compared.
            if (varies[slot] || accumulated[slot] == UndefinedAttr) continue;
            // Fonts are compared by identity because two indices can stand for the same font.
            const bool differs = slot == csFont
                                     ? qrv::FontIdOfIndex(accumulated[slot]) != qrv::FontIdOfIndex(current[slot])
                                     : accumulated[slot] != current[slot];
            if (differs) varies[slot] = true;
        }
        accumulated = current;
    };
    TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item);) {
        if (!item.IsTag) {
            // A space moves on by a single byte, not by the whole item, so the text behind it is
            // still examined. In "a b" with bold letters and a plain space, the space is never
            // noted and bold does not vary.
            if (par->Content.Data()[at] == ' ') {
                at += 1;
                continue;
            }
            noteCharacter();
        } else if (item.Code <= tcLastAttribute) {
            // Attribute tags use the slot number as their code, so the code indexes the format
            // directly.
            current[item.Code] = Integer(item.Value);
        } else if (item.Code == tcWideChar || item.Code == tcShape) {
            noteCharacter();
        } else if (IsMarker(item)) {
            CountMarker(doc, item, counters);
        }
        at += item.Length;
    }
}

// A stretch of one paragraph and the marks around it.
struct TStyleRun {
    TDocRange Range;
    TMarkCounters Counters;
};

// Cuts the paragraph at the markers of links and note marks; counters
// carry into the next paragraph.
void CollectStyleRuns(const TDoc& doc, Integer index, TMarkCounters& counters, std::vector<TStyleRun>& runs) {
    // Cuts only where the link or note state changes. If four characters are followed by a link
    // around the next four and then one more, the runs are 0 to 4, 4 to 8 and 8 to 9, and only the
    // middle one has a link depth of 1.
    const TPar* par = doc.Par(index);
    TContentStream stream(par->Content);
    TContentItem item;
    Integer chars = 0;
    Integer runStart = 0;
    auto close = [&]() {
        // Markers with no characters between them produce no empty run.
        if (chars <= runStart) return;
        TStyleRun run;
        MakeDocRange(index, runStart, index, chars, run.Range);
        run.Counters = counters;
        runs.push_back(run);
        runStart = chars;
    };
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            chars += item.Length;
        } else if (item.Code >= tcSpecialChar && item.Code <= tcShape) {
            ++chars;
        } else if (IsMarker(item)) {
            // The marker is counted in a copy first, so that the run being closed still gets the
            // state that held for its text. The copy is taken over even without a cut, which keeps
            // the table of contents depth right.
            TMarkCounters next = counters;
            if (CountMarker(doc, item, next)) close();
            counters = next;
        }
    }
    close();
}

}  // namespace

void TDoc::ApplyStyle(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat* parFormat,
                      const TCharFormat* charFormat, bool useStyle, Integer style) {
    if (style < 0 || style >= Styles->Count()) return;
    TCompoundFragment* target = AcquireCompoundFragment();
    if (range) target->SetSingleRange(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
    else if (fragment) target->Assign(*fragment);
    target->Normalize();
    if (target->IsEmpty()) target->SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    // The ranges are copied before the fragment goes back to the pool and must not be read from it
    // afterwards.
    const std::vector<TDocRange> ranges(target->GetItem(0), target->GetItem(0) + target->GetCount());
    ReleaseCompoundFragment(target);

    const TStyle* s = Styles->Get(style);
    TCharFormat full = UndefinedCharFormat;
    TCharFormat own = UndefinedCharFormat;
    TParFormat par = UndefinedParFormat;
    if (useStyle) {
        s->GetEffectiveFormats(&full, nullptr, 0);
        if (charFormat) full = *charFormat;
        // The full format includes what the style inherits and is what gets applied. The own
        // format holds just what this style sets itself and serves only to decide which direct
        // formatting survives. A charFormat from the caller replaces the first, not the second.
        s->GetEffectiveFormats(&own, nullptr, efOwnOnly);
        s->GetEffectiveFormats(nullptr, &par, efListIndents);
        if (parFormat) par = *parFormat;
        // Otherwise FormatFont would merge the attributes waiting for typing into the style's
        // format.
        TypingFormatSet = false;
    } else {
        // Without useStyle only the style number is written, and the text keeps its look.
        par[psStyle] = style;
    }
    // The earlier value is restored at the end instead of false, so a call made while a style is
    // already being applied does not end that state.
    const bool wasApplying = ApplyingStyle;
    ApplyingStyle = true;
    for (const TDocRange& r : ranges) {
        if (useStyle) {
            TMarkCounters counters = r.Start.Par == 0 ? TMarkCounters{} : CountersBefore(*this, r.Start.Par);
            // Whole paragraphs are formatted, even where the range covers only part of the first
            // or last one.
            for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
                Par(p)->NormalizeContent();
                bool varies[CharFormatSlotCount];
                // This call gets a copy of the counters, so CollectStyleRuns below starts from the
                // same state and then carries it into the next paragraph.
                FindVaryingAttributes(*this, Par(p), counters, varies);
                std::vector<TStyleRun> runs;
                CollectStyleRuns(*this, p, counters, runs);
                for (const TStyleRun& run : runs) {
                    TCharFormat c = full;
                    for (Integer slot = 0; slot < CharFormatSlotCount; ++slot) {
                        const bool linkLook = run.Counters.Link > 0 && (slot == csUnderline || slot == csColor);
                        const bool noteLook = run.Counters.Note > 0 && slot == csScript;
                        // Undefined slots are left alone by FormatFont. Links keep underline and
                        // colour, note marks keep their script, and a varying attribute stays if
                        // the style does not set it itself. One bold word in a plain paragraph
                        // therefore stays bold, but bold on the whole paragraph does not vary and
                        // is replaced.
                        if (linkLook || noteLook || (varies[slot] && own[slot] == UndefinedAttr)) c[slot] = UndefinedAttr;
                    }
                    FormatFont(nullptr, &run.Range, 0, c);
                }
            }
        }
        FormatParagraphs(nullptr, &r, par);
    }
    ApplyingStyle = wasApplying;
}

void TDoc::ChangeStyleList(const TCompoundFragment* fragment, const TDocRange* range,
                           std::unique_ptr<TFormatStyleListInfo> info) {
    if (!info) return;
    // The style is read now because info may be moved into an operation below.
    const Integer style = info->Style;
    if (info->Lists) {
        // Replacement lists are matched to the document's lists by position, and surplus entries
        // on either side are ignored. Lists that already agree get no operation.
        const Integer count = std::min(info->Lists->Count(), Lists.Count());
        for (Integer i = 0; i < count; ++i) {
            const TAutoList* replacement = info->Lists->Get(i);
            if (!replacement || Lists[i]->SameAs(*replacement, 0)) continue;
            auto sub = std::make_unique<TFormatAutoListOperation>(this);
            sub->List = Lists[i];
            sub->Copy = std::make_unique<TAutoList>();
            sub->Copy->Assign(*replacement);
            sub->Redo();
            AddSubOperation(std::move(sub));
        }
    }
    if (info->NewStyles) {
        auto sub = std::make_unique<TFormatStyleListOperation>(this, std::move(info));
        sub->Redo();
        AddSubOperation(std::move(sub));
    }
    // The style is applied after the lists and styles are replaced, so its index and formats refer
    // to the new ones.
    if (style != -1) ApplyStyle(fragment, range, nullptr, nullptr, true, style);
    TPostActions& notes = GetPostActions();
    notes.Selection->Assign(*Selection);
    notes.CaretTarget = Caret;
    if (!TypingFormatSet) CaretFormatFixed = false;
}

void TDoc::UpdateStyleFromSelection(Integer style) {
    if (style == -1) {
        style = CommonParFormat[psStyle];
        // An undefined common style means the selected paragraphs have different styles, so there
        // is no single style to redefine.
        if (style == UndefinedAttr) {
            ShowInfoMessage(Format("The \"%s\" operation can only be applied to a selection of paragraphs of the same style.",
                                   AnsiString(OperationNames[UpdateStyleKind])));
            return;
        }
    }
    if (style < 0 || style >= Styles->Count()) return;
    const TStyle* s = Styles->Get(style);
    TParFormat p = CommonParFormat;
    TCharFormat c = CommonCharFormat;
    // Attributes equal to those of the base style, or to the defaults when there is no valid base,
    // are cleared so that the style goes on inheriting them and stores only its differences.
    if (s->BaseStyle < 0 || s->BaseStyle >= Styles->Count()) {
        ClearParAttrsEqualTo(p, DefaultParFormat);
        ClearCharAttrsEqualTo(c, DefaultCharFormat);
    } else {
        TCharFormat baseChar;
        TParFormat basePar;
        Styles->Get(s->BaseStyle)->GetEffectiveFormats(&baseChar, &basePar, 0);
        ClearParAttrsEqualTo(p, basePar);
        ClearCharAttrsEqualTo(c, baseChar);
    }
    // Headings keep the outline level that belongs to their number, whatever the selection has:
    // built-in number 1 gives level 0.
    if (s->IsHeading()) p[psOutlineLevel] = s->BuiltInId - 1;
    p[psStyle] = s->ParFormat[psStyle];
    const bool hasList = p[psList] != UndefinedAttr && p[psList] != 0;
    // A style with a list needs a definite level, so an undefined one becomes the first.
    if (hasList && p[psListLevel] == UndefinedAttr) p[psListLevel] = 0;
    // Language, table level and folding belong to the text at hand, so they are not taken into the
    // style.
    c[csLanguage] = UndefinedAttr;
    p[psTableLevel] = UndefinedAttr;
    p[psCollapsed] = UndefinedAttr;
    if (p == s->ParFormat && c == s->CharFormat) return;

    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::make_unique<TStyleList>(this);
    // The change is made in a copy of the style list. The document's own list stays untouched
    // until the operation in ChangeStyleList runs.
    info->NewStyles->Assign(*Styles);
    TStyle* changed = info->NewStyles->Get(style);
    changed->ParFormat = p;
    changed->CharFormat = c;
    info->ChangedStyles.push_back(style);
    // Styles based on this one inherit from it, so they are listed as changed too.
    Styles->GetDescendants(style, info->ChangedStyles, true);
    ChangeStyleList(Selection, nullptr, std::move(info));
}
