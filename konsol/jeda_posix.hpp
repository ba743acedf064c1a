// The pause on a POSIX terminal: the loop that does what the pause's core
// decides and tells it what it sees.
#pragma once

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <string_view>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "konsol/jeda_inti.hpp"
#include "konsol/platform.hpp"
#include "konsol/sinyal.hpp"
#include "konsol/tombol.hpp"

namespace konsol::platform {

namespace jeda_rinci {

inline constexpr std::string_view ajakan = "\nTekan sembarang tombol untuk melanjutkan . . . ";

// The process groups of the shells that may have run the program: the
// session leader's, the parent's and, where /proc tells, every ancestor's,
// up to 64 of them. They are read once, at the start, while a descriptor
// may still be free for the reads, and so that a wrapper in between that
// ends later does not hide its shell.
class cangkang_program {
public:
    cangkang_program() {
        tambah(::tcgetsid(STDIN_FILENO));
        tambah(::getpgid(::getppid()));
        pid_t pid = ::getppid();
        pid_t grup = 0;
        for (int naik = 0; naik < 4096 && banyak_ < std::size(grup_) && naik_satu(pid, grup); ++naik) {
            tambah(grup);
        }
    }

    [[nodiscard]] bool memegang(pid_t grup) const {
        return grup > 0 && std::find(grup_, grup_ + banyak_, grup) != grup_ + banyak_;
    }

private:
    void tambah(pid_t grup) {
        if (grup > 0 && !memegang(grup)) {
            grup_[banyak_++] = grup;
        }
    }

    // From Linux's /proc/PID/stat, "PID (NAME) S PPID PGRP ...", whose NAME
    // may hold blanks and parentheses: `grup` becomes the process group of
    // `pid`, and `pid` its parent. False where /proc cannot tell, as past
    // pid 1, whose parent is 0.
    static bool naik_satu(pid_t& pid, pid_t& grup) {
        char berkas[32] = "/proc/";
        std::string_view("/stat").copy(std::to_chars(berkas + 6, berkas + 20, pid).ptr, 5);
        const int fd = ::open(berkas, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char isi[512];
        const ssize_t n = ::read(fd, isi, sizeof isi);
        static_cast<void>(::close(fd));
        const std::string_view teks(isi, n > 0 ? static_cast<std::size_t>(n) : 0);
        const std::size_t nama = teks.rfind(')');
        if (nama == std::string_view::npos || nama + 4 >= teks.size()) {
            return false;
        }
        const char* const batas = teks.data() + teks.size();
        const auto induk = std::from_chars(teks.data() + nama + 4, batas, pid);
        return induk.ec == std::errc{} && induk.ptr != batas &&
               std::from_chars(induk.ptr + 1, batas, grup).ec == std::errc{};
    }

    pid_t grup_[64] = {};
    std::size_t banyak_ = 0;
};

// The pause on the terminal: what it knows of it, and the loop that does
// what the core decides, one step at a time, and then looks at what came of
// it. It owns every wait, read and write of the pause.
class jeda_terminal {
public:
    // Without ISIG, Ctrl-C is a key like any other and cannot leave the
    // terminal in this mode; without IXON, neither can Ctrl-S freeze it. MIN
    // 1 and TIME 0 whatever the terminal had, so a read waits for one byte.
    explicit jeda_terminal(const termios& semula) : semula_{semula}, satu_tombol_{semula} {
        satu_tombol_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        satu_tombol_.c_iflag &= ~static_cast<tcflag_t>(IXON);
        satu_tombol_.c_cc[VMIN] = 1;
        satu_tombol_.c_cc[VTIME] = 0;
#ifdef __linux__
        // The parent's end then sends a continue, which wakes the pause to
        // look; it stays set after the pause, where a continue does nothing.
        int sebelumnya = 0;
        if (::prctl(PR_GET_PDEATHSIG, &sebelumnya) == 0 && sebelumnya == 0) {
            static_cast<void>(::prctl(PR_SET_PDEATHSIG, SIGCONT));
        }
#endif
    }

    // Returns when the pause is over; when an ending signal came instead of
    // the key, the program ends by it here.
    void jalankan() {
        // A TTIN pending from the start, unless TTIN is ignored: the core
        // lets it stop the pause in the background, as a read would, and
        // discards it in the foreground. Raised before the first look, a
        // `fg` just before it is seen there, and one after it discards it.
        static_cast<void>(std::raise(SIGTTIN));
        jeda_inti::langkah langkah = jeda_inti::putuskan({}, lihat(hasil::tidak_ada));
        while (langkah.lakukan != tindakan::akhiri) {
            langkah = jeda_inti::putuskan(langkah.sesudahnya, lihat(lakukan(langkah.lakukan)));
        }
        if (langkah.sesudahnya.sinyal != 0) {
            penangkap_.akhiri_oleh(langkah.sesudahnya.sinyal);
        }
    }

private:
    using hasil = jeda_inti::hasil;
    using tindakan = jeda_inti::tindakan;

