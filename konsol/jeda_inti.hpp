// The pause's decisions: from what it knows and what has just happened, what
// it does next. Nothing here reads, writes, waits or touches a signal; the
// loop in jeda_posix.hpp does what each step says and reports what came of it.
#pragma once

#include <cstdint>

namespace konsol::jeda_inti {

enum class tahap : std::uint8_t {
    menunggu,  // the text goes out and the key is awaited
    berakhir,  // the key came, or the input ended: the settings go back, then the line end
    diakhiri,  // an ending signal came: the same, the line end only if there is room
};

enum class teks : std::uint8_t {
    belum,     // nothing of it is out
    sebagian,  // the copy being written is partly out, the rest waits for room
    penuh,     // out in full, or dropped on an output that failed
    ulang,     // a copy is out, but the shell has written since: a new one is due
};

enum class pengaturan : std::uint8_t {
    semula,       // the settings it found are on the terminal
    satu_tombol,  // its one-key settings are
    lain,         // someone else's may be: the shell's, once it was stopped
};

struct keadaan {
    tahap tahap_jeda = tahap::menunggu;
    teks teks_jeda = teks::belum;
    pengaturan terminal = pengaturan::semula;
    bool di_depan = true;           // its process group holds the terminal
    bool henti = false;             // a stop, held until the settings are back
    bool keluaran_terminal = true;  // standard output is the terminal, written only from the foreground

    friend constexpr bool operator==(const keadaan&, const keadaan&) = default;
};

enum class peristiwa : std::uint8_t {
    mulai,              // the first step; `di_depan` says where the pause starts
    diatur,             // the settings asked for are on the terminal
    ditolak,            // refused: another process group holds the terminal
    tertulis,           // all that was asked went out, or the output failed
    sebagian_tertulis,  // part went out, and there is no room for the rest
    tertahan,           // no room, nothing went out
    ada_ruang,
    tombol,         // one whole key
    masukan_habis,  // the terminal gave no key: it hung up, or refused a read from the background
    henti,          // a stop signal came and is held
    akhir,          // a signal came that ends the program
    lanjut_di_belakang,
    lanjut_di_depan,          // continued in the foreground; the settings are not its own
    lanjut_di_depan_sendiri,  // the same, with its one-key settings still on
    tidak_berhenti,           // the stop did nothing: ignored, or discarded by the kernel
    tunggu_gagal,             // a wait failed, so nothing can be waited for
};

enum class tindakan : std::uint8_t {
    pasang_satu_tombol,
    kembalikan,         // the settings it found, back on the terminal
    lepas_di_belakang,  // the same from the background, only where the shell holds the terminal
    tulis_teks,         // the rest of the text; the first copy on the line the report left empty
    tulis_teks_lagi,    // the whole text again, on a fresh line
    tulis_baris,        // the line end
    tunggu_ruang,
    tunggu_tombol,
    berhenti,  // lets the held stop act; the process stops there
    akhiri,    // the pause is over, by the ending signal in `diakhiri`
};

struct langkah {
    tindakan lakukan;
    keadaan sesudahnya;
};

// What comes next when nothing has just happened: a held stop first, once
// its own settings are off; then, in the wait, the one-key settings, the text
// and the key; at the end, the found settings back, then the line end, which
// the terminal gets only from the foreground.
[[nodiscard]] constexpr langkah lanjutkan(keadaan k) {
    const bool satu_tombol = k.terminal == pengaturan::satu_tombol;
    if (k.henti && satu_tombol && k.di_depan) {
        return {tindakan::kembalikan, k};
    }
    if (k.henti) {
        // While it is stopped, the shell may put its own settings on.
        if (k.terminal == pengaturan::semula) {
            k.terminal = pengaturan::lain;
        }
        return {tindakan::berhenti, k};
    }
    if (k.tahap_jeda == tahap::menunggu && !k.di_depan) {
        k.tahap_jeda = tahap::berakhir;
    }
    if (k.tahap_jeda == tahap::menunggu) {
        if (!satu_tombol) {
            return {tindakan::pasang_satu_tombol, k};
        }
        if (k.teks_jeda == teks::ulang) {
            k.teks_jeda = teks::sebagian;
            return {tindakan::tulis_teks_lagi, k};
        }
        return {k.teks_jeda == teks::penuh ? tindakan::tunggu_tombol : tindakan::tulis_teks, k};
    }
    if (k.di_depan && k.terminal != pengaturan::semula) {
        return {tindakan::kembalikan, k};
    }
    if (!k.di_depan && satu_tombol) {
        return {tindakan::lepas_di_belakang, k};
    }
    return {!k.di_depan && k.keluaran_terminal ? tindakan::akhiri : tindakan::tulis_baris, k};
}

// One step: the new state and what to do, for `p` in state `k`.
[[nodiscard]] constexpr langkah putuskan(keadaan k, peristiwa p) {
    const bool menunggu = k.tahap_jeda == tahap::menunggu;
    switch (p) {
        case peristiwa::mulai: k.henti = !k.di_depan; break;
        case peristiwa::diatur: k.terminal = menunggu && !k.henti ? pengaturan::satu_tombol : pengaturan::semula; break;
        case peristiwa::ditolak: k.di_depan = false; break;
        case peristiwa::tertulis:
            if (!menunggu) {
                return {tindakan::akhiri, k};
            }
            k.teks_jeda = teks::penuh;
            break;
        case peristiwa::sebagian_tertulis:
        case peristiwa::tertahan:
            if (menunggu && p == peristiwa::sebagian_tertulis) {
                k.teks_jeda = teks::sebagian;
            }
            return {k.tahap_jeda == tahap::diakhiri ? tindakan::akhiri : tindakan::tunggu_ruang, k};
        case peristiwa::ada_ruang: break;
        case peristiwa::tombol:
        case peristiwa::masukan_habis:
            if (menunggu) {
                k.tahap_jeda = tahap::berakhir;
            }
            break;
        case peristiwa::henti: k.henti = k.tahap_jeda != tahap::diakhiri; break;
        case peristiwa::akhir:
            k.tahap_jeda = tahap::diakhiri;
            k.henti = false;
            break;
        case peristiwa::lanjut_di_belakang:
            k.di_depan = false;
            k.henti = false;
            break;
        case peristiwa::lanjut_di_depan:
        case peristiwa::lanjut_di_depan_sendiri:
            k.di_depan = true;
            k.henti = false;
            k.terminal = p == peristiwa::lanjut_di_depan ? pengaturan::lain : pengaturan::satu_tombol;
            // The shell wrote on the screen after the text ("Stopped", the
            // command line): a new copy goes below what it wrote.
            if (k.terminal == pengaturan::lain && (k.teks_jeda == teks::sebagian || k.teks_jeda == teks::penuh)) {
                k.teks_jeda = teks::ulang;
            }
            break;
        case peristiwa::tidak_berhenti: k.henti = false; break;
        case peristiwa::tunggu_gagal:
            if (!menunggu) {
                return {tindakan::akhiri, k};
            }
            k.tahap_jeda = tahap::berakhir;
            break;
    }
    return lanjutkan(k);
}

}  // namespace konsol::jeda_inti
