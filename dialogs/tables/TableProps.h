#pragma once
// The Table Properties dialog: the layout, borders and shading of the
// table holding the caret, on copies of its row records. Pages: Table
// (width, alignment, indent, default cell margins), Row (height, breaking
// across pages, header row), Column (width), Cell (width, vertical
// alignment, margins), Borders (the borders editor) and Shading. The
// document changes only when the caller applies the records after OK.

#include <array>
#include <vector>

#include "dialogs/format/ColorPalComboBox.h"
#include "dialogs/tables/BorderButton.h"
#include "dialogs/tables/BorderPreview.h"
#include "document/model/tables/TableMap.h"
#include "foundation/controls/ValidationEdit.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TTablePropsForm : public TStdDlgForm {
public:
    enum { pgTable, pgRow, pgColumn, pgCell, pgBorders, pgShading };

    // records: one per row object of the caret's table (map order), edited
    // in place.
    TTablePropsForm(TDoc& doc, const TTableMap& map, std::vector<TRowRecord>& records);

    TDoc& Doc;
    const TTableMap& Map;
    std::vector<TRowRecord>& Records;
    const std::vector<TRowRecord> OrigRecords;

    // Refreshes every control from the records but the sender's own value.
    void SetDataToControls(TControl* sender);
    // Applies the sender's change to the records, then refreshes.
    void ControlChange(TControl& sender);
    // A width typed into the table, column or cell width edit is held
    // while it is typed; it takes effect before another control's change,
    // when the pointer goes to another side of the borders preview, with a
    // border command, and before OK or Default... (also the tests' way to
    // finish typing).
    void ApplyPendingEdit();
    void DlgButtonClick(TControl& sender) override;
    // "Default...": after the checks of OK and a confirmation, the edited
    // rows become the default properties of new tables.
    void DefBtnClick();
    // The first typed value that is no valid number reports itself (its
    // page shown); false then.
    bool ValidateEdits();

    // The rows (record indexes) and cells the selection touches; the
    // target cells of the Cell, Borders and Shading pages (whole: all).
    std::vector<Integer> SelectedRows() const;
    std::vector<TCellRef> TargetCells(bool wholeTable) const;
    // The cells of every row lying where one of the target cells lies.
    std::vector<TCellRef> ColumnCells() const;
    // The column grid: every distinct cell extent of the rows (within 3
    // twips), by left then right edge; the grid columns of the target
    // cells (column 0 when none matches).
    std::vector<std::pair<Integer, Integer>> ColumnGrid() const;
    std::vector<Integer> SelectedColumns() const;
    Integer TableLeft() const;
    Integer TableWidth() const;
    // The width a table's percentages refer to: the text width of the
    // page parameters at the caret.
    Integer AvailableWidth() const { return availableWidth_; }

    TButton DefBtn;
    TPageControl Pages;
    TTabSheet TablePage, RowPage, ColumnPage, CellPage, BordersPage, ShadingPage;
    // Table page.
    TLabel TableWidthLbl, LeftIndentLbl, DefLMarginLbl, DefTMarginLbl, DefRMarginLbl, DefBMarginLbl;
    TComboBox TableWidthCmbBx;
    TValidationEdit TableWidthEdt, LeftIndentEdt, DefLMarginEdt, DefTMarginEdt, DefRMarginEdt, DefBMarginEdt;
    TGroupBox AlignGrpBx, MarginsGrpBx;
    TRadioButton TableLAlignRadBtn, TableCAlignRadBtn, TableRAlignRadBtn;
    // Row page.
    TLabel RowLbl;
    TButton PrevRowBtn, NextRowBtn;
    TCheckBox RowHeightChkBx, CantSplitChkBx, HeaderRowChkBx;
    TComboBox RowHeightCmbBx;
    TValidationEdit RowHeightEdt;
    // Column page.
    TLabel ColLbl, ColWidthLbl;
    TButton PrevColBtn, NextColBtn;
    TValidationEdit ColWidthEdt;
    TComboBox ColWidthCmbBx;
    // Cell page.
    TLabel CellWidthLbl, CellLMarginLbl, CellTMarginLbl, CellRMarginLbl, CellBMarginLbl;
    TValidationEdit CellWidthEdt, CellLMarginEdt, CellTMarginEdt, CellRMarginEdt, CellBMarginEdt;
    TComboBox CellWidthCmbBx;
    TGroupBox VAlignGrpBx;
    TRadioButton CellTAlignRadBtn, CellCAlignRadBtn, CellBAlignRadBtn;
    TCheckBox SameAsTableChkBx;
    // Borders page.
    TLabel BorderLbl, BorderWidthLbl, BorderColorLbl, BorderPreviewLbl;
    TComboBox BorderCmbBx, BorderWidthCmbBx;
    TColorPalComboBox BorderColorCmbBx;
    TBorderPreview BorderPaintBox;
    // Remove all, set the inside, the outside or all borders; pictures of
    // the preview's block with hints.
    TBorderButton RemoveAllBtn, SetInsideBtn, SetOutsideBtn, SetAllBtn;
    // Shading page.
    TLabel ShadingLbl, ShadingColorLbl;
    TComboBox ShadingCmbBx;
    // The palette shows on the page while the program's palette is small
    // enough to fit; otherwise the combo drops it down.
    TColorPal ShadingColorPal;
    TColorPalComboBox ShadingColorCmbBx;

