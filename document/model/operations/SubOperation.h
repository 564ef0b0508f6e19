#pragma once
// TSubOperation: one primitive, reversible change of a document. A
// sub-operation keeps the other state of what it changes (the new values
// before it first runs, the old ones afterwards) and Undo swaps that state
// with the document's, so one routine performs, undoes and redoes the
// change. The producer sets up the new state, calls Redo once and hands the
// sub-operation to the open operation (TDoc::AddSubOperation); an operation
// replays its sub-operations last to first on undo, first to last on redo.

class TDoc;

class TSubOperation {
public:
    explicit TSubOperation(TDoc* doc) : Doc(doc) {}
    TSubOperation(const TSubOperation&) = delete;
    TSubOperation& operator=(const TSubOperation&) = delete;
    virtual ~TSubOperation();

    // Exchanges the stored state with the document's.
    virtual void Undo() = 0;
    // Performs or redoes the change; the exchange again unless a subclass
    // needs a direction of its own.
    virtual void Redo();

    TDoc* Doc;
};
