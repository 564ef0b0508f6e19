// The table, picture and section commands run through the command manager
// on a small document: the table, shapes or sections after each, and undo
// giving back the document exactly.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/pictures/HorizontalLineForm.h"
#include "dialogs/pictures/ShpFormat.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/tables/TableMap.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MenuResources.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/structure/SectionTestSupport.h"

using namespace qrv::test;

namespace {

// Each row of the table at paragraph 1 as "left:right,right,.../height"
// followed by its cell texts.
std::vector<std::string> TableRows(TDoc& doc) {
    // The strings are compact so that expected tables can be written inline. A row with left 0,
    // right edges 1000 and 2000, height 600 and cells a and b reads "0:1000,2000/600 [a] [b]".
    std::vector<std::string> out;
    TTableMap map;
    // Without a table at paragraph 1 the result is an empty list, so a comparison with expected
    // rows fails instead of reading a map that was not filled.
    if (!map.Read(doc, 1)) return out;
    for (const TTableMapRow& row : map.Rows) {
        const TRowRecord& r = row.Row->Record;
        std::string s = std::to_string(r.Left) + ":";
        // The numbers are right edges and not widths, so widening the first cell alone moves just
        // the first number, while moving the row's later cells along changes those too.
        for (Integer c = 0; c < r.UsedCells(); ++c) s += (c ? "," : "") + std::to_string(r.Cells[c].Right);
        // A height of 0 is left out. The sign is kept, so a row of height -600 ends in "/-600" and
        // differs from one of 600.
        if (r.Height) s += "/" + std::to_string(r.Height);
        for (Integer c = 0; c < row.Cells(); ++c) {
            std::string text = CodesOf(doc, row.CellFirst[c]);
            // The last code of the cell's first paragraph is dropped, so an empty cell shows as
            // "[]". CodesOf must give at least one character here, since pop_back on an empty
            // string is undefined.
            text.pop_back();
            s += " [" + text + "]";
        }
        out.push_back(s);
    }
    return out;
}

// The document with a 2 x 3 table between "before" and "after", cells
// a..f, 1000 twips wide.
struct TTableDoc : TCommandDocFixture {
    TTableDoc() : TCommandDocFixture({"before", "after"}) {
        // The table goes in at the start of "after", so its first row begins at paragraph 1, which
        // is where TableRows and CellPar look for it.
        Caret(1, 0);
        Integer rows = 2, columns = 3;
        // The operation takes its arguments as pointers, rows before columns, which is why the two
        // numbers are variables.
        doc->PerformOperation(otInsertTable, {&rows, &columns});
        TTableMap map;
        EXPECT_TRUE(map.Read(*doc, 1));
        const char* texts = "abcdef";
        for (Integer r = 0; r < 2; ++r) {
            // The row record is written directly and not through an operation. The right edges
            // become 1000, 2000 and 3000, which fixes the numbers the expected rows are built on.
            TRowRecord& rec = map.Rows[r].Row->Record;
            rec.Left = 0;
            for (Integer c = 0; c < 3; ++c) rec.Cells[c].Right = 1000 * (c + 1);
        }
        // The cells are filled from the last to the first because the map was read once, before
        // any typing. Text put in a later cell cannot move the start of an earlier one, so the
        // remaining CellFirst values stay good.
        for (Integer r = 1; r >= 0; --r) {
            for (Integer c = 2; c >= 0; --c) {
                TDocPosition at{map.Rows[r].CellFirst[c], 0, 0, 0};
                doc->Caret = at;
                TMemory text;
                // The index runs row by row: row 1, cell 2 takes texts[5], the "f", and row 0,
                // cell 0 takes texts[0], the "a".
                text.AppendByte(Byte(texts[r * 3 + c]));
                Word flags = 0;
                doc->PerformOperation(otInsertTypedText, {&text, &flags});
            }
        }
        // Building the table is not to count as history. With the list emptied here, a test can
        // expect exactly one undo step after its command.
        doc->ClearUndo();
    }
    // The paragraph of cell (row, cell).
    Integer CellPar(Integer row, Integer cell) {
        // The map is read anew on each call, because inserting cells or rows changes the paragraph
        // numbers. A caller should ask again after a command and not keep an old result.
        TTableMap map;
        EXPECT_TRUE(map.Read(*doc, 1));
        return map.Rows[row].CellFirst[cell];
    }
    // The whole state, row records included.
    std::pair<TDocState, std::vector<std::string>> State() { return {TDocState(*doc), TableRows(*doc)}; }
};

// Each case prepares a fresh table, runs one command, compares the rows, then goes back and forth
// through undo and redo. The states are taken after Prepare, so heights or edges it writes
// directly belong to the state undo must return to.
TEST(TableCommands, CellsRowsAndPropertiesThroughTheTableMenu) {
    struct TCase {
        const char* Name;
        std::function<void(TTableDoc&)> Prepare;
        Integer Id;
        std::vector<std::string> Rows;  // afterwards
    };
    const auto caretIn = [](Integer row, Integer cell) {
        // Row and cell are captured by value, since the returned function runs after this call has
        // ended and its parameters are gone.
        return [=](TTableDoc& d) { d.Caret(d.CellPar(row, cell), 0); };
    };
    const std::vector<TCase> cases = {
        {"insert a cell shifting right", [&](TTableDoc& d) {
             // The bit 0x4000 decides what the Insert Cells dialog proposes: clear shifts right,
             // set shifts down. OK is queued without touching the dialog, so the bit alone picks
             // the outcome. Here row 0 grows to four cells and its right edge to 4000, while row 1
             // stays.
             Options.Internal.Flags &= ~0x4000;
             caretIn(0, 1)(d);
             QueueModalAnswer(1);
         }, 15930, {"0:1000,2000,3000,4000 [a] [] [b] [c]", "0:1000,2000,3000 [d] [e] [f]"}},
        {"insert a cell shifting down", [&](TTableDoc& d) {
             // Shifting down moves one column: the new cell takes the place of b, b takes the
             // place of e, and e needs a third row, whose other two cells are empty.
             Options.Internal.Flags |= 0x4000;
             caretIn(0, 1)(d);
             QueueModalAnswer(1);
         }, 15930, {"0:1000,2000,3000 [a] [] [c]", "0:1000,2000,3000 [d] [b] [f]", "0:1000,2000,3000 [] [e] []"}},
        {"distribute rows evenly", [&](TTableDoc& d) {
             TTableMap map;
             map.Read(*d.doc, 1);
             // The heights add up without their signs: (400 + 800) / 2 = 600. Each row keeps its
             // own sign, so the results are 600 and -600.
             map.Rows[0].Row->Record.Height = 400;
             map.Rows[1].Row->Record.Height = -800;
             caretIn(0, 0)(d);
         }, 16155, {"0:1000,2000,3000/600 [a] [b] [c]", "0:1000,2000,3000/-600 [d] [e] [f]"}},
        {"distribute columns evenly", [&](TTableDoc& d) {
             TTableMap map;
             map.Read(*d.doc, 1);
             // The first row's cells are now 400, 1600 and 1000 wide. The total of 3000 shared by
             // three cells puts the edges back at 1000, 2000 and 3000. The caret is in the other
             // row, so the command has to reach beyond the caret's row.
             map.Rows[0].Row->Record.Cells[0].Right = 400;
             caretIn(1, 0)(d);
         }, 16156, {"0:1000,2000,3000 [a] [b] [c]", "0:1000,2000,3000 [d] [e] [f]"}},
    };
    // Options outlives the documents of the cases, and two of them change this flag word, so it is
    // put back after the loop.
    const Integer savedFlags = Options.Internal.Flags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTableDoc d;
        c.Prepare(d);
        const auto before = d.State();
        // A disabled command ends the test here with the manager's reason in the message, since
        // running it would only give confusing differences further down.
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id)) << GetCommandManager().GetDisabledReasonText();
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(TableRows(*d.doc), c.Rows);
        const auto after = d.State();
        // The count is checked before Undo, because a single Undo call below has to bring back the
        // whole state.
        ASSERT_EQ(d.doc->UndoHistory.Count(), 1) << "one undo step";
        d.doc->Undo(true);
        EXPECT_TRUE(d.State() == before) << "undo gives back the document";
        d.doc->Redo();
        EXPECT_TRUE(d.State() == after) << "redo repeats the command";
    }
    Options.Internal.Flags = savedFlags;
}

