#pragma once
// How the hyperlink dialog's "Bookmark from another document..." reaches
// the main window's Open Document dialog and the open documents: the
// document dispatcher points this at a routine that shows the dialog
// starting at the file given and returns the chosen file with its
// document, an open one or one loaded without a window for the choice.
// Unset, the button is disabled.

#include <functional>
#include <memory>

#include "platform/rtl/SysTypes.h"

class TDoc;

struct TLinkedDocument {
    AnsiString FileName;            // empty when nothing was chosen
    TDoc* Doc = nullptr;            // observed; nullptr when it could not be loaded
    std::unique_ptr<TDoc> Loaded;   // owns Doc when it was loaded for the choice
};

using TChooseLinkedDocument = std::function<TLinkedDocument(const AnsiString& startFile)>;
extern TChooseLinkedDocument ChooseLinkedDocumentHook;
