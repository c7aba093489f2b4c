// The resource store of built-in pictures: path mapping, folder listing, and paths from outside
// that must not leave the pictures folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/gfx/PictureCodec.h"
#include "engine/gfx/Resources.h"
#include "support/World.h"

using namespace engine;

namespace {

// Writes a 4 by 4 picture of one colour, given as RGBA with alpha in the lowest byte, so
// 0xFF0000FF is opaque red. The parent folder is made first because an ofstream creates no folders
// and would just fail to open.
void WritePng(const std::filesystem::path& file, uint32_t rgba) {
    Texture t(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t.SetPixel(x, y, rgba);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << *PictureCodec::EncodePng(t);
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = world.dataDir() + "/pictures";
        WritePng(root + "/icon-clock.png", 0xFF0000FF);
        // icono-b is written before icono-a, so the name order expected from LoadAll can't simply
        // be the order of creation.
        WritePng(root + "/profile-icons/icono-b.png", 0x00FF00FF);
        WritePng(root + "/profile-icons/icono-a.png", 0x0000FFFF);
        // These two plain streams rely on profile-icons existing already, which the WritePng calls
        // above see to.
        std::ofstream(root + "/profile-icons/notes.txt") << "not a picture";
        std::ofstream(root + "/profile-icons/broken.png") << "not a picture either";
        // A real picture one level above profile-icons: if "Profile Icons/../secret" were
        // resolved, Load would find it and the test would fail, instead of passing because no such
        // file exists.
        WritePng(root + "/secret.png", 0xFFFFFFFF);
        setenv("TRIVIA_PICTURES", root.c_str(), 1);
    }
    void TearDown() override { unsetenv("TRIVIA_PICTURES"); }

    test::World world;
    std::string root;
};

TEST_F(ResourcesTest, PathsMapToTheRenderedFoldersAndFoldersListTheirPicturesInNameOrder) {
    EXPECT_EQ(Resources::FileOf("Profile Icons/icono-a"), root + "/profile-icons/icono-a.png");
    auto clock = Resources::Load("icon-clock");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Resources::Load("icon-clock"), clock);  // decoded once
    EXPECT_EQ(Resources::Load("Profile Icons/icono-b")->GetPixel(1, 1), 0x00FF00FFu);
    EXPECT_EQ(Resources::Load("Profile Icons/icono-z"), nullptr);

    auto all = Resources::LoadAll("Profile Icons/");
    ASSERT_EQ(all.size(), 2u);  // the text file and the undecodable one are skipped
    EXPECT_EQ(all[0].name, "icono-a");
    EXPECT_EQ(all[1].name, "icono-b");
    EXPECT_TRUE(Resources::LoadAll("No Such Folder").empty());
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheFolderAddressNothing) {
    for (const char* path : {"", "/etc/passwd", "Profile Icons/../secret", "..", "Profile Icons/", "a//b",
                             "Profile Icons/./icono-a", "Profile Icons\\..\\secret"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::FileOf(path), "");
        EXPECT_EQ(Resources::Load(path), nullptr);
    }
    EXPECT_TRUE(Resources::LoadAll("Profile Icons/..").empty());
    // The length is given because a view built from the bare literal would end at the NUL and name
    // the existing icon-clock. The 12 characters are the 10 of the name, the NUL and the x.
    EXPECT_EQ(Resources::Load(std::string_view("icon-clock\0x", 12)), nullptr);
}

}  // namespace
