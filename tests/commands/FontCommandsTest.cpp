// The character commands beyond the toggles, run through the command
// manager as the Format menu, the bars and the hot keys run them: size,
// spacing and offset steps, scaling, resetting the character format, the
// highlight and font colour tools, copying and pasting the character
// format, and the commands whose dialogs answer with what they were opened
// on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/FntFormat.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

using TSlots = std::vector<Integer>;

// "abcd efgh" in a document with an undo history, the target of every
// command; a, b, c, d are selected after the preparation.
struct TFontDoc {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    TInternalOptions savedInternal = Options.Internal;

    TFontDoc() {
        SetStoryText(*doc, {"abcd efgh"});
        doc->SetFlag(sfSectionRangesStale, true);
    }
    ~TFontDoc() {
        Options.Internal = savedInternal;
        GetCommandManager().MouseMode = mmEditing;
        GetCommandManager().FormatBrush.CharFormat = UndefinedCharFormat;
        GetCommandManager().FormatBrushHoldsFormat = false;
    }
    void Select(Integer from, Integer to) { doc->Select(0, from, 0, to, slNoUIUpdate); }
    // The paragraph gets a style of plain 12-point text.
    void PlainStyle() {
        auto style = std::make_unique<TStyle>(doc->Styles.get());
        style->CharFormat = DefaultCharFormat;
        doc->Styles->Add(std::move(style));
        doc->Par(0)->Format[psStyle] = doc->Styles->Count() - 1;
    }
    void Format(Integer from, Integer to, int slot, Integer value) {
        TCharFormat f = UndefinedCharFormat;
        f[slot] = value;
        TDocRange r = Range(0, from, 0, to);
        doc->FormatFont(nullptr, &r, 0, f);
    }
    // One slot of each character of the paragraph but its mark.
    TSlots Slot(int slot) const {
        TSlots out;
        for (Integer i = 0; i + 1 < doc->Par(0)->Codes.Size(); ++i) {
            TCharFormat f;
            doc->GetCharFormatAtPos(0, i, f);
            out.push_back(f[slot]);
        }
        return out;
    }
};

constexpr Integer Yellow = 0x00FFFF;
constexpr Integer Red = 0x0000FF;

