#include "konsol/jeda_inti.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <deque>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace konsol::jeda_inti;

// Whose settings are on the terminal.
enum class di_terminal : std::uint8_t { semula, satu_tombol, lain };

// The world around the pause, as far as its promises need: who holds the
// terminal, whose settings are on it, and what is pending. It is changed by
// what the pause does, and, between two of its steps, by what a user, a
// shell or another program may do.
struct dunia {
    bool depan = true;      // the pause's process group holds the terminal
    bool cangkang = false;  // else a shell that ran it does, not another job
    di_terminal pengaturan = di_terminal::semula;
    bool semula_satu_tombol = false;  // the found settings are one-key ones already
    bool ke_terminal = true;          // standard output is the terminal
    bool henti = false;               // a stop is pending
    bool induk_pergi = false;
    bool putus = false;  // the terminal hung up: it has no settings and no background left

    friend constexpr auto operator<=>(const dunia&, const dunia&) = default;
};

// What the pause learns after an action: the facts of the world, and what
// the signals brought.
kabar kabar_dari(const dunia& w, hasil dari, int akhir = 0, bool lanjut = false, bool dari_cangkang = false) {
    return {.dari_tindakan = dari,
            .akhir = akhir,
            .henti = w.henti,
            .lanjut = lanjut,
            .lanjut_cangkang = lanjut && dari_cangkang,
            .di_depan = w.depan || w.putus,
            .satu_tombol = !w.putus && (w.pengaturan == di_terminal::satu_tombol ||
                                        (w.pengaturan == di_terminal::semula && w.semula_satu_tombol)),
            .cangkang_memegang = !w.depan && w.cangkang,
            .induk_pergi = w.induk_pergi,
            .keluaran_terminal = w.ke_terminal};
}

// One way the world may go on after an action, and what the pause then learns.
struct kelanjutan {
    dunia w;
    kabar f;
    const char* apa;
};

// Stopped by anything, a job is continued in one of these ways; `w` is the
// world before the stop, and a continue discards every pending stop.
std::vector<kelanjutan> sesudah_henti(dunia w, hasil dari) {
    std::vector<kelanjutan> semua;
    w.henti = false;
    // The shell took the terminal, and put its own settings on it or left them.
    for (const bool ganti : {false, true}) {
        dunia di_cangkang = w;
        di_cangkang.depan = false;
        di_cangkang.cangkang = true;
        if (ganti) {
            di_cangkang.pengaturan = di_terminal::lain;
        }
        dunia fg = di_cangkang;
        fg.depan = true;
        semua.push_back({fg, kabar_dari(fg, dari, 0, true, true), "the shell's fg"});
        semua.push_back({di_cangkang, kabar_dari(di_cangkang, dari, 0, true, true), "the shell's bg"});
        // `kill %1`: TERM, then CONT, in the background.
        semua.push_back({di_cangkang, kabar_dari(di_cangkang, dari, 15, true, true), "killed while stopped"});
        // Stopped again before the continue's handler ran: the kernel
        // discarded the continue.
        dunia lagi = di_cangkang;
        lagi.henti = true;
        semua.push_back({lagi, kabar_dari(lagi, dari), "bg, then a stop"});
    }
    // Another job's pause has the terminal, with the same one-key settings.
    dunia lain = w;
    lain.depan = false;
    lain.cangkang = false;
    lain.pengaturan = di_terminal::satu_tombol;
    semua.push_back({lain, kabar_dari(lain, dari, 0, true, true), "another job's pause"});
    // Continued by a program that no shell saw stop it (cpulimit).
    semua.push_back({w, kabar_dari(w, dari, 0, true, false), "a continue no shell saw"});
    return semua;
}

