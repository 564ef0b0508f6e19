#pragma once
// The sending side of the single-instance hand-off, and what both sides share.
//
// Every running main window publishes a per-user local socket in a folder
// named after the instance marker "1.x Vostrel": in the user's runtime
// folder, or below SandboxRoot() while a sandbox is set. A request is one
// connection carrying the request code and, for file requests, the path
// text; the answer is one 32-bit number sent back on the same connection.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/rtl/SysTypes.h"

// The marker the main window carries, and the message requests arrive as.
inline constexpr const char* InstanceMarker = "1.x Vostrel";
inline constexpr unsigned InstanceMessage = 2024;

// How long a sender waits for an answer: queries are answered at once; file
// requests open (and may print) a document first.
inline constexpr Integer InstanceQueryTimeout = 5000;
inline constexpr Integer InstanceFileTimeout = 60000;

// The longest path text a request carries.
inline constexpr std::size_t InstanceMaxPathLength = 32768;

// The folder the instances of this user publish in (created with access for
// the user alone); empty when no such folder can be had safely.
AnsiString InstanceFolder();

// The addresses of the live instances of this user, in the order they were
// started, leaving out this process's own unless includeOwn is set.
// Entries left behind by instances that ended are removed on the way.
std::vector<AnsiString> ListRunningInstances(bool includeOwn = false);

// Sends one request to the instance at the address and returns its answer.
// A request that cannot be delivered or is not answered within timeoutMs
// gives 0 with answered (when given) set to false.
Integer SendInstanceRequest(const AnsiString& instance, Integer code, const AnsiString& path,
                            Integer timeoutMs, bool* answered = nullptr);

namespace qrv::instance {

// The wire form shared by sender and receiver.
inline constexpr Byte RequestMagic[4] = {'Q', 'R', 'V', '1'};
inline constexpr std::size_t RequestHeaderSize = 12;

// A socket address's file name: start time (16 hex digits of nanoseconds)
// and process id, so that names sort in start order.
AnsiString MakeInstanceName(Int64 startNanoseconds, Integer pid);

// The process id in an instance name; -1 when the name is not one.
Integer InstancePidOf(const AnsiString& name);

using Clock = std::chrono::steady_clock;

// Whole-buffer transfers on a non-blocking socket that give up at the
// deadline or when the peer goes away.
bool SendAll(int fd, const Byte* data, std::size_t size, Clock::time_point deadline);
bool ReceiveAll(int fd, Byte* data, std::size_t size, Clock::time_point deadline);

void PutLE32(Byte* to, std::uint32_t value);
std::uint32_t GetLE32(const Byte* from);

}  // namespace qrv::instance
