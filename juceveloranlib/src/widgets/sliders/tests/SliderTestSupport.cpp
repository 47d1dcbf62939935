/*
 * Gives slider tests an in-memory set of parameters, a real window to receive mouse input and a
 * board for pictures of several sliders. The generator hands out controllers that log into its
 * call list, and tests search that list by prefix. The mouse helpers need ShowSlider to have run,
 * because they address its window and slider. Board borrows the fixture's generator, context and
 * parsed XML, so it must not outlive the fixture. The last part turns the catalogue macros into a
 * table that tests can walk.
 */
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueFeatures.h"

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <stdexcept>

namespace SliderTest
{
bool RichController::HandleMidiLearnClick(bool right, bool)
{
    // Logged before the decision, so a click that is not taken still leaves an entry, such as
    // "learn-select 3 right" for a right click on parameter 3.
    mGenerator.mCalls.push_back(std::string("learn-select ") + std::to_string(mParamId) + (right ? " right" : ""));
    // The cast is unchecked: the controller must belong to a RichGenerator, as those from
    // CreateController do.
    return mTakePresses || static_cast<RichGenerator&>(mGenerator).mLearnTakes.count(mParamId) != 0;
}

std::unique_ptr<UI::IParameterController> RichGenerator::CreateController(std::uint32_t id, UI::SmartComponent*,
                                                                          UI::IViewControlled* view)
{
    // An id without an entry in mMappings gets a default-constructed mapping rather than an error.
    const auto found = mMappings.find(id);
    return std::make_unique<RichController>(*this, id, view,
                                            found != mMappings.end() ? found->second : Veloran::ParamMapping(),
                                            mNotResettable.count(id) == 0);
}

void RichGenerator::RebindController(UI::IParameterController* controller, std::uint32_t id)
{
    // The base call moves the controller to the new id. The mapping must then be looked up again,
    // or values would still be shown in the previous parameter's range.
    MemoryGenerator::RebindController(controller, id);
    if (auto* rich = dynamic_cast<RichController*>(controller))
    {
        const auto found = mMappings.find(id);
        rich->mMapping = found != mMappings.end() ? found->second : Veloran::ParamMapping();
    }
}

std::vector<std::string> RichGenerator::CallsOf(const std::string& prefix) const
{
    std::vector<std::string> calls;
    // Matches by leading text and keeps the order of the calls. "begin 30" would also match "begin
    // 300", and an empty prefix returns the whole log.
    for (const std::string& call : mCalls)
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

Veloran::ParamMapping Range(float min, float max, int precision, int fine)
{
    Veloran::ParamMapping mapping(Veloran::PotardMappingUtils::CreateMapping(1, 1.0f));
    mapping.SetRange(min, max);
    mapping.SetPrecision(precision);
    mapping.SetFineTunePrecision(fine);
    return mapping;
}

void WritePng(const std::filesystem::path& path, const juce::Image& image)
{
    juce::FileOutputStream stream{juce::File(juce::String(path.string()))};
    // A JUCE file stream opens an existing file at its end. Without the rewind and truncate, a
    // second write to the same path would put the new PNG after the old bytes.
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

std::shared_ptr<std::vector<int>> Listen(UI::SmartComponent& component, const std::string& name)
{
    // The slot holds its own share of the list, so the signal can still fire safely after the test
    // has dropped the returned pointer.
    auto heard = std::make_shared<std::vector<int>>();
    UI::SignalSlotEntry entry;
    if (!component.GetSignal(name, entry))
        throw std::runtime_error("no signal " + name);
    // The cast throws if the named signal does not carry a single int, so a wrong type fails
    // loudly like a missing name.
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.mValue)->connect([heard](int v) {
        heard->push_back(v);
    });
    return heard;
}

juce::MouseEvent EventOn(juce::Component& component, juce::ModifierKeys mods, juce::Point<float> at)
{
    // The position also serves as the mouse-down position, so the event reports one click with no
    // drag distance.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time(), at, juce::Time(), 1, false);
}

SliderFixture::SliderFixture()
{
    // Fonts are linked into the test's own folder because the resources folder is redirected
    // there, which lets a test put images beside the real fonts.
    std::filesystem::create_directory_symlink(ContentDir() + "fonts", mFolder / "fonts");
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
    generator.mParams[1] = MakeParam("cutoff", 0.25f, 0.5f);
    generator.mParams[2] = MakeParam("mode", 0.0f, 0.0f, 5);
    generator.mParams[3] = MakeParam("gain", 0.1234f, 0.5f);
    generator.mParams[4] = MakeParam("upper", 0.8f, 0.8f);
    generator.mParams[5] = MakeParam("lower", 0.2f, 0.2f);
    generator.mParams[6] = MakeParam("list", 0.0f, 0.0f, 30);
    generator.mParams[7] = MakeParam("other", 0.0f, 0.0f);
    generator.mMappings[3] = Range(0.0f, 100.0f, 1, 2);
    context.mControllerGenerator = &generator;
    mRealMover = ISlider::GetPointerMover();
    // Records the rounded screen positions a slider asks for instead of moving the real pointer.
    // The lambda captures this fixture, so the destructor has to put the saved mover back.
    ISlider::GetPointerMover() = [this](juce::MouseInputSource&, juce::Point<float> screen) {
        mPointerPlacements.push_back(screen.roundToInt());
    };
}

SliderFixture::~SliderFixture()
{
    ISlider::GetPointerMover() = mRealMover;
    // Slider and window go while the generator and the other members still exist. The shared
    // resources folder is then reset for whatever test runs next.
    mSlider.reset();
    mWindow.reset();
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
}

void SliderFixture::ShowSlider(std::unique_ptr<ISlider> slider, int width, int height, int top)
{
    mWindow = std::make_unique<juce::Component>();
    // The window leaves a margin of 20 on each side: a 40 x 200 slider sits at 20, 20 in an 80 x
    // 240 window.
    mWindow->setBounds(10, top, width + 40, height + 40);
    slider->setBounds(20, 20, width, height);
    slider->UpdateAfterChildrenLoading();
    mWindow->addAndMakeVisible(*slider);
    mSlider = std::move(slider);
    // Creates the native peer that Wheel fetches later; without it getPeer returns null.
    mWindow->addToDesktop(0);
    mWindow->setVisible(true);
    Pump(50);
}

void SliderFixture::Send(juce::Point<int> at, juce::ModifierKeys mods)
{
    SendMouse(*mWindow, *mSlider, at, mods);
}

void SliderFixture::Press(juce::Point<int> at, juce::ModifierKeys keys)
{
    // The pointer first arrives with no button down, so the next event is a fresh press at that
    // point. The button stays held until Release.
    Send(at, keys);
    Send(at, keys.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void SliderFixture::Release(juce::Point<int> at, juce::ModifierKeys keys)
{
    Send(at, keys);
    // The modifiers are a JUCE global, so a leftover key or button would leak into later input.
    juce::ModifierKeys::currentModifiers = {};
}

void SliderFixture::Drag(juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys keys, bool right, int steps)
{
    const juce::ModifierKeys button =
        keys.withFlags(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    Send(from, keys);
    Send(from, button);
    // Multiplying before dividing makes the last step land exactly on the target: 50 px in 3 steps
    // gives 16, 33 and 50, where dividing first would stop at 48. With 0 steps the loop is
    // skipped, so nothing divides by zero.
    for (int i = 1; i <= steps; ++i)
        Send(from + (to - from) * i / steps, button);
    // The button is let go at the target, which the last step already reached, so the release adds
    // no movement.
    Send(to, keys);
    juce::ModifierKeys::currentModifiers = {};
    Pump(10);
}

void SliderFixture::DoubleClick(juce::Point<int> at, juce::ModifierKeys keys)
{
    const juce::ModifierKeys button = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
    // Two press and release pairs at one point with no pumping between them, because JUCE
    // recognises a double click by closeness in time and place.
    Send(at, keys);
    Send(at, button);
    Send(at, keys);
    Send(at, button);
    Send(at, keys);
    juce::ModifierKeys::currentModifiers = {};
    Pump(10);
}

void SliderFixture::Wheel(juce::Point<int> at, float deltaY, juce::ModifierKeys keys)
{
    juce::ComponentPeer* peer = mWindow->getPeer();
    juce::ModifierKeys::currentModifiers = keys;
    // Brings the pointer over the slider before the wheel turns.
    Send(at, keys);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    // The peer expects its own coordinates, so the point goes from slider to screen to peer.
    const juce::Point<float> local = peer->globalToLocal(mSlider->localPointToGlobal(at).toFloat());
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, local, juce::Time::currentTimeMillis(),
                           wheel);
    juce::ModifierKeys::currentModifiers = {};
}

Board::Board(SliderFixture& fixture, int width, int height)
    : mFixture(fixture), mBoard(std::make_unique<UI::SmartComponent>("b"))
{
    mBoard->setSize(width, height);
    mBoard->mBackgroundColour = juce::Colour(0xFF23262Bu);
    mBoard->ResizeDrawables();
}

Board::~Board()
{
    // The board component only parents the sliders, while mSliders owns them. Detaching them here
    // makes the order in which the two members are destroyed irrelevant.
    for (auto& slider : mSliders)
        mBoard->removeChildComponent(slider.get());
}

std::uint32_t Board::NextParam(float value, std::int32_t items)
{
    const std::uint32_t id = mNextId++;
    mFixture.generator.mParams[id] = MakeParam("p", value, 0.5f, items);
    // A mapping the test gave the parameter first stays.
    mFixture.generator.mMappings.try_emplace(id, Range(0.0f, 100.0f, 1, 2));
    return id;
}

std::string Board::Placement(std::uint32_t id, juce::Rectangle<int> bounds)
{
    // Starts with a space because AddOn inserts this text right after the tag name.
    return " param=\"" + std::to_string(id) + "\" x=\"" + std::to_string(bounds.getX()) + "\" y=\"" +
           std::to_string(bounds.getY()) + "\" w=\"" + std::to_string(bounds.getWidth()) + "\" h=\"" +
           std::to_string(bounds.getHeight()) + "\"";
}

void Board::Place(std::unique_ptr<ISlider> slider, juce::Rectangle<int> bounds)
{
    mBoard->addAndMakeVisible(*slider);
    // Reads the last XML the fixture parsed, so nothing else may be parsed between making a slider
    // and placing it. The explicit bounds come afterwards and have the final say.
    UI::SmartComponent::GetSmartComponentAttribute(*mFixture.mXmls.back()->Root, *slider, mFixture.context);
    slider->setBounds(bounds);
    slider->ResizeDrawables();
    slider->UpdateChildrenBounds();
    slider->UpdateAfterChildrenLoading();
    mSliders.push_back(std::move(slider));
}

ISlider& Board::AddOn(std::string xml, std::uint32_t id, juce::Rectangle<int> bounds)
{
    // The first space ends the tag name, so the XML needs at least one attribute after it; with no
    // space at all, insert throws.
    xml.insert(xml.find(' '), Placement(id, bounds));
    std::unique_ptr<ISlider> slider = mFixture.Make(xml);
    // Taken before the move, and valid until the board is destroyed, since moving the pointer
    // leaves the slider where it is.
    ISlider& raw = *slider;
    Place(std::move(slider), bounds);
    return raw;
}

juce::Image Board::Picture()
{
    mBoard->setVisible(true);
    return Snapshot(*mBoard);
}

bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    // Equal sizes keep the reads below inside both images. The comparison is exact, and two empty
    // images count as the same.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

namespace
{
// One feature that is not built makes the whole set unavailable; an empty list counts as built.
template <class... Features>
constexpr bool kAllBuilt = (Veloran::JuceVeloranLib::SliderCatalogue::kFeatureBuilt<Features> && ...);
} // namespace

const std::vector<SliderFeatureSetRow>& SliderFeatureSets()
{
    using namespace Veloran::JuceVeloranLib::SliderCatalogue;
// The feature list is used twice: as text for the row and as types for kAllBuilt. Each expansion
// ends in a comma, so rows can follow one another directly. The fifth value marks instrument sets,
// the only difference from the macro below.
#define VELORAN_SLIDER_LIBRARY_ROW(row, tag, type, ...) {row, type, #tag, #__VA_ARGS__, false, kAllBuilt<__VA_ARGS__>},
#define VELORAN_SLIDER_INSTRUMENT_ROW(row, tag, type, ...)                                                             \
    {row, type, #tag, #__VA_ARGS__, true, kAllBuilt<__VA_ARGS__>},
    static const std::vector<SliderFeatureSetRow> rows = {
        {0, "", "NoFeature", "WithNoFeature", false, true},
        VELORAN_SLIDER_LIBRARY_SETS(VELORAN_SLIDER_LIBRARY_ROW)
            VELORAN_SLIDER_INSTRUMENT_SETS(VELORAN_SLIDER_INSTRUMENT_ROW)};
#undef VELORAN_SLIDER_LIBRARY_ROW
#undef VELORAN_SLIDER_INSTRUMENT_ROW
    return rows;
}

const std::vector<std::string_view>& ComposedViewNames()
{
    return Veloran::JuceVeloranLib::GetSliderViewNames();
}

const std::vector<std::string_view>& ComposedFeatureSetNames()
{
    // Built once, on the first call. The views stay valid because the rows they come from are
    // static too.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> available;
        for (const SliderFeatureSetRow& row : SliderFeatureSets())
            if (row.mAvailable && !row.mInstrumentOnly)
                available.push_back(row.mType);
        return available;
    }();
    return names;
}
} // namespace SliderTest
