/*
 * Shows a wavetable as a row of ribbons receding in depth, with the current wave highlighted. A
 * change of path or size rebuilds mMesh through BuildMesh, while position and morph changes only
 * alter which waves are highlighted. Both renderers read that mesh under mLock: OpenGL draws lit
 * ribbons with a faint skin between them, and the software path strokes plain lines. Dragging
 * edits the position parameter, but the highlight follows the separate shown position, so it moves
 * only when that parameter is updated.
 */
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace WT = WaveTableMath;
namespace WM = WaveTableMesh;
using namespace juce::gl;

namespace
{
// Places in the id list given to the constructor; reordering them would bind the wrong parameters.
enum Parameter : std::size_t
{
    kPath,
    kPosition,
    kShownPosition,
    kMorph,
};

std::uint8_t AlphaByte(float factor)
{
    // Clamped before the conversion, so the result fits a byte: 0.05 gives 12.75, rounded to 13.
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(factor, 0.0f, 1.0f) * 255.0f));
}
} // namespace

WaveTable3DViewer::WaveTable3DViewer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids)
{
    // Every parameter is read by its place: a shorter list would read others.
    if (ids.size() < kParameterCount)
        VELORAN_THROW(name + ": wt3dviewer needs " + std::to_string(kParameterCount) +
                      " parameters (path, position, shown position, morph), " + std::to_string(ids.size()) + " given");
    SetOpenGLRendered(true);
}

WaveTable3DViewer::~WaveTable3DViewer()
{
    // Closes a gesture that is still open when the view is destroyed in the middle of a drag.
    EndScreenGestures(*this, mEditing);
}

std::unique_ptr<UI::SmartComponent> WaveTable3DViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<WaveTable3DViewer>(name, context.mControllerGenerator, params.mIds);
}

float WaveTable3DViewer::Normalised(std::size_t position) const
{
    return ScreenNormalizedValueOf(*this, Id(position));
}

void WaveTable3DViewer::BuildMesh()
{
    // Loads the table again on every call, including a resize. mLayout must be set first, and the
    // caller holds mLock because mMesh is overwritten in place.
    const WT::LoadedTable table = WT::LoadTable(std::string_view(mPathBytes.data(), mPathBytes.size()));
    WM::BuildMesh(table.mSamples, table.mWaveCount, mLayout, mMesh);
}

void WaveTable3DViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Reading the path also sets the shown position when the path has changed, because that
    // position depends on the number of waves.
    UpdateViewFromModel(Id(kPath));
}

void WaveTable3DViewer::UpdateChildrenBounds()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // The layout comes before the mesh, which is built from it.
        mLayout = WM::MakeLayout(getWidth(), getHeight());
        BuildMesh();
    }
    TriggerOpenGLRepaint();
    repaint();
}

void WaveTable3DViewer::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        bool pathChanged = false;
        if (id == Id(kPath))
        {
            // Cleared first, so a shorter path leaves no tail of the previous one and the
            // comparison below covers the whole buffer.
            mPathBytes.fill('\0');
            if (UI::IParameterController* controller = FindScreenController(*this, id))
            {
                const std::vector<std::uint8_t> data = controller->GetData();
                // Data longer than the buffer is cut to its size.
                std::copy_n(data.begin(), std::min(data.size(), mPathBytes.size()), mPathBytes.begin());
            }
            // The same path sent again does not reload the table.
            if (mPathBytes != mPreviousPath)
            {
                BuildMesh();
                mPreviousPath = mPathBytes;
                pathChanged = true;
                changed = true;
            }
        }
        // A new table can have another number of waves, so the position is scaled again even if
        // its parameter has not moved: with 64 waves, 0.5 means wave 31.5.
        if (id == Id(kShownPosition) || pathChanged)
        {
            const float position = static_cast<float>(mMesh.mWaves - 1) * Normalised(kShownPosition);
            if (position != mPosition)
            {
                mPosition = position;
                changed = true;
            }
        }
        if (id == Id(kMorph))
        {
            const bool morph = Normalised(kMorph) > 0.5f;
            if (morph != mMorph)
            {
                mMorph = morph;
                changed = true;
            }
        }
    }
    if (changed)
    {
        TriggerOpenGLRepaint();
        // Position, morph and path changes invalidate only these rows; a resize repaints the whole
        // view.
        repaint(0, static_cast<int>(mLayout.mTopMargin), getWidth(), static_cast<int>(mLayout.mDepthArea));
    }
}

WT::WaveChoice WaveTable3DViewer::GetHighlightedWave() const
{
    // The fractional position yields two waves and their weights, which both renderers hand to
    // BuildHighlight. Callers hold mLock.
    return WT::ChooseWave(mPosition, mMorph, mMesh.mWaves);
}

