#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <sstream>

namespace FeatureTest
{
namespace
{
void WritePng(const std::filesystem::path& path, const juce::Image& image)
{
    juce::FileOutputStream stream{juce::File(juce::String(path.string()))};
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream(image, stream);
}
} // namespace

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

juce::MouseEvent EventOn(juce::Component& component, juce::ModifierKeys mods, juce::Point<float> at)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time(), at, juce::Time(), 1, false);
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

Board::Board(FeatureFixture& fixture, int width, int height)
    : mFixture(fixture), mBoard(std::make_unique<UI::SmartComponent>("b"))
{
    mBoard->setSize(width, height);
    mBoard->mBackgroundColour = juce::Colour(0xFF23262Bu);
    mBoard->ResizeDrawables();
}

Board::~Board()
{
    for (auto& slider : mSliders)
        mBoard->removeChildComponent(slider.get());
}

std::uint32_t Board::NextParam(float value, std::int32_t items)
{
    const std::uint32_t id = mNextId++;
    mFixture.generator.mParams[id] = MakeParam("p", value, 0.5f, items);
    mFixture.generator.mMappings[id] = Range(0.0f, 100.0f, 1, 2);
    return id;
}

std::string Board::Placement(std::uint32_t id, juce::Rectangle<int> bounds)
{
    return " param=\"" + std::to_string(id) + "\" x=\"" + std::to_string(bounds.getX()) + "\" y=\"" +
           std::to_string(bounds.getY()) + "\" w=\"" + std::to_string(bounds.getWidth()) + "\" h=\"" +
           std::to_string(bounds.getHeight()) + "\"";
}

void Board::Place(std::unique_ptr<ISlider> slider, juce::Rectangle<int> bounds)
{
    mBoard->addAndMakeVisible(*slider);
    UI::SmartComponent::GetSmartComponentAttribute(*mFixture.mXmls.back()->Root, *slider, mFixture.context);
    slider->setBounds(bounds);
    slider->ResizeDrawables();
    slider->UpdateChildrenBounds();
    slider->UpdateAfterChildrenLoading();
    mSliders.push_back(std::move(slider));
}
} // namespace FeatureTest
