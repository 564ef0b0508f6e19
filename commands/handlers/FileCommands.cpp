// The handler of the file and program commands (ids 100 to 2999): new
// documents (of a format or from a template), opening, closing one or all
// documents, the save commands, backups, document properties, page
// settings and orientation, printing and print preview, the recent-file
// lists, document projects, exit and the commands the document bar
// applies to its selected documents. The tools commands of the range go to
// ToolsCommands.cpp.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "dialogs/DocPropFrm.h"
#include "dialogs/pages/PageFrmt.h"
#include "document/layout/printing/DocPrint.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/paste/PasteData.h"
#include "foundation/system/Memory.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/app/PathMacros.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/PackedDocLists.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "language/statistics/DocStatistics.h"
#include "document/model/CompoundFragment.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/files/BatConv.h"
#include "shell/files/EbookForm.h"
#include "shell/files/SaveAsWeb.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"
#include "shell/ShellDialogs.h"
#include "shell/files/MailDocuments.h"
#include "shell/favourites/AddToFavFrm.h"
#include "shell/favourites/OrgFavForm.h"

namespace {

constexpr Integer cmNewFromTemplate = 105;
constexpr Integer cmViewBackups = 122;
constexpr Integer cmEditTemplate = 125;
constexpr Integer cmSaveAsZip = 202;
constexpr Integer cmSaveCopyAs = 203;
constexpr Integer cmSaveAsTemplate = 205;
constexpr Integer cmSaveAsEbook = 231;
constexpr Integer cmBatchConversion = 233;
constexpr Integer cmSaveAllAsZip = 225;
constexpr Integer cmSaveToBackups = 235;
constexpr Integer cmSendByEmail = 300;
constexpr Integer cmSendByEmailZipped = 305;
constexpr Integer cmSendAllByEmail = 320;
constexpr Integer cmSendAllByEmailZipped = 325;
constexpr Integer cmDocumentProperties = 240;
constexpr Integer cmToggleOrientation = 265;
constexpr Integer cmRemoveObsoleteInsertedDocs = 345;
constexpr Integer cmRemoveAllInsertedDocs = 346;
constexpr Integer cmRemoveObsoleteInsertedPictures = 349;
constexpr Integer cmRemoveAllInsertedPictures = 350;
constexpr Integer cmRemoveObsoleteOpenFolders = 351;
constexpr Integer cmRemoveAllOpenFolders = 352;
constexpr Integer cmNewOfFormatFirst = 1000;
constexpr Integer cmNewOfFormatLast = 1099;
constexpr Integer cmNewProject = 1311;
constexpr Integer cmOpenProject = 1312;
constexpr Integer cmSaveProjectAs = 1314;
constexpr Integer cmResetWritingTime = 1400;
constexpr Integer cmResetAllWritingTimes = 1401;
constexpr Integer cmSelectAllDocuments = 1420;
constexpr Integer cmDeselectAllDocuments = 1421;
constexpr Integer cmZipSelectedDocuments = 1422;
constexpr Integer cmMailSelectedDocuments = 1423;
constexpr Integer cmMailSelectedDocumentsZipped = 1424;
constexpr Integer cmCombineSelectedDocuments = 1425;
constexpr Integer cmCountSelectedDocuments = 1426;
constexpr Integer cmCloseSelectedDocuments = 1427;
constexpr Integer cmProjectFromSelection = 1428;

// General "Flags": a new document always starts from the template chooser.
constexpr Byte AlwaysChooseTemplateFlag = 0x02;
// Hot-key manager state: the command runs from a hot key.
constexpr Byte HotKeyRunningBit = 0x02;

AnsiString FileNameOnly(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The project's name as questions show it: without folder and extension.
AnsiString ProjectDisplayName() {
    return StripFileExt(FileNameOnly(CurrentDocProject->ProjectFileName));
}

// After a close: with a project open and no document left, offers to close
// the project too.
void AskToCloseProject(TCommandManager& manager) {
    if (!CurrentDocProject || GetDocDispatcher().Docs.Count() > 0) return;
    const AnsiString name = ProjectDisplayName();
    const AnsiString text = Format("Would you like to close the active document project \"%s\"?", name);
    if (ShowMessageDlg(text, mtConfirmation, mbYes | mbNo) == mrYes) manager.Execute(cmCloseProject);
}

void CloseTargetDocument(TCommandManager& manager, TDoc& doc) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (!dispatcher.QueryCloseDocument(&doc)) return;
    dispatcher.CloseDocument(&doc, false);
    AskToCloseProject(manager);
}

// Closes the documents after every one of them agreed (each may offer to
// save first); the first refusal closes none. keep stays open.
bool CloseDocuments(std::vector<TDoc*> docs, const TDoc* keep) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (TDoc* doc : docs) {
        if (doc != keep && !dispatcher.QueryCloseDocument(doc)) return false;
    }
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        if (*it != keep && dispatcher.Docs.IndexOf(*it) >= 0) dispatcher.CloseDocument(*it, true);
    }
    if (TMainForm* main = GetMainForm()) main->UpdateUI();
    return true;
}

