# 64-bit Windows, tested under 64-bit Wine.
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(MINGW_PROCESSOR x86_64)
set(WINE_ARCH win64)
set(WINE_LOADER /usr/lib/wine/wine64)
set(WINE_SERVER /usr/lib/wine/wineserver64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
