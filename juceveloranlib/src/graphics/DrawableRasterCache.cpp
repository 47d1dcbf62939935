/*
 * Paints drawables through a cache of bitmaps kept in least-recently-used order under a byte
 * limit. DrawWithin splits the device transform into scale, subpixel fraction and whole pixel; the
 * first two join the key, and the last only places the bitmap. A miss rasterises outside the lock,
 * trims the bitmap and stores it. The entry list, the index into it and the byte total describe
 * the same set and change together under mMutex.
 */
#include "juceveloranlib/src/graphics/DrawableRasterCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr float kSubpixels = 256.0f;
// Beyond this a device coordinate no longer fits the integer arithmetic.
constexpr float kMaxCoordinate = 1.0e7f;

// The software renderer keeps its device transform to itself: a class
// derived from it may name the member, and the pointer to it reads any
// renderer's.
struct SoftwareRendererAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static juce::AffineTransform TransformOf(juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        auto stack = &SoftwareRendererAccess::stack;
        // Taken from the renderer's current saved state, so transforms added to the context so far
        // are included.
        return (renderer.*stack)->transform.getTransform();
    }
};

// Gives no value for a context of another kind, which makes DrawWithin fall back to direct
// drawing.
std::optional<juce::AffineTransform> DeviceTransform(juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&g.getInternalContext());
    if (renderer == nullptr)
        return std::nullopt;
    return SoftwareRendererAccess::TransformOf(*renderer);
}

// A device coordinate split into its integer pixel and its fraction in
// 1/256 of a pixel, the precision of the renderer's edge tables.
bool SplitCoordinate(float value, int& pixel, std::int32_t& fraction)
{
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // rejected too.
    if (!(std::abs(value) < kMaxCoordinate))
        return false;
    // Rounding down rather than towards zero keeps the fraction non-negative: -2.25 becomes pixel
    // -3 with fraction 192.
    const float whole = std::floor(value);
    pixel = static_cast<int>(whole);
    fraction = static_cast<std::int32_t>(std::lround((value - whole) * kSubpixels));
    // Rounding can reach a full pixel: 5.999 gives 256, carried over as pixel 6 with fraction 0.
    // The fraction thus stays within 0 to 255, and one position has one key.
    if (fraction == static_cast<std::int32_t>(kSubpixels))
    {
        fraction = 0;
        ++pixel;
    }
    return true;
}

// Lets the key's equality and hash look at the same bits. Compared as floats, 0.0 and -0.0 would
// be equal yet hash differently.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Works on a copy because the caller's drawable is shared and must keep its black.
std::unique_ptr<juce::Drawable> Recoloured(const juce::Drawable& drawable, juce::Colour colour)
{
    std::unique_ptr<juce::Drawable> copy = drawable.createCopy();
    copy->replaceColour(juce::Colours::black, colour);
    return copy;
}

// The bitmap's transform from the drawable's coordinates, before its placement in whole device pixels.
juce::AffineTransform LocalTransform(float scaleX, float scaleY, std::int32_t fractionX, std::int32_t fractionY)
{
    // The fraction is baked into the bitmap, so its edges are smoothed as they would be at the
    // true position.
    return juce::AffineTransform::scale(scaleX, scaleY)
        .translated(static_cast<float>(fractionX) / kSubpixels, static_cast<float>(fractionY) / kSubpixels);
}

// The bitmap cut to its painted pixels; without alpha where they are all
// opaque, which the renderer copies instead of blending pixel by pixel.
void Compact(juce::Image& image, juce::Point<int>& offset)
{
    juce::Rectangle<int> painted;
    bool opaque = true;
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        // The limits start inside out, so the first painted pixel sets all four; right still at -1
        // afterwards means that nothing was painted.
        int left = data.width;
        int top = data.height;
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < data.height; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y));
            for (int x = 0; x < data.width; ++x)
            {
                // The cast to PixelARGB is valid only for an ARGB image, the format DrawWithin
                // creates.
                if (row[x].getAlpha() == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // A bitmap with no painted pixel keeps its size and offset.
        if (right < 0)
            return;
        // The right and bottom edges are exclusive, hence the added 1: painted columns 3 to 7 give
        // x = 3 and width 5.
        painted = juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
        for (int y = painted.getY(); y < painted.getBottom() && opaque; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y));
            for (int x = painted.getX(); x < painted.getRight() && opaque; ++x)
                opaque = row[x].getAlpha() == 255;
        }
    }
    // The clipped image still refers to the full bitmap's pixels. Copying or converting it gives
    // the cut its own storage, so the larger bitmap can be released.
    const juce::Image cut = image.getClippedImage(painted);
    image = opaque ? cut.convertedToFormat(juce::Image::RGB) : cut.createCopy();
    // Makes up for the margin cut away: a region starting at -1 whose first painted column is 2
    // now starts at 1.
    offset += painted.getPosition();
}

