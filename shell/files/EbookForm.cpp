// The Save As eBook dialog and command.

#include "shell/files/EbookForm.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "shell/files/EbookEmbedForm.h"
#include "shell/files/EbookPgMarg.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "shell/files/HttpDownload.h"
#include "shell/files/UpdateCheck.h"

namespace {

// Carries out the Save As eBook command: it asks for a file name, shows the form, writes the EPUB,
// remembers the metadata per document and starts the MOBI converter. The form's handlers write
// margins, notes and font choices straight into Options.LoadSave, while the metadata and cover
// stay in the controls until EbookOptions() gathers everything for the writer. The command
// therefore copies the settings before showing the form and puts them back on cancel. On Save, the
// cover is marked in the document first, then the options are read, the document is paginated and
// the book written. The metadata record is stored only after the writing succeeds, and it fills
// the form the next time.
constexpr const char* EbookFieldTags[EbookFieldCount] = {"TTL", "AUT", "SUB", "DSC", "PBL",
                                                         "IDN", "CVR", "RHT", "PRC", "DAT"};

// LoadSave flag: the page margins go into the book.
constexpr Word kLoadSaveEbookMargins = 0x0400;
constexpr Word kLoadSaveEbookContinuousNotes = 0x0800;
constexpr Word kLoadSaveEbookNoteBrackets = 0x1000;

// Cuts at the last dot only, so "/books/My.Novel.epub" gives "My.Novel". A dot in first place does
// not start an extension: ".notes" stays whole.
AnsiString BaseNameOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    AnsiString name = slash == AnsiString::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == AnsiString::npos || dot == 0 ? name : name.substr(0, dot);
}

// Returns a pointer to the stored entry itself, so a caller can replace its Meta in place. An
// empty key matches nothing, even if an entry with an empty path existed.
TEbookMetaEntry* FindEbookRecord(const AnsiString& key) {
    if (key.empty()) return nullptr;
    for (TEbookMetaEntry& entry : GetOptionsHolder().EbookMeta)
        if (entry.Path == key) return &entry;
    return nullptr;
}

}  // namespace

// The precisions pad with zeros, as in 2024-03-05, which gives the ten-character form that
// IsValidEbookDate accepts.
AnsiString EbookToday() {
    Word year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return Format("%.4d-%.2d-%.2d", int(year), int(month), int(day));
}

namespace {

// In the same field order as the tags and hints; the three arrays are read with one index. The
// letters after "&" must stay distinct across the whole form: t, a, s, d, p, n, c, r, i, e here,
// and v, g, u, f, x, m, b, w on the other controls.
const char* const EbookFieldCaptions[EbookFieldCount] = {
    "Book &title:", "&Author:",   "&Subject:", "&Description:", "&Publisher:",
    "Ide&ntifier:", "&Coverage:", "&Rights:",  "Pr&ice:",       "Publication dat&e:"};

const char* const EbookFieldHints[EbookFieldCount] = {
    "", "", "", "", "", "A unique identifier for the book, such as an ISBN", "Scope of the publication",
    "A statement about rights", "Example: USD 2.99",
    "Date as YYYY, YYYY-MM, or YYYY-MM-DD.\r\rExamples:\r1995\r2002-05\r2012-07-31"};

// FillCovers adds this entry last, and the other methods recognise it by its position, Count() -
// 1, not by its text.
constexpr const char* LoadCoverItem = "Load from file...";

// The side of a cover preview in the combo: its entries are this tall.
int CoverEntrySide() { return ScaleByDpi(66); }

// A picture shrunk into a square of the entry's side less 4 pixels, on the
// window colour; nullptr when it cannot be drawn.
std::unique_ptr<TBitmap> CoverPreview(TShape& shape) {
    // A null result is no error: the entry stays in the list and is drawn as "(no preview)".
    if (shape.Graphic == nullptr) return nullptr;
    const std::unique_ptr<TBitmap> picture = shape.Graphic->GetBitmap();
    if (picture == nullptr || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
    // With an entry side of 66 the preview is 62 pixels square, which leaves 2 pixels on each side
    // for the highlight of a selected entry.
    const int side = CoverEntrySide() - 4;
    auto preview = std::make_unique<TBitmap>();
    preview->SetSize(side, side);
    HDC dc = preview->Canvas().Handle();
    // A picture that is not square leaves bands beside it when fitted, so the whole square is
    // painted first.
    FillRectColor(dc, RECT{0, 0, side, side}, GetSysColor(COLOR_WINDOW));
    const RECT r = FittedPictureRect(picture->Width(), picture->Height(), side, side);
    // HALFTONE averages the source pixels when shrinking; the default mode would drop rows and
    // columns.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture->Canvas().Handle(), 0, 0,
               picture->Width(), picture->Height(), SRCCOPY);
    return preview;
}

}  // namespace

