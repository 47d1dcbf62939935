/*
 * Turns the oscillator's parameters into a curve and draws it. Parameter changes enter through
 * UpdateViewFromModel, which stores the new value and raises dirty flags without computing the
 * curve. Both painters then take mLock and call Prepare, which rebuilds what is flagged in a fixed
 * order: modulator, phase positions, curve values, geometry. Waves are kept resampled to one value
 * per pixel column, so a change of path or of width needs Load again. Parameters are addressed by
 * Role, and a role that was given no parameter reads as 0.
 */
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"

#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLShaderCache.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace WT = WaveTableMath;
using namespace juce::gl;

namespace
{
// About 30 % opacity (76 / 255) at the top and bottom lines of the fill. Both painters use it and
// fade to 0 at the centre line, so the OpenGL and software views match.
constexpr std::uint8_t kFillAlpha = 76;
} // namespace

const std::array<const char*, WaveTableViewer::kRoleCount>& WaveTableViewer::RoleNames()
{
    // The order must follow the Role enum, because the constructor takes an index in this list as
    // the role: index 6, "wt-pos", is kPosition and index 7, "wt-pos-mod", is kShownPosition. A
    // missing entry would leave a null pointer at the end, which the comparison with a std::string
    // cannot take.
    static const std::array<const char*, kRoleCount> names = {"wt-path",
                                                              "modosc-shape",
                                                              "modosc-tuning",
                                                              "modosc-coarse",
                                                              "modosc-freq",
                                                              "modosc-fine",
                                                              "wt-pos",
                                                              "wt-pos-mod",
                                                              "morph",
                                                              "coarse",
                                                              "fine",
                                                              "freq-mod",
                                                              "fm-type",
                                                              "phase-mod",
                                                              "phase-dist",
                                                              "phase-dist-mod",
                                                              "phase-dist-target",
                                                              "fold",
                                                              "fold-mod",
                                                              "fold-shape"};
    return names;
}

WaveTableViewer::WaveTableViewer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    SetOpenGLRendered(true);
    // The array has no initial values, and the loop below takes a role only while it still holds
    // kNone. ids[i] belongs to titles[i]; entries without a partner in the other list are ignored,
    // and of two equal titles the first keeps the role.
    mRoleIds.fill(kNone);
    // A parameter given to several roles acts for the first of them.
    for (std::size_t i = 0; i < ids.size() && i < titles.size(); ++i)
        for (std::size_t r = 0; r < kRoleCount; ++r)
            if (titles[i] == RoleNames()[r] && mRoleIds[r] == kNone)
                mRoleIds[r] = ids[i];
    (void)WT::ExtendedWarp(0);
    // The fold needs its mapping before the first update of that parameter arrives; the
    // kFoldAmount case renews it later.
    if (UI::IParameterController* controller = Controller(kFoldAmount))
        mFold.mMapping = controller->GetParamMapping();
    mModulator.assign(mWidth, 0.0f);
    mPositions.assign(mWidth, 0.0f);
    RegisterSignal("LoadingFailed", &mLoadingFailed);
}

WaveTableViewer::~WaveTableViewer()
{
    // A component destroyed in the middle of a drag gets no mouseUp, so its open gestures are
    // ended here.
    EndScreenGestures(*this, mEditing);
}

std::unique_ptr<UI::SmartComponent> WaveTableViewer::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<WaveTableViewer>(name, context.mControllerGenerator, params.mIds, params.mTitles);
}

UI::IParameterController* WaveTableViewer::Controller(Role role)
{
    // Null when the role has no parameter, so callers test the result before using it.
    return mRoleIds[role] == kNone ? nullptr : FindScreenController(*this, mRoleIds[role]);
}

float WaveTableViewer::Normalised(Role role)
{
    return mRoleIds[role] == kNone ? 0.0f : ScreenNormalizedValueOf(*this, mRoleIds[role]);
}

