"""What the programs write, for the Python tests: the prompts, the report's
labels and the pause's text off Windows, as tests/laporan.hpp has them for the
C++ tests."""

PROMPTS = {
    "hitung_balok": ["Masukkan panjang = ", "Masukkan lebar   = ", "Masukkan tinggi  = "],
    "nilai_mahasiswa": ["Masukkan NIM : ", "Masukkan Nama : ", "Masukkan Nilai : "],
}
LABELS = {
    "hitung_balok": ["Panjang = ", "Lebar   = ", "Tinggi  = ", "Luas    = ", "Volume  = "],
    "nilai_mahasiswa": ["NIM  = ", "Nama = ", "Nilai = ", "Indeks = "],
}
PAUSE = "Tekan sembarang tombol untuk melanjutkan . . . "


def report(program, values):
    """The report lines of `program` with `values`, each with its blank line."""
    return "".join(f"{label}{value}\n\n" for label, value in zip(LABELS[program], values))
