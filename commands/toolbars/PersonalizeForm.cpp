/*
 * Runs a modal wizard whose pages apply each choice to the live options at once and take
 * everything back on cancel. The constructor copies the settings before it changes any. ShowStep
 * then displays one page, FillControls loads it from the live options, and ControlChange, the
 * handler shared by the controls, writes the user's choice back. A timer drives Tick, which blinks
 * the bar a page is about and types demo text on the sound page. RunQuickPersonalization prepares
 * the view, shows the form and must call Finish afterwards, since that restores the settings and
 * closes the demo documents.
 */
#include "commands/toolbars/PersonalizeForm.h"

#include <algorithm>
#include <map>
#include <random>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/FloatingToolbar.h"
#include "commands/toolbars/GUIColorPal.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ColorScheme.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/app/HelpManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/tables/ResConst.h"
#include "panels/board/ControlBoard.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/Ticks.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/ruler/Ruler.h"

// The code indexes this table with StepNumber(), so each row's number must equal its position. A
// help topic of 0 hides the More Info button on that page.
const std::array<TPersonalizeStep, 10> PersonalizeSteps = {{
    {0, "Toolbars style", 223000},
    {1, "Toolbar buttons", 0},
    {2, "Document Bar", 223100},
    {3, "Toolbars autohide", 0},
    {4, "The Control Board", 222100},
    {5, "GUI background color", 0},
    {6, "Rulers", 223200},
    {7, "Colors of the document window", 0},
    {8, "Sounds", 0},
    {9, "Backup Files", 31000},
}};

namespace {

constexpr Integer cmHorizontalRuler = 6060;
constexpr Integer cmVerticalRuler = 6065;
constexpr Integer cmDraftView = 8100;
constexpr Integer cmPrintLayoutView = 8101;
constexpr Integer cmDraftWrappedView = 8102;

// View "Flags": hide the document bar while one document is open.
constexpr Word HideDocBarForOneDocument = 0x100;
// LoadSave "Flags": automatic backups.
constexpr Word AutomaticBackups = 0x10;
// Edit "Flags": word completion.
constexpr Integer WordCompletionFlag = 0x1000;

// OpenDemoDocuments opens new documents until this many are open, counting those the user already
// had.
constexpr int DemoDocuments = 10;
// Milliseconds for one full blink: the mark is on for the first half and off for the second.
constexpr Cardinal BlinkPeriod = 1000;
constexpr int StripWidth = 120;
constexpr int StripHeight = 45;
constexpr COLORREF StripTextColor = RGB(0, 0, 128);
constexpr Word PersonalizeAnswerYes = 6;

// Typed one char at a time, each sent as a whole character, so the text has to stay plain ASCII.
const char DemoText[] =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua.";

// Entry i becomes the note of page i, so the order must follow PersonalizeSteps.
const char* const NoteTexts[10] = {
    "Choose how the toolbars look: tool bands group the commands by their kind, classic toolbars show one "
    "bar of the most used commands.",
    "Choose the size of the toolbar buttons and how closely they stand together.",
    "The Document Bar shows a button for every open document. Choose whether it is shown and where.",
    "With autohide on, the toolbars show only while the mouse pointer is at the top of the window, which "
    "leaves more room for the document.",
    "The Control Board beside the documents shows the headings, bookmarks, styles and more of the active "
    "document. Choose whether it is shown and on which side.",
    "Choose the background color of the toolbars, menus, Document Bar, Control Board and status bar.",
    "The rulers show the margins, indents and tab stops of the text at the caret.",
    "Choose the colors of the document window: the pages, the space between them and the rulers.",
    "Quorvane can play the sounds of a typewriter while you type.",
    "Backup files keep earlier versions of your documents each time they are saved.",
};

// True when a sound manager exists, a scheme is named and its key sounds are enabled; losing one
// of the three makes the sound page show its box unchecked.
bool KeySoundsOn() {
    TSoundManager* sounds = GetSoundManager();
    return sounds != nullptr && !sounds->Settings.SoundScheme.empty() && sounds->KeySoundsEnabled();
}

TMainForm* Main() { return GetMainForm(); }

TDoc* ActiveDocument() { return GetDocDispatcher().ActiveDoc; }

// Print preview keeps its own set of ruler flags, so the result depends on the active document.
// Call this again after a command or a change of document instead of holding on to the reference.
const TViewBars& LiveBars() {
    TDoc* doc = ActiveDocument();
    TOptionsHolder& holder = GetOptionsHolder();
    return doc && doc->PrintPreview ? holder.PreviewBars : holder.ViewBars;
}

// The colours, the layout of every window and the options' consumers
// after the document-window colours changed.
void ApplyColors() {
    if (ColorManager != nullptr) ColorManager->ApplyScheme();
    GetOptionsHolder().ApplyOptions();
}

void RequestUpdate() {
    if (TMainForm* main = Main()) {
        main->ArrangeControls();
        main->RequestUIUpdate();
        main->UpdateUI();
    }
}

}  // namespace

// The sound page is offered when the basic scheme is installed and the user has either no scheme
// or that same one. Its check box clears or replaces the scheme, which would lose a different
// choice. With a current scheme ending in "Other.qsn" the list is 0 to 7 and 9, so a position in
// it is not a page number.
std::vector<int> OfferedPersonalizeSteps(bool basicSchemeInstalled, const AnsiString& currentScheme) {
    const std::size_t slash = currentScheme.find_last_of(PathDelim);
    // The folder is cut off before comparing, so a basic scheme counts wherever it lies; a name
    // without a delimiter is compared whole.
    const AnsiString name = slash == AnsiString::npos ? currentScheme : currentScheme.substr(slash + 1);
    const bool sounds = basicSchemeInstalled && (currentScheme.empty() || SameText(name, "Basic.qsn"));
    std::vector<int> steps;
    for (const TPersonalizeStep& step : PersonalizeSteps)
        if (step.Number != PersonalizeSoundStep || sounds) steps.push_back(step.Number);
    return steps;
}

