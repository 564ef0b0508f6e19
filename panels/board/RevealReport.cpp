/*
 * Builds the text of the formatting report and the tables its links point into. BuildRevealReport
 * empties the report, then either writes the comparison of two recorded fragments or works out the
 * scope, has the document collect its formats and appends the five categories in turn. Those
 * writers read the document's collected tables, so the collecting must come first, and they skip
 * the body of a category whose bit is off in the options. The text carries control characters as
 * markup, and a link holds an action number and often an argument: an index into the fragments or
 * the fold keys, or a style's number. Indices hold only for the build that made them, since text
 * and lists are refilled together.
 */
#include "panels/board/RevealReport.h"

#include <algorithm>
#include <functional>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldResults.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/formatting/RevealedFormatting.h"
#include "foundation/graphics/GuiColors.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardShell.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatDescription.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

// The main categories have the numbers 0 to 4. The headings nested in them, 5 for fields, 6 for
// unused styles and 7 for broken bookmark links, share the numbering but bring their own names.
constexpr Integer CategoryCount = 5;
const char* const CategoryNames[CategoryCount] = {"Font formatting", "Paragraph formatting", "Styles", "Language",
                                                  "Objects and special characters"};
// Indexed by the scope, as are LowerSubjects and IncludesLines, so the order of all three must
// follow the values of the rs constants.
const char* const Subjects[5] = {"The document", "The active header", "The active footer", "The selection",
                                 "The text at current cursor position"};

// What goes through Format is UTF-8, which is why such strings spell the nonbreaking space as the
// bytes C2 A0 while the wide literals use u00a0.
WideString W(const AnsiString& text) { return Utf8ToWide(text); }

// The target stands between \002 and \003 and the face runs on to the closing \001. Action 200
// with argument 3 gives the target "200:3".
WideString Link(Integer action, Integer argument, const WideString& face) {
    return W(Format("\001\002%d:%d\003", action, argument)) + face + u"\001";
}

// For actions that need no argument: the target is the action's number alone, without a colon.
WideString Link(Integer action, const WideString& face) {
    return W(Format("\001\002%d\003", action)) + face + u"\001";
}

// One bit per category, the nested ones included: category 6 is open when the bit of value 64 is
// set.
bool Expanded(Integer category) {
    return (Options.Internal.RevealCategories & (1 << category)) != 0;
}

// Only for categories 0 to 4, since the number indexes CategoryNames; nested headings call
// AppendReportCategoryHeading themselves.
void AppendCategoryHeading(WideString& text, Integer category) {
    AppendReportCategoryHeading(text, category, CategoryNames[category], Expanded(category));
}

// The paragraph half is passed undefined so that only character attributes are put into words. The
// result can be empty, and callers test for that before they write a line.
WideString DescribeChar(const TCharFormat& format, const TDoc& doc) {
    AnsiString out;
    DescribeFormatting(format, UndefinedParFormat, ", ", out, 0, &doc.Objects);
    return W(out);
}

// The counterpart for paragraphs, with the character half undefined.
WideString DescribePar(const TParFormat& format, const TDoc& doc) {
    AnsiString out;
    DescribeFormatting(UndefinedCharFormat, format, ", ", out, 0, &doc.Objects);
    return W(out);
}

// The ranges are copied out, so the report keeps its own list and does not lean on the collector's
// fragments or the pooled one after the build.
std::vector<TDocRange> RangesOf(const TCompoundFragment& fragment) {
    std::vector<TDocRange> ranges;
    for (Integer k = 0; k < fragment.GetCount(); ++k) ranges.push_back(*fragment.GetItem(k));
    return ranges;
}

// Compares range by range in order. The same text cut differently, say one range against two that
// touch, counts as different.
bool SameRanges(const std::vector<TDocRange>& a, const std::vector<TDocRange>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameDocRanges(a[i], b[i])) return false;
    }
    return true;
}

// Only a count of exactly 1 takes the singular.
WideString FragmentsFace(std::size_t count) {
    return W(Format("\f%d\f %s", static_cast<Integer>(count), count == 1 ? "fragment" : "fragments"));
}

// The key travels inside a link's face between two \004 marks. An empty key leaves just the two
// marks.
WideString KeyCode(const WideString& key) { return u"\004" + key + u"\004"; }

// A link whose face is a picture of the shared glyph strip.
WideString PictureLink(Integer action, Integer argument, const WideString& key, Integer picture) {
    // The leading nonbreaking space keeps the picture on the line of the word before it.
    return u"\u00a0" + W(Format("\001\002%d:%d\003", action, argument)) + KeyCode(key) +
           W(Format("\022%d\022\001", picture));
}

// The pictures of the unfold, fold and range links.
constexpr Integer EditRangePicture = 16;
constexpr Integer UnfoldPicture = 19;
constexpr Integer FoldPicture = 20;
// The mark of a language a spellchecker serves.
constexpr Integer SpellcheckerPicture = 14;

// Both lists grow together, so one index finds a link's ranges and the attribute slots it acts on;
// pushing to only one of them would shift the slots of later links. Slots stay empty for links
// that do not deal with direct formatting. Equal ranges passed twice get two entries, which lets
// the same text carry different slots.
Integer AddFragment(TRevealReport& out, std::vector<TDocRange> ranges, std::vector<Integer> slots = {}) {
    out.Fragments.push_back(std::move(ranges));
    out.DirectSlots.push_back(std::move(slots));
    return static_cast<Integer>(out.Fragments.size() - 1);
}

// The pictures of the remove and delete links.
constexpr Integer RemovePicture = 15;
constexpr Integer DeletePicture = 17;
constexpr Integer IncludePicture = 18;

// The links of a direct-formatting line: the line's and its ranges' remove
// links, the line's link that moves it into the style, and the slots they
// act on.
struct TDirectLinks {
    // 6000 for characters, 6100 for paragraphs. The argument is the line's fragment.
    Integer Remove = 0;
    // 10000 for characters, 10200 for paragraphs. The argument is a fragment holding that single
    // range.
    Integer RangeRemove = 0;
    // 6200 for characters, 6220 for paragraphs. It is offered for the line as a whole, not for its
    // single ranges.
    Integer Include = 0;
    // Stored with the line's fragment and again with each unfolded range's, so both kinds of
    // remove link find the attributes they concern.
    std::vector<Integer> Slots;
};

