// The way from the hyperlink dialog to the Open Document dialog.

#include "dialogs/fields/LinkedDocumentHook.h"

#include "document/model/Document.h"

TChooseLinkedDocument ChooseLinkedDocumentHook;
