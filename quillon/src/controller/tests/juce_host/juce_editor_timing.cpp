// Times an editor's opening in JUCE's own VST 3 host: from asking for the
// editor to the first frame painted on the X server, for the plug-in's
// editor (through the VST 3 view), for a plain JUCE editor of the same size
// and for a JUCE editor holding as many knobs, labels and buttons as the
// demo editor, and for the plain editor drawn through an OpenGL context where
// the server offers it, each opened 20 times on a fresh instance, and for the
// plug-in's editor opened a second time on the same instance; prints the
// medians and the ratios. Not a test: run it under xvfb-run by hand.
//
//   quillon_juce_editor_timing [runs] [--plugin-only | --plugin-beside | --plugin-again | --peer | --ratios]
//
// --plugin-only opens only fresh instances' editors, one after another, for
// profiling the opening alone; --plugin-beside does the same with another
// instance kept open throughout; --plugin-again opens one instance's editor
// again and again (the first opening not counted), for profiling what a fresh
// instance's opening costs beyond it.
//
// --peer times the plug-in against its like-for-like peer, a JUCE plug-in
// with an editor of the same size and kind loaded through the same VST 3
// hosting (bench/reference), in three cases: a fresh sole instance, a fresh
// instance while another stays open, the same instance's editor reopened.
// The peer draws through an OpenGL context where the server offers OpenGL,
// in software otherwise. --ratios runs --peer on two X servers of its own,
// with OpenGL and without, and prints the six ratios.
//
// The plug-in runs on a scratch home of its own, its saved editor size set to
// 100 %. The editors' sizes are printed with the figures.

#include "bench/ScratchHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The peer's bundle comes with the benchmarks.
#ifndef VELORAN_PEER_BUNDLE_DIR
#define VELORAN_PEER_BUNDLE_DIR ""
#endif

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 900;
constexpr int kHeight = 580;
const juce::Colour kHostBackground(0xFFFF00FFu);

// The plain editor: one opaque fill and a line of text, as small as an
// editor gets.
class PlainProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Plain"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

class PlainEditor final : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor(PlainProcessor& processor) : AudioProcessorEditor(processor)
    {
        setOpaque(true);
        setSize(kWidth, kHeight);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF1A1E24u));
        g.setColour(juce::Colours::white);
        g.drawText("Plain editor", getLocalBounds(), juce::Justification::centred);
    }
};

// The demo editor's widgets in JUCE's own: its 33 knobs and 4 bars, its 101
// texts (labels, values, the CPU meter), and its 10 buttons, 6 menus and text
// box as buttons, in a grid over the same size.
constexpr int kKnobs = 33;
constexpr int kBars = 4;
constexpr int kLabels = 101;
constexpr int kButtons = 17;

class WidgetsEditor final : public juce::AudioProcessorEditor
{
public:
    explicit WidgetsEditor(PlainProcessor& processor) : AudioProcessorEditor(processor)
    {
        setOpaque(true);
        for (int i = 0; i < kKnobs + kBars; ++i)
        {
            auto& slider = *mSliders.add(
                new juce::Slider(i < kKnobs ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearBar,
                                 juce::Slider::NoTextBox));
            slider.setValue(0.1 * (i % 10));
            addAndMakeVisible(slider);
        }
        for (int i = 0; i < kLabels; ++i)
            addAndMakeVisible(mLabels.add(new juce::Label({}, "Label " + juce::String(i))));
        for (int i = 0; i < kButtons; ++i)
            addAndMakeVisible(mButtons.add(new juce::TextButton("Button " + juce::String(i))));
        setSize(kWidth, kHeight);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF1A1E24u)); }
    void resized() override
    {
        // Knobs in rows at the top, labels in a grid below, buttons at the bottom.
        for (int i = 0; i < mSliders.size(); ++i)
            mSliders[i]->setBounds(10 + (i % 16) * 55, 10 + (i / 16) * 60, 50, 50);
        for (int i = 0; i < mLabels.size(); ++i)
            mLabels[i]->setBounds(10 + (i % 11) * 80, 200 + (i / 11) * 22, 76, 20);
        for (int i = 0; i < mButtons.size(); ++i)
            mButtons[i]->setBounds(10 + (i % 9) * 98, 430 + (i / 9) * 36, 92, 30);
    }

private:
    juce::OwnedArray<juce::Slider> mSliders;
    juce::OwnedArray<juce::Label> mLabels;
    juce::OwnedArray<juce::TextButton> mButtons;
};

