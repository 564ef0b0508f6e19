// The repairs after reading.

#include "formats/import/repairs/LoadRepairs.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/TableRow.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "platform/text/CharSets.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/text/WideStringList.h"

namespace {

// Bit c of codeSet stands for code c, so a caller passes 1u << ccParEnd to ask for one code and
// ORs several bits to ask for any of them. A paragraph without codes ends with none of them.
bool EndsWithCode(const TPar& par, Cardinal codeSet) {
    const Integer n = par.Codes.Size();
    if (n == 0) return false;
    // Codes of 32 and above are text, never one of the ending codes.
    const Byte code = par.Codes.Data()[n - 1];
    // The range test has to come first: shifting by the width of the type or more is undefined in
    // C++, and a text code could be that large.
    return code < 32 && ((codeSet >> code) & 1) != 0;
}

// One index refresh serves every removal: taking markers out moves no
// character, so the ranges found stay right.
void RemoveListedFields(TLoadContext& context) {
    if (context.RemovalList.empty()) return;
    TDoc& doc = context.Doc;
    doc.UpdateFieldIndex();
    std::vector<TDocRange> ranges;
    ranges.reserve(context.RemovalList.size());
    // The ranges are copied out before the first removal, so the loop below never reads a range
    // from a field while the collection is changing.
    for (TField* field : context.RemovalList) ranges.push_back(field->Range);
    // The unsigned index is tested before it is decremented, so the body sees size - 1 down to 0
    // and the loop ends without a negative index.
    for (std::size_t i = context.RemovalList.size(); i-- > 0;) doc.RemoveField(context.RemovalList[i], ranges[i]);
    // The listed fields are gone from the document, so their pointers must not stay behind for a
    // later pass.
    context.RemovalList.clear();
}

// A row-end paragraph has the one format of row ends, whatever the file
// gave it, and no character format before its mark.
void TakeRowEndFormat(TPar& par) {
    // The whole format is replaced, so nothing read from the file survives, the style index
    // included. The table level is set after that because the default would overwrite it.
    par.Format = DefaultParFormat;
    par.Format[psTableLevel] = 1;
    const TContentStream stream(par.Content);
    TContentItem item;
    TMemory kept;
    Integer at = 0;
    // Walks only the leading run of tags. Attributes are skipped, object markers are copied to
    // kept, and the first other item stops the loop, so at ends as the byte length of that run.
    for (; stream.ItemAt(at, item); at += item.Length) {
        const bool attribute = item.IsTag && item.Code <= tcLastAttribute;
        const bool marker = item.IsTag && (item.Code == tcOpenObject || item.Code == tcCloseObject);
        if (!attribute && !marker) break;
        if (marker) kept.AppendData(par.Content.Data() + at, item.Length);
    }
    // Equal sizes mean that no attribute was dropped and the content can stay. With a 6-byte
    // attribute and a 4-byte marker, at is 10 and kept holds 4, so the content is rebuilt as the
    // marker plus everything from byte 10 on.
    if (kept.Size() == at) return;
    kept.AppendData(par.Content.Data() + at, par.Content.Size() - at);
    par.Content.Assign(kept);
    // The content has changed, so the paragraph no longer counts as normalized.
    par.Flags &= static_cast<Word>(~pfNormalized);
}

// Every document has "Normal"; styles read as full formats keep only what
// differs from their base; languages are inherited, built-in headings
// carry their outline levels and list references are a list or none; a
// paragraph of a heading style has the heading's outline level, and one
// of a list style without a list of its own takes the style's list; row
// ends take the row-end format.
void RepairStyles(TLoadContext& context) {
    TDoc& doc = context.Doc;
    TStyleList& styles = *doc.Styles;
    if (StyleManager) StyleManager->EnsureNormalStyle(styles);
    if (!context.StylesHoldDifferences) ReduceStylesToDifferences(styles);
    // This loop must follow the reduction above, which clears what equals the base and could take
    // out the outline levels and the zero list references written here. It must also precede the
    // paragraph loop, which copies list and level from the styles.
    for (Integer i = 0; i < styles.Count(); ++i) {
        TStyle& style = *styles.Get(i);
        style.CharFormat[csLanguage] = UndefinedAttr;
        // Outline levels count from 0, so a heading whose BuiltInId is 1 gets level 0.
        if (style.IsHeading()) style.ParFormat[psOutlineLevel] = style.BuiltInId - 1;
        Integer& list = style.ParFormat[psList];
        if (list == UndefinedAttr) list = 0;
        Integer& level = style.ParFormat[psListLevel];
        // A list level is repaired only where there is a list; a style without one keeps whatever
        // level it has.
        if (list != 0 && (level < 0 || level >= ListLevelCount)) level = 0;
    }
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        TPar& par = *doc.Par(p);
        if (par.Codes.Size() > 0 && par.Codes.Data()[0] == ccRowEnd) {
            TakeRowEndFormat(par);
            // Row ends skip the style work below, which could put a list or an outline level back
            // into the format just set.
            continue;
        }
        TParFormat& f = par.Format;
        const Integer index = f[psStyle];
        if (index < 0 || index >= styles.Count()) continue;
        const TStyle& style = *styles.Get(index);
        // Only an undefined list takes the style's. A paragraph that says 0 has declined a list
        // and stays without one.
        if (style.HasList() && f[psList] == UndefinedAttr) {
            f[psList] = style.ParFormat[psList];
            f[psListLevel] = style.ParFormat[psListLevel];
        }
        // This replaces an outline level of the paragraph's own.
        if (style.IsHeading()) f[psOutlineLevel] = style.BuiltInId - 1;
    }
}