std::vector<TDoc*> OpenDocuments() {
    std::vector<TDoc*> docs;
    for (TDoc* doc : GetDocDispatcher().Docs) docs.push_back(doc);
    return docs;
}

std::vector<TDoc*> SelectedDocuments() {
    std::vector<TDoc*> docs;
    for (TDoc* doc : GetDocDispatcher().SelectedDocuments) docs.push_back(doc);
    return docs;
}

// The document bar's Selected Documents' Word Count: the statistics of
// each whole document (its selection let go meanwhile and put back) added
// up, in a plain box.
void CountSelectedDocuments() {
    std::vector<TCountedDocument> counted;
    for (TDoc* doc : SelectedDocuments()) {
        TPooledFragment selection;
        selection->Assign(*doc->Selection);
        const TDocPosition caret = doc->Caret;
        doc->Selection->Clear();
        TCountedDocument entry;
        entry.Stats = GetDocStatistics(*doc, TStatisticsMode::Full, true);
        doc->Selection->Assign(*selection);
        doc->Caret = caret;
        entry.ViewMode = doc->ViewMode;
        if (GetClipboardManager().IsClippyBankDoc(doc)) entry.FileSize = GetFileSizeByName(GetClippyBankFileName());
        else if (!doc->Flag(sfUntitled) && !doc->FileName.empty())
            entry.FileSize = doc->File ? entry.Stats[dstFileSize] : GetFileSizeByName(doc->FileName);
        counted.push_back(entry);
    }
    MessageDlgInfo.Caption = "Selected Documents Statistics";
    MessageDlgInfo.Sound = seStatistics;
    ShowMessageDlg(SelectedDocumentsReport(counted), mtInformation, mbOK);
}

// A link of the combined document whose target was one of the combined
// documents jumps to its bookmark in the combined one: the target goes
// (a leading "file://" taken away first). Relative targets are read from
// the first combined document's folder.
void RelinkCombinedHyperlinks(TDoc& combined, const std::vector<TDoc*>& sources) {
    const AnsiString folder = GetCurrentDirectory();
    if (!sources.front()->FileName.empty()) SetCurrentDirectory(PathFolderWithSlash(sources.front()->FileName));
    combined.UpdateFieldIndex();
    std::vector<TField*> links;
    for (Integer i = 0; i < combined.Fields.Count(); ++i)
        if (combined.Fields[i]->Kind == fkField && combined.Fields[i]->FieldType == ftHYPERLINK)
            links.push_back(combined.Fields[i]);
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        AnsiString target, bookmark;
        WideString tooltip;
        ParseHyperlinkInstruction((*link)->Instruction, target, bookmark, tooltip);
        if (target.empty() || bookmark.empty()) continue;
        if (target.rfind("file://", 0) == 0) target.erase(0, 7);
        const TDoc* named = GetDocDispatcher().FindDocByFileName(target, true);
        if (named == nullptr || std::find(sources.begin(), sources.end(), named) == sources.end()) continue;
        WideString instruction = BuildHyperlinkInstruction(AnsiString(), bookmark, tooltip);
        combined.PerformOperation(otSetFieldInstruction, {*link, &instruction});
    }
    SetCurrentDirectory(folder);
}

