// List numbering: the numbers of list paragraphs, their label paragraphs
// (number or bullet with its follower) and the turning of labels into text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CodePages.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/text/NumberText.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/ShellUtils.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Attributes a bullet never takes from the text it stands before.
constexpr int BulletClearedSlots[] = {csBold,    csItalic,  csStrike, csDoubleStrike, csSmallCaps,
                                      csAllCaps, csScript, csSpacing, csKerning};

// A picture bullet is drawn at this share of the font's character height.
constexpr Integer PictureBulletHeightPercent = 85;

// The placeholder character of a picture bullet in the label text.
constexpr WideChar PictureBulletChar = 0x000A;

bool SameMemory(const TMemory& a, const TMemory& b) {
    // Sizes are compared first, and two empty buffers count as equal without memcmp, which must
    // not be given null pointers even for a length of zero.
    return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), std::size_t(a.Size())) == 0);
}

WideString Widen(const AnsiString& text) { return AnsiToWideCP(text, 1252); }

// The number of the nearest earlier entry at level, as a scan back from
// the newest entry would find it: an entry at a higher level ends the scan
// unless noRestart. found is cleared when no entry at level comes first;
// deeper is set when an entry at a deeper level was passed.
Integer LatestAtLevel(const TAutoList& list, Integer level, bool noRestart, bool& found, bool& deeper) {
    // AppendHistory keeps the counters up to date, so no scan is needed here. After paragraphs at
    // levels 0, 1, 0 the last one has set HigherSince on level 1: level 1 is not found and starts
    // again, while with noRestart its earlier number is still returned.
    const TListLevelCounter& counter = list.Counters[level];
    found = counter.Seen && (noRestart || !counter.HigherSince);
    deeper = noRestart ? counter.DeeperSinceOwn : counter.DeeperSinceHigher;
    return found ? counter.Number : 0;
}

void AppendHistory(TAutoList& list, TPar* par) {
    // RenumberLists sets ParCount to 0 without shortening Pars, so slots left from the previous
    // pass are overwritten before new ones are added. Entries from ParCount on can be stale.
    if (list.ParCount < list.Pars.Count()) list.Pars.Put(list.ParCount, par);
    else list.Pars.Add(par);
    ++list.ParCount;
    // ListLevelInUse and ListNumber are set by BuildListLabel, which must have run for this
    // paragraph in the same pass.
    const Integer at = par->ListLevelInUse;
    for (Integer level = 0; level < ListLevelCount; ++level) {
        TListLevelCounter& counter = list.Counters[level];
        if (level == at) {
            counter = TListLevelCounter{par->ListNumber, true, false, false, false};
        } else if (level > at) {
            // For a deeper level this paragraph is where the backward scan stops, so deeper
            // entries passed before it no longer count. DeeperSinceOwn stays set, because a level
            // with noRestart looks past higher entries.
            counter.HigherSince = true;
            counter.DeeperSinceHigher = false;
        } else {
            counter.DeeperSinceOwn = counter.DeeperSinceHigher = true;
        }
    }
}

Integer PictureHeightPixels(const TShape& shape) { return TwipsToPixels(shape.Props->Height); }

}  // namespace

void TDoc::FormatListNumber(const TPar* par, Integer number, WideString& text, Integer format) const {
    text.clear();
    // The lookup runs only for the ordinal and word formats, at the paragraph's last code. Without
    // a paragraph the value 9 is used.
    auto language = [&] {
        const Integer end = par ? std::max<Integer>(par->Codes.Size() - 1, 0) : 0;
        return par ? int(GetLanguageAt(par->Index, end) & 0x3FF) : 9;
    };
    switch (format) {
        case lnfDecimal: text = Widen(std::to_string(number)); break;
        case lnfUpperRoman:
        case lnfLowerRoman: {
            // Roman numerals cannot write zero or negative numbers, so these give an empty text.
            AnsiString roman = number >= 1 ? RomanNumberText(number) : AnsiString();
            if (format == lnfLowerRoman) {
                for (char& c : roman) c = char(std::tolower(static_cast<unsigned char>(c)));
            }
            text = Widen(roman);
            break;
        }
        case lnfUpperLetter:
        case lnfLowerLetter:
            if (number >= 1) {
                // The letter repeats instead of counting on in two places: 26 gives Z, 27 gives
                // AA, 28 gives BB and 53 gives AAA. Numbers below 1 leave the text empty.
                const char letter = char((format == lnfUpperLetter ? 'A' : 'a') + (number - 1) % 26);
                text = Widen(AnsiString(std::size_t((number - 1) / 26 + 1), letter));
            }
            break;
        case lnfOrdinal: text = Widen(FormatOrdinalNumber(std::abs(number), language())); break;
        case lnfCardinalText: text = Widen(CardinalNumberWords(std::abs(number), language())); break;
        case lnfOrdinalText: text = Widen(OrdinalNumberWords(std::abs(number), language())); break;
        case lnfDecimalLeadingZero: text = Widen((number <= 9 ? "0" : "") + std::to_string(number)); break;
        default: break;
    }
}

