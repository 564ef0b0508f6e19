#pragma once
// Hooks for headless runs and tests: input injected as it would arrive
// from the keyboard and mouse, a queue of answers for message boxes and
// modal dialogs, and PNG dumps of window surfaces and bitmaps. (The tick
// source that timers follow is SetTickSource of platform/sys/Ticks.h.)

#include <functional>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/SysTypes.h"

// Key input to the focus window (or to the given window): the key-down
// (WM_KEYDOWN, or WM_SYSKEYDOWN while Alt is down) carrying the character
// the key produces (0 for none), then the key-up. Modifier keys are keys
// like any other: inject VK_SHIFT down, the key, VK_SHIFT up.
void InjectKeyDown(int virtualKey, char32_t character = 0, HWND target = 0);
void InjectKeyUp(int virtualKey, HWND target = 0);
// The release the X server sends before each repeat of a held key.
void InjectRepeatRelease(int virtualKey);
void InjectKey(int virtualKey, char32_t character = 0, HWND target = 0);
// Types each character of a UTF-8 text as a key press (letters and digits
// with their own key codes, others with a spare OEM code).
void InjectText(const AnsiString& utf8, HWND target = 0);
// A string committed by an input method: one WM_IME_CHAR per UTF-16 unit
// to the focus window (or to the given window).
void InjectImeText(const AnsiString& utf8, HWND target = 0);
// Takes and handles every queued message as the program's message loop
// does (keys first to their window as CN_ messages, DialogKeys.h), until
// the queue is empty: a test injects a key, processes it, and the next key
// goes to wherever the focus went.
void ProcessQueuedMessages();
// Mouse input at a point in the window's client coordinates: moves and
// button messages go to the capture window when there is one.
void InjectMouseMove(HWND wnd, int x, int y);
void InjectMouseDown(HWND wnd, int button, int x, int y);  // 0 left, 1 right, 2 middle
void InjectMouseUp(HWND wnd, int button, int x, int y);
void InjectDoubleClick(HWND wnd, int button, int x, int y);
void InjectWheel(HWND wnd, int delta, int x, int y);

// Answers for message boxes and modal forms, taken first in, first out.
// Under test mode a modal shown with no answer queued ends the process with
// a message naming it, instead of waiting for a user who is not there. For
// a modal form an answer of 0 lets it run its own loop, which the test then
// drives with posted or injected input.
void QueueModalAnswer(int result);
bool HasModalAnswer();
int TakeModalAnswer(const AnsiString& what);
void ClearModalAnswers();
// Runs once, for the next modal form, when it has been shown and before it
// takes its answer: a test types into the form's controls there (and
// queues 0 so that the form runs its own loop on that input). A popup menu
// being tracked (PopupMenuWindow.h) runs it too, once it shows.
void OnNextModalForm(std::function<void(HWND form)> action);
void RunNextModalFormAction(HWND form);

// The caret of the window, shown or not: its rectangle in client
// coordinates and its bitmap (0 for a solid caret); false when the window
// has no caret.
bool CaretShapeIn(HWND wnd, RECT& rect, HBITMAP& bitmap);

// Writes a window's client surface or a bitmap as a PNG file.
bool DumpWindowToPng(HWND wnd, const AnsiString& fileName);
// The same with the window's visible child windows drawn over it, as the
// screen shows them.
bool DumpWindowTreeToPng(HWND wnd, const AnsiString& fileName);
bool DumpBitmapToPng(HANDLE bitmap, const AnsiString& fileName);