// A title of "Ab" becomes 54 54 4C, then 04 00 00 00, then 41 00 62 00: eleven bytes. Empty fields
// leave no trace, and UnpackEbookFields gives them back as empty texts. Stored records depend on
// this layout, so both functions must change together.
std::vector<Byte> PackEbookFields(const TEbookFields& fields) {
    std::vector<Byte> out;
    for (Integer i = 0; i < EbookFieldCount; ++i) {
        const WideString& text = fields[static_cast<std::size_t>(i)];
        if (text.empty()) continue;
        // Exactly three characters are copied, without the terminating zero of the literal.
        out.insert(out.end(), EbookFieldTags[i], EbookFieldTags[i] + 3);
        // The length counts bytes, not characters: two for each UTF-16 unit.
        const Cardinal length = static_cast<Cardinal>(text.size() * 2);
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<Byte>(length >> shift));
        for (const char16_t c : text) {
            out.push_back(static_cast<Byte>(c));
            out.push_back(static_cast<Byte>(c >> 8));
        }
    }
    return out;
}

// Fields read before a bad length are kept, and if a tag occurs twice the later text wins.
TEbookFields UnpackEbookFields(const std::vector<Byte>& record) {
    TEbookFields fields;
    std::size_t at = 0;
    // Seven bytes are the smallest entry: three of tag and four of length. The position never
    // passes the end of the record, so this unsigned subtraction cannot wrap.
    while (record.size() - at >= 7) {
        const AnsiString tag(reinterpret_cast<const char*>(record.data() + at), 3);
        Cardinal length = 0;
        // Each byte is widened to Cardinal before the shift, because a high byte shifted by 24
        // would not fit a signed int.
        for (int k = 0; k < 4; ++k) length |= Cardinal(record[at + 3 + std::size_t(k)]) << (8 * k);
        at += 7;
        // The length is compared with the bytes left after the header. Adding it to the position
        // instead could overflow where sizes are 32 bits wide.
        if (length > record.size() - at || length % 2 != 0) break;
        WideString text;
        for (Cardinal k = 0; k < length; k += 2)
            text += static_cast<char16_t>(record[at + k] | (record[at + k + 1] << 8));
        at += length;
        for (Integer i = 0; i < EbookFieldCount; ++i)
            if (tag == EbookFieldTags[i]) fields[static_cast<std::size_t>(i)] = text;
    }
    return fields;
}