void TDoc::BuildListLabelPreview(const TAutoList& list, Integer level, WideString& text,
                                 TWideStringList* parts) const {
    // A single-level list keeps its whole definition in level 0, so level is not an index there
    // but a count of steps from the start number: start 1 and level 2 preview as 3.
    const bool single = list.SingleLevel != 0;
    const TListLevel& own = list.Levels[single ? 0 : level];
    const TPar* languagePar = Par(std::clamp(GetSelectionStartPar(), 0, ParCount() - 1));
    text = own.LevelText;
    // Characters 0 to 8 in the level text are placeholders for the number of that level. Going
    // from the end keeps the positions still to be visited valid, since a number may be longer
    // than the one character it replaces.
    for (Integer i = Integer(text.size()) - 1; i >= 0; --i) {
        const WideChar c = text[std::size_t(i)];
        if (c > 8) continue;
        WideString number;
        if (single) {
            FormatListNumber(languagePar, list.Levels[0].Start + level, number, list.Levels[0].NumberFormat);
        } else {
            const TListLevel& shown = list.Levels[c];
            Integer format = shown.NumberFormat;
            if (own.LegalNumbering && format != lnfDecimalLeadingZero) format = lnfDecimal;
            else if (IsBulletNumberFormat(format)) format = lnfDecimal;
            FormatListNumber(languagePar, shown.Start, number, format);
        }
        // The numbers arrive in parts from last to first, each with its level carried as the
        // object value.
        if (parts) parts->AddObject(number, reinterpret_cast<void*>(std::intptr_t(c)));
        text.replace(std::size_t(i), 1, number);
    }
}

void TDoc::RenumberLists() {
    for (Integer i = 0; i < Lists.Count(); ++i) {
        TAutoList* list = Lists.Get(i);
        // The histories of all lists are emptied before the paragraph pass, because paragraphs of
        // different lists may alternate and each list must count on through the whole document.
        list->ParCount = 0;
        std::fill(std::begin(list->Counters), std::end(list->Counters), TListLevelCounter{});
    }
    for (Integer p = 0; p < ParCount(); ++p) {
        TPar* par = Par(p);
        TAutoList* list = par->GetList();
        // Such paragraphs are not entered in a history, so they do not advance the numbering. A
        // label left from earlier is emptied, but its paragraph object is kept for later use.
        if (!list || par->Codes.Size() == 0 || IsParInMergedCell(p)) {
            if (par->LabelPar && par->LabelPar->Codes.Size() > 0) {
                par->LabelPar->Content.Clear();
                par->LabelPar->Codes.Clear();
                par->LabelPar->ResetLines();
                par->LabelPar->LabelLinesDue = lldNone;
                MarkParChanged(p);
                par->ResetLines();
                ListRefreshPending = true;
            }
            continue;
        }
        // The label is built before the paragraph joins the history: its number is derived from
        // earlier entries alone, and AppendHistory then records the number found here.
        BuildListLabel(*list, *par);
        AppendHistory(*list, par);
    }
    SetFlag(sfListsStale, false);
    // Outside an operation the caret and the selection stay; the post
    // actions that renumber carry their own.
    if (!CurrentOperation && !Flag(sfPostActionsRunning)) {
        TPostActions& notes = GetPostActions();
        notes.Selection->Assign(*Selection);
        notes.CaretTarget = Caret;
    }
}

