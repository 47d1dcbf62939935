#include "juceveloranlib/src/graphics/ZFont.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/graphics/TypefaceStore.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kSource = "juceveloranlib/src/graphics/ZFont";

// Whether FreeType can open the data as a face. The toolkit's typeface from
// memory dereferences a face that FreeType refused, so it only gets data that
// opens.
bool OpensAsFontFace(const std::vector<char>& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool opened = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                           static_cast<FT_Long>(data.size()), 0, &face) == 0;
    if (opened)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return opened;
}

// One file name: no folder part, nothing that leaves "fonts/".
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// A shipped font's file name; no installed family is named so.
bool IsFontFileName(const std::string& name)
{
    const juce::String text = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
    return text.endsWithIgnoreCase(".ttf") || text.endsWithIgnoreCase(".otf") || text.endsWithIgnoreCase(".ttc");
}
} // namespace

// The installed families are listed only when a name asks for one: listing
// them has the toolkit open every font file on the system.
const juce::StringArray& ZFont::GetSystemFontNames() const
{
    // Never empty once listed: the placeholders are always added.
    if (mSystemFontNames.isEmpty())
    {
        mSystemFontNames = juce::Font::findAllTypefaceNames();
        mSystemFontNames.sort(false);
        mSystemFontNames.add("<Sans-Serif>");
        mSystemFontNames.add("<Serif>");
        mSystemFontNames.add("<Monospaced>");
    }
    return mSystemFontNames;
}

juce::Font ZFont::GetFontOrDefault(const std::string& name)
{
    try
    {
        return GetFont(name);
    }
    catch (const std::exception&)
    {
        return juce::Font();
    }
}

juce::Font ZFont::GetFont(const std::string& name)
{
    if (const auto cached = mFonts.find(name); cached != mFonts.end())
        return cached->second;

    juce::Font font;
    const juce::String juceName = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
    if (!IsFontFileName(name) && GetSystemFontNames().contains(juceName))
    {
        font.setTypefaceName(juceName);
    }
    else
    {
        // A failed load is not remembered: the next request searches and logs again.
        VLOG("gui", kLogInfo, "Font ", name, " not available on the system");
        const juce::Typeface::Ptr typeface = LoadFont(name);
        if (typeface == nullptr)
        {
            VLOG("gui", kLogError, "Font ", name, " could not be loaded.");
            return juce::Font();
        }
        font = juce::Font(typeface);
    }
    const std::string typefaceName = font.getTypefaceName().toStdString();
    mTypefaceNames.emplace(typefaceName, name);
    mFonts.emplace(name, font);
    return font;
}

juce::Typeface::Ptr ZFont::LoadFont(const std::string& name)
{
    const std::string relative = "fonts/" + name;
    std::string folder;
    const bool found = IsPlainFileName(name) && CSingleton<Resources>::GetInstance()->FindFile(relative, folder, true);
    if (!found)
        throw CException("Font " + name + " not existing on folder fonts/", kSource, __LINE__);
    const std::string path = folder + relative;
    CSingleton<VeloranImageManager>::GetInstance()->CheckPathCaseOnce(path);

    return TypefaceStore::FromFile(path, [&]() -> juce::Typeface::Ptr {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file)
            throw CException("Failed to open file " + path, kSource, __LINE__);
        const std::streamoff size = file.tellg();
        if (size < 0 || size > kMaxFontFileSize)
            throw CException("Font file too large " + path, kSource, __LINE__);
        std::vector<char> data(static_cast<std::size_t>(size));
        file.seekg(0);
        if (size > 0 && !file.read(data.data(), size))
            throw CException("Failed to open file " + path, kSource, __LINE__);
        if (!OpensAsFontFace(data))
            return nullptr;
        juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
        // A file that is no font gives a typeface without a name.
        if (typeface == nullptr || typeface->getName().isEmpty())
            return nullptr;
        return typeface;
    });
}

std::string ZFont::GetRequestedName(const juce::Font& font) const
{
    const std::string typefaceName = font.getTypefaceName().toStdString();
    const auto found = mTypefaceNames.find(typefaceName);
    return found == mTypefaceNames.end() ? typefaceName : found->second;
}
} // namespace Veloran::JuceVeloranLib
