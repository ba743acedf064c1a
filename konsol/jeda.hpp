// The pause at the end of a run, for each operating system.
#pragma once

#include <cstddef>
#include <string_view>

#ifdef _WIN32
#include <cstdlib>
#else
#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>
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

// Signals that can come from outside while the pause holds the terminal:
// the first seven end the program, the next three stop it, and CONT says it
// goes on after any stop, SIGSTOP (which nothing can catch) included.
inline constexpr int sinyal_ditangkap[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

[[nodiscard]] inline bool menghentikan(int sinyal) {
    return sinyal == SIGTSTP || sinyal == SIGTTIN || sinyal == SIGTTOU;
}

[[nodiscard]] inline bool mengakhiri(int sinyal) { return sinyal != SIGCONT && !menghentikan(sinyal); }

// What came since the pause last looked. The handler runs only inside the
// pause's waits, and these are read only between them.
inline volatile std::sig_atomic_t sinyal_pengakhir = 0;
inline volatile std::sig_atomic_t sinyal_penghenti = 0;
inline volatile std::sig_atomic_t sudah_dilanjutkan = 0;

// Of a stop and a continue, the later cancels the earlier, as the kernel
// does with the pending ones.
inline void catat_sinyal(int sinyal) {
    if (sinyal == SIGCONT) {
        sudah_dilanjutkan = 1;
        sinyal_penghenti = 0;
    } else if (menghentikan(sinyal)) {
        sinyal_penghenti = sinyal;
        sudah_dilanjutkan = 0;
    } else {
        sinyal_pengakhir = sinyal;
    }
}

// For its lifetime the signals above are caught, and blocked everywhere but
// inside its waits, so none can arrive between two steps and end the program
// with the terminal still changed. A signal that was ignored when the
// program started stays ignored. Afterwards the dispositions and the mask
// are as they were; a signal that came in the meantime is delivered then.
class penangkap_sinyal {
public:
    penangkap_sinyal() {
        sinyal_pengakhir = 0;
        sinyal_penghenti = 0;
        sudah_dilanjutkan = 0;
        struct sigaction catat {};
        catat.sa_handler = catat_sinyal;
        sigemptyset(&catat.sa_mask);
        sigset_t ditangkap;
        sigemptyset(&ditangkap);
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            static_cast<void>(::sigaction(sinyal_ditangkap[i], nullptr, &semula_[i]));
            if (akan_ditangkap(i)) {
                sigaddset(&ditangkap, sinyal_ditangkap[i]);
            }
        }
        // Blocked before the handler is in place, so no signal can be noted
        // outside the wait that is meant to see it.
        static_cast<void>(::sigprocmask(SIG_BLOCK, &ditangkap, &topeng_semula_));
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (akan_ditangkap(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &catat, nullptr));
            }
        }
    }

    ~penangkap_sinyal() {
        for (std::size_t i = 0; i < std::size(sinyal_ditangkap); ++i) {
            if (akan_ditangkap(i)) {
                static_cast<void>(::sigaction(sinyal_ditangkap[i], &semula_[i], nullptr));
            }
        }
        static_cast<void>(::sigprocmask(SIG_SETMASK, &topeng_semula_, nullptr));
    }

    penangkap_sinyal(const penangkap_sinyal&) = delete;
    penangkap_sinyal& operator=(const penangkap_sinyal&) = delete;

    // Waits until `fd` can be read (or, with `tulis`, written): 0 then,
    // otherwise the signal that came, taken: one that ends the program
    // first, then a stop, then SIGCONT. pselect lets the signals in only
    // while it waits, atomically.
    [[nodiscard]] int tunggu(int fd, bool tulis) const {
        for (;;) {
            const int hasil = tunggu_fd(fd, tulis, &topeng_semula_);
            if (const int sinyal = ambil_sinyal(); sinyal != 0) {
                return sinyal;
            }
            if (hasil > 0 || (hasil < 0 && errno != EINTR)) {
                return 0;
            }
        }
    }

    // Writes `teks` to standard output, waiting for room as `tunggu` does,
    // so that a signal can still end a program whose output is stuck: 0 once
    // it is out (or the output has failed and it is dropped), otherwise the
    // signal that came first.
    [[nodiscard]] int tulis(std::string_view teks) const {
        while (!teks.empty()) {
            if (const int sinyal = tunggu(STDOUT_FILENO, true); sinyal != 0) {
                return sinyal;
            }
            const ssize_t hasil = ::write(STDOUT_FILENO, teks.data(), teks.size());
            if (hasil > 0) {
                teks.remove_prefix(static_cast<std::size_t>(hasil));
            } else if (hasil == 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
        return 0;
    }

    // Lets the stop signal `sinyal` do what it did before the pause, which
    // stops the program, and tells whether the program was continued since.
    // It was not when the kernel discarded the stop, as it does in an
    // orphaned process group (a program its terminal started itself), or
    // when the signal was ignored. SIGCONT stays blocked meanwhile, so a
    // continue waits here, pending, to be taken.
    [[nodiscard]] bool berhenti(int sinyal) const {
        std::size_t i = 0;
        while (sinyal_ditangkap[i] != sinyal) {
            ++i;
        }
        struct sigaction catat {};
        static_cast<void>(::sigaction(sinyal, &semula_[i], &catat));
        sigset_t hanya;
        sigemptyset(&hanya);
        sigaddset(&hanya, sinyal);
        static_cast<void>(::sigprocmask(SIG_UNBLOCK, &hanya, nullptr));
        static_cast<void>(std::raise(sinyal));
        static_cast<void>(::sigprocmask(SIG_BLOCK, &hanya, nullptr));
        static_cast<void>(::sigaction(sinyal, &catat, nullptr));

        sigset_t tertunda;
        sigemptyset(&tertunda);
        static_cast<void>(::sigpending(&tertunda));
        if (sigismember(&tertunda, SIGCONT) != 1) {
            return false;
        }
        sigset_t lanjut;
        sigemptyset(&lanjut);
        sigaddset(&lanjut, SIGCONT);
        int diambil = 0;
        static_cast<void>(::sigwait(&lanjut, &diambil));
        return true;
    }

private:
    // What was ignored when the program started stays ignored.
    [[nodiscard]] bool akan_ditangkap(std::size_t i) const { return semula_[i].sa_handler != SIG_IGN; }

    [[nodiscard]] static int ambil_sinyal() {
        int sinyal = 0;
        if (sinyal_pengakhir != 0) {
            sinyal = sinyal_pengakhir;
            sinyal_pengakhir = 0;
        } else if (sinyal_penghenti != 0) {
            sinyal = sinyal_penghenti;
            sinyal_penghenti = 0;
        } else if (sudah_dilanjutkan != 0) {
            sinyal = SIGCONT;
            sudah_dilanjutkan = 0;
        }
        return sinyal;
    }

    struct sigaction semula_[std::size(sinyal_ditangkap)]{};
    sigset_t topeng_semula_{};
};

// A background process must not take the terminal. Only the program's own
// controlling terminal can have it in the background: any other terminal
// (another session's, or a pseudo-terminal's master) it waits on as ever.
[[nodiscard]] inline bool di_latar_belakang() {
    const pid_t sesi = ::tcgetsid(STDIN_FILENO);
    return sesi >= 0 && sesi == ::getsid(0) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp();
}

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
// with the terminal given back as `semula` however the wait ends. Whatever
// stopped the program (a stop signal, or SIGSTOP from a task manager), the
// shell may have put its own settings on the terminal meanwhile, so on every
// continue in the foreground the pause takes one-key mode again and shows its
// text again on a fresh line. Continued in the background, it ends and
// leaves the terminal to the shell.
class jeda_terminal {
public:
    jeda_terminal(const penangkap_sinyal& penangkap, const termios& semula)
        : penangkap_{penangkap}, semula_{semula}, satu_tombol_{mode_satu_tombol(semula)} {}

    // 0 when the pause is over, or the signal that ends the program instead.
    [[nodiscard]] int jalankan() const {
        // A read from the terminal in the background would stop the program
        // with SIGTTIN; so does the pause.
        if (di_latar_belakang() && (!penangkap_.berhenti(SIGTTIN) || di_latar_belakang())) {
            return selesai_di_latar_belakang();
        }
        // The first text goes on the line the report left empty.
        std::string_view teks = ajakan.substr(1);
        bool tampilkan = true;
        for (;;) {
            if (::tcsetattr(STDIN_FILENO, TCSANOW, &satu_tombol_) != 0) {
                return selesai(0);
            }
            int sinyal = tampilkan ? penangkap_.tulis(teks) : 0;
            if (sinyal == 0) {
                sinyal = tunggu_tombol();
            }
            if (sinyal == 0 || mengakhiri(sinyal)) {
                return selesai(sinyal);
            }
            // A stop the kernel discarded changed nothing, so nothing is
            // shown again.
            tampilkan = !menghentikan(sinyal) || hentikan(sinyal);
            teks = ajakan;
            if (di_latar_belakang()) {
                return selesai_di_latar_belakang();
            }
        }
    }

private:
    // 0 once a key has been read (or the terminal can give none), otherwise
    // the signal that came first.
    [[nodiscard]] int tunggu_tombol() const {
        for (;;) {
            if (const int sinyal = penangkap_.tunggu(STDIN_FILENO, false); sinyal != 0) {
                return sinyal;
            }
            char tombol = 0;
            if (::read(STDIN_FILENO, &tombol, 1) >= 0 || (errno != EINTR && !belum_siap(errno))) {
                return 0;
            }
        }
    }

    // Gives the terminal back first; true when continued afterwards.
    [[nodiscard]] bool hentikan(int sinyal) const {
        kembalikan_terminal();
        return penangkap_.berhenti(sinyal);
    }

    // TCSAFLUSH also drops the rest of a key that sends several bytes, such
    // as an arrow, so it does not spill into the shell.
    void kembalikan_terminal() const {
        if (!di_latar_belakang()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semula_));
        }
    }

    // The line end goes out while every signal is still held back, so even
    // one that came with the key finds the line ended. Only a signal that
    // ends the program keeps it from waiting for room.
    [[nodiscard]] int selesai(int sinyal) const {
        kembalikan_terminal();
        for (;;) {
            const int datang = penangkap_.tulis("\n");
            if (datang == 0) {
                return sinyal;
            }
            if (mengakhiri(datang)) {
                return datang;
            }
        }
    }

    // From the background the terminal is the shell's: nothing is read,
    // flushed or written there, and output that goes elsewhere still gets
    // its line end. Only settings that are still the pause's own, because
    // the shell put none back when the program stopped (dash does not), are
    // given back as they were found, and nothing typed is dropped.
    [[nodiscard]] int selesai_di_latar_belakang() const {
        termios kini{};
        if (::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
            kini.c_iflag == satu_tombol_.c_iflag) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &semula_));
        }
        return ::isatty(STDOUT_FILENO) == 0 ? selesai(0) : 0;
    }

    const penangkap_sinyal& penangkap_;
    termios semula_;
    termios satu_tombol_;
};

}  // namespace jeda_rinci

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for. However the wait ends, the terminal is
// given back as it was found and the line is ended. A signal that came
// instead of the key then does what it would have done: it ends the
// program, which its caller then sees.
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
        const jeda_rinci::penangkap_sinyal penangkap;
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