float WaveTableViewer::Mapped(Role role)
{
    // Converts the normalised value with the parameter's own mapping, for instance to the
    // frequency that UpdateTuning divides by middle C.
    UI::IParameterController* controller = Controller(role);
    return controller == nullptr ? 0.0f : controller->GetParamMapping().NormalizedToMapped(Normalised(role));
}

int WaveTableViewer::ItemIndex(Role role)
{
    UI::IParameterController* controller = Controller(role);
    return controller == nullptr ? 0 : controller->GetDiscreteValueIndex();
}

WaveTableViewer::Role WaveTableViewer::RoleOf(std::uint32_t id) const
{
    // Returns kRoleCount for an id that belongs to no role. The test against kNone keeps an
    // unknown id from matching a role that was left unassigned.
    for (std::size_t r = 0; r < kRoleCount; ++r)
        if (mRoleIds[r] == id && id != kNone)
            return static_cast<Role>(r);
    return kRoleCount;
}

// Reads the table named by mPathBytes and replaces mWaves and mWaveCount together. Callers hold
// mLock, since the painters read both. In the source table wave i starts at i * kWaveSize, so wave
// 2 starts two whole waves in.
void WaveTableViewer::Load()
{
    // The whole buffer is the path: one of 256 bytes needs no terminator.
    WT::LoadedTable table = WT::LoadTable(std::string_view(mPathBytes.data(), mPathBytes.size()));
    mWaveCount = table.mWaveCount;
    mWaves.assign(mWaveCount, std::vector<float>(mWidth, 0.0f));
    for (std::size_t i = 0; i < mWaveCount; ++i)
        WT::Resample(table.mSamples.data() + i * WT::kWaveSize, mWidth, mWaves[i].data());
    // Raised last, when mWaves already holds the table that LoadTable returned in place of the one
    // that failed.
    if (table.mFailed)
        UI::EmitSignal(&mLoadingFailed);
}

void WaveTableViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // With a path parameter the ordinary update route fetches its bytes and compares them with the
    // previous ones. Without one no such update will come, so the table is loaded directly.
    if (mRoleIds[kPath] != kNone)
        UpdateViewFromModel(mRoleIds[kPath]);
    else
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        Load();
    }
}

void WaveTableViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // At least one column, so that the buffers sized from it are not empty while the component
        // has no width yet.
        mWidth = static_cast<std::size_t>(std::max(1, getWidth()));
        const float height = static_cast<float>(getHeight());
        mTopMargin = 0.2f * height;
        mBottomMargin = 0.08f * height;
        // A height of 100 leaves 20 above, 8 below and 72 for the wave. The top margin and this
        // area bound the region that AskRepaint invalidates.
        mWaveArea = height - 0.2f * height - 0.08f * height;
        Load();
        mPositions.assign(mWidth, 0.0f);
        mModulator.assign(mWidth, 0.0f);
        // The buffers above were just zeroed, so every stage has to run again. mWaveDirty must be
        // among the flags, because Prepare returns at once without it.
        mWaveDirty = mPhaseDirty = mModulatorDirty = true;
    }
    AskRepaint();
}

void WaveTableViewer::UpdateTuning()
{
    // Three equal steps: 0.5 gives 1.5 and so mode 1, while 1.0 gives 3 and is clamped to 2. Mode
    // 0 tunes the modulator relative to the carrier, mode 1 by its own coarse and fine values,
    // mode 2 by a frequency.
    mTuningMode = std::clamp(static_cast<int>(Normalised(kModTuning) * 3.0f), 0, 2);
    float ratio = mModulatorRatio;
    if (mTuningMode == 2)
        ratio = Mapped(kModFreq) * WT::kInverseMiddleC;
    else
    {
        // Semitones to a ratio, with coarse index 36 as unison: index 48 and fine 0 give 2^(12 /
        // 12) = 2. Mode 2 leaves this value as it was, but a change of mode runs this method again
        // and refreshes it.
        mRelativeRatio = std::exp2((static_cast<float>(ItemIndex(kModCoarse)) - 36.0f + Mapped(kModFine)) / 12.0f);
        ratio = mTuningMode == 0 ? mRelativeRatio * mCarrierRatio : mRelativeRatio;
    }
    if (ratio != mModulatorRatio)
    {
        mModulatorRatio = ratio;
        mModulatorDirty = true;
    }
}