class WidgetsProcessor final : public PlainProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new WidgetsEditor(*this); }
};

juce::AudioProcessorEditor* PlainProcessor::createEditor()
{
    return new PlainEditor(*this);
}

// The plain editor drawn through an OpenGL context of its own, as the
// plug-in's editor is where the server offers OpenGL.
class OpenGLEditor final : public juce::AudioProcessorEditor
{
public:
    explicit OpenGLEditor(PlainProcessor& processor) : AudioProcessorEditor(processor), mInner(processor)
    {
        setOpaque(true);
        addAndMakeVisible(mInner);
        setSize(kWidth, kHeight);
        mContext.attachTo(*this);
    }
    ~OpenGLEditor() override { mContext.detach(); }
    void resized() override { mInner.setBounds(getLocalBounds()); }

private:
    PlainEditor mInner;
    juce::OpenGLContext mContext;
};

class OpenGLProcessor final : public PlainProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new OpenGLEditor(*this); }
};

// Whether the X server offers OpenGL (GLX).
bool ServerHasOpenGL(::Display* display)
{
    int error = 0;
    int event = 0;
    return ::glXQueryExtension(display, &error, &event) != 0;
}

class HostBackground final : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(kHostBackground); }
};

std::uint32_t ScreenPixel(::Display* display, int x, int y)
{
    XImage* image = ::XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

// The size of the last editor opened.
juce::Rectangle<int> gLastEditorSize;
// Of the last opening: from the request to the editor made (the plug-in's
// view created), and from then to the first frame on the screen.
double gLastMakeMs = 0.0;
double gLastShowMs = 0.0;

// Opens the editor the maker gives in a host window and waits for its first
// painted pixel; the milliseconds, or a negative number when it never came.
double TimeOpening(::Display* display, const std::function<juce::AudioProcessorEditor*()>& make)
{
    HostBackground window;
    window.setOpaque(true);
    window.setBounds(0, 0, kWidth, kHeight);
    window.addToDesktop(0);
    window.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    const Clock::time_point start = Clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor(make());
    if (editor == nullptr)
        return -1.0;
    const Clock::time_point made = Clock::now();
    gLastEditorSize = editor->getLocalBounds();
    window.addAndMakeVisible(*editor);
    const Clock::time_point end = start + std::chrono::seconds(10);
    double elapsed = -1.0;
    while (Clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        const std::uint32_t pixel = ScreenPixel(display, 8, 8);
        if (pixel != (kHostBackground.getARGB() & 0xFFFFFFu) && pixel != 0)
        {
            const Clock::time_point shown = Clock::now();
            elapsed = std::chrono::duration<double, std::milli>(shown - start).count();
            gLastMakeMs = std::chrono::duration<double, std::milli>(made - start).count();
            gLastShowMs = std::chrono::duration<double, std::milli>(shown - made).count();
            break;
        }
    }
    editor.reset();
    window.removeFromDesktop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    return elapsed;
}

// Saves the plug-in's editor size as 100 %, the size of the JUCE editors, in
// the scratch data folder; before the first instance, which reads it.
bool SaveEditorAt100Percent(const std::string& product)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data == nullptr)
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(data) / "Veloran" / product / "tmp";
    std::filesystem::create_directories(folder, error);
    std::ofstream file(folder / "plugin.pref.xml");
    file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
            "\t<guiStr name=\"GUI Size\" value=\"100%\"/>\n</rootnode>\n";
    file.close();
    return !file.fail();
}

// An instance of the plug-in, or none with the host's reason printed.
std::unique_ptr<juce::AudioPluginInstance> CreatePlugin(juce::VST3PluginFormat& format,
                                                        const juce::PluginDescription& description)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription(description, 48000.0, 512, error);
    if (instance == nullptr)
        std::fprintf(stderr, "cannot create the plug-in: %s\n", error.toRawUTF8());
    return instance;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The two halves of the openings timed in the profiling modes.
struct Phases
{
    std::vector<double> mMake;
    std::vector<double> mShow;
    void Add()
    {
        mMake.push_back(gLastMakeMs);
        mShow.push_back(gLastShowMs);
    }
    void Print() const
    {
        std::printf("  of which the editor made %.1f ms, then to its first frame %.1f ms (medians)\n", Median(mMake),
                    Median(mShow));
    }
};
// An opening's figures: the whole, the editor made, then to its first frame.
struct Samples
{
    std::vector<double> mTotal;
    std::vector<double> mMake;
    std::vector<double> mShow;
    void Add(double total)
    {
        mTotal.push_back(total);
        mMake.push_back(gLastMakeMs);
        mShow.push_back(gLastShowMs);
    }
};

