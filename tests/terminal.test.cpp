// The programs at a real (pseudo-)terminal, started by a stand-in shell with
// job control: in their own process group, in the foreground of a session
// whose controlling terminal is the pty. Prompts appear before any answer
// is typed; the pause waits for exactly one key; and however the pause ends
// in the foreground (a key, a signal, a stop and a continue) the terminal is
// left as it was found.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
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
    // All it writes up to the pause when it can read no answer at all.
    std::string tanpa_jawaban;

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
     std::string(ajakan_balok[1]) + std::string(ajakan_balok[2]) + "\n" + laporan_balok("5", "0", "0", "0", "0"),
     keluaran_balok("0", "0", "0", "0", "0")},
    {"nilai_mahasiswa",
     PROGRAM_NILAI_MAHASISWA,
     {{ajakan_mahasiswa[0], "12345\n"}, {ajakan_mahasiswa[1], "Nama Contoh\n"}, {ajakan_mahasiswa[2], "85.5\n"}},
     laporan_mahasiswa("12345", "Nama Contoh", "85.5", 'A'),
     std::string(ajakan_mahasiswa[1]) + std::string(ajakan_mahasiswa[2]) + laporan_mahasiswa("5", "", "0", 'E'),
     keluaran_mahasiswa("0", "", "0", 'E')},
};

std::string nama_program(const kasus_program& kasus) { return kasus.nama; }

std::string nama_satu_program(const testing::TestParamInfo<kasus_program>& parameter) {
    return nama_program(parameter.param);
}

// A wait of a few microseconds, which a sleep would overshoot.
void sibuk_selama(std::chrono::microseconds lama) {
    const auto sampai = std::chrono::steady_clock::now() + lama;
    while (std::chrono::steady_clock::now() < sampai) {
    }
}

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

#ifdef __linux__
// Starts the program and lowers its descriptor limit to `batas_fd` at the
// first prompt, then answers every prompt and waits for the pause.
bool sampai_jeda_dengan_batas(cangkang_semu& sesi, const kasus_program& kasus, rlim_t batas_fd) {
    if (!sesi.tunggu_layar(kasus.dialog.front().ajakan)) {
        return false;
    }
    rlimit batas{};
    WAJIB(::prlimit(sesi.pid_program(), RLIMIT_NOFILE, nullptr, &batas));
    batas.rlim_cur = batas_fd;
    WAJIB(::prlimit(sesi.pid_program(), RLIMIT_NOFILE, &batas, nullptr));
    sesi.ketik(kasus.dialog.front().jawaban);
    for (std::size_t i = 1; i < kasus.dialog.size(); ++i) {
        if (!sesi.tunggu_layar(kasus.dialog[i].ajakan)) {
            return false;
        }
        sesi.ketik(kasus.dialog[i].jawaban);
    }
    return sesi.tunggu_layar(ajakan_jeda) && sesi.tunggu_mode_satu_tombol();
}
#endif

// A TSTP at the pause (`kill -TSTP`, or Ctrl-Z once the settings are back),
// then `fg`: the job stops with the found settings given back and goes on,
// and the pause shows its text again on a fresh line and waits in one-key
// mode.
bool ctrl_z_lalu_fg(cangkang_semu& sesi) {
    sesi.kirim(SIGTSTP);
    if (!sesi.tunggu_status().berhenti_oleh(SIGTSTP) ||
        !pengaturan_sama(sesi.pengaturan_terlapor(), sesi.pengaturan_semula())) {
        return false;
    }
    sesi.fg();
    return sesi.tunggu_status().dilanjutkan() &&
           sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda)) &&
           sesi.tunggu_mode_satu_tombol();
}

template <class Kasus>
std::string nama_dengan_program(const testing::TestParamInfo<std::tuple<kasus_program, Kasus>>& parameter) {
    return nama_program(std::get<0>(parameter.param)) + "_" + std::get<1>(parameter.param).nama;
}

struct kasus_sinyal {
    std::string nama;
    int sinyal;
};

// Every signal whose default action ends a process and that another
// process can send, but KILL, which nothing can catch; the faults a program
// raises itself (SEGV, BUS, FPE, ILL) among them, here sent by another.
std::vector<kasus_sinyal> sinyal_pengakhir() {
    std::vector<kasus_sinyal> semua = {
        {"hup", SIGHUP},       {"int", SIGINT},   {"quit", SIGQUIT},     {"ill", SIGILL},   {"trap", SIGTRAP},
        {"abrt", SIGABRT},     {"bus", SIGBUS},   {"fpe", SIGFPE},       {"usr1", SIGUSR1}, {"segv", SIGSEGV},
        {"usr2", SIGUSR2},     {"alrm", SIGALRM}, {"term", SIGTERM},     {"xcpu", SIGXCPU}, {"xfsz", SIGXFSZ},
        {"vtalrm", SIGVTALRM}, {"prof", SIGPROF}, {"sys", SIGSYS},
#ifdef __linux__
        {"io", SIGIO},         {"pwr", SIGPWR},   {"stkflt", SIGSTKFLT},
#endif
    };
#ifdef SIGRTMIN
    for (int sinyal = SIGRTMIN; sinyal <= SIGRTMAX; ++sinyal) {
        semua.push_back({"rtmin_plus_" + std::to_string(sinyal - SIGRTMIN), sinyal});
    }
#endif
    return semua;
}

void PrintTo(const kasus_sinyal& kasus, std::ostream* os) { *os << kasus.nama; }

struct kasus_tombol {
    const char* nama;
    std::string_view tombol;
    pilihan_terminal pilihan = {};
    // Typed at once after the key, as a paste or a fast typist does: it
    // stays in the terminal's input for the shell.
    std::string_view sesudahnya = {};
    // The rest of the key, 20 ms after its first byte, as a slow link parts it.
    std::string_view sisa_tombol = {};
};

void PrintTo(const kasus_tombol& kasus, std::ostream* os) { *os << kasus.nama; }

const kasus_tombol semua_tombol[] = {
    {"letter", "x"},
    {"ctrl_c", "\x03"},
    {"ctrl_s", "\x13"},
    {"arrow", "\x1b[A", {}, "z"},
    {"arrow_in_two_pieces", "\x1b", {}, "z", "[A"},
    {"arrow_in_ss3_form", "\x1bOA", {}, "z"},
    {"f5", "\x1b[15~", {}, "z"},
    {"alt_x", "\x1bx", {}, "z"},
    {"esc_alone", "\x1b"},
    {"e_acute", "\xc3\xa9", {}, "z"},
    {"euro_sign", "\xe2\x82\xac", {}, "z"},
    {"emoji", "\xf0\x9f\x98\x80", {}, "z"},
    {"enter", "\r"},
    {"x10_mouse_report", "\x1b[M !!", {}, "z"},
    {"rxvt_shift_home", "\x1b[7$", {}, "z"},
    {"latin1_a_grave", "\xc0", {}, "z"},
    {"letter_then_a_line_for_the_shell", "x", {}, "echo TYPEAHEAD\r"},
    {"three_letters", "a", {}, "bc"},
    {"letter_after_stty_min_0", "x", {.min = 0}},
    {"letter_after_stty_min_3", "x", {.min = 3}, "y"},
    {"letter_after_stty_time_5", "x", {.time = 5}, "y"},
    {"letter_on_a_non_blocking_terminal", "x", {.tanpa_blok = true}},
    {"letter_with_input_opened_read_only", "x", {.masukan_hanya_baca = true}},
    {"letter_with_1100_descriptors_inherited", "x", {.banyak_deskriptor = true}},
};

// Starting the program with `banyak_deskriptor` raises its descriptor limit
// to the hard one, which must leave room.
bool ada_ruang_deskriptor(const pilihan_terminal& pilihan) {
    rlimit batas{};
    return !pilihan.banyak_deskriptor ||
           (::getrlimit(RLIMIT_NOFILE, &batas) == 0 && batas.rlim_max >= rlim_t{deskriptor_warisan + 16});
}

class Tombol : public testing::TestWithParam<std::tuple<kasus_program, kasus_tombol>> {};

