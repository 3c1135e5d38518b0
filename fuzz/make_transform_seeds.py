#!/usr/bin/env python3
"""Writes the transform fuzzer's seed corpus: twelve inputs of pseudo-random bytes (the same
bytes on every run), of growing length, from which the fuzzer's reads take every kind of map,
filter, mode, rectangle and clip."""
import os
import random

random.seed(5)
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "transform")
os.makedirs(folder, exist_ok=True)
for k in range(12):
    with open(os.path.join(folder, "seed-%02d" % k), "wb") as seed:
        seed.write(bytes(random.randrange(256) for _ in range(40 + 8 * k)))
