/*
 * Runs the cuboid dialogue once on the console, then pauses before ending.
 */
#include "hitung_balok/main4.hpp"
#include "konsol/konsol.hpp"

int main() {
    konsol::platform::siapkan_proses();
    konsol::keluaran keluar;
    konsol::masukan masuk{keluar};
    dialog_balok(masuk, keluar);
    konsol::jeda(keluar);
    return 0;
}
