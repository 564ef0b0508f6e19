// The hyperlink dialog.

#include "dialogs/fields/HyperlinkFrm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "dialogs/fields/LinkedDocumentHook.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "panels/bookmarks/BookmarkDialog.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Edits one hyperlink of a document through a modal dialog. ExecuteHyperlinkDialog builds the
// form, whose constructor reads the selection or the link at the caret into the edits; the
// choosers then write into the target edit, and OK runs Accept from DlgButtonClick. Accept checks
// the target, splits it at "#" into document and bookmark and performs the undoable operation that
// inserts or changes the field. The constructor may itself select text in the document, so a run
// that ends without OK or Deactivate must go through Restore. The last linked document is shared
// by later dialogs of the same run.
constexpr int kMissingBookmarkMessage = 32;
constexpr Word kLinkAnswerYes = 6;
constexpr Word kLinkAnswerNo = 7;
// "Internal" flag: the dialog proposes file paths relative to the document.
constexpr Integer ifRelativeLinkPaths = 0x80;

// The document whose bookmark was chosen last, for the run.
AnsiString lastLinkedDocument;

// Looks for code units below the space, such as a tab or a line break, which rule the text out for
// the one-line text edit.
bool HasControlCharacters(const WideString& text) {
    for (char16_t c : text)
        if (c < u' ') return true;
    return false;
}

// Whether the range's characters differ in some part of their format.
bool HasMixedFormat(const TDoc& doc, const TDocRange& range) {
    // GetFragmentCharFormat sums the range up in one format; a slot left at UndefinedAttr stands
    // for an attribute that has no single value over the range, so one such slot is enough.
    TCharFormat common;
    doc.GetFragmentCharFormat(nullptr, range, common);
    return std::any_of(std::begin(common.Slot), std::end(common.Slot),
                       [](Integer value) { return value == UndefinedAttr; });
}

// Whether the target ends like a file name: the text after the last dot
// behind the last folder separator has one to three characters or is a
// known file extension.
bool EndsLikeFileName(const AnsiString& target) {
    // The separator is sought so that a dot in a folder name does not count: in "my.files/report"
    // the last dot stands before the last slash and the answer is no.
    const std::size_t folder = target.find_last_of("\\/");
    const std::size_t dot = target.find_last_of('.');
    if (dot == AnsiString::npos || (folder != AnsiString::npos && dot < folder)) return false;
    // The extension is taken without its dot: "a.txt" gives "txt" and passes by length, while
    // "a.docx" gives four characters and has to be found in FileExts. A target ending in a dot
    // gives an empty extension, which the length test refuses.
    const AnsiString extension = target.substr(dot + 1);
    if (!extension.empty() && extension.size() <= 3) return true;
    for (const AnsiString& known : GetOptionsHolder().FileExts)
        if (CompareText(known.substr(known.starts_with(".") ? 1 : 0), extension) == 0) return true;
    return false;
}

