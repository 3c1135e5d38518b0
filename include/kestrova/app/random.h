#pragma once

#include <SDL_stdinc.h>

// Random numbers that a replay reproduces: PCG32 (M. E. O'Neill's PCG-XSH-RR with a 64-bit
// state and a 32-bit output), a seed and a stream. Seeded with SeedFromInput, the seed is taken
// once through gSystem's input source: live, from the system's entropy and the clock; while
// recording, it is written into the recording's frame; while replaying, it is read back from it.
// So a replayed run draws the same numbers in the same order as the recorded one did, where a
// generator seeded from std::random_device or the clock would draw others and the replay would
// part from the recording. Seeded with a number, it draws the same numbers on every machine.
//
// The step, as PCG32 states it (every product and sum modulo 2^64):
//   Seed(seed, stream): inc = 2 × stream + 1; state = 0; Next(); state += seed; Next()
//   Next(): old = state; state = old × 6364136223846793005 + inc;
//           x = ((old >> 18) xor old) >> 27 (low 32 bits); r = old >> 59;
//           answer x rotated right by r
class CRandom {
public:
    // Seed 0 on stream 0, until it is seeded.
    CRandom() { Seed(0, 0); }
    explicit CRandom(Uint64 seed, Uint64 stream = 0) { Seed(seed, stream); }

    // Starts the sequence of seed on stream (only the low 63 bits of stream count): the same
    // pair always gives the same numbers; two streams of one seed give unrelated ones.
    void Seed(Uint64 seed, Uint64 stream = 0);
    // Seeds with gSystem.RandomSeed(), one seed taken through the input source, so that a replay
    // draws what the recorded run drew. Take it when the program's own choices first need it
    // (after gRun.Start, which starts the replay).
    void SeedFromInput(Uint64 stream = 0);

    // The next 32 bits.
    Uint32 Next();
    // A number from 0 to bound − 1, each equally likely (no modulo bias: draws below 2^32 mod
    // bound are drawn again); 0 when bound is 0.
    Uint32 Below(Uint32 bound);
    // A number from low to high, both included, each equally likely; low when high < low.
    int Between(int low, int high);
    // A float from 0 up to, not including, 1, in steps of 2^-24.
    float Unit();

private:
    Uint64 state = 0, increment = 1;
};
