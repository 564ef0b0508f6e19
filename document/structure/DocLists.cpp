// List formatting: attaching paragraphs to lists and detaching them,
// changing list definitions and label sizes, removing lists, and the list
// queries of commands and dialogs.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/fields/Field.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatAutoListOperation.h"
#include "document/model/formatting/FormatListLevelOperation.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/styles/Style.h"
#include "platform/text/CharSets.h"
#include "foundation/styles/StyleList.h"

namespace {

// Label sizes stay within these half-points.
constexpr Integer MinLabelSize = 8;
constexpr Integer MaxLabelSize = 144;
// A typed number prefix ends in a tab or space at most at this index.
constexpr Integer MaxTypedNumberLength = 12;

// Paragraph indexes the fragment's ranges touch, each once, in order; a
// range that ends at offset 0 of a later paragraph leaves that paragraph
// out.
std::vector<Integer> FragmentPars(const TCompoundFragment& fragment) {
    // The set drops duplicates and sorts. Callers depend on the order: they search the result with
    // binary_search and join neighbouring indexes into runs.
    std::set<Integer> pars;
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = *fragment.GetItem(i);
        Integer last = r.End.Par;
        // A range from paragraph 3 to offset 0 of paragraph 5 gives 3 and 4. An empty range at
        // offset 0 of paragraph 5 still gives 5, as its start and end are the same paragraph.
        if (last > r.Start.Par && r.End.Offset == 0) --last;
        for (Integer p = r.Start.Par; p <= last; ++p) pars.insert(p);
    }
    return {pars.begin(), pars.end()};
}

TDocRange WholePar(const TDoc& doc, Integer p) {
    TDocRange r;
    MakeDocRange(p, 0, p, doc.GetParLength(p), r);
    return r;
}

// A roman numeral in one case only.
bool IsRoman(const AnsiString& s) {
    if (s.empty()) return false;
    // The first letter sets the case for the rest. Only the letters are tested, not their order,
    // so IIII passes as well as IV.
    const bool upper = std::isupper(static_cast<unsigned char>(s[0])) != 0;
    for (char c : s) {
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        if (AnsiString("IVXLCDM").find(u) == AnsiString::npos) return false;
        if ((std::isupper(static_cast<unsigned char>(c)) != 0) != upper) return false;
    }
    return true;
}

// A typed list number: digits (with inner dots, as 1.2), one letter or a
// roman numeral, closed by "." or ")", or enclosed in "(" and ")".
bool IsTypedListNumber(const AnsiString& text) {
    if (text.size() < 2) return false;
    AnsiString core = text;
    if (core.front() == '(') {
        if (core.back() != ')') return false;
        // For "()" this leaves an empty core, which is turned down below.
        core = core.substr(1, core.size() - 2);
    } else if (core.back() == '.' || core.back() == ')') {
        core.pop_back();
    } else {
        return false;
    }
    if (core.empty()) return false;
    bool digits = true;
    for (std::size_t i = 0; i < core.size(); ++i) {
        const char c = core[i];
        if (std::isdigit(static_cast<unsigned char>(c))) continue;
        // A dot must have a character on both sides and must not follow another dot: 1.2 passes,
        // while 1..2 does not. Since one closing character has already been cut off, "1.." fails
        // too.
        if (c == '.' && i > 0 && i + 1 < core.size() && core[i - 1] != '.') continue;
        digits = false;
        break;
    }
    if (digits && std::isdigit(static_cast<unsigned char>(core[0]))) return true;
    if (core.size() == 1 && std::isalpha(static_cast<unsigned char>(core[0]))) return true;
    return IsRoman(core);
}

}  // namespace

TStyle* TDoc::GetParStyle(Integer index) const {
    // A style index outside the style list, such as an undefined one, gives null, so callers must
    // test the result.
    const Integer s = Par(index)->Format[psStyle];
    return s >= 0 && s < Styles->Count() ? Styles->Get(s) : nullptr;
}

bool TDoc::IsParListStyleControlled(Integer index) const {
    const TStyle* style = GetParStyle(index);
    return style && style->HasList();
}

// --- Queries ---------------------------------------------------------------------

TCompoundFragment* TDoc::GetListParagraphs(const TAutoList* list, Byte scope) const {
    // The caller must give the fragment back with ReleaseCompoundFragment, also when list is null
    // and the fragment is empty.
    TCompoundFragment* fragment = AcquireCompoundFragment();
    fragment->SetCount(0);
    if (!list) return fragment;
    const Integer handle = Integer(list->Handle());
    for (Integer p = 0; p < ParCount(); ++p) {
        if (Par(p)->Format[psList] != handle) continue;
        const Integer story = GetStoryOfPar(p);
        // Scope 3 takes headers and footers alone, scope 0 the stories before them, and another
        // value such as 255 takes every story.
        if (scope == 3 && story != stHeadersFooters) continue;
        if (scope == 0 && story >= stHeadersFooters) continue;
        fragment->InsertItem(fragment->GetCount(), WholePar(*this, p));
    }
    return fragment;
}