// Returns the first existing file, trying folder kind 2 before kind 4, or an empty string when
// neither has it. The constructor takes the empty string as "not installed".
AnsiString BasicSoundSchemePath() {
    // Set-up installs it with the shared data; a copy in the user's data
    // folder is taken too.
    for (Integer kind : {2, 4}) {
        const AnsiString path = GetAppFolder(kind) + "Basic.qsn";
        if (FileExists(path)) return path;
    }
    return AnsiString();
}

// Builds the controls of all pages first, then copies the settings, then changes them for the
// wizard's time. The copies must come before the first write to Options, and ShowStep comes last
// because it reads the adjusted options into finished controls.
TPersonalizeForm::TPersonalizeForm(bool afterFirstStart) : afterFirstStart_(afterFirstStart) {
    SetCaption("Vadoz Irazevizizezaru");
    ReadState(580, 340);
    TSoundManager* sounds = GetSoundManager();
    steps_ = OfferedPersonalizeSteps(!BasicSoundSchemePath().empty(),
                                     sounds ? sounds->Settings.SoundScheme : AnsiString());
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    const auto change = [this](TControl& c) { ControlChange(c); };
    place(PaintBoxL, 0, 0, StripWidth, 300);
    PaintBoxL.OnPaint = [this](TPaintBox&, HDC dc, const RECT& r) { PaintLeftStrip(dc, r); };
    place(PaintBoxT, StripWidth, 0, 580 - StripWidth, StripHeight);
    PaintBoxT.OnPaint = [this](TPaintBox&, HDC dc, const RECT& r) { PaintTopStrip(dc, r); };
    // Each note is registered as a control of its own page, so the visibility pass in ShowStep
    // leaves one of these overlapping labels showing.
    for (std::size_t i = 0; i < Notes.size(); ++i) {
        place(Notes[i], 135, 55, 430, 44);
        Notes[i].SetCaption(NoteTexts[i]);
        stepControls_[i].push_back(&Notes[i]);
    }
    // The tag is the value that ControlChange stores for those groups whose option is numeric. The
    // group vectors are members because the buttons are given their addresses, which must outlive
    // this constructor.
    const auto radio = [&](TRadioButton& b, const char* caption, int step, int x, int y, int w, int tag,
                           std::vector<TRadioButton*>& group) {
        place(b, x, y, w, 20);
        b.SetCaption(caption);
        tags_[&b] = tag;
        group.push_back(&b);
        b.SetGroup(&group);
        b.OnClick = [change](TCheckBox& c) { change(c); };
        stepControls_[step].push_back(&b);
    };
    const auto check = [&](TCheckBox& b, const char* caption, int step, int x, int y, int w) {
        place(b, x, y, w, 20);
        b.SetCaption(caption);
        b.OnClick = [change](TCheckBox& c) { change(c); };
        stepControls_[step].push_back(&b);
    };
    radio(ToolBandBtn, "Tool ban&ds", 0, 150, 110, 200, 0, styleGroup_);
    radio(ClassicBtn, "&Classic toolbars", 0, 150, 135, 200, 1, styleGroup_);
    // These three must be added in the order of their tags 0, 1 and 2: FillControls uses the
    // stored button size directly as an index into sizeGroup_.
    radio(SmallBtn, "&Small", 1, 150, 110, 150, 0, sizeGroup_);
    radio(NormalBtn, "Nor&mal", 1, 150, 135, 150, 1, sizeGroup_);
    radio(LargeBtn, "&Large", 1, 150, 160, 150, 2, sizeGroup_);
    radio(CompactBtn, "&Compact", 1, 340, 110, 150, 1, spacingGroup_);
    radio(NoncompactBtn, "&Uncondensed", 1, 340, 135, 150, 0, spacingGroup_);
    check(DocBarBtn, "&Show Document Bar", 2, 150, 110, 300);
    // The tags are the stored DocBarAlign values and do not follow the order on screen, so
    // FillControls finds the button by its tag and not by its index.
    radio(DocBarBtnT, "&Top", 2, 170, 135, 150, 1, docBarGroup_);
    radio(DocBarBtnL, "&Left", 2, 170, 157, 150, 3, docBarGroup_);
    radio(DocBarBTnR, "&Right", 2, 170, 179, 150, 4, docBarGroup_);
    radio(DocBarBtnB, "B&ottom", 2, 170, 201, 150, 2, docBarGroup_);
    radio(DocBarBtnE, "&Embedded in toolbars", 2, 170, 223, 200, 0, docBarGroup_);
    check(DocBarHideBtn, "&Hide Document Bar for single open document", 2, 170, 250, 380);
    check(AutohideBtn, "Enable toolbar auto&hide", 3, 150, 110, 300);
    check(CBoardBtn, "&Show Control Board", 4, 150, 110, 300);
    radio(CBoardBtnL, "&Left", 4, 170, 135, 150, 3, boardGroup_);
    radio(CBoardBtnR, "&Right", 4, 170, 157, 150, 4, boardGroup_);
    // Two rows of seven squares, a tenth of the panel wide, a seventh of
    // that apart, each row centred, the first 70 pixels from the top.
    const int panelLeft = StripWidth, panelWidth = 580 - StripWidth;
    // In numbers: the panel is 460 wide, so a square is 460 * 7 / 70 = 46 and the gap 46 / 7 = 6.
    // A row takes 7 * 46 + 6 * 6 = 358 and starts at 120 + (460 - 358) / 2 = 171. The rows lie at
    // y = 115 and y = 167.
    const int side = panelWidth * 7 / 70, gap = side / 7;
    const int rowWidth = 7 * side + 6 * gap;
    for (int i = 0; i < 14; ++i) {
        TPaintBox& swatch = Swatches[static_cast<std::size_t>(i)];
        const int column = i % 7, row = i / 7;
        place(swatch, panelLeft + (panelWidth - rowWidth) / 2 + column * (side + gap), 70 + StripHeight + row * (side + gap),
              side, side);
        swatch.OnPaint = [this, i](TPaintBox&, HDC dc, const RECT& r) { PaintSwatch(i, dc, r); };
        swatch.OnClick = [change](TPaintBox& s) { change(s); };
        stepControls_[5].push_back(&swatch);
    }
    check(RulerBtn, "&Show the rulers", 6, 150, 110, 300);
    // The grey state is needed for the case that just one of the two rulers is shown.
    RulerBtn.AllowGrayed = true;
    place(ColSchemeBox, 150, 105, 260, 180);
    // Built-in schemes fill the first rows and the user's follow. ListedColorSchemeRow and
    // ListedColorScheme translate between rows and schemes, so this order must not be changed here
    // alone.
    for (const TBuiltInColorScheme& scheme : BuiltInColorSchemes) ColSchemeBox.AddItem(scheme.Name);
    for (const auto& scheme : GetOptionsHolder().UserSchemes) ColSchemeBox.AddItem(scheme.first);
    ColSchemeBox.OnClick = [change](TListBox& l) { change(l); };
    stepControls_[7].push_back(&ColSchemeBox);
    check(SoundBtn, "&Play typewriter sounds when I type text in Quorvane", 8, 150, 110, 400);
    check(BackupBtn1, "&Enable automatic creation of Backup Files", 9, 150, 110, 400);
    place(BackupBtn2, 170, 140, 100, 25);
    BackupBtn2.SetCaption("&Customize...");
    BackupBtn2.OnClick = [change](TButton& b) { change(b); };
    stepControls_[9].push_back(&BackupBtn2);

    place(InfoBtn, 135, 305, 100, 25);
    InfoBtn.SetCaption("More &Info...");
    InfoBtn.OnClick = [change](TButton& b) { change(b); };
    place(BackBtn, 300, 305, 85, 25);
    BackBtn.SetCaption("< &Back");
    BackBtn.OnClick = [change](TButton& b) { change(b); };
    place(NextBtn, 390, 305, 85, 25);
    NextBtn.Default = true;
    NextBtn.OnClick = [change](TButton& b) { change(b); };
    place(CancelBtn, 485, 305, 85, 25);
    CancelBtn.SetCaption("Cancel");
    CancelBtn.Cancel = true;
    CancelBtn.OnClick = [change](TButton& b) { change(b); };

    LOGFONT lf;
    // A negative height asks for the character height without the internal leading. For 16 points
    // at 96 pixels per inch this is -(16 * 96 / 72), rounded to -21.
    lf.lfHeight = -MulDiv(16, ScreenPixelsPerInch(), 72);
    lf.lfWeight = 700;
    lf.lfCharSet = 0;
    lf.lfFaceName = "Arial";
    font_ = CreateFontIndirect(lf);
    try {
        LoadPngResource("PERSONALIZE", picture_);
        // Laid on the strip's grey once: the strip copies it as it is.
        for (int y = 0; y < picture_.Height(); ++y) {
            Byte* p = static_cast<Byte*>(picture_.ScanLine(y));
            for (int x = 0; x < picture_.Width(); ++x, p += 4) {
                const int alpha = p[3];
                // Blends each channel over grey 240, the same grey PaintLeftStrip fills with; both
                // must change together. A channel of 100 with alpha 128 gives (100 * 128 + 240 *
                // 127) / 255 = 169.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<Byte>((p[c] * alpha + 240 * (255 - alpha)) / 255);
                p[3] = 255;
            }
        }
    } catch (const Exception&) {
        // The strip shows without its picture.
    }

    // What the wizard changes for its time, and what it puts back.
    savedOptions_ = Options;
    TToolbarManager& toolbars = GetToolbarManager();
    // Both toolbar records are kept, whichever is active, because choosing another style on the
    // first page switches the record that the later pages edit.
    savedBands_ = toolbars.Settings(0);
    savedClassic_ = toolbars.Settings(1);
    if (sounds) savedSounds_ = sounds->Settings;
    // The ruler flags are held by the options holder and not by Options, so the copy of Options
    // does not cover them. They are kept as plain values and put back through the ruler commands.
    savedRuler_ = LiveBars().Ruler;
    savedVerRuler_ = LiveBars().VerRuler;
    // From here on the live options differ from the copy. Finish puts AutoSave, the view mode for
    // new documents, word completion and the spelling flags back whether or not the user kept the
    // choices.
    Options.LoadSave.AutoSave = 0;
    // The pages on toolbars need visible ones to show their effect. This change is undone by
    // RestoreSettings alone, so it stays after a finished run.
    if (Options.View.Toolbars == 0) Options.View.Toolbars = 1;
    Options.Internal.NewDocViewMode = vmPrintLayout;
    Options.Edit.Flags &= ~WordCompletionFlag;
    Options.SpellFlags &= static_cast<Word>(~SpellAsYouTypeFlag);
    if (TMainForm* main = Main()) {
        if (TProgramToolbars* toolbars = ProgramToolbarsOf(main); toolbars && toolbars->FloatingToolbar())
            toolbars->FloatingToolbar()->SetVisible(false);
        // Read before maximizing, since Finish returns the main window to this state.
        savedState_ = main->WindowState();
        main->SetWindowState(TWindowState::wsMaximized);
        if (ToolbarBandOf(main)) RebuildToolbars();
    }
    RequestUpdate();

    // Much shorter than the 500 ms half of a blink, so the mark switches close to its time. It
    // also limits how exactly the typing delays are met.
    timer_.SetInterval(50);
    timer_.SetOnTimer([this](TTimer&) { Tick(GetTickCount()); });
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
    ShowStep(0);
}