// What a line says of its fragments: the text before its link, the link's
// action and face, the text after it.
struct TLineSaying {
    // A bare pointer, so the text must outlive the call; the callers pass literals.
    const char16_t* Before;
    Integer Action;
    WideString Face;
    const char16_t* After;
};

// A line of fragments: the link that selects them (its fold key inside)
// and what is said of them; a line of several fragments gets its unfold
// link and, unfolded, a line per range with the range's own link.
void AppendFragmentLine(TRevealReport& out, const TBoardDocState& state, const std::vector<TDocRange>& ranges,
                        const WideString& key, const TLineSaying& saying, Integer rangeAction,
                        const TDirectLinks* direct = nullptr) {
    // Without direct links the slots are empty, which is how ordinary lines are stored.
    const std::vector<Integer> slots = direct ? direct->Slots : std::vector<Integer>();
    const Integer argument = AddFragment(out, ranges, slots);
    out.Text += u"\r" + Link(200, argument, KeyCode(key) + FragmentsFace(ranges.size())) + saying.Before +
                Link(saying.Action, argument, saying.Face) + saying.After;
    // The pictures repeat the line's key in their faces, while the links of single ranges carry an
    // empty one.
    if (direct)
        out.Text += PictureLink(direct->Remove, argument, key, RemovePicture) +
                    PictureLink(direct->Include, argument, key, IncludePicture);
    // A single fragment has nothing to unfold, so its key is not recorded and Keys holds foldable
    // lines only.
    if (ranges.size() < 2) return;
    const bool unfolded = state.RevealExpandedKeys.count(key) > 0;
    // Recorded whether the line is folded or not, because both the unfold and the fold link carry
    // the key's index as their argument.
    out.Keys.push_back(key);
    const Integer keyArgument = static_cast<Integer>(out.Keys.size() - 1);
    // The link offers the opposite of the present state: 7001 folds an open line, 7000 unfolds a
    // closed one.
    out.Text += PictureLink(unfolded ? 7001 : 7000, keyArgument, key, unfolded ? FoldPicture : UnfoldPicture);
    if (!unfolded) return;
    out.Text += u":\r";
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        // Each range becomes a fragment of its own, so range links take the same kind of argument
        // as line links. A line of three ranges stored at index 5 has its ranges at 6, 7 and 8,
        // shown as #1, #2 and #3.
        const Integer range = AddFragment(out, {ranges[n]}, slots);
        out.Text += u"\r      " + Link(8000, range, W(Format("#\f%d\f", static_cast<Integer>(n + 1)))) +
                    PictureLink(rangeAction, range, WideString(), EditRangePicture);
        if (direct) out.Text += PictureLink(direct->RangeRemove, range, WideString(), RemovePicture);
    }
}

// The color stands as a decimal number between two \020 marks; the writers of bands put an empty
// pair after the last one.
WideString Background(COLORREF color) { return W(Format("\020%u\020", static_cast<unsigned>(color))); }

// The caret's entry is empty on purpose: the language category can list lines at the caret, when
// the characters around it differ in language, and those get no introduction.
const char16_t* const IncludesLines[5] = {u"\rThe document includes:\r", u"\rThe active header includes:\r",
                                          u"\rThe active footer includes:\r", u"\rThe selection includes:\r", u""};

// The lines of one table (characters or paragraphs): one per value of an
// attribute that does not cover the whole fragment, in bands by attribute.
void AppendEntries(TRevealReport& out, TDoc& doc, Byte scope, const TRevealedFormatting& table, bool characters,
                   const std::vector<TDocRange>& whole) {
    // Slots, Values and Fragments are parallel lists, so an order of indices is sorted and the
    // table itself is left as collected.
    std::vector<std::size_t> order(table.Slots.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // By attribute, then by value. The bands below rely on the entries of one attribute standing
    // next to each other.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return table.Slots[a] != table.Slots[b] ? table.Slots[a] < table.Slots[b] : table.Values[a] < table.Values[b];
    });
    const TBoardDocState& state = BoardStateOf(doc);
    const COLORREF panel = GuiColors().Panel;
    bool any = false;
    // Flipped before a band is written, so starting at true makes the first band plain. Entries
    // with slots 3, 3 and 7 give a plain band of two lines and a shaded one of one.
    bool shaded = true;
    Integer lastSlot = -1;
    for (std::size_t i : order) {
        const Integer slot = table.Slots[i];
        // Language and style have categories of their own.
        if ((characters && slot == csLanguage) || (!characters && slot == psStyle)) continue;
        const std::vector<TDocRange> ranges = RangesOf(*table.Fragments[i]);
        // What covers the whole scope is part of the common format, which the sentence above these
        // lines tells.
        if (ranges.empty() || SameRanges(ranges, whole)) continue;
        WideString description;
        if (characters) {
            // Only the entry's own attribute is set, so the description names that one and nothing
            // else.
            TCharFormat one = UndefinedCharFormat;
            one[slot] = table.Values[i];
            description = DescribeChar(one, doc);
        } else {
            TParFormat one = UndefinedParFormat;
            one[slot] = table.Values[i];
            description = DescribePar(one, doc);
        }
        // A value that yields no words gets no line, and must be skipped before the introduction
        // and the band are written, or they could stand with nothing below.
        if (description.empty()) continue;
        // Written with the first line that really appears, so a table whose entries are all
        // skipped leaves no introduction.
        if (!any) out.Text += IncludesLines[scope];
        any = true;
        if (slot != lastSlot) {
            shaded = !shaded;
            out.Text += u"\r" + Background(shaded ? GetRevealShadeColor(panel) : panel);
            lastSlot = slot;
        }
        // Built from words and not from the fragment's index, so a line stays unfolded when a
        // rebuild gives its ranges another index. The prefix keeps the keys of the two tables
        // apart.
        const WideString key = (characters ? u"font/" : u"par/") + description + u"/";
        AppendFragmentLine(out, state, ranges, key, {u" formatted with ", characters ? 5000 : 6350, description, u""},
                           characters ? 9000 : 10100);
    }
    // The bands are closed only if one was opened.
    if (any) out.Text += u"\020\020";
}

// A document without styles, or a number outside the list, gives a placeholder name, so callers
// may pass a mixed or missing style without checking it first.
AnsiString StyleName(const TDoc& doc, Integer style) {
    if (!doc.Styles || style < 0 || style >= doc.Styles->Count()) return "(no style)";
    return doc.Styles->Get(style)->DisplayName;
}

