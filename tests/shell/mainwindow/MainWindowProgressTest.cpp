// The main window's services for long work: the hourglass every progress
// shows, taken away by the idle work once the work is over, and a progress
// kept while a nested piece of work shows its own.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/MessagePump.h"
#include "tests/common/Sandbox.h"

namespace {

// A shown main window with one document, the pointer over its text.
struct TLongWorkFixture : ::testing::Test {
    void SetUp() override {
        if (App == nullptr) app_ = std::make_unique<TApp>();
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        SetMainForm(&main);
        main.SetBounds(0, 0, 900, 700);
        main.Show();
        main.ArrangeControls();
        d.WindowClient = main.Client();
        const std::string path = qrv::test::SandboxFile("long work.txt");
        std::ofstream(path, std::ios::binary) << "Some text to point at";
        ASSERT_TRUE(d.OpenDocument(path, fiDetect, 0));
        doc = d.ActiveDoc;
        ASSERT_NE(doc->Window, nullptr);
        qrv::test::PumpMessages();
    }
    void TearDown() override {
        d.CloseAll();
        d.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
    }
    TDocDispatcher& d = GetDocDispatcher();
    TMainForm main;
    TDoc* doc = nullptr;

private:
    std::unique_ptr<TApp> app_;
};

// While the status bar shows progress the hourglass shows; after it, the
// next idle pass moves the mouse again over the window under it and the
// window's own cursor comes back. (No hourglass showed.)
TEST_F(TLongWorkFixture, EveryProgressShowsTheHourglassUntilTheIdleWorkAfterIt) {
    const RECT& text = doc->Window->TextRect;
    const POINT over = doc->Window->ClientToScreen(POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2});
    SetCursorPos(over.x, over.y);
    qrv::test::PumpMessages();
    ASSERT_EQ(WindowFromPoint(over), doc->Window->Handle()) << "the pointer is not over the document";
    const HCURSOR hourglass = App->GetCursorHandle(6);

    main.BeginProgress(10, "Working");
    EXPECT_EQ(GetCursor(), hourglass);
    // The work goes on: the hourglass stays.
    main.Idle();
    EXPECT_EQ(GetCursor(), hourglass);
    main.EndProgress(true);
    main.Idle();
    EXPECT_NE(GetCursor(), hourglass);
}

// A nested piece of work that shows its own progress gives the one it
// interrupted back, at the position it had.
TEST_F(TLongWorkFixture, AProgressKeptAroundNestedWorkComesBackWhereItWas) {
    main.BeginProgress(200, "Loading document");
    main.SetProgressPosition(80);
    {
        const TProgressSuspension kept;
        main.BeginProgress(5, "Loading template");
        main.SetProgressPosition(5);
        main.EndProgress(true);
        EXPECT_FALSE(main.ProgressActive);
    }
    EXPECT_TRUE(main.ProgressActive);
    EXPECT_EQ(main.ProgressMax, 200);
    EXPECT_EQ(main.ProgressPosition, 80);
    EXPECT_EQ(main.ProgressMessage, "Loading document");
    main.EndProgress(true);

    // Kept while nothing showed, nothing comes back.
    {
        const TProgressSuspension kept;
        main.BeginProgress(5, "Alone");
        main.EndProgress(true);
    }
    EXPECT_FALSE(main.ProgressActive);
}

}  // namespace
