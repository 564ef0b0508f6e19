/*
 * Supplies a millisecond clock, read from the monotonic system clock unless a replacement source
 * is set, and a sleep that always uses real time.
 */
#include "platform/sys/Ticks.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<TTickSource> g_source{nullptr};

Cardinal SystemTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<Cardinal>(ms);
}

}  // namespace

Cardinal GetTickCount() {
    TTickSource source = g_source.load();
    return source != nullptr ? source() : SystemTicks();
}

void SetTickSource(TTickSource source) { g_source.store(source); }

void Sleep(Cardinal milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the remaining time in wait, so the next round sleeps only
    // the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
