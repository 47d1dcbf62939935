/*
 * Builds shader programs from resource files on first use and tracks which one is current.
 * LoadProgram looks the name up in the cache, lets Build read, translate, compile and link the two
 * sources when it is new, and then switches the context to it or to program 0. Failures are cached
 * beside the successes, so a broken program is not rebuilt on each draw. The tracked name must
 * match the context's real state, because a repeated request returns without touching OpenGL.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/GLShaderCache.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
// Program names are relative folders inside "shaders": no "..", no absolute path.
bool IsProgramName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    // Checks the name piece by piece: "common/Default" yields "common" and "Default". The loop
    // also runs with start equal to the size, so a trailing slash yields an empty piece and is
    // refused.
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t end = name.find('/', start);
        const std::string piece = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// The file's text with its lines joined by "\n"; empty when it cannot be read.
juce::String ReadSource(const std::string& path)
{
    if (path.empty())
        return {};
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    // The size is tested before reading, so an oversized file is never loaded into memory; exactly
    // kMaxSourceSize bytes still pass.
    if (!file.existsAsFile() || file.getSize() > GLShaderCache::kMaxSourceSize)
        return {};
    juce::StringArray lines;
    file.readLines(lines);
    return lines.joinIntoString("\n");
}
} // namespace

std::string GetShaderFilePath(const std::string& name, const std::string& fileName)
{
    if (!IsProgramName(name))
        return std::string();
    const std::string relative = "shaders/" + name + "/" + fileName;
    std::string folder;
    // FindFile supplies the folder that holds the relative path. The two are joined as they are,
    // with no separator added.
    if (!CSingleton<Resources>::GetInstance()->FindFile(relative, folder, true) || folder.empty())
        return std::string();
    return folder + relative;
}

bool GLShaderCache::Build(const std::string& name, juce::OpenGLShaderProgram& program)
{
    // A refused name gives an empty path and so an empty source, which ends up as the same problem
    // text as a missing file.
    const juce::String vertex = ReadSource(GetShaderFilePath(name, "vertex.glsl"));
    const juce::String fragment = ReadSource(GetShaderFilePath(name, "fragment.glsl"));
    std::string problem;
    // The chain stops at the first step that fails, so getLastError is read before another step
    // can replace its text.
    if (vertex.isEmpty() || fragment.isEmpty())
        problem = "shader file missing or unreadable";
    else if (!program.addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(vertex)))
        problem = "vertex shader: " + program.getLastError().trim().toStdString();
    else if (!program.addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(fragment)))
        problem = "fragment shader: " + program.getLastError().trim().toStdString();
    else if (!program.link())
        problem = "link: " + program.getLastError().trim().toStdString();
    if (problem.empty())
        return true;
    VLOG("gui", kLogError, "[GLShaderCache] Shader program ", name, " failed to build: ", problem);
    return false;
}

bool GLShaderCache::LoadProgram(const std::string& name)
{
    if (name.empty())
        return false;
    // A failed program also becomes the current name, so asking for it again answers false here.
    // This comes before the context check and therefore works without a context.
    if (name == mCurrentProgram)
        return mFailed.count(name) == 0;
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr)
        return false;
    // The default name never enters mPrograms, so GetProgram returns null for it.
    if (name == kDefaultProgram)
    {
        context->extensions.glUseProgram(0);
        mCurrentProgram = name;
        return true;
    }
    auto found = mPrograms.find(name);
    if (found == mPrograms.end())
    {
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*context);
        if (!Build(name, *program))
            mFailed.insert(name);
        // Stored even after a failed build: the entry is what keeps the next request from building
        // and logging again.
        found = mPrograms.emplace(name, std::move(program)).first;
    }
    mCurrentProgram = name;
    if (mFailed.count(name) != 0)
    {
        // An unlinked program cannot be used; the fixed pipeline stays.
        context->extensions.glUseProgram(0);
        return false;
    }
    found->second->use();
    return true;
}

juce::OpenGLShaderProgram* GLShaderCache::GetProgram(const std::string& name) const
{
    const auto found = mPrograms.find(name);
    // Failed programs have an entry too, so finding the name is not enough to hand it out.
    if (found == mPrograms.end() || mFailed.count(name) != 0)
        return nullptr;
    return found->second.get();
}

void GLShaderCache::Release()
{
    // All three are cleared together. A leftover current name would let LoadProgram report a
    // deleted program as in use, and a leftover failure would bar a program from use even if its
    // rebuild succeeded.
    mPrograms.clear();
    mFailed.clear();
    mCurrentProgram.clear();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
