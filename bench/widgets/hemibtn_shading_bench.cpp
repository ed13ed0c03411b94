// The pixel work of one rebuild of a standard command button: the ring and
// both faces of a 60 x 47 button with a two-cell 42 x 21 glyph.
#include "widgets/hemibtn_shading.h"

#include <benchmark/benchmark.h>

namespace kv::hemi {
namespace {

void BM_StandardButtonShading(benchmark::State& state) {
    Look look;
    look.GlyphShaded = false;
    look.GlyphAssigned(42, 21);
    Image glyph(42, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 42; ++x)
            glyph.Put(x, y, (x + y) % 3 == 0 ? 0x00C0C0u : 0xFF00FFu);
    const Image faceDisc(60, 47); // read only with FaceTransparent

    for (auto _ : state) {
        const Geometry g = ComputeGeometry(60, 47, look);
        Image ring = DrawRing(g.rings[0], 60, 47);
        Face face = ShadeFace(g, look, &glyph, faceDisc);
        benchmark::DoNotOptimize(ring.pixels.data());
        benchmark::DoNotOptimize(face.up.pixels.data());
    }
}
BENCHMARK(BM_StandardButtonShading);

} // namespace
} // namespace kv::hemi
