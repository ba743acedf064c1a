// The programs at a real (pseudo-)terminal, started by a stand-in shell with
// job control: in their own process group, in the foreground of a session
// whose controlling terminal is the pty. Prompts appear before any answer
// is typed; the pause waits for exactly one key; and however the pause ends
// (a key, a signal, a stop and a continue) the terminal is left as it was
// found.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/cangkang_semu.hpp"
#include "tests/laporan.hpp"

namespace {

struct tanya_jawab {
    std::string_view ajakan;
    std::string_view jawaban;
};

struct kasus_program {
    const char* nama;
    const char* program;
    std::vector<tanya_jawab> dialog;
    std::string laporan;  // the report, as the program writes it
    // What the program writes before its report once its input has ended
    // right after a first answer of 5.
    std::string sesudah_lima_lalu_akhir;

    // The screen up to the pause: each prompt, the answer the terminal
    // echoes after it, and the report.
    [[nodiscard]] std::string layar() const {
        std::string teks;
        for (const tanya_jawab& langkah : dialog) {
            teks.append(langkah.ajakan).append(langkah.jawaban);
        }
        return di_layar(teks + laporan);
    }
    // What the program itself writes up to the pause, from its prompts on.
    [[nodiscard]] std::string keluaran() const {
        std::string teks;
        for (const tanya_jawab& langkah : dialog) {
            teks.append(langkah.ajakan);
        }
        return teks + laporan;
    }
    [[nodiscard]] std::string sampai_jeda() const { return layar() + std::string(ajakan_jeda); }
};

void PrintTo(const kasus_program& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_program semua_program[] = {
    {"hitung_balok",
     PROGRAM_HITUNG_BALOK,
     {{ajakan_balok[0], "2\n"}, {ajakan_balok[1], "3\n"}, {ajakan_balok[2], "4\n"}},
     "\n" + laporan_balok("2", "3", "4", "52", "24"),
     std::string(ajakan_balok[1]) + std::string(ajakan_balok[2]) + "\n" + laporan_balok("5", "0", "0", "0", "0")},
    {"nilai_mahasiswa",
     PROGRAM_NILAI_MAHASISWA,
     {{ajakan_mahasiswa[0], "12345\n"}, {ajakan_mahasiswa[1], "Nama Contoh\n"}, {ajakan_mahasiswa[2], "85.5\n"}},
     laporan_mahasiswa("12345", "Nama Contoh", "85.5", 'A'),
     std::string(ajakan_mahasiswa[1]) + std::string(ajakan_mahasiswa[2]) + laporan_mahasiswa("5", "", "0", 'E')},
};

std::string nama_program(const kasus_program& kasus) { return kasus.nama; }

// Answers every prompt as it appears, then waits for the pause's text.
bool sampai_jeda(cangkang_semu& sesi, const kasus_program& kasus) {
    for (const tanya_jawab& langkah : kasus.dialog) {
        if (!sesi.tunggu_layar(langkah.ajakan)) {
            return false;
        }
        sesi.ketik(langkah.jawaban);
    }
    return sesi.tunggu_layar(ajakan_jeda) && sesi.tunggu_mode_satu_tombol();
}

// The same with standard output elsewhere: the prompts come down that stream.
bool sampai_jeda_di_keluaran(cangkang_semu& sesi, const kasus_program& kasus) {
    for (const tanya_jawab& langkah : kasus.dialog) {
        if (!sesi.tunggu_keluaran(langkah.ajakan)) {
            return false;
        }
        sesi.ketik(langkah.jawaban);
    }
    return sesi.tunggu_keluaran(ajakan_jeda) && sesi.tunggu_mode_satu_tombol();
}

template <class Kasus>
std::string nama_dengan_program(const testing::TestParamInfo<std::tuple<kasus_program, Kasus>>& parameter) {
    return nama_program(std::get<0>(parameter.param)) + "_" + std::get<1>(parameter.param).nama;
}

struct kasus_sinyal {
    const char* nama;
    int sinyal;
};

void PrintTo(const kasus_sinyal& kasus, std::ostream* os) { *os << kasus.nama; }

struct kasus_tombol {
    const char* nama;
    std::string_view tombol;
    pilihan_terminal pilihan;
};

void PrintTo(const kasus_tombol& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_tombol semua_tombol[] = {
    {"letter", "x", {}},
    {"ctrl_c", "\x03", {}},
    {"ctrl_s", "\x13", {}},
    {"arrow", "\x1b[A", {}},
    {"enter", "\r", {}},
    {"letter_after_stty_min_0", "x", {.min_nol = true}},
    {"letter_on_a_non_blocking_terminal", "x", {.tanpa_blok = true}},
};

class Tombol : public testing::TestWithParam<std::tuple<kasus_program, kasus_tombol>> {};

TEST_P(Tombol, PromptsBeforeEachAnswerThenWaitsForOneKey) {
    const auto& [kasus, tombol] = GetParam();
    cangkang_semu sesi{kasus.program, tombol.pilihan};

    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    EXPECT_EQ(sesi.layar(), kasus.sampai_jeda());

    // Still waiting, in a mode that neither echoes nor needs Enter.
    EXPECT_TRUE(sesi.masih_menunggu());
    EXPECT_EQ(sesi.pengaturan().c_lflag & (ICANON | ECHO), 0U);

    sesi.ketik(tombol.tombol);
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n"));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    EXPECT_TRUE(sesi.flag_tetap());
    EXPECT_EQ(sesi.sisa_ketikan(), 0);
    EXPECT_EQ(sesi.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         Tombol,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_tombol)),
                         nama_dengan_program<kasus_tombol>);

class SinyalSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_sinyal>> {};

// Killed at the pause, the program still gives the terminal back and ends the
// line, and its caller sees it end by that signal, not as if it had finished.
TEST_P(SinyalSaatJeda, EndsByTheSignalWithTheTerminalGivenBack) {
    const auto& [kasus, sinyal] = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();

    sesi.kirim(sinyal.sinyal);
    EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(sinyal.sinyal));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    // The pause's line is ended, so whatever the caller writes next starts afresh.
    EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n"));
    EXPECT_EQ(sesi.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         SinyalSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::Values(kasus_sinyal{"hup", SIGHUP},
                                                          kasus_sinyal{"int", SIGINT},
                                                          kasus_sinyal{"quit", SIGQUIT},
                                                          kasus_sinyal{"term", SIGTERM},
                                                          kasus_sinyal{"alrm", SIGALRM},
                                                          kasus_sinyal{"usr1", SIGUSR1},
                                                          kasus_sinyal{"usr2", SIGUSR2})),
                         nama_dengan_program<kasus_sinyal>);

// How a stopped program is continued: `fg` gives it the terminal first,
// `bg` (and a plain `kill -CONT`) leaves the terminal with the shell.
enum class lanjutan : std::uint8_t { fg, bg };

struct kasus_berhenti {
    const char* nama;
    int sinyal;
    lanjutan cara;
    cangkang cara_cangkang = cangkang::pasang_pengaturan;
};

void PrintTo(const kasus_berhenti& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_berhenti semua_berhenti[] = {
    {"tstp_fg", SIGTSTP, lanjutan::fg},
    {"ttin_fg", SIGTTIN, lanjutan::fg},
    {"ttou_fg", SIGTTOU, lanjutan::fg},
    {"stop_fg", SIGSTOP, lanjutan::fg},
    {"stop_fg_shell_leaves_the_settings", SIGSTOP, lanjutan::fg, cangkang::biarkan_pengaturan},
    {"tstp_bg", SIGTSTP, lanjutan::bg},
    {"tstp_bg_shell_leaves_the_settings", SIGTSTP, lanjutan::bg, cangkang::biarkan_pengaturan},
    {"stop_bg", SIGSTOP, lanjutan::bg},
    {"stop_bg_shell_leaves_the_settings", SIGSTOP, lanjutan::bg, cangkang::biarkan_pengaturan},
};

class BerhentiSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_berhenti>> {};

// Stopped at the pause by a signal it can catch, the program gives the
// terminal back first; SIGSTOP it cannot catch, so it leaves one-key mode on
// and the shell takes the terminal as it finds it. In the foreground again
// it takes one-key mode again, whatever the shell put on the terminal,
// writes the pause text on a fresh line and waits for the key as before.
// Continued in the background it ends at once and leaves the terminal to
// the shell: a line typed next reaches the shell whole, in the shell's
// settings (or in the ones the program found, when the shell put none back).
TEST_P(BerhentiSaatJeda, TakesTheTerminalAgainOnlyInTheForeground) {
    const auto& [kasus, henti] = GetParam();
    cangkang_semu sesi{kasus.program, {.cara_cangkang = henti.cara_cangkang}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();

    sesi.kirim(henti.sinyal);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(henti.sinyal));
    if (henti.sinyal != SIGSTOP) {
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan_terlapor(), sesi.pengaturan_semula()));
    }

