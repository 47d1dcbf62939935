/*
 * Gives a plug-in host its own X11 window to embed an editor in, reads the window's pixels back,
 * and saves, loads and compares them as pictures. The constructor opens an X connection and
 * registers it with the process-wide error handler; the destructor undoes both and closes the
 * connection last. In between the caller runs Pump() regularly, because once SizeChildren() is on,
 * the children's map and configure requests are answered there. Methods that change the host
 * window end in XSync, so that a plug-in on another connection finds the change already made.
 * Snapshot() yields opaque 0xAARRGGBB pixels, the form the PNG and comparison functions work on.
 */
#include "tools/hostkit/EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace Veloran::HostKit
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The plug-in's windows inside the host's are another client's: one may be
// gone by the time the host handles its request or asks about it, and a
// host's toolkit takes that error. Other errors go where they went before
// (the X library's default ends the process).
std::mutex gHostDisplaysMutex;
std::vector<Display*> gHostDisplays;
// Receives the errors that are not taken here. While it is null, HostErrorHandler still has to be
// installed.
XErrorHandler gPreviousHandler = nullptr;

// The X library has one error handler per process, so this one also sees errors of connections
// that are not the host's. An error is dropped only if both its code and its display match: a
// BadMatch on a host connection is still passed on.
int HostErrorHandler(Display* display, XErrorEvent* event)
{
    XErrorHandler previous = nullptr;
    {
        const std::lock_guard lock(gHostDisplaysMutex);
        if (event != nullptr && (event->error_code == BadWindow || event->error_code == BadDrawable) &&
            std::find(gHostDisplays.begin(), gHostDisplays.end(), display) != gHostDisplays.end())
            return 0;
        // Copied under the lock but called after its release, so the mutex is not held while
        // foreign code runs.
        previous = gPreviousHandler;
    }
    return previous != nullptr ? previous(display, event) : 0;
}

void TakeWindowErrors(Display* display)
{
    const std::lock_guard lock(gHostDisplaysMutex);
    gHostDisplays.push_back(display);
    if (gPreviousHandler == nullptr)
    {
        const XErrorHandler current = XSetErrorHandler(HostErrorHandler);
        // Had HostErrorHandler been the current handler already, storing it as the previous one
        // would make it call itself without end.
        gPreviousHandler = current != HostErrorHandler ? current : nullptr;
    }
}

// Takes just the display off the list; the handler stays installed and passes on later errors. The
// entry must go before the connection closes, since a later display could be allocated at the same
// address.
void ForgetWindowErrors(Display* display)
{
    const std::lock_guard lock(gHostDisplaysMutex);
    gHostDisplays.erase(std::remove(gHostDisplays.begin(), gHostDisplays.end(), display), gHostDisplays.end());
}

struct FileCloser
{
    void operator()(std::FILE* file) const
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
} // namespace

