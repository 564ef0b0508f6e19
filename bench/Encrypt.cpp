// The cost of the encrypted format: enciphering the body in place at the
// save buffer's 64 KB flushes (bytes per second over 64 KB to 16 MB, two
// PC1 passes per byte) and the password key derivation that every
// encrypted save and open pays once (2049 keyed hashes). Setup (filling
// the buffer, building the header) is outside the timing.

#include <benchmark/benchmark.h>

#include <vector>

#include "formats/export/encryption/Encrypt.h"

namespace {

void BM_EncryptBody(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<Byte> body(size);
    for (std::size_t i = 0; i < size; ++i) body[i] = Byte("{\\rtf1 text\\par}"[i % 16]);
    TEncryptionManager manager;
    Byte header[EncryptedHeaderSize];
    manager.MakeHeader(header, "Password1", nullptr);
    for (auto _ : state) {
        for (std::size_t at = 0; at < size; at += 65536) {
            manager.Encrypt(body.data() + at, Integer(std::min<std::size_t>(65536, size - at)));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_EncryptBody)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_PasswordKey(benchmark::State& state) {
    TEncryptionManager manager;
    std::vector<Byte> header(EncryptedHeaderSize);
    manager.MakeHeader(header.data(), "Password1", nullptr);
    for (auto _ : state) {
        std::vector<Byte> copy = header;
        manager.OpenHeader(copy.data(), "Password1");
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PasswordKey)->Unit(benchmark::kMillisecond);

}  // namespace