// How the world may go on once the pause did `t` in `w`: what the action
// came to, then at most one thing from outside before the next look.
std::vector<kelanjutan> sesudah(tindakan t, const dunia& w) {
    std::vector<std::pair<dunia, hasil>> langsung;
    dunia u = w;
    switch (t) {
        case tindakan::pasang_satu_tombol:
        case tindakan::kembalikan:
            u.pengaturan = t == tindakan::kembalikan ? di_terminal::semula : di_terminal::satu_tombol;
            langsung.emplace_back(w.depan && !w.putus ? u : w, w.depan && !w.putus ? hasil::selesai : hasil::ditolak);
            break;
        case tindakan::lepas_di_belakang:
            u.pengaturan = di_terminal::semula;
            langsung.emplace_back(w.putus ? w : u, w.putus ? hasil::ditolak : hasil::selesai);
            break;
        case tindakan::tulis_teks:
        case tindakan::tulis_teks_lagi:
        case tindakan::tulis_baris:
            if (w.henti) {
                langsung.emplace_back(w, hasil::tertahan);
                break;
            }
            for (const hasil h : {hasil::selesai, hasil::sebagian, hasil::tertahan}) {
                langsung.emplace_back(w, h);
            }
            break;
        case tindakan::tunggu_ruang:
            langsung.emplace_back(w, hasil::tidak_ada);
            langsung.emplace_back(w, hasil::gagal);
            break;
        case tindakan::tunggu_tombol:
            // A terminal that hung up gives no key, at once.
            if (!w.putus) {
                langsung.emplace_back(w, hasil::tidak_ada);
            }
            langsung.emplace_back(w, hasil::tombol);
            break;
        case tindakan::berhenti: {
            std::vector<kelanjutan> semua = sesudah_henti(w, hasil::tidak_ada);
            // Or it did not stop: the stop was ignored, or the kernel
            // discarded it in an orphaned process group.
            u.henti = false;
            semua.push_back({u, kabar_dari(u, hasil::tidak_ada), "the stop did nothing"});
            return semua;
        }
        case tindakan::buang_ttin:
            u.henti = false;
            langsung.emplace_back(u, hasil::tidak_ada);
            break;
        case tindakan::akhiri: return {};
    }
    std::vector<kelanjutan> semua;
    for (const auto& [v, h] : langsung) {
        semua.push_back({v, kabar_dari(v, h), "nothing else"});
        semua.push_back({v, kabar_dari(v, h, 15), "an ending signal"});
        // Hung up, the terminal has no one to take it or stop the pause.
        if (v.putus) {
            continue;
        }
        dunia henti = v;
        henti.henti = true;
        semua.push_back({henti, kabar_dari(henti, h), "a stop sent"});
        for (const kelanjutan& k : sesudah_henti(v, h)) {
            semua.push_back({k.w, k.f, k.apa});
        }
        dunia putus = v;
        putus.putus = true;
        semua.push_back({putus, kabar_dari(putus, h), "the terminal hung up"});
        dunia yatim = v;
        yatim.induk_pergi = true;
        semua.push_back({yatim, kabar_dari(yatim, h), "the parent ended"});
        yatim.depan = false;
        yatim.cangkang = true;
        semua.push_back({yatim, kabar_dari(yatim, h), "the parent ended and the shell took the terminal"});
    }
    return semua;
}

// What a quiet world gives back for `t`: it did what it was asked, and
// nothing else happened.
kabar sesudah_tenang(tindakan t, dunia& w) {
    const kelanjutan pertama = sesudah(t, w).front();
    w = pertama.w;
    return pertama.f;
}

// A point of the walk: the pause's state, the world, what the pause has
// just learnt, and what its user has seen.
struct titik {
    keadaan k;
    dunia w;
    kabar f;
    bool teks_keluar = false;       // some of the text is on the screen
    bool salinan_terutang = false;  // the shell wrote below it, and no new copy has come since

