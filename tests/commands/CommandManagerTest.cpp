// The command manager: which ids run, the target-document stack (also when
// a handler throws), the edit messages, and the value commands for zoom
// and styles by name.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/AutoList.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/CommandForm.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/Sandbox.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/document/model/FormattingTestSupport.h"

using namespace qrv::test;

namespace {

// A command id the documents take without side effects here.
constexpr Integer cmSomeEdit = 3003;

// Most rows come in pairs on either side of a limit: 99 and 100, 17999 and 18000, 89999 and 90000,
// 92999 and 93000. The activity count is separate from running: it grows by one for a refused id
// too, even a negative one.
TEST(CommandManager, OnlyIdsOfTheCommandRangesRunAndEveryIdRecordsActivity) {
    TFormattedDoc d({{T("ab")}});
    TCommandLog log(&d.doc);
    struct TCase {
        Integer Id;
        bool Runs;
    } cases[] = {{-5, false},    {0, false},       {99, false},     {100, true},     {2999, true},
                 {3000, true},   {17999, true},    {18000, false},  {89999, false},  {90000, true},
                 {92999, true},  {93000, false},   {100000, true},  {103000, false}, {150100, false},
                 {151200, false}, {200000, false}, {217999, false}, {1 << 30, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // Emptied for each row, so the size below counts this id's runs alone.
        log.Runs.clear();
        const Cardinal before = GetCommandManager().ActivityCount;
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(log.Runs.size(), c.Runs ? 1u : 0u);
        EXPECT_EQ(GetCommandManager().ActivityCount, before + 1);
    }
}

TEST(CommandManager, NothingRunsWithoutADocumentOrWhileToolbarsAreCustomised) {
    TFormattedDoc d({{T("ab")}});
    // The log's argument becomes the active document, so null here means that there is none to
    // take the command.
    TCommandLog log(nullptr);
    GetCommandManager().Execute(cmSomeEdit);
    EXPECT_TRUE(log.Runs.empty());
    // With a document in place, the customising flag set next is the one thing left that holds the
    // commands back.
    GetDocDispatcher().ActiveDoc = &d.doc;
    GetCommandManager().CustomizingToolbars = true;
    GetCommandManager().Execute(cmSomeEdit);
    // 200 differs from the 100 that the document starts with, so a zoom that slipped through would
    // show in the last check.
    const TZoomCommandData zoom{200, 0};
    GetCommandManager().ExecuteWithData(cmSetZoom, &zoom);
    EXPECT_TRUE(log.Runs.empty());
    EXPECT_EQ(d.doc.ZoomPercent, 100);
}

// The braces set how long each pushed target lasts. The same command is run three times, innermost
// first, so the log must read third, other, active; once the pushed targets are gone, the active
// document takes commands again.
TEST(CommandManager, PushedTargetTakesCommandsAndPopRestoresThePreviousTarget) {
    TFormattedDoc active({{T("a")}});
    TFormattedDoc other({{T("b")}});
    TFormattedDoc third({{T("c")}});
    TCommandLog log(&active.doc);
    {
        TCommandTargetScope outer(&other.doc);
        EXPECT_EQ(GetCommandTargetDoc(), &other.doc);
        {
            TCommandTargetScope inner(&third.doc);
            GetCommandManager().Execute(cmSomeEdit);
        }
        GetCommandManager().Execute(cmSomeEdit);
    }
    GetCommandManager().Execute(cmSomeEdit);
    // Fatal, because the lines after it index the log. In an entry, first is the document that
    // took the command and second is the id.
    ASSERT_EQ(log.Runs.size(), 3u);
    EXPECT_EQ(log.Runs[0].first, &third.doc);
    EXPECT_EQ(log.Runs[1].first, &other.doc);
    EXPECT_EQ(log.Runs[2].first, &active.doc);
}

TEST(CommandManager, AThrowingHandlerLeavesTheActiveDocumentAsTarget) {
    TFormattedDoc active({{T("a")}});
    TFormattedDoc other({{T("b")}});
    TCommandLog log(&active.doc);
    // Throws only while the other document is the target, so the later run on the active document
    // goes through the same handler without failing.
    log.OnRun = [&](Integer) {
        if (GetCommandTargetDoc() == &other.doc) throw std::runtime_error("handler failed");
    };
    // The count is expected to stay as it was after the throw: it is stepped once a command has
    // returned, and an exception skips that step.
    const Cardinal before = GetCommandManager().ActivityCount;
    // The scope is created inside the statement, so unwinding pops its target before the checks
    // that follow.
    EXPECT_THROW(
        {
            TCommandTargetScope scope(&other.doc);
            GetCommandManager().Execute(cmSomeEdit);
        },
        std::runtime_error);
    EXPECT_EQ(GetCommandManager().ActivityCount, before);
    EXPECT_EQ(GetCommandTargetDoc(), &active.doc);
    GetCommandManager().Execute(cmSomeEdit);
    // Two entries, because the log records a run before it calls OnRun; the run that threw is the
    // first of them.
    ASSERT_EQ(log.Runs.size(), 2u);
    EXPECT_EQ(log.Runs[1].first, &active.doc);
}

TEST(CommandManager, EditMessagesRunTheirCommandsAndOthersPassUntouched) {
    TFormattedDoc d({{T("ab")}});
    TCommandLog log(&d.doc);
    // The selection and the clipboard text give the four commands something to work on.
    d.Select(0, 0, 0, 1);
    WriteSystemClipboard({{MimeText, "text"}});
    struct TCase {
        Cardinal Msg;
        Integer Command;
    } cases[] = {{WmCut, cmCut}, {WmCopy, cmCopy}, {WmPaste, cmPaste}, {WmClear, cmClear}};
    for (const TCase& c : cases) {
        log.Runs.clear();
        // The result starts at 0, so the 1 expected afterwards shows that the message was marked
        // as handled.
        TCommandMessage message{c.Msg, 0};
        EXPECT_TRUE(GetCommandManager().ExecuteClipboardMessage(message));
        EXPECT_EQ(message.Result, 1);
        ASSERT_EQ(log.Runs.size(), 1u);
        EXPECT_EQ(log.Runs[0].second, c.Command);
    }
    // Sent to the main window's base, they become the same commands; other
    // messages reach the form itself.
    TCommandForm form;
    log.Runs.clear();
    // Perform hands back the message's result, so 1 means that the form passed the message to the
    // manager.
    EXPECT_EQ(form.Perform(WmCopy, 0, 0), 1);
    ASSERT_EQ(log.Runs.size(), 1u);
    EXPECT_EQ(log.Runs[0].second, cmCopy);
    form.Perform(WM_SETTEXT, 0, 0);
    // Still the one entry from the copy: the text message ran no command.
    EXPECT_EQ(log.Runs.size(), 1u);
    // While toolbars are customised an edit message is still claimed, with true and a result of 1,
    // so it does not go on to other handling.
    GetCommandManager().CustomizingToolbars = true;
    TCommandMessage disabled{WmPaste, 0};
    EXPECT_TRUE(GetCommandManager().ExecuteClipboardMessage(disabled));
    EXPECT_EQ(disabled.Result, 1);
    // Starts with a result of 7, a value that the manager does not set itself, so an untouched
    // message can be told from one reset to 0 or 1.
    TCommandMessage other{0x0100, 7};
    log.Runs.clear();
    EXPECT_FALSE(GetCommandManager().ExecuteClipboardMessage(other));
    EXPECT_EQ(other.Result, 7);
    EXPECT_TRUE(log.Runs.empty());
}

TEST(CommandManager, OnlyAPopupMenuClickShowsThePopupBitToTheHandler) {
    TFormattedDoc d({{T("ab")}});
    TCommandLog log(&d.doc);
    std::vector<bool> seen;
    // The bit is read from inside the handler because it is set only for the length of the click;
    // after the calls it is gone, as the last check shows.
    log.OnRun = [&](Integer) { seen.push_back(GetCommandManager().State & TCommandManager::sbFromPopupMenu); };
    GetCommandManager().HandleClick(cmSomeEdit, true);
    GetCommandManager().HandleClick(cmSomeEdit, false);
    GetCommandManager().Execute(cmSomeEdit);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(GetCommandManager().State & TCommandManager::sbFromPopupMenu);
}

// Values outside the range move to the nearer limit, 5 to 10 and 900 to 500, and the limits
// themselves pass unchanged. The rows share one document, so the last one starts from 150: a zero
// that was ignored would leave 150 instead of 10.
TEST(ValueCommands, ZoomIsClampedToTenToFiveHundredPercent) {
    TFormattedDoc d({{T("ab")}});
    TCommandLog log(&d.doc);
    struct TCase {
        Word Percent;
        Integer Expected;
    } cases[] = {{5, 10}, {900, 500}, {10, 10}, {500, 500}, {150, 150}, {0, 10}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Percent);
        const TZoomCommandData data{c.Percent, 0};
        GetCommandManager().ExecuteWithData(cmSetZoom, &data);
        EXPECT_EQ(d.doc.ZoomPercent, c.Expected);
        EXPECT_EQ(d.doc.ZoomMode, 0);
    }
}

TEST(ValueCommands, ZoomStepStopsAtTheLimits) {
    TFormattedDoc d({{T("ab")}});
    TCommandLog log(&d.doc);
    const TZoomCommandData top{500, 0};
    GetCommandManager().ExecuteWithData(cmSetZoom, &top);
    // The step is added to the current percentage: 500 + 25 is cut back to 500. The step out then
    // shows that the cut value was really stored, since 500 - 100 is 400, where an unclamped 525
    // would give 425.
    const TZoomStepCommandData in{true, POINT{0, 0}, 25};
    GetCommandManager().ExecuteWithData(cmZoomStep, &in);
    EXPECT_EQ(d.doc.ZoomPercent, 500);
    const TZoomStepCommandData out{false, POINT{0, 0}, 100};
    GetCommandManager().ExecuteWithData(cmZoomStep, &out);
    EXPECT_EQ(d.doc.ZoomPercent, 400);
}

// The document's list takes over the style, so callers get its index, not a pointer. Add appends,
// which makes the index Count() - 1; paragraphs name their style by this number in
// Format[psStyle].
Integer AddStyle(TDoc& doc, const char* name) {
    auto style = std::make_unique<TStyle>(doc.Styles.get());
    style->StoredName = name;
    style->DisplayName = name;
    doc.Styles->Add(std::move(style));
    return doc.Styles->Count() - 1;
}

struct TStyleDoc {
    // Must stay above the log, which is initialised with this document's address. Members are
    // destroyed in reverse order, so the log also goes first.
    TFormattedDoc d{{{T("ab")}, {T("cd")}}};
    TCommandLog log{&d.doc};
    Integer normal;
    Integer quote;