TPersonalizeForm::~TPersonalizeForm() {
    // The timer stops first so that no tick can reach a form that is being taken apart.
    timer_.SetEnabled(false);
    if (font_ != 0) DeleteObject(font_);
}

// Indices 0 to 6 are the light colours and 7 to 13 the dark ones; index 9, for example, is dark
// colour 2. The same order gives the two rows of squares.
Cardinal TPersonalizeForm::SwatchColor(int index) const {
    return index < 7 ? TGUIColorPal::LightSwatches()[static_cast<std::size_t>(index)]
                     : TGUIColorPal::DarkSwatches()[static_cast<std::size_t>(index - 7)];
}

// A control without a tag yields 0, which is also a valid tag, so the result does not tell whether
// the control was registered.
int TPersonalizeForm::TagOf(const TControl& control) const {
    const auto found = tags_.find(&control);
    return found == tags_.end() ? 0 : found->second;
}

// The square is filled with the colour as the bars paint it, but the comparison uses the stored
// colour. Comparing the painted colour instead could miss the current swatch.
void TPersonalizeForm::PaintSwatch(int index, HDC dc, const RECT& client) {
    const Cardinal color = SwatchColor(index);
    FillRectColor(dc, client, BandBackgroundOf(color));
    const bool current = GetToolbarManager().ActiveSettings().BackgroundColor == color;
    HBRUSH frame = CreateSolidBrush(current ? StripTextColor : RGB(105, 105, 105));
    FrameRect(dc, client, frame);
    if (current) {
        // A second frame one pixel further in makes the current swatch's border two pixels thick.
        RECT inner = client;
        InflateRect(inner, -1, -1);
        FrameRect(dc, inner, frame);
    }
    DeleteObject(frame);
}

