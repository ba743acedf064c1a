# macOS on Intel, from macOS 11 on.
set(ZIG_TARGET x86_64-macos.11.0)
set(MACOS_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
