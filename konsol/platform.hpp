// The only place that knows which operating system it runs on: raw reads
// and writes on the standard streams, and the pause at the end of a run.
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <cstdlib>
#include <io.h>
#else
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace konsol::platform {

#ifdef _WIN32

// The standard handles stay in text mode, so the C runtime turns a line end
// into CR LF on the way out and back on the way in, as the console expects.
inline std::ptrdiff_t baca_mentah(char* tujuan, std::size_t banyak) {
    return _read(0, tujuan, static_cast<unsigned>(banyak));
}

inline bool tulis_sekali(const char* data, std::size_t banyak, std::size_t& tertulis) {
    const int hasil = _write(1, data, static_cast<unsigned>(banyak));
    if (hasil <= 0) {
        return false;
    }
    tertulis = static_cast<std::size_t>(hasil);
    return true;
}

inline void siapkan_proses() {}

#else

inline std::ptrdiff_t baca_mentah(char* tujuan, std::size_t banyak) {
    for (;;) {
        const ssize_t hasil = ::read(STDIN_FILENO, tujuan, banyak);
        if (hasil >= 0 || errno != EINTR) {
            return hasil;
        }
    }
}

inline bool tulis_sekali(const char* data, std::size_t banyak, std::size_t& tertulis) {
    for (;;) {
        const ssize_t hasil = ::write(STDOUT_FILENO, data, banyak);
        if (hasil > 0) {
            tertulis = static_cast<std::size_t>(hasil);
            return true;
        }
        if (hasil == 0 || errno != EINTR) {
            return false;
        }
    }
}

// A reader that went away must not kill the program: the write fails, the
// output is dropped, and the run still ends with status 0.
inline void siapkan_proses() { static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); }

#endif

inline void tulis_semua(const char* data, std::size_t banyak) {
    while (banyak > 0) {
        std::size_t tertulis = 0;
        if (!tulis_sekali(data, banyak, tertulis)) {
            return;
        }
        data += tertulis;
        banyak -= tertulis;
    }
}

#ifdef _WIN32

inline void jeda() {
    // The command interpreter's own PAUSE waits for the key; its result says
    // nothing the program could act on.
    static_cast<void>(std::system("PAUSE"));
}

#else

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for.
inline void jeda() {
    if (::isatty(STDIN_FILENO) == 0) {
        return;
    }
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) != 0) {
        return;
    }
    constexpr char ajakan[] = "Tekan sembarang tombol untuk melanjutkan . . . ";
    tulis_semua(ajakan, sizeof ajakan - 1);

    termios satu_tombol = semula;
    // Without ISIG, Ctrl-C is a key like any other and cannot leave the
    // terminal in this mode; without IXON, neither can Ctrl-S freeze it.
    satu_tombol.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    satu_tombol.c_iflag &= ~static_cast<tcflag_t>(IXON);
    satu_tombol.c_cc[VMIN] = 1;
    satu_tombol.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &satu_tombol) == 0) {
        char tombol = 0;
        static_cast<void>(baca_mentah(&tombol, 1));
        // TCSAFLUSH also drops the rest of a key that sends several bytes,
        // such as an arrow, so it does not spill into the shell.
        static_cast<void>(::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semula));
    }
    tulis_semua("\n", 1);
}

#endif

}  // namespace konsol::platform
