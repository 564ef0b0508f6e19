// A picture file copied in another program (the file manager's copy: a
// file list on the system clipboard) and pasted with Ctrl+V into the
// running program, on a virtual display driven through the X server
// (xdotool): the picture comes in fitted to the room where the caret
// stands, a narrow table cell, a column of a two-column section or a
// landscape page, as the saved file shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/PersonDriver.h"

using namespace qrv::test;

namespace {

// The other program: puts the file on the clipboard as a file list, writes
// a ".ready" file and keeps the clipboard until it is ended.
pid_t StartFileCopier(const std::string& file, const std::string& ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "copier";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QApplication::clipboard()->setMimeData(mime);
    std::ofstream(ready) << "copied";
    QTimer::singleShot(120000, [&] { app.quit(); });
    app.exec();
    _exit(0);
}

// A picture of 3,000 by 1,000 pixels at 96 dpi: 45,000 by 15,000 twips,
// wider than any page.
constexpr int PictureWidthTwips = 45000;

std::string WriteWidePicture() {
    QImage picture(3000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    const std::string path = SandboxFile("wide.png");
    picture.save(QString::fromStdString(path), "PNG");
    return path;
}

}  // namespace

// Letter pages with inch margins (text 9,360 twips wide): the first cell of
// a row of four 2,160-twip cells with 108-twip cell margins has 1,944
// twips inside; a column of two with 720 twips between them 4,320; a
// landscape page 12,960 by 9,360. The wide picture takes the whole width
// there, to the percent: 4, 9 and 28 percent.
TEST_F(TProgramFixture, APastedPictureFileIsFittedToTheCellColumnOrPageAtTheCaret) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string picture = WriteWidePicture();
    struct Case {
        const char* where;
        const char* body;
        Integer scale;
    };
    const Case cases[] = {
        {"a narrow table cell",
         "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 "
         "\\trowd\\trgaph108\\cellx2160\\cellx4320\\cellx6480\\cellx8640"
         "\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row\\pard after\\par",
         4},
        {"a column of two",
         "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 \\sectd\\cols2\\colsx720 "
         "\\pard first column\\par",
         9},
        {"a landscape page",
         "\\paperw15840\\paperh12240\\margl1440\\margr1440\\margt1440\\margb1440\\landscape "
         "\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240 \\pard across the page\\par",
         28},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string file = SandboxFile("room" + std::to_string(++n) + ".rtf");
        std::ofstream(file) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" << c.body << "}";
        const std::string ready = SandboxFile("copied" + std::to_string(n));
        const pid_t copier = StartFileCopier(picture, ready);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); })) << "the file was not copied";

        TPerson person;
        ASSERT_TRUE(person.Start(file, {.ClickInto = std::nullopt}));
        person.Keys("ctrl+Home");
        const QImage before = person.Settled(person.Main());
        person.Keys("ctrl+v");
        EXPECT_TRUE(WaitUntil([&] { return person.Screenshot(person.Main()) != before; })) << "nothing was pasted";
        person.Settled(person.Main());
        TDoc doc(true);
        ASSERT_TRUE(person.SavesQuitsAndReadsBack(doc));
        kill(copier, SIGTERM);
        WaitFor(copier, std::chrono::seconds(30));

        ASSERT_EQ(doc.Shapes.Count(), 1);
        const TShapeProps& props = *doc.Shapes[0]->Props;
        EXPECT_EQ(props.Width, PictureWidthTwips);
        EXPECT_EQ(props.ScaleX, c.scale);
        EXPECT_EQ(props.ScaleY, c.scale);
    }
}
