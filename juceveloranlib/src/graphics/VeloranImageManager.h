#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/graphics/DrawableRasterCache.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Veloran::JuceVeloranLib
{
// The process-wide image cache of the editor: bitmaps, numbered image strips
// and SVG drawables, found by names relative to the resource folders and
// loaded once. A name may hold "__SIZE__" (the current resolution's folder)
// and "__SHARED__" (the shared images folder); cached images whose names hold
// them are reloaded when either changes.
class VeloranImageManager : public CSingleton<VeloranImageManager>
{
public:
    static constexpr const char* kSizePlaceholder = "__SIZE__";
    static constexpr const char* kSharedPlaceholder = "__SHARED__";
    // Images are decoded only below these bounds: a header that claims more
    // would make the decoder allocate gigabytes.
    static constexpr std::int64_t kMaxImagePixels = 16384LL * 16384LL;
    static constexpr std::int64_t kMaxImageFileSize = 128LL * 1024 * 1024;
    static constexpr std::int64_t kMaxSvgFileSize = 16LL * 1024 * 1024;
    // Deeper SVG documents are refused before the toolkit's recursive parser sees them.
    static constexpr int kMaxSvgDepth = 128;

    VeloranImageManager();
    ~VeloranImageManager() override = default;

    // Sets "__SIZE__"; a new name reloads every image that depends on it.
    void SetSize(const std::string& sizeName);
    // Chooses the shared images folder and sets "__SHARED__" to it.
    void InitSharedFolder();

    // The name with its placeholders replaced.
    std::string ApplyPlaceholders(const std::string& name) const;
    // The absolute path of an image file or folder: an absolute name inside
    // the resource folders, or a relative one found in them; empty otherwise.
    std::string ResolveImagePath(const std::string& name) const;
    // Finds an image name in the resource folders; with tryNumbered the first
    // frame of a strip (the name with "1" before the extension) is tried
    // first. outPath is the folder found followed by the name as given
    // (placeholders kept), so it resolves again after a size change. Names that
    // leave the resource folders ("..", absolute paths) find nothing.
    bool FindImageFile(const std::string& imageName, std::string& outPath, bool tryNumbered, bool reportMissing);

    // Decodes the file of a name; the null image when there is none, when it
    // cannot be decoded or when it is too large. A failed file is decoded
    // again at the next request (it may have been mended); its failure is
    // logged once until it decodes.
    juce::Image LoadImageFromFile(const std::string& name);
    // The cached image of exactly that name; the null image when not cached.
    const juce::Image& FindImage(const std::string& name) const;
    // Loads, or loads again, the image of a name into the cache.
    void ReloadImage(const std::string& name);
    // Registers a strip, or drops the frames of a registered one.
    void ReloadImageStrip(const std::string& name);
    // Frame index of a strip (the file with the index before the extension),
    // loaded on first request; the null image when it cannot be loaded.
    const juce::Image& GetImageFromStrip(const std::string& name, unsigned index);
    // The drawable of an SVG file, loaded on first use; none for a file that
    // is not SVG (remembered) or that cannot be read (not remembered).
    juce::Drawable* GetDrawable(const std::string& name);
    // The bitmaps of the drawables, for widgets that paint them unchanged at
    // every frame; emptied with the images they were made from.
    DrawableRasterCache& GetDrawableRasters() { return mDrawableRasters; }
    // Reloads what depends on "__SIZE__" or "__SHARED__".
    void ReloadAll();
    // Frees the decoded images that nothing holds any more. The cache keeps
    // its own image of every name it was asked for, so that a resolution
    // change reloads it.
    void ReleaseUnusedImages();
    // Differs between two managers of one process: the cache lives until the
    // last editor closes, and a drawable's address alone does not tell a
    // drawable of the next manager from a freed one.
    std::uint64_t GetCacheGeneration() const { return mCacheGeneration; }

    // The letter case of every component of a found path is checked against
    // the file system while checking is on; a differing case throws.
    void CheckPathCaseOnce(const std::string& path);
    void CheckPathCase(const std::string& path);
    void SetCaseChecking(bool on) { mCheckPathCase = on; }

    // Time spent decoding images since creation.
    std::int64_t GetLoadingMicroseconds() const { return mLoadingMicroseconds; }

    static const juce::Image& NullImage();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Strip
    {
        std::string mFileName;
        std::map<unsigned, juce::Image> mFrames;
    };

    bool IsInsideResources(const std::string& absolutePath) const;

    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    DrawableRasterCache mDrawableRasters;
    std::unordered_map<std::string, juce::Image> mImages;
    std::unordered_map<std::string, Strip> mStrips;
    std::string mSizeName;
    std::string mSharedFolder;
    std::map<std::string, std::string> mPlaceholders;
    bool mCheckPathCase = false;
    std::unordered_set<std::string> mCheckedPaths;
    // Files whose failed decode was logged; one that decodes leaves the set.
    std::set<std::string> mReportedFailures;
    std::int64_t mLoadingMicroseconds = 0;
    const std::uint64_t mCacheGeneration;
};

// True when every pixel has alpha 0; a null image is fully transparent.
bool IsImageFullyTransparent(const juce::Image& image);
} // namespace Veloran::JuceVeloranLib
