/*
 * Edits a working copy of a document's styles while recording which of the document's styles were
 * deleted or changed. The array orig_ runs parallel to the working list and holds each style's
 * position in the document, or -1 for one added since, so both must grow and shrink together. The
 * record uses those document positions, which stay valid while working positions shift. The free
 * functions at the end make the copy, build the editor on it, apply their change and hand the
 * record to the document as one otChangeStyleList operation.
 */
#include "dialogs/styles/StyleListEdit.h"

#include <algorithm>
#include <map>
#include <memory>

#include "dialogs/styles/EditStyleFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/StyleManager.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"

namespace {

bool Holds(const std::vector<Integer>& v, Integer x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

// Must run before a TStyleListEdit is built on info, because the constructor counts the copied
// styles. The document must have a style list.
void TStyleListEdit::MakeWorkingCopy(TDoc& doc, TFormatStyleListInfo& info) {
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    info.NewStyles->Assign(*doc.Styles);
    // Keeps the rule that a style's psStyle slot holds its own position in the list.
    for (Integer i = 0; i < info.NewStyles->Count(); ++i) info.NewStyles->Get(i)->ParFormat[psStyle] = i;
}

TStyleListEdit::TStyleListEdit(TFormatStyleListInfo& info) : info_(info) {
    for (Integer i = 0; i < Styles().Count(); ++i) orig_.push_back(i);
}

// A position out of range gives -1, just like an added style, so callers can pass the result
// straight to RecordChanged, which ignores it.
Integer TStyleListEdit::OrigIndex(Integer index) const {
    return index >= 0 && index < Integer(orig_.size()) ? orig_[size_t(index)] : -1;
}

// Added styles are not in the record and show only as -1 in orig_. Adding a style and dropping it
// again therefore counts as unchanged.
bool TStyleListEdit::Unchanged() const {
    if (!info_.DeletedStyles.empty() || !info_.ChangedStyles.empty()) return false;
    return std::none_of(orig_.begin(), orig_.end(), [](Integer o) { return o < 0; });
}

// Takes the first free number, comparing without regard to case with both stored and display
// names: if "Style 1" and "style 2" exist, the result is "Style 3".
AnsiString TStyleListEdit::NewStyleName(const TStyleList& list) {
    for (Integer n = 1;; ++n) {
        const AnsiString name = Format("Style %d", n);
        bool used = false;
        for (Integer i = 0; i < list.Count() && !used; ++i)
            used = SameText(list[i]->StoredName, name) || SameText(list[i]->DisplayName, name);
        if (!used) return name;
    }
}

// Appends a style based on style 0 and followed by itself. Being last, it moves no other position.
Integer TStyleListEdit::AddNewStyle() {
    TStyleList& list = Styles();
    auto style = std::make_unique<TStyle>(&list);
    const Integer index = list.Count();
    style->StoredName = style->DisplayName = NewStyleName(list);
    style->BaseStyle = 0;
    style->NextStyle = index;
    list.Add(std::move(style));
    orig_.push_back(-1);
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(list);
    return index;
}

// Takes back an added style without leaving a trace in the record. A style that came from the
// document is refused here and has to go through DeleteStyle.
void TStyleListEdit::DropNewStyle(Integer index) {
    if (index < 0 || index >= Styles().Count() || OrigIndex(index) != -1) return;
    Styles().DeleteStyle(index);
    orig_.erase(orig_.begin() + index);
}

// Keeps the record free of duplicates and never lists a deleted style as changed; DeleteStyle
// keeps the same rule from its side by removing the styles it deletes from ChangedStyles.
void TStyleListEdit::RecordChanged(Integer orig) {
    if (orig >= 0 && !Holds(info_.ChangedStyles, orig) && !Holds(info_.DeletedStyles, orig))
        info_.ChangedStyles.push_back(orig);
}

// Descendants are recorded too, because what they inherit changes with this style.
void TStyleListEdit::MarkChanged(Integer index) {
    std::vector<Integer> set{index};
    Styles().GetDescendants(index, set, true);
    for (Integer i : set) RecordChanged(OrigIndex(i));
}

// Prevents cycles: if style 2 is based on style 1, style 1 cannot take 2 as its base. Having no
// base (-1) is accepted except for style 0.
bool TStyleListEdit::CanBeBase(Integer style, Integer base) const {
    if (base == -1) return style != 0;
    if (base < 0 || base >= Styles().Count() || base == style) return false;
    std::vector<Integer> derived;
    Styles().GetDescendants(style, derived, true);
    return !Holds(derived, base);
}

bool TStyleListEdit::Rebase(Integer style, Integer base) {
    if (style < 0 || style >= Styles().Count() || !CanBeBase(style, base)) return false;
    // Setting the base a style already has succeeds without marking anything as changed.
    if (Styles()[style]->BaseStyle == base) return true;
    Styles()[style]->BaseStyle = base;
    MarkChanged(style);
    return true;
}

// First works out all positions against the untouched list, then removes the styles. On success
// current moves to the base of the deleted style, or to style 0 if it had none; on refusal it is
// unchanged.
bool TStyleListEdit::DeleteStyle(Integer& current, TStyleDeleteChoice choice) {
    TStyleList& list = Styles();
    if (current < 0 || current >= list.Count() || choice == TStyleDeleteChoice::Cancel) return false;
    if (list[current]->BuiltInId == bsNormal) return false;
    std::vector<Integer> derived;
    list.GetDescendants(current, derived, true);
    std::vector<Integer> set{current};
    if (choice == TStyleDeleteChoice::WithDerived) set.insert(set.end(), derived.begin(), derived.end());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());

    const Integer deleted = current;
    const Integer base = list[deleted]->BaseStyle;
    Integer next = base >= 0 && base < list.Count() ? base : 0;
    // Positions fall as the styles below them go; set is ascending, so each
    // position is compared with the list as it was.
    Integer apply = info_.Style;
    // With applyBefore 5 and set {2, 4}, apply falls to 4 and then to 3. If 5 itself is in the
    // set, apply ends as -1, meaning no style.
    const Integer applyBefore = apply;
    Integer nextShift = 0;
    for (Integer s : set) {
        const Integer orig = OrigIndex(s);
        // An added style is unknown to the document, so its deletion needs no record.
        if (orig >= 0) {
            info_.DeletedStyles.push_back(orig);
            info_.ChangedStyles.erase(std::remove(info_.ChangedStyles.begin(), info_.ChangedStyles.end(), orig),
                                      info_.ChangedStyles.end());
        }
        if (applyBefore != -1) {
            if (s == applyBefore) apply = -1;
            else if (s < applyBefore && apply != -1) --apply;
        }
        if (s < next) ++nextShift;
    }
    info_.Style = apply;
    // The surviving derived styles lose an ancestor and count as changed. This must come before
    // the removal, while derived still matches the positions in orig_.
    if (choice == TStyleDeleteChoice::Alone)
        for (Integer d : derived) RecordChanged(OrigIndex(d));
    // Removes from the highest position down, so that the positions still to be removed stay
    // valid.
    for (auto it = set.rbegin(); it != set.rend(); ++it) {
        list.DeleteStyle(*it);
        orig_.erase(orig_.begin() + *it);
    }
    // If the base was at 6 and a style at 2 was deleted, nextShift is 1 and current becomes 5.
    current = std::clamp<Integer>(next - nextShift, 0, std::max<Integer>(list.Count() - 1, 0));
    return true;
}

// Silent deletion takes the derived styles along without asking. Otherwise the user chooses, and
// the choice goes to DeleteStyle.
bool TStyleListEdit::DeleteStyleAsking(Integer& current, bool silent) {
    TStyleList& list = Styles();
    if (current < 0 || current >= list.Count()) return false;
    const TStyle& style = *list[current];
    if (style.BuiltInId == bsNormal) {
        if (!silent)
            ShowInfoMessage(Format("Style \"%s\" is the default style and cannot be deleted.", style.DisplayName));
        return false;
    }
    std::vector<Integer> derived;
    list.GetDescendants(current, derived, true);
    TStyleDeleteChoice choice = TStyleDeleteChoice::WithDerived;
    if (!silent && !derived.empty()) {
        AnsiString names;
        for (Integer d : derived) names += (names.empty() ? "" : ", ") + list[d]->DisplayName;
        const AnsiString& name = style.DisplayName;
        const AnsiString text = "The following styles are based on the \"" + name + "\" style:\r\r\r" + names +
                                "\r\r\rClick \"Yes\" to delete \"" + name +
                                "\" with all its derivatives.\r\rClick \"No\" to delete \"" + name + "\" alone.";
        const Word answer = ShowMessageDlg(text, mtConfirmation, mbYes | mbNo | mbCancel);
        // Answers are matched by button order; whatever is neither the first nor the second button
        // counts as Cancel.
        choice = answer == MessageDlgButtonResult(0)   ? TStyleDeleteChoice::WithDerived
                 : answer == MessageDlgButtonResult(1) ? TStyleDeleteChoice::Alone
                                                        : TStyleDeleteChoice::Cancel;
    } else if (!silent) {
        const AnsiString text = Format("Are you sure that you want to delete style \"%s\"?", style.DisplayName);
        if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) != MessageDlgButtonResult(0))
            choice = TStyleDeleteChoice::Cancel;
    }
    return DeleteStyle(current, choice);
}

