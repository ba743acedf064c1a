#include "konsol/jeda_inti.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace konsol::jeda_inti;

// A state a row applies to: a field left empty matches every value.
struct pola {
    std::optional<tahap> tahap_jeda = std::nullopt;
    std::optional<teks> teks_jeda = std::nullopt;
    std::optional<pengaturan> terminal = std::nullopt;
    std::optional<bool> di_depan = std::nullopt;
    std::optional<bool> henti = std::nullopt;
    std::optional<bool> keluaran_terminal = std::nullopt;

    [[nodiscard]] bool cocok(const keadaan& k) const {
        return (!tahap_jeda || *tahap_jeda == k.tahap_jeda) && (!teks_jeda || *teks_jeda == k.teks_jeda) &&
               (!terminal || *terminal == k.terminal) && (!di_depan || *di_depan == k.di_depan) &&
               (!henti || *henti == k.henti) && (!keluaran_terminal || *keluaran_terminal == k.keluaran_terminal);
    }
    // The fields it names, set in `k`.
    [[nodiscard]] keadaan pasang(keadaan k) const {
        k.tahap_jeda = tahap_jeda.value_or(k.tahap_jeda);
        k.teks_jeda = teks_jeda.value_or(k.teks_jeda);
        k.terminal = terminal.value_or(k.terminal);
        k.di_depan = di_depan.value_or(k.di_depan);
        k.henti = henti.value_or(k.henti);
        k.keluaran_terminal = keluaran_terminal.value_or(k.keluaran_terminal);
        return k;
    }
};

constexpr auto menunggu = tahap::menunggu;
constexpr auto berakhir = tahap::berakhir;
constexpr auto diakhiri = tahap::diakhiri;
constexpr auto semula = pengaturan::semula;
constexpr auto satu_tombol = pengaturan::satu_tombol;
constexpr auto lain = pengaturan::lain;

// What each event changes, in the first row that matches; then the action
// it leads to at once, or else what comes next from the state it leaves.
struct efek {
    peristiwa datang;
    pola bila;
    pola jadi;
    std::optional<tindakan> langsung = std::nullopt;
};

const std::vector<efek> semua_efek = {
    // Started in the background, the pause stops first.
    {peristiwa::mulai, {.di_depan = false}, {.henti = true}},
    {peristiwa::mulai, {}, {.henti = false}},
    // Once a held stop or the end is due, the settings asked for were the found ones.
    {peristiwa::diatur, {.tahap_jeda = menunggu, .henti = false}, {.terminal = satu_tombol}},
    {peristiwa::diatur, {}, {.terminal = semula}},
    {peristiwa::ditolak, {}, {.di_depan = false}},
    {peristiwa::tertulis, {.tahap_jeda = menunggu}, {.teks_jeda = teks::penuh}},
    {peristiwa::tertulis, {}, {}, tindakan::akhiri},
    // The rest of the text waits for room; after an ending signal, the
    // line end does not.
    {peristiwa::sebagian_tertulis, {.tahap_jeda = menunggu}, {.teks_jeda = teks::sebagian}, tindakan::tunggu_ruang},
    {peristiwa::sebagian_tertulis, {.tahap_jeda = berakhir}, {}, tindakan::tunggu_ruang},
    {peristiwa::sebagian_tertulis, {}, {}, tindakan::akhiri},
    {peristiwa::tertahan, {.tahap_jeda = diakhiri}, {}, tindakan::akhiri},
    {peristiwa::tertahan, {}, {}, tindakan::tunggu_ruang},
    {peristiwa::ada_ruang, {}, {}},
    {peristiwa::tombol, {.tahap_jeda = menunggu}, {.tahap_jeda = berakhir}},
    {peristiwa::tombol, {}, {}},
    {peristiwa::masukan_habis, {.tahap_jeda = menunggu}, {.tahap_jeda = berakhir}},
    {peristiwa::masukan_habis, {}, {}},
    // An ending signal wins over a stop, before it and after it.
    {peristiwa::henti, {.tahap_jeda = diakhiri}, {.henti = false}},
    {peristiwa::henti, {}, {.henti = true}},
    {peristiwa::akhir, {}, {.tahap_jeda = diakhiri, .henti = false}},
    // A continue cancels a held stop.
    {peristiwa::lanjut_di_belakang, {}, {.di_depan = false, .henti = false}},
    // The shell wrote on the screen: text that is out goes out anew.
    {peristiwa::lanjut_di_depan,
     {.teks_jeda = teks::sebagian},
     {.teks_jeda = teks::ulang, .terminal = lain, .di_depan = true, .henti = false}},
    {peristiwa::lanjut_di_depan,
     {.teks_jeda = teks::penuh},
     {.teks_jeda = teks::ulang, .terminal = lain, .di_depan = true, .henti = false}},
    {peristiwa::lanjut_di_depan, {}, {.terminal = lain, .di_depan = true, .henti = false}},
    // Nothing the user sees changed: what is left of the text goes on.
    {peristiwa::lanjut_di_depan_sendiri, {}, {.terminal = satu_tombol, .di_depan = true, .henti = false}},
    {peristiwa::tidak_berhenti, {}, {.henti = false}},
    {peristiwa::tunggu_gagal, {.tahap_jeda = menunggu}, {.tahap_jeda = berakhir}},
    {peristiwa::tunggu_gagal, {}, {}, tindakan::akhiri},
};

