// Windows, the per-thread message queue, timers, focus, capture and screen
// facts. The Qt side (widgets, native events) is in GuiQt.cpp; input
// translation in Input.cpp; the caret in Caret.cpp.

#include "platform/gui/User.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "platform/gui/Gdi.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"

namespace qrv::gui {

Object::~Object() = default;

WindowObj::~WindowObj() = default;

namespace {

// What RegisterClass stores and CreateWindowEx copies into each new window. As the window has its
// own copy, SetWindowProc changes that window alone and not its class.
struct ClassInfo {
    UINT style = 0;
    WNDPROC proc;
};

struct Globals {
    std::unordered_map<HANDLE, std::unique_ptr<Object>> objects;
    // One counter serves every kind of object and only goes up, so a stale handle finds nothing
    // rather than an object made later.
    HANDLE next = 0x100;
    std::map<AnsiString, ClassInfo> classes;
    std::vector<HWND> topLevel;
    // The windows whose update region may hold something, for the paint
    // search: in handle order, which is the order they were made in. A
    // window leaves it when the search finds its region empty or the
    // window gone.
    std::set<HWND> updatePending;
    // The windows the search found with something to paint while hidden,
    // minimised or not redrawn (a hidden page, a closed popup): they stay
    // out of the search, which each message peek makes, until a window is
    // shown or its redrawing switched on, which may make them paintable.
    std::set<HWND> updateHeld;
    // Focus, capture and activation are kept once for the process, not per thread; 0 means that no
    // window has it.
    HWND focus = 0;
    HWND capture = 0;
    HWND active = 0;
    // Starts at 1 because SetTimer returns 0 for failure.
    UINT_PTR nextTimerId = 1;
    DWORD lastMessageTime = 0;
    POINT lastMessagePos;
    std::mutex queuesLock;
    std::map<std::thread::id, std::unique_ptr<Queue>> queues;
};

Globals& G() {
    static Globals* g = new Globals;  // lives until exit; windows may outlive statics
    return *g;
}

// A wnd of 0 accepts any window, and lo and hi both 0 accept any message. GetParent falls back to
// the owner, so popups owned by the filter window pass as its descendants too.
bool MatchesFilter(const MSG& m, HWND wnd, UINT lo, UINT hi) {
    if (wnd != 0 && m.hwnd != wnd) {
        // A filter window also takes its descendants' messages.
        HWND p = m.hwnd;
        while (p != 0 && p != wnd) p = GetParent(p);
        if (p != wnd) return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// The window whose update region is due, if any (queue's thread only).
HWND FindPaintWindow(Queue& q, HWND filter) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    auto& pending = G().updatePending;
    for (auto it = pending.begin(); it != pending.end();) {
        const HWND h = *it;
        WindowObj* w = FindWindowObj(h);
        if (w == nullptr || w->update.empty()) {
            // The region was validated or the window is gone. This is where such entries leave the
            // set: ValidateRect does not remove them.
            it = pending.erase(it);
            continue;
        }
        // A window of another thread stays in the set for that thread's own search.
        if (w->queue != &q) {
            ++it;
            continue;
        }
        if (!IsWindowVisible(h) || IsIconic(h) || !IsWindowRedrawOn(h)) {
            // Its update region is kept, so nothing is lost while the window waits;
            // ReleaseHeldUpdates brings it back.
            G().updateHeld.insert(h);
            it = pending.erase(it);
            continue;
        }
        ++it;
        MSG probe;
        probe.hwnd = h;
        probe.message = WM_PAINT;
        if (MatchesFilter(probe, filter, 0, 0)) return h;
    }
    return 0;
}

// Returns the first due timer in list order, not the one most overdue. The pointer refers into the
// queue's list and is good only until that list changes.
Timer* FindDueTimer(Queue& q, HWND filter) {
    DWORD now = GetTickCount();
    for (Timer& t : q.timers) {
        // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        if (now - t.last < t.interval) continue;
        MSG probe;
        probe.hwnd = t.window;
        probe.message = WM_TIMER;
        if (filter == 0 || MatchesFilter(probe, filter, 0, 0)) return &t;
    }
    return nullptr;
}

bool FilterHas(UINT lo, UINT hi, UINT m) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

void Stamp(MSG& m) {
    m.time = GetTickCount();
    GetCursorPos(m.pt);
}

// A message the queue makes when asked for one (a paint, a timer): its
// time; its pointer place is that of the last message taken, as nobody
// reads it, not asked of the display (a round trip to it on every paint
// while the pointer has not been over a window of the program).
void StampMade(MSG& m) {
    m.time = GetTickCount();
    m.pt = G().lastMessagePos;
}

// A window is listed in one place, with its parent's children or among the top-level windows, and
// w.parent tells which.
void RemoveFromParentList(WindowObj& w, HWND h) {
    if (w.parent != 0) {
        if (WindowObj* p = FindWindowObj(w.parent)) {
            auto& c = p->children;
            c.erase(std::remove(c.begin(), c.end(), h), c.end());
        }
    } else {
        auto& t = G().topLevel;
        t.erase(std::remove(t.begin(), t.end(), h), t.end());
    }
}

// Topmost windows form a run at the front of the list. Another window goes in right behind that
// run: with topmost T and ordinary A and B, a new C gives T, C, A, B. WindowFromPoint and
// ShowWindow rely on this front-to-back order.
void InsertTopLevel(HWND h, bool topmost) {
    auto& t = G().topLevel;
    if (topmost) {
        t.insert(t.begin(), h);
        return;
    }
    auto it = std::find_if(t.begin(), t.end(), [](HWND o) {
        return (GetWindowExStyle(o) & WS_EX_TOPMOST) == 0;
    });
    t.insert(it, h);
}

// Changes the size and keeps the top left corner. WM_SIZE goes out last, and its handler may
// destroy the window, so a caller must look the window up again before using it.
void ResizeWindow(HWND h, WindowObj& w, int width, int height) {
    int oldW = w.rect.right - w.rect.left;
    int oldH = w.rect.bottom - w.rect.top;
    w.rect.right = w.rect.left + width;
    w.rect.bottom = w.rect.top + height;
    if (oldW == width && oldH == height) return;
    ResizeSurface(w);
    // The uncovered parts need painting.
    std::vector<RECT> all{RECT{0, 0, width, height}};
    std::vector<RECT> old{RECT{0, 0, oldW, oldH}};
    // Growing from 100 by 50 to 120 by 50 adds only the strip from x = 100 to 120; what was
    // painted before stays valid.
    w.update = RegionUnion(w.update, RegionSubtract(all, old));
    // After shrinking, parts of the region outside the new client area could no longer be painted
    // and are dropped.
    w.update = RegionIntersect(w.update, all);
    NoteUpdatePending(h);
    SendMessage(h, WM_SIZE, w.maximized ? 2 : 0, MAKELPARAM(width, height));
}

}  // namespace

// Entering a window twice does no harm. A hidden window may be entered while it is also held; the
// next paint search just puts it aside again.
void NoteUpdatePending(HWND wnd) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    G().updatePending.insert(wnd);
}

namespace {

// A window was shown, restored or is redrawn again: the held windows go
// back to the paint search, which holds those still not paintable again.
void ReleaseHeldUpdates() {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    Globals& g = G();
    // merge leaves behind entries that are already pending, so the held set still needs clearing.
    g.updatePending.merge(g.updateHeld);
    g.updateHeld.clear();
}

}  // namespace

// Recursive because functions that hold it call others that take it: DestroyWindow calls
// TakeObject under the lock.
std::recursive_mutex& TableLock() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// The table takes ownership. The object itself stays at its address when the table grows, so
// CreateWindowEx can go on using the pointer it took before.
HANDLE AddObject(std::unique_ptr<Object> obj) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    HANDLE h = G().next++;
    G().objects.emplace(h, std::move(obj));
    return h;
}

