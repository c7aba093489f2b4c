/*
 * Puts the UI on a window or an off-screen surface through SDL and feeds the window's events back
 * to the engine. Create sets up the back end, the game area and the painter; Install then connects
 * RenderFrame and PumpEvents to the engine's steps. A frame updates the canvases, builds a draw
 * list and paints only if the picture changed or invalid_ is set. FitViewport keeps impl.viewport
 * in step with the window; painting, pointer mapping and ReadPixels all rely on it. Impl owns the
 * SDL objects and frees them, also after a failed start.
 */
#include "engine/platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SdlPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Clipboard.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {
constexpr float kAspect = 9.0f / 16.0f;

struct KeyMap {
    SDL_Keycode sdl;
    KeyCode key;
};
// Keys that edit or steer rather than type; typed characters arrive as SDL_TEXTINPUT instead. Both
// Enter keys map to Return.
constexpr KeyMap kKeys[] = {{SDLK_BACKSPACE, KeyCode::Backspace},
                            {SDLK_DELETE, KeyCode::Delete},
                            {SDLK_RETURN, KeyCode::Return},
                            {SDLK_KP_ENTER, KeyCode::Return},
                            {SDLK_ESCAPE, KeyCode::Escape},
                            {SDLK_LEFT, KeyCode::Left},
                            {SDLK_RIGHT, KeyCode::Right},
                            {SDLK_HOME, KeyCode::Home},
                            {SDLK_END, KeyCode::End},
                            {SDLK_TAB, KeyCode::Tab}};
// A render node we may open: a GPU that OpenGL can use.
bool HasGpu() {
    // The error_code overload turns a missing or unreadable /dev/dri into an empty loop, so the
    // answer is false instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0 &&
            ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
}

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, or the old swrast).
bool SoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Comparing six characters lets SDL's OpenGL ES drivers through as well as "opengl"; with any
    // other driver there is no OpenGL to ask.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looking the function up at run time spares the program a link to an OpenGL library. The call
    // needs a current context, which creating SDL's OpenGL renderer has set up.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string text = name;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

// Where no GPU draws, SDL's accelerated renderer is OpenGL drawn by the CPU: dearer per frame than
// SDL's own software renderer, and it maps LLVM (some 55 MB) into the process. The software
// renderer then draws into the window's own X image: a texture framebuffer would bring OpenGL back.
// A renderer named in SDL_RENDER_DRIVER is taken as asked.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
    // The hint has to be in place before the renderer is created. SDL_HINT_DEFAULT is the weakest
    // priority, so a value set in the environment still wins.
    auto software = [window] {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    };
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A named driver skips the GPU checks and falls back to software if it can't start. "software"
    // itself goes through the lambda so that the framebuffer hint is set too.
    if (asked && *asked) {
        if (std::strcmp(asked, "software") == 0) return software();
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
        return software();
    }
    if (!HasGpu()) return software();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // SDL allows one renderer per window, so the rejected one must be destroyed before software()
    // creates another. The null r then takes the same path as a failed creation.
    if (r && SoftwareOpenGl(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    return r ? r : software();
}
}  // namespace

