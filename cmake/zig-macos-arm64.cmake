# macOS on Apple silicon, from macOS 11 on.
set(ZIG_TARGET aarch64-macos.11.0)
set(MACOS_PROCESSOR arm64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