    [[nodiscard]] auto kunci() const {
        return std::tuple{static_cast<int>(k.tahap_jeda),
                          static_cast<int>(k.teks_jeda),
                          k.dikembalikan,
                          static_cast<int>(k.dilakukan),
                          k.sinyal,
                          w,
                          static_cast<int>(f.dari_tindakan),
                          f.akhir,
                          f.lanjut,
                          f.lanjut_cangkang,
                          teks_keluar,
                          salinan_terutang};
    }
};

void PrintTo(const titik& t, std::ostream* os) {
    *os << "state {tahap " << static_cast<int>(t.k.tahap_jeda) << ", teks " << static_cast<int>(t.k.teks_jeda)
        << ", dikembalikan " << t.k.dikembalikan << ", after action " << static_cast<int>(t.k.dilakukan)
        << "}; world {depan " << t.w.depan << ", shell " << t.w.cangkang << ", settings "
        << static_cast<int>(t.w.pengaturan) << ", found are one-key " << t.w.semula_satu_tombol << ", output terminal "
        << t.w.ke_terminal << ", stop " << t.w.henti << ", parent gone " << t.w.induk_pergi << ", hung up " << t.w.putus
        << "}; facts {result " << static_cast<int>(t.f.dari_tindakan) << ", end " << t.f.akhir << ", continued "
        << t.f.lanjut << " by a shell " << t.f.lanjut_cangkang << "}";
}

// The promises a user can hold the pause to, whatever its rules; each
// returns what was broken, or nothing.
std::string dilanggar(const titik& t, const langkah& l) {
    const tindakan d = l.lakukan;
    const bool tulis = d == tindakan::tulis_teks || d == tindakan::tulis_teks_lagi || d == tindakan::tulis_baris;
    const bool menunggu = d == tindakan::tunggu_tombol || d == tindakan::tunggu_ruang;
    if ((d == tindakan::akhiri || d == tindakan::berhenti) && t.w.depan && !t.w.putus &&
        t.w.pengaturan != di_terminal::semula) {
        return "it ends or stops in the foreground without the settings it found";
    }
    if (tulis && !t.w.depan && !t.w.putus && t.w.ke_terminal) {
        return "it writes to the terminal from the background";
    }
    if ((menunggu || d == tindakan::berhenti) && l.sesudahnya.tahap_jeda == tahap::diakhiri) {
        return "it waits after an ending signal";
    }
    if (d == tindakan::berhenti && !t.w.depan && t.w.cangkang && t.w.pengaturan == di_terminal::satu_tombol) {
        return "it stops with its one-key settings on the terminal of a shell that ran it";
    }
    if (d == tindakan::lepas_di_belakang && (t.w.depan || !t.w.cangkang || t.w.pengaturan == di_terminal::lain)) {
        return "from the background it changes the settings of a shell, or of a terminal no shell of its own holds";
    }
    if (d == tindakan::tunggu_tombol && t.salinan_terutang) {
        return "after the shell wrote below its text, it awaits the key without the text again";
    }
    if (d == tindakan::tulis_teks_lagi && !t.salinan_terutang) {
        return "it writes its text again though no shell wrote below it";
    }
    return {};
}

// Whether, in a quiet world, a wait, a stop or the end comes within a few
// steps from `t`.
bool menunggu_segera(titik t) {
    keadaan k = t.k;
    kabar f = t.f;
    for (int langkah_ke = 0; langkah_ke < 8; ++langkah_ke) {
        const langkah l = putuskan(k, f);
        if (l.lakukan == tindakan::tunggu_tombol || l.lakukan == tindakan::tunggu_ruang ||
            l.lakukan == tindakan::berhenti || l.lakukan == tindakan::akhiri) {
            return true;
        }
        k = l.sesudahnya;
        f = sesudah_tenang(l.lakukan, t.w);
    }
    return false;
}

