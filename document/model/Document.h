#pragma once
// TDoc: one open document: its paragraphs in four stories, its sections and
// styles, the objects its text refers to, its numbered state flags and its
// view state. Documents with a window belong to the document dispatcher;
// headless ones (paste, templates, previews) to whoever made them.
//
// The document calls the window, the dispatcher and the layout only through
// the members grouped at the end of the class, which those subsystems
// implement in their own folders.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/DocBoardState.h"
#include "document/model/DocConstants.h"
#include "document/model/DocObjectTable.h"
#include "document/model/DocPosition.h"
#include "document/model/DocProps.h"
#include "document/model/DocumentFwd.h"
#include "document/model/DocumentUnit.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/TemplateDoc.h"
#include "document/model/WritingTarget.h"
#include "document/model/TableRow.h"
#include "document/model/WritingTime.h"
#include "foundation/system/Memory.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/List.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc {
public:
    // A document with the default section, one empty paragraph in the main
    // story and an empty style list; with a window unless headless.
    explicit TDoc(bool headless);
    TDoc(const TDoc&) = delete;
    TDoc& operator=(const TDoc&) = delete;
    ~TDoc();

    // --- State flags -----------------------------------------------------
    bool Flag(Byte n) const { return stateFlags_[n] != 0; }
    void SetFlag(Byte n, bool value) { stateFlags_[n] = value ? 1 : 0; }
    // Push the flag's value and set it; popping restores the saved value.
    // Callers pop in nested order; popping more than was pushed raises
    // EListError.
    void PushStateFlagOn(Byte n);
    void PushStateFlagOff(Byte n);
    void PopStateFlag();
    // Pops count entries, newest first; nothing for count <= 0.
    void PopStateFlags(Integer count);
    Integer StateFlagDepth() const { return flagStackDepth_; }

    // --- Sensitive operations ----------------------------------------------
    // An exception that escapes while the nesting is above 0 closes the
    // sensitive document (the shell's exception handler).
    void BeginSensitiveOperation();
    void EndSensitiveOperation();

    // --- Operations and the undo history ---------------------------------------
    // (DocUndo.cpp)
    // Pushes an operation, or nullptr for a scope that records nothing, and
    // makes it the current one.
    void OpenOperation(TOperation* operation);
    // Hands the performed change to the current operation; frees it when
    // nothing records.
    void AddSubOperation(std::unique_ptr<TSubOperation> sub);
    // Pops the open operation; the one below becomes current.
    void CloseOperation();
    // Appends a closed operation to the history, dropping the redo entries;
    // an empty one is freed and changes nothing. A document without a
    // history (KeepsHistory) frees every operation.
    void CommitOperation(std::unique_ptr<TOperation> operation);
    // Whether edits are recorded for undo: not in a headless document,
    // except the Rizuda Zida, whose appends while its window is hidden
    // undo once it is shown.
    bool KeepsHistory() const { return !Flag(sfHeadless) || Flag(sfRizudaZida); }
    // Records body as one operation of the kind (chained to the one before
    // when asked), commits it and runs the post actions; true when it
    // recorded a change. An exception closes the operation and passes on.
    bool RunOperation(Byte kind, bool chained, const std::function<void()>& body);
    // (DocPerformOperation.cpp)
    // The one entry point of edits: runs the body of the operation type
    // (ot*) with its parameters inside a fresh operation of the type's
    // kind, applies the post actions, commits it and runs the type's
    // follow-ups chained to it. Each parameter points to the value the type
    // reads (see OperationTypes.h); a type without a body records nothing.
    // An exception closes and frees the operation and passes on, leaving
    // the sensitive count raised.
    void PerformOperation(Byte type, std::initializer_list<void*> params = {});
    // Whether the type has a body in this build.
    static bool IsOperationTypeAvailable(Byte type);
    // Joins the operation just performed as a follow-up to the one before
    // for undo: chains the newest history entry when the follow-up was
    // committed, else marks it committed for the next follow-up. Set
    // NextOperationKind before the call to name the follow-up.
    void ChainFollowUp();
    bool CanUndo() const;
    bool CanRedo() const;
    // The serial of the newest entry (a redo entry when something was
    // undone), 0 for an empty history; of the next redo entry, 0 for none.
    Cardinal GetLastOperationId() const;
    Cardinal GetNextRedoOperationId() const;
    // One step: an operation together with the typing steps grouped with it
    // (group-undo option) and the operations chained to it.
    void Undo(bool applyPostActions);
    void Redo();
    void UndoAll();
    void RedoAll();
    // Drops the undo entries and keeps the redo entries; the markers move
    // with them.
    void ClearUndo();
    // Drops the redo entries.
    void ClearRedo();

    // Committed operations, oldest first; UndoIndex is the newest one not
    // undone. The markers hold UndoIndex at the last save, safe copy and
    // backup (NoUndoMark: that state can no longer be reached).
    TObjectList<TOperation> UndoHistory;
    Integer UndoIndex = -1;
    Integer SavedUndoIndex = -1;
    Integer SafeCopyUndoIndex = NoUndoMark;
    Integer BackupUndoIndex = NoUndoMark;
    // The stack of open operations (nullptr entries record nothing) and its
    // top.
    std::vector<TOperation*> OpenOperations;
    TOperation* CurrentOperation = nullptr;
    // When not 255, the kind the next dispatched operation is committed as.
    Byte NextOperationKind = 255;

    // --- Post actions --------------------------------------------------------
    // (DocPostActions.cpp)
    // The record writers fill: NestedPostActions inside a scope that
    // records nothing, PostActions otherwise.
    TPostActions& GetPostActions();
    // Notes that the caret stays where it is and the selection is put back
    // as it is.
    void KeepCaretAndSelection();
    // Notes that the layout from the page of the paragraph on is stale
    // (nothing while flag 33 is set).
    void MarkParChanged(Integer index);
    // The same for a change of the paragraph's text alone (the pages after
    // what it moves stay valid).
    void MarkTextChanged(Integer index);
    // Acts on the notes of PostActions once (pagination, caret, selection,
    // scrolling, repaint) and resets them.
    void ApplyPostActions();
    std::unique_ptr<TPostActions> PostActions;
    std::unique_ptr<TPostActions> NestedPostActions;

    // --- Stories and sections ------------------------------------------------
    Integer ParCount() const { return Pars.Count(); }
    TPar* Par(Integer index) const { return Pars.Get(index); }
    // The story whose span holds index; 3 outside every span.
    Integer GetStoryOfPar(Integer index) const;
    Integer GetStoryFirstPar(Integer story) const;
    Integer GetStoryLastPar(Integer story) const;
    // Paragraphs of the story not being edited are drawn dimmed.
    bool IsParDimmed(Integer index) const;
    // Recomputes the section spans and the section index when they are
    // stale.
    void UpdateSectionRanges();
    static bool CompareSectionsByFirstPar(const TSection* a, const TSection* b);
    TSection* GetSectionOfPar(Integer index);
    // The first section of the paragraph's page group (sections joined by
    // continuous breaks).
    TSection* GetPageGroupSection(Integer index);
    TSection* GetSectionOfPage(Integer page) const;
    void GetPageExtents(TPageExtents& out);
    // The page parameters of the caret paragraph's page group.
    void GetCaretPageParams(TPageParams& out);
    // The sections a range reaches, in text order; of a fragment, each
    // section once.
    std::vector<TSection*> GetSectionsInRange(const TDocRange& range);
    std::vector<TSection*> GetSectionsOfFragment(const TCompoundFragment& fragment);
    // The range widened to whole page groups: from the first paragraph of
    // the start's page group to the end of the last section joined to the
    // end's section by continuous breaks.
    void ExpandRangeToPageGroups(const TDocRange& range, TDocRange& out);
    // The "Apply to" choices a section dialog of kind (0 page settings,
    // 1 columns, 2 notes) offers for the selection, as texts with their
    // numbers as objects. A choice of 255, or of 0 while there is a
    // selection or several sections, becomes the first one offered.
    void GetApplyToChoices(Byte kind, TStrings& strings, Byte& choice);
    // Records the insertion of a new empty header/footer object at the end
    // of the header/footer story for slot hf (hfEvenHeader .. hfFirstFooter)
    // of the section, with the default paragraph format and the "Header" or
    // "Footer" style, in the open operation; an existing object is returned
    // as it is.
    TField* AddHeaderFooterStory(TSection* section, int hf);
    // Records, in the open operation, that slot hf of the section loses its
    // object and the object's paragraphs go (DocHeaderFooterLinks.cpp); the
    // pages are laid out again from the section's first. Editing the object
    // ends first, the caret going back to where it was before.
    void RemoveHeaderFooterStory(TSection* section, int hf);
    // Records, in the open operation, a new object for slot hf of the
    // section holding a copy of the source object's text, with copies of
    // the fields, bookmarks (under new names), pictures and table rows in
    // it (DocHeaderFooterLinks.cpp).
    TField* CopyHeaderFooterStory(TSection* section, int hf, const TField& source);
    // The paragraphs of a header/footer object: first and last index, or
    // false when the object has none.
    bool GetHeaderFooterSpan(const TField* object, Integer& first, Integer& last) const;
    // Whether the header or footer holds nothing: one paragraph without
    // characters or any object but its own (a field whose result is not
    // computed yet has no characters of its own). A missing one is empty.
    bool IsHeaderFooterEmpty(const TField* object) const;
    // Enters the header/footer editing mode (creating the first section's
    // missing objects), or leaves it with the caret at caret (nullptr: where
    // it was before entering).
    void ToggleHeaderFooterEditing(TField* object, Integer page, const TDocPosition* caret);
    // Makes object the edited one on page (nullptr: the header shown on the
    // page) and puts the caret at the start of its text.
    void SetEditedHeaderFooter(TField* object, Integer page);
    // The section format of the caret's section, or of the selected
    // sections with the column settings, the line between columns and the
    // equal-widths word undefined where they differ.
    void GetSelectionSectFormat(TSectionFormat& out);

    // --- Section, note and header/footer operations ---------------------------
    // (document/structure/DocSectionOperations.cpp, DocStyleImport.cpp;
    // ApplySectionFormat and InsertPageNumbers in DocSections.cpp) Unless
    // they say otherwise, they record their changes in the operation the
    // caller opened and fill its post actions.
    //
    // The column layout of the sections the paragraph range reaches; the
    // format's open parts keep each section's own (see TFormatSectOperation).
    void FormatSections(const TDocRange& range, const TSectionFormat& format);
    // The section's six header/footer objects (nullptr: "Same as Previous").
    void SetSectHeaderFooters(TSection* section, TField* const* headerFooters);
    // The note settings of the sections of the range and the two note-mark
    // formats (UndefinedAttr slots are not set); marks of a kind whose format
    // changes get it applied over their text first. Nothing is recorded when
    // nothing changes.
    void FormatNotes(const TDocRange& range, const TNoteSettings& footnotes, const TCharFormat& footnoteMarkFormat,
                     const TCharFormat& endnoteMarkFormat, const TNoteSettings& endnotes);
    // Bit 0 footnote separator, bit 1 endnote separator (a set bit: the
    // standard separator); nothing is recorded when they are so already.
    void SetNoteSeparatorFlags(Byte flags);
    // The break kind of the section break ending the paragraph's section;
    // nothing when it has that kind already.
    void ChangeSectionBreak(Integer par, Integer kind);
    // The target section takes the source's formatting, header/footer
    // objects and note settings, and the break between the two goes.
    void RemoveSectionBreak(TSection* target, TSection* source);
    void ChangeDocProps(const TDocProps& props);
    // While a header or footer is edited: with command 7340 unchecked its
    // slot of the caret's section becomes "Same as Previous" (its text
    // goes); otherwise the section gets its own copy of the inherited one.
    void ToggleSameAsPrevious();
    // Each field gets the type and the instruction of its keyword followed
    // by the field's argument (when not empty), and its result at once.
    void ChangeFieldTypes(const std::vector<TField*>& fields, Byte type, const std::vector<WideString>& arguments);
    // Makes the built-in "Header" and "Footer" styles available: from the
    // template for new documents of the document's format, else from the
    // default style list, then with a centre tab at half and a right tab at
    // the full text width.
    void EnsureHeaderFooterStyles();
    // Makes one built-in style available (template, then default list).
    void EnsureBuiltInStyle(Integer id);
    // Makes "TOC Title" and "TOC 1" up to the options' levels available:
    // every style of source (replacing, unless update), the options'
    // template's and then the format template's table-of-contents styles,
    // and defaults for those still missing.
    void ImportTOCStyles(const TDoc* source, const TGenerateTOC_Options& options, bool update);

    // --- Notes ---------------------------------------------------------------------
    // (document/structure/notes/DocNotes.cpp) Record into the open operation.
    //
    // A footnote or endnote at the selection's start (the selected text
    // goes) or the caret: the reference mark there and the note's paragraph
    // in its story in the order of the marks; the caret goes behind the
    // note's own mark and blank.
    void InsertNote(const TInsertNote_Options& options);
    // Footnotes become endnotes and endnotes footnotes, with the other note
    // text style; the caret goes to the first one.
    void ConvertNotes(const std::vector<TField*>& notes);
    // The note texts of a note story (stFootnotes or stEndnotes) in story
    // order: the note found at offset 0 of the story's first paragraph,
    // then the next one after its last paragraph, and so on.
    void ListStoryNotes(TList<TField>& list, Integer story);
    // The paragraphs of a note text, whole: from the one holding its start
    // marker to the one holding its end marker (the story's last when the
    // end is missing). Text typed at the end of a note's last paragraph
    // stands after its end marker and still belongs to it. False (first
    // and last -1) when no paragraph of its story opens it.
    bool GetNoteSpan(const TField& note, Integer& first, Integer& last) const;
    // The note texts of both note stories in the order of their reference
    // marks, each text moved by one sub-operation.
    void SortNoteBodies();

    // --- Tables of contents and indexes -----------------------------------------
    // (document/structure/contents/) Record into the open operation.
    //
    // A table of contents at the start of the selection's (or the caret's)
    // paragraph listing the headings from there on, replacing the one there;
    // the new TOC field, nullptr when no heading was found. Run as
    // otBuildTableOfContents, which fills the page numbers in a chained step.
    TField* GenerateTOC(const TTocRequest& request);
    // Removes the first table of contents touching the selection, its links
    // and page numbers (the text stays); the bookmarks that belonged to it.
    std::vector<TField*> RemoveTOC();
    // The outline level (0..8 the headings, 9 body text) of the paragraphs
    // first..last, switching between the heading styles where the
    // paragraphs have one; records into the operation the caller opened.
    void SetOutlineLevel(Integer first, Integer last, Integer level);
    // Asks whether those bookmarks go too; each goes in a chained step.
    void RemoveTOCBookmarksIfWanted(const std::vector<TField*>& bookmarks);
    // An alphabetical index of the entries (XE fields) at the selection's
    // start or the caret, replacing the index there. Run as otBuildIndex,
    // which paginates the document first.
    void GenerateIndex(const WideString& instruction, const std::vector<TField*>& entries);
    // The body of otBuildIndex: the page layout view paginated completely,
    // then the index of all the document's entries.
    void BuildIndexFromEntries(const WideString& instruction);
    // Runs its own operation ("change page settings", "format sections" or
    // "footnotes/endnotes" by the change's part) over the ranges of the
    // apply-to choice (at*), or over range when given; "This point forward"
    // and "Selected text" first insert continuous section breaks so that
    // the ranges are sections of their own. New page parameters turn the
    // continuous breaks around a range into new-page breaks. True when
    // something was recorded.
    bool ApplySectionFormat(Byte applyTo, const TDocRange* range, const TSectionFormatChange& change);
    // Asks for the page-number placement ("PageNum" options) and puts a
    // PAGE field into the first section's headers or footers as operations
    // of their own; refuses when such a header or footer holds other text.
    void InsertPageNumbers();


    // --- Opening ---------------------------------------------------------------
    // (formats/import/DocLoad.cpp) Reads a file or a memory block into this
    // freshly made document (appending to its empty paragraph): checks or
    // detects the format, runs its reader and the repairs after reading.
    // True when the document was read; options.Format and ParagraphCount
    // are written back. The questions and messages go through prompts
    // (the program's message boxes when not given).
    bool Load(TDocOpeningOptions& options);
    bool Load(TDocOpeningOptions& options, const TLoadPrompts& prompts);

    // --- Document services ---------------------------------------------------
    // "Doc01.rtf" ... in the documents folder; never the path of an open
    // document or of an existing file.
    AnsiString MakeNewDocumentName();
    bool IsTemplateFile() const;
    bool NeedsSaving() const { return Modified || Flag(sfUntitled) || IsTemplateFile(); }
    // The first sentence of the main text without its closing punctuation,
    // cleaned for a title (forTitle) or a file name (at most 100 characters
    // plus the extension of defaultText); defaultText when nothing remains.
    AnsiString GetTitleFromText(const AnsiString& defaultText, bool forTitle) const;
    // Properties, the first paragraph's start and the "Normal" style of a
    // new document.
    void InitNewDocument();

    // --- Saving ------------------------------------------------------------------
    // (formats/export/DocWriteDocument.cpp) Writes the options' range in
    // their format into memory, or into the file FileName: through a
    // temporary file in the same folder that replaces the file only once
    // it is complete, after which the kept handle is opened on the new
    // file. 0 when written; 2 when the writer failed (the old file is
    // untouched, the document still modified, and the reason was shown).
    Integer WriteDocument(const TDocSavingOptions& options);
    // Asked before saving in a poorer format: true when the user must
    // choose another format (range nullptr: the whole document).
    bool ConfirmFormatLoss(const TDocRange* range, Integer format);
    // Closes the kept file handle, if any.
    void CloseFile();
    // Opens the kept handle on the document's file (read and write, others
    // may read); without it the document simply has no handle until the
    // next save or open.
    void OpenKeptFile();
    // The document's file, kept open (read and write, others may read)
    // while it is edited; nullptr when it has none.
    std::unique_ptr<TFileStream> File;

    // --- View state, zoom and the modified flag -------------------------------
    void SetModified(bool value);
    void SetScrollOrigin(POINT point);
    POINT ClampScrollOrigin(POINT point) const;
    void SetZoom(Integer percent) { ChangeZoom(percent, nullptr); }
    // anchor: a window point whose document point stays under it.
    void ChangeZoom(Integer percent, const POINT* anchor);
    Integer ComputeFitZoom();
    void SetZoomValues(Integer percent, Byte mode) {
        ZoomPercent = percent;
        ZoomMode = mode;
    }
    void SetViewMode(Byte mode);
    void SetPrintPreview(bool on);
    void ApplyPreviewZoom();
    void RestoreSavedZoom();
    void BeginTempViewMode(Byte mode);
    void EndTempViewMode(bool restore);
    bool IsSpotlightActive() const { return SpotlightMode && !PrintPreview; }
    void RequestSpotlightRecentre();
    Integer TwipsToPixelsX(Integer twips) const;
    Integer TwipsToPixelsY(Integer twips) const;
    Integer ScaledTwipsToPixelsX(Integer twips, Integer percent) const;
    Integer ScaledTwipsToPixelsY(Integer twips, Integer percent) const;
    Integer PixelsToTwips(Integer pixels) const;
    Integer ApplyZoom(Integer pixels100) const;
    Integer ApplyLayoutZoom(Integer pixels100) const;
    Integer HalfPointsToFontHeight(Integer halfPoints) const;
    void UpdateSectionPixelMetrics();

    // --- Save commands, safe copies and backups -------------------------------
    // (shell/files/DocSaveCommands.cpp, DocBackup.cpp) Results of Save,
    // SaveAs and SaveCopyAs: 0 saved; 1 cancelled or refused; 2 the file
    // could not be created or written (the user was told why).
    Integer Save();
    // With ask the "Save Document As" dialog chooses name and format; a
    // non-empty folder replaces the proposal's folder.
    Integer SaveAs(const AnsiString& name, bool ask, const AnsiString& folder);
    Integer SaveCopyAs();
    // Writes the main text as a copy into the file name (the document keeps
    // its own name and state); 0 or 2.
    Integer SaveCopyToFile(const AnsiString& name, bool asHtml);
    // The "Save Document As Template..." dialog in the templates folder: a
    // copy written there (the document's own file saves with Save); 2 when
    // the folder cannot be made.
    Integer SaveAsTemplate();
    // The "Save Selection As" dialog: the selection written as a document
    // of its own (the format chosen becomes the dialog's next proposal).
    void SaveSelectionAs();
    // Writes the selection (one range) into the file; true when it was.
    bool SaveSelectionToFile(const AnsiString& name, Integer format);
    // The "Add To Clip Library" dialog: the selection written as a text clip
    // below the clip-library folder.
    void AddToClipLibrary();
    // The "Save Picture As" dialog for the picture (ask), or the next free
    // name of the dialog's numbered series (no ask); true when written.
    // Write errors are raised. (shell/files/DocSavePictures.cpp)
    bool SavePictureAs(TShape* picture, bool ask);
    // The selected pictures: the first through the dialog, the others under
    // the next names of its series.
    void SavePictures();
    // From the main window's timer: writes the safe copy when one is due.
    void SaveSafeCopy();
    // Closes and deletes the safe copy, if any.
    void DeleteSafeCopy();
    // Copies the existing file into the backup folder before it is
    // overwritten; false when the save must not go on.
    bool CreateBackup(const AnsiString& docName, const AnsiString& existingFile, bool noAgeCheck);
    // The document-properties question before a save; false when cancelled.
    bool AskDocumentProperties(bool forced);

    // The encrypted format's password, obscured by the encryption manager.
    AnsiString ObscuredPassword;
    // Set when the file was opened: another program changed it, it was
    // opened read-only, or only its name was proposed for a new document.
    bool ChangedByOtherProgram = false;
    bool OpenedReadOnly = false;
    bool NameOnlyProposed = false;
    // The document still wants the properties dialog before its first save.
    bool AskPropertiesPending = false;
    // The safe copy's kept handle (its name is SafeCopyFileName; sfOwnsSafeCopy
    // says it exists, sfChangedSinceSafeCopy that a new one is due).
    std::unique_ptr<TFileStream> SafeCopyFile;
    // A backup is made even when backups are off.
    bool ForcesBackup = false;
    TDateTime LastBackupTime = 0;

    // --- Fields ---------------------------------------------------------------
    bool Modified = false;
    Integer SavedZoomPercent = 100;
    Byte SavedZoomMode = zmPercent;
    POINT SavedPreviewOrigin;
    Byte SavedViewMode = vmPrintLayout;
    POINT SavedViewOrigin;
    AnsiString SafeCopyFileName;
    // The private paragraph that draws line numbers, and their format
    // (slot 0 is -1 until it is first computed from the styles).
    TPar* LineNumberPar = nullptr;
    TCharFormat LineNumberFormat{};
    Integer SerialNumber = 0;
    // The paragraphs of the four stories in order: main text, footnotes,
    // endnotes, headers and footers. Taken from and returned to the pool.
    TList<TPar> Pars;
    Integer StoryCounts[StoryCount] = {0, 0, 0, 0};
    // Where the idle statistics pass counts from; 0x7FFFFFFF starts again.
    Integer IdleStatsPos = 0x7FFFFFFF;
    // 92-byte character formats in effect at line starts.
    TMemory LineStartFormats;
    // The page boxes of the layout (owned by the layout's pools).
    TList<TPage> Pages;
    // Pages of the layout before the last edit that its pagination did not
    // reach, in page order and outside Pages (owned like them). They stay
    // set aside: their lines count as not placed (IsLinePlaced), and the
    // next pagination after a change of text alone may still meet and keep
    // them; any other pagination and FreePages release them. AsidePagesComplete:
    // they reached the end of the text.
    TList<TPage> AsidePages;
    bool AsidePagesComplete = false;
    Byte ViewMode = vmPrintLayout;
    bool PrintPreview = false;
    Byte ViewModeBeforePreview = vmPrintLayout;
    Integer ZoomPercent = 100;
    Byte ZoomMode = zmPercent;
    bool SpotlightMode = false;
    AnsiString FileName;
    Byte FormatIndex = 0;
    // The document window; nullptr when headless or detached.
    TDocForm* Window = nullptr;
    // What the side panel's pages keep per document (heading list, current
    // items, scroll positions); made by the panels on first use.
    std::unique_ptr<TDocBoardState> BoardState;
    TDocProps Props;
    // The writing target stored with the document (none: Target 0).
    TWritingTarget WritingTarget;
    // What a selection saved as this file was in its table (tsk*; 255 none),
    // as the file tells it; -1 when it tells nothing.
    Integer TableSelectionType = -1;
    // The file holds nothing but a document's selected floating shapes
    // ("\shpsel"): a paste of it selects the pasted shapes.
    bool ShapeSelection = false;
    // The time spent typing in it and the characters typed.
    TWritingTime WritingTime;
    // The objects content tags and format slots refer to.
    TDocObjectTable Objects;
    std::unique_ptr<TStyleList> Styles;
    Integer LayoutZoom = 100;
    // Set by line layout around a measurement that is made at the zoom:
    // layout units then scale by the zoom percents.
    bool ZoomedMeasuring = false;
    Integer ZoomedResolutionX = 96;
    Integer ZoomedResolutionY = 96;
    // Hyphenation: option bits (1 = hyphenate words in capitals), zone in
    // twips, limit of consecutive hyphenated lines (0 none).
    Integer HyphenationOptions = 1;
    Integer HyphenationZone = 360;
    Integer HyphenationLimit = 0;
    TCharFormat DefaultFormat{};
    SIZE DocumentExtent;
    // The scroll bars' large steps the view chose (pixels).
    SIZE ScrollLargeChange{1, 1};
    POINT ScrollOrigin;
    Integer SideBySideOffset = 0;
    Integer PageColumns = 1;
    TPageExtents PageExtents;
    TDocPosition Caret;
    TDocPosition Anchor;
    // The multi-range selection and the selection model's four working
    // sets, the find scope and search anchor, and the selection preview's
    // three fragments; taken from the fragment pool and given back.
    TCompoundFragment* Selection = nullptr;
    TCompoundFragment* WorkFragments[4] = {};
    TCompoundFragment* FindScope = nullptr;
    TCompoundFragment* SearchAnchor = nullptr;
    TCompoundFragment* SelectionPreview[3] = {};
    // The three comparison slots of the Reveal Formatting report.
    std::unique_ptr<TRevealedFormatting> Revealed[3];
    // Sections in text order (a section that undo puts back goes to the
    // front), and the same sorted by first paragraph.
    TObjectList<TSection> Sections;
    TList<TSection> SectionIndex;
    Integer DefaultTabInterval = 720;
    TCharFormat FootnoteRefFormat{};
    TCharFormat EndnoteRefFormat{};
    Byte NoteSeparatorFlags = 3;
    // Marked objects of the text (fields, bookmarks, notes, header/footer
    // stories, anchors) and list definitions; owned here, found through
    // Objects.
    TObjectList<TField> Fields;
    TObjectList<TAutoList> Lists;
    // Statistics of the "NUMPAGES", "NUMWORDS" and "NUMCHARS" fields.
    Integer PageCount = 1;
    Integer WordCount = 1;
    Integer CharCount = 1;
    // 1 at creation, SpellCheckFromTop restarts from the top.
    Byte SpellCheckState = 1;
    TDateTime CreationTime = 0;
    // The header/footer object being edited and its page; nullptr while the
    // main text is edited.
    TField* EditedHeaderFooter = nullptr;
    Integer EditedHeaderFooterPage = 0;
    // The caret before the header/footer editing began.
    TDocPosition CaretBeforeHeaderFooter;
    // The search for the instances of the selected text: the next
    // paragraph to search (0 and on) while it runs, -1 without a word,
    // -2 once the count is final.
    Integer OccurrenceHighlightPos = -1;
    // The last paragraph the search reaches (its story's), and the steps a
    // running count has shown so far.
    Integer OccurrenceLastPar = -1;
    Integer OccurrenceSteps = 0;
    // The split-view divider in ten-thousandths of the window height.
    Integer SplitPosition = 5000;

    // --- Text access, words and sentences --------------------------------------
    // (DocText.cpp)
    // The character as UTF-16, decoded with the code page of its own font.
    WideChar GetCharW(Integer par, Integer index) const;
    // The character format in effect for the character at index.
    void GetCharFormatAtPos(Integer par, Integer index, TCharFormat& out) const;
    // The code-array bytes of the part as 8-bit text: blanks for breaks and
    // special spaces, "-" and the dashes for the hyphen codes; objects,
    // marks, optional hyphens and UTF-16 characters dropped.
    AnsiString GetParTextPart(const TTextPart& part) const;
    // The part decoded from the content stream (gt* flags).
    WideString GetTextW(const TTextPart& part, Byte flags) const;
    // The text of the range's first paragraph part.
    AnsiString GetRangeTextPart(const TDocRange& range) const;
    WideString GetRangeTextW(const TDocRange& range, Byte flags) const;
    // The whole range over all its paragraphs.
    WideString GetRangeTextAllW(const TDocRange& range, Byte flags) const;
    // The paragraph as a heading: list label in front, trimmed, upper-cased
    // for capitals.
    WideString GetParDisplayText(Integer par) const;

    // The stretch word movement stays in.
    TDocRange GetNavigationRange() const;
    TDocPosition GetPrevWordStart(const TDocPosition& pos) const;
    TDocPosition GetNextWordStart(const TDocPosition& pos) const;
    TTextPart GetWordAt(const TDocPosition& pos, bool apostrophesAsLetters = false) const;
    TTextPart GetUrlAt(const TDocPosition& pos) const;
    TTextPart GetFilePathAt(const TDocPosition& pos) const;
    TTextPart GetLinkAt(const TDocPosition& pos) const;
    TTextPart GetLinkOrWordAt(const TDocPosition& pos) const;
    bool IsListNumberWord(const TTextPart& part, const AnsiString& text) const;
    bool IsSentenceStart(const TDocPosition& pos) const;
    TDocRange GetSentenceAt(const TDocPosition& pos) const;

        // --- Selection model ---------------------------------------------------------
    // (DocSelection.cpp)
    // Sets the selection, or adds a range to the multi-selection base (sf*
    // flags). Offsets beyond their paragraphs are clamped, reversed ends
    // swapped; the caret stays where it is.
    void Select(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset, Byte flags);
    // When something is selected, the selection becomes one empty range at
    // 0:0.
    void Deselect(Byte flags);
    void SelectStory();
    // Selects what lies outside the selection within the caret's story.
    void InvertSelection();
    void StoreSelectionBase();
    // Recomputes the full selection, the common formats and the shapes of
    // wholly selected paragraphs.
    void SelectionChanged();
    void MoveCaretToSelectionStart();
    // Puts the anchor at the nearer end of the range that holds it, or at
    // the first range's start.
    void SnapAnchorToSelection();
    // Clamps, orders and moves the ends off paragraph boundaries; with
    // tableFlag an end at offset 0 of a table paragraph stays.
    void NormalizeRangeEnds(Integer& startPar, Integer& startOffset, Integer& endPar, Integer& endOffset,
                            bool tableFlag) const;
    // Whole last-paragraph cells widen to their cells, then the ranges are
    // sorted, merged and joined across paragraph breaks within a story.
    void NormalizeFragment(TCompoundFragment& fragment) const;
    // Turns ranges that leave a cell into blocks of cells or whole rows.
    void AdjustSelectionToTables();
    // Removes text hidden under collapsed headings (and notes of it).
    void RemoveCollapsedParts(TCompoundFragment& fragment);
    // Extends whole-paragraph ranges over the collapsed block after them;
    // true when one changed.
    bool ExtendOverCollapsedBlocks(TCompoundFragment& fragment);
    // The fragment becomes its gaps inside bounds.
    void ComplementFragment(TCompoundFragment& fragment, const TDocRange& bounds) const;
    void SplitRangesAtCellBorders(TCompoundFragment& fragment) const;
    bool SameNormalizedFragments(const TCompoundFragment& a, const TCompoundFragment& b) const;
    // The normalised selection is one range.
    bool IsSingleRangeSelection() const;

    // The selection before collapsed text was taken out of it, and the
    // ranges the next added range joins.
    TCompoundFragment* FullSelection() const { return WorkFragments[0]; }
    TCompoundFragment* MultiSelectionBase() const { return WorkFragments[1]; }
    // Floating shapes picked by clicking, and those anchored to wholly
    // selected paragraphs (observed).
    TList<TShape> SelectedShapes;
    // The picture whose wrap points are being edited (observed; nullptr
    // when none). Removing the shape ends the editing.
    TShape* WrapEditingShape = nullptr;
    // Ends the editing of wrap points when its picture is no longer the
    // one selected shape or no longer wraps tightly or through (a repaint
    // takes its polygon off).
    void CheckActiveShape();
    TList<TShape> WhollySelectedParShapes;
    // The format the selection has in common (UndefinedAttr where it
    // differs), or the caret's.
    TParFormat CommonParFormat{};
    TCharFormat CommonCharFormat{};
    // Set by commands while they run: the common character format stays.
    bool CaretFormatFixed = false;
    // With nothing selected: the common formats become those at the caret.
    void TakeCaretCommonFormats();
    // The find scope is the selection (two bytes of the find feature); the
    // find feature keeps them while it moves the selection itself.
    Byte FindInSelection[2] = {0, 0};
    bool KeepFindScope = false;
    // No blocks of cells: a range across cells stays as it is.
    bool NoCellBlocks = false;
    // The whole-paragraph selection of the left margin, and the window's
    // guard while it selects.
    bool WholeParSelectionMode = false;
    bool WholeParSelecting = false;

    // --- Format queries and the typing format -----------------------------------
    // (DocFormats.cpp)
    // The paragraph format the fragment's paragraphs share (the range stands
    // for a one-range fragment when fragment is nullptr); row ends do not
    // count; UndefinedAttr where they differ.
    void GetFragmentParFormat(const TCompoundFragment* fragment, const TDocRange& range, TParFormat& out) const;
    // The character format the selected characters share, UndefinedAttr
    // where they differ.
    void GetFragmentCharFormat(const TCompoundFragment* fragment, const TDocRange& range, TCharFormat& out) const;
    // The format at an offset: of the character before it (of the first
    // character at 0), with the text outside a field or note mark the
    // offset touches lending its script, symbol font or link look (not
    // while flag sfRawCharFormat is set).
    void GetCharFormatAtPos(const TDocPosition& pos, TCharFormat& out) const;
    void GetCharFormat(const TPar* par, Integer offset, TCharFormat& out) const;
    Word GetLanguageAt(Integer par, Integer offset) const;
    // Recomputes the before-caret, after-caret and typing formats for the
    // caret or selection at pos.
    void UpdateTypingFormat(const TDocPosition& pos, bool force);
    // The formats of the range's first character and of the character at
    // its end, kept for the undo of insertions and deletions.
    void CaptureRangeEdgeFormats(const TDocRange& range);

    TCharFormat BeforeCaretFormat{};
    TCharFormat AfterCaretFormat{};
    // The format newly typed text receives.
    TCharFormat TypingFormat{};
    TCharFormat EdgeFormats[2] = {};
    // Set while a style's character format is applied; after a character
    // format was applied to the typing format.
    bool ApplyingStyle = false;
    bool TypingFormatSet = false;

    // --- Formatting operations --------------------------------------------------
    // (DocFormatting.cpp) Bodies of the formatting operations. Each runs in an
    // operation the caller opened, records its changes as sub-operations and
    // notes the selection and caret for the post actions. In the formats
    // passed, UndefinedAttr leaves an attribute unchanged; a range, when
    // given, is used instead of the fragment.
    //
    // The given words among the margins and distances choose what changes:
    // all four margins the whole record, else the first given margin or
    // distance (clamped to the page), none of them the orientation.
    void ChangePageParams(const TPageParams& params, const TDocRange& range);
    void FormatParagraphs(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat& format);
    // flags: fnNoReselect. With nothing to format the typing format takes
    // the attributes (or the word at the caret with "Format without
    // selection").
    void FormatFont(const TCompoundFragment* fragment, const TDocRange* range, Byte flags, const TCharFormat& format);
    // Grows or shrinks one character attribute: sizes by step half-points,
    // to the next standard size (-2000, 2000) or by a percentage
    // (2000 + percent); other slots by step.
    void StepFontAttribute(const TCompoundFragment* fragment, const TDocRange* range, Integer step, Integer slot);
    // Sets the default tab interval and, unless tabTable is UndefinedAttr,
    // the tab table of the selected paragraphs (of the caret's without a
    // selection).
    void FormatTabs(Integer defaultTabInterval, Integer tabTable);
    // which: 1 the style's character format, 0 its paragraph format, for
    // runs of paragraphs of one style.
    void ReapplyStyleFormats(const TCompoundFragment* fragment, const TDocRange* range, Byte which);
    // mode: spm* (indents, space before and after, list level).
    void StepParagraphFormat(const TCompoundFragment* fragment, const TDocRange* range, Integer step, Byte mode);
    // Shrinks every size by a half-point until the main text has one page
    // less; false (and nothing changed) when it is all at the smallest size.
    bool ShrinkOnePage();
    // The brush's style (by display name) on the selected paragraphs, or
    // else its character format on the selection and its paragraph format
    // on the selected paragraphs (the caret's without a selection).
    void ApplyFormatBrush(const TFormatBrush& brush);
    // Paragraphs that hold only a row end take the formats given instead of
    // the default row-end format; the language picker formats the word at
    // the caret with its language.
    bool FormatRowEnds = false;
    bool LanguagePickerActive = false;

    // --- Style operations ---------------------------------------------------------
    // (DocStyles.cpp)
    // With useStyle: the style's character format over the text, keeping
    // attributes that vary within a paragraph when the style leaves them
    // open and the look of hyperlinks and note marks, then its paragraph
    // format (overrides replace the style's formats when given). Without it
    // only the style index changes.
    void ApplyStyle(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat* parFormat,
                    const TCharFormat* charFormat, bool useStyle, Integer style);
    // Installs the info's list definitions and style list, then applies the
    // info's style; the info is freed unless a style-list change keeps it.
    void ChangeStyleList(const TCompoundFragment* fragment, const TDocRange* range,
                         std::unique_ptr<TFormatStyleListInfo> info);
    // Redefines the style (-1: the selection's common style) from the
    // selection's common formats.
    void UpdateStyleFromSelection(Integer style);

    // --- Selection queries ----------------------------------------------------
    // (DocQueries.cpp) Read-only questions about the selection and about
    // ranges, asked by every command-state refresh.
    bool HasSelection() const;
    // One range, not empty.
    bool HasSingleSelection() const;
    bool IsInSelection(const TDocPosition& pos) const;
    // The story of the selection (or of the caret when nothing is
    // selected); 255 when the ranges start in different stories.
    Integer GetSelectionStory() const;
    bool IsSelectionInNotes() const;
    Integer GetSelectionStartPar() const;
    // Some range covers the paragraph from its offset 0 to its length.
    bool IsParWhollySelected(Integer index) const;
    // Tables.
    bool IsSelectionInOneTable() const;
    // Every range covers whole cells of one table.
    bool IsCellSelection(const TCompoundFragment& fragment) const;
    // The range takes part of a table row at either end.
    bool RangeCutsTableRow(const TDocRange& range) const;
    // A field or a bookmark with a non-empty range only partly overlaps the
    // range: it reaches into it from outside, or out of it from inside.
    // Brings the field index up to date first.
    bool SelectionCutsObjects(const TDocRange& range);
    // Something is selected in a table and it is nothing but row ends.
    bool IsOnlyRowEndsSelected() const;
    // The selection is only row ends, or the caret is in a row-end
    // paragraph.
    bool IsAtRowEnd() const;
    // Text content.
    // Both ends are at word boundaries and the range is not a single inline
    // shape.
    bool IsWholeWordRange(const TDocRange& range) const;
    bool IsFragmentWholeWords(const TCompoundFragment& fragment) const;
    // Some code of the range is below 32 (breaks, tab, marks, shapes).
    bool RangeHasSpecialCodes(const TDocRange& range) const;
    bool FragmentHasHeading(const TCompoundFragment& fragment) const;
    bool SelectionHasHeading() const;
    // The position stands before the last paragraph mark of a footnote or
    // endnote: one character before the note's end.
    bool IsAtNoteEnd(const TDocPosition& pos) const;
    // One character of code 10 (an inline shape) in one paragraph.
    bool IsShapeRange(const TDocRange& range) const;
    bool IsSingleShapeSelected() const;
    // Standard ranges.
    void GetDocumentRange(TDocRange& out) const;
    void GetMainTextRange(TDocRange& out) const;
    // The header/footer object being edited; false when none is.
    bool GetEditedObjectRange(TDocRange& out) const;
    void GetCaretStoryRange(TDocRange& out) const;
    void GetTextAndNotesRange(TDocRange& out) const;
    // The edited header/footer object as the fragment's last range, or one
    // range for each of the main, footnote and endnote stories that has
    // paragraphs.
    void GetTextStoryRanges(TCompoundFragment& fragment) const;
    // A new pool fragment (the caller releases it): the selection, or the
    // caret paragraph from offset 0 to its length.
    TCompoundFragment* GetSelectionOrCaretPar() const;

    // --- Shapes ------------------------------------------------------------------
    // Every shape of the document, inline and floating (owned; found
    // through Objects). Sorting with CompareShapeZOrder gives the stacking
    // order.
    TObjectList<TShape> Shapes;

    // --- Pictures -------------------------------------------------------------------
    // (DocPictures.cpp) A new shape owned by the document holding the
    // picture of the file (kinds and flags in PictureFactory.h), or nullptr
    // after "Cannot open file" or "Error opening picture" (not shown with
    // cfSilent); nothing is added then.
    TShape* CreateShapeFromFile(const AnsiString& fileName, Integer kind, Byte flags);
    // The room for a picture at the caret in twips: the page height inside
    // the margins of the caret's section, and the inner width of the table
    // cell that holds the caret (its width less both inner margins), else
    // the widest text column of the section.
    void GetAvailablePictureSize(Integer& width, Integer& height);
    // Reduces the selected pictures (inline and floating) with more than
    // 2^(n+1) colours to that many, one picture sub-operation each in the
    // open operation.
    void ReducePictureColors(Integer n);
    // The selected shapes: the floating ones selected as objects, then the
    // inline ones inside the selected ranges, in shape order.
    std::vector<TShape*> CollectSelectedShapes() const;
    // The inline shape whose character (code 10) stands at the position;
    // nullptr for any other character or a position outside the text.
    TShape* GetInlineShapeAt(const TDocPosition& position);

    // --- Insertion and deletion ------------------------------------------------
    // (DocInsertion.cpp) Every insertion of text goes through InsertContent
    // (an insertion stream, see InsDelOperation.h) as one insert/delete
    // sub-operation; InsertPlainText turns 8-bit or UTF-16 text into such a
    // stream. Both run inside an open operation and fill the post actions.
    //
    // Flags of InsertContent: the stream starts with a whole character
    // format; the inserted range becomes the post-action selection; the
    // stream's objects are registered already; spaces are adjusted at both
    // ends.
    static constexpr Word icHasFormat = 0x01;
    static constexpr Word icSelectInserted = 0x02;
    static constexpr Word icObjectsRegistered = 0x04;
    static constexpr Word icSmartSpacing = 0x20;
    // Flags of InsertPlainText (the others pass on to InsertContent): the
    // text is UTF-16; page and column breaks stay breaks inside a table.
    static constexpr Word iptWideText = 0x800;
    static constexpr Word iptKeepBreaksInTables = 0x4000;
    // State flags: the typing format stays for the next character; field
    // markers at the insertion point stay where they are; the paragraph
    // list changed (since the last operation's repaint, which clears it).
    static constexpr Byte sfTypingFormatKept = 35;
    static constexpr Byte sfKeepFieldMarkers = 84;
    static constexpr Byte sfParListChanged = 173;
    // Inserts the stream at InsertionPoint(position) as one sub-operation;
    // story's paragraph count grows by parEnds; the caret goes to the end
    // of the inserted content.
    void InsertContent(const TMemory& stream, const TDocPosition& position, Integer parEnds, Byte story, Word flags);
    // Where an insertion at position goes, so that every paragraph, and so
    // every story, still ends with its mark: past the mark of its story's
    // last paragraph, before that mark; past the mark of another
    // paragraph, at the start of the next one; anywhere else (and past the
    // last paragraph, where whole paragraphs are appended) position itself.
    TDocPosition InsertionPoint(const TDocPosition& position) const;
    void InsertPlainText(const TMemory& text, const TDocPosition& position, Word flags);
    // The face name of a font with a glyph for ch, trying the format's font,
    // the document's fonts, a few common ones, the favourites and every
    // family; empty when none has it.
    AnsiString FindFontForChar(WideChar ch, const TCharFormat& format);
    // Sections made for the stream of the next InsertContent; its
    // sub-operation takes them over.
    std::vector<std::unique_ptr<TSection>> PendingSections;

    // (panels/DocPaste.cpp) The paste (operation type otPaste): the content is read
    // into a headless scratch document and moved in from there, so the
    // whole paste is one undoable step.
    void Paste(const TPasteData& data);
    // (panels/DocPaste.cpp) Pastes a file's content at the selection as one
    // undoable step (a picture file as its picture), read as format kind.
    void PasteFile(const AnsiString& fileName, Integer kind);
    // Appends to stream the source's first wholeParagraphs paragraphs of
    // the main text with their ends and the next one's content without its
    // end, and moves the objects those refer to (rows, shapes, fields,
    // lists) into this document; styles are matched by name. Content from
    // another program (outside) keeps only links to web pages, mail, FTP
    // and bookmarks.
    void MergeDocumentContent(TDoc& source, Integer wholeParagraphs, TMemory& stream, bool outside);

    // --- Typing, deleting and replacing ----------------------------------------
    // (DocDeletion.cpp, DocTyping.cpp) Run inside an open operation and fill
    // the post actions. Every removal of text goes through DeleteRanges.
    //
    // Flags of DeleteRanges and the replace operations: section and row
    // objects stay registered (with dfShapes: the shapes' anchors stay); the
    // joined paragraph keeps the last paragraph's format; dependent note
    // bodies stay; smart spacing at the joint, or decided per range by
    // whole words; a range to a story's end may take its last mark; never
    // take the mark after a range; a list paragraph from offset 0 still
    // lends its format; sections keep their header/footer objects; the
    // selected floating shapes go too.
    static constexpr Word dfKeepObjectsRegistered = 0x0004;
    static constexpr Word dfNoJoinFormat = 0x0008;
    static constexpr Word dfNoDependents = 0x0010;
    static constexpr Word dfSmartSpacing = 0x0020;
    static constexpr Word dfSmartSpacingWholeWords = 0x0040;
    static constexpr Word dfReplaceMode = 0x0080;
    static constexpr Word dfKeepFollowingMark = 0x0100;
    static constexpr Word dfListJoinFormat = 0x0400;
    static constexpr Word dfKeepSections = 0x1000;
    static constexpr Word dfShapes = 0x8000;
    // State flags read or set by typing and deleting.
    static constexpr Byte sfPlainTextPaste = 46;
    static constexpr Byte sfSystemLanguageTyping = 47;
    static constexpr Byte sfDocumentLanguageTyping = 48;
    static constexpr Byte sfProgramTyping = 49;
    static constexpr Byte sfReplacing = 85;
    static constexpr Byte sfReplaceKeepsMarkers = 87;
    static constexpr Byte sfReplaceKeepsHyperlink = 88;
    static constexpr Byte sfPasteRunning = 127;
    static constexpr Byte sfReplaceKeepsTypingFormat = 134;
    static constexpr Byte sfReplaceKeepsParFormats = 137;
    static constexpr Byte sfTypedCharCode = 142;
    static constexpr Byte sfSmartSpacingRunning = 145;
    static constexpr Byte sfCellDeletion = 148;
    static constexpr Byte sfDeletionRunning = 149;
    static constexpr Byte sfTableStructureEditing = 153;
    // Typing of an insertion stream or of text (iptWideText: UTF-16) at the
    // caret, or over the selection's first range.
    void InsertTypedContent(const TMemory& stream, Integer parEnds, Word flags);
    void InsertTypedText(const TMemory& text, Word flags);
    // Deletes every range of the fragment (last first), or start..end when
    // fragment is nullptr.
    void DeleteRanges(const TCompoundFragment* fragment, const TDocPosition& start, const TDocPosition& end,
                      Word flags);
    // Deletes start..end and inserts at start in the look of the replaced
    // text.
    void ReplaceRangeWithContent(const TDocPosition& start, const TDocPosition& end, const TMemory& stream,
                                 Integer parEnds, Word flags);
    void ReplaceRangeWithText(const TDocPosition& start, const TDocPosition& end, const TMemory& text, Word flags);
    // The selection's common language, else the language one character
    // after the start of its first range.
    Integer GetCurrentLanguage() const;
    // The language new text is typed in and the family of font in that
    // language's character set; outputs untouched while the program types.
    void GetTypingLanguageAndFont(Integer font, Integer& language, Integer& fontIndex) const;
    // Turns the break at the position into code (2 paragraph end, 4 cell
    // end, 6 column, 7 line, 8 page break).
    void ChangeBreakKind(Integer par, Integer offset, Byte code);
    // Smart spacing: the classes of the characters around a position
    // (0 space, 1 opening or paragraph start, 2 closing or paragraph end,
    // 3 other), and the spaces one adjustment removed and inserted.
    struct TBoundaryInfo {
        Byte Before = 0;
        Byte After = 0;
        Byte AfterOpens = 0;
        Byte AfterCloses = 0;
        Byte AfterPlain = 0;
    };
    struct TSpaceAdjustment {
        Integer RemovedBefore = 0;
        Integer RemovedAfter = 0;
        Byte Inserted = 0;
    };
    void ClassifyBoundary(Integer par, Integer offset, TBoundaryInfo& info) const;
    // Leaves one space (two after a sentence end with two-space sentences)
    // between words at the position and none next to opening or closing
    // punctuation.
    void AdjustSpacesAtBoundary(const TDocPosition& position, TSpaceAdjustment& result);
    // Deletions made so far (each non-empty single range counts one).
    Integer DeletionCount = 0;

    // --- Text conversions ---------------------------------------------------------
    // (DocTextConversion.cpp) The case, keyboard-layout or character-set
    // conversion of mode (cvm*, TextConversion.h) over the range, else the
    // fragment's ranges, else the selection's; the paragraph marks at a
    // range's end stay. flags: ctReselect. Records into the open operation.
    void ConvertText(const TCompoundFragment* fragment, const TDocRange* range, const TConvertTextParams& params,
                     Word flags, Byte mode);

    // --- Calculation and the way back ---------------------------------------------
    // (DocCalculate.cpp) Evaluates every selected paragraph part and adds
    // them up; the decorated total goes to CalculationResultHook and is
    // returned (empty after an error, which is shown and selected).
    // Without a selection it offers to find an expression around the caret.
    AnsiString Calculate();
    // Selects the longest expression around the caret that evaluates.
    bool DetectCalculableExpression(TCalculationContext& context);
    // Unless quiet: selects the failing part, shows "Calculation error: ...".
    void ReportCalculationError(TCalculationContext& context);
    // The default language as a sub-operation of the open operation
    // (nothing when it is the same or no operation is open).
    void ChangeDefaultLanguage(Integer language);
    // Back to where the last jump to a fast-navigation slot left (once);
    // otherwise the caret to where the newest change left it (before the
    // first one when everything is undone), when that is in the caret's
    // story.
    void GoBack();

    // --- Format inspection, similar formatting and selection preview -----------
    // (DocFormatInspection.cpp)
    // No search anchor (its first start paragraph 0x80000000); the caret as
    // the anchor when there is none.
    void ResetSearchAnchor();
    void EnsureSearchAnchor();
    // Fills the three Revealed tables (character slots, paragraph slots,
    // special characters) with where each value occurs in the fragment,
    // unless the fragment is the one inspected last.
    void CollectFormats(const TCompoundFragment& fragment);
    // Forgets the inspected fragment: the next CollectFormats fills again.
    void ClearInspectionCache();
    // Selects all text of the main text and notes that shares the
    // selection's defined character (chars) and paragraph (pars)
    // attributes; false after "The document contains no fragments
    // formatted similarly to the current selection.".
    bool FindSimilarlyFormatted(bool chars, bool pars);
    // Shows the fragment (or the range when fragment is nullptr) as a
    // preview of a selection; the first preview saves the caret, the
    // selection and the scroll origin. Cancelling puts them back; ending
    // keeps the previewed text selected.
    void BeginSelectionPreview(const TCompoundFragment* fragment, const TDocRange& range, bool spotlight);
    // One step of a shown preview (the main window steps it while one runs):
    // the first brings it into view, every fifth scrolls to its next part.
    void StepSelectionPreview();
    void CancelSelectionPreview();
    void EndSelectionPreview();
    // The fragment the tables were filled for (InspectedFragment; none
    // while InspectionValid is false), one range per table it reaches, its
    // marked objects and the fields among them that name a missing
    // bookmark.
    TCompoundFragment InspectedFragment;
    bool InspectionValid = false;
    TCompoundFragment InspectedTables;
    TList<TField> InspectedFields;
    TList<TField> BrokenReferences;
    // The selection preview: shown fragment (SelectionPreview[0]), the
    // saved selection (SelectionPreview[1]), whether it is shown, the
    // Spotlight flag, the saved caret and scroll origin, the step (1 to be
    // brought into view, then 2 to 5) and the time of the last step.
    bool PreviewActive = false;
    bool PreviewSpotlight = false;
    TDocPosition PreviewSavedCaret;
    POINT PreviewSavedOrigin{};
    Byte PreviewStep = 0;
    Cardinal PreviewStepTime = 0;

    // --- Shape operations -----------------------------------------------------------
    // (DocShapes.cpp)
    // Takes a shape into the shape list and the object table (a loaded
    // picture is counted against the picture budget); returns it.
    TShape* AddShape(std::unique_ptr<TShape> shape);
    // A new unloaded shape of this document with the properties and a copy
    // of the picture file of source.
    TShape* CopyShape(const TShape& source);
    // Discounts a loaded picture, drops the shape from the list and frees it.
    void RemoveShape(TShape* shape);
    // A floating shape gets the next stacking value of its layer (the
    // header/footer layer while a header or footer is edited).
    void AssignZOrder(TShape& shape);
    // 1 + the highest stacking value of the layer's floating shapes that
    // are not deleted; 0 when it has none.
    Integer GetNextZOrder(Byte layer);
    // Closes the shape's gap in the stacking order in the open operation
    // (nothing for inline or deleted shapes).
    void RemoveFromZOrder(TShape* shape);
    // Among the other shapes with loaded pictures, the least painted one;
    // nullptr when none.
    TShape* FindLeastPaintedPicture(const TShape* skip) const;
    // The undoable change of shapes (fsm* modes, ShapeFormatting.h):
    // properties, moves, resizes and the stacking order; records into the
    // open operation.
    void FormatShapes(const TList<TShape>& shapes, Byte mode, const TFormatShapesData& data);
    // Gives the shapes their new properties (one set per shape, none to
    // leave one as it is) as one dispatched step; the shapes whose sets
    // change nothing are left out, and no step is taken when none changes.
    void ChangeShapeProps(const std::vector<TShape*>& shapes, const std::vector<const TShapeProps*>& props);

    // --- Document-level operations ------------------------------------------------
    // (DocDocumentOperations.cpp) Record into the open operation.
    // The page numbering of the edited header's or footer's section, else
    // of the selection's first range, else of the caret's section.
    void FormatPageNumbers(Byte format, Integer start);
    // The hyphenation option bits, zone and limit of consecutive lines.
    void ChangeHyphOptions(Integer options, Integer zone, Integer limit);

    // --- Paragraph and fragment operations -------------------------------------
    // (DocParagraphs.cpp)
    // Joins neighbouring non-blank paragraphs of first..last and the single
    // line breaks of the selected paragraphs ("join paragraphs").
    void JoinParagraphs(Integer first, Integer last);
    // Sorts each run of non-table paragraphs and each cell's paragraphs;
    // true when a run was sorted.
    bool SortParagraphs(Integer first, Integer last, Byte options);
    // Moves the selected paragraphs (or the caret's) one paragraph up
    // (negative) or down.
    void MoveParagraphs(Integer direction);
    // One recorded move of the paragraphs first..last before destination.
    void MoveParagraphRange(Integer first, Integer last, Integer destination);
    // Marks each selected range with a placeholder bookmark and deletes the
    // ranges, so that typing goes to every placeholder.
    void BeginOvertypeMulSelection();
    void EndOvertypeMulSelection();
    // Fast-navigation slot 0..9 (operation otSetFastNavMarks): a hidden
    // bookmark ("__fastnav" and a number) over each selected range, or an
    // empty one at the caret, recorded as the slot's marks; caret and
    // selection stay.
    void SetFastNavMarks(Integer slot);
    static constexpr Byte sfFastNavMarks = 104;

    // --- Services of the application shell ----------------------------------
    // Each is handed to the shell the program registered (DocShell.h); a
    // document without one has no window and no other document is open.
    void CreateDocWindow();
    // Frees the window at once, or detaches it so that it releases itself.
    void ReleaseDocWindow(bool now);
    // Forgets the document wherever the shell could still hand it out (the
    // active document, side-by-side pair, navigation slots).
    void DetachFromShell();
    void ArrangeWindowControls();
    // Splits or unsplits the window into two panes; whether it is split.
    void ToggleSplitView();
    bool IsSplitView() const;
    // Brings the document's window to the front and makes it the active
    // document.
    void ActivateWindow();
    // The dispatcher's busy flag (0x10), set while print preview switches.
    static void SetDispatcherBusy(bool busy);
    // The window's client size in pixels; 0, 0 without a window.
    SIZE GetWindowClientSize() const;
    void UpdateScrollBars();
    void ScrollWindowContents(Integer dx, Integer dy);
    void RecreateCaret();
    void InvalidateWindow();
    // Asks the window to repaint the area of the view only (view pixels,
    // as TDoc::Paint takes them).
    void InvalidateWindowArea(const RECT& area);
    void RequestUIUpdate();
    // The style list was exchanged: when this is the active document the
    // main window notes it, for its style box to follow.
    void NoteStyleListChanged();
    void UpdateUI();
    // The main window's status bar in progress mode (nothing without a main
    // window), and the document it activates after a linked undo or redo.
    bool IsProgressActive() const;
    void BeginProgress(Integer maximum, const AnsiString& message);
    void SetProgressPosition(Integer position);
    void EndProgress();
    static void SetDocToActivate(TDoc* doc);
    // While the window is in one of its mouse states or a ruler is being
    // dragged; the tracking test checks a narrower set of those states.
    bool IsMouseOperationActive() const;
    bool IsMouseTrackingActive() const;
    // The wrap-polygon vertex the window's mouse is dragging, when it
    // drags one.
    bool GetWrapVertexDrag(TVertexDrag& out) const;
    void RequestStatusRefresh();
    // Gives the main window's status bar back to its sections (a drag's
    // or a download's message ends with the paste or the drop it led to).
    void ClearStatusMessage();
    // The width of the style area of the draft view, in pixels.
    Integer GetStyleAreaWidth() const;
    // The document the user scrolls in side-by-side view, and the other
    // one of the pair (nullptr unless synchronised scrolling is on and this
    // document is one of the pair).
    TDoc* GetSideBySidePartner() const;
    bool IsUserScrolledDoc() const;
    // The other document of a synchronised side-by-side pair scrolls to
    // this one's vertical place (plus the pair's offset); nothing outside
    // such a pair.
    void ScrollSideBySidePartner();
    // True when an open document has this path; true when the path lies in
    // the templates folder.
    static bool IsDocumentOpen(const AnsiString& path);
    static bool IsTemplatePath(const AnsiString& path);
    static bool IsApplicationShuttingDown();
    bool IsAmongOpenDocuments() const;
    // Every open document's next search starts again from its caret (the
    // Find/Replace window closes).
    static void ResetOpenDocumentsSearchAnchors();
    // The sources a document can take styles from: the files of the
    // templates folder (paths relative to it, sorted) and the files of the
    // open documents (full paths); the shell implements it.
    static void ListTemplatesAndDocuments(std::vector<AnsiString>& templates, std::vector<AnsiString>& documents);
    // Sets the main window's selection-moved byte and hides the typing
    // popups.
    void NoteSelectionMoved();
    // The dispatcher's fast-navigation slots: the slot (0..9) becomes this
    // document's with the marks (observed bookmarks); an operation drops
    // the way back a jump left; going back uses it, false when there is
    // none.
    void SetNavigationSlot(Integer slot, const std::vector<TField*>& marks);
    static void ForgetNavigationReturnPoint();
    static bool GoBackFromNavigationJump();
    // The dispatcher's internal-insertion flag: a document, clip or
    // template is being inserted into another document.
    static bool IsInternalInsertion();
    // Commands of the command manager and the page-number dialog, which
    // the section operations use: runs a command against this document;
    // the dialog keeps its choices in the "PageNum" options and answers
    // false when cancelled.
    void RunCommand(Integer command);
    bool ExecutePageNumberDialog();
    // The list dialog on a copy of a style's list with its caption, opened
    // at level; OK gives the list chosen (nullptr: none) and its level.
    bool ExecuteListFormatDialog(const AnsiString& caption, Integer styleIndex, std::unique_ptr<TAutoList>& list,
                                 Integer& level);
    // A template opened for its styles and page setup: the one named
    // (relative to the templates folder), or with an empty name the
    // template for new documents of the document's format; empty when it
    // cannot be opened, or while a template is being loaded.
    TTemplateDoc OpenTemplate(const AnsiString& name);
    // Follows a link to a file: a document the program reads opens in its
    // window (or that window comes to the front); any other file goes to
    // the desktop's opener. The document shown, nullptr for other files.
    TDoc* OpenLinkedFile(const AnsiString& path);

    // --- Services of the layout ------------------------------------------------
    // (document/layout/)
    // Drops every page; ResetPagination also recomputes the section pixel
    // metrics and the page extents.
    void FreePages();
    void ResetPagination();
    void ClearParLayouts();
    void ReformatAll();
    void ArrangePages();
    // The section a laid-out page belongs to.
    TSection* GetPageBoxSection(Integer page) const;
    // Computes the page extents of the first sections of the page groups.
    void ComputePageExtents();
    // The header object shown on a page.
    TField* GetPageHeaderObject(Integer page) const;
    // The codes of the paragraph including its closing mark.
    Integer GetParLength(Integer index) const;
    void EnsureParLaidOut(Integer index);
    // Ends the occurrence highlight, scheduling a repaint when one showed.
    void ResetOccurrenceHighlight();
    void ScheduleRepaint(Integer delayMs);
    void RepaintNow();
    void RepaintFragment(const TCompoundFragment& fragment);
    // Clamps the offset and puts the caret there; lineHint goes into the
    // position's line word.
    void SetCaretAt(Integer par, Integer offset, Integer lineHint, Byte caretFlags);
    // Recomputes CollapsedBlocks; their number.
    Integer UpdateCollapsedRanges();
    // Collapses an expanded heading or expands a collapsed one (one
    // undoable paragraph-format step), then recomputes CollapsedBlocks.
    void ToggleHeadingCollapsed(Integer par);
    // The collapsed block holding the paragraph; first -1 when none.
    void FindCollapsedRange(Integer index, Integer& first, Integer& last) const;
    bool IsNoteOfCollapsedText(Integer index) const;
    // Paginates from page first until there are limit pages (0x7FFFFFFF:
    // no limit).
    // keepUnmoved: the edit since the last call only changed text (see
    // TPostActions::TextChangesOnly), so that the pages after what it moved
    // are kept (and renumbered) instead of being laid out again.
    void Paginate(Integer first, Integer limit, bool keepUnmoved = false);
    Integer GetLastVisiblePage() const;
    // The page of the paragraph's first line; -1 when it is not laid out.
    Integer GetParPage(Integer index) const;
    // The main-text paragraph whose line is the page's first (a paragraph
    // carried over from the page before included); -1 for a page without
    // main text or one not laid out.
    Integer GetPageFirstPar(Integer page) const;
    // The page holds items carried over from the page before it.
    bool PageHasCarryOvers(Integer page) const;
    // The paragraph shown for it: the heading of collapsed text.
    Integer GetVisibleParFor(Integer index) const;
    // Part of the range shows in the window.
    bool IsRangeVisible(const TDocRange& range);
    // Mode 0 normal, 3 after a single typing step, 4 after moves that ask
    // for it.
    void ScrollCaretIntoView(Byte mode);
    // Brings into view the 50-pixel square above and left of a point given
    // in twips from the origin of the box holding the paragraph's line at
    // the offset (from the document's origin when it is not laid out).
    void ScrollPointIntoView(Integer x, Integer y, Integer par, Integer offset);
    // Lays out pages until every selected floating shape stands on one and
    // brings the rectangle around them into view; false when none shows.
    bool ScrollSelectedShapesIntoView();
    // Paragraphs hidden under collapsed headings: first and last index.
    std::vector<std::pair<Integer, Integer>> CollapsedBlocks;

    // --- Painting -------------------------------------------------------------
    // (document/layout/DocPaint.cpp, LinePaint.cpp, BoxPaint.cpp)
    // Paints the visible pages: onto dc when one is given (a printer or a
    // preview), else into the shared back buffer, from where the window
    // takes it. With an area (view pixels) only what lies in it is painted
    // afresh, everything there as a whole paint draws it, nothing outside
    // it. A paint asked for while any document paints is ignored.
    void Paint(HDC dc, const RECT* area = nullptr);
    // The part of the view (pixels) that the lines of the fragment's
    // ranges take, across the whole width of the view; false when it is
    // not known (a line not laid out) and the whole view is to be
    // repainted. Empty when none of the lines shows.
    bool GetFragmentArea(const TCompoundFragment& fragment, RECT& area);
    // The document-pixel top of the paragraph's first line and bottom of
    // its last; false when they are not laid out on a page.
    bool GetParPixelSpan(Integer index, Integer& top, Integer& bottom);
    // After an edit that laid pages out again: repaints the view from the
    // first changed line (from where it stood before, or stands now, the
    // higher) down to the last changed paragraph's bottom when that stayed
    // in its place, else to the view's bottom; or all of it where the edit
    // may have moved what lies above or beside that line (a table,
    // columns, floating shapes, pages side by side, the page count, a
    // header being edited, Spotlight, a change to more than text).
    void RepaintFromChange(const TPostActions& notes, Integer pagesBefore);
    // Paints one laid-out page with its floating shapes, its top-left
    // corner at x, y of the DC, at the current zoom (printing and previews).
    void PaintPage(HDC dc, Integer index, Integer x, Integer y);
    // Adds a rectangle of the back buffer to the selection region of the
    // paint under way (line painting).
    void AddSelectionRect(const RECT& rect);
    // Painting for the printer or a print bitmap: no selection, no
    // formatting or spelling marks, no screen aids.
    bool Printing = false;
    // Set by the window while it must not be painted (RepaintNow waits).
    bool PaintingSuspended = false;
    // Finished paints of this document, and paints refused because one
    // was under way.
    Integer PaintCount = 0;
    Integer RefusedPaints = 0;
    // The paint under way: the DC's area to paint, and the rectangles of
    // the selection, of the three further highlight layers (selection
    // preview, occurrences, Find matches) and of the locked ranges, in the
    // DC's pixels.
    bool PaintActive = false;
    RECT UpdateRect{};
    std::vector<RECT> SelectionRects;
    std::vector<RECT> LayerRects[3];
    std::vector<RECT> LockedRects;
    // Where the paint's drawing lands: the document pixel at the DC's
    // origin (the scroll origin on the screen).
    POINT PaintOrigin{};
    // Selection styles 3 and 5 frame the selection.
    Byte SelectionStyle = 0;
    // Counts changes of fields; a line re-shades its fields when its stamp
    // differs.
    Integer FieldCounter = 0;
    // The block focus mode keeps in full colour.
    TDocRange FocusBlock{};
    // The locked ranges are swapped in as the selection (SwapLockedRanges).
    bool PaintingLocked = false;

    // --- Caret and scrolling ----------------------------------------------------
    // (document/layout/DocCaret.cpp) Pixel values are document pixels.
    void UpdateCaretSize();
    void CalcCaretPos();
    // The caret rectangle widened by 14 pixels at each side and 2 at top
    // and bottom.
    RECT GetCaretAreaRect() const;
    // The origin that shows rect (document pixels) by the scroll mode.
    void GetScrollToShowRect(const RECT& rect, Byte mode, POINT& origin, bool toolbarAdjust);
    // Lays the position's paragraph out and fills its line and page.
    void EnsurePosPaginated(TDocPosition& pos, bool previousLineAtBoundary);
    // Puts the caret at a position: typing format, size, place, scrolling
    // (caret flag 0x04: keep visible with mode 3).
    void SetCaret(const TDocPosition& pos, Byte flags);
    // Moves the caret to a target computed for a navigation key: mode 0
    // extends the selection, 1 and 2 collapse it.
    void MoveCaretByKey(const TDocPosition& target, Byte mode);
    // The document position under a window point (hit testing over the
    // laid-out pages); false when no line is near.
    bool PositionAtPoint(POINT windowPoint, TDocPosition& out);
    Integer CaretX = 0;
    Integer CaretY = 0;
    Integer CaretWidth = 1;
    Integer CaretHeight = 1;
    Integer CaretSlant = 1;
    bool CaretSlanted = false;
    // The slanted caret for italic text, and the caret's width in pixels
    // (from the options editor once it offers them).
    bool SlantedCaretEnabled = true;
    Integer CaretWidthSetting = 2;
    // The column of slanted-caret steps: for each 4-pixel step from the
    // bottom, its x offset (CaretBitmap draws them).
    std::vector<Integer> CaretSteps;
    // Typewriter focus mode keeps the caret where it is; the next paint
    // centres the block.
    bool TypewriterScrollPending = false;
    // Spotlight (document/layout/DocCaret.cpp): the rows of the focus block
    // in document pixels, widened to the least height the settings ask;
    // false when nothing of it is laid out.
    bool GetFocusBand(RECT& band);
    // The room kept above the first page and below the last while the
    // spotlight stays centred, so that the first and last lines can stand
    // in the middle of the window: the window's height.
    Integer SpotlightMargin() const;
    // Scrolls the focus band to the middle of the window.
    void CentreFocusBand();
    // (document/layout/DocPaint.cpp) Greys and dims the rows of the area
    // outside the focus band, blurred when the settings say so; dy takes
    // document pixels to the area's. Only in the back buffer.
    void DimOutsideFocus(HDC dc, const RECT& area, Integer dy);
    // While set (the Spotlight Settings dialog is open) documents paint
    // without the spotlight's greying.
    static inline bool SpotlightSuspended = false;
    // The band the last paint kept lit: a caret that leaves it repaints.
    RECT PaintedFocusBand{};
    // The document's window has the keyboard (DocShell.h).
    bool WindowHasFocus() const;
    bool Busy = false;
    bool KeepScrollMargin = false;
    // ScheduleRepaint: when the idle handler is to repaint.
    Cardinal RepaintDueTime = 0;
    bool RepaintRequested = false;

    // --- View state ----------------------------------------------------------------
    // (document/layout/DocViewState.cpp)
    // The occurrence and Find layers swapped in as the selection (and
    // back); painting calls them in pairs.
    void SwapOccurrenceLayer();
    void SwapFindLayer();
    void SwapPreviewLayer();
    // Takes the selected text for the highlighting of its instances (not
    // while that option is off) and starts their search, which
    // FindOccurrencesFor goes on with from the idle work.
    void CaptureWordForOccurrences();
    bool OccurrencesCounting() const { return OccurrenceHighlightPos >= 0; }
    // Searches the next paragraphs (collapsed ones skipped) for about the
    // time given; true when this call finished the count (the view then
    // repaints when it highlights more than one instance).
    bool FindOccurrencesFor(Cardinal budgetMs);
    bool OccurrencesShown() const;
    void SelectOccurrences();
    void ClearFindHighlights();
    void GetFocusBlock(TDocRange& out);
    bool HasCollapsibleBody(Integer par) const;
    bool IsParHidden(Integer par) const;
    void ExpandCollapsedInRanges(const TCompoundFragment& fragment);
    // The captured word and the layers' ranges (pool fragments, owned).
    WideString OccurrenceWord;
    TCompoundFragment OccurrenceRanges;
    TCompoundFragment FindHighlightRanges;
    bool FindHighlightShown = false;
    // Which layer is swapped in as the selection now.
    bool OccurrenceLayerSwapped = false;
    bool FindLayerSwapped = false;
    bool PreviewLayerSwapped = false;

    // --- Selection display --------------------------------------------------------
    // (document/model/selection/DocSelectionDisplay.cpp)
    void RepaintSelectionChange(const TDocRange& oldExtent);
    bool IsSelectionInView();
    bool IsSelectionOutOfView();
    void ScrollToNextSelectedPart();
    bool HasLockedRangesToPaint() const;
    void SwapLockedRanges();
    // Repaints asked for over the whole window and over fragments (what
    // the window is told to invalidate).
    Integer FullRepaints = 0;
    TCompoundFragment LastRepaintArea;

    // --- Pagination and view geometry ---------------------------------------
    // (document/layout/DocLayoutServices.cpp, document/layout/Paginator.cpp)
    // True once the last main-text paragraph is placed; BackgroundStopped
    // holds background pagination at its page limit until the next call;
    // LayoutOutdated is cleared when a call completes the document.
    bool PaginationComplete = false;
    bool BackgroundStopped = false;
    bool LayoutOutdated = false;
    // The page count when pagination last completed; PageFieldsOutdated is
    // set when a completing call produced pages beyond where it started.
    Integer CompletePageCount = 0;
    bool PageFieldsOutdated = false;
    // Paginates everything that is left (nothing when complete).
    void PaginateAll();
    // Lays out the pages up to the index, as pages coming into view are;
    // false when the document has no page of that index.
    bool LayOutPagesTo(Integer index);
    // The left and right margins of a page (twips): mirrored margins swap
    // them on pages with an odd index.
    void GetPageMargins(const TPageParams& params, Integer page, Integer& left, Integer& right) const;
    // Re-breaks an edited paragraph; keeps its pagination when its lines
    // keep their count and heights, else leaves it for repagination.
    void ReformatPar(Integer index);
    // Page indexes by the rows of the arranged pages and the scroll origin.
    Integer GetFirstVisiblePage() const;
    Integer GetMostVisiblePage() const;
    // The window rectangle of a page; for a page not yet made, the
    // estimated one.
    RECT GetPageRect(Integer page) const;
    // The arranged rows: pixel y of each row, and estimated rectangles of
    // pages not yet paginated (by page index).
    Integer PagesPerRow = 1;
    std::vector<Integer> RowTops;
    std::vector<RECT> EstimatedPageRects;
    // (document/layout/DocViewGeometry.cpp)
    // Stores the zoom mode and applies its fitted percent when it changed.
    void SetZoomMode(Byte mode);
    // Sets one coordinate of the scroll origin: a short way scrolls what the
    // window shows, one of 17/20 of the window or more paints it anew.
    void ScrollToY(Integer y);
    void ScrollToX(Integer x);
    // Drops every paragraph's lines and every page (the document closes).
    void DestroyLayout();
    // Stores each paragraph's index from par on, also in its label.
    void RenumberParsFrom(Integer par);
    // The draft views' text area in twips: left indent, text width
    // widened for what is wider, and the text width itself; cached until
    // sfViewTextExtentValid is cleared.
    struct TViewTextExtent {
        Integer LeftIndent = 0;
        Integer WidenedWidth = 0;
        Integer TextWidth = 0;
    };
    const TViewTextExtent& GetViewTextExtent();
    TViewTextExtent ViewTextExtent;
    // Set when the view text extent changed: the window lays out again.
    bool RelayoutRequested = false;

    // --- Pages and the header/footer areas on them --------------------------
    // (document/layout/DocPages.cpp)
    // Recomputes the first and last page of the section (nullptr: of every
    // section) from the body lines on the pages; a section without any
    // keeps 0x7FFFFFFF and 0x80000000.
    void UpdateSectionPageRanges(TSection* section);
    // The window x of the text area of a laid-out page (its left pixel and
    // its left inset); false when the page does not exist.
    bool GetPageTextLeft(Integer page, Integer& x) const;
    // For a footer being edited, the pixel offset of its first line from
    // the top of its page; 0 otherwise.
    Integer GetEditedFooterOffset() const;
    // Scrolls the edited header or footer area of its page into view with
    // a vertical margin (an eighth of the window, at most 50 pixels).
    void ScrollToEditedHeaderFooter();
    // Leaves the editing when the edited object is no longer shown on its
    // page; otherwise keeps the caret inside the object.
    void RefreshEditedHeaderFooter();
    // Where the mark beside the selected shapes' anchoring paragraph shows
    // (window pixels).
    RECT AnchorMarkRect{};
    // While the document window drags a floating shape or its anchor mark:
    // the paragraph the mark shows beside (observed); nullptr otherwise.
    const TPar* MovedAnchorPar = nullptr;
    // The table box and the heading under the mouse, kept by the document
    // window (observed): the table's pages paint its move and size handles,
    // the heading its collapse button. The heading is only compared.
    TBox* HoverTable = nullptr;
    const TPar* HoverHeading = nullptr;

    // --- Marked objects and the field index ---------------------------------
    // (document/structure/DocFields.cpp) The document owns every marked
    // object in Fields (an insert/remove sub-operation holds a removed one
    // while it is out of the text); the index lists them in text order and
    // is rebuilt from the markers on the first query after a change (state
    // flag sfFieldIndexStale).
    //
    // Takes the object into Fields and the object table; returns it.
    TField* AddField(std::unique_ptr<TField> field);
    // Frees an object that no marker refers to any more.
    void FreeField(TField* field);
    // Drops every observing reference to the object (index lists, link
    // history, other objects' links) before it is freed.
    void ForgetFieldReferences(const TField* field);
    // Rebuilds the index when it is stale: all of it, or, while
    // ReindexFirstPar is not NoReindexRange, only the positions of the
    // objects in ReindexFirstPar..ReindexLastPar (0x7FFFFFFF: the last
    // paragraph).
    void UpdateFieldIndex();
    // Follows an edit that moved no marker into or out of the text: the
    // paragraphs after oldLast moved by delta and the positions in
    // first..last are read again. The rest of the text is not walked.
    void UpdateFieldIndexAfterEdit(Integer first, Integer last, Integer oldLast, Integer delta);
    // The walk of the markers of paragraphs first..last: positions only,
    // or, when full (the whole text), the lists and nesting as well.
    void IndexFieldMarkers(Integer firstPar, Integer lastPar, bool full);
    // The index entries (fields of type XE), by location or, with the
    // option set, alphabetically by instruction.
    void UpdateIndexEntryList();
    TDocRange GetFieldRange(TField* field);
    // The candidate objects of a range: those near it in text order and
    // their enclosing objects; may hold objects that do not overlap it.
    void GetFieldsInRange(const TDocRange& range, TList<TField>& out);
    // The innermost object of the kind (AnyFieldKind: fields, reference
    // marks, notes' own marks and anchors) and field type (AnyFieldType:
    // any) that encloses the position, leaving out the excluded types.
    // Ends count for note texts, header/footer stories and while flag
    // sfInclusiveFieldTest is set.
    TField* FindInnermostField(const TDocPosition& pos, TDocRange* rangeOut, const TFieldTypeSet* excluded,
                               Byte fieldType, Byte kind);
    // The same among the candidates GetFieldsInRange gave for the position:
    // several kinds asked for at one place share one look-up.
    TField* FindInnermostField(const TList<TField>& candidates, const TDocPosition& pos, TDocRange* rangeOut,
                               const TFieldTypeSet* excluded, Byte fieldType, Byte kind) const;
    // Appends each object of the kind (AnyFieldKind: any) and field type
    // (-1: any) that overlaps a range of the fragment, each once.
    void CollectFieldsInFragments(const TCompoundFragment& fragment, Byte kind, TList<TField>& out,
                                  Integer fieldType);
    // The innermost field of the type at the caret, or at the selection's
    // start when the caret lies outside a non-empty selection.
    TField* FindFieldAtCaret(TDocRange* rangeOut, Byte fieldType);
    bool HeaderFootersHaveFields(const TFieldTypeSet& types);
    // Fills the selection object lists (fieldType AnyFieldType: no
    // particular type asked).
    void CollectSelectionFields(Byte fieldType);

    // Records and runs the removal (present) or the insertion of one
    // marker at par:offset; tagIndex counts the marker tags there before it.
    void RecordFieldMarker(TField* field, Integer par, Integer tagIndex, bool present, bool end, Integer offset);
    // Records and runs the insertion of both markers: the start before any
    // markers at its place, the end after any at its place.
    void InsertFieldObject(TField* field, const TDocPosition& start, const TDocPosition& end);
    // Puts an existing object back into the text at the caret as an empty
    // one, behind the markers already there; the caret stays.
    void InsertFieldObject(TField* field);
    // Records and runs the removal of both markers (a shape anchor hides
    // its shape meanwhile); the caret and the selection stay.
    void RemoveField(TField* field);
    // The same with the object's range already known (the index is not
    // consulted): taking markers out moves no character, so the ranges of
    // one index refresh stay right for a run of removals.
    void RemoveField(TField* field, const TDocRange& range);
    // The undoable instruction change ("operation").
    void SetFieldInstruction(TField* field, const WideString& instruction);
    // Removes each object, last first ("remove fields").
    void RemoveFields(const TList<TField>& fields);
    // Removes the hyperlink field; its text takes the underline and colour
    // of the text around it (of the paragraph's style when the link fills
    // the paragraph).
    void DeactivateHyperlink(TField* field);
    // The hyperlink at the caret ("format hyperlinks"); false when there is
    // none.
    bool DeactivateHyperlinkAtCaret();
    // Every hyperlink touching the selection, last first ("deactivate
    // hyperlinks").
    void DeactivateSelectedHyperlinks();
    // With markers: removes those locked-fragment markers; with nullptr:
    // locks every selected range not locked yet ("lock/unlock selection").
    void LockUnlockSelection(const TList<TField>* markers);
    // Around a deletion, move or insertion at a point (mode 1): objects
    // wholly inside start..end are removed, other markers in the span are
    // lifted out and put back afterwards at first (when saved exactly
    // there) or second.
    void SaveFieldMarkersBeforeDelete(const TDocPosition& start, const TDocPosition& end, Byte mode);
    void RestoreFieldMarkersAfterDelete(const TDocPosition& first, const TDocPosition& second);

    // Every object in the text order of its start marker.
    TList<TField> ObjectList;
    // Names and objects of the visible bookmarks in text order, and the
    // same sorted (names compared without case).
    TWideStringList BookmarkNames;
    TWideStringList SortedBookmarkNames;
    TList<TField> IndexEntryList;
    bool IndexEntryListValid = false;
    // The locked-fragment markers in text order, their ranges in that order
    // and the same normalised.
    TList<TField> LockMarkerList;
    TCompoundFragment LockedRanges;
    TCompoundFragment NormalizedLockedRanges;
    Integer ReindexFirstPar = NoReindexRange;
    Integer ReindexLastPar = 0x7FFFFFFF;
    // What touches the selection (CollectSelectionFields): fields of the
    // asked type, hyperlinks, footnotes, endnotes, all notes, tables of
    // contents, indexes (sfl* indexes), and the heading paragraphs.
    TList<TField> SelectionFieldLists[SelectionFieldListCount];
    std::vector<Integer> SelectionHeadingPars;
    bool SelectionFieldListsCurrent = false;
    // The markers lifted out around a deletion, and the nesting of the
    // saving.
    std::vector<TSavedFieldMarker> SavedMarkers;
    Integer SavedMarkersDepth = 0;
    // Bookmarks and links (DocBookmarks.cpp). One bookmark per selected
    // range (or at the caret): the name, then name_2, name_3 ...; the last
    // one made. Records into the open operation: callers run it as
    // otAddBookmark; otRemoveBookmark removes one by name.
    TField* AddBookmark(const AnsiString& name);
    // Names compare without case.
    bool BookmarkExists(const AnsiString& name);
    // Puts the caret at the bookmark's start (selecting it with select) and
    // records the followed hyperlink, when given, in the link history.
    void GoToBookmark(const AnsiString& name, bool select, TField* hyperlink);
    // Cyclic, in text order.
    void GoToPreviousBookmark();
    void GoToNextBookmark();
    void PushLinkHistory(TField* field);
    // Back to the link last followed; forward follows the next link again
    // (links to bookmarks, PAGEREF and NOTEREF fields with \h).
    void HistoryBack();
    void HistoryForward();
    // An empty XE field with the instruction at the start of each selected
    // range, or at the caret ("index").
    void MarkIndexEntry(const WideString& instruction);

    // Hyperlinks (DocHyperlinks.cpp). Each selected range (or the display
    // text typed at the caret or over a range) becomes a hyperlink with the
    // instruction and the hyperlink look; records into the open operation.
    void InsertHyperlinkField(const WideString& instruction, const WideString& displayText);
    // The text of each selected hyperlink becomes its address (and
    // "#bookmark"); records into the open operation.
    void ShowHyperlinkTargets();
    // A bookmark of this document, a file (a document the program reads
    // opens in its window, at the bookmark when one is named) or an address
    // through the desktop's opener.
    void FollowHyperlink(TField* link);
    // The hyperlinks outside the headers and footers that lead to a bookmark
    // of this document that does not exist.
    std::vector<TField*> FindBrokenHyperlinks();
    // Offers to select them (after bookmarks were deleted).
    void CheckBrokenHyperlinks();

    // Hyperlinks followed, for going back and forward; -1: none.
    TList<TField> LinkHistory;
    Integer LinkHistoryPos = -1;
    TField* LastBookmarkGoneTo = nullptr;

    // Field results and updating (document/structure/DocFieldResults.cpp).
    // The field types whose results the program computes.
    static const TFieldTypeSet& UpdatableFieldTypes();
    // The fields of the types that overlap the range (or the fragment's
    // ranges) get their results recomputed; changed ones are written back
    // as sub-operations of the open operation ("update fields").
    void UpdateFields(const TCompoundFragment* fragment, const TDocRange* range, const TFieldTypeSet& types);
    // Lays out all pages and updates every computed field as an operation
    // of its own; nothing for a document without marked objects.
    void UpdateAllFields(const TCompoundFragment* fragment, const TDocRange* range);
    // The fields of a header/footer object as shown on the page, unrecorded.
    void UpdateHeaderFooterFieldsForPage(Integer page, const TDocRange& range);
    // The idle refresh of page-dependent fields once pagination is complete;
    // a document of 1000 pages or more waits for idleMs of 30 s.
    void RefreshPageDependentFields(Cardinal idleMs);
    // Inserts a field at the caret into the open operation; the new field.
    // Run as otInsertField, which updates it in a chained step.
    TField* InsertField(Byte fieldType, const AnsiString& switches);
    // Where the results being computed are shown: the section, the page
    // number (per-page mode), and whether the statistics were counted in
    // this update.
    TSection* CurrentFieldSection = nullptr;
    Integer CurrentPageNumber = 0;
    bool StatisticsCounted = false;

    // Bookmark names and index marks (document/structure/DocBookmarkNames.cpp).
    // A name made from the range's text (from the caret to the end of its
    // sentence for an empty range) that no bookmark has yet.
    AnsiString ProposeBookmarkName(const TDocRange& range);
    // An empty XE field with instructions[k] at the first whole-word
    // occurrence of texts[k] in every paragraph, unless one is there already
    // or an index or table of contents holds it ("index").
    void MarkAllIndexEntries(const std::vector<WideString>& texts, const std::vector<WideString>& instructions);

    // --- Services of fields, lists, tables and sections ---------------------
    // (document/structure/)
    // Fits every section's explicit column widths to its page text width.
    void FitColumnWidthsToText();
    // The main-text paragraph that holds the reference mark of a note
    // paragraph.
    Integer GetNoteReferencePar(Integer index) const;
    // Tables (DocTables.cpp). A table is a run of paragraphs of one story
    // whose table level is not 0; a cell's last paragraph ends with a cell
    // end, a row closes with a paragraph holding only a row end whose tag
    // refers to the row's TTableRow. The ranges run from offset 0 of the
    // first paragraph to the end of the last; false when the paragraph is
    // not in a table.
    bool HasTables() const;
    bool IsTablePar(Integer index) const;
    bool IsRowEndPar(Integer index) const;
    // The paragraph's cell in its row: the cell ends before it back to the
    // row end before; the cell count for a row-end paragraph.
    Integer GetCellIndex(Integer index) const;
    bool GetCellRange(Integer index, TDocRange& out) const;
    // The cell n cells after the one that starts at index (0: that one).
    bool GetNextCellRange(Integer index, Integer n, TDocRange& out) const;
    bool GetRowRange(Integer index, TDocRange& out) const;
    // Cached until the next structural change (ClearTableCache).
    bool GetTableRange(Integer index, TDocRange& out) const;
    // The table's range; its rows, in order, are appended to rows.
    bool GetTableRowList(Integer index, TDocRange& out, std::vector<TTableRow*>& rows) const;
    // The same for the selection's first range start, or the caret.
    bool GetCaretTableRowList(TDocRange& out, std::vector<TTableRow*>& rows) const;
    void ClearTableCache() const;
    // The row of the first row end from index on; nullptr when the table
    // ends without one.
    TTableRow* GetTableRow(Integer index) const;
    // The cell's left and right edge in twips (0x3FFFFFFF for a row end);
    // edges not laid out yet are given where layout will put them.
    void GetCellBounds(Integer index, Integer& left, Integer& right) const;
    // The sorted distinct row left edges and cell right edges of rows (of
    // the table holding index when rows is nullptr); with merge, edges
    // within 3 twips of each other are merged into the more frequent one.
    std::vector<Integer> GetTableColumnGrid(Integer index, const std::vector<TTableRow*>* rows, bool merge) const;
    // A new pool fragment of the cells of the rows from firstRow to
    // lastRow (either order) whose extent meets left..right (3 twips
    // count as touching only); the caller releases it.
    TCompoundFragment* GetColumnCells(const TDocRange& table, const TTableRow* firstRow, Integer left,
                                      Integer right, const TTableRow* lastRow) const;
    // The fragment's ranges cut at the row-end paragraphs, which are left
    // out; normalised (one empty range when only row ends were in it).
    void SplitRangesAtRows(TCompoundFragment& fragment) const;
    // In place: one range per whole cell the ranges touch, in text order,
    // each cell once (a row end counts as a cell of its own); ranges
    // outside tables stay as they are.
    void SplitRangesIntoCells(TCompoundFragment& fragment) const;
    // Vertical merges (DocTableMerges.cpp): the paragraph lies in a cell
    // covered by the merged cell above it; the cell index of each covered
    // cell below a merge-first cell, top down (empty for other cells); the
    // first paragraph of the merge-first cell of a covered cell (of the
    // table when the merge is broken; index itself outside covered cells).
    bool IsParInMergedCell(Integer index) const;
    std::vector<Integer> GetMergedCellsBelow(Integer index) const;
    Integer GetMergedCellOriginPar(Integer index) const;
    // A new pool fragment (the caller releases it): the selection as a
    // rectangular block of whole cells of the table, one range per row,
    // merges below its cells taken in; empty when it is no such block or
    // covers no more than one cell per row.
    TCompoundFragment* GetColumnBlockSelection(const TDocRange& table) const;
    // What the selection is in its table (tsk*): cells, whole columns,
    // whole rows or the whole table; cells when it is not in one table.
    Byte GetTableSelectionKind() const;
    static constexpr Byte tskCells = 0;
    static constexpr Byte tskColumns = 1;
    static constexpr Byte tskRows = 2;
    static constexpr Byte tskTable = 3;
    // Inserts a rows x columns table at the insertion point in the open
    // operation: the records of templateRows when given (one per row),
    // else default rows that take the looks of the default table templates
    // (their first row for the first row, their last for the last, the
    // cells likewise); with join it may continue a table just above.
    // templateChars, with templateRows, gives each row's cells their
    // character formats (per row, per cell; else the insertion point's).
    void InsertTable(Integer rows, Integer columns, const std::vector<TRowRecord>* templateRows, bool join,
                     const std::vector<std::vector<TCharFormat>>* templateChars = nullptr);
    // The first table of the default-table document ("Default Table.rtf" of
    // the data folder): the open document of that name, else the file read
    // headless; empty when neither holds a table (through DocShell.h).
    static void LoadDefaultTableTemplates(TTableTemplates& out);
    // Takes a new row into the row list and the object table.
    TTableRow* AddTableRow(std::unique_ptr<TTableRow> row);
    // Every live row (owned); rows whose row end is out of the text belong
    // to the sub-operation that holds it.
    TObjectList<TTableRow> TableRows;
    struct TTableCacheEntry {
        TDocRange Range;
        std::vector<TTableRow*> Rows;
    };
    mutable std::vector<TTableCacheEntry> TableCache;

    // --- List numbering and list formatting ------------------------------------
    // (document/structure/DocListNumbering.cpp, DocLists.cpp) The operations
    // record their changes in the operation the caller opened; numbering
    // follows in the post actions through RenumberLists.
    //
    // The number in a Word number format (lnf*); the ordinal and word
    // formats use the primary language at the end of par.
    void FormatListNumber(const TPar* par, Integer number, WideString& text, Integer format) const;
    // The label a level would show, every level at its start; each number
    // is added to parts (when given) with the level as its object.
    void BuildListLabelPreview(const TAutoList& list, Integer level, WideString& text, TWideStringList* parts) const;
    // Recomputes every list paragraph's number and label paragraph; clears
    // sfListsStale. A label's lines are laid out with its paragraph's
    // (LayOutListLabel), so a document read is not laid out label by label.
    void RenumberLists();
    // Lays out the lines of a label paragraph whose lines are due
    // (TPar::LabelLinesDue); nothing else.
    void LayOutListLabel(TPar& label);
    // Every paragraph's label of the list becomes text at its start, then
    // the list is removed keeping the indents.
    void ConvertListLabelsToText(TAutoList* list);
    // The list on the selected paragraphs (the caret's without a selection):
    // levels from indents, typed bullets and numbers removed, indents from
    // the list's other paragraphs or the level.
    void ApplyListToSelection(TAutoList* list);
    // No list, level 0 and the indents of a neighbouring plain paragraph of
    // the same style (or the style's) for the selected list paragraphs.
    void RemoveListFromSelection();
    // The list off its styles and every paragraph.
    void RemoveList(TAutoList* list);
    // A new copy of the list on the selection with the list's per-level
    // formats; returns the copy.
    TAutoList* ApplyListCopy(const TAutoList* list);
    // Grows or shrinks the label size of the selected paragraphs' levels
    // (8..144 half-points); with apply false only tells whether it would.
    void ResizeListLabelFonts(bool grow, bool& changed, bool apply = true);
    // Exchanges the list's definition with newDefinition (which then holds
    // the old one) and re-applies the list to its paragraphs.
    void FormatList(TAutoList* list, TAutoList& newDefinition);
    // False when the selection's style controls a list; the user is told
    // and may edit that style's list format at once.
    bool ConfirmDirectListFormatting();
    // The list dialog for the style's list; OK changes the style list as
    // one operation of its own.
    void EditStyleListFormat(Integer styleIndex);
    // A new pool fragment with one range per paragraph of the list; scope 3
    // the header/footer story, 0 the stories before it, else all.
    TCompoundFragment* GetListParagraphs(const TAutoList* list, Byte scope) const;
    // Per level the paragraph format common to the list's paragraphs and the
    // attributes their marks have apart from their text (9 entries each).
    void GetListLevelFormats(const TAutoList* list, TParFormat* parFormats, TCharFormat* charFormats) const;
    // level UndefinedAttr: any level.
    bool IsWholeListSelected(const TAutoList* list, Integer level) const;
    bool IsStyleListUsed(const TAutoList* list) const;
    bool IsSameListAt(Integer a, Integer b) const;
    // A list of the document equal to the given one and owned by no style.
    TAutoList* FindEqualList(const TAutoList& list) const;
    // An equal list near the paragraphs (in the same story, owned by no
    // style) for pasted list paragraphs to join; nullptr when none.
    TAutoList* FindMatchingNearbyList(const TAutoList* list, const TCompoundFragment& paragraphs) const;
    // The pasted lists' paragraphs in the edited story join a matching
    // nearby list; empties PendingLists.
    void ReapplyPendingLists();
    // Lists queued by paste for joining a neighbouring list (observed).
    TList<TAutoList> PendingLists;
    // The paragraph's style, nullptr for an index outside the style list;
    // whether that style carries a list.
    TStyle* GetParStyle(Integer index) const;
    bool IsParListStyleControlled(Integer index) const;
    // While set, removing list formatting leaves the indents alone.
    static constexpr Byte sfKeepListIndents = 146;
    // Set when a label changed; the control board's list page refreshes
    // itself and clears it.
    bool ListRefreshPending = false;

    // --- Line layout -----------------------------------------------------------
    // (document/layout/lines/DocLines.cpp)
    // The byte offset of an identical record in LineStartFormats, searched
    // from the last one back, or of the record appended.
    Integer FindOrAddCharFormat(const TCharFormat& format);
    // The record at offset with its size and kerning threshold converted
    // back from layout units; the default format for a bad offset.
    void GetLineCharFormat(Integer offset, TCharFormat& out) const;
    // Selects the measuring font of a format (sff* flags) and returns it;
    // nullptr without a font manager.
    TSharedFont* SelectFormatFont(const TCharFormat& format, Byte flags);

private:
    // List numbering and list formatting helpers.
    void BuildListLabel(const TAutoList& list, TPar& par);
    // Moves a centred or right-aligned label's laid-out line left by its
    // alignment share; a label that ends in a tab keeps the tab's width
    // (document/layout/lines/ParLines.cpp).
    void ShiftAlignedLabel(TPar& label, Byte alignment, bool tab);
    void RemoveTypedListPrefix(Integer index);

    // Puts an empty selection at the position.
    void CollapseSelectionAt(const TDocPosition& pos);
    void ApplyZoomToWindow(Integer oldPercent, const POINT* anchor);
    void UpdatePageExtentPixels();
    void ClearRedoEntries();
    void FinishHistoryStep();
    // Applies the post actions of a history step whose last replayed
    // entry was last (nothing when none was).
    void ApplyPostActionsAfter(const TOperation* last);

    Byte stateFlags_[256] = {};
    std::vector<Cardinal> flagStack_;
    Integer flagStackDepth_ = 0;
};
