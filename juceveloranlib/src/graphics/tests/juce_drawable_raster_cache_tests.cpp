/*
 * Checks a cache of rasterised drawables by painting into small software images, then reading the
 * cache's counters and the pixels. Paint prepares the image, the background and the device
 * transform; PaintCached and PaintDirectly run the same Draw through it, once by way of the cache
 * and once straight from the drawable, so the two pictures can be compared. The tests of the class
 * itself make their own cache, so counts start at zero. ManagedRasters works on the cache inside
 * the VeloranImageManager singleton, which outlives a test, so the fixture drops that singleton
 * before and after.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/DrawableRasterCache.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <fstream>
#include <functional>
#include <new>

// The bitmaps of drawables painted again and again: when a draw makes one,
// when it serves a kept one, what empties the cache, its bound, and that a
// served bitmap looks like the drawable drawn directly.

using namespace GraphicsTest;
using JVL::DrawableRasterCache;

namespace
{
// A key of the keyboard: flat rectangles with rounded corners.
const char* const kKeySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="120" viewBox="0 0 24 120">
  <rect x="0" y="0" width="24" height="120" fill="#2E3540"/>
  <rect x="0" y="0" width="23" height="118" rx="2" fill="#E8ECF1"/>
  <rect x="0" y="110" width="23" height="8" rx="2" fill="#C9CFD8"/>
</svg>)";

// An icon: curves, circles, a stroke, a half-transparent fill and black parts to recolour.
const char* const kIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">
  <path d="M8 40 C20 38 28 30 32 14 C36 30 44 38 56 40 L56 46 L8 46 Z" fill="#000000"/>
  <circle cx="24" cy="10" r="3" fill="#000000"/>
  <circle cx="44" cy="12" r="5" fill="#E04030" fill-opacity="0.5"/>
  <path d="M6 56 Q32 44 58 56" stroke="#30A0E0" stroke-width="3" fill="none"/>
  <rect x="22" y="50" width="20" height="4" rx="2" fill="#000000"/>
</svg>)";

// Text that is not well-formed XML makes the parser return null, and that null is passed on.
// Callers therefore check the result with ASSERT_NE before they dereference it.
std::unique_ptr<juce::Drawable> FromSvg(const char* text)
{
    std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(juce::String(text));
    return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

// Paints through a context with the given device transform on a background, as a component's paint does.
juce::Image Paint(int width, int height, const juce::AffineTransform& device,
                  const std::function<void(juce::Graphics&)>& paint)
{
    // The software type keeps the pixels in plain memory and draws with JUCE's own renderer, so
    // reading them back does not depend on the platform's graphics. The image starts cleared.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xFF2A2D33u));
    // Comes after the fill, so the background covers the whole image. Under a rotation added
    // earlier the filled area would turn too and leave corners unpainted.
    g.addTransform(device);
    paint(g);
    return image;
}

juce::Colour PixelOf(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

// One draw of a drawable: the device transform, where, and how.
struct Draw
{
    // Colour and opacity default to no recolouring and fully opaque, so a case names them just
    // when it is about them.
    Draw(juce::AffineTransform device, juce::Rectangle<float> area, juce::RectanglePlacement placement,
         std::optional<juce::Colour> colour = std::nullopt, float opacity = 1.0f)
        : mDevice(device), mArea(area), mPlacement(placement), mColour(colour), mOpacity(opacity)
    {}

    juce::AffineTransform mDevice;
    juce::Rectangle<float> mArea;
    juce::RectanglePlacement mPlacement;
    // The colour that replaces black. Empty leaves the drawable's colours alone, which has to give
    // the same bitmap as replacing black with black.
    std::optional<juce::Colour> mColour;
    float mOpacity = 1.0f;
};

juce::Image PaintCached(DrawableRasterCache& cache, const juce::Drawable& drawable, const Draw& draw)
{
    return Paint(100, 100, draw.mDevice, [&](juce::Graphics& g) {
        cache.DrawWithin(g, drawable, draw.mArea, draw.mPlacement, draw.mColour, draw.mOpacity);
    });
}

juce::Image PaintDirectly(const juce::Drawable& drawable, const Draw& draw)
{
    return Paint(100, 100, draw.mDevice, [&](juce::Graphics& g) {
        // Recolouring changes the drawable itself, so it is done on a copy. The source is const
        // and shared by several cases, and a recoloured source would spoil the later ones.
        std::unique_ptr<juce::Drawable> copy = drawable.createCopy();
        if (draw.mColour)
            copy->replaceColour(juce::Colours::black, *draw.mColour);
        copy->drawWithin(g, draw.mArea, draw.mPlacement, draw.mOpacity);
    });
}
} // namespace

// Counts bitmaps made over repeated paints of one drawable. Each paint has its own image and
// context, so a kept bitmap must depend on neither.
TEST(DrawableRasterCache, DrawnTwiceAtOneSizeRasterisesOnce)
{
    const auto key = FromSvg(kKeySvg);
    ASSERT_NE(key, nullptr);
    DrawableRasterCache cache;
    const juce::Rectangle<float> area(4.0f, 2.0f, 16.0f, 80.0f);
    for (int paint = 0; paint < 3; ++paint)
        Paint(40, 100, {},
              [&](juce::Graphics& g) { cache.DrawWithin(g, *key, area, juce::RectanglePlacement::stretchToFit); });
    // Three paints, one bitmap: the first made it and the other two were served.
    EXPECT_EQ(cache.GetRasterisationCount(), 1u);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // Cut to the pixels it paints: the key's area and no margin.
    EXPECT_EQ(cache.GetByteCount(), 16u * 80u * 4u + DrawableRasterCache::kEntryOverhead);
    // The same size elsewhere on whole pixels, as keys of one keyboard are: the same bitmap.
    Paint(40, 100, {}, [&](juce::Graphics& g) {
        // Moves the area from (4, 2) to (11, 5). The draw after it keeps the area but shifts the
        // origin by 5 pixels and lands at (9, 2). Both keep the size of 16 x 80 and whole-pixel
        // positions, so neither needs new pixels.
        cache.DrawWithin(g, *key, area + juce::Point<float>(7.0f, 3.0f), juce::RectanglePlacement::stretchToFit);
        g.setOrigin({5, 0});
        cache.DrawWithin(g, *key, area, juce::RectanglePlacement::stretchToFit);
    });
    EXPECT_EQ(cache.GetRasterisationCount(), 1u);
}

// Makes a bitmap with a reference draw, then draws one variation of it twice. A variation that
// changes the pixels raises the count to 2 and then stays there; one that merely moves or fades
// the same pixels leaves it at 1.
TEST(DrawableRasterCache, WhatChangesThePixelsRasterisesAgain)
{
    const auto icon = FromSvg(kIconSvg);
    ASSERT_NE(icon, nullptr);
    const juce::Rectangle<float> area(2.0f, 2.0f, 32.0f, 32.0f);
    struct Case
    {
        const char* mName;
        Draw mDraw;
        // True when the variation cannot reuse the bitmap of the reference draw, which is 32 x 32
        // at (2, 2), centred, not recoloured and opaque.
        bool mNewBitmap;
    };
    const juce::RectanglePlacement centred = juce::RectanglePlacement::centred;
    // At 125 % the reference area starts at 2.5 and measures 40 pixels, so size and position
    // between pixels both change. The placement case widens the area to 48 because in a square
    // area a stretched and a centred square icon look alike. Opacity makes no new bitmap: it has
    // to be applied while the kept one is drawn.
    const Case cases[] = {
        {"another size", {{}, area.withSize(24.0f, 24.0f), centred}, true},
        {"twice the scale", {juce::AffineTransform::scale(2.0f), area, centred}, true},
        {"a zoom of 125 %", {juce::AffineTransform::scale(1.25f), area, centred}, true},
        {"half a pixel to the right", {{}, area + juce::Point<float>(0.5f, 0.0f), centred}, true},
        {"another placement", {{}, area.withWidth(48.0f), juce::RectanglePlacement::stretchToFit}, true},
        {"black recoloured", {{}, area, centred, juce::Colour(0xFFE0C040u)}, true},
        {"another recolouring", {{}, area, centred, juce::Colour(0xFF40C0E0u)}, true},
        {"black recoloured to black", {{}, area, centred, juce::Colours::black}, false},
        {"whole pixels away", {juce::AffineTransform::translation(3.0f, 5.0f), area, centred}, false},
        {"half opaque", {{}, area, centred, std::nullopt, 0.5f}, false},
    };
    for (const Case& test : cases)
    {
        // A cache per case, so a bitmap left by an earlier case cannot serve a later one and hide
        // a rasterisation.
        DrawableRasterCache cache;
        PaintCached(cache, *icon, {{}, area, centred});
        ASSERT_EQ(cache.GetRasterisationCount(), 1u);
        PaintCached(cache, *icon, test.mDraw);
        EXPECT_EQ(cache.GetRasterisationCount(), test.mNewBitmap ? 2u : 1u) << test.mName;
        // The variation's bitmap must be kept as well; drawing it again may not raise the count.
        PaintCached(cache, *icon, test.mDraw);
        EXPECT_EQ(cache.GetRasterisationCount(), test.mNewBitmap ? 2u : 1u) << test.mName << ", drawn again";
    }
}

// A kept bitmap can be moved by whole pixels but not turned, slanted or mirrored. Such draws must
// still paint the picture, yet leave no entry and no rasterisation behind.
TEST(DrawableRasterCache, TransformsABitmapCannotFollowAreDrawnDirectly)
{
    const auto icon = FromSvg(kIconSvg);
    ASSERT_NE(icon, nullptr);
    const juce::AffineTransform transforms[] = {
        juce::AffineTransform::rotation(0.3f, 50.0f, 50.0f),
        juce::AffineTransform::shear(0.2f, 0.0f),
        juce::AffineTransform::scale(-1.0f, 1.0f).translated(100.0f, 0.0f),
    };
    for (const juce::AffineTransform& device : transforms)
    {
        DrawableRasterCache cache;
        const Draw draw{device, {20.0f, 20.0f, 48.0f, 48.0f}, juce::RectanglePlacement::centred};
        const juce::Image cached = PaintCached(cache, *icon, draw);
        const juce::Image direct = PaintDirectly(*icon, draw);
        // Zero entries alone could also mean a bitmap made and dropped; the rasterisation count of
        // zero rules that out.
        EXPECT_EQ(cache.GetEntryCount(), 0u);
        EXPECT_EQ(cache.GetRasterisationCount(), 0u);
        EXPECT_EQ(PixelOf(cached, 44, 60).getARGB(), PixelOf(direct, 44, 60).getARGB());
    }
}

// Fills a small cache with 30 sizes of one drawable and checks the bound after every draw, then
// which sizes survived, then a picture too large to keep.
TEST(DrawableRasterCache, StaysWithinItsBound)
{
    const auto key = FromSvg(kKeySvg);
    ASSERT_NE(key, nullptr);
    // Room for a few bitmaps of 30 to 60 x 100 pixels, 13 to 25 KB each.
    DrawableRasterCache cache(128 * 1024);
    for (int width = 30; width < 60; ++width)
    {
        Paint(64, 110, {}, [&](juce::Graphics& g) {
            cache.DrawWithin(g, *key, {0.0f, 0.0f, static_cast<float>(width), 100.0f},
                             juce::RectanglePlacement::stretchToFit);
        });
        EXPECT_LE(cache.GetByteCount(), cache.GetByteLimit()) << width;
    }
    EXPECT_EQ(cache.GetRasterisationCount(), 30u);
    // Without the overhead per entry, widths 59 down to 55 take 23,600 + 23,200 + 22,800 + 22,400
    // + 22,000 = 114,000 of the 131,072 bytes, and width 54 would pass the bound. The limits of 4
    // and 9 entries leave room for a change of the overhead.
    EXPECT_GE(cache.GetEntryCount(), 4u);
    EXPECT_LT(cache.GetEntryCount(), 10u);
    // The most recently drawn are the ones kept.
    Paint(64, 110, {}, [&](juce::Graphics& g) {
        // Width 59 was drawn last, so it is served and the count stays at 30. Width 30, the
        // oldest, has been dropped and is made again below.
        cache.DrawWithin(g, *key, {0.0f, 0.0f, 59.0f, 100.0f}, juce::RectanglePlacement::stretchToFit);
    });
    EXPECT_EQ(cache.GetRasterisationCount(), 30u);
    Paint(64, 110, {}, [&](juce::Graphics& g) {
        cache.DrawWithin(g, *key, {0.0f, 0.0f, 30.0f, 100.0f}, juce::RectanglePlacement::stretchToFit);
    });
    EXPECT_EQ(cache.GetRasterisationCount(), 31u);

    // A picture larger than a quarter of the bound is drawn, not kept.
    const std::size_t before = cache.GetEntryCount();
    // A quarter of the bound is 32,768 bytes, while 200 x 200 pixels of 4 bytes need 160,000.
    const juce::Image large = Paint(200, 200, {}, [&](juce::Graphics& g) {
        cache.DrawWithin(g, *key, {0.0f, 0.0f, 200.0f, 200.0f}, juce::RectanglePlacement::stretchToFit);
    });
    EXPECT_EQ(cache.GetEntryCount(), before);
    // Shows that the picture was painted although nothing was kept. The pixel maps to about (12,
    // 60) in the key's 24 x 120 box, inside the light body and above the darker strip that begins
    // at 110.
    EXPECT_EQ(PixelOf(large, 100, 100).getARGB(), 0xFFE8ECF1u);
}

TEST(DrawableRasterCache, NeverServesADeletedDrawablesBitmap)
{
    // Two drawables one after the other at the same address.
    alignas(juce::DrawablePath) unsigned char storage[sizeof(juce::DrawablePath)];
    DrawableRasterCache cache;
    const juce::Colour colours[] = {juce::Colour(0xFFD03020u), juce::Colour(0xFF2040D0u)};
    for (const juce::Colour colour : colours)
    {
        // Placement new puts both drawables at the address of storage, which the heap would not
        // guarantee. A cache that went by the address alone would answer the second draw with the
        // first one's colour.
        auto* path = new (storage) juce::DrawablePath();
        juce::Path square;
        square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
        path->setPath(square);
        path->setFill(colour);
        const juce::Image image = Paint(20, 20, {}, [&](juce::Graphics& g) {
            cache.DrawWithin(g, *path, {0.0f, 0.0f, 20.0f, 20.0f}, juce::RectanglePlacement::stretchToFit);
        });
        EXPECT_EQ(PixelOf(image, 10, 10).getARGB(), colour.getARGB());
        // Placement new has no matching delete, so the destructor is called by hand. It must run
        // before the next round builds a new drawable in the same storage.
        path->~DrawablePath();
    }
    EXPECT_EQ(cache.GetRasterisationCount(), 2u);
    // Two bitmaps were made but one entry is left, so the first drawable's entry does not pile up
    // beside the second's.
    EXPECT_EQ(cache.GetEntryCount(), 1u);
}

// A served bitmap against the drawable drawn directly, compared as the
// picture tests compare with their goldens.
TEST(DrawableRasterCache, CachedDrawLooksLikeTheDirectDraw)
{
    const auto key = FromSvg(kKeySvg);
    const auto icon = FromSvg(kIconSvg);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(icon, nullptr);
    struct Case
    {
        // Doubles as the name of the picture file, so it has to be unique among the cases and
        // valid in a file name.
        const char* mName;
        const juce::Drawable* mDrawable;
        Draw mDraw;
    };
    const juce::RectanglePlacement centred = juce::RectanglePlacement::centred;
    const juce::RectanglePlacement stretch = juce::RectanglePlacement::stretchToFit;
    // The cases cover whole and fractional positions, uneven stretching, scaling, recolouring and
    // opacity. With icon_zoom_125 the area starts at (8.75, 6.25) and is 75 pixels wide; with
    // icon_scale_2 it starts at (11, 13) and is 80 wide, so it falls on whole pixels.
    const Case cases[] = {
        {"key", key.get(), {{}, {3.0f, 4.0f, 17.0f, 90.0f}, stretch}},
        {"key_between_pixels", key.get(), {{}, {3.4f, 4.7f, 17.3f, 90.0f}, stretch}},
        {"icon", icon.get(), {{}, {10.0f, 10.0f, 70.0f, 70.0f}, centred}},
        {"icon_wide_stretched", icon.get(), {{}, {4.0f, 20.0f, 90.0f, 50.0f}, stretch}},
        {"icon_zoom_125", icon.get(), {juce::AffineTransform::scale(1.25f), {7.0f, 5.0f, 60.0f, 60.0f}, centred}},
        {"icon_scale_2",
         icon.get(),
         {juce::AffineTransform::scale(2.0f).translated(1.0f, 3.0f), {5.0f, 5.0f, 40.0f, 40.0f}, centred}},
        {"icon_recoloured", icon.get(), {{}, {10.0f, 10.0f, 70.0f, 70.0f}, centred, juce::Colour(0xFFE0C040u)}},
        {"icon_half_opaque", icon.get(), {{}, {10.0f, 10.0f, 70.0f, 70.0f}, centred, std::nullopt, 0.5f}},
    };
    // The goldens are written during the run from the direct draw, so no stored picture has to be
    // kept up to date.
    const PictureTesting::Folders folders{ScratchFolder(), ScratchFolder()};
    for (const Case& test : cases)
    {
        DrawableRasterCache cache;
        const juce::Image direct = PaintDirectly(*test.mDrawable, test.mDraw);
        ASSERT_TRUE(PictureTesting::WritePng(direct, PictureTesting::PictureFile(folders.mGolden, test.mName)));
        // The first draw makes the bitmap, the second is served from it.
        PaintCached(cache, *test.mDrawable, test.mDraw);
        const juce::Image cached = PaintCached(cache, *test.mDrawable, test.mDraw);
        // Proves that the picture compared below came from the kept bitmap and not from a second
        // rasterisation.
        EXPECT_EQ(cache.GetRasterisationCount(), 1u) << test.mName;
        EXPECT_TRUE(PictureTesting::MatchesGolden(cached, test.mName, folders, PictureTesting::Tolerance{24, 0.01}));
        // Nearly every pixel the same, not only within the tolerance.
        EXPECT_TRUE(PictureTesting::MatchesGolden(cached, test.mName, folders, PictureTesting::Tolerance{3, 0.0}));
    }
}

// The image manager's bitmaps: shared by the editors of the process, emptied
// with its images and gone with the last editor.
class ManagedRasters : public testing::Test
{
protected:
    // Builds a resources folder with the key in two sizes and points Resources at it. Destroying
    // the image manager makes the next Images() call create a new one, without drawables or
    // bitmaps of earlier tests.
    ManagedRasters()
    {
        mResources = mRoot / "resources";
        for (const char* size : {"100", "200"})
        {
            std::filesystem::create_directories(mResources + "/" + size);
            std::ofstream(mResources + "/" + size + "/key.svg") << kKeySvg;
        }
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mResources + "/");
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    }
    ~ManagedRasters() override
    {
        // Members are destroyed after this body, so the manager is gone and the folder is switched
        // back while mRoot still exists.
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }
    static JVL::VeloranImageManager& Images() { return *CSingleton<JVL::VeloranImageManager>::GetInstance(); }
    // Draws the key at size 100 through the shared cache. The size is set first because the
    // drawable's path depends on it. A failed ASSERT_NE leaves this function but not the calling
    // test.
    static void DrawKey()
    {
        Images().SetSize("100");
        const juce::Drawable* key = Images().GetDrawable("__SIZE__/key.svg");
        ASSERT_NE(key, nullptr);
        Paint(40, 100, {}, [&](juce::Graphics& g) {
            Images().GetDrawableRasters().DrawWithin(g, *key, {0.0f, 0.0f, 20.0f, 90.0f},
                                                     juce::RectanglePlacement::stretchToFit);
        });
    }

    logtest::TempDir mRoot;
    std::string mResources;
};

TEST_F(ManagedRasters, EmptiedWhenTheImagesReload)
{
    DrawKey();
    EXPECT_EQ(Images().GetDrawableRasters().GetEntryCount(), 1u);
    Images().SetSize("100");
    EXPECT_EQ(Images().GetDrawableRasters().GetEntryCount(), 1u) << "the same size reloads nothing";
    // A new size reloads the images, so drawables that the bitmaps were made from are replaced;
    // entries and bytes must both drop to zero.
    Images().SetSize("200");
    EXPECT_EQ(Images().GetDrawableRasters().GetEntryCount(), 0u);
    EXPECT_EQ(Images().GetDrawableRasters().GetByteCount(), 0u);
}

TEST_F(ManagedRasters, KeptWhileAnEditorIsOpenGoneWithTheLast)
{
    CSingleton<JVL::ZLookAndFeel>::DestroyInstance();
    // Held by pointer so that the test can end this scope at a chosen moment, after the inner one
    // has closed.
    auto first = std::make_unique<JVL::ZLookAndFeel::EditorScope>();
    {
        JVL::ZLookAndFeel::EditorScope second;
        DrawKey();
    }
    // Has to come before the next Images() call, which would create a missing manager and hide
    // that it had been lost.
    ASSERT_TRUE(CSingleton<JVL::VeloranImageManager>::IsCreated());
    const std::uint64_t made = Images().GetDrawableRasters().GetRasterisationCount();
    // Sets size 100 again, which reloads nothing, so the bitmap drawn under the closed scope is
    // still there to serve.
    DrawKey();
    EXPECT_EQ(Images().GetDrawableRasters().GetRasterisationCount(), made)
        << "the other editor's first frame finds the bitmap";
    first.reset();
    EXPECT_FALSE(CSingleton<JVL::VeloranImageManager>::IsCreated());
    // Images() creates a new manager here, so the check above must come first. The new one starts
    // with an empty cache, and the fixture's destructor removes it.
    EXPECT_EQ(Images().GetDrawableRasters().GetEntryCount(), 0u);
}
