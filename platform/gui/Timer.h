#pragma once
// The timer component: calls OnTimer every Interval milliseconds while
// enabled, from the message loop of the thread that made it.

#include <functional>

#include "platform/gui/User.h"

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    UINT Interval() const { return interval_; }
    // Setting the interval restarts the count.
    void SetInterval(UINT ms);
    // The timer runs only while a handler is set.
    void SetOnTimer(std::function<void(TTimer& sender)> handler);

private:
    void Update();
    static void Expired(HWND, UINT, UINT_PTR id, DWORD);

    std::function<void(TTimer&)> onTimer_;
    bool enabled_ = true;
    UINT interval_ = 1000;
    UINT_PTR id_ = 0;
};