// The same subjects for use inside a sentence.
const char* const LowerSubjects[5] = {"the document", "the active header", "the active footer", "the selection",
                                      "the text at current cursor position"};

// The direct-formatting mode's lines of one table (characters or
// paragraphs): per style of the scope (by name), what all its paragraphs
// have, then the fragments with more, each with the link that sets it back
// to the style's formatting.
void AppendDirectEntries(TRevealReport& out, TDoc& doc, Byte scope, bool characters) {
    // Table 0 holds the characters' entries, table 1 the paragraphs'; table 2, the special
    // characters, is read by AppendObjects.
    const TRevealedFormatting& table = *doc.Revealed[characters ? 0 : 1];
    // Needed for characters too: which paragraphs have a style is known only from this table's
    // style entries.
    const TRevealedFormatting& pars = *doc.Revealed[1];
    const TBoardDocState& state = BoardStateOf(doc);
    const COLORREF panel = GuiColors().Panel;
    const bool atCursor = scope == rsCursor;
    // Puts several attributes into one description. The two lists are parallel, so the value at k
    // belongs to the slot at k.
    const auto describe = [&](const std::vector<Integer>& slots, const std::vector<Integer>& values) {
        if (characters) {
            TCharFormat f = UndefinedCharFormat;
            for (std::size_t k = 0; k < slots.size(); ++k) f[slots[k]] = values[k];
            return DescribeChar(f, doc);
        }
        TParFormat f = UndefinedParFormat;
        for (std::size_t k = 0; k < slots.size(); ++k) f[slots[k]] = values[k];
        return DescribePar(f, doc);
    };
    // The styles of the entries, by name.
    const auto styleOf = [&doc](const TCompoundFragment& f) { return doc.Par(f.GetItem(0)->Start.Par)->Format[psStyle]; };
    // An entry counts for the style of the paragraph where its first range starts; its later
    // ranges are not looked at for this.
    std::vector<Integer> styles;
    for (std::size_t i = 0; i < table.Slots.size(); ++i) {
        const Integer slot = table.Slots[i];
        if ((characters && slot == csLanguage) || (!characters && slot == psStyle)) continue;
        // Must come before styleOf, which reads the first range.
        if (table.Fragments[i]->GetCount() == 0) continue;
        const Integer style = styleOf(*table.Fragments[i]);
        // Keeps each style once, however many entries it has.
        if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
    }
    std::stable_sort(styles.begin(), styles.end(),
                     [&](Integer a, Integer b) { return StyleName(doc, a) < StyleName(doc, b); });
    bool any = false;
    for (const Integer style : styles) {
        const WideString name = W(StyleName(doc, style));
        // The style's paragraphs in the scope.
        std::vector<TDocRange> own;
        // Stays empty when no entry of the paragraph table names the style; then no entry can
        // count as covering all its paragraphs.
        for (std::size_t i = 0; i < pars.Slots.size(); ++i)
            if (pars.Slots[i] == psStyle && pars.Values[i] == style) own = RangesOf(*pars.Fragments[i]);
        // The lines: the entries of the style, those on the same fragments
        // joined.
        struct TLine {
            // The ranges that the line's entries have in common.
            std::vector<TDocRange> Ranges;
            // Parallel lists, one pair for each entry joined into the line.
            std::vector<Integer> Slots, Values;
        };
        // Gathers what covers all of the style's paragraphs in the scope; the rest goes to the
        // lines.
        TLine entire;
        std::vector<TLine> lines;
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < table.Slots.size(); ++i) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return table.Slots[a] != table.Slots[b] ? table.Slots[a] < table.Slots[b] : table.Values[a] < table.Values[b];
        });
        // The order by slot fixes the order in which attributes are joined to a line, and so the
        // wording of its description and its fold key.
        for (std::size_t i : order) {
            const Integer slot = table.Slots[i];
            if ((characters && slot == csLanguage) || (!characters && slot == psStyle)) continue;
            if (table.Fragments[i]->GetCount() == 0 || styleOf(*table.Fragments[i]) != style) continue;
            std::vector<TDocRange> ranges = RangesOf(*table.Fragments[i]);
            TLine* line = nullptr;
            // At the caret the scope is only the characters around it, so nothing is said there of
            // the style's paragraphs as a whole and the entries go to the lines.
            if (!atCursor && !own.empty() && SameRanges(ranges, own)) {
                line = &entire;
            } else {
                // Entries on exactly the same ranges share a line. Bold and a font size set on the
                // same two ranges give one line with two slots, whose remove link covers both.
                for (TLine& l : lines)
                    if (SameRanges(l.Ranges, ranges)) line = &l;
            }
            // Adding to the vector can move the lines already in it. The pointer is found anew for
            // each entry, so none from before is used afterwards.
            if (!line) {
                lines.push_back({ranges, {}, {}});
                line = &lines.back();
            }
            // For a line found above this writes equal ranges again; it is what gives the entire
            // line its ranges.
            line->Ranges = ranges;
            line->Slots.push_back(slot);
            line->Values.push_back(table.Values[i]);
        }
        if (entire.Slots.empty() && lines.empty()) continue;
        // The introduction at the caret is written once, before the first style that has something
        // to show.
        if (!any && atCursor) out.Text += u"\rThere is the following direct formatting at current cursor position:\r\r";
        any = true;
        if (!atCursor) {
            // The fragment behind the word "paragraphs", stored without slots because that link
            // concerns the text and not an attribute.
            const Integer paragraphs = AddFragment(out, own);
            const WideString head = u"\r" + Background(GetRevealShadeColor(panel)) + u"\rThe \f" +
                                    Link(characters ? 62 : 63, style, name) + u"\f " +
                                    Link(10500, paragraphs, u"paragraphs");
            // The \024 that ends this sentence opens the block of lines, and the one after the
            // lines closes it. This branch needs no test, since with nothing in the entire line
            // there is at least one other.
            if (entire.Slots.empty()) {
                out.Text += head + u" include fragments with direct formatting:\r\r" + Background(panel) + u"\024";
            } else {
                // The same ranges as the link above but stored again with the slots, which the
                // remove and include links need.
                const Integer whole = AddFragment(out, own, entire.Slots);
                out.Text += head +
                            W(Format(" are \016%u\016entirely formatted\016\016 with the following direct "
                                     "formatting:\r\r",
                                     static_cast<unsigned>(ReportEmphasisColor))) +
                            Background(panel) + u"\024\r" +
                            Link(characters ? 5100 : 6400, whole, describe(entire.Slots, entire.Values)) +
                            PictureLink(characters ? 6000 : 6100, whole, WideString(), RemovePicture) +
                            PictureLink(characters ? 6200 : 6220, whole, WideString(), IncludePicture) + u"\024";
                // Says that more lines follow and opens their block with \024. Without such lines
                // neither this mark nor the closing one is written, so the pairs stay matched.
                if (!lines.empty())
                    out.Text += u"\r\rThe \f" + name +
                                u"\f paragraphs are also partially formatted with the following direct formatting:\r\024";
            }
        }
        for (const TLine& line : lines) {
            const WideString description = describe(line.Slots, line.Values);
            const TDirectLinks direct{characters ? 6000 : 6100, characters ? 10000 : 10200, characters ? 6200 : 6220,
                                      line.Slots};
            // Lines at the caret have no fragment count, fold key or range list, only the
            // description and its two links.
            if (atCursor) {
                const Integer argument = AddFragment(out, line.Ranges, line.Slots);
                out.Text += u"\r" + Link(characters ? 5000 : 6350, argument, description) + u"." +
                            PictureLink(direct.Remove, argument, WideString(), RemovePicture) +
                            PictureLink(direct.Include, argument, WideString(), IncludePicture);
                continue;
            }
            // The style's name ends the key, so equal formatting under two styles folds
            // separately.
            AppendFragmentLine(out, state, line.Ranges, (characters ? u"font/" : u"par/") + description + u"/" + name,
                               {u" formatted with ", characters ? 5000 : 6350, description, u""},
                               characters ? 9000 : 10100, &direct);
        }
        // Closes the block opened by whichever sentence came before the lines.
        if (!atCursor && !lines.empty()) out.Text += u"\024";
    }
    // Reached when the table holds nothing but empty entries and those of language or style, which
    // have categories of their own.
    if (!any) {
        const char* kind = characters ? "font" : "paragraph";
        out.Text += W(Format("\017\rNo direct %s formatting. The %s formatting of %s completely corresponds to the %s "
                             "formatting of the associated paragraph style(s).\017",
                             kind, kind, LowerSubjects[scope], kind));
    }
    out.Text += u"\020\020";
}