// The SDL objects behind a Renderer. Null pointers and a false videoInit mark what was never
// started, so a half-built one can be destroyed. Create sets surface only for Offscreen and window
// only for Window, and other methods tell the targets apart by that.
struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlPainter> painter;
    SDL_Rect viewport{0, 0, 0, 0};
    bool minimised = false;
    bool videoInit = false;

    // Users go before what they use: the painter draws with the renderer, the renderer draws into
    // the surface or window, and the video subsystem must outlast the window.
    ~Impl() {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Renderer::Renderer(Backend backend) : backend_(backend), impl_(std::make_unique<Impl>()) {}

// This body runs before impl_ is destroyed, so the clipboard writer is gone before the video
// subsystem it needs. The hooks are declared after impl_ and are therefore destroyed before it.
Renderer::~Renderer() {
    if (backend_ == Backend::Window) Clipboard::SetSystemWriter(nullptr);
}

std::unique_ptr<Renderer> Renderer::Create(const Options& o) {
    std::unique_ptr<Renderer> r(new Renderer(o.backend));
    Impl& impl = *r->impl_;
    switch (o.backend) {
        case Backend::None:
            Screen::SetSize(o.width, o.height);
            return r;
        case Backend::Offscreen:
            // The painter's own format (SdlPainter::kFormat): SDL's software blits between like
            // formats take its fast paths.
            impl.surface = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SdlPainter::kFormat);
            // A missing surface leaves sdl null, so the one check below covers both failures.
            if (impl.surface) impl.sdl = SDL_CreateSoftwareRenderer(impl.surface);
            if (!impl.sdl) {
                Log::Error(std::string("Off-screen renderer could not start: ") + SDL_GetError());
                return nullptr;
            }
            impl.viewport = {0, 0, o.width, o.height};
            Screen::SetSize(o.width, o.height);
            break;
        case Backend::Window:
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Log::Error(std::string("No display for the window: ") + SDL_GetError());
                return nullptr;
            }
            impl.videoInit = true;
            impl.window =
                SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                 o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (impl.window) {
                SDL_SetWindowMinimumSize(impl.window, 270, 480);
                impl.sdl = CreateWindowRenderer(impl.window);
            }
            if (!impl.sdl) {
                Log::Error(std::string("The window could not open: ") + SDL_GetError());
                return nullptr;
            }
            if (SDL_RendererInfo info{}; SDL_GetRendererInfo(impl.sdl, &info) == 0)
                Log::Info(std::string("Window renderer: ") + info.name);
            SDL_StartTextInput();
            Clipboard::SetSystemWriter([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
            r->FitViewport();
            break;
    }
    impl.painter = std::make_unique<SdlPainter>(impl.sdl);
    return r;
}

void Renderer::Install() {
    renderHook_ = Engine::Get().render.Connect([this] { RenderFrame(); });
    if (backend_ == Backend::Window) pumpHook_ = Engine::Get().pump.Connect([this] { PumpEvents(); });
}

void Renderer::FitViewport() {
    Impl& impl = *impl_;
    if (!impl.window) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl.sdl, &w, &h);
    // The largest 9:16 area that fits, centred.
    int vw = w, vh = static_cast<int>(static_cast<float>(w) / kAspect);
    // Full width is tried first. A 1920 by 1080 output would need a height of 3413, so the height
    // decides: vh is 1080, vw is 607 (607.5 cut off) and the area starts at x 656, y 0.
    if (vh > h) {
        vh = h;
        vw = static_cast<int>(static_cast<float>(h) * kAspect);
    }
    const SDL_Rect viewport{(w - vw) / 2, (h - vh) / 2, std::max(vw, 1), std::max(vh, 1)};
    if (!SDL_RectEquals(&viewport, &impl.viewport)) invalid_ = true;
    impl.viewport = viewport;
    Screen::SetSize(impl.viewport.w, impl.viewport.h);
}

void Renderer::RenderFrame() {
    Canvas::UpdateAll();
    if (backend_ == Backend::None) return;
    Impl& impl = *impl_;
    // Returning here leaves invalid_ as it is, so a repaint asked for while minimised still
    // happens after the window is restored.
    if (impl.minimised) return;
    if (impl.window) FitViewport();
    UiWalk::BuildDrawList(list_);
    if (!invalid_ && list_.SamePicture(painted_) && clearColor == paintedClear_ && barColor == paintedBar_)
        return;
    invalid_ = false;
    ++paintedFrames_;
    if (impl.window) {
        SDL_RenderSetViewport(impl.sdl, nullptr);
        const SDL_Color bar{static_cast<Uint8>(barColor.r * 255), static_cast<Uint8>(barColor.g * 255),
                            static_cast<Uint8>(barColor.b * 255), 255};
        SDL_SetRenderDrawColor(impl.sdl, bar.r, bar.g, bar.b, 255);
        SDL_RenderClear(impl.sdl);
        SDL_RenderSetViewport(impl.sdl, &impl.viewport);
    }
    SDL_SetRenderDrawBlendMode(impl.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl.sdl, static_cast<Uint8>(clearColor.r * 255),
                           static_cast<Uint8>(clearColor.g * 255), static_cast<Uint8>(clearColor.b * 255),
                           255);
    // SDL_RenderClear ignores the viewport and would paint over the bars, so the game area is
    // filled as a rectangle. It starts at 0, 0 because SDL counts from the viewport's corner.
    const SDL_Rect all{0, 0, impl.viewport.w, impl.viewport.h};
    SDL_RenderFillRect(impl.sdl, &all);
    impl.painter->Paint(list_);
    if (impl.window) SDL_RenderPresent(impl.sdl);
    // Recorded only after painting, so that later frames are compared with what the target shows
    // and not with a skipped list.
    painted_ = list_;
    paintedClear_ = clearColor;
    paintedBar_ = barColor;
}

