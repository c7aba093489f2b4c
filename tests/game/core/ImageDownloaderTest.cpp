/*
 * Runs the image downloader against a fake HTTP transport inside a simulated world, and checks
 * what reaches the callback, what lands in the cache folder and how often the server was asked.
 * The fixture installs the transport, then loads a scene with the component, and its Load helper
 * sends a request and runs frames until a picture arrives. Replies are scripted per URL before the
 * request, so the request count afterwards tells a cache hit from a download. Pictures differ in
 * size or colour, which shows which source was served.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/crypto/Sha256.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/net/Http.h"
#include "game/core/ImageDownloader.h"
#include "support/FakeHttpTransport.h"
#include "support/World.h"

using namespace engine;
using game::ImageDownloader;
using test::FakeHttpTransport;
namespace fs = std::filesystem;

namespace {

// One flat colour fills the picture, so reading a single pixel is enough to recognise it later.
Texture Picture(int w, int h, uint32_t rgba) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, rgba);
    return t;
}

std::string Png(int w, int h, uint32_t rgba) {
    return *PictureCodec::EncodePng(Picture(w, h, rgba));
}

// The JPEG is written to a temporary file and read back, since IMG_SaveJPG is given a path here.
// The process id in the name keeps test processes running side by side from overwriting each
// other's file.
std::string Jpeg(int w, int h) {
    Texture t = Picture(w, h, 0x3B1370FF);
    // The surface borrows the pixels of t instead of copying them, so t must stay alive until
    // SDL_FreeSurface. The pitch is in bytes: a width of 8 gives 32.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(t.pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    const std::string path =
        (fs::temp_directory_path() / ("trivia-jpeg-" + std::to_string(::getpid()) + ".jpg")).string();
    IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    auto bytes = AtomicFile::Read(path);
    fs::remove(path);
    // A file that could not be read turns into an empty body.
    return bytes.value_or("");
}

class ImageDownloaderTest : public ::testing::Test {
  protected:
    // The transport goes in before the scene loads, so that no request can leave without it. The
    // one frame lets the component start; the first test expects the cache folder to exist by
    // then.
    void SetUp() override {
        Http::SetTransport(&http);
        world.Load(
            [this](Scene&) { images = GameObject::Create("ImageManager")->AddComponent<ImageDownloader>(); });
        world.Frames(1);
    }

    // Loads and runs frames until the callback ran; the pictures received so far.
    std::vector<TexturePtr> Load(const std::string& url, double seconds = 1) {
        std::vector<TexturePtr> got;
        images->LoadImage(url, [&](TexturePtr t) { got.push_back(std::move(t)); });
        // If the time runs out first, got stays empty and the size check in the calling test
        // fails.
        world.RunUntil([&] { return !got.empty(); }, seconds);
        // Two further frames give an unwanted second callback the chance to arrive, so a size of 1
        // means exactly one call.
        world.Frames(2);
        return got;
    }
    // Reads the folder at the time of the call, so it follows a test that points cacheDirectory
    // elsewhere.
    [[nodiscard]] fs::path CacheFile(const std::string& name) const {
        return fs::path(images->cacheDirectory) / name;
    }

    FakeHttpTransport http;  // before the world, whose reset drops the replies it posted
    test::World world;
    ImageDownloader* images = nullptr;
};

}  // namespace

TEST_F(ImageDownloaderTest, StartCreatesTheCacheFolderInTheDataFolder) {
    EXPECT_EQ(fs::path(images->cacheDirectory), fs::path(world.dataDir()) / "ImageCache");
    EXPECT_TRUE(fs::is_directory(images->cacheDirectory));
}

TEST_F(ImageDownloaderTest, AMissDownloadsCachesAsPngAndLaterRequestsAreServedFromDisk) {
    const std::string url = "https://cdn.example/a/logo.jpg?v=2";
    http.Respond(url, FakeHttpTransport::Ok(Jpeg(8, 4)));
    auto first = Load(url);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->width, 8);
    auto bytes = AtomicFile::Read(CacheFile(ImageDownloader::GetFileNameFromUrl(url)));
    ASSERT_TRUE(bytes);
    // These eight bytes are the PNG signature. The server sent a JPEG, so finding them shows that
    // the picture was encoded anew and not stored as received.
    EXPECT_EQ(bytes->substr(0, 8), "\x89PNG\r\n\x1a\n");

    std::vector<TexturePtr> second;
    // Calls LoadImage directly, because the Load helper runs frames and would hide a callback that
    // came late.
    images->LoadImage(url, [&](TexturePtr t) { second.push_back(std::move(t)); });
    ASSERT_EQ(second.size(), 1u);  // a hit calls back at once
    EXPECT_EQ(second[0]->width, 8);
    EXPECT_EQ(second[0]->height, 4);
    EXPECT_EQ(http.Count(url), 1u);
}

TEST_F(ImageDownloaderTest, UrlsWithTheSameLastSegmentKeepTheirOwnPictures) {
    http.Respond("https://a.example/x/icon.png", FakeHttpTransport::Ok(Png(3, 3, 0xFF0000FF)));
    http.Respond("https://b.example/y/icon.png", FakeHttpTransport::Ok(Png(5, 5, 0x00FF00FF)));
    ASSERT_EQ(Load("https://a.example/x/icon.png").size(), 1u);
    auto second = Load("https://b.example/y/icon.png");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->width, 5);
    EXPECT_EQ(second[0]->GetPixel(0, 0), 0x00FF00FFu);
    // Both are cached: neither is asked again.
    EXPECT_EQ(Load("https://a.example/x/icon.png")[0]->width, 3);
    EXPECT_EQ(Load("https://b.example/y/icon.png")[0]->width, 5);
    // Each URL was loaded twice, so a count of 1 means that the second load was served from disk.
    EXPECT_EQ(http.Count("https://a.example/x/icon.png"), 1u);
    EXPECT_EQ(http.Count("https://b.example/y/icon.png"), 1u);
}

TEST_F(ImageDownloaderTest, AFileOfTheOlderNamingIsStillReadAndTakenOverByItsUrl) {
    // The file is stored under the bare last segment of the URL, and no reply is scripted, so the
    // 4 pixel wide picture can come from nowhere but this file.
    ASSERT_TRUE(AtomicFile::Write(CacheFile("marca.png"), Png(4, 4, 0x123456FF)));
    const std::string url = "https://cdn.example/sponsors/marca.png";
    auto got = Load(url);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->width, 4);
    EXPECT_EQ(http.Count(url), 0u);
    // The picture is now also found under the name made from the whole URL. That claim ties the
    // old file to one URL: otherwise the request below, which ends in the same segment, would get
    // the picture of width 4 instead of 6.
    EXPECT_TRUE(fs::exists(CacheFile(ImageDownloader::GetFileNameFromUrl(url))));
    // Another folder's picture of that name is now its own download.
    http.Respond("https://cdn.example/otros/marca.png", FakeHttpTransport::Ok(Png(6, 6, 0xFFFFFFFF)));
    EXPECT_EQ(Load("https://cdn.example/otros/marca.png")[0]->width, 6);
}

TEST_F(ImageDownloaderTest, OfflineRequestsRepeatAndCallBackOnceTheNetworkReturns) {
    // A fixed seed makes any random part of the waits between attempts the same in each run.
    Random::InitState(5);
    const std::string url = "https://cdn.example/banner.png";
    // The single replies are used up in order before the lasting one: refused, 404, refused, then
    // the picture. That makes four requests and three logged errors, and a 404 is repeated just
    // like a lost connection.
    http.RespondOnce(url, FakeHttpTransport::Refused());
    http.RespondOnce(url, FakeHttpTransport::Status(404, "Not Found"));
    http.RespondOnce(url, FakeHttpTransport::Refused());
    http.Respond(url, FakeHttpTransport::Ok(Png(2, 6, 0x0000FFFF)));
    // The limit is 5 seconds instead of 1 because the repeated attempts may be spaced out.
    auto got = Load(url, 5);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->height, 6);
    EXPECT_EQ(http.Count(url), 4u);
    EXPECT_EQ(world.LogCount("Error descargando la imagen: "), 3u);
    EXPECT_TRUE(world.LogContains("Error descargando la imagen: HTTP/1.1 404 Not Found"));
}

TEST_F(ImageDownloaderTest, BytesThatDoNotDecodeGiveThePlaceholder) {
    // Written under the older name, the last segment of the URL, which the downloader still reads.
    // The content begins like a PNG but cannot be decoded.
    ASSERT_TRUE(AtomicFile::Write(CacheFile("torn.png"), "\x89PNG\r\n garbage"));
    auto fromDisk = Load("https://cdn.example/torn.png");
    ASSERT_EQ(fromDisk.size(), 1u);
    // The placeholder is recognised by its size of 2 by 2.
    EXPECT_EQ(fromDisk[0]->width, 2);
    EXPECT_EQ(fromDisk[0]->height, 2);

    http.Respond("https://cdn.example/page.png", FakeHttpTransport::Ok("<html>not a picture</html>"));
    auto fromServer = Load("https://cdn.example/page.png");
    ASSERT_EQ(fromServer.size(), 1u);
    EXPECT_EQ(fromServer[0]->width, 2);
    EXPECT_FALSE(fs::exists(CacheFile("page.png")));
}

TEST_F(ImageDownloaderTest, FilesAreNamedByTheWholeUrlAndTheOlderNamesByTheLastSafeSegment) {
    const std::string tooLong = "https://cdn.example/" + std::string(256, 'a');
    // The length must be given, because a plain C string would end at the NUL: 20 characters up to
    // the last slash plus 7 for the rest make 27.
    const std::string withNul = std::string("https://cdn.example/a\0b.png", 27);
    // An empty segment, "." and ".." would name a folder instead of a file, a NUL would cut the
    // path short, and 256 characters exceed the limit of 255 checked below. Each of them falls
    // back to the hash of the whole URL.
    for (const std::string& url : {std::string("https://cdn.example/"), std::string("https://cdn.example/."),
                                   std::string("https://cdn.example/.."), tooLong, withNul})
        EXPECT_EQ(ImageDownloader::LegacyFileName(url), Sha256::Hex(url)) << url.size();
    EXPECT_EQ(ImageDownloader::LegacyFileName("https://cdn.example/" + std::string(255, 'a')),
              std::string(255, 'a'));
    // The last slash is searched in the whole string, query included, so the name is "z" and not
    // "..x".
    EXPECT_EQ(ImageDownloader::LegacyFileName("https://cdn.example/q/..x?y=/z"), "z");
    EXPECT_EQ(ImageDownloader::LegacyFileName("sin-barra.png"), "sin-barra.png");
    // The current name is the hash plus ".png", while the fallback of the older naming is the bare
    // hash.
    EXPECT_EQ(ImageDownloader::GetFileNameFromUrl("https://cdn.example/.."),
              Sha256::Hex("https://cdn.example/..") + ".png");

    http.Respond("https://cdn.example/..", FakeHttpTransport::Ok(Png(1, 1, 0xFFFFFFFF)));
    ASSERT_EQ(Load("https://cdn.example/..").size(), 1u);
    EXPECT_TRUE(fs::exists(CacheFile(ImageDownloader::GetFileNameFromUrl("https://cdn.example/.."))));
    EXPECT_TRUE(fs::is_directory(images->cacheDirectory));
}

TEST_F(ImageDownloaderTest, APictureThatCannotBeWrittenIsStillHandedOver) {
    const fs::path blocker = fs::path(world.dataDir()) / "blocker";
    // A regular file where the folder should be makes writes below it fail whatever the user's
    // permissions. The temporary stream closes at the end of the statement, so the file is
    // complete before it is used.
    std::ofstream(blocker) << "a file where the folder should be";
    // Changed after the component has started, so its folder creation has already run on the usual
    // path.
    images->cacheDirectory = blocker.string();
    http.Respond("https://cdn.example/full.png", FakeHttpTransport::Ok(Png(4, 4, 0x123456FF)));
    auto got = Load("https://cdn.example/full.png");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->GetPixel(3, 3), 0x123456FFu);
    EXPECT_TRUE(world.LogContains("Cannot write the cached picture " +
                                  ImageDownloader::GetFileNameFromUrl("https://cdn.example/full.png")));
}

TEST_F(ImageDownloaderTest, NoTemporaryFilesAreLeftBehind) {
    for (int i = 0; i < 3; ++i)
        http.Respond("https://cdn.example/p" + std::to_string(i) + ".png",
                     FakeHttpTransport::Ok(Png(2, 2, 0xFFu)));
    // Two misses of one URL in flight at once write the same file.
    int calls = 0;
    // Three different URLs plus p0 once more make four callbacks but just three files, so the
    // listing must show neither a duplicate nor a leftover.
    for (int i = 0; i < 3; ++i)
        images->LoadImage("https://cdn.example/p" + std::to_string(i) + ".png", [&](TexturePtr) { ++calls; });
    images->LoadImage("https://cdn.example/p0.png", [&](TexturePtr) { ++calls; });
    world.Frames(3);
    EXPECT_EQ(calls, 4);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(images->cacheDirectory))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(
            ImageDownloader::GetFileNameFromUrl("https://cdn.example/p" + std::to_string(i) + ".png"));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}
