// The word processor's entry point.

#include <cstdio>
#include <cstring>

#include "platform/text/Locale.h"

int main(int argc, char** argv) {
    qrv::InitTextLayer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quorvane Word Processor 4.0.2.2\n");
            return 0;
        }
    }
    std::printf("Quorvane Word Processor 4.0.2.2\n");
    return 0;
}