TEST_P(Tombol, PromptsBeforeEachAnswerThenWaitsForOneWholeKey) {
    const auto& [kasus, tombol] = GetParam();
    if (!ada_ruang_deskriptor(tombol.pilihan)) {
        GTEST_SKIP() << "the hard limit on descriptors is below " << deskriptor_warisan;
    }
    cangkang_semu sesi{kasus.program, tombol.pilihan};

    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    EXPECT_EQ(sesi.layar(), kasus.sampai_jeda());

    // Still waiting, in a mode that neither echoes nor needs Enter.
    EXPECT_TRUE(sesi.masih_menunggu());
    EXPECT_EQ(sesi.pengaturan().c_lflag & (ICANON | ECHO), 0U);

    if (tombol.sisa_tombol.empty()) {
        sesi.ketik(std::string(tombol.tombol) + std::string(tombol.sesudahnya));
    } else {
        sesi.ketik(tombol.tombol);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sesi.ketik(std::string(tombol.sisa_tombol) + std::string(tombol.sesudahnya));
    }
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n"));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    EXPECT_TRUE(sesi.flag_tetap());
    // Only the whole key was taken: what followed it is the shell's.
    EXPECT_EQ(sesi.sisa_ketikan(), static_cast<int>(tombol.sesudahnya.size()));
    if (tombol.sesudahnya.ends_with('\r')) {
        std::string baris(tombol.sesudahnya);
        baris.back() = '\n';
        EXPECT_EQ(sesi.baris_untuk_cangkang(), baris);
    }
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
    for (const bool banyak_deskriptor : {false, true}) {
        const pilihan_terminal pilihan{.banyak_deskriptor = banyak_deskriptor};
        if (!ada_ruang_deskriptor(pilihan)) {
            continue;
        }
        cangkang_semu sesi{kasus.program, pilihan};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();

        sesi.kirim(sinyal.sinyal);
        EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(sinyal.sinyal)) << banyak_deskriptor;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << banyak_deskriptor;
        // The pause's line is ended, so whatever the caller writes next starts afresh.
        EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n")) << banyak_deskriptor;
        EXPECT_EQ(sesi.galat(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         SinyalSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(sinyal_pengakhir())),
                         nama_dengan_program<kasus_sinyal>);

struct kasus_tanpa_tindakan {
    std::string nama;
    int sinyal;
    bool diabaikan_sejak_awal;
};

void PrintTo(const kasus_tanpa_tindakan& kasus, std::ostream* os) { *os << kasus.nama; }

std::vector<kasus_tanpa_tindakan> sinyal_tanpa_tindakan() {
    std::vector<kasus_tanpa_tindakan> semua = {
        // Those that do nothing by default: the window resized, a child
        // ended, urgent data.
        {"winch", SIGWINCH, false},
        {"chld", SIGCHLD, false},
        {"urg", SIGURG, false},
        // Those ignored before the program starts: HUP under `trap '' HUP`,
        // INT and QUIT for `prog &` in a script.
        {"hup_ignored_at_start", SIGHUP, true},
        {"int_ignored_at_start", SIGINT, true},
        {"quit_ignored_at_start", SIGQUIT, true},
        {"term_ignored_at_start", SIGTERM, true},
    };
#if defined(SIGINFO) && (!defined(SIGPWR) || SIGINFO != SIGPWR)
    semua.push_back({"info", SIGINFO, false});
#endif
#if defined(SIGIO) && (!defined(SIGPOLL) || SIGIO != SIGPOLL)
    semua.push_back({"io", SIGIO, false});
#endif
    return semua;
}

class SinyalTanpaTindakan : public testing::TestWithParam<std::tuple<kasus_program, kasus_tanpa_tindakan>> {};

// A signal that does nothing by default, or that was ignored before the
// program started, does nothing at the pause either.
TEST_P(SinyalTanpaTindakan, ChangesNothingAndOneKeyStillEndsThePause) {
    const auto& [kasus, sinyal] = GetParam();
    pilihan_terminal pilihan;
    if (sinyal.diabaikan_sejak_awal) {
        pilihan.abaikan = {sinyal.sinyal};
    }
    cangkang_semu sesi{kasus.program, pilihan};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(sinyal.sinyal);
    EXPECT_TRUE(sesi.masih_menunggu());
    EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         SinyalTanpaTindakan,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(sinyal_tanpa_tindakan())),
                         nama_dengan_program<kasus_tanpa_tindakan>);

// How a stopped program is continued: `fg` gives it the terminal first,
// `bg` (and a plain `kill -CONT`) leaves the terminal with the shell.
enum class lanjutan : std::uint8_t { fg, bg };

struct kasus_berhenti {
    const char* nama;
    int sinyal;
    lanjutan cara;
    pilihan_terminal pilihan = {};
    // A line typed for the shell while the program is stopped, before `bg`.
    bool ketik_sebelum_bg = false;
    std::string_view tombol = "x";  // the key that ends the pause after `fg`
    // The descriptor limit from the first prompt on, as `ulimit -n` (Linux).
    rlim_t batas_deskriptor = RLIM_INFINITY;
};

void PrintTo(const kasus_berhenti& kasus, std::ostream* os) { *os << kasus.nama; }

constexpr cangkang dash = cangkang::biarkan_pengaturan;

const kasus_berhenti semua_berhenti[] = {
    {"tstp_fg", SIGTSTP, lanjutan::fg},
    {"ttin_fg", SIGTTIN, lanjutan::fg},
    {"ttou_fg", SIGTTOU, lanjutan::fg},
    {"stop_fg", SIGSTOP, lanjutan::fg},
    {"stop_fg_shell_leaves_the_settings", SIGSTOP, lanjutan::fg, {.cara_cangkang = dash}},
    {"tstp_bg", SIGTSTP, lanjutan::bg},
    {"tstp_bg_shell_leaves_the_settings", SIGTSTP, lanjutan::bg, {.cara_cangkang = dash}},
    {"stop_bg", SIGSTOP, lanjutan::bg},
    {"stop_bg_shell_leaves_the_settings", SIGSTOP, lanjutan::bg, {.cara_cangkang = dash}},
    // What was typed for the shell while the program was stopped stays the shell's.
    {"stop_line_typed_bg_shell_leaves_the_settings", SIGSTOP, lanjutan::bg, {.cara_cangkang = dash}, true},
    {"tstp_bg_stty_ixon_off", SIGTSTP, lanjutan::bg, {.tanpa_ixon = true}},
    // The kernel continues a stopped program whatever CONT's disposition, so
    // the pause hears of it however the program was started.
    {"stop_fg_cont_ignored_at_start", SIGSTOP, lanjutan::fg, {.abaikan = {SIGCONT}}},
    {"stop_fg_cont_blocked_at_start", SIGSTOP, lanjutan::fg, {.blokir = {SIGCONT}}},
    {"tstp_fg_cont_ignored_at_start", SIGTSTP, lanjutan::fg, {.abaikan = {SIGCONT}}},
    {"tstp_fg_cont_blocked_at_start", SIGTSTP, lanjutan::fg, {.blokir = {SIGCONT}}},
    {"stop_bg_shell_leaves_the_settings_cont_ignored_at_start",
     SIGSTOP,
     lanjutan::bg,
     {.abaikan = {SIGCONT}, .cara_cangkang = dash}},
    {"stop_bg_shell_leaves_the_settings_cont_blocked_at_start",
     SIGSTOP,
     lanjutan::bg,
     {.blokir = {SIGCONT}, .cara_cangkang = dash}},
    // Under nohup-like starts a stop still stops.
    {"tstp_fg_hup_ignored_at_start", SIGTSTP, lanjutan::fg, {.abaikan = {SIGHUP}}},
    // The shell that started the program is not the session's leader.
    {"stop_bg_shell_not_leading_the_session_leaves_the_settings",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .cangkang_bukan_pemimpin_sesi = true}},
    {"tstp_fg_shell_not_leading_the_session", SIGTSTP, lanjutan::fg, {.cangkang_bukan_pemimpin_sesi = true}},
    // A script run by a shell that was run from another: the shell that
    // takes the terminal is neither the parent's group nor the session's
    // leader, but the program's grandparent.
    {"stop_bg_script_under_a_shell_not_leading_the_session_leaves_the_settings",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .cangkang_bukan_pemimpin_sesi = true, .bukan_pemimpin_grup = true}},
    // The one-key mode is MIN 1 and TIME 0 whatever the terminal had: it is
    // still the pause's own after SIGSTOP under dash, and the found
    // settings come back after `bg`.
    {"stop_fg_shell_leaves_the_settings_stty_min_3", SIGSTOP, lanjutan::fg, {.min = 3, .cara_cangkang = dash}},
    {"stop_bg_shell_leaves_the_settings_stty_time_5", SIGSTOP, lanjutan::bg, {.time = 5, .cara_cangkang = dash}},
    {"tstp_fg_1100_descriptors_inherited", SIGTSTP, lanjutan::fg, {.banyak_deskriptor = true}},
    {"stop_bg_shell_leaves_the_settings_1100_descriptors_inherited",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .banyak_deskriptor = true}},
    // Which shell holds the terminal, known however the ancestors can be
    // read: with one descriptor free, the line of ancestors up to the
    // grandparent shell; with none, the session's leader that runs the job
    // through a wrapper, or the parent shell that does not lead the session.
    {"stop_bg_script_under_a_shell_not_leading_the_session_one_descriptor_free",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .cangkang_bukan_pemimpin_sesi = true, .bukan_pemimpin_grup = true},
     false,
     "x",
     4},
    {"stop_bg_from_a_script_shell_leaves_the_settings_no_descriptor_free",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .bukan_pemimpin_grup = true},
     false,
     "x",
     3},
    {"stop_bg_shell_not_leading_the_session_leaves_the_settings_no_descriptor_free",
     SIGSTOP,
     lanjutan::bg,
     {.cara_cangkang = dash, .cangkang_bukan_pemimpin_sesi = true},
     false,
     "x",
     3},
    // Found settings that differ from the one-key ones only in what those
    // drop: after the stop they are not taken for the pause's own, so one
    // key still ends it (more in `PengaturanSemula`).
    {"tstp_fg_shell_leaves_the_settings_stty_ixon_off",
     SIGTSTP,
     lanjutan::fg,
     {.tanpa_ixon = true, .cara_cangkang = dash}},
    // Standard input opened for reading only (`< /dev/tty`): the text comes
    // again through standard output.
    {"tstp_fg_input_opened_read_only", SIGTSTP, lanjutan::fg, {.masukan_hanya_baca = true}},
};

