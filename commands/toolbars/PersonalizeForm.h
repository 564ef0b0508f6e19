#pragma once
// The "Vadoz Irazevizizezaru" wizard: up to ten steps through the main
// window's looks (toolbar style, button size and spacing, document bar,
// toolbar autohide, Control Board, toolbar colour, rulers, document-window
// colours, typewriter sounds, backup files). Each choice changes the live
// setting at once while a red frame blinks around the part concerned and,
// on the sounds step, text is typed into a demonstration document.
// Finishing keeps every change; cancelling puts everything back.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "commands/toolbars/ToolbarSettings.h"
#include "foundation/forms/FormEx.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundSettings.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/PaintBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/Timer.h"

class TDoc;

// One step of the wizard: its number (0 to 9), the title of the top strip
// and the help topic of "More Info..." (0: none).
struct TPersonalizeStep {
    int Number;
    const char* Title;
    Integer HelpTopic;
};
extern const std::array<TPersonalizeStep, 10> PersonalizeSteps;
constexpr int PersonalizeSoundStep = 8;

// The steps offered: every one, except the sounds step when the basic
// sound scheme is not installed or the user chose another scheme.
std::vector<int> OfferedPersonalizeSteps(bool basicSchemeInstalled, const AnsiString& currentScheme);
// The installed basic sound scheme ("Basic.qsn" of the program's data),
// empty when there is none.
AnsiString BasicSoundSchemePath();

class TPersonalizeForm : public TFormEx {
public:
    explicit TPersonalizeForm(bool afterFirstStart);
    ~TPersonalizeForm() override;

    const std::vector<int>& Steps() const { return steps_; }
    // The position of the shown step in Steps().
    int Position() const { return position_; }
    // Shows the step at that position, its controls filled from the live
    // settings.
    void ShowStep(int position);
    // Ends the shown step's demonstration: no frame blinks any more and
    // the typed text is taken back.
    void EndDemo();
    // Puts every setting back as it was when the wizard opened.
    void RestoreSettings();
    // The end: unless the program is ending the demonstration stops and,
    // when cancelled, the settings go back; the demonstration documents
    // close unsaved, what the wizard switched off for its time is switched
    // on again and the main window gets its state back.
    void Finish(bool finished, bool terminating);
    // The documents the wizard opened for its demonstrations.
    const std::vector<TDoc*>& OpenedDocuments() const { return opened_; }
    // One tick of the 50-millisecond timer at the tick count.
    void Tick(Cardinal now);

    void ControlChange(TControl& sender);
    bool CloseQuery() override;

    TPaintBox PaintBoxL, PaintBoxT;
    std::array<TLabel, 10> Notes;
    TRadioButton ToolBandBtn, ClassicBtn;
    TRadioButton SmallBtn, NormalBtn, LargeBtn, CompactBtn, NoncompactBtn;
    TCheckBox DocBarBtn;
    TRadioButton DocBarBtnT, DocBarBtnL, DocBarBTnR, DocBarBtnB, DocBarBtnE;
    TCheckBox DocBarHideBtn;
    TCheckBox AutohideBtn;
    TCheckBox CBoardBtn;
    TRadioButton CBoardBtnL, CBoardBtnR;
    std::array<TPaintBox, 14> Swatches;
    TCheckBox RulerBtn;
    TListBox ColSchemeBox;
    TCheckBox SoundBtn;
    TCheckBox BackupBtn1;
    TButton BackupBtn2;
    TButton InfoBtn, BackBtn, NextBtn, CancelBtn;

private:
    void PaintLeftStrip(HDC dc, const RECT& client);
    void PaintTopStrip(HDC dc, const RECT& client);
    void PaintSwatch(int index, HDC dc, const RECT& client);
    void FillControls();
    void Go(int step);
    bool ConfirmCancel();
    void SettingsChanged();
    void ToolbarRecordChanged();
    // Opens new documents until ten are open (at least one when asked);
    // a document that cannot be made ends the opening.
    void OpenDemoDocuments(bool atLeastOne);
    void TypeNextCharacter();
    int StepNumber() const { return steps_[static_cast<std::size_t>(position_)]; }
    Cardinal SwatchColor(int index) const;
    // The value a radio button stands for.
    int TagOf(const TControl& control) const;
    void SetBlink(bool on);
    bool AnyRulerShown() const;

    bool afterFirstStart_;
    std::vector<int> steps_;
    int position_ = 0;
    bool showing_ = false;
    bool ended_ = false;
    std::vector<const TControl*> stepControls_[10];
    std::vector<TRadioButton*> sizeGroup_, spacingGroup_, docBarGroup_, boardGroup_, styleGroup_;
    std::map<const TControl*, int> tags_;
    TTimer timer_;
    HFONT font_ = 0;
    TBitmap picture_;
    bool blinkOn_ = false;
    Cardinal blinkStart_ = 0;
    // The typing demonstration: the document typed into, its undo index
    // before the first character, the next character and when it is due.
    TDoc* typedDoc_ = nullptr;
    Integer typedUndoIndex_ = -1;
    std::size_t typedCount_ = 0;
    Cardinal nextKeyAt_ = 0;
    std::vector<TDoc*> opened_;

    TOptions savedOptions_;
    TToolbarSettings savedBands_{0};
    TToolbarSettings savedClassic_{1};
    TSoundSettings savedSounds_;
    bool savedRuler_ = false;
    bool savedVerRuler_ = false;
    TWindowState savedState_ = TWindowState::wsNormal;
};

// Runs the wizard from its first step; after the first start a closing
// message follows. True when it was finished.
bool RunQuickPersonalization(bool afterFirstStart);
