#include "tools/veloran_host_editor.h"

#include "tools/hostkit/EditorWindow.h"
#include "wrapperlib/src/VST2/Vst2Types.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace Veloran::HostTool
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using HostKit::X11HostWindow;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockSize = 512;
// The interface's key codes and modifier bits for the zoom shortcuts.
constexpr int16 kKeyAdd = 35;
constexpr int16 kKeySubtract = 37;
constexpr int16 kCommandModifier = 1 << 2;
// How much two pictures of the editor may differ: a channel distance per
// pixel, and the share of pixels beyond it.
constexpr int kPixelTolerance = 40;
constexpr double kDifferingShare = 0.005;
// Limits on waits for the editor's state: failures when reached, never pauses.
constexpr int kResizeLimitMs = 30000;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Whether the plug-in has painted the window's pixel.
bool PaintedAt(X11HostWindow& window, int x, int y)
{
    const std::uint32_t pixel = window.PixelAt(x, y);
    return pixel != X11HostWindow::kBackground && pixel != 0xFF000000u;
}

// The host's frame around the plug-in's view: resize requests are applied on
// the host's thread (a plug-in on a message thread of its own asks from
// there), and the run loop is offered when the host has one.
class HostPlugFrame final : public IPlugFrame
{
public:
    explicit HostPlugFrame(HostKit::HostRunLoop* runLoop) : mRunLoop(runLoop) {}
    virtual ~HostPlugFrame() = default;
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr || size->getWidth() <= 0 || size->getHeight() <= 0)
            return kInvalidArgument;
        std::lock_guard lock(mMutex);
        mPending = *size;
        ++mRequests;
        return kResultTrue;
    }
    // The host's thread: the window takes the size, then the view.
    void ApplyPending(X11HostWindow& window, IPlugView& view)
    {
        std::optional<ViewRect> pending;
        {
            std::lock_guard lock(mMutex);
            pending.swap(mPending);
        }
        if (!pending)
            return;
        window.Resize(pending->getWidth(), pending->getHeight());
        view.onSize(&*pending);
    }
    int Requests() const { return mRequests.load(); }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        if (mRunLoop != nullptr && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*>(mRunLoop);
            mRunLoop->addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    HostKit::HostRunLoop* mRunLoop;
    std::mutex mMutex;
    std::optional<ViewRect> mPending;
    std::atomic<int> mRequests{0};
};

struct Instance
{
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    bool initialized = false;

    bool Create(IPluginFactory& factory, const TUID cid, FUnknown* host)
    {
        if (factory.createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
            component == nullptr)
            return false;
        component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
        component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
        if (processor == nullptr || controller == nullptr)
            return false;
        initialized = component->initialize(host) == kResultOk;
        return initialized;
    }
    bool Prepare()
    {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        component->activateBus(kAudio, kOutput, 0, true);
        component->activateBus(kEvent, kInput, 0, true);
        processor->setBusArrangements(nullptr, 0, &stereo, 1);
        ProcessSetup setup{kRealtime, kSample32, kBlockSize, kSampleRate};
        if (processor->setupProcessing(setup) != kResultOk || component->setActive(true) != kResultOk)
            return false;
        processor->setProcessing(true);
        return true;
    }
    void Release()
    {
        if (initialized)
            component->terminate();
        for (FUnknown* object :
             {static_cast<FUnknown*>(controller), static_cast<FUnknown*>(processor), static_cast<FUnknown*>(component)})
            if (object != nullptr)
                object->release();
        *this = Instance{};
    }
};

std::optional<ParamID> FindParameter(IEditController& controller, const char* title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == kResultOk && HostKit::ToUtf8(info.title, 128) == title)
            return info.id;
    }
    return std::nullopt;
}

