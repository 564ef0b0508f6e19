// The installer's entry point.

#include <cstdio>

#include "platform/text/Locale.h"

int main() {
    qrv::InitTextLayer();
    std::printf("Quorvane Word Processor 4.0.2.2 Setup\n");
    return 0;
}
