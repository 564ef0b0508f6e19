// The table dialogs and what they compute: cell neighbours and the border
// changes of the borders editor, the column patterns, the Columns dialog's
// widths, Insert Table's separator detection, Split Cells' row limit, and
// the Table Properties dialog's row, shading and width changes on the
// records (the document unchanged until OK is applied).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/format/ColorPal.h"
#include "dialogs/tables/BorderButton.h"
#include "dialogs/tables/ColumnPresets.h"
#include "dialogs/tables/DefaultTable.h"
#include "dialogs/tables/Columns.h"
#include "dialogs/tables/InsTable.h"
#include "dialogs/tables/SplitCells.h"
#include "dialogs/tables/TableBorderEdit.h"
#include "dialogs/tables/TableProps.h"
#include "platform/sys/Ticks.h"
#include "dialogs/tables/TableToText.h"
#include "document/layout/PaintSupport.h"
#include "document/model/PageParams.h"
#include "document/model/undo/OperationTypes.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/Files.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MeasureUnits.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/MessagePump.h"
#include "tests/document/structure/TableTestSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer kAutoBorder = static_cast<Integer>(0xFF000000u);

TRowRecord Row(std::vector<Integer> rights, Integer borderWidth = 10) {
    TRowRecord r;
    r.Left = 0;
    r.BackColor = kAutoBorder;
    for (Integer right : rights) {
        TTableCell& c = r.Cells[r.CellCount++];
        c.Right = right;
        c.BackColor = kAutoBorder;
        for (TTableBorder& b : c.Borders) b = TTableBorder{borderWidth, borderWidth ? 1 : 255, kAutoBorder};
    }
    return r;
}

std::vector<TRowRecord> Grid(int rows, std::vector<Integer> rights, Integer borderWidth = 10) {
    return std::vector<TRowRecord>(static_cast<std::size_t>(rows), Row(rights, borderWidth));
}

Integer Width(const std::vector<TRowRecord>& rows, Integer row, Integer cell, int side) {
    const TTableBorder& b = rows[static_cast<std::size_t>(row)].Cells[cell].Borders[side];
    return b.Style == 255 ? 0 : b.Width;
}

TEST(TableBorderEdit, NeighboursFollowSharedEdgesAndVerticalMerges) {
    // Three rows of two cells; the left cells of rows 1 and 2 one merge.
    std::vector<TRowRecord> rows = Grid(3, {1000, 2000});
    rows[1].Cells[0].Merged = rows[1].Cells[0].MergeFirst = true;
    rows[2].Cells[0].Merged = true;
    const std::vector<TCellRef> all = AllTableCells(rows);
    const std::vector<TCellNeighbors> n = GetCellNeighbors(rows, all);
    const auto refs = [&](std::size_t i, int side) {
        std::vector<TCellRef> out;
        for (Integer k : n[i].Sides[static_cast<std::size_t>(side)]) out.push_back(all[static_cast<std::size_t>(k)]);
        return out;
    };
    // Cell (0,0): right (0,1), bottom the merge's top cell (1,0).
    EXPECT_EQ(refs(0, tbRight), (std::vector<TCellRef>{{0, 1}}));
    EXPECT_EQ(refs(0, tbBottom), (std::vector<TCellRef>{{1, 0}}));
    // The merge's top spans rows 1-2: two right neighbours.
    EXPECT_EQ(refs(2, tbRight), (std::vector<TCellRef>{{1, 1}, {2, 1}}));
    EXPECT_EQ(refs(2, tbTop), (std::vector<TCellRef>{{0, 0}}));
    // The continuation cell has none and is nobody's neighbour.
    for (int side = 0; side < 4; ++side) EXPECT_FALSE(n[4].Has(side));
    EXPECT_EQ(refs(5, tbLeft), (std::vector<TCellRef>{{1, 0}}));
    EXPECT_EQ(WithContinuationCells(rows, {{1, 0}}), (std::vector<TCellRef>{{1, 0}, {2, 0}}));
}

TEST(TableBorderEdit, BlockSidesShowWhatTheCellsShowOrMixed) {
    std::vector<TRowRecord> rows = Grid(2, {1000, 2000});
    std::array<TTableBorder, 6> sides = BlockSideBorders(rows, AllTableCells(rows));
    for (const TTableBorder& side : sides) EXPECT_EQ(side.Width, 10);
    // One cell: no inside lines.
    sides = BlockSideBorders(rows, {{0, 0}});
    EXPECT_EQ(sides[tbInsideHorizontal].Style, BorderStyleUnset);
    EXPECT_EQ(sides[tbInsideVertical].Style, BorderStyleUnset);
    // A wider facing border shows on the shared edge; the outer left
    // edge of the block differs between its cells: mixed.
    rows[0].Cells[1].Borders[tbLeft].Width = 30;
    rows[1].Cells[0].Borders[tbLeft].Width = 45;
    sides = BlockSideBorders(rows, {{0, 0}, {1, 0}});
    EXPECT_EQ(sides[tbRight].Style, BorderStyleMixed);
    EXPECT_EQ(sides[tbLeft].Style, BorderStyleMixed);
    sides = BlockSideBorders(rows, {{0, 0}});
    EXPECT_EQ(sides[tbRight].Width, 30);
}