// The cell shading value command colours the selected cells (the caret's
// without a selection) in one step.
TEST(TableCommands, CellShadingColoursTheSelectedCells) {
    constexpr Integer red = 0x0000FF;
    // This is the background value of a cell without shading. It does not fit a signed 32-bit
    // number as written, hence the unsigned literal and the cast.
    constexpr Integer none = static_cast<Integer>(0xFF000000u);
    // The colours come out row by row in one flat list, so cell (row, cell) of this table is at
    // row * 3 + cell. Column 2 of both rows is therefore at 2 and 5, and cell (0, 1) at 1.
    const auto colours = [](TDoc& doc) {
        std::vector<Integer> out;
        TTableMap map;
        EXPECT_TRUE(map.Read(doc, 1));
        for (const TTableMapRow& row : map.Rows)
            for (Integer c = 0; c < row.Row->Record.UsedCells(); ++c) out.push_back(row.Row->Record.Cells[c].BackColor);
        return out;
    };
    struct TCase {
        const char* What;
        std::function<void(TTableDoc&)> Place;
        std::vector<Integer> Colours;
    } cases[] = {
        {"the caret's cell", [](TTableDoc& d) { d.Caret(d.CellPar(0, 1), 0); }, {none, red, none, none, none, none}},
        {"a column of two cells",
         [](TTableDoc& d) { d.Select(d.CellPar(0, 2), 0, d.CellPar(1, 2), 1); }, {none, none, red, none, none, red}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTableDoc d;
        const std::vector<Integer> before = colours(*d.doc);
        c.Place(d);
        // The colour is handed over by address, so it needs a variable that lives through the
        // call.
        Integer colour = red;
        GetCommandManager().ExecuteWithData(cmCellShadingValue, &colour);
        EXPECT_EQ(colours(*d.doc), c.Colours);
        d.doc->Undo(true);
        EXPECT_EQ(colours(*d.doc), before);
    }
}

// The Format Brush picks up a selected cell's looks (702) and lays them on
// the row Select Row then selects, every cell of it taking the one cell's
// shading, in one undo step.
TEST(TableCommands, TheFormatBrushLaysAPickedUpCellsLooksOnTheRowSelectedNext) {
    constexpr Integer red = 0x0000FF;
    constexpr Integer none = static_cast<Integer>(0xFF000000u);
    const auto colours = [](TDoc& doc) {
        std::vector<Integer> out;
        TTableMap map;
        EXPECT_TRUE(map.Read(doc, 1));
        for (const TTableMapRow& row : map.Rows)
            for (Integer c = 0; c < row.Row->Record.UsedCells(); ++c) out.push_back(row.Row->Record.Cells[c].BackColor);
        return out;
    };
    // The source cell is shaded red first and the history cleared after it, so the one undo step
    // counted later belongs to the brush alone.
    TTableDoc d;
    TCommandManager& manager = GetCommandManager();
    d.Caret(d.CellPar(0, 0), 0);
    Integer colour = red;
    manager.ExecuteWithData(cmCellShadingValue, &colour);
    d.doc->ClearUndo();
    // The cell is selected before the brush picks up. The checks below depend on this: the brush
    // must hold one row with a single cell in it, not the whole row.
    manager.Execute(15951);
    manager.Execute(702);
    ASSERT_EQ(manager.MouseMode, mmFormatBrush);
    // The size is asserted because the next line reads the first entry.
    ASSERT_EQ(manager.FormatBrush.Rows.size(), 1u) << "the cell's row, holding that cell";
    EXPECT_EQ(manager.FormatBrush.Rows[0].CellCount, 1);
    // Moving the caret does not use up the brush. The row selection that follows both selects and
    // paints, so there is no separate command to apply the looks.
    d.Caret(d.CellPar(1, 1), 0);
    manager.Execute(15953);
    // The first red is the source cell in row 0. The last three are row 1, where one picked up
    // cell has been spread over three.
    EXPECT_EQ(colours(*d.doc), (std::vector<Integer>{red, none, none, red, red, red}));
    EXPECT_EQ(TableRows(*d.doc)[1], "0:1000,2000,3000 [d] [e] [f]") << "the widths stay";
    ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
    d.doc->Undo(true);
    // Undo clears row 1 but the source cell stays red, since its shading was taken out of the
    // history above.
    EXPECT_EQ(colours(*d.doc), (std::vector<Integer>{red, none, none, none, none, none}));
    // The brush mode belongs to the manager and not to the document, so undoing the paint does not
    // stand in for ending it. Running the command once more must leave the manager in editing
    // mode.
    manager.Execute(702);
    EXPECT_EQ(manager.MouseMode, mmEditing);
}

TEST(TableCommands, DialogDefaultsAndTheGridlinesOption) {
    TTableDoc d;
    d.Caret(d.CellPar(0, 0), 0);
    // The properties dialog closed with OK unchanged keeps every row as it is.
    const auto before = d.State();
    // The answer is queued before the command runs, because Execute opens the dialog and returns
    // after it has closed.
    QueueModalAnswer(1);
    GetCommandManager().Execute(16000);
    EXPECT_TRUE(d.State() == before);
    EXPECT_EQ(d.doc->UndoHistory.Count(), 0);
    // Gridlines flip the view option.
    const Word flags = Options.View.Flags;
    GetCommandManager().Execute(16100);
    // Only the bit 0x0004 may differ. The second run must flip it back, which also leaves the
    // shared option as it was found.
    EXPECT_EQ(Options.View.Flags, flags ^ 0x0004);
    GetCommandManager().Execute(16100);
    EXPECT_EQ(Options.View.Flags, flags);
    // The choice of the Insert Cells dialog is remembered.
    const Integer savedFlags = Options.Internal.Flags;
    Options.Internal.Flags |= 0x4000;
    QueueModalAnswer(1);
    GetCommandManager().Execute(15930);
    EXPECT_NE(Options.Internal.Flags & 0x4000, 0);
    Options.Internal.Flags = savedFlags;
}

// A document with an inline picture in the first paragraph and two
// floating shapes anchored to it.
struct TShapeDoc : TCommandDocFixture {
    TShapeDoc() : TCommandDocFixture({"a picture here", "more"}) {
        // The shape is handed to the document, which returns a plain pointer. The fixture keeps
        // that pointer for its checks and does not delete it.
        auto owned = std::make_unique<TShape>(doc.get());
        owned->Props->Width = 1440;
        owned->Props->Height = 720;
        inlinePicture = doc->AddShape(std::move(owned));
        TMemory stream;
        // The text refers to the picture by its handle, so the shape is added to the document
        // before the stream is written.
        AppendContentTag(stream, tcShape, inlinePicture->Handle());
        // Offset 2 lies between "a " and "picture here". The picture then takes the one place from
        // 2 to 3, which SelectInline selects.
        TDocPosition at{0, 2, 0, 0};
        doc->OpenOperation(nullptr);
        doc->InsertContent(stream, at, 0, stMain, TDoc::icObjectsRegistered);
        doc->CloseOperation();
        doc->Par(0)->NormalizeContent();
        // The two floating shapes get z 0 and 1, and the inline picture keeps its default.
        // Expected orders below are worked out from these: the next free place on top is 2.
        for (Integer z = 0; z < 2; ++z) {
            auto shape = std::make_unique<TShape>(doc.get());
            shape->Props->WrapType = wtSquare;
            shape->Props->ZOrder = z;
            shape->Props->Width = shape->Props->Height = 720;
            shape->Props->PositionRect = RECT{0, 0, 720, 720};
            shape->AnchorPar = doc->Par(0);
            floating.push_back(doc->AddShape(std::move(shape)));
        }
        doc->ClearUndo();
    }
    void SelectInline() { Select(0, 2, 0, 3); }
    void SelectFloating(Integer index) {
        // The text selection is dropped and the shape list emptied before the shape is added. A
        // leftover from an earlier selection would make the command work on more than the shape
        // asked for.
        doc->Deselect(slNoUIUpdate);
        doc->SelectedShapes.Clear();
        doc->SelectedShapes.Add(floating[std::size_t(index)]);
    }
    // What the commands change of a shape.
    static std::string Describe(const TShape* s) {
        const TShapeProps& p = *s->Props;
        // The optional properties are asked for with HasProp first and read as 0 when absent. A
        // property that is missing and one set to 0 therefore look the same in these strings.
        return "wrap " + std::to_string(p.WrapType) + " z " + std::to_string(p.ZOrder) + " behind " +
               std::to_string(p.HasProp(spBehindDocument) ? p.GetProp(spBehindDocument) : 0) + " h " +
               std::to_string(p.HasProp(spPosH) ? p.GetProp(spPosH) : 0) + " v " +
               std::to_string(p.HasProp(spPosV) ? p.GetProp(spPosV) : 0);
    }
    std::vector<std::string> Shapes() const {
        // The order is fixed as inline picture, floating 0, floating 1, and the expected lists of
        // the tests follow it.
        return {Describe(inlinePicture), Describe(floating[0]), Describe(floating[1])};
    }
    // The document owns these shapes. The pointers are used again after undo and redo, so they
    // count on the same objects staying in place.
    TShape* inlinePicture = nullptr;
    std::vector<TShape*> floating;
};

TEST(PictureCommands, WrappingPositionAndOrderChangeTheShapesInOneStep) {
    struct TCase {
        const char* Name;
        std::function<void(TShapeDoc&)> Select;
        Integer Id;
        std::vector<std::string> Shapes;  // inline picture, floating 0, floating 1 afterwards
    };
    const auto inlinePicture = [](TShapeDoc& d) { d.SelectInline(); };
    const auto floating = [](Integer i) { return [=](TShapeDoc& d) { d.SelectFloating(i); }; };
    const std::string plain = "wrap 0 z 0 behind 0 h 0 v 0";
    const std::string first = "wrap 2 z 0 behind 0 h 0 v 0";
    const std::string second = "wrap 2 z 1 behind 0 h 0 v 0";
    // Wrap 3 stands for both behind and in front of the text, told apart by the behind value. In
    // the presets h and v run 1, 2, 3 from left to right and top to bottom. Reordering swaps two
    // shapes, so bringing z 0 forward makes it 1 and sends its neighbour to 0.
    const std::vector<TCase> cases = {
        {"square wrapping makes the inline picture float on top", inlinePicture, 15082,
         {"wrap 2 z 2 behind 0 h 0 v 0", first, second}},
        {"behind the text", floating(0), 15084, {plain, "wrap 3 z 0 behind 1 h 0 v 0", second}},
        {"in front of the text", floating(1), 15085, {plain, first, "wrap 3 z 1 behind 0 h 0 v 0"}},
        {"top and bottom", floating(0), 15083, {plain, "wrap 1 z 0 behind 0 h 0 v 0", second}},
        {"tight", floating(0), 15086, {plain, "wrap 4 z 0 behind 1 h 0 v 0", second}},
        {"top left preset", floating(1), 15097, {plain, first, "wrap 2 z 1 behind 0 h 1 v 1"}},
        {"centre preset", floating(1), 15101, {plain, first, "wrap 2 z 1 behind 0 h 2 v 2"}},
        {"bottom right preset", floating(0), 15105, {plain, "wrap 2 z 0 behind 0 h 3 v 3", second}},
        {"bring forward", floating(0), 15090, {plain, "wrap 2 z 1 behind 0 h 0 v 0", "wrap 2 z 0 behind 0 h 0 v 0"}},
        {"send to back", floating(1), 15093, {plain, "wrap 2 z 1 behind 0 h 0 v 0", "wrap 2 z 0 behind 0 h 0 v 0"}},
        {"in line with the text brings a floating shape into the text", floating(1), 15081,
         {plain, first, "wrap 0 z 1 behind 0 h 0 v 0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShapeDoc d;
        c.Select(d);
        const std::vector<std::string> before = d.Shapes();
        // The text is recorded apart from the shapes, because moving a picture into or out of the
        // line also changes the paragraph's content, which Describe does not show.
        const TDocState text(*d.doc);
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id)) << GetCommandManager().GetDisabledReasonText();
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(d.Shapes(), c.Shapes);
        ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
        d.doc->Undo(true);
        EXPECT_EQ(d.Shapes(), before) << "undo";
        EXPECT_TRUE(TDocState(*d.doc) == text) << "undo gives back the text";
        d.doc->Redo();
        EXPECT_EQ(d.Shapes(), c.Shapes) << "redo";
    }
}

// The first floating shape made a picture: a dark block in the middle of
// a white square.
void GivePicture(TShape& shape) {
    // The graphic is given the shape it belongs to. Without an image there would be no outline for
    // tight wrapping to trace.
    shape.Graphic = std::make_unique<TDocGraphic>(&shape);
    shape.Graphic->Kind = dgPng;
    // The dark pixels run from 20 to 59 in both directions, a 40 x 40 block with a white border of
    // 20 around it, so the traced outline has something to set apart from the background.
    const std::vector<Byte> png = PngBytes(80, 80, [](int x, int y) {
        return x >= 20 && x < 60 && y >= 20 && y < 60 ? 0x000000u : 0xFFFFFFu;
    });
    shape.Graphic->SetSource("", png.data(), Integer(png.size()));
}

TEST(PictureCommands, TightWrappingTracesWrapPointsThatCanBeEditedAndReset) {
    TShapeDoc d;
    TShape& picture = *d.floating[0];
    GivePicture(picture);
    d.SelectFloating(0);
    TCommandManager& m = GetCommandManager();
    EXPECT_FALSE(m.IsEnabled(15089)) << "no wrap points to reset";
    EXPECT_EQ(m.GetDisabledReasonText(), "selected picture has no wrap points");

    // Tight wrapping traces the polygon in the same step.
    d.RunAndReplay(15086);
    EXPECT_EQ(picture.Props->WrapType, wtTight);
    EXPECT_TRUE(picture.Props->HasWrapPolygon());
    d.doc->Undo(true);
    EXPECT_EQ(picture.Props->Polygon.Size(), 0);
    d.doc->Redo();
    // The bytes are copied into a string, so the comparison after the next command does not depend
    // on the polygon's own buffer staying unchanged.
    const std::string traced(reinterpret_cast<const char*>(picture.Props->Polygon.Data()),
                             static_cast<std::size_t>(picture.Props->Polygon.Size()));

    // Through keeps the traced points.
    m.Execute(15087);
    EXPECT_EQ(picture.Props->WrapType, wtThrough);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(picture.Props->Polygon.Data()),
                          static_cast<std::size_t>(picture.Props->Polygon.Size())),
              traced);

    ASSERT_TRUE(m.IsEnabled(15089));
    d.RunAndReplay(15089);
    EXPECT_EQ(picture.Props->Polygon.Size(), 0);
}

