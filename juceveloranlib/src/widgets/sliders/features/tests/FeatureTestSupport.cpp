/*
 * Supplies the feature tests with small files, a slider view that records what it is asked to
 * draw, and a fixture that starts without an image manager. DrawingRecorder turns each drawing
 * call into a text line and value spans, while repaint requests are noted and then forwarded to
 * ISlider. Painted() clears the drawing records before it paints once; mRepainted is left to grow.
 */
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <algorithm>
#include <sstream>

namespace FeatureTest
{
void WriteBox(const std::filesystem::path& path, juce::Colour colour, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the Graphics before the image is written, so that its drawing is
        // complete. The fill leaves a transparent border of one pixel: a 10 by 10 image gets an 8
        // by 8 box.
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

// Joins the values with single spaces: "marker", 0.5f and "ff" give "marker 0.5 ff".
template <class... Values>
std::string Line(const char* what, Values... values)
{
    std::ostringstream out;
    out << what;
    ((out << " " << values), ...);
    return out.str();
}
} // namespace

namespace
{
std::pair<float, float> Span(float a, float b)
{
    // Keeps spans ordered for negative amounts too: start 0.5 with amount -0.25 becomes {0.25,
    // 0.5}.
    return {std::min(a, b), std::max(a, b)};
}
} // namespace

void DrawingRecorder::DrawValue(juce::Graphics&, float start, float amount, juce::Colour a, juce::Colour, bool)
{
    mDrawn.push_back(Line("value", start, amount, Hex(a)));
    mDrawnSpans.push_back(Span(start, start + amount));
}

void DrawingRecorder::DrawMarker(juce::Graphics&, float value, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("marker", value, Hex(a)));
    mDrawnSpans.push_back(Span(value, value));
}

void DrawingRecorder::DrawRange(juce::Graphics&, float from, float to, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("range", from, to, Hex(a)));
    mDrawnSpans.push_back(Span(from, to));
}

void DrawingRecorder::DrawModulation(juce::Graphics&, const JVL::ModulationRange& r, juce::Colour a, juce::Colour)
{
    mDrawn.push_back(Line("modulation", r.mFrom, r.mTo, r.mValue, r.mStartAlpha, r.mEndAlpha, Hex(a)));
    mDrawnSpans.push_back(Span(r.mFrom, r.mTo));
    // The main value gets a span of its own, since it may lie outside the modulated range.
    mDrawnSpans.push_back(Span(r.mValue, r.mValue));
}

void DrawingRecorder::RepaintRange(float a, float b)
{
    // Records two single values rather than the stretch between them.
    mRepainted.push_back(Span(a, a));
    mRepainted.push_back(Span(b, b));
    ISlider::RepaintRange(a, b);
}

void DrawingRecorder::RepaintValue(const JVL::ModulationRange& previous, const JVL::ModulationRange& next)
{
    mRepainted.push_back(Span(previous.mFrom, previous.mTo));
    mRepainted.push_back(Span(next.mFrom, next.mTo));
    ISlider::RepaintValue(previous, next);
}

std::vector<std::string> DrawingRecorder::Painted()
{
    mDrawn.clear();
    mDrawnSpans.clear();
    // The pixels are thrown away; the image only provides a Graphics to paint with.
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
    // Slider and window go first, while the image manager they were built with still exists.
    mSlider.reset();
    mWindow.reset();
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
}

} // namespace FeatureTest
