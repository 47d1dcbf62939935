#pragma once

// What the tests of the editor in JUCE's own VST 3 host share: a connection
// of their own to the X server, a host window holding one editor, the
// message pumping of the fixture, and a run of the tests in a home folder of
// their own.

#include "BundleHostTest.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's own display, to flush its events before a window goes.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceEditorTesting
{
// A connection of the test's own to the X server: input through the X test
// extension, pictures through XGetImage.
class XServer
{
public:
    XServer() : mDisplay(::XOpenDisplay(nullptr)) {}
    ~XServer()
    {
        if (mDisplay != nullptr)
            ::XCloseDisplay(mDisplay);
    }
    bool IsOpen() const { return mDisplay != nullptr; }
    void Move(int x, int y)
    {
        ::XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        ::XFlush(mDisplay);
    }
    void Button(bool down)
    {
        ::XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
        ::XFlush(mDisplay);
    }
    // The width of the widest window under a window (the plug-in's, in the
    // host's embedding), as the server has it; 0 without one.
    int ChildSizeOf(void* handle)
    {
        const auto window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(handle));
        int widest = 0;
        std::vector<::Window> pending{window};
        while (!pending.empty())
        {
            const ::Window current = pending.back();
            pending.pop_back();
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (::XQueryTree(mDisplay, current, &root, &parent, &children, &count) == 0)
                continue;
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes{};
                if (::XGetWindowAttributes(mDisplay, children[i], &attributes) != 0)
                    widest = std::max(widest, attributes.width);
                pending.push_back(children[i]);
            }
            if (children != nullptr)
                ::XFree(children);
        }
        return widest;
    }
    // The bounds of the mapped top-level windows, in stacking order.
    std::vector<juce::Rectangle<int>> TopLevelWindows()
    {
        std::vector<juce::Rectangle<int>> found;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (::XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (::XGetWindowAttributes(mDisplay, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
        }
        if (children != nullptr)
            ::XFree(children);
        return found;
    }
    // The screen's pixels of a rectangle, as ARGB.
    juce::Image Grab(juce::Rectangle<int> area)
    {
        juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        XImage* x = ::XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.getX(), area.getY(),
                                static_cast<unsigned>(area.getWidth()), static_cast<unsigned>(area.getHeight()),
                                AllPlanes, ZPixmap);
        if (x == nullptr)
            return image;
        for (int py = 0; py < area.getHeight(); ++py)
            for (int px = 0; px < area.getWidth(); ++px)
                image.setPixelAt(px, py, juce::Colour(static_cast<juce::uint32>(XGetPixel(x, px, py)) | 0xFF000000u));
        XDestroyImage(x);
        return image;
    }

private:
    ::Display* mDisplay;
};

// JUCE's embedding answers a configure event of the plug-in's window with a
// later message that holds a raw pointer to itself. Before such a window
// goes, every event the server has sent the toolkit is read and every
// message those post has run.
inline void SettleToolkitMessages()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (::Display* display = system->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync(display, False);
        }
    for (int round = 0; round < 3; ++round)
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([ran] { *ran = true; });
        for (int waited = 0; !ran->load() && waited < 10000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
}

// A host window holding one plug-in editor.
class HostWindow
{
public:
    HostWindow(juce::AudioPluginInstance& instance, juce::Point<int> position)
    {
        mEditor.reset(instance.createEditorIfNeeded());
        if (mEditor == nullptr)
            return;
        mWindow.setOpaque(true);
        mWindow.addAndMakeVisible(*mEditor);
        mWindow.setBounds(position.x, position.y, std::max(mEditor->getWidth(), 10),
                          std::max(mEditor->getHeight(), 10));
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
    }
    ~HostWindow()
    {
        SettleToolkitMessages();
        mEditor.reset();
        mWindow.removeFromDesktop();
    }
    juce::AudioProcessorEditor* Editor() const { return mEditor.get(); }
    juce::Point<int> Origin() const { return mEditor->getScreenPosition(); }

private:
    // The window follows the editor's size, as a host's does.
    class Frame final : public juce::Component
    {
        void childBoundsChanged(juce::Component* child) override
        {
            if (child != nullptr)
                setSize(std::max(child->getWidth(), 10), std::max(child->getHeight(), 10));
        }
    };
    Frame mWindow;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

class JuceEditorTest : public BundleHostTest
{
protected:
    static void Pump(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }
    // Pumps until done() holds or the time is up.
    template <class Done>
    static bool PumpUntil(Done done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Pump(10);
        }
        return true;
    }
    static juce::AudioProcessorParameter* Find(juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName(128) == name)
                return parameter;
        return nullptr;
    }
    // How many pixels of an area show a colour.
    static int Pixels(XServer& x, juce::Rectangle<int> area, juce::Colour colour)
    {
        const juce::Image image = x.Grab(area);
        int count = 0;
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
            {
                const juce::Colour c = image.getPixelAt(px, py);
                if (std::abs(c.getRed() - colour.getRed()) < 40 && std::abs(c.getGreen() - colour.getGreen()) < 40 &&
                    std::abs(c.getBlue() - colour.getBlue()) < 40)
                    ++count;
            }
        return count;
    }
    // Runs every message posted so far.
    static void Drain()
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([ran] { *ran = true; });
        PumpUntil([&] { return ran->load(); }, 10000);
    }
    static void Click(XServer& x, juce::Point<int> at)
    {
        x.Move(at.x, at.y);
        Pump(50);
        x.Button(true);
        Pump(30);
        x.Button(false);
        Pump(30);
    }
};

// Runs the tests with the plug-in's user folders in a temporary home named
// after the pattern (mkdtemp's), removed afterwards. JUCE's message thread is
// the calling thread.
inline int RunInTemporaryHome(int argc, char** argv, std::string pattern)
{
    ::testing::InitGoogleTest(&argc, argv);
    const bool haveFolder = ::mkdtemp(pattern.data()) != nullptr;
    const std::string root = pattern;
    if (haveFolder)
    {
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (root + "/desktop").c_str(), 1);
    }
    // The window-manager atoms the toolkits put on their windows: a bare X
    // server has none until a client makes them.
    // The connection stays open: a server whose last client leaves resets
    // and forgets its atoms.
    static ::Display* const display = ::XOpenDisplay(nullptr);
    if (display != nullptr)
    {
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
            ::XInternAtom(display, name, False);
        ::XSync(display, False);
    }
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    if (haveFolder)
        juce::File(root).deleteRecursively();
    return result;
}
} // namespace Veloran::JuceEditorTesting
