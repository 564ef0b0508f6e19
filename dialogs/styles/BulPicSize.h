#pragma once
// The Bullet Picture Size dialog: a picture bullet drawn at the font size
// of each list paragraph's end mark (the label size inherited) or at a
// fixed size in points, with a live preview of the bullet.

#include <vector>

#include "dialogs/styles/ListPreview.h"
#include "dialogs/styles/ListPreviewBox.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;

// The point size (2 to 2000) whose 85 % font height first reaches a
// picture of that height in twips on the screen.
Integer NaturalBulletPointSize(Integer pictureHeightTwips);

class TBulPicSizeFrm : public TStdDlgForm {
public:
    TBulPicSizeFrm(TAutoList& list, Integer level, const TDoc& doc, const TGenerateListPreviewOptions* options,
                   Byte mode);

    void ControlChange();
    void DlgButtonClick(TControl& sender) override;

    TRadioButton VarSizeRadBtn, FixedSizeRadBtn;
    TUpDownEdit SizeUpDnEdt;
    TLabel PreviewLbl;
    TListPreviewBox PreviewPntBx;

private:
    Integer& SizeSlot();

    TAutoList& list_;
    Integer level_;
    const TDoc& doc_;
    const TGenerateListPreviewOptions* options_;
    Byte mode_;
    Integer points_ = 12;
    std::vector<TRadioButton*> group_;
};

// True on OK, the level's label size then inherited (variable) or the
// fixed size in half-points.
bool ExecuteBulletPictureSizeDialog(TAutoList& list, Integer level, const TDoc& doc,
                                    const TGenerateListPreviewOptions* options, Byte mode);