void TDoc::GetListLevelFormats(const TAutoList* list, TParFormat* parFormats, TCharFormat* charFormats) const {
    // Per level, the first paragraph found supplies the formats and later ones narrow them to what
    // they share. A level without paragraphs stays undefined in every slot.
    bool seen[ListLevelCount] = {};
    for (int level = 0; level < ListLevelCount; ++level) {
        parFormats[level] = UndefinedParFormat;
        charFormats[level] = UndefinedCharFormat;
    }
    if (!list) return;
    const Integer handle = Integer(list->Handle());
    for (Integer p = 0; p < ParCount(); ++p) {
        const TPar* par = Par(p);
        if (par->Format[psList] != handle) continue;
        const Integer level = std::clamp(par->Format[psListLevel], 0, ListLevelCount - 1);
        const Integer end = std::max<Integer>(par->Codes.Size() - 1, 0);
        TCharFormat common;
        TDocRange text;
        MakeDocRange(p, 0, p, end, text);
        GetFragmentCharFormat(nullptr, text, common);
        TCharFormat mark;
        GetCharFormat(par, par->Codes.Size(), mark);
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            // A slot of the paragraph mark is kept only where the text has one common value and
            // the mark differs from it. What remains is formatting given to the mark, and so to
            // the label, apart from the text.
            if (common[slot] == UndefinedAttr || common[slot] == mark[slot]) mark[slot] = UndefinedAttr;
        }
        TParFormat format = par->Format;
        // Style and list membership are left out, so that ApplyListCopy can apply the result to
        // paragraphs of another list without moving them back.
        format[psStyle] = format[psList] = format[psListLevel] = UndefinedAttr;
        if (!seen[level]) {
            seen[level] = true;
            parFormats[level] = format;
            charFormats[level] = mark;
        } else {
            IntersectParFormats(parFormats[level], format);
            IntersectCharFormats(charFormats[level], mark);
        }
    }
}

bool TDoc::IsWholeListSelected(const TAutoList* list, Integer level) const {
    if (!list) return false;
    TCompoundFragment* fragment = GetSelectionOrCaretPar();
    const std::vector<Integer> selected = FragmentPars(*fragment);
    ReleaseCompoundFragment(fragment);
    // Levels do not tell paragraphs of a single-level list apart, so the level asked for is
    // ignored there.
    const bool anyLevel = level == UndefinedAttr || list->SingleLevel != 0;
    const Integer handle = Integer(list->Handle());
    bool any = false;
    for (Integer p = 0; p < ParCount(); ++p) {
        const TPar* par = Par(p);
        if (par->Format[psList] != handle || (!anyLevel && par->Format[psListLevel] != level)) continue;
        any = true;
        if (!std::binary_search(selected.begin(), selected.end(), p)) return false;
    }
    // A list without paragraphs at the level does not count as selected.
    return any;
}

bool TDoc::IsStyleListUsed(const TAutoList* list) const {
    if (!list) return false;
    for (Integer i = 0; i < Styles->Count(); ++i) {
        if (Styles->Get(i)->ListHandle() == list->Handle()) return true;
    }
    return false;
}

TAutoList* TDoc::FindEqualList(const TAutoList& list) const {
    for (Integer i = 0; i < Lists.Count(); ++i) {
        TAutoList* own = Lists.Get(i);
        // A list that a style refers to is passed over even when equal, because paragraphs joined
        // to it would change whenever the style's list is changed.
        if (own->SameAs(list, 0) && !IsStyleListUsed(own)) return own;
    }
    return nullptr;
}

bool TDoc::IsSameListAt(Integer a, Integer b) const {
    if (a < 0 || b < 0 || a >= ParCount() || b >= ParCount()) return false;
    const Integer list = Par(a)->Format[psList];
    // Zero and the undefined value both mean no list, so two paragraphs outside lists are not in
    // the same one.
    return list != 0 && list != UndefinedAttr && Par(b)->Format[psList] == list;
}

// --- The guard for style-controlled lists ------------------------------------------

