// The "Save Picture As" dialog and Save Pictures: the selected pictures
// written in one of the export kinds under the dialog's numbered names.

#include <algorithm>
#include <vector>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "formats/export/PictureExport.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/rtl/Format.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"

namespace {

// The selected shapes that hold a picture (horizontal rules are not
// pictures).
std::vector<TShape*> SelectedPictures(const TDoc& doc) {
    std::vector<TShape*> pictures;
    for (TShape* shape : doc.CollectSelectedShapes()) {
        if (shape->IsHorizontalRule() || !shape->Graphic || shape->Graphic->Kind == dgNone) continue;
        // Each shape is listed once, because callers take the size of this list as the number of
        // pictures.
        if (std::find(pictures.begin(), pictures.end(), shape) == pictures.end()) pictures.push_back(shape);
    }
    return pictures;
}

// The folder of the dialog's last file, else the user's pictures folder,
// else the current folder; with a trailing "/".
AnsiString PictureFolder(const AnsiString& lastFile) {
    // A remembered folder that no longer exists is passed over just like an empty one.
    AnsiString folder = PathFolderWithSlash(lastFile);
    if (folder.empty() || !DirectoryExists(folder)) {
        folder = GetSpecialFolderPath(CSIDL_MYPICTURES);
        if (!folder.empty() && folder.back() != '/') folder += '/';
    }
    if (folder.empty() || !DirectoryExists(folder)) folder = GetCurrentFolder();
    return folder;
}

// The remembered filter entry as a writable kind (PNG when it names none).
Integer RememberedKind() {
    // The dialog's filter entries count from 1 and the kinds from 0: a stored 1 gives kind 0,
    // while a stored 0 gives -1 and so pxPng.
    const Integer kind = Options.Internal.SavePictDlgFilter - 1;
    return kind >= 0 && kind < PictureExportKindCount ? kind : pxPng;
}

}  // namespace

// With ask the dialog gives the name; without it the next free name of the series is taken. False
// means no picture, a cancelled dialog or no free name.
bool TDoc::SavePictureAs(TShape* picture, bool ask) {
    if (picture == nullptr) return false;
    // The shared dialog itself, not a copy. Its FileName, set at the end of each call, gives the
    // next call its folder, which is how the unasked pictures of SavePictures follow the first
    // one.
    TExOpenDialog& dialog = GetMainDialogs().SavePictDlg;
    const AnsiString folder = PictureFolder(dialog.FileName);
    TPictureNameSeries series = TPictureNameSeries::FromOptions();
    Integer kind = RememberedKind();
    AnsiString fileName;
    if (ask) {
        dialog.FilterIndex = kind + 1;
        dialog.FileName = folder + series.Name(PictureExportExtension(kind));
        dialog.InitialDir = folder;
        if (!dialog.Execute()) return false;
        fileName = dialog.FileName;
        // The name's own extension decides the kind; a name without one
        // gets the chosen filter's.
        const Integer named = PictureExportKindOfFile(fileName);
        if (named >= 0) {
            kind = named;
        } else {
            // A filter index outside the list keeps the remembered kind.
            kind = dialog.FilterIndex >= 1 && dialog.FilterIndex <= PictureExportKindCount ? dialog.FilterIndex - 1 : kind;
            fileName += AnsiString(".") + PictureExportExtension(kind);
        }
        // Stored at once, because the calls without a dialog that follow read their kind through
        // RememberedKind.
        Options.Internal.SavePictDlgFilter = kind + 1;
        series.TakeChosenName(StripFileExt(PathFileName(fileName)), SelectedPictures(*this).size() == 1);
    } else {
        const AnsiString first = series.Name(PictureExportExtension(kind));
        fileName = folder + first;
        // Existing files are not overwritten on this path: the series moves on until a name is
        // free.
        while (FileExists(fileName)) {
            series.Advance();
            const AnsiString next = series.Name(PictureExportExtension(kind));
            // A series whose names do not change cannot give a free name.
            if (next == first) return false;
            fileName = folder + next;
        }
    }
    // Moves past the name just used before the series is stored, so that the next call starts from
    // the following one. A cancelled dialog returns earlier and uses up no name.
    series.Advance();
    series.ToOptions();
    dialog.FileName = fileName;
    ExportPicture(*this, *picture, fileName, kind);
    return true;
}

