/* A static C program that does nothing: the floor under any program's start. */
int main(void) { return 0; }