// The document bar's Selected Documents' Combine Into One Document: a new
// document holds the main text and notes of each selected document, in
// the bar's order, pasted one after the other; its history starts empty.
void CombineSelectedDocuments() {
    const std::vector<TDoc*> sources = SelectedDocuments();
    if (sources.empty() || !GetDocDispatcher().NewDocument()) return;
    TDoc* combined = GetDocDispatcher().ActiveDoc;
    if (combined == nullptr) return;
    for (TDoc* source : sources) {
        TMemory rtf;
        TDocSavingOptions saving;
        saving.Target = svMemory;
        saving.Options = soCopy;
        saving.Format = fiRtf;
        saving.Memory = &rtf;
        source->GetTextAndNotesRange(saving.Range);
        if (source->WriteDocument(saving) != 0) continue;
        // Each document starts a paragraph of its own (the text pasted
        // before ends in the paragraph the caret stands in).
        if (combined->Caret.Offset > 0) {
            TMemory paragraphEnd;
            paragraphEnd.AppendByte('\r');
            Word flags = 0;
            combined->PerformOperation(otInsertTypedText, {&paragraphEnd, &flags});
        }
        TPasteData paste;
        paste.Source = psRtfMemory;
        paste.CommandId = pmPaste;
        paste.RtfData = &rtf;
        combined->PerformOperation(otPaste, {&paste});
    }
    RelinkCombinedHyperlinks(*combined, sources);
    combined->ClearUndo();
}

// Close All: Ctrl held down (not from a hot key) keeps the target open.
void CloseAllDocuments(TCommandManager& manager, TDoc* target) {
    const bool fromHotKey = (GetHotKeyManager().State & HotKeyRunningBit) != 0;
    const bool keepTarget = !fromHotKey && GetKeyState(VK_CONTROL) < 0;
    if (CloseDocuments(OpenDocuments(), keepTarget ? target : nullptr)) AskToCloseProject(manager);
}

// Saves each modified document, then the open project; false at the first
// save that fails or is cancelled.
bool SaveAll() {
    for (TDoc* doc : OpenDocuments()) {
        if (doc->Modified && doc->Save() != 0) return false;
    }
    if (CurrentDocProject) return CurrentDocProject->SaveToFile(CurrentDocProject->ProjectFileName);
    return true;
}

// Leaves header and footer editing before print preview starts, then
// switches print preview over.
void TogglePrintPreview(TCommandManager& manager, TDoc& doc) {
    if (!doc.PrintPreview && doc.EditedHeaderFooter) manager.Execute(cmHeaderFooter);
    doc.SetPrintPreview(!doc.PrintPreview);
}

void UpdateProjectCaption() {
    if (TMainForm* main = GetMainForm()) main->UpdateProjectCaption();
}

// Closes the open project: asks whether to save it first (Cancel keeps it
// open); keepDocuments leaves its documents open.
void CloseProject(bool keepDocuments) {
    if (!CurrentDocProject) return;
    const AnsiString name = ProjectDisplayName();
    const Word answer = ShowMessageDlg(
        Format("Would you like to save the active document project \"%s\" before closing?", name), mtConfirmation,
        mbYes | mbNo | mbCancel);
    if (answer == IDCANCEL) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (answer == mrYes && !SaveAll()) return;
    CurrentDocProject.reset();
    if (!keepDocuments) {
        for (Integer i = dispatcher.Docs.Count() - 1; i >= 0; --i) dispatcher.CloseDocument(dispatcher.Docs[i], true);
    }
    UpdateProjectCaption();
}

// The project save dialog with a proposed name; the chosen file or empty.
AnsiString AskProjectFileName(const AnsiString& proposal) {
    TExOpenDialog& dialog = GetMainDialogs().SaveDocProjectDlg;
    dialog.FileName = proposal;
    if (!dialog.Execute()) return AnsiString();
    return dialog.FileName;
}

void NewProject(TCommandManager& manager) {
    const AnsiString file = AskProjectFileName(GetDefaultDocFolder(Options) + "New project");
    if (file.empty()) return;
    manager.Execute(cmCloseProject);
    if (CurrentDocProject) return;
    CurrentDocProject = std::make_unique<TDocProject>();
    CurrentDocProject->ProjectFileName = file;
    UpdateProjectCaption();
}

