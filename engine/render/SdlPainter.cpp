/*
 * Plays a DrawList in order onto an SDL_Renderer: Paint sets the clip, then sends each command to
 * a fill, picture or glyph routine. Those fetch a cached texture, creating it on first use, and
 * draw it as a rectangle copy when the box is axis-aligned or as a triangle grid otherwise. Glyphs
 * and discs are stored white and coloured at draw time, so one texture serves many colours. Cached
 * textures are shared between commands, so their colour state must be set again before a draw.
 * Cache trimming happens before the commands run, which keeps textures in use alive through the
 * list.
 */
#include "engine/render/SdlPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/Font.h"

namespace engine {
// The header writes the format as a plain number and only forward-declares SDL's types; this ties
// the number to SDL's constant.
static_assert(SdlPainter::kFormat == SDL_PIXELFORMAT_ARGB8888);

namespace {
// Checked once per Paint, so a single list may push the cache past this before the next call
// clears it. Entries without a texture count too.
constexpr size_t kMaxGlyphs = 16384;

// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// An opaque colour replaces what lies below: software renderers fill it as plain memory instead of
// blending every pixel (a full-screen background cost milliseconds a frame).
void SetFillColor(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

// The mods stay on the texture after the draw, so the next user of a cached texture has to set or
// reset them.
void Tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
}

// A quad grid over the command's box: xs and ys are box coordinates (0..1 for fills and
// pictures), us and vs the texture coordinates at those lines.
void Grid(SDL_Renderer* r, SDL_Texture* t, const Affine2& xf, Color color, const float* xs, const float* us,
          int nx, const float* ys, const float* vs, int ny) {
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    verts.reserve(static_cast<size_t>(nx * ny));
    const SDL_Color col = ToSdl(color);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Vector2 p = xf.Apply({xs[i], ys[j]});
            verts.push_back({{p.x, p.y}, col, {us[i], vs[j]}});
        }
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            // Corners a, b, c, d are top left, top right, bottom left and bottom right in box
            // coordinates. With nx = 4, cell i = 2, j = 1 has a = 6, b = 7, c = 10, d = 11. Both
            // triangles share the diagonal a-d.
            const int a = j * nx + i, b = a + 1, c = a + nx, d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    SDL_RenderGeometry(r, t, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}
}  // namespace

SdlPainter::~SdlPainter() {
    ClearCaches();
}

// References returned by GlyphFor and texture pointers from the other caches dangle after this, so
// it must not run between fetching one and drawing it. The entries are rebuilt on demand.
void SdlPainter::ClearCaches() {
    for (auto& [k, g] : glyphs_)
        if (g.texture) SDL_DestroyTexture(g.texture);
    glyphs_.clear();
    for (auto& [k, p] : pictures_) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        if (p.gray) SDL_DestroyTexture(p.gray);
    }
    pictures_.clear();
    for (auto& [k, t] : discs_) SDL_DestroyTexture(t);
    discs_.clear();
}

