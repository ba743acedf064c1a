// The pause on Windows: cmd's own PAUSE.
#pragma once

#include <cstdlib>

namespace konsol::platform {

inline void jeda() {
    // cmd's PAUSE waits for the key; its result says nothing to act on.
    static_cast<void>(std::system("PAUSE"));
}

}  // namespace konsol::platform
