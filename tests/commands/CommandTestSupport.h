#pragma once
// Test support: a recorder in place of every command range's handler, and
// the active document set for a test's length.

#include <functional>
#include <utility>
#include <vector>

#include "commands/CommandManager.h"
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

}  // namespace qrv::test
