#pragma once

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The process-wide image cache of the editor. This is the part that the
// drawables use: finding an image file in the resource folders and loading it
// once. Resolutions, image strips and SVG drawables build on it.
class VeloranImageManager : public CSingleton<VeloranImageManager>
{
public:
    VeloranImageManager() = default;

    // Resolves an image name (relative to the resource folders) to an existing
    // file; in strip mode the first frame (the name with "1" before the
    // extension) is tried first. Names that leave the resource folders ("..",
    // absolute paths) find nothing.
    bool FindImageFile(const std::string& imageName, std::string& outPath, bool strip, bool warnIfMissing);
    // The cached image of a path; a null image when it is not cached.
    const juce::Image& FindImage(const std::string& path) const;
    // Loads, or loads again, the image of a path into the cache (a file that
    // cannot be read caches nothing).
    void ReloadImage(const std::string& path);
    // Checks the letter case of a found path against the file system when
    // case checking is on (files found on a case-insensitive system would
    // fail elsewhere); off by default.
    void CheckPathCaseOnce(const std::string& path);
    void SetCaseChecking(bool on) { mCaseChecking = on; }

private:
    std::map<std::string, juce::Image> mImages;
    std::map<std::string, bool> mCheckedPaths;
    std::set<std::string> mFailedPaths;
    bool mCaseChecking = false;
};
} // namespace Veloran::JuceVeloranLib
