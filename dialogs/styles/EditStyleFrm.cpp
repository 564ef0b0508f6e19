// The New Style / Edit Style dialog.

#include "dialogs/styles/EditStyleFrm.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/FntFormat.h"
#include "dialogs/HotKeyServices.h"
#include "dialogs/ParFormat.h"
#include "dialogs/format/EditTabFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyCodes.h"
#include "panels/palette/FormatPalette.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

// (display name, index) of the styles, sorted by name without case.
std::vector<std::pair<AnsiString, Integer>> SortedStyleNames(const TStyleList& list, Integer own,
                                                             const AnsiString& ownName, bool withOwn) {
    std::vector<std::pair<AnsiString, Integer>> names;
    for (Integer i = 0; i < list.Count(); ++i) {
        // The list still holds the style as it was before editing, so its own entry either drops
        // out or appears under the name being typed.
        if (i == own && !withOwn) continue;
        names.emplace_back(i == own ? ownName : list[i]->DisplayName, i);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    return names;
}

}  // namespace

TEditStyleForm::TEditStyleForm(TStyle& style, Integer index, Byte flags)
    : TStdDlgForm(324, 404), style_(style), index_(index), startKey_(style.HotKey) {
    SetCaption((flags & esNewStyle) ? "New Style" : "Edit Style");
    SetHelpTopic(13000);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(NameLbl, 10, 10, 300, 16);
    NameLbl.SetCaption("&Name:");
    place(StyleNameEdt, 10, 28, 304, 21);
    place(BasedOnLbl, 10, 58, 300, 16);
    BasedOnLbl.SetCaption("&Based on style:");
    place(BasedOnCmbBx, 10, 76, 304, 21);
    place(NextLbl, 10, 106, 300, 16);
    NextLbl.SetCaption("Ne&xt paragraph style:");
    place(NextStyleCmbBx, 10, 124, 304, 21);
    place(HotKeyLbl, 10, 154, 300, 16);
    HotKeyLbl.SetCaption("&Hot key:");
    HotKeyLbl.FocusControl = &HotKey;
    place(HotKey, 10, 172, 150, 21);
    HotKey.SupportsComplexHotKeys = false;
    place(FormatLbl, 10, 204, 80, 16);
    FormatLbl.SetCaption("Format");
    place(FntFmtBtn, 10, 222, 72, 23);
    FntFmtBtn.SetCaption("&Font...");
    place(ParFmtBtn, 87, 222, 72, 23);
    ParFmtBtn.SetCaption("&Paragraph...");
    place(TabsBtn, 164, 222, 72, 23);
    TabsBtn.SetCaption("&Tabs...");
    place(ListBtn, 241, 222, 73, 23);
    ListBtn.SetCaption("&List...");
    place(DescLbl, 10, 254, 100, 16);
    DescLbl.SetCaption("Description");
    // Room for the description of a style that sets many formats.
    place(DescStrLbl, 10, 272, 304, 96);
    DescStrLbl.NoPrefix = true;

    TStyleList& list = *style_.Owner();
    // The descendants are collected once, for BasedOnCmbBxChange to refuse them as a base.
    list.GetDescendants(index_, derived_, true);
    StyleNameEdt.SetEnabled(style_.BuiltInId < 0 || (flags & esNameEditable) != 0);
    BasedOnCmbBx.Style = NextStyleCmbBx.Style = TComboBoxStyle::csDropDownList;
    // Each item carries its style index as its object, because the sorted position says nothing
    // about the place in the list; -1 stands for no base.
    BasedOnCmbBx.AddItem("(None)", -1);
    for (const auto& [name, i] : SortedStyleNames(list, index_, style_.DisplayName, false)) BasedOnCmbBx.AddItem(name, i);
    BasedOnCmbBx.DropDownCount = 12;
    NextStyleCmbBx.DropDownCount = 12;
    // The first style of a list, the default style, has no base.
    BasedOnCmbBx.SetEnabled(index_ != 0);
    FillNextStyles();

    // The handlers are attached after the boxes are filled, and ShowStyle below raises updating_,
    // so opening the dialog does not write to the style.
    StyleNameEdt.OnChange = [this](TEdit&) { StyleNameEdtChange(); };
    BasedOnCmbBx.OnChange = [this](TComboBox&) { BasedOnCmbBxChange(); };
    NextStyleCmbBx.OnChange = [this](TComboBox&) { NextStyleCmbBxChange(); };
    FntFmtBtn.OnClick = [this](TButton&) { FntFmtBtnClick(); };
    ParFmtBtn.OnClick = [this](TButton&) { ParFmtBtnClick(); };
    TabsBtn.OnClick = [this](TButton&) { TabsBtnClick(); };
    ListBtn.OnClick = [this](TButton&) { ListBtnClick(); };
    HotKey.OnExit = [this](TWinControl&) { HotKeyExit(); };
    ShowStyle();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Clearing the box loses its selection, so the caller has to select the next style again
// afterwards.
void TEditStyleForm::FillNextStyles() {
    NextStyleCmbBx.Clear();
    for (const auto& [name, i] : SortedStyleNames(*style_.Owner(), index_, style_.DisplayName, true))
        NextStyleCmbBx.AddItem(name, i);
}

// Finds the item by the style index it carries. A value that no item has, such as an index outside
// the list, leaves the box with nothing selected.
void TEditStyleForm::Select(TComboBox& box, Integer value) {
    for (int i = 0; i < box.Count(); ++i)
        if (static_cast<Integer>(box.Object(i)) == value) {
            if (box.ItemIndex() != i) box.SetItemIndex(i);
            return;
        }
    box.SetItemIndex(-1);
}

// Each edit handler ends here, so the description follows every change of format. The old value of
// updating_ is kept and put back, so a call made while it is already raised does not lower it too
// early. Name and key are written only when they differ, which leaves the box alone while the user
// types in it.
void TEditStyleForm::ShowStyle() {
    const bool was = updating_;
    updating_ = true;
    if (StyleNameEdt.AnsiText() != style_.DisplayName) StyleNameEdt.SetAnsiText(style_.DisplayName);
    Select(BasedOnCmbBx, style_.BaseStyle);
    Select(NextStyleCmbBx, style_.NextStyle);
    if (HotKey.HotKey() != style_.HotKey) HotKey.SetHotKey(style_.HotKey);
    DescStrLbl.SetCaption(Utf8ToAnsi(style_.GetDescription(true)));
    updating_ = was;
}

void TEditStyleForm::StyleNameEdtChange() {
    if (updating_) return;
    // Both names follow each keystroke. CheckName looks at them only on OK, so the style may hold
    // a blank or duplicate name for a while.
    style_.DisplayName = style_.StoredName = StyleNameEdt.AnsiText();
    const int chosen = NextStyleCmbBx.ItemIndex();
    const bool wasUpdating = updating_;
    updating_ = true;
    // The style is listed among its own possible successors, so its new name can change both the
    // text and the sorted place of that item. The box is refilled and the selection found again by
    // index.
    FillNextStyles();
    if (chosen >= 0) Select(NextStyleCmbBx, style_.NextStyle);
    updating_ = wasUpdating;
    ShowStyle();
}

void TEditStyleForm::BasedOnCmbBxChange() {
    if (updating_ || BasedOnCmbBx.ItemIndex() < 0) return;
    const Integer chosen = static_cast<Integer>(BasedOnCmbBx.Object(BasedOnCmbBx.ItemIndex()));
    // If B is based on A, making B the base of A would close a loop. The choice is refused with a
    // message, and ShowStyle then turns the box back to the base still in force.
    if (std::find(derived_.begin(), derived_.end(), chosen) != derived_.end()) {
        const AnsiString& name = style_.DisplayName;
        ShowInfoMessage(Format("Style \"%s\" is derived from style \"%s\" and cannot be specified as base style for "
                               "style \"%s\".",
                               style_.Owner()->Get(chosen)->DisplayName, name, name));
    } else {
        style_.BaseStyle = chosen;
    }
    ShowStyle();
}

void TEditStyleForm::NextStyleCmbBxChange() {
    if (updating_ || NextStyleCmbBx.ItemIndex() < 0) return;
    style_.NextStyle = static_cast<Integer>(NextStyleCmbBx.Object(NextStyleCmbBx.ItemIndex()));
}

void TEditStyleForm::FntFmtBtnClick() {
    // The dialog works on a copy, so leaving it by Cancel keeps the style's format as it was.
    TCharFormat format = style_.CharFormat;
    if (!ExecuteFontFormatDialog(format, ffUndefinedAllowed, 14000)) return;
    style_.CharFormat = format;
    // The language is always left to the base style, even if the dialog returned one.
    style_.CharFormat[csLanguage] = UndefinedAttr;
    ShowStyle();
}

void TEditStyleForm::ParFmtBtnClick() {
    TDoc* doc = style_.Owner()->Doc();
    if (!doc) return;
    // The dialog shows the style's built-in id in the style slot while it
    // runs; the slot keeps the style's own index whatever the outcome.
    TParFormat format = style_.ParFormat;
    format[psStyle] = style_.BuiltInId;
    const Byte mode = style_.IsHeading() ? 3 : 1;
    if (!ExecuteParFormatDialog(*doc, format, mode, 15000)) return;
    // The built-in id was there for the dialog only; writing it back would make the slot point at
    // a different style.
    format[psStyle] = style_.ParFormat[psStyle];
    style_.ParFormat = format;
    ShowStyle();
}

void TEditStyleForm::TabsBtnClick() {
    TDoc* doc = style_.Owner()->Doc();
    if (!doc || !TabManager) return;
    TTabsDialogData data;
    data.DefaultTabWidth = doc->DefaultTabInterval;
    const Integer own = style_.ParFormat[psTabTable];
    // The Tabs dialog marks the lack of a table with -1 and the style with UndefinedAttr, so the
    // value is translated on the way in and again on the way out.
    data.TabTable = own == UndefinedAttr ? -1 : own;
    if (!ExecuteTabsDialog(data, *TabManager, UndefinedAttr, 1)) return;
    // No stops leave them to the base style.
    style_.ParFormat[psTabTable] = data.TabTable == -1 ? UndefinedAttr : data.TabTable;
    ShowStyle();
}

void TEditStyleForm::ListBtnClick() {
    TDoc* doc = style_.Owner()->Doc();
    if (!doc) return;
    // The level comes from the first of these that has one: the style's own list level, the
    // heading number, the outline level, then 0. A heading with built-in id 2 starts on level 1,
    // as levels count from 0.
    Integer level = style_.ParFormat[psListLevel];
    if (level == UndefinedAttr)
        level = style_.IsHeading()                             ? style_.BuiltInId - 1
                : style_.ParFormat[psOutlineLevel] != UndefinedAttr ? style_.ParFormat[psOutlineLevel]
                                                                    : 0;
    // Keeps the level a valid index into the list's levels, whatever the format held.
    level = std::clamp<Integer>(level, 0, ListLevelCount - 1);
    std::unique_ptr<TAutoList> list;
    // The dialog gets a copy of the style's list, or a null pointer when the style has none, and
    // may replace or empty it.
    if (const TAutoList* own = doc->Objects.FindAs<TAutoList>(style_.ListHandle())) {
        list = std::make_unique<TAutoList>();
        list->Assign(*own);
    }
    TGenerateListPreviewOptions options;
    options.Style = &style_;
    options.StyleIndex = index_;
    options.StyleNames.push_back({style_.DisplayName, level});
    TAutoList* associated = nullptr;
    // After OK there are three outcomes: associated is set when an existing list of the document
    // was chosen, list is set when there is a definition to add, and neither is set when the style
    // is to have no list of its own.
    if (!ExecuteListFormatDialog(list, level, *doc, "List", nullptr, &options, lfShowGallery | lfNoListItem,
                                 &associated))
        return;
    if (associated) {
        // The style shares another style's list, changed in place.
        style_.ParFormat[psList] = Integer(associated->Handle());
        style_.ParFormat[psListLevel] = level;
    } else if (list) {
        // The plain pointer is taken first because the move into doc->Lists empties list, while
        // the handle is still needed for the style. The document's lists own the object from then
        // on.
        TAutoList* added = list.get();
        doc->Objects.Add(added);
        doc->Lists.Add(std::move(list));
        style_.ParFormat[psList] = Integer(added->Handle());
        style_.ParFormat[psListLevel] = level;
    } else {
        // Both slots are cleared together, so that list and level are inherited from the base
        // style as a pair.
        style_.ParFormat[psList] = UndefinedAttr;
        style_.ParFormat[psListLevel] = UndefinedAttr;
    }
    ShowStyle();
}

// Tests run from blank through too long to duplicate, and the first failure gives the message.
// Names are compared without case, so "body" clashes with "Body".
AnsiString TEditStyleForm::CheckName(const AnsiString& name) const {
    if (name.empty()) return "Style name cannot be blank.";
    if (Integer(name.size()) > MaxStyleNameLength)
        return Format("Style name cannot be longer than %d characters.", MaxStyleNameLength);
    const TStyleList& list = *style_.Owner();
    for (Integer i = 0; i < list.Count(); ++i) {
        // The entry at index_ is the original of the copy being edited, so an unchanged name must
        // not count as a duplicate.
        if (i == index_) continue;
        if (CompareText(list[i]->DisplayName, name) == 0)
            return Format("Style \"%s\" is already present in the style list.", name);
        // A style may be stored under one name and shown under another. The message then gives
        // both, as in "Normal(Standard)", since the clashing name is not the one the user sees in
        // the list.
        if (CompareText(list[i]->StoredName, name) == 0)
            return Format("Style \"%s\" is already present in the style list.", name + "(" + list[i]->DisplayName + ")");
    }
    return AnsiString();
}

void TEditStyleForm::HotKeyExit() {
    if (updating_) return;
    style_.HotKey = HotKey.HotKey();
    ShowStyle();
}

// Works down from what cannot be changed to what the user may decide: a reserved key and another
// style's key are refused outright, while a command or a format palette item can give its key up.
// Key 0 means no hot key and passes at once.
bool TEditStyleForm::AcceptHotKey() {
    const Integer key = HotKey.HotKey();
    if (key == 0) return true;
    const AnsiString text = KeyCodeToText(key);
    // Returns false so that each refusal can end with it. The style gets back the key it had when
    // the dialog opened, not the last one tried.
    const auto revert = [this] {
        style_.HotKey = startKey_;
        ShowStyle();
        HotKey.SetFocus();
        return false;
    };
    if (IsReservedKey(key)) {
        ShowInfoMessage(Format("The \"%s\" hot key is reserved. Please choose another hot key.", text));
        return revert();
    }
    const TStyleList& list = *style_.Owner();
    for (Integer i = 0; i < list.Count(); ++i) {
        if (i == index_ || list[i]->HotKey != key) continue;
        ShowInfoMessage(Format("The \"%s\" hot key is already assigned to style \"%s\" in the style list.", text,
                               list[i]->DisplayName));
        return revert();
    }
    const auto mayTake = [&](const AnsiString& owner) {
        const AnsiString question = Format(
            "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key "
            "to style \"%s\"?",
            text, owner, style_.DisplayName);
        return ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) == IDYES;
    };
    const THotKeyServices& keys = HotKeyServices();
    // The services are optional; without the lookup the key counts as having no owner.
    const AnsiString owner = keys.KeyOwnerName ? keys.KeyOwnerName(key) : AnsiString();
    if (!owner.empty()) {
        if (!mayTake(owner)) return revert();
        if (keys.TakeKeyFromOwner) keys.TakeKeyFromOwner(key);
        return true;
    }
    // A format of the format palette may have the key too.
    TFormatPalette& palette = GetFormatPalette();
    // The palette's items are numbered from 1, unlike the style list.
    for (Integer i = 1; i <= palette.Count(); ++i) {
        TStyle& format = palette.Item(i);
        if (format.HotKey != key) continue;
        if (!mayTake(Format("Format Palette item (%s)", format.StoredName))) return revert();
        // Clearing the key keeps it from belonging to both the item and the style, and Customised
        // records that the palette was altered.
        format.HotKey = 0;
        palette.Customised = true;
        return true;
    }
    return true;
}

void TEditStyleForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    // The name is checked before the key because AcceptHotKey can take the key away from a command
    // or palette item, which should not happen on an OK that the name would still stop.
    const AnsiString refusal = CheckName(StyleNameEdt.AnsiText());
    if (!refusal.empty()) {
        ModalResult = 0;
        ShowInfoMessage(refusal);
        StyleNameEdt.SetFocus();
        return;
    }
    if (!AcceptHotKey()) {
        ModalResult = 0;
        return;
    }
    // The key is read from the box once more, since pressing Enter can confirm the dialog without
    // the box losing focus, and then HotKeyExit has not run.
    style_.HotKey = HotKey.HotKey();
}

// The copies are matched to the document's lists by position, so the order of doc.Lists has to
// stay the same until they are put back or compared.
std::vector<std::unique_ptr<TAutoList>> SaveListDefinitions(const TDoc& doc) {
    std::vector<std::unique_ptr<TAutoList>> saved;
    for (Integer i = 0; i < doc.Lists.Count(); ++i) {
        saved.push_back(std::make_unique<TAutoList>());
        saved.back()->Assign(*doc.Lists[i]);
    }
    return saved;
}

void RestoreListDefinitions(TDoc& doc, const std::vector<std::unique_ptr<TAutoList>>& saved) {
    // The contents are assigned into the existing objects, so pointers to the lists stay valid.
    // Lists added since the save lie beyond the end of saved and are left alone.
    for (Integer i = 0; i < Integer(saved.size()) && i < doc.Lists.Count(); ++i) doc.Lists[i]->Assign(*saved[size_t(i)]);
}