std::vector<titik> titik_awal() {
    std::vector<titik> semua;
    for (const bool depan : {true, false}) {
        for (const bool cangkang : {true, false}) {
            for (const bool semula_satu_tombol : {false, true}) {
                for (const bool ke_terminal : {true, false}) {
                    const dunia w{.depan = depan,
                                  .cangkang = !depan && cangkang,
                                  .semula_satu_tombol = semula_satu_tombol,
                                  .ke_terminal = ke_terminal,
                                  .henti = true};  // the TTIN of the start
                    semua.push_back({keadaan{}, w, kabar_dari(w, hasil::tidak_ada)});
                }
            }
        }
    }
    return semua;
}

// Every state the pause can reach from every start, over every way the
// world may go on after each action: each promise holds at each of them.
TEST(JedaInti, EveryReachableStateKeepsEveryPromise) {
    std::map<decltype(titik{}.kunci()), bool> dikunjungi;
    // Every point reached, with the one it came from and how, to tell the
    // way to a broken promise.
    struct jejak {
        titik t;
        std::size_t dari;
        const char* apa;
    };
    std::vector<jejak> semua;
    std::deque<std::size_t> antrean;
    for (const titik& t : titik_awal()) {
        semua.push_back({t, semua.size(), "the start"});
        antrean.push_back(semua.size() - 1);
    }
    const auto jalan = [&](std::size_t i) {
        std::string teks;
        for (; semua[i].dari != i; i = semua[i].dari) {
            std::string langkah_ini = "\n  after action ";
            langkah_ini.append(std::to_string(static_cast<int>(semua[i].t.k.dilakukan)))
                .append(", ")
                .append(semua[i].apa)
                .append(": ")
                .append(testing::PrintToString(semua[i].t));
            teks.insert(0, langkah_ini);
        }
        return "\n  " + testing::PrintToString(semua[i].t) + teks;
    };
    std::size_t dicek = 0;
    while (!antrean.empty()) {
        const std::size_t i = antrean.front();
        antrean.pop_front();
        const titik t = semua[i].t;
        if (!dikunjungi.emplace(t.kunci(), true).second) {
            continue;
        }
        ++dicek;
        const langkah l = putuskan(t.k, t.f);
        const std::string langgar = dilanggar(t, l);
        ASSERT_EQ(langgar, "") << "then action " << static_cast<int>(l.lakukan) << ", on the way" << jalan(i);
        ASSERT_TRUE(menunggu_segera(t)) << "no wait, stop or end in 8 quiet steps on the way" << jalan(i);
        for (const kelanjutan& k : sesudah(l.lakukan, t.w)) {
            titik berikut{l.sesudahnya, k.w, k.f, t.teks_keluar, t.salinan_terutang};
            const bool teks = l.lakukan == tindakan::tulis_teks || l.lakukan == tindakan::tulis_teks_lagi;
            if (teks && (k.f.dari_tindakan == hasil::selesai || k.f.dari_tindakan == hasil::sebagian)) {
                berikut.teks_keluar = true;
            }
            if (l.lakukan == tindakan::tulis_teks_lagi) {
                berikut.salinan_terutang = false;
            }
            if (k.f.lanjut_cangkang && k.w.depan && k.w.ke_terminal && berikut.teks_keluar) {
                berikut.salinan_terutang = true;
            }
            semua.push_back({berikut, i, k.apa});
            antrean.push_back(semua.size() - 1);
        }
    }
    std::cout << dicek << " states reached\n";
}

struct kisah {
    const char* nama;
    std::vector<kabar> terjadi;       // after the start, then after each action
    std::vector<tindakan> dilakukan;  // after each
};

void PrintTo(const kisah& k, std::ostream* os) { *os << k.nama; }

constexpr dunia di_depan{};
constexpr dunia ke_pipa{.ke_terminal = false};

// The facts with the world `w` and the action's result `h`; `lanjut`: a
// continue, by a shell or not.
kabar tahu(const dunia& w, hasil h = hasil::tidak_ada) { return kabar_dari(w, h); }
kabar lanjut_cangkang(const dunia& w, hasil h = hasil::tidak_ada) { return kabar_dari(w, h, 0, true, true); }

