#pragma once
// The sound events: every action that may sound has a numeric id, and
// scheme files name the events by an internal name. The names the user
// sees are the "EVENTNAMES" resource (an id table, IdTables.h).

#include "platform/rtl/SysTypes.h"

// Ids the program plays or treats specially.
enum TSoundEventId : Integer {
    seStart = 200,
    seExit = 220,
    seWarningMsg = 1000,
    seErrorMsg = 1001,
    seInformationMsg = 1002,
    seConfirmationMsg = 1003,
    seNewDoc = 2000,
    seOpenDoc = 2020,
    seCloseDoc = 2040,
    seSaveDoc = 2060,
    seAutoSave = 2065,
    seMisspelledWord = 2180,
    seZarizAraz = 2190,
    seAutoCorrect = 2200,
    seDelete = 2300,
    seCopy = 2320,
    sePaste = 2340,
    seCut = 2360,
    seUndo = 2540,
    seRedo = 2560,
    seKeystroke = 12000,
    seLineBreakKey = 12400,
    seKeyGroupLast = 12450,  // the last id that shares the keystroke's file
    seEndOfLineWarning = 12500,
    seMouseClick = 13000,
    seMouseDoubleClick = 13100,
};

// The id of an internal event name (exact comparison, case counts); -1
// when no event has that name.
Integer FindEventId(const AnsiString& name);
