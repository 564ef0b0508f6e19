#pragma once
// TClippyBank: one clip document, always headless. The clipboard manager
// owns the one Rizuda Zida (made from the template "Rizuda Zida.rtf" and
// kept in "Rizuda Zida.rtf" of the user data folder); short-lived banks
// made from a source document are scratch copies of its selection.

#include <memory>

#include "document/model/DocPosition.h"
#include "platform/rtl/Strings.h"

class TDoc;

constexpr const char* ClippyBankName = "Rizuda Zida";
constexpr const char* ClippyBankTemplateName = "Rizuda Zida.rtf";

// The Rizuda Zida's file: "Rizuda Zida.rtf" in the user data folder.
AnsiString GetClippyBankFileName();

class TClippyBank {
public:
    // With a source: an empty document with the page setup of the source's
    // section at its selection. Without: the Rizuda Zida as its template
    // gives it.
    explicit TClippyBank(TDoc* source);
    ~TClippyBank();
    TClippyBank(const TClippyBank&) = delete;
    TClippyBank& operator=(const TClippyBank&) = delete;

    // The Rizuda Zida: read from its file when there is one, else from the
    // template. A file that cannot be read leaves the template's bank.
    static std::unique_ptr<TClippyBank> LoadClippyBank();
    // A scratch clip document with the source's selection appended: the
    // selection copy service of the model (document/model/selection/SelectionCopy.h).
    static std::unique_ptr<TDoc> CopyOfSelection(TDoc& source);

    TDoc& ClipDoc() const { return *clipDoc_; }
    // The main text without the final paragraph mark that every clip
    // document has: what was gathered into it.
    TDocRange ContentRange() const;
    // One paragraph holding only its end mark.
    bool IsEmpty() const;
    // Not empty, or a list item alone, or bookmarks or floating shapes.
    bool HasContent() const;
    // Copies the source's selection to the clip document's caret: each
    // range of a multiple selection as a paragraph of its own; after
    // PrepareAppend one undo step with the paragraph it started.
    void AppendSelection(TDoc& source);
    // Pastes the whole clip document over the target's selection as one
    // step (operation otPasteClipBank).
    void PasteInto(TDoc& target) const;
    // Deletes the content: the bank takes its template's page setup and
    // first formats again, with empty document properties (a non-empty
    // author becomes "UsrName"); one "delete text" step on the same
    // document, which undo takes back.
    void Empty();
    // Moves the caret to the end of the last paragraph; when that paragraph
    // has text, starts a new one first.
    void PrepareAppend();
    // The caret stands at the very end: in the last paragraph, before its
    // end mark.
    bool CaretAtEnd() const;
    void MoveCaretToEnd();
    // Starts a new paragraph at the caret.
    void InsertParagraphEnd();
    // Gives the selection (or the typing format at the caret) the formats
    // of the first style of the template for new documents: the plain-text
    // one, or the RTF one. Nothing when the template has no style.
    void ApplyNewDocumentStyle(bool plainText);
    // Writes the bank to its file; false (and the file as it was) on
    // failure.
    bool Save() const;

private:
    explicit TClippyBank(std::unique_ptr<TDoc> doc);
    static std::unique_ptr<TDoc> MakeFromTemplate();
    static void Mark(TDoc& doc);

    std::unique_ptr<TDoc> clipDoc_;
    // PrepareAppend started a new paragraph: the next append undoes
    // together with it.
    bool appendAfterMark_ = false;
};
