#pragma once
// Runs of the program itself for the tests: the built programs' paths,
// starting a program with its output dropped, waiting for its end, waiting
// for what the program shows or writes (a window, a file), and a fixture
// that gives each test a virtual display of its own (Xvfb) with the sandbox
// as the current folder. Every wait is for a state with a generous
// deadline, never for a time: a loaded machine is slow, not wrong.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/settings/OptionCatalogue.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

using namespace std::chrono_literals;

inline std::string BuildPath(const std::string& name) {
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.find_last_of('/')) + "/../" + name;
}

inline std::string ZqvPath() { return BuildPath("zqv"); }

inline bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Runs xdotool with the arguments (a shell word list) and gives its output.
inline std::string Xdo(const std::string& args) {
    std::string out;
    if (FILE* p = popen(("xdotool " + args + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), p) != nullptr) out += buffer;
        pclose(p);
    }
    return out;
}

// One connection to the display DISPLAY names, kept while it stays the
// same. The waits look for windows through it rather than through a key
// presser started every tenth of a second: the virtual display now and
// then drops a connection made at the same moment as another, and when the
// other is the program's own at its start, the program cannot start.
inline xcb_connection_t* DisplayLink() {
    static std::string linked;
    static xcb_connection_t* link = nullptr;
    const char* display = std::getenv("DISPLAY");
    const std::string now = display ? display : "";
    if (link != nullptr && now == linked && !xcb_connection_has_error(link)) return link;
    if (link != nullptr) xcb_disconnect(link);
    link = nullptr;
    linked = now;
    for (int attempt = 0; attempt < 20 && !now.empty() && link == nullptr; ++attempt) {
        link = xcb_connect(now.c_str(), nullptr);
        if (xcb_connection_has_error(link)) {
            xcb_disconnect(link);
            link = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return link;
}

// The code points of UTF-8 text.
inline std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// Puts the letters of the UTF-8 text that the display's keyboard map lacks
// on spare key codes for good, as a keyboard that has them would. A test
// that does so before the program starts has the program read them with
// its first look at the map; otherwise a program busy as the map changes
// can read the first presses on the new keys with the map it had before.
inline void PutLettersOnSpareKeys(const std::string& text) {
    std::vector<uint32_t> missing;
    for (const char32_t point : CodePoints(text))
        if (point >= 0x80) {
            const uint32_t keysym = point < 0x100 ? point : (point | 0x01000000);
            if (std::find(missing.begin(), missing.end(), keysym) == missing.end()) missing.push_back(keysym);
        }
    if (xcb_connection_t* c = DisplayLink(); c != nullptr && !missing.empty()) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_keycode_t first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr);
        if (map != nullptr) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            const int width = map->keysyms_per_keycode;
            const auto mapped = [&](uint32_t keysym) {
                return std::find(syms, syms + count * width, keysym) != syms + count * width;
            };
            std::erase_if(missing, mapped);
            for (int code = count - 1; code >= 0 && !missing.empty(); --code) {
                if (std::any_of(syms + code * width, syms + (code + 1) * width, [](xcb_keysym_t s) { return s != 0; }))
                    continue;
                std::vector<xcb_keysym_t> row(width, missing.back());
                xcb_change_keyboard_mapping(c, 1, xcb_keycode_t(first + code), uint8_t(width), row.data());
                missing.pop_back();
            }
            std::free(map);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
    }
}

// Types UTF-8 text as a keyboard that has its letters would. Characters
// outside the display's keyboard map are first put on spare key codes for
// good (PutLettersOnSpareKeys), then pressed by name: xdotool's own way, a
// key code lent for one press and taken back at once, loses letters when
// the program reads the press only after the map was put back (a loaded
// machine).
inline void TypeText(const std::string& text, int delay) {
    PutLettersOnSpareKeys(text);
    std::string ascii;
    const auto flush = [&] {
        if (!ascii.empty()) Xdo("type --delay " + std::to_string(delay) + " '" + ascii + "'");
        ascii.clear();
    };
    for (const char32_t point : CodePoints(text)) {
        if (point < 0x80 && point != '\'') {
            ascii += char(point);
            continue;
        }
        flush();
        char name[16];
        std::snprintf(name, sizeof(name), point == '\'' ? "apostrophe" : "U%04X", unsigned(point));
        Xdo("key --delay " + std::to_string(delay) + " " + name);
    }
    flush();
}