bool TDoc::ConfirmDirectListFormatting() {
    const Integer index = CommonParFormat[psStyle];
    // Without one valid style index for the selection there is no style to point the user to, so
    // direct formatting may go on.
    if (index == UndefinedAttr || index < 0 || index >= Styles->Count()) return true;
    const TStyle* style = Styles->Get(index);
    if (!style->HasList()) return true;
    const AnsiString& name = style->DisplayName;
    const AnsiString text =
        "The list format of the selected paragraphs is style-controlled. Direct formatting cannot be used to "
        "override style-controlled list formatting.\r\rIf you want to change the list formatting characteristics "
        "of the selected paragraphs, please open the \"Format | Style...\" dialog, select the associated \"" +
        name +
        "\" style, click \"Modify > List\", and adjust the list formatting characteristics of this style to your "
        "liking.\r\rWould you like to adjust the list formatting characteristics of the \"" +
        name + "\" style right now?";
    if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) == MessageDlgButtonResult(0)) EditStyleListFormat(index);
    // The answer is false whatever the user chose: the style editor, if opened, takes the place of
    // the caller's direct formatting.
    return false;
}

void TDoc::EditStyleListFormat(Integer styleIndex) {
    if (styleIndex < 0 || styleIndex >= Styles->Count()) return;
    const TStyle* style = Styles->Get(styleIndex);
    Integer level = style->ParFormat[psListLevel];
    // A heading style without a level of its own takes it from its number: built-in id 1 gives
    // level 0, id 3 gives level 2.
    if (level == UndefinedAttr) level = style->IsHeading() ? style->BuiltInId - 1 : 0;
    std::unique_ptr<TAutoList> list;
    if (const TAutoList* own = Objects.FindAs<TAutoList>(style->ListHandle())) {
        // The dialog works on a copy, so cancelling it leaves the style's list as it was.
        list = std::make_unique<TAutoList>();
        list->Assign(*own);
    }
    const AnsiString caption = "\"" + style->DisplayName + "\" Style - List Format";
    if (!ExecuteListFormatDialog(caption, styleIndex, list, level)) return;

    auto info = std::make_unique<TFormatStyleListInfo>();
    // The change is made in a copy of the style list, which the operation receives. The document's
    // own styles are not touched here.
    info->NewStyles = std::make_unique<TStyleList>(this);
    info->NewStyles->Assign(*Styles);
    TStyle* changed = info->NewStyles->Get(styleIndex);
    if (list) {
        // The dialog's list joins the document's list definitions.
        TAutoList* added = list.get();
        // The raw pointer is taken beforehand because list is empty once it has moved into Lists,
        // and the handle is still needed for the style.
        Objects.Add(added);
        Lists.Add(std::move(list));
        changed->ParFormat[psList] = Integer(added->Handle());
        changed->ParFormat[psListLevel] = std::clamp<Integer>(level, 0, ListLevelCount - 1);
    } else {
        changed->ParFormat[psList] = UndefinedAttr;
        changed->ParFormat[psListLevel] = UndefinedAttr;
    }
    info->ChangedStyles.push_back(styleIndex);
    // Styles based on this one may inherit its list, so they are reported as changed along with
    // it.
    Styles->GetDescendants(styleIndex, info->ChangedStyles, true);
    PerformOperation(otChangeStyleList, {&info});
}

// --- Applying and removing lists -----------------------------------------------------

