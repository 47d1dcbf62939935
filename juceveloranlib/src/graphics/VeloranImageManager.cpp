/*
 * Turns image names into files inside the resource folders, decodes them and keeps the results by
 * name. A name may hold placeholders for the size and the shared folder; these are expanded before
 * a file is looked up, while the caches are keyed by the unexpanded name. That lets a change of
 * size resolve the same entries again to other files. Images are loaded by an explicit reload,
 * strip frames and drawables on first request, and lookups that fail give a null image or pointer.
 */
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ImageDecoding.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

const char* const kSource = "juceveloranlib/src/graphics/VeloranImageManager";

// Relative, and no ".." component.
bool StaysInsideResources(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        // The whole piece must equal "..", so "a/../b" is refused and "a..b" is not. After a
        // trailing separator start equals the length, which gives an empty last piece.
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view piece =
            std::string_view(name).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Unlike StaysInsideResources this accepts a leading slash, so it also serves absolute names.
bool HasParentStep(const std::string& name)
{
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t end = name.find_first_of("/\\", start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// The name with text inserted before its extension: ("fader.png", "12") -> "fader12.png".
std::string WithIndex(const std::string& name, const std::string& index)
{
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/fader" with "3" gives "v1.2/fader3".
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + index;
    return name.substr(0, dot) + index + name.substr(dot);
}

// Adds no separator at the end; ResolveImagePath and FindImageFile append the name directly and
// rely on the folder ending in one. An empty folder stays empty rather than turning into the
// working directory.
std::string AbsoluteFolder(const std::string& folder)
{
    if (folder.empty() || IsAbsolute(folder))
        return folder;
    std::error_code error;
    std::string base = fs::current_path(error).string();
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + folder;
}

// Whether path lies inside root, both compared after lexical normalisation.
bool IsWithin(const fs::path& path, const std::string& root)
{
    if (root.empty())
        return false;
    const fs::path normalRoot = fs::path(root).lexically_normal();
    const fs::path normalPath = path.lexically_normal();
    // Compares whole components, so /res/ImagesOld does not count as inside /res/Images; the root
    // itself does.
    auto p = normalPath.begin();
    for (auto r = normalRoot.begin(); r != normalRoot.end(); ++r)
    {
        if (r->empty())
            continue; // the trailing separator of a folder
        if (p == normalPath.end() || *p != *r)
            return false;
        ++p;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Resources::FindFile over the resource folders without their empty entries,
// which stand for the host's working directory.
bool FindInResources(const std::string& name, std::string& folder, bool reportMissing)
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    std::list<std::string> folders = resources.GetSearchList();
    // The resources folder goes in front; when it is empty, the first usable search folder takes
    // its place.
    folders.push_front(resources.GetResourcesFolder());
    folders.remove_if([](const std::string& entry) { return entry.empty(); });
    if (folders.empty())
        return false;
    const std::string first = folders.front();
    folders.pop_front();
    return resources.FindFile(name, folder, reportMissing, first, folders);
}

bool HasPlaceholder(const std::string& name)
{
    return name.find(VeloranImageManager::kSizePlaceholder) != std::string::npos ||
           name.find(VeloranImageManager::kSharedPlaceholder) != std::string::npos;
}
} // namespace

VeloranImageManager::VeloranImageManager()
    : mCacheGeneration([] {
          // One counter serves the whole process, so managers get different numbers, starting from
          // 1.
          static std::atomic<std::uint64_t> managers{0};
          return ++managers;
      }())
{}

const juce::Image& VeloranImageManager::NullImage()
{
    static const juce::Image kNullImage;
    return kNullImage;
}

void VeloranImageManager::SetSize(const std::string& sizeName)
{
    // Set before the comparison, so the placeholder exists even when the name equals the initial
    // one, and before ReloadAll, which resolves names with it.
    mPlaceholders[kSizePlaceholder] = sizeName;
    if (sizeName == mSizeName)
        return;
    mSizeName = sizeName;
    ReloadAll();
}

// Takes the first folder that exists: Shared next to the resources folder (/app/Shared for
// /app/Resources/), then the one in the program data. Shared inside the resources folder is the
// fallback, taken without a check. Images already loaded are not reloaded here.
void VeloranImageManager::InitSharedFolder()
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    resources.EnsureInitialized();
    const std::string resourcesFolder = resources.GetResourcesFolder();
    const auto normal = [](const std::string& path) {
        std::string text = fs::path(path).lexically_normal().string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    std::string chosen;
    const std::string beside = normal(resourcesFolder + "../Shared");
    const std::string programData = resources.GetProgramDataFolder().empty()
                                        ? std::string()
                                        : normal(resources.GetProgramDataFolder() + "/Veloran/Shared");
    if (!resourcesFolder.empty() && PathExists(beside))
        chosen = beside;
    else if (!programData.empty() && PathExists(programData))
        chosen = programData;
    else
        chosen = normal(resourcesFolder + "/Shared");
    if (chosen == mSharedFolder)
        return;
    mSharedFolder = chosen;
    mPlaceholders[kSharedPlaceholder] = chosen;
}

std::string VeloranImageManager::ApplyPlaceholders(const std::string& name) const
{
    if (mPlaceholders.empty())
        return name;
    return DeclarativeUI::SubstituteConstants(name, mPlaceholders);
}

bool VeloranImageManager::IsInsideResources(const std::string& absolutePath) const
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    const fs::path path(absolutePath);
    if (IsWithin(path, AbsoluteFolder(resources.GetResourcesFolder())) || IsWithin(path, mSharedFolder))
        return true;
    for (const std::string& folder : resources.GetSearchList())
    {
        if (!folder.empty() && IsWithin(path, AbsoluteFolder(folder)))
            return true;
    }
    return false;
}

// Gives an empty string for a name that is empty, refused or not found. The checks run on the
// expanded name, as a placeholder can turn it into an absolute one.
std::string VeloranImageManager::ResolveImagePath(const std::string& name) const
{
    const std::string e = ApplyPlaceholders(name);
    if (e.empty())
        return std::string();
    // Never a file of the host's working directory: absolute names inside the
    // resource folders, or names found in them.
    if (IsAbsolute(e))
    {
        std::error_code error;
        const bool found = FileExists(e) || fs::is_directory(e, error); // an image folder resolves too
        return found && IsInsideResources(e) ? e : std::string();
    }
    if (!StaysInsideResources(e))
        return std::string();
    std::string folder;
    if (!FindInResources(e, folder, true))
        return std::string();
    return AbsoluteFolder(folder) + e;
}

// outPath keeps the placeholders of imageName, while existence and case are checked on the
// expanded name. With tryNumbered, "fader.png" is accepted when "fader1.png" exists, yet outPath
// still ends in "fader.png"; failing that, the plain name is tried. On false outPath is untouched,
// and with the case check on, a mismatch throws.
bool VeloranImageManager::FindImageFile(const std::string& imageName, std::string& outPath, bool tryNumbered,
                                        bool reportMissing)
{
    // Absolute names (a path read back from a component, the shared folder)
    // must lie in the resource folders; no name may climb out of them.
    const std::string e = ApplyPlaceholders(imageName);
    const bool absolute = IsAbsolute(e);
    // imageName is checked as well as its expansion because it goes into outPath.
    if (HasParentStep(imageName) || HasParentStep(e) || (absolute && !IsInsideResources(e)) ||
        (!absolute && !StaysInsideResources(e)))
    {
        VLOG("description", reportMissing ? kLogWarning : kLogInfo, "[CONF] Image name refused: ", imageName);
        return false;
    }
    std::string folder;
    if (tryNumbered)
    {
        const std::string candidate = WithIndex(e, "1");
        if (FindInResources(candidate, folder, reportMissing))
        {
            folder = AbsoluteFolder(folder);
            outPath = folder + imageName;
            if (mCheckPathCase)
                CheckPathCaseOnce(folder + candidate);
            return true;
        }
    }
    if (!FindInResources(e, folder, reportMissing))
        return false;
    folder = AbsoluteFolder(folder);
    outPath = folder + imageName;
    if (mCheckPathCase)
        CheckPathCaseOnce(folder + e);
    return true;
}

juce::Image VeloranImageManager::LoadImageFromFile(const std::string& name)
{
    VLOG("gui", kLogInfo, "[VeloranImageManager] Load image from file ", name);
    const std::string path = ResolveImagePath(name);
    if (path.empty())
        return juce::Image();
    const auto started = std::chrono::steady_clock::now();
    std::string problem;
    juce::Image image = DecodeImageFile(path, kMaxImageFileSize, kMaxImagePixels, problem);
    mLoadingMicroseconds +=
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    // Every paint of a widget asks again for a null image: the failure is
    // logged once, the file still read each time.
    if (!image.isValid())
    {
        // The insertion tells whether the path is new. A later success removes it, so a file that
        // breaks again is logged again.
        if (mReportedFailures.insert(path).second)
            VLOG("gui", kLogError, "image was not found : ", path, " (", problem, ")");
    }
    else
        mReportedFailures.erase(path);
    return image;
}

// Looks up without loading: a name that ReloadImage has not stored gives the null image.
const juce::Image& VeloranImageManager::FindImage(const std::string& name) const
{
    const auto found = mImages.find(name);
    return found == mImages.end() ? NullImage() : found->second;
}

void VeloranImageManager::ReloadImage(const std::string& name)
{
    if (name.empty())
        return;
    const std::string e = ApplyPlaceholders(name);
    try
    {
        // Stored under the unexpanded name so ReloadAll can resolve it again. A failed load puts a
        // null image over the old one, whereas an exception leaves the entry alone, since the
        // right side is evaluated first.
        mImages[name] = LoadImageFromFile(e);
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, "image was not found : ", e, "(", name, ") ", error.what());
    }
}

// Decodes nothing: it notes the expanded name and drops the old frames, which GetImageFromStrip
// then loads one by one on demand.
void VeloranImageManager::ReloadImageStrip(const std::string& name)
{
    const std::string e = ApplyPlaceholders(name);
    try
    {
        Strip& strip = mStrips[name];
        strip.mFileName = e;
        strip.mFrames.clear();
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, "image was not found : ", e, "(", name, ") ", error.what());
    }
}