// Converts label bytes with the code page of the level's font. 1252 stays in use when the level
// has no font, or when the font's charset maps to nothing above zero or to 42.
WideString LevelTextOf(const AnsiString& text, const TListLevel& level) {
    int codePage = 1252;
    if (level.CharFormat[csFont] != UndefinedAttr) {
        const int fromFont = CharsetToCodePage(static_cast<int>(qrv::FontCharsetOfIndex(level.CharFormat[csFont])));
        if (fromFont > 0 && fromFont != 42) codePage = fromFont;
    }
    return AnsiToWideCP(text, codePage);
}

// Old paragraph numbering gives every numbered paragraph a list of its
// own: a run of numbered paragraphs in a story becomes one list (several
// levels when the run goes deeper), equal bullet lists become one, and
// every level's label is built from its texts before and after the number.
void MergeOldStyleLists(TLoadContext& context) {
    TDoc& doc = context.Doc;
    const Integer format = context.Options.Format;
    if (context.StyleListsById || doc.Lists.Count() == 0) return;
    if (format != fiRtf && format != fiDoc && format != fiEncrypted) return;
    const Integer count = doc.Lists.Count();
    // Maps each list to its index in doc.Lists. The vectors below use the same indexes, so no list
    // may be added or removed before the very end.
    std::unordered_map<const TAutoList*, Integer> position;
    for (Integer i = 0; i < count; ++i) {
        TAutoList* list = doc.Lists[i];
        position[list] = i;
        // Each list starts as single-level; a run that reaches a deeper level clears this again.
        list->SingleLevel = 1;
        // This first text has no number in it. For deeper levels an empty result later means that
        // the level was not set, and levels that are not numbered keep this text as their label.
        for (TListLevel& level : list->Levels) level.LevelText = LevelTextOf(level.TextBefore + level.TextAfter, level);
    }
    // Gives null for no list, for a handle that finds no list and for a list outside the map, so
    // callers may index position with any other result.
    const auto listOf = [&](const TParFormat& f) -> TAutoList* {
        if (f[psList] == UndefinedAttr || f[psList] == 0) return nullptr;
        TAutoList* list = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(f[psList]));
        return list != nullptr && position.count(list) != 0 ? list : nullptr;
    };
    std::vector<TAutoList*> mergedInto(static_cast<std::size_t>(count), nullptr);
    std::vector<bool> isTarget(static_cast<std::size_t>(count), false);
    for (Integer story = 0; story < StoryCount; ++story) {
        if (doc.StoryCounts[story] == 0) continue;
        TAutoList* current = nullptr;
        for (Integer p = doc.GetStoryFirstPar(story); p <= doc.GetStoryLastPar(story); ++p) {
            TParFormat& f = doc.Par(p)->Format;
            TAutoList* list = listOf(f);
            if (list == nullptr) {
                // A paragraph without a list ends the run, so numbering after it starts a new
                // list.
                current = nullptr;
                continue;
            }
            const Integer level = std::clamp<Integer>(f[psListLevel], 0, ListLevelCount - 1);
            // A bullet at level 0 ends the run and keeps its own list. Bullets at deeper levels
            // may join the run as one of its levels.
            if (level == 0 && list->Levels[0].NumberFormat >= lnfFirstBullet && list->Levels[0].NumberFormat != lnfNoNumber) {
                current = nullptr;
                continue;
            }
            // A list that took others in is never merged itself, so the
            // merges form no loop.
            const std::size_t at = static_cast<std::size_t>(position[list]);
            if (current == nullptr) {
                // The opening list may have been merged in an earlier run, so the chain is
                // followed to the list that still stands.
                current = list;
                while (mergedInto[static_cast<std::size_t>(position[current])] != nullptr)
                    current = mergedInto[static_cast<std::size_t>(position[current])];
                isTarget[static_cast<std::size_t>(position[current])] = true;
            } else if (list != current && mergedInto[at] == nullptr && !isTarget[at]) {
                // The level's settings move into the run's list at the same depth. If paragraphs
                // with lists A, B and C have levels 0, 1 and 0, B fills level 1 of A, C replaces
                // level 0 of A, both are recorded as merged into A, and A becomes multi-level.
                current->Levels[level] = list->Levels[level];
                f[psList] = static_cast<Integer>(current->Handle());
                mergedInto[at] = current;
            }
            if (level > 0) current->SingleLevel = 0;
        }
    }
    // Holds the surviving list for each index. An entry is null exactly when that list was merged
    // into another, and resolve relies on this.
    std::vector<TAutoList*> canonical(static_cast<std::size_t>(count), nullptr);
    for (Integer i = count - 1; i >= 0; --i) {
        if (mergedInto[static_cast<std::size_t>(i)] != nullptr) continue;
        TAutoList* list = doc.Lists[i];
        canonical[static_cast<std::size_t>(i)] = list;
        if (!list->SingleLevel) {
            // Goes upward so that a filled level can serve the next one. With a left indent of 360
            // at level 0 and levels 1 and 2 empty, they get 1080 and 1800.
            for (int k = 1; k < ListLevelCount; ++k) {
                TListLevel& level = list->Levels[k];
                if (!level.LevelText.empty()) continue;
                level = list->Levels[k - 1];
                if (level.ParFormat[psLeftIndent] != UndefinedAttr) level.ParFormat[psLeftIndent] += 720;
                // A filled level shows the label of the level above in front of its own number.
                level.ReaderFlag |= ListLevelIncludesPrevious;
            }
        }
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int k = 0; k < levels; ++k) {
            TListLevel& level = list->Levels[k];
            if (!list->IsLevelNumbered(k)) continue;
            AnsiString after = level.TextAfter;
            // A number with no text on either side gets a full stop after it.
            if (level.TextBefore.empty() && after.empty() && level.NumberFormat != lnfNoNumber) after = ".";
            WideString text;
            // Levels are built from 0 upward, so the text above is already final. With no texts
            // given, level 0 becomes <0>. and a filled level 1 becomes <0>.<1>. where <k> is the
            // character with code k.
            if (k > 0 && (level.ReaderFlag & ListLevelIncludesPrevious)) text = list->Levels[k - 1].LevelText;
            text += LevelTextOf(level.TextBefore, level);
            // The character whose code is the level's index marks the place of the number within
            // the label.
            text += static_cast<WideChar>(k);
            text += LevelTextOf(after, level);
            level.LevelText = text;
        }
    }
    // Equal single-level bullet lists become the first of them.
    for (Integer i = 0; i < count; ++i) {
        TAutoList* list = canonical[static_cast<std::size_t>(i)];
        if (list == nullptr || !list->SingleLevel || list->IsLevelNumbered(0)) continue;
        for (Integer j = 0; j < i; ++j) {
            TAutoList* earlier = canonical[static_cast<std::size_t>(j)];
            // Only a list that still stands for itself can be the match, so an entry leads
            // straight to the final list and never to another replaced one.
            if (earlier == nullptr || earlier != doc.Lists[j] || !earlier->SameAs(*list, 0)) continue;
            canonical[static_cast<std::size_t>(i)] = earlier;
            break;
        }
    }
    // Follows merges until an entry with a surviving list is reached, then returns that list,
    // which may be an earlier equal bullet list.
    const auto resolve = [&](TAutoList* list) {
        Integer at = position[list];
        while (canonical[static_cast<std::size_t>(at)] == nullptr)
            at = position[mergedInto[static_cast<std::size_t>(at)]];
        return canonical[static_cast<std::size_t>(at)];
    };
    // The merge loop redirected only the paragraph at which a list was merged. Other paragraphs
    // can still hold handles of merged lists or replaced bullet lists, and so can the styles
    // below.
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        TParFormat& f = doc.Par(p)->Format;
        if (TAutoList* list = listOf(f)) f[psList] = static_cast<Integer>(resolve(list)->Handle());
    }
    if (doc.Styles) {
        for (Integer i = 0; i < doc.Styles->Count(); ++i) {
            TParFormat& f = doc.Styles->Get(i)->ParFormat;
            if (TAutoList* list = listOf(f)) f[psList] = static_cast<Integer>(resolve(list)->Handle());
        }
    }
    // The lists are collected first because removing one would shift the indexes this loop depends
    // on. Removal comes after every reference has moved, since listOf still had to find the old
    // lists by handle.
    std::vector<TAutoList*> gone;
    for (Integer i = 0; i < count; ++i)
        if (resolve(doc.Lists[i]) != doc.Lists[i]) gone.push_back(doc.Lists[i]);
    for (TAutoList* list : gone) doc.Lists.Remove(list);
}