// Gives nullptr for 0, for an unknown handle and for an object of another kind. The lock ends with
// the call, so the pointer is good only until the object is taken out of the table; after anything
// that may run a window procedure, look it up again.
Object* FindObject(HANDLE h, Kind kind) {
    if (h == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> l(TableLock());
    auto it = G().objects.find(h);
    if (it == G().objects.end() || it->second->kind != kind) return nullptr;
    return it->second.get();
}

// Hands the ownership to the caller, so ignoring the result destroys the object. The handle is
// already out of the table when the destructor runs.
std::unique_ptr<Object> TakeObject(HANDLE h) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    auto it = G().objects.find(h);
    if (it == G().objects.end()) return nullptr;
    std::unique_ptr<Object> obj = std::move(it->second);
    G().objects.erase(it);
    return obj;
}

// A thread gets its queue the first time it asks. The queue lives on the heap at a fixed address,
// which windows keep in their queue field.
Queue& CurrentQueue() {
    std::lock_guard<std::mutex> l(G().queuesLock);
    auto& slot = G().queues[std::this_thread::get_id()];
    if (!slot) {
        slot = std::make_unique<Queue>();
        slot->thread = std::this_thread::get_id();
    }
    return *slot;
}

// Off when the variable is unset, empty or begins with 0. So "1" switches it on, and "0" as well
// as "01" leave it off.
bool TestMode() {
    const char* v = std::getenv("QRV_TEST_MODE");
    return v != nullptr && *v != '\0' && *v != '0';
}

// A child's rectangle is relative to its parent, so the offsets are added up to the top-level
// window: a child at 10, 20 in a window at 100, 200 starts at 110, 220. Owners are not followed,
// as an owned window already has screen coordinates.
POINT ClientOriginOnScreen(HWND wnd) {
    POINT p;
    while (WindowObj* w = FindWindowObj(wnd)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        wnd = w->parent;
    }
    return p;
}

namespace {

// The toolkit runs on the thread that made its application object; only
// that thread pumps and waits in the toolkit's dispatcher.
bool OnQtThread() { return std::this_thread::get_id() == NativeThreadId(); }

void PumpNative() {
    if (OnQtThread()) ProcessNativeEvents();
}

// Looks for the kinds of work that Peek delivers. A kind added to Peek has to be added here too,
// or WaitMessage would sleep while it is due.
bool HasWork(Queue& q) {
    {
        std::lock_guard<std::mutex> l(q.lock);
        if (!q.messages.empty() || q.quitPosted) return true;
    }
    return FindPaintWindow(q, 0) != 0 || FindDueTimer(q, 0) != nullptr;
}

// The window of this queue that typed-ahead keys go to now: the focus, or
// the active window when nothing has it; 0 keeps the window they were
// posted to.
HWND TypedKeysTarget(const Queue& q) {
    HWND target = GetFocus();
    if (target == 0) target = GetActiveWindow();
    const WindowObj* w = FindWindowObj(target);
    // A window of another thread is refused, since its keys must not be delivered from this queue.
    return w != nullptr && w->queue == &q ? target : 0;
}

// Serves posted messages first, then a quit request, then paints, then timers. Paints and timers
// are not stored as messages but made up when nothing earlier is there, so a busy queue delays
// them and they do not pile up. Native events are handled first, so that input they bring is
// already in the queue.
bool Peek(MSG& out, HWND wnd, UINT lo, UINT hi, UINT remove) {
    PumpNative();
    Queue& q = CurrentQueue();
    const HWND typedKeysTarget = TypedKeysTarget(q);
    {
        std::lock_guard<std::mutex> l(q.lock);
        for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
            // Done before the filter is tested, so the filter sees the window the key will really
            // go to. The new target is written into the queued message, even if that message is
            // not taken now.
            if ((it->lPrivate & InputFollowsFocus) != 0 && typedKeysTarget != 0) it->hwnd = typedKeysTarget;
            if (!MatchesFilter(*it, wnd, lo, hi)) continue;
            out = *it;
            // The mark must not reach the caller: TranslateMessage reads lPrivate as the character
            // of the key.
            out.lPrivate &= ~InputFollowsFocus;
            if (remove & PM_REMOVE) q.messages.erase(it);
            G().lastMessageTime = out.time;
            G().lastMessagePos = out.pt;
            if (remove & PM_REMOVE) NoteKeyRemoved(out);
            return true;
        }
        // Checked only after the posted messages, so those that pass the filter are still
        // delivered before the loop ends. A call limited to one window does not see the quit
        // request.
        if (q.quitPosted && wnd == 0 && FilterHas(lo, hi, WM_QUIT)) {
            out = MSG{};
            out.message = WM_QUIT;
            out.wParam = static_cast<WPARAM>(q.quitCode);
            StampMade(out);
            if (remove & PM_REMOVE) q.quitPosted = false;
            return true;
        }
    }
    if (FilterHas(lo, hi, WM_PAINT)) {
        if (HWND h = FindPaintWindow(q, wnd)) {
            out = MSG{};
            out.hwnd = h;
            out.message = WM_PAINT;
            StampMade(out);
            return true;  // stays until the update region is validated
        }
    }
    if (FilterHas(lo, hi, WM_TIMER)) {
        if (Timer* t = FindDueTimer(q, wnd)) {
            out = MSG{};
            out.hwnd = t->window;
            out.message = WM_TIMER;
            out.wParam = t->id;
            out.lParam = reinterpret_cast<LPARAM>(t->proc);
            StampMade(out);
            // A peek without removal leaves the timer due. The next period counts from now, so
            // missed ticks are not made up: a timer of 100 ms served after 350 ms fires once.
            if (remove & PM_REMOVE) t->last = out.time;
            return true;
        }
    }
    return false;
}

}  // namespace