// The window's title: its UTF-8 name, else its plain name.
inline std::string WindowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8) {
    for (const auto& [atom, type] : {std::pair{netName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        if (atom == XCB_ATOM_NONE) continue;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, 1024), nullptr);
        if (reply == nullptr) continue;
        const int length = xcb_get_property_value_length(reply);
        std::string title(static_cast<const char*>(xcb_get_property_value(reply)), length > 0 ? length : 0);
        const bool found = reply->type != XCB_ATOM_NONE;
        std::free(reply);
        if (found) return title;
    }
    return std::string();
}

inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The shown windows whose title matches the extended regular expression
// (case ignored), one decimal id a line, as the key presser's search with
// --onlyvisible --name prints them: the window tree depth first, each
// window before its children.
inline std::string VisibleWindows(const std::string& pattern) {
    xcb_connection_t* c = DisplayLink();
    if (c == nullptr) return std::string();
    regex_t re;
    if (regcomp(&re, pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) return std::string();
    const xcb_atom_t netName = InternAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = InternAtom(c, "UTF8_STRING");
    std::string found;
    const std::function<void(xcb_window_t)> walk = [&](xcb_window_t parent) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
        if (tree == nullptr) return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const std::vector<xcb_window_t> list(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        for (xcb_window_t child : list) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && regexec(&re, WindowTitle(c, child, netName, utf8).c_str(), 0, nullptr, 0) == 0)
                found += std::to_string(child) + "\n";
            walk(child);
        }
    };
    if (const xcb_setup_t* setup = xcb_get_setup(c))
        for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it))
            walk(it.data->root);
    regfree(&re);
    return found;
}

// The titles of the windows on the screen, one per line: what a failed
// window test saw, in its log.
inline std::string VisibleWindowTitles() {
    xcb_connection_t* c = DisplayLink();
    if (c == nullptr) return std::string();
    const xcb_atom_t netName = InternAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = InternAtom(c, "UTF8_STRING");
    std::istringstream ids(VisibleWindows("."));
    std::string titles;
    for (std::string id; std::getline(ids, id);)
        titles += "  " + id + " \"" + WindowTitle(c, static_cast<xcb_window_t>(std::stoul(id)), netName, utf8) + "\"\n";
    return titles;
}

// Looks whether the state holds every 100 ms until it does or the limit
// passes; the last look decides.
inline bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = 90s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (holds()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return holds();
}

// The first visible window whose name matches, once it shows; empty if
// none shows within the limit.
inline std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit = 90s) {
    std::string window;
    WaitUntil(
        [&] {
            window = VisibleWindows(name);
            return !window.empty();
        },
        limit);
    return window.substr(0, window.find('\n'));
}

// Presses the keys (an xdotool key list) until a window of that name shows,
// and focuses it; its id, empty when none shows in time. The window given
// as `focus` takes the keyboard before each press. The keys are pressed
// again only while nothing new shows: once they opened something (a menu,
// a window still being built on a slow machine), pressed again they would
// land in the opening window and close it with its Return, or open a
// second one later. `afterMiss` is pressed when nothing of that name
// showed (Escape to close a menu left open).
inline std::string KeysUntilWindow(const std::string& keys, const std::string& name,
                                   const std::string& focus = std::string(),
                                   const std::string& afterMiss = std::string()) {
    const auto shown = [] { return VisibleWindows(""); };
    std::string window;
    WaitUntil([&] {
        if (!focus.empty()) Xdo("windowfocus --sync " + focus);
        const std::string before = shown();
        Xdo("key --delay 80 " + keys);
        window = WaitForWindow(name, 10s);
        if (window.empty() && shown() != before) window = WaitForWindow(name, 60s);
        if (window.empty() && !afterMiss.empty()) Xdo("key " + afterMiss);
        return !window.empty();
    });
    if (!window.empty()) Xdo("windowfocus --sync " + window);
    return window;
}