// A bookmark whose name the target document already uses gets the base of
// its name, "_zqv" and the next free number (40 characters at most), and
// page and note references and links inside the document follow it.
// The program's own bookmarks in Word documents: the caret position
// ("_CursorPos_" paragraph "_" offset), the writing target
// ("_WritingTarget_" kind "_" target "_" relative-to) and headings shown
// collapsed ("_collapsedh_" number). Each is taken out after use.
void ReadOwnBookmarks(TLoadContext& context) {
    if (context.Options.Format != fiDoc) return;
    TDoc& doc = context.Doc;
    const auto startsWith = [](const WideString& name, const char16_t* prefix) {
        return name.rfind(prefix, 0) == 0;
    };
    std::vector<TField*> own;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        TField* field = doc.Fields[i];
        if (field->Kind != fkBookmark) continue;
        // A bookmark keeps its name in Instruction.
        const WideString& name = field->Instruction;
        if (startsWith(name, u"_CursorPos_") || startsWith(name, u"_WritingTarget_") || startsWith(name, u"_collapsedh_"))
            own.push_back(field);
    }
    if (own.empty()) return;
    doc.UpdateFieldIndex();
    // Splits at every underscore and keeps empty parts. "_CursorPos_3_15" gives an empty part,
    // "CursorPos", "3" and "15", which is why the caret needs four parts and the writing target,
    // with three numbers, needs five.
    const auto parts = [](const WideString& name) {
        std::vector<WideString> split(1);
        for (const WideChar c : name) {
            if (c == u'_') split.emplace_back();
            else split.back() += c;
        }
        return split;
    };
    // A decimal number, with a minus sign or not; anything else gives 0.
    const auto number = [](const WideString& text) {
        const bool negative = !text.empty() && text[0] == u'-';
        Integer value = 0;
        for (std::size_t k = negative ? 1 : 0; k < text.size(); ++k) {
            const WideChar c = text[k];
            if (c < u'0' || c > u'9') return 0;
            value = std::min<Integer>(value * 10 + (c - u'0'), 0x3FFFFFFF);
        }
        return negative ? -value : value;
    };
    // The first bookmark of each of these two kinds decides, even if its number of parts is wrong,
    // in which case the setting is left as it was. Later ones are only removed.
    bool caretTaken = false;
    bool targetTaken = false;
    std::vector<TDocRange> ranges;
    for (TField* field : own) ranges.push_back(field->Range);
    for (std::size_t i = 0; i < own.size(); ++i) {
        const WideString& name = own[i]->Instruction;
        if (startsWith(name, u"_CursorPos_") && !caretTaken) {
            const std::vector<WideString> split = parts(name);
            if (split.size() == 4) {
                context.CaretPar = number(split[2]);
                context.CaretOffset = number(split[3]);
            }
            caretTaken = true;
        } else if (startsWith(name, u"_WritingTarget_") && !targetTaken) {
            const std::vector<WideString> split = parts(name);
            if (split.size() == 5)
                doc.WritingTarget = TWritingTarget{number(split[2]), number(split[3]), number(split[4])};
            targetTaken = true;
        } else if (startsWith(name, u"_collapsedh_") && !context.Options.Fragment) {
            // Not for a fragment pasted into another document.
            const Integer par = ranges[i].Start.Par;
            // The position comes from the file's own bookmark range, so it is checked against the
            // paragraphs present.
            if (par >= 0 && par < doc.ParCount()) doc.Par(par)->Format[psCollapsed] = 1;
        }
    }
    // All of them go, including those that had no effect, such as collapsed headings in a
    // fragment.
    for (std::size_t i = own.size(); i-- > 0;) doc.RemoveField(own[i], ranges[i]);
}