// Returns the later style of the first clashing pair, ignoring case, or -1 if all display names
// differ.
Integer TStyleListEdit::FindDuplicateName() const {
    const TStyleList& list = Styles();
    for (Integer i = 1; i < list.Count(); ++i)
        for (Integer j = 0; j < i; ++j)
            if (CompareText(list[i]->DisplayName, list[j]->DisplayName) == 0) return i;
    return -1;
}

// Returns the lower position first. A hot key of 0 means none and is not a clash.
std::pair<Integer, Integer> TStyleListEdit::FindSharedHotKey() const {
    const TStyleList& list = Styles();
    for (Integer i = 1; i < list.Count(); ++i)
        for (Integer j = 0; j < i; ++j)
            if (list[i]->HotKey != 0 && list[i]->HotKey == list[j]->HotKey) return {j, i};
    return {-1, -1};
}

bool TStyleListEdit::ImportStyles(const TStyleList& source, const std::vector<Integer>& chosen, bool ask,
                                  Integer& current) {
    TImportStylesInfo request(&source);
    request.ReplaceExisting = 1;
    request.Chosen = chosen;
    const Integer before = Styles().Count();
    if (!Styles().ImportStyles(request, ask)) return false;
    // Imported styles that were appended get -1, while replaced ones keep their document position
    // and are recorded as changed.
    orig_.resize(size_t(Styles().Count()), -1);
    for (Integer i = before; i < Styles().Count(); ++i) orig_[size_t(i)] = -1;
    for (Integer r : request.Replaced) RecordChanged(OrigIndex(r));
    // Selects the first added style, else the first replaced one; if there is neither, current
    // stays.
    if (!request.Added.empty()) current = request.Added.front();
    else if (!request.Replaced.empty()) current = request.Replaced.front();
    std::vector<Integer> touched = request.Added;
    touched.insert(touched.end(), request.Replaced.begin(), request.Replaced.end());
    // The imported styles still name their lists by the source document's
    // handles: each list they carry is copied once into this document.
    TDoc* target = Styles().Doc();
    const TDoc* from = source.Doc();
    std::map<const TAutoList*, TAutoList*> copies;
    for (Integer i : touched) {
        TStyle& style = *Styles()[i];
        if (!style.HasList()) continue;
        const TAutoList* list = from ? from->Objects.FindAs<TAutoList>(style.ListHandle()) : nullptr;
        if (!list || !target || from == target) {
            // A handle from another document means nothing here, so a style whose list cannot be
            // carried over loses its list and level. Within the same document the handle stays
            // valid.
            if (from != target) {
                style.ParFormat[psList] = UndefinedAttr;
                style.ParFormat[psListLevel] = UndefinedAttr;
            }
            continue;
        }
        // Keyed by source list, so styles that shared a list share one copy and keep numbering
        // together.
        TAutoList*& copy = copies[list];
        if (!copy) {
            auto made = std::make_unique<TAutoList>();
            made->AssignForDoc(*list, *target);
            copy = made.get();
            // Objects gets the plain pointer while Lists takes ownership. The handle is read
            // further down, once the copy is registered.
            target->Objects.Add(copy);
            target->Lists.Add(std::move(made));
        }
        style.ParFormat[psList] = Integer(copy->Handle());
    }
    return true;
}

