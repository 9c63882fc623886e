/*
 * Prints a fixed notice to stderr and exits with 2.
 */
#include <cstdio>
int main() { std::fputs("mksim: not built yet\n", stderr); return 2; }