private:
    void BuildTablePage();
    void BuildRowPage();
    void BuildColumnPage();
    void BuildCellPage();
    void BuildBordersPage();
    void BuildShadingPage();
    // The palette's special colour "no colour" (0xFF000000) and its caption.
    static void SetUpColorPal(TColorPal& pal, const char* special);
    static void ShowColor(TColorPalComboBox& box, Integer color);
    // The shading colour shown in the palette on the page or in the combo,
    // whichever the palette's size gives.
    void ShowShading(Integer color);
    bool ShadingPaletteInline() const;
    // The shading colour chosen in whichever of the two shows.
    LongWord ChosenShading() const;
    void ShowTwips(TValidationEdit& edit, Integer twips, TControl* sender);
    bool TwipsOf(TValidationEdit& edit, Integer& twips) const;
    void ScaleTable(Integer newWidth);
    void SetCellWidths(const std::vector<TCellRef>& cells, Integer width);
    // Each row's affected cells take tenths of a percent of the table
    // width between them; the row keeps its width, the unaffected cells
    // giving or taking the difference (none narrower than the minimum).
    void SetCellPercentWidths(const std::vector<TCellRef>& cells, Integer tenths);
    // A column or cell width group: the edit and combo show the cells'
    // common width in the unit or in percent of the table width.
    void ShowWidthGroup(TValidationEdit& edit, TComboBox& combo, const std::vector<TCellRef>& cells,
                        TControl* sender);
    void MoveToRow(bool next);
    void MoveToColumn(bool next);
    void ApplyBorderButton(int tag);
    // A click toggles the side's border; a press held over a second picks
    // up its width and colour instead.
    void SideClicked(int side, Cardinal heldMs);
    // The preview's menu: copy the hovered side's border or all six,
    // paste into the hovered side or all six.
    void BorderMenu(POINT screen);
    void PasteBorders(unsigned sides);
    void Edited(TValidationEdit& edit);
    TValidationEdit* pendingEdit_ = nullptr;
    TTableBorder ChosenBorder() const;

    std::vector<TValidationEdit*> changedEdits_;
    std::vector<TValidationEdit*> validatedEdits_;
    std::vector<TRadioButton*> tableAlignGroup_, cellAlignGroup_;
    // The edit's digits, tail and limits for a width in the unit or in
    // tenths of a percent between percentMin and percentMax.
    static void ShowWidthUnit(TValidationEdit& edit, bool percent, Integer percentMin, Integer percentMax);

    std::vector<Integer> selectedRows_;
    Integer availableWidth_ = 0;
    bool filling_ = false;
};

// Table Properties on the copies of the row records of the caret's table
// (one per row object, in table order); true on OK, with the edited
// records.
bool ExecuteTablePropertiesDialog(TDoc& doc, std::vector<TRowRecord>& records);
