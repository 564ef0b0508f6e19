#pragma once
// The program's shared managers (fonts, languages, layouts) made for the
// life of the scope and freed after it.

#include "foundation/app/SharedManagers.h"

namespace qrv::test {

struct TSharedManagersScope {
    TSharedManagersScope() { CreateSharedManagers(); }
    ~TSharedManagersScope() { FreeSharedManagers(); }
    TSharedManagersScope(const TSharedManagersScope&) = delete;
    TSharedManagersScope& operator=(const TSharedManagersScope&) = delete;
};

}  // namespace qrv::test
