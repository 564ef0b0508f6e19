#pragma once
// The conversions of TDoc::ConvertText (operation type otConvertText):
// re-typing text as if another keyboard layout had been active, the five
// case changes, and switching the fonts to another character set. The
// operation's kind is 28 + mode (the names of OperationNames).

#include <functional>

#include "platform/rtl/SysTypes.h"

class TDoc;

// Modes.
enum : Byte {
    cvmKeyboardLayout = 0,
    cvmUpperCase = 1,
    cvmLowerCase = 2,
    cvmInvertCase = 3,
    cvmSentenceCase = 4,
    cvmHeadingCase = 5,
    cvmFontCharset = 6,
    ConvertTextModeCount = 7,
};

// How the layouts of a keyboard-layout conversion are chosen: from the
// active layout to the one before it in the layout list; the same starting
// from the layout of the selection's language, confirmed by the user; or
// the two layout indexes given.
enum : Byte {
    lckActiveToPrevious = 0,
    lckAskUser = 1,
    lckExplicit = 2,
};

struct TConvertTextParams {
    Byte LayoutKind = lckActiveToPrevious;
    Integer SourceLayout = 0;  // lckExplicit: indexes into the layout manager's list
    Integer TargetLayout = 0;
    // cvmFontCharset: a language id, or a code page negated.
    Integer CharsetSource = 0;
};

// Flags of TDoc::ConvertText: the selection before the operation is
// selected again afterwards (cleared when the conversion took the word or
// sentence at the caret).
constexpr Word ctReselect = 0x0002;

// The "Convert Between Keyboard Layouts" dialog, preset with the two
// layout indexes; false when cancelled. The dialogs install it; unset, the
// preset layouts are taken as they are.
extern std::function<bool(TDoc&, Integer& source, Integer& target)> ChooseKeyboardLayoutsHook;