// A plug-in timed in the three cases.
struct Subject
{
    const char* mName;
    juce::PluginDescription mDescription;
    // Sets an instance up before its editor is asked for.
    std::function<void(juce::AudioPluginInstance&)> mPrepare;
    Samples mSole;
    Samples mAgain;
    Samples mBeside;
};
constexpr Samples Subject::*kCases[] = {&Subject::mSole, &Subject::mBeside, &Subject::mAgain};

// The cases, in the order printed.
constexpr const char* kCaseNames[] = {"fresh sole instance", "fresh instance, another open",
                                      "the same instance's editor reopened"};

// Times the plug-in and its peer, interleaved so that both meet the same
// load; prints the figures and a line "ratios A B C" (the plug-in's median
// over the peer's, per case). False when an editor never painted.
bool TimeAgainstPeer(::Display* display, juce::VST3PluginFormat& format, std::vector<Subject>& subjects, int runs)
{
    bool painted = true;
    const auto open = [&](juce::AudioPluginInstance& instance, Samples& samples) {
        const double ms = TimeOpening(display, [&] { return instance.createEditorIfNeeded(); });
        if (ms < 0.0)
            painted = false;
        else
            samples.Add(ms);
    };
    const auto create = [&](Subject& subject) {
        auto instance = CreatePlugin(format, subject.mDescription);
        if (instance != nullptr && subject.mPrepare)
            subject.mPrepare(*instance);
        return instance;
    };
    for (int run = 0; run < runs; ++run)
        for (Subject& subject : subjects)
        {
            auto instance = create(subject);
            if (instance == nullptr)
                return false;
            open(*instance, subject.mSole);
            open(*instance, subject.mAgain);
        }
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> keepers;
        for (Subject& subject : subjects)
            if (keepers.emplace_back(create(subject)) == nullptr)
                return false;
        for (int run = 0; run < runs; ++run)
            for (Subject& subject : subjects)
            {
                auto instance = create(subject);
                if (instance == nullptr)
                    return false;
                open(*instance, subject.mBeside);
            }
    }
    std::printf("asking for the editor to its first painted frame, median of %d, ms (the editor made + then to "
                "its first frame):\n",
                runs);
    std::printf("  %-37s %-22s %-22s ratio\n", "case", subjects[0].mName, subjects[1].mName);
    std::string ratios = "ratios";
    for (std::size_t i = 0; i < std::size(kCases); ++i)
    {
        std::printf("  %-37s", kCaseNames[i]);
        for (const Subject& subject : subjects)
        {
            const Samples& samples = subject.*kCases[i];
            std::printf(" %5.1f (%4.1f + %5.1f)   ", Median(samples.mTotal), Median(samples.mMake),
                        Median(samples.mShow));
        }
        const double peer = Median((subjects[1].*kCases[i]).mTotal);
        const double ratio = peer > 0.0 ? Median((subjects[0].*kCases[i]).mTotal) / peer : 0.0;
        std::printf("%.2f\n", ratio);
        ratios += " " + std::to_string(ratio);
    }
    std::printf("%s\n", ratios.c_str());
    return painted;
}
// Runs --peer on an X server of its own with OpenGL and on one without,
// passing their figures through, and prints the six ratios.
int PrintSixRatios(int runs)
{
    struct Server
    {
        const char* mName;
        const char* mArguments;
        std::vector<double> mRatios;
    };
    std::vector<Server> servers{{"with GLX", "", {}}, {"without GLX", "-extension GLX", {}}};
    for (Server& server : servers)
    {
        std::printf("== %s\n", server.mName);
        std::fflush(stdout);
        // The plug-ins' logs would hide the figures.
        const std::string log =
            (std::filesystem::temp_directory_path() / ("quillon_editor_timing_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(&server - servers.data()) + ".log"))
                .string();
        const std::string command = std::string("OWN_DISPLAY_ARGS='") + server.mArguments + "' '" +
                                    VELORAN_OWN_DISPLAY_SCRIPT + "' /proc/" + std::to_string(::getpid()) + "/exe " +
                                    std::to_string(runs) + " --peer 2>'" + log + "'";
        std::printf("(its log: %s)\n", log.c_str());
        FILE* child = ::popen(command.c_str(), "r");
        if (child == nullptr)
            return 2;
        char line[512];
        while (std::fgets(line, sizeof line, child) != nullptr)
        {
            std::fputs(line, stdout);
            if (std::string_view(line).substr(0, 7) == "ratios ")
            {
                std::istringstream values(line + 7);
                for (double ratio = 0.0; values >> ratio;)
                    server.mRatios.push_back(ratio);
            }
        }
        if (::pclose(child) != 0 || server.mRatios.size() != std::size(kCaseNames))
        {
            std::fprintf(stderr, "the timing %s failed\n", server.mName);
            return 1;
        }
    }
    std::printf("the plug-in over its JUCE peer, median of %d:\n  %-37s %9s %12s\n", runs, "case", "with GLX",
                "without GLX");
    for (std::size_t i = 0; i < std::size(kCaseNames); ++i)
        std::printf("  %-37s %9.2f %12.2f\n", kCaseNames[i], servers[0].mRatios[i], servers[1].mRatios[i]);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 200) : 20;
    const std::string_view mode = argc > 2 ? argv[2] : "";
    const bool pluginBeside = mode == "--plugin-beside";
    const bool pluginAgain = mode == "--plugin-again";
    const bool pluginOnly = pluginBeside || mode == "--plugin-only";
    if (mode == "--ratios")
        return PrintSixRatios(runs);
    // The user's saved editor size would change the picture's size and so the figures.
    Veloran::Bench::UseScratchHome("veloran_editor_timing");
    ::Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 2;
    }
    // A bare X server has no window-manager atoms until a client makes them;
    // this connection stays open so the server keeps them.
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
        ::XInternAtom(display, name, False);
    ::XSync(display, False);
    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, VELORAN_BUNDLE_DIR);
        if (found.isEmpty())
        {
            std::fprintf(stderr, "no plug-in in %s\n", VELORAN_BUNDLE_DIR);
            return 2;
        }
        if (!SaveEditorAt100Percent(found[0]->name.toStdString()))
        {
            std::fprintf(stderr, "cannot write the plug-in's preferences in its scratch folder\n");
            return 2;
        }
        juce::Rectangle<int> pluginSize;
        if (mode == "--peer")
        {
            juce::OwnedArray<juce::PluginDescription> peer;
            format.findAllTypesForFile(peer, VELORAN_PEER_BUNDLE_DIR);
            if (peer.isEmpty())
            {
                std::fprintf(stderr, "no plug-in in %s\n", VELORAN_PEER_BUNDLE_DIR);
                return 2;
            }
            const bool openGL = ServerHasOpenGL(display);
            std::vector<Subject> subjects{{"plug-in", *found[0], {}, {}, {}, {}},
                                          {openGL ? "JUCE plug-in, OpenGL" : "JUCE plug-in",
                                           *peer[0],
                                           // Without OpenGL the peer's context would end on a BadWindow.
                                           [openGL](juce::AudioPluginInstance& instance) {
                                               for (auto* parameter : instance.getParameters())
                                                   if (parameter->getName(32) == "OpenGL")
                                                       parameter->setValue(openGL ? 1.0f : 0.0f);
                                           },
                                           {},
                                           {},
                                           {}}};
            std::printf("the server %s OpenGL\n", openGL ? "offers" : "offers no");
            status = TimeAgainstPeer(display, format, subjects, runs) ? 0 : 1;
            ::XCloseDisplay(display);
            return status;
        }
        if (pluginAgain)
        {
            auto instance = CreatePlugin(format, *found[0]);
            if (instance == nullptr)
                return 2;
            std::vector<double> again;
            Phases phases;
            for (int run = 0; run <= runs; ++run)
            {
                const double ours = TimeOpening(display, [&] { return instance->createEditorIfNeeded(); });
                if (ours < 0.0)
                {
                    std::fprintf(stderr, "run %d: the editor never painted\n", run);
                    status = 1;
                }
                else if (run > 0)
                {
                    again.push_back(ours);
                    phases.Add();
                }
            }
            std::printf("the plug-in's editor at %dx%d, one instance opened again, median of %zu: %.1f ms\n",
                        gLastEditorSize.getWidth(), gLastEditorSize.getHeight(), again.size(), Median(again));
            phases.Print();
            instance.reset();
            ::XCloseDisplay(display);
            return status;
        }
        std::vector<double> plugin;
        std::vector<double> reopened;
        std::vector<double> plain;
        std::vector<double> widgets;
        std::vector<double> drawnWithOpenGL;
        const bool openGL = ServerHasOpenGL(display);
        // Fresh instances opened while another instance of the module stays
        // (as in a session with the plug-in on several tracks).
        std::vector<double> beside;
        std::unique_ptr<juce::AudioPluginInstance> keeper;
        Phases phases;
        for (int run = 0; run < (pluginOnly ? runs : 2 * runs); ++run)
        {
            if (run == (pluginBeside ? 0 : runs))
            {
                keeper = CreatePlugin(format, *found[0]);
                if (keeper == nullptr)
                    return 2;
            }
            auto instance = CreatePlugin(format, *found[0]);
            if (instance == nullptr)
                return 2;
            const double ours = TimeOpening(display, [&] { return instance->createEditorIfNeeded(); });
            pluginSize = gLastEditorSize;
            if (keeper != nullptr)
            {
                if (ours < 0.0)
                {
                    std::fprintf(stderr, "run %d: an editor never painted\n", run);
                    status = 1;
                }
                else
                {
                    beside.push_back(ours);
                    phases.Add();
                }
                continue;
            }
            if (pluginOnly)
            {
                if (ours >= 0.0)
                {
                    plugin.push_back(ours);
                    phases.Add();
                }
                continue;
            }
            // The same instance's editor asked for again: the toolkit and the
            // module's caches are warm.
            const double again = TimeOpening(display, [&] { return instance->createEditorIfNeeded(); });
            instance.reset();
            PlainProcessor processor;
            const double theirs = TimeOpening(display, [&] { return processor.createEditorIfNeeded(); });
            WidgetsProcessor widgetsProcessor;
            const double full = TimeOpening(display, [&] { return widgetsProcessor.createEditorIfNeeded(); });
            OpenGLProcessor openGLProcessor;
            const double drawn =
                openGL ? TimeOpening(display, [&] { return openGLProcessor.createEditorIfNeeded(); }) : 0.0;
            if (ours < 0.0 || again < 0.0 || theirs < 0.0 || full < 0.0 || drawn < 0.0)
            {
                std::fprintf(stderr, "run %d: an editor never painted\n", run);
                status = 1;
                continue;
            }
            plugin.push_back(ours);
            reopened.push_back(again);
            plain.push_back(theirs);
            widgets.push_back(full);
            drawnWithOpenGL.push_back(drawn);
        }
        keeper.reset();
        std::printf("the plug-in's editor opens at %dx%d, the JUCE editors at %dx%d\n", pluginSize.getWidth(),
                    pluginSize.getHeight(), kWidth, kHeight);
        if (pluginOnly)
        {
            const std::vector<double>& fresh = pluginBeside ? beside : plugin;
            std::printf("the plug-in's editor, fresh instance%s, median of %zu: %.1f ms\n",
                        pluginBeside ? " (another instance open)" : "", fresh.size(), Median(fresh));
            phases.Print();
        }
        else
        {
            const double a = Median(plugin);
            const double b = Median(plain);
            const double c = Median(widgets);
            std::printf("asking for the editor to its first painted frame, median of %zu fresh instances:\n"
                        "  the plug-in's editor through the VST 3 view        %.1f ms\n"
                        "  the same instance's editor opened again            %.1f ms\n"
                        "  a fresh instance's editor, another instance open   %.1f ms\n"
                        "  a plain JUCE editor of the same size               %.1f ms (ratio %.1f)\n"
                        "  a JUCE editor with %d knobs, %d labels, %d buttons  %.1f ms (ratio %.1f)\n",
                        plugin.size(), a, Median(reopened), Median(beside), b, b > 0.0 ? a / b : 0.0, kKnobs + kBars,
                        kLabels, kButtons, c, c > 0.0 ? a / c : 0.0);
            if (openGL)
            {
                const double d = Median(drawnWithOpenGL);
                std::printf("  the plain JUCE editor through an OpenGL context    %.1f ms (ratio %.1f)\n", d,
                            d > 0.0 ? a / d : 0.0);
            }
            else
                std::printf("  (the X server offers no OpenGL: the editors paint in software)\n");
        }
    }
    ::XCloseDisplay(display);
    return status;
}