void Renderer::PumpEvents() {
    Impl& impl = *impl_;
    if (!impl.window) return;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(impl.window, &ww, &wh);
    SDL_GetRendererOutputSize(impl.sdl, &ow, &oh);
    // Mouse positions come in window points, the viewport is in output pixels: a window 400 points
    // wide with an 800 pixel output gives sx 2. A size of zero falls back to 1 to avoid a division
    // by zero.
    const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
    const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
    // Window points (y down) to screen pixels (y up, from the game area's lower-left corner).
    auto toScreen = [&](int x, int y) {
        // With a 607 by 1080 area at x 656, y 0 and a scale of 1, a click at (700, 100) becomes
        // (44, 980). Nothing is clamped, so a click on the left bar gives a negative x.
        return Vector2{static_cast<float>(x) * sx - static_cast<float>(impl.viewport.x),
                       static_cast<float>(impl.viewport.h) -
                           (static_cast<float>(y) * sy - static_cast<float>(impl.viewport.y))};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                // The minimised flag lets each change through once, though several events can
                // report the same one. Restoring also checks the window's own flag, since an event
                // such as EXPOSED does not by itself prove that the window is back.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !impl.minimised) {
                    impl.minimised = true;
                    Engine::Get().SetSuspended(true);
                    Engine::Get().SetPaused(true);
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                           impl.minimised && !(SDL_GetWindowFlags(impl.window) & SDL_WINDOW_MINIMIZED)) {
                    impl.minimised = false;
                    Engine::Get().SetSuspended(false);
                    Engine::Get().SetPaused(false);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    FitViewport();
                }
                // What the window showed may be gone (uncovered, resized, shown again).
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                Input::PointerMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                Input::Scroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_TEXTINPUT:
                Input::TypeText(e.text.text);
                break;
            case SDL_KEYDOWN:
                for (const KeyMap& k : kKeys)
                    if (k.sdl == e.key.keysym.sym)
                        Input::PressKey(k.key, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            default:
                break;
        }
    }
}

Texture Renderer::ReadPixels() const {
    const Impl& impl = *impl_;
    if (!impl.sdl) return {};
    // The size is that of the game area, so the bars of a window are left out.
    Texture out(impl.viewport.w, impl.viewport.h);
    if (impl.surface) {
        SDL_LockSurface(impl.surface);
        // The surface's own pitch is passed because its rows may be padded; the output rows are
        // packed at 4 bytes a pixel.
        SDL_ConvertPixels(out.width, out.height, impl.surface->format->format, impl.surface->pixels,
                          impl.surface->pitch, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4);
        SDL_UnlockSurface(impl.surface);
    } else {
        SDL_RenderReadPixels(impl.sdl, &impl.viewport, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             out.width * 4);
    }
    return out;
}

bool Renderer::SavePng(const std::string& path) const {
    Texture pixels = ReadPixels();
    if (pixels.empty()) {
        Log::Error("Nothing to save: the renderer draws nothing");
        return false;
    }
    // The surface borrows the memory of pixels instead of copying it, so pixels must outlive s.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), pixels.width, pixels.height, 32,
                                                        pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("Could not write " + path + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
