// The insertion commands of the edit range: date and time (as text or as
// a field that updates itself), page-number fields, the symbols map, a
// horizontal line, a picture or a document from a file, fields (new ones
// and the selected ones' options), and
// bookmarks (new, previous, next, their sort order) and the hyperlink
// history. Dialogs run through their entry points (dialogs/).

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "commands/handlers/NameChecks.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/envelopes/EditAddrBook.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "dialogs/pictures/HorizontalLineForm.h"
#include "dialogs/fields/DtTmForm.h"
#include "dialogs/fields/FieldFrm.h"
#include "panels/board/BookmarkPage.h"
#include "document/model/CompoundFragment.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/StrEdit.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "platform/rtl/DateTime.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "panels/clips/ClipLibrary.h"
#include "shell/files/ExOpenDialog.h"

TLangDateTimeFormatInfo LanguageFormats(Integer language) {
    for (const TDateTimeLanguage& stored : Options.DateTime.Languages)
        if (stored.Lang == language)
            return TLangDateTimeFormatInfo(language, stored.Overrides, stored.LastDateFmt, stored.DefTimeFmt,
                                           stored.DefDateFmt);
    return TLangDateTimeFormatInfo(language, AnsiString(), -1, -1, -1);
}

namespace {

constexpr Integer cmInsertDateTime = 3520;
constexpr Integer cmInsertDate = 3540;
constexpr Integer cmInsertTime = 3560;
constexpr Integer cmInsertPageNumber = 3570;
constexpr Integer cmInsertPageCount = 3571;
constexpr Integer cmInsertSymbol = 3580;
constexpr Integer cmInsertHorizontalLine = 3590;
constexpr Integer cmInsertPicture = 3600;
constexpr Integer cmClipartGallery = 3605;
constexpr Integer cmInsertFile = 3620;
constexpr Integer cmInsertField = 3630;
constexpr Integer cmFirstDateTimeFormat = 4260;
constexpr Integer cmLastDateTimeFormat = 4300;
constexpr Integer cmPreviousBookmark = 4510;
constexpr Integer cmNextBookmark = 4511;
constexpr Integer cmNewBookmark = 4531;
constexpr Integer cmSortBookmarksByName = 4534;
constexpr Integer cmSortBookmarksByLocation = 4535;
constexpr Integer cmNewBookmarkAlias = 4537;
constexpr Integer cmShowBookmarks = 4538;
constexpr Integer cmCloseLinkHistory = 4548;
constexpr Integer cmModifyField = 4930;
constexpr Integer cmInsertAddresses = 5100;

constexpr Integer BookmarkNameLimit = 40;

constexpr Integer FrenchPrimaryLanguage = 12;
// The autocorrect rule a French date or time is corrected with: raised
// ordinal letters.
constexpr LongWord RuleOrdinal = 1u << 8;
// The kind the corrections are recorded as: the insertion's own ("text
// input").
constexpr Byte TextInputKind = 15;

// The field switch of a case option.
const char* CaseSwitch(Byte caseFormat) {
    switch (caseFormat) {
        case 1: return "Upper";
        case 2: return "Lower";
        case 3: return "FirstCap";
        case 4: return "Caps";
        default: return nullptr;
    }
}

// Date and time: the format chosen in the dialog (3520), the language's
// default date (3540) or time (3560) format, or the format of the list
// (4260 ..); as a field when the options ask for one that updates itself,
// else as text.
void InsertDateTime(TDoc& doc, Integer id) {
    Integer language = doc.GetCurrentLanguage();
    const TLangDateTimeFormatInfo initial = LanguageFormats(language);
    Integer index = initial.LastDateFormat;
    if (id == cmInsertDateTime) {
        if (!ExecuteDateTimeDialog(language, index)) return;
    } else if (id == cmInsertDate) {
        index = initial.DefaultDateFormat;
    } else if (id == cmInsertTime) {
        index = initial.DefaultTimeFormat;
    } else {
        index = id - cmFirstDateTimeFormat;
    }
    const TLangDateTimeFormatInfo formats = LanguageFormats(language);
    if (index < 0 || index >= formats.FormatCount()) return;
    const AnsiString picture = formats.Format(index);
    const Byte caseFormat = Options.DateTime.LastUsedCaseFormat;
    if (Options.DateTime.UpdateDateTime) {
        Byte kind = index < formats.DateFormatCount() ? ftDATE : ftTIME;
        AnsiString instruction = "\\@ \"" + WideToUtf8(EscapeFieldArgument(Utf8ToWide(picture))) + "\"";
        if (const char* name = CaseSwitch(caseFormat)) instruction += AnsiString(" \\* ") + name;
        doc.PerformOperation(otInsertField, {&kind, &instruction});
        return;
    }
    const WideString text =
        ApplyDateTimeCase(Utf8ToWide(FormatDateTimeForLanguage(picture, language, Now())), caseFormat, language);
    if (text.empty()) return;
    TMemory bytes;
    bytes.AppendWideString(text);
    Word flags = TDoc::iptWideText | ((Options.Edit.Flags & efSmartSpaces) ? TDoc::icSmartSpacing : 0);
    const Cardinal before = doc.GetLastOperationId();
    doc.PerformOperation(otInsertTypedText, {&bytes, &flags});
    // French dates get their raised ordinal letters (1er), undone with the
    // date.
    if ((language & 0x3FF) != FrenchPrimaryLanguage || doc.GetLastOperationId() == before) return;
    const TDocPosition end = doc.Caret;
    TDocRange inserted;
    MakeDocRange(end.Par, std::max<Integer>(0, end.Offset - static_cast<Integer>(text.size())), end.Par, end.Offset,
                 inserted);
    AutocorrectRange(doc, inserted, RuleOrdinal, Options.AutocorrectFlags, TextInputKind);
}

void InsertFieldOfKind(TDoc& doc, Byte kind, const AnsiString& tail) {
    AnsiString instruction = tail;
    doc.PerformOperation(otInsertField, {&kind, &instruction});
}

// A horizontal line: a picture-less shape with the horizontal-rule
// property, pasted as RTF on a paragraph of its own.
void InsertHorizontalLine(TDoc& doc) {
    TShapeProps props;
    props.LoadFromRtf(Options.Internal.HRProps + "{\\sp{\\sn fHorizRule}{\\sv 1}}");
    SetHorizontalLineDefaults(props);
    const bool ask = (Options.Internal.Flags & ifHorizontalLineWithoutDialog) == 0;
    if (ask && !ExecuteHorizontalLineDialog(props, AvailableTextWidth(doc))) return;
    AnsiString properties;
    props.SaveToRtf(properties);
    AnsiString before, after;
    if (!doc.HasSelection()) {
        const TDocPosition caret = doc.Caret;
        if (caret.Offset > 0) before = "\\\r";
        if (caret.Offset < doc.GetParLength(caret.Par) - 1) after = "\\\r\\\r";
    }
    const AnsiString rtf = "{\\rtf1\\ansi" + before + "{\\pict{\\*\\picprop" + properties + "}}" + after + "}";
    TMemory data;
    data.AppendString(rtf);
    TPasteData paste;
    paste.Source = psRtfMemory;
    paste.CommandId = pmPaste;
    paste.RtfData = &data;
    doc.PerformOperation(otPaste, {&paste});
}

void InsertPicture(TDoc& doc) {
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    dialog.FileName.clear();
    if (!dialog.Execute()) return;
    doc.PasteFile(dialog.FileName, fiDetect);
}

}  // namespace

