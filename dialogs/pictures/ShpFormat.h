#pragma once
// The Picture dialog: text wrapping, position and size of one or several
// selected pictures at once, on copies of their properties (the data rules
// are TPictureFormatModel's). The Layout page chooses the wrapping style
// among seven thumbnails (a click, the arrow keys, Space, a caption's
// access key, or the focus arriving while none is chosen; the chosen one
// framed),
// the side the text wraps on and the distances from the text; the Position
// page aligns a floating picture or places it at a distance from a frame;
// the Size page sets the size in the user's unit or in percent, with the
// aspect ratio locked or free, and tells the pictures' format and file
// size. The tab page shown on OK is offered first the next time.

#include <memory>
#include <set>
#include <vector>

#include "dialogs/pictures/PictureFormatModel.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"

class TShape;
class TShapeProps;

class TShpFormatForm : public TStdDlgForm {
public:
    TShpFormatForm(const std::vector<TShape*>& shapes, std::vector<std::unique_ptr<TShapeProps>>& props);

    TPictureFormatModel Model;
    TDlgFormManager Manager;

    // The edits changed since the dialog opened that hold text: the first
    // invalid one reports itself and the result is false.
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;

    TPageControl Pages;
    TTabSheet LayoutPage, PositionPage, SizePage;

    TGroupBox WrapGrpBx;
    // One column per wrapping style, the item's value the style.
    TListBox WrapLstBx;
    TLabel WrapLbl[WrapStyleCount];
    TGroupBox SideGrpBx;
    TRadioButton BothRadBtn, LeftRadBtn, RightRadBtn, LargestRadBtn;
    TGroupBox DistGrpBx;
    TLabel DistLbl[4];
    TUpDownEdit DistEdt[4];  // left, top, right, bottom

    TGroupBox HorzGrpBx, VertGrpBx;
    TRadioButton HAlignRadBtn, HAbsRadBtn, VAlignRadBtn, VAbsRadBtn;
    TComboBox HAlignCmbBx, HAlignRelCmbBx, HAbsRelCmbBx, VAlignCmbBx, VAlignRelCmbBx, VAbsRelCmbBx;
    TLabel HAlignRelLbl, HAbsRelLbl, VAlignRelLbl, VAbsRelLbl;
    TUpDownEdit HAbsEdt, VAbsEdt;

    TGroupBox SizeGrpBx, ScaleGrpBx;
    TLabel WidthLbl, HeightLbl, ScaleXLbl, ScaleYLbl;
    TUpDownEdit WidthEdt, HeightEdt, ScaleXEdt, ScaleYEdt;
    TCheckBox LockChkBx, ZoomChkBx;
    TLabel InfoLbl;

private:
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void ShowInformation(const std::vector<TShape*>& shapes);

    std::vector<TRadioButton*> sideGroup_, horzGroup_, vertGroup_;
    std::set<const TValidationEdit*> changed_;
};

// Runs the dialog on the pictures and the parallel copies of their
// properties; true on OK, the copies edited (on Cancel they may hold
// changes the caller drops).
bool ExecutePictureFormatDialog(const std::vector<TShape*>& shapes, std::vector<std::unique_ptr<TShapeProps>>& props);