// Only bookmarks whose names are in the reserved list are renamed; without such a list nothing is
// done. Names are compared exactly, including case.
void MakeBookmarkNamesUnique(TLoadContext& context) {
    const TWideStringList* reserved = context.Options.ReservedBookmarkNames;
    if (reserved == nullptr || reserved->Count() == 0) return;
    TDoc& doc = context.Doc;
    doc.UpdateFieldIndex();
    const auto listed = [](const TWideStringList& names, const WideString& name) {
        for (Integer i = 0; i < names.Count(); ++i)
            if (names.Get(i) == name) return true;
        return false;
    };
    std::vector<TField*> bookmarks;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkBookmark) bookmarks.push_back(doc.Fields[i]);
    // Reads the current names of the bookmarks, so a name given earlier in the loop below counts
    // as taken too.
    const auto taken = [&](const WideString& name) {
        if (listed(*reserved, name)) return true;
        for (const TField* b : bookmarks)
            if (b->Instruction == name) return true;
        return false;
    };
    constexpr std::size_t MaxName = 40;
    const WideString suffix = u"_zqv";
    std::vector<std::pair<AnsiString, AnsiString>> renamed;  // old, new
    // One counter runs through all bookmarks and does not restart for the next name.
    Integer counter = 0;
    for (TField* bookmark : bookmarks) {
        const WideString old = bookmark->Instruction;
        if (!listed(*reserved, old)) continue;
        WideString base = old;
        std::size_t digits = 0;
        while (digits < old.size() && old[old.size() - 1 - digits] >= u'0' && old[old.size() - 1 - digits] <= u'9') ++digits;
        // An earlier suffix is replaced, not stacked: "Fig_zqv3" has the base "Fig" and may become
        // "Fig_zqv1". At least one character must stand before the suffix, so "_zqv3" is kept
        // whole as a base, and so is a name whose number is all zeros.
        if (digits > 0 && old.size() - digits >= 5 && old.compare(old.size() - digits - 4, 4, suffix) == 0) {
            const WideString number = old.substr(old.size() - digits);
            bool positive = false;
            for (const WideChar c : number) positive = positive || c != u'0';
            if (positive) base = old.substr(0, old.size() - digits - 4);
        }
        WideString candidate;
        do {
            // The base is shortened from its end to make room for suffix and number: with a
            // one-digit number at most 35 characters remain. It stays shortened for later
            // attempts, so a longer number can only shorten it further.
            ++counter;
            const std::string n = std::to_string(counter);
            const WideString number(n.begin(), n.end());
            while (!base.empty() && base.size() + suffix.size() + number.size() > MaxName) base.pop_back();
            candidate = base + suffix + number;
        } while (taken(candidate));
        bookmark->Instruction = candidate;
        renamed.emplace_back(WideToAnsiCP(old, 1252), WideToAnsiCP(candidate, 1252));
    }
    if (renamed.empty()) return;
    // The first entry wins. If two bookmarks shared an old name, each got a new one, and
    // references follow the first renamed.
    const auto newNameOf = [&](const AnsiString& name) -> const AnsiString* {
        for (const auto& [from, to] : renamed)
            if (from == name) return &to;
        return nullptr;
    };
    for (Integer i = doc.Fields.Count() - 1; i >= 0; --i) {
        TField* field = doc.Fields[i];
        if (field->Kind != fkField) continue;
        AnsiString bookmark;
        if (field->FieldType == ftPAGEREF || field->FieldType == ftNOTEREF) {
            bool a = false, b = false;
            if (field->FieldType == ftPAGEREF) ParsePageRefInstruction(field->Instruction, a, b, bookmark);
            else ParseNoteRefInstruction(WideToAnsiCP(field->Instruction, 1252), a, b, bookmark);
            const AnsiString* to = newNameOf(bookmark);
            if (to == nullptr) continue;
            const WideString from = AnsiToWideCP(bookmark, 1252);
            WideString& text = field->Instruction;
            // The name is looked for behind a space or an opening quote, and at + 1 steps over
            // that character so that it stays in the instruction. If neither form is found, the
            // text is left alone.
            std::size_t at = text.find(u' ' + from);
            if (at == WideString::npos) at = text.find(u'"' + from);
            if (at != WideString::npos) text.replace(at + 1, from.size(), AnsiToWideCP(*to, 1252));
        } else if (field->FieldType == ftHYPERLINK) {
            AnsiString target;
            WideString tooltip;
            ParseHyperlinkInstruction(field->Instruction, target, bookmark, tooltip);
            // A link with a target leads to another document, whose bookmarks were not renamed.
            const AnsiString* to = target.empty() ? newNameOf(bookmark) : nullptr;
            if (to != nullptr) field->Instruction = BuildHyperlinkInstruction(target, *to, tooltip);
        }
    }
    // The instructions have changed since the refresh at the top. RemoveListedFields, which runs
    // next, refreshes the index before it reads ranges.
    doc.SetFlag(sfFieldIndexStale, true);
}

