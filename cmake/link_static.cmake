# LINK_STATIC: link the programs fully statically, so a run starts without
# the dynamic linker resolving the C and C++ runtimes, which is most of what
# a short run costs. It is on by default only where a static C++ program
# links: Apple has no static executables, and some systems ship the static
# C and C++ libraries in packages of their own. Elsewhere the programs are
# linked dynamically, and configuring says why.
set(link_static_alasan "")
if(APPLE)
    set(link_static_alasan "Apple has no static executables")
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    set(CMAKE_REQUIRED_QUIET ON)
    # Something of the C++ runtime's own, not only of its headers.
    check_cxx_source_compiles([[
        #include <charconv>
        #include <cstdio>
        int main() {
            char teks[32];
            const auto hasil = std::to_chars(teks, teks + sizeof teks, 0.5);
            return std::fwrite(teks, 1, static_cast<std::size_t>(hasil.ptr - teks), stdout) > 0 ? 0 : 1;
        }]] STATIC_CXX_LINK_WORKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    unset(CMAKE_REQUIRED_QUIET)
    if(NOT STATIC_CXX_LINK_WORKS)
        set(link_static_alasan "a static C++ program does not link here (Fedora: dnf install glibc-static libstdc++-static)")
    endif()
endif()

if(link_static_alasan)
    option(LINK_STATIC "Link the programs statically (not with sanitizers)" OFF)
    if(NOT LINK_STATIC)
        message(STATUS "Linking the programs dynamically: ${link_static_alasan}")
    endif()
else()
    option(LINK_STATIC "Link the programs statically (not with sanitizers)" ON)
endif()
if(LINK_STATIC AND ENABLE_SANITIZERS)
    message(STATUS "Linking the programs dynamically: the sanitizers' runtimes are shared libraries")
endif()
