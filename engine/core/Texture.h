#pragma once
// The engine's picture: RGBA pixels, 8 bits a channel, rows from the top. Shared by decoding, the
// image cache and the renderers, none of which it knows about.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    // Bumped by MarkChanged so that renderers know to upload the pixels again.
    uint64_t revision = 0;

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] uint32_t GetPixel(int x, int y) const {  // 0xRRGGBBAA
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    void SetPixel(int x, int y, uint32_t rgba) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = rgba >> 24;
        p[1] = (rgba >> 16) & 0xFF;
        p[2] = (rgba >> 8) & 0xFF;
        p[3] = rgba & 0xFF;
    }
    void MarkChanged() { ++revision; }
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