TEST(FontCommands, EachCommandChangesTheSelectionAndUndoesAsOneStep) {
    struct TCase {
        const char* Name;
        std::function<void(TFontDoc&)> Prepare;  // formats and options before "abcd" is selected
        Integer Id;
        int Slot;
        TSlots Expected;  // the slot of a, b, c, d afterwards; e keeps its value
        const char* History = nullptr;  // the name of the undo entry, when it matters
    };
    const auto none = [](TFontDoc&) {};
    const std::vector<TCase> cases = {
        {"grow font", none, cmGrowFont, csSize, {26, 26, 26, 26}},
        {"shrink font", none, cmShrinkFont, csSize, {22, 22, 22, 22}},
        {"grow to the next standard size", none, cmGrowFontPredefined, csSize, {28, 28, 28, 28}},
        {"shrink to the next standard size", [](TFontDoc& d) { d.Format(0, 4, csSize, 27); }, cmShrinkFontPredefined,
         csSize, {24, 24, 24, 24}},
        {"each size of a mixed selection grows by its own step",
         [](TFontDoc& d) { d.Format(0, 2, csSize, 20); }, cmGrowFont, csSize, {22, 22, 26, 26}},
        {"proportional scaling by the last factor used, the dialog closed at once with OK",
         [](TFontDoc&) {
             Options.Internal.LastFntScaleFactor = 150;
             QueueModalAnswer(1);
         },
         cmScaleFont, csSize, {36, 36, 36, 36}},
        {"expand text", none, cmExpandText, csSpacing, {2, 2, 2, 2}},
        {"compress text", none, cmCompressText, csSpacing, {-2, -2, -2, -2}},
        {"offset up", none, cmOffsetUp, csOffset, {1, 1, 1, 1}},
        {"offset down", [](TFontDoc& d) { d.Format(0, 4, csOffset, 3); }, cmOffsetDown, csOffset, {2, 2, 2, 2}},
        {"reset font format takes the style's bold away",
         [](TFontDoc& d) {
             d.PlainStyle();
             d.Format(0, 6, csBold, 1);
         },
         cmResetFontFormat, csBold, {0, 0, 0, 0}},
        {"reset font format takes the style's size",
         [](TFontDoc& d) {
             d.PlainStyle();
             d.Format(1, 6, csSize, 40);
         },
         cmResetFontFormat, csSize, {24, 24, 24, 24}},
        {"highlight", [](TFontDoc&) { Options.Internal.HiliteCol = Yellow; }, cmHighlight, csHighlight,
         {Yellow, Yellow, Yellow, Yellow}, "highlight"},
        {"highlight on text highlighted in that colour removes it",
         [](TFontDoc& d) {
             Options.Internal.HiliteCol = Yellow;
             d.Format(0, 4, csHighlight, Yellow);
         },
         cmHighlight, csHighlight, {AutoColor, AutoColor, AutoColor, AutoColor}, "highlight"},
        {"highlight on text partly highlighted in that colour highlights all of it",
         [](TFontDoc& d) {
             Options.Internal.HiliteCol = Yellow;
             d.Format(0, 2, csHighlight, Yellow);
         },
         cmHighlight, csHighlight, {Yellow, Yellow, Yellow, Yellow}},
        {"font colour", [](TFontDoc&) { Options.Internal.FontCol = Red; }, cmFontColor, csColor,
         {Red, Red, Red, Red}, "font color"},
        {"font colour on text of that colour makes it automatic",
         [](TFontDoc& d) {
             Options.Internal.FontCol = Red;
             d.Format(0, 4, csColor, Red);
         },
         cmFontColor, csColor, {AutoColor, AutoColor, AutoColor, AutoColor}, "font color"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFontDoc d;
        c.Prepare(d);
        d.Select(0, 4);
        const TSlots untouched = d.Slot(c.Slot);
        const TFormatSnapshot before(*d.doc);
        const Integer entries = d.doc->UndoHistory.Count();
        GetCommandManager().Execute(c.Id);
        TSlots expected = c.Expected;
        expected.insert(expected.end(), untouched.begin() + 4, untouched.end());
        EXPECT_EQ(d.Slot(c.Slot), expected);
        ASSERT_EQ(d.doc->UndoHistory.Count(), entries + 1);
        if (c.History) {
            EXPECT_STREQ(OperationNames[d.doc->UndoHistory.Last()->Kind], c.History);
        }
        const TFormatSnapshot after(*d.doc);
        d.doc->Undo(true);
        EXPECT_TRUE(TFormatSnapshot(*d.doc) == before) << "undo does not restore the formats";
        d.doc->Redo();
        EXPECT_TRUE(TFormatSnapshot(*d.doc) == after) << "redo does not repeat the change";
    }
}

TEST(FontCommands, StepsWithOnlyTheCaretChangeWhatTypingUses) {
    const struct TCase {
        const char* Name;
        Integer Id;
        int Slot;
        Integer Expected;
    } cases[] = {
        {"grow font", cmGrowFont, csSize, 26},
        {"shrink font to the next standard size", cmShrinkFontPredefined, csSize, 22},
        {"expand text", cmExpandText, csSpacing, 2},
        {"offset down", cmOffsetDown, csOffset, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFontDoc d;
        d.Select(2, 2);
        const TSlots text = d.Slot(c.Slot);
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(d.doc->CommonCharFormat[c.Slot], c.Expected);
        EXPECT_EQ(d.Slot(c.Slot), text) << "the text keeps its format";
    }
}

// The highlighter leaves the text it marked unselected; the font colour
// keeps the selection.
TEST(FontCommands, OnlyTheHighlighterDropsTheSelection) {
    const struct TCase {
        Integer Id;
        bool Selected;
    } cases[] = {{cmHighlight, false}, {cmFontColor, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        TFontDoc d;
        Options.Internal.HiliteCol = Yellow;
        Options.Internal.FontCol = Red;
        d.Select(0, 4);
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(d.doc->HasSelection(), c.Selected);
    }
}

TEST(FontCommands, ACopiedCharacterFormatPastesOntoOtherText) {
    TFontDoc d;
    d.Format(0, 4, csBold, 1);
    d.Format(0, 4, csSize, 32);
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmPasteFontFormat)) << "nothing was copied yet";
    d.Select(1, 3);
    GetCommandManager().Execute(cmCopyFontFormat);
    EXPECT_TRUE(GetCommandManager().FormatBrushHoldsFormat);
    EXPECT_EQ(d.Slot(csBold), (TSlots{1, 1, 1, 1, 0, 0, 0, 0, 0})) << "copying changes nothing";

    d.doc->Select(0, 5, 0, 9, slNoUIUpdate);
    const Integer entries = d.doc->UndoHistory.Count();
    ASSERT_TRUE(GetCommandManager().IsEnabled(cmPasteFontFormat));
    GetCommandManager().Execute(cmPasteFontFormat);
    EXPECT_EQ(d.Slot(csBold), (TSlots{1, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(d.Slot(csSize), (TSlots{32, 32, 32, 32, 24, 32, 32, 32, 32}));
    EXPECT_EQ(d.doc->UndoHistory.Count(), entries + 1);
    d.doc->Undo(true);
    EXPECT_EQ(d.Slot(csBold), (TSlots{1, 1, 1, 1, 0, 0, 0, 0, 0}));
}

// The font dialog, the scaling dialog and the language pickers closed at
// once with OK, on what they were opened on: the text keeps its formats and
// no history entry is left.
TEST(FontCommands, DialogCommandsWithTheDialogsFirstAnswerChangeNothing) {
    const struct TCase {
        const char* Name;
        Integer Id;
        bool ShowsForm = false;  // a dialog form, closed at once with OK
    } cases[] = {
        {"font format with a mixed bold", cmFontFormat, true},
        {"language", cmLanguage, true},
        {"scaling by 100 percent", cmScaleFont, true},
        {"underline colour button", cmUnderlineColor},
        {"default language", cmDefaultLanguage, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFontDoc d;
        Options.Internal.LastFntScaleFactor = 100;
        d.Format(0, 2, csBold, 1);
        d.Select(0, 4);
        const TFormatSnapshot before(*d.doc);
        const Integer entries = d.doc->UndoHistory.Count();
        ClearModalAnswers();
        if (c.ShowsForm) QueueModalAnswer(1);
        GetCommandManager().Execute(c.Id);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_TRUE(TFormatSnapshot(*d.doc) == before);
        EXPECT_EQ(d.doc->UndoHistory.Count(), entries);
        EXPECT_EQ(d.doc->NextOperationKind, 255) << "a history name is left for the next operation";
    }
}

// Format > Font opens the dialog with the font command's help; while the
// Format Brush is the tool, on the brush's format with undefined values
// allowed (so that the brush can leave an attribute out) and the brush's
// help.
TEST(FontCommands, TheFontDialogOpensForTheTextOrTheFormatBrush) {
    const struct TCase {
        const char* Name;
        bool Brush;
        Integer HelpTopic;
    } cases[] = {{"the text", false, 9000}, {"the Format Brush", true, 9100}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFontDoc d;
        d.Select(0, 4);
        if (c.Brush) GetCommandManager().MouseMode = mmFormatBrush;
        Integer helpTopic = 0;
        bool undefinedAllowed = false;
        OnNextModalForm([&](HWND wnd) {
            auto* form = dynamic_cast<TFontFormatForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            helpTopic = form->HelpTopic();
            undefinedAllowed = (form->Flags & ffUndefinedAllowed) != 0;
        });
        ClearModalAnswers();
        QueueModalAnswer(2);
        GetCommandManager().Execute(cmFontFormat);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(helpTopic, c.HelpTopic);
        EXPECT_EQ(undefinedAllowed, c.Brush);
    }
}

TEST(FontCommands, ClearingTheRecentLanguagesNeedsNoDocument) {
    TLangManager& languages = GetLangManager();
    languages.AddToHistory(0x0407);
    languages.AddToHistory(0x040C);
    TCommandTargetScope none(nullptr);
    GetCommandManager().Execute(cmClearRecentLanguages);
    EXPECT_TRUE(languages.History().empty());
}

}  // namespace