// Counts four bytes a pixel whether or not the bitmap has alpha: 10 by 20 pixels come to 800 + 256
// = 1056. Widening before the multiplication avoids int overflow.
std::size_t BitmapBytes(juce::Rectangle<int> region)
{
    return static_cast<std::size_t>(region.getWidth()) * static_cast<std::size_t>(region.getHeight()) * 4u +
           DrawableRasterCache::kEntryOverhead;
}
} // namespace

bool DrawableRasterCache::Key::operator==(const Key& other) const
{
    return mDrawable == other.mDrawable && mColour == other.mColour && mRecoloured == other.mRecoloured &&
           FloatBits(mScaleX) == FloatBits(other.mScaleX) && FloatBits(mScaleY) == FloatBits(other.mScaleY) &&
           mFractionX == other.mFractionX && mFractionY == other.mFractionY;
}

// Must use the same fields as operator==, in the same bitwise form, or equal keys could land in
// different buckets.
std::size_t DrawableRasterCache::KeyHash::operator()(const Key& key) const
{
    std::size_t hash = std::hash<const void*>()(key.mDrawable);
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= std::hash<std::uint64_t>()(value) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    };
    // The low bit separates a replacement by the colour value 0 from no replacement, as both store
    // 0 in mColour.
    mix((static_cast<std::uint64_t>(key.mColour) << 1) | (key.mRecoloured ? 1u : 0u));
    mix((static_cast<std::uint64_t>(FloatBits(key.mScaleX)) << 32) | FloatBits(key.mScaleY));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.mFractionX)) << 32) |
        static_cast<std::uint32_t>(key.mFractionY));
    return hash;
}

