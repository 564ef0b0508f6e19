// A picture file opened as a document: a new document holding the picture,
// centred, named after the picture.

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/FileFormats.h"
#include "platform/rtl/PathParts.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"

namespace {

constexpr Integer CentredAlignment = 1;

}  // namespace

bool TDocDispatcher::OpenPictureAsDocument(const AnsiString& path) {
    if (!NewDocument()) return false;
    TDoc* doc = Docs[Docs.Count() - 1];
    TShape* shape = doc->CreateShapeFromFile(path, pkDetect, 0);
    if (shape == nullptr) {
        // The picture could not be read (the reason was shown): no empty
        // document is left behind in its place.
        CloseDocument(doc, true);
        return false;
    }
    // Larger pictures shrink to the text area of the page.
    if (doc->Sections.Count() > 0) {
        const TPageParams& page = doc->Sections[0]->PageParams;
        FitShapeToSize(doc, shape, page.PageWidth - page.LeftMargin - page.RightMargin,
                       page.PageHeight - page.TopMargin - page.BottomMargin);
    }

    TDocRange firstPar;
    MakeDocRange(0, 0, 0, doc->Par(0)->Codes.Size(), firstPar);
    TParFormat centred = UndefinedParFormat;
    centred[psAlignment] = CentredAlignment;
    doc->PerformOperation(otFormatParagraphs, {nullptr, &firstPar, &centred});

    TMemory stream;
    AppendContentTag(stream, tcShape, shape->Handle());
    Integer parEnds = 0;
    Word flags = TDoc::icObjectsRegistered;
    MakeDocPosition(0, 0, doc->Caret);
    doc->Deselect(0);
    doc->PerformOperation(otInsertTypedContent, {&stream, &parEnds, &flags});
    doc->ClearUndo();
    doc->SetModified(false);

    // photo.jpg gives photo.rtf (with the extension of the document's
    // format) in the folder of new documents, unless an open document has
    // that name already.
    const AnsiString name =
        PathFolderWithSlash(doc->FileName) + StripFileExt(PathFileName(path)) + "." + FormatExtension(doc->FormatIndex);
    if (FindDocByFileName(name, false) == nullptr) doc->FileName = name;
    doc->RequestUIUpdate();
    return true;
}
