// The pause at the end of a run: cmd's own PAUSE on Windows, a stand-in for
// it elsewhere (jeda_posix.hpp).
#pragma once

#include "konsol/keluaran.hpp"
#ifdef _WIN32
#include <cstdlib>
#else
#include "konsol/jeda_posix.hpp"
#endif

namespace konsol {

#ifdef _WIN32
namespace platform {
// PAUSE waits for the key; its result says nothing to act on.
inline void jeda() { static_cast<void>(std::system("PAUSE")); }
}  // namespace platform
#endif

// The last thing a run does. Everything written so far goes out first.
inline void jeda(keluaran& keluar) {
    keluar.siram();
    platform::jeda();
}

}  // namespace konsol