// The styles no paragraph of the document uses, nor any used style's base
// chain (rows of tables and merged cells' continuations not counted), each
// with the link that edits it and, but for the default style, one that
// deletes it; then the link that deletes them all.
void AppendUnusedStyles(TRevealReport& out, TDoc& doc) {
    if (!doc.Styles) return;
    const Integer count = doc.Styles->Count();
    // One flag per style number, set for styles in use and for the bases they rest on.
    std::vector<bool> needed(std::size_t(count), false);
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        if (doc.IsRowEndPar(p) || doc.IsParInMergedCell(p)) continue;
        // Each base of a used style stays, the chain followed at most once
        // per style so that a loop ends.
        for (Integer style = doc.Par(p)->Format[psStyle], steps = 0; style >= 0 && style < count && steps <= count;
             style = doc.Styles->Get(style)->BaseStyle, ++steps) {
            // A base marked earlier had its own chain followed then, so the walk can stop. With
            // style 5 based on 2 and 2 on 0, the first paragraph in style 5 marks all three, and
            // the next one goes from 5 to 2 and stops. The paragraph's own style is exempt at step
            // 0, because it has just been reached and its base is still to be looked at.
            if (needed[std::size_t(style)] && steps > 0) break;
            needed[std::size_t(style)] = true;
        }
    }
    for (Integer style = 0; style < count; ++style)
        if (!needed[std::size_t(style)]) out.UnusedStyles.push_back(style);
    // With no unused styles even the heading is left out.
    if (out.UnusedStyles.empty()) return;
    // Sorted before the fold is looked at, so the report's list is complete and in order even when
    // the heading is closed and no lines are written.
    std::stable_sort(out.UnusedStyles.begin(), out.UnusedStyles.end(),
                     [&doc](Integer a, Integer b) { return StyleName(doc, a) < StyleName(doc, b); });
    WideString& text = out.Text;
    text += u"\r\r   ";
    AppendReportCategoryHeading(text, 6, "Unused styles", Expanded(6));
    if (!Expanded(6)) return;
    text += u"\r\025";
    for (const Integer style : out.UnusedStyles) {
        text += u"\r\f" + Link(61, style, W(StyleName(doc, style))) + u"\f";
        // Style 0 is the default style, which gets no delete link.
        if (style != 0) text += PictureLink(65, style, WideString(), DeletePicture);
    }
    // Offered only when something can be deleted. Style 0 alone gives no link; style 4 alone, or 0
    // and 4 together, does. The first item is looked at only when it is the sole one, so the order
    // by name does not matter here.
    if (out.UnusedStyles.size() > 1 || out.UnusedStyles.front() != 0)
        text += u"\r\r" + Link(66, u"Delete all unused styles");
    text += u"\025";
}

// Nonbreaking spaces keep a name of several words on one line. The same form serves as the sort
// name and as part of the fold key.
WideString LanguageName(Integer language) {
    WideString name = W(GetLangManager().GetLanguageName(static_cast<Cardinal>(language)));
    std::replace(name.begin(), name.end(), u' ', u'\u00a0');
    return name;
}

// A language's name after the spellchecker's mark when one serves it.
WideString MarkedLanguageName(Integer language) {
    if (!BoardHasSpellchecker(language)) return LanguageName(language);
    return W(Format("\022%d\022\xC2\xA0", SpellcheckerPicture)) + LanguageName(language);
}

// The entries of one slot (the paragraphs' style, the characters'
// language), sorted by the name of their value.
std::vector<std::size_t> EntriesOfSlot(const TRevealedFormatting& table, Integer slot,
                                       const std::function<WideString(Integer)>& nameOf) {
    // Indices into the parallel lists, so a caller gets at both the value and the fragment of an
    // entry.
    std::vector<std::size_t> entries;
    // Entries without ranges are dropped here, so callers need not expect a line of no fragments.
    for (std::size_t i = 0; i < table.Slots.size(); ++i)
        if (table.Slots[i] == slot && table.Fragments[i]->GetCount() > 0) entries.push_back(i);
    // The name is worked out anew at each comparison, so nameOf has to give the same answer for
    // the same value throughout.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](std::size_t a, std::size_t b) { return nameOf(table.Values[a]) < nameOf(table.Values[b]); });
    return entries;
}