TEST(PictureCommands, EditingWrapPointsMakesASquarePictureTightAndSwitchesOff) {
    TShapeDoc d;
    TShape& picture = *d.floating[0];
    GivePicture(picture);
    d.SelectFloating(0);
    TCommandManager& m = GetCommandManager();
    EXPECT_EQ(m.GetCheckState(15088), TCommandManager::csUnchecked);
    // The picture starts with square wrapping and no polygon, so starting to edit has to do two
    // things in one step: make the wrapping tight and trace the points.
    d.RunAndReplay(15088);
    EXPECT_EQ(picture.Props->WrapType, wtTight);
    EXPECT_TRUE(picture.Props->HasWrapPolygon());
    // Undo and redo let go of the picture, and so end the editing.
    EXPECT_EQ(d.doc->WrapEditingShape, nullptr);
    // The picture has to be selected again, because the replay above let go of it and the command
    // works on the selection.
    d.SelectFloating(0);
    m.Execute(15088);
    EXPECT_EQ(d.doc->WrapEditingShape, &picture);
    EXPECT_EQ(m.GetCheckState(15088), TCommandManager::csChecked);
    // Again: the editing ends, nothing else changes.
    d.RunAndReplay(15088, false);
    EXPECT_EQ(d.doc->WrapEditingShape, nullptr);
    EXPECT_EQ(m.GetCheckState(15088), TCommandManager::csUnchecked);
    // A picture that is removed ends the editing.
    m.Execute(15088);
    // This must hold first, or the last check would pass without the removal having done anything.
    // That check reads the document and not the removed picture.
    ASSERT_EQ(d.doc->WrapEditingShape, &picture);
    d.doc->RemoveShape(&picture);
    EXPECT_EQ(d.doc->WrapEditingShape, nullptr);
}