void TDoc::ApplyListToSelection(TAutoList* list) {
    if (!list) return;
    TCompoundFragment* fragment = GetSelectionOrCaretPar();
    // The indexes are collected once, up front. The steps below alter text inside paragraphs and
    // their formats, but the loops go on using these indexes.
    std::vector<Integer> pars = FragmentPars(*fragment);
    ReleaseCompoundFragment(fragment);
    const bool multi = list->SingleLevel == 0;
    const Integer handle = Integer(list->Handle());

    // A length of at most 1 means a paragraph without text. Such paragraphs are passed over in a
    // mixed selection unless they are in a list already, but a selection of nothing else is
    // formatted in full.
    bool allEmpty = true;
    for (Integer p : pars) allEmpty = allEmpty && Par(p)->Codes.Size() <= 1;

    // Levels from the first-line positions of paragraphs outside any list.
    if (multi) {
        std::vector<Integer> unlisted;
        std::set<Integer> positions;
        for (Integer p : pars) {
            if (Par(p)->Format[psList] != 0 || IsParListStyleControlled(p)) continue;
            unlisted.push_back(p);
            positions.insert(Par(p)->Format[psLeftIndent] + Par(p)->Format[psFirstIndent]);
        }
        // A single position says nothing about nesting, and more than eight are not read as
        // levels. First-line positions 0, 360 and 720 give levels 0, 1 and 2, since the ordered
        // set makes a position's rank its level.
        if (positions.size() >= 2 && positions.size() <= 8) {
            for (Integer p : unlisted) {
                const Integer x = Par(p)->Format[psLeftIndent] + Par(p)->Format[psFirstIndent];
                TParFormat format = UndefinedParFormat;
                format[psListLevel] = Integer(std::distance(positions.begin(), positions.find(x)));
                const TDocRange r = WholePar(*this, p);
                FormatParagraphs(nullptr, &r, format);
            }
        }
    }

    auto qualifies = [&](Integer p) {
        if (IsParListStyleControlled(p)) return false;
        return Par(p)->Codes.Size() > 1 || allEmpty || Par(p)->Format[psList] != 0;
    };
    // The indents of the caret story's paragraphs that carry the list already
    // (at a level), when they all agree.
    auto sharedIndents = [&](Integer level, Integer& first, Integer& left) {
        TDocRange story;
        GetCaretStoryRange(story);
        bool found = false;
        for (Integer p = story.Start.Par; p <= story.End.Par; ++p) {
            const TPar* par = Par(p);
            if (par->Format[psList] != handle || (multi && par->Format[psListLevel] != level)) continue;
            if (std::find(pars.begin(), pars.end(), p) != pars.end()) continue;
            if (found && (par->Format[psFirstIndent] != first || par->Format[psLeftIndent] != left)) return false;
            first = par->Format[psFirstIndent];
            left = par->Format[psLeftIndent];
            found = true;
        }
        return found;
    };

    // Neighbouring paragraphs of the same style, and in a multilevel list of the same level, form
    // a run that is formatted in one call. A gap in the indexes or a paragraph that does not
    // qualify ends the run.
    for (std::size_t i = 0; i < pars.size();) {
        if (!qualifies(pars[i])) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        const TParFormat& head = Par(pars[i])->Format;
        while (j < pars.size() && pars[j] == pars[j - 1] + 1 && qualifies(pars[j]) &&
               Par(pars[j])->Format[psStyle] == head[psStyle] &&
               (!multi || Par(pars[j])->Format[psListLevel] == head[psListLevel])) {
            ++j;
        }
        const Integer level = multi ? std::clamp(head[psListLevel], 0, ListLevelCount - 1) : 0;
        TParFormat format = UndefinedParFormat;
        // The list level is not set, so paragraphs keep the one they have, including a level
        // derived from their position above.
        format[psList] = handle;
        Integer first = 0;
        Integer left = 0;
        if (sharedIndents(level, first, left)) {
            format[psFirstIndent] = first;
            format[psLeftIndent] = left;
        } else {
            format[psFirstIndent] = list->Levels[level].ParFormat[psFirstIndent];
            format[psLeftIndent] = list->Levels[level].ParFormat[psLeftIndent];
        }
        // Typed numbers go before the range is built, because GetParLength must see the shortened
        // last paragraph.
        for (std::size_t k = i; k < j; ++k) RemoveTypedListPrefix(pars[k]);
        TDocRange run;
        MakeDocRange(pars[i], 0, pars[j - 1], GetParLength(pars[j - 1]), run);
        FormatParagraphs(nullptr, &run, format);
        i = j;
    }
}

