/*
 * Shows a row of picture tabs that slide vertically, each tied to a parameter: the top of the row
 * is 1 and the bottom 0. Create reads the attributes, and UpdateAfterChildrenLoading then makes
 * the tabs and records their places at the width the row has at that time. Later sizes are handled
 * by a scale transform over those reference places. The mouse picks the nearest tab by x and sets
 * its value by y, inside a gesture that opens an edit on all the parameters. If the numbers of
 * parameters and tabs differ, the row is still drawn but takes no input.
 */
#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "TremontWaveDrawer.cpp";

std::string Required(const std::string& attribute)
{
    return "Attribute (" + attribute + ") required not defined";
}

// The result is parallel to the tabs: entry i is the key of tab i. With matching counts the keys
// are parameter ids; with 9 tabs and 8 ids they are just 0 to 8 and must not be used to look up a
// parameter.
std::vector<std::uint32_t> KeysFor(const std::vector<std::uint32_t>& ids, int tabCount)
{
    if (static_cast<std::size_t>(std::max(tabCount, 0)) == ids.size())
        return ids;
    // Disabled: the keys only name the tabs.
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < tabCount; ++i)
        keys.push_back(static_cast<std::uint32_t>(i));
    return keys;
}
} // namespace

TremontWaveDrawer::TremontWaveDrawer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, int tabCount, std::string imageFolder)
    : SmartComponent(name), IViewControlled(generator, ids, this), mKeys(KeysFor(ids, tabCount)),
      mTabCount(std::max(tabCount, 0)), mImageFolder(std::move(imageFolder)),
      mDisabled(static_cast<std::size_t>(std::max(tabCount, 0)) != ids.size())
{}

TremontWaveDrawer::~TremontWaveDrawer()
{
    // A row closed mid-drag leaves no edit open for the host.
    EndGesture();
}

std::unique_ptr<UI::SmartComponent> TremontWaveDrawer::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // A single parameter arrives in mId with mIds empty, so the list has at least one entry and a
    // row with no tabs is disabled.
    const std::vector<std::uint32_t> ids = params.mIds.empty() ? std::vector<std::uint32_t>{params.mId} : params.mIds;
    const XmlTools::Attribute* image = node->first_attribute("image");
    if (image == nullptr)
        throw CException(Required("image"), kSource, __LINE__);
    const XmlTools::Attribute* count = node->first_attribute("nb-sliders");
    if (count == nullptr)
        throw CException(Required("nb-sliders"), kSource, __LINE__);
    const std::string countText = XmlTools::ValueOf(count);
    int tabCount = 0;
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), tabCount);
    // The number must use up the whole text, so "9x" and an empty text are refused. A negative
    // number does parse, and the constructor turns it into no tabs.
    if (error != std::errc() || end != countText.data() + countText.size())
        throw CException(name + ": nb-sliders is not a whole number: " + countText, kSource, __LINE__);
    const std::string path = XmlTools::ValueOf(image);
    const std::size_t slash = path.rfind('/');
    // Just the folder of the image path is kept, as the pictures are named by tab number:
    // "a/b/x.png" gives "a/b". Without a slash the whole text is taken as the folder.
    std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
    return std::make_unique<TremontWaveDrawer>(name, context.mControllerGenerator, ids, tabCount, std::move(folder));
}

void TremontWaveDrawer::UpdateAfterChildrenLoading()
{
    mReferenceWidth = getWidth();
    for (int i = 1; i <= mTabCount; ++i)
    {
        auto tab = std::make_unique<UI::SmartComponent>(GetName() + "Slider" + std::to_string(i));
        const std::string file = mImageFolder + "/" + std::to_string(i) + ".png";
        if (!tab->SetDrawableImage("bg-image", file, true))
            throw CException("Can't find image " + file + " for tremont-wavedrawer " + GetName(), kSource, __LINE__);
        const juce::Image& picture = tab->GetDrawableImage("bg-image");
        tab->setSize(picture.getWidth(), picture.getHeight());
        // The tabs let clicks through to the row, whose handlers work in the row's own
        // coordinates.
        tab->setInterceptsMouseClicks(false, false);
        const std::uint32_t key = KeyOf(i - 1);
        mTabs[key] = tab.get();
        // Spreads the left edges evenly over 98 % of the width: 450 pixels and 9 tabs give 0, 49,
        // 98 and so on up to 392.
        mBaseX[key] = static_cast<int>(std::lround(static_cast<double>(mReferenceWidth) * 0.98 * (i - 1) / mTabCount));
        tab->setVisible(true);
        addAndMakeVisible(tab.get());
        // The unique_ptr gives up the tab here, while mTabs goes on using the plain pointer stored
        // above.
        AddSmartChild(tab.release());
    }
    // Has to be set before the layout call, which returns at once without it.
    mChildrenReady = true;
    UpdateChildrenBounds();
}

void TremontWaveDrawer::UpdateChildrenBounds()
{
    if (!mChildrenReady || mReferenceWidth <= 0 || getWidth() <= 0)
        return;
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth);
    for (const auto& [key, tab] : mTabs)
    {
        // The transform does the resizing, so a tab's own bounds stay in reference units and its
        // pictures keep their natural size.
        tab->setTransform(juce::AffineTransform::scale(scale));
        PositionTab(key);
    }
}

void TremontWaveDrawer::UpdateViewFromModel(std::uint32_t id)
{
    // Updates that come before the tabs exist can be dropped, because the first layout reads the
    // current values.
    if (!mDisabled && mChildrenReady && mTabs.count(id) != 0)
        PositionTab(id);
}

