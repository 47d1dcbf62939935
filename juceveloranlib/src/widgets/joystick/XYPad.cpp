/*
 * Maps a press or drag anywhere on a rectangular pad to an X and a Y parameter and moves a child
 * component, the pin, to match. Mouse input is written to the parameters first, and PlacePin then
 * reads them back, so the mouse and outside changes share one placement path. Y is 1 at the top.
 * PlacePin also shows the pin, so code that must respect the lock decides visibility after calling
 * it. The pin is looked up only once the children are loaded, and methods that can run earlier
 * check for null.
 */
#include "juceveloranlib/src/widgets/joystick/XYPad.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/joystick/PadParams.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/joystick/XYPad";
// The order matters: Roles hands these names out by position, so two untitled parameters become X
// and Y, and a third becomes Lock.
const std::vector<std::string> kRoleNames = {"XYPad X", "XYPad Y", "XYPad Lock"};
} // namespace

UI::ParamRoleSpecification XYPad::Roles(const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids)
{
    UI::ParamRoleSpecification roles{kRoleNames.size(), kRoleNames, titles, ids};
    // Untitled parameters take the roles in order.
    if (titles.empty())
        for (std::size_t i = 0; i < ids.size() && i < kRoleNames.size(); ++i)
            roles.mGivenNames.push_back(kRoleNames[i]);
    return roles;
}

std::unique_ptr<XYPad> XYPad::Create(const XmlTools::Node* node, const std::string& name, UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    if (params.mIds.size() < 2)
        throw CException("XYPad " + name + ": needs to have at least X and Y params.", kSource, __LINE__);
    auto pad = std::make_unique<XYPad>(name, context.mControllerGenerator, Roles(params.mTitles, params.mIds));
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // The pin is not looked up yet, so this only stores the flag; UpdateAfterChildrenLoading
    // applies it.
    if (const XmlTools::Attribute* lockable = UI::FindAttribute("is-lockable", node, style))
        pad->SetLockable(UI::StoiFromText(UI::ValueOf(lockable)) != 0);
    return pad;
}

XYPad::XYPad(const std::string& name, UI::IParameterControllerGenerator* generator,
             const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles)
{
    RegisterSlot<void(int)>("SetLockable", [this](int on) { SetLockable(on != 0); });
}

XYPad::~XYPad() = default;

float XYPad::LockValue() const
{
    // Gives 0 when no lock parameter is bound, which counts as the lock being off.
    return PadParams::ValueOf(*this, mParamIds[kLock]);
}

void XYPad::SetLockable(bool on)
{
    mLockable = on;
    if (mPin == nullptr)
        return;
    // A pad that is not lockable shows its pin whatever the lock value is.
    mPin->setVisible(!on || LockValue() != 0.0f);
}

void XYPad::PlacePin()
{
    if (mPin == nullptr)
        return;
    mPin->setVisible(true);
    mX = PadParams::ValueOf(*this, mParamIds[kX]);
    mY = PadParams::ValueOf(*this, mParamIds[kY]);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto pw = static_cast<float>(mPin->getWidth());
    const auto ph = static_cast<float>(mPin->getHeight());
    // The pin travels over the pad's size less its own, so it stays inside for values 0 to 1. With
    // a 200 pixel pad, a 20 pixel pin, mX = 0.25 and mY = 0.75, left is 50 - 5 = 45 and top is 200
    // - 135 - 20 = 45.
    const int left = static_cast<int>(w * mX - pw * mX);
    const int top = static_cast<int>(h - static_cast<float>(static_cast<int>(h * mY - ph * mY)) - ph);
    mPin->setBounds(left, top, mPin->getWidth(), mPin->getHeight());
}

void XYPad::SetFromMouse(juce::Point<int> position)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Dragging past an edge holds the value at that edge. On a pad of zero width, 0 / 0 is not a
    // number and Clamp01 turns it into 0.
    mX = PadParams::Clamp01(static_cast<float>(position.x) / w);
    // Pixels count downwards and the parameter upwards: at height 200, y = 50 gives 0.75.
    mY = 1.0f - PadParams::Clamp01(static_cast<float>(position.y) / h);
    PadParams::Write(*this, mParamIds[kX], mX, false);
    PadParams::Write(*this, mParamIds[kY], mY, false);
    PlacePin();
}

void XYPad::mouseDown(const juce::MouseEvent& event)
{
    // One gesture per axis for the whole press: the host gets one undo step.
    const std::uint32_t axes[] = {mParamIds[kX], mParamIds[kY]};
    // The gestures must be open before SetFromMouse makes the first write, since a press alone
    // already changes the values.
    PadParams::BeginEdits(*this, axes);
    mEditing = true;
    SetFromMouse(event.getPosition());
    SmartComponent::mouseDown(event);
}

void XYPad::mouseDrag(const juce::MouseEvent& event)
{
    SetFromMouse(event.getPosition());
    SmartComponent::mouseDrag(event);
}

void XYPad::mouseUp(const juce::MouseEvent& event)
{
    // The flag pairs each EndEdit with the BeginEdit of a press; a release without one closes
    // nothing.
    if (mEditing)
    {
        mEditing = false;
        const std::uint32_t axes[] = {mParamIds[kX], mParamIds[kY]};
        PadParams::EndEdits(*this, axes);
    }
    // PlacePin showed the pin during the press, so with the lock at 0 it has to be hidden again
    // here.
    if (mLockable && mPin != nullptr && LockValue() == 0.0f)
        mPin->setVisible(false);
    SmartComponent::mouseUp(event);
}

void XYPad::UpdateAfterChildrenLoading()
{
    // The child's name must be the pad's own name followed by " Pin": a pad called "Filter" needs
    // "Filter Pin".
    mPin = FindChild(getName().toStdString() + " Pin", false);
    if (mPin == nullptr)
        throw CException("XYPad " + getName().toStdString() + ": needs to have a Pin component inside it.", kSource,
                         __LINE__);
    // The pin shows the point, it never takes the press from the pad.
    mPin->setInterceptsMouseClicks(false, false);
    PlacePin();
    // This must follow PlacePin, which makes the pin visible even when the lock should hide it.
    SetLockable(mLockable);
}

void XYPad::UpdateChildrenBounds()
{
    // The base layout runs first because PlacePin works from the pin's current width and height.
    SmartComponent::UpdateChildrenBounds();
    PlacePin();
    // A new size or resolution must not bring back a pin that the lock hides.
    if (mLockable && mPin != nullptr && LockValue() == 0.0f)
        mPin->setVisible(false);
}

void XYPad::UpdateViewFromModel(std::uint32_t id)
{
    // Either axis places the pin from both values. A lock change only switches visibility, and
    // only on a lockable pad whose pin has been found.
    if (id == mParamIds[kX] || id == mParamIds[kY])
        PlacePin();
    else if (id == mParamIds[kLock] && mLockable && mPin != nullptr)
        mPin->setVisible(LockValue() != 0.0f);
}
} // namespace Veloran::JuceVeloranLib