class BerhentiSaatJeda : public testing::TestWithParam<std::tuple<kasus_program, kasus_berhenti>> {};

// Stopped at the pause by a signal it can catch, the program gives the
// terminal back first; SIGSTOP it cannot catch, so it leaves one-key mode on
// and the shell takes the terminal as it finds it. In the foreground again
// it takes one-key mode again if the settings are not its own any more,
// writes the pause text again on a fresh line below what the shell wrote,
// and waits for the key as before.
// Continued in the background it ends at once and leaves the terminal to
// the shell: a line typed next reaches the shell whole, in the shell's
// settings (or in the ones the program found, when the shell put none back).
TEST_P(BerhentiSaatJeda, TakesTheTerminalAgainOnlyInTheForeground) {
    const auto& [kasus, henti] = GetParam();
    if (!ada_ruang_deskriptor(henti.pilihan)) {
        GTEST_SKIP() << "the hard limit on descriptors is below " << deskriptor_warisan;
    }
    cangkang_semu sesi{kasus.program, henti.pilihan};
#ifdef __linux__
    ASSERT_TRUE(henti.batas_deskriptor == RLIM_INFINITY ? sampai_jeda(sesi, kasus)
                                                        : sampai_jeda_dengan_batas(sesi, kasus, henti.batas_deskriptor))
        << sesi.layar();
#else
    if (henti.batas_deskriptor != RLIM_INFINITY) {
        GTEST_SKIP() << "only Linux lets a test lower another process's descriptor limit";
    }
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
#endif

    sesi.kirim(henti.sinyal);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(henti.sinyal));
    if (henti.sinyal != SIGSTOP) {
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan_terlapor(), sesi.pengaturan_semula()));
    }

    if (henti.cara == lanjutan::fg) {
        sesi.fg();
        EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
        // The shell wrote on the screen ("Stopped", the command line), also
        // where it left the settings: the text comes again, on a fresh line.
        ASSERT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda)));
        EXPECT_EQ(sesi.layar(), kasus.sampai_jeda() + "\r\n" + std::string(ajakan_jeda));
        ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
        EXPECT_TRUE(sesi.masih_menunggu());
        sesi.ketik(henti.tombol);
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    } else {
        if (henti.ketik_sebelum_bg) {
            sesi.ketik("echo one\r");
        }
        sesi.bg();
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        if (!henti.ketik_sebelum_bg) {
            sesi.ketik("echo one\r");
        }
        EXPECT_EQ(sesi.baris_untuk_cangkang(), "echo one\n");
        if (!henti.ketik_sebelum_bg) {
            EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "echo one\r\n");
        }
        const termios& harapan =
            henti.pilihan.cara_cangkang == dash ? sesi.pengaturan_semula() : sesi.pengaturan_cangkang();
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), harapan));
    }
    EXPECT_EQ(sesi.galat(), "");
}

INSTANTIATE_TEST_SUITE_P(Kasus,
                         BerhentiSaatJeda,
                         testing::Combine(testing::ValuesIn(semua_program), testing::ValuesIn(semua_berhenti)),
                         nama_dengan_program<kasus_berhenti>);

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

INSTANTIATE_TEST_SUITE_P(Kasus, GrupYatim, testing::ValuesIn(semua_program), nama_satu_program);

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

INSTANTIATE_TEST_SUITE_P(Kasus, TombolDanSinyal, testing::ValuesIn(semua_program), nama_satu_program);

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

// Answers typed ahead, the key too: the key that follows the answers in the
// terminal's input is the one the pause reads.
TEST_P(DiLuarJeda, AnswersAndTheKeyTypedAheadEndThePause) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sesi.tunggu_layar(kasus.dialog.front().ajakan)) << sesi.layar();
    std::string semua;
    for (const tanya_jawab& langkah : kasus.dialog) {
        semua += langkah.jawaban;
    }
    sesi.ketik(semua + "x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    EXPECT_EQ(sesi.sisa_ketikan(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kasus, DiLuarJeda, testing::ValuesIn(semua_program), nama_satu_program);

class KeluaranLain : public testing::TestWithParam<kasus_program> {};

// With standard output a pipe the pause text goes down the pipe, and the
// program still waits at the terminal; after the key the line is ended.
TEST_P(KeluaranLain, WithOutputToAPipeThePauseStillWaitsAtTheTerminal) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa}};
    ASSERT_TRUE(sampai_jeda_di_keluaran(sesi, kasus)) << sesi.keluaran();
    EXPECT_EQ(sesi.keluaran(), kasus.keluaran() + std::string(ajakan_jeda));
    EXPECT_TRUE(sesi.masih_menunggu());
    // An arrow key: all of it is the pause's, read from the terminal.
    sesi.ketik("\x1b[A");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(sesi.tunggu_keluaran(std::string(ajakan_jeda) + "\n"));
    EXPECT_EQ(sesi.keluaran(), kasus.keluaran() + std::string(ajakan_jeda) + "\n");
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    EXPECT_EQ(sesi.sisa_ketikan(), 0);
}

// With standard output another terminal, which has no background for the
// program, continued in the background the pause still ends its line there.
TEST_P(KeluaranLain, WithOutputToAnotherTerminalTheLineIsEndedThereFromTheBackground) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::terminal_lain}};
    ASSERT_TRUE(sampai_jeda_di_keluaran(sesi, kasus)) << sesi.keluaran();
    sesi.kirim(SIGSTOP);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
    sesi.bg();
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_EQ(sesi.keluaran_sekarang(), di_layar(kasus.keluaran()) + std::string(ajakan_jeda) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kasus, KeluaranLain, testing::ValuesIn(semua_program), nama_satu_program);

class KeluaranGanjil : public testing::TestWithParam<kasus_program> {};

// Standard output the pause cannot write to: it still waits for its key,
// asleep, and ends with status 0, not at once and not by a signal of its own
// making.
TEST_P(KeluaranGanjil, OutputClosedBrokenOrASocketStillWaitsForTheKey) {
    const kasus_program& kasus = GetParam();
    for (const keluaran_program keluaran :
         {keluaran_program::tertutup, keluaran_program::pipa_putus, keluaran_program::soket}) {
        cangkang_semu sesi{kasus.program, {.keluaran = keluaran}};
        std::string semua;
        for (const tanya_jawab& langkah : kasus.dialog) {
            semua += langkah.jawaban;
        }
        sesi.ketik(semua);
        ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
        EXPECT_TRUE(sesi.masih_menunggu());
        sesi.ketik("x");
        const perubahan akhir = sesi.tunggu_status();
        EXPECT_TRUE(akhir.keluar_dengan(0)) << static_cast<int>(keluaran);
        EXPECT_LT(akhir.pesan.milidetik_cpu, 100) << static_cast<int>(keluaran);
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
        EXPECT_EQ(sesi.galat(), "");
    }
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::soket}};
    ASSERT_TRUE(sampai_jeda_di_keluaran(sesi, kasus)) << sesi.keluaran();
    sesi.kirim(SIGTERM);
    EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGTERM));
    EXPECT_TRUE(sesi.tunggu_keluaran(std::string(ajakan_jeda) + "\n"));
}

// Answers every prompt down a stalled pipe: the report fits its one page,
// so the pause's text then finds no room and waits, in one-key mode.
bool sampai_jeda_macet(cangkang_semu& sesi, const kasus_program& kasus) {
    for (const tanya_jawab& langkah : kasus.dialog) {
        if (!sesi.tunggu_keluaran(langkah.ajakan)) {
            return false;
        }
        sesi.ketik(langkah.jawaban);
    }
    return sesi.tunggu_mode_satu_tombol();
}

// A reader that has stalled, so the pause's text waits for room: one TERM
// gives the terminal back and ends the program at once, without the line
// end, for which there is no room.
TEST_P(KeluaranGanjil, AStalledOutputPipeStillLetsOneTermEndTheProgram) {
#ifndef F_SETPIPE_SZ
    GTEST_SKIP() << "this system cannot make a pipe of one page";
#endif
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa_macet}};
    ASSERT_TRUE(sampai_jeda_macet(sesi, kasus));
    sesi.kirim(SIGTERM);
    EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGTERM));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    EXPECT_EQ(sesi.keluaran_sekarang(), kasus.keluaran());
}

