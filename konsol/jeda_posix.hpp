// The pause on a POSIX terminal: the loop that does what the pause's core
// decides.
#pragma once

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <termios.h>
#include <unistd.h>

#include "konsol/jeda_inti.hpp"
#include "konsol/platform.hpp"
#include "konsol/sinyal.hpp"
#include "konsol/tombol.hpp"

namespace konsol::platform {

namespace jeda_rinci {

inline constexpr std::string_view ajakan = "\nTekan sembarang tombol untuk melanjutkan . . . ";

// The pause's copy of standard output while that is the controlling
// terminal, or -1. A continue takes it before the interrupted call goes on;
// the pause makes it again, then looks whether it is in the foreground
// before it writes: stopped and continued in the background after that look,
// its write fails instead of landing on the shell's screen.
inline volatile std::sig_atomic_t salinan = -1;

inline void lepas_salinan() {
    if (const int fd = salinan; fd >= 0) {
        salinan = -1;
        static_cast<void>(::close(fd));
    }
}

// Whether process group `grup` is that of a shell that ran the program: the
// session leader's, the parent's, or, where /proc tells (Linux's
// /proc/PID/stat: "PID (NAME) STATE PPID PGRP"), any ancestor's up to 64
// levels up; the walk stops at the first it cannot read.
inline bool grup_cangkang(pid_t grup) {
    if (grup > 0 && (grup == ::tcgetsid(STDIN_FILENO) || grup == ::getpgid(::getppid()))) {
        return true;
    }
    pid_t pid = ::getppid();
    for (int naik = 0; grup > 0 && pid > 1 && naik < 64; ++naik) {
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
        const char* const batas = teks.data() + teks.size();
        const auto induk = std::from_chars(teks.data() + std::min(teks.rfind(')') + 4, teks.size()), batas, pid);
        pid_t grup_induk = 0;
        if (induk.ec != std::errc{} || induk.ptr == batas ||
            std::from_chars(induk.ptr + 1, batas, grup_induk).ec != std::errc{}) {
            return false;
        }
        if (grup_induk == grup) {
            return true;
        }
    }
    return false;
}

// The pause on the terminal: what it knows of it (the settings it found and
// its one-key ones, where a write goes), and the loop that does what the core
// decides, one step at a time, and owns every wait, read and write of the
// pause. `jalankan` returns 0 when the pause is over, or the signal that ends
// the program instead.
class jeda_terminal {
public:
    // Without ISIG, Ctrl-C is a key like any other and cannot leave the
    // terminal in this mode; without IXON, neither can Ctrl-S freeze it. MIN
    // 1 and TIME 0 whatever the terminal had, so a read waits for one byte.
    jeda_terminal(const termios& semula, const penangkap_sinyal& penangkap)
        : penangkap_{penangkap},
          semula_{semula},
          satu_tombol_{semula},
          ke_terminal_{::tcgetsid(STDOUT_FILENO) == ::getsid(0)} {
        satu_tombol_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        satu_tombol_.c_iflag &= ~static_cast<tcflag_t>(IXON);
        satu_tombol_.c_cc[VMIN] = 1;
        satu_tombol_.c_cc[VTIME] = 0;
        buat_salinan();
    }
    ~jeda_terminal() { lepas_salinan(); }
    jeda_terminal(const jeda_terminal&) = delete;
    jeda_terminal& operator=(const jeda_terminal&) = delete;

    [[nodiscard]] int jalankan() {
        const jeda_inti::keadaan awal{.di_depan = di_depan(), .keluaran_terminal = ke_terminal_};
        // Reached in the background, where its reads failed with TTIN held
        // back or ignored, the pause stops by TTIN, unless it is ignored.
        if (!awal.di_depan) {
            static_cast<void>(std::raise(SIGTTIN));
        }
        jeda_inti::langkah langkah = jeda_inti::putuskan(awal, peristiwa::mulai);
        while (langkah.lakukan != jeda_inti::tindakan::akhiri) {
            langkah = jeda_inti::putuskan(langkah.sesudahnya, lakukan(langkah.lakukan));
        }
        return langkah.sesudahnya.tahap_jeda == jeda_inti::tahap::diakhiri ? akhir_ : 0;
    }

private:
    using peristiwa = jeda_inti::peristiwa;

    [[nodiscard]] peristiwa lakukan(jeda_inti::tindakan apa) {
        using jeda_inti::tindakan;
        switch (apa) {
            case tindakan::pasang_satu_tombol: return atur(satu_tombol_);
            case tindakan::kembalikan: return atur(semula_);
            case tindakan::lepas_di_belakang: lepas_di_belakang(); return peristiwa::diatur;
            case tindakan::tulis_teks: return tulis(teks_);
            case tindakan::tulis_teks_lagi: teks_ = ajakan; return tulis(teks_);
            case tindakan::tulis_baris: return tulis(baris_);
            case tindakan::tunggu_ruang: return dari_tunggu(penangkap_.tunggu(keluaran(), true), peristiwa::ada_ruang);
            case tindakan::tunggu_tombol: return tunggu_tombol();
            case tindakan::berhenti: return dari_tunggu(penangkap_.biarkan_berhenti(henti_), peristiwa::tidak_berhenti);
            case tindakan::akhiri: break;
        }
        return peristiwa::tunggu_gagal;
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
    [[nodiscard]] peristiwa atur(const termios& pengaturan) const {
        return di_depan() && penangkap_.atur_terminal(pengaturan) ? peristiwa::diatur : peristiwa::ditolak;
    }

    // From the background the found settings go back only while a shell
    // that ran the program holds the terminal and the settings are still
    // the pause's (the shell put none back, as dash does not): another job's
    // pause may have the very same ones. TTOU stays held back, so the kernel
    // allows the change.
    void lepas_di_belakang() const {
        if (grup_cangkang(::tcgetpgrp(STDIN_FILENO)) && pengaturan_sendiri()) {
            static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &semula_));
        }
    }

