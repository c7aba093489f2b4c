// An image-cache hit: a 512 x 512 PNG, as the cache writes it, read from the cache folder, decoded
// and handed over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/PictureCodec.h"
#include "game/core/ImageDownloader.h"

using namespace engine;

namespace {

// state.range(0): 1 for a photo-like picture (gradients and noise), 0 for a logo-like one (flat areas).
void BM_ImageCacheHit512(benchmark::State& state) {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable array.
    char pattern[] = "/tmp/trivia-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    Application::SetPersistentDataPath(dir);
    Engine::Get().Reset();
    game::ImageDownloader* images = nullptr;
    // The builder sets `images` through its reference capture, so the pointer is usable only once
    // the scene has been built.
    SceneManager::Register("Bench", [&](Scene&) {
        images = GameObject::Create("Images")->AddComponent<game::ImageDownloader>();
    });
    SceneManager::LoadScene("Bench");
    Engine::Get().RunFrame(1.0 / 60);

    const bool photo = state.range(0) == 1;
    Texture picture(512, 512);
    uint32_t seed = 12345;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // The unsigned product wraps modulo 2^32, and the fixed seed gives the same noise in
            // every run.
            seed = seed * 1664525u + 1013904223u;
            // Squares of 64 pixels alternate: (64, 0) sums to 1 and is magenta, (64, 64) sums to 2
            // and is not.
            const bool magenta = ((x / 64) + (y / 64)) % 2 == 1;
            // x / 2 and y / 2 stay within 0 to 255, so each fills one byte without spilling into
            // its neighbour.
            picture.SetPixel(
                x, y,
                photo ? (uint32_t(x / 2) << 24) | (uint32_t(y / 2) << 16) | ((seed >> 24) << 8) | 0xFF
                      : (magenta ? 0xE6007EFFu : 0x3B1370FFu));
        }
    const std::string url = "https://cdn.example/marcas/sponsor.png";
    // The file takes the last segment of the URL's path as its name, and is written before timing
    // starts.
    AtomicFile::Write(std::filesystem::path(images->cacheDirectory) / "sponsor.png",
                      *PictureCodec::EncodePng(picture, nullptr, PngPacking::FastToDecode));

    for (auto _ : state) {
        TexturePtr got;
        // The callback writes to a local of this iteration by reference, so it has to run before
        // the iteration ends.
        images->LoadImage(url, [&](TexturePtr t) { got = std::move(t); });
        benchmark::DoNotOptimize(got);
    }
    Engine::Get().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImageCacheHit512)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