TEST(TableBorderEdit, SettingAndRemovingSidesReachTheCellsAcross) {
    struct TCase {
        const char* Name;
        std::vector<TCellRef> Targets;
        bool Whole;
        unsigned Remove, Set;
        std::function<void(const std::vector<TRowRecord>&)> Check;
    };
    const TTableBorder thick{60, 1, kAutoBorder};
    const std::vector<TCase> cases = {
        {"outside of the whole table", {}, true, 0, 0x0F, [](const std::vector<TRowRecord>& r) {
             EXPECT_EQ(Width(r, 0, 0, tbTop), 60);
             EXPECT_EQ(Width(r, 2, 2, tbBottom), 60);
             EXPECT_EQ(Width(r, 1, 0, tbLeft), 60);
             EXPECT_EQ(Width(r, 1, 2, tbRight), 60);
             EXPECT_EQ(Width(r, 1, 1, tbLeft), 10) << "inside lines stay";
         }},
        {"outside of the middle cell", {{1, 1}}, false, 0, 0x0F, [](const std::vector<TRowRecord>& r) {
             EXPECT_EQ(Width(r, 1, 1, tbTop), 60);
             EXPECT_EQ(Width(r, 0, 1, tbBottom), 60) << "the cell above faces only the target";
             EXPECT_EQ(Width(r, 1, 0, tbRight), 60);
             EXPECT_EQ(Width(r, 1, 2, tbLeft), 60);
             EXPECT_EQ(Width(r, 2, 1, tbTop), 60);
         }},
        {"inside lines of the top row", {{0, 0}, {0, 1}, {0, 2}}, false, 0, 0x30, [](const std::vector<TRowRecord>& r) {
             EXPECT_EQ(Width(r, 0, 0, tbRight), 60);
             EXPECT_EQ(Width(r, 0, 1, tbLeft), 60);
             EXPECT_EQ(Width(r, 0, 0, tbTop), 10) << "outside lines stay";
             EXPECT_EQ(Width(r, 0, 0, tbBottom), 10);
         }},
        {"removing the middle cell's left side", {{1, 1}}, false, 0x01, 0, [](const std::vector<TRowRecord>& r) {
             EXPECT_EQ(Width(r, 1, 1, tbLeft), 0);
             EXPECT_EQ(Width(r, 1, 0, tbRight), 0) << "no border never ranks above a facing one";
         }},
        {"remove all", {}, true, 0x3F, 0, [](const std::vector<TRowRecord>& r) {
             for (const TCellRef& c : AllTableCells(r))
                 for (int side = 0; side < 4; ++side) EXPECT_EQ(Width(r, c.Row, c.Cell, side), 0);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TRowRecord> rows = Grid(3, {1000, 2000, 3000});
        ApplyCellBorders(rows, c.Targets, c.Whole, c.Remove, c.Set, thick, nullptr);
        c.Check(rows);
    }
    // A cell that also faces cells outside the block keeps its border: the
    // wide bottom cell under two narrow ones, one of them the target.
    std::vector<TRowRecord> rows = {Row({1000, 2000}), Row({2000})};
    ApplyCellBorders(rows, {{0, 0}}, false, 0, 1u << tbBottom, thick, nullptr);
    EXPECT_EQ(Width(rows, 0, 0, tbBottom), 60);
    EXPECT_EQ(Width(rows, 1, 0, tbTop), 10);
    // Pasted sides: a side copied while unset is skipped.
    std::array<TTableBorder, 6> copied;
    for (TTableBorder& b : copied) b = TTableBorder{0, BorderStyleUnset, kAutoBorder};
    copied[tbTop] = TTableBorder{30, 1, 0xFF};
    rows = Grid(1, {1000});
    ApplyCellBorders(rows, {{0, 0}}, false, 0, 0x3F, thick, &copied);
    EXPECT_EQ(Width(rows, 0, 0, tbTop), 30);
    EXPECT_EQ(rows[0].Cells[0].Borders[tbTop].Color, 0xFF);
    EXPECT_EQ(Width(rows, 0, 0, tbLeft), 10);
}

TEST(TableBorderEdit, HintsNameTheWidthInPointsAndTheColour) {
    for (const auto& [twips, text] : std::vector<std::pair<Integer, std::string>>{
             {30, "1 1/2"}, {5, "1/4"}, {45, "2 1/4"}, {7, "0.35"}, {20, "1"}, {10, "1/2"}, {120, "6"}})
        EXPECT_EQ(BorderWidthPointsText(twips), text) << twips;
    EXPECT_EQ(BorderHintText(TTableBorder{0, BorderStyleMixed, kAutoBorder}), "Mix of different border types");
    EXPECT_EQ(BorderHintText(TTableBorder{0, BorderStyleNone, kAutoBorder}), "No border");
    EXPECT_EQ(BorderHintText(TTableBorder{30, 1, kAutoBorder}), "Width: 1 1/2 pt\rColor: Auto");
}

TPageParams TextWidthPage(Integer textWidth) {
    TPageParams page;
    page.PageWidth = textWidth + 2880;
    page.PageHeight = 15840;
    page.LeftMargin = page.RightMargin = 1440;
    page.TextWidth = textWidth;
    return page;
}

TEST(ColumnPresets, ComparingExpandingAndThePatterns) {
    TSectionFormat a = ColumnPresets()[cpTwo];
    TSectionFormat b = a;
    b.Columns[0].Width = 1234;
    b.LineBetween = 1;
    EXPECT_TRUE(SameColumnSettings(a, b)) << "equal widths ignore the entries and the line";
    a.EqualColumns = b.EqualColumns = 0;
    EXPECT_FALSE(SameColumnSettings(a, b));
    TSectionFormat three = ColumnPresets()[cpThree];
    ExpandEqualColumns(three, TextWidthPage(9360));
    EXPECT_EQ(three.Columns[0].Width, (9360 - 2 * 720) / 3);
    EXPECT_EQ(three.Columns[0].SpaceAfter, 720);
    UpdateColumnPresets(TextWidthPage(9360));
    EXPECT_EQ(ColumnPresets()[cpLeft].Columns[0].Width, (9360 - 720) / 3);
    EXPECT_EQ(ColumnPresets()[cpLeft].Columns[1].Width, (9360 - 720) * 2 / 3);
    EXPECT_EQ(ColumnPresets()[cpRight].Columns[0].Width, (9360 - 720) * 2 / 3);
}

class TableDialogs : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        saved_ = Options;
        Options.General.Measurements = 1;  // inches
    }
    void TearDown() override {
        Options = saved_;
        ClearModalAnswers();
        TableFixture::TearDown();
    }
    void Lines(const std::vector<std::string>& lines) {
        Build(lines);
        doc->Select(0, 0, doc->ParCount() - 1, doc->GetParLength(doc->ParCount() - 1), 0);
    }
    TOptions saved_;
};

