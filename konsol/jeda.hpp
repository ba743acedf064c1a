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
// with the terminal given back as `semula` however the wait ends in the
// foreground. Each step gives what came next: a signal, or 0 for the end.
class jeda_terminal {
public:
    explicit jeda_terminal(const termios& semula) : semula_{semula}, satu_tombol_{mode_satu_tombol(semula)} {}

    // 0 when the pause is over, or the signal that ends the program instead.
    // It starts as if just continued; in the background, as if it had read
    // the terminal there, which stops a program with SIGTTIN.
    [[nodiscard]] int jalankan() {
        int datang = di_depan() ? SIGCONT : SIGTTIN;
        for (;;) {
            if (datang == SIGCONT) {
                datang = lanjutkan();
            } else if (sinyal_penghenti(datang)) {
                datang = kembalikan_lalu_berhenti(datang);
            } else {
                return selesai(datang);
            }
        }
    }

private:
    // While the program was stopped the shell took the terminal, and may
    // have put its own settings on it; if it did not, nothing the user sees
    // has changed. It takes the terminal before it sets it, so the settings
    // are read first: if they are the shell's, the look at the foreground
    // that follows sees the shell's too. Continued in the background, the
    // pause ends and leaves the terminal to the shell.
    [[nodiscard]] int lanjutkan() {
        const bool diubah = !tampil_ || !pengaturan_sendiri();
        if (!di_depan()) {
            return 0;
        }
        if (!diubah) {
            return tunggu_tombol();
        }
        if (!pasang_satu_tombol()) {
            return 0;
        }
        // The first text goes on the line the report left empty.
        const int datang = penangkap_.tulis(tampil_ ? ajakan : ajakan.substr(1));
        tampil_ = true;
        return datang != 0 ? datang : tunggu_tombol();
    }

    // Gives the terminal back, then lets the stop act; continued, the CONT
    // is noted for the wait. A stop that did not happen (the kernel discards
    // one in an orphaned process group, or the signal was ignored) changed
    // nothing but the settings given back before it.
    [[nodiscard]] int kembalikan_lalu_berhenti(int sinyal) const {
        kembalikan_terminal();
        const bool dilanjutkan = penangkap_.biarkan_berhenti(sinyal);
        if (!dilanjutkan && !pasang_satu_tombol()) {
            return 0;
        }
        return tunggu_tombol();
    }

    // 0 for a key, or when another group has taken the terminal while the
    // pause slept: with TTIN held back, the kernel refuses a read from the
    // background (EIO) instead of stopping the program, and takes no key.
    [[nodiscard]] int tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return sinyal;
            }
            char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            // A terminal that can give no key (hung up) ends the pause as one does.
            if (hasil >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
    }

    [[nodiscard]] bool pasang_satu_tombol() const {
        return di_depan() && penangkap_.atur_terminal(TCSANOW, satu_tombol_);
    }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // TCSAFLUSH also drops the rest of a key that sends several bytes, such
    // as an arrow, so it does not spill into the shell.
    bool kembalikan_terminal() const { return di_depan() && penangkap_.atur_terminal(TCSAFLUSH, semula_); }

    // The line end goes out before any held-back signal but CONT is let in,
    // so even one that came with the key finds the line ended.
    [[nodiscard]] int selesai(int sinyal) const {
        const bool dikembalikan = kembalikan_terminal();
        return dikembalikan ? akhiri_baris(sinyal) : selesai_di_latar_belakang(sinyal);
    }

    // From the background the terminal is another's: nothing is read,
    // flushed or written there, but output that goes elsewhere still gets
    // its line end. Only while the shell holds the terminal, and the
    // settings on it are still the pause's own (the shell put none back, as
    // dash does not), are the found ones given back, without dropping what
    // was typed: another job's pause may have the very same settings. That
    // change is meant from the background, so it is made with TTOU held
    // back, not through `atur_terminal`, which the kernel would refuse.
    [[nodiscard]] int selesai_di_latar_belakang(int sinyal) const {
        if (::tcgetpgrp(STDIN_FILENO) == ::tcgetsid(STDIN_FILENO) && pengaturan_sendiri()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &semula_));
        }
        return ::isatty(STDOUT_FILENO) == 0 ? akhiri_baris(sinyal) : sinyal;
    }

    // Only a signal that ends the program keeps the line end from waiting
    // for room.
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

    // In the foreground of its controlling terminal, or on another terminal
    // (another session's, a pseudo-terminal's master), which has no
    // background for it.
    [[nodiscard]] static bool di_depan() {
        const pid_t sesi = ::tcgetsid(STDIN_FILENO);
        return sesi < 0 || sesi != ::getsid(0) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
    }

    const penangkap_sinyal penangkap_;
    termios semula_;
    termios satu_tombol_;
    bool tampil_ = false;
};

}  // namespace jeda_rinci

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for. A signal that came instead of the key
// then does what it would have done, which the program's caller sees.
inline void jeda() {
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) != 0) {
        return;
    }
    // The catcher goes with the pause, before the signal is raised again.
    const int sinyal = jeda_rinci::jeda_terminal(semula).jalankan();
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