constexpr dunia satu_tombol_depan{.pengaturan = di_terminal::satu_tombol};
constexpr dunia satu_tombol_ke_pipa{.pengaturan = di_terminal::satu_tombol, .ke_terminal = false};
constexpr dunia henti_satu_tombol{.pengaturan = di_terminal::satu_tombol, .henti = true};
constexpr dunia di_cangkang{.depan = false, .cangkang = true, .pengaturan = di_terminal::lain};
constexpr dunia di_cangkang_satu_tombol{.depan = false, .cangkang = true, .pengaturan = di_terminal::satu_tombol};

// A run at the terminal in the foreground that has come to the wait for the
// key (the start's TTIN discarded, one-key mode on, the text written), then
// goes on as `terjadi` and `dilakukan` say.
kisah sampai_tombol(const char* nama, std::vector<kabar> terjadi, std::vector<tindakan> dilakukan) {
    kisah k{nama,
            {tahu(di_depan),
             tahu(di_depan),
             tahu(satu_tombol_depan, hasil::selesai),
             tahu(satu_tombol_depan, hasil::selesai)},
            {tindakan::buang_ttin, tindakan::pasang_satu_tombol, tindakan::tulis_teks, tindakan::tunggu_tombol}};
    k.terjadi.insert(k.terjadi.end(), terjadi.begin(), terjadi.end());
    k.dilakukan.insert(k.dilakukan.end(), dilakukan.begin(), dilakukan.end());
    return k;
}