void TDoc::RemoveTypedListPrefix(Integer p) {
    const TPar* par = Par(p);
    // The last code is the paragraph mark and is not counted. A prefix needs a character and a
    // blank, so fewer than two leave nothing to do.
    const Integer count = par->Codes.Size() - 1;
    if (count < 2) return;
    auto isBlank = [&](Integer i) {
        const Byte c = par->Codes.Data()[i];
        return c == ccTab || c == ' ';
    };
    Integer remove = 0;
    const Byte code = par->Codes.Data()[0];
    const WideChar first = GetCharW(p, 0);
    // The tests go from cheap to costly: the character itself, then its font, then the field
    // around it. Each later one runs only if the bullet has not been recognised yet.
    bool bullet = code == ccEmDash || code == ccEnDash || first == u'*' || first == u'-' || first == u'>' ||
                  (code == ccWideChar && IsPrivateUseChar(first));
    if (!bullet) {
        PushStateFlagOn(sfRawCharFormat);
        TCharFormat format;
        GetCharFormatAtPos(p, 0, format);
        PopStateFlag();
        bullet = qrv::FontCharsetOfIndex(format[csFont]) == SYMBOL_CHARSET;
    }
    if (!bullet) {
        // The character of a SYMBOL field, drawn in the field's font.
        TDocPosition start;
        MakeDocPosition(p, 0, start);
        PushStateFlagOn(sfInclusiveFieldTest);
        bullet = FindInnermostField(start, nullptr, nullptr, ftSYMBOL, fkField) != nullptr;
        PopStateFlag();
    }
    // A bullet goes only if a blank and then a letter or digit follow. "* Item" loses two
    // characters, while "- (" is kept, because the sign may then be part of the text.
    if (bullet && count >= 3 && isBlank(1)) {
        const WideChar third = GetCharW(p, 2);
        if (third < 0x80 ? std::isalnum(int(third)) != 0 : third > 0xBF) remove = 2;
    }
    if (remove == 0) {
        // The text up to the first blank is tested. For "12. Text" the blank is at index 3, "12."
        // passes and four characters go, the blank included.
        Integer blank = 0;
        while (blank < count && blank <= MaxTypedNumberLength && !isBlank(blank)) ++blank;
        if (blank < count && blank <= MaxTypedNumberLength) {
            AnsiString text;
            for (Integer i = 0; i < blank; ++i) {
                const WideChar c = GetCharW(p, i);
                // The question mark stands for a non-ASCII character and fits none of the accepted
                // number forms, so such a prefix is kept.
                text.push_back(c < 0x80 ? char(c) : '?');
            }
            if (IsTypedListNumber(text)) remove = blank + 1;
        }
    }
    if (remove == 0) return;
    TDocPosition start;
    MakeDocPosition(p, 0, start);
    // The prefix lies inside one paragraph: one span taken out of the text.
    auto sub = std::make_unique<TInsDelOperation>(this, true);
    sub->StartPar = sub->EndPar = p;
    sub->StartOffset = 0;
    sub->EndOffset = remove;
    sub->Story = Byte(GetStoryOfPar(p));
    // Undo() carries out the removal here; the operation is then stored as part of the current one
    // so that it can be reversed.
    sub->Undo();
    AddSubOperation(std::move(sub));
    // The span is removed directly through the operation, so selection and caret are moved by
    // hand. A caret at offset 1 inside a prefix of 3 ends at 0, one at offset 5 at 2.
    Selection->AdjustForReplace(start, remove, 0);
    if (Caret.Par == p) Caret.Offset = std::max<Integer>(Caret.Offset - remove, 0);
    TypingFormatSet = false;
    SelectionChanged();
    TPostActions& notes = GetPostActions();
    notes.Selection->Assign(*Selection);
    notes.CaretTarget = Caret;
}

void TDoc::RemoveListFromSelection() {
    TCompoundFragment* fragment = GetSelectionOrCaretPar();
    const std::vector<Integer> pars = FragmentPars(*fragment);
    ReleaseCompoundFragment(fragment);
    // Paragraphs whose style supplies the list are passed over. Zero means no list.
    auto removable = [&](Integer p) { return Par(p)->Format[psList] != 0 && !IsParListStyleControlled(p); };
    for (std::size_t i = 0; i < pars.size();) {
        if (!removable(pars[i])) {
            ++i;
            continue;
        }
        const TParFormat& head = Par(pars[i])->Format;
        std::size_t j = i + 1;
        while (j < pars.size() && pars[j] == pars[j - 1] + 1 && removable(pars[j]) &&
               Par(pars[j])->Format[psList] == head[psList] && Par(pars[j])->Format[psStyle] == head[psStyle]) {
            ++j;
        }
        const Integer first = pars[i];
        const Integer last = pars[j - 1];
        TParFormat format = UndefinedParFormat;
        format[psList] = 0;
        format[psListLevel] = 0;
        if (!Flag(sfKeepListIndents)) {
            const Integer story = GetStoryOfPar(first);
            const Integer storyFirst = GetStoryFirstPar(story);
            const Integer storyLast = GetStoryLastPar(story);
            // Only a paragraph of the same story, outside any list and with the style of the run
            // can lend its indents.
            auto plain = [&](Integer p) {
                return p >= storyFirst && p <= storyLast && Par(p)->Format[psList] == 0 &&
                       Par(p)->Format[psStyle] == head[psStyle];
            };
            Integer source = -1;
            // The choice goes: the paragraph directly before the run, the one directly after it,
            // the nearest earlier one, the nearest later one. For a run from 5 to 7 with plain
            // paragraphs at 2 and 8, paragraph 8 is taken.
            for (Integer p = first - 1; p >= storyFirst && source < 0; --p) {
                if (plain(p)) source = p;
            }
            if (source >= 0 && source != first - 1 && plain(last + 1)) source = last + 1;
            for (Integer p = last + 1; source < 0 && p <= storyLast; ++p) {
                if (plain(p)) source = p;
            }
            if (source >= 0) {
                format[psFirstIndent] = Par(source)->Format[psFirstIndent];
                format[psLeftIndent] = Par(source)->Format[psLeftIndent];
            } else {
                // With no paragraph to copy from, the indents come from the style, or from the
                // defaults if the paragraph has no valid style.
                TParFormat effective = DefaultParFormat;
                if (const TStyle* style = GetParStyle(first)) style->GetEffectiveFormats(nullptr, &effective, 0);
                format[psFirstIndent] = effective[psFirstIndent];
                format[psLeftIndent] = effective[psLeftIndent];
            }
        }
        TDocRange run;
        MakeDocRange(first, 0, last, GetParLength(last), run);
        FormatParagraphs(nullptr, &run, format);
        i = j;
    }
}