// Only the toolkit's thread sleeps in a wait that needs waking; the others look again every few
// milliseconds in WaitMessage.
void WakeQueue(Queue& q) {
    if (q.thread == NativeThreadId()) WakeNativeWaiter();
}

}  // namespace qrv::gui

using namespace qrv::gui;

// A name can be registered once; an empty or a taken name is refused and the existing class stays
// as it is.
bool RegisterClass(const AnsiString& className, UINT style, WNDPROC proc) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    auto& classes = G().classes;
    if (className.empty() || classes.count(className) != 0) return false;
    classes[className] = ClassInfo{style, std::move(proc)};
    return true;
}

bool GetClassInfo(const AnsiString& className) {
    std::lock_guard<std::recursive_mutex> l(TableLock());
    return G().classes.count(className) != 0;
}

UINT GetClassStyle(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w ? w->classStyle : 0;
}

AnsiString GetClassName(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w ? w->className : AnsiString();
}

HWND CreateWindowEx(DWORD exStyle, const AnsiString& className, const AnsiString& title, DWORD style,
                    int x, int y, int width, int height, HWND parent) {
    ClassInfo info;
    {
        std::lock_guard<std::recursive_mutex> l(TableLock());
        auto it = G().classes.find(className);
        if (it == G().classes.end()) return 0;
        // Copied under the lock, because the window is built after the lock is released.
        info = it->second;
    }
    bool child = (style & WS_CHILD) != 0;
    // A child needs a living parent, as its handle is put into that parent's list below.
    if (child && FindWindowObj(parent) == nullptr) return 0;
    EnsureApplication();
    auto obj = std::make_unique<WindowObj>();
    WindowObj* w = obj.get();
    w->className = className;
    w->title = title;
    w->classStyle = info.style;
    // Visibility is kept in the visible field. The window starts hidden and is shown at the end by
    // ShowWindow, after WM_CREATE, so its procedure is not asked to show a window it has not set
    // up.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = child ? parent : 0;
    // For a window that is not a child, the parent argument means the owner: DestroyWindow takes
    // it along with that owner, but it has its own place on the screen.
    w->owner = child ? 0 : parent;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->proc = info.proc;
    w->enabled = (style & WS_DISABLED) == 0;
    w->queue = &CurrentQueue();
    w->surface.Allocate(std::max(width, 0), std::max(height, 0), 32, true);
    // Makes the surface white until the first paint.
    std::fill(w->surface.bits.begin(), w->surface.bits.end(), Byte{0xFF});
    HWND h = AddObject(std::move(obj));
    {
        std::lock_guard<std::recursive_mutex> l(TableLock());
        if (child) {
            auto& c = FindWindowObj(parent)->children;
            // A new child goes in front of its siblings, the first to be found by
            // ChildWindowFromPoint.
            c.insert(c.begin(), h);
        } else {
            InsertTopLevel(h, (exStyle & WS_EX_TOPMOST) != 0);
        }
    }
    CreateNativeWidget(h);
    // The window is in the table and has its native widget by now, so the handler can use the
    // handle and create children. An answer of -1 refuses the creation and undoes it all.
    if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return 0;
    }
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return h;
}

// Works from the outside in: WM_DESTROY first, while the children still exist, then the children,
// the owned windows and at last the window's own state. Each of these steps runs window
// procedures, which may destroy this same window, so it is looked up again after them; finding it
// gone counts as success.
bool DestroyWindow(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    SendMessage(wnd, WM_DESTROY, 0, 0);
    w = FindWindowObj(wnd);
    if (w == nullptr) return true;
    // A copy, since each destroyed child removes itself from the list.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) DestroyWindow(k);
    // Owned popups go with their owner.
    std::vector<HWND> owned;
    // The owned windows are collected before any is destroyed, because that changes the list being
    // walked.
    for (HWND t : G().topLevel)
        if (WindowObj* o = FindWindowObj(t); o && o->owner == wnd) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
    w = FindWindowObj(wnd);
    if (w == nullptr) return true;
    {
        // Posted messages and timers for the window go now, so that the loop does not dispatch
        // them to a dead handle.
        std::lock_guard<std::mutex> l(w->queue->lock);
        auto& t = w->queue->timers;
        t.erase(std::remove_if(t.begin(), t.end(), [wnd](const Timer& x) { return x.window == wnd; }), t.end());
        auto& m = w->queue->messages;
        m.erase(std::remove_if(m.begin(), m.end(), [wnd](const MSG& x) { return x.hwnd == wnd; }), m.end());
    }
    Globals& g = G();
    // Cleared directly, without WM_KILLFOCUS, WM_CAPTURECHANGED or WM_ACTIVATE, as the window has
    // had its last message.
    if (g.focus == wnd) g.focus = 0;
    if (g.capture == wnd) g.capture = 0;
    if (g.active == wnd) g.active = 0;
    HBITMAP caretBitmap = 0;
    RECT caretRect;
    if (CaretRectIn(wnd, caretRect, caretBitmap)) DestroyCaret();
    DestroyNativeWidget(*w);
    {
        std::lock_guard<std::recursive_mutex> l(TableLock());
        RemoveFromParentList(*w, wnd);
        G().updatePending.erase(wnd);
        G().updateHeld.erase(wnd);
        // The result is not kept, so the object is destroyed here and w must not be used after
        // this line. Its places in the lists had to be cleared before, as finding them needs w.
        TakeObject(wnd);
    }
    return true;
}

bool IsWindow(HWND wnd) { return FindWindowObj(wnd) != nullptr; }

WNDPROC GetWindowProc(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w ? w->proc : WNDPROC();
}

// Returns the old procedure, which a replacement passes to CallWindowProc for messages it does not
// handle. A message being handled meanwhile finishes with the old one, because SendMessage works
// on a copy.
WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return WNDPROC();
    WNDPROC old = std::move(w->proc);
    w->proc = std::move(proc);
    return old;
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return DefWindowProc(wnd, msg, wParam, lParam);
    return proc(wnd, msg, wParam, lParam);
}

