/*
 * Combines partial style records into full formats and describes a style in words.
 * GetEffectiveFormats walks from a style to its root base, then merges the records from the root
 * down so that the nearer style wins. MergeParFormat treats the two indents as a pair during that
 * walk, because a hanging first line shifts the meaning of the left indent. Outline level and list
 * are taken from the style itself and not from its bases.
 */
#include "foundation/styles/Style.h"

#include <algorithm>
#include <vector>

#include "foundation/styles/FormatDescription.h"
#include "foundation/styles/ListFacts.h"
#include "foundation/styles/StyleList.h"

void MergeCharFormat(TCharFormat& target, const TCharFormat& source) {
    for (int i = 0; i < CharFormatSlotCount; ++i) {
        if (source[i] != UndefinedAttr) target[i] = source[i];
    }
}

void MergeParFormat(TParFormat& target, const TParFormat& source) {
    // Skips the two indent slots, which the code below has to weigh together.
    for (int i = psLineSpacing; i < ParFormatSlotCount; ++i) {
        if (source[i] != UndefinedAttr) target[i] = source[i];
    }
    const Integer sFirst = source[psFirstIndent];
    const Integer sLeft = source[psLeftIndent];
    Integer& tFirst = target[psFirstIndent];
    Integer& tLeft = target[psLeftIndent];
    const bool sHasFirst = sFirst != UndefinedAttr;
    const bool sHasLeft = sLeft != UndefinedAttr;
    const bool tHasFirst = tFirst != UndefinedAttr;
    const bool tHasLeft = tLeft != UndefinedAttr;
    // A complete source pair replaces the target's, and a target with neither indent takes
    // whatever the source has. The branches below handle a source with just one indent.
    if ((sHasFirst && sHasLeft) || (!tHasFirst && !tHasLeft)) {
        tFirst = sFirst;
        tLeft = sLeft;
    } else if (sHasLeft) {
        // The left indent of a hanging paragraph is where its text starts,
        // so an inherited hang is taken off the new left edge.
        tLeft = (tHasFirst && tFirst < 0) ? sLeft - tFirst : sLeft;
    } else if (sHasFirst) {
        // Takes the old hang out of the left indent before the new one is put in. With left 720
        // and first -360, a source first indent of -240 gives 720 - 360 = 360, then 360 + 240 =
        // 600.
        if (tHasLeft && tHasFirst && tFirst < 0) tLeft += tFirst;
        tFirst = sFirst;
        if (tHasLeft && sFirst < 0) tLeft -= sFirst;
    }
}

TStyle::TStyle(TStyleList* owner)
    : CharFormat(UndefinedCharFormat), ParFormat(UndefinedParFormat), owner_(owner) {
    // 0 says plainly that the style has no list, where undefined would leave it open.
    ParFormat[psList] = 0;
}

TStyle::TStyle(TStyleList* owner, const TStyle& style) : TStyle(owner) {
    Assign(style);
}

// The owner is not copied, and BaseStyle stays a plain index, so it is read against this style's
// own owner.
void TStyle::Assign(const TStyle& style) {
    BuiltInId = style.BuiltInId;
    BaseStyle = style.BaseStyle;
    NextStyle = style.NextStyle;
    StoredName = style.StoredName;
    DisplayName = style.DisplayName;
    HotKey = style.HotKey;
    CharFormat = style.CharFormat;
    ParFormat = style.ParFormat;
}

Cardinal TStyle::ListHandle() const {
    const Integer v = ParFormat[psList];
    return v == UndefinedAttr ? 0 : static_cast<Cardinal>(v);
}

bool TStyle::UsesLowerCaseName() const {
    return BuiltInId >= 1 && BuiltInId <= 46 && BuiltInId != 28 && BuiltInId != 45;
}

void TStyle::GetEffectiveFormats(TCharFormat* charFormat, TParFormat* parFormat, Integer options) const {
    // Root first; a base that leads back into the chain ends it.
    std::vector<const TStyle*> chain{this};
    if (owner_) {
        Integer base = BaseStyle;
        while (base >= 0 && base < owner_->Count()) {
            const TStyle* s = owner_->Get(base);
            // Without this test two styles based on each other would loop forever; here the walk
            // stops with each of them in the chain once.
            if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
            chain.push_back(s);
            base = s->BaseStyle;
        }
    }
    std::reverse(chain.begin(), chain.end());

    const bool ownOnly = (options & efOwnOnly) != 0;
    // efOwnOnly leaves out the program defaults, not the bases: the whole chain is still merged.
    TCharFormat c = ownOnly ? UndefinedCharFormat : DefaultCharFormat;
    TParFormat p = ownOnly ? UndefinedParFormat : DefaultParFormat;
    if (!ownOnly) {
        p[psWidowControl] = 0;
        p[psTableLevel] = UndefinedAttr;
        p[psCollapsed] = UndefinedAttr;
    }
    for (const TStyle* s : chain) {
        MergeCharFormat(c, s->CharFormat);
        MergeParFormat(p, s->ParFormat);
    }
    // Overwrites what the merge brought in from the bases, so this must come after the loop.
    p[psOutlineLevel] = ParFormat[psOutlineLevel];
    p[psList] = ParFormat[psList];
    if ((options & efKeepLanguage) == 0) c[csLanguage] = UndefinedAttr;

    const TListFacts* lists = HasList() && owner_ ? ListFactsOf(owner_->Doc()) : nullptr;
    const TParFormat* level = lists ? lists->ListLevelFormat(ListHandle(), ParFormat[psListLevel]) : nullptr;
    // The list level's indents replace the merged pair as a whole, even where they are undefined.
    if ((options & efListIndents) != 0 && level) {
        p[psFirstIndent] = (*level)[psFirstIndent];
        p[psLeftIndent] = (*level)[psLeftIndent];
    }
    if (!ownOnly && p[psOutlineLevel] == UndefinedAttr) p[psOutlineLevel] = 9;
    if (!HasList()) p[psListLevel] = ownOnly ? UndefinedAttr : 0;

    // Either pointer may be null when the caller wants just one of the records.
    if (charFormat) *charFormat = c;
    if (parFormat) *parFormat = p;
}

// Describes the style's own records, not the effective ones, so the text reads as a difference
// from the base, such as "Normal + bold". Without a valid base there is nothing to refer to, and
// withBase then names the default font and size instead.
AnsiString TStyle::GetDescription(bool withBase) const {
    const TStyle* base = nullptr;
    if (owner_ && BaseStyle >= 0 && BaseStyle < owner_->Count()) base = owner_->Get(BaseStyle);
    Integer flags = dfNonBreakingSpaces;
    if (withBase && !base) flags |= dfDefaultFontAndSize;
    AnsiString text;
    DescribeFormatting(CharFormat, ParFormat, "; ", text, flags, owner_ ? ListFactsOf(owner_->Doc()) : nullptr);
    if (withBase && base) text = text.empty() ? base->DisplayName : base->DisplayName + " + " + text;
    return text;
}
