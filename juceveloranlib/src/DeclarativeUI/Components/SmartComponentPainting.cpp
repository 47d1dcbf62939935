/*
 * Paints a component in layers, with children drawn between paint and paintOverChildren, and
 * manages the images and OpenGL content those layers use. Image names map to file paths in
 * mImageEntries, and the pixels come from the shared image manager when needed. For OpenGL
 * components, RenderOpenGLChildren first walks the tree and renders each visible one into its own
 * frame buffer; paint then draws that buffer as an ordinary image. If OpenGL is inactive or has
 * failed, PaintWithoutOpenGL takes over. A snapshot taken for resizing replaces all live content
 * while it is valid.
 */
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <cmath>
#include <optional>

// Painting, named images and OpenGL rendering of smart components.

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// The tutorial editor's highlight: a translucent fill and an outline.
void PaintEditorHighlight(juce::Graphics& g, juce::Rectangle<int> area)
{
    const juce::Colour colour(0xFF00B8FFu);
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(51)));
    g.fillRect(area);
    g.setColour(colour);
    g.drawRect(area, 2);
}

// The extension with its dot, only after the last separator; "" without one.
std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "img.v2/knob" gives "", while
    // "img/knob.svg" gives ".svg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

std::string FrameFileName(const std::string& path, unsigned frame)
{
    // The frame number goes before the extension: "knob.png" with frame 3 becomes "knob3.png", and
    // "knob" becomes "knob3".
    const std::string extension = ExtensionOf(path);
    return path.substr(0, path.size() - extension.size()) + std::to_string(frame) + extension;
}

// The clip exclusion of a component's excluded region, for the duration of a scope.
class ExcludedRegion
{
public:
    // The region holds x, y, width and height as fractions of the component. For 200x100, {0.25,
    // 0.5, 0.5, 0.25} excludes the rectangle (50, 50, 100, 25). A zero or negative width or height
    // excludes nothing.
    ExcludedRegion(juce::Graphics& g, const std::array<float, 4>& region, int width, int height)
    {
        if (!(region[2] > 0.0f && region[3] > 0.0f))
            return;
        // The state is saved before the clip changes, and destroying this object restores it, so
        // it must live as long as the drawing it limits.
        mState.emplace(g);
        const auto W = static_cast<float>(width);
        const auto H = static_cast<float>(height);
        g.excludeClipRegion({static_cast<int>(W * region[0]), static_cast<int>(H * region[1]),
                             static_cast<int>(region[2] * W), static_cast<int>(region[3] * H)});
    }

private:
    std::optional<juce::Graphics::ScopedSaveState> mState;
};
} // namespace

// ---- Painted area --------------------------------------------------------------------------------

juce::Rectangle<int> SmartComponent::GetPaintedBounds() const
{
    // The result is in the parent's coordinates, like getBounds(). Effects with an empty area are
    // skipped, so they cannot affect the union.
    const juce::Rectangle<int> bounds = getBounds();
    if (mFXStack == nullptr)
        return bounds;
    juce::Rectangle<int> effects;
    bool any = false;
    for (const auto& effect : mFXStack->mEffects)
    {
        const juce::Rectangle<int> area = effect->GetBounds();
        if (area.getWidth() < 1 || area.getHeight() < 1)
            continue;
        effects = any ? effects.getUnion(area) : area;
        any = true;
    }
    return any ? effects.getUnion(bounds) : bounds;
}

void SmartComponent::SetFXStack(std::unique_ptr<ComponentFXStack> stack)
{
    mFXStack = std::move(stack);
    // Shadows are painted around the bounds.
    setPaintingIsUnclipped(mFXStack != nullptr);
    // Computed after the move, because the painted area depends on the stack just stored.
    mLastPaintedBounds = GetPaintedBounds();
}

void SmartComponent::PaintEffects(juce::Graphics& g, std::uint8_t layer)
{
    if (mFXStack == nullptr)
        return;
    // Converts from the parent's to local coordinates: a painted area starting at (4, 6) for a
    // component at (10, 10) starts at (-6, -4) here.
    const juce::Rectangle<int> area = GetPaintedBounds() - getPosition();
    mFXStack->DrawLayer(g, layer, area);
}