// Whole runs of the pause, step by step, with the facts a loop would see.
const std::vector<kisah> semua_kisah = {
    sampai_tombol(
        "a_key",
        {tahu(satu_tombol_depan, hasil::tombol), tahu(di_depan, hasil::selesai), tahu(di_depan, hasil::selesai)},
        {tindakan::kembalikan, tindakan::tulis_baris, tindakan::akhiri}),
    // A continue that changed nothing while the text waits for room: the
    // rest of it goes out once there is room, then the key is awaited.
    {"a_continue_no_shell_saw_while_the_text_waits_for_room",
     {tahu(ke_pipa),
      tahu(ke_pipa),
      tahu(satu_tombol_ke_pipa, hasil::selesai),
      tahu(satu_tombol_ke_pipa, hasil::sebagian),
      kabar_dari(satu_tombol_ke_pipa, hasil::tidak_ada, 0, true, false),
      tahu(satu_tombol_ke_pipa, hasil::selesai)},
     {tindakan::buang_ttin,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_ruang,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol}},
    // Nothing of the text went out before the stop: after it, the text
    // comes once, on the line the report left empty.
    {"a_stop_before_any_text_went_out",
     {tahu(ke_pipa),
      tahu(ke_pipa),
      tahu(satu_tombol_ke_pipa, hasil::selesai),
      tahu(dunia{.pengaturan = di_terminal::satu_tombol, .ke_terminal = false, .henti = true}, hasil::tertahan),
      tahu(dunia{.ke_terminal = false, .henti = true}, hasil::selesai),
      lanjut_cangkang(dunia{.pengaturan = di_terminal::lain, .ke_terminal = false}),
      tahu(satu_tombol_ke_pipa, hasil::selesai)},
     {tindakan::buang_ttin,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::kembalikan,
      tindakan::berhenti,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks}},
    sampai_tombol("a_stop_after_the_text_shows_it_again",
                  {tahu(henti_satu_tombol),
                   tahu(dunia{.henti = true}, hasil::selesai),
                   lanjut_cangkang(dunia{.pengaturan = di_terminal::lain}),
                   tahu(satu_tombol_depan, hasil::selesai),
                   tahu(satu_tombol_depan, hasil::selesai)},
                  {tindakan::kembalikan,
                   tindakan::berhenti,
                   tindakan::pasang_satu_tombol,
                   tindakan::tulis_teks_lagi,
                   tindakan::tunggu_tombol}),
    // dash leaves the pause's settings on when SIGSTOP stops it, but writes
    // "Stopped" and then the command line of `fg`: the text comes again.
    sampai_tombol("sigstop_then_fg_from_a_shell_that_leaves_the_settings",
                  {lanjut_cangkang(satu_tombol_depan), tahu(satu_tombol_depan, hasil::selesai)},
                  {tindakan::tulis_teks_lagi, tindakan::tunggu_tombol}),
    // cpulimit stops and continues it while no shell takes the terminal:
    // nothing changed on the screen, so nothing comes again.
    sampai_tombol("a_stop_and_continue_no_shell_saw",
                  {kabar_dari(satu_tombol_depan, hasil::tidak_ada, 0, true, false)},
                  {tindakan::tunggu_tombol}),
    // SIGSTOP, `bg`, then a TSTP that removed the held continue before its
    // handler ran: the write is refused, the settings go back to the shell
    // that holds the terminal, and the stop acts; after `fg` the text comes.
    {"sigstop_bg_then_a_stop_before_the_write",
     {tahu(di_depan),
      tahu(di_depan),
      tahu(dunia{.depan = false, .cangkang = true, .pengaturan = di_terminal::satu_tombol, .henti = true},
           hasil::selesai),
      tahu(dunia{.depan = false, .cangkang = true, .henti = true}, hasil::selesai),
      lanjut_cangkang(di_depan),
      tahu(satu_tombol_depan, hasil::selesai),
      tahu(satu_tombol_depan, hasil::selesai)},
     {tindakan::buang_ttin,
      tindakan::pasang_satu_tombol,
      tindakan::lepas_di_belakang,
      tindakan::berhenti,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol}},
    // A stop while the line end waits for room acts; after it the found
    // settings go back over the shell's, and the line end still goes out.
    {"a_stop_while_the_line_end_waits",
     {tahu(ke_pipa),
      tahu(ke_pipa),
      tahu(satu_tombol_ke_pipa, hasil::selesai),
      tahu(satu_tombol_ke_pipa, hasil::selesai),
      tahu(satu_tombol_ke_pipa, hasil::tombol),
      tahu(ke_pipa, hasil::selesai),
      tahu(dunia{.ke_terminal = false, .henti = true}, hasil::tertahan),
      lanjut_cangkang(dunia{.pengaturan = di_terminal::lain, .ke_terminal = false}),
      tahu(ke_pipa, hasil::selesai),
      tahu(ke_pipa, hasil::selesai)},
     {tindakan::buang_ttin,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::berhenti,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::akhiri}},
    // An ending signal with the output stuck: the settings go back and the
    // program ends, without waiting for room for the line end.
    {"an_end_with_the_output_stuck",
     {tahu(ke_pipa),
      tahu(ke_pipa),
      tahu(satu_tombol_ke_pipa, hasil::selesai),
      tahu(satu_tombol_ke_pipa, hasil::tertahan),
      kabar_dari(satu_tombol_ke_pipa, hasil::tidak_ada, 15),
      tahu(ke_pipa, hasil::selesai),
      tahu(ke_pipa, hasil::tertahan)},
     {tindakan::buang_ttin,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_ruang,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::akhiri}},
    // Continued in the background under a shell that left the settings:
    // they go back to it, and the shell's screen gets no line end.
    sampai_tombol(
        "continued_in_the_background_after_sigstop",
        {lanjut_cangkang(di_cangkang_satu_tombol), tahu(dunia{.depan = false, .cangkang = true}, hasil::selesai)},
        {tindakan::lepas_di_belakang, tindakan::akhiri}),
    // Another job's pause holds the terminal with settings like its own:
    // they are left alone.
    sampai_tombol("continued_in_the_background_behind_another_jobs_pause",
                  {lanjut_cangkang(dunia{.depan = false, .pengaturan = di_terminal::satu_tombol})},
                  {tindakan::akhiri}),
    // Started in the background: the TTIN of the start stops it, and after
    // `fg` it waits; after `bg` it ends, leaving the terminal to the shell.
    {"started_in_the_background_then_fg",
     {tahu(dunia{.depan = false, .cangkang = true, .henti = true}),
      lanjut_cangkang(di_depan),
      tahu(satu_tombol_depan, hasil::selesai),
      tahu(satu_tombol_depan, hasil::selesai)},
     {tindakan::berhenti, tindakan::pasang_satu_tombol, tindakan::tulis_teks, tindakan::tunggu_tombol}},
    {"started_in_the_background_then_bg",
     {tahu(dunia{.depan = false, .cangkang = true, .henti = true}), lanjut_cangkang(di_cangkang)},
     {tindakan::berhenti, tindakan::akhiri}},
    // A `fg` between its first look and the TTIN of the start: in the
    // foreground by the first look, the TTIN is discarded, not let stop it.
    {"fg_just_as_the_pause_starts_in_the_background",
     {tahu(dunia{.henti = true}), tahu(di_depan), tahu(satu_tombol_depan, hasil::selesai)},
     {tindakan::buang_ttin, tindakan::pasang_satu_tombol, tindakan::tulis_teks}},
    // The parent that ran it was killed (`kill -9` of a `sh -c` wrapper):
    // the pause is over, and gives the settings back at once.
    sampai_tombol("the_parent_ends_while_the_key_is_awaited",
                  {tahu(dunia{.pengaturan = di_terminal::satu_tombol, .induk_pergi = true}),
                   tahu(dunia{.induk_pergi = true}, hasil::selesai),
                   tahu(dunia{.induk_pergi = true}, hasil::selesai)},
                  {tindakan::kembalikan, tindakan::tulis_baris, tindakan::akhiri}),
    // Refused as it gives the settings back, the stop still acts.
    sampai_tombol("a_stop_whose_settings_are_refused_still_stops",
                  {tahu(henti_satu_tombol),
                   tahu(dunia{.depan = false, .pengaturan = di_terminal::satu_tombol, .henti = true}, hasil::ditolak),
                   lanjut_cangkang(dunia{.depan = false, .pengaturan = di_terminal::satu_tombol})},
                  {tindakan::kembalikan, tindakan::berhenti, tindakan::akhiri}),
};