// The position is the object kind and, added to 1000, the action of its link. It must agree with
// the numbers ObjectKindOfEntry returns and with the two constants below.
const char* const ObjectNames[RevealObjectKinds] = {
    "section breaks",    "column breaks",     "page breaks",         "line breaks",       "tab characters",
    "nonbreaking spaces", "nonbreaking hyphens", "long dashes",       "short dashes",      "Em spaces",
    "En spaces",         "thin spaces",       "optional hyphens",    "pictures",          "horizontal lines",
    "tables",            "footnote references", "endnote references"};
// Kinds from 15 on do not come from the special-character table: tables have a list of their own,
// and notes are found among the fields.
constexpr Integer TablesKind = 15;
// Endnote references are the kind right after this one.
constexpr Integer FootnoteReferencesKind = 16;
// Hyperlinks have a fixed action; other fields use 3000 plus their type.
constexpr Integer HyperlinksLink = 3088;

// The object kind of an entry of the special-character table, -1 for none.
Integer ObjectKindOfEntry(Integer entry) {
    // The numbers are positions in ObjectNames, so a new kind means a change in both places.
    switch (entry) {
        case ccSectionBreak: return 0;
        case ccColumnBreak: return 1;
        case ccPageBreak: return 2;
        case ccLineBreak: return 3;
        case ccTab: return 4;
        case ccNoBreakSpace: return 5;
        case ccNoBreakHyphen: return 6;
        case ccEmDash: return 7;
        case ccEnDash: return 8;
        case ccEmSpace: return 9;
        case ccEnSpace: return 10;
        case ccQuarterEmSpace: return 11;
        case ccOptionalHyphen: return 12;
        case ccShape: return 13;
        case RevealedHorizontalRule: return 14;
        default: return -1;
    }
}

// Only the starts are compared; ranges that start at the same position may come out in either
// order.
void SortByStart(std::vector<TDocRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const TDocRange& a, const TDocRange& b) { return CompareDocPositions(a.Start, b.Start) < 0; });
}

// Objects and special characters, the fields among them by type and the
// references to bookmarks that do not exist.
void AppendObjects(TRevealReport& out, TDoc& doc, Byte scope) {
    WideString& text = out.Text;
    // One list of ranges per kind, gathered from three sources before anything is written, so the
    // lines come in the order of ObjectNames.
    std::vector<TDocRange> objects[RevealObjectKinds];
    const TRevealedFormatting& specials = *doc.Revealed[2];
    for (std::size_t i = 0; i < specials.Slots.size(); ++i) {
        const Integer kind = ObjectKindOfEntry(specials.Slots[i]);
        // Entries that are no object of this list are passed over.
        if (kind < 0) continue;
        const std::vector<TDocRange> ranges = RangesOf(*specials.Fragments[i]);
        // Appended and not assigned, so several entries of one kind add up to a single line.
        objects[kind].insert(objects[kind].end(), ranges.begin(), ranges.end());
    }
    // A fragment with no ranges still holds one empty range.
    if (!doc.InspectedTables.IsEmpty()) objects[TablesKind] = RangesOf(doc.InspectedTables);
    // Kept apart from the other fields: they get their own line above the Fields heading and stay
    // visible when it is folded.
    std::vector<TDocRange> hyperlinks;
    // The fields by type, with their display names.
    struct TFieldGroup {
        // Taken from the first field of the type that is met.
        AnsiString Name;
        std::vector<TDocRange> Ranges;
    };
    // The type is the key, looked up one by one. Two types with the same display name remain two
    // groups.
    std::vector<std::pair<Byte, TFieldGroup>> fields;
    for (TField* field : doc.InspectedFields) {
        if (field->Kind == fkNoteReference) {
            // The note itself decides when the field has one; the kind kept in the field serves
            // otherwise.
            const Byte noteKind = field->Note ? field->Note->NoteKind : field->NoteKind;
            // Gives index 16 for a footnote and 17 for an endnote.
            objects[FootnoteReferencesKind + (noteKind == nkEndnote ? 1 : 0)].push_back(doc.GetFieldRange(field));
            continue;
        }
        // Notes are dealt with above; of the rest only real fields are listed.
        if (field->Kind != fkField) continue;
        if (field->FieldType == ftHYPERLINK) {
            hyperlinks.push_back(doc.GetFieldRange(field));
            continue;
        }
        auto group = std::find_if(fields.begin(), fields.end(),
                                  [&](const auto& g) { return g.first == field->FieldType; });
        if (group == fields.end()) {
            fields.push_back({field->FieldType, {GetFieldDisplayName(*field), {}}});
            // Adding to the vector makes the iterator from the search invalid, so it is set anew
            // to the group just added.
            group = fields.end() - 1;
        }
        group->second.Ranges.push_back(doc.GetFieldRange(field));
    }
    bool any = false;
    // Takes its own copy of the ranges, so sorting them leaves the caller's list alone. The count
    // has to be read before the ranges are moved into the report, as the list can be empty
    // afterwards. Three tables read "tables: 3".
    const auto objectLink = [&](Integer action, std::vector<TDocRange> ranges, const AnsiString& name) {
        SortByStart(ranges);
        const Integer count = static_cast<Integer>(ranges.size());
        const Integer argument = AddFragment(out, std::move(ranges));
        return Link(action, argument, W(Format("%s: \f%d\f", name.c_str(), count)));
    };
    // Kinds with no ranges get no line at all, not a count of zero.
    for (Integer kind = 0; kind < RevealObjectKinds; ++kind) {
        if (objects[kind].empty()) continue;
        text += u"\r   " + objectLink(1000 + kind, objects[kind], ObjectNames[kind]);
        any = true;
    }
    if (!hyperlinks.empty()) {
        text += u"\r   " + objectLink(HyperlinksLink, hyperlinks, "hyperlinks");
        any = true;
    }
    if (!fields.empty()) {
        // By display name; types with the same name keep the order in which they were met.
        std::stable_sort(fields.begin(), fields.end(),
                         [](const auto& a, const auto& b) { return a.second.Name < b.second.Name; });
        // A blank line sets the heading off, but only from lines above it.
        if (any) text += u"\r";
        text += u"\r   ";
        AppendReportCategoryHeading(text, 5, "Fields", Expanded(5));
        if (Expanded(5)) {
            text += u"\r\025";
            // Inside the fold test, so closed fields add no fragments to the report.
            for (auto& [type, group] : fields) text += u"\r" + objectLink(3000 + type, group.Ranges, group.Name);
            text += u"\025";
        }
        // Set even when the heading is folded, or the sentence about no objects would contradict
        // it.
        any = true;
    }
    if (any && doc.BrokenReferences.Count() > 0) {
        text += W(Format("\r\r   \016%u\016", static_cast<unsigned>(ReportEmphasisColor)));
        AppendReportCategoryHeading(text, 7, "Broken bookmark links", Expanded(7));
        text += u"\016\016";
        // The heading shows that there are broken links even while the list is closed.
        if (Expanded(7)) {
            text += u"\r\024";
            Integer n = 0;
            for (TField* field : doc.BrokenReferences) {
                // A fragment of one range with action 8000, the same link that the unfolded ranges
                // of a line use. The numbering starts at 1.
                const Integer argument = AddFragment(out, {doc.GetFieldRange(field)});
                text += u"\r      " + Link(8000, argument, W(Format("#\f%d\f", ++n)));
            }
            text += u"\024";
        }
    }
    if (!any) text += W(Format("\017\r%s contains no objects or special characters.\017", Subjects[scope]));
}

}  // namespace