bool WritePng(const std::string& path, const Picture& picture)
{
    // A negative size would become a huge one in the unsigned casts below.
    if (picture.mWidth <= 0 || picture.mHeight <= 0)
        return false;
    // The picture is written beside its target and renamed at the end, so a failed write leaves an
    // existing file at the path intact. The inner block closes the file before the rename.
    const std::string temporary = path + ".tmp";
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (file == nullptr)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
        // libpng reports an error in the later calls by jumping back to this setjmp, which then
        // returns non-zero and leads into the cleanup. The null tests come first because
        // png_jmpbuf needs a valid png.
        if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file.get());
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.mWidth), static_cast<png_uint_32>(picture.mHeight), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(picture.mWidth) * 3);
        for (int y = 0; y < picture.mHeight; ++y)
        {
            for (int x = 0; x < picture.mWidth; ++x)
            {
                const std::uint32_t p = picture.At(x, y);
                // The file holds RGB without alpha: 0xFF102030 becomes the bytes 10, 20, 30 (hex),
                // each cast keeping the low eight bits.
                row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may fail to reach the disk only now, so this is checked before the old
        // file is replaced.
        if (std::fflush(file.get()) != 0)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Returns false for a file that cannot be decoded. A file refused by its header leaves the picture
// untouched, but a failure while reading pixels comes after it was resized, so its content counts
// only when the result is true.
bool ReadPng(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Pictures of editors only: a header that claims more is refused.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192)
    {
        png_image_free(&image);
        return false;
    }
    // The bytes B, G, R, A in memory read as 0xAARRGGBB on a little-endian machine. A file without
    // alpha gets 255 there, which matches what Snapshot() produces.
    image.format = PNG_FORMAT_BGRA;
    picture.mWidth = static_cast<int>(image.width);
    picture.mHeight = static_cast<int>(image.height);
    picture.mPixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    // A row stride of 0 means tightly packed rows, as Picture::At() expects.
    if (png_image_finish_read(&image, nullptr, picture.mPixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Compares colour channels only and ignores alpha. With different sizes the counts stay zero and
// the difference picture empty, so callers must look at mSameSize before reading a zero as a
// match.
PictureComparison ComparePictures(const Picture& actual, const Picture& expected, int tolerance)
{
    PictureComparison result;
    result.mSameSize = actual.mWidth == expected.mWidth && actual.mHeight == expected.mHeight;
    if (!result.mSameSize)
        return result;
    result.mDifference = actual;
    for (std::size_t i = 0; i < actual.mPixels.size(); ++i)
    {
        const std::uint32_t a = actual.mPixels[i];
        const std::uint32_t b = expected.mPixels[i];
        int largest = 0;
        // The channels are judged one by one, not summed: 0xFF804020 against 0xFF803020 differs by
        // 0, 16 and 0, so the largest is 16.
        for (int shift : {16, 8, 0})
            largest = std::max(largest,
                               std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        result.mLargest = std::max(result.mLargest, largest);
        // A difference equal to the tolerance still passes; mLargest above counts such pixels too.
        if (largest > tolerance)
        {
            ++result.mDiffering;
            result.mDifference.mPixels[i] = 0xFFFF0000u;
        }
        else
            result.mDifference.mPixels[i] = 0xFF000000u | ((a >> 2) & 0x3F3F3Fu);
    }
    result.mShare = actual.mPixels.empty()
                        ? 0.0
                        : static_cast<double>(result.mDiffering) / static_cast<double>(actual.mPixels.size());
    return result;
}

// Without an X server the object stays closed: IsOpen() is false and the other methods return
// early.
X11HostWindow::X11HostWindow(int width, int height) : mWidth(width), mHeight(height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    mDisplay = display;
    TakeWindowErrors(display);
    // A bare X server (no window manager) has no window-manager atoms until
    // a client makes them; toolkits set properties named by them.
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom(display, name, False);
    const int screen = DefaultScreen(display);
    mWindow =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), kBackground & 0xFFFFFFu);
    XStoreName(display, mWindow, "Veloran Host");
    XSelectInput(display, mWindow, StructureNotifyMask | ExposureMask);
    XMapWindow(display, mWindow);
    // The window must exist on the server before its id is handed to a plug-in that uses another
    // connection.
    XSync(display, False);
}

X11HostWindow::~X11HostWindow()
{
    if (mDisplay == nullptr)
        return;
    if (mWindow != 0)
        XDestroyWindow(AsDisplay(mDisplay), mWindow);
    // Brings in errors of the last requests while the display is still registered, so that they
    // are taken here.
    XSync(AsDisplay(mDisplay), False);
    ForgetWindowErrors(AsDisplay(mDisplay));
    XCloseDisplay(AsDisplay(mDisplay));
}

namespace
{
// Returns a copy, as the X library's array has to be freed. The list is empty if the window has no
// children or is already gone.
std::vector<Window> ChildrenOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}
} // namespace

void X11HostWindow::Resize(int width, int height)
{
    if (mWindow == 0 || width <= 0 || height <= 0)
        return;
    // The new size is kept because Pump() holds children to it and Snapshot() reads that many
    // pixels.
    mWidth = width;
    mHeight = height;
    Display* display = AsDisplay(mDisplay);
    XResizeWindow(display, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (mSizesChildren)
        for (const Window child : ChildrenOf(display, mWindow))
            XResizeWindow(display, child, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void X11HostWindow::SizeChildren()
{
    if (mWindow == 0)
        return;
    mSizesChildren = true;
    // XSelectInput replaces the earlier mask, so the first two events are named again. The
    // redirect turns other clients' map and configure requests on children into events for Pump();
    // the host's own calls still act directly. Existing children keep their size until Resize() or
    // their next request.
    XSelectInput(AsDisplay(mDisplay), mWindow,
                 StructureNotifyMask | ExposureMask | SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(AsDisplay(mDisplay), False);
}

std::vector<X11HostWindow::ChildWindow> X11HostWindow::GrandchildWindows()
{
    std::vector<ChildWindow> found;
    if (mWindow == 0)
        return found;
    Display* display = AsDisplay(mDisplay);
    for (const Window child : ChildrenOf(display, mWindow))
        for (const Window grandchild : ChildrenOf(display, child))
        {
            XWindowAttributes attributes{};
            // A window may vanish after it was listed; it is then left out.
            if (XGetWindowAttributes(display, grandchild, &attributes) != 0)
                found.push_back({grandchild, attributes.width, attributes.height});
        }
    return found;
}

void X11HostWindow::Hide()
{
    if (mWindow == 0)
        return;
    // The children stay mapped but are no longer viewable, so Focus() on them fails until Show().
    XUnmapWindow(AsDisplay(mDisplay), mWindow);
    XSync(AsDisplay(mDisplay), False);
}

void X11HostWindow::Show()
{
    if (mWindow == 0)
        return;
    XMapWindow(AsDisplay(mDisplay), mWindow);
    XSync(AsDisplay(mDisplay), False);
}

void X11HostWindow::Pump()
{
    if (mDisplay == nullptr)
        return;
    Display* display = AsDisplay(mDisplay);
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        // Without child sizing the events are only drained, which keeps the queue from growing.
        if (!mSizesChildren)
            continue;
        if (event.type == MapRequest)
            XMapWindow(display, event.xmaprequest.window);
        else if (event.type == ConfigureRequest)
        {
            // Refused: the child keeps its geometry (or is given the
            // window's size, when it has another) and hears so.
            const Window child = event.xconfigurerequest.window;
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, child, &attributes) == 0)
                continue;
            if (attributes.width != mWidth || attributes.height != mHeight)
            {
                // A real change makes the server send its own ConfigureNotify, so no answer is
                // built. In an 800x600 window, a 400x300 child that asks for anything is set to
                // 800x600.
                XMoveResizeWindow(display, child, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight));
                continue;
            }
            // Nothing changes here, so the server would stay silent and a toolkit could wait for a
            // reply. An 800x600 child that asks for 1000x700 is told 800x600.
            XEvent answer{};
            answer.xconfigure.type = ConfigureNotify;
            answer.xconfigure.display = display;
            answer.xconfigure.event = child;
            answer.xconfigure.window = child;
            answer.xconfigure.x = attributes.x;
            answer.xconfigure.y = attributes.y;
            answer.xconfigure.width = attributes.width;
            answer.xconfigure.height = attributes.height;
            answer.xconfigure.border_width = attributes.border_width;
            answer.xconfigure.above = None;
            answer.xconfigure.override_redirect = False;
            XSendEvent(display, child, False, StructureNotifyMask, &answer);
        }
    }
    XFlush(display);
}

int X11HostWindow::ConnectionFd() const
{
    return mDisplay == nullptr ? -1 : ConnectionNumber(AsDisplay(mDisplay));
}

bool X11HostWindow::Focus(void* window)
{
    return Focus(mDisplay, window);
}

// The focus request has no reply of its own, so success is established by asking the server who
// holds the focus afterwards. A window counts as viewable only when its ancestors are mapped too.
bool X11HostWindow::Focus(void* connection, void* window)
{
    if (connection == nullptr || window == nullptr)
        return false;
    Display* display = AsDisplay(connection);
    const auto target = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, target, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    XSync(display, False);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return focused == target;
}

void* X11HostWindow::OwnFocusWindow()
{
    if (mWindow == 0)
        return nullptr;
    // Made on first use and then reused. It is mapped because an unmapped window cannot hold the
    // focus, and it is destroyed together with its parent.
    if (mFocusWindow == 0)
    {
        Display* display = AsDisplay(mDisplay);
        mFocusWindow = XCreateWindow(display, mWindow, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
        XMapWindow(display, mFocusWindow);
        XSync(display, False);
    }
    return reinterpret_cast<void*>(mFocusWindow);
}

// The result may also be one of X's special values, None (0) or PointerRoot (1), rather than a
// real window.
unsigned long X11HostWindow::FocusedWindow()
{
    if (mDisplay == nullptr)
        return 0;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(AsDisplay(mDisplay), &focused, &revert);
    return focused;
}

// The window must be viewable: XGetImage on an unmapped one raises BadMatch, which
// HostErrorHandler does not take.
bool X11HostWindow::Snapshot(Picture& picture)
{
    if (mWindow == 0)
        return false;
    Display* display = AsDisplay(mDisplay);
    XSync(display, False);
    XImage* image = XGetImage(display, mWindow, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    picture.mWidth = mWidth;
    picture.mHeight = mHeight;
    picture.mPixels.resize(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight));
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            picture
                .mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)] =
                0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return true;
}

// A pixel that was read has its alpha set, so 0 can only mean that there was none to read.
std::uint32_t X11HostWindow::PixelAt(int x, int y)
{
    if (mWindow == 0)
        return 0;
    Display* display = AsDisplay(mDisplay);
    XImage* image = XGetImage(display, mWindow, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const std::uint32_t pixel = 0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixel;
}
} // namespace Veloran::HostKit