// The close item of a window's system menu.
constexpr WPARAM kScClose = 0xF060;

namespace {

// Tests the child style and not just GetParent, which would also climb from an owned dialog to its
// owner.
HWND TopLevelOf(HWND wnd) {
    HWND top = wnd;
    while ((GetWindowStyle(top) & WS_CHILD) && GetParent(top) != 0) top = GetParent(top);
    return top;
}

}  // namespace

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow(wnd);
            return 0;
        case WM_PAINT: {
            // The empty pair validates the update region. Without it the paint search would find
            // the window due again at each peek.
            PAINTSTRUCT ps;
            BeginPaint(wnd, ps);
            EndPaint(wnd, ps);
            return 0;
        }
        case WM_ERASEBKGND:
        case WM_ICONERASEBKGND:
            return 0;
        case WM_SETTEXT:
            if (WindowObj* w = FindWindowObj(wnd)) {
                w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
                SyncNativeTitle(*w);
            }
            return 1;
        case WM_SYSCOMMAND:
            // The lowest four bits of a system command are not part of it, so 0xF063 still
            // compares as 0xF060.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(wnd, SW_MINIMIZE);
            if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(wnd, SW_RESTORE);
            // Sent as WM_CLOSE and not destroyed here, so the window's procedure can ask the user
            // or refuse.
            if ((wParam & 0xFFF0) == kScClose) SendMessage(wnd, WM_CLOSE, 0, 0);
            return 0;
        // VK_F1 + 3 is F4. Bit 29 of lParam is set while Alt is down, which tells Alt+F4 from a
        // system key typed without Alt.
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window the key was typed in (the
            // window manager does it on a desktop; without one, as here).
            if (wParam == static_cast<WPARAM>(VK_F1 + 3) && (lParam & (LPARAM{1} << 29)) != 0) {
                SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, kScClose, 0);
            }
            // F10 (without Shift or Ctrl) goes to the window's menu.
            if (wParam == static_cast<WPARAM>(VK_F1 + 9) && (GetKeyState(VK_SHIFT) & 0x8000) == 0 &&
                (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
                SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSKEYUP:
            // Alt pressed and released with nothing in between goes to the menu.
            if ((wParam & 0xFF) == VK_MENU && TakeAltPressedAlone()) {
                SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSCHAR:
            // Alt with a letter or digit no one took opens the menu of that access key.
            if (wParam > ' ' && wParam < 0x7F) SendMessage(TopLevelOf(wnd), WM_SYSCOMMAND, SC_KEYMENU, wParam);
            return 0;
        case WM_MOUSEWHEEL: {
            // Unhandled wheel messages go up to the parent.
            HWND p = GetParent(wnd);
            // GetParent also leads from an owned window to its owner. The message can be passed on
            // unchanged because wheel messages carry screen coordinates.
            return p ? SendMessage(p, msg, wParam, lParam) : 0;
        }
        default:
            return 0;
    }
}

// Calls the window procedure at once, on the calling thread, whichever thread's queue the window
// belongs to. An unknown window gives 0, the same as many real answers.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        WindowObj* w = FindWindowObj(wnd);
        if (w == nullptr) return 0;
        proc = w->proc;  // a copy: the window may change its procedure or die meanwhile
    }
    return CallWindowProc(proc, wnd, msg, wParam, lParam);
}

// Puts the message at the end of the queue of the window's thread. A wnd of 0 posts to the calling
// thread itself; such a message has no window procedure, so the loop has to pick it out.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Queue* q = nullptr;
    if (wnd == 0) {
        q = &CurrentQueue();
    } else {
        WindowObj* w = FindWindowObj(wnd);
        if (w == nullptr) return false;
        q = w->queue;
    }
    MSG m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    Stamp(m);
    {
        std::lock_guard<std::mutex> l(q->lock);
        q->messages.push_back(m);
    }
    // Woken after the message is in and the lock is released, so the waiting thread finds it at
    // once.
    WakeQueue(*q);
    return true;
}

// Kept as a flag beside the queue, not as a message, so that Peek can hold it back behind messages
// already posted. No waking is needed, as the queue belongs to the calling thread.
void PostQuitMessage(int exitCode) {
    Queue& q = CurrentQueue();
    std::lock_guard<std::mutex> l(q.lock);
    q.quitPosted = true;
    q.quitCode = exitCode;
}

bool PeekMessageW(MSG& msg, HWND wnd, UINT lo, UINT hi, UINT remove) { return Peek(msg, wnd, lo, hi, remove); }

// Takes a message as Peek does, but turns a UTF-16 character into bytes of the ANSI code page. A
// character of two bytes becomes two messages: the lead byte now and the trail byte at the next
// call.
bool PeekMessageA(MSG& msg, HWND wnd, UINT lo, UINT hi, UINT remove) {
    if (!Peek(msg, wnd, lo, hi, remove)) return false;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        // For a character message a nonzero lPrivate marks a trail byte queued below. Converting
        // it again would spoil the character.
        bool alreadyAnsi = msg.lPrivate != 0;
        msg.lPrivate = 0;
        if (alreadyAnsi) return true;
        AnsiString bytes = AnsiCharBytes(static_cast<char16_t>(msg.wParam));
        msg.wParam = static_cast<Byte>(bytes[0]);
        // Without removal the whole character is still in the queue, and queuing its trail byte
        // would deliver that twice.
        if (bytes.size() > 1 && (remove & PM_REMOVE)) {
            // A double-byte character arrives as two 8-bit messages.
            MSG trail = msg;
            trail.wParam = static_cast<Byte>(bytes[1]);
            trail.lPrivate = 1;
            Queue& q = CurrentQueue();
            std::lock_guard<std::mutex> l(q.lock);
            // At the front, so that no other message comes between the two bytes.
            q.messages.push_front(trail);
        }
    }
    return true;
}

// Sleeps until a message passes the filter. The false for WM_QUIT is what ends a message loop.
bool GetMessage(MSG& msg, HWND wnd, UINT lo, UINT hi) {
    while (!PeekMessageA(msg, wnd, lo, hi, PM_REMOVE)) WaitMessage();
    return msg.message != WM_QUIT;
}

