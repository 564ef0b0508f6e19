// The "Save As Web Page" dialog: page file, title, keywords, author,
// picture folder and background, and the preview in the browser.

#include "shell/files/SaveAsWeb.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "formats/export/web/HTML.h"
#include "formats/export/web/WebPageExport.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/files/ExOpenDialog.h"

namespace {

// The folder of the last browser preview. It outlives the dialog because the browser may still be
// reading the page; the next preview deletes it. Empty when there is none.
AnsiString previewFolder;

// The palette's "(None)" button stands for no background colour.
constexpr LongWord kWebNoColorButton = kColorPalAuto;
// The width of the page the background preview stands for: 8.5 inches.
constexpr int kWebPreviewPageTwips = 12240;

// The picture of the file as a bitmap, nullptr when it does not read as one.
std::unique_ptr<TBitmap> ReadWebBackground(const AnsiString& file) {
    if (file.empty() || !FileExists(file)) return nullptr;
    // The picture is read through a throwaway document, so the document being saved gains no
    // shape. The bitmap returned belongs to the caller and outlives the scratch document.
    TDoc scratch(true);
    TShape* shape = scratch.CreateShapeFromFile(file, pkDetect, cfSilent);
    return shape != nullptr && shape->Graphic ? shape->Graphic->GetBitmap() : nullptr;
}

}  // namespace

const AnsiString& LastWebPreviewFolder() { return previewFolder; }

