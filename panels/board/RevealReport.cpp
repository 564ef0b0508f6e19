#include "panels/board/RevealReport.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/RevealedFormatting.h"
#include "panels/board/BoardDocState.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatDescription.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "platform/rtl/Format.h"

namespace {

// The collector's option: only formatting that differs from the style.
constexpr Integer DirectOnlyFlag = 1 << 6;
constexpr Integer CategoryCount = 5;
const char* const CategoryNames[CategoryCount] = {"Font formatting", "Paragraph formatting", "Styles", "Language",
                                                  "Objects and special characters"};
const char* const Subjects[5] = {"The document", "", "", "The selection", "The text at current cursor position"};

WideString W(const AnsiString& text) { return Utf8ToWide(text); }

WideString Link(Integer action, Integer argument, const WideString& face) {
    return W(Format("\001\002%d:%d\003", action, argument)) + face + u"\001";
}

WideString Link(Integer action, const WideString& face) {
    return W(Format("\001\002%d\003", action)) + face + u"\001";
}

bool Expanded(Integer category) {
    return (Options.Internal.RevealCategories & (1 << category)) != 0;
}

void AppendCategoryHeading(WideString& text, Integer category) {
    AppendReportCategoryHeading(text, category, CategoryNames[category], Expanded(category));
}

WideString DescribeChar(const TCharFormat& format, const TDoc& doc) {
    AnsiString out;
    DescribeFormatting(format, UndefinedParFormat, ", ", out, 0, &doc.Objects);
    return W(out);
}

WideString DescribePar(const TParFormat& format, const TDoc& doc) {
    AnsiString out;
    DescribeFormatting(UndefinedCharFormat, format, ", ", out, 0, &doc.Objects);
    return W(out);
}

std::vector<TDocRange> RangesOf(const TCompoundFragment& fragment) {
    std::vector<TDocRange> ranges;
    for (Integer k = 0; k < fragment.GetCount(); ++k) ranges.push_back(*fragment.GetItem(k));
    return ranges;
}

bool SameRanges(const std::vector<TDocRange>& a, const std::vector<TDocRange>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameDocRanges(a[i], b[i])) return false;
    }
    return true;
}

WideString FragmentsFace(std::size_t count) {
    return W(Format("\f%d\f %s", static_cast<Integer>(count), count == 1 ? "fragment" : "fragments"));
}

// The analysed fragment of the scope.
void ScopeFragment(TDoc& doc, Byte scope, TCompoundFragment& out) {
    if (scope == rsDocument) {
        TDocRange range{};
        doc.GetMainTextRange(range);
        out.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
        return;
    }
    if (scope == rsSelection) {
        out.Assign(*doc.Selection);
        return;
    }
    // The character before and the one after the caret, in its paragraph.
    const Integer par = doc.Caret.Par;
    const Integer length = doc.GetParLength(par);
    const Integer start = std::max<Integer>(0, doc.Caret.Offset - 1);
    const Integer end = std::min<Integer>(std::max<Integer>(0, length - 1), doc.Caret.Offset + 1);
    out.SetSingleRange(par, start, par, std::max(start, end));
}

// The lines of one table (characters or paragraphs): one per value of an
// attribute that does not cover the whole fragment.
void AppendEntries(WideString& text, const TDoc& doc, const TRevealedFormatting& table, bool characters,
                   const std::vector<TDocRange>& whole, TRevealReport& report) {
    std::vector<std::size_t> order(table.Slots.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return table.Slots[a] != table.Slots[b] ? table.Slots[a] < table.Slots[b] : table.Values[a] < table.Values[b];
    });
    bool any = false;
    for (std::size_t i : order) {
        const Integer slot = table.Slots[i];
        if ((characters && slot == csLanguage) || (!characters && slot == psStyle)) continue;
        const std::vector<TDocRange> ranges = RangesOf(*table.Fragments[i]);
        if (ranges.empty() || SameRanges(ranges, whole)) continue;
        WideString description;
        if (characters) {
            TCharFormat one = UndefinedCharFormat;
            one[slot] = table.Values[i];
            description = DescribeChar(one, doc);
        } else {
            TParFormat one = UndefinedParFormat;
            one[slot] = table.Values[i];
            description = DescribePar(one, doc);
        }
        if (description.empty()) continue;
        if (!any) text += u"\r";
        any = true;
        const Integer argument = static_cast<Integer>(report.Fragments.size());
        report.Fragments.push_back(ranges);
        text += u"\r" + Link(200, argument, FragmentsFace(ranges.size())) + u" formatted with " + description;
    }
}