// Short forms are completed and then checked by one rule: "1995" becomes "1995-01-01" and
// "2002-05" becomes "2002-05-01". Blanks are not trimmed and the digits must be padded, so
// "2012-7-31", nine characters long, fails.
bool IsValidEbookDate(const WideString& date) {
    if (date.empty()) return true;
    WideString full = date;
    if (full.size() == 4) full += u"-01-01";
    else if (full.size() == 7) full += u"-01";
    if (full.size() != 10 || full[4] != u'-' || full[7] != u'-') return false;
    // Accepts only the digits 0 to 9, so a sign or a blank inside a part makes the date invalid.
    const auto number = [&](std::size_t from, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (full[i] < u'0' || full[i] > u'9') return false;
            value = value * 10 + (full[i] - u'0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0;
    // The parts are read from left to right and the ranges tested only after all three have
    // parsed. A year of 0000 is refused by year >= 1.
    return number(0, 4, year) && number(5, 2, month) && number(8, 2, day) && year >= 1 && month >= 1 &&
           month <= 12 && day >= 1 && day <= 31;
}

// Doubles as the lookup key, so a document saved under another name starts without a record. With
// an empty name no record is found or stored.
AnsiString EbookDocumentKey(const TDoc& doc) { return doc.FileName; }

// Keeps a reference to the document, which must outlive the form. The controls are placed first,
// then filled, then connected, and filled_ is set last, so handlers that test it ignore changes
// made during the setup.
TEbookForm::TEbookForm(TDoc& doc, const AnsiString& epubFile)
    : TStdDlgForm(470, 570), doc_(doc), epubFile_(epubFile) {
    SetCaption("Save As eBook");
    SetHelpTopic(37610);
    PlaceDesigned(NoteLbl, *this, 10, 8, 450, 32);
    NoteLbl.SetCaption(
        "Please specify basic information about your eBook.\rAll fields are optional except for the \"Book title\".");
    for (Integer i = 0; i < EbookFieldCount; ++i) {
        // Rows are 27 apart: the title is at 46, the date, row 9, at 289, and the cover box
        // follows at 318. An eleventh field would run into it.
        const int y = 46 + static_cast<int>(i) * 27;
        TLabel& label = FieldLbls[static_cast<std::size_t>(i)];
        TEditW& edit = FieldEdts[static_cast<std::size_t>(i)];
        // Each label stands just before its edit, so its key reaches it.
        PlaceDesigned(label, *this, 10, y + 3, 120, 16);
        label.SetCaption(EbookFieldCaptions[i]);
        // The title, the one field a book needs, stands out.
        if (i == 0) label.CaptionFont = GetBoldDialogFont();
        PlaceDesigned(edit, *this, 135, y, 325, 21);
        edit.Hint = EbookFieldHints[i];
    }
    PlaceDesigned(CoverLbl, *this, 10, 321, 120, 16);
    CoverLbl.SetCaption("Co&ver image:");
    // The box is as tall as an entry's preview.
    PlaceDesigned(CoverCmbBx, *this, 135, 318, 170, 72);
    CoverCmbBx.Style = TComboBoxStyle::csDropDownList;
    CoverCmbBx.ItemHeight = CoverEntrySide();
    CoverCmbBx.OnDrawItem = [this](TComboBox&, HDC dc, int index, const RECT& rect, bool selected) {
        CoverCmbBxDrawItem(dc, index, rect, selected);
    };
    PlaceDesigned(MargChkBx, *this, 10, 400, 200, 18);
    MargChkBx.SetCaption("Save page mar&gins");
    PlaceDesigned(MargSetupBtn, *this, 220, 397, 90, 23);
    MargSetupBtn.SetCaption("Set&up...");
    PlaceDesigned(FntLbl, *this, 10, 431, 120, 16);
    FntLbl.SetCaption("&Fonts:");
    PlaceDesigned(FntCmbBx, *this, 135, 428, 175, 21);
    FntCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (const char* item : {"Don't save", "Save, but don't embed", "Save and embed"}) FntCmbBx.AddItem(item);
    PlaceDesigned(EmbedExBtn, *this, 320, 427, 90, 23);
    EmbedExBtn.SetCaption("E&xceptions...");
    PlaceDesigned(NoteContNumChkBx, *this, 10, 460, 450, 18);
    NoteContNumChkBx.SetCaption("Nu&mber notes continuously");
    PlaceDesigned(EncloseNoteRefChkBx, *this, 10, 483, 450, 18);
    EncloseNoteRefChkBx.SetCaption("Enclose note references in curly &brackets");
    PlaceDesigned(PreviewBtn, *this, 10, 510, 200, 23);
    PreviewBtn.SetCaption("Previe&w in eBook Reader...");
    if (TDlgButton* save = Buttons->Buttons[0]) save->SetCaption("Save");

    // The document's record, else its properties and the last book's
    // publisher and rights.
    TEbookFields fields;
    // An existing record is taken whole. A field the user emptied last time is not stored, so it
    // comes back empty instead of being refilled from the document's properties.
    if (const TEbookMetaEntry* own = FindEbookRecord(EbookDocumentKey(doc))) {
        fields = UnpackEbookFields(own->Meta);
    } else {
        // The title must not be blank on Save, so a blank property is replaced by the name of the
        // chosen file: "/books/Guide.epub" proposes "Guide".
        fields[efTitle] = TrimBlanks(doc.Props.Title).empty() ? Utf8ToWide(BaseNameOf(epubFile)) : doc.Props.Title;
        fields[efAuthor] = !doc.Props.Author.empty() ? doc.Props.Author : Utf8ToWide(Options.General.UsrName);
        fields[efSubject] = doc.Props.Subject;
        fields[efDescription] = doc.Props.Comments;
        fields[efDate] = Utf8ToWide(EbookToday());
        // Only publisher and rights carry over from the last saved book; the other texts belong to
        // that book alone.
        if (const TEbookMetaEntry* last = FindEbookRecord(Options.LoadSave.EbookLastSavedDoc)) {
            const TEbookFields before = UnpackEbookFields(last->Meta);
            fields[efPublisher] = before[efPublisher];
            fields[efRights] = before[efRights];
        }
    }
    for (Integer i = 0; i < EbookFieldCount; ++i)
        FieldEdts[static_cast<std::size_t>(i)].SetWideText(fields[static_cast<std::size_t>(i)]);

    // Must come before FillCovers, which builds the entries from this list.
    candidates_ = FindEbookCoverCandidates(doc);
    FillCovers();
    const TShape* automatic = FindAutomaticEbookCover(doc);
    lastCover_ = 0;
    // Entry 0 is "(None)", so candidate i is entry i + 1. Without a match the selection stays at
    // 0.
    for (std::size_t i = 0; i < candidates_.size(); ++i)
        if (candidates_[i] == automatic) lastCover_ = static_cast<int>(i) + 1;
    // This one stays as it is while the form is open, so that MarkCoverChoice can tell whether the
    // choice differs; lastCover_ follows the selection.
    markedCover_ = lastCover_;
    CoverCmbBx.SetItemIndex(lastCover_);

    MargChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveEbookMargins) != 0);
    MargSetupBtn.SetEnabled(MargChkBx.Checked());
    NoteContNumChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveEbookContinuousNotes) != 0);
    EncloseNoteRefChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveEbookNoteBrackets) != 0);
    // These two handlers do not test filled_, so they are connected only after the boxes have
    // their first state.
    NoteContNumChkBx.OnClick = [this](TCheckBox&) { NoteContNumChkBxClick(); };
    EncloseNoteRefChkBx.OnClick = [this](TCheckBox&) { EncloseNoteRefChkBxClick(); };
    // A stored value above 2 has no entry in the list and is shown as entry 1, "Save, but don't
    // embed".
    FntCmbBx.SetItemIndex(Options.LoadSave.EbookFntSave <= 2 ? Options.LoadSave.EbookFntSave : 1);
    EmbedExBtn.SetVisible(FntCmbBx.ItemIndex() == 2);
    FntCmbBx.OnChange = [this](TComboBox&) { FntCmbBxClick(); };
    EmbedExBtn.OnClick = [this](TButton&) { EmbedExBtnClick(); };
    CoverCmbBx.OnChange = [this](TComboBox&) { CoverCmbBxChange(); };
    MargChkBx.OnClick = [this](TCheckBox&) { MargChkBxClick(); };
    MargSetupBtn.OnClick = [this](TButton&) { MargSetupBtnClick(); };
    PreviewBtn.OnClick = [this](TButton&) { PreviewBtnClick(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    // At least three entries, as many as fit below the box.
    const int below = GetSystemMetrics(SM_CYSCREEN) - (Top() + CoverCmbBx.Top() + CoverCmbBx.Height());
    CoverCmbBx.DropDownCount = std::max(3, below / CoverCmbBx.ItemHeight);
    filled_ = true;
}

// Defined here, where Bitmap.h is included, because destroying previews_ needs the complete
// TBitmap type.
TEbookForm::~TEbookForm() = default;

// The entry's position decides what is drawn: the preview if there is one, otherwise a few centred
// words.
void TEbookForm::CoverCmbBxDrawItem(HDC dc, int index, const RECT& rect, bool selected) {
    // A chosen preview stands in a frame of the highlight.
    if (selected) FillRectColor(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
    // previews_ is one shorter than the combo, having no element for "Load from file...", and
    // index may be negative. Both cases end as nullptr here.
    TBitmap* preview = index >= 0 && index < static_cast<int>(previews_.size())
                           ? previews_[static_cast<std::size_t>(index)].get() : nullptr;
    if (preview != nullptr) {
        const int x = (rect.left + rect.right - preview->Width()) / 2;
        const int y = (rect.top + rect.bottom - preview->Height()) / 2;
        BitBlt(dc, x, y, preview->Width(), preview->Height(), preview->Canvas().Handle(), 0, 0, SRCCOPY);
        return;
    }
    // The words of "(None)" and "Load from file...", a line each, centred.
    std::vector<AnsiString> lines;
    // The order matters: the first and last entries have fixed words, and what remains above 0 is
    // a picture without a preview. A negative index leaves the list empty and draws no text.
    if (index == 0) lines = {"(None)"};
    else if (index == CoverCmbBx.Count() - 1) lines = {"Load", "from", "file..."};
    else if (index > 0) lines = {"(no preview)"};
    SIZE size{};
    // The height of "Ag" serves as the line height for centring the block: three lines of 16 in an
    // entry from 0 to 66 start at 9. The loop then measures each line again for its width.
    GetTextExtentPoint32(dc, "Ag", 2, size);
    int y = (rect.top + rect.bottom - static_cast<int>(size.cy) * static_cast<int>(lines.size())) / 2;
    for (const AnsiString& line : lines) {
        GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), size);
        TextOut(dc, (rect.left + rect.right - static_cast<int>(size.cx)) / 2, y, line.c_str(), static_cast<int>(line.size()));
        y += static_cast<int>(size.cy);
    }
}