// Builds the controls in unscaled design units, fills them from the document and the saved
// options, and connects the handlers last. Most later changes go straight into Options.SaveAsWeb,
// while the text boxes are read only by ApplyEntries.
TSaveAsWebForm::TSaveAsWebForm(TDoc& doc, const AnsiString& pageFile)
    : TStdDlgForm(420, 330), doc_(doc), pageFile_(pageFile) {
    SetCaption("Save As Web Page");
    SetHelpTopic(3100);
    const auto label = [this](TLabel& l, const char* caption, int left, int top, int width) {
        l.SetParent(this);
        l.SetCaption(caption);
        l.SetBounds(ScaleDesign(left), ScaleDesign(top), ScaleDesign(width), ScaleDesign(16));
    };
    const auto edit = [this](TEditW& e, int left, int top, int width) {
        e.SetParent(this);
        e.SetBounds(ScaleDesign(left), ScaleDesign(top), ScaleDesign(width), ScaleDesign(21));
    };
    const auto button = [this](TButton& b, const char* caption, int left, int top, int width) {
        b.SetParent(this);
        b.SetCaption(caption);
        b.SetBounds(ScaleDesign(left), ScaleDesign(top), ScaleDesign(width), ScaleDesign(23));
    };
    label(FileNameLbl, "File name:", 10, 10, 400);
    edit(HTMLFileNameEdt, 10, 28, 366);
    HTMLFileNameEdt.ReadOnly = true;
    button(ChangeFileNameBtn, "...", 382, 27, 28);
    label(TitleLbl, "&Title:", 10, 58, 90);
    edit(TitleEdt, 100, 56, 310);
    label(KeywordsLbl, "&Keywords:", 10, 86, 90);
    edit(KeywordsEdt, 100, 84, 310);
    label(AuthorLbl, "&Author:", 10, 114, 90);
    edit(AuthorEdt, 100, 112, 310);
    SepFldrChkBx.SetParent(this);
    SepFldrChkBx.SetCaption("Store pictures in a &separate folder");
    SepFldrChkBx.SetBounds(ScaleDesign(10), ScaleDesign(142), ScaleDesign(400), ScaleDesign(18));
    label(BackgroundLbl, "Background", 10, 170, 400);
    label(ColorLbl, "&Color:", 20, 192, 80);
    BkColorCmbBx.SetParent(this);
    BkColorCmbBx.SetBounds(ScaleDesign(100), ScaleDesign(190), ScaleDesign(150), ScaleDesign(21));
    ColorLbl.FocusControl = &BkColorCmbBx;
    label(PictLbl, "&Picture:", 20, 222, 80);
    edit(PictEdit, 100, 220, 150);
    PictEdit.ReadOnly = true;
    button(BrowsePictBtn, "&Browse...", 100, 248, 72);
    button(ClearPictBtn, "Cl&ear", 178, 248, 72);
    label(PreviewLbl, "Preview:", 262, 172, 148);
    BkPreviewImage.SetParent(this);
    BkPreviewImage.SetBounds(ScaleDesign(262), ScaleDesign(190), ScaleDesign(148), ScaleDesign(81));
    BkPreviewImage.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) { PaintBackgroundPreview(dc, client); };
    button(PagePreviewBtn, "Preview in Bro&wser...", 10, 296, 150);
    if (TDlgButton* save = Buttons->Buttons[0]) save->SetCaption("Save");

    HTMLFileNameEdt.SetText(pageFile_);
    // The document's own title wins; only when it is empty is one proposed from the text.
    TitleEdt.SetWideText(!doc_.Props.Title.empty() ? doc_.Props.Title
                                                   : Utf8ToWide(doc_.GetTitleFromText(AnsiString(), true)));
    KeywordsEdt.SetWideText(Utf8ToWide(Options.SaveAsWeb.Keywords));
    AuthorEdt.SetWideText(Utf8ToWide(Options.SaveAsWeb.Author));
    SepFldrChkBx.SetChecked(Options.SaveAsWeb.SepFolder);
    TColorPal& palette = BkColorCmbBx.Palette();
    palette.SpecialColors[0] = kWebNoColorButton;
    palette.SpecialCaptions[0] = "(None)";
    palette.SpecialSwatches[0] = GetSysColor(COLOR_WINDOW);
    const Integer back = Options.SaveAsWeb.BackColor;
    // A value with anything in its high byte is no plain colour and selects "(None)"; 0x0000FF,
    // for one, is selected as it stands. ChosenBackColor makes the reverse step.
    palette.SelectedColor = back == NoWebBackColor || (back & 0xFF000000) != 0 ? kWebNoColorButton
                                                                                : static_cast<LongWord>(back);
    palette.RebuildButtons();
    BkColorCmbBx.ColorChanged();
    ShowPicture();

    // Connected only after the controls have been filled, so that filling them does not run the
    // handlers.
    ChangeFileNameBtn.OnClick = [this](TButton&) { ChangeFileNameBtnClick(); };
    SepFldrChkBx.OnClick = [this](TCheckBox&) { SepFldrChkBxClick(); };
    BkColorCmbBx.OnChange = [this](TComboBox&) { BkColorCmbBxChange(); };
    BrowsePictBtn.OnClick = [this](TButton&) { BrowsePictBtnClick(); };
    ClearPictBtn.OnClick = [this](TButton&) { ClearPictBtnClick(); };
    PagePreviewBtn.OnClick = [this](TButton&) { PagePreviewBtnClick(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    // From here on the check box and colour handlers may write to the options; before this they
    // ignore their events.
    filled_ = true;
}

TSaveAsWebForm::~TSaveAsWebForm() = default;

// Brings the name box, the Clear button and the preview in line with BackImage. Call it after each
// change of that option.
void TSaveAsWebForm::ShowPicture() {
    const AnsiString& picture = Options.SaveAsWeb.BackImage;
    PictEdit.SetWideText(Utf8ToWide(picture.empty() ? AnsiString("(None)") : picture));
    ClearPictBtn.SetEnabled(!picture.empty());
    BkPreviewImage.Invalidate();
}

// Maps the palette's selection to the stored form: a set high byte gives NoWebBackColor, otherwise
// the colour is kept unchanged. The mixed state must be ruled out by the caller.
Integer TSaveAsWebForm::ChosenBackColor() const {
    const LongWord color = BkColorCmbBx.Palette().SelectedColor;
    return (color & 0xFF000000u) != 0 ? NoWebBackColor : static_cast<Integer>(color);
}

// Paints in layers: the colour, the tiled picture, sample text and a frame. It reads the options
// and not the controls, so a handler has to store its change before it invalidates the box.
void TSaveAsWebForm::PaintBackgroundPreview(HDC dc, const RECT& rect) {
    const Integer back = Options.SaveAsWeb.BackColor;
    const COLORREF fill = back == NoWebBackColor ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(back);
    const HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
    const int width = rect.right - rect.left;
    // The decoded picture is kept between paints and read again only when the name changes. A file
    // that gave no picture is therefore not tried again at every paint.
    if (pictureFile_ != Options.SaveAsWeb.BackImage) {
        pictureFile_ = Options.SaveAsWeb.BackImage;
        picture_ = ReadWebBackground(pictureFile_);
    }
    if (picture_ && picture_->Width() > 0 && picture_->Height() > 0 && width > 0) {
        // The tile is the picture on its own size of the colour, scaled as
        // the page's width is to the preview's.
        TBitmap tile;
        tile.SetPixelFormat(TPixelFormat::pf24bit);
        tile.SetSize(picture_->Width(), picture_->Height());
        const RECT whole{0, 0, tile.Width(), tile.Height()};
        const HBRUSH tileBrush = CreateSolidBrush(fill);
        FillRect(tile.Canvas().Handle(), whole, tileBrush);
        DeleteObject(tileBrush);
        tile.Canvas().Draw(0, 0, *picture_);
        // The page's width in device pixels: at 96 dpi 12240 twips are 816 pixels. In a box 148
        // wide, a picture of 200 by 100 then becomes a tile of about 36 by 18.
        const int pagePixels = std::max(1, MulDiv(kWebPreviewPageTwips, GetDeviceCaps(dc, LOGPIXELSX), 1440));
        // The lower limit of 2 also keeps the loops below moving: a step of 0 would never reach
        // the edge.
        const int w = std::max(2, MulDiv(tile.Width(), width, pagePixels));
        const int h = std::max(2, MulDiv(tile.Height(), width, pagePixels));
        const int saved = SaveDC(dc);
        // The last row and column usually stick out of the box: tiles 36 wide in a box of 148
        // start at 0, 36, 72, 108 and 144. The clip cuts them off, and RestoreDC lifts it again.
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        SetStretchBltMode(dc, HALFTONE);
        for (int y = rect.top; y < rect.bottom; y += h)
            for (int x = rect.left; x < rect.right; x += w)
                StretchBlt(dc, x, y, w, h, tile.Canvas().Handle(), 0, 0, tile.Width(), tile.Height(), SRCCOPY);
        RestoreDC(dc, saved);
    }
    // Over a picture the plain window text colour is used; with the colour alone the text is
    // adapted to the fill.
    const COLORREF text = picture_ ? GetSysColor(COLOR_WINDOWTEXT)
                                   : AdaptColorToBackground(GetSysColor(COLOR_WINDOWTEXT), fill);
    LOGFONT lf;
    // Eight points in pixels, about 11 at 96 dpi. The negative sign asks for the character height,
    // without the internal leading.
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = "Arial";
    const HFONT font = CreateFontIndirect(lf);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    static const char kWord[] = "Preview";
    SIZE size{};
    GetTextExtentPoint32(dc, kWord, 7, size);
    // Six centred lines, every second one moved 5 pixels to the right.
    for (int line = 0; line < 6; ++line)
        TextOut(dc, rect.left + (width - size.cx) / 2 + (line % 2 == 1 ? 5 : 0), rect.top + 5 + line * size.cy, kWord,
                7);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    const HBRUSH frame = CreateSolidBrush(text);
    FrameRect(dc, rect, frame);
    DeleteObject(frame);
}

// Changes only the form's copy of the name; the caller takes it over through PageFile() once the
// dialog is accepted.
void TSaveAsWebForm::ChangeFileNameBtnClick() {
    TExOpenDialog& dialog = GetMainDialogs().SaveAsWebDlg;
    dialog.FileName = pageFile_;
    if (!dialog.Execute()) return;
    pageFile_ = dialog.FileName;
    HTMLFileNameEdt.SetText(pageFile_);
}

void TSaveAsWebForm::SepFldrChkBxClick() {
    if (filled_) Options.SaveAsWeb.SepFolder = SepFldrChkBx.Checked();
}

void TSaveAsWebForm::BkColorCmbBxChange() {
    // A mixed selection names no single colour, so the stored one stays.
    if (!filled_ || BkColorCmbBx.Palette().SelectedColor == kColorPalMixed) return;
    Options.SaveAsWeb.BackColor = ChosenBackColor();
    BkPreviewImage.Invalidate();
}

void TSaveAsWebForm::BrowsePictBtnClick() {
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    // The picture dialog is shared with the rest of the program. Its file name and the process's
    // current folder are noted here and put back after Execute, whether or not a picture was
    // chosen.
    const AnsiString ownName = dialog.FileName;
    const AnsiString folder = GetCurrentDirectory();
    const AnsiString& current = Options.SaveAsWeb.BackImage;
    dialog.FileName = current;
    // Without a current picture the dialog starts in the user's pictures folder, or with no set
    // folder when that does not exist.
    if (current.empty()) {
        dialog.InitialDir = GetSpecialFolderPath(CSIDL_MYPICTURES);
        if (!DirectoryExists(dialog.InitialDir)) dialog.InitialDir.clear();
    }
    const bool chosen = dialog.Execute();
    // Must be read before the shared dialog gets its own name back.
    const AnsiString picked = dialog.FileName;
    dialog.FileName = ownName;
    SetCurrentDirectory(folder);
    if (!chosen) return;
    Options.SaveAsWeb.BackImage = picked;
    ShowPicture();
}

void TSaveAsWebForm::ClearPictBtnClick() {
    Options.SaveAsWeb.BackImage.clear();
    ShowPicture();
}

// Keywords and author go to two places: the options, as the proposal for the next time, and the
// document's properties. The title goes to the document alone, because the constructor proposes it
// from there.
void TSaveAsWebForm::ApplyEntries() {
    Options.SaveAsWeb.Keywords = WideToUtf8(KeywordsEdt.WideText());
    Options.SaveAsWeb.Author = WideToUtf8(AuthorEdt.WideText());
    doc_.Props.Title = TitleEdt.WideText();
    doc_.Props.Keywords = KeywordsEdt.WideText();
    doc_.Props.Author = AuthorEdt.WideText();
}

// Stores the entries before checking, so they are kept even when the picture is missing. An empty
// picture name is valid and means no picture.
bool TSaveAsWebForm::Validate() {
    ApplyEntries();
    const AnsiString& picture = Options.SaveAsWeb.BackImage;
    if (!picture.empty() && !FileExists(picture)) {
        ShowWarningMessage(Format("Cannot open file \"%s\".", picture));
        PictEdit.SetFocus();
        return false;
    }
    return true;
}

// Writes the page as it would be saved into a new temporary folder and opens it in the browser.
// Validate comes first because it puts the typed entries into the document that is exported.
void TSaveAsWebForm::PagePreviewBtnClick() {
    if (!Validate()) return;
    // Only the previous preview is removed; the one made now has to stay on disk while the browser
    // shows it.
    if (!previewFolder.empty()) DeleteFolderTree(previewFolder);
    previewFolder = CreateTempSubfolder();
    if (previewFolder.empty()) {
        ShowErrorMessage("Cannot create a folder for the preview.");
        return;
    }
    const AnsiString page = previewFolder + "/" + PathFileName(pageFile_);
    // A result other than 0 ends the preview here, before anything is opened.
    if (SaveDocumentAsWebPageTo(doc_, page) != 0) return;
    // By the ShellExecute convention, values up to 32 are errors.
    if (ShellOpen(page) <= 32) ShowErrorMessage(Format("Unable to open \"%s\".", page));
}

void TSaveAsWebForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    TStdDlgForm::DlgButtonClick(sender);
    if (button == nullptr || button->Kind != 0) return;
    // The base class has handled the click by now; clearing the result keeps the dialog open when
    // the entries do not pass. Buttons of another kind skip the check.
    if (!Validate()) ModalResult = 0;
}

