#pragma once

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"
#include "juceveloranlib/src/graphics/ComponentFXStack.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"
#include "tests/picture/PictureTesting.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

#ifdef PICTURE_OUTPUT_DIR
// A folder of the running test's own under the program's picture folder:
// tests run in parallel processes. Ends with "/".
inline std::string ScratchFolder()
{
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" /
                                         testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}
#endif
using DeclUITest::MessageOf;
using DeclUITest::Xml;

// The fonts and content made at build time.
inline std::string ContentDir()
{
    return VELORAN_BUILD_CONTENT_DIR "/";
}

// Images are read from folder for the life of the guard, with no picture
// cached from before; then the content folder serves again.
class ScopedResourcesFolder
{
public:
    explicit ScopedResourcesFolder(const std::string& folder)
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder);
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    }
    ~ScopedResourcesFolder()
    {
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }
    ScopedResourcesFolder(const ScopedResourcesFolder&) = delete;
    ScopedResourcesFolder& operator=(const ScopedResourcesFolder&) = delete;
};

// The project's text font: every picture draws with it, never with the machine's default.
juce::Typeface::Ptr InterTypeface();
juce::Font InterFont(float height);

// The message of whatever call throws (a CException without its location).
inline std::string AnyMessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Veloran::CException& error)
    {
        const std::string text = error.what();
        const std::size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}

// The message of a failed build's last error: without the builder's
// "[XML] Error on parse file <path> : " and without the location that a
// CException adds, so a test compares the whole text a reader gave.
inline std::string BuiltErrorMessage(const std::string& lastError)
{
    std::string text = lastError;
    const std::string head = "[XML] Error on parse file ";
    if (text.rfind(head, 0) == 0)
    {
        const std::size_t separator = text.find(" : ", head.size());
        if (separator != std::string::npos)
            text.erase(0, separator + 3);
    }
    // The location is the last bracketed text; a function name in it has brackets of its own.
    if (text.empty() || text.back() != ')')
        return text;
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;)
    {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0)
        {
            if (text.find(':', i) != std::string::npos)
                text.erase(i);
            break;
        }
    }
    return text;
}

// Lines logged on one channel while the collector lives.
class ChannelLog : public CLog::Output
{
public:
    explicit ChannelLog(std::string channel = "gui")
        : mChannel(std::move(channel)), mLog("LogInRelease 1\nLogOutputColors 0\n" + mChannel + " debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~ChannelLog() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed) && parsed.channel == mChannel)
            mLines.push_back(parsed);
    }
    int Count(const std::string& part) const
    {
        int count = 0;
        for (const logtest::LogLine& line : mLines)
            count += line.message.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<logtest::LogLine> mLines;

private:
    std::string mChannel;
    logtest::ConfiguredLog mLog;
};

// A builder context for readers, with the colour table's reader plugged in.
struct Context : UI::UIBuilderContext
{
    Context() { mColourParser = JVL::ZColour::MakeColourParser(); }
};

// A drawable sized as in a parent of the given size.
template <class Drawable = JVL::ZDrawable>
Drawable SizedDrawable(const std::string& name, int width, int height)
{
    Drawable drawable(name);
    drawable.ResizeDrawable(width, height);
    return drawable;
}

// Reads the drawable attributes of the first element of an XML text into a
// drawable of a parent of the given size.
struct ReadDrawable
{
    ReadDrawable(const std::string& xmlText, int width = 200, int height = 100, bool fillParent = false);

    Xml mXml;
    Context mContext;
    std::unique_ptr<JVL::ZDrawable> mDrawable;
    std::string mError;
};

// A component painted by a function, snapshot at scale 1.
class PaintedComponent : public juce::Component
{
public:
    PaintedComponent(int width, int height, std::function<void(juce::Graphics&)> paint) : mPaint(std::move(paint))
    {
        setSize(width, height);
    }
    void paint(juce::Graphics& g) override { mPaint(g); }

private:
    std::function<void(juce::Graphics&)> mPaint;
};

// A component whose drawable covers it and that paints its effect stack the
// way the editor's components do: layer 0, background, layer 1, children,
// layer 2.
class EffectComponent : public juce::Component, public JVL::IComponentFXOwner
{
public:
    explicit EffectComponent(const std::string& name) : mDrawable(name) { setPaintingIsUnclipped(true); }

    juce::Component& GetFXComponent() override { return *this; }
    const JVL::ZDrawable& GetFXDrawable() const override { return mDrawable; }
    float GetScaleFactor() const override { return mScale; }

    void resized() override { mDrawable.ResizeDrawable(getWidth(), getHeight()); }
    void paint(juce::Graphics& g) override
    {
        if (mEffects == nullptr)
        {
            mDrawable.Draw(g);
            return;
        }
        const juce::Rectangle<int> area = Veloran::Inside(*mEffects).GetPaintArea(*this);
        mEffects->DrawLayer(g, JVL::IComponentFX::kLayerBeforeBackground, area);
        mDrawable.Draw(g);
        mEffects->DrawLayer(g, JVL::IComponentFX::kLayerAfterBackground, area);
    }
    void paintOverChildren(juce::Graphics& g) override
    {
        if (mEffects != nullptr)
            mEffects->DrawLayer(g, JVL::IComponentFX::kLayerOverChildren,
                                Veloran::Inside(*mEffects).GetPaintArea(*this));
    }

    JVL::ZDrawable mDrawable;
    std::unique_ptr<JVL::ComponentFXStack> mEffects;
    float mScale = 1.0f;
};

// ---- Pictures --------------------------------------------------------------

using PictureTesting::Snapshot;
using PictureTesting::Tolerance;

// Compares a picture with the test program's committed "golden/<name>.png"
// (see PictureTesting::MatchesGolden); mismatches go to its picture folder.
inline testing::AssertionResult MatchesGolden(const juce::Image& actual, const std::string& name,
                                              Tolerance tolerance = Tolerance())
{
    return PictureTesting::MatchesGolden(actual, name, {TEST_DATA_DIR "/golden", PICTURE_OUTPUT_DIR}, tolerance);
}

// ---- Repaints --------------------------------------------------------------

// The areas a component asks the toolkit to repaint, as the toolkit hands
// them to the component's cached image: in the component's coordinates and
// clipped to its bounds. Repaints of the whole component (repaint(), a
// resize) are counted apart. Only a visible component repaints. It paints
// the component as usual.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder(juce::Component& owner) : mOwner(owner) {}
    void paint(juce::Graphics& g) override { mOwner.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        ++mFullRepaints;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        mAreas.push_back(area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> mAreas;
    int mFullRepaints = 0;

private:
    juce::Component& mOwner;
};

// Installs a recorder on the component, which owns it from then on.
inline RepaintRecorder& RecordRepaints(juce::Component& component)
{
    auto* recorder = new RepaintRecorder(component);
    component.setCachedComponentImage(recorder);
    return *recorder;
}
} // namespace GraphicsTest
