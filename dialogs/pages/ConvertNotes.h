#pragma once
// The Convert Notes dialog: turns every footnote of a document into an
// endnote, every endnote into a footnote, or swaps the two kinds, as one
// undoable step. A choice is offered only when the document has notes it
// would convert.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TField;

// The three conversions, in the order of the dialog's buttons.
enum : Byte {
    cnFootnotesToEndnotes = 0,
    cnEndnotesToFootnotes = 1,
    cnSwapNotes = 2,
};

// The note texts a conversion toggles, in text order: those of the
// footnote story, of the endnote story, or of both.
std::vector<TField*> NotesToConvert(TDoc& doc, Byte conversion);

class TConvertNotesForm : public TStdDlgForm {
public:
    // Which kinds of notes the document has: a conversion needs the notes
    // it converts, the swap both kinds. The first offered of the first two
    // is chosen at first.
    TConvertNotesForm(bool haveFootnotes, bool haveEndnotes);

    // The conversion the buttons choose.
    Byte Conversion() const;

    TRadioButton F2ERadBtn, E2FRadBtn, SwapRadBtn;

private:
    std::vector<TRadioButton*> group_;
};

// Runs the dialog on the document; true when a conversion was run.
bool ExecuteConvertNotesDialog(TDoc& doc);
