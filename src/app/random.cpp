/*
 * Draws numbers from a 64-bit state stepped by Next, which the other draws build on; equal seeds
 * and streams repeat the same sequence.
 */
#include <kestrova/app/random.h>

#include <kestrova/app/system.h>

void CRandom::Seed(Uint64 seed, Uint64 stream) {
    state = 0;
    // Made odd, as the generator's full period needs.
    increment = stream << 1 | 1;
    Next();
    state += seed;
    Next();
}

void CRandom::SeedFromInput(Uint64 stream) { Seed(gSystem.RandomSeed(), stream); }

Uint32 CRandom::Next() {
    const Uint64 old = state;
    state = old * 6364136223846793005ull + increment;
    const auto shifted = static_cast<Uint32>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<unsigned>(old >> 59);
    return shifted >> rotation | shifted << ((32 - rotation) & 31);
}

Uint32 CRandom::Below(Uint32 bound) {
    if (bound == 0) return 0;
    // 2^32 mod bound: the draws below it are the ones a plain remainder would favour.
    const Uint32 threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 4, so draws 0 to 3 are redrawn.
    for (;;)
        if (const Uint32 draw = Next(); draw >= threshold) return draw % bound;
}

int CRandom::Between(int low, int high) {
    if (high <= low) return low;
    const Uint32 span = static_cast<Uint32>(high) - static_cast<Uint32>(low);  // less than 2^32
    // The full int range would wrap span + 1 to 0, so it takes a raw draw.
    const Uint32 offset = span == 0xFFFFFFFFu ? Next() : Below(span + 1);
    return static_cast<int>(static_cast<Uint32>(low) + offset);
}

// 24 bits fit a float exactly, so the result stays below 1.
float CRandom::Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
