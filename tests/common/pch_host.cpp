// The program that the test programs' shared precompiled headers are built
// for: it has only the flags and definitions that every test program of
// its kind has, so that each of them can use the header.
int main() { return 0; }