    if (henti.cara == lanjutan::fg) {
        sesi.fg();
        EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
        ASSERT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda)));
        EXPECT_EQ(sesi.layar(), kasus.sampai_jeda() + "\r\n" + std::string(ajakan_jeda));
        ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
        EXPECT_TRUE(sesi.masih_menunggu());
        sesi.ketik("x");
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    } else {
        sesi.bg();
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        sesi.ketik("echo one\r");
        EXPECT_EQ(sesi.baris_untuk_cangkang(), "echo one\n");
        EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "echo one\r\n");
        const termios& harapan =
            henti.cara_cangkang == cangkang::pasang_pengaturan ? sesi.pengaturan_cangkang() : sesi.pengaturan_semula();
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), harapan));
    }
    EXPECT_EQ(sesi.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         BerhentiSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_berhenti)),
                         nama_dengan_program<kasus_berhenti>);

class DiabaikanSejakAwal : public testing::TestWithParam<std::tuple<kasus_program, kasus_sinyal>> {};

// A signal ignored before the program starts (HUP under `trap '' HUP`, INT
// and QUIT for `prog &` in a script) is left ignored at the pause.
TEST_P(DiabaikanSejakAwal, ChangesNothingAndOneKeyStillEndsThePause) {
    const auto& [kasus, sinyal] = GetParam();
    cangkang_semu sesi{kasus.program, {.abaikan = sinyal.sinyal}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(sinyal.sinyal);
    EXPECT_TRUE(sesi.masih_menunggu());
    EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         DiabaikanSejakAwal,
                         testing::Combine(testing::ValuesIn(semua_program),
                                          testing::Values(kasus_sinyal{"hup", SIGHUP},
                                                          kasus_sinyal{"int", SIGINT},
                                                          kasus_sinyal{"quit", SIGQUIT},
                                                          kasus_sinyal{"term", SIGTERM})),
                         nama_dengan_program<kasus_sinyal>);

class GrupYatim : public testing::TestWithParam<kasus_program> {};

// Started by its terminal without a shell, the program's process group is
// orphaned and the kernel discards a stop: nothing stopped, so the pause
// shows nothing again and one key still ends it.
TEST_P(GrupYatim, AStopTheKernelDiscardsChangesNothing) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.yatim = true}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(SIGTSTP);
    EXPECT_TRUE(sesi.masih_menunggu());
    EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda());
    ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "\r\n");
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus, GrupYatim, testing::ValuesIn(semua_program), [](const auto& parameter) {
    return nama_program(parameter.param);
});

