/*
 * Reaches the registered runner through a stored function that is called afresh on each request,
 * and hands out a runner that does nothing while that function is empty. Command targets form a
 * stack: a push saves the current override before replacing it and a pop brings it back, so the
 * two must pair up in nested order.
 */
#include "dialogs/CommandRunner.h"

#include <utility>
#include <vector>

namespace {

std::function<TCommandRunner&()>& RunnerFunction() {
    static std::function<TCommandRunner&()> runner;
    return runner;
}

TDoc* TargetOverride = nullptr;
std::vector<TDoc*> TargetStack;

}  // namespace

AnsiString TCommandRunner::GetClipboardCommandCaption(Integer id) {
    switch (id) {
        case cmClear: return "&Delete";
        case cmCopy: return "&Copy";
        case 3381: return "Paste As New Rows";
        case 3382: return "Paste As New Columns";
        case 3383: return "Paste Cells";
        case cmCut: return "C&ut";
        default: return "&Paste";
    }
}

TCommandRunner& CommandRunner() {
    static TCommandRunner none;
    const std::function<TCommandRunner&()>& runner = RunnerFunction();
    return runner ? runner() : none;
}

void SetCommandRunner(std::function<TCommandRunner&()> runner) { RunnerFunction() = std::move(runner); }

TDoc* CommandTargetOverride() { return TargetOverride; }

void PushCommandTargetDoc(TDoc* doc) {
    TargetStack.push_back(TargetOverride);
    TargetOverride = doc;
}

void PopCommandTargetDoc() {
    // A pop with nothing saved leaves no override at all.
    if (TargetStack.empty()) {
        TargetOverride = nullptr;
        return;
    }
    TargetOverride = TargetStack.back();
    TargetStack.pop_back();
}