void InsertPicturesFromFiles(TDoc& doc, const AnsiString& folder) {
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    const AnsiString initialDir = dialog.InitialDir;
    const bool several = dialog.AllowMultiSelect;
    if (!folder.empty()) {
        dialog.InitialDir = folder;
        dialog.FileName.clear();
    }
    dialog.AllowMultiSelect = true;
    PushCurrentFolder();
    const bool chosen = dialog.Execute();
    PopCurrentFolder();
    dialog.InitialDir = initialDir;
    dialog.AllowMultiSelect = several;
    if (!chosen) return;
    const std::vector<AnsiString> files = dialog.Files.empty() ? std::vector<AnsiString>{dialog.FileName} : dialog.Files;
    for (const AnsiString& file : files) doc.PasteFile(file, fiDetect);
}

namespace {

// The dispatcher's internal-insertion flag while a document goes into
// another: the fields that show something of their document then show the
// target's.
class TInternalInsertionScope {
public:
    TInternalInsertionScope() : flags_(GetDocDispatcher().Flags), saved_(flags_) { flags_ |= dfInternalInsertion; }
    ~TInternalInsertionScope() { flags_ = saved_; }
    TInternalInsertionScope(const TInternalInsertionScope&) = delete;
    TInternalInsertionScope& operator=(const TInternalInsertionScope&) = delete;

private:
    Word& flags_;
    Word saved_;
};

// Each chosen document pasted in turn (only the first over a multiple
// selection), read with the format of the chosen filter entry.
void InsertFile(TDoc& doc) {
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    dialog.FileName.clear();
    if (!dialog.Execute()) return;
    const Integer kind = dialog.FilterIndex - 1;
    const bool several = doc.HasSelection() && doc.Selection->GetCount() > 1;
    const TInternalInsertionScope inserting;
    for (const AnsiString& file : dialog.Files) {
        doc.PasteFile(file, kind);
        if (several) break;
    }
}

// Every undo entry made since the dialog opened (a note reference's
// bookmark, then the field) but the first undoes with the one before: one
// undo takes them all.
void ChainStepsSince(TDoc& doc, Integer undoIndexBefore) {
    for (Integer i = std::max<Integer>(undoIndexBefore + 2, 0); i <= doc.UndoIndex; ++i)
        doc.UndoHistory[i]->Chained = 1;
}

void InsertFieldFromDialog(TDoc& doc) {
    Byte kind = 255;
    std::vector<WideString> instructions;
    const Integer undoIndex = doc.UndoIndex;
    if (!ExecuteFieldDialog(doc, LanguageFormats(doc.GetCurrentLanguage()), kind, instructions)) return;
    InsertFieldOfKind(doc, kind, WideToUtf8(instructions.front()));
    ChainStepsSince(doc, undoIndex);
}

// The Field dialog on the selected fields of the first one's kind; OK
// gives each its new instruction, undone in one step.
void ModifyFieldsFromDialog(TDoc& doc) {
    const std::vector<TField*> selected = SelectedFields(doc, AnyFieldType);
    if (selected.empty()) return;
    Byte kind = selected.front()->FieldType;
    std::vector<TField*> fields;
    std::vector<WideString> instructions;
    for (TField* f : selected) {
        if (f->FieldType != kind) continue;
        fields.push_back(f);
        instructions.push_back(f->Instruction);
    }
    const Integer undoIndex = doc.UndoIndex;
    if (!ExecuteFieldDialog(doc, LanguageFormats(doc.GetCurrentLanguage()), kind, instructions)) return;
    doc.PerformOperation(otSetFieldResults, {&fields, &kind, &instructions});
    ChainStepsSince(doc, undoIndex);
}

// At most 40 characters of the selected text, or of the sentence at the
// caret, without what a name cannot hold.
AnsiString ProposedBookmarkName(TDoc& doc) {
    TDocRange range;
    if (doc.HasSelection()) range = *doc.Selection->GetItem(0);
    else range = doc.GetSentenceAt(doc.Caret);
    WideString text = doc.GetRangeTextW(range, gtBlanks);
    WideString name;
    for (WideChar c : text) {
        if (name.size() >= BookmarkNameLimit) break;
        if (c < 32) continue;
        name += c;
    }
    while (!name.empty() && name.back() == u' ') name.pop_back();
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    return WideToUtf8(name);
}

void NewBookmark(TDoc& doc) {
    AnsiString name = ProposedBookmarkName(doc);
    const Integer savedLimit = StrEditMaxLength;
    StrEditMaxLength = BookmarkNameLimit;
    TDoc* target = &doc;
    const bool chosen = ExecuteStrEditDialog(name, "New bookmark", [target](const AnsiString& text) {
        return ValidateBookmarkName(*target, text);
    });
    StrEditMaxLength = savedLimit;
    if (!chosen) return;
    for (char& c : name)
        if (c == ' ') c = '_';
    doc.PerformOperation(otAddBookmark, {&name});
    doc.UpdateFieldIndex();
    RequestCommandUIUpdate();
}

// Addresses chosen from the address books (after the offer to make a book
// when there is none), typed in at the caret as one step.
void InsertAddresses(TDoc& doc) {
    if (!CheckAddressBooksAvailable()) return;
    TEnvAddressList chosen;
    if (!ChooseAddresses(AnsiString(), chosen, true) || chosen.empty()) return;
    TMemory bytes;
    bytes.AppendWideString(Utf8ToWide(JoinAddressesForInsertion(chosen)));
    Word flags = TDoc::iptWideText;
    doc.PerformOperation(otInsertTypedText, {&bytes, &flags});
}

void SortBookmarks(bool byName) {
    if (byName) Options.Internal.Flags |= BookmarksByNameFlag;
    else Options.Internal.Flags &= ~BookmarksByNameFlag;
    RequestCommandUIUpdate();
}

}  // namespace