// Frame 12 of "fader.png" is read from "fader12.png" on first use and kept. The returned reference
// points into the strip and dies when ReloadImageStrip or ReloadAll clears its frames.
const juce::Image& VeloranImageManager::GetImageFromStrip(const std::string& name, unsigned index)
{
    auto found = mStrips.find(name);
    if (found == mStrips.end())
    {
        ReloadImageStrip(name);
        found = mStrips.find(name);
        if (found == mStrips.end())
            return NullImage();
    }
    Strip& strip = found->second;
    const auto frame = strip.mFrames.find(index);
    if (frame != strip.mFrames.end())
        return frame->second;
    const std::string frameName = WithIndex(strip.mFileName, std::to_string(index));
    juce::Image image = LoadImageFromFile(frameName);
    if (!image.isValid())
    {
        VLOG("gui", kLogError, "image was not found : ", frameName, "(", name, ")");
        // A missing frame is not stored, so the next call tries the file again.
        return NullImage();
    }
    return strip.mFrames.emplace(index, std::move(image)).first->second;
}

// The manager owns the drawable; callers get a plain pointer, which may be null.
juce::Drawable* VeloranImageManager::GetDrawable(const std::string& name)
{
    const auto known = mDrawables.find(name);
    if (known != mDrawables.end())
        return known->second.get();
    const std::string path = ResolveImagePath(name);
    if (path.empty())
        return nullptr;
    try
    {
        std::string problem;
        bool readable = false;
        std::unique_ptr<juce::XmlElement> svg = ReadSvgFile(path, kMaxSvgFileSize, kMaxSvgDepth, problem, readable);
        if (!problem.empty())
            VLOG("gui", kLogError, "drawable image was not found : ", name, " (", problem, ")");
        // A file that could not be read is not remembered: it may be fixed and asked for again.
        if (!readable)
            return nullptr;
        std::unique_ptr<juce::Drawable> drawable;
        if (svg != nullptr)
            drawable = juce::Drawable::createFromSVG(*svg);
        // A readable file that gave no drawable is kept as null, so later calls return at once
        // without reading it again.
        return mDrawables.emplace(name, std::move(drawable)).first->second.get();
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, "drawable image was not found : ", name, " ", error.what());
        return nullptr;
    }
}

