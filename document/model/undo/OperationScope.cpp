// The bracket of an open operation, closed and recorded however its body
// ends.

#include "document/model/undo/OperationScope.h"

#include "document/model/Document.h"
#include "document/model/undo/Operation.h"

TOperationScope::TOperationScope(TDoc& doc, std::unique_ptr<TOperation> operation)
    : doc_(doc), operation_(std::move(operation)) {
    doc_.OpenOperation(operation_.get());
}

TOperationScope::~TOperationScope() {
    if (!open_) return;
    doc_.CloseOperation();
    doc_.SetFlag(sfOperationRunning, false);
    // Left by an exception: what the body changed stays undoable. Nothing
    // here may throw while the exception is under way.
    try {
        doc_.CommitOperation(std::move(operation_));
    } catch (...) {
    }
}

std::unique_ptr<TOperation> TOperationScope::Close() {
    if (open_) doc_.CloseOperation();
    open_ = false;
    return std::move(operation_);
}
