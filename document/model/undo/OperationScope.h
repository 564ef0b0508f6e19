#pragma once
// TOperationScope: keeps an operation open on its document while its body
// runs. Close ends the bracket and hands the operation back to be
// committed. A scope left without Close (by an exception) closes the
// operation, clears sfOperationRunning and records the changes made so far
// as one undoable step (a headless document only counts as modified), so
// that no change stays in the document without its undo; the exception
// goes on to the handler that reports it.

#include <memory>

class TDoc;
class TOperation;

class TOperationScope {
public:
    // Opens the operation on the document.
    TOperationScope(TDoc& doc, std::unique_ptr<TOperation> operation);
    ~TOperationScope();
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;

    TOperation& Operation() const { return *operation_; }
    // Closes the operation; the caller commits or drops it.
    std::unique_ptr<TOperation> Close();

private:
    TDoc& doc_;
    std::unique_ptr<TOperation> operation_;
    bool open_ = true;
};
