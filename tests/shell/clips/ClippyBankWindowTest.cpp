// The Rizuda Zida's window (command 6400): shown, it is the document the
// commands act on (a paste goes into the bank, and undoes there) without
// becoming one of the open documents; closing its window hides it and
// leaves its text; shown again, the text is still there. Emptied while
// shown, it stays shown and the emptying undoes; what was appended while
// it was hidden undoes once it is shown. While shown it has a
// button of its own on the document bar.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "commands/toolbars/ToolbarSettings.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

constexpr Integer cmShowClippyBank = 6400;
constexpr Integer cmPaste = 3360;
constexpr Integer cmEmptyClippyBank = 3460;
constexpr Integer cmAppendToClippyBank = 3440;

class ClippyBankWindowTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        GetDocDispatcher().InstallTemplates();
        Open(qrv::test::MixedRtf);
    }
    void TearDown() override {
        ShowClippyBankWindow(false);
        DocWindowFixture::TearDown();
    }
    static std::string Text(const TDoc& doc) {
        std::string out;
        for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
            const TPar* p = doc.Par(i);
            out.append(reinterpret_cast<const char*>(p->Codes.Data()), static_cast<size_t>(p->Codes.Size()));
        }
        return out;
    }
};

TEST_F(ClippyBankWindowTest, ShownItTakesThePasteAndClosedItKeepsItsText) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TCommandManager& commands = GetCommandManager();
    const Integer docs = dispatcher.Docs.Count();
    const std::string before = Text(*doc_);
    EXPECT_NE(commands.GetCheckState(cmShowClippyBank), 0);

    commands.Execute(cmShowClippyBank);
    Pump();
    TDoc& bank = GetClipboardManager().GetClippyBank().ClipDoc();
    ASSERT_NE(bank.Window, nullptr);
    EXPECT_TRUE(bank.Window->Visible());
    EXPECT_EQ(dispatcher.ActiveDoc, &bank);
    EXPECT_EQ(dispatcher.Docs.Count(), docs);
    EXPECT_EQ(commands.GetCheckState(cmShowClippyBank), 0);

    // What the user pastes now goes into the bank, and undoes there.
    WriteSystemClipboard({{MimeText, "collected words"}});
    commands.Execute(cmPaste);
    Pump();
    EXPECT_NE(Text(bank).find("collected words"), std::string::npos);
    EXPECT_EQ(Text(*doc_), before);
    EXPECT_TRUE(bank.CanUndo());
    bank.Undo(true);
    EXPECT_EQ(Text(bank).find("collected words"), std::string::npos);
    commands.Execute(cmPaste);
    Pump();

    // Closing the window hides it: the document comes back in front, the
    // bank keeps its text, and no open document was added or closed.
    ASSERT_TRUE(bank.Window->Close());
    Pump();
    EXPECT_EQ(bank.Window, nullptr);
    EXPECT_EQ(dispatcher.ActiveDoc, doc_);
    EXPECT_EQ(dispatcher.Docs.Count(), docs);
    EXPECT_NE(Text(GetClipboardManager().GetClippyBank().ClipDoc()).find("collected words"), std::string::npos);
    EXPECT_NE(commands.GetCheckState(cmShowClippyBank), 0);

    commands.Execute(cmShowClippyBank);
    Pump();
    ASSERT_NE(bank.Window, nullptr);
    EXPECT_NE(Text(bank).find("collected words"), std::string::npos);
    commands.Execute(cmShowClippyBank);
    Pump();
    EXPECT_EQ(bank.Window, nullptr);
    EXPECT_EQ(dispatcher.ActiveDoc, doc_);
}