void WaveTableViewer::UpdateViewFromModel(std::uint32_t id)
{
    bool repaintWave = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const Role role = RoleOf(id);
        if (role == kRoleCount)
            return;
        bool pathChanged = false;
        if (role == kPath)
        {
            // Cleared first, so that the tail of a longer old path cannot survive behind a shorter
            // new one and upset the comparison below. Data beyond the buffer's size is cut off.
            mPathBytes.fill('\0');
            if (UI::IParameterController* controller = Controller(kPath))
            {
                const std::vector<std::uint8_t> data = controller->GetData();
                std::copy_n(data.begin(), std::min(data.size(), mPathBytes.size()), mPathBytes.begin());
            }
            // Repeated notifications with the same path skip the file access.
            if (mPathBytes != mPreviousPath)
            {
                Load();
                mPreviousPath = mPathBytes;
                pathChanged = true;
            }
        }
        if (role == kShownPosition || pathChanged)
        {
            // The position counts in waves: with 4 waves, 0.5 gives 1.5, halfway between the
            // second and the third. A new path may bring another wave count, so the position is
            // worked out again and the curve flagged even if the number stays the same.
            const float position = static_cast<float>(mWaveCount - 1) * Normalised(kShownPosition);
            if (position != mPosition || pathChanged)
            {
                mPosition = position;
                mWaveDirty = true;
            }
        }
        else
        {
            // Raises the flag only when the value really differs, so a repeated notification
            // causes no rebuild.
            const auto store = [](auto& field, auto value, bool& flag) {
                if (field != value)
                {
                    field = value;
                    flag = true;
                }
            };
            switch (role)
            {
            case kModShape:
                // Ten equal steps: 0.25 gives shape 2, and 1.0 gives 10, clamped to 9.
                store(mModulatorShape, std::clamp(static_cast<int>(Normalised(kModShape) * 10.0f), 0, 9),
                      mModulatorDirty);
                break;
            case kModTuning:
            case kModCoarse:
            case kModFreq:
            case kModFine:
                UpdateTuning();
                break;
            case kCoarse:
            case kFine:
            {
                // Coarse index 60 with fine 0 is ratio 1; index 72 is an octave up and gives 2.
                const float carrier =
                    std::exp2((static_cast<float>(ItemIndex(kCoarse)) - 60.0f + Mapped(kFine)) / 12.0f);
                if (carrier != mCarrierRatio)
                {
                    mCarrierRatio = carrier;
                    mModulatorDirty = true;
                    // In mode 0 the modulator follows the carrier: a carrier of 2 and a relative
                    // ratio of 1.5 give 3. The flag is raised in the other modes too, because
                    // BuildModulator also receives the carrier's ratio.
                    if (mTuningMode == 0)
                        mModulatorRatio = mCarrierRatio * mRelativeRatio;
                }
                break;
            }
            case kMorph:
                store(mMorph, Normalised(kMorph) > 0.5f, mWaveDirty);
                break;
            case kFreqMod:
                store(mPhase.mFmAmount, Mapped(kFreqMod), mPhaseDirty);
                break;
            case kFmType:
                // Everything from 0.5 up selects type 1; 1.0 gives 2, which the comparison also
                // turns into 1.
                store(mPhase.mFmType, static_cast<int>(Normalised(kFmType) * 2.0f) > 0 ? 1 : 0, mPhaseDirty);
                break;
            case kPhaseMod:
                store(mPhase.mPmAmount, Normalised(kPhaseMod), mPhaseDirty);
                break;
            case kPhaseDist:
                store(mPhase.mDistortion, Normalised(kPhaseDist), mPhaseDirty);
                break;
            case kPhaseDistMod:
                store(mPhase.mDistortionModulation, Normalised(kPhaseDistMod), mPhaseDirty);
                break;
            case kPhaseDistTarget:
            {
                // Seven steps, the first meaning no target: 0.5 gives 3.5, so k = 3 and target 2.
                // An empty target differs from target 0, which belongs to k = 1.
                const int k = std::clamp(static_cast<int>(Normalised(kPhaseDistTarget) * 7.0f), 0, 6);
                const std::optional<std::size_t> target =
                    k == 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(k - 1));
                store(mPhase.mDistortionTarget, target, mPhaseDirty);
                break;
            }
            case kFoldAmount:
                store(mFold.mAmount, Normalised(kFoldAmount), mWaveDirty);
                if (UI::IParameterController* controller = Controller(kFoldAmount))
                    mFold.mMapping = controller->GetParamMapping();
                break;
            case kFoldMod:
                store(mFold.mModulation, Normalised(kFoldMod), mWaveDirty);
                break;
            case kFoldShape:
                store(mFold.mShape,
                      static_cast<std::size_t>(std::clamp(static_cast<int>(Normalised(kFoldShape) * 3.0f), 0, 2)),
                      mWaveDirty);
                break;
            default:
                break;
            }
        }
        // A new modulator shows in the curve only through one of these amounts. While all are 0
        // its flag stays pending, and it is built with the next rebuild, such as the one that
        // follows when an amount is raised.
        if (mModulatorDirty && (mPhase.mFmAmount > 0.0f || mPhase.mPmAmount > 0.0f ||
                                mPhase.mDistortionModulation > 0.0f || mFold.mModulation > 0.0f))
            mPhaseDirty = true;
        // Prepare looks at mWaveDirty first, so a flagged phase has to raise it as well.
        if (mPhaseDirty)
            mWaveDirty = true;
        repaintWave = mWaveDirty;
    }
    // Requested after the locked scope has ended, from the copy of the flag taken inside it.
    if (repaintWave)
        AskRepaint();
}