// A TSTP while the pause's text waits for room stops the program then,
// with the terminal given back first, not at some later key. Nothing of
// the text had gone out, so after `fg` it comes once, on the line the
// report left empty.
TEST_P(KeluaranGanjil, AStopWhileTheTextWaitsForRoomStopsAtOnce) {
#ifndef F_SETPIPE_SZ
    GTEST_SKIP() << "this system cannot make a pipe of one page";
#endif
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa_macet}};
    ASSERT_TRUE(sampai_jeda_macet(sesi, kasus));
    sesi.kirim(SIGTSTP);
    EXPECT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGTSTP));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan_terlapor(), sesi.pengaturan_semula()));
    sesi.fg();
    EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
    EXPECT_TRUE(sesi.tunggu_keluaran(kasus.keluaran() + std::string(ajakan_jeda)));
    ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_EQ(sesi.keluaran_sekarang(), kasus.keluaran() + std::string(ajakan_jeda) + "\n");
}

// A continue while the text waits for room, with nothing changed for the
// user: a lone `kill -CONT` (as cpulimit sends), or SIGSTOP and `fg` under a
// shell that leaves the settings. The text still goes out once there is
// room, and the line end after the key.
TEST_P(KeluaranGanjil, AContinueWhileTheTextWaitsForRoomKeepsTheText) {
#ifndef F_SETPIPE_SZ
    GTEST_SKIP() << "this system cannot make a pipe of one page";
#endif
    const kasus_program& kasus = GetParam();
    for (const bool sigstop : {false, true}) {
        cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa_macet, .cara_cangkang = dash}};
        ASSERT_TRUE(sampai_jeda_macet(sesi, kasus));
        if (sigstop) {
            sesi.kirim(SIGSTOP);
            ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
            sesi.fg();
            EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
        } else {
            sesi.kirim(SIGCONT);
        }
        EXPECT_TRUE(sesi.masih_menunggu()) << sigstop;
        EXPECT_TRUE(sesi.tunggu_keluaran(kasus.keluaran() + std::string(ajakan_jeda))) << sigstop;
        sesi.ketik("x");
        EXPECT_EQ(sesi.tunggu_keluar(), 0) << sigstop;
        EXPECT_EQ(sesi.keluaran_sekarang(), kasus.keluaran() + std::string(ajakan_jeda) + "\n") << sigstop;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << sigstop;
    }
}

// After the key the line end waits for room, the terminal already given
// back: a Ctrl-Z then stops the program, and after `fg` the line end still
// goes out once there is room.
TEST_P(KeluaranGanjil, AStopWhileTheLineEndWaitsForRoomStops) {
#ifndef F_SETPIPE_SZ
    GTEST_SKIP() << "this system cannot make a pipe of one page";
#endif
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.keluaran = keluaran_program::pipa_macet}};
    ASSERT_TRUE(sampai_jeda_macet(sesi, kasus));
    // Read up to the report's end only: the text then fills the page.
    ASSERT_TRUE(sesi.tunggu_keluaran(kasus.keluaran()));
    sesi.ketik("x");
    ASSERT_TRUE(sesi.tunggu_pengaturan_semula());
    sesi.kirim(SIGTSTP);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGTSTP));
    sesi.fg();
    EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
    EXPECT_TRUE(sesi.tunggu_keluaran(kasus.keluaran() + std::string(ajakan_jeda) + "\n"));
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kasus, KeluaranGanjil, testing::ValuesIn(semua_program), nama_satu_program);

struct kasus_pipa_berhenti {
    const char* nama;
    int sinyal;
    cangkang cara_cangkang;
    bool dari_skrip = false;  // the program is run by a script, in the job's group
};

void PrintTo(const kasus_pipa_berhenti& kasus, std::ostream* os) { *os << kasus.nama; }

class BerhentiKeluaranPipa : public testing::TestWithParam<std::tuple<kasus_program, kasus_pipa_berhenti>> {};

// `prog | tee log`, stopped at the pause and sent on with `bg`: the pause
// ends at once, leaves the terminal to the shell, and the log still gets
// its line end.
TEST_P(BerhentiKeluaranPipa, BgEndsThePauseAndTheLogGetsItsLineEnd) {
    const auto& [kasus, henti] = GetParam();
    cangkang_semu sesi{kasus.program,
                       {.keluaran = keluaran_program::pipa,
                        .cara_cangkang = henti.cara_cangkang,
                        .bukan_pemimpin_grup = henti.dari_skrip}};
    ASSERT_TRUE(sampai_jeda_di_keluaran(sesi, kasus)) << sesi.keluaran();
    sesi.kirim(henti.sinyal);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(henti.sinyal));
    sesi.bg();
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_EQ(sesi.keluaran_sekarang(), kasus.keluaran() + std::string(ajakan_jeda) + "\n");
    const termios& harapan = henti.cara_cangkang == dash ? sesi.pengaturan_semula() : sesi.pengaturan_cangkang();
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), harapan));
}

INSTANTIATE_TEST_SUITE_P(
    Kasus,
    BerhentiKeluaranPipa,
    testing::Combine(testing::ValuesIn(semua_program),
                     testing::Values(kasus_pipa_berhenti{"tstp", SIGTSTP, cangkang::pasang_pengaturan},
                                     kasus_pipa_berhenti{"tstp_shell_leaves_the_settings", SIGTSTP, dash},
                                     kasus_pipa_berhenti{"stop", SIGSTOP, cangkang::pasang_pengaturan},
                                     kasus_pipa_berhenti{"stop_shell_leaves_the_settings", SIGSTOP, dash},
                                     kasus_pipa_berhenti{
                                         "stop_from_a_script_shell_leaves_the_settings", SIGSTOP, dash, true})),
    nama_dengan_program<kasus_pipa_berhenti>);

// Suites of one program each, named by what they are about.
class BerhentiBerulang : public testing::TestWithParam<kasus_program> {};
class SinyalSaatBerhenti : public testing::TestWithParam<kasus_program> {};
class LanjutTanpaBerhenti : public testing::TestWithParam<kasus_program> {};
class SinyalBeruntun : public testing::TestWithParam<kasus_program> {};
class HupDiabaikan : public testing::TestWithParam<kasus_program> {};
class Balapan : public testing::TestWithParam<kasus_program> {};
class PekerjaanLain : public testing::TestWithParam<kasus_program> {};
class SinyalTertahan : public testing::TestWithParam<kasus_program> {};
class BukanPemimpinGrup : public testing::TestWithParam<kasus_program> {};
class TanpaDeskriptorBebas : public testing::TestWithParam<kasus_program> {};

// Stopped, continued in the foreground and stopped again: each stop gives
// the terminal back first.
TEST_P(BerhentiBerulang, EveryStopGivesTheTerminalBackFirst) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    for (int kali = 0; kali < 2; ++kali) {
        sesi.kirim(SIGTSTP);
        ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGTSTP)) << "stop " << kali;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan_terlapor(), sesi.pengaturan_semula())) << "stop " << kali;
        sesi.fg();
        EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
        ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
    }
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
}

// Killed while stopped (`kill %1` sends TERM, then CONT): the program ends
// by TERM, and as continued in the background it reads, sets and writes
// nothing on the terminal the shell now holds; it gives back the settings
// it found only where its own are still on the terminal. Output that goes
// to a pipe still gets its line end.
// The ending signal wins over the continue let in by the same wait, whatever
// their numbers: HUP as `kill -HUP %1` sends it, VTALRM numbered after CONT.
TEST_P(SinyalSaatBerhenti, KilledWhileStoppedEndsByTheSignalWithoutTouchingTheShellsTerminal) {
    const kasus_program& kasus = GetParam();
    for (const auto& [cara, ke_pipa, sinyal] : {std::tuple{cangkang::pasang_pengaturan, false, SIGTERM},
                                                std::tuple{cangkang::pasang_pengaturan, true, SIGTERM},
                                                std::tuple{dash, false, SIGTERM},
                                                std::tuple{dash, true, SIGTERM},
                                                std::tuple{cangkang::pasang_pengaturan, false, SIGHUP},
                                                std::tuple{dash, false, SIGVTALRM}}) {
        {
            cangkang_semu sesi{
                kasus.program,
                {.keluaran = ke_pipa ? keluaran_program::pipa : keluaran_program::terminal, .cara_cangkang = cara}};
            ASSERT_TRUE(ke_pipa ? sampai_jeda_di_keluaran(sesi, kasus) : sampai_jeda(sesi, kasus));
            const std::string layar = sesi.layar_sekarang();
            sesi.kirim(SIGSTOP);
            ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
            sesi.kirim(sinyal);
            sesi.kirim(SIGCONT);
            EXPECT_TRUE(sesi.tunggu_akhir().diakhiri_oleh(sinyal)) << sinyal;
            EXPECT_EQ(sesi.layar_sekarang(), layar);
            const termios& harapan = cara == dash ? sesi.pengaturan_semula() : sesi.pengaturan_cangkang();
            EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), harapan));
            if (ke_pipa) {
                EXPECT_EQ(sesi.keluaran_sekarang(), kasus.keluaran() + std::string(ajakan_jeda) + "\n");
            }
        }
    }
}

