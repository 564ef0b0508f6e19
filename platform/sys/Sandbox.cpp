/*
 * Reads the sandbox folder from the environment, dropping trailing delimiters but keeping a lone
 * "/"; an empty value counts as unset.
 */
#include "platform/sys/Sandbox.h"

#include <cstdlib>

AnsiString SandboxRoot() {
    const char* value = std::getenv("QRV_PLATFORM_ROOT");
    if (value == nullptr || *value == '\0') return AnsiString();
    AnsiString root(value);
    while (root.size() > 1 && root.back() == PathDelim) root.pop_back();
    return root;
}

bool InSandbox() { return !SandboxRoot().empty(); }
