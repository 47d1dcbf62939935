#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Veloran::JuceVeloranLib
{
// Drawables painted again and again at one size, kept as bitmaps: filling a
// drawable's paths costs far more than blitting its pixels. A bitmap is made
// for each drawable, colour and device transform (size in physical pixels,
// placement to within 1/256 pixel) and drawn at integer device pixels, so a
// cached draw matches a direct one. A bitmap is cut to the pixels it paints,
// and kept without alpha when they are all opaque: copied, not blended. A context that is not the software
// renderer, a rotated, skewed or mirrored transform, or a bitmap too large
// for the bound is drawn directly.
//
// Only for drawables that do not change while cached (the image manager's,
// which live as long as it does); an entry of a drawable that was deleted is
// never served, even to a new drawable at the same address.
class DrawableRasterCache
{
public:
    // The bitmaps of a process's editors: the demo editor's come to well under
    // 1 MiB at 2x; 16 MiB leaves room for larger editors and zoomed instances
    // side by side, and is small beside what one instance holds.
    static constexpr std::size_t kDefaultByteLimit = 16u * 1024u * 1024u;
    // Bookkeeping counted with each bitmap, so that a flood of tiny ones is bounded too.
    static constexpr std::size_t kEntryOverhead = 256;

    explicit DrawableRasterCache(std::size_t byteLimit = kDefaultByteLimit) : mByteLimit(byteLimit) {}
    DrawableRasterCache(const DrawableRasterCache&) = delete;
    DrawableRasterCache& operator=(const DrawableRasterCache&) = delete;

    // Draws as drawable.drawWithin(g, area, placement, opacity) does; with
    // blackReplacement, as a copy of it whose black is replaced by that colour.
    void DrawWithin(juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area,
                    juce::RectanglePlacement placement, std::optional<juce::Colour> blackReplacement = std::nullopt,
                    float opacity = 1.0f);

    void Clear();

    std::size_t GetEntryCount() const;
    // Bytes of the bitmaps kept, with their bookkeeping; never above the limit.
    std::size_t GetByteCount() const;
    std::size_t GetByteLimit() const { return mByteLimit; }
    // Bitmaps made since creation; a cached draw makes none.
    std::uint64_t GetRasterisationCount() const;

private:
    struct Key
    {
        const juce::Drawable* mDrawable = nullptr;
        std::uint32_t mColour = 0;
        bool mRecoloured = false;
        float mScaleX = 0.0f;
        float mScaleY = 0.0f;
        // The placement's fraction of a device pixel, in 1/256.
        std::int32_t mFractionX = 0;
        std::int32_t mFractionY = 0;

        bool operator==(const Key& other) const;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        Key mKey;
        juce::WeakReference<juce::Component> mDrawable;
        juce::Image mImage;
        // Where the bitmap's top-left lies relative to the placement's integer device pixel.
        juce::Point<int> mOffset;
        std::size_t mBytes = 0;
    };
    using Entries = std::list<Entry>;

    void EvictUntilFits(std::size_t bytes);

    const std::size_t mByteLimit;
    mutable std::mutex mMutex;
    // Most recently drawn first.
    Entries mEntries;
    std::unordered_map<Key, Entries::iterator, KeyHash> mIndex;
    std::size_t mBytes = 0;
    std::uint64_t mRasterisations = 0;
};
} // namespace Veloran::JuceVeloranLib