void TDoc::BuildListLabel(const TAutoList& list, TPar& par) {
    const Integer e = list.SingleLevel ? 0 : std::clamp(par.Format[psListLevel], 0, ListLevelCount - 1);
    const TListLevel& level = list.Levels[e];
    par.ListLevelInUse = e;
    // The start number stands when the level text has no placeholder for its own level, and also
    // for the first paragraph at the level.
    par.ListNumber = level.Start;

    WideString text = level.LevelText;
    for (Integer i = Integer(text.size()) - 1; i >= 0; --i) {
        const WideChar c = text[std::size_t(i)];
        if (c > 8) continue;
        bool found = false;
        bool deeper = false;
        WideString number;
        if (c == e) {
            // With start 1, a level 0 paragraph that follows only level 1 paragraphs gets 2: their
            // labels already showed level 0 with its start number 1, so 1 counts as used.
            const Integer last = LatestAtLevel(list, e, level.NoRestart != 0, found, deeper);
            if (found) par.ListNumber = last + 1;
            else if (deeper) par.ListNumber = level.Start + 1;
            const Integer format =
                level.LegalNumbering && level.NumberFormat != lnfDecimalLeadingZero ? lnfDecimal : level.NumberFormat;
            FormatListNumber(&par, par.ListNumber, number, format);
        } else {
            const TListLevel& other = list.Levels[c];
            const Integer last = LatestAtLevel(list, c, other.NoRestart != 0, found, deeper);
            Integer format = other.NumberFormat;
            if (level.LegalNumbering && format != lnfDecimalLeadingZero && !IsBulletNumberFormat(format)) {
                format = lnfDecimal;
            }
            FormatListNumber(&par, found ? last : other.Start, number, format);
        }
        text.replace(std::size_t(i), 1, number);
    }
    // The picture replaces the whole label text, but only after the loop, so that ListNumber is
    // still worked out and recorded.
    if (level.PictureBullet) text = WideString(1, PictureBulletChar);

    if (!par.LabelPar) {
        par.LabelPar = AcquirePar(this);
        par.LabelPar->Flags = pfLabelPar;
        par.LabelPar->LabelOwner = &par;
        par.LabelPar->Format = par.Format;
        par.LabelPar->Format[psAlignment] = 0;
    }
    TPar& label = *par.LabelPar;
    // The label paragraph is reused between passes, so its index must follow its owner when
    // paragraphs are inserted or removed before it.
    label.Index = par.Index;

    TMemory content;
    TMemory codes;
    if (!(text.empty() && level.Follower == lfNothing)) {
        TCharFormat own;
        // The paragraph mark's format.
        GetCharFormat(&par, par.Codes.Size(), own);
        // The label goes without the paragraph mark's underline. The unchanged copy in own is
        // needed further down for the follower.
        TCharFormat base = own;
        base[csUnderline] = 0;
        if (IsBulletNumberFormat(level.NumberFormat)) {
            for (int slot : BulletClearedSlots) base[slot] = 0;
        }
        if (level.PictureBullet) {
            const Integer size = level.CharFormat[csSize] != UndefinedAttr ? level.CharFormat[csSize] : base[csSize];
            // The height serves as a divisor, hence at least 1. A font height of 20 pixels and a
            // picture of 10 give 200 percent, of which 85 percent is a scale of 170.
            const Integer picture = std::max<Integer>(PictureHeightPixels(*level.PictureBullet), 1);
            const Integer scale = PercentOf(MulDiv(std::abs(HalfPointsToFontHeight(size)), 100, picture),
                                            PictureBulletHeightPercent);
            label.BulletOffsets[0] = label.BulletOffsets[1] = scale;
        }
        TCharFormat format = base;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (level.CharFormat[slot] != UndefinedAttr) format[slot] = level.CharFormat[slot];
        }
        if (!text.empty()) {
            for (int slot = CharFormatSlotCount - 1; slot >= 0; --slot) {
                if (format[slot] != DefaultFormat[slot]) AppendContentTag(content, Word(slot), LongWord(format[slot]));
            }
            if (level.PictureBullet) {
                AppendContentTag(content, tcShape, level.PictureBullet->Handle());
                codes.AppendByte(ccShape);
            } else {
                for (WideChar c : text) {
                    AppendContentTag(content, tcWideChar, c);
                    codes.AppendByte(ccWideChar);
                }
            }
        }
        if (level.Follower != lfNothing) {
            // The follower goes back to the paragraph mark's format, so only the slots that differ
            // from the format in force are written. Size is left out, so the tab or space keeps
            // the size in force.
            const TCharFormat& from = text.empty() ? DefaultFormat : format;
            for (int slot = CharFormatSlotCount - 1; slot >= 0; --slot) {
                if (slot != csSize && own[slot] != from[slot]) AppendContentTag(content, Word(slot), LongWord(own[slot]));
            }
            if (level.Follower == lfTab) {
                AppendContentTag(content, tcSpecialChar, ccTab);
                codes.AppendByte(ccTab);
            } else {
                content.AppendByte(' ');
                codes.AppendByte(' ');
            }
        }
    }

    // An unchanged label returns before anything is marked, which keeps a renumbering pass from
    // laying out again every list paragraph of the document.
    if (SameMemory(content, label.Content) && label.Format[psFirstIndent] == par.Format[psFirstIndent] &&
        label.Format[psLeftIndent] == par.Format[psLeftIndent] && label.Format[psTabTable] == par.Format[psTabTable] &&
        label.LabelAlignment == level.Alignment) {
        return;
    }
    label.Content.Assign(content);
    label.Codes.Assign(codes);
    label.LabelAlignment = level.Alignment;
    label.LabelShift = 0;
    label.ResetLines();
    label.LabelLinesDue = lldLines;
    if (label.Codes.Size() > 0) {
        label.Format[psFirstIndent] = par.Format[psFirstIndent];
        label.Format[psLeftIndent] = par.Format[psLeftIndent];
        label.Format[psTabTable] = par.Format[psTabTable];
        if (!text.empty() && (level.Alignment == 1 || level.Alignment == 2))
            label.LabelLinesDue = level.Follower == lfTab ? lldShiftedTab : lldShifted;
    }
    MarkParChanged(par.Index);
    par.ResetLines();
    ListRefreshPending = true;
}