// Gives the levels in use defined indents and moves symbol bullets to their font's range. It needs
// SingleLevel and the label texts as MergeOldStyleLists leaves them.
void RepairListLevels(TLoadContext& context) {
    for (Integer i = 0; i < context.Doc.Lists.Count(); ++i) {
        TAutoList* list = context.Doc.Lists[i];
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int k = 0; k < levels; ++k) {
            TParFormat& f = list->Levels[k].ParFormat;
            if (f[psFirstIndent] == UndefinedAttr) f[psFirstIndent] = 0;
            if (f[psLeftIndent] == UndefinedAttr) f[psLeftIndent] = 0;
            // Symbol fonts keep their characters in the private-use area.
            TListLevel& level = list->Levels[k];
            const Integer font = level.CharFormat[csFont];
            // A character above 255 needs no move, so a second run changes nothing.
            if (!list->IsLevelBullet(k) || level.LevelText.empty() || level.LevelText[0] > 255 || font == UndefinedAttr)
                continue;
            // For a symbol font, 0xB7 becomes 0xF0B7.
            if (qrv::FontCharsetOfIndex(font) == SYMBOL_CHARSET)
                level.LevelText[0] = static_cast<WideChar>(level.LevelText[0] + 0xF000);
        }
    }
}

}  // namespace

