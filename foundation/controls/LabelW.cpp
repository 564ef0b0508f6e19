/*
 * Converts a label's caption between UTF-16 and the CP_UI code page, comparing wide texts before
 * anything is set.
 */
#include "foundation/controls/LabelW.h"

#include "platform/text/CodePage.h"

TLabelW::TLabelW() = default;

WideString TLabelW::GetWideText() const { return qrv::ToWide(Caption(), CP_UI); }

void TLabelW::SetWideText(const WideString& text) {
    if (text == GetWideText()) return;
    SetCaption(qrv::FromWide(text, CP_UI));
    Perform(CM_TEXTCHANGED, 0, 0);
}
