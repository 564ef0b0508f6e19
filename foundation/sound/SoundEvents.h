#pragma once
// The sound events: every action that may sound has a numeric id, and
// scheme files name the events by an internal name. The names the user
// sees are the "EVENTNAMES" resource (an id table, IdTables.h).

#include "platform/rtl/SysTypes.h"

// Ids the program plays or treats specially.
enum TSoundEventId : Integer {
    seStart = 200,
    seExit = 220,
    seToolbarMenuDrop = 400,
    seToolbarListDrop = 410,
    seWarningMsg = 1000,
    seErrorMsg = 1001,
    seInformationMsg = 1002,
    seConfirmationMsg = 1003,
    seNewDoc = 2000,
    seOpenDoc = 2020,
    seCloseDoc = 2040,
    seSaveDoc = 2060,
    seAutoSave = 2065,
    seSafeCopiesFound = 2070,
    seSafeCopiesRestored = 2075,
    sePrintDoc = 2080,
    sePrintPreview = 2100,
    seEmailDoc = 2120,
    seStatistics = 2160,
    seMisspelledWord = 2180,
    seZarizAraz = 2190,
    seAutoCorrect = 2200,
    seDelete = 2300,
    seCopy = 2320,
    sePaste = 2340,
    seCut = 2360,
    seClippyBankAppend = 2380,
    seClippyBankCut = 2385,
    seClippyBankClear = 2400,
    seClippyBankPaste = 2420,
    seDateTime = 2460,
    seTextFound = 2500,
    seOverwriteMode = 2520,
    seUndo = 2540,
    seRedo = 2560,
    seFullScreen = 3020,
    seAlignLeft = 4000,  // 4000 + the alignment: left, centred, right, justified
    seBullets = 4100,
    seBold = 4200,
    seItalic = 4220,
    seUnderline = 4240,
    seAbout = 9000,
    seStartDrag = 10000,
    seDragDrop = 10020,
    seHandCapture = 10040,
    seHandRelease = 10060,
    seFormatBrush = 10080,
    seMagnifierShrink = 10100,
    seMagnifierEnlarge = 10120,
    seRulerTabKind = 11000,
    seRulerMargin = 11020,  // a margin, a column or a gap resized
    seRulerIndent = 11040,
    seRulerPlaceTab = 11060,
    seRulerDragTab = 11080,
    seKeystroke = 12000,
    seLetterKey = 12100,  // 12100 + the letter's place in the alphabet
    seDigitKey = 12200,   // 12200 + the digit
    seSpaceKey = 12300,
    seLineBreakKey = 12400,
    seCapsLockKey = 12420,
    seNumLockKey = 12430,
    seKeyGroupLast = 12450,  // the last id that shares the keystroke's file
    seOvertyping = 12460,
    seLockKeyWarning = 12470,
    seEndOfLineWarning = 12500,
    seMouseClick = 13000,
    seMouseDoubleClick = 13100,
    seWritingTarget = 15000,
};

// The id of an internal event name (exact comparison, case counts); -1
// when no event has that name.
Integer FindEventId(const AnsiString& name);