void WaveTableViewer::AskRepaint()
{
    // Both drawing routes are notified: the first call is for OpenGL, the second invalidates the
    // component's wave area for the software painter.
    TriggerOpenGLRepaint();
    repaint(0, static_cast<int>(mTopMargin), getWidth(), static_cast<int>(mWaveArea));
}

void WaveTableViewer::Prepare()
{
    if (!mWaveDirty)
        return;
    // Random shapes are drawn anew only when the modulator is flagged, so a noise curve stands
    // still between plain repaints.
    if (mModulatorDirty)
    {
        WT::ModulatorSettings settings{mModulatorShape, mCarrierRatio, mModulatorRatio};
        mNoiseCoefficient = WT::BuildModulator(settings, mWidth, juce::Random::getSystemRandom(), mModulator);
        mModulatorDirty = false;
    }
    if (mPhaseDirty)
    {
        WT::BuildPhasePositions(mModulator, mPhase, mPositions);
        mPhaseDirty = false;
    }
    // BuildCurveValues reads the waves by column, so waves of another count or width are loaded
    // again before it runs.
    if (mWaves.size() != mWaveCount || (!mWaves.empty() && mWaves.front().size() != mWidth))
        Load();
    WT::BuildCurveValues(mWaves, WT::ChooseWave(mPosition, mMorph, mWaveCount), mPositions, mModulator, mFold, mValues);
    WT::BuildCurveGeometry(mValues, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                           3.0f * GetScaleFactor(), mGeometry);
    mWaveDirty = false;
}

