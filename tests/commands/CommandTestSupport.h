#pragma once
// Test support: a recorder in place of every command range's handler, the
// active document set for a test's length, and dialogs a document opens
// answered by the test.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/ProgramDocShell.h"
#include "document/model/AutoList.h"
#include "shell/dispatcher/DocDisp.h"

namespace qrv::test {

struct TCommandLog {
    // The target document and id of every command that reached a handler.
    std::vector<std::pair<TDoc*, Integer>> Runs;
    // Runs inside the recording handler when set.
    std::function<void(Integer)> OnRun;

    explicit TCommandLog(TDoc* active) : saved_(GetDocDispatcher().ActiveDoc) {
        GetDocDispatcher().ActiveDoc = active;
        for (int i = 0; i < CommandRangeCount; ++i) {
            handlers_[i] = GetCommandManager().Handlers[i];
            GetCommandManager().Handlers[i] = [this](TCommandManager&, Integer id) {
                Runs.emplace_back(GetCommandTargetDoc(), id);
                if (OnRun) OnRun(id);
            };
        }
    }
    ~TCommandLog() {
        for (int i = 0; i < CommandRangeCount; ++i) GetCommandManager().Handlers[i] = std::move(handlers_[i]);
        GetDocDispatcher().ActiveDoc = saved_;
        GetCommandManager().CustomizingToolbars = false;
        GetCommandManager().ClipboardHasData = false;
        GetCommandManager().MouseMode = mmEditing;
    }
    TCommandLog(const TCommandLog&) = delete;
    TCommandLog& operator=(const TCommandLog&) = delete;

    std::vector<Integer> Ids() const {
        std::vector<Integer> ids;
        for (const auto& run : Runs) ids.push_back(run.second);
        return ids;
    }

private:
    TDoc* saved_;
    TCommandHandler handlers_[CommandRangeCount];
};

// Notes the id of every command that reaches a handler, which then runs as
// usual.
struct TCommandRecorder {
    std::vector<Integer> Ids;

    TCommandRecorder() {
        for (int i = 0; i < CommandRangeCount; ++i) {
            handlers_[i] = GetCommandManager().Handlers[i];
            GetCommandManager().Handlers[i] = [this, i](TCommandManager& manager, Integer id) {
                Ids.push_back(id);
                if (handlers_[i]) handlers_[i](manager, id);
            };
        }
    }
    ~TCommandRecorder() {
        for (int i = 0; i < CommandRangeCount; ++i) GetCommandManager().Handlers[i] = std::move(handlers_[i]);
    }
    TCommandRecorder(const TCommandRecorder&) = delete;
    TCommandRecorder& operator=(const TCommandRecorder&) = delete;

private:
    TCommandHandler handlers_[CommandRangeCount];
};

// For the test's length, the page-number dialog and the list dialog of a
// style that a document's operations open are answered by these (unset:
// the program's dialogs run).
class TDialogAnswers {
public:
    std::function<bool(TDoc&)> PageNumbers;
    std::function<bool(TDoc&, const AnsiString& caption, Integer styleIndex, std::unique_ptr<TAutoList>& list,
                       Integer& level)>
        ListFormat;

    TDialogAnswers() : saved_(SetDocShell(std::make_unique<TAnswering>(*this))) {}
    ~TDialogAnswers() { SetDocShell(std::move(saved_)); }
    TDialogAnswers(const TDialogAnswers&) = delete;
    TDialogAnswers& operator=(const TDialogAnswers&) = delete;

private:
    class TAnswering final : public TProgramDocShell {
    public:
        explicit TAnswering(const TDialogAnswers& answers) : answers_(answers) {}
        bool ExecutePageNumberDialog(TDoc& doc) override {
            return answers_.PageNumbers ? answers_.PageNumbers(doc) : TProgramDocShell::ExecutePageNumberDialog(doc);
        }
        bool ExecuteListFormatDialog(TDoc& doc, const AnsiString& caption, Integer styleIndex,
                                     std::unique_ptr<TAutoList>& list, Integer& level) override {
            if (answers_.ListFormat) return answers_.ListFormat(doc, caption, styleIndex, list, level);
            return TProgramDocShell::ExecuteListFormatDialog(doc, caption, styleIndex, list, level);
        }

    private:
        const TDialogAnswers& answers_;
    };

    std::unique_ptr<TDocShell> saved_;
};

}  // namespace qrv::test
