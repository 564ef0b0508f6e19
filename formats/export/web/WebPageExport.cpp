// The web-page export: picture names beside the page, the active export
// the HTML writer reads, and the page written with the Save As Web Page
// options.

#include "formats/export/web/WebPageExport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/Files.h"

namespace {

// Decides which pictures a page will have and what they are called, then makes those decisions
// reachable while the page is written. Prepare resets the state, sets the folders and walks the
// paragraphs. Register gives each shape it accepts one name from NextName, which PictureName later
// looks up. The active export is one plain pointer shared by the whole program, set and restored
// by TWebPageExportScope, so scopes have to end in the reverse order of their start.
const TWebPageExport* activeExport = nullptr;

// The extension of a file in lower case with its dot, letters and digits
// only; empty when there is none.
AnsiString LowerExtension(const AnsiString& path) {
    // A dot before the last slash belongs to a folder, so "a.b/page" has no extension. "x.JPG"
    // gives ".jpg", while "x." and "x.a-b" give an empty string.
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString();
    AnsiString ext = ".";
    for (std::size_t i = dot + 1; i < path.size(); ++i) {
        const auto ch = static_cast<unsigned char>(path[i]);
        if (std::isalnum(ch) == 0) return AnsiString();
        ext += static_cast<char>(std::tolower(ch));
    }
    return ext.size() > 1 ? ext : AnsiString();
}

AnsiString AbsoluteFolderOf(const AnsiString& file) {
    const std::size_t slash = file.find_last_of('/');
    AnsiString folder = slash == AnsiString::npos ? AnsiString() : file.substr(0, slash + 1);
    // A relative path is completed from the current directory, and the trailing slash stays
    // because names are appended directly: "out/page.html" gives the current directory plus
    // "/out/".
    if (folder.empty() || folder[0] != '/') folder = GetCurrentDirectory() + "/" + folder;
    return folder;
}

}  // namespace

AnsiString TWebPageExport::PictureName(const TShape* shape) const {
    const auto found = byShape_.find(shape);
    return found == byShape_.end() ? AnsiString() : found->second;
}

AnsiString TWebPageExport::ChapterFileOf(Integer par) const {
    AnsiString file;
    // The last start not beyond the paragraph wins, which relies on ascending order. With starts
    // at 0 and 40, paragraph 39 is in the first file and paragraph 40 in the second.
    for (const auto& [first, name] : ChapterStarts) {
        if (first > par) break;
        file = name;
    }
    return file == CurrentFile ? AnsiString() : file;
}

AnsiString TWebPageExport::NextName(const AnsiString& extension) {
    for (;;) {
        // A book's images are "img" and their number; a page's are numbered
        // with six digits.
        char digits[16];
        // The counter moves on even when a name is rejected, so the loop never tries a number
        // twice. If Img000001.png exists already, the picture becomes Img000002.png.
        std::snprintf(digits, sizeof digits, Ebook ? "img%d" : "Img%06d", counter_++);
        const AnsiString name = PictureFolder + digits + extension;
        if (!FileExists(BaseFolder + name)) return name;
    }
}

AnsiString TWebPageExport::AddPictureName(const AnsiString& extension) {
    names_.push_back(NextName(extension));
    return names_.back();
}

void TWebPageExport::Register(const TShape* shape) {
    // A bullet shape comes by once for each paragraph of its list, so known shapes are skipped.
    // Horizontal rules and shapes without a graphic get no name, and PictureName stays empty for
    // them.
    if (shape == nullptr || byShape_.count(shape) != 0 || shape->IsHorizontalRule()) return;
    const TDocGraphic* graphic = shape->Graphic.get();
    if (graphic == nullptr || graphic->Kind == dgNone) return;
    const AnsiString name = NextName(graphic->Kind == dgJpeg ? ".jpg" : ".png");
    names_.push_back(name);
    byShape_[shape] = name;
}

void TWebPageExport::Prepare(TDoc& doc, const AnsiString& pageFile, bool separateFolder) {
    counter_ = 1;
    names_.clear();
    byShape_.clear();
    BaseFolder = AbsoluteFolderOf(pageFile);
    PictureFolder.clear();
    if (Ebook) {
        // A book keeps its pictures in the package's "images" folder.
        PictureFolder = "images/";
    } else if (separateFolder) {
        const std::size_t slash = pageFile.find_last_of('/');
        const AnsiString base = StripFileExt(slash == AnsiString::npos ? pageFile : pageFile.substr(slash + 1));
        PictureFolder = base + "_files/";
        // The old folder goes before the first name is made. NextName would otherwise step over
        // the leftover files and number the new pictures after them.
        if (DirectoryExists(BaseFolder + base + "_files")) DeleteFolderTree(BaseFolder + base + "_files");
    }
    BackPictureName.clear();
    if (!BackPicture.empty() && FileExists(BackPicture)) {
        const AnsiString ext = LowerExtension(BackPicture);
        BackPictureName = NextName(ext.empty() ? AnsiString(".img") : ext);
        names_.push_back(BackPictureName);
    }
    const Integer end = doc.GetStoryFirstPar(stHeadersFooters);
    std::vector<const TShape*> bullets;
    for (Integer p = 0; p < end && p < doc.ParCount(); ++p) {
        TPar* par = doc.Par(p);
        if (const TAutoList* list = par->GetList()) {
            // A single-level list uses level 0 whatever the paragraph says. For others the clamp
            // keeps the stored level a valid index into Levels.
            const Integer level = list->SingleLevel ? 0 : std::clamp<Integer>(par->Format[psListLevel], 0, ListLevelCount - 1);
            Register(list->Levels[level].PictureBullet);
        }
        const TContentStream stream(par->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) continue;
            // A shape tag refers to its shape directly. A floating shape is reached through its
            // anchor field, which holds the shape's own object number.
            if (item.Code == tcShape) {
                Register(doc.Objects.FindAs<TShape>(item.Value));
            } else if (item.Code == tcOpenObject) {
                const TField* field = doc.Objects.FindAs<TField>(item.Value);
                if (field != nullptr && field->Kind == fkShapeAnchor) Register(doc.Objects.FindAs<TShape>(field->AnchoredShape));
            }
        }
    }
}

const TWebPageExport* ActiveWebPageExport() { return activeExport; }

// The previous pointer is saved before the body replaces it. Only the address is kept, so the page
// must outlive the scope.
TWebPageExportScope::TWebPageExportScope(const TWebPageExport& page) : previous_(activeExport) { activeExport = &page; }

TWebPageExportScope::~TWebPageExportScope() { activeExport = previous_; }

bool IsXhtmlFileName(const AnsiString& pageFile) {
    const AnsiString ext = LowerExtension(pageFile);
    return ext == ".xhtml" || ext == ".xht";
}

Integer SaveDocumentAsWebPageTo(TDoc& doc, const AnsiString& pageFile) {
    TWebPageExport page;
    page.Xhtml = IsXhtmlFileName(pageFile);
    page.BackColor = Options.SaveAsWeb.BackColor;
    page.BackPicture = Options.SaveAsWeb.BackImage;
    page.SmartColors = Options.SmartColors;
    // Prepare reads BackPicture to name the background, so the options are copied first. The scope
    // is declared after the page and therefore ends before it.
    page.Prepare(doc, pageFile, Options.SaveAsWeb.SepFolder);
    const TWebPageExportScope active(page);
    return doc.SaveCopyToFile(pageFile, true);
}