// Whether the window is gone (closed or hidden) in time.
inline bool WaitForWindowGone(const std::string& window) {
    return WaitUntil([&] {
        std::istringstream shown(VisibleWindows("."));
        for (std::string line; std::getline(shown, line);)
            if (line == window) return false;
        return true;
    });
}

// Watches a window, from its making on, for its hiding (an unmap), which
// looks at the shown windows can miss when it shows again at once (one
// form asking question after question).
class TWindowHidingWatch {
public:
    explicit TWindowHidingWatch(const std::string& window)
        : window_(static_cast<xcb_window_t>(std::stoul(window))) {
        xcb_connection_t* c = DisplayLink();
        if (c == nullptr) return;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Asked and answered before the caller acts, so no unmap is missed.
        std::free(xcb_request_check(c, xcb_change_window_attributes_checked(c, window_, XCB_CW_EVENT_MASK, &mask)));
        while (xcb_generic_event_t* stale = xcb_poll_for_event(c)) std::free(stale);
    }

    // True once the window was hidden after the watch began.
    bool WaitForHidden() {
        return WaitUntil([&] {
            xcb_connection_t* c = DisplayLink();
            while (xcb_generic_event_t* event = c != nullptr ? xcb_poll_for_event(c) : nullptr) {
                if ((event->response_type & 0x7F) == XCB_UNMAP_NOTIFY &&
                    reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window_)
                    hidden_ = true;
                std::free(event);
            }
            return hidden_;
        });
    }

private:
    xcb_window_t window_;
    bool hidden_ = false;
};

struct TWindowGeometry {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const TWindowGeometry&) const = default;
};

// The window's place on the screen and its size.
inline TWindowGeometry WindowGeometry(const std::string& window) {
    TWindowGeometry g;
    std::istringstream lines(Xdo("getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.X = value;
        else if (key == "Y") g.Y = value;
        else if (key == "WIDTH") g.Width = value;
        else if (key == "HEIGHT") g.Height = value;
    }
    return g;
}

// Why a start showed no document in time, for the failure message: whether
// the program still runs (or how it ended) and the names of the windows
// that do show.
inline std::string StartFailure(pid_t running) {
    int status = 0;
    const pid_t ended = running > 0 ? waitpid(running, &status, WNOHANG) : -1;
    std::string what = "the program ended";
    if (ended == 0) what = "the program still runs";
    else if (ended < 0) what = "the program is not there";
    else if (WIFEXITED(status)) what = "the program ended with " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) what = "the program was ended by signal " + std::to_string(WTERMSIG(status));
    std::string shown = Xdo("search --onlyvisible --name '' getwindowname %@");
    std::replace(shown.begin(), shown.end(), '\n', '|');
    return what + "; windows shown: " + shown;
}

// Moves and sizes the window as a desktop would, until it is where it was
// put: a program still starting may place its window again once shown, so
// the move is made again while it does not hold.
inline bool PlaceWindow(const std::string& window, const TWindowGeometry& place) {
    return WaitUntil([&] {
        if (WindowGeometry(window) == place) return true;
        Xdo("windowsize " + window + " " + std::to_string(place.Width) + " " + std::to_string(place.Height));
        Xdo("windowmove " + window + " " + std::to_string(place.X) + " " + std::to_string(place.Y));
        return false;
    });
}

// A file's size and time of change, to tell that it was written again.
inline std::string FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string();
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// Whether the file is written (its stamp differs from the one taken
// before) in time. A save replaces the file by renaming a finished one, so
// a new stamp means a whole file.
inline bool WaitForFileWritten(const std::string& path, const std::string& before) {
    return WaitUntil([&] {
        const std::string now = FileStamp(path);
        return !now.empty() && now != before;
    });
}

