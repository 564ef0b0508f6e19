/*
 * Passes bytes on to one sink function shared by the whole process.
 */
#include "platform/sys/EntropyFeed.h"

namespace {

TEntropySink entropySink = nullptr;

}  // namespace

void SetEntropySink(TEntropySink sink) { entropySink = sink; }

void FeedEntropy(Byte value) {
    if (entropySink != nullptr) entropySink(value);
}
