/* The cuboid dialogue as a plain C program would do it: the yardstick for
   what one run of hitung_balok may cost. */
#include <stdio.h>

int main(void) {
    int panjang = 0, lebar = 0, tinggi = 0;
    printf("Masukkan panjang = ");
    fflush(stdout);
    if (scanf("%d", &panjang) == 1) {
        printf("Masukkan lebar   = ");
        fflush(stdout);
        if (scanf("%d", &lebar) == 1) {
            printf("Masukkan tinggi  = ");
            fflush(stdout);
            (void)scanf("%d", &tinggi);
        }
    }
    printf("\n");
    unsigned p = (unsigned)panjang, l = (unsigned)lebar, t = (unsigned)tinggi;
    printf("Panjang = %d\n\n", panjang);
    printf("Lebar   = %d\n\n", lebar);
    printf("Tinggi  = %d\n\n", tinggi);
    printf("Luas    = %d\n\n", (int)(2u * (p * l + p * t + l * t)));
    printf("Volume  = %d\n\n", (int)(p * l * t));
    return 0;
}
