#pragma once
// When the connection to the display breaks (the X server ended, the
// remote session went away), the toolkit ends the process on the spot.
// The program registers what must be done first: keeping the changes of
// its documents where the next start finds them. After the handler the
// process ends with 1 without running the destructors of static objects:
// the toolkit's own exit would run them while the documents, the main
// window and the application object, all alive on the stack, still use
// what they release.

#include <functional>

namespace qrv::gui {

// Replaces the handler (an empty one leaves only the quiet end). Called on
// the thread that runs the windows; on any other thread the process ends
// without it.
void SetDisplayLostHandler(std::function<void()> handler);

// Runs the handler and ends the process with 1; the toolkit's report of a
// broken connection comes here.
[[noreturn]] void DisplayLost();

// Watches the toolkit's messages for its report of a broken display
// connection; the application object installs it once.
void WatchForDisplayLoss();

}  // namespace qrv::gui
