#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

namespace SliderTest
{
bool RichController::HandleMidiLearnClick(bool right, bool)
{
    mGenerator.mCalls.push_back(std::string("learn-select ") + std::to_string(mParamId) + (right ? " right" : ""));
    return mTakePresses || static_cast<RichGenerator&>(mGenerator).mLearnTakes.count(mParamId) != 0;
}

std::unique_ptr<UI::IParameterController> RichGenerator::CreateController(std::uint32_t id, UI::SmartComponent*,
                                                                          UI::IViewControlled* view)
{
    const auto found = mMappings.find(id);
    return std::make_unique<RichController>(*this, id, view,
                                            found != mMappings.end() ? found->second : Veloran::ParamMapping(),
                                            mNotResettable.count(id) == 0);
}

std::vector<std::string> RichGenerator::CallsOf(const std::string& prefix) const
{
    std::vector<std::string> calls;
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

SliderFixture::SliderFixture()
{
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
    ISlider::GetPointerMover() = [this](juce::MouseInputSource&, juce::Point<float> screen) {
        mPointerPlacements.push_back(screen.roundToInt());
    };
}

SliderFixture::~SliderFixture()
{
    ISlider::GetPointerMover() = mRealMover;
    mSlider.reset();
    mWindow.reset();
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
}

void SliderFixture::ShowSlider(std::unique_ptr<ISlider> slider, int width, int height, int top)
{
    mWindow = std::make_unique<juce::Component>();
    mWindow->setBounds(10, top, width + 40, height + 40);
    slider->setBounds(20, 20, width, height);
    slider->UpdateAfterChildrenLoading();
    mWindow->addAndMakeVisible(*slider);
    mSlider = std::move(slider);
    mWindow->addToDesktop(0);
    mWindow->setVisible(true);
    Pump(50);
}

void SliderFixture::Send(juce::Point<int> at, juce::ModifierKeys mods)
{
    juce::ComponentPeer* peer = mWindow->getPeer();
    ASSERT_NE(peer, nullptr);
    juce::ModifierKeys::currentModifiers = mods;
    const juce::Point<float> local = peer->globalToLocal(mSlider->localPointToGlobal(at).toFloat());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

void SliderFixture::Press(juce::Point<int> at, juce::ModifierKeys keys)
{
    Send(at, keys);
    Send(at, keys.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void SliderFixture::Release(juce::Point<int> at, juce::ModifierKeys keys)
{
    Send(at, keys);
    juce::ModifierKeys::currentModifiers = {};
}

void SliderFixture::Drag(juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys keys, bool right, int steps)
{
    const juce::ModifierKeys button =
        keys.withFlags(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    Send(from, keys);
    Send(from, button);
    for (int i = 1; i <= steps; ++i)
        Send(from + (to - from) * i / steps, button);
    Send(to, keys);
    juce::ModifierKeys::currentModifiers = {};
    Pump(10);
}

void SliderFixture::DoubleClick(juce::Point<int> at, juce::ModifierKeys keys)
{
    const juce::ModifierKeys button = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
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
    Send(at, keys);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    const juce::Point<float> local = peer->globalToLocal(mSlider->localPointToGlobal(at).toFloat());
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, local, juce::Time::currentTimeMillis(),
                           wheel);
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace SliderTest