void TDoc::ConvertListLabelsToText(TAutoList* list) {
    if (!list) return;
    // The labels are about to become text, so they must hold current numbers.
    RenumberLists();
    const Cardinal handle = list->Handle();
    for (Integer p = 0; p < ParCount(); ++p) {
        TPar* par = Par(p);
        if (Cardinal(par->Format[psList]) != handle || IsParInMergedCell(p) || !par->LabelPar ||
            par->LabelPar->Codes.Size() == 0) {
            continue;
        }
        const TPar& label = *par->LabelPar;
        TMemory stream;
        // Label content stores only differences from the default format. Writing every default
        // slot first keeps the inserted text from taking on the formatting around it.
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            AppendContentTag(stream, Word(slot), LongWord(DefaultFormat[slot]));
        }
        const TContentStream items(label.Content);
        bool registered = false;
        TContentItem item;
        for (Integer offset = 0; items.ItemAt(offset, item); offset += item.Length) {
            TShape* source = item.IsTag && item.Code == tcShape ? Objects.FindAs<TShape>(item.Value) : nullptr;
            if (!source) {
                stream.AppendData(label.Content.Data() + offset, item.Length);
                continue;
            }
            // The picture bullet becomes a picture of its own at the label's
            // scale.
            auto copy = std::make_unique<TShape>(this);
            copy->Props->Assign(*source->Props);
            copy->Props->ScaleX = label.BulletOffsets[0];
            copy->Props->ScaleY = label.BulletOffsets[1];
            copy->Props->ZoomToFit = false;
            // The object is registered and its tag written while copy still owns it; the move into
            // Shapes on the next line empties the pointer.
            AppendContentTag(stream, tcShape, Objects.Add(copy.get()));
            Shapes.Add(std::move(copy));
            registered = true;
        }
        const Integer chars = label.Codes.Size();
        const bool caretHere = Caret.Par == p;
        TDocPosition at;
        MakeDocPosition(p, 0, at);
        // The insertion may move the caret, so it is put back and, in this paragraph, shifted by
        // the label's length to stay before the same character.
        const TDocPosition caret = Caret;
        InsertContent(stream, at, 0, Byte(GetStoryOfPar(p)), icHasFormat | (registered ? icObjectsRegistered : 0));
        Caret = caret;
        if (caretHere) Caret.Offset += chars;
    }
    // The flag makes RemoveListFromSelection leave the indents alone, so the paragraphs keep their
    // place now that the label is text.
    PushStateFlagOn(sfKeepListIndents);
    RemoveList(list);
    PopStateFlag();
    TPostActions& notes = GetPostActions();
    // RemoveList leaves its own selection and caret target in the post actions, so these must be
    // set after it.
    notes.CaretTarget = Caret;
    notes.Selection->Clear();
}