TEST(PictureCommands, TheLayoutItemsAreCheckedByTheSelectedPictures) {
    TCommandManager& m = GetCommandManager();
    const Byte on = TCommandManager::csChecked, off = TCommandManager::csUnchecked, mixed = TCommandManager::csMixed;
    TShapeDoc d;
    d.SelectFloating(0);
    EXPECT_EQ(m.GetCheckState(15082), on);
    EXPECT_EQ(m.GetCheckState(15081), off);
    EXPECT_EQ(m.GetCheckState(15095), on) << "a picture without a vertical base moves with its paragraph";
    EXPECT_EQ(m.GetCheckState(15096), off);
    m.Execute(15098);
    EXPECT_EQ(m.GetCheckState(15098), on);
    EXPECT_EQ(m.GetCheckState(15097), off);
    // Behind and in front of the text share one wrap type, so the tick must also look at the
    // behind property: 15084 on, 15085 off.
    m.Execute(15084);
    EXPECT_EQ(m.GetCheckState(15084), on);
    EXPECT_EQ(m.GetCheckState(15085), off);
    // Two pictures of different wrapping.
    d.doc->SelectedShapes.Add(d.floating[1]);
    EXPECT_EQ(m.GetCheckState(15084), mixed);
    EXPECT_EQ(m.GetCheckState(15082), mixed);
    EXPECT_EQ(m.GetCheckState(15086), off);
    // An inline picture has no anchoring.
    d.SelectInline();
    EXPECT_EQ(m.GetCheckState(15081), on);
    EXPECT_EQ(m.GetCheckState(15095), off);
    EXPECT_EQ(m.GetCheckState(15096), off);
}