// JUCE skips a child whose bounds lie outside the clip, even if its shadow reaches into it. The
// parent fills that gap here, or a partial repaint would cut the shadow off.
void SmartComponent::PaintChildShadowsOutsideTheirBounds(juce::Graphics& g)
{
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (juce::Component* component : getChildren())
    {
        auto* child = dynamic_cast<SmartComponent*>(component);
        // A child whose bounds meet the clip paints its own effects, so drawing them here too
        // would double the shadow. Transformed children are left out because the origin shift
        // below only accounts for their position.
        if (child == nullptr || child->mFXStack == nullptr || !child->isVisible() || child->isTransformed() ||
            clip.intersects(child->getBounds()) || !clip.intersects(child->GetPaintedBounds()))
            continue;
        // Restores the origin after each child; otherwise the offsets would add up from one child
        // to the next.
        const juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(child->getPosition());
        child->PaintEffects(g, IComponentFX::kLayerBeforeBackground);
    }
}

// ---- Painting --------------------------------------------------------------------------------------

void SmartComponent::paint(juce::Graphics& g)
{
    if (!mSnapshotResize)
        mSnapshotImage = {};
    else if (mSnapshotCapture)
    {
        // Each request captures once. createComponentSnapshot calls paint again, and that nested
        // call takes the normal path because mSnapshotResize is false for its duration.
        mSnapshotCapture = false;
        // The capture paints the content itself, not the image.
        const juce::ScopedValueSetter<bool> capturing(mSnapshotResize, false);
        // Later paints stretch this image to the current bounds instead of laying out and drawing
        // the live content.
        mSnapshotImage = createComponentSnapshot(getLocalBounds(), true, 1.0f);
    }
    // The image is drawn over the children, so nothing of the live content shows.
    if (mSnapshotResize && mSnapshotImage.isValid())
        return;
    {
        // The block ends the exclusion before the OpenGL image and the child shadows, which are
        // drawn with the full clip.
        const ExcludedRegion excluded(g, mExcludedRegion, getWidth(), getHeight());
        PaintEffects(g, IComponentFX::kLayerBeforeBackground);
        PaintBackground(g);
        PaintEffects(g, IComponentFX::kLayerAfterBackground);
    }
    if (IsOpenGLRendered())
        DrawOwnOpenGLImage(g);
    PaintChildShadowsOutsideTheirBounds(g);
}

void SmartComponent::SetEditorHighlight(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (mEditorHighlight == value)
        return;
    mEditorHighlight = value;
    repaint();
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    // The snapshot already contains the debug frame, highlight and effects, since capturing also
    // runs this method, so they are not drawn a second time.
    if (mSnapshotResize && mSnapshotImage.isValid())
    {
        g.drawImage(mSnapshotImage, getLocalBounds().toFloat());
        return;
    }
    {
        const ExcludedRegion excluded(g, mExcludedRegion, getWidth(), getHeight());
        PaintDebugFrame(g);
    }
    if (mEditorHighlight != 0)
        PaintEditorHighlight(g, getLocalBounds());
    PaintEffects(g, IComponentFX::kLayerOverChildren);
    // Over the OpenGL content of the children, as the OpenGL pass would draw it.
    if (mOpenGLOverlayColour.getAlpha() != 0 && mViewContext != nullptr && mViewContext->IsOpenGLActive() &&
        HasOpenGLContent())
    {
        g.setColour(mOpenGLOverlayColour);
        g.fillRect(getLocalBounds());
    }
}

void SmartComponent::PaintDebugFrame(juce::Graphics& g)
{
    if (!IsDebugHighlighted())
        return;
    g.setColour(juce::Colour(0xFFFF0000u).withAlpha(static_cast<juce::uint8>(51)));
    g.fillRect(getLocalBounds());
    g.setColour(juce::Colour(0xFFFF0000u));
    g.drawRect(getLocalBounds(), 3);
}