// What comes next from a state, in the first row that matches.
struct berikut {
    pola bila;
    tindakan lakukan;
    pola jadi = {};
};

const std::vector<berikut> semua_berikut = {
    {{.terminal = satu_tombol, .di_depan = true, .henti = true}, tindakan::kembalikan},
    // While it is stopped, the shell may put its own settings on.
    {{.terminal = semula, .henti = true}, tindakan::berhenti, {.terminal = lain}},
    {{.henti = true}, tindakan::berhenti},
    {{.tahap_jeda = menunggu, .terminal = semula, .di_depan = true}, tindakan::pasang_satu_tombol},
    {{.tahap_jeda = menunggu, .terminal = lain, .di_depan = true}, tindakan::pasang_satu_tombol},
    {{.tahap_jeda = menunggu, .teks_jeda = teks::ulang, .di_depan = true},
     tindakan::tulis_teks_lagi,
     {.teks_jeda = teks::sebagian}},
    {{.tahap_jeda = menunggu, .teks_jeda = teks::penuh, .di_depan = true}, tindakan::tunggu_tombol},
    {{.tahap_jeda = menunggu, .di_depan = true}, tindakan::tulis_teks},
    // Continued in the background, or refused there: the pause is over.
    {{.tahap_jeda = menunggu, .terminal = satu_tombol, .di_depan = false},
     tindakan::lepas_di_belakang,
     {.tahap_jeda = berakhir}},
    {{.tahap_jeda = menunggu, .di_depan = false, .keluaran_terminal = true},
     tindakan::akhiri,
     {.tahap_jeda = berakhir}},
    {{.tahap_jeda = menunggu, .di_depan = false}, tindakan::tulis_baris, {.tahap_jeda = berakhir}},
    // The found settings back in the foreground, whoever's are on.
    {{.terminal = satu_tombol, .di_depan = true}, tindakan::kembalikan},
    {{.terminal = lain, .di_depan = true}, tindakan::kembalikan},
    // From the background only its own, and not always.
    {{.terminal = satu_tombol}, tindakan::lepas_di_belakang},
    // The shell's screen gets nothing from the background.
    {{.di_depan = false, .keluaran_terminal = true}, tindakan::akhiri},
    {{}, tindakan::tulis_baris},
};

std::vector<keadaan> semua_keadaan() {
    std::vector<keadaan> semua;
    for (const tahap t : {menunggu, berakhir, diakhiri}) {
        for (const teks x : {teks::belum, teks::sebagian, teks::penuh, teks::ulang}) {
            for (const pengaturan p : {semula, satu_tombol, lain}) {
                for (const int bit : {0, 1, 2, 3, 4, 5, 6, 7}) {
                    semua.push_back({t, x, p, (bit & 1) != 0, (bit & 2) != 0, (bit & 4) != 0});
                }
            }
        }
    }
    return semua;
}

constexpr peristiwa semua_peristiwa[] = {
    peristiwa::mulai,
    peristiwa::diatur,
    peristiwa::ditolak,
    peristiwa::tertulis,
    peristiwa::sebagian_tertulis,
    peristiwa::tertahan,
    peristiwa::ada_ruang,
    peristiwa::tombol,
    peristiwa::masukan_habis,
    peristiwa::henti,
    peristiwa::akhir,
    peristiwa::lanjut_di_belakang,
    peristiwa::lanjut_di_depan,
    peristiwa::lanjut_di_depan_sendiri,
    peristiwa::tidak_berhenti,
    peristiwa::tunggu_gagal,
};

}  // namespace