// Move with Text and Fix Position on Page change the vertical base and
// keep the picture where the layout put it: the distances are taken again
// from the paragraph or from the margins.
TEST(PictureCommands, MovingWithTheTextOrFixingOnThePageKeepsThePictureWhereItStands) {
    TCommandManager& m = GetCommandManager();
    TShapeDoc d;
    TShape& picture = *d.floating[0];
    // The values layout would leave in the shape are written by hand here, so the expected
    // distances follow from known numbers. The page rectangle is where the picture stands, and the
    // frame holds what is subtracted from it.
    picture.Frame.MarginLeft = 1800;
    picture.Frame.BoxOffsetX = 1800;
    picture.Frame.MarginTop = 1440;
    picture.Frame.BoxOffsetY = 1440;
    picture.Frame.ParagraphTop = 2000;
    picture.PageRect = RECT{2800, 4000, 3520, 4720};
    // The test starts from base 0, the margin, so that moving with the text is a real change to
    // base 2, the paragraph.
    picture.Props->SetProp(spPosRelV, 0);
    d.SelectFloating(0);

    ASSERT_TRUE(m.IsEnabled(15095)) << m.GetDisabledReasonText();
    m.Execute(15095);
    ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
    EXPECT_EQ(picture.Props->GetProp(spPosRelV), 2) << "paragraph";
    // From the paragraph the top is 4000 - 1440 - 2000 = 560 and the bottom 1280, still 720 high.
    // The left edge is measured from the margin alone: 2800 - 1800 = 1000.
    EXPECT_EQ(picture.Props->PositionRect.top, 4000 - 1440 - 2000);
    EXPECT_EQ(picture.Props->PositionRect.bottom, 4720 - 1440 - 2000);
    EXPECT_EQ(picture.Props->PositionRect.left, 2800 - 1800);
    EXPECT_EQ(m.GetCheckState(15095), TCommandManager::csChecked);
    m.Execute(15095);
    EXPECT_EQ(d.doc->UndoHistory.Count(), 1) << "already moving with the text";

    m.Execute(15096);
    EXPECT_EQ(picture.Props->GetProp(spPosRelV), 0) << "margin";
    // Measured from the margin the paragraph's 2000 is no longer taken off, so the top becomes
    // 2560 while the place on the page is the same.
    EXPECT_EQ(picture.Props->PositionRect.top, 4000 - 1440);
    EXPECT_EQ(m.GetCheckState(15096), TCommandManager::csChecked);
    d.doc->Undo(true);
    EXPECT_EQ(picture.Props->GetProp(spPosRelV), 2);
    EXPECT_EQ(picture.Props->PositionRect.top, 4000 - 1440 - 2000);

    // An aligned position keeps its alignment; only the base changes.
    d.SelectFloating(1);
    m.Execute(15101);
    // The rectangle is copied and not referred to, so it still holds the position from before the
    // base changes.
    const RECT aligned = d.floating[1]->Props->PositionRect;
    m.Execute(15095);
    EXPECT_EQ(d.floating[1]->Props->GetProp(spPosRelV), 2);
    // The two values of 2 mean different things: spPosRelV is the base, the paragraph, and spPosV
    // is the centre alignment set by the preset.
    EXPECT_EQ(d.floating[1]->Props->GetProp(spPosV), 2);
    EXPECT_EQ(d.floating[1]->Props->PositionRect.top, aligned.top);
}

