#pragma once
// The receiving side of the single-instance hand-off. The main window owns a
// TInstanceServer and implements IInstanceReceiver: each request reaches it
// as message InstanceMessage (2024) with the request code as wParam and, for
// the file requests 2 and 3, a process-local atom holding the path as lParam
// (see InstanceAtoms.h; the atom is deleted after the call), so the window's
// handler reads it as it would a global atom. The handler's result is the
// answer sent back.
//
// Requests are answered on the thread that calls ServeRequests: the message
// loop calls it when Handle() is readable (or on a timer).

#include <cstdint>

#include "platform/rtl/SysTypes.h"

class IInstanceReceiver {
public:
    virtual ~IInstanceReceiver() = default;
    virtual std::intptr_t InstanceMessageReceived(unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) = 0;
};

class TInstanceServer {
public:
    explicit TInstanceServer(IInstanceReceiver* receiver);
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;

    // Makes this instance findable; false when no socket could be published.
    bool Publish();
    // Removes the published socket (also done by the destructor).
    void Withdraw();
    bool Published() const;
    // The published address (as ListRunningInstances gives it).
    const AnsiString& Address() const;
    // The listening socket, for an event loop to watch; -1 when unpublished.
    int Handle() const;

    // Answers the requests waiting now, waiting up to waitMs for the first;
    // returns the number of requests answered.
    int ServeRequests(Integer waitMs);

private:
    void ServeConnection(int connection);

    IInstanceReceiver* receiver_;
    int listener_ = -1;
    AnsiString address_;
};