void WaitMessage() {
    Queue& q = CurrentQueue();
    for (;;) {
        PumpNative();
        if (HasWork(q)) return;
        // A timeout of -1 means no timer is set and the wait has no time limit.
        int timeout = -1;
        {
            DWORD now = GetTickCount();
            for (const Timer& t : q.timers) {
                // A timer of 100 ms that last fired 30 ms ago leaves 70; an overdue one comes out
                // negative and is raised to 0. The smallest value over the timers is the time to
                // sleep.
                int left = static_cast<int>(t.interval) - static_cast<int>(now - t.last);
                if (timeout < 0 || left < timeout) timeout = std::max(left, 0);
            }
        }
        if (OnQtThread()) {
            WaitNativeEvents(timeout);
        } else {
            // WakeQueue cannot reach this thread, so it polls; a message posted to it may wait
            // some milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// The character comes from lPrivate, where the input side put it, and not from a keyboard table.
// Keys that produce none, such as the arrows, return false and queue nothing.
bool TranslateMessage(const MSG& msg) {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.lPrivate == 0) return false;
    char32_t c = msg.lPrivate;
    UINT charMsg = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::u16string units;
    // A character beyond 16 bits becomes a surrogate pair. For U+1F600 the rest is 0xF600: its
    // upper part 0x3D gives 0xD83D and its lower ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(c));
    }
    WindowObj* w = FindWindowObj(msg.hwnd);
    Queue& q = w ? *w->queue : CurrentQueue();
    std::lock_guard<std::mutex> l(q.lock);
    // The character messages come next, before anything queued later.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        MSG m = msg;
        m.message = charMsg;
        m.wParam = *it;
        // Cleared so that PeekMessageA takes the unit as not yet converted.
        m.lPrivate = 0;
        // Each unit is pushed to the front, so walking them in reverse leaves the first one
        // foremost.
        q.messages.push_front(m);
    }
    return true;
}

// A timer with a callback is called directly, without a window procedure. Timers set without a
// window depend on this, as SendMessage would find no window for them.
LRESULT DispatchMessage(const MSG& msg) {
    if (msg.message == WM_TIMER && msg.lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg.lParam);
        proc(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
        return 0;
    }
    return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

DWORD GetMessageTime() { return G().lastMessageTime; }

DWORD GetMessagePos() {
    // Each coordinate keeps 16 bits; a place left of or above the screen's origin must be read
    // back as a signed value.
    return static_cast<DWORD>(MAKELPARAM(G().lastMessagePos.x, G().lastMessagePos.y));
}

// Returns whether the window was visible before, not whether the call worked. Minimising counts as
// showing, so a hidden window that is minimised becomes visible in this sense, though IsIconic
// keeps it from being painted.
bool ShowWindow(HWND wnd, int command) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    bool was = w->visible;
    bool show = command != SW_HIDE;
    switch (command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            w->minimized = true;
            break;
        case SW_SHOWMAXIMIZED:
            w->minimized = false;
            w->maximized = true;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            w->minimized = false;
            w->maximized = false;
            break;
        default:
            break;
    }
    // Repeating a state sends no message. The handler of WM_SHOWWINDOW may destroy the window, so
    // it is looked up again before it is used.
    if (show != was) {
        w->visible = show;
        SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        w = FindWindowObj(wnd);
        if (w == nullptr) return was;
        if (show) InvalidateRect(wnd, nullptr, true);
    }
    // Done even when the window was visible already, because restoring a minimised window makes it
    // paintable as well.
    if (show) ReleaseHeldUpdates();
    SyncNativeVisibility(*w);
    // Minimising and the no-activate command leave the activation alone, and a child window cannot
    // be the active one.
    if (show && w->parent == 0 && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE &&
        command != SW_SHOWMINIMIZED)
        SetActiveWindow(wnd);
    if (!show && G().active == wnd) {
        // The next visible window of the program takes over (not one that
        // never takes the activation, such as a popup list over a
        // document); with none left the program is no longer the active one.
        HWND next = 0;
        // The list runs from front to back, and returning false stops at the first window that
        // fits, the frontmost.
        EnumThreadWindows([&](HWND h) {
            if (h != wnd && IsWindowVisible(h) && IsWindowEnabled(h) && !IsIconic(h) &&
                (GetWindowExStyle(h) & WS_EX_NOACTIVATE) == 0) {
                next = h;
                return false;
            }
            return true;
        });
        if (next != 0) {
            SetActiveWindow(next);
            // The desktop's keyboard follows: it would otherwise go back to
            // no window of the program, or to whichever lies under the mouse.
            if (WindowObj* n = FindWindowObj(next)) ActivateNative(*n);
            // A hidden window takes no keys: the focus it held goes back to
            // where it was in the window that takes over, or to that window.
            HWND focus = G().focus;
            HWND focusTop = focus;
            while (focusTop != 0 && (GetWindowStyle(focusTop) & WS_CHILD)) focusTop = GetParent(focusTop);
            if (focus != 0 && focusTop == wnd) {
                WindowObj* n = FindWindowObj(next);
                // SetFocus records lastFocus in the top-level window each time. If that control is
                // hidden by now, the window itself takes the focus.
                HWND back = n != nullptr ? n->lastFocus : 0;
                SetFocus(back != 0 && IsWindowVisible(back) ? back : next);
            }
        } else {
            DeactivateApplication();
        }
    }
    return was;
}

// True only if each parent up to the top-level window is visible too. Owners do not count: a
// dialog whose owner is hidden is still visible.
bool IsWindowVisible(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    while (w != nullptr) {
        if (!w->visible) return false;
        w = FindWindowObj(w->parent);
    }
    return true;
}

bool IsIconic(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w != nullptr && w->minimized;
}

bool IsZoomed(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w != nullptr && w->maximized;
}

// Returns whether the window was disabled before, so a caller can put back the state it found.
// WM_ENABLE is sent only on a real change.
bool EnableWindow(HWND wnd, bool enable) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    bool wasDisabled = !w->enabled;
    if (w->enabled != enable) {
        w->enabled = enable;
        // A disabled window must not go on receiving the mouse through a capture it took earlier.
        if (!enable && G().capture == wnd) ReleaseCapture();
        SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool IsWindowEnabled(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w != nullptr && w->enabled;
}

// WM_SIZE is sent before WM_MOVE, each only on a real change. Either handler may destroy the
// window, hence the lookups in between, and the native widget is moved once both have run.
bool MoveWindow(HWND wnd, int x, int y, int width, int height, bool repaint) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    bool moved = w->rect.left != x || w->rect.top != y;
    int oldW = w->rect.right - w->rect.left;
    int oldH = w->rect.bottom - w->rect.top;
    w->rect.left = x;
    w->rect.top = y;
    // Moved with its old size first, so that ResizeWindow sees the change in size alone.
    w->rect.right = x + oldW;
    w->rect.bottom = y + oldH;
    ResizeWindow(wnd, *w, std::max(width, 0), std::max(height, 0));
    w = FindWindowObj(wnd);
    if (w == nullptr) return true;
    if (moved) SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(x, y));
    w = FindWindowObj(wnd);
    if (w == nullptr) return true;
    SyncNativeGeometry(*w);
    // Without repaint only the parts uncovered by growing are painted.
    if (repaint) InvalidateRect(wnd, nullptr, true);
    return true;
}