// A selected picture's Format is the bold item of its context menu, not of
// the wrapping button's drop-down, which shares the menu.
TEST(PictureCommands, FormatIsTheDefaultItemOfThePicturesMenuOnly) {
    TCommandManager& m = GetCommandManager();
    TShapeDoc d;
    d.SelectFloating(0);
    for (const bool buttonMenu : {false, true}) {
        SCOPED_TRACE(buttonMenu);
        TPopupMenu menu;
        LoadMenuFromResource(menu, "PICLAYOUT");
        m.BindMenu(menu);
        // The flag is set before UpdateMenu, which decides on the bold item, and cleared right
        // after, since the manager is used again for the next round and by other tests.
        m.ButtonMenuUpdating = buttonMenu;
        m.UpdateMenu(menu, false);
        m.ButtonMenuUpdating = false;
        const TMenuItem* format = FindMenuItemByTag(menu, 15000);
        // The item is asserted because the lines below read through the pointer.
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->Enabled);
        EXPECT_EQ(format->Default, !buttonMenu);
    }
}

TEST(PictureCommands, ALayoutThatIsThereAlreadyIsNoUndoStep) {
    TShapeDoc d;
    // The floating shapes are created with square wrapping and the inline picture is in the line
    // already, so both commands ask for what is there.
    d.SelectFloating(0);
    GetCommandManager().Execute(15082);
    EXPECT_EQ(d.doc->UndoHistory.Count(), 0);
    d.SelectInline();
    GetCommandManager().Execute(15081);
    EXPECT_EQ(d.doc->UndoHistory.Count(), 0);
}

