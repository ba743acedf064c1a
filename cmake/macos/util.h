// Apple's <util.h> declares openpty; the macOS headers that come with zig
// leave that header out. This stands in for it in the cross build only.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif
int openpty(int* amaster, int* aslave, char* name, struct termios* termp, struct winsize* winp);
#ifdef __cplusplus
}
#endif
