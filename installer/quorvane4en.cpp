// The installer's entry point.

#include <cstdio>

int main() {
    std::printf("Quorvane Word Processor 4.0.2.2 Setup\n");
    return 0;
}