// Emptying the shown bank is one step on the same document: the window
// stays in front, and undo gives the text back.
TEST_F(ClippyBankWindowTest, EmptiedWhileShownItStaysAndTheEmptyingUndoes) {
    TCommandManager& commands = GetCommandManager();
    commands.Execute(cmShowClippyBank);
    Pump();
    TDoc& bank = GetClipboardManager().GetClippyBank().ClipDoc();
    WriteSystemClipboard({{MimeText, "collected words"}});
    commands.Execute(cmPaste);
    Pump();
    ASSERT_NE(Text(bank).find("collected words"), std::string::npos);
    const Integer steps = bank.UndoIndex;

    commands.Execute(cmEmptyClippyBank);
    Pump();
    EXPECT_EQ(&GetClipboardManager().GetClippyBank().ClipDoc(), &bank);
    ASSERT_NE(bank.Window, nullptr);
    EXPECT_TRUE(bank.Window->Visible());
    EXPECT_EQ(GetDocDispatcher().ActiveDoc, &bank);
    EXPECT_TRUE(GetClipboardManager().GetClippyBank().IsEmpty());
    ASSERT_EQ(bank.UndoIndex, steps + 1);
    EXPECT_EQ(bank.UndoHistory[bank.UndoIndex]->Kind, 20);

    bank.Undo(true);
    EXPECT_NE(Text(bank).find("collected words"), std::string::npos);
}

// What is appended while the bank has no window is kept in its history:
// shown afterwards, undo takes the appended text out again, one append at
// a time, each with the paragraph it started.
TEST_F(ClippyBankWindowTest, AppendedWhileHiddenItUndoesOnceShown) {
    TCommandManager& commands = GetCommandManager();
    TDoc& bank = GetClipboardManager().GetClippyBank().ClipDoc();
    ASSERT_EQ(bank.Window, nullptr);
    const Integer steps = bank.UndoIndex;
    const std::string before = Text(bank);
    const std::string words = Text(*doc_).substr(0, 5);
    doc_->Select(0, 0, 0, 5, 0);
    commands.Execute(cmAppendToClippyBank);
    Pump();
    const std::string appended = Text(bank);
    ASSERT_NE(appended.find(words), std::string::npos);
    doc_->Select(0, 0, 0, 3, 0);
    commands.Execute(cmAppendToClippyBank);
    Pump();
    ASSERT_NE(Text(bank), appended);

    commands.Execute(cmShowClippyBank);
    Pump();
    ASSERT_NE(bank.Window, nullptr);
    ASSERT_TRUE(bank.CanUndo());
    bank.Undo(true);
    EXPECT_EQ(Text(bank), appended) << "the second append undone";
    ASSERT_TRUE(bank.CanUndo());
    bank.Undo(true);
    EXPECT_EQ(Text(bank), before) << "and the first";
    EXPECT_EQ(bank.UndoIndex, steps) << "each append with the paragraph it started is one step";
}

TEST_F(ClippyBankWindowTest, ShownItHasADocumentBarButtonOfItsOwn) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDocBar bar;
    bar.RebuildButtons();
    const size_t docs = bar.Buttons().size();
    ASSERT_EQ(bar.FindButton(&GetClipboardManager().GetClippyBank().ClipDoc()), -1);

    GetCommandManager().Execute(cmShowClippyBank);
    Pump();
    TDoc& bank = GetClipboardManager().GetClippyBank().ClipDoc();
    bar.Refresh();
    ASSERT_EQ(bar.Buttons().size(), docs + 1);
    const Integer index = bar.FindButton(&bank);
    ASSERT_EQ(index, static_cast<Integer>(docs));
    EXPECT_EQ(bar.Buttons().back().FullCaption, "Rizuda Zida");
    EXPECT_EQ(bar.ActiveIndex, index);
    // A click brings it to the front; a Ctrl click never makes it one of
    // the selected documents.
    bar.ClickButton(0, false, false);
    EXPECT_EQ(dispatcher.ActiveDoc, doc_);
    bar.ClickButton(index, false, true);
    EXPECT_EQ(dispatcher.ActiveDoc, &bank);
    EXPECT_LT(dispatcher.SelectedDocuments.IndexOf(&bank), 0);
    dispatcher.SelectedDocuments.Clear();

    // Hidden, the button goes.
    GetCommandManager().Execute(cmShowClippyBank);
    Pump();
    bar.Refresh();
    EXPECT_EQ(bar.Buttons().size(), docs);
    EXPECT_EQ(bar.FindButton(&bank), -1);
}

