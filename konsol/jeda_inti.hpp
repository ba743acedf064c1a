// The pause's decisions: from what it knows and what the loop in
// jeda_posix.hpp saw after the last action, what it does next. Nothing here
// reads, writes, waits or touches a signal.
#pragma once

#include <cstdint>

namespace konsol::jeda_inti {

enum class tahap : std::uint8_t {
    mulai,     // nothing done yet; a TTIN is pending, raised in case the pause starts in the background
    menunggu,  // the text goes out and the key is awaited
    berakhir,  // over without an ending signal: the settings go back, then the line end
    diakhiri,  // an ending signal came: the same, the line end only if there is room; then it ends the program
};

enum class teks : std::uint8_t {
    belum,     // nothing of it is out
    sebagian,  // a copy is being written and is not all out yet
    penuh,     // out in full, or dropped on an output that failed
    ulang,     // a copy is out, but the shell has written on the screen since: a new one is due
};

enum class tindakan : std::uint8_t {
    tunggu_tombol,
    tunggu_ruang,  // for room in standard output
    pasang_satu_tombol,
    kembalikan,         // the found settings back, from the foreground
    lepas_di_belakang,  // the same from the background, which the kernel allows while TTOU is held back
    tulis_teks,         // the rest of the text; the first copy on the line the report left empty
    tulis_teks_lagi,    // the whole text again, on a fresh line
    tulis_baris,        // the line end
    berhenti,           // lets the pending stop act, or the TTIN of the start; the process stops there
    buang_ttin,         // discards the TTIN of the start
    akhiri,             // the pause is over; the program then ends by `keadaan::sinyal` if it is not 0
};

// What came of an action.
enum class hasil : std::uint8_t {
    tidak_ada,  // nothing of its own: it stopped, there is room now, or a signal or the look's interval ended its wait
    selesai,    // the settings asked for are on; all that was asked went out, or the output failed
    ditolak,    // the settings change was refused: another process group holds the terminal, or it is gone
    sebagian,   // part went out, and there is no room for the rest
    tertahan,   // nothing went out: no room, a stop pending, or a continue took the copy
    tombol,     // a key came, or none can: the input ended, the terminal hung up, or the wait failed
    gagal,      // the wait for room failed
};

// What the loop saw after an action: what the action came to, then what the
// signals brought and where the pause now stands, as facts.
struct kabar {
    hasil dari_tindakan = hasil::tidak_ada;
    int akhir = 0;                   // an ending signal that came, or 0
    bool henti = false;              // a stop the pause acts on is pending
    bool lanjut = false;             // the process was continued since the last look
    bool lanjut_cangkang = false;    // by another process group of its session: a shell's `fg` or `bg`
    bool di_depan = true;            // its process group holds the terminal, or the terminal has no background for it
    bool satu_tombol = false;        // its one-key settings are on the terminal
    bool cangkang_memegang = false;  // a shell that ran the program holds the terminal
    bool induk_pergi = false;        // the parent that ran the program has ended
    bool keluaran_terminal = true;   // standard output is the controlling terminal
};

struct keadaan {
    tahap tahap_jeda = tahap::mulai;
    teks teks_jeda = teks::belum;
    // The found settings are on the terminal as far as the pause knows, or
    // can no longer be put back: false from one-key mode on, and after every
    // continue, as whoever held the terminal meanwhile may have changed them.
    bool dikembalikan = true;
    tindakan dilakukan = tindakan::tunggu_tombol;  // the action that the next facts follow
    int sinyal = 0;                                // the ending signal, once one came
};

struct langkah {
    tindakan lakukan;
    keadaan sesudahnya;
};

namespace inti_rinci {

[[nodiscard]] constexpr langkah pilih(tindakan t, keadaan k) {
    k.dilakukan = t;
    return {t, k};
}

// What `k.dilakukan` and the facts change, before anything is decided.
[[nodiscard]] constexpr keadaan catat(keadaan k, const kabar& f) {
    const hasil h = f.dari_tindakan;
    const tindakan tadi = k.dilakukan;
    if (tadi == tindakan::pasang_satu_tombol && h == hasil::selesai) {
        k.dikembalikan = false;
    }
    if (tadi == tindakan::kembalikan || tadi == tindakan::lepas_di_belakang) {
        k.dikembalikan = true;
    }
    if (tadi == tindakan::tulis_teks || tadi == tindakan::tulis_teks_lagi) {
        k.teks_jeda = h == hasil::selesai ? teks::penuh : h == hasil::sebagian ? teks::sebagian : k.teks_jeda;
    }
    // Refused one-key mode leaves no mode to wait for a key in.
    const bool ditolak = tadi == tindakan::pasang_satu_tombol && h == hasil::ditolak;
    if (k.tahap_jeda == tahap::menunggu && (ditolak || h == hasil::tombol || h == hasil::gagal || f.induk_pergi)) {
        k.tahap_jeda = tahap::berakhir;
    }
    if (f.akhir != 0 && k.tahap_jeda != tahap::diakhiri) {
        k.tahap_jeda = tahap::diakhiri;
        k.sinyal = f.akhir;
    }
    if (f.lanjut) {
        k.dikembalikan = false;
        // The shell wrote on the screen ("Stopped", the command line): a new
        // copy goes below what it wrote.
        const bool keluar = k.teks_jeda == teks::sebagian || k.teks_jeda == teks::penuh;
        if (f.lanjut_cangkang && f.keluaran_terminal && keluar) {
            k.teks_jeda = teks::ulang;
        }
    }
    return k;
}

}  // namespace inti_rinci

// One step: from state `k` and the facts `f` that followed its action, the
// new state and what to do. An ending signal ranks over a stop, a stop over
// the rest; a stop acts once the found settings are back wherever the pause
// may put them back.
[[nodiscard]] constexpr langkah putuskan(keadaan k, const kabar& f) {
    using inti_rinci::pilih;
    // Only a write leaves part or all of what it was asked unwritten.
    const bool tertahan = f.dari_tindakan == hasil::sebagian || f.dari_tindakan == hasil::tertahan;
    const bool baris_keluar = k.dilakukan == tindakan::tulis_baris && f.dari_tindakan == hasil::selesai;
    k = inti_rinci::catat(k, f);
    if (k.tahap_jeda == tahap::mulai) {
        k.tahap_jeda = tahap::menunggu;
        return pilih(f.di_depan ? tindakan::buang_ttin : tindakan::berhenti, k);
    }
    const bool henti = f.henti && k.tahap_jeda != tahap::diakhiri;
    if (!henti && !f.di_depan && k.tahap_jeda == tahap::menunggu) {
        k.tahap_jeda = tahap::berakhir;
    }
    if (henti || k.tahap_jeda != tahap::menunggu) {
        // From the background only its own settings go back, and only to a
        // shell that ran the program: another job's pause may have the very
        // same ones.
        if (!k.dikembalikan && f.di_depan) {
            return pilih(tindakan::kembalikan, k);
        }
        if (!k.dikembalikan && f.satu_tombol && f.cangkang_memegang) {
            return pilih(tindakan::lepas_di_belakang, k);
        }
    }
    if (henti) {
        return pilih(tindakan::berhenti, k);
    }
    if (k.tahap_jeda == tahap::menunggu) {
        if (!f.satu_tombol) {
            return pilih(tindakan::pasang_satu_tombol, k);
        }
        if (tertahan) {
            return pilih(tindakan::tunggu_ruang, k);
        }
        if (k.teks_jeda == teks::ulang) {
            k.teks_jeda = teks::sebagian;
            return pilih(tindakan::tulis_teks_lagi, k);
        }
        return pilih(k.teks_jeda == teks::penuh ? tindakan::tunggu_tombol : tindakan::tulis_teks, k);
    }
    // Nothing waits after an ending signal, and the shell's screen gets
    // nothing from the background.
    const bool diakhiri = k.tahap_jeda == tahap::diakhiri;
    if (baris_keluar || f.dari_tindakan == hasil::gagal ||
        (diakhiri && (tertahan || k.dilakukan == tindakan::tulis_baris)) || (!f.di_depan && f.keluaran_terminal)) {
        return pilih(tindakan::akhiri, k);
    }
    return pilih(tertahan ? tindakan::tunggu_ruang : tindakan::tulis_baris, k);
}

}  // namespace konsol::jeda_inti
