/*
 * Passes the board's requests on to the functions held in one shared record. Each wrapper tests
 * its hook at the moment of the call, so the pages need no checks of their own. With a hook unset,
 * actions are dropped and queries return a fallback; for the open documents that is built from the
 * active one.
 */
#include "panels/board/BoardShell.h"

TBoardShell& BoardShell() {
    static TBoardShell shell;
    return shell;
}

void BoardExecute(Integer id) {
    if (BoardShell().Execute) BoardShell().Execute(id);
}

// Without a hook commands count as enabled, while the other yes-or-no queries here answer false.
bool BoardCommandEnabled(Integer id) {
    return BoardShell().IsEnabled ? BoardShell().IsEnabled(id) : true;
}

bool BoardHotKey(WPARAM key) {
    return BoardShell().HotKey ? BoardShell().HotKey(key) : false;
}

void BoardRequestUIUpdate() {
    if (BoardShell().RequestUIUpdate) BoardShell().RequestUIUpdate();
}

TDoc* BoardActiveDoc() {
    return BoardShell().ActiveDoc ? BoardShell().ActiveDoc() : nullptr;
}

// With only the ActiveDoc hook set, the result is that one document. A null active document gives
// an empty list, not a list holding nullptr.
std::vector<TDoc*> BoardOpenDocuments() {
    if (BoardShell().OpenDocuments) return BoardShell().OpenDocuments();
    TDoc* active = BoardActiveDoc();
    return active ? std::vector<TDoc*>{active} : std::vector<TDoc*>{};
}

std::vector<TDoc*> BoardSelectedDocuments() {
    return BoardShell().SelectedDocuments ? BoardShell().SelectedDocuments() : std::vector<TDoc*>{};
}

void BoardExecuteForSection(Integer id, int dialogPage) {
    if (BoardShell().ExecuteForSection) BoardShell().ExecuteForSection(id, dialogPage);
}

bool BoardEditLineNumbers(TPageParams& params) {
    return BoardShell().EditLineNumbers ? BoardShell().EditLineNumbers(params) : false;
}

void BoardPreviewDocument(TDoc& doc) {
    if (BoardShell().PreviewDocument) BoardShell().PreviewDocument(doc);
}

const TFormatBrush* BoardFormatBrush() {
    return BoardShell().ActiveFormatBrush ? BoardShell().ActiveFormatBrush() : nullptr;
}

void BoardLoadPaletteFormat(Integer index) {
    if (BoardShell().LoadPaletteFormat) BoardShell().LoadPaletteFormat(index);
}

// With the hook unset nothing is written to metrics, so it keeps whatever the caller put there.
void BoardDrawListPreview(const TAutoList& list, const TDoc& doc, HDC dc, const RECT& rect, COLORREF back,
                          TListPreviewMetrics* metrics) {
    if (BoardShell().DrawListPreview) BoardShell().DrawListPreview(list, doc, dc, rect, back, metrics);
}

void BoardRegisterListPreviewSource(const TListPreviewSource& source) {
    if (BoardShell().RegisterListPreviewSource) BoardShell().RegisterListPreviewSource(source);
}

void BoardUnregisterListPreviewSource(TWinControl* control) {
    if (BoardShell().UnregisterListPreviewSource) BoardShell().UnregisterListPreviewSource(control);
}

bool BoardHasSpellchecker(Integer language) {
    return BoardShell().HasSpellchecker ? BoardShell().HasSpellchecker(language) : false;
}
