#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/Sliders.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SliderTest
{
using namespace ViewsTest;
using Veloran::JuceVeloranLib::ISlider;

// A controller with the mapping, unit and reset flag of its parameter.
class RichController : public MemoryController
{
public:
    RichController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view, Veloran::ParamMapping m,
                   bool resettable)
        : MemoryController(generator, id, view), mMapping(std::move(m)), mResettable(resettable)
    {}
    Veloran::ParamMapping GetParamMapping() const override { return mMapping; }
    std::string GetUnitText() const override { return "Hz"; }
    bool IsResettable() const override { return mResettable; }
    bool HandleMidiLearnClick(bool right, bool toggleLearn) override;
    bool mTakePresses = false;

    Veloran::ParamMapping mMapping;
    bool mResettable;
};

class RichGenerator : public MemoryGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override;
    // A rebound controller takes the new parameter's mapping, as the product's does.
    void RebindController(UI::IParameterController* controller, std::uint32_t id) override;
    std::map<std::uint32_t, Veloran::ParamMapping> mMappings;
    std::map<std::uint32_t, bool> mNotResettable;
    // Parameters whose presses MIDI learn takes.
    std::map<std::uint32_t, bool> mLearnTakes;
    // Calls whose text starts with the prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
};

Veloran::ParamMapping Range(float min, float max, int precision = -1, int fine = -1);

// Writes the picture as a PNG file, in place of any file there.
void WritePng(const std::filesystem::path& path, const juce::Image& image);

// The values a component's int signal sends, from now on.
std::shared_ptr<std::vector<int>> Listen(UI::SmartComponent& component, const std::string& name);

// A mouse event on the component at that point with these modifiers.
juce::MouseEvent EventOn(juce::Component& component, juce::ModifierKeys mods = {},
                         juce::Point<float> at = {5.0f, 5.0f});

// A slider on a window of the screen, with mouse events sent through the window.
struct SliderFixture : testing::Test
{
    SliderFixture();
    ~SliderFixture() override;

    // Builds a slider of a composed type from one element.
    template <class Composed>
    std::unique_ptr<Composed> FromXml(const std::string& xml)
    {
        mXmls.push_back(std::make_unique<Xml>(xml));
        return Composed::Create(mXmls.back()->Root, "slider", nullptr, context);
    }
    // Puts the slider at (20, 20) of a window at (10, top).
    template <class Kind>
    Kind& Show(std::unique_ptr<Kind> slider, int width, int height, int top = 150)
    {
        Kind* raw = slider.get();
        ShowSlider(std::unique_ptr<ISlider>(slider.release()), width, height, top);
        return *raw;
    }
    void ShowSlider(std::unique_ptr<ISlider> slider, int width, int height, int top);
    // A slider of any type from one element, as the slider factory makes it.
    std::unique_ptr<ISlider> Make(const std::string& xml)
    {
        mXmls.push_back(std::make_unique<Xml>(xml));
        return JVL::CreateSlider(mXmls.back()->Root, "slider", nullptr, context);
    }
    // Made from the element with its component attributes, shown at its
    // size; childrenLoaded: also set up as after the builder's children.
    template <class View>
    View& ShowView(std::string xml, int width, int height, bool childrenLoaded = false)
    {
        xml.insert(xml.find(' '), R"( x="0" y="0" w="10" h="10")");
        std::unique_ptr<ISlider> slider = Make(xml);
        View* view = dynamic_cast<View*>(slider.get());
        EXPECT_NE(view, nullptr) << xml;
        UI::SmartComponent::GetSmartComponentAttribute(*mXmls.back()->Root, *slider, context);
        ShowSlider(std::move(slider), width, height, 150);
        mSlider->ResizeDrawables();
        if (childrenLoaded)
            mSlider->UpdateAfterChildrenLoading();
        return *view;
    }

    // Mouse events as the window hears them; positions in the slider's coordinates.
    void Send(juce::Point<int> at, juce::ModifierKeys mods);
    void Drag(juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys keys = {}, bool right = false,
              int steps = 5);
    void Press(juce::Point<int> at, juce::ModifierKeys keys = {});
    void Release(juce::Point<int> at, juce::ModifierKeys keys = {});
    void DoubleClick(juce::Point<int> at, juce::ModifierKeys keys = {});
    void Wheel(juce::Point<int> at, float deltaY, juce::ModifierKeys keys = {});
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    logtest::TempDir mFolder;
    RichGenerator generator;
    UI::UIBuilderContext context;
    std::vector<std::unique_ptr<Xml>> mXmls;
    std::unique_ptr<juce::Component> mWindow;
    std::unique_ptr<ISlider> mSlider;
    ISlider::PointerMover mRealMover;
    std::vector<juce::Point<int>> mPointerPlacements;
};

// Two pictures of one size with the same pixels.
bool SamePixels(const juce::Image& a, const juce::Image& b);

// Sliders painted as the builder leaves them, on a board of the given size.
struct Board
{
    Board(SliderFixture& fixture, int width, int height);
    ~Board();
    // A slider as the factory makes it, on a parameter of its own (ids from
    // 100, shown 0 to 100 unless the test mapped the id first).
    ISlider& Add(std::string xml, float value, juce::Rectangle<int> bounds, std::int32_t items = 0)
    {
        return AddOn(std::move(xml), NextParam(value, items), bounds);
    }
    // A composed slider of that type, on a parameter of its own.
    template <class Composed>
    Composed& Add(std::string xml, float value, juce::Rectangle<int> bounds, std::int32_t items = 0)
    {
        const std::uint32_t id = NextParam(value, items);
        xml.insert(xml.find(' '), Placement(id, bounds));
        mFixture.mXmls.push_back(std::make_unique<Xml>(xml));
        std::unique_ptr<Composed> slider =
            Composed::Create(mFixture.mXmls.back()->Root, "slider", nullptr, mFixture.context);
        Composed& raw = *slider;
        Place(std::move(slider), bounds);
        return raw;
    }
    // A slider as the factory makes it, on a parameter the test made.
    ISlider& AddOn(std::string xml, std::uint32_t id, juce::Rectangle<int> bounds);
    // The board as painted.
    juce::Image Picture();

    std::uint32_t NextParam(float value, std::int32_t items);
    static std::string Placement(std::uint32_t id, juce::Rectangle<int> bounds);
    void Place(std::unique_ptr<ISlider> slider, juce::Rectangle<int> bounds);

    SliderFixture& mFixture;
    std::unique_ptr<UI::SmartComponent> mBoard;
    std::vector<std::unique_ptr<ISlider>> mSliders;
    std::uint32_t mNextId = 100;
};
// One row of the catalogue's feature-set table, as the factory composes it.
struct SliderFeatureSetRow
{
    // 0 for the set without features, then the dispatch order.
    int mRow;
    std::string_view mType;
    std::string_view mTag;
    // The features in order, as one text ("WithGhost, WithFader, WithDiscretization").
    std::string_view mFeatures;
    bool mInstrumentOnly;
    // False while a feature of the set is not in this build.
    bool mAvailable;
};

// The catalogue's 43 feature sets (the set without features first), from
// the factory's own table.
const std::vector<SliderFeatureSetRow>& SliderFeatureSets();

// The view names and the library's feature-set names this build composes.
const std::vector<std::string_view>& ComposedViewNames();
const std::vector<std::string_view>& ComposedFeatureSetNames();

} // namespace SliderTest