void TPersonalizeForm::PaintLeftStrip(HDC dc, const RECT& client) {
    FillRectColor(dc, client, RGB(240, 240, 240));
    FillRectColor(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, StripTextColor);
    // The last pixel column belongs to the dividing line and is left out, so that the picture and
    // texts are centred in the grey part.
    const int width = client.right - client.left - 1;
    int y = ScaleByDpi(20);
    if (picture_.Width() > 0) {
        TCanvas(dc).Draw((width - picture_.Width()) / 2, y, picture_);
        y += picture_.Height() + ScaleByDpi(10);
    }
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, StripTextColor);
    // Each call draws one line and moves y below it, so the order of the calls is the order on
    // screen, and the progress bar starts where the last text ended.
    const auto centred = [&](const AnsiString& text) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
        ExtTextOut(dc, (width - size.cx) / 2, y, 0, nullptr, text.data(), static_cast<int>(text.size()), nullptr);
        y += size.cy + ScaleByDpi(4);
    };
    centred("Step");
    centred(Format("%d of %d", position_ + 1, static_cast<int>(steps_.size())));
    // The font has to leave the device context again: the form deletes it in its destructor, and
    // GDI does not delete an object that is still selected.
    SelectObject(dc, old);
    // The progress bar.
    const int margin = ScaleByDpi(12);
    RECT bar{margin, y + ScaleByDpi(6), width - margin, y + ScaleByDpi(18)};
    RECT filled = bar;
    // The current page counts as done, so the bar is full on the last one. At position 3 of 10
    // pages a bar 200 pixels wide is filled for 200 * 4 / 10 = 80. Multiplying before dividing
    // keeps the integer result from falling to 0.
    filled.right = bar.left + (bar.right - bar.left) * (position_ + 1) / static_cast<int>(steps_.size());
    FillRectColor(dc, filled, RGB(123, 104, 238));
    HBRUSH frame = CreateSolidBrush(RGB(105, 105, 105));
    FrameRect(dc, bar, frame);
    DeleteObject(frame);
}

void TPersonalizeForm::PaintTopStrip(HDC dc, const RECT& client) {
    FillRectColor(dc, client, RGB(245, 245, 245));
    FillRectColor(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, StripTextColor);
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, StripTextColor);
    // The title goes by page number, not by position: without the sound page, position 8 is page
    // 9.
    const AnsiString title = PersonalizeSteps[static_cast<std::size_t>(StepNumber())].Title;
    SIZE size{};
    GetTextExtentPoint32(dc, title.data(), static_cast<int>(title.size()), size);
    ExtTextOut(dc, ScaleByDpi(15), (client.bottom - client.top - size.cy) / 2, 0, nullptr, title.data(),
               static_cast<int>(title.size()), nullptr);
    SelectObject(dc, old);
}

// One visible ruler is enough for the ruler page to blink.
bool TPersonalizeForm::AnyRulerShown() const {
    const TViewBars& bars = LiveBars();
    return bars.Ruler || bars.VerRuler;
}