// Format opens the Picture dialog on the selected pictures (or the
// Horizontal Line dialog on the selected lines): what OK gives is one
// step, which undo takes back; Cancel or OK without a change is none.
TEST(PictureCommands, TheFormatDialogsChangeTheShapesInOneStep) {
    const Byte measurements = Options.General.Measurements;
    Options.General.Measurements = 2;
    // Answers are used up in the order they were queued, so one left over from before would be
    // given to the wrong dialog.
    ClearModalAnswers();
    const auto typeWidth = [](const char* text) {
        return [=](HWND wnd) {
            // One callback serves both dialogs: the form is found from its window and the cast
            // decides whose width box gets the text. The assertion inside leaves just the
            // callback, not the test.
            auto* form = dynamic_cast<TStdDlgForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            if (auto* picture = dynamic_cast<TShpFormatForm*>(form)) picture->WidthEdt.SetText(text);
            else if (auto* line = dynamic_cast<THRForm*>(form)) line->WidthEdt.SetText(text);
        };
    };
    {
        TShapeDoc d;
        d.SelectInline();
        d.inlinePicture->Props->SetProp(spLockAspectRatio, 1);
        ASSERT_TRUE(GetCommandManager().IsEnabled(15000)) << GetCommandManager().GetDisabledReasonText();
        QueueModalAnswer(1);
        GetCommandManager().Execute(15000);
        EXPECT_EQ(d.doc->UndoHistory.Count(), 0) << "OK without a change";
        // The callback and the answer are both set up before Execute. The width is typed into the
        // open form first and then the form is closed, here with Cancel, so the typed value must
        // be thrown away.
        OnNextModalForm(typeWidth("144 pt"));
        QueueModalAnswer(2);
        GetCommandManager().Execute(15000);
        EXPECT_EQ(d.inlinePicture->Props->ScaleX, 100) << "Cancel";
        OnNextModalForm(typeWidth("144 pt"));
        QueueModalAnswer(1);
        GetCommandManager().Execute(15000);
        // The picture is 1440 twips wide, which is 72 pt, so 144 pt gives a scale of 200 percent.
        // The height was not typed and follows through the locked aspect.
        EXPECT_EQ(d.inlinePicture->Props->ScaleX, 200);
        EXPECT_EQ(d.inlinePicture->Props->ScaleY, 200) << "the aspect is locked";
        ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
        d.doc->Undo(true);
        EXPECT_EQ(d.inlinePicture->Props->ScaleX, 100);
        EXPECT_EQ(d.inlinePicture->Props->ScaleY, 100);
    }
    {
        // A click on the Square thumbnail, then OK: the picture floats.
        TShapeDoc d;
        d.SelectInline();
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TShpFormatForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            // The click position comes from the item's own rectangle, taking its middle, so the
            // test does not depend on how the list lays out its thumbnails.
            const RECT cell = form->WrapLstBx.ItemRect(wbSquare);
            const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
            InjectMouseDown(form->WrapLstBx.Handle(), 0, x, y);
            InjectMouseUp(form->WrapLstBx.Handle(), 0, x, y);
            // The queued messages are handled before the callback returns, so the choice has been
            // made by the time the dialog receives its OK.
            ProcessQueuedMessages();
        });
        QueueModalAnswer(1);
        GetCommandManager().Execute(15000);
        EXPECT_EQ(d.inlinePicture->Props->WrapType, wtSquare);
        ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
        d.doc->Undo(true);
        EXPECT_EQ(d.inlinePicture->Props->WrapType, wtInline);
    }
    {
        TShapeDoc d;
        TShapeProps& line = *d.inlinePicture->Props;
        line.SetProp(spHorizRule, 1);
        // The width is kept in tenths of a percent: 500 is 50%, and typing 75% must give 750.
        line.SetProp(spPctHR, 500);
        d.SelectInline();
        ASSERT_TRUE(GetCommandManager().IsEnabled(15110)) << GetCommandManager().GetDisabledReasonText();
        OnNextModalForm(typeWidth("75%"));
        QueueModalAnswer(1);
        GetCommandManager().Execute(15110);
        EXPECT_EQ(line.GetProp(spPctHR), 750);
        // The test never sets this property itself, so the 1 comes from running the dialog.
        EXPECT_EQ(line.GetProp(spNoShadeHR), 1) << "a line keeps the fixed properties of one";
        ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
        d.doc->Undo(true);
        EXPECT_EQ(line.GetProp(spPctHR), 500);
    }
    Options.General.Measurements = measurements;
}

TEST(PictureCommands, SelectingAndDeletingPicturesLeaveTheOtherSelectedText) {
    TShapeDoc d;
    const std::string text = d.Text(0);
    // The picture and the word "more" selected together.
    const auto selectBoth = [&] {
        // The selection is given two ranges and both are filled before SelectionChanged is called,
        // so what depends on the selection sees the finished pair and not a half set one.
        d.doc->Selection->SetCount(2);
        MakeDocRange(0, 2, 0, 3, *d.doc->Selection->GetItem(0));
        MakeDocRange(1, 0, 1, 4, *d.doc->Selection->GetItem(1));
        d.doc->MoveCaretToSelectionStart();
        d.doc->SelectionChanged();
    };
    selectBoth();
    GetCommandManager().Execute(15045);
    ASSERT_EQ(d.doc->Selection->GetCount(), 1);
    EXPECT_EQ(d.doc->Selection->GetItem(0)->Start.Offset, 2);
    EXPECT_EQ(d.doc->Selection->GetItem(0)->End.Offset, 3);

    // The first command has narrowed the selection to the picture, so both ranges are selected
    // again for the deletion.
    selectBoth();
    GetCommandManager().Execute(15047);
    // The paragraph reads as it did before the picture was put in, and the selected word "more" is
    // untouched. The text recorded at the start still has the picture's code, and undo must bring
    // that back.
    EXPECT_EQ(d.Text(0), "a picture here");
    EXPECT_EQ(d.Text(1), "more");
    ASSERT_EQ(d.doc->UndoHistory.Count(), 1);
    d.doc->Undo(true);
    EXPECT_EQ(d.Text(0), text);
}