// Saves every document that needs it, then writes the project file.
void SaveProject() {
    if (!CurrentDocProject) return;
    for (TDoc* doc : OpenDocuments()) {
        if (doc->Modified && doc->Save() != 0) return;
    }
    CurrentDocProject->SaveToFile(CurrentDocProject->ProjectFileName);
}

void SaveProjectAs() {
    if (!CurrentDocProject) return;
    const AnsiString file = AskProjectFileName(CurrentDocProject->ProjectFileName);
    if (file.empty() || SameTextNoCase(file, CurrentDocProject->ProjectFileName)) return;
    CurrentDocProject->ProjectFileName = file;
    SaveProject();
    UpdateProjectCaption();
}

void OpenProject() {
    TExOpenDialog& dialog = GetMainDialogs().OpenDocProjectDlg;
    dialog.FileName.clear();
    if (!dialog.Execute()) return;
    GetDocDispatcher().OpenFile(dialog.FileName);
}

// A project file of the documents selected on the document bar, the active
// one starred; unsaved new documents are saved first. No project opens.
void ProjectFromSelection() {
    const AnsiString file = AskProjectFileName(GetDefaultDocFolder(Options) + "New project");
    if (file.empty()) return;
    const std::vector<TDoc*> docs = SelectedDocuments();
    for (TDoc* doc : docs) {
        if (doc->Flag(sfUntitled) && doc->Save() != 0) return;
    }
    AnsiString text;
    for (TDoc* doc : docs) {
        if (!FileExists(doc->FileName)) continue;
        if (!text.empty()) text += "\r\n";
        if (doc == GetDocDispatcher().ActiveDoc) text += "*";
        text += EncodePortablePath(doc->FileName);
    }
    while (!SaveStringToFile(file, text)) {
        if (ShowMessageDlg(Format("Error writing file \"%s\".", file), mtError, mbCancel | mbRetry) != mrRetry) return;
    }
}

// The zip save dialog proposes the document's name with ".zip", or
// "<n>_Documents.zip" for several; the documents go into the chosen file.
void SaveAsZip(const std::vector<TDoc*>& docs) {
    if (docs.empty()) return;
    TExOpenDialog& dialog = GetMainDialogs().SaveAsZipDlg;
    dialog.FileName = docs.size() == 1 ? StripFileExt(FileNameOnly(docs[0]->FileName)) + ".zip"
                                       : Format("%d_Documents.zip", static_cast<Integer>(docs.size()));
    if (!dialog.Execute()) return;
    GetDocDispatcher().SaveDocumentsAsZip(docs, dialog.FileName);
}

// Opens the template chooser; true with the chosen name.
bool ChooseTemplate(const char* title, AnsiString& name) {
    name = Options.Internal.LastUsedDocTemplate;
    if (!SelectTemplate(name, title)) return false;
    Options.Internal.LastUsedDocTemplate = name;
    return true;
}

void NewFromTemplate() {
    AnsiString name;
    if (ChooseTemplate("Create Document From Template", name)) GetDocDispatcher().NewDocument(name, -1, true);
}

void NewDocument() {
    if ((Options.General.Flags & AlwaysChooseTemplateFlag) != 0) NewFromTemplate();
    else GetDocDispatcher().NewDocument();
}

// Opens a template file itself for editing.
void EditTemplate() {
    AnsiString name;
    if (!ChooseTemplate("Choose Document Template", name)) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.OpenDocument(dispatcher.GetTemplatesFolder() + name, fiDetect, 0);
}

void ViewBackups() {
    AnsiString folder;
    GetBackupFolder(folder);
    if (folder.empty()) return;
    CreateFolderPath(folder);
    ShellOpen(folder);
}

// A copy of the document as it is now goes into the backup folder, named
// after its file (an RTF name for documents read from ODT or Write).
void SaveToBackups(TDoc& doc) {
    const AnsiString copy = MakeTempFileNameForFormat(0);
    if (doc.SaveCopyToFile(copy, false) != 0) {
        DeleteFile(copy);
        return;
    }
    AnsiString name = doc.FileName;
    if (doc.FormatIndex == fiOdt || doc.FormatIndex == fiWrite) name = StripFileExt(name) + ".rtf";
    doc.ForcesBackup = true;
    doc.CreateBackup(name, copy, true);
    doc.ForcesBackup = false;
    DeleteFile(copy);
}

