/*
 * Makes a document's board state on first request and tells the board, if there is one, when that
 * state is destroyed.
 */
#include "panels/board/BoardDocState.h"

#include "document/model/Document.h"
#include "panels/board/ControlBoard.h"

TBoardDocState& BoardStateOf(TDoc& doc) {
    if (!doc.BoardState) doc.BoardState = std::make_unique<TBoardDocState>();
    return static_cast<TBoardDocState&>(*doc.BoardState);
}

TBoardDocState::~TBoardDocState() {
    if (TControlBoard* board = TControlBoard::Instance()) board->StateGone(*this);
}