void WaveTableViewer::RenderOpenGL()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Leaves before Prepare, so the flags stay raised for the first render that has a context.
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    Prepare();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per component pixel with y growing upwards, the direction in which the geometry is
    // built.
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const juce::Colour colour = mBackgroundColour;
    UI::DrawGLVertexArray(mGeometry.mFill, [colour, w, h] {
        // Two bands across the full width, opaque at the outer lines and clear at the centre line.
        // The curve's outline comes from mFill, not from these vertices.
        glBegin(GL_QUAD_STRIP);
        UI::SetGLColour(colour.withAlpha(kFillAlpha));
        glVertex2f(0.0f, WT::kBottomMargin * h);
        glVertex2f(w, WT::kBottomMargin * h);
        UI::SetGLColour(colour.withAlpha(std::uint8_t{0}));
        glVertex2f(0.0f, WT::kCentreLine * h);
        glVertex2f(w, WT::kCentreLine * h);
        UI::SetGLColour(colour.withAlpha(kFillAlpha));
        glVertex2f(0.0f, WT::kTopLine * h);
        glVertex2f(w, WT::kTopLine * h);
        glEnd();
    });
    mViewContext->mShaderCache.LoadProgram(UI::GLShaderCache::kDefaultProgram);
    UI::SetGLColour(colour);
    UI::DrawTriangleStrip(mGeometry.mStroke);
}

void WaveTableViewer::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    Prepare();
    const std::vector<juce::Point<float>>& points = mGeometry.mPoints;
    if (points.empty())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Path curve;
    // JUCE's y grows downwards, hence h - y for every point.
    curve.startNewSubPath(points.front().x, h - points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        curve.lineTo(points[i].x, h - points[i].y);
    // A single point has no length to stroke, so a view one column wide gets a line of one pixel.
    if (points.size() == 1)
        curve.lineTo(points.front().x + 1.0f, h - points.front().y);
    // The copy is closed along the centre line, which fills the area between it and the curve. The
    // curve itself stays open for the stroke.
    juce::Path fill(curve);
    fill.lineTo(w, h - WT::kCentreLine * h);
    fill.lineTo(0.0f, h - WT::kCentreLine * h);
    fill.closeSubPath();
    const juce::Colour colour = mBackgroundColour;
    juce::ColourGradient gradient(colour.withAlpha(kFillAlpha), 0.0f, h - WT::kTopLine * h,
                                  colour.withAlpha(kFillAlpha), 0.0f, h - WT::kBottomMargin * h, false);
    // The centre line as a fraction of the way from the top line to the bottom line, as the
    // gradient expects; a centre midway between them would give 0.5.
    const double centre = (WT::kTopLine - WT::kCentreLine) / (WT::kTopLine - WT::kBottomMargin);
    gradient.addColour(centre, colour.withAlpha(std::uint8_t{0}));
    g.setGradientFill(gradient);
    g.fillPath(fill);
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(3.0f));
}

void WaveTableViewer::mouseDown(const juce::MouseEvent& event)
{
    mLastMouse = event.getMouseDownPosition();
    event.source.enableUnboundedMouseMovement(true);
}

void WaveTableViewer::mouseDrag(const juce::MouseEvent& event)
{
    UI::IParameterController* controller = Controller(kPosition);
    if (controller == nullptr)
        return;
    // Upward movement raises the value because y grows downwards: 60 pixels up add 0.1, and 600
    // cover the whole range.
    const float delta = static_cast<float>(mLastMouse.y - event.y) * kDragStep;
    const float value = std::clamp(Normalised(kPosition) + delta, 0.0f, 1.0f);
    // Begun here and not in mouseDown, so a click without movement opens no gesture.
    BeginScreenGesture(*controller, mRoleIds[kPosition], mEditing);
    // This writes kPosition, while the curve follows kShownPosition; the drag shows once that
    // parameter is updated.
    SetParamValue(mRoleIds[kPosition], value, false);
    mLastMouse = event.getPosition();
}

void WaveTableViewer::mouseUp(const juce::MouseEvent& event)
{
    event.source.enableUnboundedMouseMovement(false);
    EndScreenGestures(*this, mEditing);
    // Puts the cursor back where the drag began, after unbounded movement has been switched off.
    juce::Desktop::setMousePosition(event.eventComponent->localPointToGlobal(event.getMouseDownPosition()));
}
} // namespace Veloran::JuceVeloranLib