void SmartComponent::PaintBackground(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    // An override image replaces everything below, including border, text, drawables and
    // foreground, and is stretched to the full size.
    if (mOverrideImage.isValid())
    {
        g.drawImage(mOverrideImage, 0, 0, W, H, 0, 0, mOverrideImage.getWidth(), mOverrideImage.getHeight());
        return;
    }
    const bool enabled = isEnabled();
    const bool pressed = isMouseButtonDown();
    // Disabled wins over hovered. The pressed state reaches the background only in the hover
    // branch, so a press without hover looks like the normal state.
    if (!enabled)
        DrawBackground(g, false, false, mBackgroundDisableColour, mBackgroundGradientOn);
    else if (IsHovered())
        DrawBackground(g, pressed, true, GetHoverColour(), mBackgroundGradientOn);
    else
        DrawBackground(g, false, false, UnsetColour(), mBackgroundGradientOn);

    PaintBackgroundImage(g, W, H);

    if (mNoise)
    {
        const juce::Image& noise = GetDrawableImage("bg-noise-texture");
        if (noise.isValid())
        {
            const float corner = GetCornerSizePixels();
            // The rounded clip lasts only for the noise block, so it does not trim the border or
            // text drawn afterwards.
            std::optional<juce::Graphics::ScopedSaveState> state;
            if (corner > 0.0f)
            {
                state.emplace(g);
                juce::Path rounded;
                rounded.addRoundedRectangle(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H), corner);
                g.reduceClipRegion(rounded);
            }
            g.setTiledImageFill(noise, 0, 0, mNoiseAlpha);
            g.fillRect(0, 0, W, H);
        }
    }

    DrawBorder(g);

    if (IsDebugListened() && mName != "RootWindow")
    {
        g.drawRect(0, 0, W, H, 1);
        g.drawText(juce::String::fromUTF8(mName.c_str()), 0, 0, W, H, juce::Justification::centred, true);
    }

    // Text goes over the border, drawables over the text, and a foreground colour, if set, over
    // them all.
    DrawTextContent(g, mEllipsize);
    for (const auto& drawable : mDrawables)
        drawable->Draw(g);
    if (!IsUnset(mForegroundColour))
        DrawBackground(g, pressed && enabled, IsHovered(), mForegroundColour, mForegroundGradientOn);
}

void SmartComponent::PaintBackgroundImage(juce::Graphics& g, int W, int H)
{
    const float s = GetScaleFactor();
    // The margin applies to both sides: at scale 1.5 a margin of 4 gives 12 pixels left and right,
    // leaving 76 of a width of 100. Margins larger than the component give an empty area, not a
    // negative one.
    const int my = static_cast<int>(2.0f * s * mBackgroundImageMarginY);
    const int mx = static_cast<int>(2.0f * s * mBackgroundImageMarginX);
    const juce::Rectangle<int> area(mx, my, std::max(0, W - 2 * mx), std::max(0, H - 2 * my));

    const auto background = FindImageEntry("bg-image");
    // An SVG background ends the method here even if no drawable is available, so the hover image
    // and rounded corners apply only to other formats. The comparison is case-sensitive.
    if (background != mImageEntries.end() && ExtensionOf(background->mPath) == ".svg")
    {
        // Black takes the text colour, in a copy: replacing the colour back
        // afterwards would also blacken parts that had the text colour.
        if (const juce::Drawable* svg = Images().GetDrawable(background->mPath))
            Images().GetDrawableRasters().DrawWithin(g, *svg, area.toFloat(), juce::RectanglePlacement::centred,
                                                     mTextColour);
        return;
    }

    const juce::Image& image = GetDrawableImage("bg-image");
    const juce::Image& hover = GetDrawableImage("bg-image-hover");
    // Without a valid hover image the normal one stays in use while hovered.
    const juce::Image& chosen = IsHovered() && hover.isValid() ? hover : image;
    if (!chosen.isValid())
        return;
    std::optional<juce::Graphics::ScopedSaveState> state;
    if (mBackgroundImageCorners)
    {
        // The corners follow the whole component, not the inset image area, so wide margins can
        // leave the image's own corners square.
        state.emplace(g);
        juce::Path rounded;
        rounded.addRoundedRectangle(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H), GetCornerSizePixels());
        g.reduceClipRegion(rounded);
    }
    g.drawImage(chosen, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, chosen.getWidth(),
                chosen.getHeight());
}