// Drops the last paragraph when it has no codes, but only if it is the one being read and another
// stands before it. After a section break it stays, because the break ends its own paragraph and
// the new section needs one.
void RemoveTrailingEmptyPar(TLoadContext& context) {
    TDoc& doc = context.Doc;
    TPar* last = context.CurPar;
    const Integer n = doc.ParCount();
    if (last == nullptr || last->Codes.Size() != 0 || n < 2 || doc.Par(n - 1) != last) return;
    TPar* previous = doc.Par(n - 2);
    if (EndsWithCode(*previous, 1u << ccSectionBreak)) return;
    // A paragraph without codes can still hold tags in its content; they move to the end of the
    // previous paragraph and are not lost with it.
    previous->Content.AppendMemory(last->Content);
    doc.Pars.Delete(n - 1);
    ReleasePar(last);
    // The released paragraph must not remain the current one.
    context.CurPar = previous;
}

// Adds a paragraph end unless the text already ends with a paragraph, row or cell end.
void EndTextWithParagraphMark(TLoadContext& context) {
    TPar* par = context.CurPar;
    if (par == nullptr) return;
    const Cardinal ends = (1u << ccParEnd) | (1u << ccRowEnd) | (1u << ccCellEnd);
    if (EndsWithCode(*par, ends)) return;
    if (context.Doc.Flag(sfHeadless)) {
        // For a headless document no mark is added; the unfinished last paragraph is taken off the
        // count instead, unless a section break ends it.
        if (!EndsWithCode(*par, 1u << ccSectionBreak)) --context.Options.ParagraphCount;
        return;
    }
    // The mark goes into both the content and the codes, since the two describe the same text and
    // EndsWithCode looks only at the codes.
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    par->Format[psTableLevel] = 0;
}