void TakeChangedListDefinitions(TDoc& doc, const std::vector<std::unique_ptr<TAutoList>>& saved,
                                TFormatStyleListInfo& info) {
    for (Integer i = 0; i < Integer(saved.size()) && i < doc.Lists.Count(); ++i) {
        if (doc.Lists[i]->SameAs(*saved[size_t(i)], 0)) continue;
        // The request's array is created at the first difference, so it stays unset when nothing
        // changed. It has one place for each saved list, null for an unchanged one: with three
        // lists and only the second changed it holds null, copy, null.
        if (!info.Lists) {
            info.Lists = std::make_unique<TObjectList<TAutoList>>();
            for (std::size_t k = 0; k < saved.size(); ++k) info.Lists->Add(nullptr);
        }
        auto changed = std::make_unique<TAutoList>();
        changed->Assign(*doc.Lists[i]);
        info.Lists->Put(i, std::move(changed));
    }
    // This has to come last, as the restore overwrites the changes that the loop has just copied.
    RestoreListDefinitions(doc, saved);
}

bool ExecuteEditStyleDialog(TStyle& style, Integer index, Byte flags) {
    TDoc* doc = style.Owner()->Doc();
    const std::vector<std::unique_ptr<TAutoList>> saved = doc ? SaveListDefinitions(*doc) : decltype(saved){};
    auto form = std::make_unique<TEditStyleForm>(style, index, flags);
    const bool ok = form->ShowModal() == 1;
    // After OK the changes stay in the document's lists, so that the Style dialog can collect them
    // when it closes.
    if (!ok && doc) RestoreListDefinitions(*doc, saved);
    return ok;
}
