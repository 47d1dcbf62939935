#pragma once

#include "basictools/TestAccess.h"

#include <juce_opengl/juce_opengl.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The shader programs of an editor, loaded by name from the resources'
// "shaders" folder ("shaders/<name>/vertex.glsl" and "fragment.glsl", written
// in the attribute/varying style that the toolkit converts to the context's
// language version). Everything here runs on the OpenGL thread with the
// editor's context current.
class GLShaderCache
{
public:
    static constexpr const char* kDefaultProgram = "common/Default";
    // Shader sources above this size are refused.
    static constexpr std::int64_t kMaxSourceSize = 1024 * 1024;

    GLShaderCache() = default;
    ~GLShaderCache() = default;
    GLShaderCache(const GLShaderCache&) = delete;
    GLShaderCache& operator=(const GLShaderCache&) = delete;

    // Makes the named program current, building it the first time; using the
    // current program again makes no OpenGL call. "common/Default" is the
    // fixed pipeline (program 0). A program that does not build is reported
    // once with its log, stays cached as failed and leaves program 0 in use:
    // the caller draws without it. True when the program is in use.
    bool LoadProgram(const std::string& name);
    // The built program of a name, or none.
    juce::OpenGLShaderProgram* GetProgram(const std::string& name) const;
    // Deletes every program; the context must be current.
    void Release();
    // Forgets the program in use, for code that changed it by other means.
    void ForgetCurrentProgram() { mCurrentProgram.clear(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Build(const std::string& name, juce::OpenGLShaderProgram& program);

    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>> mPrograms;
    std::set<std::string> mFailed;
    std::string mCurrentProgram;
};

// The full path of one shader file of a program, found in the resource folders;
// empty when the program name leaves the "shaders" folder or the file is missing.
std::string GetShaderFilePath(const std::string& name, const std::string& fileName);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