void WaveTable3DViewer::RenderOpenGL()
{
    // Held for the whole drawing, because mMesh is read directly and UpdateViewFromModel could
    // otherwise rebuild it halfway.
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near 0 and far -256, z = 0 is the front and z = 256 the back, so GL_LESS lets waves
    // with smaller z cover those behind.
    glOrtho(0.0, w, 0.0, h, 0.0, -256.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const float halfWidth = 2.0f * GetScaleFactor();

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Normals are rescaled to unit length, so their length does not affect the lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat lightAmbient[] = {1.0f, 1.0f, 1.0f, 0.3f};
    const GLfloat lightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The last component is 0, which makes this a directional light. OpenGL transforms it by the
    // current modelview matrix, so the identity has to be loaded before this.
    const GLfloat lightPosition[] = {w, 0.0f, 256.0f, 0.0f};
    const GLfloat spot[] = {-1.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, spot);
    const juce::Colour mesh = mBackgroundColour;
    const float r = mesh.getFloatRed(), g = mesh.getFloatGreen(), b = mesh.getFloatBlue();
    GLfloat ambient[] = {std::max(0.8f * r, 0.0f), std::max(0.8f * g, 0.0f), std::max(0.8f * b, 0.0f), 1.0f};
    GLfloat diffuse[] = {std::max(0.6038f * r, 0.0f), std::max(0.6038f * g, 0.0f), std::max(0.6038f * b, 0.0f), 1.0f};
    // The floor of 0.25 keeps a visible shine on dark colours: a channel of 0.2 would give 0.1 and
    // is raised to 0.25, while 0.8 gives 0.4.
    const GLfloat specular[] = {std::max(0.5f * r, 0.25f), std::max(0.5f * g, 0.25f), std::max(0.5f * b, 0.25f), 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12.8f);
    UI::SetGLColour(mesh);

    std::vector<float> strip;
    // Draws a flat list of x, y, z values with one normal for each vertex, and stops at whichever
    // of the two lists ends first.
    const auto drawStrip = [&strip](const std::vector<const WM::Vec3*>& normals) {
        glBegin(GL_QUAD_STRIP);
        for (std::size_t v = 0; v + 2 < strip.size() && v / 3 < normals.size(); v += 3)
        {
            const WM::Vec3& n = *normals[v / 3];
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(strip[v], strip[v + 1], strip[v + 2]);
        }
        glEnd();
    };
    std::vector<const WM::Vec3*> normals;
    // Vertex and Normal are looked up by wave and point below, so a mesh that is empty or does not
    // match its own counts is not drawn.
    const bool complete = mMesh.mVertices.size() == mMesh.mWaves * mMesh.mPoints && !mMesh.mVertices.empty();
    if (complete)
    {
        for (std::size_t wave : WM::RibbonWaves(mMesh.mWaves, mMesh.mYStep))
        {
            WM::BuildRibbon(mMesh, wave, halfWidth, strip);
            normals.clear();
            for (std::size_t j = 0; j < mMesh.mPoints; ++j)
                normals.insert(normals.end(), 2, &mMesh.Normal(wave, j));
            drawStrip(normals);
        }
        // The skin between neighbouring waves.
        const float skinAlpha = mMorph ? 0.05f : 0.03f;
        // Only the alpha changes; the light and the remaining material settings carry over from
        // the ribbons.
        ambient[3] = diffuse[3] = skinAlpha;
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        UI::SetGLColour(mesh.withAlpha(AlphaByte(skinAlpha)));
        // One strip for each pair of neighbours, so 5 waves give 4 strips. Unlike the ribbons, the
        // skin does not skip waves by mYStep.
        for (std::size_t k = 0; mMesh.mWaves > 1 && k + 1 < mMesh.mWaves; ++k)
        {
            glBegin(GL_QUAD_STRIP);
            for (std::size_t j = 0; j < mMesh.mPoints; ++j)
                for (std::size_t wave : {k, k + 1})
                {
                    const WM::Vec3& n = mMesh.Normal(wave, j);
                    const WM::Vec3& v = mMesh.Vertex(wave, j);
                    glNormal3f(n.x, n.y, n.z);
                    // Lowered by a quarter of the half width, 0.5 at scale 1, so the skin does not
                    // coincide with the ribbon's centre.
                    glVertex3f(v.x, v.y - halfWidth / 4.0f, v.z);
                }
            glEnd();
        }
    }
    // Lighting is switched off before the highlight, which is drawn in the plain foreground
    // colour, and so that it does not affect later drawing.
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_NORMALIZE);
    if (complete)
    {
        const WT::WaveChoice choice = GetHighlightedWave();
        // The depth test is still on here, so ribbons in front can cover the highlight.
        WM::BuildHighlight(mMesh, choice.mFirst, choice.mSecond, choice.mFirstWeight, choice.mSecondWeight,
                           2.0f * GetScaleFactor(), strip);
        UI::SetGLColour(mForegroundColour);
        glBegin(GL_QUAD_STRIP);
        for (std::size_t v = 0; v + 2 < strip.size(); v += 3)
            glVertex3f(strip[v], strip[v + 1], strip[v + 2]);
        glEnd();
    }
    glDisable(GL_DEPTH_TEST);
}

