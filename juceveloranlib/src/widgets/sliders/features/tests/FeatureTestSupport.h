#pragma once

#include "basictools/CSingleton.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include <boost/any.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace FeatureTest
{
using namespace SliderTest;

// A PNG of one filled box.
void WriteBox(const std::filesystem::path& path, juce::Colour colour, int width, int height);
void WriteText(const std::filesystem::path& path, const std::string& text);


// Calls a slot registered on the component with one argument.
template <class Argument>
void CallSlot(UI::SmartComponent& component, const std::string& name, Argument argument)
{
    UI::SignalSlotEntry slot;
    if (!component.GetSlot(name, slot))
        throw std::runtime_error("no slot " + name);
    boost::any_cast<std::function<void(Argument)>>(slot.mValue)(argument);
}

// A view that writes down what the features ask it to draw.
class DrawingRecorder : public ISlider
{
public:
    using ISlider::ISlider;
    void DrawValue(juce::Graphics&, float start, float amount, juce::Colour a, juce::Colour, bool) override;
    void DrawMarker(juce::Graphics&, float value, juce::Colour a, juce::Colour) override;
    void DrawRange(juce::Graphics&, float from, float to, juce::Colour a, juce::Colour) override;
    void DrawModulation(juce::Graphics&, const JVL::ModulationRange& range, juce::Colour a, juce::Colour) override;
    void RepaintRange(float a, float b) override;
    void RepaintValue(const JVL::ModulationRange& previous, const JVL::ModulationRange& next) override;
    // What one paint of the slider asked for.
    std::vector<std::string> Painted();
    std::vector<std::string> mDrawn;
    // The value spans the last paint drew on, lowest first (a marker is a span of one value).
    std::vector<std::pair<float, float>> mDrawnSpans;
    // The value spans asked to repaint, in the order asked.
    std::vector<std::pair<float, float>> mRepainted;
};
using Strings = std::vector<std::string>;

// The slider fixture with a fresh image manager over the test's folder.
struct FeatureFixture : SliderFixture
{
    FeatureFixture();
    ~FeatureFixture() override;
};

} // namespace FeatureTest
