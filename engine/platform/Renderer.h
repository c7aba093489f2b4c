#pragma once
// Draws the UI of every root canvas once per frame, with one of three back ends:
//   Window     an SDL2 window, resizable; the game keeps its portrait 9:16 shape inside it
//              (bars fill the rest), the screen (engine::Screen) is that inner area, and
//              mouse, wheel, text and keys become engine::Input. Minimising delivers
//              OnApplicationPause(true) and stops frames until the window is restored
//              (OnApplicationPause(false)); closing it quits the application.
//   Offscreen  a software surface of a fixed size (no display needed), saved with SavePng.
//   None       draws nothing (tests); the UI still lays itself out each frame.
// Install() hooks the renderer into the engine's render (and, for the window, pump) steps.
// A frame is painted only when its draw list differs from the last one painted (any drawn property,
// text, picture or picture revision that changed) or the target asked for it (exposed, resized):
// at rest a window or a headless run costs the UI's update and layout, not the painting.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/gfx/DrawList.h"

namespace engine {

class Renderer {
  public:
    enum class Backend { Window, Offscreen, None };
    struct Options {
        Backend backend = Backend::Offscreen;
        int width = 1080;  // the window's first size, or the surface's size
        int height = 1920;
        std::string title = "Trivia";
    };

    // nullptr (with the reason logged) when the back end cannot start, e.g. no display.
    [[nodiscard]] static std::unique_ptr<Renderer> Create(const Options& options);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    void Install();
    // Lays the UI out and paints it now if anything drawn changed (the render hook does this every
    // frame).
    void RenderFrame();
    // The next RenderFrame paints even if nothing changed.
    void Invalidate() { invalid_ = true; }
    // Frames painted so far.
    [[nodiscard]] uint64_t paintedFrames() const { return paintedFrames_; }
    // Handles the window's pending events (the pump hook does this every loop turn).
    void PumpEvents();

    // The last frame as RGBA pixels, rows from the top; empty for None.
    [[nodiscard]] Texture ReadPixels() const;
    // Writes the last frame as a PNG file; false (logged) when it cannot.
    bool SavePng(const std::string& path) const;

    [[nodiscard]] Backend backend() const { return backend_; }
    [[nodiscard]] const DrawList& drawList() const { return list_; }
    Color clearColor = Color::FromHex(0x3B1370);
    Color barColor = Color::FromHex(0x14062A);  // around the 9:16 area in a window

  private:
    struct Impl;
    explicit Renderer(Backend backend);
    void FitViewport();

    Backend backend_;
    std::unique_ptr<Impl> impl_;
    DrawList list_;
    DrawList painted_;  // what the target shows
    Color paintedClear_, paintedBar_;
    bool invalid_ = true;
    uint64_t paintedFrames_ = 0;
    ScopedConnection renderHook_, pumpHook_;
};

}  // namespace engine