TEST_F(TableDialogs, ColumnsDialogWidthsAndSingleColumn) {
    Build({"text"});
    TColumnEditForm form(*doc);
    // One column: no line or equal-width choice, the width is the text's.
    form.ColCountUpDnEdt.SetValue(1);
    EXPECT_FALSE(form.LineBetweenChkBx.Visible());
    EXPECT_FALSE(form.EqualWidthChkBx.Visible());
    EXPECT_FALSE(form.ColWidthUpDnEdts[0].Enabled());
    const Integer text = form.Page.PageWidth - form.Page.LeftMargin - form.Page.RightMargin;
    EXPECT_EQ(form.ColWidthUpDnEdts[0].Value(), TwipsToUnitHundredths(text));
    // Three equal columns; a typed width gives the spacing what is left.
    form.ColCountUpDnEdt.SetText("3");
    ASSERT_EQ(form.Format.ColumnCount, 3);
    form.ColWidthUpDnEdts[0].SetText("2");
    EXPECT_EQ(form.Format.ColumnSpacing, (text - 2880 * 3) / 2);
    // A pattern takes the whole layout but the line between.
    form.LineBetweenChkBx.SetChecked(true);
    form.PresetBoxes[cpTwo].Perform(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(form.Format.ColumnCount, 2);
    EXPECT_EQ(form.Format.EqualColumns, 1);
    EXPECT_EQ(form.Format.LineBetween, 1);
    EXPECT_TRUE(form.PresetBoxes[cpTwo].Chosen()) << "the box of the layout edited is framed";
    EXPECT_FALSE(form.PresetBoxes[cpThree].Chosen());
    // A double click on a pattern, as the system delivers it to the box,
    // takes it and accepts the dialog.
    InjectDoubleClick(form.PresetBoxes[cpThree].Handle(), 0, 5, 5);
    qrv::test::PumpMessages();
    EXPECT_EQ(form.Format.ColumnCount, 3);
    EXPECT_EQ(form.ModalResult, 1);
}

// Past three columns of individual widths the rows scroll: the width typed
// in a row goes to the column it shows; equal widths do not scroll.
TEST_F(TableDialogs, ColumnsDialogScrollsThroughMoreThanThreeColumns) {
    Build({"text"});
    TColumnEditForm form(*doc);
    form.ColCountUpDnEdt.SetText("5");
    ASSERT_EQ(form.Format.ColumnCount, 5);
    EXPECT_TRUE(form.ScrlBar.Visible());
    EXPECT_FALSE(form.ScrlBar.Enabled()) << "equal widths";
    form.EqualWidthChkBx.SetChecked(false);
    ASSERT_EQ(form.Format.EqualColumns, 0);
    EXPECT_TRUE(form.ScrlBar.Enabled());
    EXPECT_EQ(form.ScrlBar.Max(), 2);
    form.ScrlBar.SetPosition(2);
    EXPECT_EQ(form.ColLbls[0].Caption(), "3");
    EXPECT_EQ(form.ColLbls[2].Caption(), "5");
    EXPECT_TRUE(form.ColSpacingUpDnEdts[1].Visible());
    EXPECT_FALSE(form.ColSpacingUpDnEdts[2].Visible()) << "the last column has no spacing";
    const Integer second = form.Format.Columns[1].Width;
    form.ColWidthUpDnEdts[0].SetText("1");
    EXPECT_EQ(form.Format.Columns[2].Width, 1440);
    EXPECT_EQ(form.Format.Columns[1].Width, second);
    // Fewer columns bring the rows back within the count.
    form.ColCountUpDnEdt.SetText("4");
    EXPECT_EQ(form.ScrlBar.Position(), 1);
    EXPECT_EQ(form.ColLbls[2].Caption(), "4");
    form.ColCountUpDnEdt.SetText("3");
    EXPECT_FALSE(form.ScrlBar.Visible());
    EXPECT_EQ(form.ColLbls[0].Caption(), "1");
}

TEST_F(TableDialogs, ConvertTextToTableDetectsTheSeparator) {
    struct TCase {
        std::vector<std::string> Lines;
        Integer Separator, Columns, Rows;
    };
    const std::vector<TCase> cases = {
        {{"a,b", "c,d", "e,f"}, TableSeparatorComma, 2, 3},
        {{"a\tb", "c\td\te"}, TableSeparatorParagraphs, 1, 2},
        {{"a\xE2\x80\x93" "b", "c-d"}, '-', 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.front());
        std::vector<std::string> lines;
        for (const std::string& l : c.Lines) {
            // The en dash as the document's own code of it.
            lines.push_back(l.find("\xE2\x80\x93") != std::string::npos ? std::string("a\x96" "b") : l);
        }
        Lines(lines);
        TInsTableForm form(*doc, true);
        EXPECT_EQ(form.Separator(), c.Separator);
        EXPECT_EQ(form.ColEdt.Value(), c.Columns);
        EXPECT_EQ(form.RowEdt.Value(), c.Rows);
    }
    // Paragraph end marks with two columns: half as many rows, rounded up.
    Lines({"a", "b", "c"});
    TInsTableForm form(*doc, true);
    form.ColEdt.SetText("2");
    EXPECT_EQ(form.RowEdt.Value(), 2);
}

TEST_F(TableDialogs, SplitCellsRefusesRowsPastTheLimit) {
    std::string row = "#0";
    std::vector<std::string> pars;
    for (int i = 1; i <= 60; ++i) {
        pars.push_back("c|");
        row += "," + std::to_string(i * 100);
    }
    pars.push_back(row);
    pars.push_back("after");
    Build(pars);
    doc->Select(0, 0, 1, 1, 0);
    TSplitCellsForm form(*doc, 3, 1);
    EXPECT_TRUE(form.FitsRows(2)) << "60 + 2 = 62";
    EXPECT_FALSE(form.FitsRows(3)) << "60 + 2 + 2 = 64";
}

TEST_F(TableDialogs, TableToTextKeepsTheSeparatorChosen) {
    for (const auto& [given, shown] : std::vector<std::pair<Integer, Integer>>{
             {2, 2}, {44, 44}, {9, 9}, {5, 9}, {';', ';'}}) {
        TTableToTextForm form(given);
        EXPECT_EQ(form.Separator(), shown) << given;
    }
    TTableToTextForm form(';');
    form.Edt.SetText("");
    QueueModalAnswer(1);
    form.Buttons->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult, 0) << "an empty character keeps the dialog open";
}