// The order matters. The program's own bookmarks are read before renaming, because a suffix would
// change their number of parts. Styles come before the list merge, which sees lists that
// paragraphs took from their styles, and the merge comes before the level repair, which works on
// the finished labels.
void RunRepairPasses(TLoadContext& context) {
    ReadOwnBookmarks(context);
    MakeBookmarkNamesUnique(context);
    RemoveListedFields(context);
    RepairStyles(context);
    MergeOldStyleLists(context);
    RepairListLevels(context);
    LoadLinkedPictures(context);
    ApplyNoteReferenceStyles(context);
    RepairShapes(context);
    RepairTables(context);
}

// Turns toggle values in styles into plain on or off. Self-references and loops among the bases
// are removed first, then styles are handled base first. A style without a base toggles against
// the running formats.
void ResolveStyleInheritance(TStyleList& styles, const TCharFormat& runningChar, const TParFormat& runningPar) {
    const Integer count = styles.Count();
    for (Integer i = 0; i < count; ++i)
        if (styles.Get(i)->BaseStyle == i) styles.Get(i)->BaseStyle = -1;
    // A base outside the list counts as none here, though the style's field keeps its value.
    const auto base = [&](Integer i) {
        const Integer b = styles.Get(i)->BaseStyle;
        return b >= 0 && b < count ? b : -1;
    };
    // Every base chain is followed once; a chain that comes back to a style
    // on it is cut where it closes: that style is based on the first style
    // instead (on none when the first style's own chain leads to it, which
    // would close the loop again).
    std::vector<Byte> state(static_cast<std::size_t>(count), 0);  // 0 new, 1 on the walk, 2 done
    std::vector<Integer> walk;
    for (Integer i = 0; i < count; ++i) {
        if (state[static_cast<std::size_t>(i)] != 0) continue;
        walk.clear();
        for (Integer at = i; at >= 0 && state[static_cast<std::size_t>(at)] == 0; at = base(at)) {
            state[static_cast<std::size_t>(at)] = 1;
            walk.push_back(at);
            const Integer next = base(at);
            if (next >= 0 && state[static_cast<std::size_t>(next)] == 1) {
                // Style 0 is walked first, so only its own walk can contain it. With 3 based on 4,
                // 4 on 5 and 5 on 3, style 5 is based on 0 instead. With 0 on 4, 4 on 5 and 5 on
                // 4, style 5 gets no base.
                const bool fromFirst = std::find(walk.begin(), walk.end(), 0) != walk.end();
                styles.Get(at)->BaseStyle = fromFirst ? -1 : 0;
                break;
            }
        }
        for (const Integer at : walk) state[static_cast<std::size_t>(at)] = 2;
    }
    // Depths along the chains, now finite, give an order with every base
    // before the styles based on it.
    std::vector<Integer> depth(static_cast<std::size_t>(count), -1);
    for (Integer i = 0; i < count; ++i) {
        walk.clear();
        Integer at = i;
        while (at >= 0 && depth[static_cast<std::size_t>(at)] < 0) {
            walk.push_back(at);
            at = base(at);
        }
        // Counting starts from the depth already known, or from -1 past a root, so a root gets 0.
        // For 2 based on 1 and 1 on 0, the walk is 2, 1, 0 and is numbered backwards as 0, 1, 2.
        Integer d = at >= 0 ? depth[static_cast<std::size_t>(at)] : -1;
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) depth[static_cast<std::size_t>(*it)] = ++d;
    }
    std::vector<Integer> order(static_cast<std::size_t>(count));
    for (Integer i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    // Styles of equal depth keep their order in the list.
    std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) {
        return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
    });
    static constexpr int parToggles[] = {psKeepWithNext,  psKeepTogether,      psPageBreakBefore,
                                         psNoHyphenation, psContextualSpacing, psNoLineNumbers};
    // Drops the bits above the low seven and flips the lowest, so 0 gives 1 and 1 gives 0.
    const auto opposite = [](Integer v) { return (v & 127) ^ 1; };
    // What each style's chain gives for the toggle slots once resolved.
    std::vector<TCharFormat> chainChar(static_cast<std::size_t>(count));
    std::vector<TParFormat> chainPar(static_cast<std::size_t>(count));
    for (const Integer i : order) {
        TStyle* style = styles.Get(i);
        const Integer b = base(i);
        // The base's entry is already filled, because order puts every base earlier.
        const TCharFormat& fromChar = b >= 0 ? chainChar[static_cast<std::size_t>(b)] : runningChar;
        const TParFormat& fromPar = b >= 0 ? chainPar[static_cast<std::size_t>(b)] : runningPar;
        TCharFormat& ownChar = chainChar[static_cast<std::size_t>(i)];
        TParFormat& ownPar = chainPar[static_cast<std::size_t>(i)];
        for (const int slot : CharToggleSlots) {
            Integer& v = style->CharFormat[slot];
            // The result is written into the style itself. With a base that is on, a toggling
            // style becomes 0, and one that toggles on top of it becomes 1 again.
            if (v == ToggleAttr) v = opposite(fromChar[slot]);
            // An undefined slot stays undefined in the style, but the chain passes the inherited
            // value on to the styles based on it.
            ownChar[slot] = v != UndefinedAttr ? v : fromChar[slot];
        }
        for (const int slot : parToggles) {
            Integer& v = style->ParFormat[slot];
            if (v == ToggleAttr) v = opposite(fromPar[slot]);
            ownPar[slot] = v != UndefinedAttr ? v : fromPar[slot];
        }
    }
}

