#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <sstream>

namespace FeatureTest
{
void WriteBox(const std::filesystem::path& path, juce::Colour colour, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        g.setColour(colour);
        g.fillRect(1, 1, width - 2, height - 2);
    }
    WritePng(path, image);
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    juce::File(juce::String(path.string())).replaceWithText(juce::String(text));
}

namespace
{
std::string Hex(juce::Colour colour)
{
    std::ostringstream out;
    out << std::hex << colour.getARGB();
    return out.str();
}

template <class... Values>
std::string Line(const char* what, Values... values)
{
    std::ostringstream out;
    out << what;
    ((out << " " << values), ...);
    return out.str();
}
} // namespace

void DrawingRecorder::DrawValue(juce::Graphics&, float start, float amount, juce::Colour a, juce::Colour, bool)
{
    mDrawn.push_back(Line("value", start, amount, Hex(a)));
}

void DrawingRecorder::DrawMarker(juce::Graphics&, float value, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("marker", value, Hex(a)));
}

void DrawingRecorder::DrawRange(juce::Graphics&, float from, float to, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("range", from, to, Hex(a)));
}

void DrawingRecorder::DrawModulation(juce::Graphics&, const JVL::ModulationRange& r, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("modulation", r.mFrom, r.mTo, r.mValue, r.mStartAlpha, r.mEndAlpha, Hex(a)));
}

std::vector<std::string> DrawingRecorder::Painted()
{
    mDrawn.clear();
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    PaintBackground(g);
    return mDrawn;
}

FeatureFixture::FeatureFixture()
{
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
}

FeatureFixture::~FeatureFixture()
{
    mSlider.reset();
    mWindow.reset();
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
}

} // namespace FeatureTest
