/*
 * Turns a signal or slot name into the object behind it, at the moment a connection first asks for
 * it. A signal is built on demand, owned by the component's member pointer and entered in the
 * registry as a raw pointer. A slot is a handler that captures the component and is registered
 * through a NamedSlot for text, integer or no argument. Names are compared one after the other,
 * and a name that matches nothing is passed to the register listener, whose answer becomes the
 * result. Integer slots mostly treat values above zero as on.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"

#include <cctype>
#include <functional>

// The named signals and slots that every smart component offers, created
// the first time a connection asks for their names.

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace SmartComponentNames
{
// Names are matched exactly, case included, so a connection has to spell them as they stand here.
const std::string kComponentChanged = "ComponentChanged";
const std::string kMouseDown = "MouseDown";
const std::string kMouseDownVoid = "MouseDownVoid";
const std::string kMouseUpVoid = "MouseUpVoid";
const std::string kMouseDoubleClickVoid = "MouseDoubleClickVoid";
const std::string kMouseHover = "MouseHover";
const std::string kIsVisible = "IsVisible";
const std::string kIsNotVisible = "IsNotVisible";
const std::string kSwitchToVisible = "SwitchToVisible";
const std::string kSwitchToNotVisible = "SwitchToNotVisible";
const std::string kHeightChanged = "HeightChanged";
const std::string kWidthChanged = "WidthChanged";
const std::string kComponentDraggedY = "ComponentDraggedY";
const std::string kTextChanged = "TextChanged";
const std::string kTextChangedVoid = "TextChangedVoid";
const std::string kVisibilityChanged = "VisibilityChanged";
const std::string kEnablementChanged = "EnablementChanged";
const std::string kNewTooltipMessage = "NewTooltipMessage";
// Not a signal: CreateSlot appends an underscore and a number counted from 1 to this prefix, as in
// "ActivateComponentFX_1".
const std::string kActivateComponentFX = "ActivateComponentFX";
} // namespace SmartComponentNames

namespace
{
// Creates and registers a signal once; a name already made keeps its signal,
// which the registry points to.
template <class Signal>
bool Make(Signals& registry, std::unique_ptr<Signal>& member, const std::string& name)
{
    if (member == nullptr)
    {
        // The member owns the signal and the registry gets only the address, so the member must
        // not be reset while the registry can still use it.
        member = std::make_unique<Signal>();
        registry.RegisterSignal(name, member.get());
    }
    // True for a signal that existed before as well, so asking twice for one name succeeds both
    // times.
    return true;
}
} // namespace

bool SmartComponent::CreateSignal(const std::string& name)
{
    namespace N = SmartComponentNames;
    // Lets Make work on the Signals part of this component, whatever the signal's type.
    Signals& registry = *this;
    if (name == N::kComponentChanged)
        return Make(registry, mComponentChangedSignal, name);
    if (name == N::kMouseDown)
        return Make(registry, mMouseDownSignal, name);
    // The Void names have members of their own: creating "MouseDownVoid" does not create
    // "MouseDown", and the other way round.
    if (name == N::kMouseDownVoid)
        return Make(registry, mMouseDownVoidSignal, name);
    if (name == N::kMouseUpVoid)
        return Make(registry, mMouseUpVoidSignal, name);
    if (name == N::kMouseDoubleClickVoid)
        return Make(registry, mMouseDoubleClickVoidSignal, name);
    if (name == N::kMouseHover)
        return Make(registry, mMouseHoverSignal, name);
    if (name == N::kIsVisible)
        return Make(registry, mIsVisibleSignal, name);
    if (name == N::kIsNotVisible)
        return Make(registry, mIsNotVisibleSignal, name);
    if (name == N::kSwitchToVisible)
        return Make(registry, mSwitchToVisibleSignal, name);
    if (name == N::kSwitchToNotVisible)
        return Make(registry, mSwitchToNotVisibleSignal, name);
    if (name == N::kHeightChanged)
        return Make(registry, mHeightChangedSignal, name);
    if (name == N::kWidthChanged)
        return Make(registry, mWidthChangedSignal, name);
    if (name == N::kComponentDraggedY)
        return Make(registry, mComponentDraggedYSignal, name);
    if (name == N::kTextChanged)
        return Make(registry, mTextChangedSignal, name);
    if (name == N::kTextChangedVoid)
        return Make(registry, mTextChangedVoidSignal, name);
    if (name == N::kVisibilityChanged)
        return Make(registry, mVisibilityChangedSignal, name);
    if (name == N::kEnablementChanged)
        return Make(registry, mEnablementChangedSignal, name);
    if (name == N::kNewTooltipMessage)
        return Make(registry, mNewTooltipMessageSignal, name);
    // Names unknown here are offered to the listener together with this component. Without a
    // listener the result is false.
    return mRegisterListener != nullptr && mRegisterListener->CreateSignalFor(this, name);
}

bool SmartComponent::CreateSlot(const std::string& name)
{
    // Binds registry and name once; each branch below only picks the argument type and supplies
    // the handler.
    const NamedSlot slot(*this, name);
    // Captures nothing and is copied into the handlers that need it, because they run after this
    // method has returned.
    const auto colour = [](const std::string& value) { return ZDrawable::ParseHexColour(value); };

    if (name == "SetImage")
        return slot.Text([this](const std::string& path) { SetDrawableImageStrip("image", path); });
    if (name == "SetBackgroundImage")
        return slot.Text([this](const std::string& path) {
            // An empty path means no image: the entry is removed instead of being loaded.
            if (path.empty())
                RemoveDrawableImage("bg-image");
            else
                SetDrawableImage("bg-image", path, true);
            repaint();
        });
    if (name == "SetBackgroundImageHover")
        return slot.Text([this](const std::string& path) {
            if (path.empty())
                RemoveDrawableImage("bg-image-hover");
            else
                SetDrawableImage("bg-image-hover", path, true);
            repaint();
        });
    // One path serves both the normal and the hover image.
    if (name == "SetBackgroundAndHoverImages")
        return slot.Text([this](const std::string& path) {
            if (path.empty())
            {
                RemoveDrawableImage("bg-image");
                RemoveDrawableImage("bg-image-hover");
            }
            else if (SetDrawableImage("bg-image", path, true))
            {
                // Reached only when the normal image was set; if that fails, the hover image stays
                // as it was.
                SetDrawableImage("bg-image-hover", path, true);
            }
        });
    if (name == "UpdateOnColorChanged")
        return slot.Void([this] { UpdateOnColorChanged(); });
    if (name == "SetText")
        return slot.Text([this](const std::string& value) {
            SetText(value);
            repaint();
        });
    if (name == "SetTextUpperCase")
        return slot.Text([this](const std::string& value) {
            // Works on a copy, since the signal's value is const.
            std::string upper = value;
            // Converts byte by byte. The cast to unsigned char is needed because toupper is
            // undefined for negative values, which bytes above 127 become where char is signed.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            SetText(upper);
            repaint();
        });
    if (name == "SetTextColor")
        return slot.Text([this, colour](const std::string& value) {
            SetTextColour(colour(value));
            repaint();
        });
    if (name == "SetTextDisableColor")
        return slot.Text([this, colour](const std::string& value) {
            // Stored before the refresh, so that the refresh already finds the new colour.
            mTextDisableColour = colour(value);
            RefreshTextColour();
            repaint();
        });
    if (name == "SetBackgroundColor")
        return slot.Text([this, colour](const std::string& value) {
            mBackgroundColour = colour(value);
            repaint();
        });
    if (name == "SetBorderColor")
        return slot.Text([this, colour](const std::string& value) {
            mBorderColour = colour(value);
            repaint();
        });
    if (name == "DisplayBorder")
        return slot.Int([this](int value) {
            // 1 or more turns the border on; 0 and negative values turn it off.
            mBorder = value > 0;
            repaint();
        });
    if (name == "SetForegroundColor")
        return slot.Text([this, colour](const std::string& value) {
            mForegroundColour = colour(value);
            repaint();
        });
    // The text is ignored; this form exists beside "OpenComponentVoid" so that a signal carrying
    // text can be connected too.
    if (name == "OpenComponent")
        return slot.Text([this](const std::string&) { Show(); });
    if (name == "CloseComponent")
        return slot.Text([this](const std::string&) { Hide(); });
    if (name == "OpenComponentVoid")
        return slot.Void([this] { Show(); });
    if (name == "CloseComponentVoid")
        return slot.Void([this] { Hide(); });
    // Visibility is read when the slot runs, so each call acts on the state of that moment: HideIf
    // gets 1 for a visible component and 0 for a hidden one.
    if (name == "OpenOrCloseVoid")
        return slot.Void([this] { HideIf(isVisible() ? 1 : 0); });
    // The value goes on unchanged; ShowIf, and HideIf for "CloseOrOpen", decide what it means.
    if (name == "OpenOrClose")
        return slot.Int([this](int value) { ShowIf(value); });
    if (name == "CloseOrOpen")
        return slot.Int([this](int value) { HideIf(value); });
    if (name == "SetHeight")
        return slot.Int([this](int value) { SetHeight(value); });
    if (name == "SetWidth")
        return slot.Int([this](int value) { SetWidth(value); });
    // Calls the component's own mouseDown with a made-up event, so it takes the same path as a
    // real press.
    if (name == "SimulateMouseDown")
        return slot.Void([this] { mouseDown(MakeSyntheticMouseEvent(this)); });
    if (name == "SimulateMouseHover")
        return slot.Int([this](int value) {
            // The enter and exit handlers may lead to the deletion of this component, so its
            // survival is checked before a member is written.
            const juce::Component::SafePointer<SmartComponent> alive(this);
            const juce::MouseEvent event = MakeSyntheticMouseEvent(this);
            if (value > 0)
                mouseEnter(event);
            else
                mouseExit(event);
            // Remembers the simulated state only after the handler has run, and only if the
            // component still exists.
            if (alive != nullptr)
                mForcedHover = value > 0;
        });
    if (name == "SetEnabled")
        return slot.Int([this](int value) { setEnabled(value > 0); });
    // The mirror of "SetEnabled": 0 enables, 1 disables.
    if (name == "SetDisabled")
        return slot.Int([this](int value) { setEnabled(value < 1); });
    if (name == "SetEnabledVoid")
        return slot.Void([this] { setEnabled(true); });
    if (name == "SetDisabledVoid")
        return slot.Void([this] { setEnabled(false); });
    if (name == "SetAlpha")
        return slot.Int([this](int value) {
            // The factor is about 1/255, so the range 0 to 255 maps to 0 to 1: 255 gives full
            // opacity and 128 about 0.5.
            SetOpacity(static_cast<float>(value) * 0.003921569f, false);
            repaint();
        });
    // The first argument is for the component itself, the second for its children. Here 0 makes
    // both let clicks through.
    if (name == "SetInterceptMouseClick")
        return slot.Int([this](int value) { setInterceptsMouseClicks(value > 0, value > 0); });
    // Children stay clickable whatever the value is; only the component's own share changes.
    if (name == "SetInterceptMouseClickAllowClickOnChildren")
        return slot.Int([this](int value) { setInterceptsMouseClicks(value > 0, true); });
    // Only exactly 0 makes the component take clicks itself; any other value, negative ones
    // included, lets them pass.
    if (name == "SetNotInterceptMouseClickAllowClickOnChildren")
        return slot.Int([this](int value) { setInterceptsMouseClicks(value == 0, true); });
    if (name == "SetUnderlined")
        return slot.Int([this](int value) {
            // Changes a copy of the current font and hands it back, so that only the underline
            // differs.
            juce::Font font = GetScaledFont();
            font.setUnderline(value > 0);
            SetFont(font);
            repaint();
        });

    // Without an effect stack the count is 0 and the loop is skipped, so an effect name then goes
    // to the listener.
    const std::size_t effects = mFXStack != nullptr ? mFXStack->mEffects.size() : 0;
    for (std::size_t n = 1; n <= effects; ++n)
    {
        // Slot numbers start at 1 and indices at 0. With three effects, "ActivateComponentFX_3"
        // drives index 2, while "ActivateComponentFX_4" matches nothing and goes to the listener.
        if (name != SmartComponentNames::kActivateComponentFX + "_" + std::to_string(n))
            continue;
        // The list may shrink later: the index is checked when the slot runs.
        return slot.Int([this, index = n - 1](int value) {
            if (mFXStack != nullptr && index < mFXStack->mEffects.size())
            {
                IComponentFX& effect = *mFXStack->mEffects[index];
                // The cache is dropped only on the change from off to on. A second 1 in a row
                // keeps it, and switching off leaves it alone.
                if (value > 0 && !effect.mOn)
                    effect.DropCache();
                effect.mOn = value > 0;
            }
            repaint();
        });
    }
    // Tried last, so a listener cannot replace a slot that is built in above.
    return mRegisterListener != nullptr && mRegisterListener->CreateSlotFor(this, name);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