// Draws only for a disabled component that has a disable colour set.
void SmartComponent::PaintOverlay(juce::Graphics& g)
{
    if (isEnabled() || IsUnset(mDisableColour))
        return;
    DrawBackground(g, false, IsHovered(), mDisableColour, mForegroundGradientOn);
}

// paintOverChildren calls this hook, so the background lands above the children here. The
// qualified calls run the base versions directly and avoid virtual dispatch.
void SmartComponentOver::PaintDebugFrame(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    SmartComponent::PaintDebugFrame(g);
}

// ---- Named images ------------------------------------------------------------------------------------

std::vector<SmartComponent::ImageEntry>::iterator SmartComponent::FindImageEntry(std::string_view entryName)
{
    // Names stay unique because the setters below search before adding. Adding or erasing an entry
    // invalidates iterators returned from here.
    return std::find_if(mImageEntries.begin(), mImageEntries.end(),
                        [&](const ImageEntry& entry) { return entry.mName == entryName; });
}

std::vector<SmartComponent::ImageEntry>::const_iterator SmartComponent::FindImageEntry(std::string_view entryName) const
{
    return std::find_if(mImageEntries.begin(), mImageEntries.end(),
                        [&](const ImageEntry& entry) { return entry.mName == entryName; });
}

std::string SmartComponent::GetImageEntryPath(std::string_view entryName) const
{
    const auto entry = FindImageEntry(entryName);
    return entry == mImageEntries.end() ? std::string() : entry->mPath;
}

bool SmartComponent::SetDrawableImage(std::string_view entryName, const std::string& imageName, bool searchFlag)
{
    if (imageName.empty())
        return false;
    std::string path;
    if (!Images().FindImageFile(imageName, path, false, searchFlag))
        return false;
    const auto entry = FindImageEntry(entryName);
    // A true result means the file was found, not that an entry was stored: a new name is added
    // only if its path resolves, while an existing entry takes the new path unchecked.
    if (entry != mImageEntries.end())
        entry->mPath = path;
    else if (!Images().ResolveImagePath(path).empty())
        mImageEntries.push_back({std::string(entryName), path});
    return true;
}

bool SmartComponent::SetDrawableImageStrip(std::string_view entryName, const std::string& imageName)
{
    if (imageName.empty())
        return false;
    std::string path;
    if (!Images().FindImageFile(imageName, path, true, true))
        return false;
    const auto entry = FindImageEntry(entryName);
    if (entry != mImageEntries.end())
    {
        // Setting a name that already exists reloads the strip even when the path is unchanged.
        Images().ReloadImageStrip(path);
        entry->mPath = path;
    }
    else
    {
        mImageEntries.push_back({std::string(entryName), path});
    }
    return true;
}

// Stores the path as given, without searching for the file or checking that it exists.
void SmartComponent::SetDrawableImagePath(std::string_view entryName, std::string path)
{
    const auto entry = FindImageEntry(entryName);
    if (entry != mImageEntries.end())
        entry->mPath = std::move(path);
    else
        mImageEntries.push_back({std::string(entryName), std::move(path)});
}

void SmartComponent::RemoveDrawableImage(std::string_view entryName)
{
    const auto entry = FindImageEntry(entryName);
    if (entry != mImageEntries.end())
        mImageEntries.erase(entry);
}