AnsiString StyleName(const TDoc& doc, Integer style) {
    if (!doc.Styles || style < 0 || style >= doc.Styles->Count()) return "(no style)";
    return doc.Styles->Get(style)->DisplayName;
}

}  // namespace

void AppendReportCategoryHeading(WideString& text, Integer category, const char* name, bool expanded) {
    if (!text.empty()) text += u"\r";
    text += u"\r\021\r";
    text += Link(category, expanded ? u"\006" : u"\a");
    text += W(Format("\f\005\002%d\003%s", category, name));
    if (expanded) text += u":";
    text += u"\f\005";
}

Byte RevealScope(const TDoc& doc) {
    if ((Options.Internal.Flags & RevealWholeDocumentFlag) != 0) return rsDocument;
    return doc.HasSelection() ? rsSelection : rsCursor;
}

void ComparedFormats(TDoc& doc, const std::vector<TDocRange>& fragment, TCharFormat& chars, TParFormat& pars) {
    chars = UndefinedCharFormat;
    pars = UndefinedParFormat;
    if (fragment.empty()) return;
    TPooledFragment ranges;
    ranges->SetCount(static_cast<Integer>(fragment.size()));
    std::copy(fragment.begin(), fragment.end(), ranges->GetItem(0));
    doc.GetFragmentCharFormat(ranges.get(), fragment.front(), chars);
    doc.GetFragmentParFormat(ranges.get(), fragment.front(), pars);
    chars[csLanguage] = UndefinedAttr;
    pars[psList] = pars[psListLevel] = pars[psTableLevel] = UndefinedAttr;
}