// A CONT that continues nothing (`kill -CONT`, or `cpulimit`, which stops
// and continues the program many times a second while the shell keeps the
// terminal) changes nothing the user sees, so the pause writes nothing
// again: not on the terminal, not down a pipe.
TEST_P(LanjutTanpaBerhenti, AContinueThatChangedNothingWritesNothingAgain) {
    const kasus_program& kasus = GetParam();
    for (const bool ke_pipa : {false, true}) {
        cangkang_semu sesi{kasus.program, {.keluaran = ke_pipa ? keluaran_program::pipa : keluaran_program::terminal}};
        ASSERT_TRUE(ke_pipa ? sampai_jeda_di_keluaran(sesi, kasus) : sampai_jeda(sesi, kasus));
        for (int kali = 0; kali < 5; ++kali) {
            sesi.kirim(SIGCONT);
        }
        EXPECT_TRUE(sesi.masih_menunggu());
        EXPECT_EQ(ke_pipa ? sesi.keluaran_sekarang() : sesi.layar_sekarang(),
                  ke_pipa ? kasus.keluaran() + std::string(ajakan_jeda) : kasus.sampai_jeda());
        EXPECT_EQ(sesi.pengaturan().c_lflag & (ICANON | ECHO), 0U);
        sesi.ketik("x");
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
    }
}

// Quick succession: TERM then CONT, and TERM then TSTP, end the program by
// TERM with the terminal given back; the stop never acts, not even after the
// pause, as the program ends by TERM with every other signal held back.
TEST_P(SinyalBeruntun, TermFollowedAtOnceByAContinueOrAStopStillEndsByTerm) {
    const kasus_program& kasus = GetParam();
    for (const int sesudahnya : {SIGCONT, SIGTSTP}) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim(SIGTERM);
        sesi.kirim(sesudahnya);
        const perubahan akhir = sesi.tunggu_akhir();
        EXPECT_TRUE(akhir.diakhiri_oleh(SIGTERM)) << sesudahnya << " status " << akhir.pesan.status;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << sesudahnya;
    }
}

// A hangup (the terminal window closed) after a CONT, with HUP ignored as
// under `trap '' HUP`: the pause ends with status 0, asleep to the end. TERM
// and INT still end the program by their own signal.
TEST_P(HupDiabaikan, WithHupIgnoredAHangupEndsThePauseAndTermStillKills) {
    const kasus_program& kasus = GetParam();
    {
        cangkang_semu sesi{kasus.program, {.abaikan = {SIGHUP}}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim(SIGCONT);
        EXPECT_TRUE(sesi.masih_menunggu());
        sesi.putuskan();
        const perubahan akhir = sesi.tunggu_akhir();
        EXPECT_TRUE(akhir.keluar_dengan(0)) << akhir.ada << " " << akhir.pesan.status;
        EXPECT_LT(akhir.pesan.milidetik_cpu, 100);
    }
    for (const int sinyal : {SIGTERM, SIGINT}) {
        cangkang_semu sesi{kasus.program, {.abaikan = {SIGHUP}}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim(sinyal);
        EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(sinyal)) << sinyal;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    }
}

// A STOP and a CONT a few microseconds apart, as a task manager or
// cpulimit sends them: the shell may take the terminal back in between, or
// not. Whatever the timing, the pause never reads or writes the terminal
// while another process group holds it; woken there, it ends as a continue
// in the background does, and the line typed for the shell is the shell's.
TEST_P(Balapan, FastStopAndContinuePairsNeverTouchTheShellsTerminal) {
    const kasus_program& kasus = GetParam();
    std::mt19937 acak{20261230};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same timings every run
    std::uniform_int_distribution<int> mikrodetik{20, 180};
    // Pairs go on until the shell has taken the terminal in between often
    // enough to say something, within a bound.
    constexpr int cukup = 100;
    constexpr int paling_banyak = 3000;
    int pasangan = 0;
    int diambil_cangkang = 0;
    int tanpa_laporan = 0;
    while (diambil_cangkang < cukup && pasangan < paling_banyak) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        std::string layar = kasus.sampai_jeda();
        bool keluar = false;
        for (; diambil_cangkang < cukup && pasangan < paling_banyak && !keluar; ++pasangan) {
            sesi.kirim(SIGSTOP);
            sibuk_selama(std::chrono::microseconds(mikrodetik(acak)));
            sesi.kirim(SIGCONT);
            // The shell took the terminal only if it saw the stop. A stop
            // undone before it took effect is reported not at all; the end
            // that the program may come to at the continue is reported later.
            bool diambil = false;
            const std::vector<perubahan> semua = sesi.perubahan_sejauh_ini();
            for (const perubahan& p : semua) {
                diambil = diambil || p.berhenti_oleh(SIGSTOP);
                if (p.selesai()) {
                    EXPECT_TRUE(p.keluar_dengan(0)) << "status " << p.pesan.status << ": " << sesi.galat();
                    keluar = true;
                }
            }
            tanpa_laporan += semua.empty() ? 1 : 0;
            if (!diambil) {
                continue;
            }
            ++diambil_cangkang;
            // Asleep in the background, or ended there at the continue, the
            // pause does not take the line typed for the shell, nor set the
            // terminal, nor write: not even if a continue wakes it.
            sesi.ketik("echo one\r");
            layar += "echo one\r\n";
            EXPECT_EQ(sesi.baris_untuk_cangkang(), "echo one\n") << "after pair " << pasangan;
            // The shell takes the terminal, then puts its settings on it. A
            // pause that looked in between found its own settings with the
            // shell holding the terminal, and gave back the ones it found,
            // which may land after the shell's.
            const termios kini = sesi.pengaturan();
            EXPECT_TRUE(pengaturan_sama(kini, sesi.pengaturan_cangkang()) ||
                        pengaturan_sama(kini, sesi.pengaturan_semula()))
                << "after pair " << pasangan;
            // Asleep in the background, a continue there ends it.
            if (!keluar) {
                sesi.bg();
                EXPECT_EQ(sesi.tunggu_keluar(), 0) << "after pair " << pasangan << ": " << sesi.galat();
                keluar = true;
            }
        }
        // A program that has ended has written all it will.
        EXPECT_EQ(keluar ? sesi.layar_sekarang(std::chrono::milliseconds(20)) : sesi.layar_sekarang(), layar)
            << "after pair " << pasangan;
        if (!keluar) {
            sesi.ketik("x");
            EXPECT_EQ(sesi.tunggu_keluar(), 0);
        }
    }
    std::cout << pasangan << " pairs; the shell took the terminal back after " << diambil_cangkang
              << " of them, and nothing was reported after " << tanpa_laporan << "\n";
    if (diambil_cangkang < cukup) {
        GTEST_SKIP() << "the shell took the terminal back after only " << diambil_cangkang << " of " << pasangan
                     << " pairs: too few to say the pause leaves it alone";
    }
}

// A STOP that lands just after the key, anywhere in the pause's giving the
// terminal back and ending the line: however late it came, continued in the
// background the pause writes and sets nothing more on the terminal that the
// shell has taken meanwhile, even between its last look at the foreground
// and the call that follows it.
TEST_P(Balapan, AStopJustAfterTheKeyLeavesTheShellsTerminalAlone) {
    const kasus_program& kasus = GetParam();
    std::mt19937 acak{20261231};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same timings every run
    std::uniform_int_distribution<int> mikrodetik{0, 300};
    // Runs go on until enough stops have landed before the end, within a bound.
    constexpr int cukup = 25;
    constexpr int paling_banyak = 1000;
    int terhenti = 0;
    int kali = 0;
    for (; terhenti < cukup && kali < paling_banyak; ++kali) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.ketik("x");
        sibuk_selama(std::chrono::microseconds(mikrodetik(acak)));
        sesi.kirim(SIGSTOP);
        const perubahan pertama = sesi.tunggu_status();
        if (!pertama.berhenti_oleh(SIGSTOP)) {
            EXPECT_TRUE(pertama.keluar_dengan(0)) << "run " << kali;
            continue;
        }
        ++terhenti;
        const std::string layar = sesi.layar_sekarang(std::chrono::milliseconds(20));
        sesi.bg();
        EXPECT_EQ(sesi.tunggu_keluar(), 0) << "run " << kali << ": " << sesi.galat();
        EXPECT_EQ(sesi.layar_sekarang(std::chrono::milliseconds(20)), layar) << "run " << kali;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_cangkang())) << "run " << kali;
    }
    std::cout << "stopped before its end in " << terhenti << " of " << kali << " runs\n";
    if (terhenti < cukup) {
        GTEST_SKIP() << "only " << terhenti << " of " << kali << " stops landed before the end: too few to say";
    }
}