void TDoc::RemoveList(TAutoList* list) {
    if (!list) return;
    // The styles must let go of the list first, because RemoveListFromSelection passes over
    // paragraphs whose style has a list. They are edited in a copy, which is dropped if no style
    // refers to the list.
    auto styles = std::make_unique<TStyleList>(this);
    styles->Assign(*Styles);
    bool changed = false;
    for (Integer i = 0; i < styles->Count(); ++i) {
        TStyle* style = styles->Get(i);
        if (style->ListHandle() != list->Handle()) continue;
        style->ParFormat[psList] = 0;
        style->ParFormat[psListLevel] = UndefinedAttr;
        changed = true;
    }
    if (changed) {
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->NewStyles = std::move(styles);
        TDocRange caret;
        MakeDocRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset, caret);
        ChangeStyleList(nullptr, &caret, std::move(info));
    }

    TCompoundFragment* saved = AcquireCompoundFragment();
    // RemoveListFromSelection works on the selection, so the list's paragraphs are selected for a
    // while and the user's selection is put back afterwards.
    saved->Assign(*Selection);
    Integer firstOther = -1;
    for (Byte scope : {Byte(3), Byte(0)}) {
        TCompoundFragment* pars = GetListParagraphs(list, scope);
        if (pars->GetCount() > 0) {
            // The caret target comes from the scope without headers and footers. If the list has
            // no paragraph there, the target is left as it is.
            if (scope == 0) firstOther = pars->GetItem(0)->Start.Par;
            Selection->Assign(*pars);
            RemoveListFromSelection();
        }
        ReleaseCompoundFragment(pars);
    }
    Selection->Assign(*saved);
    ReleaseCompoundFragment(saved);
    TPostActions& notes = GetPostActions();
    notes.Selection->Assign(*Selection);
    if (firstOther >= 0) MakeDocPosition(firstOther, 0, notes.CaretTarget);
}

TAutoList* TDoc::ApplyListCopy(const TAutoList* list) {
    if (!list) return nullptr;
    TParFormat parFormats[ListLevelCount];
    TCharFormat charFormats[ListLevelCount];
    // The shared formats are read before the copy is applied, since afterwards the selected
    // paragraphs no longer carry the old list's handle.
    GetListLevelFormats(list, parFormats, charFormats);
    auto owned = std::make_unique<TAutoList>();
    owned->Assign(*list);
    TAutoList* copy = owned.get();
    Objects.Add(copy);
    // Lists owns the copy from here on, and the caller receives a plain pointer it must not
    // delete.
    Lists.Add(std::move(owned));
    ApplyListToSelection(copy);
    const Integer handle = Integer(copy->Handle());
    for (int level = 0; level < ListLevelCount; ++level) {
        for (Integer p = 0; p < ParCount(); ++p) {
            const TPar* par = Par(p);
            if (par->Format[psList] != handle || GetStoryOfPar(p) >= stHeadersFooters) continue;
            if (std::clamp(par->Format[psListLevel], 0, ListLevelCount - 1) != level) continue;
            const TDocRange whole = WholePar(*this, p);
            // Applying the list sets the indents from the list or its neighbours. This brings back
            // what the paragraphs of the original share at this level.
            FormatParagraphs(nullptr, &whole, parFormats[level]);
            const Integer end = std::max<Integer>(Par(p)->Codes.Size() - 1, 0);
            TDocRange mark;
            // The range covers the paragraph mark alone, whose format the label takes, so the text
            // keeps its own font.
            MakeDocRange(p, end, p, end + 1, mark);
            FormatFont(nullptr, &mark, fnNoReselect, charFormats[level]);
        }
    }
    return copy;
}

// --- List definitions and label sizes ------------------------------------------------

