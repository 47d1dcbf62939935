#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Relative, and no ".." component.
bool StaysInsideResources(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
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

// "knob.png" -> "knob1.png": the first frame of a strip.
std::string FirstFrameName(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "1";
    return name.substr(0, dot) + "1" + name.substr(dot);
}
} // namespace

bool VeloranImageManager::FindImageFile(const std::string& imageName, std::string& outPath, bool strip,
                                        bool warnIfMissing)
{
    if (!StaysInsideResources(imageName))
    {
        VLOG("description", warnIfMissing ? kLogWarning : kLogInfo, "[CONF] Image name refused: ", imageName);
        return false;
    }
    Resources& resources = *CSingleton<Resources>::GetInstance();
    std::string folder;
    if (strip && resources.FindFile(FirstFrameName(imageName), folder, false))
    {
        outPath = folder + imageName;
        return true;
    }
    if (!resources.FindFile(imageName, folder, warnIfMissing))
        return false;
    outPath = folder + imageName;
    return true;
}

const juce::Image& VeloranImageManager::FindImage(const std::string& path) const
{
    static const juce::Image kNullImage;
    const auto found = mImages.find(path);
    return found == mImages.end() ? kNullImage : found->second;
}

void VeloranImageManager::ReloadImage(const std::string& path)
{
    juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(path.c_str())));
    if (!image.isValid())
    {
        // Painting asks again for an image that failed: report it once.
        if (mFailedPaths.insert(path).second)
            VLOG("gui", kLogWarning, "image was not found : ", path);
        mImages.erase(path);
        return;
    }
    mImages[path] = image;
}

void VeloranImageManager::CheckPathCaseOnce(const std::string& path)
{
    if (!mCaseChecking || !mCheckedPaths.emplace(path, true).second)
        return;
    std::filesystem::path walked;
    for (const std::filesystem::path& part : std::filesystem::path(path))
    {
        const std::filesystem::path next = walked / part;
        std::error_code error;
        if (!walked.empty() && !std::filesystem::exists(next, error))
        {
            for (const auto& entry : std::filesystem::directory_iterator(walked, error))
            {
                if (juce::String(entry.path().filename().string()).equalsIgnoreCase(juce::String(part.string())))
                    throw CException("Path case differs from the file system: " + path,
                                     "juceveloranlib/src/graphics/VeloranImageManager", __LINE__);
            }
        }
        walked = next;
    }
}
} // namespace Veloran::JuceVeloranLib