// `bg` and `fg` straight after a SIGSTOP, as a user who changes their mind
// types them: the first continue finds the pause in the background, the
// second in the foreground again. Whichever it woke to, it ends there, or
// it shows its text again on a fresh line and ends its line after the key;
// it never sits silent in one-key mode.
TEST_P(Balapan, BgThenFgAtOnceAfterAStopNeverLeavesThePauseSilent) {
    const kasus_program& kasus = GetParam();
    std::mt19937 acak{20261233};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same timings every run
    std::uniform_int_distribution<int> mikrodetik{0, 120};
    int di_depan = 0;
    for (int kali = 0; kali < 60; ++kali) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim(SIGSTOP);
        ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
        sesi.bg();
        sibuk_selama(std::chrono::microseconds(mikrodetik(acak)));
        sesi.fg();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        bool selesai = false;
        for (const perubahan& p : sesi.perubahan_sejauh_ini()) {
            if (p.selesai()) {
                EXPECT_TRUE(p.keluar_dengan(0)) << "run " << kali;
                selesai = true;
            }
        }
        if (selesai) {
            continue;
        }
        ++di_depan;
        const std::string lagi = std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda);
        ASSERT_TRUE(sesi.tunggu_layar(lagi)) << "run " << kali << ": silent";
        ASSERT_TRUE(sesi.tunggu_mode_satu_tombol()) << "run " << kali;
        sesi.ketik("x");
        EXPECT_EQ(sesi.tunggu_keluar(), 0) << "run " << kali;
        EXPECT_TRUE(sesi.tunggu_layar(lagi + "\r\n")) << "run " << kali;
    }
    std::cout << "back in the foreground at the pause in " << di_depan << " of 60 runs\n";
}

// `kill -TSTP` and then `kill -CONT` 10 to 100 microseconds apart, at 40
// pauses of `kasus` that `sampai` reaches: the later of the two wins, so the
// job is never left stopped, as `sleep` is not.
template <class Sampai>
void lanjut_sesudah_henti_tidak_hilang(const kasus_program& kasus, Sampai sampai) {
    std::mt19937 acak{20261232};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same timings every run
    std::uniform_int_distribution<int> mikrodetik{10, 100};
    int terhenti = 0;
    for (int kali = 0; kali < 40; ++kali) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai(sesi)) << sesi.layar();
        sesi.kirim(SIGTSTP);
        sibuk_selama(std::chrono::microseconds(mikrodetik(acak)));
        sesi.kirim(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bool berhenti = false;
        bool selesai = false;
        bool diambil = false;
        for (const perubahan& p : sesi.perubahan_sejauh_ini()) {
            berhenti = p.berhenti_oleh(SIGTSTP);
            diambil = diambil || berhenti;
            selesai = selesai || p.selesai();
        }
        terhenti += berhenti ? 1 : 0;
        EXPECT_FALSE(berhenti) << "run " << kali << ": left stopped";
        if (berhenti) {
            sesi.fg();
        }
        if (!selesai) {
            // In the foreground, unless the shell took the terminal and a
            // continue left the pause in the background, where it ends.
            if (berhenti || !diambil) {
                EXPECT_TRUE(sesi.tunggu_mode_satu_tombol());
                sesi.ketik("x");
            }
            EXPECT_EQ(sesi.tunggu_keluar(), 0) << "run " << kali;
        }
    }
    std::cout << "left stopped in " << terhenti << " of 40 runs\n";
}

TEST_P(Balapan, AContinueJustAfterAStopIsNeverLost) {
    const kasus_program& kasus = GetParam();
    lanjut_sesudah_henti_tidak_hilang(kasus, [&](cangkang_semu& sesi) { return sampai_jeda(sesi, kasus); });
}

// Program A stopped, B run in the foreground to its pause, then A
// continued: in the background A sees one-key settings just like its own,
// but they are B's, and it leaves them be. With `tanpa_deskriptor`, A has
// no descriptor free for reading up its line of ancestors (Linux).
void pekerjaan_lain_dibiarkan(const kasus_program& kasus, const pilihan_terminal& pilihan, bool tanpa_deskriptor) {
    cangkang_semu sesi{kasus.program, pilihan};
#ifdef __linux__
    ASSERT_TRUE(tanpa_deskriptor ? sampai_jeda_dengan_batas(sesi, kasus, 3) : sampai_jeda(sesi, kasus)) << sesi.layar();
#else
    ASSERT_FALSE(tanpa_deskriptor);
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
#endif
    sesi.kirim(SIGSTOP);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
    const pid_t kedua = sesi.jalankan_lagi();
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    const termios milik_kedua = sesi.pengaturan();
    sesi.kirim(SIGCONT);
    const perubahan akhir = sesi.tunggu_akhir();
    EXPECT_EQ(akhir.pesan.pid, sesi.pid());
    EXPECT_TRUE(akhir.keluar_dengan(0));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), milik_kedua));
    EXPECT_TRUE(sesi.masih_menunggu());
    sesi.ketik("x");
    const perubahan akhir_kedua = sesi.tunggu_status();
    EXPECT_EQ(akhir_kedua.pesan.pid, kedua);
    EXPECT_TRUE(akhir_kedua.keluar_dengan(0));
}

TEST_P(PekerjaanLain, AnotherJobsPauseInTheForegroundIsLeftAlone) {
    const kasus_program& kasus = GetParam();
    for (const auto& [cara, bukan_pemimpin] :
         {std::pair{cangkang::pasang_pengaturan, false}, std::pair{dash, false}, std::pair{dash, true}}) {
        pekerjaan_lain_dibiarkan(kasus, {.cara_cangkang = cara, .cangkang_bukan_pemimpin_sesi = bukan_pemimpin}, false);
    }
}

// With no descriptor free for reading up the line of ancestors, the other
// job is still not taken for a shell.
TEST_P(PekerjaanLain, AnotherJobsPauseIsLeftAloneWithNoDescriptorFree) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux lets a test lower another process's descriptor limit";
#else
    pekerjaan_lain_dibiarkan(GetParam(), {.cara_cangkang = dash}, true);
#endif
}

// Two ending signals sent while the program is stopped, let in by one wait
// at the continue: the lower-numbered one ends the program, whichever was
// sent first.
TEST_P(SinyalSaatBerhenti, OfTwoEndingSignalsLetInTogetherTheLowerNumberedEndsTheProgram) {
    const kasus_program& kasus = GetParam();
    for (const auto& [pertama, kedua] : {std::pair{SIGTERM, SIGHUP}, std::pair{SIGHUP, SIGTERM}}) {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim(SIGSTOP);
        ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
        sesi.kirim(pertama);
        sesi.kirim(kedua);
        sesi.kirim(SIGCONT);
        EXPECT_TRUE(sesi.tunggu_akhir().diakhiri_oleh(SIGHUP)) << pertama << " then " << kedua;
    }
}

// TERM sent while the program is stopped waits behind the CONT of `fg`:
// the pause ends by it at once, without putting its text up again.
TEST_P(SinyalSaatBerhenti, TermWhileStoppedThenFgEndsByTermWithoutTheTextAgain) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(SIGTSTP);
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGTSTP));
    sesi.kirim(SIGTERM);
    sesi.fg();
    EXPECT_TRUE(sesi.tunggu_akhir().diakhiri_oleh(SIGTERM));
    EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "\r\n");
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

// TERM blocked by the program's parent stays blocked through every wait of
// the pause, a stop and its continue included: it neither ends the program
// nor the pause, and one key still does, with status 0.
TEST_P(SinyalTertahan, ACaughtSignalBlockedAtTheStartStaysBlockedThroughEveryWait) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.blokir = {SIGTERM}}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(SIGTERM);
    EXPECT_TRUE(sesi.masih_menunggu());
    ASSERT_TRUE(ctrl_z_lalu_fg(sesi)) << sesi.layar();
    EXPECT_TRUE(sesi.masih_menunggu());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

// A stop blocked by the program's parent stays blocked at the pause: a TSTP
// neither stops it nor, pending for good, keeps waking its wait; one key
// still ends it, and the pause has slept all the while.
TEST_P(SinyalTertahan, AStopBlockedAtTheStartNeverActsAndTheWaitStillSleeps) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.blokir = {SIGTSTP}}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    sesi.kirim(SIGTSTP);
    EXPECT_TRUE(sesi.masih_menunggu());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    sesi.ketik("x");
    const perubahan akhir = sesi.tunggu_akhir();
    EXPECT_TRUE(akhir.keluar_dengan(0));
    EXPECT_LT(akhir.pesan.milidetik_cpu, 100) << "CPU time over a pause of a second";
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

