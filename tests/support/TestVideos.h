#pragma once
// Small clips made once per test process with the ffmpeg command into a temporary folder: a
// 2-second 96x160 clip at 10 fps with a tone, the same without sound, its first half only (cut
// off), a 30-second clip, and a text file named like a video. Removed when the process ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test {

class TestVideos {
  public:
    static const TestVideos& Get() {
        static TestVideos videos;
        return videos;
    }

    std::filesystem::path dir;
    std::string withSound, silent, cutOff, thirtySeconds, notAVideo;

  private:
    TestVideos() {
        char pattern[] = "/tmp/trivia-videos-XXXXXX";
        dir = mkdtemp(pattern);
        withSound = Make("sound.mp4", "testsrc2=s=96x160:r=10:d=2", "-f lavfi -i sine=f=440:d=2 -c:a aac");
        silent = Make("silent.mp4", "testsrc2=s=96x160:r=10:d=2", "");
        thirtySeconds = Make("thirty.mp4", "testsrc2=s=32x48:r=5:d=30", "");
        cutOff = (dir / "cut.mp4").string();
        const auto size = std::filesystem::file_size(withSound);
        std::filesystem::copy_file(withSound, cutOff);
        std::filesystem::resize_file(cutOff, size / 2);
        notAVideo = (dir / "text.mp4").string();
        std::ofstream(notAVideo) << "not really a film";
    }
    ~TestVideos() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string Make(const std::string& name, const std::string& picture, const std::string& sound) {
        const std::string out = (dir / name).string();
        const std::string command =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i " + picture + " " + sound +
            " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10 -movflags +faststart " + out;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }
};

}  // namespace test