// Rebuilds the previews and the combo entries together. Both must follow the same order, "(None)",
// candidates, files, because drawing and EbookOptions go by index alone. The caller sets the
// selection afterwards.
void TEbookForm::FillCovers() {
    CoverCmbBx.Clear();
    previews_.clear();
    previews_.push_back(nullptr);
    for (TShape* candidate : candidates_) previews_.push_back(CoverPreview(*candidate));
    for (const AnsiString& file : coverFiles_) {
        // The file's picture is read for its preview alone.
        TDoc scratch(true);
        TShape* shape = scratch.CreateShapeFromFile(file, pkDetect, cfSilent);
        // A file that no longer reads still gets a null element, or the previews after it would
        // move to the wrong entries. The preview is a bitmap of its own, so it remains when
        // scratch is destroyed.
        previews_.push_back(shape != nullptr ? CoverPreview(*shape) : nullptr);
    }
    CoverCmbBx.AddItem("(None)");
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const TShapeProps& props = *candidates_[i]->Props;
        Integer scaleX = 100, scaleY = 100;
        candidates_[i]->GetScalePercent(scaleX, scaleY);
        // Converts the scaled size from 1/1440 inch to pixels at 96 per inch: a width of 4320 at
        // 50% is 2160, shown as 144 pixels. The number in the text starts at 1.
        CoverCmbBx.AddItem(Format("Picture %d of the document (%d x %d pixels)", static_cast<int>(i + 1),
                                  MulDiv(MulDiv(props.Width, scaleX, 100), 96, 1440),
                                  MulDiv(MulDiv(props.Height, scaleY, 100), 96, 1440)));
    }
    for (const AnsiString& file : coverFiles_) CoverCmbBx.AddItem(file);
    CoverCmbBx.AddItem(LoadCoverItem);
}

