// The Convert Notes dialog.

#include "dialogs/pages/ConvertNotes.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Gdi.h"

// Collects the notes a conversion affects and runs the conversion the user picks.
// ExecuteConvertNotesDialog first lists each kind to learn which choices to offer, then shows the
// form, and after OK lists the notes again for the chosen conversion and passes them to the
// document as one operation. The list holds pointers to fields, not copies.
std::vector<TField*> NotesToConvert(TDoc& doc, Byte conversion) {
    std::vector<TField*> notes;
    // The footnote story comes just before the endnote story, so the
    // swap's list stays in text order.
    for (const Integer story : {stFootnotes, stEndnotes}) {
        if (conversion == cnFootnotesToEndnotes && story != stFootnotes) continue;
        if (conversion == cnEndnotesToFootnotes && story != stEndnotes) continue;
        TList<TField> listed;
        doc.ListStoryNotes(listed, story);
        for (Integer i = 0; i < listed.Count(); ++i) notes.push_back(listed[i]);
    }
    return notes;
}

TConvertNotesForm::TConvertNotesForm(bool haveFootnotes, bool haveEndnotes) : TStdDlgForm(260, 108) {
    SetCaption("Convert Notes");
    group_ = {&F2ERadBtn, &E2FRadBtn, &SwapRadBtn};
    const char* captions[] = {"Convert all &footnotes to endnotes", "Convert all &endnotes to footnotes",
                              "&Swap footnotes and endnotes"};
    const bool offered[] = {haveFootnotes, haveEndnotes, haveFootnotes && haveEndnotes};
    // The rows stand 22 apart, with tops at 10, 32 and 54. The group is a member because each
    // button is given its address.
    for (std::size_t i = 0; i < group_.size(); ++i) {
        TRadioButton& button = *group_[i];
        PlaceDesigned(button, *this, 12, 10 + 22 * static_cast<int>(i), 236, 18);
        button.SetCaption(captions[i]);
        button.SetGroup(&group_);
        button.SetEnabled(offered[i]);
    }
    // With endnotes alone the second button is chosen; with no notes at all none is selected here.
    if (haveFootnotes) F2ERadBtn.Select();
    else if (haveEndnotes) E2FRadBtn.Select();
    // Nothing to convert: OK would do nothing.
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetEnabled(haveFootnotes || haveEndnotes);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

Byte TConvertNotesForm::Conversion() const {
    // The footnote conversion is also the answer when no button is checked.
    if (SwapRadBtn.Checked()) return cnSwapNotes;
    return E2FRadBtn.Checked() ? Byte(cnEndnotesToFootnotes) : Byte(cnFootnotesToEndnotes);
}

bool ExecuteConvertNotesDialog(TDoc& doc) {
    const bool haveFootnotes = !NotesToConvert(doc, cnFootnotesToEndnotes).empty();
    const bool haveEndnotes = !NotesToConvert(doc, cnEndnotesToFootnotes).empty();
    auto form = std::make_unique<TConvertNotesForm>(haveFootnotes, haveEndnotes);
    if (form->ShowModal() != 1) return false;
    std::vector<TField*> notes = NotesToConvert(doc, form->Conversion());
    // With nothing to convert no operation is performed, and the caller gets false as on Cancel.
    if (notes.empty()) return false;
    doc.PerformOperation(otConvertNotes, {&notes});
    return true;
}