// Looks up the bitmap for this drawable, colour, scale and fraction, makes it on a miss, then
// blits it. The mutex is held for the lookup and for the insertion but not while rasterising or
// blitting, so a slow drawable does not hold up other threads.
void DrawableRasterCache::DrawWithin(juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area,
                                     juce::RectanglePlacement placement, std::optional<juce::Colour> blackReplacement,
                                     float opacity)
{
    // Replacing black by black changes no pixel: both share one bitmap.
    if (blackReplacement && *blackReplacement == juce::Colours::black)
        blackReplacement.reset();
    const auto drawDirectly = [&] {
        if (blackReplacement)
            Recoloured(drawable, *blackReplacement)->drawWithin(g, area, placement, opacity);
        else
            drawable.drawWithin(g, area, placement, opacity);
    };
    const juce::Rectangle<float> bounds = drawable.getDrawableBounds();
    const std::optional<juce::AffineTransform> device = DeviceTransform(g);
    if (!device || bounds.isEmpty() || area.isEmpty())
    {
        drawDirectly();
        return;
    }
    // Maps the drawable straight to device pixels. Translations of 12.25 and 40.25 share the
    // fraction 64 and therefore one bitmap; only the whole pixel differs.
    const juce::AffineTransform full = placement.getTransformToFit(bounds, area).followedBy(*device);
    Key key;
    key.mDrawable = &drawable;
    key.mRecoloured = blackReplacement.has_value();
    key.mColour = blackReplacement ? blackReplacement->getARGB() : 0u;
    key.mScaleX = full.mat00;
    key.mScaleY = full.mat11;
    juce::Point<int> pixel;
    // Only a scale and a translation keep a bitmap's pixels on the device's grid.
    if (full.mat01 != 0.0f || full.mat10 != 0.0f || !(full.mat00 > 0.0f) || !(full.mat11 > 0.0f) ||
        !SplitCoordinate(full.mat02, pixel.x, key.mFractionX) || !SplitCoordinate(full.mat12, pixel.y, key.mFractionY))
    {
        drawDirectly();
        return;
    }

    juce::Image image;
    juce::Point<int> offset;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mIndex.find(key);
        if (found != mIndex.end())
        {
            Entry& entry = *found->second;
            // The weak reference turns null when its drawable is deleted, so a matching address
            // alone is not taken as a hit.
            if (entry.mDrawable.get() == &drawable)
            {
                // Moves the entry to the front as the most recent one. Splicing keeps list
                // iterators valid, so the index needs no update.
                mEntries.splice(mEntries.begin(), mEntries, found->second);
                // Copying the image shares its pixels, which stay alive for this draw even if
                // another thread evicts the entry.
                image = entry.mImage;
                offset = entry.mOffset;
            }
            else
            {
                // A deleted drawable's bitmap: another drawable has its address now.
                mBytes -= entry.mBytes;
                // The list node goes first, because its iterator is read from the index slot
                // erased next. The image stays invalid, so the code below makes a new bitmap.
                mEntries.erase(found->second);
                mIndex.erase(found);
            }
        }
    }
    if (!image.isValid())
    {
        // The extra pixel on each side leaves room for smoothed edges; Compact trims what stays
        // unpainted.
        const juce::Rectangle<int> region =
            bounds.transformedBy(LocalTransform(key.mScaleX, key.mScaleY, key.mFractionX, key.mFractionY))
                .getSmallestIntegerContainer()
                .expanded(1);
        // With the default limit the largest share is 4 MiB: 1023 by 1024 pixels fit, while 1024
        // by 1024 exceed it by the overhead.
        const std::size_t bytes = BitmapBytes(region);
        // One bitmap may take a quarter of the bound: a huge one would push out all the others.
        if (region.isEmpty() || bytes > mByteLimit / 4)
        {
            drawDirectly();
            return;
        }
        std::unique_ptr<juce::Drawable> recoloured;
        if (blackReplacement)
            recoloured = Recoloured(drawable, *blackReplacement);
        const juce::Drawable& source = recoloured != nullptr ? *recoloured : drawable;
        // Starts out transparent, which Compact relies on to tell painted pixels from untouched
        // ones.
        image = juce::Image(juce::Image::ARGB, region.getWidth(), region.getHeight(), true, juce::SoftwareImageType());
        {
            // The block ends the raster context before Compact reads the pixels.
            juce::Graphics raster(image);
            // Drawn at full opacity; the caller's opacity is applied when blitting, so it needs no
            // place in the key.
            source.draw(raster, 1.0f,
                        LocalTransform(key.mScaleX, key.mScaleY, key.mFractionX, key.mFractionY)
                            .translated(static_cast<float>(-region.getX()), static_cast<float>(-region.getY())));
        }
        offset = region.getPosition();
        Compact(image, offset);
        const std::size_t kept = BitmapBytes(image.getBounds());
        const std::lock_guard<std::mutex> lock(mMutex);
        ++mRasterisations;
        // Another thread may have stored the same key while this one was rasterising. Its entry is
        // then kept, and this bitmap serves the current draw only.
        if (mIndex.count(key) == 0)
        {
            // Making room before inserting keeps mBytes within the limit. It always succeeds, as
            // one bitmap takes at most a quarter.
            EvictUntilFits(kept);
            // Tracks the caller's drawable, not the recoloured copy, which is destroyed at the end
            // of this block.
            mEntries.push_front(Entry{key, juce::WeakReference<juce::Component>(const_cast<juce::Drawable*>(&drawable)),
                                      image, offset, kept});
            mIndex.emplace(key, mEntries.begin());
            mBytes += kept;
        }
    }

    const juce::Graphics::ScopedSaveState state(g);
    // The bitmap lands on whole device pixels: a plain copy, no resampling.
    g.setColour(juce::Colours::black);
    // The image is drawn with the opacity of the current fill. It has to be set after the colour,
    // since setColour would replace it.
    g.setOpacity(std::min(1.0f, opacity));
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    const juce::Point<int> topLeft = pixel + offset;
    // The context applies its device transform again, so the inverse cancels it and leaves a move
    // by whole pixels. The earlier check for positive scales ensures that an inverse exists.
    g.drawImageTransformed(
        image, juce::AffineTransform::translation(static_cast<float>(topLeft.x), static_cast<float>(topLeft.y))
                   .followedBy(device->inverted()));
}

// The caller must hold mMutex: this does not lock, and the mutex is not recursive. Entries leave
// from the back of the list, the least recently drawn.
void DrawableRasterCache::EvictUntilFits(std::size_t bytes)
{
    while (!mEntries.empty() && mBytes + bytes > mByteLimit)
    {
        Entry& oldest = mEntries.back();
        mBytes -= oldest.mBytes;
        // The key lives inside the list node, so the index entry is erased before the node.
        mIndex.erase(oldest.mKey);
        mEntries.pop_back();
    }
}

// Drops the bitmaps but leaves mRasterisations alone, as that counts over the cache's whole life.
void DrawableRasterCache::Clear()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mIndex.clear();
    mEntries.clear();
    mBytes = 0;
}

std::size_t DrawableRasterCache::GetEntryCount() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size();
}

std::size_t DrawableRasterCache::GetByteCount() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mBytes;
}

std::uint64_t DrawableRasterCache::GetRasterisationCount() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mRasterisations;
}
} // namespace Veloran::JuceVeloranLib
