#pragma once
// The Columns dialog: the number of newspaper columns of the selected
// sections, equal or individual widths, the spacing between them and a
// line between them, with five ready patterns, applied on OK to the
// sections of the "Apply to" choice as one "format sections" operation.
// A preview shows the caret's page split into the edited columns.

#include "dialogs/pages/PageThumbnail.h"
#include "dialogs/tables/ColumnPatternBox.h"
#include "document/model/Section.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ScrollBar.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TColumnEditForm : public TStdDlgForm {
public:
    static constexpr int ShownColumns = 3;

    // sectionOnly: for the caret's section alone ("Apply to" offers only
    // "This section", disabled).
    explicit TColumnEditForm(TDoc& doc, bool sectionOnly = false);

    TDoc& Doc;
    // The edited copy of the selection's section format.
    TSectionFormat Format;
    TPageParams Page;
    TDlgFormManager Manager;

    // The chosen "Apply to" item's number.
    Byte ApplyTo() const;
    void DlgButtonClick(TControl& sender) override;

    TGroupBox PatternsGrpBx, WidthGrpBx, PreviewGrpBx;
    TPageThumbnail PreviewImg;
    // The pattern boxes under their captions, which give their access keys.
    TColumnPatternBox PresetBoxes[5];
    TLabel PresetLbls[5];
    TLabel ColCountLbl, ColNoLbl, ColWidthLbl, ColSpacingLbl, ApplyToLbl;
    TUpDownEdit ColCountUpDnEdt;
    TCheckBox LineBetweenChkBx, EqualWidthChkBx;
    TLabel ColLbls[ShownColumns];
    TUpDownEdit ColWidthUpDnEdts[ShownColumns];
    TUpDownEdit ColSpacingUpDnEdts[ShownColumns];
    // Scrolls the three rows through the columns past the third.
    TScrollBar ScrlBar;
    TComboBox ApplyToCmbBx;

private:
    // The column shown in the first row, counted from 0.
    Integer scrollPos_ = 0;
    Integer TextWidth() const { return Page.PageWidth - Page.LeftMargin - Page.RightMargin; }
    void GetDataFromControls(TControl* sender);
    void SetDataToControls();
    void ApplyPattern(int pattern);
};

// The dialog on the selection's sections (sectionOnly: on the caret's
// section alone, the remembered "Apply to" choice left as it was); true on
// OK, after the format was applied.
bool ExecuteColumnsDialog(TDoc& doc, bool sectionOnly = false);