// Entries without a placeholder in their name keep their pictures, as the size does not enter
// their path. Strips just forget their frames. The release comes last because the old images are
// held until they are replaced above.
void VeloranImageManager::ReloadAll()
{
    mDrawableRasters.Clear();
    for (auto& [name, image] : mImages)
    {
        if (HasPlaceholder(name))
            image = LoadImageFromFile(ApplyPlaceholders(name));
    }
    for (auto& [name, strip] : mStrips)
    {
        if (HasPlaceholder(name))
        {
            strip.mFileName = ApplyPlaceholders(name);
            strip.mFrames.clear();
        }
    }
    ReleaseUnusedImages();
}

void VeloranImageManager::ReleaseUnusedImages()
{
    // Decoded files are shared through the toolkit's cache: what only that
    // cache still holds goes.
    juce::ImageCache::releaseUnusedImages();
}

void VeloranImageManager::CheckPathCaseOnce(const std::string& path)
{
    if (!mCheckPathCase || mCheckedPaths.count(path) != 0)
        return;
    CheckPathCase(path);
    // Reached when CheckPathCase did not throw, so a path with the wrong case throws on each call
    // instead of being remembered.
    mCheckedPaths.insert(path);
}

void VeloranImageManager::CheckPathCase(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error).lexically_normal();
    fs::path walked = absolute.root_path();
    const fs::path relative = absolute.relative_path();
    for (auto part = relative.begin(); part != relative.end(); ++part)
    {
        if (part->empty())
            continue;
        std::optional<fs::path> match;
        const juce::String wanted = juce::String::fromUTF8(part->string().c_str());
        for (const auto& entry : fs::directory_iterator(walked, error))
        {
            const fs::path entryName = entry.path().filename();
            // An exact match ends the search and replaces a case-insensitive one, so Fader.png and
            // fader.png may stand side by side.
            if (entryName == *part)
            {
                match = entryName;
                break;
            }
            if (!match && juce::String::fromUTF8(entryName.string().c_str()).equalsIgnoreCase(wanted))
                match = entryName;
        }
        if (!match)
            throw CException("Internal error: path doesn't exist: " + (walked / *part).string(), kSource, __LINE__);
        if (*match != *part)
        {
            const std::string text = "Path " + (walked / *part).string() + " doesn't have the right case: expected " +
                                     (walked / *match).string();
            VLOG("gui", kLogError, text);
            throw CException(text, kSource, __LINE__);
        }
        walked /= *part;
    }
}

// A null image counts as transparent and one without an alpha channel as opaque, both without
// reading pixels. Otherwise the scan ends at the first pixel with alpha above 0, so even an alpha
// of 1 makes the answer false.
bool IsImageFullyTransparent(const juce::Image& image)
{
    if (!image.isValid())
        return true;
    if (!image.hasAlphaChannel())
        return false;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (data.getPixelColour(x, y).getAlpha() != 0)
                return false;
        }
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib
