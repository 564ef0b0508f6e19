// The Apply Document Template dialog.

#include "dialogs/styles/ApplyDocTemplateFrm.h"

#include <memory>
#include <numeric>

#include "dialogs/styles/StyleListEdit.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/Section.h"
#include "document/model/TemplateDoc.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The operation kind "apply document template".
constexpr Byte ApplyTemplateKind = 37;

// Where the dialog was last closed in this run.
bool templateFormPlaced = false;
int templateFormLeft = 0;
int templateFormTop = 0;

}  // namespace

// Applies the page settings and styles inside a single operation, which is what lets UndoPreview
// take them back with one Undo. The sensitive section is closed by a destructor, so it ends after
// RunOperation whether that returns or throws.
bool ApplyDocumentTemplate(TDoc& doc, const TDoc& source) {
    struct TSensitive {
        explicit TSensitive(TDoc& d) : doc(d) { doc.BeginSensitiveOperation(); }
        ~TSensitive() { doc.EndSensitiveOperation(); }
        TDoc& doc;
    } sensitive(doc);
    return doc.RunOperation(ApplyTemplateKind, false, [&] {
        if (source.Sections.Count() > 0) {
            // Only the page settings of the source's first section are used, and they are applied
            // to the whole main text range.
            TDocRange main;
            doc.GetMainTextRange(main);
            doc.ChangePageParams(source.Sections[0]->PageParams, main);
        }
        if (!source.Styles || !doc.Styles) return;
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->NewStyles = std::make_unique<TStyleList>(&doc);
        // The import works on a copy of the document's styles. The document keeps its own list
        // until ChangeStyleList takes over the finished one, so a failed import leaves the styles
        // as they were.
        info->NewStyles->Assign(*doc.Styles);
        TStyleListEdit edit(*info);
        std::vector<Integer> all(static_cast<std::size_t>(source.Styles->Count()));
        // Selects every source style by index: for three styles the vector holds 0, 1, 2.
        std::iota(all.begin(), all.end(), 0);
        Integer current = -1;
        if (!edit.ImportStyles(*source.Styles, all, false, current)) return;
        TDocRange whole;
        doc.GetDocumentRange(whole);
        doc.ChangeStyleList(nullptr, &whole, std::move(info));
    });
}

// Each row carries its index in sources_, and ApplySource relies on rows and sources having the
// same order. With preview enabled, the constructor already changes the document before the dialog
// is shown.
TApplyTemplateForm::TApplyTemplateForm(TDoc& doc) : TStdDlgForm(319, 232), doc_(doc) {
    SetCaption("Apply Document Template");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(IntroLbl, 10, 8, 299, 44);
    IntroLbl.SetCaption("Please choose from the list below the &document or template whose styles and page settings "
                        "you wish to apply to the active document:");
    place(DocLstBx, 10, 54, 299, 120);
    place(PreviewChkBx, 10, 180, 200, 18);
    PreviewChkBx.SetCaption("Enable &preview");
    sources_ = ListStyleSources(doc_);
    for (std::size_t i = 0; i < sources_.size(); ++i) DocLstBx.AddItem(sources_[i].Text, std::intptr_t(i));
    DocLstBx.SetItemIndex(sources_.empty() ? -1 : 0);
    // Set before OnClick is assigned, so that restoring the option can't run ControlChange.
    PreviewChkBx.SetChecked((Options.Internal.Flags & ifTemplatePreview) != 0);
    DocLstBx.OnClick = [this](TListBox&) { ControlChange(); };
    DocLstBx.OnDblClick = [this](TListBox& box) { DlgButtonClick(box); };
    PreviewChkBx.OnClick = [this](TCheckBox&) { ControlChange(); };
    if (PreviewChkBx.Checked()) ApplySource(DocLstBx.ItemIndex());
    if (templateFormPlaced) SetBounds(templateFormLeft, templateFormTop, Width(), Height());
    else
        SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
                  Width(), Height());
}

// Does nothing unless a preview is in effect; otherwise the Undo would take back the user's own
// last edit. The redo list is cleared so that a discarded preview can't be brought back with Redo.
void TApplyTemplateForm::UndoPreview() {
    if (!preview_) return;
    doc_.Undo(true);
    doc_.ClearRedo();
    preview_ = false;
}

// The earlier preview is undone first, so templates don't pile up: choosing A and then B gives the
// original document with B alone. A row of -1 or a template that fails to open leaves no preview.
void TApplyTemplateForm::ApplySource(int row) {
    UndoPreview();
    if (row < 0 || row >= int(sources_.size())) return;
    TTemplateDoc source = doc_.OpenTemplate(sources_[size_t(row)].Name);
    if (!source) return;
    preview_ = ApplyDocumentTemplate(doc_, *source.Doc);
}

void TApplyTemplateForm::ControlChange() {
    const bool on = PreviewChkBx.Checked();
    // Sets or clears just the preview bit, so the other internal flags keep their values.
    Options.Internal.Flags = on ? (Options.Internal.Flags | ifTemplatePreview) : (Options.Internal.Flags & ~ifTemplatePreview);
    if (on) ApplySource(DocLstBx.ItemIndex());
    else UndoPreview();
}

void TApplyTemplateForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base call above has to run first, because it sets the ModalResult tested here. On OK a
    // preview already in effect simply stays; applying it again is needed only when there is none.
    // Cancel takes the preview back.
    if (ModalResult == 1 && !preview_) ApplySource(DocLstBx.ItemIndex());
    else if (ModalResult == 2) UndoPreview();
    templateFormPlaced = true;
    templateFormLeft = Left();
    templateFormTop = Top();
}

bool ExecuteApplyTemplateDialog(TDoc& doc) {
    auto form = std::make_unique<TApplyTemplateForm>(doc);
    // OK alone isn't enough: the template may have failed to open or to apply, and then preview_
    // is false.
    return form->ShowModal() == 1 && form->PreviewInEffect();
}