// Choosing a picture only records its index. Choosing the last entry is a command: it opens the
// picture dialog and, if that succeeds, adds an entry and selects it.
void TEbookForm::CoverCmbBxChange() {
    if (!filled_) return;
    const int index = CoverCmbBx.ItemIndex();
    if (index != CoverCmbBx.Count() - 1) {
        lastCover_ = index;
        return;
    }
    // Goes back to the previous choice before the dialog opens, so every early return below leaves
    // a real cover entry selected.
    CoverCmbBx.SetItemIndex(lastCover_);
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    // The dialog is shared with the main window, so its file name is set aside and put back. The
    // current directory is restored too, since browsing may change it.
    const AnsiString ownName = dialog.FileName;
    const AnsiString folder = GetCurrentDirectory();
    dialog.FileName.clear();
    dialog.InitialDir = GetSpecialFolderPath(CSIDL_MYPICTURES);
    if (!DirectoryExists(dialog.InitialDir)) dialog.InitialDir.clear();
    const bool chosen = dialog.Execute();
    const AnsiString picked = dialog.FileName;
    dialog.FileName = ownName;
    SetCurrentDirectory(folder);
    if (!chosen || picked.empty()) return;
    {
        // Only a file that reads as a picture becomes an entry (the
        // reader says why another does not).
        TDoc scratch(true);
        if (scratch.CreateShapeFromFile(picked, pkDetect, 0) == nullptr) return;
    }
    coverFiles_.push_back(picked);
    FillCovers();
    // The new file stands just before "Load from file...". With two candidates and this first file
    // there are five entries, and the new one is 5 - 2 = 3.
    lastCover_ = CoverCmbBx.Count() - 2;
    CoverCmbBx.SetItemIndex(lastCover_);
}

// The setting changes at once, not on Save; SaveDocumentAsEbook restores it if the form is
// cancelled.
void TEbookForm::MargChkBxClick() {
    if (!filled_) return;
    if (MargChkBx.Checked()) Options.LoadSave.Flags |= kLoadSaveEbookMargins;
    else Options.LoadSave.Flags &= static_cast<Word>(~kLoadSaveEbookMargins);
    MargSetupBtn.SetEnabled(MargChkBx.Checked());
    NoteContNumChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveEbookContinuousNotes) != 0);
    EncloseNoteRefChkBx.SetChecked((Options.LoadSave.Flags & kLoadSaveEbookNoteBrackets) != 0);
    NoteContNumChkBx.OnClick = [this](TCheckBox&) { NoteContNumChkBxClick(); };
    EncloseNoteRefChkBx.OnClick = [this](TCheckBox&) { EncloseNoteRefChkBxClick(); };
}

