// The pause alone, linked dynamically so that a test can preload a library
// into it (tests/sela.cpp); the programs themselves are static.
#include "konsol/konsol.hpp"

int main() {
    konsol::platform::siapkan_proses();
    konsol::keluaran keluar;
    konsol::jeda(keluar);
    return 0;
}