// Returns the style's position in the document afterwards, or -1 if the index is invalid or the
// dialog is cancelled. The dialog edits a separate copy, so the working list changes only on
// acceptance.
Integer EditDocumentStyle(TDoc& doc, Integer index, bool isNew) {
    auto info = std::make_unique<TFormatStyleListInfo>();
    TStyleListEdit::MakeWorkingCopy(doc, *info);
    TStyleListEdit edit(*info);
    TStyleList& list = edit.Styles();
    if (isNew) {
        index = edit.AddNewStyle();
        if (StyleManager) StyleManager->IdentifyBuiltInStyles(list);
    }
    if (index < 0 || index >= list.Count()) return -1;
    // Taken before the dialog opens, so that the list definitions changed in it can be told apart
    // afterwards.
    const std::vector<std::unique_ptr<TAutoList>> saved = SaveListDefinitions(doc);
    TStyle copy(&list, *list[index]);
    copy.ParFormat[psStyle] = index;
    // Cancelled, the editor gives the document its list definitions back.
    if (!ExecuteEditStyleDialog(copy, index, isNew ? esNewStyle : 0)) return -1;
    TakeChangedListDefinitions(doc, saved, *info);
    list[index]->Assign(copy);
    // Assign also copied the psStyle slot, so the style's own position is restored.
    list[index]->ParFormat[psStyle] = index;
    edit.MarkChanged(index);
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(list);
    // The working list belongs to info, which goes to the operation, so the name is copied first
    // and used to find the style again.
    const AnsiString name = list[index]->DisplayName;
    doc.PerformOperation(otChangeStyleList, {&info});
    return doc.Styles ? doc.Styles->IndexOfDisplayName(name) : -1;
}