    [[nodiscard]] hasil lakukan(tindakan apa) {
        switch (apa) {
            case tindakan::tunggu_tombol: return tunggu_tombol();
            case tindakan::tunggu_ruang:
                return penangkap_.tunggu(penangkap_sinyal::keluaran(), true) < 0 ? hasil::gagal : hasil::tidak_ada;
            case tindakan::pasang_satu_tombol: return atur(satu_tombol_);
            case tindakan::kembalikan: return atur(semula_);
            // TTOU is held back, so the kernel allows the change from the background.
            case tindakan::lepas_di_belakang:
                return ::tcsetattr(STDIN_FILENO, TCSANOW, &semula_) == 0 ? hasil::selesai : hasil::ditolak;
            case tindakan::tulis_teks: return tulis(teks_);
            case tindakan::tulis_teks_lagi: teks_ = ajakan; return tulis(teks_);
            case tindakan::tulis_baris: return tulis(baris_);
            case tindakan::berhenti: penangkap_.biarkan_berhenti(); break;
            case tindakan::buang_ttin: penangkap_sinyal::buang(SIGTTIN); break;
            case tindakan::akhiri: break;
        }
        return hasil::tidak_ada;
    }

    // What the action came to, what the signals brought, and where the
    // pause now stands.
    [[nodiscard]] jeda_inti::kabar lihat(hasil dari_tindakan) {
        jeda_inti::kabar f{.dari_tindakan = dari_tindakan};
        penangkap_.lihat(f);
        f.di_depan = di_depan();
        f.satu_tombol = pengaturan_sendiri();
        f.cangkang_memegang = !f.di_depan && cangkang_.memegang(::tcgetpgrp(STDIN_FILENO));
        f.induk_pergi = ::getppid() != induk_;
        return f;
    }

    // In the foreground of its controlling terminal, or on another terminal
    // (another session's, a pseudo-terminal's master), which has no
    // background for it.
    [[nodiscard]] static bool di_depan() {
        const pid_t sesi = ::tcgetsid(STDIN_FILENO);
        return sesi < 0 || sesi != ::getsid(0) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
    }

    [[nodiscard]] bool pengaturan_sendiri() const {
        termios kini{};
        return ::tcgetattr(STDIN_FILENO, &kini) == 0 && kini.c_lflag == satu_tombol_.c_lflag &&
               kini.c_iflag == satu_tombol_.c_iflag && kini.c_cc[VMIN] == satu_tombol_.c_cc[VMIN] &&
               kini.c_cc[VTIME] == satu_tombol_.c_cc[VTIME];
    }

    // The foreground is looked at first, so that the kernel is asked to
    // refuse only a change it must: its refusal stops a partner.
    [[nodiscard]] hasil atur(const termios& pengaturan) const {
        return di_depan() && penangkap_.atur_terminal(pengaturan) ? hasil::selesai : hasil::ditolak;
    }

    // Writes what it can of the rest of `teks` in one call, made only where
    // there is room, so that a signal held back waits no longer than it.
    [[nodiscard]] hasil tulis(std::string_view& teks) const {
        if (tunggu_fd(penangkap_sinyal::keluaran(), true, 0, nullptr) == 0) {
            return hasil::tertahan;
        }
        const ssize_t tertulis = penangkap_.tulis(teks);
        if (tertulis > 0) {
            teks.remove_prefix(static_cast<std::size_t>(tertulis));
            return teks.empty() ? hasil::selesai : hasil::sebagian;
        }
        return tertulis == 0 || errno == EINTR || belum_siap(errno) ? hasil::tertahan : hasil::selesai;
    }

    // Waits for one key and reads it once there is one. A read refused from
    // the background (with TTIN held back the kernel refuses it), a terminal
    // that gives no key (hung up) or a failed wait ends it as a key does.
    [[nodiscard]] hasil tunggu_tombol() const {
        if (const int datang = penangkap_.tunggu(STDIN_FILENO, false); datang != 0) {
            return datang < 0 ? hasil::tombol : hasil::tidak_ada;
        }
        char tombol = 0;
        const ssize_t hasil_baca = penangkap_.baca(tombol);
        if (hasil_baca > 0) {
            baca_sisa_tombol(STDIN_FILENO, tombol);
            return hasil::tombol;
        }
        // A signal came, or, on a terminal left non-blocking, another reader
        // took the key first: the next look tells.
        return hasil_baca < 0 && (errno == EINTR || belum_siap(errno)) ? hasil::tidak_ada : hasil::tombol;
    }

    termios semula_;
    termios satu_tombol_;
    cangkang_program cangkang_;                 // first, while a descriptor may still be free
    penangkap_sinyal penangkap_;                // then the copy, then the descriptor that watches for stops
    pid_t induk_ = ::getppid();                 // before the parent's end can send anything
    std::string_view teks_ = ajakan.substr(1);  // the first copy goes on the line the report left empty
    std::string_view baris_ = "\n";
};

}  // namespace jeda_rinci

// The shells here have no PAUSE command, so this stands in for it: on a
// terminal it waits for one key, unbuffered and unechoed; fed from a pipe or
// a file there is nobody to wait for. A signal that came instead of the key
// then does what it would have done, which the program's caller sees.
inline void jeda() {
    termios semula{};
    if (::tcgetattr(STDIN_FILENO, &semula) == 0) {
        jeda_rinci::jeda_terminal(semula).jalankan();
    }
}

}  // namespace konsol::platform