void TEbookForm::NoteContNumChkBxClick() {
    if (NoteContNumChkBx.Checked()) Options.LoadSave.Flags |= kLoadSaveEbookContinuousNotes;
    else Options.LoadSave.Flags &= static_cast<Word>(~kLoadSaveEbookContinuousNotes);
}

void TEbookForm::EncloseNoteRefChkBxClick() {
    if (EncloseNoteRefChkBx.Checked()) Options.LoadSave.Flags |= kLoadSaveEbookNoteBrackets;
    else Options.LoadSave.Flags &= static_cast<Word>(~kLoadSaveEbookNoteBrackets);
}

// The dialog's result is not needed: EbookOptions reads the margins from Options.LoadSave each
// time it is called.
void TEbookForm::MargSetupBtnClick() {
    TEbookPgMargForm form;
    form.ShowModal();
}

void TEbookForm::FntCmbBxClick() {
    if (!filled_) return;
    const int index = FntCmbBx.ItemIndex();
    // Without a selection the index is negative, and the stored choice is left as it is.
    if (index >= 0) Options.LoadSave.EbookFntSave = static_cast<Byte>(index);
    EmbedExBtn.SetVisible(index == 2);
}

// The exceptions dialog writes its list into Options.LoadSave on its own OK, yet cancelling this
// form afterwards still undoes that through the copy held by SaveDocumentAsEbook.
void TEbookForm::EmbedExBtnClick() {
    TEbookEmbedForm form;
    form.ShowModal();
}

TEbookFields TEbookForm::Fields() const {
    TEbookFields fields;
    for (Integer i = 0; i < EbookFieldCount; ++i)
        fields[static_cast<std::size_t>(i)] = FieldEdts[static_cast<std::size_t>(i)].WideText();
    return fields;
}

// Used for validation, preview and the final save, so all three see the same choices. Metadata and
// cover come from the controls, the rest from Options.LoadSave, which must not have been restored
// yet.
TEbookOptions TEbookForm::EbookOptions() const {
    TEbookOptions options;
    options.Fields = Fields();
    const int index = CoverCmbBx.ItemIndex();
    // The index of the first picture file. With three candidates it is 4, so entry 2 is
    // candidates_[1] and entry 5 is coverFiles_[1].
    const int files = static_cast<int>(candidates_.size()) + 1;
    if (index <= 0) {
        options.Cover = TEbookCover::None;
    } else if (index < files) {
        options.Cover = TEbookCover::Picture;
        // The entry of an inserted file also lies in the range of files, so the test for it must
        // come before the file branch. Otherwise the book would take the file again instead of the
        // document's new picture.
        options.CoverShape = candidates_[static_cast<std::size_t>(index - 1)];
    } else if (index == insertedEntry_ && insertedCover_ != nullptr) {
        options.Cover = TEbookCover::Picture;
        options.CoverShape = insertedCover_;
    } else if (index - files < static_cast<int>(coverFiles_.size())) {
        options.Cover = TEbookCover::File;
        options.CoverFile = coverFiles_[static_cast<std::size_t>(index - files)];
    } else {
        options.Cover = TEbookCover::None;
    }
    const TLoadSaveOptions& o = Options.LoadSave;
    options.SizeLimit = o.Ebook300KB;
    options.PageMargins = (o.Flags & kLoadSaveEbookMargins) != 0;
    options.MarginUnit = o.EbookMargUnit;
    options.MarginLeft = o.EbookMargL;
    options.MarginRight = o.EbookMargR;
    options.MarginTop = o.EbookMargT;
    options.MarginBottom = o.EbookMargB;
    options.FontSaving = o.EbookFntSave;
    options.FontEmbedExceptions = SplitEbookFontExceptions(o.EbookFntEmbed);
    options.ContinuousNotes = (o.Flags & kLoadSaveEbookContinuousNotes) != 0;
    options.NoteBrackets = (o.Flags & kLoadSaveEbookNoteBrackets) != 0;
    return options;
}

