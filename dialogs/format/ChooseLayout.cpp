// The "Convert Between Keyboard Layouts" dialog.

#include "dialogs/format/ChooseLayout.h"

#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/LayoutManager.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Runs the dialog that picks a source and a target keyboard layout from two lists filled with the
// same names in the same order, so one index means the same layout in both. A click goes to
// SourceClicked or TargetClicked, which stores the new index, moves the other choice away if the
// two meet, and has ShowPair write both back to the lists. ExecuteLayoutConversionDialog gathers
// the names, shows the form and copies the pair out only when it closes with result 1.
TChooseKeyLayoutForm::TChooseKeyLayoutForm(const std::vector<AnsiString>& names, Integer source, Integer target)
    : TStdDlgForm(430, 220), Source(source), Target(target) {
    SetCaption("Convert Between Keyboard Layouts");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its list, so its key reaches it.
    place(SrcLayoutLbl, 8, 8, 205, 30);
    SrcLayoutLbl.SetCaption("Keyboard layout &wrongly used to type text:");
    place(SrcLayoutLstBx, 8, 40, 205, 140);
    place(DestLayoutLbl, 217, 8, 205, 30);
    DestLayoutLbl.SetCaption("Keyboard layout to be u&sed to type text:");
    place(DestLayoutLstBx, 217, 40, 205, 140);
    for (const AnsiString& name : names) {
        SrcLayoutLstBx.AddItem(name);
        DestLayoutLstBx.AddItem(name);
    }
    SrcLayoutLstBx.OnClick = [this](TListBox&) { SourceClicked(); };
    DestLayoutLstBx.OnClick = [this](TListBox&) { TargetClicked(); };
    // A double click accepts the pair.
    for (TListBox* list : {&SrcLayoutLstBx, &DestLayoutLstBx})
        list->OnDblClick = [this](TListBox&) { ModalResult = 1; };
    ShowPair();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// With a single layout there is no other, so the index itself comes back and the pair stays equal.
Integer TChooseKeyLayoutForm::FirstOtherThan(Integer index) const {
    for (Integer i = 0; i < SrcLayoutLstBx.Count(); ++i)
        if (i != index) return i;
    return index;
}

// showing_ makes both click handlers return at once, should setting a list's item reach them while
// the pair is half shown.
void TChooseKeyLayoutForm::ShowPair() {
    showing_ = true;
    const auto choose = [](TListBox& list, Integer index) {
        list.SetItemIndex(index >= 0 && index < list.Count() ? static_cast<int>(index) : -1);
    };
    choose(SrcLayoutLstBx, Source);
    choose(DestLayoutLstBx, Target);
    showing_ = false;
}

void TChooseKeyLayoutForm::SourceClicked() {
    if (showing_ || SrcLayoutLstBx.ItemIndex() < 0) return;
    Source = SrcLayoutLstBx.ItemIndex();
    // With the pair 0 and 2, a click on 2 in the source list moves the target to 0.
    if (Source == Target) Target = FirstOtherThan(Source);
    ShowPair();
}

void TChooseKeyLayoutForm::TargetClicked() {
    if (showing_ || DestLayoutLstBx.ItemIndex() < 0) return;
    Target = DestLayoutLstBx.ItemIndex();
    if (Target == Source) Source = FirstOtherThan(Target);
    ShowPair();
}

bool ExecuteLayoutConversionDialog(Integer& source, Integer& target) {
    TLayoutManager local;
    TLayoutManager& layouts = LayoutManager ? *LayoutManager : local;
    if (&layouts == &local) local.Refresh();
    std::vector<AnsiString> names;
    for (Integer i = 0; i < layouts.Count(); ++i) names.push_back(layouts.Layout(i).LanguageName);
    auto form = std::make_unique<TChooseKeyLayoutForm>(names, source, target);
    if (form->ShowModal() != 1) return false;
    source = form->Source;
    target = form->Target;
    return true;
}