// Applies the stacking order, then place and size, then visibility, each only if the flags ask for
// it.
bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    // Remembered so that the native window is told only when the topmost state really changes.
    bool wasTopMost = (w->exStyle & WS_EX_TOPMOST) != 0;
    if (!(flags & SWP_NOZORDER) && w->parent == 0) {
        std::lock_guard<std::recursive_mutex> l(TableLock());
        auto& t = G().topLevel;
        // The window leaves the list before its new place is looked for, so it cannot be found as
        // its own neighbour.
        t.erase(std::remove(t.begin(), t.end(), wnd), t.end());
        if (insertAfter == HWND_TOPMOST) {
            w->exStyle |= WS_EX_TOPMOST;
            t.insert(t.begin(), wnd);
        } else if (insertAfter == HWND_NOTOPMOST) {
            w->exStyle &= ~WS_EX_TOPMOST;
            InsertTopLevel(wnd, false);
        } else if (insertAfter == HWND_TOP) {
            InsertTopLevel(wnd, (w->exStyle & WS_EX_TOPMOST) != 0);
        } else {
            auto it = std::find(t.begin(), t.end(), insertAfter);
            // If the given window is not in the list, for instance because it was destroyed, the
            // window goes to the front of its group as for HWND_TOP.
            if (it == t.end()) {
                InsertTopLevel(wnd, (w->exStyle & WS_EX_TOPMOST) != 0);
            } else {
                // Placed below a non-topmost window, a window loses its topmost state.
                if (!(GetWindowExStyle(insertAfter) & WS_EX_TOPMOST)) w->exStyle &= ~WS_EX_TOPMOST;
                t.insert(it + 1, wnd);
            }
        }
    } else if (!(flags & SWP_NOZORDER)) {
        // A child window moves among its siblings: right behind the given
        // one, else in front of them all.
        if (WindowObj* p = FindWindowObj(w->parent)) {
            HWND inFront = 0;
            {
                std::lock_guard<std::recursive_mutex> l(TableLock());
                auto& c = p->children;
                c.erase(std::remove(c.begin(), c.end(), wnd), c.end());
                auto it = std::find(c.begin(), c.end(), insertAfter);
                // Takes the sibling and steps past it: putting X behind A in A, B, C gives A, X,
                // B, C. A value that is no sibling, HWND_TOP among them, leaves inFront at 0 and
                // puts the window first.
                if (it != c.end()) inFront = *it++;
                else it = c.begin();
                c.insert(it, wnd);
            }
            SyncNativeStacking(*w, inFront);
        }
    }
    if (wasTopMost != ((w->exStyle & WS_EX_TOPMOST) != 0)) SyncNativeTopMost(*w);
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        // The half that is not to change is filled in from the present rectangle, so MoveWindow
        // sees no difference in it.
        RECT r = w->rect;
        int nx = (flags & SWP_NOMOVE) ? r.left : x;
        int ny = (flags & SWP_NOMOVE) ? r.top : y;
        int nw = (flags & SWP_NOSIZE) ? r.right - r.left : width;
        int nh = (flags & SWP_NOSIZE) ? r.bottom - r.top : height;
        MoveWindow(wnd, nx, ny, nw, nh, false);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
    return true;
}

// The same size as the client area: windows here have no frame of their own inside the rectangle.
bool GetWindowRect(HWND wnd, RECT& rect) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    POINT o = ClientOriginOnScreen(wnd);
    rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return true;
}

bool GetClientRect(HWND wnd, RECT& rect) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return true;
}

bool ClientToScreen(HWND wnd, POINT& pt) {
    if (!IsWindow(wnd)) return false;
    POINT o = ClientOriginOnScreen(wnd);
    pt.x += o.x;
    pt.y += o.y;
    return true;
}

bool ScreenToClient(HWND wnd, POINT& pt) {
    if (!IsWindow(wnd)) return false;
    POINT o = ClientOriginOnScreen(wnd);
    pt.x -= o.x;
    pt.y -= o.y;
    return true;
}

// Looks at direct children only, front to back, so the frontmost of two overlapping ones wins. The
// point is in the parent's client coordinates. If no child is hit the parent itself is returned,
// which is how WindowFromPoint knows it has reached the bottom.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    WindowObj* w = FindWindowObj(parent);
    if (w == nullptr) return 0;
    for (HWND c : w->children) {
        WindowObj* k = FindWindowObj(c);
        if (k == nullptr || !k->visible) continue;
        if (PtInRect(k->rect, pt)) return c;
    }
    return parent;
}

HWND WindowFromPoint(POINT pt) {
    for (HWND t : G().topLevel) {
        WindowObj* w = FindWindowObj(t);
        if (w == nullptr || !w->visible || w->minimized || !PtInRect(w->rect, pt)) continue;
        HWND h = t;
        for (;;) {
            // Converted from the screen point at each level, as every window on the way down has
            // its own origin.
            POINT local = pt;
            ScreenToClient(h, local);
            HWND c = ChildWindowFromPoint(h, local);
            if (c == h || c == 0) return h;
            h = c;
        }
    }
    return 0;
}

// For a top-level window this is the owner. Code that must stay inside one window tests the
// WS_CHILD style before it climbs.
HWND GetParent(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    return w->parent != 0 ? w->parent : w->owner;
}

HWND GetWindow(HWND wnd, UINT relation) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    // Siblings are the parent's children, or the top-level windows if there is no parent. Both
    // lists run front to back, so the next window is the one behind.
    const std::vector<HWND>* list = &G().topLevel;
    if (w->parent != 0) {
        WindowObj* p = FindWindowObj(w->parent);
        if (p == nullptr) return 0;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), wnd);
    if (it == list->end()) return 0;
    switch (relation) {
        case GW_HWNDFIRST:
            return list->front();
        case GW_HWNDNEXT:
            return it + 1 == list->end() ? 0 : *(it + 1);
        case GW_HWNDPREV:
            return it == list->begin() ? 0 : *(it - 1);
        default:
            return 0;
    }
}

