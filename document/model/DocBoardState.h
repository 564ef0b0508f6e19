#pragma once
// The base of what the side panel keeps per document. The document owns it
// and frees it with itself; the panels, which sit above the document, derive
// their state from it and make it on first use.

class TDocBoardState {
public:
    TDocBoardState() = default;
    TDocBoardState(const TDocBoardState&) = delete;
    TDocBoardState& operator=(const TDocBoardState&) = delete;
    virtual ~TDocBoardState() = default;
};