void TDoc::ResizeListLabelFonts(bool grow, bool& changed, bool apply) {
    changed = false;
    // Each pair of list and level is kept once, so that several selected paragraphs of one level
    // do not resize its label several times.
    std::set<std::pair<TAutoList*, Integer>> used;
    TCompoundFragment* fragment = GetSelectionOrCaretPar();
    for (Integer p : FragmentPars(*fragment)) {
        if (TAutoList* list = Par(p)->GetList()) {
            used.insert({list, list->SingleLevel ? 0 : std::clamp(Par(p)->Format[psListLevel], 0, ListLevelCount - 1)});
        }
    }
    ReleaseCompoundFragment(fragment);
    for (auto [list, level] : used) {
        Integer m = list->Levels[level].CharFormat[csSize];
        // Without a size in the level, the labels take theirs from the paragraph marks. Growing
        // starts from the largest of these and shrinking from the smallest, so that no label moves
        // the wrong way.
        if (m == UndefinedAttr) {
            PushStateFlagOn(sfRawCharFormat);
            for (Integer p = 0; p < ParCount(); ++p) {
                const TPar* par = Par(p);
                if (par->Format[psList] != Integer(list->Handle())) continue;
                if (!list->SingleLevel && par->Format[psListLevel] != level) continue;
                TCharFormat format;
                GetCharFormat(par, par->Codes.Size(), format);
                const Integer size = format[csSize];
                if (m == UndefinedAttr || (grow ? size > m : size < m)) m = size;
            }
            PopStateFlag();
        }
        if (m == UndefinedAttr) continue;
        // The step is 15 percent but at least 4 half-points: 40 grows by 6 to 46, while 20 grows
        // by 4 to 24.
        const Integer d = std::max<Integer>(4, PercentOf(m, 15));
        const Integer size = grow ? std::min(MaxLabelSize, m + d) : std::max(MinLabelSize, m - d);
        if (size == m) continue;
        // With apply false the method stops here, so a caller can learn whether the command would
        // have an effect without changing anything.
        changed = true;
        if (!apply) continue;
        auto sub = std::make_unique<TFormatListLevelOperation>(this);
        sub->List = list;
        sub->Level = level;
        // The whole character format is passed on, so the level's other attributes must be copied
        // before the size is replaced.
        sub->CharFormat = list->Levels[level].CharFormat;
        sub->CharFormat[csSize] = size;
        sub->Undo();
        AddSubOperation(std::move(sub));
    }
    if (apply && changed) {
        TPostActions& notes = GetPostActions();
        notes.Selection->Assign(*Selection);
        notes.CaretTarget = Caret;
    }
}

void TDoc::FormatList(TAutoList* list, TAutoList& newDefinition) {
    if (!list) return;
    auto sub = std::make_unique<TFormatAutoListOperation>(this);
    sub->List = list;
    sub->Copy = std::make_unique<TAutoList>();
    sub->Copy->Assign(newDefinition);
    // Undo() exchanges the definitions: the list gets the new one and Copy is left with the old
    // one. That is handed back through newDefinition, so the caller's object holds the previous
    // definition afterwards.
    sub->Undo();
    newDefinition.Assign(*sub->Copy);
    AddSubOperation(std::move(sub));
    const TAutoList& old = newDefinition;

    TCompoundFragment* saved = AcquireCompoundFragment();
    saved->Assign(*Selection);
    TCompoundFragment* pars = GetListParagraphs(list, 255);
    if (pars->GetCount() > 0) {
        Selection->Assign(*pars);
        // Every paragraph of the list is selected, so no other paragraph can lend its indents and
        // the new level indents are used.
        ApplyListToSelection(list);
    }
    ReleaseCompoundFragment(pars);
    Selection->Assign(*saved);
    ReleaseCompoundFragment(saved);

    const Integer handle = Integer(list->Handle());
    for (int level = 0; level < ListLevelCount; ++level) {
        const TParFormat& now = list->Levels[level].ParFormat;
        const TParFormat& before = old.Levels[level].ParFormat;
        // ApplyListToSelection has set list and indents. The level's full paragraph format follows
        // only where an indent changed or the list turned between single-level and multilevel.
        if (old.SingleLevel == list->SingleLevel && now[psFirstIndent] == before[psFirstIndent] &&
            now[psLeftIndent] == before[psLeftIndent]) {
            continue;
        }
        for (Integer p = 0; p < ParCount(); ++p) {
            const TPar* par = Par(p);
            if (par->Format[psList] != handle) continue;
            if (!list->SingleLevel && par->Format[psListLevel] != level) continue;
            // All paragraphs of a single-level list are handled in the round for level 0, whatever
            // level they store.
            if (list->SingleLevel && level != 0) continue;
            const TDocRange whole = WholePar(*this, p);
            FormatParagraphs(nullptr, &whole, now);
        }
    }
    TPostActions& notes = GetPostActions();
    notes.Selection->Assign(*Selection);
}

// --- Joining pasted lists -------------------------------------------------------------

