#pragma once
// Scopes that hold a state of a document for their lifetime, so that a
// throw cannot leave it set.

#include "document/model/Document.h"

// Keeps a state flag of the document on for its lifetime (pushed on
// construction, popped on destruction, so a throw cannot leave it set).
class TStateFlagScope {
public:
    TStateFlagScope(TDoc& doc, Byte flag) : doc_(doc) { doc_.PushStateFlagOn(flag); }
    ~TStateFlagScope() { doc_.PopStateFlag(); }
    TStateFlagScope(const TStateFlagScope&) = delete;
    TStateFlagScope& operator=(const TStateFlagScope&) = delete;

private:
    TDoc& doc_;
};

// Keeps a non-recording scope open for its lifetime (OpenOperation(nullptr)
// on construction, CloseOperation on destruction): the changes made
// meanwhile leave no undo step.
class TNonRecordingScope {
public:
    explicit TNonRecordingScope(TDoc& doc) : doc_(doc) { doc_.OpenOperation(nullptr); }
    ~TNonRecordingScope() { doc_.CloseOperation(); }
    TNonRecordingScope(const TNonRecordingScope&) = delete;
    TNonRecordingScope& operator=(const TNonRecordingScope&) = delete;

private:
    TDoc& doc_;
};
