# 32-bit Windows, tested under 32-bit Wine in a 32-bit prefix.
set(MINGW_TRIPLET i686-w64-mingw32)
set(MINGW_PROCESSOR x86)
set(WINE_ARCH win32)
set(WINE_LOADER /usr/lib/wine/wine)
set(WINE_SERVER /usr/lib/wine/wineserver32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