TEST(PageCommands, SectionBreakKindsAndMergingSections) {
    struct TCase {
        const char* Name;
        Integer CaretPar;
        Integer Id;
        std::vector<std::string> Text;  // afterwards
        std::vector<Integer> Breaks;    // the break kind of every section
    };
    // The number after "|" is the kind of break that ends the paragraph's section: 0 continuous, 1
    // next page, 2 even page, 3 odd page. The last section has no mark and shows in Breaks alone.
    // The even page case asks for the kind already there, so its text stays the same. A merge
    // leaves one break fewer, with the kind of the section whose formatting is kept.
    const std::vector<TCase> cases = {
        {"continuous", 0, 15650, {"one|0", "two|2", "three"}, {0, 2, 1}},
        {"odd page", 0, 15653, {"one|3", "two|2", "three"}, {3, 2, 1}},
        {"even page on the second break", 1, 15652, {"one|1", "two|2", "three"}, {1, 2, 1}},
        {"next page", 1, 15651, {"one|1", "two|1", "three"}, {1, 1, 1}},
        {"merge keeping the first section's formatting", 0, 15641, {"one", "two|1", "three"}, {1, 1}},
        {"merge keeping the second section's formatting", 0, 15642, {"one", "two|2", "three"}, {2, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSectionDoc s({"one|1", "two|2", "three"});
        // The commands are not told which document to work on, so the scope names it. It is
        // declared after the document and therefore ends before the document goes away.
        TCommandTargetScope target(s.doc.get());
        s.doc->SetCaretAt(c.CaretPar, 0, -1, 0);
        s.doc->SelectionChanged();
        // The derived page metrics as undo computes them again.
        s.doc->UpdateSectionPixelMetrics();
        const TDocSnapshot before(*s.doc);
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id)) << GetCommandManager().GetDisabledReasonText();
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(s.MainText(), c.Text);
        std::vector<Integer> breaks;
        // The kinds are read from the section index as well as from the text, so an index that no
        // longer agrees with the marks would show, also in its number of entries.
        for (Integer i = 0; i < s.doc->SectionIndex.Count(); ++i) breaks.push_back(s.doc->SectionIndex[i]->Format.BreakKind);
        EXPECT_EQ(breaks, c.Breaks);
        const TDocSnapshot after(*s.doc);
        s.doc->Undo(true);
        EXPECT_TRUE(TDocSnapshot(*s.doc) == before) << "undo gives back the document";
        s.doc->Redo();
        EXPECT_TRUE(TDocSnapshot(*s.doc) == after) << "redo repeats the command";
    }
}

// The menus tick the section break kind of the caret's paragraph and the
// alignment the selected cells share.
TEST(PageCommands, MenusTickTheCaretsSectionBreakAndTheCellsAlignment) {
    TCommandManager& m = GetCommandManager();
    // The helper loads a fresh menu, updates it for the present selection and returns the ids in
    // the range that are ticked. An empty list means nothing is ticked.
    const auto checked = [&m](const char* resource, Integer first, Integer last) {
        TPopupMenu menu;
        LoadMenuFromResource(menu, resource);
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        std::vector<Integer> ids;
        for (Integer id = first; id <= last; ++id) {
            const TMenuItem* item = FindMenuItemByTag(menu, id);
            EXPECT_NE(item, nullptr) << id;
            // A missing item is reported by the expectation above but does not stop the loop, so
            // the pointer is tested again before use.
            if (item && item->Checked) ids.push_back(id);
        }
        return ids;
    };
    {
        TSectionDoc s({"one|2", "two|0", "three"});
        TCommandTargetScope target(s.doc.get());
        // The kind 2 after "one" ticks 15652 and the 0 after "two" ticks 15650. The last paragraph
        // has no break after it, so nothing is ticked there.
        for (const auto& [par, ticked] : std::vector<std::pair<Integer, std::vector<Integer>>>{
                 {0, {15652}}, {1, {15650}}, {2, {}}}) {
            SCOPED_TRACE(par);
            s.doc->SetCaretAt(par, 0, -1, 0);
            s.doc->SelectionChanged();
            EXPECT_EQ(checked("TXTFMT", 15650, 15653), ticked);
        }
    }
    // The section document and its scope have ended with the block above, so the table is the
    // target from here on.
    TTableDoc d;
    TCommandTargetScope target(d.doc.get());
    struct TCase {
        const char* Name;
        Integer Align;  // the cell alignment command given to cells (0: none)
        bool BothRows;  // the command and the selection take both rows
        std::vector<Integer> Ticked;
    } cases[] = {
        {"untouched cells are top left", 0, false, {16120}},
        {"bottom right", 16128, false, {16128}},
        {"centred in both rows", 16124, true, {16124}},
    };
    // The cases share one table and are not undone, so their order matters. The untouched case
    // must come first, and the later ones use different cells: (0, 1) for bottom right, the first
    // column for centred.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.BothRows) d.Select(d.CellPar(0, 0), 0, d.CellPar(1, 0), 1);
        else d.Caret(d.CellPar(0, 1), 0);
        if (c.Align != 0) m.Execute(c.Align);
        EXPECT_EQ(checked("TABLE", 16120, 16128), c.Ticked);
    }
    // Rows aligned apart show no alignment.
    d.Caret(d.CellPar(1, 0), 0);
    m.Execute(16120);
    d.Select(d.CellPar(0, 0), 0, d.CellPar(1, 0), 1);
    EXPECT_EQ(checked("TABLE", 16120, 16128), std::vector<Integer>{});
}

TEST(PageCommands, PageNumberingWithTheDialogsDefaultChangesNothing) {
    TSectionDoc s({"one|1", "two"});
    TCommandTargetScope target(s.doc.get());
    s.doc->SetCaretAt(1, 0, -1, 0);
    // The snapshot is taken after the caret has been placed, so that whatever differs afterwards
    // comes from the command.
    const TDocSnapshot before(*s.doc);
    QueueModalAnswer(1);  // the Page Numbering Format dialog, OK as it opens
    GetCommandManager().Execute(15700);
    EXPECT_TRUE(TDocSnapshot(*s.doc) == before);
}

}  // namespace
