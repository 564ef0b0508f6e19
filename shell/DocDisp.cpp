#include "shell/DocDisp.h"

#include "document/model/Document.h"

bool TDocDispatcher::IsFileOpen(const AnsiString& path) const {
    for (const TDoc* doc : Docs) {
        if (!path.empty() && doc->FileName == path) return true;
    }
    return false;
}

bool TDocDispatcher::IsTemplatePath(const AnsiString& path) const {
    return !TemplatesFolder.empty() && path.size() > TemplatesFolder.size() &&
           path.compare(0, TemplatesFolder.size(), TemplatesFolder) == 0;
}

void TDocDispatcher::Forget(const TDoc* doc) {
    Docs.Remove(doc);
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    for (TDoc*& d : SideBySide) {
        if (d == doc) d = nullptr;
    }
}

TDocDispatcher& GetDocDispatcher() {
    static TDocDispatcher dispatcher;
    return dispatcher;
}

TDoc* GetActiveDoc() {
    return GetDocDispatcher().ActiveDoc;
}
