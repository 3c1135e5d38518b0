// A program with arguments of its own, as a game would have: it prints the arguments gRun left it
// ("arg WORD" lines, then "argc N"), refuses --bad, and prints the numbers it draws, one a frame
// ("draw N"), from a generator seeded through the input, so that a replay must draw them again.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include <kestrova/app/random.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

int main(int argc, char* argv[]) {
    gRun.SetHelp("[--shout] [WORD ...]", "  --shout            say the words louder\n");
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bad") == 0) return gRun.Refuse();
        std::printf("arg %s\n", argv[i]);
    }
    std::printf("argc %d%s\n", argc, argv[argc] ? " and argv[argc] is not null" : "");
    gScreen.Create("arguments", 64, 48);
    gScreen.CreateFramebuffer();
    CRandom random;
    random.SeedFromInput();
    while (gRun.Running()) {
        const Uint32 drawn = random.Next();
        std::printf("draw %u\n", static_cast<unsigned>(drawn));
        gScreen.Clear(CColor(static_cast<Uint8>(drawn), static_cast<Uint8>(drawn >> 8),
                             static_cast<Uint8>(drawn >> 16), 255));
        gScreen.Present();
        gSystem.PollEvents();
    }
    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