// Run by a command interpreter in the job's process group (`sh -c
// './prog; echo done'`), the program does not lead its group, and is in
// the foreground all the same: it pauses, after Ctrl-Z and `fg` writes its
// text again, and ends its line after the key.
TEST_P(BukanPemimpinGrup, ThePauseStopsAndGoesOnWithTheJob) {
    const kasus_program& kasus = GetParam();
    cangkang_semu sesi{kasus.program, {.bukan_pemimpin_grup = true}};
    ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
    ASSERT_TRUE(ctrl_z_lalu_fg(sesi)) << sesi.layar();
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n" + std::string(ajakan_jeda) + "\r\n"));
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

// With no descriptor free for the pause's copy of the terminal (`ulimit -n
// 3`, set once the program runs), it writes to standard output itself, also
// where standard input is open for reading only (`< /dev/tty`).
TEST_P(TanpaDeskriptorBebas, ThePauseStillShowsItsTextAndEndsOnAKey) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux lets a test lower another process's descriptor limit";
#else
    const kasus_program& kasus = GetParam();
    for (const bool hanya_baca : {false, true}) {
        cangkang_semu sesi{kasus.program, {.masukan_hanya_baca = hanya_baca}};
        ASSERT_TRUE(sampai_jeda_dengan_batas(sesi, kasus, 3)) << sesi.layar();
        EXPECT_EQ(sesi.layar(), kasus.sampai_jeda()) << hanya_baca;
        // With no descriptor to watch for a stop, the wait wakes to look
        // now and then, and sleeps in between.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sesi.ketik("x");
        const perubahan akhir = sesi.tunggu_akhir();
        EXPECT_TRUE(akhir.keluar_dengan(0)) << hanya_baca;
        EXPECT_LT(akhir.pesan.milidetik_cpu, 100) << hanya_baca << ": CPU time over a pause of a second";
        EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n")) << hanya_baca;
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << hanya_baca;
    }
#endif
}

// With the limit at 0 (`prlimit --nofile=0`) not even a wait of poll's
// works; the pause still waits with the signals let in: TERM ends it at
// once with the terminal given back, and TSTP stops it.
TEST_P(TanpaDeskriptorBebas, WithTheLimitAtZeroTermEndsAndTstpStops) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux lets a test lower another process's descriptor limit";
#else
    const kasus_program& kasus = GetParam();
    {
        cangkang_semu sesi{kasus.program, {}};
        ASSERT_TRUE(sampai_jeda_dengan_batas(sesi, kasus, 0)) << sesi.layar();
        sesi.kirim(SIGTERM);
        EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGTERM));
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
    }
    cangkang_semu sesi{kasus.program, {}};
    ASSERT_TRUE(sampai_jeda_dengan_batas(sesi, kasus, 0)) << sesi.layar();
    ASSERT_TRUE(ctrl_z_lalu_fg(sesi)) << sesi.layar();
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
#endif
}

// With the limit at 0 no descriptor can watch for a stop either; the later
// of a stop and a continue still wins.
TEST_P(TanpaDeskriptorBebas, WithTheLimitAtZeroAContinueJustAfterAStopIsNeverLost) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux lets a test lower another process's descriptor limit";
#else
    const kasus_program& kasus = GetParam();
    lanjut_sesudah_henti_tidak_hilang(kasus,
                                      [&](cangkang_semu& sesi) { return sampai_jeda_dengan_batas(sesi, kasus, 0); });
#endif
}

INSTANTIATE_TEST_SUITE_P(Kasus, BerhentiBerulang, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, SinyalSaatBerhenti, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, LanjutTanpaBerhenti, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, SinyalBeruntun, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, HupDiabaikan, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, Balapan, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, PekerjaanLain, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, SinyalTertahan, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, BukanPemimpinGrup, testing::ValuesIn(semua_program), nama_satu_program);
INSTANTIATE_TEST_SUITE_P(Kasus, TanpaDeskriptorBebas, testing::ValuesIn(semua_program), nama_satu_program);

struct kasus_latar_belakang {
    const char* nama;
    pilihan_terminal pilihan;
    bool berhenti;  // whether reaching the pause stops the program with TTIN
    lanjutan cara;
};

void PrintTo(const kasus_latar_belakang& kasus, std::ostream* os) { *os << kasus.nama; }

class DariLatarBelakang : public testing::TestWithParam<std::tuple<kasus_program, kasus_latar_belakang>> {};

// Started in the background with standard input the terminal, and TTIN
// blocked or ignored, so the reads fail instead of stopping it: it reaches
// the pause there. The pause stops it with TTIN, as a read would have; once
// in the foreground, it waits for one key and gives the terminal back.
// Left in the background, or with TTIN ignored, it ends with status 0 and
// leaves the terminal to the shell; it is not stopped by TTOU instead.
TEST_P(DariLatarBelakang, ThePauseStopsAsAReadWouldAndGoesOnOnlyInTheForeground) {
    const auto& [kasus, awal] = GetParam();
    pilihan_terminal pilihan = awal.pilihan;
    pilihan.latar_belakang = true;
    cangkang_semu sesi{kasus.program, pilihan};
    ASSERT_TRUE(sesi.tunggu_layar(di_layar(kasus.tanpa_jawaban))) << sesi.layar();
    if (!awal.berhenti) {
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
        return;
    }
    ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGTTIN));
    if (awal.cara == lanjutan::bg) {
        sesi.bg();
        EXPECT_EQ(sesi.tunggu_keluar(), 0);
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_cangkang()));
        return;
    }
    sesi.fg();
    EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
    ASSERT_TRUE(sesi.tunggu_layar(ajakan_jeda));
    EXPECT_EQ(sesi.layar(), di_layar(kasus.tanpa_jawaban) + std::string(ajakan_jeda));
    ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
    EXPECT_TRUE(sesi.masih_menunggu());
    sesi.ketik("x");
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(
    Kasus,
    DariLatarBelakang,
    testing::Combine(
        testing::ValuesIn(semua_program),
        testing::Values(
            kasus_latar_belakang{"ttin_blocked_fg", {.blokir = {SIGTTIN}}, true, lanjutan::fg},
            kasus_latar_belakang{"ttin_blocked_bg", {.blokir = {SIGTTIN}}, true, lanjutan::bg},
            kasus_latar_belakang{"ttin_and_cont_blocked_fg", {.blokir = {SIGTTIN, SIGCONT}}, true, lanjutan::fg},
            kasus_latar_belakang{
                "ttin_blocked_cont_ignored_fg", {.abaikan = {SIGCONT}, .blokir = {SIGTTIN}}, true, lanjutan::fg},
            // The terminal in one-key settings already, which are not yet the pause's.
            kasus_latar_belakang{
                "ttin_blocked_one_key_settings_fg", {.satu_tombol = true, .blokir = {SIGTTIN}}, true, lanjutan::fg},
            kasus_latar_belakang{"ttin_ignored", {.abaikan = {SIGTTIN}}, false, lanjutan::bg})),
    nama_dengan_program<kasus_latar_belakang>);

class IndukPergi : public testing::TestWithParam<kasus_program> {};

// The command that ran the program killed while the pause waits (`kill -9`
// of the `sh -c` that runs it): no signal tells the pause, but Linux can
// tell a process that its parent has gone. The pause is then over: it gives
// the terminal back and ends its line at once, before the shell that takes
// the terminal next can find it in one-key mode.
TEST_P(IndukPergi, WithItsParentKilledThePauseEndsAtOnceAndGivesTheTerminalBack) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux tells a process that its parent has gone";
#else
    const kasus_program& kasus = GetParam();
    for (const cangkang cara : {cangkang::pasang_pengaturan, dash}) {
        cangkang_semu sesi{kasus.program, {.cara_cangkang = cara, .bukan_pemimpin_grup = true}};
        ASSERT_TRUE(sampai_jeda(sesi, kasus)) << sesi.layar();
        sesi.kirim_ke(sesi.pid(), SIGKILL);
        EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGKILL));
        const perubahan akhir = sesi.tunggu_akhir();
        EXPECT_NE(akhir.pesan.pid, sesi.pid());
        EXPECT_TRUE(akhir.keluar_dengan(0)) << "status " << akhir.pesan.status;
        EXPECT_TRUE(pengaturan_sama(akhir.pesan.ditinggalkan, sesi.pengaturan_semula()));
        EXPECT_EQ(sesi.layar_sekarang(), kasus.sampai_jeda() + "\r\n");
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Kasus, IndukPergi, testing::ValuesIn(semua_program), nama_satu_program);

struct kasus_pengaturan {
    const char* nama;
    pilihan_terminal pilihan;
    std::string_view tombol;
};

void PrintTo(const kasus_pengaturan& kasus, std::ostream* os) { *os << kasus.nama; }

class PengaturanSemula : public testing::TestWithParam<kasus_pengaturan> {};

// The pause alone at a terminal left in a raw mode that differs from the
// one-key settings only in what those drop, under a shell that leaves the
// settings as it finds them: after a TSTP, which gives the found ones back,
// and `fg` they are not taken for the pause's own, so it puts its own on
// again and one key, Ctrl-S among them, still ends it.
TEST_P(PengaturanSemula, AfterAStopFoundSettingsLikeItsOwnAreStillReplaced) {
    const kasus_pengaturan& kasus = GetParam();
    cangkang_semu sesi{PROGRAM_JEDA_UJI, kasus.pilihan};
    ASSERT_TRUE(sesi.tunggu_layar(ajakan_jeda) && sesi.tunggu_mode_satu_tombol()) << sesi.layar();
    ASSERT_TRUE(ctrl_z_lalu_fg(sesi)) << sesi.layar();
    sesi.ketik(kasus.tombol);
    EXPECT_EQ(sesi.tunggu_keluar(), 0);
    EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
}

