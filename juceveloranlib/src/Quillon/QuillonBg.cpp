/*
 * Chooses and paints the pictures behind the two layers. Create reads the bindings and the split
 * position, and the constructor registers the four images. The routing bytes are cached in
 * mRouting when their parameter changes, whereas the bypass flags are read afresh on each paint.
 * Painting turns both into one Picture per layer and draws it clipped to that layer's side, on top
 * of the shadow.
 */
#include "juceveloranlib/src/Quillon/QuillonBg.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <limits>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
// The order follows Picture, whose value is used as the index: kAnalog is 1 and gives "Analog".
// The shadow occupies the place of kNone, so kNone must be skipped before indexing.
constexpr const char* kImageNames[] = {"Shadow", "Analog", "Digital", "Mix"};

UI::ParamRoleSpecification Roles(const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    // The order must match Role: the routing is at 0 and the bypass of engine n at kEngine0Bypass
    // + n.
    roles.mRoleNames = {"LayerPartsRouting", "Engine0Bypass", "Engine1Bypass", "Engine2Bypass", "Engine3Bypass"};
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}
} // namespace

QuillonBg::QuillonBg(const std::string& name, UI::IParameterControllerGenerator* generator,
                     const UI::ParamRoleSpecification& roles, const std::string& prefix)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles)
{
    std::string folder = prefix;
    // Trailing slashes go, so that the join below puts exactly one: "skin//" becomes "skin".
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    for (const char* image : kImageNames)
        SetDrawableImage(image, folder + "/background_bmp/__SIZE__/Placeholders/" + image + ".png", false);
}

std::unique_ptr<QuillonBg> QuillonBg::Create(const XmlTools::Node* node, const std::string& name,
                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto background =
        std::make_unique<QuillonBg>(name, context.mControllerGenerator, Roles(params), context.mResourcesFolder);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    background->SetSplitPosition(UI::GetAttributeOrDefault<float>(
        "split-pos", node, style, 0.5f, context.mNumericConstants, std::numeric_limits<float>::max()));
    return background;
}

QuillonBg::Picture QuillonBg::LayerPicture(std::uint8_t first, std::uint8_t second, const std::array<bool, 4>& bypassed)
{
    bool analog = false;
    bool digital = false;
    // The range test runs before the lookup, as bypassed has only four entries. With nothing
    // bypassed, bytes 0 and 2 give kMix. Bypass engine 2 and they give kAnalog. Bytes 3 and 3 give
    // kDigital, and two bytes above 3 give kNone.
    for (const std::uint8_t engine : {first, second})
    {
        // Bytes outside the four engines name no part.
        if (engine > 3 || bypassed[engine])
            continue;
        (engine < 2 ? analog : digital) = true;
    }
    if (analog && digital)
        return Picture::kMix;
    if (analog)
        return Picture::kAnalog;
    return digital ? Picture::kDigital : Picture::kNone;
}

std::pair<juce::Rectangle<int>, juce::Rectangle<int>> QuillonBg::SplitArea(juce::Rectangle<int> area, float split)
{
    const int w = area.getWidth();
    // Truncation leaves the odd pixel to the left part: width 101 at split 0.5 gives k = 50, so 51
    // pixels left and 50 right. Deriving the left width from k makes the parts meet without gap or
    // overlap.
    const int k = std::min(w, static_cast<int>((1.0f - split) * static_cast<float>(w)));
    return {{area.getX(), area.getY(), w - k, area.getHeight()},
            {area.getX() + w - k, area.getY(), k, area.getHeight()}};
}

std::array<bool, 4> QuillonBg::BypassFlags()
{
    std::array<bool, 4> bypassed{};
    for (std::size_t engine = 0; engine < 4; ++engine)
    {
        const std::uint32_t id = mParamIds[kEngine0Bypass + engine];
        // An unbound bypass counts as playing.
        bypassed[engine] = id != kNoParam && GetParameterController(id).GetValue() >= 0.5f;
    }
    return bypassed;
}

QuillonBg::Picture QuillonBg::GetLayerPicture(int layer)
{
    // Layer 0 uses routing bytes 0 and 1, the other layer bytes 2 and 3.
    const std::size_t first = layer == 0 ? 0 : 2;
    return LayerPicture(mRouting[first], mRouting[first + 1], BypassFlags());
}

void QuillonBg::UpdateViewFromModel(std::uint32_t paramId)
{
    // An unbound routing role holds kNoParam too, so equality alone would let that id through to
    // the controller lookup.
    if (paramId == mParamIds[kRouting] && paramId != kNoParam)
    {
        const std::vector<std::uint8_t> bytes = GetParameterController(paramId).GetData();
        // Data shorter than four bytes leaves the remaining entries as they were, and bytes beyond
        // the fourth are ignored.
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), mRouting.size()), mRouting.begin());
    }
    // Needed for bypass changes as well, since those flags are only read while painting.
    repaint();
}

void QuillonBg::PaintBackground(juce::Graphics& g)
{
    const auto draw = [&](const char* image) {
        // The picture is stretched over the whole component, and the clip region alone decides
        // which part of it shows.
        const juce::Image& picture = GetDrawableImage(image);
        if (picture.isValid())
            g.drawImage(picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    };
    const Picture layers[2] = {GetLayerPicture(0), GetLayerPicture(1)};
    draw(kImageNames[0]);
    const auto [left, right] = SplitArea(g.getClipBounds(), mSplit);
    for (int layer = 0; layer < 2; ++layer)
    {
        if (layers[layer] == Picture::kNone)
            continue;
        // Restores the clip at the end of each pass. Without it the right part would be
        // intersected with the left one and nothing would be drawn there.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(layer == 0 ? left : right);
        draw(kImageNames[static_cast<int>(layers[layer])]);
    }
}
} // namespace Veloran::JuceVeloranLib::Quillon