TAutoList* TDoc::FindMatchingNearbyList(const TAutoList* list, const TCompoundFragment& paragraphs) const {
    if (!list || paragraphs.GetCount() == 0) return nullptr;
    const std::vector<Integer> inside = FragmentPars(paragraphs);
    if (inside.empty()) return nullptr;
    const Integer story = GetStoryOfPar(inside.front());
    Integer first = GetStoryFirstPar(story);
    Integer last = GetStoryLastPar(story);
    TDocRange edited;
    // While a header or footer is being edited, the search stays within its range and does not run
    // through the whole story.
    if (story == stHeadersFooters && GetEditedObjectRange(edited)) {
        first = edited.Start.Par;
        last = edited.End.Par;
    }

    // A candidate's main-story paragraphs close to a range of the fragment.
    auto near = [&](const TAutoList& candidate) {
        std::vector<Integer> pars;
        for (Integer p = 0; p < ParCount(); ++p) {
            if (Par(p)->Format[psList] == Integer(candidate.Handle()) && GetStoryOfPar(p) < stHeadersFooters) {
                pars.push_back(p);
            }
        }
        if (pars.empty()) return false;
        Integer limit = -1;
        // Paragraphs without gaps leave the limit at -1, so only touching ranges count. With gaps,
        // twice the average step is allowed: paragraphs 10, 14 and 20 have a step of 5 and a limit
        // of 10.
        if (pars.size() > 1 && pars.back() - pars.front() + 1 != Integer(pars.size())) {
            const double gap = double(pars.back() - pars.front()) / double(pars.size() - 1);
            limit = Integer(gap * 2 + 0.5);
        }
        for (Integer i = 0; i < paragraphs.GetCount(); ++i) {
            const TDocRange& r = *paragraphs.GetItem(i);
            for (Integer p : pars) {
                if (p >= r.Start.Par - 1 && p <= r.End.Par + 1) return true;
                const Integer distance = std::min(std::abs(p - r.Start.Par), std::abs(p - r.End.Par));
                // One paragraph has no step to measure, so a fixed distance of 10 applies.
                if (pars.size() == 1 && distance <= 10) return true;
                if (limit >= 0 && distance <= limit) return true;
            }
        }
        return false;
    };
    auto candidate = [&](Integer p) -> TAutoList* {
        TAutoList* c = Par(p)->GetList();
        if (!c || !c->SameAs(*list, 0) || IsStyleListUsed(c)) return nullptr;
        // Bullets have no number to continue, so distance does not matter for them, nor in headers
        // and footers, where near would find nothing in the main story to measure.
        if (c->IsAllBullets() || story == stHeadersFooters || near(*c)) return c;
        return nullptr;
    };
    auto outside = [&](Integer p) { return !std::binary_search(inside.begin(), inside.end(), p); };
    // The search goes upwards from the fragment first, then downwards. An earlier list therefore
    // wins over a later one, and within a direction the closest match wins.
    for (Integer p = inside.front() - 1; p >= first; --p) {
        if (!outside(p) || !Par(p)->GetList()) continue;
        if (TAutoList* c = candidate(p)) return c;
    }
    for (Integer p = inside.back() + 1; p <= last; ++p) {
        if (!outside(p) || !Par(p)->GetList()) continue;
        if (TAutoList* c = candidate(p)) return c;
    }
    return nullptr;
}

void TDoc::ReapplyPendingLists() {
    TDocRange story;
    if (!GetEditedObjectRange(story)) GetMainTextRange(story);
    for (Integer i = 0; i < PendingLists.Count(); ++i) {
        TAutoList* pending = PendingLists.Get(i);
        TCompoundFragment* pars = AcquireCompoundFragment();
        pars->SetCount(0);
        for (Integer p = story.Start.Par; p <= story.End.Par; ++p) {
            if (Par(p)->Format[psList] == Integer(pending->Handle())) {
                pars->InsertItem(pars->GetCount(), WholePar(*this, p));
            }
        }
        TAutoList* found = pars->GetCount() > 0 ? FindMatchingNearbyList(pending, *pars) : nullptr;
        // A match that is itself still pending is no list to join, since it may be waiting to be
        // merged too.
        if (found && PendingLists.IndexOf(found) < 0) {
            TCompoundFragment* saved = AcquireCompoundFragment();
            saved->Assign(*Selection);
            TCompoundFragment* savedPost = AcquireCompoundFragment();
            // ApplyListToSelection may write the temporary selection into the post actions when it
            // removes a typed prefix, so their selection is saved and restored as well.
            savedPost->Assign(*GetPostActions().Selection);
            Selection->Assign(*pars);
            ApplyListToSelection(found);
            Selection->Assign(*saved);
            GetPostActions().Selection->Assign(*savedPost);
            ReleaseCompoundFragment(savedPost);
            ReleaseCompoundFragment(saved);
        }
        ReleaseCompoundFragment(pars);
    }
    // The pending lists are cleared whether or not a match was found, so a list without one keeps
    // its own definition.
    PendingLists.Clear();
}
