// The pause at the end of a run, for each operating system.
#pragma once

#include <string_view>

#ifdef _WIN32
#include <cstdlib>
#else
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include "konsol/sinyal.hpp"
#endif

#include "konsol/keluaran.hpp"
#include "konsol/platform.hpp"

namespace konsol {

namespace platform {

#ifdef _WIN32

inline void jeda() {
    // The command interpreter's own PAUSE waits for the key; its result says
    // nothing the program could act on.
    static_cast<void>(std::system("PAUSE"));
}

#else

namespace jeda_rinci {

// Without ISIG, Ctrl-C is a key like any other and cannot leave the terminal
// in this mode; without IXON, neither can Ctrl-S freeze it. MIN 1 and TIME 0
// whatever the terminal had, so the read waits for exactly one key.
[[nodiscard]] inline termios mode_satu_tombol(const termios& semula) {
    termios satu_tombol = semula;
    satu_tombol.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    satu_tombol.c_iflag &= ~static_cast<tcflag_t>(IXON);
    satu_tombol.c_cc[VMIN] = 1;
    satu_tombol.c_cc[VTIME] = 0;
    return satu_tombol;
}

inline constexpr std::string_view ajakan = "\nTekan sembarang tombol untuk melanjutkan . . . ";

// The pause on a terminal: one-key mode, its text, and the wait for one key,
// with the terminal given back as `semula` however the wait ends. While the
// program is stopped the shell takes the terminal, and may put its own
// settings on it; continued in the foreground, the pause takes one-key mode
// and shows its text again only if the settings are not its own any more,
// and continued in the background it ends and leaves the terminal to the
// shell.
class jeda_terminal {
public:
    jeda_terminal(const penangkap_sinyal& penangkap, const termios& semula)
        : penangkap_{penangkap}, semula_{semula}, satu_tombol_{mode_satu_tombol(semula)} {}

    // 0 when the pause is over, or the signal that ends the program instead.
    // Each step gives the signal that came next, or 0 for the end; the pause
    // starts as if the program had just been continued, and in the
    // background as if it had read the terminal there, which stops it with
    // SIGTTIN.
    [[nodiscard]] int jalankan() {
        int datang = di_depan() ? SIGCONT : SIGTTIN;
        for (;;) {
            if (datang == SIGCONT) {
                datang = lanjutkan();
            } else if (sinyal_penghenti(datang)) {
                datang = berhenti(datang);
            } else {
                return selesai(datang);
            }
        }
    }

private:
    // While the program was stopped the shell may have put its own settings
    // on the terminal; if it did not, nothing the user sees has changed. A
    // shell takes the terminal before it puts its settings on it, so the
    // settings are read first: if they are the shell's, the look at the
    // foreground that follows sees it too.
    [[nodiscard]] int lanjutkan() {
        const bool diubah = !tampil_ || !pengaturan_sendiri();
        if (!di_depan()) {
            return 0;
        }
        if (diubah) {
            if (!penangkap_.atur_terminal(TCSANOW, satu_tombol_)) {
                return 0;
            }
            // The first text goes on the line the report left empty.
            const int datang = penangkap_.tulis(tampil_ ? ajakan : ajakan.substr(1));
            tampil_ = true;
            if (datang != 0) {
                return datang;
            }
        }
        return tunggu_tombol();
    }

    // Gives the terminal back, then lets the stop act. Continued, the CONT
    // is noted for the wait. A stop that did not happen (the kernel discards
    // one in an orphaned process group, or the signal was ignored) changed
    // nothing but the settings given back before it.
    [[nodiscard]] int berhenti(int sinyal) const {
        kembalikan_terminal();
        const bool dilanjutkan = penangkap_.biarkan_berhenti(sinyal);
        if (!dilanjutkan) {
            if (!di_depan()) {
                return 0;
            }
            if (!penangkap_.atur_terminal(TCSANOW, satu_tombol_)) {
                return 0;
            }
        }
        return tunggu_tombol();
    }

    // 0 for a key, or when another process group has taken the terminal
    // while the pause slept: it reads only in the foreground, and a read
    // the kernel refuses there (EIO) says the same. Otherwise the signal
    // that came first.
    [[nodiscard]] int tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return sinyal;
            }
            if (!di_depan()) {
                return 0;
            }
            char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            // A terminal that can give no key (hung up) ends the pause as one does.
            if (hasil >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
    }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // True when given back. TCSAFLUSH also drops the rest of a key that
    // sends several bytes, such as an arrow, so it does not spill into the
    // shell.
    bool kembalikan_terminal() const { return di_depan() && penangkap_.atur_terminal(TCSAFLUSH, semula_); }

    [[nodiscard]] int selesai(int sinyal) const {
        const bool dikembalikan = kembalikan_terminal();
        return dikembalikan ? akhiri_baris(sinyal) : selesai_di_latar_belakang(sinyal);
    }

    // From the background the terminal is another's: nothing is read,
    // flushed or written there, and output that goes elsewhere still gets
    // its line end. Only while the shell holds the terminal, and the
    // settings on it are still the pause's own (the shell put none back when
    // the program stopped, as dash does not), are the found ones given back,
    // without dropping what was typed. Another job's pause in the foreground
    // may have the very same settings.
    [[nodiscard]] int selesai_di_latar_belakang(int sinyal) const {
        if (::tcgetpgrp(STDIN_FILENO) == ::tcgetsid(STDIN_FILENO) && pengaturan_sendiri()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &semula_));
        }
        return ::isatty(STDOUT_FILENO) == 0 ? akhiri_baris(sinyal) : sinyal;
    }

    // The line end goes out before any held-back signal but CONT is let in,
    // so even one that came with the key finds the line ended. Only a signal
    // that ends the program keeps it from waiting for room.
    [[nodiscard]] int akhiri_baris(int sinyal) const {
        for (;;) {
            const int datang = penangkap_.tulis("\n");
            if (datang == 0) {
                return sinyal;
            }
            if (sinyal_pengakhir(datang)) {
                return datang;
            }
        }
    }

    // Whether the program may use the terminal: it is in the foreground of
    // its controlling terminal, or the terminal is another one (another
    // session's, or a pseudo-terminal's master), which has no background
    // for it.
    [[nodiscard]] static bool di_depan() {
        const pid_t sesi = ::tcgetsid(STDIN_FILENO);
        return sesi < 0 || sesi != ::getsid(0) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
    }

    const penangkap_sinyal& penangkap_;
    termios semula_;
    termios satu_tombol_;
    bool tampil_ = false;
};

}  // namespace jeda_rinci

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for. However the wait ends in the
// foreground, the terminal is given back as it was found and the line is
// ended. A signal that came instead of the key then does what it would have
// done: it ends the program, which its caller then sees.
inline void jeda() {
    if (::isatty(STDIN_FILENO) == 0) {
        return;
    }
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) != 0) {
        return;
    }
    int sinyal = 0;
    {
        const penangkap_sinyal penangkap;
        sinyal = jeda_rinci::jeda_terminal(penangkap, semula).jalankan();
    }
    if (sinyal != 0) {
        static_cast<void>(std::raise(sinyal));
    }
}

#endif

}  // namespace platform

// The last thing a run does. Everything written so far goes out first.
inline void jeda(keluaran& keluar) {
    keluar.siram();
    platform::jeda();
}

}  // namespace konsol
