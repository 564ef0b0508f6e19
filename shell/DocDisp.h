#pragma once
// The document dispatcher: the single owner of the open documents' windows,
// the active document and the side-by-side pair.

#include "platform/rtl/List.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysTypes.h"
#include "shell/DocForm.h"

class TDoc;

class TDocDispatcher {
public:
    // The open documents (observed) and their windows (owned).
    TList<TDoc> Docs;
    TObjectList<TDocForm> Windows;
    TDoc* ActiveDoc = nullptr;
    // The documents shown side by side, and whether they scroll together.
    TDoc* SideBySide[2] = {nullptr, nullptr};
    bool SyncScrolling = false;
    Word Flags = 0;
    // The templates folder, with a trailing delimiter.
    AnsiString TemplatesFolder;

    // True when an open document has the path.
    bool IsFileOpen(const AnsiString& path) const;
    // True when the path lies in the templates folder.
    bool IsTemplatePath(const AnsiString& path) const;
    // Takes every reference to the document out.
    void Forget(const TDoc* doc);
};

TDocDispatcher& GetDocDispatcher();
TDoc* GetActiveDoc();