// Call before reading EbookOptions for the final book: once a file is inserted, its entry yields
// the document's shape and no longer a path.
bool TEbookForm::MarkCoverChoice() {
    const int index = CoverCmbBx.ItemIndex();
    const int files = static_cast<int>(candidates_.size()) + 1;
    // Nothing is done for an unchanged choice, and a second call with the same inserted file does
    // not insert it again.
    if (index < 0 || index == markedCover_ || index == insertedEntry_) return false;
    if (index >= files) {
        if (index - files >= static_cast<int>(coverFiles_.size())) return false;
        insertedCover_ = InsertEbookCoverPicture(doc_, coverFiles_[static_cast<std::size_t>(index - files)]);
        if (insertedCover_ == nullptr) return false;
        insertedEntry_ = index;
        return true;
    }
    // A null shape stands for "(None)" and asks for no marked cover.
    return MarkEbookCover(doc_, index == 0 ? nullptr : candidates_[static_cast<std::size_t>(index - 1)]);
}

// Stops at the first problem, so one message appears at a time. A title of blanks counts as empty,
// and an empty date passes.
bool TEbookForm::Validate() {
    TEditW& title = FieldEdts[efTitle];
    if (TrimBlanks(title.WideText()).empty()) {
        ShowInfoMessage("Please specify book title.");
        title.SetFocus();
        return false;
    }
    TEditW& date = FieldEdts[efDate];
    if (!IsValidEbookDate(date.WideText())) {
        ShowInfoMessage("Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD.");
        date.SetFocus();
        return false;
    }
    // A picture file was readable when it was added but may have been moved since, so it is looked
    // for again here. Covers from the document need no such test.
    const TEbookOptions options = EbookOptions();
    if (options.Cover == TEbookCover::File && !FileExists(options.CoverFile)) {
        ShowErrorMessage(Format("Cannot open file \"%s\".", options.CoverFile));
        CoverCmbBx.SetFocus();
        return false;
    }
    return true;
}

// Works from the current entries without calling MarkCoverChoice, so a cover file that was only
// picked is handed to the writer by path and not inserted into the document.
void TEbookForm::PreviewBtnClick() {
    if (!Validate()) return;
    const AnsiString book = MakeTempFileName(".epub");
    if (SaveDocumentAsEpubTo(doc_, book, EbookOptions()) != 0) return;
    // ShellOpen follows the ShellExecute convention, in which results up to 32 are failures.
    if (ShellOpen(book) <= 32)
        ShowInfoMessage(
            "Sorry, but Quorvane cannot detect an EPUB reader in your system, or there are problems with running it.");
}

void TEbookForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr || button->Kind != 0) return;
    // The base class has already handled the click, so clearing ModalResult takes back the closing
    // and the form stays open. Only Save gets this far; Cancel works with invalid entries.
    if (!Validate()) ModalResult = 0;
}