void SdlPainter::SetClip(int clip, const DrawList& list) {
    // Consecutive commands with the same clip index skip the SDL call.
    if (clip == currentClip_) return;
    currentClip_ = clip;
    if (clip < 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const DeviceRect& c = list.clips[static_cast<size_t>(clip)];
    // Rounds outwards so partly covered pixels stay visible: x = 10.4 with w = 5.2 ends at 15.6
    // and gives 10 to 16, width 6. A negative extent becomes zero.
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlPainter::Paint(const DrawList& list) {
    // Clip indices belong to one list, so the value from the last Paint means nothing here. -2
    // also differs from -1, which makes an unclipped first command set its state.
    currentClip_ = -2;
    if (++paints_ % 600 == 0) {
        // Pictures that are gone leave their uploads behind; drop them now and then.
        for (auto it = pictures_.begin(); it != pictures_.end();) {
            if (it->second.source.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                if (it->second.gray) SDL_DestroyTexture(it->second.gray);
                it = pictures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Drops pictures and discs as well as glyphs. It has to come before the loop, which draws from
    // these caches.
    if (glyphs_.size() > kMaxGlyphs) ClearCaches();
    for (const DrawCommand& c : list.commands) {
        SetClip(c.clip, list);
        switch (c.kind) {
            case DrawCommand::Kind::Fill:
                if (c.radius >= 0.5f)
                    RoundedFill(c);
                else
                    Fill(c);
                break;
            case DrawCommand::Kind::Texture:
                if (SDL_Texture* t = PictureFor(c)) Copy(c, t, 1, 1, c.uv);
                break;
            case DrawCommand::Kind::Glyph: {
                const Glyph& g = GlyphFor(c);
                // Invisible characters and failed renders are cached without a texture.
                if (!g.texture) break;
                const Vector2 offset{static_cast<float>(g.dx), static_cast<float>(g.dy)};
                if (g.colour) {
                    DrawCommand plain = c;
                    // A white tint multiplies the emoji's own colours by one, leaving just the
                    // text's alpha to act.
                    plain.color = Color{1, 1, 1, c.color.a};
                    Copy(plain, g.texture, g.w, g.h, {0, 0, 1, 1}, offset);
                } else {
                    Copy(c, g.texture, g.w, g.h, {0, 0, 1, 1}, offset);
                }
                break;
            }
        }
    }
    // Leaves the renderer unclipped for whatever draws on it next.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::Fill(const DrawCommand& c) {
    if (c.axisAligned()) {
        SetFillColor(renderer_, ToSdl(c.color));
        // Rounds both edges and takes the difference instead of rounding the width, so neighbours
        // meet without gap or overlap. A box from 10.4 to 15.7 covers 10 to 16, and one starting
        // at 15.7 starts at 16.
        const float x0 = std::round(c.xf.tx), y0 = std::round(c.xf.ty);
        const SDL_FRect r{x0, y0, std::round(c.xf.tx + c.xf.a) - x0, std::round(c.xf.ty + c.xf.d) - y0};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    const float xs[] = {0, 1}, ys[] = {0, 1}, zero[] = {0, 0};
    // Without a texture SDL_RenderGeometry uses the renderer's draw blend mode, so this call
    // matters although the vertices carry the colour.
    SetFillColor(renderer_, ToSdl(c.color));
    Grid(renderer_, nullptr, c.xf, c.color, xs, zero, 2, ys, zero, 2);
}

void SdlPainter::RoundedFill(const DrawCommand& c) {
    const int radius = std::max(1, static_cast<int>(std::lround(c.radius)));
    SDL_Texture* disc = DiscFor(radius);
    // Without a disc the box is drawn with square corners.
    if (!disc) return Fill(c);
    Tint(disc, c.color);
    if (c.axisAligned()) {
        const int x0 = static_cast<int>(std::lround(c.xf.tx)), y0 = static_cast<int>(std::lround(c.xf.ty));
        const int x1 = static_cast<int>(std::lround(c.xf.tx + c.xf.a)),
                  y1 = static_cast<int>(std::lround(c.xf.ty + c.xf.d));
        // Corners may take at most half the shorter side: radius 8 in a box 10 high gives r = 5.
        // The source rectangles then take the outermost 5 x 5 pixels at the corners of the
        // 16-pixel disc. A side under 2 pixels leaves r = 0 and falls back to Fill.
        const int r = std::min(radius, std::min(x1 - x0, y1 - y0) / 2);
        if (r <= 0) return Fill(c);
        const SDL_Rect src[4] = {{0, 0, r, r},
                                 {radius * 2 - r, 0, r, r},
                                 {0, radius * 2 - r, r, r},
                                 {radius * 2 - r, radius * 2 - r, r, r}};
        const SDL_Rect dst[4] = {
            {x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
        for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer_, disc, &src[i], &dst[i]);
        SetFillColor(renderer_, ToSdl(c.color));
        // A full-height middle column and two side strips between the corners. They overlap
        // neither each other nor the corners, so a translucent colour is not blended twice. A 100
        // x 40 box with r = 8 gives 84 x 40 and two strips of 8 x 24.
        const SDL_Rect parts[3] = {{x0 + r, y0, x1 - x0 - 2 * r, y1 - y0},
                                   {x0, y0 + r, r, y1 - y0 - 2 * r},
                                   {x1 - r, y0 + r, r, y1 - y0 - 2 * r}};
        for (const SDL_Rect& p : parts)
            if (p.w > 0 && p.h > 0) SDL_RenderFillRect(renderer_, &p);
        return;
    }
    // Nine patches of the disc over the transformed box: corners from its quarters, edges and
    // centre from its middle lines.
    const float rx = std::min(c.radius / std::max(c.size.x, 1.0f), 0.5f);
    const float ry = std::min(c.radius / std::max(c.size.y, 1.0f), 0.5f);
    const float xs[] = {0, rx, 1 - rx, 1}, ys[] = {0, ry, 1 - ry, 1}, uv[] = {0, 0.5f, 0.5f, 1};
    // The vertex colour carries the tint here: geometry drawing does not apply a texture's colour mod
    // on every back end (a rotated, shaking button lost its colour off-screen).
    Tint(disc, Color::white());
    Grid(renderer_, disc, c.xf, c.color, xs, uv, 4, ys, uv, 4);
}

void SdlPainter::Copy(const DrawCommand& c, SDL_Texture* t, int w, int h, Rect uv, Vector2 offset) {
    // The offset is applied in box coordinates before the command's transform, so it turns and
    // scales with the glyph.
    const Affine2 xf = c.xf * Affine2::Translate(offset);
    const bool glyph = c.kind == DrawCommand::Kind::Glyph;
    // A glyph's box is measured in its texture's pixels, while a picture's box is the unit square
    // that the transform scales to full size.
    const float bw = glyph ? static_cast<float>(w) : 1.0f, bh = glyph ? static_cast<float>(h) : 1.0f;
    if (c.axisAligned()) {
        Tint(t, c.color);
        int tw = w, th = h;
        // Pictures arrive with w and h of 1, so the true size is asked for here.
        if (!glyph) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // Turns texture coordinates into pixels: x = 0.25 and width = 0.5 on a 64-pixel texture
        // select 32 pixels from 16. At least one pixel is taken, so a very thin slice still has a
        // source.
        const SDL_Rect src{static_cast<int>(std::lround(uv.x * static_cast<float>(tw))),
                           static_cast<int>(std::lround(uv.y * static_cast<float>(th))),
                           std::max(1, static_cast<int>(std::lround(uv.width * static_cast<float>(tw)))),
                           std::max(1, static_cast<int>(std::lround(uv.height * static_cast<float>(th))))};
        const float x0 = std::round(xf.tx), y0 = std::round(xf.ty);
        const SDL_FRect dst{x0, y0, std::round(xf.tx + xf.a * bw) - x0, std::round(xf.ty + xf.d * bh) - y0};
        SDL_RenderCopyF(renderer_, t, &src, &dst);
        return;
    }
    const float xs[] = {0, bw}, ys[] = {0, bh};
    const float us[] = {uv.x, uv.x + uv.width}, vs[] = {uv.y, uv.y + uv.height};
    // Clears a tint left by an earlier axis-aligned draw, because the vertices carry the colour
    // here and it could be applied twice.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    Grid(renderer_, t, xf, c.color, xs, us, 2, ys, vs, 2);
}

// Finds or renders the glyph for this font, code point, size and weight. Results without a texture
// are cached as well, so a failed glyph is not tried again until the caches are cleared. The
// reference stays valid while further glyphs are added, since unordered_map does not move its
// elements.
const SdlPainter::Glyph& SdlPainter::GlyphFor(const DrawCommand& c) {
    const GlyphKey key{c.font, c.codepoint, c.pixelSize, c.bold};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    const Font::Face face = c.font ? c.font->FaceFor(c.codepoint, c.bold) : Font::Face::Own;
    if (face == Font::Face::Invisible) return glyphs_.emplace(key, g).first->second;
    // A command without a font gets Face::Own above, so EmojiGlyph can rely on c.font being set.
    if (face == Font::Face::Emoji) {
        EmojiGlyph(c, g);
        return glyphs_.emplace(key, g).first->second;
    }
    if (TTF_Font* f = c.font ? c.font->Handle(c.pixelSize, c.bold) : nullptr) {
        // Rendered in white so that Tint can multiply it to the text colour.
        if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c.codepoint, SDL_Color{255, 255, 255, 255})) {
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, kFormat, 0)) {
                g.texture = SDL_CreateTextureFromSurface(renderer_, converted);
                SDL_FreeSurface(converted);
            }
            g.w = s->w;
            g.h = s->h;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(f, c.codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
                // Mirrors how far the picture grew: minx = -2 gives dx = -2, and maxy = 22 over an
                // ascent of 18 gives dy = -4. Ink inside the usual bounds leaves both at 0.
                g.dx = std::min(0, minx);
                g.dy = -std::max(0, maxy - TTF_FontAscent(f));
            }
            if (g.texture) SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

// Fills g with a scaled colour bitmap. On failure g keeps a null texture, which Paint skips.
void SdlPainter::EmojiGlyph(const DrawCommand& c, Glyph& g) {
    TTF_Font* emoji = Font::EmojiHandle();
    TTF_Font* own = c.font->Handle(c.pixelSize, c.bold);
    if (!emoji) return;
    SDL_Surface* big = TTF_RenderGlyph32_Blended(emoji, c.codepoint, SDL_Color{255, 255, 255, 255});
    if (!big) return;
    // The font has one bitmap size: scale it to the text's em, baseline on the text's baseline.
    const float scale = static_cast<float>(c.pixelSize) / Font::kEmojiStrike;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(big->w) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(big->h) * scale)));
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (small) {
        // Copies colour and alpha unchanged; blending onto the new transparent surface would
        // darken the soft edges.
        SDL_SetSurfaceBlendMode(big, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, w, h};
        SDL_BlitScaled(big, nullptr, small, &to);
        g.texture = SDL_CreateTextureFromSurface(renderer_, small);
        g.w = w;
        g.h = h;
        g.colour = true;
        const int ownAscent =
            own ? TTF_FontAscent(own)
                : static_cast<int>(std::lround(c.font->Ascent(static_cast<float>(c.pixelSize))));
        // Aligns baselines through the difference in ascents: 20 for the text against an emoji
        // ascent of 100 at scale 0.25, which is 25, gives dy = -5, so the emoji starts 5 pixels
        // higher.
        g.dy = ownAscent - static_cast<int>(std::lround(static_cast<float>(TTF_FontAscent(emoji)) * scale));
        if (g.texture) {
            SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
        }
        SDL_FreeSurface(small);
    }
    SDL_FreeSurface(big);
}

// Returns the uploaded texture for the command's picture, or its grey copy, uploading or
// refreshing first when the pixels changed. Null means the upload failed.
SDL_Texture* SdlPainter::PictureFor(const DrawCommand& c) {
    const Texture* src = c.texture.get();
    Picture& p = pictures_[src];
    // The map is keyed by address, and a new picture may reuse the address of a destroyed one. The
    // weak pointer tells them apart: it has expired for the old picture, so the entry counts as
    // stale.
    const bool sameSource = !p.source.expired() && p.source.lock().get() == src;
    if (sameSource && p.texture && p.revision != src->revision && p.width == src->width &&
        p.height == src->height) {
        // A picture redrawn in place (a playing video): refresh the pixels, keep the texture.
        Refresh(p.texture, src->pixels.data(), src->width, src->height);
        // The grey copy shows the old pixels; it is rebuilt below once a grey-scale command asks
        // for it.
        if (p.gray) SDL_DestroyTexture(p.gray);
        p.gray = nullptr;
        p.revision = src->revision;
    }
    // Still true after a change of size, since the in-place refresh above needs equal dimensions.
    const bool stale = !sameSource || p.revision != src->revision;
    if (stale || !p.texture) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        if (p.gray) SDL_DestroyTexture(p.gray);
        // Clears the destroyed pointers before uploading. If the upload fails the texture stays
        // null, and the next command tries again.
        p = {};
        p.source = c.texture;
        p.revision = src->revision;
        p.width = src->width;
        p.height = src->height;
        p.texture = Upload(src->pixels.data(), src->width, src->height);
        if (!p.texture) return nullptr;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
    if (!c.grayscale) return p.texture;
    if (!p.gray) {
        std::vector<uint8_t> gray(src->pixels);
        for (size_t i = 0; i + 3 < gray.size(); i += 4) {
            // Integer luma weights that add up to 1000, so white stays 255; pure red gives 76245 /
            // 1000 = 76. Alpha is left alone.
            const auto y =
                static_cast<uint8_t>((299 * gray[i] + 587 * gray[i + 1] + 114 * gray[i + 2]) / 1000);
            gray[i] = gray[i + 1] = gray[i + 2] = y;
        }
        p.gray = Upload(gray.data(), src->width, src->height);
        // Falls back to the coloured picture, and a later call tries the grey one again.
        if (!p.gray) return p.texture;
        SDL_SetTextureBlendMode(p.gray, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.gray, SDL_ScaleModeLinear);
    }
    return p.gray;
}

SDL_Texture* SdlPainter::Upload(const uint8_t* rgba, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    Refresh(t, rgba, width, height);
    return t;
}

void SdlPainter::Refresh(SDL_Texture* texture, const uint8_t* rgba, int width, int height) {
    // Source and result are tightly packed at width * 4 bytes a row, so rgba must hold width *
    // height * 4 bytes.
    std::vector<uint8_t> converted(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, kFormat, converted.data(),
                      width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4);
}

// Makes a white disc of twice the radius in width and height, with the shape held in alpha. A
// failed texture is cached as null, so RoundedFill draws this radius square until the caches are
// cleared.
SDL_Texture* SdlPainter::DiscFor(int radius) {
    auto it = discs_.find(radius);
    if (it != discs_.end()) return it->second;
    const int size = radius * 2;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float centre = static_cast<float>(radius);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre,
                        dy = static_cast<float>(y) + 0.5f - centre;
            // Measures from the pixel's centre and fades over one pixel at the rim: at radius 8, a
            // distance of 7.5 is opaque, 8 gives 0.5 and 8.5 is transparent.
            const float coverage = std::clamp(centre - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            const auto a = static_cast<uint32_t>(std::lround(coverage * 255));
            pixels[static_cast<size_t>(y * size + x)] = (a << 24) | 0xFFFFFFu;  // ARGB8888, white
        }
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, size, size);
    if (t) {
        SDL_UpdateTexture(t, nullptr, pixels.data(), size * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    discs_.emplace(radius, t);
    return t;
}

}  // namespace engine
