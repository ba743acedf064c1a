#include "konsol/sinyal.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

using konsol::platform::sinyal_rinci::catat;
using konsol::platform::sinyal_rinci::salinan_terminal;

// The handler runs between a call and its look at errno: a CONT let into
// the pause's write that finds its copy of the terminal gone, here a pipe
// on which tcgetpgrp fails, still leaves errno as the write set it.
TEST(Sinyal, TheHandlerLeavesErrnoAsTheInterruptedCallSetIt) {
    int pipa[2];
    ASSERT_EQ(::pipe(pipa), 0);
    salinan_terminal = pipa[0];
    for (const int sinyal : {SIGCONT, SIGTSTP, SIGTERM}) {
        errno = EINTR;
        catat(sinyal);
        EXPECT_EQ(errno, EINTR) << sinyal;
    }
    // Not the foreground's group on that "terminal": the copy was closed.
    EXPECT_EQ(salinan_terminal, -1);
    EXPECT_EQ(::close(pipa[0]), -1);
    ::close(pipa[1]);
    konsol::platform::sinyal_rinci::pengakhir = 0;
    konsol::platform::sinyal_rinci::henti_atau_lanjut = 0;
}

}  // namespace