void EditDocumentProperties(TDoc& doc) {
    TDocProps props = doc.Props;
    if (ExecuteDocPropertiesDialog(props)) doc.PerformOperation(otChangeDocProps, {&props});
}

// The whole section that holds the caret.
TDocRange CaretSectionRange(TDoc& doc) {
    TSection* section = doc.GetSectionOfPar(std::clamp<Integer>(doc.Caret.Par, 0, doc.ParCount() - 1));
    TDocRange range;
    MakeDocRange(section->FirstPar, 0, section->LastPar, doc.GetParLength(section->LastPar), range);
    return range;
}

// The Page Settings dialog on the section of the caret or the selection's
// start; sectionOnly (the Sections page runs it): for that section alone.
void PageSettings(TDoc& doc, bool sectionOnly) {
    doc.UpdateSectionRanges();
    const Integer par = doc.HasSelection() ? doc.Selection->GetItem(0)->Start.Par : doc.Caret.Par;
    TSectionFormatChange change;
    change.Part = scPageParams;
    change.PageParams = doc.GetSectionOfPar(std::clamp<Integer>(par, 0, doc.ParCount() - 1))->PageParams;
    Byte applyTo = atWholeDocument;
    const auto makeDefault = [](const TPageParams& params) {
        GetDocDispatcher().ChangeDefaultTemplate(
            "Do you want the current page settings to become the default page settings?", [&params](TDoc& t) {
                TSectionFormatChange whole;
                whole.Part = scPageParams;
                whole.PageParams = params;
                t.ApplySectionFormat(atWholeDocument, nullptr, whole);
            });
    };
    if (!ExecutePageSettingsDialog(doc, change.PageParams, applyTo, makeDefault, sectionOnly)) return;
    doc.ApplySectionFormat(applyTo, nullptr, change);
}

// Turns the pages of the selected sections, of the caret's section, or of
// the whole document, whichever the selection offers first.
void ToggleOrientation(TDoc& doc) {
    TStringList choices;
    Byte choice = 255;
    doc.GetApplyToChoices(0, choices, choice);
    const auto offered = [&choices](Byte mode) {
        for (Integer i = 0; i < choices.Count(); ++i) {
            if (reinterpret_cast<std::intptr_t>(choices.GetObject(i)) == mode) return true;
        }
        return false;
    };
    const Byte mode = offered(atSelectedSections) ? atSelectedSections
                      : offered(atThisSection)    ? atThisSection
                                                  : atWholeDocument;
    TSectionFormatChange change;
    change.Part = scPageParams;
    // Every measure open: the change turns the pages.
    for (Integer TPageParams::*word : {&TPageParams::PageWidth, &TPageParams::PageHeight, &TPageParams::LeftMargin,
                                       &TPageParams::RightMargin, &TPageParams::TopMargin, &TPageParams::BottomMargin,
                                       &TPageParams::HeaderDistance, &TPageParams::FooterDistance})
        change.PageParams.*word = UndefinedAttr;
    TPageParams caret;
    doc.GetCaretPageParams(caret);
    change.PageParams.Landscape = caret.Landscape;
    TDocRange range;
    if (mode == atThisSection) {
        range = CaretSectionRange(doc);
    } else if (mode == atSelectedSections) {
        const TDocRange& first = *doc.Selection->GetItem(0);
        const TDocRange& last = *doc.Selection->GetItem(doc.Selection->GetCount() - 1);
        TSection* from = doc.GetSectionOfPar(first.Start.Par);
        TSection* to = doc.GetSectionOfPar(last.End.Par);
        TDocRange sections;
        MakeDocRange(from->FirstPar, 0, to->LastPar, doc.GetParLength(to->LastPar), sections);
        doc.ExpandRangeToPageGroups(sections, range);
    }
    doc.ApplySectionFormat(mode, mode == atWholeDocument ? nullptr : &range, change);
}