const juce::Image& SmartComponent::GetDrawableImage(std::string_view entryName) const
{
    const auto entry = FindImageEntry(entryName);
    if (entry == mImageEntries.end())
        return VeloranImageManager::NullImage();
    // Images load on first use. If loading fails, the returned image is invalid and the next call
    // tries again, so callers must test isValid().
    if (!Images().FindImage(entry->mPath).isValid())
        Images().ReloadImage(entry->mPath);
    return Images().FindImage(entry->mPath);
}

bool SmartComponent::GetDrawableImageFrameSize(const std::string& entryName, unsigned frame, int& width,
                                               int& height) const
{
    const auto entry = FindImageEntry(entryName);
    if (entry == mImageEntries.end())
        return false;
    return GetImageSize(Images().ResolveImagePath(FrameFileName(entry->mPath, frame)), width, height);
}

std::string SmartComponent::GetBackgroundImagePath() const
{
    return GetImageEntryPath("bg-image");
}

void SmartComponent::SetSizeFromImage(const std::string& entryName)
{
    const auto entry = FindImageEntry(entryName);
    if (entry == mImageEntries.end())
        return;
    int imageWidth = 0;
    int imageHeight = 0;
    if (!GetImageSize(Images().ResolveImagePath(entry->mPath), imageWidth, imageHeight))
        return;
    // Only missing dimensions come from the image: a 0x40 component with a 64x32 image becomes
    // 64x40. The position is kept.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : imageWidth, getHeight() > 0 ? getHeight() : imageHeight);
}

// ---- OpenGL -------------------------------------------------------------------------------------------

bool SmartComponent::IsDrawnWithOpenGL() const
{
    return mViewContext != nullptr && mViewContext->IsOpenGLActive() && IsOpenGLRendered() && !HasOpenGLFailed();
}

// Searches down through visible children and stops at the first match. The component's own
// visibility is not tested, only that of its descendants.
bool SmartComponent::HasOpenGLContent() const
{
    if (IsOpenGLRendered())
        return true;
    for (const SmartChildEntry& entry : mSmartChildren)
    {
        if (entry.mChild->isVisible() && entry.mChild->HasOpenGLContent())
            return true;
    }
    return false;
}

// Does no work of its own beyond passing the call on, so an override must call this version for
// its children to be reached.
void SmartComponent::PrepareOpenGLFrame()
{
    for (juce::Component* component : getChildren())
    {
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && child->isVisible())
            child->PrepareOpenGLFrame();
    }
}

// Parents render before their children, and hiding a component skips its whole subtree. The origin
// adds up positions, so a child at (5, 5) under origin (10, 20) receives (15, 25).
void SmartComponent::RenderOpenGLChildren(const juce::Point<int>& origin)
{
    // RenderOwnOpenGLImage uses the view context without checking it, so this test must come
    // first.
    if (mViewContext == nullptr)
        return;
    if (IsOpenGLRendered() && !HasOpenGLFailed())
        RenderOwnOpenGLImage();
    for (juce::Component* component : getChildren())
    {
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && child->isVisible())
            child->RenderOpenGLChildren(origin + child->getPosition());
    }
}