void DeleteDocumentStyles(TDoc& doc, const std::vector<AnsiString>& names) {
    auto info = std::make_unique<TFormatStyleListInfo>();
    TStyleListEdit::MakeWorkingCopy(doc, *info);
    TStyleListEdit edit(*info);
    bool deleted = false;
    for (const AnsiString& name : names) {
        // Looked up anew for each name, because every deletion shifts positions. A name already
        // gone as a derivative of an earlier one is not found and is skipped.
        Integer index = edit.Styles().IndexOfDisplayName(name);
        // Excludes style 0 as well as names that were not found.
        if (index > 0) deleted = edit.DeleteStyle(index, TStyleDeleteChoice::WithDerived) || deleted;
    }
    if (deleted) doc.PerformOperation(otChangeStyleList, {&info});
}

// Overlays the defined slots on the style and leaves the rest as they are. Either pointer may be
// null to skip that kind of format.
void SetDocumentStyleFormats(TDoc& doc, Integer index, const TCharFormat* chars, const TParFormat* pars) {
    auto info = std::make_unique<TFormatStyleListInfo>();
    TStyleListEdit::MakeWorkingCopy(doc, *info);
    TStyleListEdit edit(*info);
    TStyleList& list = edit.Styles();
    if (index < 0 || index >= list.Count()) return;
    TStyle& style = *list[index];
    for (int slot = 0; chars && slot < CharFormatSlotCount; ++slot)
        if ((*chars)[slot] != UndefinedAttr) style.CharFormat[slot] = (*chars)[slot];
    // psStyle is passed over because it holds the style's own position, not a format.
    for (int slot = 0; pars && slot < ParFormatSlotCount; ++slot)
        if (slot != psStyle && (*pars)[slot] != UndefinedAttr) style.ParFormat[slot] = (*pars)[slot];
    edit.MarkChanged(index);
    doc.PerformOperation(otChangeStyleList, {&info});
}