    // Returns the copy; standard output where that is no terminal or no
    // copy could be had (no descriptor free, or one a wait cannot see); or
    // -1 once a continue took the copy.
    [[nodiscard]] int keluaran() const {
        return salinan >= 0 ? static_cast<int>(salinan) : !ke_terminal_ || tanpa_salinan_ ? STDOUT_FILENO : -1;
    }

    void buat_salinan() {
        if (ke_terminal_ && salinan < 0) {
            const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            tanpa_salinan_ = !bisa_ditunggu(fd);
            if (!tanpa_salinan_) {
                salinan = fd;
            } else if (fd >= 0) {
                static_cast<void>(::close(fd));
            }
        }
    }

    // One write of the rest of `teks`, only where there is room, so that a
    // signal held back waits no longer than the call. A copy that a continue
    // took is made again, and written to only from the foreground; from the
    // background the write is refused, as a settings change would be.
    [[nodiscard]] peristiwa tulis(std::string_view& teks) {
        if (keluaran() < 0) {
            buat_salinan();
            if (!di_depan()) {
                return peristiwa::ditolak;
            }
        }
        const int keluar = keluaran();
        // An output a wait cannot take (closed) fails in the write instead.
        if (const int ruang = keluar < 0 ? 0 : tunggu_fd(keluar, true, 0, nullptr);
            ruang == 0 || (ruang < 0 && errno == EINTR)) {
            return peristiwa::tertahan;
        }
        const ssize_t hasil = penangkap_.dengan_lanjut([&] { return ::write(keluar, teks.data(), teks.size()); });
        if (hasil > 0) {
            teks.remove_prefix(static_cast<std::size_t>(hasil));
            return teks.empty() ? peristiwa::tertulis : peristiwa::sebagian_tertulis;
        }
        const bool sela = hasil < 0 && (errno == EINTR || belum_siap(errno) || keluaran() != keluar);
        return sela ? peristiwa::tertahan : peristiwa::tertulis;
    }

    // A key is read only once there is one. A read refused from the
    // background (with TTIN held back the kernel refuses it) or a terminal
    // that gives no key (hung up) ends the wait as well.
    [[nodiscard]] peristiwa tunggu_tombol() {
        for (;;) {
            if (const int datang = penangkap_.tunggu(STDIN_FILENO, false); datang != 0) {
                return dari_tunggu(datang, peristiwa::tunggu_gagal);
            }
            char tombol = 0;
            const ssize_t hasil = ::read(STDIN_FILENO, &tombol, 1);
            if (hasil > 0) {
                baca_sisa_tombol(STDIN_FILENO, tombol);
                return peristiwa::tombol;
            }
            if (hasil == 0 || (errno != EINTR && !belum_siap(errno))) {
                return peristiwa::masukan_habis;
            }
        }
    }

    // A wait's result as an event: `siap` for 0, a failure for -1, else
    // the signal that came; after a continue, where the pause now is.
    [[nodiscard]] peristiwa dari_tunggu(int datang, peristiwa siap) {
        if (datang <= 0) {
            return datang == 0 ? siap : peristiwa::tunggu_gagal;
        }
        if (sinyal_pengakhir(datang)) {
            akhir_ = datang;
            return peristiwa::akhir;
        }
        if (sinyal_penghenti(datang)) {
            henti_ = datang;
            return peristiwa::henti;
        }
        if (!di_depan()) {
            return peristiwa::lanjut_di_belakang;
        }
        return pengaturan_sendiri() ? peristiwa::lanjut_di_depan_sendiri : peristiwa::lanjut_di_depan;
    }

    const penangkap_sinyal& penangkap_;
    termios semula_;
    termios satu_tombol_;
    bool ke_terminal_;
    bool tanpa_salinan_ = false;
    std::string_view teks_ = ajakan.substr(1);  // the first copy goes on the line the report left empty
    std::string_view baris_ = "\n";
    int henti_ = SIGTTIN;
    int akhir_ = 0;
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
        const penangkap_sinyal penangkap{jeda_rinci::lepas_salinan};
        sinyal = jeda_rinci::jeda_terminal(semula, penangkap).jalankan();
        // The end wins over a stop that came after it.
        if (sinyal != 0) {
            penangkap.buang_henti();
        }
    }
    // The program can end here: above, as the catcher gives back the mask,
    // by a signal that came after the last wait; here, by the one that
    // ended the pause.
    if (sinyal != 0) {
        static_cast<void>(std::raise(sinyal));
    }
}

}  // namespace konsol::platform
