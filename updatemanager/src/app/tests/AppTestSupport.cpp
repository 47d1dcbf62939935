#include "AppTestSupport.h"

#include "updatemanager/src/app/UpdaterLookAndFeel.h"

#include <algorithm>
#include <thread>

namespace juce
{
// The toolkit's own dispatch step (its Linux message loop).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace updaterapptest
{
namespace
{
// The toolkit for the whole run, with the updater's look as the default so
// that every text is drawn with the program's own typefaces.
class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The toolkit then treats the X display as the program does (thread
        // support, X errors handled instead of ending the process). The
        // factory is never called.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mLookAndFeel = std::make_unique<UpdaterLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel(mLookAndFeel.get());
        juce::Typeface::clearTypefaceCache();
    }
    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        mLookAndFeel.reset();
        mJuce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<UpdaterLookAndFeel> mLookAndFeel;
};

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

void DispatchPending()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {}
}

juce::Point<float> PeerPosition(juce::Component& component, juce::ComponentPeer& peer)
{
    return peer.globalToLocal(component.getScreenBounds().getCentre().toFloat());
}
} // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        DispatchPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int EngineScript::Count(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ScriptedEngine::AddProduct(const Veloran::UpdateManager::LocalProductDescription&)
{
    mScript->calls.emplace_back("AddProduct");
    if (mScript->addProductThrows)
        throw std::runtime_error("no answer");
}

ProductState ScriptedEngine::GetState(const ProductKey&)
{
    if (!mScript->known)
        throw std::out_of_range("invalid map<K, T> key");
    return mScript->state;
}

double ScriptedEngine::GetProgress(const ProductKey&)
{
    if (!mScript->known)
        throw std::out_of_range("invalid map<K, T> key");
    return mScript->progress;
}

bool ScriptedEngine::LaunchDownload(const ProductKey&, int flags)
{
    mScript->calls.push_back("LaunchDownload " + std::to_string(flags));
    if (mScript->stateAfterLaunchDownload)
        mScript->state = *mScript->stateAfterLaunchDownload;
    else if (mScript->launchDownloadSucceeds)
        mScript->state = ProductState::DownloadInProgress;
    return mScript->launchDownloadSucceeds;
}

bool ScriptedEngine::LaunchInstaller(const ProductKey&, bool silent)
{
    mScript->calls.emplace_back(silent ? "LaunchInstaller silent" : "LaunchInstaller interactive");
    if (!mScript->launchInstallerSucceeds || mScript->state != ProductState::InstallerAvailable)
        return false;
    mScript->state = ProductState::InstallerStart;
    return true;
}

bool ScriptedEngine::CancelDownload(const ProductKey&)
{
    mScript->calls.emplace_back("CancelDownload");
    return true;
}

bool ScriptedEngine::RefreshProduct(const ProductKey&)
{
    mScript->calls.emplace_back("RefreshProduct");
    if (mScript->stateAfterRefresh)
        mScript->state = *mScript->stateAfterRefresh;
    return true;
}

void ScriptedEngine::UpdateStates()
{
    if (mScript->reports.empty())
        return;
    mScript->state = mScript->reports.front();
    mScript->reports.pop_front();
    if (mScript->listener != nullptr)
        mScript->listener->OnEvent(ProductChangedEvent{ProductKey{"quill", "soft"}});
}

void ExpectTheStartToFail(UpdateSession& session)
{
    session.Start();
    Inside(session).WaitUntilIdle();
    const SessionView view = session.View();
    EXPECT_EQ(view.start, SessionView::Start::Failed);
    EXPECT_EQ(view.message, "");
    EXPECT_FALSE(view.relaunchProduct);
}

void Click(juce::Component& component)
{
    juce::ComponentPeer* peer = component.getPeer();
    ASSERT_NE(peer, nullptr) << "the component is on no window";
    const juce::Point<float> position = PeerPosition(component, *peer);
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto send = [&](juce::ModifierKeys buttons) {
        juce::ModifierKeys::currentModifiers = buttons;
        peer->handleMouseEvent(mouse, position, buttons, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    send(juce::ModifierKeys());
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send(juce::ModifierKeys());
    DispatchPending();
}
} // namespace updaterapptest