// Takes each color channel to 97 percent, rounding down: 255 becomes 247, 240 becomes 232, and 0
// stays 0, so a black panel gets no visible shade.
COLORREF GetRevealShadeColor(COLORREF panel) {
    // Each channel is brought down to its low byte, scaled and put back. Scaling the whole number
    // at once would carry from one channel into the next.
    const auto part = [panel](int shift) { return static_cast<COLORREF>(((panel >> shift) & 0xFF) * 97 / 100) << shift; };
    return part(0) | part(8) | part(16);
}

// Writes two links with the category's number as their action: one on the fold mark, one on the
// name. The mark and the colon after the name show the state passed in; the options are not read
// here, so the caller has to pass what it acts on.
void AppendReportCategoryHeading(WideString& text, Integer category, const char* name, bool expanded) {
    // Leaves out the extra line break when the heading is the first thing in the text.
    if (!text.empty()) text += u"\r";
    text += u"\r\021\r";
    text += Link(category, expanded ? u"\006" : u"\a");
    text += W(Format("\f\005\002%d\003%s", category, name));
    if (expanded) text += u":";
    text += u"\f\005";
}

// Gives the ranges that the report speaks of. The document and the selection can yield several; an
// edited header or footer and the caret yield exactly one.
void RevealScopeFragment(TDoc& doc, Byte scope, TCompoundFragment& out) {
    if (scope == rsDocument) {
        TDocRange range{};
        doc.GetTextAndNotesRange(range);
        out.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
        // The collapsed ranges are brought up to date first, and their text is cut out only if
        // there are any. This can split the single range set above.
        if (doc.UpdateCollapsedRanges() > 0) doc.RemoveCollapsedParts(out);
        return;
    }
    // Without a header or footer being edited these scopes fall through to the caret's range
    // below.
    if ((scope == rsHeader || scope == rsFooter) && doc.EditedHeaderFooter) {
        const TDocRange& range = doc.EditedHeaderFooter->Range;
        out.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
        return;
    }
    if (scope == rsSelection) {
        out.Assign(*doc.Selection);
        return;
    }
    // The character before and the one after the caret, in its paragraph.
    const Integer par = doc.Caret.Par;
    // The end is held to the length less one, so the paragraph's last position is left out. With
    // length 10 and the caret at 4 the range is 3 to 5; with the caret at 0 it is 0 to 1, and at 9
    // it is 8 to 9. A paragraph of length 1 gives the empty range 0 to 0.
    const Integer length = doc.GetParLength(par);
    const Integer start = std::max<Integer>(0, doc.Caret.Offset - 1);
    const Integer end = std::min<Integer>(std::max<Integer>(0, length - 1), doc.Caret.Offset + 1);
    // The end is not let fall before the start, so the range cannot be reversed.
    out.SetSingleRange(par, start, par, std::max(start, end));
}

// What "whole" means depends on where the person is working: while a header or footer is edited,
// it takes the document's place.
Byte RevealWholeScope(const TDoc& doc) {
    if (!doc.EditedHeaderFooter) return rsDocument;
    // A footer is a section's object in one of the footer slots.
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        const TSection* section = doc.Sections[i];
        // Compares the objects themselves, not their text, over the three footer slots of each
        // section. An edited object found in none of them is taken for a header.
        for (const int slot : {hfEvenFooter, hfOddFooter, hfFirstFooter})
            if (section->HeaderFooters[slot] == doc.EditedHeaderFooter) return rsFooter;
    }
    return rsHeader;
}

// The whole-document option wins over a selection; without it the selection is taken, and the
// caret only when nothing is selected.
Byte RevealScope(const TDoc& doc) {
    if ((Options.Internal.Flags & RevealWholeDocumentFlag) != 0) return RevealWholeScope(doc);
    return doc.HasSelection() ? rsSelection : rsCursor;
}

// The formats that the ranges have in common, less what a comparison leaves out. An empty fragment
// gives both formats wholly undefined.
void ComparedFormats(TDoc& doc, const std::vector<TDocRange>& fragment, TCharFormat& chars, TParFormat& pars) {
    chars = UndefinedCharFormat;
    pars = UndefinedParFormat;
    if (fragment.empty()) return;
    TPooledFragment ranges;
    ranges->SetCount(static_cast<Integer>(fragment.size()));
    // Copies straight into the fragment's storage from its first item on, so the count must be set
    // beforehand and the items must lie side by side.
    std::copy(fragment.begin(), fragment.end(), ranges->GetItem(0));
    doc.GetFragmentCharFormat(ranges.get(), fragment.front(), chars);
    doc.GetFragmentParFormat(ranges.get(), fragment.front(), pars);
    // Language, list, list level and table level take no part in a comparison. HasMixedFormats
    // must pass over these same four slots, or their undefined values here would make any fragment
    // look mixed.
    chars[csLanguage] = UndefinedAttr;
    pars[psList] = pars[psListLevel] = pars[psTableLevel] = UndefinedAttr;
}

