/*
 * Draws the response of a biquad filter whose mode combines a family with a slope. The mode comes
 * from the Type parameter or, on a slot-only screen, from names sent to the SetMode slot; Family
 * and Slope parameters can then replace the two parts. ComputeResponse divides each frequency by
 * the cutoff and evaluates the decibel formula in Response with the Q from GetQ.
 */
#include "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen";

// Families 0 to 3 are low-pass, high-pass, band-pass and notch; slopes 0 to 2 stand for one, two
// or three equal second-order sections.
struct ModeShape
{
    int mFamily;
    int mSlope;
};
// Family and slope of modes 0 .. 13; the first-order modes keep theirs unused.
constexpr ModeShape kModeShapes[14] = {{0, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 0}, {1, 1},
                                       {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}};

bool ReadOwnFlag(const XmlTools::Node* node, const char* attributeName, const std::string& name)
{
    // Reads the node's own attribute, without style or constants; a missing one counts as false.
    const XmlTools::Attribute* attribute = node->first_attribute(attributeName);
    return attribute != nullptr && XmlTools::ParseBool(UI::ValueOf(attribute), name, attributeName);
}
} // namespace

const std::map<std::string, int>& MultiModeBiquadScreen::ModeTable()
{
    // The numbers index kModeShapes, so both tables must change together.
    static const std::map<std::string, int> table = {
        {"eLP6", 0},  {"eLP12", 1}, {"eLP24", 2}, {"eLP36", 3},  {"eHP6", 4},      {"eHP12", 5},     {"eHP24", 6},
        {"eHP36", 7}, {"eBP12", 8}, {"eBP24", 9}, {"eBP36", 10}, {"eNotch12", 11}, {"eNotch24", 12}, {"eNotch36", 13},
    };
    return table;
}

MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                             const std::vector<std::uint32_t>& ids,
                                             const std::vector<std::string>& roles, bool directQ, bool slotModeOnly)
    : IFilterScreen(name, generator, ids, roles), mQMapping(0.1f, 15.0f, PotardMappingUtils::kMappingExponential, 5.0f),
      mDirectQ(directQ), mSlotModeOnly(slotModeOnly)
{
    for (std::size_t i = 0; i < ids.size() && i < roles.size(); ++i)
    {
        if (roles[i] == "Type")
            mTypeId = ids[i];
        else if (roles[i] == "Slope")
            mSlopeId = ids[i];
        else if (roles[i] == "Family")
            mFamilyId = ids[i];
    }
    RegisterSlot<void(const std::string&)>("SetMode", [this](const std::string& mode) {
        if (!mSlotModeOnly)
            return;
        // A name that comes from a signal is not worth ending the host for.
        try
        {
            {
                std::lock_guard<std::recursive_mutex> lock(mLock);
                // An unknown name throws before anything is stored, so the old mode and curve
                // remain.
                SetModeByName(mode);
                SetGeometryDirty();
            }
            TriggerOpenGLRepaint();
            repaint();
        }
        catch (const CException& error)
        {
            VLOG("gui", kLogError, GetName(), ": ", error.what());
        }
    });
}

std::unique_ptr<UI::SmartComponent> MultiModeBiquadScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                                  UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto screen = std::make_unique<MultiModeBiquadScreen>(name, context.mControllerGenerator, params.mIds,
                                                          params.mTitles, ReadOwnFlag(node, "with-q", name),
                                                          ReadOwnFlag(node, "slotModeOnly", name));
    if (const XmlTools::Attribute* mode = node->first_attribute("mode"))
        screen->SetModeByName(UI::ValueOf(mode));
    InitMapping(*screen, node, context);
    // The curve shows the engine's values from the start.
    screen->RefreshFromModel();
    return screen;
}

// Stores the mode with its family and slope, replacing values set by their own parameters, and
// tells whether the mode changed. A mode outside 0 to 13 becomes a notch and keeps the last slope.
bool MultiModeBiquadScreen::SetMode(int mode)
{
    if (mode == mMode)
        return false;
    mMode = mode;
    if (mode >= 0 && mode <= 13)
    {
        mFamily = kModeShapes[mode].mFamily;
        mSlope = kModeShapes[mode].mSlope;
    }
    else
        mFamily = 3;
    return true;
}

void MultiModeBiquadScreen::SetModeByName(const std::string& name)
{
    const auto found = ModeTable().find(name);
    if (found == ModeTable().end())
        throw CException("Unknown filter mode " + name, kSource, 55);
    SetMode(found->second);
}

float MultiModeBiquadScreen::GetQ() const
{
    if (mDirectQ)
        return mResonanceValue;
    // The resonance is normalized by its own mapping, then spread over the Q range of mQMapping.
    return mQMapping.NormalizedToMapped(mResonanceMapping.MappedToNormalized(mResonanceValue));
}

// Gives decibels for w, the frequency relative to the cutoff. First-order modes ignore family,
// slope and q: at w = 1 both give about -3 dB.
float MultiModeBiquadScreen::Response(float w, int mode, int family, int slope, float q)
{
    const float w2 = w * w;
    if (mode == 0 || mode == 4)
        return 10.0f * std::log10((mode == 0 ? 1.0f : w2) / (w2 + 1.0f));
    // The squared magnitude of the second-order denominator. At w = 1 it is 1 / q², so a low-pass
    // with q = 10 peaks at 20 dB.
    float d = (1.0f - w2) * (1.0f - w2) + w2 / (q * q);
    if (family == 2)
        d *= q;
    float a = 1.0f;
    if (family == 1)
        a = w2;
    else if (family == 2)
        a = w;
    else if (family == 3)
        a = std::abs(w2 - 1.0f);
    // a * a / d is a power ratio, so one section takes 10 and each further section adds 10.
    const float k = slope == 1 ? 20.0f : (slope == 2 ? 30.0f : 10.0f);
    return k * std::log10(a * a / d);
}

void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float q = GetQ();
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = Response(frequencies[i] / mCutoffValue, mMode, mFamily, mSlope, q);
}

void MultiModeBiquadScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id == kNone)
        return;
    UI::IParameterController* controller = FindController(id);
    const int n = controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
    // On a slot-only screen the Type parameter does not touch the mode.
    if (id == mTypeId && !mSlotModeOnly)
    {
        if (SetMode(n))
            dirty = true;
    }
    else if (id == mFamilyId)
    {
        // Overrides the family taken from the mode until SetMode next changes the mode; in modes 0
        // and 4 it has no effect on the curve.
        if (n != mFamily)
        {
            mFamily = n;
            dirty = true;
        }
    }
    else if (id == mSlopeId)
    {
        if (n != mSlope)
        {
            mSlope = n;
            dirty = true;
        }
    }
}
} // namespace Veloran::JuceVeloranLib