// Whether the keyboard is in the window or one of its children.
inline bool HasKeyboard(const std::string& window) {
    xcb_connection_t* c = DisplayLink();
    if (c == nullptr) return false;
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t at = focus != nullptr ? focus->focus : xcb_window_t(XCB_NONE);
    std::free(focus);
    const auto wanted = static_cast<xcb_window_t>(std::stoul(window));
    // Up the tree from the focus; none and the pointer root (0 and 1) end it.
    while (at > 1 && at != wanted) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
        const xcb_window_t parent = tree != nullptr && tree->parent != tree->root ? tree->parent : xcb_window_t(XCB_NONE);
        std::free(tree);
        at = parent;
    }
    return at == wanted;
}

// Gives the window the keyboard, as a click on its title would, until it
// keeps it over three looks in a row: a window of the program that was
// just closed or shown may still move the keyboard as it goes, and keys
// sent at once would follow it.
inline void FocusWindow(const std::string& window) {
    int kept = 0;
    WaitUntil(
        [&] {
            if (HasKeyboard(window)) return ++kept >= 3;
            kept = 0;
            Xdo("windowfocus --sync " + window);
            return false;
        },
        30s);
}

// Ctrl+S, in the window given first when there is one, and whether the
// file was written again in time.
inline bool SaveWithCtrlS(const std::string& file, const std::string& window = std::string()) {
    const std::string before = FileStamp(file);
    if (!window.empty()) FocusWindow(window);
    Xdo("key --delay 120 ctrl+s");
    return WaitForFileWritten(file, before);
}

// Turns off, for the program's next runs in this sandbox, what typing does
// beyond putting the characters in: the autocorrections and the word
// completion list. Tests of other editing type text that must stay as
// typed.
inline void TurnOffTypingAids() {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Autocorrect", true));
    reg.WriteInteger("Flags", 0x1BFE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Edit", true));
    reg.WriteInteger("Flags", 0x2085BF);
}

// Ctrl+F and Ctrl+H open the Find/Replace window, not the Control Board's
// Find/Replace page: the Edit option that sends them there (on by default,
// and put on again for the settings of an older version) is written off,
// with this version as the last run. Called after TurnOffTypingAids, which
// writes the same flags.
inline void KeepFindInItsWindow() {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Edit", true));
    constexpr Integer findOnBoard = 0x200000;
    reg.WriteInteger("Flags", reg.ReadInteger("Flags").value_or(0x2095BF) & ~findOnBoard);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true));
    reg.WriteInteger("LastRunVer", TOptionsHolder::RunningVersion);
}

inline bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

inline pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when the process did not end in time (it is then
// killed).
inline int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A window manager (openbox) on the display for as long as it lives, for
// tests of what the desktop does to the program's windows: stacking, and
// the keyboard it hands from window to window. `Running` is false when
// openbox is not installed or did not take the display.
class TWindowManager {
public:
    TWindowManager() {
        if (access("/usr/bin/openbox", X_OK) != 0) return;
        pid_ = Spawn({"/usr/bin/openbox"});
        running_ = WaitUntil([] {
            xcb_connection_t* c = DisplayLink();
            if (c == nullptr) return false;
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, InternAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
                nullptr);
            const bool managed = reply != nullptr && xcb_get_property_value_length(reply) == 4;
            std::free(reply);
            return managed;
        });
    }
    ~TWindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        WaitFor(pid_, 30s);
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    bool Running() const { return running_; }

private:
    pid_t pid_ = 0;
    bool running_ = false;
};

// The windows the desktop's window manager stacks, bottom first.
inline std::vector<std::string> StackedWindows() {
    std::vector<std::string> stacked;
    xcb_connection_t* c = DisplayLink();
    if (c == nullptr) return stacked;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, InternAtom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (reply == nullptr) return stacked;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    for (int k = 0; k < xcb_get_property_value_length(reply) / 4; ++k) stacked.push_back(std::to_string(ids[k]));
    std::free(reply);
    return stacked;
}

