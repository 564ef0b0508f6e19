#pragma once
// The Envelopes dialog: envelopes for one delivery address typed in, for
// several chosen from the address books, or the envelopes a document
// already holds; added to the document as its last pages or printed at
// once from a scratch document. Every setting is written into the envelope
// options as it changes.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/controls/MemoW.h"
#include "document/layout/envelopes/AddressBook.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Memo.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/RadioButton.h"

class TBitmap;
class TDoc;

// What the dialog needs of the program: the active document (null for
// none) and a new one made for "Add to Document" when none is open.
struct TEnvelopeDialogContext {
    TDoc* Document = nullptr;
    std::function<TDoc*()> NewDocument;
};

class TEnvelopeForm : public TFormEx {
public:
    explicit TEnvelopeForm(const TEnvelopeDialogContext& context);

    // The three addressee options.
    bool SingleAddressee() const { return SingleRad.Checked(); }
    bool MultipleAddressees() const { return MultipleRad.Checked(); }
    bool DocumentEnvelopes() const { return DocumentRad.Checked(); }

    // The checks before envelopes are made (information boxes, the focus
    // on the control concerned); false keeps the dialog open.
    bool ValidateInputs();
    // The envelopes into the document at its caret: one operation per
    // address, joined so that one undo takes them all back.
    void BuildEnvelopes(TDoc& doc, bool scratch);
    // Adds the envelopes after the active document's main text (a new
    // document when none is open); false when no document could be had.
    bool AddToDocument();
    // Prints the envelopes through the envelope print dialog.
    void PrintEnvelopes();
    void RefreshControls();
    void ControlChange(TControl& sender);
    // Edits the font of envelope style 36 (delivery) or 37 (return).
    void EditAddressFont(Integer builtInStyle);
    // The envelope of the (first) delivery address painted as printed, at
    // 100 %, in a scratch document; nullptr while the dialog prints the
    // document's envelopes or when ValidateInputs refuses.
    std::unique_ptr<TBitmap> LargePreviewPicture();
    // The Preview button and a double click on the preview: that picture
    // in the picture preview window.
    void ShowLargePreview();

    // The chosen addresses of "multiple addressees".
    TEnvAddressList Chosen;

    TRadioButton SingleRad, MultipleRad, DocumentRad;
    TLabel DelivAddrLbl, DelivAddr2Lbl, DelivAddr3Lbl, RetAddrLbl;
    TMemoW DelivAddrMemo, RetAddrMemo;
    TEdit MailListEdt;
    TButton PickDelivBtn, PickListBtn, PickRetBtn;
    TCheckBox OmitChkBx;
    TGroupBox OptGrpBx;
    TLabel SizeLbl, WidthLbl, HeightLbl, DelivPosLbl, RetPosLbl;
    TComboBox SizeCmbBx;
    TUpDownEdit WidthUpDnEdt, HeightUpDnEdt;
    TLabel DelivLeftLbl, DelivTopLbl, RetLeftLbl, RetTopLbl;
    TUpDownEdit DelivLeftUpDnEdt, DelivTopUpDnEdt, RetLeftUpDnEdt, RetTopUpDnEdt;
    TLabel DelivLeftLbl2, DelivTopLbl2, RetLeftLbl2, RetTopLbl2;
    TButton DelivFntBtn, RetFntBtn;
    TLabel FeedLbl, PreviewLbl;
    TPaintBox PreviewPaintBx;
    TButton PreviewBtn;
    std::array<TListBox, 6> FeedBoxes;
    TRadioButton FaceUpRad, FaceDnRad;
    TButton PrintBtn, AddToDocBtn, CloseBtn;

private:
    // True when the selection or the caret's page holds envelope
    // paragraphs (moving the caret into trailing envelopes first when
    // nothing is selected).
    bool DetectSelectedEnvelopes();
    void PickAddressForMemo(TMemo& memo);
    void PickDeliveryAddresses();
    void ButtonClick(TButton& sender);
    void DrawFeedItem(TListBox& box, HDC dc, const RECT& rect);

    TEnvelopeDialogContext context_;
    std::vector<TRadioButton*> addressees_, faces_;
    bool ready_ = false;
};

// Command 1200: runs the dialog.
void ShowEnvelopesDialog(const TEnvelopeDialogContext& context);