// False leaves the selection to the caller's text path. True means the command is finished, also
// when the user cancelled. The caller must make sure there is a selection, since it is used here
// without a test.
bool AddPictureToClipLibrary(TDoc& doc, const AnsiString& library) {
    const std::vector<TShape*> pictures = SelectedPictures(doc);
    if (pictures.size() != 1 || doc.Selection->GetCount() != 1) return false;
    // The picture-clip folder used last, "Images" when it is gone.
    AnsiString& recent = Options.ClipLib.AddGraphicClipRecentFolder;
    if (recent.empty() || !DirectoryExists(library + recent)) recent = "Images";
    AnsiString dir = library + recent;
    if (dir.back() != PathDelim) dir += PathDelim;
    // A copy, so the title and file name set here do not reach the shared dialog that
    // SavePictureAs works with.
    TExOpenDialog dialog = GetMainDialogs().SavePictDlg;
    dialog.Title = "Add To Clip Library";
    Integer kind = RememberedKind();
    for (;;) {
        AnsiString proposal;
        // Takes the lowest number free for this kind's extension in dir. Both may have changed
        // since the last pass, so it is counted again each time.
        for (Integer n = 1;; ++n) {
            proposal = dir + Format("Clip %d.", n) + PictureExportExtension(kind);
            if (!FileExists(proposal)) break;
        }
        dialog.FilterIndex = kind + 1;
        dialog.FileName = proposal;
        dialog.InitialDir = dir;
        if (!dialog.Execute()) return true;
        AnsiString target = ExpandFileName(dialog.FileName);
        const Integer named = PictureExportKindOfFile(target);
        if (named >= 0) {
            kind = named;
        } else {
            kind = dialog.FilterIndex >= 1 && dialog.FilterIndex <= PictureExportKindCount ? dialog.FilterIndex - 1 : kind;
            target += AnsiString(".") + PictureExportExtension(kind);
        }
        // Updated before the check, so a refused target reopens the dialog in the folder just
        // chosen.
        dir = PathFolderWithSlash(target);
        if (target.size() <= library.size() || !SameTextNoCase(target.substr(0, library.size()), library)) {
            ShowInfoMessage(Format("Clips must be saved to the \"%s\" folder, or any of its subfolders.", library));
            continue;
        }
        ExportPicture(doc, *pictures.front(), target, kind);
        Options.ClipLib.RecentClip = target;
        // Kept relative to the library. A picture put directly into the library leaves this empty,
        // and the next call then proposes "Images" again.
        recent = dir.substr(library.size());
        if (!recent.empty() && recent.back() == PathDelim) recent.pop_back();
        return true;
    }
}

void TDoc::SavePictures() {
    const std::vector<TShape*> pictures = SelectedPictures(*this);
    if (pictures.empty()) return;
    // Progress is shown only for several pictures; a null main switches off all the progress calls
    // below.
    IProgramStatus* main = pictures.size() > 1 ? GetProgramStatus() : nullptr;
    struct TProgress {
        IProgramStatus* Main;
        // Ends the progress display on every way out, the early returns after a cancel or a failed
        // name included.
        ~TProgress() {
            if (Main != nullptr) Main->EndProgress(false);
        }
    } progress{main};
    if (main != nullptr) main->BeginProgress(static_cast<Integer>(pictures.size()), "Saving pictures...");
    // Only the first picture brings up the dialog; the others take over its folder, kind and name
    // series. Cancelling it saves none.
    if (!SavePictureAs(pictures.front(), true)) return;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        if (main != nullptr) main->SetProgressPosition(static_cast<Integer>(i));
        // Stops at the first picture that finds no free name; those exported before it stay.
        if (!SavePictureAs(pictures[i], false)) return;
    }
}
