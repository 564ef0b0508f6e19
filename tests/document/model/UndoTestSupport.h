#pragma once
// A toy sub-operation for the history tests: it exchanges a test value
// with the one it holds, and can log its calls or fail on demand.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/operations/SubOperation.h"
#include "platform/rtl/Exceptions.h"

namespace qrv::test {

template <typename T>
class TExchangeValue : public TSubOperation {
public:
    TExchangeValue(TDoc* doc, T& target, T value) : TSubOperation(doc), target_(target), value_(std::move(value)) {}
    ~TExchangeValue() override {
        if (freed) ++*freed;
    }
    void Undo() override {
        if (log) log->push_back(name);
        if (failNext) throw Exception("exchange failed");
        std::swap(target_, value_);
    }

    std::vector<std::string>* log = nullptr;
    std::string name;
    int* freed = nullptr;
    bool failNext = false;

private:
    T& target_;
    T value_;
};

// Performs the exchange and hands it to the document's current operation;
// the result is only valid while an operation records it. freed counts the
// sub-operation's destruction.
template <typename T>
TExchangeValue<T>* Exchange(TDoc& doc, T& target, T value, int* freed = nullptr) {
    auto sub = std::make_unique<TExchangeValue<T>>(&doc, target, std::move(value));
    TExchangeValue<T>* raw = sub.get();
    sub->freed = freed;
    sub->Redo();
    doc.AddSubOperation(std::move(sub));
    return raw;
}

// Opens an operation, lets body record its changes, closes and commits it;
// returns the operation (owned by the history, or freed when not kept).
template <typename Body>
TOperation* RunOperation(TDoc& doc, Byte kind, Body body) {
    auto operation = std::make_unique<TOperation>(&doc, kind);
    TOperation* raw = operation.get();
    doc.OpenOperation(raw);
    body();
    doc.CloseOperation();
    doc.CommitOperation(std::move(operation));
    return raw;
}

}  // namespace qrv::test