HWND GetTopWindow(HWND parent) {
    if (parent == 0) return G().topLevel.empty() ? 0 : G().topLevel.front();
    return GetWindow(parent, GW_CHILD);
}

// The four state bits are put together from the window's fields, which are the truth;
// SetWindowStyle strips the same bits, so a style read here and written back does not change the
// state.
DWORD GetWindowStyle(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    DWORD s = w->style;
    if (w->visible) s |= WS_VISIBLE;
    if (!w->enabled) s |= WS_DISABLED;
    if (w->minimized) s |= WS_MINIMIZE;
    if (w->maximized) s |= WS_MAXIMIZE;
    return s;
}

DWORD GetWindowExStyle(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w ? w->exStyle : 0;
}

void SetWindowStyle(HWND wnd, DWORD style) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return;
    constexpr DWORD buttons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const DWORD old = w->style;
    w->style = style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    // Only these buttons show in the native title bar, so other style changes do not touch it.
    if ((old & buttons) != (w->style & buttons)) SyncNativeTitleBar(*w);
}

bool SetWindowText(HWND wnd, const AnsiString& text) {
    if (!IsWindow(wnd)) return false;
    // Goes through the window procedure, so a control can react to its new text. The pointer is
    // good only during the call, which is enough because the message is handled before it returns.
    SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

AnsiString GetWindowText(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    return w ? w->title : AnsiString();
}

void SetWindowOwner(HWND wnd, HWND owner) {
    if (WindowObj* w = FindWindowObj(wnd); w && w->parent == 0) w->owner = owner;
}

// Concerns the stacking on the desktop only. The owner field stays as it is, so DestroyWindow on
// the lower window does not take this one along.
void KeepWindowAbove(HWND wnd, HWND below) {
    if (WindowObj* w = FindWindowObj(wnd); w && w->parent == 0) SyncNativeTransient(*w, below);
}

// Walks a copy, so the function may create, destroy or restack windows. Those destroyed on the way
// are skipped, and those created are not visited.
void EnumWindows(const std::function<bool(HWND)>& func) {
    std::vector<HWND> list = G().topLevel;
    for (HWND h : list)
        if (IsWindow(h) && !func(h)) return;
}

void EnumThreadWindows(const std::function<bool(HWND)>& func) {
    Queue* q = &CurrentQueue();
    EnumWindows([&](HWND h) {
        WindowObj* w = FindWindowObj(h);
        // Windows of other threads answer true, which passes over them without ending the walk.
        return w == nullptr || w->queue != q || func(h);
    });
}

bool BringWindowToTop(HWND wnd) { return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

bool SetForegroundWindow(HWND wnd) {
    if (!IsWindow(wnd)) return false;
    BringWindowToTop(wnd);
    SetActiveWindow(wnd);
    // The desktop's keyboard comes to the window too (the program may not
    // be the one in front).
    if (WindowObj* w = FindWindowObj(wnd)) ActivateNative(*w);
    return true;
}

HWND GetForegroundWindow() { return G().active; }

HWND GetActiveWindow() { return G().active; }

// Returns the window that was active before. An unknown window, a child or the window already
// active changes nothing and sends nothing.
HWND SetActiveWindow(HWND wnd) {
    HWND old = G().active;
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr || w->parent != 0 || old == wnd) return old;
    // Set before the messages, so that handlers asking for the active window get the new one. The
    // old window hears of it first, then the program if it had no active window, then the new
    // window.
    G().active = wnd;
    if (old != 0) SendMessage(old, WM_ACTIVATE, 0, static_cast<LPARAM>(wnd));
    if (old == 0) BroadcastActivateApp(true);
    SendMessage(wnd, WM_ACTIVATE, 1, static_cast<LPARAM>(old));
    return old;
}

namespace qrv::gui {

// Reaches the top-level windows of the calling thread only.
void BroadcastActivateApp(bool active) {
    EnumThreadWindows([active](HWND h) {
        SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
        return true;
    });
}

void DeactivateApplication() {
    HWND old = G().active;
    if (old == 0) return;
    // Cleared first, so that handlers already see the program without an active window.
    G().active = 0;
    SendMessage(old, WM_ACTIVATE, 0, 0);
    BroadcastActivateApp(false);
}

}  // namespace qrv::gui

// Climbs the chain of owners from the active window. If a message box belongs to a dialog of the
// owner, the box is returned; if the active window is not owned by it in any step, the owner
// itself is.
HWND GetLastActivePopup(HWND owner) {
    HWND a = G().active;
    if (a != 0 && a != owner) {
        for (HWND o = GetWindow(a, GW_OWNER); o != 0; o = GetWindow(o, GW_OWNER))
            if (o == owner) return a;
    }
    return owner;
}

bool SetProp(HWND wnd, const AnsiString& name, std::intptr_t value) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    w->props[name] = value;
    return true;
}

// A missing property and a stored 0 look the same to the caller.
std::intptr_t GetProp(HWND wnd, const AnsiString& name) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    auto it = w->props.find(name);
    return it == w->props.end() ? 0 : it->second;
}

// Hands back the value, so a caller that stored a pointer can free what it points to.
std::intptr_t RemoveProp(HWND wnd, const AnsiString& name) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return 0;
    auto it = w->props.find(name);
    if (it == w->props.end()) return 0;
    std::intptr_t v = it->second;
    w->props.erase(it);
    return v;
}

bool InvalidateRect(HWND wnd, const RECT* rect, bool erase) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT r = client;
    // A rectangle wholly outside the client area still counts as success but marks nothing.
    if (rect != nullptr && !IntersectRect(r, *rect, client)) return true;
    w->update = RegionUnion(w->update, {r});
    NoteUpdatePending(wnd);
    // The wish to erase adds up over several calls and is dropped only when the whole region has
    // been validated.
    if (erase) w->eraseNeeded = true;
    WakeQueue(*w->queue);
    return true;
}

bool ValidateRect(HWND wnd, const RECT* rect) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    if (rect == nullptr) {
        w->update.clear();
    } else {
        w->update = RegionSubtract(w->update, {*rect});
    }
    if (w->update.empty()) w->eraseNeeded = false;
    return true;
}

bool GetUpdateRect(HWND wnd, RECT* rect, bool erase) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    // The box around the region, which may take in parts that are valid already.
    if (rect != nullptr) *rect = RegionBox(w->update);
    return !w->update.empty();
}