std::vector<AnsiString> MobiConverterArguments(const AnsiString& cmdLine, const AnsiString& epubFile) {
    std::vector<AnsiString> words;
    AnsiString word;
    // inWord is kept apart from the text so that a pair of quotes with nothing between them still
    // counts as an argument, an empty one.
    bool quoted = false, inWord = false;
    for (const char c : cmdLine) {
        // Quotes may open inside a word: a"b c"d is the single word ab cd. An unclosed quote runs
        // to the end of the line.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    if (words.empty()) words.push_back("%1");
    // The search resumes behind the inserted path. A path that itself contains "%1" is thus not
    // replaced again, which would never end.
    for (AnsiString& w : words)
        for (std::size_t at = w.find("%1"); at != AnsiString::npos; at = w.find("%1", at + epubFile.size()))
            w.replace(at, 2, epubFile);
    return words;
}

namespace {

// Serves both as the index of the text in OptionalMessageTable and as the number passed to the
// message dialog.
constexpr Byte KindleGenQuestion = 53;
const char* const KindleGenAddress = "https://www.quorvane.com/download/kindlegen";

}  // namespace

// Downloads under a temporary name and gives the file its final name only after the signature
// check. ConvertEbookToMobi looks for the final name, so it does not pick up a partial download.
bool InstallMobiConverter(const AnsiString& url) {
    const AnsiString target = GetAppFolder(4) + "kindlegen";
    const AnsiString fetched = target + ".download";
    const AnsiString signature = target + ".sig";
    TMainForm* main = GetMainForm();
    if (main != nullptr) main->BeginProgress(0, "Downloading KindleGen ...");
    // Each step runs only if the one before succeeded: without the folder nothing is fetched, and
    // without the program its signature is not requested.
    const bool done = ForceDirectories(GetAppFolder(4)) && DownloadFileWithRetries(url, fetched, dlNotUpdate) &&
                      DownloadFileWithRetries(url + ".sig", signature, dlNotUpdate);
    if (main != nullptr) main->EndProgress(false);
    // A downloaded program runs only when the publisher signed it.
    const bool verified =
        done && VerifySignatureFile(fetched, signature, PublisherKeyPem(Options.Internal.PublisherKey));
    // The signature file has served its purpose, whatever the outcome, and is removed before the
    // branches below.
    DeleteFile(signature);
    if (!verified) {
        DeleteFile(fetched);
        // The message is for a completed download that failed the check; an incomplete one returns
        // false without it.
        if (done) ShowErrorMessage("The downloaded KindleGen does not carry a valid signature of its publisher and "
                                   "was not installed.");
        return false;
    }
    if (!RenameFile(fetched, target)) {
        DeleteFile(fetched);
        return false;
    }
    std::error_code error;
    // Adds the execute bits to the permissions the file already has. The overload with an error
    // code reports failure through it instead of throwing.
    std::filesystem::permissions(target,
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, error);
    return !error;
}

bool ConvertEbookToMobi(const AnsiString& epubFile) {
    AnsiString converter = AppExeFolder() + "kindlegen";
    // The data folder path stays in converter even if no file is there yet. InstallMobiConverter
    // puts the program at that same path, so it need not be set again after the download.
    if (!FileExists(converter)) converter = GetAppFolder(4) + "kindlegen";
    if (!FileExists(converter)) {
        // The download starts only after a yes; a refusal and a failed installation both end the
        // conversion.
        if (ShowOptionalMessageDlg(OptionalMessageTable[KindleGenQuestion].Text, mtConfirmation, KindleGenQuestion) !=
                IDYES ||
            !InstallMobiConverter(KindleGenAddress))
            return false;
    }
    std::vector<AnsiString> args = MobiConverterArguments(Options.LoadSave.KindlegenCmdLine, epubFile);
    // The program itself goes first in the list, ahead of the arguments built from the settings.
    args.insert(args.begin(), converter);
    return StartProgram(args);
}

void SaveDocumentAsEbook(TDoc& doc) {
    AnsiString proposal = doc.FileName;
    if ((Options.LoadSave.Flags & 0x80) != 0 && !Options.LoadSave.DocFolder.empty()) {
        const std::size_t slash = proposal.find_last_of('/');
        // The folder and the name are joined without a separator, so DocFolder has to end with a
        // slash: "/docs/" and "/home/x.doc" lead to the proposal "/docs/x.epub".
        proposal = Options.LoadSave.DocFolder + (slash == AnsiString::npos ? proposal : proposal.substr(slash + 1));
    }
    proposal = StripFileExt(proposal) + ".epub";
    TExOpenDialog& dialog = GetMainDialogs().SaveAsEbookDlg;
    dialog.FileName = proposal;
    if (!dialog.Execute()) return;
    const AnsiString epubFile = dialog.FileName;

    // A full copy, because the form and its two sub-dialogs change Options.LoadSave while open.
    // Any result other than 1 puts it back.
    const TLoadSaveOptions saved = Options.LoadSave;
    auto form = std::make_unique<TEbookForm>(doc, epubFile);
    if (form->ShowModal() != 1) {
        Options.LoadSave = saved;
        return;
    }
    // Before EbookOptions, so that a cover file is already a shape of the document when the
    // options are read.
    form->MarkCoverChoice();
    const TEbookOptions options = form->EbookOptions();
    // The options are a separate object, so the form can go before the long work of paginating and
    // writing.
    form.reset();
    // Inserting a cover adds a paragraph at the start of the document, so the pages are laid out
    // after it.
    doc.PaginateAll();
    // If writing fails, neither the record nor the last saved key changes, and no conversion
    // starts.
    if (SaveDocumentAsEpubTo(doc, epubFile, options) != 0) return;
    const AnsiString key = EbookDocumentKey(doc);
    if (!key.empty()) {
        std::vector<Byte> record = PackEbookFields(options.Fields);
        // Replaces the document's entry or adds one, which keeps a single entry per key. The
        // record is moved in just one of the two branches.
        if (TEbookMetaEntry* own = FindEbookRecord(key)) own->Meta = std::move(record);
        else GetOptionsHolder().EbookMeta.push_back(TEbookMetaEntry{key, std::move(record)});
        // The next document without a record takes its publisher and rights from this one.
        Options.LoadSave.EbookLastSavedDoc = key;
    }
    // The result is ignored: the EPUB is complete by now, and the MOBI is an extra.
    ConvertEbookToMobi(epubFile);
}
