// The pause at the end of a run, for each operating system.
#pragma once

#include "konsol/keluaran.hpp"
#ifdef _WIN32
#include "konsol/jeda_windows.hpp"
#else
#include "konsol/jeda_posix.hpp"
#endif

namespace konsol {

// The last thing a run does. Everything written so far goes out first.
inline void jeda(keluaran& keluar) {
    keluar.siram();
    platform::jeda();
}

}  // namespace konsol