Integer AvailableTextWidth(TDoc& doc) {
    doc.UpdateSectionRanges();
    Integer width = 0;
    if (doc.HasSelection()) {
        for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
            const TDocRange& range = *doc.Selection->GetItem(i);
            for (Integer p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
                const TSection* section = doc.GetSectionOfPar(p);
                if (!section) continue;
                width = std::max(width, section->PageParams.TextWidth);
                p = std::max(p, section->LastPar);
            }
        }
    }
    if (width > 0) return width;
    const TSection* section = doc.GetSectionOfPar(doc.Caret.Par);
    return section ? section->PageParams.TextWidth : 0;
}

bool ExecuteInsertCommand(TCommandManager&, TDoc& doc, Integer id) {
    if (id == cmInsertDateTime || id == cmInsertDate || id == cmInsertTime ||
        (id >= cmFirstDateTimeFormat && id <= cmLastDateTimeFormat)) {
        const Cardinal before = doc.GetLastOperationId();
        InsertDateTime(doc, id);
        if (doc.GetLastOperationId() != before) PlayEventSound(seDateTime);
        return true;
    }
    switch (id) {
        case cmInsertPageNumber: InsertFieldOfKind(doc, ftPAGE, AnsiString()); return true;
        case cmInsertPageCount: InsertFieldOfKind(doc, ftNUMPAGES, AnsiString()); return true;
        case cmInsertSymbol: ShowSymbolsForm(doc); return true;
        case cmInsertHorizontalLine: InsertHorizontalLine(doc); return true;
        case cmInsertPicture: InsertPicture(doc); return true;
        case cmClipartGallery: {
            // The pictures of the clip library's "Images" folder, made when
            // missing, are offered to insert.
            const AnsiString images = TClipLibrary::RootPath() + "Images";
            CreateFolderPath(images);
            InsertPicturesFromFiles(doc, images);
            return true;
        }
        case cmInsertFile: InsertFile(doc); return true;
        case cmInsertField: InsertFieldFromDialog(doc); return true;
        case cmModifyField: ModifyFieldsFromDialog(doc); return true;
        case cmPreviousBookmark: doc.GoToPreviousBookmark(); return true;
        case cmNextBookmark: doc.GoToNextBookmark(); return true;
        case cmNewBookmark:
        case cmNewBookmarkAlias: NewBookmark(doc); return true;
        case cmShowBookmarks: {
            POINT at{0, 0};
            GetCursorPos(at);
            ShowBookmarkList(doc, at);
            return true;
        }
        case cmSortBookmarksByName:
        case cmSortBookmarksByLocation: SortBookmarks(id == cmSortBookmarksByName); return true;
        case cmInsertAddresses: InsertAddresses(doc); return true;
        case cmCloseLinkHistory:
            doc.LinkHistory.Clear();
            doc.LinkHistoryPos = -1;
            RequestCommandUIUpdate();
            return true;
        default: return false;
    }
}