bool UpdateWindow(HWND wnd) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    // Sent directly, past the queue, so the window is painted before the call returns and ahead of
    // messages still waiting.
    if (!w->update.empty() && IsWindowVisible(wnd) && IsWindowRedrawOn(wnd)) SendMessage(wnd, WM_PAINT, 0, 0);
    return true;
}

bool SetWindowRedraw(HWND wnd, bool on) {
    WindowObj* w = FindWindowObj(wnd);
    if (w == nullptr) return false;
    const bool was = w->redraw;
    w->redraw = on;
    // Invalid parts were still collected while drawing was off, so switching it on needs no new
    // invalidation, only a return to the paint search.
    if (on && !was) {
        ReleaseHeldUpdates();
        WakeQueue(*w->queue);
    }
    return was;
}

// Switching redrawing off in a window also stops its descendants, so the whole chain of parents is
// asked.
bool IsWindowRedrawOn(HWND wnd) {
    for (WindowObj* w = FindWindowObj(wnd); w != nullptr; w = FindWindowObj(w->parent))
        if (!w->redraw) return false;
    return true;
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    Queue* q = &CurrentQueue();
    if (wnd != 0) {
        WindowObj* w = FindWindowObj(wnd);
        if (w == nullptr) return 0;
        q = w->queue;
    }
    Timer t;
    t.window = wnd;
    // Shorter intervals, 0 among them, are raised to 10 ms, so that a timer cannot be due at each
    // look at the queue.
    t.interval = std::max<UINT>(elapseMs, 10);
    t.proc = proc;
    t.last = GetTickCount();
    std::lock_guard<std::mutex> l(q->lock);
    if (wnd == 0) {
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [id](const Timer& x) { return x.window == 0 && x.id == id; });
        // Without a window, an id is honoured only if it names a running timer, which is then
        // replaced. In other cases a new id is dealt out, and the caller must keep the returned
        // one for KillTimer.
        if (id != 0 && it != q->timers.end()) {
            t.id = id;
            *it = t;
            return id;
        }
        t.id = G().nextTimerId++;
        q->timers.push_back(t);
        return t.id;
    }
    t.id = id;
    for (Timer& x : q->timers) {
        if (x.window == wnd && x.id == id) {
            // Overwriting starts the count anew, as t.last is the present time.
            x = t;
            return id == 0 ? 1 : id;
        }
    }
    q->timers.push_back(t);
    // An id of 0 is allowed for a window, but returning it would look like a failure, so 1 is
    // returned. The timer is still stored under 0 and must be killed by 0.
    return id == 0 ? 1 : id;
}

// A timer without a window is looked for in the calling thread's queue, so it has to be killed by
// the thread that set it. No timer message is left over in the queue, as these are made only when
// asked for.
bool KillTimer(HWND wnd, UINT_PTR id) {
    Queue* q = &CurrentQueue();
    if (wnd != 0) {
        WindowObj* w = FindWindowObj(wnd);
        if (w == nullptr) return false;
        q = w->queue;
    }
    std::lock_guard<std::mutex> l(q->lock);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [wnd, id](const Timer& x) { return x.window == wnd && x.id == id; });
    if (it == q->timers.end()) return false;
    q->timers.erase(it);
    return true;
}

HWND SetFocus(HWND wnd) {
    HWND old = G().focus;
    if (wnd != 0 && !IsWindow(wnd)) return 0;
    if (wnd != 0) {
        // The focus window's top-level window becomes the active one.
        HWND top = wnd;
        while (GetWindowStyle(top) & WS_CHILD) top = GetParent(top);
        // The activation comes first, so WM_SETFOCUS arrives in a window that is already active.
        if (top != G().active) SetActiveWindow(top);
    }
    if (wnd == old) return old;
    G().focus = wnd;
    if (wnd != 0) {
        HWND top = wnd;
        while (GetWindowStyle(top) & WS_CHILD) top = GetParent(top);
        // Remembered for ShowWindow, which puts the focus back here when this window takes over
        // from a hidden one.
        if (WindowObj* t = FindWindowObj(top)) t->lastFocus = wnd;
    }
    if (old != 0) SendMessage(old, WM_KILLFOCUS, wnd, 0);
    // The handler of WM_KILLFOCUS may have moved the focus elsewhere; the window then no longer
    // has it and must not be told that it does.
    if (wnd != 0 && G().focus == wnd) SendMessage(wnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus() { return G().focus; }

HWND SetCapture(HWND wnd) {
    HWND old = G().capture;
    if (!IsWindow(wnd)) return old;
    // Set before the old window is told, so its handler already sees the new capture. Capturing
    // again for the same window sends nothing.
    G().capture = wnd;
    if (old != 0 && old != wnd) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(wnd));
    return old;
}

bool ReleaseCapture() {
    HWND old = G().capture;
    // Cleared before the message, so a handler that releases the capture again finds none and does
    // not start a loop.
    G().capture = 0;
    if (old != 0) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return G().capture; }

UINT GetDoubleClickTime() { return 500; }

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            int w = 1280, h = 1024;
            // Under test mode the size stays at 1280 by 1024, so layouts do not depend on the
            // machine.
            if (!TestMode()) NativeScreenSize(w, h);
            return index == SM_CXSCREEN ? w : h;
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 17;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 19;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CMOUSEBUTTONS:
            return 3;
        default:
            return 0;
    }
}

int GetWheelScrollLines() {
    // The desktops' default; the program has no setting of its own.
    return 3;
}

bool GetWorkArea(RECT& rect) {
    // An empty area from the desktop counts as none.
    if (TestMode() || !NativeWorkArea(rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
        rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return true;
}

COLORREF GetSysColor(int index) {
    // The classic desktop scheme: the same on every machine, so that drawn
    // output is reproducible.
    static const COLORREF colors[] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
        RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
        RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
        RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
        RGB(192, 192, 192), RGB(49, 106, 197),  RGB(212, 208, 200)};
    // The table is indexed by the COLOR_ constants and ends at 30. An index outside it gives 0,
    // which is black.
    if (index < 0 || index >= static_cast<int>(sizeof(colors) / sizeof(colors[0]))) return 0;
    return colors[index];
}

int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) {
    // A queued answer is used even outside test mode. Under test mode with none queued,
    // TakeModalAnswer ends the process and names this text.
    if (HasModalAnswer() || TestMode()) return TakeModalAnswer("message box \"" + text + "\"");
    return NativeMessageBox(owner, text, caption, flags);
}