namespace {

// Whether a fragment's text differs in some attribute of the comparison.
bool HasMixedFormats(const TCharFormat& chars, const TParFormat& pars) {
    // An undefined slot stands for an attribute on which the fragment's text does not agree.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (slot != csLanguage && chars[slot] == UndefinedAttr) return true;
    for (int slot = 0; slot < ParFormatSlotCount; ++slot)
        if (slot != psList && slot != psListLevel && slot != psTableLevel && pars[slot] == UndefinedAttr) return true;
    return false;
}

// State 1 asks for the first fragment, state 3 shows the result, and any other state reaching here
// asks for the second, with a link to the first one as recorded.
void AppendComparison(TDoc& doc, const TBoardDocState& state, TRevealReport& out) {
    WideString& text = out.Text;
    const auto fragmentLink = [&out](const std::vector<TDocRange>& ranges, const WideString& face) {
        return Link(200, AddFragment(out, ranges), face);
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
        // OK is a link only while there is a selection that is more than row ends; otherwise the
        // same words stand without a link, so that an empty fragment cannot be recorded from here.
        const bool selected = doc.HasSelection() && !doc.IsOnlyRowEndsSelected();
        text += selected ? Link(20000, u"[    OK    ]") : WideString(u"\017[    OK    ]\017");
        text += u"       " + Link(20001, u"[  Cancel  ]") + u"\026\f\r\r";
        return;
    }
    TCharFormat chars[2];
    TParFormat pars[2];
    // Read from the recorded ranges at each build, so a change made to either fragment shows the
    // next time the report is built.
    for (int i = 0; i < 2; ++i) ComparedFormats(doc, state.Compared[i], chars[i], pars[i]);
    std::vector<WideString> differences[2];
    for (int i = 0; i < 2; ++i) {
        const int other = 1 - i;
        // A copy, because the other round of the loop still needs the full formats. Slots with
        // equal values are cleared and only differences stay: both at size 12 drops the size,
        // while two different fonts remain and are told on both sides. Where one side is mixed,
        // its slot is undefined and says nothing, but the other side's value is told.
        TCharFormat c = chars[i];
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (c[slot] == chars[other][slot]) c[slot] = UndefinedAttr;
        TParFormat p = pars[i];
        for (int slot = 0; slot < ParFormatSlotCount; ++slot)
            if (p[slot] == pars[other][slot]) p[slot] = UndefinedAttr;
        // The style is told as an item of its own below, with its own link.
        p[psStyle] = UndefinedAttr;
        // Each difference is a link that changes it on the fragment: its
        // font, its paragraph format, its style.
        const Integer fragment = AddFragment(out, state.Compared[i]);
        if (const WideString d = DescribeChar(c, doc); !d.empty()) differences[i].push_back(Link(5000, fragment, d));
        if (const WideString d = DescribePar(p, doc); !d.empty()) differences[i].push_back(Link(6350, fragment, d));
        const Integer style = pars[i][psStyle];
        // A mixed style or one outside the document's list is not named.
        if (style != pars[other][psStyle] && style != UndefinedAttr && doc.Styles && style >= 0 &&
            style < doc.Styles->Count())
            differences[i].push_back(
                Link(70, fragment, W(Format("the \"%s\" style", doc.Styles->Get(style)->DisplayName.c_str()))));
    }
    // Equal here can also mean that both fragments are mixed in the same attribute, which leaves
    // it undefined on both sides; the note further down tells the reader of that.
    if (differences[0].empty() && differences[1].empty()) {
        text += u"\rThe selected " + fragmentLink(state.Compared[0], u"fragment\u00a0\f#1\f") + u" and " +
                fragmentLink(state.Compared[1], u"fragment\u00a0\f#2\f") + u" are identically formatted.";
    } else {
        text += u"\r\fFormatting differences:\f";
        for (int i = 0; i < 2; ++i) {
            // A side that has nothing of its own to tell gets neither a sentence nor an apply
            // link.
            if (differences[i].empty()) continue;
            text += u"\r\rThe " + fragmentLink(state.Compared[i], W(Format("fragment \f#%d\f", i + 1))) +
                    u" is formatted with ";
            for (std::size_t k = 0; k < differences[i].size(); ++k) text += (k > 0 ? u", " : u"") + differences[i][k];
            // The argument is the fragment that gives its formats, counted from 1, and the face
            // names the one that takes them: for i = 0 the source is 1 and the target #2, for i =
            // 1 the other way round.
            text += u".\025\r\r" + Link(20005, i + 1, W(Format("\fApply the above formatting to the fragment #%d.\f", 2 - i))) +
                    u"\025";
        }
    }
    const bool mixed[2] = {HasMixedFormats(chars[0], pars[0]), HasMixedFormats(chars[1], pars[1])};
    if (mixed[0] && mixed[1]) {
        text += u"\r\rNote that both selected fragments include differently formatted subfragments.";
    } else if (mixed[0] || mixed[1]) {
        // Reached only when exactly one is mixed, so testing the first settles which.
        const int i = mixed[0] ? 0 : 1;
        text += u"\r\rNote that the selected " +
                fragmentLink(state.Compared[i], W(Format("fragment\xC2\xA0\f#%d\f", i + 1))) +
                u" includes differently formatted subfragments.";
    }
    // Close has the same action as Cancel in the earlier steps.
    text += u"\026\r\r\r\r\f" + Link(20001, u"[  Close  ]") + u"\f\026\r\r";
}

}  // namespace

