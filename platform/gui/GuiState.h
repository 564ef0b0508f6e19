#pragma once
// Shared state of the window layer's implementation files: the handle table
// and the records behind window, DC and drawing-object handles. Not for use
// outside platform/gui. Plain C++ only; the Qt side lives in the .cpp files.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/User.h"

class QImage;
class QDialog;
class QPainter;
struct xcb_connection_t;

namespace qrv::gui {

enum class Kind : std::uint8_t { Window, DC, Bitmap, Pen, Brush, Region, Cursor };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object();
    Kind kind;
};

// Pixel memory in the Windows layout: rows padded to 4 bytes, bottom-up
// unless topDown. 32-bit pixels are 0x00RRGGBB little-endian values.
struct Surface {
    int width = 0;
    int height = 0;
    int bitCount = 32;
    bool topDown = true;
    int stride = 0;
    std::vector<Byte> bits;
    std::vector<RGBQUAD> palette;

    // Sizes the pixel memory (zeroed) and the palette; false, leaving an
    // empty surface, when a row would not fit in an int.
    bool Allocate(int w, int h, int bpp, bool topDownRows);
    // Row y counted from the top of the picture.
    Byte* Row(int y) { return bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride; }
    // Whether drawing can wrap the memory directly (32 bits, top-down).
    bool Direct() const { return bitCount == 32 && topDown; }
};

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    Surface surface;
    int selectedCount = 0;
};

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool stock = false;
};

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    int style = BS_SOLID;
    int hatch = 0;
    COLORREF color = 0;
    Surface pattern;
    bool stock = false;
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    std::vector<RECT> rects;  // disjoint bands
};

struct CursorObj : Object {
    CursorObj() : Object(Kind::Cursor) {}
    int systemId = 0;  // IDC_ identifier, or 0 for a cursor from an image
    Surface image;     // 32-bit; the spare byte is the opacity
    POINT hotSpot;
};

struct DCState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    POINT brushOrg;
    POINT viewportOrg;
    POINT penPos;
    bool hasClip = false;
    std::vector<RECT> clip;  // device coordinates
};

// The printer side of a printer DC (Printers.cpp).
struct PrinterDevice;

struct DCObj : Object {
    DCObj() : Object(Kind::DC) {}
    HWND window = 0;      // window DC; 0 for a memory DC
    HBITMAP bitmap = 0;   // memory DC: the selected bitmap
    // A printer DC draws through the printer's painter instead of pixels.
    std::shared_ptr<PrinterDevice> printer;
    bool painting = false;
    std::vector<RECT> paintClip;  // BeginPaint's update region
    DCState state;
    std::vector<DCState> saved;
};

struct Timer {
    HWND window = 0;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    DWORD last = 0;
};

// The message queue of one thread.
struct Queue {
    std::mutex lock;
    std::deque<MSG> messages;
    std::vector<Timer> timers;
    bool quitPosted = false;
    int quitCode = 0;
    std::thread::id thread;
};

struct WindowObj : Object {
    WindowObj() : Object(Kind::Window) {}
    ~WindowObj() override;
    AnsiString className;
    AnsiString title;
    UINT classStyle = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;
    HWND owner = 0;
    RECT rect;  // screen (top level) or parent client coordinates
    WNDPROC proc;
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool maximized = false;
    Surface surface;
    std::vector<RECT> update;
    bool eraseNeeded = false;
    bool redraw = true;
    std::map<AnsiString, std::intptr_t> props;
    std::vector<HWND> children;  // z-order, top first
    HWND lastFocus = 0;          // of a top-level window: the focus it last held
    Queue* queue = nullptr;
    void* widget = nullptr;  // the Qt widget, owned by the Qt side
};

// The handle table. Handles count up and are never reused within a run, so a
// stale handle finds nothing.
HANDLE AddObject(std::unique_ptr<Object> obj);
Object* FindObject(HANDLE h, Kind kind);
std::unique_ptr<Object> TakeObject(HANDLE h);
std::recursive_mutex& TableLock();
// Tells the paint search that the window's update region may hold
// something now (User.cpp); whoever adds to a region calls it.
void NoteUpdatePending(HWND wnd);

inline WindowObj* FindWindowObj(HWND h) { return static_cast<WindowObj*>(FindObject(h, Kind::Window)); }
inline DCObj* FindDC(HDC h) { return static_cast<DCObj*>(FindObject(h, Kind::DC)); }
inline BitmapObj* FindBitmap(HBITMAP h) { return static_cast<BitmapObj*>(FindObject(h, Kind::Bitmap)); }
// The pixels a DC draws on: its window's surface or its bitmap's; nullptr
// for none (a printer DC, a closed window).
Surface* TargetSurface(DCObj& dc);

Queue& CurrentQueue();