namespace {

// Whether a fragment's text differs in some attribute of the comparison.
bool HasMixedFormats(const TCharFormat& chars, const TParFormat& pars) {
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (slot != csLanguage && chars[slot] == UndefinedAttr) return true;
    for (int slot = 0; slot < ParFormatSlotCount; ++slot)
        if (slot != psList && slot != psListLevel && slot != psTableLevel && pars[slot] == UndefinedAttr) return true;
    return false;
}

void AppendComparison(TDoc& doc, const TBoardDocState& state, TRevealReport& out) {
    WideString& text = out.Text;
    const auto fragmentLink = [&out](const std::vector<TDocRange>& ranges, const WideString& face) {
        out.Fragments.push_back(ranges);
        return Link(200, static_cast<Integer>(out.Fragments.size() - 1), face);
    };
    if (state.CompareState != 3) {
        if (state.CompareState == 1)
            text += u"\rPlease select the \ffirst fragment\f in the document whose formatting you would like to compare, "
                    u"then click the \fOK\f button below.";
        else
            text += u"\rThe " + fragmentLink(state.Compared[0], u"first selection fragment") +
                    u" has been recorded.\r\rPlease select the \fsecond fragment\f in the document whose formatting you "
                    u"would like to compare to the previously selected fragment, then click the \fOK\f button below.";
        text += u"\r\rOr click the \fCancel\f button below to cancel comparing formatting.\r\r\r\026\r\f";
        const bool selected = doc.HasSelection() && !doc.IsOnlyRowEndsSelected();
        text += selected ? Link(20000, u"[    OK    ]") : WideString(u"\017[    OK    ]\017");
        text += u"       " + Link(20001, u"[  Cancel  ]") + u"\026\f\r\r";
        return;
    }
    TCharFormat chars[2];
    TParFormat pars[2];
    for (int i = 0; i < 2; ++i) ComparedFormats(doc, state.Compared[i], chars[i], pars[i]);
    std::vector<WideString> differences[2];
    for (int i = 0; i < 2; ++i) {
        const int other = 1 - i;
        TCharFormat c = chars[i];
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (c[slot] == chars[other][slot]) c[slot] = UndefinedAttr;
        TParFormat p = pars[i];
        for (int slot = 0; slot < ParFormatSlotCount; ++slot)
            if (p[slot] == pars[other][slot]) p[slot] = UndefinedAttr;
        p[psStyle] = UndefinedAttr;
        if (const WideString d = DescribeChar(c, doc); !d.empty()) differences[i].push_back(d);
        if (const WideString d = DescribePar(p, doc); !d.empty()) differences[i].push_back(d);
        const Integer style = pars[i][psStyle];
        if (style != pars[other][psStyle] && style != UndefinedAttr && doc.Styles && style >= 0 &&
            style < doc.Styles->Count())
            differences[i].push_back(W(Format("the \"%s\" style", doc.Styles->Get(style)->DisplayName.c_str())));
    }
    if (differences[0].empty() && differences[1].empty()) {
        text += u"\rThe selected " + fragmentLink(state.Compared[0], u"fragment\u00a0\f#1\f") + u" and " +
                fragmentLink(state.Compared[1], u"fragment\u00a0\f#2\f") + u" are identically formatted.";
    } else {
        text += u"\r\fFormatting differences:\f";
        for (int i = 0; i < 2; ++i) {
            if (differences[i].empty()) continue;
            text += u"\r\rThe " + fragmentLink(state.Compared[i], W(Format("fragment \f#%d\f", i + 1))) +
                    u" is formatted with ";
            for (std::size_t k = 0; k < differences[i].size(); ++k) text += (k > 0 ? u", " : u"") + differences[i][k];
            text += u".\025\r\r" + Link(20005, i + 1, W(Format("\fApply the above formatting to the fragment #%d.\f", 2 - i))) +
                    u"\025";
        }
    }
    const bool mixed[2] = {HasMixedFormats(chars[0], pars[0]), HasMixedFormats(chars[1], pars[1])};
    if (mixed[0] && mixed[1]) {
        text += u"\r\rNote that both selected fragments include differently formatted subfragments.";
    } else if (mixed[0] || mixed[1]) {
        const int i = mixed[0] ? 0 : 1;
        text += u"\r\rNote that the selected " +
                fragmentLink(state.Compared[i], W(Format("fragment\xC2\xA0\f#%d\f", i + 1))) +
                u" includes differently formatted subfragments.";
    }
    text += u"\026\r\r\r\r\f" + Link(20001, u"[  Close  ]") + u"\f\026\r\r";
}

}  // namespace