class JedaIntiKisah : public testing::TestWithParam<kisah> {};

TEST_P(JedaIntiKisah, DoesEachStepInTurn) {
    const kisah& k = GetParam();
    ASSERT_EQ(k.terjadi.size(), k.dilakukan.size());
    keadaan kini{};
    for (std::size_t i = 0; i < k.terjadi.size(); ++i) {
        const langkah hasil_langkah = putuskan(kini, k.terjadi[i]);
        ASSERT_EQ(static_cast<int>(hasil_langkah.lakukan), static_cast<int>(k.dilakukan[i])) << "step " << i;
        kini = hasil_langkah.sesudahnya;
    }
}

// An ending signal ends the program by that signal.
TEST(JedaInti, TheEndingSignalIsTheOneThatEndsTheProgram) {
    const langkah sesudah_sinyal =
        putuskan({.tahap_jeda = tahap::menunggu}, kabar_dari(satu_tombol_depan, hasil::tidak_ada, 1));
    EXPECT_EQ(sesudah_sinyal.sesudahnya.sinyal, 1);
    const langkah kedua = putuskan(sesudah_sinyal.sesudahnya, kabar_dari(di_depan, hasil::selesai, 15));
    EXPECT_EQ(kedua.sesudahnya.sinyal, 1) << "the first one stays";
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         JedaIntiKisah,
                         testing::ValuesIn(semua_kisah),
                         [](const testing::TestParamInfo<kisah>& parameter) {
                             return std::string(parameter.param.nama);
                         });

}  // namespace