// Works in reference units. A row 900 wide and 200 high with reference width 450 is 100 units
// high, so a 40-unit tab travels 60; at value 0.25 it sits at y = 45. Lowering a tab also moves it
// right, by up to 1.5 % of its base x.
void TremontWaveDrawer::PositionTab(std::uint32_t key)
{
    const auto found = mTabs.find(key);
    if (found == mTabs.end() || getWidth() <= 0 || mReferenceWidth <= 0)
        return;
    UI::SmartComponent* tab = found->second;
    // A disabled row's keys are not parameter ids, so its tabs stand in the middle without a
    // lookup.
    float value = mDisabled ? 0.5f : GetParameterController(key).GetValue();
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    const float e = 1.0f - value;
    const int x = static_cast<int>((1.0f + 0.015f * e) * static_cast<float>(mBaseX[key]));
    const float travel =
        static_cast<float>(getHeight()) * static_cast<float>(mReferenceWidth) / static_cast<float>(getWidth()) -
        static_cast<float>(tab->getHeight());
    const int y = static_cast<int>(travel * e);
    tab->setBounds(x, y, tab->getWidth(), tab->getHeight());
}

// Compares the pointer, brought to reference units, with each tab's left edge, shifted as
// PositionTab would shift it at the pointer's height. With edges at 0, 49 and 98, a pointer at 30
// picks the second tab. On a tie the lower index wins, and an empty row gives 0.
int TremontWaveDrawer::FindTabAt(float x, float y) const
{
    if (mTabCount <= 0 || getWidth() <= 0 || getHeight() <= 0 || mReferenceWidth <= 0)
        return 0;
    const float pointer = x / (static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth));
    const float spread = 1.0f + 0.015f * y / static_cast<float>(getHeight());
    int best = 0;
    float nearest = std::numeric_limits<float>::max();
    for (int k = 0; k < mTabCount; ++k)
    {
        const float lowered = static_cast<float>(static_cast<int>(spread * static_cast<float>(GetBaseX(k))));
        const float distance = std::abs(lowered - pointer);
        if (distance < nearest)
        {
            nearest = distance;
            best = k;
        }
    }
    return std::clamp(best, 0, mTabCount - 1);
}

int TremontWaveDrawer::GetBaseX(int tab) const
{
    if (tab < 0 || tab >= mTabCount)
        return 0;
    const auto found = mBaseX.find(KeyOf(tab));
    return found != mBaseX.end() ? found->second : 0;
}

float TremontWaveDrawer::ValueAt(const juce::MouseEvent& event) const
{
    const float height = static_cast<float>(std::max(getHeight(), 1));
    // The top gives 1 and the bottom 0: y = 50 in a row 200 high is 0.75. Positions outside the
    // row are clamped.
    return 1.0f - std::clamp(event.position.y / height, 0.0f, 1.0f);
}

// Changes mLockedTab as well as choosing. The first event with Ctrl locks the nearest tab, and
// later ones with Ctrl keep it however far the pointer moves sideways; the first event without
// Ctrl unlocks it. Releasing the mouse doesn't clear the lock.
int TremontWaveDrawer::ChooseTab(const juce::MouseEvent& event)
{
    const bool ctrl = event.mods.isCtrlDown();
    if (mLockedTab >= 0 && mLockedTab < mTabCount)
    {
        if (ctrl)
            return mLockedTab;
        mLockedTab = -1;
        return FindTabAt(event.position.x, event.position.y);
    }
    const int tab = FindTabAt(event.position.x, event.position.y);
    if (ctrl)
        mLockedTab = tab;
    return tab;
}

void TremontWaveDrawer::SetTabValue(int tab, float value)
{
    if (tab >= 0 && tab < mTabCount)
        SetParamValue(KeyOf(tab), value, true);
}

// Opens an edit on each parameter, not just the pressed one, because a drag can sweep across
// several tabs. A second call during a gesture does nothing, which keeps begins and ends paired.
void TremontWaveDrawer::BeginGesture()
{
    if (mEditing || mDisabled)
        return;
    mEditing = true;
    for (std::uint32_t id : mKeys)
        GetParameterController(id).BeginEdit();
}

void TremontWaveDrawer::EndGesture()
{
    if (!mEditing)
        return;
    mEditing = false;
    for (std::uint32_t id : mKeys)
        GetParameterController(id).EndEdit();
}

void TremontWaveDrawer::mouseDown(const juce::MouseEvent& event)
{
    if (mDisabled || !mChildrenReady)
        return;
    const float value = ValueAt(event);
    const int tab = ChooseTab(event);
    BeginGesture();
    SetTabValue(tab, value);
}

void TremontWaveDrawer::mouseDrag(const juce::MouseEvent& event)
{
    if (mDisabled || !mChildrenReady || !mEditing)
        return;
    const float value = ValueAt(event);
    // The tab is chosen again on each move, so dragging sideways draws a curve over the row.
    SetTabValue(ChooseTab(event), value);
}

void TremontWaveDrawer::mouseUp(const juce::MouseEvent&)
{
    EndGesture();
}

void TremontWaveDrawer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mDisabled || !mChildrenReady)
        return;
    // Closes the gesture only if it was opened here; one already running is left for its own
    // mouseUp.
    const bool ownGesture = !mEditing;
    BeginGesture();
    if (event.mods.isShiftDown())
    {
        for (std::uint32_t id : mKeys)
            SetParamValue(id, GetParameterController(id).GetDefaultValue(), true);
    }
    else
    {
        // Uses the nearest tab directly, so the Ctrl lock is neither followed nor changed.
        const std::uint32_t id = KeyOf(FindTabAt(event.position.x, event.position.y));
        SetParamValue(id, GetParameterController(id).GetDefaultValue(), true);
    }
    if (ownGesture)
        EndGesture();
}
} // namespace Veloran::JuceVeloranLib