class TombolDanSinyal : public testing::TestWithParam<kasus_program> {};

// A key and a signal at the same moment: whichever the program sees first,
// the pause's line is ended and the terminal given back before the signal
// can end the program.
TEST_P(TombolDanSinyal, TogetherStillEndTheLineAndGiveTheTerminalBack) {
    const kasus_program& kasus = GetParam();
    for (int kali = 0; kali < 20; ++kali) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.ketik("x");
        sesi.kirim(SIGTERM);
        const perubahan akhir = sesi.tunggu_status();
        EXPECT_TRUE(akhir.keluar_dengan(0) || akhir.diakhiri_oleh(SIGTERM)) << "run " << kali;
        EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "\r\n") << "run " << kali;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << "run " << kali;
    }
}

INSTANTIATE_TEST_SUITE_P(Kasus, TombolDanSinyal, testing::ValuesIn(semua_program), [](const auto& parameter) {
    return nama_program(parameter.param);
});

class DiLuarJeda : public testing::TestWithParam<kasus_program> {};

// At a terminal the first end-of-input key hands over the 5 without a line
// end, and the second ends the input right after it: the 5 is the answer,
// and the input stays at its end, so no later prompt waits for a third.
TEST_P(DiLuarJeda, TheEndOfInputRightAfterTheDigitsIsNeverWaitedForAgain) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sesi.tunggu_layar(kasus.dialog.front().ajakan)) << sesi.layar();
    sesi.ketik("5\x04\x04");
    ASSERT_TRUE(sesi.tunggu_layar(ajakan_jeda)) << sesi.layar();
    EXPECT_EQ(sesi.layar(),
              di_layar(std::string(kasus.dialog.front().ajakan) + "5" + kasus.sesudah_lima_lalu_akhir) +
                  std::string(ajakan_jeda));
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
}

// Outside the pause nothing is caught: Ctrl-C at a prompt ends the program
// the way the terminal always does.
TEST_P(DiLuarJeda, CtrlCAtTheFirstPromptEndsTheProgramByInterrupt) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sesi.tunggu_layar(kasus.dialog.front().ajakan)) << sesi.layar();
    sesi.ketik("\x03");
    EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGINT));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus, DiLuarJeda, testing::ValuesIn(semua_program), [](const auto& parameter) {
    return nama_program(parameter.param);
});

class KeluaranLain : public testing::TestWithParam<kasus_program> {};

// With standard output a pipe the pause text goes down the pipe, and the
// program still waits at the terminal; after the key the line is ended.
TEST_P(KeluaranLain, WithOutputToAPipeThePauseStillWaitsAtTheTerminal) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa}};
    ASSERT_TRUE(sampai_jeda_di_keluaran(sesi, kasus)) << sesi.keluaran();
    EXPECT_EQ(sesi.keluaran(), kasus.keluaran() + std::string(ajakan_jeda));
    EXPECT_TRUE(sesi.masih_menunggu());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(sesi.tunggu_keluaran(std::string(ajakan_jeda) + "\n"));
    EXPECT_EQ(sesi.keluaran(), kasus.keluaran() + std::string(ajakan_jeda) + "\n");
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus, KeluaranLain, testing::ValuesIn(semua_program), [](const auto& parameter) {
    return nama_program(parameter.param);
});

}  // namespace