// Refills the given report from the document's present state, the options and the board's state.
// Pass documentChanged as true after an edit, since only then is the inspection cache dropped
// before the formats are collected.
void BuildRevealReport(TDoc& doc, bool documentChanged, TRevealReport& out) {
    // The text's links hold indices into these lists, so all of them are emptied together.
    out.Text.clear();
    out.Fragments.clear();
    out.Keys.clear();
    out.DirectSlots.clear();
    out.UnusedStyles.clear();
    // The comparison replaces the whole report. CommonChar and CommonPar are set only further
    // down, so on this early return, as on the one for row ends, they keep what an earlier build
    // put there.
    if (const TBoardDocState& state = BoardStateOf(doc); state.CompareState != 0) {
        AppendComparison(doc, state, out);
        return;
    }
    const Byte scope = RevealScope(doc);
    // Relies on the selection and the caret having the highest scope values; the document, header
    // and footer scopes are not stopped by this.
    if (scope >= rsSelection && doc.IsAtRowEnd()) {
        out.Text = u"\017The formatting information is unavailable because the selected fragment in the active "
                   u"document contains only \"end of row\" characters.";
        return;
    }
    TPooledFragment fragment;
    RevealScopeFragment(doc, scope, *fragment);
    // The collector reads the direct-formatting mode from the options.
    if (documentChanged) doc.ClearInspectionCache();
    // The category writers below read the revealed tables and the lists of tables, fields and
    // broken references, so this call has to stay ahead of them.
    doc.CollectFormats(*fragment);
    const bool direct = (Options.Internal.Flags & RevealDirectOnlyFlag) != 0;
    TCharFormat commonChar = UndefinedCharFormat;
    TParFormat commonPar = UndefinedParFormat;
    // An empty fragment has no first range to hand on, so a zero range takes its place.
    const TDocRange first = fragment->GetCount() > 0 ? *fragment->GetItem(0) : TDocRange{};
    doc.GetFragmentCharFormat(fragment.operator->(), first, commonChar);
    doc.GetFragmentParFormat(fragment.operator->(), first, commonPar);
    // The full common formats, kept before the copies below lose their default values and are put
    // into words.
    out.CommonChar = commonChar;
    out.CommonPar = commonPar;
    // What an entry's ranges are compared with to tell whether it covers the whole scope.
    const std::vector<TDocRange> whole = RangesOf(*fragment);
    const WideString subject = W(Subjects[scope]);
    // At the caret the common format says enough, so the lines by attribute are written for the
    // larger scopes only.
    const bool many = scope != rsCursor;

    WideString& text = out.Text;
    // The link's face is a mark that shows whether the direct-formatting mode is on.
    text += u"\r" + Link(50, direct ? u"\011" : u"\010") +
            u" Report only direct formatting (i.e. the formatting that doesn't match the formatting of the "
            u"corresponding paragraph styles)";

    // Font formatting.
    AppendCategoryHeading(text, 0);
    if (Expanded(0)) {
        // What the default format has anyway is left out, but for the font
        // and its size.
        TCharFormat described = commonChar;
        // Slots equal to the default are cleared in a copy made for the description. Text in the
        // default font with bold added is described by font, size and bold. Mixed attributes are
        // undefined already and are left to the lines below.
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (slot != csFont && slot != csSize && described[slot] == DefaultCharFormat[slot])
                described[slot] = UndefinedAttr;
        }
        described[csLanguage] = UndefinedAttr;
        const WideString description = DescribeChar(described, doc);
        // The common format mixes the style's formatting with direct formatting, so the direct
        // mode leaves this sentence out and relies on its own lines.
        if (!direct && !description.empty()) text += u"\r" + subject + u" is formatted with " + Link(4900, description) + u".";
        if (direct) AppendDirectEntries(out, doc, scope, true);
        else if (many) AppendEntries(out, doc, scope, *doc.Revealed[0], true, whole);
    }
    // Paragraph formatting.
    AppendCategoryHeading(text, 1);
    if (Expanded(1)) {
        TParFormat described = commonPar;
        // Alignment and line spacing are told even at their default values, as the font and its
        // size are above.
        for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
            if (slot != psAlignment && slot != psLineSpacing && slot != psLineSpacingMode &&
                described[slot] == DefaultParFormat[slot])
                described[slot] = UndefinedAttr;
        }
        // Told in the Styles category instead.
        described[psStyle] = UndefinedAttr;
        const WideString description = DescribePar(described, doc);
        if (!direct && !description.empty()) text += u"\r" + subject + u" is formatted with " + Link(6250, description) + u".";
        if (direct) AppendDirectEntries(out, doc, scope, false);
        else if (many) AppendEntries(out, doc, scope, *doc.Revealed[1], false, whole);
    }
    // Styles.
    const TBoardDocState& state = BoardStateOf(doc);
    AppendCategoryHeading(text, 2);
    if (Expanded(2)) {
        const Integer style = commonPar[psStyle];
        // The caret's range lies in one paragraph, so the common format has a single style and one
        // sentence will do.
        if (!many) {
            text += u"\rThe text at the current cursor position is formatted with the \f" +
                    Link(60, style, W(StyleName(doc, style))) + u"\f style.";
        } else {
            const TRevealedFormatting& pars = *doc.Revealed[1];
            const auto nameOf = [&doc](Integer value) { return W(StyleName(doc, value)); };
            const std::vector<std::size_t> entries = EntriesOfSlot(pars, psStyle, nameOf);
            if (!entries.empty()) text += IncludesLines[scope];
            for (std::size_t i : entries) {
                const Integer value = pars.Values[i];
                // The key holds the style's number, not its name, so renaming a style does not
                // fold its line.
                AppendFragmentLine(out, state, RangesOf(*pars.Fragments[i]), W(Format("style/%d", value)),
                                   {u" formatted with the ", 70, u"\f" + nameOf(value) + u"\f", u" style"}, 71);
            }
        }
    }
    // Looks at the paragraphs of the document whatever the scope is, so the list appears at the
    // caret as well.
    if (Expanded(2)) AppendUnusedStyles(out, doc);
    // Language.
    AppendCategoryHeading(text, 3);
    if (Expanded(3)) {
        const Integer language = commonChar[csLanguage];
        // One language throughout takes a sentence; an undefined one means that the scope mixes
        // several, and each gets a line. That can happen at the caret too.
        if (language != UndefinedAttr) {
            text += u"\r" + subject + u" is marked as belonging to the " + Link(11000, MarkedLanguageName(language)) +
                    u" language.";
        } else {
            const TRevealedFormatting& chars = *doc.Revealed[0];
            const std::vector<std::size_t> entries = EntriesOfSlot(chars, csLanguage, LanguageName);
            if (!entries.empty()) text += IncludesLines[scope];
            for (std::size_t i : entries) {
                // Order and key use the plain name. The spellchecker's mark is added to the face
                // only, so a change in the spellcheckers neither reorders the lines nor folds
                // them.
                const WideString name = LanguageName(chars.Values[i]);
                AppendFragmentLine(out, state, RangesOf(*chars.Fragments[i]), u"lang/" + name,
                                   {u" associated with the ", 12000, MarkedLanguageName(chars.Values[i]), u" language"},
                                   13000);
            }
        }
    }
    // Objects and special characters.
    AppendCategoryHeading(text, 4);
    if (Expanded(4)) AppendObjects(out, doc, scope);
    text += u"\r\r";
}