// Reads the live options into the controls of the current page and leaves other pages alone.
// ShowStep calls it with showing_ set, so that clicks reported by these assignments are not taken
// for the user's and written back.
void TPersonalizeForm::FillControls() {
    const TToolbarSettings& toolbar = GetToolbarManager().ActiveSettings();
    const TViewOptions& view = Options.View;
    switch (StepNumber()) {
        case 0: (view.ToolbarStyle == 1 ? ClassicBtn : ToolBandBtn).Select(); break;
        // A stored size above 2 is shown as Large, which also keeps the index inside the group.
        case 1:
            (*sizeGroup_[std::min<std::size_t>(toolbar.ButtonSize, 2)]).Select();
            (toolbar.CompactSpacing ? CompactBtn : NoncompactBtn).Select();
            break;
        case 2:
            DocBarBtn.SetChecked(view.DocBar);
            for (TRadioButton* b : docBarGroup_)
                if (TagOf(*b) == view.DocBarAlign) b->Select();
            DocBarHideBtn.SetChecked((view.Flags & HideDocBarForOneDocument) != 0);
            // ShowStep has just made every control of the page visible; these calls hide the ones
            // that mean nothing without the bar. Running them before that pass would have no
            // effect.
            for (TRadioButton* b : docBarGroup_) b->SetVisible(view.DocBar);
            DocBarHideBtn.SetVisible(view.DocBar);
            break;
        case 3: AutohideBtn.SetChecked(view.Toolbars == 2); break;
        case 4:
            // An alignment other than 4 is shown as Left.
            CBoardBtn.SetChecked(view.ControlBoard);
            (view.ControlBoardAlign == 4 ? CBoardBtnR : CBoardBtnL).Select();
            CBoardBtnL.SetVisible(view.ControlBoard);
            CBoardBtnR.SetVisible(view.ControlBoard);
            break;
        case 5:
            for (TPaintBox& swatch : Swatches) swatch.Invalidate();
            break;
        case 6: {
            const TViewBars& bars = LiveBars();
            // Both rulers give a checked box, one gives a grey box and none an unchecked one.
            TCheckBoxState state = TCheckBoxState::cbUnchecked;
            if (bars.Ruler && bars.VerRuler) state = TCheckBoxState::cbChecked;
            else if (bars.Ruler || bars.VerRuler) state = TCheckBoxState::cbGrayed;
            RulerBtn.SetState(state);
            break;
        }
        case 7: {
            TColorScheme current;
            // The options hold the scheme as text without a row number, so it is parsed and looked
            // up among the listed schemes each time the page is filled.
            current.LoadFromText(Options.ColorSchemeText);
            ColSchemeBox.SetItemIndex(ListedColorSchemeRow(current, GetOptionsHolder().UserSchemes));
            break;
        }
        case 8: SoundBtn.SetChecked(KeySoundsOn()); break;
        case 9:
            BackupBtn1.SetChecked((Options.LoadSave.Flags & AutomaticBackups) != 0);
            BackupBtn2.SetEnabled(BackupBtn1.Checked());
            break;
        default: break;
    }
}

// Displays the page at a position, clamped to the offered range. It also serves as a refresh:
// ControlChange calls it with the current position after a change, so dependent controls follow
// the options.
void TPersonalizeForm::ShowStep(int position) {
    showing_ = true;
    position_ = std::clamp(position, 0, static_cast<int>(steps_.size()) - 1);
    const int step = StepNumber();
    // Runs over all ten pages, not just the offered ones, so the controls of a sound page that was
    // left out are hidden too.
    for (int i = 0; i < 10; ++i)
        for (const TControl* c : stepControls_[i]) const_cast<TControl*>(c)->SetVisible(i == step);
    FillControls();
    InfoBtn.SetVisible(PersonalizeSteps[static_cast<std::size_t>(step)].HelpTopic != 0);
    BackBtn.SetVisible(position_ > 0);
    NextBtn.SetCaption(position_ + 1 == static_cast<int>(steps_.size()) ? "&Finish" : "&Next >");
    PaintBoxL.Invalidate();
    PaintBoxT.Invalidate();
    // Restarting the blink period lets the page's bar light up at the next tick instead of
    // somewhere in the middle of a cycle.
    blinkStart_ = GetTickCount();
    showing_ = false;
}

// Switching on marks just the bar that the current page is about. Switching off ignores the page
// and clears the marks on all of them, so it works whichever page was showing.
void TPersonalizeForm::SetBlink(bool on) {
    blinkOn_ = on;
    TMainForm* main = Main();
    if (main == nullptr) return;
    const int step = StepNumber();
    const auto mark = [on](TWinControl* control, bool& flag) {
        // A control already in the wanted state is not repainted.
        if (control == nullptr || flag == on) return;
        flag = on;
        control->Invalidate();
    };
    // The band's flag is tested before mark() changes it, because it also decides whether the bars
    // inside the band are repainted along with it.
    if (TCommandBarBand* band = ToolbarBandOf(main); band && (step == 0 || step == 1 || step == 3 || !on) &&
                                                     band->PersonalizeBlink != on) {
        mark(band, band->PersonalizeBlink);
        for (int i = 0; i < ToolbarBarCount; ++i)
            if (TCommandBar* bar = band->Bar(i)) bar->Invalidate();
    }
    if ((step == 2 || !on) && main->DocBar()) mark(main->DocBar(), main->DocBar()->PersonalizeBlink);
    if ((step == 4 || !on) && main->ControlBoard()) mark(main->ControlBoard(), main->ControlBoard()->PersonalizeBlink);
    // The rulers belong to a document window, so this reaches those of the active document;
    // without one there is nothing to mark.
    if (step == 6 || !on)
        if (TDoc* doc = ActiveDocument(); doc && doc->Window)
            for (TRuler* ruler : {doc->Window->Ruler(), doc->Window->VerRuler()})
                if (ruler) mark(ruler, ruler->PersonalizeBlink);
}

// Called by the timer with the current tick count. A page blinks only while its bar is shown, and
// pages without a bar of their own leave blinking false, which also puts out a mark still lit.
void TPersonalizeForm::Tick(Cardinal now) {
    const int step = StepNumber();
    bool blinking = false;
    switch (step) {
        case 0:
        case 1:
        case 3: blinking = Options.View.Toolbars == 1; break;
        case 2: blinking = Options.View.DocBar; break;
        case 4: blinking = Options.View.ControlBoard; break;
        case 6: blinking = AnyRulerShown(); break;
        default: break;
    }
    // The mark is on in even half periods: 300 ms after the start gives 0, on; 700 gives 1, off;
    // 1200 gives 2, on again. The unsigned subtraction stays right when the tick count wraps
    // around to 0.
    const bool on = blinking && ((now - blinkStart_) / (BlinkPeriod / 2)) % 2 == 0;
    if (on != blinkOn_) SetBlink(on);
    if (step == PersonalizeSoundStep && now >= nextKeyAt_) TypeNextCharacter();
}

// Sends one character of the demo text to the active document and sets the time for the next. The
// generator has a fixed seed, so the rhythm is the same in each run of the program.
void TPersonalizeForm::TypeNextCharacter() {
    static std::minstd_rand random(12345);
    // The delay is 100 to 799 ms. It is set before the early returns, so a missing document window
    // is tried again after a pause and not at each tick.
    nextKeyAt_ = GetTickCount() + 100 + static_cast<Cardinal>(random() % 700);
    TDoc* doc = ActiveDocument();
    if (doc == nullptr || doc->Window == nullptr || !doc->Window->HandleAllocated()) return;
    // When another document has become active, the text typed into the former one is taken back
    // first. The undo index noted here is the floor to which later undoing goes, so the document's
    // earlier changes stay.
    if (typedDoc_ != doc) {
        EndDemo();
        typedDoc_ = doc;
        typedUndoIndex_ = doc->UndoIndex;
        typedCount_ = 0;
    }
    if (typedCount_ == sizeof(DemoText) - 1) {
        // After the whole text the typing is taken back and starts again.
        while (doc->UndoIndex > typedUndoIndex_ && doc->CanUndo()) doc->Undo(true);
        typedCount_ = 0;
        return;
    }
    // SendMessage returns after the window has handled the character. The count moves on before
    // the call, so the next one takes the following character.
    SendMessage(doc->Window->Handle(), WM_IME_CHAR, static_cast<WPARAM>(DemoText[typedCount_++]), 0);
}

// Ends blinking and typing together and leaves the document as it was before the demo. It does no
// harm when nothing was typed, so it is called on each page change and at the end.
void TPersonalizeForm::EndDemo() {
    SetBlink(false);
    if (TMainForm* main = Main()) {
        for (TWinControl* c : {static_cast<TWinControl*>(ToolbarBandOf(main)), static_cast<TWinControl*>(main->DocBar()),
                               static_cast<TWinControl*>(main->ControlBoard())})
            if (c) c->Invalidate();
    }
    // The user may have closed the document meanwhile. The pointer is therefore looked up in the
    // list of open documents before it is used.
    if (typedDoc_ != nullptr && std::find(GetDocDispatcher().Docs.begin(), GetDocDispatcher().Docs.end(), typedDoc_) !=
                                    GetDocDispatcher().Docs.end()) {
        while (typedDoc_->UndoIndex > typedUndoIndex_ && typedDoc_->CanUndo()) typedDoc_->Undo(true);
        typedDoc_->InvalidateWindow();
    }
    // Forgetting the document makes the next typed character note a fresh undo index.
    typedDoc_ = nullptr;
    typedCount_ = 0;
}

// Fills up to ten open documents: with 3 open it adds 7. With atLeastOne set it opens one even
// when there are already 12, so that the wizard has a document of its own.
void TPersonalizeForm::OpenDemoDocuments(bool atLeastOne) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    bool openedOne = false;
    while (dispatcher.Docs.Count() < DemoDocuments || (atLeastOne && !openedOne)) {
        const Integer before = dispatcher.Docs.Count();
        // Stops when a new document is refused or the count did not grow; otherwise the loop would
        // never end.
        if (!dispatcher.NewDocument() || dispatcher.Docs.Count() == before) return;
        // Finish closes the documents in this list and no others, so the user's own stay open.
        opened_.push_back(dispatcher.Docs.Last());
        openedOne = true;
    }
}

// EndDemo comes first, while the old page is still current, so its blinking and typing are cleared
// away. The documents are opened before ShowStep so that the page finds them in place.
void TPersonalizeForm::Go(int position) {
    EndDemo();
    const int step = steps_[static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(steps_.size()) - 1))];
    if (step == 2) OpenDemoDocuments(false);
    // The demo text needs a document to go into, so one is asked for if the wizard has opened none
    // so far, however many the user has open.
    if (step == PersonalizeSoundStep) OpenDemoDocuments(opened_.empty());
    ShowStep(position);
    // A new document's window took the activation: the wizard keeps the
    // keyboard.
    if (HandleAllocated()) NextBtn.SetFocus();
}

bool TPersonalizeForm::ConfirmCancel() {
    AnsiString question = "Are you sure that you want to cancel the personalization of Quorvane?";
    if (afterFirstStart_) question += " In this case, the default settings of Quorvane will be used.";
    return ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) == PersonalizeAnswerYes;
}

// Handles closing by other means than the buttons, treating it as a cancel with result 2. The
// buttons set ended_ beforehand, so the question is not asked twice, and it is skipped when the
// program is terminating.
bool TPersonalizeForm::CloseQuery() {
    if (ended_ || (Main() && Main()->Terminating)) return true;
    if (!ConfirmCancel()) return false;
    ended_ = true;
    ModalResult = 2;
    return true;
}