// The Rizuda Zida's button shows its toolbar picture where a document's
// button shows the file's icon: on the bar's own row as large as fits, in
// the toolbar band as large as the toolbars' pictures, and loaded again
// when the toolbars' buttons change size.
TEST_F(ClippyBankWindowTest, ItsDocumentBarButtonShowsItsToolbarPictureAtTheToolbarsSize) {
    GetCommandManager().Execute(cmShowClippyBank);
    Pump();
    TDoc& bank = GetClipboardManager().GetClippyBank().ClipDoc();
    GetDocDispatcher().Activate(doc_);
    const TViewOptions view = Options.View;
    Options.View.DocBar = true;
    Options.View.DocBarAlign = TDocBar::dpTop;
    Options.View.DocBarRows = 1;
    Options.View.Flags = 0;
    TWinControl host;
    host.SetBounds(0, 0, 2000, 300);
    // Made before the bar, gone after it: the band holds the bar when
    // docked in it.
    TCommandBarBand band;
    TDocBar bar;
    bar.SetParent(&host);
    host.HandleNeeded();
    PlaceDocBar(bar, RECT{0, 0, 2000, 300});
    bar.RebuildButtons();
    // The picture, laid on the button's face (taken beside it, inside the
    // frame), at `size` pixels in the middle of the button's height.
    const auto expectPicture = [&](int size) {
        if (!bar.Embedded()) PlaceDocBar(bar, RECT{0, 0, 2000, 300});
        bar.Refresh();
        const Integer index = bar.FindButton(&bank);
        ASSERT_GE(index, 0);
        const RECT r = bar.Buttons()[static_cast<std::size_t>(index)].Rect;
        UpdateWindow(bar.Handle());
        const std::string shot = qrv::test::SandboxFile("bar.png");
        ASSERT_TRUE(DumpWindowToPng(bar.Handle(), shot));
        const std::string bytes = qrv::test::ReadWholeFile(shot);
        TBitmap screen;
        ASSERT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), screen));
        ASSERT_GE(screen.Width(), r.right);
        ASSERT_GE(screen.Height(), r.bottom);
        TBitmap picture;
        ASSERT_TRUE(GetToolbarImage(1000000022, size, picture));
        const auto at = [&](int x, int y) {
            const auto* row = static_cast<const Byte*>(screen.ScanLine(y));
            return std::array<int, 3>{row[4 * x + 2], row[4 * x + 1], row[4 * x]};
        };
        const std::array<int, 3> face = at(r.left + 2, r.top + 2);
        const int inset = (static_cast<int>(r.bottom - r.top) - size) / 2;
        int wrong = 0, dark = 0;
        for (int y = 0; y < size; ++y) {
            const auto* row = static_cast<const std::uint32_t*>(picture.ScanLine(y));
            for (int x = 0; x < size; ++x) {
                const std::array<int, 3> shown = at(r.left + inset + x, r.top + inset + y);
                for (int c = 0; c < 3; ++c) {
                    const int expected = static_cast<int>(row[x] >> (16 - 8 * c) & 0xFF) * face[c] / 255;
                    if (std::abs(shown[c] - expected) > 2) ++wrong;
                }
                if (shown[0] < 128) ++dark;
            }
        }
        EXPECT_EQ(wrong, 0) << "the picture at " << size << " pixels";
        EXPECT_GT(dark, size) << "the picture's lines show";
    };
    {
        SCOPED_TRACE("its own row");
        expectPicture(ToolbarImageSizeAtMost(TDocBar::RowHeight - 4));
    }

    // In the band, the toolbars' picture size, whichever it is.
    band.SetParent(&host);
    band.SetBounds(0, 0, 2000, 60);
    band.SetDocBar(&bar);
    Options.View.DocBarAlign = TDocBar::dpEmbedded;
    TToolbarSettings& settings = GetToolbarManager().Settings(0);
    const TToolbarSettings saved = settings;
    for (const Byte size : {Byte(2), Byte(0)}) {
        SCOPED_TRACE(size == 2 ? "large toolbar buttons" : "small toolbar buttons");
        settings.ButtonSize = size;
        LoadToolbarImages(settings);
        band.Refresh(GetDocDispatcher().ActiveDoc);
        band.RebuildBars();
        ASSERT_TRUE(bar.Embedded());
        expectPicture(ToolbarMetrics().ImageSize);
    }
    band.SetDocBar(nullptr);
    settings = saved;
    LoadToolbarImages(settings);
    Options.View = view;
}

}  // namespace