// Under a window manager: the keys open a drop-down list (its box's access
// key, then Alt+Down), and the item in the given row of the `rows` the list
// shows is clicked, as a person picks it. False when the list did not open
// or the click left it open.
inline bool ClickItemOfDropDownList(const std::string& keys, int row, int rows) {
    const std::vector<std::string> before = StackedWindows();
    Xdo("key --delay 80 " + keys);
    std::string list;
    const auto opened = [&] {
        for (const std::string& w : StackedWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) list = w;
        return !list.empty() && WindowGeometry(list).Height > 0;
    };
    if (!WaitUntil(opened)) return false;
    // The rows under a one-pixel frame: the middle of the row.
    const int height = (WindowGeometry(list).Height - 2) / rows;
    Xdo("mousemove --window " + list + " 20 " + std::to_string(1 + row * height + height / 2) + " click 1");
    return WaitUntil([&] {
        const std::vector<std::string> now = StackedWindows();
        return std::find(now.begin(), now.end(), list) == now.end();
    });
}

// The display number a server writes to the pipe (digits and a line end),
// or "" when none comes within the limit.
inline std::string ReadDisplayNumber(int fd, std::chrono::milliseconds limit) {
    std::string number;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        if (c < '0' || c > '9') break;
        number += c;
    }
    return "";
}

// Whether the program's next start shows the Control Board beside the
// document (the settings' "View" "ControlBoard").
inline void SetControlBoardShown(bool shown) {
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("ControlBoard", shown ? 1 : 0);
}

// Whether the program's next start shows the toolbars (the settings'
// "View" "Toolbars").
inline void SetToolbarsShown(bool shown) {
    TRegistry registry;
    if (registry.OpenKey("\\Software\\Quorvane Word Processor\\View", true))
        registry.WriteInteger("Toolbars", shown ? 1 : 0);
}

// Whether the program's next start checks spelling as the person types
// (the settings' "Spellcheck" "Flags2" bit 0x80). A test that compares the
// document's pictures before and after a step turns it off: the marks of
// a long document keep coming in while the checker goes through it.
inline void SetSpellingAsYouType(bool on) {
    TRegistry registry;
    if (!registry.OpenKey("\\Software\\Quorvane Word Processor\\Spellcheck", true)) return;
    const Integer flags = registry.ReadInteger("Flags2").value_or(FindOptionKey("Spellcheck", "Flags2")->Default);
    registry.WriteInteger("Flags2", on ? flags | SpellAsYouTypeFlag : flags & ~SpellAsYouTypeFlag);
}

// Whether the program checks for updates on the way out once a month (the
// settings' "Internal" "Flags" bit 0x10) and the day index of the last
// check. Window tests start with the check off, so that no check waits at
// their close; the check's own test turns it on.
// The program counts this sandbox's runs from one: its first start offers
// the personalization wizard only where a test removes the count.
inline void SetRunBefore() {
    TRegistry registry;
    if (!registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true)) return;
    if (!registry.ReadInteger("RunCount")) registry.WriteInteger("RunCount", 1);
}

inline void SetMonthlyUpdateCheck(bool on, std::optional<Integer> lastCheck = std::nullopt) {
    constexpr Integer monthlyUpdateCheck = 0x10;
    TRegistry registry;
    if (!registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true)) return;
    const Integer flags = registry.ReadInteger("Flags").value_or(FindOptionKey("Internal", "Flags")->Default);
    registry.WriteInteger("Flags", on ? flags | monthlyUpdateCheck : flags & ~monthlyUpdateCheck);
    if (lastCheck) registry.WriteInteger("LastChkForUpd", *lastCheck);
}

// The kept answer of an optional message for the program's next start (the
// settings' "Internal" "OptMsgs", two hex digits a message): 0x80 with the
// index of the button it stands for, or 0 to ask.
inline void SetStoredOptionalAnswer(int index, Byte answer) {
    TRegistry registry;
    if (!registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true)) return;
    std::string answers = registry.ReadString("OptMsgs").value_or("");
    while (answers.size() < static_cast<std::size_t>(index + 1) * 2) answers += "00";
    const char digits[] = "0123456789abcdef";
    answers[static_cast<std::size_t>(index) * 2] = digits[answer >> 4];
    answers[static_cast<std::size_t>(index) * 2 + 1] = digits[answer & 15];
    registry.WriteString("OptMsgs", answers);
}