// Region helpers on lists of disjoint rectangles.
std::vector<RECT> RegionUnion(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RegionIntersect(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RegionSubtract(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RegionXor(const std::vector<RECT>& a, const std::vector<RECT>& b);
RECT RegionBox(const std::vector<RECT>& r);

// A Qt view of a surface (the memory itself when Direct(), else a copy that
// StoreImage writes back).
QImage SurfaceImage(Surface& s);
// One pixel of a surface (x, y inside it), read without a view of it all.
// (The toolkit's QRgb: 0xAARRGGBB.)
unsigned int SurfacePixel(const Surface& s, int x, int y);
void StoreImage(Surface& s, const QImage& image);

// Runs draw with the painter of one drawing call on dc, set up as the
// drawing functions of Gdi.cpp have it (the DC's clip and origin; a window's
// or bitmap's pixels stored back afterwards), and whether the target is a
// printer page (vector output, no raster operations). False when dc draws
// nowhere.
bool PaintOnDC(HDC dc, const std::function<void(QPainter&, bool vector)>& draw);

// Printer DCs (Printers.cpp). The painter of the page being printed, its
// origin at the printable area's top-left corner, or nullptr outside a
// page; the printable area in device pixels; GetDeviceCaps answers.
QPainter* PrinterPagePainter(PrinterDevice& device);
RECT PrinterPrintableRect(PrinterDevice& device);
int PrinterDeviceCaps(PrinterDevice& device, int index);

// The Qt side (GuiQt.cpp).
void EnsureApplication();
// The thread of the toolkit's application object (none before it exists).
std::thread::id NativeThreadId();
void ProcessNativeEvents();
void WaitNativeEvents(int timeoutMs);
void WakeNativeWaiter();
void CreateNativeWidget(HWND wnd);
void DestroyNativeWidget(WindowObj& w);
void SyncNativeGeometry(WindowObj& w);
void SyncNativeVisibility(WindowObj& w);
void SyncNativeTitle(WindowObj& w);
void SyncNativeTopMost(WindowObj& w);
// The title bar's buttons follow the window's style.
void SyncNativeTitleBar(WindowObj& w);
// A child window's widget goes right behind the sibling in front of it
// (0: in front of all its siblings).
void SyncNativeStacking(WindowObj& w, HWND inFront);
// Tells the desktop's window manager to keep a top-level window above
// another one, as a dialog above the window it belongs to.
void SyncNativeTransient(WindowObj& w, HWND below);
// The toolkit's connection to the X display; null on another platform
// (the off-screen one of the tests).
xcb_connection_t* DisplayConnection();
// Asks the desktop to give the keyboard to a shown top-level window.
void ActivateNative(WindowObj& w);
// Shows the window's surface afresh: the area of it only (client pixels), or
// all of it.
void RefreshNative(WindowObj& w, const RECT* area = nullptr);
void ResizeSurface(WindowObj& w);
// Where the desktop's pointer is, in screen pixels.
POINT NativeCursorPos();

// Window geometry helpers (User.cpp).
POINT ClientOriginOnScreen(HWND wnd);

// Input (Input.cpp): called by the Qt widgets and by the test hooks.
// Keys posted for no window in particular go to the window that has the
// focus when they are taken from the queue, as typed-ahead keys do: the
// bit marks them in a queued message's lPrivate (above any character).
constexpr DWORD InputFollowsFocus = 0x80000000u;
void PostKeyInput(HWND target, int virtualKey, bool down, char32_t character, bool autoRepeat, int scanCode);
// Clears the toggle of a lock key in the key state the program keeps.
void ClearKeyToggle(int virtualKey);
void PostMouseInput(HWND target, UINT message, POINT clientPoint, WPARAM extraKeys);
void PostWheelInput(HWND target, int delta, POINT screenPoint);
// A committed input-method string as WM_IME_CHAR messages, one per UTF-16
// unit, to the window (the focus window for 0).
void PostImeInput(HWND target, const WideString& committed);
void NoteKeyRemoved(const MSG& msg);
// Forgets a Shift, Ctrl or Alt the state holds down that the toolkit says
// is no longer held: its release went to a window of the toolkit's own
// (a file dialog opened by Alt+letter or Ctrl+O), and keys afterwards would
// otherwise all arrive as Alt or Ctrl keys.
void ReleaseModifiersNotHeld(bool shift, bool control, bool alt);
// Whether the left Alt key went down and the key being released is that Alt
// with no other key or button in between; clears the state.
bool TakeAltPressedAlone();
WPARAM MouseKeyFlags();

// The caret (Caret.cpp), drawn over the surface by the widget.
bool CaretRectIn(HWND wnd, RECT& rect, HBITMAP& bitmap);

bool TestMode();
// Pixels per inch of the screen (96 under test and on the offscreen
// screen; ScreenFigures.cpp).
int ScreenPixelsPerInch();
void WakeQueue(Queue& q);
// WM_ACTIVATEAPP to the thread's top-level windows.
void BroadcastActivateApp(bool active);
// The program lost the activation to another one on the desktop.
void DeactivateApplication();
// The ANSI form of a UTF-16 unit: one byte, two for a double-byte code page,
// "?" when the code page lacks the character.
AnsiString AnsiCharBytes(char16_t unit);
// The screen's size and work area: the offscreen screen's without the
// toolkit (ScreenFigures.cpp), else the toolkit's primary screen's (the
// Toolkit forms, GuiQt.cpp; false when it has none).
bool NativeScreenSize(int& width, int& height);
bool NativeWorkArea(RECT& rect);
bool ToolkitScreenSize(int& width, int& height);
bool ToolkitWorkArea(RECT& rect);
int ToolkitPixelsPerInch();
int NativeMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags);
// Runs a toolkit dialog modally on the program's message loop, as a modal
// form runs (the program's timers go on meanwhile), and answers its result;
// when the desktop session ends it closes with endResult, and a dialog
// asked for after that end is not shown (GuiQt.cpp).
int RunToolkitDialog(QDialog& dialog, int endResult);

}  // namespace qrv::gui