void BuildRevealReport(TDoc& doc, bool documentChanged, TRevealReport& out) {
    out.Text.clear();
    out.Fragments.clear();
    if (const TBoardDocState& state = BoardStateOf(doc); state.CompareState != 0) {
        AppendComparison(doc, state, out);
        return;
    }
    const Byte scope = RevealScope(doc);
    TPooledFragment fragment;
    ScopeFragment(doc, scope, *fragment);
    // Every value is reported, not only what differs from the styles.
    const Integer savedFlags = Options.Internal.Flags;
    Options.Internal.Flags &= ~DirectOnlyFlag;
    if (documentChanged) doc.ClearInspectionCache();
    doc.CollectFormats(*fragment);
    Options.Internal.Flags = savedFlags;
    TCharFormat commonChar = UndefinedCharFormat;
    TParFormat commonPar = UndefinedParFormat;
    const TDocRange first = fragment->GetCount() > 0 ? *fragment->GetItem(0) : TDocRange{};
    doc.GetFragmentCharFormat(fragment.operator->(), first, commonChar);
    doc.GetFragmentParFormat(fragment.operator->(), first, commonPar);
    out.CommonChar = commonChar;
    out.CommonPar = commonPar;
    const std::vector<TDocRange> whole = RangesOf(*fragment);
    const WideString subject = W(Subjects[scope]);
    const bool many = scope != rsCursor;

    WideString& text = out.Text;
    text += u"\r" + Link(51, (Options.Internal.Flags & RevealWholeDocumentFlag) != 0 ? u"\011" : u"\010") +
            u" Report on the whole document";

    // Font formatting.
    AppendCategoryHeading(text, 0);
    if (Expanded(0)) {
        // What the default format has anyway is left out, but for the font
        // and its size.
        TCharFormat described = commonChar;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (slot != csFont && slot != csSize && described[slot] == DefaultCharFormat[slot])
                described[slot] = UndefinedAttr;
        }
        described[csLanguage] = UndefinedAttr;
        const WideString description = DescribeChar(described, doc);
        if (!description.empty()) text += u"\r" + subject + u" is formatted with " + Link(4900, description) + u".";
        if (many) AppendEntries(text, doc, *doc.Revealed[0], true, whole, out);
    }
    // Paragraph formatting.
    AppendCategoryHeading(text, 1);
    if (Expanded(1)) {
        TParFormat described = commonPar;
        for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
            if (slot != psAlignment && slot != psLineSpacing && slot != psLineSpacingMode &&
                described[slot] == DefaultParFormat[slot])
                described[slot] = UndefinedAttr;
        }
        described[psStyle] = UndefinedAttr;
        const WideString description = DescribePar(described, doc);
        if (!description.empty()) text += u"\r" + subject + u" is formatted with " + Link(6250, description) + u".";
        if (many) AppendEntries(text, doc, *doc.Revealed[1], false, whole, out);
    }
    // Styles.
    AppendCategoryHeading(text, 2);
    if (Expanded(2)) {
        const Integer style = commonPar[psStyle];
        if (style != UndefinedAttr) {
            text += u"\r" + subject + u" is formatted with the \f" + W(StyleName(doc, style)) + u"\f style.";
        } else {
            const TRevealedFormatting& pars = *doc.Revealed[1];
            for (std::size_t i = 0; i < pars.Slots.size(); ++i) {
                if (pars.Slots[i] != psStyle) continue;
                const Integer argument = static_cast<Integer>(out.Fragments.size());
                out.Fragments.push_back(RangesOf(*pars.Fragments[i]));
                text += u"\r" + Link(200, argument, FragmentsFace(out.Fragments.back().size())) +
                        u" formatted with the \f" + W(StyleName(doc, pars.Values[i])) + u"\f style";
            }
        }
    }
    // Language.
    AppendCategoryHeading(text, 3);
    if (Expanded(3)) {
        const Integer language = commonChar[csLanguage];
        if (language != UndefinedAttr) {
            text += u"\r" + subject + u" is marked as belonging to the " +
                    Link(11000, W(GetLangManager().GetLanguageName(static_cast<Cardinal>(language)))) + u" language.";
        } else {
            const TRevealedFormatting& chars = *doc.Revealed[0];
            for (std::size_t i = 0; i < chars.Slots.size(); ++i) {
                if (chars.Slots[i] != csLanguage) continue;
                const Integer argument = static_cast<Integer>(out.Fragments.size());
                out.Fragments.push_back(RangesOf(*chars.Fragments[i]));
                text += u"\r" + Link(200, argument, FragmentsFace(out.Fragments.back().size())) +
                        u" associated with the \f" +
                        W(GetLangManager().GetLanguageName(static_cast<Cardinal>(chars.Values[i]))) + u"\f language";
            }
        }
    }
    // Objects: tables and fields.
    AppendCategoryHeading(text, 4);
    if (Expanded(4)) {
        bool any = false;
        if (doc.InspectedTables.GetCount() > 0) {
            const Integer argument = static_cast<Integer>(out.Fragments.size());
            out.Fragments.push_back(RangesOf(doc.InspectedTables));
            text += u"\r   " + Link(200, argument, W(Format("tables: \f%d\f", doc.InspectedTables.GetCount())));
            any = true;
        }
        if (doc.InspectedFields.Count() > 0) {
            text += W(Format("\r   fields and marks: \f%d\f", doc.InspectedFields.Count()));
            any = true;
        }
        if (!any) {
            text += W("\017\r" + AnsiString(Subjects[scope]) + " contains no objects or special characters.\017");
        }
    }
    text += u"\r\r";
}
