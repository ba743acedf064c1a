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

// How long the rest of a key that sends several bytes may take: they come
// together, but a slow link can part them, as line editors allow after a
// lone ESC.
inline constexpr int batas_sisa_tombol_ms = 250;

// The continuation bytes that follow a UTF-8 lead byte.
[[nodiscard]] inline int lanjutan_utf8(unsigned char awal) {
    return awal >= 0xF0 && awal < 0xF8 ? 3 : awal >= 0xE0 && awal < 0xF0 ? 2 : awal >= 0xC0 && awal < 0xE0 ? 1 : 0;
}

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
                datang = berhenti(datang);
            } else {
                return selesai(datang);
            }
        }
    }

private:
    // The first text goes on the line the report left empty, a later one on
    // a fresh line.
    [[nodiscard]] int tampilkan_lalu_tunggu() {
        if (!pasang_satu_tombol()) {
            return 0;
        }
        const int datang = tulis(tampil_ ? ajakan : ajakan.substr(1));
        tampil_ = true;
        return datang != 0 ? datang : tunggu_tombol();
    }

    // Gives the terminal back, then the process stops in `biarkan_berhenti`.
    // A stop that did not happen changed nothing but the settings given back.
    [[nodiscard]] int berhenti(int sinyal) {
        kembalikan_terminal();
        const int sesudahnya = penangkap_.biarkan_berhenti(sinyal);
        if (sesudahnya == SIGCONT) {
            return sesudah_dilanjutkan();
        }
        if (sesudahnya != 0) {
            return sesudahnya;
        }
        return pasang_satu_tombol() ? tunggu_tombol() : 0;
    }

    // Continued, after its own stop or after SIGSTOP, which nothing can
    // catch. While the program was stopped the shell took the terminal, and
    // may have put its own settings on it; if it did not, nothing the user
    // sees has changed. Continued in the background, the pause ends and
    // leaves the terminal to the shell. Which of the two is looked at first
    // does not matter: the settings are only ever changed through
    // `atur_terminal`, which the kernel refuses from the background.
    [[nodiscard]] int sesudah_dilanjutkan() {
        if (!di_depan()) {
            return 0;
        }
        return tampil_ && pengaturan_sendiri() ? tunggu_tombol() : tampilkan_lalu_tunggu();
    }

    // 0 for one whole key, or when another group has taken the terminal
    // while the pause slept: with TTIN held back, the kernel refuses a read
    // from the background (EIO) and takes no key. A terminal that can give
    // no key (hung up) ends the pause as a key does.
    [[nodiscard]] int tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return sinyal;
            }
            unsigned char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            if (hasil > 0) {
                baca_sisa_tombol(tombol);
            }
            if (hasil >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
    }

    // The rest of a key that sends several bytes (an escape sequence: CSI,
    // SS3, or ESC before a key held with Alt; a UTF-8 character), so none of
    // it spills into the shell, and nothing typed after it is taken.
    void baca_sisa_tombol(unsigned char awal) const {
        unsigned char berikut = 0;
        if (awal == 0x1B) {
            if (!baca_berikut(berikut)) {
                return;
            }
            if (berikut == '[') {
                // Parameters and intermediates, up to the final byte.
                while (baca_berikut(berikut) && berikut >= 0x20 && berikut < 0x40) {
                }
                return;
            }
            if (berikut == 'O') {
                static_cast<void>(baca_berikut(berikut));
                return;
            }
            awal = berikut;
        }
        for (int sisa = lanjutan_utf8(awal); sisa > 0 && baca_berikut(berikut); --sisa) {
        }
    }

    // Every signal stays held back meanwhile, for the step after the key.
    [[nodiscard]] static bool baca_berikut(unsigned char& byte) {
        return tunggu_fd(STDIN_FILENO, false, batas_sisa_tombol_ms, nullptr) > 0 && ::read(STDIN_FILENO, &byte, 1) == 1;
    }

    // Writes `teks`: 0 once it is out (or dropped, the output having failed),
    // or the signal that came first. With room for it the text goes out
    // before any signal held back is let in; without, it waits with them let
    // in, so that a program whose output is stuck can still be ended. The
    // dialogue's `tulis_sekali` writes first and waits only when a
    // non-blocking stream has no room, which spares it a look before every
    // write. CONT is let into the write itself, for the copy's sake
    // (`sinyal_rinci::catat`).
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

    // Puts `pengaturan` on the terminal with TTOU let in, so that the kernel
    // itself refuses the change once another group holds the terminal,
    // however late that group took it: false then. The kernel sends that
    // TTOU to the whole process group, which the pause forgets, as no user
    // asked for it; a partner in the group that does not catch it (`tee` in
    // `prog | tee log`) stops, and the shell says so.
    [[nodiscard]] bool atur_terminal(const termios& pengaturan) const {
        const bool diatur =
            penangkap_.dengan_masuk(SIGTTOU, [&] { return ::tcsetattr(STDIN_FILENO, TCSANOW, &pengaturan); }) == 0;
        if (!diatur) {
            penangkap_.lupakan_henti(SIGTTOU);
        }
        return diatur;
    }

    [[nodiscard]] bool pasang_satu_tombol() const { return di_depan() && atur_terminal(satu_tombol_); }

    // What was typed after the key stays, for the shell to read.
    bool kembalikan_terminal() const { return di_depan() && atur_terminal(semula_); }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // Every end comes here: in the foreground the terminal is given back and
    // the line ended; where the kernel refuses that, the terminal is
    // another group's.
    [[nodiscard]] int selesai(int sinyal) const {
        return kembalikan_terminal() ? akhiri_baris(sinyal) : selesai_di_latar_belakang(sinyal);
    }

    // From the background the terminal is another's: nothing is read or
    // written there, but output that goes elsewhere still gets its line end.
    // Only while the shell holds the terminal, and the settings on it are
    // still the pause's own (the shell put none back, as dash does not), are
    // the found ones given back: another job's pause may have the very same
    // settings. The shell is the group of the program's parent or of the
    // session's leader: a shell run from another need not lead the session.
    // That change is meant from the background, so it is made with TTOU held
    // back, not through `atur_terminal`, which the kernel would refuse.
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
        for (;;) {
            const int datang = tulis("\n");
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
    // The program ends here by a signal: above, where the catcher gives back
    // the mask, by one that came after the pause's last wait; here by the one
    // that ended the pause.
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
