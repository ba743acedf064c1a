/* The student dialogue as a plain C program would do it: the yardstick for
   what one run of nilai_mahasiswa may cost. */
#include <stdio.h>
#include <string.h>

int main(void) {
    int nim = 0;
    char nama[30] = "";
    float nilai = 0.0f;
    printf("Masukkan NIM : ");
    fflush(stdout);
    if (scanf("%d", &nim) == 1) {
        int c;
        printf("Masukkan Nama : ");
        fflush(stdout);
        while ((c = getchar()) != '\n' && c != EOF) {
        }
        if (fgets(nama, sizeof nama, stdin) != NULL) {
            nama[strcspn(nama, "\n")] = '\0';
            printf("Masukkan Nilai : ");
            fflush(stdout);
            (void)scanf("%f", &nilai);
        }
    }
    char indeks = nilai >= 80 && nilai <= 100 ? 'A'
                  : nilai >= 65 && nilai < 80 ? 'B'
                  : nilai >= 45 && nilai < 65 ? 'C'
                  : nilai >= 30 && nilai < 45 ? 'D'
                                              : 'E';
    printf("NIM  = %d\n\n", nim);
    printf("Nama = %s\n\n", nama);
    printf("Nilai = %.6g\n\n", (double)nilai);
    printf("Indeks = %c\n\n", indeks);
    return 0;
}