void SmartComponent::RenderOwnOpenGLImage()
{
    const float scale = mViewContext->mRenderScale;
    // The buffer is sized in render pixels: at scale 1.25, a width of 100 gives 125 and a width of
    // 33 gives 41.
    const int width = juce::roundToInt(static_cast<float>(getWidth()) * scale);
    const int height = juce::roundToInt(static_cast<float>(getHeight()) * scale);
    if (width <= 0 || height <= 0)
        return;
    // Must be evaluated before Prepare, which changes the image and would make the size comparison
    // match.
    const bool made = !mOpenGLImage.IsValid() || mOpenGLImage.GetImage().getWidth() != width ||
                      mOpenGLImage.GetImage().getHeight() != height;
    juce::OpenGLFrameBuffer* frameBuffer =
        mOpenGLImage.Prepare(width, height) ? mOpenGLImage.GetFrameBuffer() : nullptr;
    // Making the image clears it with the toolkit's own programs.
    if (made)
    {
        mViewContext->mShaderCache.ForgetCurrentProgram();
        mViewContext->mShaderCache.LoadProgram(GLShaderCache::kDefaultProgram);
    }
    // No target is bound yet, so there is nothing to undo. The default program has already been
    // restored if the image was remade.
    if (frameBuffer == nullptr)
    {
        ReportOpenGLFailure("no frame buffer of " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    frameBuffer->makeCurrentRenderingTarget();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The area is in unscaled component units, unlike the buffer size above.
    const juce::Rectangle<int> area(0, 0, getWidth(), getHeight());
    mViewContext->BeginRenderTarget(area);
    mViewContext->PushViewport(area);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Both matrices are reset and GL_MODELVIEW stays selected, so RenderOpenGL starts with
    // coordinates from -1 to 1 whatever was drawn before.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RenderOpenGL();
    mViewContext->PopViewport();
    // RenderOpenGL may have changed the program or enabled these tests; left on, they could clip
    // or mask whatever is drawn next in the same context.
    mViewContext->mShaderCache.LoadProgram(GLShaderCache::kDefaultProgram);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LINE_SMOOTH);
    frameBuffer->releaseAsRenderingTarget();
    // RenderOpenGL itself can report a failure. The image is released only now, after it has
    // stopped being the render target.
    if (HasOpenGLFailed())
        mOpenGLImage.Release();
}

void SmartComponent::DrawOwnOpenGLImage(juce::Graphics& g)
{
    // A paint on another thread, such as a snapshot, cannot rely on the frame buffer's context and
    // uses PaintWithoutOpenGL instead.
    if (IsDrawnWithOpenGL() && mViewContext->IsOnOpenGLThread() && mOpenGLImage.IsValid())
    {
        // Whatever colour the background painting left, the image is drawn whole.
        const juce::Graphics::ScopedSaveState state(g);
        g.setOpacity(1.0f);
        const juce::Image& image = mOpenGLImage.GetImage();
        // Scales render pixels back to component units, for example 125 pixels onto a width of
        // 100.
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return;
    }
    PaintWithoutOpenGL(g);
}

void SmartComponent::ReportOpenGLFailure(const std::string& reason)
{
    // The atomic exchange lets only the first failure log and schedule a repaint, even if a
    // component fails in every frame or on several threads.
    if (mOpenGLFailed.exchange(true, std::memory_order_acq_rel))
        return;
    VLOG("gui", kLogError, "[OpenGL] ", mName, " is painted without OpenGL: ", reason);
    // The image may be the current target: it goes once the pass has ended.
    juce::MessageManager::callAsync([component = juce::Component::SafePointer<SmartComponent>(this)] {
        if (component != nullptr)
            component->repaint();
    });
}

void SmartComponent::OnOpenGLContextCreated()
{
    for (juce::Component* component : getChildren())
    {
        if (auto* child = dynamic_cast<SmartComponent*>(component))
            child->OnOpenGLContextCreated();
    }
}

// Must run before the context goes away. If a later context renders this component, Prepare makes
// the image again.
void SmartComponent::OnOpenGLContextClosing()
{
    // The context is current here: the image's frame buffer can go.
    mOpenGLImage.Release();
    // Hidden children are visited too, unlike in the render pass, because they may still hold an
    // image from when they were visible.
    for (juce::Component* component : getChildren())
    {
        if (auto* child = dynamic_cast<SmartComponent*>(component))
            child->OnOpenGLContextClosing();
    }
}

void SmartComponent::TriggerOpenGLRepaint()
{
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr ||
        !mViewContext->mOpenGLContext->isAttached())
        return;
    // A frame that repaints this area renders the OpenGL images first.
    repaint();
}

juce::Image SmartComponent::CreateBufferedImage()
{
    // The display scale gives the image physical resolution: a 100x50 component on a display with
    // scale 2 yields 200x100 pixels. The resize snapshot in paint uses scale 1 instead.
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
        return VeloranImageManager::NullImage();
    return createComponentSnapshot(getLocalBounds(), true, static_cast<float>(display->scale));
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