INSTANTIATE_TEST_SUITE_P(
    Kasus,
    PengaturanSemula,
    testing::Values(kasus_pengaturan{"raw_with_ixon", {.mentah = true, .cara_cangkang = dash}, "\x13"},
                    kasus_pengaturan{
                        "raw_min_3", {.min = 3, .tanpa_ixon = true, .mentah = true, .cara_cangkang = dash}, "x"},
                    kasus_pengaturan{"cooked_stty_ixon_off", {.tanpa_ixon = true, .cara_cangkang = dash}, "x"}),
    [](const testing::TestParamInfo<kasus_pengaturan>& parameter) { return std::string(parameter.param.nama); });

#ifdef PUSTAKA_SELA

// One of the pause's windows held open by tests/sela.cpp, in a folder of its
// own: the program comes there, and waits until the test opens it.
class jendela_tertahan {
public:
    explicit jendela_tertahan(const char* saat) : saat_{saat} {
        char pola[] = "/tmp/sela-XXXXXX";
        if (::mkdtemp(pola) == nullptr) {
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        }
        folder_ = pola;
    }
    jendela_tertahan(const jendela_tertahan&) = delete;
    jendela_tertahan& operator=(const jendela_tertahan&) = delete;
    ~jendela_tertahan() {
        for (const std::string& nama : {pintu() + ".tiba", pintu(), folder_}) {
            static_cast<void>(::rmdir(nama.c_str()));
        }
    }

    // `pilihan`, with the library preloaded and told where to wait.
    [[nodiscard]] pilihan_terminal untuk(pilihan_terminal pilihan) const {
        pilihan.lingkungan = {"LD_PRELOAD=" PUSTAKA_SELA, "SELA_SAAT=" + saat_, "SELA_PINTU=" + pintu()};
        return pilihan;
    }

    // Whether the program has come to the window within the time.
    [[nodiscard]] bool tunggu_tiba() const {
        const auto batas = std::chrono::steady_clock::now() + cangkang_rinci::batas_tunggu;
        while (::access((pintu() + ".tiba").c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() > batas) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void buka() const { WAJIB(::mkdir(pintu().c_str(), 0700)); }

private:
    [[nodiscard]] std::string pintu() const { return folder_ + "/pintu"; }

    std::string saat_;
    std::string folder_;
};

#endif

// Stopped with SIGSTOP, sent on with `bg` and stopped again (TSTP, TTIN or
// TTOU), all after one-key mode is on and before a byte of the text is out,
// as one-key mode comes on or as the write is about to let a continue in:
// the stop removed the held continue before its handler ran, yet nothing
// is written on the shell's screen, and where the shell left the pause's
// settings on, they are given back before the stop acts. After `fg` the
// text comes and one key ends the pause.
TEST(JendelaTertahan, SigstopBgAndAStopBeforeTheTextWriteNothingFromTheBackground) {
#ifndef PUSTAKA_SELA
    GTEST_SKIP() << "only Linux preloads a library into the pause here";
#else
    for (const auto& [saat, henti, cara] : {std::tuple{"tcsetattr", SIGTSTP, cangkang::pasang_pengaturan},
                                            std::tuple{"tcsetattr", SIGTSTP, dash},
                                            std::tuple{"tcsetattr", SIGTTIN, dash},
                                            std::tuple{"tcsetattr", SIGTTOU, dash},
                                            std::tuple{"sigprocmask", SIGTSTP, cangkang::pasang_pengaturan},
                                            std::tuple{"sigprocmask", SIGTSTP, dash},
                                            std::tuple{"sigprocmask", SIGTTOU, dash}}) {
        {
            const jendela_tertahan jendela{saat};
            cangkang_semu sesi{PROGRAM_JEDA_UJI, jendela.untuk({.cara_cangkang = cara})};
            ASSERT_TRUE(jendela.tunggu_tiba());
            sesi.kirim(SIGSTOP);
            ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
            sesi.bg();
            ASSERT_TRUE(sesi.tunggu_status().dilanjutkan());
            sesi.kirim(henti);
            jendela.buka();
            ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(henti)) << saat << " " << henti;
            EXPECT_EQ(sesi.layar_sekarang(), "") << saat << " " << henti;
            const termios& harapan = cara == dash ? sesi.pengaturan_semula() : sesi.pengaturan_cangkang();
            EXPECT_TRUE(pengaturan_sama(sesi.pengaturan_terlapor(), harapan)) << saat << " " << henti;
            sesi.fg();
            EXPECT_TRUE(sesi.tunggu_status().dilanjutkan());
            EXPECT_TRUE(sesi.tunggu_layar(ajakan_jeda)) << saat << " " << henti;
            ASSERT_TRUE(sesi.tunggu_mode_satu_tombol());
            sesi.ketik("x");
            EXPECT_EQ(sesi.tunggu_keluar(), 0);
            EXPECT_EQ(sesi.layar_sekarang(), std::string(ajakan_jeda) + "\r\n") << saat << " " << henti;
            EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula()));
        }
    }
#endif
}

// Stopped with SIGSTOP and sent on with `bg` inside the write of the text,
// before a byte of it is out, or just after the look at the foreground
// that the write follows: the continue closes the copy that the write goes
// through, so nothing lands on the shell's screen, and the pause ends in
// the background. With one descriptor free, the copy still gets it.
TEST(JendelaTertahan, SigstopAndBgInsideTheWriteWriteNothingFromTheBackground) {
#ifndef PUSTAKA_SELA
    GTEST_SKIP() << "only Linux preloads a library into the pause here";
#else
    for (const auto& [saat, batas, cara] : {std::tuple{"write", -1, cangkang::pasang_pengaturan},
                                            std::tuple{"write", 4, cangkang::pasang_pengaturan},
                                            std::tuple{"tcgetpgrp", -1, dash}}) {
        const jendela_tertahan jendela{saat};
        cangkang_semu sesi{PROGRAM_JEDA_UJI, jendela.untuk({.cara_cangkang = cara, .batas_deskriptor = batas})};
        ASSERT_TRUE(jendela.tunggu_tiba()) << saat << " " << batas;
        sesi.kirim(SIGSTOP);
        ASSERT_TRUE(sesi.tunggu_status().berhenti_oleh(SIGSTOP));
        sesi.bg();
        ASSERT_TRUE(sesi.tunggu_status().dilanjutkan());
        jendela.buka();
        EXPECT_EQ(sesi.tunggu_keluar(), 0) << saat << " " << batas;
        EXPECT_EQ(sesi.layar_sekarang(), "") << saat << " " << batas;
        const termios& harapan = cara == dash ? sesi.pengaturan_semula() : sesi.pengaturan_cangkang();
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), harapan)) << saat << " " << batas;
    }
#endif
}

// Another reader of the terminal takes the key that the pause's wait saw,
// as in `prog | (cat & head -c 1 /dev/tty)`: the pause does not sit in a
// read with the signals held. A TERM sent before its read or during it ends
// the program at once with the terminal given back; without one, the next
// key ends the pause.
TEST(JendelaTertahan, AKeyAnotherReaderTookLeavesThePauseOpenToSignalsAndTheNextKey) {
#ifndef PUSTAKA_SELA
    GTEST_SKIP() << "only Linux preloads a library into the pause here";
#else
    enum class lalu : std::uint8_t { term_sebelum_baca, term_saat_baca, tombol_lagi };
    for (const lalu sesudahnya : {lalu::term_sebelum_baca, lalu::term_saat_baca, lalu::tombol_lagi}) {
        const jendela_tertahan jendela{"pselect"};
        cangkang_semu sesi{PROGRAM_JEDA_UJI, jendela.untuk({})};
        ASSERT_TRUE(sesi.tunggu_layar(ajakan_jeda) && sesi.tunggu_mode_satu_tombol()) << sesi.layar();
        sesi.ketik("x");
        ASSERT_TRUE(jendela.tunggu_tiba());
        EXPECT_EQ(sesi.curi_ketikan(), "x");
        if (sesudahnya == lalu::term_sebelum_baca) {
            sesi.kirim(SIGTERM);
        }
        jendela.buka();
        if (sesudahnya == lalu::tombol_lagi) {
            EXPECT_TRUE(sesi.masih_menunggu());
            sesi.ketik("y");
            EXPECT_EQ(sesi.tunggu_keluar(), 0);
        } else {
            if (sesudahnya == lalu::term_saat_baca) {
                EXPECT_TRUE(sesi.masih_menunggu());
                sesi.kirim(SIGTERM);
            }
            EXPECT_TRUE(sesi.tunggu_status().diakhiri_oleh(SIGTERM)) << static_cast<int>(sesudahnya);
        }
        EXPECT_TRUE(pengaturan_sama(sesi.pengaturan(), sesi.pengaturan_semula())) << static_cast<int>(sesudahnya);
        EXPECT_TRUE(sesi.tunggu_layar(std::string(ajakan_jeda) + "\r\n")) << static_cast<int>(sesudahnya);
    }
#endif
}

}  // namespace