// Resolves one format against another; slots that hold no toggle stay as they are. An undefined
// value in from counts as off, so the toggle becomes 1.
void ResolveCharToggles(TCharFormat& format, const TCharFormat& from) {
    for (const int slot : CharToggleSlots)
        if (format[slot] == ToggleAttr) format[slot] = from[slot] == UndefinedAttr ? 1 : (from[slot] & 127) ^ 1;
}

// Clears from each style what it would inherit anyway. A style without a usable base is compared
// with the formats of an empty style.
void ReduceStylesToDifferences(TStyleList& styles) {
    const Integer count = styles.Count();
    // All effective formats first: a style reduced already would change
    // what the styles based on it inherit.
    std::vector<TCharFormat> effectiveChar(static_cast<std::size_t>(count));
    std::vector<TParFormat> effectivePar(static_cast<std::size_t>(count));
    for (Integer i = 0; i < count; ++i)
        styles.Get(i)->GetEffectiveFormats(&effectiveChar[static_cast<std::size_t>(i)],
                                           &effectivePar[static_cast<std::size_t>(i)], efKeepLanguage);
    TCharFormat defaultChar;
    TParFormat defaultPar;
    TStyle(nullptr).GetEffectiveFormats(&defaultChar, &defaultPar, efKeepLanguage);
    for (Integer i = 0; i < count; ++i) {
        TStyle& style = *styles.Get(i);
        const Integer base = style.BaseStyle;
        const bool hasBase = base >= 0 && base < count && base != i;
        // These are copies because basePar is changed below, while the effective formats are still
        // needed for other styles with the same base.
        TCharFormat baseChar = hasBase ? effectiveChar[static_cast<std::size_t>(base)] : defaultChar;
        TParFormat basePar = hasBase ? effectivePar[static_cast<std::size_t>(base)] : defaultPar;
        // With these slots undefined in the base, the style's own values cannot match and stay, so
        // a style with the same list as its base still names it.
        basePar[psStyle] = UndefinedAttr;
        basePar[psList] = UndefinedAttr;
        basePar[psListLevel] = UndefinedAttr;
        ClearCharAttrsEqualTo(style.CharFormat, baseChar);
        ClearParAttrsEqualTo(style.ParFormat, basePar);
    }
}