    TStyleDoc() {
        // Puts every optional message into the same state, so a test does not depend on what an
        // earlier one answered.
        for (int i = 0; i < OptionalMessageCount; ++i) SetOptionalMessageAnswer(i, 0);
        normal = AddStyle(d.doc, "Normal");
        quote = AddStyle(d.doc, "Block Quote");
        // Selects the first paragraph only; the second is there to show that text outside the
        // selection is left alone.
        d.Select(0, 0, 0, 2);
    }
    // Drops answers that were queued but not used, which would otherwise reply to a dialog in a
    // later test.
    ~TStyleDoc() { ClearModalAnswers(); }
    // What the pointer must refer to depends on the command: a name here, a TZoomCommandData for
    // cmSetZoom, an Integer for cmFontSizeValue.
    void Run(const AnsiString& name) { GetCommandManager().ExecuteWithData(cmStyleByName, &name); }
    Integer StyleOf(Integer par) { return d.doc.Par(par)->Format[psStyle]; }
};

TEST(ValueCommands, AStyleNamedInAnotherCaseIsApplied) {
    TStyleDoc s;
    const Integer count = s.d.doc.Styles->Count();
    s.Run("block QUOTE");
    EXPECT_EQ(s.StyleOf(0), s.quote);
    EXPECT_EQ(s.StyleOf(1), 0);
    EXPECT_EQ(s.d.doc.Styles->Count(), count);
    EXPECT_FALSE(HasModalAnswer());
}

TEST(ValueCommands, ANewStyleNameAsksOnceAndAddsOneStyleOnYes) {
    TStyleDoc s;
    const Integer count = s.d.doc.Styles->Count();
    QueueModalAnswer(6);
    s.Run("Aside");
    // The queued answer is used up, so the question was asked.
    EXPECT_FALSE(HasModalAnswer());
    ASSERT_EQ(s.d.doc.Styles->Count(), count + 1);
    // The old count is the index of the style just appended. The same number is expected as its
    // NextStyle, so the new style is followed by itself.
    const TStyle* added = s.d.doc.Styles->Get(count);
    EXPECT_EQ(added->DisplayName, "Aside");
    EXPECT_EQ(added->NextStyle, count);
    EXPECT_EQ(s.StyleOf(0), count);
}

// A new style made from a paragraph of a list takes the list along; when
// paragraphs outside the selection share it, a copy of it, so that they
// keep theirs as it is.
TEST(ValueCommands, ANewStyleFromAListSharedOutsideTheSelectionGetsACopyOfIt) {
    struct TCase {
        const char* Name;
        bool SecondInList;
        bool Copied;
    } cases[] = {
        {"the next paragraph in the same list", true, true},
        {"the whole list selected", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStyleDoc s;
        TDoc& doc = s.d.doc;
        auto made = std::make_unique<TAutoList>();
        // Built from a count and a character, because a zero character at the start of a plain
        // literal would end the text there.
        made->Levels[0].LevelText = WideString(1, WideChar(0)) + u".";
        TAutoList* list = AddList(doc, std::move(made));
        // Paragraphs and styles refer to a list by its handle, not by a pointer; the checks below
        // compare these numbers.
        const Integer handle = static_cast<Integer>(list->Handle());
        // The first row puts both paragraphs into the list, the second only the selected one, so
        // that nothing outside the selection shares it.
        for (Integer par = 0; par < (c.SecondInList ? 2 : 1); ++par) {
            doc.Par(par)->Format[psList] = handle;
            doc.Par(par)->Format[psListLevel] = 0;
        }
        s.d.Select(0, 0, 0, 2);
        // Counted after the test's own list was added, so a difference later can only come from
        // the command.
        const Integer lists = doc.Lists.Count();
        QueueModalAnswer(6);
        s.Run("Listed");
        ASSERT_FALSE(HasModalAnswer());
        const TStyle* added = doc.Styles->Get(doc.Styles->Count() - 1);
        ASSERT_EQ(added->DisplayName, "Listed");
        EXPECT_EQ(doc.Lists.Count(), lists + (c.Copied ? 1 : 0));
        const Integer styleList = added->ParFormat[psList];
        // Without outside users the style takes the very same list, and the checks on a copy do
        // not apply.
        if (!c.Copied) {
            EXPECT_EQ(styleList, handle);
            continue;
        }
        // The style's handle is looked up in the document's objects, which proves that it names a
        // real list there and not just a different number.
        const TAutoList* copy = doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(styleList));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(styleList, handle);
        EXPECT_TRUE(copy->SameAs(*list, 0)) << "the copy is of the shared list";
        EXPECT_EQ(doc.Par(0)->Format[psList], styleList) << "the selected paragraph takes the style's list";
        EXPECT_EQ(doc.Par(1)->Format[psList], handle) << "the paragraph outside keeps the shared list";
    }
}

TEST(ValueCommands, ANewStyleNameAnsweredNoChangesNothing) {
    TStyleDoc s;
    // The list's address is kept as well as its count, so a list replaced by an equal one would be
    // noticed.
    const TStyleList* list = s.d.doc.Styles.get();
    const Integer count = list->Count();
    QueueModalAnswer(7);
    s.Run("Aside");
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(s.d.doc.Styles.get(), list);
    EXPECT_EQ(list->Count(), count);
    EXPECT_EQ(s.StyleOf(0), 0);
}

TEST(ValueCommands, ABlankStyleNameIsReportedAndChangesNothing) {
    TStyleDoc s;
    // The answer is for the report on the blank name; finding it used up shows that the report
    // appeared.
    QueueModalAnswer(1);
    s.Run("");
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(s.StyleOf(0), 0);
}

// With the Format Brush on, a style named in the style box goes onto the
// brush (the text keeps its style) and the brush carries nothing else; a
// new name still asks and joins the list; a blank name empties the brush.
TEST(ValueCommands, WithTheFormatBrushOnAStyleNameLoadsTheBrush) {
    struct TCase {
        const char* Name;
        const char* Typed;
        Word Answer;  // 0: no question
        const char* BrushName;
        Integer AddedStyles;
    } cases[] = {
        {"an existing style in another case", "block quote", 0, "Block Quote", 0},
        {"a new style answered Yes", "Aside", 6, "Aside", 1},
        {"a blank name", "", 0, "", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStyleDoc s;
        TCommandManager& manager = GetCommandManager();
        manager.MouseMode = mmFormatBrush;
        // The brush is loaded with a character and a paragraph format first, so the checks below
        // can see that taking a style, or a blank name, clears both.
        manager.FormatBrush.CharFormat[csBold] = 1;
        manager.FormatBrush.ParFormat[psAlignment] = 2;
        const Integer count = s.d.doc.Styles->Count();
        // Queued only for the row that expects a question, since an answer left over would fail
        // the next check.
        if (c.Answer != 0) QueueModalAnswer(c.Answer);
        s.Run(c.Typed);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(manager.FormatBrush.StyleName, c.BrushName);
        EXPECT_EQ(manager.FormatBrush.CharFormat, UndefinedCharFormat);
        EXPECT_EQ(manager.FormatBrush.ParFormat, UndefinedParFormat);
        EXPECT_EQ(s.d.doc.Styles->Count(), count + c.AddedStyles);
        EXPECT_EQ(s.StyleOf(0), 0) << "the text keeps its style until the brush is laid on";
        // Mode and brush belong to the shared manager, so both are reset on each turn. The checks
        // above are not fatal, so a failed one still gets here.
        manager.MouseMode = mmEditing;
        manager.FormatBrush = TFormatBrush{};
    }
}

// A style on the brush stays only while the brush carries no formats of
// its own: a size set in brush mode drops the name.
TEST(ValueCommands, AFormatSetOnTheBrushDropsTheStyleItCarried) {
    TStyleDoc s;
    TCommandManager& manager = GetCommandManager();
    manager.MouseMode = mmFormatBrush;
    s.Run("Block Quote");
    // Fatal, because the name's absence at the end means nothing unless the brush carried it
    // first.
    ASSERT_EQ(manager.FormatBrush.StyleName, "Block Quote");
    const Integer size = 28;
    manager.ExecuteWithData(cmFontSizeValue, &size);
    EXPECT_EQ(manager.FormatBrush.CharFormat[csSize], 28);
    EXPECT_EQ(manager.FormatBrush.StyleName, "");
    manager.MouseMode = mmEditing;
    manager.FormatBrush = TFormatBrush{};
}

// A bullet picture comes from the main window's picture dialog, which is
// left as it was: its proposed file, its multiple selection and the
// current folder.
TEST(CommandManager, ABulletPictureComesFromThePictureDialogLeftAsItWas) {
    // Called for its effect, its result being dropped: the hook is expected to be installed once
    // the manager exists.
    GetCommandManager();
    ASSERT_TRUE(OpenBulletPictureHook);
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    const AnsiString savedName = dialog.FileName;
    const bool savedSeveral = dialog.AllowMultiSelect;
    // The name and the multiple selection are given known values that differ from what one picked
    // picture would leave behind, so a missing restore shows up.
    dialog.FileName = SandboxFile("kept.png");
    dialog.AllowMultiSelect = true;
    const AnsiString folder = GetCurrentFolder();
    // An empty answer stands for a cancelled dialog: the hook then returns false and leaves the
    // caller's file name as it was.
    const struct {
        const char* What;
        AnsiString Answer;
        bool Chosen;
        AnsiString File;
    } cases[] = {
        {"a file chosen", SandboxFile("star.png"), true, SandboxFile("star.png")},
        {"cancelled", "", false, "proposed.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QueueFileDialogAnswer(c.Answer);
        // Goes in as the proposed name and comes out as the chosen one, so it is set anew for each
        // row.
        AnsiString file = "proposed.png";
        EXPECT_EQ(OpenBulletPictureHook(file, SandboxFile("")), c.Chosen);
        EXPECT_EQ(file, c.File);
        EXPECT_EQ(dialog.FileName, SandboxFile("kept.png"));
        EXPECT_TRUE(dialog.AllowMultiSelect);
        EXPECT_EQ(GetCurrentFolder(), folder);
    }
    // The dialog is shared through GetMainDialogs, so the values found at the start are put back
    // for later tests.
    dialog.FileName = savedName;
    dialog.AllowMultiSelect = savedSeveral;
}

}  // namespace
