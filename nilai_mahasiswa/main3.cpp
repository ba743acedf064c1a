/*
 * Runs the student dialogue once over an input constructed from the output.
 */
#include "nilai_mahasiswa/main3.hpp"
#include "konsol/konsol.hpp"

int main() {
    konsol::platform::siapkan_proses();
    konsol::keluaran keluar;
    konsol::masukan masuk{keluar};
    dialog_mahasiswa(masuk, keluar);
    konsol::jeda(keluar);
    return 0;
}