TEST_F(TableDialogs, TablePropertiesChangesTheRecordsOnly) {
    Build({"a|", "b|", "#0,1440,2880", "c|", "d|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    for (TRowRecord& r : records) {
        r.BackColor = 0x00FF00;
        for (Integer c = 0; c < r.UsedCells(); ++c) r.Cells[c].BackColor = kAutoBorder;
    }
    std::vector<TRowRecord> before;
    for (const TTableRow* row : rows) before.push_back(row->Record);
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    // Row 1 exactly 1 inch high.
    EXPECT_EQ(form.SelectedRows(), std::vector<Integer>{0});
    form.RowHeightChkBx.SetChecked(true);
    form.RowHeightCmbBx.SetItemIndex(1);
    form.RowHeightCmbBx.OnChange(form.RowHeightCmbBx);
    form.RowHeightEdt.SetText("1");
    EXPECT_EQ(records[0].Height, -1440);
    EXPECT_EQ(records[1].Height, 0);
    // Shading the current cell: the row colour passes to its other cells.
    TColorPal& shading = form.ShadingColorCmbBx.Palette();
    shading.RebuildButtons();
    shading.Click(2 + 1);
    const Integer chosen = static_cast<Integer>(shading.Colors()[1]);
    EXPECT_EQ(records[0].Cells[0].BackColor, chosen);
    EXPECT_EQ(records[0].Cells[1].BackColor, 0x00FF00);
    EXPECT_EQ(records[0].BackColor, kAutoBorder);
    EXPECT_EQ(records[1].BackColor, 0x00FF00) << "an untouched row keeps its colour";
    // A table width of 4 inches scales every edge about the left one,
    // once the width is typed: it waits while it is typed, and the next
    // control's change (here the unit combo) takes it first.
    form.TableWidthEdt.SetText("4");
    EXPECT_EQ(records[1].Cells[1].Right, 2880) << "held while typed";
    form.ApplyPendingEdit();
    EXPECT_EQ(records[1].Cells[0].Right, 2880);
    EXPECT_EQ(records[1].Cells[1].Right, 5760);
    // In percent of the available width: 50 % halves the table and keeps
    // the share.
    form.TableWidthCmbBx.SetItemIndex(0);
    form.TableWidthCmbBx.OnChange(form.TableWidthCmbBx);
    EXPECT_EQ(records[0].PreferredWidth, MulDiv(5760, 10000, form.AvailableWidth()) / 2);
    form.TableWidthEdt.SetText("50");
    form.RowHeightChkBx.SetChecked(false);
    form.RowHeightChkBx.OnClick(form.RowHeightChkBx);
    EXPECT_EQ(records[0].PreferredWidth, 2500) << "another control's change applies the held width first";
    EXPECT_NEAR(form.TableWidth(), form.AvailableWidth() / 2, 2);
    // The document itself is unchanged.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i]->Record == before[i]);
}

// The row and column buttons move the document's selection; the column
// width reaches the column's cells in every row, the later cells moving.
TEST_F(TableDialogs, TablePropertiesWalksRowsAndColumns) {
    Build({"a|", "b|", "#0,1440,2880", "c|", "d|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    EXPECT_EQ(form.RowLbl.Caption(), "Row 1");
    EXPECT_EQ(form.ColLbl.Caption(), "Column 1");
    form.NextColBtn.Click();
    EXPECT_EQ(form.ColLbl.Caption(), "Column 2");
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(form.RowLbl.Caption(), "Rows 1-2") << "the column's cells in both rows";
    form.ColWidthEdt.SetText("2");
    form.PrevColBtn.Click();
    for (const TRowRecord& r : records) EXPECT_EQ(r.Cells[1].Right, 1440 + 2880);
    EXPECT_EQ(form.ColLbl.Caption(), "Column 1");
    // After the last selected row comes the first again.
    form.NextRowBtn.Click();
    EXPECT_EQ(form.RowLbl.Caption(), "Row 1");
    form.NextRowBtn.Click();
    EXPECT_EQ(form.RowLbl.Caption(), "Row 2");
    EXPECT_EQ(form.ColLbl.Caption(), "Columns 1-2");
}

// A column width in percent of the table width: the row keeps its width,
// the other cell giving or taking the room but never below 180 twips; a
// column whose cells differ in the flag has nothing to edit.
TEST_F(TableDialogs, TablePropertiesTakesColumnWidthsInPercentOfTheTable) {
    Build({"a|", "b|", "#0,1440,2880", "c|", "d|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    form.NextColBtn.Click();
    form.PrevColBtn.Click();
    ASSERT_EQ(form.ColLbl.Caption(), "Column 1");
    EXPECT_EQ(form.ColWidthCmbBx.ItemIndex(), 1) << "widths start in the unit";
    form.ColWidthCmbBx.SetItemIndex(0);
    form.ColWidthCmbBx.OnChange(form.ColWidthCmbBx);
    for (const TRowRecord& r : records) EXPECT_TRUE(r.Cells[0].RelativeWidth);
    EXPECT_FALSE(records[0].Cells[1].RelativeWidth);
    EXPECT_EQ(form.ColWidthEdt.Value(), 500) << "half the table, in tenths of a percent";
    struct TCase {
        const char* Typed;
        Integer FirstRight;  // the second cell ends at 2880 throughout
    };
    for (const TCase& c : {TCase{"25", 720}, TCase{"95", 2700}, TCase{"50", 1440}}) {
        SCOPED_TRACE(c.Typed);
        form.ColWidthEdt.SetText(c.Typed);
        form.ApplyPendingEdit();
        for (const TRowRecord& r : records) {
            EXPECT_EQ(r.Cells[0].Right, c.FirstRight);
            EXPECT_EQ(r.Cells[1].Right, 2880);
        }
    }
    // Back in the unit the width shows as a length again.
    form.ColWidthCmbBx.SetItemIndex(1);
    form.ColWidthCmbBx.OnChange(form.ColWidthCmbBx);
    EXPECT_EQ(form.ColWidthEdt.Value(), TwipsToUnitHundredths(1440));

    records[1].Cells[0].RelativeWidth = true;
    TTablePropsForm mixed(*doc, map, records);
    mixed.NextColBtn.Click();
    mixed.PrevColBtn.Click();
    EXPECT_FALSE(mixed.ColWidthEdt.Enabled());
    EXPECT_TRUE(mixed.ColWidthEdt.Empty());
    EXPECT_EQ(mixed.ColWidthCmbBx.ItemIndex(), -1);
}

// A click on a side of the borders preview toggles its border; a press
// held over a second picks up the side's width and colour instead.
Cardinal BorderTestTicks = 0;
Cardinal BorderTestTickSource() { return BorderTestTicks; }

TEST_F(TableDialogs, TheBordersPreviewTogglesOnAClickAndPicksUpOnAPressHeld) {
    Build({"a|", "b|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    for (TTableBorder& b : records[0].Cells[0].Borders) b = TTableBorder{60, BorderStyleSingle, 0x0000FF};
    doc->Caret = TDocPosition{0, 0};
    SetTickSource(BorderTestTickSource);
    TTablePropsForm form(*doc, map, records);
    const RECT zone = form.BorderPaintBox.SideZone(tbLeft);
    const LPARAM at = MAKELPARAM((zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2);
    const auto press = [&](Cardinal heldMs) {
        form.BorderPaintBox.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        BorderTestTicks += heldMs;
        form.BorderPaintBox.Perform(WM_LBUTTONUP, 0, at);
    };
    const auto chosenWidth = [&] {
        return static_cast<Integer>(form.BorderWidthCmbBx.Object(form.BorderWidthCmbBx.ItemIndex()));
    };
    // The dialog starts from the current cell's first border.
    ASSERT_EQ(chosenWidth(), 60);
    form.BorderWidthCmbBx.SetItemIndex(0);
    ASSERT_NE(chosenWidth(), 60);
    press(1500);
    EXPECT_EQ(chosenWidth(), 60) << "held: the width picked up";
    EXPECT_EQ(form.BorderColorCmbBx.Palette().SelectedColor, 0x0000FFu);
    EXPECT_EQ(records[0].Cells[0].Borders[tbLeft].Style, BorderStyleSingle) << "and nothing toggled";
    press(200);
    EXPECT_EQ(records[0].Cells[0].Borders[tbLeft].Style, BorderStyleNone) << "the same border chosen: a click removes it";
    press(200);
    EXPECT_EQ(records[0].Cells[0].Borders[tbLeft].Style, BorderStyleSingle);
    EXPECT_EQ(records[0].Cells[0].Borders[tbLeft].Width, 60);
    SetTickSource(nullptr);
}

// The preview is the table a document lays out with the block's borders:
// a side's line is as wide and of the colour the page draws it, centred on
// the laid-out cells' edge, and a side without a border shows as the
// document shows such a cell: a dotted gridline while the view shows
// gridlines, nothing when it does not. The hovered side is tinted.
TEST_F(TableDialogs, TheBordersPreviewIsTheTableADocumentLaysOutWithTheBlocksBorders) {
    std::array<TTableBorder, 6> sides{};
    for (TTableBorder& side : sides) side = TTableBorder{0, BorderStyleNone, kAutoBorder};
    sides[tbLeft] = TTableBorder{120, BorderStyleSingle, 0x0000FF};
    sides[tbInsideVertical] = TTableBorder{20, BorderStyleSingle, 0x00FF00};
    const COLORREF page = qrv::PaletteColor(3);
    struct Case {
        Word viewFlags;
        bool gridlineShown;
    };
    for (const Case& c : {Case{0, false}, Case{vfTableGridlines, true}}) {
        SCOPED_TRACE(c.gridlineShown ? "gridlines shown" : "no gridlines");
        Options.View.Flags = c.viewFlags;
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        bitmap.SetSize(210, 160);
        const RECT cells = PaintBorderPreviewTable(bitmap, 1, 2, sides);
        ASSERT_GT(cells.right, cells.left);
        EXPECT_EQ(cells.left, 25) << "the page's left margin";
        EXPECT_EQ(cells.top, 25);
        EXPECT_NEAR(cells.bottom - cells.top, 110, 1) << "the row's exact height: the bitmap less the margins";
        HDC dc = bitmap.Canvas().Handle();
        const int midY = (cells.top + cells.bottom) / 2;
        const auto run = [&](int fromX, int toX, COLORREF color) {
            int count = 0;
            for (int x = fromX; x < toX; ++x) count += GetPixel(dc, x, midY) == color ? 1 : 0;
            return count;
        };
        EXPECT_EQ(run(cells.left - 10, cells.left + 10, RGB(255, 0, 0)), TwipsToPixels(120)) << "6 pt, red";
        const int midX = (cells.left + cells.right) / 2;
        EXPECT_EQ(run(midX - 10, midX + 10, RGB(0, 255, 0)), TwipsToPixels(20)) << "the inside line, 1 pt, green";
        // The top side has no border (the inside line reaches it).
        int marked = 0;
        for (int x = cells.left + 10; x < cells.right - 10; ++x)
            if (std::abs(x - midX) > 3) marked += GetPixel(dc, x, cells.top) != page ? 1 : 0;
        if (c.gridlineShown) EXPECT_GT(marked, 0) << "a dotted gridline";
        else EXPECT_EQ(marked, 0) << "nothing drawn";
    }
    Options.View.Flags = 0;
    TBorderPreview preview;
    preview.SetBounds(0, 0, 210, 160);
    preview.SetLayout(1, 2, sides);
    EXPECT_EQ(preview.SideZone(tbLeft).left, preview.Block().left - 5) << "the zones follow the laid-out cells";
    EXPECT_TRUE(preview.SideZone(tbInsideHorizontal).right == preview.SideZone(tbInsideHorizontal).left)
        << "one row: no inside horizontal line";
    const RECT top = preview.SideZone(tbTop);
    const POINT inTop{(top.left + top.right) / 2, top.top + 1};
    preview.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(inTop.x, inTop.y));
    EXPECT_EQ(preview.HoveredSide(), tbTop);
    TBitmap shown;
    shown.SetPixelFormat(TPixelFormat::pf24bit);
    shown.SetSize(210, 160);
    preview.Draw(shown.Canvas().Handle());
    // Each component c of the page under the zone becomes h - (255 - c) * 2 / 3.
    const COLORREF h = qrv::PaletteColor(1);
    const auto tint = [](int hc, int c) { return std::max(0, hc - (255 - c) * 2 / 3); };
    EXPECT_EQ(GetPixel(shown.Canvas().Handle(), inTop.x, inTop.y),
              RGB(tint(GetRValue(h), GetRValue(page)), tint(GetGValue(h), GetGValue(page)),
                  tint(GetBValue(h), GetBValue(page))))
        << "the hovered side's zone is tinted";
    EXPECT_EQ(GetPixel(shown.Canvas().Handle(), preview.Block().left + 20, preview.Block().top + 20), page)
        << "inside a cell: not tinted";
}

// The four buttons under the preview picture its block, one or two rows
// by one or two columns, with what each sets drawn solid; a single cell
// has no inside, so the inside and outside buttons go. Set outside puts
// the chosen border round the block and takes the inside lines away.
TEST_F(TableDialogs, TheBorderButtonsPictureTheBlockAndSetWhatTheyShow) {
    Build({"a|", "b|", "#0,1440,2880", "c|", "d|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    TBorderButton* const buttons[] = {&form.RemoveAllBtn, &form.SetInsideBtn, &form.SetOutsideBtn, &form.SetAllBtn};
    EXPECT_EQ(form.RemoveAllBtn.Hint, "Remove all borders");
    EXPECT_EQ(form.SetOutsideBtn.Hint, "Set outside borders");
    const auto shown = [&] {
        std::string out;
        for (TBorderButton* b : buttons)
            out += b->Visible() ? std::to_string(b->PictureRows()) + "x" + std::to_string(b->PictureColumns()) + " " : "- ";
        return out;
    };
    EXPECT_EQ(shown(), "1x1 - - 1x1 ") << "the current cell";
    form.BorderCmbBx.SetItemIndex(1);
    form.BorderCmbBx.OnChange(form.BorderCmbBx);
    EXPECT_EQ(shown(), "2x2 2x2 2x2 2x2 ") << "the whole table";
    // What a picture draws solid: "o" its outer frame, "i" its inside lines.
    const auto solid = [](TBorderButton& button) {
        const int size = 25, glyph = 15;
        TBitmap bmp;
        bmp.SetPixelFormat(TPixelFormat::pf32bit);
        bmp.SetSize(size, size);
        button.SetBounds(0, 0, size, size);
        HDC dc = bmp.Canvas().Handle();
        button.PaintPicture(dc, glyph);
        const int x0 = (size - glyph) / 2, xm = x0 + (glyph - 1) / 2;
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        // One pixel below the top line: dotted lines leave it out.
        return std::string(GetPixel(dc, x0, x0 + 1) == ink ? "o" : "-") + (GetPixel(dc, xm, x0 + 1) == ink ? "i" : "-");
    };
    EXPECT_EQ(solid(form.RemoveAllBtn), "--");
    EXPECT_EQ(solid(form.SetInsideBtn), "-i");
    EXPECT_EQ(solid(form.SetOutsideBtn), "o-");
    EXPECT_EQ(solid(form.SetAllBtn), "oi");
    form.BorderWidthCmbBx.SetItemIndex(6);
    ASSERT_EQ(form.BorderWidthCmbBx.Object(6), 60u);
    form.SetOutsideBtn.Click();
    for (Integer r = 0; r < 2; ++r) {
        EXPECT_EQ(Width(records, r, 0, tbLeft), 60);
        EXPECT_EQ(Width(records, r, 1, tbRight), 60);
        EXPECT_EQ(Width(records, r, 0, tbRight), 0) << "no line inside";
    }
    EXPECT_EQ(Width(records, 0, 1, tbTop), 60);
    EXPECT_EQ(Width(records, 1, 0, tbBottom), 60);
    EXPECT_EQ(Width(records, 0, 0, tbBottom), 0);
}

// While the program's palette is short enough (under 50 colours) the
// Shading page shows it itself; a swatch clicked shades the cell. A longer
// palette drops down from a combo instead.
TEST_F(TableDialogs, AShortPaletteShowsOnTheShadingPageAndItsSwatchShadesTheCell) {
    struct TPaletteKept {
        std::vector<LongWord> Saved = ProgramPalette();
        ~TPaletteKept() { ProgramPalette() = Saved; }
    } kept;
    Build({"a|", "b|", "#0,1440,2880", "after"});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    ASSERT_GE(ProgramPalette().size(), 50u) << "the default palette is the long one";
    {
        std::vector<TRowRecord> records = map.Records();
        doc->Caret = TDocPosition{0, 0};
        TTablePropsForm form(*doc, map, records);
        EXPECT_FALSE(form.ShadingColorPal.Visible());
        EXPECT_TRUE(form.ShadingColorCmbBx.Visible());
    }
    ProgramPalette().resize(17);
    std::vector<TRowRecord> records = map.Records();
    records[0].BackColor = kAutoBorder;
    for (Integer c = 0; c < 2; ++c) records[0].Cells[c].BackColor = kAutoBorder;
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    ASSERT_TRUE(form.ShadingColorPal.Visible());
    EXPECT_FALSE(form.ShadingColorCmbBx.Visible());
    EXPECT_EQ(form.ShadingColorLbl.FocusControl, &form.ShadingColorPal) << "its access key reaches the palette";
    EXPECT_EQ(form.ShadingColorPal.SelectedColor, 0xFF000000u) << "(None)";
    form.ShadingColorPal.Click(2 + 3);
    EXPECT_EQ(records[0].Cells[0].BackColor, static_cast<Integer>(ProgramPalette()[4]));
    EXPECT_EQ(records[0].Cells[1].BackColor, kAutoBorder);
    // A colour the palette lacks shows as its own swatch.
    records[0].Cells[0].BackColor = 0x123456;
    TTablePropsForm again(*doc, map, records);
    EXPECT_EQ(again.ShadingColorPal.SelectedColor, 0x123456u);
    EXPECT_TRUE(again.ShadingColorPal.Layout().HasCustom);
}

// "Default..." keeps each cell's characters with the rows: a new table's
// cells take them as they take the cells' looks (but the font and size,
// which come from where the table goes).
TEST_F(TableDialogs, DefaultPropertiesKeepTheCellsCharacterFormats) {
    Build({"a|", "b|", "#0,1440,2880", "after"});
    TDocRange second;
    MakeDocRange(1, 0, 1, doc->GetParLength(1), second);
    TCharFormat looks = UndefinedCharFormat;
    looks[csBold] = 1;
    looks[csColor] = 0x0000FF;
    Byte noFlags = 0;
    doc->PerformOperation(otFormatFont, {nullptr, &second, &looks, &noFlags});
    TTableMap map;
    ASSERT_TRUE(map.Read(*doc, 0));
    std::vector<TRowRecord> records = map.Records();
    doc->Caret = TDocPosition{0, 0};
    TTablePropsForm form(*doc, map, records);
    QueueModalAnswer(MessageDlgButtonResult(0));
    form.DefBtnClick();
    ASSERT_TRUE(FileExists(DefaultTableFileName()));
    Build({"before", "after"});
    doc->SetCaretAt(1, 0, -1, 0);
    Integer one = 1, three = 3;
    doc->PerformOperation(otInsertTable, {&one, &three});
    TTableMap made;
    ASSERT_TRUE(made.Read(*doc, 1));
    const auto slot = [&](Integer cell, int s) {
        TCharFormat f;
        CharFormatAtStart(*doc, made.Rows[0].CellFirst[static_cast<std::size_t>(cell)], f);
        return f[s];
    };
    EXPECT_EQ(slot(0, csBold), 0) << "the first cell from the first template cell";
    EXPECT_EQ(slot(2, csBold), 1) << "the last from the last";
    EXPECT_EQ(slot(2, csColor), 0x0000FF);
    EXPECT_TRUE(RemoveDefaultTable());
}

// The rows written as the default properties give new tables their looks:
// the first template row the first row, the last the last; the cells
// likewise. Restored, new tables are plain again.
TEST_F(TableDialogs, DefaultPropertiesGiveNewTablesTheirLooks) {
    std::vector<TRowRecord> rows = {Row({1000, 2000, 3000}), Row({1000, 2000, 3000})};
    rows[0].Height = -600;
    rows[0].Cells[0].BackColor = 0x0000FF;
    rows[0].Cells[2].BackColor = 0x00FF00;
    for (TTableBorder& b : rows[1].Cells[1].Borders) b = TTableBorder{30, 1, kAutoBorder};
    ASSERT_TRUE(WriteDefaultTable(rows));
    ASSERT_TRUE(FileExists(DefaultTableFileName()));
    const auto newTable = [&] {
        Build({"before", "after"});
        doc->SetCaretAt(1, 0, -1, 0);
        Integer three = 3, four = 4;
        doc->PerformOperation(otInsertTable, {&three, &four});
        TTableMap map;
        EXPECT_TRUE(map.Read(*doc, 1));
        std::vector<TRowRecord> made;
        for (const TTableMapRow& row : map.Rows) made.push_back(row.Row->Record);
        return made;
    };
    std::vector<TRowRecord> made = newTable();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].Height, -600);
    EXPECT_EQ(made[0].Cells[0].BackColor, 0x0000FF) << "the first cell from the first template cell";
    EXPECT_EQ(made[0].Cells[3].BackColor, 0x00FF00) << "the last cell from the last";
    EXPECT_EQ(made[0].Cells[1].BackColor, kAutoBorder) << "the middle cells from the template's middle one";
    EXPECT_EQ(made[0].Cells[2].BackColor, kAutoBorder);
    EXPECT_EQ(made[1].Height, -600) << "a middle row from the first template row";
    EXPECT_EQ(made[2].Cells[1].Borders[tbTop].Width, 30) << "the last row from the last template row";
    EXPECT_EQ(made[2].Cells[1].Right, UnsetCellEdge) << "the edges are spread by layout";
    ASSERT_TRUE(RemoveDefaultTable());
    made = newTable();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].Height, 0);
    EXPECT_EQ(made[0].Cells[0].BackColor, kAutoBorder);
}

}  // namespace