bool ExecuteSaveAsWebForm(TDoc& doc, AnsiString& pageFile) {
    // The controls change the global options while the dialog is open, so leaving it without
    // acceptance has to put this copy back.
    const TSaveAsWebOptions saved = Options.SaveAsWeb;
    auto form = std::make_unique<TSaveAsWebForm>(doc, pageFile);
    if (form->ShowModal() != 1) {
        Options.SaveAsWeb = saved;
        return false;
    }
    // Also when the dialog was accepted without its Save button.
    form->ApplyEntries();
    pageFile = form->PageFile();
    return true;
}

namespace {

// Continuous note numbers and expanded headings for the time of the save:
// the page shows every note with its running number and all text.
class TWebPageSaveScope {
public:
    // Notes how each section restarts its footnote and endnote numbers, then makes all of them
    // continuous. The document must outlive this object and keep the order of its sections, as the
    // destructor restores by index.
    explicit TWebPageSaveScope(TDoc& doc) : doc_(doc) {
        // Without notes nothing is recorded or changed, so the destructor has nothing to restore
        // and does not reformat.
        if (doc.StoryCounts[stFootnotes] + doc.StoryCounts[stEndnotes] == 0) return;
        for (Integer i = 0; i < doc.Sections.Count(); ++i) {
            TSection* section = doc.Sections.Get(i);
            restarts_.push_back({section->Footnotes.Restart, section->Endnotes.Restart});
            // Stays false when every section was continuous already, which saves the reformatting
            // both here and in the destructor.
            changed_ |= section->Footnotes.Restart != nrContinuous || section->Endnotes.Restart != nrContinuous;
            section->Footnotes.Restart = nrContinuous;
            section->Endnotes.Restart = nrContinuous;
        }
        if (changed_) doc.ReformatAll();
    }
    ~TWebPageSaveScope() {
        // The second bound covers the early return of the constructor, which leaves the list
        // empty, and any sections added since.
        for (Integer i = 0; i < doc_.Sections.Count() && static_cast<std::size_t>(i) < restarts_.size(); ++i) {
            doc_.Sections.Get(i)->Footnotes.Restart = restarts_[static_cast<std::size_t>(i)].first;
            doc_.Sections.Get(i)->Endnotes.Restart = restarts_[static_cast<std::size_t>(i)].second;
        }
        // The layout was made with continuous numbers, so it has to be built again once the old
        // settings are back.
        if (changed_) doc_.ReformatAll();
    }
    TWebPageSaveScope(const TWebPageSaveScope&) = delete;
    TWebPageSaveScope& operator=(const TWebPageSaveScope&) = delete;

private:
    TDoc& doc_;
    std::vector<std::pair<Byte, Byte>> restarts_;
    bool changed_ = false;
};

}  // namespace

