#include "konsol/sinyal.hpp"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

using konsol::platform::penangkap_sinyal;
namespace rinci = konsol::platform::sinyal_rinci;

// Waits at most ten seconds for the child: its status, or none (0) after
// killing it.
int tunggu_anak(pid_t anak) {
    int status = 0;
    pid_t selesai = 0;
    const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((selesai = ::waitpid(anak, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < batas) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (selesai == 0) {
        ::kill(anak, SIGKILL);
        ::waitpid(anak, nullptr, 0);
    }
    return selesai == 0 ? 0 : status;
}

// The handler runs between a call and its look at errno: a CONT let into
// the pause's write, which closes the copy there, still leaves errno as the
// write set it, even where the copy was closed already.
TEST(Sinyal, TheHandlerLeavesErrnoAsTheInterruptedCallSetIt) {
    for (const int salinan : {::dup(STDOUT_FILENO), 1000}) {
        rinci::salinan = salinan;
        for (const int sinyal : {SIGCONT, SIGTSTP, SIGTERM}) {
            errno = EINTR;
            rinci::catat(sinyal, nullptr, nullptr);
            EXPECT_EQ(errno, EINTR) << sinyal;
        }
        EXPECT_EQ(rinci::salinan, -1);
    }
    rinci::pengakhir = 0;
    rinci::lanjut = 0;
}

// Which signals the pause treats as doing nothing, ending the program or
// stopping it, by what the system defines.
TEST(Sinyal, SignalsAreSortedByTheirDefaultAction) {
    for (const int sinyal : {SIGCHLD, SIGURG, SIGWINCH}) {
        EXPECT_TRUE(konsol::platform::sinyal_tanpa_tindakan(sinyal)) << sinyal;
        EXPECT_FALSE(konsol::platform::sinyal_pengakhir(sinyal)) << sinyal;
    }
#ifdef SIGINFO
    EXPECT_TRUE(konsol::platform::sinyal_tanpa_tindakan(SIGINFO));
#endif
#if defined(SIGPOLL) && SIGPOLL == SIGIO
    EXPECT_TRUE(konsol::platform::sinyal_pengakhir(SIGIO));
#else
    EXPECT_TRUE(konsol::platform::sinyal_tanpa_tindakan(SIGIO));
#endif
    for (const int sinyal : {SIGHUP, SIGINT, SIGTERM, SIGSEGV, SIGUSR1, SIGALRM}) {
        EXPECT_TRUE(konsol::platform::sinyal_pengakhir(sinyal)) << sinyal;
    }
    for (const int sinyal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGKILL, SIGSTOP}) {
        EXPECT_FALSE(konsol::platform::sinyal_pengakhir(sinyal)) << sinyal;
    }
}

// A real fault with the catcher in place, in a child: whether the fault's
// signal is held back, as outside the waits, or let in, as in them, the
// child ends by SEGV, and does not return to the faulting write for ever.
TEST(Sinyal, ARealFaultEndsTheProgramWhetherItsSignalIsHeldBackOrLetIn) {
    for (const bool dibuka : {false, true}) {
        const pid_t anak = ::fork();
        ASSERT_GE(anak, 0);
        if (anak == 0) {
            void* const halaman = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            penangkap_sinyal penangkap{};
            if (dibuka) {
                sigset_t segv;
                sigemptyset(&segv);
                sigaddset(&segv, SIGSEGV);
                ::sigprocmask(SIG_UNBLOCK, &segv, nullptr);
            }
            *static_cast<volatile char*>(halaman) = 1;
            ::_exit(0);
        }
        const int status = tunggu_anak(anak);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << dibuka << " status " << status;
    }
}

// In a child that leads a session on a pseudo-terminal, which another of its
// process groups then holds: a settings change from there is refused, and
// the settings stay, whether TTOU was ignored or blocked when the catcher
// came, as the kernel would otherwise allow the change.
TEST(Sinyal, ASettingsChangeFromTheBackgroundIsRefusedWhateverTtouWasAtTheStart) {
    for (const bool diblokir : {false, true}) {
        const pid_t anak = ::fork();
        ASSERT_GE(anak, 0);
        if (anak == 0) {
            int induk = -1;
            int budak = -1;
            if (::setsid() < 0 || ::openpty(&induk, &budak, nullptr, nullptr, nullptr) != 0 ||
                ::ioctl(budak, TIOCSCTTY, 0) != 0 || ::dup2(budak, STDIN_FILENO) < 0) {
                ::_exit(10);
            }
            const pid_t lain = ::fork();
            if (lain == 0) {
                ::setpgid(0, 0);
                ::pause();
                ::_exit(0);
            }
            ::setpgid(lain, lain);
            if (::tcsetpgrp(STDIN_FILENO, lain) != 0) {
                ::_exit(11);
            }
            sigset_t ttou;
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            if (diblokir) {
                ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
            } else {
                static_cast<void>(std::signal(SIGTTOU, SIG_IGN));
            }
            termios semula{};
            ::tcgetattr(STDIN_FILENO, &semula);
            termios tanpa_gema = semula;
            tanpa_gema.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            bool diatur = true;
            {
                penangkap_sinyal penangkap{};
                diatur = penangkap.atur_terminal(tanpa_gema);
            }
            termios kini{};
            ::tcgetattr(STDIN_FILENO, &kini);
            ::kill(lain, SIGKILL);
            ::_exit(!diatur && kini.c_lflag == semula.c_lflag ? 0 : 1);
        }
        const int status = tunggu_anak(anak);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << diblokir << " status " << status;
    }
}

}  // namespace