// The last "%" with two hexadecimal digits after it that stands at the
// fourth-last character or earlier; empty when there is none.
AnsiString HexCodeIn(const AnsiString& target) {
    if (target.size() < 4) return AnsiString();
    // The index is tested before it is lowered, so the unsigned counter stops cleanly after 0. For
    // "a%20b" (5 characters) the first position tried is 1, which yields "%20"; i + 2 stays inside
    // the string throughout.
    for (std::size_t i = target.size() - 4 + 1; i-- > 0;) {
        // The casts keep characters above 127 from reaching isxdigit as negative numbers, for
        // which its behaviour is undefined.
        if (target[i] == '%' && std::isxdigit(static_cast<unsigned char>(target[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(target[i + 2])))
            return target.substr(i, 3);
    }
    return AnsiString();
}

}  // namespace

AnsiString LinkTargetForFile(const AnsiString& file, const AnsiString& documentFile, bool relative) {
    // An unsaved document has no folder to be relative to, so the path stays whole.
    if (!relative || documentFile.empty()) return file;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(documentFile).parent_path();
    if (folder.empty()) return file;
    // Works on the text of the paths without touching the disk: "C:\docs\img\a.png" seen from
    // "C:\docs\b.rtf" becomes "img/a.png", with forward slashes from generic_string. Where no
    // relative path exists, as between two drives, the result is empty and the full path is
    // returned.
    const fs::path shorter = fs::path(file).lexically_relative(folder);
    return shorter.empty() ? file : shorter.generic_string();
}

THyperlinkForm::THyperlinkForm(TDoc& doc) : TStdDlgForm(640, 220), doc_(doc) {
    SetHelpTopic(8150);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    // The target comes first in the tab order: the dialog opens on it.
    place(URLLbl, 10, 102, 400, 30);
    URLLbl.SetCaption("Enter the name of the &file, bookmark, or Internet address to create a hyperlink to:");
    place(URLEdt, 10, 134, 400, 21);
    place(TextLbl, 10, 10, 400, 16);
    TextLbl.SetCaption("&Text to display:");
    place(TextEdt, 10, 28, 400, 21);
    place(TipLbl, 10, 56, 400, 16);
    TipLbl.SetCaption("&ScreenTip:");
    place(TipEdt, 10, 74, 400, 21);
    place(NoteLbl, 10, 160, 400, 30);
    NoteLbl.SetCaption("Or use the right-hand buttons to choose a file or document bookmark to create a hyperlink to.");
    place(FileBtn, 424, 28, 206, 22);
    FileBtn.SetCaption("&File...");
    FileBtn.OnClick = [this](TButton&) { ChooseFile(); };
    place(BookmarkBtn, 424, 56, 206, 22);
    BookmarkBtn.SetCaption("&Bookmark from the active document...");
    BookmarkBtn.OnClick = [this](TButton&) { ChooseBookmark(); };
    // Brought up to date before BookmarkNames is counted, since the count decides whether the
    // button is enabled.
    doc.UpdateFieldIndex();
    BookmarkBtn.SetEnabled(doc.BookmarkNames.Count() > 0);
    place(OtherBookmarkBtn, 424, 84, 206, 22);
    OtherBookmarkBtn.SetCaption("Book&mark from another document...");
    OtherBookmarkBtn.OnClick = [this](TButton&) { ChooseBookmarkInOtherDocument(); };
    OtherBookmarkBtn.SetEnabled(static_cast<bool>(ChooseLinkedDocumentHook));
    place(RelPathChkBx, 424, 134, 206, 18);
    RelPathChkBx.SetCaption("S&uggest relative file paths");
    // Set before OnClick is assigned, so showing the stored option cannot run the handler that
    // writes it.
    RelPathChkBx.SetChecked((Options.Internal.Flags & ifRelativeLinkPaths) != 0);
    // The option changes at once, whatever the dialog's outcome.
    RelPathChkBx.OnClick = [](TCheckBox& sender) {
        if (sender.Checked()) Options.Internal.Flags |= ifRelativeLinkPaths;
        else Options.Internal.Flags &= ~ifRelativeLinkPaths;
    };
    place(RmvBtn, 10, 192, 90, 22);
    RmvBtn.SetCaption("&Deactivate");
    RmvBtn.OnClick = [this](TButton&) {
        // The link is removed at once and the dialog closed with result 1, so
        // ExecuteHyperlinkDialog reports a changed document just as it does after OK.
        doc_.PerformOperation(otRemoveHyperlink);
        ModalResult = 1;
    };

    // Noted before any Select below, because Restore must tell a selection the user made from one
    // made here.
    hadSelection_ = doc.HasSelection();
    // With several ranges selected no link is looked up, no target is proposed and the text edit
    // stays empty; Accept then passes no text to the insert operation.
    const bool oneRange = doc.Selection->GetCount() <= 1;
    TDocRange linkRange;
    if (oneRange) editing_ = doc.FindFieldAtCaret(&linkRange, ftHYPERLINK);
    if (editing_) {
        SetCaption("Edit Hyperlink");
        // The whole link is selected, so the text read further down is the link's full text even
        // when the caret merely stood in it.
        doc.Select(linkRange.Start.Par, linkRange.Start.Offset, linkRange.End.Par, linkRange.End.Offset, 0);
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(editing_->Instruction, target, bookmark, tip);
        // Put together the way Accept takes it apart: "a.rtf" and "intro" show as "a.rtf#intro",
        // and a bookmark of this document, with an empty target, as "#intro".
        URLEdt.SetText(bookmark.empty() ? target : target + "#" + bookmark);
        TipEdt.SetWideText(tip);
    } else {
        SetCaption("Insert Hyperlink");
        RmvBtn.SetVisible(false);
        if (oneRange) {
            // A web address or file path at the caret is the proposed target.
            const TDocRange& selected = *doc.Selection->GetItem(0);
            const TDocPosition at = hadSelection_ ? selected.Start : doc.Caret;
            // A web address takes precedence; a file path is tried when the address found has
            // length 0.
            TTextPart link = doc.GetUrlAt(at);
            if (link.Length == 0) link = doc.GetFilePathAt(at);
            if (link.Length > 0 && !hadSelection_) {
                doc.Select(link.Par, link.Start, link.Par, link.Start + link.Length, 0);
                URLEdt.SetText(WideToUtf8(doc.GetTextW(link, 0)));
            } else if (link.Length > 0 && selected.Start.Par == link.Par && selected.Start.Offset == link.Start) {
                // A selection the user made is left as it is and proposes its own text, provided
                // it starts exactly where the address or path starts; it may end elsewhere.
                URLEdt.SetText(WideToUtf8(doc.GetRangeTextW(selected, 0)));
            }
        }
    }
    // Asked again instead of using hadSelection_, since the branches above may have selected a
    // link or an address.
    if (oneRange && doc.HasSelection()) {
        const WideString text = doc.GetRangeTextW(*doc.Selection->GetItem(0), 0);
        // Text that is more than plain characters in one look is kept as
        // it is: it cannot be shown in the edit.
        locked_ = HasControlCharacters(text) || HasMixedFormat(doc, *doc.Selection->GetItem(0));
        if (locked_) {
            TextEdt.SetText(LockedText);
            TextEdt.SetEnabled(false);
        } else if (!(editing_ && WideToUtf8(text) == URLEdt.Text())) {
            // When an edited link shows its own target the text edit is left empty; Accept fills
            // an empty text from the target, so the shown address follows a changed target.
            TextEdt.SetWideText(text);
        }
    }
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

bool THyperlinkForm::Accept() {
    const AnsiString target = URLEdt.Text();
    const auto turnBack = [this] {
        URLEdt.SetFocus();
        return false;
    };
    if (target.empty()) {
        ShowErrorMessage("Please specify the file or Web page name you want to associate your hyperlink with.");
        return turnBack();
    }
    // A bookmark of this document is checked for existence. Yes accepts the missing name and goes
    // on; any other answer keeps the dialog open.
    if (target[0] == '#' && !doc_.BookmarkExists(target.substr(1))) {
        const Word answer = ShowOptionalMessageDlg(
            Format(OptionalMessageTable[kMissingBookmarkMessage].Text, target.substr(1)), mtConfirmation,
            kMissingBookmarkMessage);
        // No: one of the bookmarks there are, chosen in the dialog.
        if (answer == kLinkAnswerNo) ChooseBookmark();
        // Also reached after No with a bookmark chosen: target still holds the old text, so the
        // new one has to pass through a fresh OK.
        if (answer != kLinkAnswerYes) return turnBack();
    }
    // The link needs something to show: "#intro" gives the text "intro", any other target gives
    // itself.
    if (!locked_ && TextEdt.Text().empty()) TextEdt.SetText(target[0] == '#' ? target.substr(1) : target);
    AnsiString document = target;
    AnsiString bookmark;
    // The first "#" divides the target, so "a#b#c" means document "a" and bookmark "b#c".
    const std::size_t hash = target.find('#');
    if (hash != AnsiString::npos) {
        document = target.substr(0, hash);
        bookmark = target.substr(hash + 1);
        // The ending is tested on the whole target, to catch a "#" that belongs to a file name.
        // "notes#1.doc" ends in "doc" and brings up the question; "notes.doc#intro" has the ending
        // "doc#intro", too long and not a known extension, and passes. With "#" in first place
        // there is no document part to ask about.
        if (hash > 0 && !LooksLikeURL(target) && EndsLikeFileName(target) &&
            ShowMessageDlg(Format("This hyperlink targets what looks like a filename. The target name contains the "
                                  "character \"#\" which is reserved by hyperlinks to flag bookmarks. Accordingly, any "
                                  "string of text following this \"#\" will be treated by Quorvane as a bookmark "
                                  "within a document.\r\rIs it your intention to create a hyperlink to a bookmark "
                                  "named \"%s\" within a document called \"%s\"?",
                                  bookmark, document),
                           mtConfirmation, mbYes | mbNo) != kLinkAnswerYes)
            return turnBack();
    }
    // Percent codes are normal in web addresses, so the question is put for other targets alone,
    // as for "my%20file.doc".
    if (!LooksLikeURL(document)) {
        const AnsiString code = HexCodeIn(document);
        if (!code.empty() &&
            ShowMessageDlg(Format("This hyperlink targets what looks like a filename containing characters encoded in "
                                  "a hexadecimal format (\"%s\"). Hyperlinks to such files might not work "
                                  "correctly.\r\rAre you sure that you want to create this hyperlink?",
                                  code),
                           mtConfirmation, mbYes | mbNo) != kLinkAnswerYes)
            return turnBack();
    }
    WideString instruction = BuildHyperlinkInstruction(document, bookmark, TipEdt.WideText());
    if (editing_) {
        // One undo takes back both the instruction and the text.
        const Cardinal before = doc_.GetLastOperationId();
        doc_.PerformOperation(otSetFieldInstruction, {editing_, &instruction});
        // The operation ids tell whether each step recorded something. The text step is chained
        // when both did; chained without an instruction step before it, it would be tied to an
        // earlier, unrelated edit.
        const Cardinal changed = doc_.GetLastOperationId();
        if (!locked_) {
            ReplaceShownText();
            if (changed != before && doc_.GetLastOperationId() != changed && doc_.UndoIndex >= 0)
                doc_.UndoHistory[doc_.UndoIndex]->Chained = 1;
        }
        return true;
    }
    // A selection that is more than plain text becomes the link's text.
    WideString shown = locked_ || doc_.Selection->GetCount() > 1 ? WideString() : TextEdt.WideText();
    doc_.PerformOperation(otInsertHyperlinkField, {&instruction, &shown});
    return true;
}

void THyperlinkForm::ReplaceShownText() {
    // The text between the link's markers (which take no position).
    const TDocRange range = doc_.GetFieldRange(editing_);
    TDocPosition start = range.Start;
    TDocPosition end = range.End;
    const WideString shown = TextEdt.WideText();
    // Unchanged text records no operation and keeps its formatting; Accept sees from the unchanged
    // operation id that there is nothing to chain.
    if (CompareDocPositions(start, end) <= 0 && doc_.GetRangeTextW(TDocRange{start, end}, 0) == shown) return;
    TMemory text;
    text.AppendWideString(shown);
    Word flags = TDoc::iptWideText;
    // The link stays, around its new text.
    TStateFlagScope keepLink(doc_, TDoc::sfReplaceKeepsHyperlink);
    TStateFlagScope keepMarkers(doc_, sfMarkersKeepExactObjects);
    doc_.PerformOperation(otReplaceRangeWithText, {&start, &end, &text, &flags});
}

void THyperlinkForm::ChooseFile() {
    TFileDialog dialog(TFileDialogKind::fdOpen);
    dialog.Title = "Link to File";
    dialog.Filter = "All Files (*.*)|*.*";
    dialog.Options = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist;
    // Cancelling leaves the target as it was.
    if (!dialog.Execute()) return;
    URLEdt.SetText(LinkTargetForFile(dialog.FileName, doc_.FileName, RelPathChkBx.Checked()));
}

bool THyperlinkForm::ChooseBookmark() {
    AnsiString name;
    // Serves both the button and Accept's missing bookmark question; on Cancel the target edit is
    // not touched.
    if (!ExecuteBookmarkDialog(doc_, name)) return false;
    URLEdt.SetText("#" + name);
    return true;
}

void THyperlinkForm::ChooseBookmarkInOtherDocument() {
    // The button is disabled without a hook, but the method is public and can be called directly.
    if (!ChooseLinkedDocumentHook) return;
    const TLinkedDocument chosen = ChooseLinkedDocumentHook(lastLinkedDocument);
    if (!chosen.Doc) return;
    chosen.Doc->UpdateFieldIndex();
    if (chosen.Doc->BookmarkNames.Count() == 0) {
        ShowInfoMessage("Sorry but this document contains no bookmarks.");
        return;
    }
    AnsiString name;
    if (!ExecuteBookmarkDialog(*chosen.Doc, name)) return;
    // Remembered once a bookmark has really been chosen, so a cancelled choice does not move the
    // starting point of the next one.
    lastLinkedDocument = chosen.FileName;
    URLEdt.SetText(LinkTargetForFile(chosen.FileName, doc_.FileName, RelPathChkBx.Checked()) + "#" + name);
}

void THyperlinkForm::Restore() {
    // A selection the user brought along is not collapsed.
    if (hadSelection_ || !doc_.HasSelection()) return;
    const TDocPosition end = doc_.Selection->GetItem(0)->End;
    doc_.Select(end.Par, end.Offset, end.Par, end.Offset, 0);
}

void THyperlinkForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class sets ModalResult first; a refused Accept puts it back to 0, which keeps the
    // dialog open.
    if (ModalResult == 1 && !Accept()) ModalResult = 0;
}

bool ExecuteHyperlinkDialog(TDoc& doc) {
    auto form = std::make_unique<THyperlinkForm>(doc);
    // Result 1 comes from OK and from Deactivate, both of which have already changed the document.
    if (form->ShowModal() == 1) return true;
    form->Restore();
    return false;
}