void SaveDocumentAsWebPage(TDoc& doc) {
    // Lives until the function returns, so the preview in the form and the final save both get
    // continuous numbers, and cancelling either dialog still restores the old ones.
    const TWebPageSaveScope numbering(doc);
    // Has to follow the renumbering, which can change the layout.
    doc.PaginateAll();
    AnsiString proposal = doc.FileName;
    // With the option set and a folder given, only the file's name is kept: "/a/Report.doc" and
    // the folder "/web/" lead to "/web/Report.htm". No separator is put in between, so the folder
    // has to bring its own.
    if ((Options.LoadSave.Flags & kLoadSaveUseDocFolder) != 0 && !Options.LoadSave.DocFolder.empty()) {
        const std::size_t slash = proposal.find_last_of('/');
        proposal = Options.LoadSave.DocFolder + (slash == AnsiString::npos ? proposal : proposal.substr(slash + 1));
    }
    proposal = StripFileExt(proposal) + ".htm";
    TExOpenDialog& dialog = GetMainDialogs().SaveAsWebDlg;
    dialog.FileName = proposal;
    if (!dialog.Execute()) return;
    // A copy, since the form may change the name; ExecuteSaveAsWebForm writes it back only on
    // acceptance, and only then is the page saved.
    AnsiString pageFile = dialog.FileName;
    if (ExecuteSaveAsWebForm(doc, pageFile)) SaveDocumentAsWebPageTo(doc, pageFile);
}