// The optional question that offers to download a missing spellchecker.
constexpr int SpellcheckerDownloadQuestion = 49;

// A virtual display of its own for the test; the program's runs see it
// through DISPLAY. The program starts without the Control Board, so that
// its document window lies where the tests look for it; the board's own
// tests turn it on.
// One of the machine's window-test places, held while a window test runs:
// at most half as many window tests as the machine has cores (at least
// two) run at once, each with its display, program and key presser, so
// that a full parallel run does not starve them of the time their waits
// allow. The places are locks on files in the temporary folder, dropped
// when the process ends however it ends.
class TWindowTestSlot {
public:
    TWindowTestSlot() {
        const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        const long places = std::max(2L, cores / 2);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            for (long i = 0; i < places; ++i) {
                const std::string path = "/tmp/qrv-window-test-" + std::to_string(i) + ".lock";
                const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0) continue;
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    fd_ = fd;
                    return;
                }
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~TWindowTestSlot() {
        if (fd_ >= 0) ::close(fd_);
    }
    TWindowTestSlot(const TWindowTestSlot&) = delete;
    TWindowTestSlot& operator=(const TWindowTestSlot&) = delete;

private:
    int fd_ = -1;
};

struct TProgramFixture : ::testing::Test {
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        slot_.emplace();
        // Xvfb picks a free display itself and writes its number to the
        // pipe once it accepts clients, so tests running side by side (or a
        // display left by another program) never share a screen. Key
        // repeat is off: on a loaded machine xdotool's release of a typed
        // key can come late enough for the server to repeat it ("." typed
        // once became "...").
        int ready[2] = {-1, -1};
        ASSERT_EQ(pipe(ready), 0);
        xvfb_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                       "-nolisten", "tcp", "-r"});
        ::close(ready[1]);
        const std::string display = ReadDisplayNumber(ready[0], 30s);
        ::close(ready[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display";
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            const char* value = std::getenv(name);
            savedEnvironment_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        setenv("DISPLAY", (":" + display).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::array<char, 4096> cwd{};
        if (getcwd(cwd.data(), cwd.size()) != nullptr) cwd_ = cwd.data();
        ASSERT_EQ(chdir(SandboxPath().c_str()), 0);
        SetControlBoardShown(false);
        SetMonthlyUpdateCheck(false);
        SetRunBefore();
        // A language without a spellchecker is not offered for download
        // after a pause (answered No for good); the offer's own test asks.
        SetStoredOptionalAnswer(SpellcheckerDownloadQuestion, 0x81);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "The windows on the screen:\n" << VisibleWindowTitles();
            // Where QRV_TEST_SCREENSHOTS names a folder, the screen as the
            // failure left it goes there, named after the test.
            const char* folder = std::getenv("QRV_TEST_SCREENSHOTS");
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            if (folder != nullptr && *folder != '\0' && test != nullptr)
                WaitFor(Spawn({"/usr/bin/import", "-window", "root",
                               std::string(folder) + "/" + test->name() + "-" + std::to_string(getpid()) + ".png"}),
                        std::chrono::seconds(30));
        }
        if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
        // The tests after this one in the same run open their windows where
        // they did before (the test platform, not this display).
        for (const TSavedVariable& v : savedEnvironment_) {
            if (v.Set) setenv(v.Name.c_str(), v.Value.c_str(), 1);
            else unsetenv(v.Name.c_str());
        }
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            WaitFor(xvfb_, 5s);
        }
    }
    static std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    struct TSavedVariable {
        std::string Name;
        bool Set = false;
        std::string Value;
    };
    std::optional<TWindowTestSlot> slot_;
    pid_t xvfb_ = -1;
    std::string cwd_;
    std::vector<TSavedVariable> savedEnvironment_;
};

}  // namespace qrv::test
