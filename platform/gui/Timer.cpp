/*
 * Links timer objects to timers of the thread's message queue by a map from timer id to object,
 * since the callback is given only an id. The setters and the destructor go through Update, which
 * stops the old timer and starts a new one if the conditions hold. When the message loop
 * dispatches the timer message, Expired finds the object by its id and calls its handler.
 */
#include "platform/gui/Timer.h"

#include <map>

#include "platform/gui/ApplicationLink.h"

namespace {

std::map<UINT_PTR, TTimer*>& Running() {
    static std::map<UINT_PTR, TTimer*> running;
    return running;
}

}  // namespace

TTimer::TTimer() = default;

TTimer::~TTimer() {
    enabled_ = false;
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(UINT ms) {
    interval_ = ms;
    Update();
}

void TTimer::SetOnTimer(std::function<void(TTimer&)> handler) {
    onTimer_ = std::move(handler);
    Update();
}

void TTimer::Update() {
    // The old timer goes first, so an object has one entry in the map at most.
    if (id_ != 0) {
        KillTimer(0, id_);
        Running().erase(id_);
        id_ = 0;
    }
    if (enabled_ && interval_ != 0 && onTimer_) {
        id_ = SetTimer(0, 0, interval_, &TTimer::Expired);
        if (id_ != 0) Running()[id_] = this;
    }
}

void TTimer::Expired(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Running().find(id);
    // The timer may have been stopped after its message was taken from the queue, so an unknown id
    // is ignored.
    if (it == Running().end()) return;
    TTimer* timer = it->second;
    std::function<void(TTimer&)> handler = timer->onTimer_;  // the handler may free or reset the timer
    try {
        handler(*timer);
    } catch (...) {
        TApplicationLink* link = ApplicationLink();
        if (link == nullptr) throw;
        link->HandleException(timer);
    }
}
