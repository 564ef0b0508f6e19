// The hint texts of the status bar's sections.

#include "shell/statusbar/StatusBarHints.h"

#include "document/model/Document.h"
#include "platform/rtl/Format.h"
#include "shell/statusbar/StatusBar.h"
#include "foundation/tables/ResConst.h"

namespace {

// Builds the hint for one status bar section from the document and a context of the bar's state.
// The section index picks a branch, which takes either a fixed text or pieces joined according to
// the selection, the bookmarks, the modified flag or the context's fields. Nothing is kept between
// calls, so the context must already hold the values its section reads, such as the icon cell or
// the slider part. An empty string means there is no hint to show.
constexpr const char* DetailsEnding = ".\r\rClick to open the dialog with detailed statistics.";

// Whether the document holds bookmarks a right click could list.
bool HasBookmarks(const TDoc& doc) { return doc.BookmarkNames.Count() > 0; }

}  // namespace

AnsiString StatusSectionHint(const TDoc& doc, const TStatusHintContext& c) {
    const bool selection = doc.HasSelection();
    // A selection outranks several selected documents: with both true, the text says "in
    // selection". The first piece must become an AnsiString because two C string pointers cannot
    // be joined with +.
    const auto counted = [&](const char* document, const char* documents, const char* selected) {
        const char* text = selection ? selected : c.SeveralSelected ? documents : document;
        return AnsiString(text) + DetailsEnding;
    };
    switch (c.Section) {
        case TStatusBar::sbPageAndSection:
        case TStatusBar::sbLineAndColumn:
            // Whole texts: GCC 12 warns falsely when a short string is appended to.
            return HasBookmarks(doc) ? "Caret position in document.\r\rClick to go to another document location."
                                       "\r\rRight-click to go to a bookmarked location."
                                     : "Caret position in document.\r\rClick to go to another document location.";
        case TStatusBar::sbModified:
            // The click line appears only while there are changes to save.
            return doc.Modified ? "Modified/Unmodified.\r\rClick to save changes." : "Modified/Unmodified";
        case TStatusBar::sbInsertMode: return "Insert/Overwrite mode.\r\rClick to toggle.";
        case TStatusBar::sbStatusIcons: {
            // Clamped to the three icon cells, so that both the shift and the name lookup stay in
            // range: -1 becomes 0 and 5 becomes 2.
            const Integer cell = c.IconCell < 0 ? 0 : c.IconCell > 2 ? 2 : c.IconCell;
            // Bit n belongs to name n: cell 1 tests 0x2 (siRestored). A cell whose icon is not set
            // gives no hint.
            return (c.Icons & (1u << cell)) != 0 ? AnsiString(StatusIconNames[cell]) : AnsiString();
        }
        case TStatusBar::sbLanguage: return "Current language.\r\rClick to change.\r\rRight-click for options.";
        case TStatusBar::sbSpelling: {
            // A state past the end of the table takes its last text instead of reading beyond it.
            const Integer state = c.SpellState < SpellingStateCount ? c.SpellState : SpellingStateCount - 1;
            return AnsiString(SpellingStateTexts[state]) + ".\r\rRight-click for options.";
        }
        case TStatusBar::sbCharsWithoutSpaces:
            return counted("Number of characters (without spaces) in document",
                           "Number of characters (without spaces) in selected documents",
                           "Number of characters (without spaces) in selection");
        case TStatusBar::sbCharsWithSpaces:
            return counted("Number of characters (with spaces) in document",
                           "Number of characters (with spaces) in selected documents",
                           "Number of characters (with spaces) in selection");
        case TStatusBar::sbWords:
            return counted("Number of words in document", "Number of words in selected documents",
                           "Number of words in selection");
        case TStatusBar::sbFileSize:
            // Does not go through counted, since a text selection has no bearing on the file size.
            return AnsiString(c.SeveralSelected ? "Combined file size of selected documents" : "Document file size") +
                   DetailsEnding;
        case TStatusBar::sbWritingTime: return "Writing time (Hours:Minutes:Seconds).\r\rRight-click for options.";
        case TStatusBar::sbWritingSpeed:
            return AnsiString("Writing speed") +
                   (c.SpeedShown ? "" : ".\r\rType more text to make this information available") +
                   ".\r\rRight-click for options.";
        case TStatusBar::sbWritingTarget:
            return AnsiString("Writing target.\r\rClick to specify the amount of words or characters that you want "
                              "to add to this document.") +
                   (c.TargetNegative ? "\r\rNote: after setting the writing target, you removed more text than added."
                                     : "");
        case TStatusBar::sbDraftView:
        case TStatusBar::sbDraftWrappedView:
        // The three view buttons share one branch: their text comes ready-made in the context.
        case TStatusBar::sbPrintLayoutView: return c.ViewCommandHint;
        case TStatusBar::sbZoomSlider:
            switch (c.SliderPart) {
                case TStatusBar::zpMinus: return "Zoom out";
                // The doubled %% prints one percent sign, so a zoom of 120 gives "Zoom 120%".
                case TStatusBar::zpTrack: return Format("Zoom %d%%", c.ZoomAtCursor);
                case TStatusBar::zpThumb: return "Zoom";
                case TStatusBar::zpPlus: return "Zoom in";
                default: return AnsiString();
            }
        case TStatusBar::sbZoom: return "Zoom level.\r\rClick to open the Zoom dialog.";
        default: return AnsiString();
    }
}