AnsiString NameWithoutFolder(const AnsiString& path) {
    const std::size_t slash = path.rfind(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Add to Favorites: the target document's file, or with a project open the
// project's file when the user says so; then the folder it goes into.
void AddToFavorites(TCommandManager& manager, TDoc* doc) {
    AnsiString target;
    const bool docHasFile = doc && !doc->Flag(sfUntitled) && !doc->FileName.empty();
    if (CurrentDocProject) {
        const Word answer = ShowMessageDlg(
            Format("Would you like to add the active document project \"%s\" to your Quorvane Favorites?\r\r"
                   "If you click \"No\", only the active document (\"%s\") will be added to your Quorvane "
                   "Favorites.",
                   NameWithoutFolder(CurrentDocProject->ProjectFileName),
                   doc ? NameWithoutFolder(doc->FileName) : AnsiString()),
            mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes) target = CurrentDocProject->ProjectFileName;
        else if (answer != mrNo) return;
    }
    if (target.empty()) {
        TClipboardManager& clipboard = GetClipboardManager();
        if (doc && clipboard.HasClippyBank() && &clipboard.GetClippyBank().ClipDoc() == doc) {
            ShowInfoMessage("The Rizuda Zida cannot be added to Favorites.");
            return;
        }
        if (!docHasFile) {
            ShowInfoMessage("The active document is newly created, and doesn't have a corresponding file on a disk "
                            "yet. It cannot be added to Favorites.");
            return;
        }
        target = doc->FileName;
    }
    AnsiString subfolder;
    if (!ChooseFavoritesSubfolder(subfolder)) return;
    const TAddToFavorites_Options data{target, subfolder};
    manager.ExecuteWithData(cmAddFavoriteValue, &data);
}

void TrimList(TFileList& list, bool all, TCommandManager& manager) {
    if (all) list.TrimToCount(0);
    else list.RemoveMissing();
    manager.State |= TCommandManager::sbRecentChanged;
}

void SelectAllDocuments(bool select) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.SelectedDocuments.Clear();
    if (select) {
        for (TDoc* doc : dispatcher.Docs) dispatcher.SelectedDocuments.Add(doc);
    }
    if (TMainForm* main = GetMainForm()) {
        if (TDocBar* bar = main->DocBar()) bar->Refresh();
    }
}

// The writing time and speed start again: of the document (its kept
// record goes too), or of every open document with every record kept.
void ResetWritingTime(TDoc* doc) {
    std::vector<TWritingDataEntry>& kept = GetOptionsHolder().WritingData;
    if (doc != nullptr) {
        doc->WritingTime.Reset();
        TWritingTime::Forget(doc->FileName, kept);
    } else {
        for (TDoc* open : GetDocDispatcher().Docs) open->WritingTime.Reset();
        kept.clear();
    }
    if (TMainForm* main = GetMainForm()) {
        if (TStatusBar* bar = main->StatusBar()) bar->UpdatePanels();
    }
}

// The commands that need a target document; false for other ids.
bool ExecuteDocumentCommand(TCommandManager& manager, TDoc& doc, Integer id) {
    switch (id) {
        case cmCloseDocument: CloseTargetDocument(manager, doc); break;
        case cmSave:
            if (doc.Save() == 0) PlayEventSound(seSaveDoc);
            break;
        case cmSaveAs:
            if (doc.SaveAs(doc.FileName, true, AnsiString()) == 0) PlayEventSound(seSaveDoc);
            break;
        case cmSaveCopyAs: doc.SaveCopyAs(); break;
        case cmSaveAsTemplate: doc.SaveAsTemplate(); break;
        case cmSaveAsWebPage: SaveDocumentAsWebPage(doc); break;
        case cmSaveAsEbook: SaveDocumentAsEbook(doc); break;
        case cmSaveToBackups: SaveToBackups(doc); break;
        case cmDocumentProperties: EditDocumentProperties(doc); break;
        case cmPageSettings: PageSettings(doc, manager.SectionOnly); break;
        case cmToggleOrientation: ToggleOrientation(doc); break;
        case cmPrint:
            PlayEventSound(sePrintDoc);
            PrintDocument(doc);
            break;
        case cmPrintPreview:
        case cmClosePrintPreview:
            TogglePrintPreview(manager, doc);
            PlayEventSound(sePrintPreview);
            break;
        case cmResetWritingTime: ResetWritingTime(&doc); break;
        default: return false;
    }
    return true;
}

}  // namespace

void RequestCommandUIUpdate() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

void ExecuteFileCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (id >= cmNewOfFormatFirst && id <= cmNewOfFormatLast) {
        // A format that documents cannot be saved in gives the default one.
        dispatcher.NewDocument(AnsiString(), DefaultNewDocFormat(id - cmNewOfFormatFirst));
        RequestCommandUIUpdate();
        return;
    }
    switch (id) {
        case cmNewDocument: NewDocument(); break;
        case cmNewFromTemplate: NewFromTemplate(); break;
        case cmOpenDocument: RunOpenDocumentDialog(); break;
        case cmViewBackups: ViewBackups(); break;
        case cmBackupOptions: ShowBackupFilesDialog(Options.LoadSave); break;
        case cmAddToFavorites: AddToFavorites(manager, doc); break;
        case cmOrganizeFavorites: ShowOrganizeFavorites(); break;
        case cmEditTemplate: EditTemplate(); break;
        case cmCloseAll: CloseAllDocuments(manager, doc); break;
        case cmSaveAll: SaveAll(); break;
        case cmRemoveObsoleteRecent:
        case cmRemoveAllRecent: TrimList(dispatcher.RecentDocuments(), id == cmRemoveAllRecent, manager); break;
        case cmRemoveObsoleteInsertedDocs:
        case cmRemoveAllInsertedDocs:
            TrimList(dispatcher.RecentInsertedDocuments(), id == cmRemoveAllInsertedDocs, manager);
            break;
        case cmRemoveObsoleteInsertedPictures:
        case cmRemoveAllInsertedPictures:
            TrimList(dispatcher.RecentInsertedPictures(), id == cmRemoveAllInsertedPictures, manager);
            break;
        case cmRemoveObsoleteOpenFolders:
        case cmRemoveAllOpenFolders: TrimList(dispatcher.OpenFolders(), id == cmRemoveAllOpenFolders, manager); break;
        case cmClearClipboardHistory: GetClipboardManager().ClearHistory(); break;
        case cmExit:
            if (TMainForm* main = GetMainForm()) main->Close();
            break;
        case cmNewProject: NewProject(manager); break;
        case cmOpenProject: OpenProject(); break;
        case cmSaveProject: SaveProject(); break;
        case cmSaveProjectAs: SaveProjectAs(); break;
        case cmCloseProject:
        case cmCloseProjectKeepDocs: CloseProject(id == cmCloseProjectKeepDocs); break;
        case cmSelectAllDocuments:
        case cmDeselectAllDocuments: SelectAllDocuments(id == cmSelectAllDocuments); break;
        case cmResetAllWritingTimes: ResetWritingTime(nullptr); break;
        case cmCombineSelectedDocuments: CombineSelectedDocuments(); break;
        case cmCountSelectedDocuments: CountSelectedDocuments(); break;
        case cmCloseSelectedDocuments:
            if (CloseDocuments(SelectedDocuments(), nullptr)) AskToCloseProject(manager);
            break;
        case cmProjectFromSelection: ProjectFromSelection(); break;
        case cmSaveAllAsZip: SaveAsZip(OpenDocuments()); break;
        case cmBatchConversion: BatchConvertDocuments(); break;
        case cmZipSelectedDocuments: SaveAsZip(SelectedDocuments()); break;
        case cmSaveAsZip:
            if (doc) SaveAsZip({doc});
            break;
        case cmSendByEmail:
        case cmSendByEmailZipped:
            PlayEventSound(seEmailDoc);
            if (doc) MailDocuments({doc}, id == cmSendByEmailZipped);
            break;
        case cmSendAllByEmail:
        case cmSendAllByEmailZipped:
            PlayEventSound(seEmailDoc);
            MailDocuments(OpenDocuments(), id == cmSendAllByEmailZipped);
            break;
        case cmMailSelectedDocuments:
        case cmMailSelectedDocumentsZipped:
            PlayEventSound(seEmailDoc);
            MailDocuments(SelectedDocuments(), id == cmMailSelectedDocumentsZipped);
            break;
        default:
            if (ExecuteToolsCommand(manager, id)) break;
            if (doc && ExecuteDocumentCommand(manager, *doc, id) && id == cmCloseDocument) return;
            break;
    }
    RequestCommandUIUpdate();
}