// Enough for options that place or hide bars; changes to a toolbar record go through
// ToolbarRecordChanged, which rebuilds the toolbars.
void TPersonalizeForm::SettingsChanged() { RequestUpdate(); }

void TPersonalizeForm::ToolbarRecordChanged() {
    GetToolbarManager().ActiveSettings().Customized = true;
    RebuildToolbars();
}

// Finds the sender by address and applies its change at once. Branches that return either had
// nothing to apply or have already moved to another page, opened help or set the result; the
// others reach ShowStep at the end and refresh the page.
void TPersonalizeForm::ControlChange(TControl& sender) {
    if (showing_) return;
    TCommandManager& commands = GetCommandManager();
    TToolbarSettings& toolbar = GetToolbarManager().ActiveSettings();
    TViewOptions& view = Options.View;
    if (&sender == &ToolBandBtn || &sender == &ClassicBtn) {
        // Acts for the button that became checked, so a button losing its check in the group
        // cannot write its own value. The other radio branches do the same.
        if (!static_cast<TCheckBox&>(sender).Checked()) return;
        Options.View.ToolbarStyle = &sender == &ClassicBtn ? 1 : 0;
        RebuildToolbars();
    } else if (&sender == &SmallBtn || &sender == &NormalBtn || &sender == &LargeBtn) {
        if (!static_cast<TCheckBox&>(sender).Checked()) return;
        toolbar.ButtonSize = static_cast<Byte>(TagOf(sender));
        ToolbarRecordChanged();
    } else if (&sender == &CompactBtn || &sender == &NoncompactBtn) {
        if (!static_cast<TCheckBox&>(sender).Checked()) return;
        toolbar.CompactSpacing = TagOf(sender) != 0;
        ToolbarRecordChanged();
    } else if (std::find_if(Swatches.begin(), Swatches.end(), [&](const TPaintBox& s) { return &s == &sender; }) !=
               Swatches.end()) {
        // The index comes from the distance to the first element, which works because the swatches
        // lie side by side in one std::array.
        const int index = static_cast<int>(static_cast<const TPaintBox*>(&sender) - Swatches.data());
        toolbar.BackgroundColor = SwatchColor(index);
        ToolbarRecordChanged();
    } else if (&sender == &DocBarBtn) {
        view.DocBar = DocBarBtn.Checked();
        SettingsChanged();
    } else if (std::find(docBarGroup_.begin(), docBarGroup_.end(), &sender) != docBarGroup_.end()) {
        if (!static_cast<TCheckBox&>(sender).Checked()) return;
        view.DocBarAlign = static_cast<Byte>(TagOf(sender));
        SettingsChanged();
    } else if (&sender == &DocBarHideBtn) {
        if (DocBarHideBtn.Checked()) view.Flags |= HideDocBarForOneDocument;
        else view.Flags &= static_cast<Word>(~HideDocBarForOneDocument);
        SettingsChanged();
    } else if (&sender == &AutohideBtn) {
        // Gives 2 for autohide and 1 for toolbars that stay shown; this page cannot switch them
        // off with 0.
        view.Toolbars = AutohideBtn.Checked() ? 2 : 1;
        SettingsChanged();
    } else if (&sender == &CBoardBtn) {
        view.ControlBoard = CBoardBtn.Checked();
        SettingsChanged();
    } else if (&sender == &CBoardBtnL || &sender == &CBoardBtnR) {
        if (!static_cast<TCheckBox&>(sender).Checked()) return;
        view.ControlBoardAlign = static_cast<Byte>(TagOf(sender));
        SettingsChanged();
    } else if (&sender == &RulerBtn) {
        // The box only ever shows both rulers or none.
        const bool wanted = RulerBtn.State() != TCheckBoxState::cbUnchecked;
        const TViewBars& bars = LiveBars();
        // Each command toggles its ruler, so it runs only where the state differs from the wish.
        // With the horizontal ruler on, the vertical off and both wanted, just the vertical
        // command runs. The second test reads the state again because the first command may have
        // changed it.
        if (bars.Ruler != wanted) commands.Execute(cmHorizontalRuler);
        if (LiveBars().VerRuler != wanted) commands.Execute(cmVerticalRuler);
    } else if (&sender == &ColSchemeBox) {
        const int row = ColSchemeBox.ItemIndex();
        if (row < 0) return;
        Options.ColorSchemeText = ListedColorScheme(row, GetOptionsHolder().UserSchemes).SaveToText();
        ApplyColors();
    } else if (&sender == &SoundBtn) {
        if (TSoundManager* sounds = GetSoundManager()) {
            // Decides by the sound state itself and not by the box. Switching on also clears the
            // list of disabled events, which could otherwise keep the key sounds silent.
            // LoadScheme has to follow, since it works from the settings just written.
            if (KeySoundsOn()) {
                sounds->Settings.SoundScheme.clear();
            } else {
                sounds->Settings.SoundScheme = BasicSoundSchemePath();
                sounds->Settings.DisabledEvents.clear();
            }
            sounds->LoadScheme();
        }
    } else if (&sender == &BackupBtn1) {
        if (BackupBtn1.Checked()) Options.LoadSave.Flags |= AutomaticBackups;
        else Options.LoadSave.Flags &= static_cast<Word>(~AutomaticBackups);
    } else if (&sender == &BackupBtn2) {
        // The flag for automatic backups may be changed by this command too, so the refresh below
        // reads it again.
        commands.Execute(cmBackupOptions);
    } else if (&sender == &InfoBtn) {
        GetHelpManager().ShowTopic(static_cast<Cardinal>(PersonalizeSteps[static_cast<std::size_t>(StepNumber())].HelpTopic));
        return;
    } else if (&sender == &BackBtn) {
        Go(position_ - 1);
        return;
    } else if (&sender == &NextBtn) {
        // On the last page this button finishes. ended_ is set before the form closes so that
        // CloseQuery lets it go without a question, and result 1 tells RunQuickPersonalization to
        // keep the choices.
        if (position_ + 1 == static_cast<int>(steps_.size())) {
            EndDemo();
            ended_ = true;
            ModalResult = 1;
            return;
        }
        Go(position_ + 1);
        return;
    } else if (&sender == &CancelBtn) {
        if (!ConfirmCancel()) return;
        ended_ = true;
        ModalResult = 2;
        return;
    }
    // Shows the page again from the options, so that, for example, unchecking the Document Bar
    // hides its position buttons.
    ShowStep(position_);
}