// Plays notes (or silence) block after block on a thread of its own, as a
// host's audio thread does, until stopped.
class AudioThread
{
public:
    explicit AudioThread(IAudioProcessor& processor, bool notes = true)
        : mNotes(notes), mThread([this, &processor] { Run(processor); })
    {}
    ~AudioThread()
    {
        mStop = true;
        mThread.join();
    }
    long Blocks() const { return mBlocks.load(); }

private:
    void Run(IAudioProcessor& processor)
    {
        std::vector<float> left(kBlockSize), right(kBlockSize);
        float* buffers[2] = {left.data(), right.data()};
        AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = buffers;
        for (long block = 0; !mStop.load(); ++block)
        {
            WrapperLib::HostEventList events;
            if (mNotes && block % 40 == 0)
                events.AddNote(true, 60 + static_cast<int>((block / 40) % 5) * 2, 0.8f, 0);
            if (mNotes && block % 40 == 30)
                events.AddNote(false, 60 + static_cast<int>((block / 40) % 5) * 2, 0.0f, 0);
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = kBlockSize;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            processor.process(data);
            mBlocks = block + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const bool mNotes;
    std::atomic<bool> mStop{false};
    std::atomic<long> mBlocks{0};
    std::thread mThread;
};

// One editor in one host window.
class EditorSession
{
public:
    EditorSession(IEditController& controller, HostKit::HostRunLoop* runLoop, bool sizingWindow = false)
        : mRunLoop(runLoop), mFrame(runLoop), mController(controller), mSizingWindow(sizingWindow)
    {}
    ~EditorSession() { Close(); }

    // createView to the first frame the plug-in painted in the window.
    bool Open(double& milliseconds)
    {
        const Clock::time_point start = Clock::now();
        mView = mController.createView(ViewType::kEditor);
        if (mView == nullptr)
        {
            std::printf("the plug-in offers no editor\n");
            return false;
        }
        if (mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        {
            std::printf("the editor does not embed in X11 windows\n");
            return false;
        }
        ViewRect size{};
        if (mView->getSize(&size) != kResultTrue || size.getWidth() <= 0 || size.getHeight() <= 0)
        {
            std::printf("the editor has no size\n");
            return false;
        }
        mWindow = std::make_unique<X11HostWindow>(size.getWidth(), size.getHeight());
        if (!mWindow->IsOpen())
        {
            std::printf("no X display (run under xvfb-run)\n");
            return false;
        }
        if (mSizingWindow)
            mWindow->SizeChildren();
        mView->setFrame(&mFrame);
        if (mView->attached(mWindow->Handle(), kPlatformTypeX11EmbedWindowID) != kResultOk)
        {
            std::printf("the editor refused the host's window\n");
            return false;
        }
        mAttached = true;
        const bool painted = PumpUntil([&] { return PaintedAt(*mWindow, 8, 8); }, 10000);
        milliseconds = Milliseconds(Clock::now() - start);
        if (!painted)
            std::printf("the editor never painted its window\n");
        return painted;
    }
    void Close()
    {
        if (mView == nullptr)
            return;
        if (mAttached)
            mView->removed();
        mAttached = false;
        mView->setFrame(nullptr);
        mView->release();
        mView = nullptr;
        Pump(20);
        mWindow.reset();
    }

    // Runs the host's loop for a while (the run loop when there is one, the
    // window's events and the resize requests).
    void Pump(int milliseconds)
    {
        PumpUntil([] { return false; }, milliseconds, true);
    }
    // Without a condition to check, the loop sleeps as a host's does, until
    // a descriptor is readable or a timer is due: polling every millisecond
    // would cost the host more than an idle editor does.
    template <class Done>
    bool PumpUntil(Done done, int milliseconds, bool waitForWork = false)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        Clock::time_point last = Clock::now();
        while (!done())
        {
            const Clock::time_point now = Clock::now();
            if (now > end)
                return false;
            if (mRunLoop != nullptr)
                mRunLoop->Advance(Milliseconds(now - last));
            last = now;
            if (mWindow != nullptr)
            {
                mWindow->Pump();
                if (mView != nullptr)
                    mFrame.ApplyPending(*mWindow, *mView);
            }
            const int windowFd = mWindow != nullptr ? mWindow->ConnectionFd() : -1;
            const int left = static_cast<int>(std::ceil(Milliseconds(end - Clock::now())));
            if (waitForWork && mRunLoop != nullptr)
                mRunLoop->Wait(std::max(1, left), windowFd);
            else if (waitForWork)
            {
                // The plug-in's own thread may ask for a size: it is applied soon.
                pollfd fd{windowFd, POLLIN, 0};
                ::poll(&fd, windowFd >= 0 ? 1 : 0, std::clamp(left, 1, 10));
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    IPlugView* View() const { return mView; }
    X11HostWindow* Window() const { return mWindow.get(); }
    const HostPlugFrame& Frame() const { return mFrame; }

private:
    HostKit::HostRunLoop* mRunLoop;
    HostPlugFrame mFrame;
    IEditController& mController;
    IPlugView* mView = nullptr;
    std::unique_ptr<X11HostWindow> mWindow;
    bool mAttached = false;
    const bool mSizingWindow;
};

// Whether the editor draws through an OpenGL context the size of the host's
// window (the context's window inside the editor's), as expected: waited for,
// a context is made on the render thread after the attach.
bool DrawsAsExpected(EditorSession& session, int openGL)
{
    if (openGL < 0)
        return true;
    X11HostWindow& window = *session.Window();
    const auto drawn = [&] {
        int sized = 0;
        const std::vector<X11HostWindow::ChildWindow> children = window.GrandchildWindows();
        for (const X11HostWindow::ChildWindow& child : children)
            if (child.mWidth == window.Width() && child.mHeight == window.Height())
                ++sized;
        return openGL == 1 ? sized == 1 && children.size() == 1 : children.empty();
    };
    if (session.PumpUntil(drawn, kResizeLimitMs))
        return true;
    std::printf("at %dx%d the editor does not draw %s\n", window.Width(), window.Height(),
                openGL == 1 ? "through one OpenGL context of that size" : "without OpenGL");
    for (const X11HostWindow::ChildWindow& child : window.GrandchildWindows())
        std::printf("  window 0x%lx inside the editor's: %dx%d\n", child.mId, child.mWidth, child.mHeight);
    return false;
}

std::string WithSuffix(const std::string& path, const std::string& suffix)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path + suffix : path.substr(0, dot) + suffix + path.substr(dot);
}

// How the window's picture compares with the golden one.
enum class PictureMatch
{
    kMatches,
    kDiffers,
    kFailed,
};

bool UpdatingGoldenPictures()
{
    const char* update = std::getenv("VELORAN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// Compares the window's picture with the golden one (written instead when
// VELORAN_UPDATE_GOLDEN=1); quiet unless `report`, which also writes the
// pictures of a failure.
PictureMatch ComparePicture(X11HostWindow& window, const std::string& screenshot, const std::string& golden,
                            bool report)
{
    HostKit::Picture picture;
    if (!window.Snapshot(picture))
    {
        std::printf("cannot read the window's pixels back\n");
        return PictureMatch::kFailed;
    }
    const auto writeScreenshot = [&] {
        if (screenshot.empty())
            return true;
        if (!HostKit::WritePng(screenshot, picture))
        {
            std::printf("cannot write %s\n", screenshot.c_str());
            return false;
        }
        std::printf("screenshot %dx%d: %s\n", picture.mWidth, picture.mHeight, screenshot.c_str());
        return true;
    };
    if (golden.empty())
        return writeScreenshot() ? PictureMatch::kMatches : PictureMatch::kFailed;
    if (report && UpdatingGoldenPictures())
    {
        std::printf("golden picture written: %s\n", golden.c_str());
        return writeScreenshot() && HostKit::WritePng(golden, picture) ? PictureMatch::kMatches : PictureMatch::kFailed;
    }
    HostKit::Picture expected;
    if (!HostKit::ReadPng(golden, expected))
    {
        std::printf("cannot read the golden picture %s\n", golden.c_str());
        return PictureMatch::kFailed;
    }
    const HostKit::PictureComparison comparison = HostKit::ComparePictures(picture, expected, kPixelTolerance);
    const bool matches = comparison.mSameSize && comparison.mShare <= kDifferingShare;
    if (!report)
        return matches ? PictureMatch::kMatches : PictureMatch::kDiffers;
    if (!writeScreenshot())
        return PictureMatch::kFailed;
    if (!comparison.mSameSize)
    {
        std::printf("the picture is %dx%d, the golden one %dx%d\n", picture.mWidth, picture.mHeight, expected.mWidth,
                    expected.mHeight);
        return PictureMatch::kDiffers;
    }
    std::printf("against %s: %d pixels differ (%.3f %%), largest channel difference %d\n", golden.c_str(),
                comparison.mDiffering, comparison.mShare * 100.0, comparison.mLargest);
    if (matches)
        return PictureMatch::kMatches;
    const std::string actual = screenshot.empty() ? WithSuffix(golden, ".actual") : screenshot;
    if (screenshot.empty())
        HostKit::WritePng(actual, picture);
    HostKit::WritePng(WithSuffix(actual, ".diff"), comparison.mDifference);
    std::printf("the picture differs: see %s and %s\n", actual.c_str(), WithSuffix(actual, ".diff").c_str());
    return PictureMatch::kDiffers;
}

// The picture as it is now: true when it matches (or there is nothing to compare).
bool CheckPicture(X11HostWindow& window, const std::string& screenshot, const std::string& golden)
{
    return ComparePicture(window, screenshot, golden, true) == PictureMatch::kMatches;
}

// Waits, the host's loop running, for the editor to paint what the golden
// picture shows (the last values it was given); the limit is a failure, not
// a pause.
bool WaitForPicture(EditorSession& session, const std::string& screenshot, const std::string& golden)
{
    constexpr int kLimitMs = 30000;
    if (!golden.empty())
        session.PumpUntil(
            [&] { return ComparePicture(*session.Window(), "", golden, false) != PictureMatch::kDiffers; }, kLimitMs);
    return CheckPicture(*session.Window(), screenshot, golden);
}

// The size of the golden picture, when the editor opened at another one (a
// size the user chose last time, kept in the user's preferences): the zoom
// keys take it there, as a user would, so that the pictures compare.
bool StepToTheGoldenSize(EditorSession& session, const std::string& golden)
{
    HostKit::Picture expected;
    if (golden.empty() || !HostKit::ReadPng(golden, expected) || session.Window()->Width() == expected.mWidth)
        return true;
    for (int step = 0; step < 8 && session.Window()->Width() != expected.mWidth; ++step)
    {
        const int before = session.Window()->Width();
        const bool wider = before < expected.mWidth;
        session.View()->onKeyDown(0, wider ? kKeyAdd : kKeySubtract, kCommandModifier);
        if (!session.PumpUntil(
                [&] {
                    const int now = session.Window()->Width();
                    return wider ? now > before : now < before;
                },
                kResizeLimitMs))
            break;
    }
    X11HostWindow& window = *session.Window();
    if (window.Width() != expected.mWidth ||
        !session.PumpUntil([&] { return PaintedAt(window, window.Width() - 2, window.Height() - 2); }, kResizeLimitMs))
    {
        std::printf("the editor opened at %dx%d and did not step to the golden picture's width of %d\n", window.Width(),
                    window.Height(), expected.mWidth);
        return false;
    }
    std::printf("editor stepped to %dx%d, the golden picture's size\n", window.Width(), window.Height());
    return true;
}

// Ctrl and the keypad's plus or minus, handed over by the host: from the
// opening size (100 %) down to the smallest, up through every size to the
// largest, and back; the window follows each, and each size's picture is its
// golden one ("_small" is 75 %). The editor asks for its new size once its new
// layout is painted: once its window covers the host's, the window's first
// picture is the new layout, whatever the load. (A host's window that grows
// shows its own background until the editor's window has followed it.)
bool WalkZoomSizes(EditorSession& session, const EditorOptions& options)
{
    struct Step
    {
        int16 mKey;
        const char* mSuffix;
    };
    constexpr Step kSteps[] = {{kKeySubtract, "_small"}, {kKeyAdd, ""},          {kKeyAdd, "_125"},
                               {kKeyAdd, "_150"},        {kKeySubtract, "_125"}, {kKeySubtract, ""}};
    bool ok = true;
    for (const Step& step : kSteps)
    {
        const int before = session.Window()->Width();
        const bool wider = step.mKey == kKeyAdd;
        session.View()->onKeyDown(0, step.mKey, kCommandModifier);
        if (!session.PumpUntil(
                [&] {
                    const int now = session.Window()->Width();
                    return wider ? now > before : now < before;
                },
                kResizeLimitMs))
        {
            std::printf("the editor did not take its %s size from a width of %d\n", wider ? "larger" : "smaller",
                        before);
            return false;
        }
        X11HostWindow& window = *session.Window();
        if (!session.PumpUntil([&] { return PaintedAt(window, window.Width() - 2, window.Height() - 2); },
                               kResizeLimitMs))
        {
            std::printf("the editor's window did not follow the host's to %dx%d\n", window.Width(), window.Height());
            return false;
        }
        std::printf("editor resized to %dx%d\n", window.Width(), window.Height());
        if (!DrawsAsExpected(session, options.mOpenGL))
            ok = false;
        const std::string suffix = *step.mSuffix == 0 ? "_100" : step.mSuffix;
        const std::string screenshot = options.mScreenshot.empty() ? "" : WithSuffix(options.mScreenshot, suffix);
        const std::string golden = options.mGolden.empty() ? "" : WithSuffix(options.mGolden, step.mSuffix);
        // Through OpenGL the context's window follows first and its new
        // frame comes from the render thread: waited for, within the limit.
        if (!WaitForPicture(session, screenshot, golden))
            ok = false;
    }
    return ok;
}

// The VST 2 host's answers: its version, and the window sizes the editor asks for.
std::atomic<int> gVst2Width{0};
std::atomic<int> gVst2Height{0};
std::atomic<int> gVst2Resizes{0};

WrapperLib::Vst2::VstIntPtr Vst2HostCallback(WrapperLib::Vst2::AEffect*, WrapperLib::Vst2::VstInt32 opcode,
                                             WrapperLib::Vst2::VstInt32 index, WrapperLib::Vst2::VstIntPtr value, void*,
                                             float)
{
    namespace Vst2 = WrapperLib::Vst2;
    switch (opcode)
    {
    case Vst2::audioMasterVersion:
        return 2400;
    case Vst2::audioMasterGetSampleRate:
        return static_cast<Vst2::VstIntPtr>(kSampleRate);
    case Vst2::audioMasterGetBlockSize:
        return kBlockSize;
    case Vst2::audioMasterSizeWindow:
        gVst2Width = index;
        gVst2Height = static_cast<int>(value);
        ++gVst2Resizes;
        return 1;
    default:
        return 0;
    }
}

// The same editor through the VST 2 entry: its rectangle, opened in a window
// of the host, painted, its picture, closed.
int RunVst2Editor(HostKit::PluginModule& module, const EditorOptions& options)
{
    namespace Vst2 = WrapperLib::Vst2;
    using Main = Vst2::AEffect* (*)(Vst2::HostCallback);
    auto main = reinterpret_cast<Main>(module.Symbol("VSTPluginMain"));
    Vst2::AEffect* effect = main != nullptr ? main(Vst2HostCallback) : nullptr;
    if (effect == nullptr)
    {
        std::printf("the VST 2 entry gave no effect\n");
        return 2;
    }
    const auto dispatch = [effect](Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    };
    dispatch(Vst2::effOpen, 0, 0, nullptr);
    int status = 0;
    Vst2::ERect* rect = nullptr;
    if ((effect->flags & Vst2::effFlagsHasEditor) == 0 || dispatch(Vst2::effEditGetRect, 0, 0, &rect) == 0 ||
        rect == nullptr)
    {
        std::printf("the VST 2 effect offers no editor\n");
        status = 2;
    }
    else
    {
        const int width = rect->right - rect->left;
        const int height = rect->bottom - rect->top;
        X11HostWindow window(width, height);
        if (!window.IsOpen() || dispatch(Vst2::effEditOpen, 0, 0, window.Handle()) != 1)
        {
            std::printf("the VST 2 editor did not open\n");
            status = 2;
        }
        else
        {
            const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
            bool painted = false;
            while (!painted && Clock::now() < end)
            {
                dispatch(Vst2::effEditIdle, 0, 0, nullptr);
                window.Pump();
                painted = PaintedAt(window, 8, 8);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::printf("VST 2 editor %dx%d %s\n", width, height, painted ? "painted" : "never painted");
            if (!painted)
                status = 1;
            else if (!options.mGolden.empty() && !UpdatingGoldenPictures())
            {
                // The same picture as the VST 3 editor's before its automation,
                // waited for (the limit is a failure, not a pause); the VST 3
                // run writes that picture when goldens are updated.
                const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
                while (Clock::now() < limit &&
                       ComparePicture(window, "", options.mGolden, false) == PictureMatch::kDiffers)
                {
                    dispatch(Vst2::effEditIdle, 0, 0, nullptr);
                    window.Pump();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                const std::string screenshot =
                    options.mScreenshot.empty() ? "" : WithSuffix(options.mScreenshot, "_vst2");
                if (!CheckPicture(window, screenshot, options.mGolden))
                    status = 1;
            }
            else if (!options.mScreenshot.empty())
            {
                HostKit::Picture picture;
                if (window.Snapshot(picture))
                    HostKit::WritePng(WithSuffix(options.mScreenshot, "_vst2"), picture);
            }
            dispatch(Vst2::effEditClose, 0, 0, nullptr);
        }
    }
    dispatch(Vst2::effClose, 0, 0, nullptr);
    return status;
}

// CPU seconds a process has used so far (every thread), from /proc; a
// negative number when it cannot be read.
double CpuSecondsOf(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (index == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The X server of $DISPLAY: from its lock file, or (a server started with
// -displayfd keeps none) the process holding its listening socket; empty
// when unknown.
std::string XServerPid()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':')
        return {};
    const std::string number(display + 1, std::strcspn(display + 1, "."));
    std::string pid;
    std::ifstream("/tmp/.X" + number + "-lock") >> pid;
    if (!pid.empty())
        return pid;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::string inode;
    while (inode.empty() && std::getline(table, line))
    {
        const std::size_t at = line.rfind(' ');
        const std::string path = at == std::string::npos ? std::string() : line.substr(at + 1);
        if (path != socket && path != "@" + socket)
            continue;
        // Num RefCount Protocol Flags Type St Inode Path
        std::istringstream fields(line);
        std::string field;
        for (int index = 0; index < 7 && fields >> field; ++index)
            inode = field;
    }
    if (inode.empty())
        return {};
    const std::string link = "socket:[" + inode + "]";
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", error))
            if (std::filesystem::read_symlink(fd.path(), error).string() == link)
                return name;
    }
    return {};
}

long ResidentKilobytes()
{
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct CpuSample
{
    double mHost = 0.0;
    double mMessageThread = 0.0;
    double mServer = 0.0;
    Clock::time_point mAt;
};

// Called on the message thread: its own share is the editor's work, apart
// from the audio thread's, whose share varies by more than the editor's.
CpuSample SampleCpu(const std::string& server)
{
    return {CpuSecondsOf("self"), CpuSecondsOf("self/task/" + std::to_string(::gettid())),
            server.empty() ? -1.0 : CpuSecondsOf(server), Clock::now()};
}

struct CpuShares
{
    double mHost = 0.0;
    double mMessageThread = 0.0;
    double mServer = 0.0;
};

// Shares of one core between two samples, in percent.
CpuShares PrintCpu(const char* what, const CpuSample& from, const CpuSample& to)
{
    const double seconds = Milliseconds(to.mAt - from.mAt) / 1000.0;
    CpuShares shares;
    shares.mHost = 100.0 * (to.mHost - from.mHost) / seconds;
    shares.mMessageThread = 100.0 * (to.mMessageThread - from.mMessageThread) / seconds;
    shares.mServer = from.mServer < 0.0 ? 0.0 : 100.0 * (to.mServer - from.mServer) / seconds;
    std::printf("  %-26s host %6.2f %% of a core (message thread %5.2f %%), X server %6.2f %% (%.1f s)\n", what,
                shares.mHost, shares.mMessageThread, shares.mServer, seconds);
    return shares;
}

// The host's and the X server's CPU with the editor closed, then open and
// idle, audio running without notes.
int MeasureIdleCpu(Instance& instance, HostKit::HostRunLoop* runLoop, int seconds)
{
    const std::string server = XServerPid();
    if (server.empty())
        std::printf("the X server's process is not known (no lock file for $DISPLAY): only the host is measured\n");
    AudioThread audio(*instance.processor, false);
    CpuShares closed, open;
    std::printf("CPU over %d s, audio running without notes:\n", seconds);
    {
        EditorSession session(*instance.controller, runLoop);
        session.Pump(1000);
        const CpuSample from = SampleCpu(server);
        session.Pump(seconds * 1000);
        closed = PrintCpu("editor closed", from, SampleCpu(server));
    }
    {
        EditorSession session(*instance.controller, runLoop);
        double opened = 0.0;
        if (!session.Open(opened))
            return 2;
        // What the opening started ends first (a measure, not a check).
        session.Pump(2000);
        const CpuSample from = SampleCpu(server);
        session.Pump(seconds * 1000);
        open = PrintCpu("editor open and idle", from, SampleCpu(server));
        session.Close();
    }
    std::printf("  %-26s host %+6.2f %% of a core (message thread %+5.2f %%), X server %+6.2f %%\n",
                "the open editor's cost", open.mHost - closed.mHost, open.mMessageThread - closed.mMessageThread,
                open.mServer - closed.mServer);
    return 0;
}

// The view destroyed and made again, audio playing: the resident memory and
// the heap in use after each cycle, and their growth per cycle once the
// first cycles have filled the caches.
int MeasureViewCycles(Instance& instance, HostKit::HostRunLoop* runLoop, int cycles)
{
    AudioThread audio(*instance.processor);
    std::vector<long> resident;
    std::vector<long> heap;
    const long before = ResidentKilobytes();
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        EditorSession session(*instance.controller, runLoop);
        double opened = 0.0;
        if (!session.Open(opened))
            return 2;
        session.Close();
        ::malloc_trim(0);
        resident.push_back(ResidentKilobytes());
        heap.push_back(static_cast<long>(::mallinfo2().uordblks / 1024));
        if (cycle < 5 || (cycle + 1) % 10 == 0)
            std::printf("cycle %4d: resident %ld kB, heap in use %ld kB\n", cycle + 1, resident.back(), heap.back());
    }
    const int first = std::min(cycles - 1, std::max(1, cycles / 10));
    const int span = cycles - 1 - first;
    std::printf("resident before the first view %ld kB, after the first %ld kB\n", before, resident.front());
    if (span > 0)
        std::printf("growth per cycle over cycles %d to %d: resident %.1f kB, heap in use %.1f kB\n", first + 1, cycles,
                    static_cast<double>(resident.back() - resident[static_cast<std::size_t>(first)]) / span,
                    static_cast<double>(heap.back() - heap[static_cast<std::size_t>(first)]) / span);
    return 0;
}

} // namespace

int RunEditor(HostKit::PluginModule& module, const EditorOptions& options)
{
    IPluginFactory* factory = module.Factory();
    TUID cid{};
    if (factory == nullptr || !HostKit::FindInstrumentClass(*factory, cid))
    {
        std::fprintf(stderr, "no instrument class in the module\n");
        if (factory != nullptr)
            factory->release();
        return 2;
    }
    HostKit::HostRunLoop runLoop;
    HostKit::HostRunLoop* offered = options.mRunLoop ? &runLoop : nullptr;
    HostKit::HostApplication host("Veloran Host", offered);
    HostKit::RecordingComponentHandler handler;
    int status = 0;
    Instance instance;
    if (!instance.Create(*factory, cid, &host) || !instance.Prepare())
    {
        std::fprintf(stderr, "cannot create, initialise and prepare the instrument\n");
        instance.Release();
        factory->release();
        return 2;
    }
    instance.controller->setComponentHandler(&handler);
    std::optional<ParamID> cutoff = FindParameter(*instance.controller, "Cutoff");
    if (!cutoff)
        cutoff = FindParameter(*instance.controller, "Filter Cutoff");
    const bool measuring = options.mIdleCpuSeconds > 0 || options.mViewCycles > 0;
    if (options.mIdleCpuSeconds > 0)
        status = MeasureIdleCpu(instance, offered, options.mIdleCpuSeconds);
    else if (options.mViewCycles > 0)
        status = MeasureViewCycles(instance, offered, options.mViewCycles);
    else
    {
        AudioThread audio(*instance.processor);
        EditorSession session(*instance.controller, offered, options.mSizingWindow);
        double opened = 0.0;
        if (!session.Open(opened))
            status = 2;
        else
        {
            std::printf("editor %dx%d in the host's window (%s%s), first painted frame %.1f ms after createView\n",
                        session.Window()->Width(), session.Window()->Height(),
                        options.mRunLoop ? "the host's run loop" : "the plug-in's own message thread",
                        options.mSizingWindow ? ", which sizes the editor's window" : "", opened);
            if (!DrawsAsExpected(session, options.mOpenGL))
                status = 1;
            // The host automates Cutoff while the editor is open; the bar follows.
            if (cutoff)
                for (int step = 0; step <= 40; ++step)
                {
                    instance.controller->setParamNormalized(*cutoff, 0.1 + 0.8 * step / 40.0);
                    session.Pump(10);
                }
            if (!StepToTheGoldenSize(session, options.mGolden))
                status = 1;
            if (!WaitForPicture(session, options.mScreenshot, options.mGolden))
                status = 1;
            if (!WalkZoomSizes(session, options))
                status = 1;
            session.Close();
            std::printf("editor closed after %ld audio blocks; %d resize requests; edits seen: %s\n", audio.Blocks(),
                        session.Frame().Requests(), handler.Summary().c_str());
        }
    }
    if (options.mRunLoop)
        std::printf("run loop: %llu timer calls, %llu event calls, %zu timers and %zu event handlers left\n",
                    static_cast<unsigned long long>(runLoop.TimerCalls()),
                    static_cast<unsigned long long>(runLoop.EventCalls()), runLoop.TimerCount(),
                    runLoop.HandlerCount());
    instance.controller->setComponentHandler(nullptr);
    instance.processor->setProcessing(false);
    instance.component->setActive(false);
    instance.Release();

    // Fresh instances, each timed from createView to its first painted frame.
    std::vector<double> times;
    for (int run = 0; run < options.mTimingRuns && status == 0 && !measuring; ++run)
    {
        Instance fresh;
        if (!fresh.Create(*factory, cid, &host))
        {
            fresh.Release();
            status = 2;
            break;
        }
        {
            EditorSession session(*fresh.controller, offered);
            double milliseconds = 0.0;
            if (session.Open(milliseconds))
                times.push_back(milliseconds);
            else
                status = 2;
        }
        fresh.Release();
    }
    if (!times.empty())
    {
        std::sort(times.begin(), times.end());
        std::printf("createView to the first painted frame, %zu fresh instances: median %.1f ms (%.1f to %.1f)\n",
                    times.size(), times[times.size() / 2], times.front(), times.back());
    }
    if (options.mRunLoop && (runLoop.TimerCount() != 0 || runLoop.HandlerCount() != 0))
    {
        std::printf("the plug-in left %zu timers and %zu event handlers in the host's run loop\n", runLoop.TimerCount(),
                    runLoop.HandlerCount());
        status = std::max(status, 1);
    }
    factory->release();
    if (status == 0 && !measuring)
        status = RunVst2Editor(module, options);
    return status;
}
} // namespace Veloran::HostTool
