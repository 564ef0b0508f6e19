// The "Sounds" dialog.

#include "shell/settings/SoundSettingsForm.h"

#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/tables/IdTables.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/res/Resources.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"

namespace {

constexpr Integer SoundsHelpContext = 23000;
// Design height of a list row; it goes through ScaleByDpi before the list box uses it.
constexpr int EventRowHeight = 20;
// The glyphs of the shared strip that mark an event's sound: a file of
// its own, the scheme's sound, none (each enabled, then disabled).
constexpr int CustomGlyph = 8;
constexpr int SchemeGlyph = 6;
// An event without any sound has a glyph only while it is disabled. Enabled, it is drawn with no
// glyph at all.
constexpr int DisabledGlyph = 5;
constexpr int GlyphMargin = 3;
constexpr int GlyphWidth = 16;

// A path without a delimiter comes back whole; one that ends in a delimiter gives an empty string.
AnsiString FileNameOnly(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Builds the controls and their handlers first, then fills them from the manager's settings. The
// form keeps a reference to the manager and writes to its live settings, so the manager must
// outlive the form.
TSoundSettingsForm::TSoundSettingsForm(TSoundManager& manager)
    : TStdDlgForm(442, 322), manager_(manager) {
    SetCaption("Sounds");
    SetHelpTopic(SoundsHelpContext);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) {
        PlaceDesigned(c, parent, x, y, w, h);
    };
    place(SchemeLbl, *this, 10, 8, 200, 15);
    SchemeLbl.SetCaption("Sound sche&me:");
    place(SchemeEdt, *this, 10, 25, 250, 21);
    SchemeEdt.ReadOnly = true;
    SchemeLbl.FocusControl = &SchemeEdt;
    place(BrowseBtn, *this, 268, 24, 80, 23);
    BrowseBtn.SetCaption("&Browse...");
    BrowseBtn.OnClick = [this](TButton&) {
        TFileDialog dialog(TFileDialogKind::fdOpen);
        dialog.Title = "Choose Sound Scheme";
        dialog.Filter = "Sound Schemes (*.qsn)|*.qsn|All Files (*.*)|*.*";
        dialog.DefaultExt = "qsn";
        dialog.InitialDir = GetAppFolder(4);
        dialog.Options = TFileDialog::ofFileMustExist;
        if (dialog.Execute()) ChooseScheme(dialog.FileName);
    };
    place(RmvBtn, *this, 352, 24, 80, 23);
    RmvBtn.SetCaption("&Remove");
    // An empty file name stands for no scheme, so Remove takes the same path as choosing a file.
    RmvBtn.OnClick = [this](TButton&) { ChooseScheme(AnsiString()); };

    place(EventsGrp, *this, 10, 56, 422, 222);
    EventsGrp.SetCaption("Events");
    place(EventLstBx, EventsGrp, 10, 18, 230, 194);
    EventLstBx.ItemHeight = ScaleByDpi(EventRowHeight);
    TResourceData names;
    // Without the resource the list stays empty, SelectedEvent returns 0 and ShowEvent turns the
    // event controls off.
    if (FindProgramResource("EVENTNAMES", "EVENTNAMES", names)) {
        TStringList list;
        LoadIdTable(names, list);
        // The id travels with the row as its object. Drawing and the handlers go from row to id
        // through it, so the row order carries no meaning.
        for (int i = 0; i < list.Count(); ++i) EventLstBx.AddItem(list[i], IntFromObject(list.GetObject(i)));
    }
    EventLstBx.OnDrawItem = [this](TListBox&, HDC dc, int index, const RECT& rect, bool selected) {
        DrawEvent(dc, index, rect, selected);
    };
    EventLstBx.OnClick = [this](TListBox&) { ShowEvent(); };
    EventLstBx.OnDblClick = [this](TListBox&) { PlaySelected(); };
    place(CustSndLbl, EventsGrp, 250, 18, 160, 15);
    CustSndLbl.SetCaption("Custom sound:");
    place(CustSndEdt, EventsGrp, 250, 35, 162, 21);
    CustSndEdt.ReadOnly = true;
    place(CustSndBrowseBtn, EventsGrp, 250, 62, 78, 23);
    CustSndBrowseBtn.SetCaption("Br&owse...");
    CustSndBrowseBtn.OnClick = [this](TButton&) {
        TFileDialog dialog(TFileDialogKind::fdOpen);
        dialog.Title = "Choose Sound File";
        dialog.Filter = "Sound Files (*.wav)|*.wav|All Files (*.*)|*.*";
        dialog.DefaultExt = "wav";
        dialog.Options = TFileDialog::ofFileMustExist;
        if (dialog.Execute()) ChooseCustomSound(dialog.FileName);
    };
    place(CustSndClearBtn, EventsGrp, 334, 62, 78, 23);
    CustSndClearBtn.SetCaption("C&lear");
    CustSndClearBtn.OnClick = [this](TButton&) { ChooseCustomSound(AnsiString()); };
    place(PlayBtn, EventsGrp, 250, 96, 78, 23);
    PlayBtn.SetCaption("&Play");
    PlayBtn.OnClick = [this](TButton&) { PlaySelected(); };
    place(EnableChkBx, EventsGrp, 250, 130, 162, 18);
    EnableChkBx.SetCaption("&Enabled");
    // ShowEvent sets this box from the settings while showing_ is true. The test keeps such a
    // change from being written back as a user's choice and from running ShowEvent again through
    // Changed.
    EnableChkBx.OnClick = [this](TCheckBox& box) {
        if (!showing_) SetSelectedEnabled(box.Checked());
    };
    place(EnableAllBtn, EventsGrp, 250, 158, 162, 23);
    EnableAllBtn.SetCaption("Enable &All");
    EnableAllBtn.OnClick = [this](TButton&) { SetAllEnabled(true); };
    place(DisableAllBtn, EventsGrp, 250, 187, 162, 23);
    DisableAllBtn.SetCaption("Di&sable All");
    DisableAllBtn.OnClick = [this](TButton&) { SetAllEnabled(false); };

    // The scheme is loaded before the first event is shown, because ShowEvent asks for the event's
    // scheme wave to decide whether Play is enabled.
    ShowScheme();
    if (EventLstBx.Count() > 0) EventLstBx.SetItemIndex(0);
    // Called directly so that the controls are also right when the list is empty and no row could
    // be selected.
    ShowEvent();
    // Centres the form on the primary screen: a width of 442 on a screen 1920 wide gives a left
    // edge of (1920 - 442) / 2 = 739.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

Integer TSoundSettingsForm::SelectedEvent() const {
    const int index = EventLstBx.ItemIndex();
    return index >= 0 ? static_cast<Integer>(EventLstBx.Object(index)) : 0;
}

void TSoundSettingsForm::ShowScheme() {
    // A scheme that cannot be read is reported by the reload, which may
    // drop it from the settings.
    manager_.LoadScheme();
    // Read after the reload, so that a scheme dropped by it shows as "(None)" and turns Remove
    // off.
    const AnsiString& scheme = manager_.Settings.SoundScheme;
    SchemeEdt.SetText(scheme.empty() ? AnsiString("(None)") : FileNameOnly(scheme));
    RmvBtn.SetEnabled(!scheme.empty());
}

// Brings the controls on the right in line with the selected event. Id 0 empties the edit and
// disables them all.
void TSoundSettingsForm::ShowEvent() {
    showing_ = true;
    const Integer id = SelectedEvent();
    const AnsiString custom = id != 0 ? manager_.Settings.GetOverride(id) : AnsiString();
    CustSndEdt.SetText(custom);
    CustSndEdt.SetEnabled(!custom.empty());
    CustSndClearBtn.SetEnabled(!custom.empty());
    CustSndBrowseBtn.SetEnabled(id != 0);
    // Play needs a sound from either source: the event's own file or a wave in the loaded scheme.
    PlayBtn.SetEnabled(id != 0 && (!custom.empty() || manager_.SchemeWave(id) != nullptr));
    EnableChkBx.SetEnabled(id != 0);
    EnableChkBx.SetChecked(id != 0 && !manager_.Settings.IsDisabled(id));
    showing_ = false;
}

// Run after each change to the settings: the glyphs in the list and the state of the buttons are
// both derived from them.
void TSoundSettingsForm::Changed() {
    EventLstBx.Invalidate();
    ShowEvent();
}

void TSoundSettingsForm::ChooseScheme(const AnsiString& fileName) {
    manager_.Settings.SoundScheme = fileName;
    // ShowScheme reloads the scheme, so it must run before Changed, which asks for the scheme's
    // waves.
    ShowScheme();
    Changed();
}

void TSoundSettingsForm::ChooseCustomSound(const AnsiString& fileName) {
    const Integer id = SelectedEvent();
    if (id == 0) return;
    // Clear arrives here with an empty name; an override that reads back empty counts as none
    // throughout the form.
    manager_.Settings.SetOverride(id, fileName);
    Changed();
}

// A double click gets here even while the Play button is disabled, so the conditions for playing
// are tested again.
void TSoundSettingsForm::PlaySelected() {
    const Integer id = SelectedEvent();
    if (id == 0) return;
    const AnsiString custom = manager_.Settings.GetOverride(id);
    // The event's own file comes first. The scheme's wave is fetched only without one, so Play
    // receives either a file name or a wave.
    TWaveBytes wave = custom.empty() ? manager_.SchemeWave(id) : nullptr;
    if (custom.empty() && !wave) return;
    if (!manager_.Play(custom, std::move(wave), id)) ShowMessageDlg("Unable to play sound.", mtWarning, mbOK);
}

void TSoundSettingsForm::SetSelectedEnabled(bool enabled) {
    const Integer id = SelectedEvent();
    if (id == 0) return;
    manager_.Settings.SetDisabled(id, !enabled);
    Changed();
}

void TSoundSettingsForm::SetAllEnabled(bool enabled) {
    // Starting from an empty list avoids duplicates when disabling: with 3 already disabled and
    // rows 1, 2 and 3, the result is 1, 2, 3. It also drops ids that have no row.
    manager_.Settings.DisabledEvents.clear();
    if (!enabled)
        for (int i = 0; i < EventLstBx.Count(); ++i)
            manager_.Settings.DisabledEvents.push_back(static_cast<Integer>(EventLstBx.Object(i)));
    Changed();
}

// Draws one row: the glyph for the event's sound, then its name. An own file outranks the scheme's
// wave, and being disabled moves to the next glyph, so a disabled event with its own file gets 8 +
// 1 = 9. The value -1 means no glyph.
void TSoundSettingsForm::DrawEvent(HDC dc, int index, const RECT& rect, bool selected) {
    const Integer id = static_cast<Integer>(EventLstBx.Object(index));
    const bool disabled = manager_.Settings.IsDisabled(id);
    int glyph = -1;
    if (!manager_.Settings.GetOverride(id).empty())
        glyph = CustomGlyph + (disabled ? 1 : 0);
    else if (manager_.SchemeWave(id))
        glyph = SchemeGlyph + (disabled ? 1 : 0);
    else if (disabled)
        glyph = DisabledGlyph;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const int margin = ScaleByDpi(GlyphMargin);
    if (glyph >= 0) {
        TBitmap bitmap;
        // The glyph is drawn on the row's own background colour because BitBlt then copies the
        // whole rectangle opaquely.
        DrawStripGlyph(glyph, bitmap, back);
        if (bitmap.Width() > 0)
            BitBlt(dc, rect.left + margin, rect.top + (rect.bottom - rect.top - bitmap.Height()) / 2, bitmap.Width(),
                   bitmap.Height(), bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const AnsiString& text = EventLstBx.Item(index);
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
    RECT clip = rect;
    // The text begins after the glyph's space even when there is no glyph, so the names line up: 2
    // * 3 + 16 = 22 pixels from the left at unscaled size. Clipping keeps a long name inside the
    // row.
    ExtTextOut(dc, rect.left + 2 * margin + ScaleByDpi(GlyphWidth), rect.top + (rect.bottom - rect.top - size.cy) / 2,
               ETO_CLIPPED, &clip, text.data(), static_cast<int>(text.size()), nullptr);
}

void RunSoundSettings() {
    TSoundManager* manager = GetSoundManager();
    if (!manager) return;
    // Copied before the form exists, because its constructor already reloads the scheme and may
    // change the settings. After OK nothing is left to do, as the manager holds the changes.
    const TSoundSettings opened = manager->Settings;
    TSoundSettingsForm form(*manager);
    // Anything but OK puts back the settings the dialog opened with.
    if (form.ShowModal() != 1) {
        manager->Settings = opened;
        // The waves in memory may still belong to a scheme tried in the dialog, so restoring the
        // settings alone is not enough.
        manager->LoadScheme();
    }
}
