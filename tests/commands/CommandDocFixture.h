#pragma once
// A small document as the target of every command, with what a command
// test compares before and after: the texts, the paragraph and character
// formats.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/CharSets.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

namespace qrv::test {

// The system's fonts measure the text laid out while it lives.
struct TInstalledFonts {
    TInstalledFonts() : previous(FontManager) { FontManager = &fonts; }
    ~TInstalledFonts() { FontManager = previous; }
    TInstalledFonts(const TInstalledFonts&) = delete;
    TInstalledFonts& operator=(const TInstalledFonts&) = delete;
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous;
};

// The whole state a command changes: every paragraph's codes, paragraph
// format and character formats.
struct TDocState {
    explicit TDocState(const TDoc& doc) : Codes(AllCodesOf(doc)), Formats(doc) {}
    std::vector<std::string> Codes;
    TFormatSnapshot Formats;
    bool operator==(const TDocState&) const = default;
};

struct TCommandDocFixture {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};

    explicit TCommandDocFixture(const std::vector<std::string>& pars) {
        SetStoryText(*doc, pars);
        doc->SetFlag(sfSectionRangesStale, true);
        Caret(0, 0);
    }
    ~TCommandDocFixture() {
        GetCommandManager().MouseMode = mmEditing;
        GetCommandManager().FormatBrush.CharFormat = UndefinedCharFormat;
        GetCommandManager().FormatBrush.ParFormat = UndefinedParFormat;
        GetCommandManager().FormatBrush.Rows.clear();
        GetCommandManager().State &= ~Cardinal(0x200);
        ClearModalAnswers();
    }
    TCommandDocFixture(const TCommandDocFixture&) = delete;
    TCommandDocFixture& operator=(const TCommandDocFixture&) = delete;

    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        doc->MoveCaretToSelectionStart();
        doc->SelectionChanged();
    }
    void Caret(Integer par, Integer offset) {
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
        doc->SelectionChanged();
    }
    // The paragraphs first..last whole.
    void SelectPars(Integer first, Integer last) { Select(first, 0, last, doc->GetParLength(last) - 1); }
    void SetPar(Integer par, int slot, Integer value) { doc->Par(par)->Format[slot] = value; }
    Integer Slot(Integer par, int slot) const { return doc->Par(par)->Format[slot]; }
    std::vector<Integer> Slots(int slot) const {
        std::vector<Integer> out;
        for (Integer p = 0; p < doc->ParCount(); ++p) out.push_back(Slot(p, slot));
        return out;
    }
    std::string Text(Integer par) const {
        std::string codes = CodesOf(*doc, par);
        if (!codes.empty()) codes.pop_back();
        return codes;
    }

    // Runs the id through the command manager; the command must be one
    // undo step (or none when changes is false), undo must give back the
    // state before it and redo the state after it.
    void RunAndReplay(Integer id, bool changes = true) {
        const TDocState before(*doc);
        const Integer entries = doc->UndoHistory.Count();
        ASSERT_TRUE(GetCommandManager().IsEnabled(id)) << GetCommandManager().GetDisabledReasonText();
        GetCommandManager().Execute(id);
        const TDocState after(*doc);
        if (!changes) {
            EXPECT_EQ(doc->UndoHistory.Count(), entries) << "nothing to change is no undo step";
            EXPECT_TRUE(after == before);
            return;
        }
        ASSERT_EQ(doc->UndoHistory.Count(), entries + 1) << "the command is one undo step";
        doc->Undo(true);
        EXPECT_TRUE(TDocState(*doc) == before) << "undo does not give back the document";
        doc->Redo();
        EXPECT_TRUE(TDocState(*doc) == after) << "redo does not repeat the command";
    }
};

}  // namespace qrv::test
