#pragma once
// The Font Format dialog.
// The font dialog edits a private copy of a character record (font, size,
// colours, underline, effects on one page; scale, spacing, position and
// kerning on another); the caller's record changes only on OK.

#include <utility>
#include <vector>

#include "dialogs/format/ColorPalComboBox.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/controls/EditW.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/controls/ValidationEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/PaintBox.h"
#include "platform/rtl/SysTypes.h"

// Modes of ExecuteFontFormatDialog: a plain change record, the find or the
// replace pattern. Bit 0 allows undefined values (ffUndefinedAllowed: the
// replace pattern, the Format Brush, the style editor and the records that
// leave attributes out), bit 2 disables the highlight box, bit 3 offers
// "(Any)" as a highlight.
enum : Byte {
    ffmPlain = 0,
    ffmReplacePattern = 1,
    ffmFindPattern = 9,
};

constexpr Byte ffUndefinedAllowed = 1;
constexpr Byte ffNoHighlight = 4;
constexpr Byte ffAnyHighlight = 8;

// The highlight value "(Any)" of a find pattern.
constexpr Integer AnyHighlight = static_cast<Integer>(0xFE000000u);

// The copied character format that the dialog's Copy and Paste buttons
// share with the copy and paste font-format commands: the format brush's
// record, which its owner points this at (observed; unset, the buttons
// are disabled).
struct TCopiedCharFormat {
    TCharFormat* Format = nullptr;
    bool* HasFormat = nullptr;
};
extern TCopiedCharFormat CopiedCharFormat;

class TDoc;

class TFontFormatForm : public TStdDlgForm {
public:
    // The 18 underline codes in the order the style box lists them.
    static constexpr Integer UnderlineCodes[18] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

    TFontFormatForm(const TCharFormat& format, Byte flags);

    // The working record; the font name is kept as text beside it (empty
    // when slot 0 is mixed).
    TCharFormat Data;
    AnsiString FontName;
    Byte Flags;
    TDlgFormManager Manager;

    // Checks the font name (resolving it to a font entry) and the numeric
    // edits; true when the record may be accepted.
    bool ValidateData();
    void DlgButtonClick(TControl& sender) override;
    // "Copy": the checked record to the copied format; "Paste": the copied
    // format into every slot and control.
    void CopyFormat();
    void PasteFormat();
    // "Default...": the checked record, without a language, to the whole
    // text of the default template, when the user agrees.
    void MakeDefault();

    // Rows of the spacing and location lists.
    enum { stNormal, stExpanded, stCompressed };
    enum { ltNormal, ltUpper, ltLower };

    TLabel FontLbl, SizeLbl, ColorLbl, HiliteLbl, UStyleLbl, UColorLbl, EffectsLbl;
    // Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End in the font and
    // size edits move through their lists; a double click in a list is OK.
    TEditW FontEdt;
    TListBox FontLstBx;
    TValidationEdit FontSizeEdt;
    TListBox FontSizeLstBx;
    TColorPalComboBox ColorCmbBx, HiliteCmbBx, UColorCmbBx;
    TComboBox UStyleCmbBx;
    TCheckBox BChkBx, IChkBx, StrikeChkBx, DblStrikeChkBx, SupChkBx, SubChkBx;
    TCheckBox SmallCapsChkBx, AllCapsChkBx, ShadChkBx, OutlChkBx, EmbossChkBx, EngraveChkBx;

    TPageControl Pages;
    TTabSheet FontPage, SpacingPage;
    TLabel ScaleLbl, IntervalLbl, IntervalByLbl, LocatLbl, LocatByLbl, KernLbl;
    TUpDownEdit CharScaleUpDnEdt, IntervalValUpDnEdt, LocatValUpDnEdt, KernEdt;
    TComboBox IntervalTypeCmbBx, LocatTypeCmbBx;
    TCheckBox KernChkBx;
    TButton DefBtn, CopyBtn, PasteBtn;
    // The working record on a sample line (FontPreview.h), redrawn after
    // every change.
    TPaintBox PreviewBox;
    // Whose selected text the sample is when no preview text is set
    // (observed; may be null).
    const TDoc* SampleDoc = nullptr;
    // "Set Undefined State", on the controls of the font, size, colours,
    // underline style, scale, spacing, location and kerning when undefined
    // values are allowed: the slot of the control it was opened on (the
    // font name too) becomes undefined and every control shows the record.
    TPopupMenu UndefMenu;
    void SetUndefinedState(const TControl& control);

private:
    bool Undefined() const { return (Flags & ffUndefinedAllowed) != 0; }
    void GetDataFromControls(TControl* sender);
    void GetSpacingFromControls(TControl* sender);
    void SetDataToControls();
    void SetSpacingToControls();
    // Whether the edit may be rewritten from the slot.
    bool MayShow(const TValidationEdit& edit, Integer slot) const;
    // The "Auto" swatch of the underline colour: the font colour when
    // there is one, else the scheme's text colour.
    void ShowUnderlineAutoSwatch();
    // The controls the undefined-state menu serves, each with its slot.
    std::vector<std::pair<TControl*, int>> UndefinableSlots();
    void AttachUndefinedMenu();
};

// Edits the character record (0x80000000: unchanged or mixed) with the
// help topic given; true on OK, and only then is the record changed, its
// language left out (0x80000000): the dialog never sets a language.
// The preview shows the text selected in sampleDoc (when given).
bool ExecuteFontFormatDialog(TCharFormat& format, Byte mode, Integer helpTopic, const TDoc* sampleDoc = nullptr);
