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
#include "konsol/tombol.hpp"
#endif

#include "konsol/keluaran.hpp"
#include "konsol/platform.hpp"

namespace konsol {

namespace platform {

#ifdef _WIN32

inline void jeda() {
    // cmd's own PAUSE waits for the key; its result says nothing to act on.
    static_cast<void>(std::system("PAUSE"));
}

#else

namespace jeda_rinci {

// Without ISIG, Ctrl-C is a key like any other and cannot leave the terminal
// in this mode; without IXON, neither can Ctrl-S freeze it. MIN 1 and TIME 0
// whatever the terminal had, so a read waits for one byte and no longer.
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
// with the terminal given back as `semula` wherever the pause ends in the
// foreground. Each step gives what came next: 0 for the end, or a signal.
class jeda_terminal {
public:
    jeda_terminal(const termios& semula, const penangkap_sinyal& penangkap)
        : penangkap_{penangkap}, semula_{semula}, satu_tombol_{mode_satu_tombol(semula)} {}

    // 0 when the pause is over, or the signal that ends the program instead.
    [[nodiscard]] int jalankan() {
        // Reached in the background, the pause stops as a read there would.
        int datang = di_depan() ? tampilkan_lalu_tunggu() : SIGTTIN;
        for (;;) {
            if (datang == SIGCONT) {
                datang = sesudah_dilanjutkan();
            } else if (sinyal_penghenti(datang)) {
                datang = berhenti(datang);  // the process stops in here
            } else {
                return selesai(datang);  // the one way out
            }
        }
    }

private:
    // The first text goes on the line the report left empty, later ones anew.
    [[nodiscard]] int tampilkan_lalu_tunggu() {
        if (!atur_terminal(satu_tombol_)) {
            return 0;
        }
        const int datang = tulis(tampil_ ? ajakan : ajakan.substr(1));
        tampil_ = true;
        return datang != 0 ? datang : tunggu_tombol();
    }

    // Gives the terminal back; the process stops in `biarkan_berhenti`. A
    // stop that did not happen changed nothing but the settings given back.
    [[nodiscard]] int berhenti(int sinyal) {
        static_cast<void>(atur_terminal(semula_));
        if (const int sesudahnya = penangkap_.biarkan_berhenti(sinyal); sesudahnya != 0) {
            return sesudahnya == SIGCONT ? sesudah_dilanjutkan() : sesudahnya;
        }
        return atur_terminal(satu_tombol_) ? tunggu_tombol() : 0;
    }

    // After its own stop or SIGSTOP. The shell took the terminal meanwhile,
    // and may have put its settings on it; if not, nothing the user sees has
    // changed. In the background the pause ends. The order of the two looks
    // does not matter: `atur_terminal`, refused from the background, looks again.
    [[nodiscard]] int sesudah_dilanjutkan() {
        if (!di_depan()) {
            return 0;
        }
        return tampil_ && pengaturan_sendiri() ? tunggu_tombol() : tampilkan_lalu_tunggu();
    }

    // 0 for one whole key, or when another group took the terminal while the
    // pause slept: with TTIN held back, the kernel refuses a read from the
    // background (EIO). A terminal that gives no key (hung up) ends it too.
    [[nodiscard]] int tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return sinyal;
            }
            char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            if (hasil > 0) {
                baca_sisa_tombol(STDIN_FILENO, tombol);
            }
            if (hasil >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
    }

    // 0 once `teks` is out (or dropped, the output failed), or the signal
    // that came first. With room it goes out before any signal held back;
    // without, it waits with them let in, so a stuck output can be ended.
    // CONT is let into the write, for the copy's sake (`sinyal_rinci::catat`).
    [[nodiscard]] int tulis(std::string_view teks) const {
        const int keluar = penangkap_.keluaran();
        while (!teks.empty()) {
            if (tunggu_fd(keluar, true, 0, nullptr) <= 0) {
                if (const int sinyal = penangkap_.tunggu(keluar, true); sinyal != 0) {
                    return sinyal;
                }
            }
            const ssize_t hasil =
                penangkap_.dengan_masuk(SIGCONT, [&] { return ::write(keluar, teks.data(), teks.size()); });
            if (hasil > 0) {
                teks.remove_prefix(static_cast<std::size_t>(hasil));
            } else if (hasil == 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
        return 0;
    }

    // Puts `pengaturan` on the terminal in the foreground, with TTOU let in,
    // so that the kernel refuses the change once another group holds the
    // terminal, however late it took it: false then. The kernel sends that
    // TTOU to the whole process group; the pause forgets it, but a partner
    // that does not catch it (`tee` in `prog | tee log`) stops. What was
    // typed stays, for the shell to read after the key.
    [[nodiscard]] bool atur_terminal(const termios& pengaturan) const {
        const bool diatur = di_depan() && penangkap_.dengan_masuk(SIGTTOU, [&] {
            return ::tcsetattr(STDIN_FILENO, TCSANOW, &pengaturan);
        }) == 0;
        if (!diatur) {
            penangkap_.lupakan_henti(SIGTTOU);
        }
        return diatur;
    }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // Every end comes here: in the foreground the terminal is given back and
    // the line ended; refused, the terminal is another group's.
    [[nodiscard]] int selesai(int sinyal) const {
        return atur_terminal(semula_) ? akhiri_baris(sinyal) : selesai_di_latar_belakang(sinyal);
    }

    // From the background nothing is read or written on the terminal, but
    // output elsewhere gets its line end. Only while the shell holds the
    // terminal (the group of the program's parent, or of the session's
    // leader: a shell run from another does not lead it), and the settings
    // are still the pause's own (the shell put none back, as dash does not),
    // are the found ones given back: another job's pause may have the very
    // same settings. Meant from the background, that change keeps TTOU out.
    [[nodiscard]] int selesai_di_latar_belakang(int sinyal) const {
        const pid_t pemegang = ::tcgetpgrp(STDIN_FILENO);
        const bool cangkang =
            pemegang > 0 && (pemegang == ::getpgid(::getppid()) || pemegang == ::tcgetsid(STDIN_FILENO));
        if (cangkang && pengaturan_sendiri()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &semula_));
        }
        return ::isatty(STDOUT_FILENO) == 0 ? akhiri_baris(sinyal) : sinyal;
    }

    // Only a signal that ends the program keeps the line end from waiting
    // for room.
    [[nodiscard]] int akhiri_baris(int sinyal) const {
        for (int datang = tulis("\n"); datang != 0; datang = tulis("\n")) {
            if (sinyal_pengakhir(datang)) {
                return datang;
            }
        }
        return sinyal;
    }

    // In the foreground of its controlling terminal, or on another terminal
    // (another session's, a pseudo-terminal's master), which has no
    // background for it.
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
// a file there is nobody to wait for. A signal that came instead of the key
// then does what it would have done, which the program's caller sees.
inline void jeda() {
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) != 0) {
        return;
    }
    int sinyal = 0;
    {
        const penangkap_sinyal penangkap;
        sinyal = jeda_rinci::jeda_terminal(semula, penangkap).jalankan();
    }
    // A signal ends the program here: above, as the catcher gives back the
    // mask, one that came after the last wait; here, the one that ended it.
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
