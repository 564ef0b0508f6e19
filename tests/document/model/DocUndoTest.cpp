/*
 * Tests the undo history of TDoc with operations that change plain numbers and strings instead of
 * document text, so the effect of each undo and redo can be read directly. RunOperation opens an
 * operation, lets Exchange record changes in it, then closes and commits it. UndoIndex is the last
 * entry still applied, or -1 when there is none, and the entries above it can be redone. The
 * saved, safe copy and backup markers are indexes on the same scale, so dropping entries has to
 * move or void them. The last test compares long random runs with a simple model of these rules.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "foundation/settings/Options.h"
#include "shell/docwindow/DocForm.h"
#include "tests/document/model/UndoTestSupport.h"

using qrv::test::Exchange;
using qrv::test::RunOperation;

namespace {

constexpr Integer GroupUndo = 0x2;

// Documents with a window keep a history; the group-undo option is off
// unless a test turns it on.
class DocUndo : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~GroupUndo;
        // The argument false gives a document with a window; the headless ones in this file are
        // made with true.
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        // Destroyed while the test's options still apply, and only then are the shared flags put
        // back.
        doc.reset();
        Options.Edit.Flags = savedFlags_;
    }

    // One operation that sets value to v.
    TOperation* Set(int v, Byte kind = 0) {
        // The history owns the operation that is returned. The pointer is good for setting marks
        // such as Chained as long as its entry is kept.
        return RunOperation(*doc, kind, [&] { Exchange(*doc, value, v); });
    }

    std::unique_ptr<TDoc> doc;
    // Starts at 0, so it shows the last Set still applied, and 0 once everything is undone.
    int value = 0;

private:
    Integer savedFlags_ = 0;
};

TEST_F(DocUndo, UndoReplaysLastToFirstAndRedoFirstToLast) {
    std::vector<std::string> log;
    int a = 0;
    int b = 0;
    auto logged = [&](int& target, int v, const char* name) {
        auto* sub = Exchange(*doc, target, v);
        // Set after Exchange has made the change, so the log holds only the replays by undo and
        // redo.
        sub->log = &log;
        sub->name = name;
    };
    RunOperation(*doc, 9, [&] {
        // Variable a changes twice, from 0 to 1 to 3. Undoing first to last would leave it at 1
        // instead of 0.
        logged(a, 1, "0");
        logged(b, 2, "1");
        logged(a, 3, "2");
    });
    ASSERT_EQ(a, 3);
    doc->Undo(true);
    EXPECT_EQ(log, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    log.clear();
    doc->Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
}

TEST_F(DocUndo, CommitAppendsAndMarksModified) {
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->GetLastOperationId(), 0u);
    EXPECT_EQ(doc->GetNextRedoOperationId(), 0u);

    // A paragraph end to put the caret after.
    doc->InitNewDocument();
    // The position before the change, which undo has to return to.
    doc->Caret = TDocPosition{0, 0};
    doc->Selection->SetSingleRange(0, 0, 0, 0);
    auto operation = std::make_unique<TOperation>(doc.get(), 13);
    // Ownership moves to the history at the commit, so a plain pointer is kept for the checks.
    TOperation* op = operation.get();
    doc->OpenOperation(op);
    Exchange(*doc, value, 5);
    doc->CloseOperation();
    // Moved after closing but before the commit. CaretAfter and SelectionAfter must show offset 1,
    // so they are expected to be taken at the commit.
    doc->Caret = TDocPosition{0, 1};
    doc->Selection->SetSingleRange(0, 1, 0, 1);
    doc->PushStateFlagOn(sfNoScrollToCaret);
    doc->CommitOperation(std::move(operation));
    doc->PopStateFlag();

    EXPECT_TRUE(doc->Modified);
    EXPECT_TRUE(doc->Flag(sfChangedSinceSafeCopy));
    EXPECT_EQ(doc->UndoIndex, 0);
    EXPECT_EQ(doc->UndoHistory[0], op);
    EXPECT_EQ(op->CaretAfter.Offset, 1);
    EXPECT_EQ(op->SelectionAfter->GetItem(0)->Start.Offset, 1);
    EXPECT_EQ(op->Scrolls, 0);
    EXPECT_EQ(doc->GetLastOperationId(), op->Serial);

    // Undo puts the selection and caret back as they were before.
    doc->Undo(true);
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 0);
    EXPECT_FALSE(doc->Modified);
    // The last operation id does not follow UndoIndex: it stays the same after the undo, when this
    // operation is also the next one to redo.
    EXPECT_EQ(doc->GetLastOperationId(), op->Serial);
    EXPECT_EQ(doc->GetNextRedoOperationId(), op->Serial);
    doc->Redo();
    EXPECT_EQ(doc->Caret.Offset, 1);
    EXPECT_TRUE(doc->Modified);
    EXPECT_EQ(doc->GetNextRedoOperationId(), 0u);
}

TEST_F(DocUndo, EmptyOperationLeavesNoTrace) {
    Set(1);
    // Puts the document in a saved, unmodified state first, so that an empty operation wrongly
    // counted as a change would show in Modified.
    doc->SetModified(false);
    doc->SavedUndoIndex = doc->UndoIndex;
    RunOperation(*doc, 5, [] {});
    EXPECT_EQ(doc->UndoHistory.Count(), 1);
    EXPECT_EQ(doc->UndoIndex, 0);
    EXPECT_FALSE(doc->Modified);
}

TEST_F(DocUndo, NilScopeAndNestedOperationsRecordSeparately) {
    int freed = 0;
    auto outer = std::make_unique<TOperation>(doc.get(), 8);
    doc->OpenOperation(outer.get());
    Exchange(*doc, value, 1);
    // A null operation suspends recording: the change is made, but its record is freed at once
    // instead of going to the outer operation.
    doc->OpenOperation(nullptr);
    EXPECT_EQ(doc->CurrentOperation, nullptr);
    Exchange(*doc, value, 2, &freed);
    EXPECT_EQ(freed, 1);
    doc->CloseOperation();
    auto nested = std::make_unique<TOperation>(doc.get(), 0);
    // Open operations form a stack. The nested one records its own change, and closing it makes
    // the outer one current again, still with its single record.
    doc->OpenOperation(nested.get());
    Exchange(*doc, value, 3);
    doc->CloseOperation();
    EXPECT_EQ(doc->CurrentOperation, outer.get());
    // Neither operation is committed, so both still belong to their unique_ptr and never enter the
    // history.
    doc->CloseOperation();
    EXPECT_EQ(doc->CurrentOperation, nullptr);
    EXPECT_EQ(outer->SubOperations.Count(), 1);
    EXPECT_EQ(nested->SubOperations.Count(), 1);
    // Nothing open: the change stays, the record is freed.
    Exchange(*doc, value, 4, &freed);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(value, 4);
}

TEST_F(DocUndo, CommitDropsTheRedoEntriesAndTheirMarkers) {
    for (int v = 1; v <= 4; ++v) Set(v);
    // After four sets UndoIndex is 3. Two undos bring it to 1, and Set(7) drops entries 2 and 3
    // before it becomes the new entry 2. The markers at 3 and 2 are void, even though index 2
    // exists again, because it now stands for another state. The marker at 1 is untouched.
    doc->SavedUndoIndex = 3;
    doc->SafeCopyUndoIndex = 1;
    doc->BackupUndoIndex = 2;
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(doc->CanRedo());
    Set(7);
    EXPECT_EQ(doc->UndoHistory.Count(), 3);
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(doc->SavedUndoIndex, NoUndoMark);
    EXPECT_EQ(doc->SafeCopyUndoIndex, 1);
    EXPECT_EQ(doc->BackupUndoIndex, NoUndoMark);
    // The saved state is gone: the document stays modified however far the
    // user goes back or forward.
    for (int i = 0; i < 3; ++i) {
        doc->Undo(true);
        EXPECT_TRUE(doc->Modified);
    }
    EXPECT_EQ(value, 0);
    doc->RedoAll();
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(doc->Modified);
}

TEST_F(DocUndo, ClearUndoKeepsTheRedoEntriesAndShiftsTheMarkers) {
    std::vector<TOperation*> ops;
    for (int v = 1; v <= 7; ++v) ops.push_back(Set(v));
    for (int i = 0; i < 3; ++i) doc->Undo(true);
    ASSERT_EQ(doc->UndoIndex, 3);
    // With UndoIndex 3, ClearUndo removes four entries and the markers drop by 4. The saved one
    // goes from 5 to 1 and the backup one from 3 to -1, which is the current state and still
    // valid. The safe copy at 2 lies before that state and is lost.
    doc->SavedUndoIndex = 5;
    doc->SafeCopyUndoIndex = 2;
    doc->BackupUndoIndex = 3;
    doc->ClearUndo();
    EXPECT_EQ(doc->UndoIndex, -1);
    EXPECT_EQ(doc->SavedUndoIndex, 1);
    EXPECT_EQ(doc->SafeCopyUndoIndex, NoUndoMark);
    // The current state is the one with nothing left to undo.
    EXPECT_EQ(doc->BackupUndoIndex, -1);
    ASSERT_EQ(doc->UndoHistory.Count(), 3);
    EXPECT_EQ(doc->UndoHistory[0], ops[4]);
    EXPECT_FALSE(doc->CanUndo());
    // Two redos go from value 4 to 6, the state the shifted saved marker points to, so the
    // document counts as unmodified there.
    doc->Redo();
    doc->Redo();
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(doc->Modified);

    doc->Undo(true);
    // One entry is applied and stays. The saved marker at 1 was among the redo entries and is
    // void, while -1 remains reachable.
    doc->ClearRedo();
    EXPECT_EQ(doc->UndoHistory.Count(), 1);
    EXPECT_EQ(doc->SavedUndoIndex, NoUndoMark);
    EXPECT_EQ(doc->BackupUndoIndex, -1);
}

TEST_F(DocUndo, ClearUndoRightAfterSavingKeepsTheSavedState) {
    Set(1);
    Set(2);
    doc->SavedUndoIndex = doc->UndoIndex;
    doc->SetModified(false);
    // Both entries go and the saved index 1 becomes -1. Undoing Set(3) then leads back to value 2,
    // which still counts as saved.
    doc->ClearUndo();
    Set(3);
    EXPECT_TRUE(doc->Modified);
    doc->Undo(true);
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(doc->Modified);
}

TEST_F(DocUndo, ChainedOperationsGoTogether) {
    Set(1);
    Set(2);
    // The mark ties an operation to the one before it. Entries 2 and 3 are undone together, from
    // value 3 to 1, and redoing the second brings the third along.
    Set(3)->Chained = 1;
    Set(4);
    doc->Undo(true);
    EXPECT_EQ(value, 3);
    doc->Undo(true);
    EXPECT_EQ(value, 1);
    doc->Redo();
    EXPECT_EQ(value, 3);
    doc->Redo();
    EXPECT_EQ(value, 4);
    doc->UndoAll();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(doc->UndoIndex, -1);
    EXPECT_FALSE(doc->Flag(sfUndoRunning));
    EXPECT_FALSE(doc->Flag(sfUndoRedoRunning));
}

TEST_F(DocUndo, HeadlessDocumentKeepsNoHistory) {
    TDoc scratch(true);
    int freed = 0;
    // The change itself is made, but without a history its record is freed straight away.
    RunOperation(scratch, 15, [&] { Exchange(scratch, value, 9, &freed); });
    EXPECT_EQ(value, 9);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(scratch.UndoHistory.Empty());
    EXPECT_EQ(scratch.UndoIndex, -1);
    EXPECT_FALSE(scratch.CanUndo());
    EXPECT_EQ(scratch.GetLastOperationId(), 0u);
}

TEST_F(DocUndo, ExceptionLeavesPartialChangesAndTheSensitiveCountRaised) {
    int a = 0;
    int b = 0;
    int c = 0;
    qrv::test::TExchangeValue<int>* failing = nullptr;
    RunOperation(*doc, 0, [&] {
        Exchange(*doc, a, 1);
        failing = Exchange(*doc, b, 2);
        Exchange(*doc, c, 3);
    });
    // Undo runs from the last change to the first: c is restored, then b throws, and a is never
    // reached.
    failing->failNext = true;
    const Integer nesting = SensitiveNesting;
    EXPECT_THROW(doc->Undo(true), Exception);
    EXPECT_EQ(SensitiveNesting, nesting + 1);
    EXPECT_EQ(SensitiveDocument, doc.get());
    // The last change was taken back, the ones before it were not.
    EXPECT_EQ(c, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(a, 1);
    // The index does not move, so the half undone operation still counts as applied.
    EXPECT_EQ(doc->UndoIndex, 0);

    EXPECT_THROW(doc->UndoAll(), Exception);
    EXPECT_EQ(SensitiveNesting, nesting + 2);
    // Destroying the document also clears the nesting it left behind. TearDown's reset then finds
    // a null pointer and does nothing.
    doc.reset();
    EXPECT_EQ(SensitiveNesting, 0);
}

TEST_F(DocUndo, MouseOperationStates) {
    struct Case {
        Cardinal state;
        bool ruler;
        bool operation;
        bool tracking;
    };
    // Tracking is the narrower condition: each tracking state here is also an operation, but 0x40
    // and 0x00080000 are operations without tracking. Dragging the ruler counts as both even with
    // State at 0.
    for (const Case& c : {Case{0, false, false, false}, Case{0x1, false, false, false},
                          Case{0x2, false, true, true}, Case{0x40, false, true, false},
                          Case{0x00080000, false, true, false}, Case{0x00020000, false, true, true},
                          Case{0x10000000, false, true, true}, Case{0, true, true, true}}) {
        doc->Window->State = c.state;
        doc->Window->RulerDragging = c.ruler;
        EXPECT_EQ(doc->IsMouseOperationActive(), c.operation) << std::hex << c.state;
        EXPECT_EQ(doc->IsMouseTrackingActive(), c.tracking) << std::hex << c.state;
    }
    // A headless document reports neither.
    TDoc scratch(true);
    EXPECT_FALSE(scratch.IsMouseOperationActive());
    EXPECT_FALSE(scratch.IsMouseTrackingActive());
}

// Typing one key per operation. Steps: a character types it, '<' deletes
// the last one, '|' moves the following steps to the next paragraph, '>'
// makes the next step's caret jump.
struct TypingCase {
    const char* name;
    bool groupUndo;
    const char* keys;
    std::vector<std::string> afterUndos;  // until nothing is left to undo
    std::vector<std::string> afterRedos;  // from there until the end
};

// The string is both the changed value and the source for the next step. A '<' needs text left to
// delete, because back() is undefined on an empty string.
void Type(TDoc& doc, std::string& text, const char* keys) {
    Integer par = 0;
    Integer jump = 0;
    for (const char* k = keys; *k; ++k) {
        if (*k == '|') {
            // Only the paragraph number changes; the caret offset goes on counting over the whole
            // text, so a split of the group is due to the paragraph alone.
            ++par;
            continue;
        }
        if (*k == '>') {
            // The shift stays for all later steps, so only the first step after '>' sees a gap and
            // the following carets are adjacent again.
            jump += 5;
            continue;
        }
        const bool deleting = *k == '<';
        // For a deletion this is the character being removed, so the marks below describe that
        // character.
        const char ch = deleting ? text.back() : *k;
        std::string next = text;
        if (deleting) next.pop_back();
        else next += ch;
        TOperation* op = RunOperation(doc, deleting ? 20 : 15, [&] {
            Exchange(doc, text, next);
            // Exchange has already run, so the size is the new one: typing "b" after "a" puts the
            // caret at 2.
            doc.Caret = TDocPosition{par, static_cast<Integer>(text.size()) + jump};
        });
        // The cast keeps bytes above 127 from being negative where char is signed, which would
        // fail the comparison with 32.
        op->CharStep = ch != ' ' && static_cast<unsigned char>(ch) > 32;
        op->SeparatorStep = ch == ' ';
        op->DeleteStep = deleting;
    }
}

class TypingGroups : public DocUndo, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingGroups, UndoAndRedoSteps) {
    const TypingCase& tc = GetParam();
    // SetUp has switched the option off, so only the cases that ask for it run with grouping.
    if (tc.groupUndo) Options.Edit.Flags |= GroupUndo;
    std::string text;
    Type(*doc, text, tc.keys);
    std::vector<std::string> undos;
    while (doc->CanUndo()) {
        doc->Undo(true);
        undos.push_back(text);
    }
    EXPECT_EQ(undos, tc.afterUndos);
    std::vector<std::string> redos;
    while (doc->CanRedo()) {
        doc->Redo();
        redos.push_back(text);
    }
    EXPECT_EQ(redos, tc.afterRedos);
}

// Undo takes a separator along with the word after it, redo with the word before it. For "ab cd"
// undo gives "ab" and then "", but redo gives "ab " and then "ab cd". With two spaces each word
// takes one. Changing between typing and deleting, moving to another paragraph or jumping with the
// caret starts a new group: "abc<<" goes back to "abc" first and then to "".
INSTANTIATE_TEST_SUITE_P(
    DocUndo, TypingGroups,
    ::testing::Values(
        TypingCase{"WordGoesWithTheSeparatorBeforeIt", true, "ab cd", {"ab", ""}, {"ab ", "ab cd"}},
        TypingCase{"OptionOffUndoesEachKey", false, "ab cd", {"ab c", "ab ", "ab", "a", ""}, {"a", "ab", "ab ", "ab c", "ab cd"}},
        TypingCase{"SeparatorLastGoesWithTheWord", true, "ab ", {""}, {"ab "}},
        TypingCase{"TwoSeparatorsSplit", true, "ab  cd", {"ab ", ""}, {"ab ", "ab  cd"}},
        TypingCase{"InsertingAndDeletingNeverGroup", true, "abc<<", {"abc", ""}, {"abc", "a"}},
        TypingCase{"DeletingKeysGroup", true, "abcd<<<", {"abcd", ""}, {"abcd", "a"}},
        TypingCase{"OtherParagraph", true, "ab|cd", {"ab", ""}, {"ab", "abcd"}},
        TypingCase{"CaretJumped", true, "ab>cd", {"ab", ""}, {"ab", "abcd"}}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// Random do, undo, redo, clear and save steps against a model of the
// history: the states after each entry, the chained marks, and which state
// was saved.
TEST_F(DocUndo, RandomRunsMatchTheModel) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        auto doc2 = std::make_unique<TDoc>(false);
        TDoc& d = *doc2;
        std::array<int, 4> slots{};
        std::vector<std::array<int, 4>> states{slots};  // states[i]: after i entries
        std::vector<bool> chained{false};               // chained[i]: entry i-1
        // A number for each state, because two states may hold equal slots by chance while only
        // one of them was saved.
        std::vector<int> ids{0};
        int nextId = 1;
        int savedId = 0;
        // The model's position is always UndoIndex + 1, since states[0] stands for nothing
        // applied.
        Integer index = 0;  // into states
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 300; ++step) {
            const int action = pick(10);
            if (action < 4) {
                const int changes = pick(4);  // sometimes none: not kept
                RunOperation(d, static_cast<Byte>(pick(OperationKindCount)), [&] {
                    // One operation may hit the same slot more than once, so the order of replay
                    // matters here too.
                    for (int k = 0; k < changes; ++k) Exchange(d, slots[static_cast<std::size_t>(pick(4))], pick(1000));
                });
                if (changes > 0) {
                    // A kept operation first cuts off the states that could have been redone, as
                    // the commit does.
                    states.resize(static_cast<std::size_t>(index) + 1);
                    chained.resize(states.size());
                    ids.resize(states.size());
                    // An entry is chained only when there is one before it to go with.
                    const bool chain = index > 0 && pick(4) == 0;
                    d.UndoHistory.Last()->Chained = chain;
                    states.push_back(slots);
                    chained.push_back(chain);
                    ids.push_back(nextId++);
                    ++index;
                }
            } else if (action < 6) {
                d.Undo(true);
                if (index > 0) {
                    // After the decrement, chained[index + 1] belongs to the entry just undone.
                    // From index 3 with that entry chained, the loop goes to 2 and on to 1, then
                    // stops if the second entry is not chained.
                    while (--index > 0 && chained[static_cast<std::size_t>(index) + 1]) {
                    }
                }
            } else if (action < 8) {
                d.Redo();
                const Integer last = static_cast<Integer>(states.size()) - 1;
                if (index < last) {
                    // Here chained[index + 1] is the entry that would come next. The test against
                    // last comes first, so the vector is not read past its end.
                    while (++index < last && chained[static_cast<std::size_t>(index) + 1]) {
                    }
                }
            } else if (action == 8) {
                if (pick(2)) {
                    d.ClearRedo();
                    states.resize(static_cast<std::size_t>(index) + 1);
                    chained.resize(states.size());
                    ids.resize(states.size());
                } else {
                    d.ClearUndo();
                    // The current state becomes states[0]. The mark that moves to chained[0]
                    // belonged to a removed entry, but neither loop reads that element.
                    states.erase(states.begin(), states.begin() + index);
                    chained.erase(chained.begin(), chained.begin() + index);
                    ids.erase(ids.begin(), ids.begin() + index);
                    index = 0;
                }
            } else {
                // What the save driver does after writing the file.
                d.SavedUndoIndex = d.UndoIndex;
                d.SetModified(false);
                // If this state is later dropped, its number is found nowhere in ids and the model
                // counts every remaining state as modified.
                savedId = ids[static_cast<std::size_t>(index)];
            }
            ASSERT_EQ(d.UndoIndex, index - 1) << "seed " << seed << " step " << step;
            ASSERT_EQ(d.UndoHistory.Count(), static_cast<Integer>(states.size()) - 1);
            ASSERT_EQ(slots, states[static_cast<std::size_t>(index)]) << "seed " << seed << " step " << step;
            // Modified has to follow the position in the history, not the values in the slots.
            ASSERT_EQ(d.Modified, ids[static_cast<std::size_t>(index)] != savedId) << "seed " << seed << " step " << step;
        }
        // Destroyed before the check, so that no nesting may remain once the document is gone.
        doc2.reset();
        EXPECT_EQ(SensitiveNesting, 0);
    }
}

}  // namespace
