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

// What ended a wait at the pause.
enum class kejadian : unsigned char { tombol, pengakhir, penghenti, lanjut, latar_belakang };

struct hasil_tunggu {
    kejadian jenis;
    int sinyal;
};

[[nodiscard]] inline hasil_tunggu dari_sinyal(int sinyal) {
    if (sinyal == SIGCONT) {
        return {kejadian::lanjut, sinyal};
    }
    return {sinyal_penghenti(sinyal) ? kejadian::penghenti : kejadian::pengakhir, sinyal};
}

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
    // It starts as if the program had just been continued.
    [[nodiscard]] int jalankan() const {
        hasil_tunggu hasil{kejadian::lanjut, 0};
        if (!di_depan()) {
            // A read from the terminal in the background would stop the
            // program with SIGTTIN; so does the pause.
            hasil = {kejadian::penghenti, SIGTTIN};
        }
        bool tampil = false;
        for (;;) {
            int sinyal = 0;
            switch (hasil.jenis) {
                case kejadian::tombol: return selesai(0);
                case kejadian::pengakhir:
                    return di_depan() ? selesai(hasil.sinyal) : selesai_di_latar_belakang(hasil.sinyal);
                case kejadian::latar_belakang: return selesai_di_latar_belakang(0);
                case kejadian::penghenti: {
                    const bool dilanjutkan = berhenti(hasil.sinyal);
                    // Continued, the CONT is noted for the next wait. A stop
                    // that did not happen (the kernel discards one in an
                    // orphaned process group, or the signal was ignored)
                    // changed nothing but the settings given back before it.
                    if (dilanjutkan) {
                        break;
                    }
                    if (!di_depan()) {
                        return selesai_di_latar_belakang(0);
                    }
                    if (!pasang_satu_tombol()) {
                        return selesai(0);
                    }
                    break;
                }
                case kejadian::lanjut: {
                    // While the program was stopped the shell may have put
                    // its own settings on the terminal; if it did not,
                    // nothing the user sees has changed. A shell takes the
                    // terminal before it puts its settings on it, so the
                    // settings are read first: if they are the shell's, the
                    // look at the foreground that follows sees it too.
                    const bool diubah = !tampil || !pengaturan_sendiri();
                    if (!di_depan()) {
                        return selesai_di_latar_belakang(0);
                    }
                    if (diubah) {
                        if (!pasang_satu_tombol()) {
                            return selesai(0);
                        }
                        // The first text goes on the line the report left empty.
                        sinyal = penangkap_.tulis(tampil ? ajakan : ajakan.substr(1));
                        tampil = true;
                    }
                    break;
                }
            }
            hasil = sinyal != 0 ? dari_sinyal(sinyal) : tunggu_tombol();
        }
    }

private:
    // A key, or the signal that came first. Another process group may have
    // taken the terminal while the pause slept, so it reads only in the
    // foreground; a read the kernel refuses there (EIO) says the same.
    [[nodiscard]] hasil_tunggu tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return dari_sinyal(sinyal);
            }
            if (!di_depan()) {
                return {kejadian::latar_belakang, 0};
            }
            char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            if (hasil < 0 && errno == EIO) {
                return {kejadian::latar_belakang, 0};
            }
            // A terminal that can give no key (hung up) ends the pause as one does.
            if (hasil >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return {kejadian::tombol, 0};
            }
        }
    }

    // Gives the terminal back, then stops; true when continued since.
    [[nodiscard]] bool berhenti(int sinyal) const {
        kembalikan_terminal();
        return penangkap_.biarkan_berhenti(sinyal);
    }

    [[nodiscard]] bool pasang_satu_tombol() const { return ::tcsetattr(STDIN_FILENO, TCSANOW, &satu_tombol_) == 0; }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // TCSAFLUSH also drops the rest of a key that sends several bytes, such
    // as an arrow, so it does not spill into the shell.
    void kembalikan_terminal() const {
        if (di_depan()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semula_));
        }
    }

    [[nodiscard]] int selesai(int sinyal) const {
        kembalikan_terminal();
        return akhiri_baris(sinyal);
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

    // The line end goes out while every signal is still held back, so even
    // one that came with the key finds the line ended. Only a signal that
    // ends the program keeps it from waiting for room. Stopped and continued
    // meanwhile, it writes nothing on a terminal that another group now holds.
    [[nodiscard]] int akhiri_baris(int sinyal) const {
        for (;;) {
            const int datang = penangkap_.tulis("\n");
            if (datang == 0) {
                return sinyal;
            }
            if (sinyal_pengakhir(datang)) {
                return datang;
            }
            if (datang == SIGCONT && ::isatty(STDOUT_FILENO) != 0 && !di_depan()) {
                return sinyal;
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
        sinyal = jeda_rinci::jeda_terminal{penangkap, semula}.jalankan();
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
