#pragma once

// The host's side of a plug-in editor on X11: a top-level window of the
// host's own that the plug-in's view is embedded into, the window's pixels
// read back, and PNG pictures written, read and compared.

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::HostKit
{
// A picture as 0xAARRGGBB pixels, row after row.
struct Picture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels;

    std::uint32_t At(int x, int y) const
    {
        return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
    }
};

bool WritePng(const std::string& path, const Picture& picture);
bool ReadPng(const std::string& path, Picture& picture);

// How two pictures of the same size differ: pixels whose largest channel
// difference exceeds the tolerance, their share, and a picture that marks
// them in red over a dimmed copy of the first.
struct PictureComparison
{
    bool mSameSize = false;
    int mDiffering = 0;
    double mShare = 0.0;
    int mLargest = 0;
    Picture mDifference;
};
PictureComparison ComparePictures(const Picture& actual, const Picture& expected, int tolerance);

class X11HostWindow
{
public:
    // The background the window shows where the plug-in has not painted.
    static constexpr std::uint32_t kBackground = 0xFFFF00FFu;

    X11HostWindow(int width, int height);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool IsOpen() const { return mWindow != 0; }
    // The window id, as the plug-in's view takes it.
    void* Handle() const { return reinterpret_cast<void*>(mWindow); }
    void Resize(int width, int height);
    // Embeds as a DAW's embedding widget does: the window sizes its child
    // windows to its own size and refuses their own requests to move or
    // resize (answered with their unchanged geometry); it maps them when
    // asked. Pump() must run for a child to show.
    void SizeChildren();
    // The child windows of the window's child windows (the plug-in's
    // window's own children, such as an OpenGL context's window), with
    // their sizes.
    struct ChildWindow
    {
        unsigned long mId = 0;
        int mWidth = 0;
        int mHeight = 0;
    };
    std::vector<ChildWindow> GrandchildWindows();
    // Unmaps and maps the window again (a host may show its window only
    // after the plug-in's view is attached to it).
    void Hide();
    void Show();
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Handles the window's own events.
    void Pump();
    // The descriptor of the window's X connection, for a host loop's poll
    // (-1 without one); Pump() first, so nothing waits in its buffers.
    int ConnectionFd() const;
    // The window's pixels, the embedded plug-in window's included.
    bool Snapshot(Picture& picture);
    std::uint32_t PixelAt(int x, int y);
    // Gives the X keyboard focus to a window (the plug-in's, inside this
    // one), as a click would; true once it holds it. Only a mapped window
    // takes it (asking before is an X error), so callers ask until true.
    bool Focus(void* window);
    // The same on any connection to the X server (a Display*).
    static bool Focus(void* display, void* window);
    // A window of the host's own inside this one that takes the focus for
    // it, as a toolkit's focus window does (off the window's area, 1x1, and
    // input only: it never covers the plug-in's window).
    void* OwnFocusWindow();
    // The window that holds the X keyboard focus now.
    unsigned long FocusedWindow();

private:
    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
    unsigned long mFocusWindow = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mSizesChildren = false;
};
} // namespace Veloran::HostKit
