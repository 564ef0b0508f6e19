#include "panels/board/BoardShell.h"

TBoardShell& BoardShell() {
    static TBoardShell shell;
    return shell;
}

void BoardExecute(Integer id) {
    if (BoardShell().Execute) BoardShell().Execute(id);
}

bool BoardCommandEnabled(Integer id) {
    return BoardShell().IsEnabled ? BoardShell().IsEnabled(id) : true;
}

void BoardRequestUIUpdate() {
    if (BoardShell().RequestUIUpdate) BoardShell().RequestUIUpdate();
}

TDoc* BoardActiveDoc() {
    return BoardShell().ActiveDoc ? BoardShell().ActiveDoc() : nullptr;
}
