#pragma once
// The open-file and save-file dialogs of the desktop. Filters are given as
// "Caption|patterns|Caption|patterns"; a chosen name without an extension
// gets DefaultExt. Under test mode the chosen name comes from the queue of
// file dialog answers (an empty answer cancels; an answer of several lines
// chooses several files where the dialog allows it); a dialog shown with
// none queued ends the process like a modal form without an answer.

#include <functional>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TFileDialogPreview;

// fdFolder picks an existing folder (Filter and DefaultExt unused).
enum class TFileDialogKind { fdOpen, fdSave, fdFolder };

class TFileDialog {
public:
    explicit TFileDialog(TFileDialogKind kind) : Kind(kind) {}
    virtual ~TFileDialog() = default;
    TFileDialog(const TFileDialog&) = default;

    // Option bits.
    static constexpr unsigned ofOverwritePrompt = 0x2;
    static constexpr unsigned ofHideReadOnly = 0x4;
    static constexpr unsigned ofNoReadOnlyReturn = 0x8000;
    static constexpr unsigned ofPathMustExist = 0x800;
    static constexpr unsigned ofFileMustExist = 0x1000;

    const TFileDialogKind Kind;
    AnsiString Title;
    AnsiString Filter;
    AnsiString DefaultExt;
    AnsiString InitialDir;
    // The proposed name before Execute, the chosen one after it (the
    // first of several).
    AnsiString FileName;
    // Open dialogs: several files may be chosen; Files holds every chosen
    // name after Execute.
    bool AllowMultiSelect = false;
    std::vector<AnsiString> Files;
    // The 1-based entry of the filter shown first; after Execute the entry
    // the user left selected.
    Integer FilterIndex = 1;
    // Open dialogs: before Execute whether to offer a box that opens the
    // files read-only; after it whether the box was ticked.
    bool OfferReadOnly = false;
    bool ReadOnlyChosen = false;
    unsigned Options = 0;
    // The dialog's size in percent of the screen's work area, width
    // percent * 65536 + height percent (0: the toolkit's own size); after
    // Execute the size the user left it at. Each part is kept to 95 %.
    Integer SizePercent = 0;
    // The toolkit's dialog: the file list in details (true) or as a list;
    // after Execute the view the user left.
    bool DetailView = false;
    // Observed, nullptr for none: the preview panel shown at the dialog's
    // right (platform/gui/FileDialogPreview.h).
    TFileDialogPreview* PreviewPanel = nullptr;
    // The preview panel's width in dialog units (four to the dialog font's
    // average letter width), 0 to let the toolkit's layout choose.
    Integer PreviewWidthUnits = 0;

    // Shows the dialog; true when the user chose a file (FileName).
    bool Execute();

protected:
    // The width of a text in the row's font, in pixels.
    using TTextMeasure = std::function<Integer(const AnsiString& text)>;
    // The row of folders under the dialog's controls ("&Folders:"): its
    // entries, none for no row, to be shown width pixels wide as measure
    // measures them. Asked when the dialog shows, when the row changes
    // its width and after every choice in the row.
    virtual std::vector<AnsiString> FolderRowItems(Integer width, const TTextMeasure& measure) {
        (void)width;
        (void)measure;
        return {};
    }
    // Entry index was chosen in the row: the folder the dialog changes to
    // (the typed file name stays), empty for none.
    virtual AnsiString FolderRowChosen(Integer index) {
        (void)index;
        return AnsiString();
    }
    // The row's entry for the folder the dialog shows, -1 for none.
    virtual Integer FolderRowIndexOf(const AnsiString& folder) {
        (void)folder;
        return -1;
    }
};

// A dialog size in percent as SizePercent holds it, from a size in pixels
// and the area it is measured against; each part at most 95 %.
Integer SizeToPercent(Integer width, Integer height, Integer areaWidth, Integer areaHeight);

// The chosen name for the next file dialog shown under test; readOnly
// ticks the read-only box when the dialog offers it.
void QueueFileDialogAnswer(const AnsiString& fileName, bool readOnly = false);
