#pragma once
// TEbookForm, the "Save As eBook" dialog: the book's ten metadata texts
// (only the title is required; a date is YYYY, YYYY-MM or YYYY-MM-DD), the
// cover picture ("(None)", the large pictures of the document, a picture
// file), whether the page margins are saved (set up in the Page margins
// dialog), how fonts are saved (with the exceptions never embedded) and a
// preview in the desktop's eBook reader. Also the Save As
// eBook command and the per-document metadata record it remembers.

#include <array>
#include <memory>
#include <vector>

#include "formats/export/web/EpubWriter.h"
#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"

class TDoc;

using TEbookFields = std::array<WideString, EbookFieldCount>;

// The record of a book's metadata: for each non-empty text in field order
// its three-letter tag, its byte length (32 bits, little-endian) and the
// text as UTF-16LE. Reading skips unknown tags and stops at a length that
// runs past the end or is odd.
std::vector<Byte> PackEbookFields(const TEbookFields& fields);
TEbookFields UnpackEbookFields(const std::vector<Byte>& record);

// An empty date, or YYYY, YYYY-MM or YYYY-MM-DD with a year from 1 to 9999,
// a month from 1 to 12 and a day from 1 to 31.
bool IsValidEbookDate(const WideString& date);

class TEbookForm : public TStdDlgForm {
public:
    // The fields filled from the document's record, else from its
    // properties (title, author, subject, description, today's date) and
    // the publisher and rights of the book saved last; the cover list from
    // the document's candidates.
    TEbookForm(TDoc& doc, const AnsiString& epubFile);

    // Save (OK) closes the dialog only when the entries are valid.
    void DlgButtonClick(TControl& sender) override;
    void CoverCmbBxChange();
    void MargChkBxClick();
    void MargSetupBtnClick();
    // The choice becomes "EbookFntSave"; the exceptions button shows for
    // "Save and embed" only.
    void FntCmbBxClick();
    void EmbedExBtnClick();
    // LoadSave bits 11 and 12.
    void NoteContNumChkBxClick();
    void EncloseNoteRefChkBxClick();
    // Writes the book into a new temporary file and opens it with the
    // desktop's eBook reader.
    void PreviewBtnClick();

    // What the entries ask the writer for.
    TEbookOptions EbookOptions() const;
    // Marks the chosen cover, or no cover, in the document (one undoable
    // step) when it is not the one marked at the start; a picture file
    // becomes the document's centred first paragraph, the cover from then
    // on. True when the document changed.
    bool MarkCoverChoice();
    TEbookFields Fields() const;

    TLabel NoteLbl;
    std::array<TLabel, EbookFieldCount> FieldLbls;
    // TitleEdt, AuthorEdt, SubjectEdt, DescEdt, PubEdt, IdEdt, CoverageEdt,
    // RightsEdt, PriceEdt, DateEdt, in field order.
    std::array<TEditW, EbookFieldCount> FieldEdts;
    TLabel CoverLbl;
    // "(None)", the candidates, the picture files loaded, "Load from
    // file...": the pictures drawn as square previews, the other two as
    // their words.
    TComboBox CoverCmbBx;
    ~TEbookForm() override;
    TCheckBox MargChkBx;
    TButton MargSetupBtn;
    TLabel FntLbl;
    // "Don't save", "Save, but don't embed", "Save and embed".
    TComboBox FntCmbBx;
    TButton EmbedExBtn;
    TCheckBox NoteContNumChkBx;
    TCheckBox EncloseNoteRefChkBx;
    TButton PreviewBtn;

private:
    // False (after the message, focus on the field) when the title is
    // empty, the date malformed or a cover file gone.
    bool Validate();
    void FillCovers();
    void CoverCmbBxDrawItem(HDC dc, int index, const RECT& rect, bool selected);

    TDoc& doc_;
    AnsiString epubFile_;
    std::vector<TShape*> candidates_;
    std::vector<AnsiString> coverFiles_;
    // The combo's previews by entry (none for "(None)" and the last).
    std::vector<std::unique_ptr<TBitmap>> previews_;
    // The picture file put into the document as its cover, and its entry.
    TShape* insertedCover_ = nullptr;
    int insertedEntry_ = -1;
    // The cover entry chosen before "Load from file..." was picked, and
    // the one the document marked when the dialog opened.
    int lastCover_ = 0;
    int markedCover_ = 0;
    bool filled_ = false;
};

// Today as YYYY-MM-DD.
AnsiString EbookToday();

// The metadata key of a document: its file name.
AnsiString EbookDocumentKey(const TDoc& doc);

// The Save As eBook command: the file through the "Save Document As
// eBook..." dialog, then the form; on Save the book is written, the
// document's record and the last saved key are kept. Cancel leaves the
// settings as they were.
void SaveDocumentAsEbook(TDoc& doc);

// The MOBI converter's arguments: the command line of the settings split
// at blanks (double quotes keep blanks in, and are dropped), every "%1" of
// a word replaced by the EPUB's path; an empty line gives the path alone.
// The path stays one argument whatever it holds.
std::vector<AnsiString> MobiConverterArguments(const AnsiString& cmdLine, const AnsiString& epubFile);

// Downloads the MOBI converter from url into the data folder (the main
// window shows "Downloading KindleGen ..." meanwhile) and makes it
// runnable; false when the download failed or was given up.
bool InstallMobiConverter(const AnsiString& url);

// Converts the EPUB to MOBI beside it with the outside converter
// ("kindlegen" in the program's folder, else in the data folder), started
// with the settings' command line and not waited for. Without a converter
// the optional question 53 offers to download it first. False when there
// is no converter or it could not be started (the book is then the EPUB
// alone).
bool ConvertEbookToMobi(const AnsiString& epubFile);