namespace konsol::jeda_inti {

void PrintTo(const keadaan& k, std::ostream* os) {
    *os << "{tahap " << static_cast<int>(k.tahap_jeda) << ", teks " << static_cast<int>(k.teks_jeda) << ", terminal "
        << static_cast<int>(k.terminal) << ", di_depan " << k.di_depan << ", henti " << k.henti
        << ", keluaran_terminal " << k.keluaran_terminal << "}";
}

}  // namespace konsol::jeda_inti

namespace {

// Every state with every event does what the two tables say, and every row
// of them is the one that decides some case.
TEST(JedaInti, EveryStateWithEveryEventDoesWhatTheTablesSay) {
    std::vector<bool> efek_dipakai(semua_efek.size());
    std::vector<bool> berikut_dipakai(semua_berikut.size());
    for (const keadaan& k : semua_keadaan()) {
        for (const peristiwa p : semua_peristiwa) {
            std::size_t i = 0;
            while (i < semua_efek.size() && (semua_efek[i].datang != p || !semua_efek[i].bila.cocok(k))) {
                ++i;
            }
            ASSERT_LT(i, semua_efek.size()) << "no row for event " << static_cast<int>(p);
            efek_dipakai[i] = true;
            keadaan harapan = semua_efek[i].jadi.pasang(k);
            tindakan lakukan{};
            if (const std::optional<tindakan>& langsung = semua_efek[i].langsung; langsung.has_value()) {
                lakukan = *langsung;
            } else {
                std::size_t j = 0;
                while (!semua_berikut[j].bila.cocok(harapan)) {
                    ++j;
                }
                berikut_dipakai[j] = true;
                lakukan = semua_berikut[j].lakukan;
                harapan = semua_berikut[j].jadi.pasang(harapan);
            }
            const langkah hasil = putuskan(k, p);
            EXPECT_EQ(static_cast<int>(hasil.lakukan), static_cast<int>(lakukan))
                << testing::PrintToString(k) << " event " << static_cast<int>(p) << " (row " << i << ")";
            EXPECT_EQ(hasil.sesudahnya, harapan)
                << testing::PrintToString(k) << " event " << static_cast<int>(p) << " (row " << i << ")";
        }
    }
    for (std::size_t i = 0; i < efek_dipakai.size(); ++i) {
        EXPECT_TRUE(efek_dipakai[i]) << "event row " << i << " decides nothing";
    }
    for (std::size_t j = 0; j < berikut_dipakai.size(); ++j) {
        EXPECT_TRUE(berikut_dipakai[j]) << "next row " << j << " decides nothing";
    }
}

struct kisah {
    const char* nama;
    keadaan awal;
    std::vector<peristiwa> terjadi;
    std::vector<tindakan> dilakukan;  // after each event
};

void PrintTo(const kisah& k, std::ostream* os) { *os << k.nama; }

constexpr keadaan di_depan_ke_terminal{};
constexpr keadaan di_depan_ke_pipa{.keluaran_terminal = false};
// In one-key mode, the text still waiting for room, or out in full.
constexpr keadaan teks_tertahan_ke_pipa{.terminal = satu_tombol, .keluaran_terminal = false};
constexpr keadaan tombol_ditunggu_ke_pipa{
    .teks_jeda = teks::penuh, .terminal = satu_tombol, .keluaran_terminal = false};

// Whole runs of the pause, step by step, as the loop would feed them.
const kisah semua_kisah[] = {
    {"a_key",
     di_depan_ke_terminal,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::tertulis,
      peristiwa::tombol,
      peristiwa::diatur,
      peristiwa::tertulis},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::akhiri}},
    // A continue that changed nothing while the text waits for room: the
    // rest of it goes out once there is room, then the key is awaited.
    {"a_continue_while_the_text_waits_for_room",
     di_depan_ke_pipa,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::sebagian_tertulis,
      peristiwa::lanjut_di_depan_sendiri,
      peristiwa::tertulis},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_ruang,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol}},
    // Nothing of the text went out before the stop: after it, the text
    // comes once, on the line the report left empty.
    {"a_stop_before_any_text_went_out",
     di_depan_ke_pipa,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::tertahan,
      peristiwa::henti,
      peristiwa::diatur,
      peristiwa::lanjut_di_depan,
      peristiwa::diatur},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_ruang,
      tindakan::kembalikan,
      tindakan::berhenti,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks}},
    {"a_stop_after_the_text_shows_it_again",
     di_depan_ke_terminal,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::tertulis,
      peristiwa::henti,
      peristiwa::diatur,
      peristiwa::lanjut_di_depan,
      peristiwa::diatur,
      peristiwa::tertulis},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::kembalikan,
      tindakan::berhenti,
      tindakan::pasang_satu_tombol,
      tindakan::tulis_teks_lagi,
      tindakan::tunggu_tombol}},
    // A stop while the line end waits for room acts; after it the found
    // settings go back over the shell's, and the line end still goes out.
    {"a_stop_while_the_line_end_waits",
     tombol_ditunggu_ke_pipa,
     {peristiwa::tombol,
      peristiwa::diatur,
      peristiwa::tertahan,
      peristiwa::henti,
      peristiwa::lanjut_di_depan,
      peristiwa::diatur,
      peristiwa::tertulis},
     {tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::tunggu_ruang,
      tindakan::berhenti,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::akhiri}},
    // An ending signal with the output stuck: the settings go back and the
    // program ends, without waiting for room for the line end.
    {"an_end_with_the_output_stuck",
     teks_tertahan_ke_pipa,
     {peristiwa::tertahan, peristiwa::akhir, peristiwa::diatur, peristiwa::tertahan},
     {tindakan::tunggu_ruang, tindakan::kembalikan, tindakan::tulis_baris, tindakan::akhiri}},
    {"continued_in_the_background_after_sigstop",
     di_depan_ke_terminal,
     {peristiwa::mulai, peristiwa::diatur, peristiwa::tertulis, peristiwa::lanjut_di_belakang, peristiwa::diatur},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::lepas_di_belakang,
      tindakan::akhiri}},
    {"started_in_the_background_then_fg",
     {.di_depan = false},
     {peristiwa::mulai, peristiwa::lanjut_di_depan, peristiwa::diatur, peristiwa::tertulis},
     {tindakan::berhenti, tindakan::pasang_satu_tombol, tindakan::tulis_teks, tindakan::tunggu_tombol}},
    // The terminal already had one-key settings: the text still comes.
    {"started_in_the_background_then_fg_to_one_key_settings",
     {.di_depan = false},
     {peristiwa::mulai, peristiwa::lanjut_di_depan_sendiri, peristiwa::tertulis},
     {tindakan::berhenti, tindakan::tulis_teks, tindakan::tunggu_tombol}},
    // Refused as it gives the settings back, the stop still acts.
    {"a_stop_whose_settings_are_refused_still_stops",
     di_depan_ke_terminal,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::tertulis,
      peristiwa::henti,
      peristiwa::ditolak,
      peristiwa::lanjut_di_belakang,
      peristiwa::diatur},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::kembalikan,
      tindakan::berhenti,
      tindakan::lepas_di_belakang,
      tindakan::akhiri}},
    {"a_failed_wait_ends_the_pause",
     di_depan_ke_terminal,
     {peristiwa::mulai,
      peristiwa::diatur,
      peristiwa::tertulis,
      peristiwa::tunggu_gagal,
      peristiwa::diatur,
      peristiwa::tertulis},
     {tindakan::pasang_satu_tombol,
      tindakan::tulis_teks,
      tindakan::tunggu_tombol,
      tindakan::kembalikan,
      tindakan::tulis_baris,
      tindakan::akhiri}},
};

class JedaIntiKisah : public testing::TestWithParam<kisah> {};

TEST_P(JedaIntiKisah, DoesEachStepInTurn) {
    const kisah& k = GetParam();
    ASSERT_EQ(k.terjadi.size(), k.dilakukan.size());
    keadaan kini = k.awal;
    for (std::size_t i = 0; i < k.terjadi.size(); ++i) {
        const langkah hasil = putuskan(kini, k.terjadi[i]);
        ASSERT_EQ(static_cast<int>(hasil.lakukan), static_cast<int>(k.dilakukan[i])) << "step " << i;
        kini = hasil.sesudahnya;
    }
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         JedaIntiKisah,
                         testing::ValuesIn(semua_kisah),
                         [](const testing::TestParamInfo<kisah>& parameter) {
                             return std::string(parameter.param.nama);
                         });

}  // namespace
