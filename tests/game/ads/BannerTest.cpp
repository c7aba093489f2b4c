/*
 * Checks how the banner picks its picture and page from the title data, using the catalogue
 * fixture's fake HTTP transport, analytics and world. The "Banner" entry has to be written and the
 * responses prepared before BuildBanner, because that call also runs the frames in which the
 * banner loads. Without the entry, the loading object stays visible and a click has no effect.
 */
#include <gtest/gtest.h>

#include "../challenges/CatalogueFixture.h"
#include "engine/gfx/PictureCodec.h"
#include "game/ads/Banner.h"

namespace {

struct BannerFixture : test::Catalogue {
    game::Banner* banner = nullptr;

    void BuildBanner() {
        auto* object = engine::GameObject::Create("Banner");
        banner = object->AddComponent<game::Banner>();
        banner->image =
            engine::GameObject::Create("Imagen", object->transform())->AddComponent<engine::Image>();
        banner->loading = engine::GameObject::Create("Cargando", object->transform());
        world.Frames(3);
    }
    // Encodes a real PNG so the banner has to decode it; all three pixels share one colour, so
    // reading pixel (0, 0) is enough to tell the pictures apart.
    static engine::HttpResponse Png(uint32_t rgba) {
        engine::Texture picture(3, 1);
        for (int x = 0; x < 3; ++x) picture.SetPixel(x, 0, rgba);
        return test::FakeHttpTransport::Ok(*engine::PictureCodec::EncodePng(picture));
    }
};

TEST(Banner, ShowsTheLastArrivingPictureAndOpensTheLastEntrysPageOnClick) {
    BannerFixture f;
    (*f.title->Data)["Banner"] =
        R"({"Items":[{"LinkBanner":"http://img/uno.png","URLBanner":"https://uno.example"},)"
        R"({"LinkBanner":"http://img/dos.png","URLBanner":"https://dos.example"}]})";
    f.http.Respond("uno.png", BannerFixture::Png(0xFF0000FF));
    // Holding the second answer separates the two rules: the page is already the last entry's,
    // while the sprite is still the first picture to arrive.
    f.http.Hold("dos.png");
    f.http.Respond("dos.png", BannerFixture::Png(0x00FF00FF));
    f.BuildBanner();
    EXPECT_EQ(f.banner->url, "https://dos.example");
    ASSERT_TRUE(f.banner->image->sprite);
    EXPECT_EQ(f.banner->image->sprite->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_FALSE(f.banner->loading->activeSelf());

    f.http.Release("dos.png");
    f.world.Frames(3);
    EXPECT_EQ(f.banner->image->sprite->GetPixel(0, 0), 0x00FF00FFu) << "the last to arrive stays";

    f.banner->OpenUrl();
    EXPECT_EQ(f.analytics.Count("Banner Clicked"), 1u);
    EXPECT_EQ(f.world.openedUrls().back(), "https://dos.example");
    f.banner->OpenUrl("https://privado.example");
    EXPECT_EQ(f.analytics.Count("Banner Clicked"), 1u) << "a given page opens without analytics";
    EXPECT_EQ(f.world.openedUrls().back(), "https://privado.example");
}

TEST(Banner, WithoutBannerDataKeepsLoadingAndAClickDoesNothing) {
    BannerFixture f;
    f.BuildBanner();
    EXPECT_TRUE(f.banner->loading->activeSelf());
    // Compared with the count after the click, so the check does not depend on the list starting
    // empty.
    const size_t opened = f.world.openedUrls().size();
    f.banner->OpenUrl();
    EXPECT_EQ(f.world.openedUrls().size(), opened);
    EXPECT_EQ(f.analytics.Count("Banner Clicked"), 0u);
}

}  // namespace