void WaveTable3DViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mMesh.mVertices.size() != mMesh.mWaves * mMesh.mPoints || mMesh.mVertices.empty())
        return;
    const float h = static_cast<float>(getHeight());
    // Matches the full width of the OpenGL ribbons, whose half width is 2 at scale 1.
    const float thickness = 4.0f * GetScaleFactor();
    // The mesh has y upwards and JUCE has it downwards, hence the subtraction from the height.
    const auto line = [&](std::size_t wave) {
        juce::Path path;
        path.startNewSubPath(mMesh.Vertex(wave, 0).x, h - mMesh.Vertex(wave, 0).y);
        for (std::size_t j = 1; j < mMesh.mPoints; ++j)
            path.lineTo(mMesh.Vertex(wave, j).x, h - mMesh.Vertex(wave, j).y);
        return path;
    };
    // Back to front, the farther waves darker, as the light falls.
    std::vector<std::size_t> waves = WM::RibbonWaves(mMesh.mWaves, mMesh.mYStep);
    // At least 1, so a single wave does not divide by zero.
    const float last = static_cast<float>(std::max<std::size_t>(1, mMesh.mWaves - 1));
    for (auto it = waves.rbegin(); it != waves.rend(); ++it)
    {
        const float depth = static_cast<float>(*it) / last;
        // The last wave keeps 55 % of the brightness, and one halfway back keeps 77.5 %.
        g.setColour(mBackgroundColour.withMultipliedBrightness(1.0f - 0.45f * depth));
        g.strokePath(line(*it), juce::PathStrokeType(thickness));
    }
    const WT::WaveChoice choice = GetHighlightedWave();
    std::vector<float> strip;
    // Only one edge of the strip is used below, so it is built with a width of 0 and the stroke
    // supplies the thickness.
    WM::BuildHighlight(mMesh, choice.mFirst, choice.mSecond, choice.mFirstWeight, choice.mSecondWeight, 0.0f, strip);
    if (strip.size() < 6)
        return;
    juce::Path highlight;
    highlight.startNewSubPath(strip[0], h - strip[1]);
    // Each point takes two vertices of three floats, so a step of 6 visits the first vertex of
    // each pair.
    for (std::size_t v = 6; v + 2 < strip.size(); v += 6)
        highlight.lineTo(strip[v], h - strip[v + 1]);
    g.setColour(mForegroundColour);
    g.strokePath(highlight, juce::PathStrokeType(thickness));
}

void WaveTable3DViewer::mouseDown(const juce::MouseEvent& event)
{
    mLastMouse = event.getMouseDownPosition();
    // Lets a drag continue past the edge of the screen; mouseUp turns it off again.
    event.source.enableUnboundedMouseMovement(true);
}

void WaveTable3DViewer::mouseDrag(const juce::MouseEvent& event)
{
    UI::IParameterController* controller = FindScreenController(*this, Id(kPosition));
    if (controller == nullptr)
        return;
    // Measured from the previous event, not from the press, so turning back at either limit takes
    // effect at once. Moving up from y = 200 to 190 adds 10 drag steps.
    const float delta = static_cast<float>(mLastMouse.y - event.y) * WaveTableViewer::kDragStep;
    const float value = std::clamp(Normalised(kPosition) + delta, 0.0f, 1.0f);
    // Opened on the first movement instead of in mouseDown, so a click without a drag starts no
    // gesture. It comes before the value is set, so the edit falls inside the gesture.
    BeginScreenGesture(*controller, Id(kPosition), mEditing);
    SetParamValue(Id(kPosition), value, true);
    mLastMouse = event.getPosition();
}

void WaveTable3DViewer::mouseUp(const juce::MouseEvent& event)
{
    event.source.enableUnboundedMouseMovement(false);
    EndScreenGestures(*this, mEditing);
    // Unbounded movement can leave the pointer far from the view, so it is put back where the
    // button was pressed.
    juce::Desktop::setMousePosition(event.eventComponent->localPointToGlobal(event.getMouseDownPosition()));
}
} // namespace Veloran::JuceVeloranLib