// Takes back everything the user chose. The rulers go first through their commands, so whatever
// these write into Options is overwritten by the copy. The toolbar records follow and are stored
// into the restored options, and the colours and toolbars are rebuilt last, from settings that are
// complete.
void TPersonalizeForm::RestoreSettings() {
    TCommandManager& commands = GetCommandManager();
    if (LiveBars().Ruler != savedRuler_) commands.Execute(cmHorizontalRuler);
    if (LiveBars().VerRuler != savedVerRuler_) commands.Execute(cmVerticalRuler);
    Options = savedOptions_;
    TToolbarManager& toolbars = GetToolbarManager();
    toolbars.Settings(0) = savedBands_;
    toolbars.Settings(1) = savedClassic_;
    toolbars.StoreToOptions();
    if (TSoundManager* sounds = GetSoundManager()) {
        sounds->Settings = savedSounds_;
        sounds->LoadScheme();
    }
    ApplyColors();
    RebuildToolbars();
}

// To be called once the form has closed and before it is destroyed. It stops the timer first so
// that no more text is typed while documents close. When the program is terminating, the demo is
// not taken back and no choice is undone, but the wizard's documents are still closed.
void TPersonalizeForm::Finish(bool finished, bool terminating) {
    timer_.SetEnabled(false);
    if (!terminating) {
        EndDemo();
        if (!finished) RestoreSettings();
    }
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // A demo document may have been closed by the user already, so each one is looked up before it
    // is closed.
    for (TDoc* opened : opened_)
        if (std::find(dispatcher.Docs.begin(), dispatcher.Docs.end(), opened) != dispatcher.Docs.end())
            dispatcher.CloseDocument(opened, true);
    opened_.clear();
    // What the wizard switched off for its time comes back, kept or not.
    Options.Internal.NewDocIndex = savedOptions_.Internal.NewDocIndex;
    Options.Internal.NewDocViewMode = savedOptions_.Internal.NewDocViewMode;
    Options.LoadSave.AutoSave = savedOptions_.LoadSave.AutoSave;
    // Adds just the word completion bit, and only if it was set before, so other editing flags
    // keep their present values. The spelling flags, in contrast, are put back as a whole.
    Options.Edit.Flags |= savedOptions_.Edit.Flags & WordCompletionFlag;
    Options.SpellFlags = savedOptions_.SpellFlags;
    // The timer for safe copies is updated here because AutoSave has its former value again by
    // now.
    if (TMainForm* main = Main(); main && !terminating) {
        main->SetWindowState(savedState_);
        main->UpdateSafeCopyTimer();
        main->RequestUIUpdate();
    }
}

// Returns true when the user finished the wizard and false on cancel. Full screen, print preview
// and draft view are left before the form is built, so its constructor sees the normal view and
// its rulers.
bool RunQuickPersonalization(bool afterFirstStart) {
    TCommandManager& commands = GetCommandManager();
    if (IsFullScreen()) commands.Execute(cmFullScreen);
    TDoc* doc = ActiveDocument();
    if (doc && doc->PrintPreview) commands.Execute(cmPrintPreview);
    // Read after leaving the preview. Without a document the mode counts as print layout, so no
    // view is switched now or later.
    const Byte draftView = doc ? doc->ViewMode : Byte(vmPrintLayout);
    if (draftView != vmPrintLayout) commands.Execute(cmPrintLayoutView);
    auto form = std::make_unique<TPersonalizeForm>(afterFirstStart);
    const bool finished = form->ShowModal() == 1;
    TMainForm* main = GetMainForm();
    const bool terminating = main && main->Terminating;
    // Finish needs the form's copies of the settings and its list of documents, so it has to run
    // before the form is released.
    form->Finish(finished, terminating);
    form.reset();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The document may have been closed while the wizard was open, so the pointer is just compared
    // with the open ones until it is found.
    if (!terminating && draftView != vmPrintLayout &&
        std::find(dispatcher.Docs.begin(), dispatcher.Docs.end(), doc) != dispatcher.Docs.end()) {
        // The view commands act on the active document, which may be another one by now. A former
        // mode other than plain draft is restored as wrapped draft.
        dispatcher.ActiveDoc = doc;
        commands.Execute(draftView == vmDraft ? cmDraftView : cmDraftWrappedView);
    }
    if (afterFirstStart && !terminating) {
        const AnsiString rest =
            "To open the \"Vadoz Irazevizizezaru\" dialog again, please choose the \"Tools | Vadoz "
            "Irazevizizezaru...\" command of the main menu at the top of the Quorvane window.\r\rFor more "
            "personalization options, please use the \"View\" and \"Tools\" commands of the main menu. You can "
            "also right-click various GUI elements for additional settings.";
        // After a first start the hint is shown on cancel as well; finishing puts one more
        // sentence in front of it.
        ShowInfoMessage(finished ? "Quorvane Word Processor is ready to be used.\r\r" + rest : rest);
    }
    return finished;
}
