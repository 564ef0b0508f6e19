#pragma once
// Background pagination: while the user leaves the program alone, the
// active document's later pages (and those of the two documents shown side
// by side) are laid out a few at a time, so that its page count (the
// status bar's, the page-dependent fields') comes to cover the whole
// document. A timer asks every 100 ms; once the last input is 300 ms old a
// step adds five pages at a time for at most 50 ms, up to 1,000 pages, and
// asks for a refresh of the bars when the count grew; the status bar's
// counts are taken again once per pause after input. After 5 s without
// input the page-dependent fields are brought up to date. Every tick, unless
// a print job is being made, the active document's palette is applied.

#include "platform/gui/Timer.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The palette the documents paint with: the fixed default one while the
// document shows its print preview (the page as it prints, whatever the
// colour scheme), the scheme's otherwise; nothing for none. A change
// repaints the document.
void ApplyDocumentPalette(TDoc* doc);

class TBackgroundPagination {
public:
    static constexpr Cardinal IdleBeforeStep = 300;
    static constexpr Cardinal StepBudget = 50;
    static constexpr Integer PagesPerCall = 5;
    static constexpr Integer PageLimit = 1000;
    static constexpr Cardinal IdleBeforeFields = 5000;

    // Starts the timer, which steps at the tick count.
    TBackgroundPagination();
    TBackgroundPagination(const TBackgroundPagination&) = delete;
    TBackgroundPagination& operator=(const TBackgroundPagination&) = delete;

    // Every message the program takes: keys and the mouse count as input.
    void NoteMessage(const MSG& message, Cardinal now);
    // One step at that time; nothing while input is recent, while the
    // program starts, ends or deals with a failure, or for a document that
    // is laid out to its end (or stopped at 1,000 pages).
    void Step(Cardinal now);

    // One slice of the document's layout, from its page count on, PagesPerCall
    // pages a call while the budget (ms) lasts; at PageLimit pages the
    // document is marked stopped. The pages added.
    static Integer LayOutSlice(TDoc& doc, Cardinal budget);
    // The tick of the last key or mouse input.
    Cardinal LastInput() const { return lastInput_; }

private:
    TTimer timer_;
    Cardinal lastInput_ = 0;
};
