/*
 * Shows help texts in two places: an area the manager owns but seats in its parent component, and
 * a bubble that goes onto the desktop as a window of its own. Create builds the manager from XML;
 * UpdateAfterChildrenLoading hands colours and fonts to both and records the font height relative
 * to the parent's width, which sizes later texts. The controlled manager adds a loop:
 * SetController picks a view and starts a timer, SendRequest writes the parameter id, and
 * UpdateViewFromModel takes the answer. That answer, kept in mValueText, helps decide whether
 * texts from elsewhere are joined to it, shown or dropped.
 */
#include "juceveloranlib/src/dialogs/MessageManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::ParamTooltipInfo;
using DeclarativeUI::SmartComponent;

// The bubble's window is a temporary one that takes no key presses, so typing stays with the
// window that had the focus.
constexpr int kDesktopFlags = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses;

// A trailing '@' marks an answer that still waits for a text from elsewhere. The empty check comes
// first because back() on an empty string is undefined.
bool EndsWithAt(const std::string& text)
{
    return !text.empty() && text.back() == '@';
}

// The bytes of a data parameter up to the first zero byte.
std::string DataText(const std::vector<std::uint8_t>& bytes)
{
    // Without a zero byte find returns end() and the whole buffer is the text; the bytes 'A', 'B',
    // 0, 'C' give "AB".
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

// Mind the crossed names: value becomes mText, the shown text, raw becomes mValue and extra
// becomes mParamName.
ParamTooltipInfo Item(std::int32_t id, const std::string& name, const std::string& value, const std::string& raw,
                      const std::string& extra)
{
    ParamTooltipInfo item;
    item.mParamId = static_cast<std::uint32_t>(id);
    item.mName = name;
    item.mText = value;
    item.mValue = raw;
    item.mParamName = extra;
    return item;
}

// The notification area paints the manager's "bg-color" behind a text
// only: left without one (a timed text gone, an emptied notification) it
// is idle, and its parent shows through.
class NotificationArea : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintBackground(juce::Graphics& g) override
    {
        if (!GetText().empty())
            SmartComponent::PaintBackground(g);
    }
};
} // namespace

// ---- MessageManager -----------------------------------------------------------------------------

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name), mNotificationArea(std::make_unique<NotificationArea>(name + "_Notif")),
      mPopup(std::make_unique<TooltipComponent>(name + "_Popup"))
{
    // A default for managers built without Create, which repeats this step once the XML may have
    // changed mTextColour.
    mPopupTextColour = mTextColour;
    setInterceptsMouseClicks(false, true);
    // The slot calls the virtual ShowNotification, so in a controlled manager the text goes
    // through the override and may be joined to the answer or dropped.
    RegisterSlot<void(const std::string&)>("show-msg-notif",
                                           [this](const std::string& text) { ShowNotification(text); });
    RegisterSlot<void(int)>("ShowDescription", [this](int mode) { mShowDescription = mode; });
    RegisterSlot<void(const std::string&)>("show-msg-window", [](const std::string&) {});
}

MessageManager::~MessageManager()
{
    // Timer 0 is the controlled manager's request timer. Both timers and the bubble's own timer
    // stop before the objects their callbacks use are destroyed.
    stopTimer(0);
    stopTimer(kTimedNotificationTimer);
    if (mPopup != nullptr)
    {
        mPopup->stopTimer();
        if (mPopup->isOnDesktop())
            mPopup->removeFromDesktop();
    }
    mPopup.reset();
    // The area sits in the parent: it leaves it as it goes.
    mNotificationArea.reset();
}

// Returns the plain manager or, with "multiple_params", the controlled one, and throws when fewer
// than two ids are given: index 0 is the request, index 1 the answer. The show and popup switches
// are read from the element alone, the colours below also from its predefined style.
std::unique_ptr<MessageManager> MessageManager::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    std::unique_ptr<MessageManager> manager;
    if (DeclarativeUI::FindChildElement(node, "multiple_params") != nullptr)
    {
        const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
        if (params.mIds.size() < 2)
            VELORAN_THROW(name + ": the message manager's \"multiple_params\" needs a request and an answer parameter");
        manager = std::make_unique<MessageManagerControlled>(name, context.mControllerGenerator, params.mIds);
    }
    else
        manager = std::make_unique<MessageManager>(name);
    SmartComponent::GetSmartComponentAttribute(*node, *manager, context);
    // Must follow the reading of the common attributes and precede "popup-text-color": the bubble
    // takes the manager's text colour unless it is given its own.
    manager->mPopupTextColour = manager->mTextColour;
    if (const XmlTools::Attribute* a = node->first_attribute("show-description"))
        manager->mShowDescription = AttributeReading::WholeNumber(a, context, name);
    if (const XmlTools::Attribute* a = node->first_attribute("popup-active"))
        manager->mPopupActive = AttributeReading::FlagOrConstant(a, "messagemanager", context, name);
    if (const XmlTools::Attribute* a = node->first_attribute("text-popup-active"))
        manager->mTextPopupActive = AttributeReading::FlagOrConstant(a, "messagemanager", context, name);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("popup-bg-color", node, style))
        manager->mPopupBackgroundColour = AttributeReading::Colour(a, context, name);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("popup-text-color", node, style))
        manager->mPopupTextColour = AttributeReading::Colour(a, context, name);
    // The same fallback for the area: the manager's background unless "desc-bg-color" replaces it.
    manager->mNotificationArea->mBackgroundColour = manager->mBackgroundColour;
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("desc-bg-color", node, style))
        manager->mNotificationArea->mBackgroundColour = AttributeReading::Colour(a, context, name);
    return manager;
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    AttachToParent();
}

// Runs at each change in the hierarchy above, so it returns early when the direct parent is the
// same or is no SmartComponent.
void MessageManager::AttachToParent()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr || parent == mParent.getComponent())
        return;
    // Keeps the font's pixel height across a change of parent: a ratio of 0.02 at width 800 is 16
    // pixels, and at width 400 it becomes 0.04, again 16. The ratio stays as it is when the old
    // parent has been deleted (mParent is then null) or the new one has no width yet, which would
    // divide by zero.
    if (mParent != nullptr && parent->getWidth() > 0)
        mRelativeFontSize =
            static_cast<float>(mParent->getWidth()) * mRelativeFontSize / static_cast<float>(parent->getWidth());
    mParent = parent;
    // addChildComponent leaves the area hidden until a text is shown. The parent does not own it;
    // mNotificationArea does.
    parent->addChildComponent(mNotificationArea.get());
}

// Has to run before the first text: until then mRelativeFontSize is 0 and no usable font height
// can be derived. Throws when the manager does not sit in a SmartComponent.
void MessageManager::UpdateAfterChildrenLoading()
{
    AttachToParent();
    if (mParent == nullptr)
        VELORAN_THROW("The parent component of toplevel " + GetName() + " should be a smartcomponent");
    SmartComponent& area = *mNotificationArea;
    area.setOpaque(false);
    area.setInterceptsMouseClicks(false, true);
    area.SetTextColour(mTextColour);
    area.mJustification = mJustification;
    mPopup->setInterceptsMouseClicks(false, true);
    mPopup->mBackgroundColour = mPopupBackgroundColour;
    mPopup->SetTextColour(mPopupTextColour);
    mPopup->mDefaultTextColour = mPopupTextColour;
    mPopup->mJustification = mJustification;
    const juce::Font font = GetScaledFont();
    area.SetFont(font);
    mPopup->SetFont(font);
    const int parentWidth = mParent->getWidth();
    // A 12 pixel font in a parent 600 wide gives 0.02; DesiredFontHeight multiplies this by the
    // parent's width of the moment.
    mRelativeFontSize = parentWidth > 0 ? font.getHeight() / static_cast<float>(parentWidth) : 0.0f;
    mPopup->mViewContext = mViewContext;
}

float MessageManager::DesiredFontHeight() const
{
    return mParent != nullptr ? static_cast<float>(mParent->getWidth()) * mRelativeFontSize : 0.0f;
}

void MessageManager::ShowNotification(const std::string& text)
{
    if (mParent == nullptr)
        return;
    SetNotificationAreaText(text);
    mNotificationArea->setVisible(true);
}

// Leaves visibility to the caller. Fitting happens only here, so a changed parent width takes
// effect with the next different text or through ShowNotificationNow.
void MessageManager::SetNotificationAreaText(const std::string& text)
{
    SmartComponent& area = *mNotificationArea;
    if (text == area.GetText())
        return;
    area.SetText(text);
    const float desired = DesiredFontHeight();
    const float own = GetScaledFont().getHeight();
    // The area is the manager's own rectangle scaled like the font. With an own height of 12 and a
    // desired one of 18 the ratio is 1.5, and a manager at (10, 20) sized 200 x 16 puts the area
    // at (15, 30) sized 300 x 24.
    const float ratio = own > 0.0f ? desired / own : 1.0f;
    juce::Font font = area.mFont;
    // The clamp keeps a zero height from reaching the font; the bounds above follow the unclamped
    // ratio.
    const float height = std::clamp(desired, 0.1f, 10000.0f);
    if (font.getHeight() != height)
        font.setHeight(height);
    area.setBounds(static_cast<int>(static_cast<float>(getX()) * ratio),
                   static_cast<int>(static_cast<float>(getY()) * ratio),
                   static_cast<int>(static_cast<float>(getWidth()) * ratio),
                   static_cast<int>(static_cast<float>(getHeight()) * ratio));
    area.SetFont(font);
    area.repaint();
}

void MessageManager::ShowNotificationNow(const std::string& text)
{
    if (mParent == nullptr)
        return;
    // Forget the text so that the fitting runs again.
    mNotificationArea->mText.clear();
    SetNotificationAreaText(text);
    mNotificationArea->setVisible(true);
}

// A second call restarts the same timer, so the latest text and duration count. Durations below 1
// ms are raised to 1.
void MessageManager::ShowNotificationFor(const std::string& text, int durationMs)
{
    if (mParent == nullptr)
        return;
    ShowNotificationNow(text);
    mTimedText = text;
    startTimer(kTimedNotificationTimer, std::max(1, durationMs));
}

void MessageManager::timerCallback(int id)
{
    if (id != kTimedNotificationTimer)
        return;
    // MultiTimer timers repeat until stopped; this one is meant to fire once.
    stopTimer(kTimedNotificationTimer);
    // Another text shown in the meantime differs from mTimedText and is left alone. When cleared,
    // the area stays visible but paints no background.
    if (mNotificationArea->GetText() == mTimedText)
        SetNotificationAreaText({});
    mTimedText.clear();
}

// Shows nothing without a parent, with both popup modes off, while the tooltip managers have not
// asked for a bubble (mPopupAllowed), or without entries.
void MessageManager::ShowPopup(const std::vector<ParamTooltipInfo>& entries)
{
    if (mParent == nullptr || !(mPopupActive || mTextPopupActive) || !mPopupAllowed || entries.empty())
        return;
    TooltipComponent& popup = *mPopup;
    // Font, height and window are set up only for an idle bubble; while it is up, a call just
    // replaces its entries. The height is one and a half times the font's, so 16 pixels give 24.
    // The position is left to PlacePopupFor.
    if (!popup.isTimerRunning() && !popup.isOnDesktop())
    {
        const float desired = DesiredFontHeight();
        juce::Font font = popup.mFont;
        const float height = std::clamp(desired, 0.1f, 10000.0f);
        if (font.getHeight() != height)
            font.setHeight(height);
        popup.setBounds(popup.getX(), popup.getY(), popup.getWidth(), static_cast<int>(desired * 1.5f));
        popup.SetFont(font);
        popup.addToDesktop(kDesktopFlags);
        popup.setVisible(true);
        // false: the bubble comes to the front without taking the keyboard focus.
        popup.toFront(false);
    }
    popup.SetTooltips(entries);
}

// Leaves the bubble with no running timer and off the desktop, the state in which ShowPopup sets
// it up afresh. Emptying the area's text also makes the next notification count as changed, so it
// is fitted again.
void MessageManager::HideAll()
{
    mNotificationArea->setVisible(false);
    mNotificationArea->SetText("");
    if (mPopup->isTimerRunning())
        mPopup->stopTimer();
    mPopup->setVisible(false);
    if (mPopup->isOnDesktop())
        mPopup->removeFromDesktop();
}

// With a null component the bubble keeps its former anchor and offsets and only its flip is worked
// out again. The component's offsets are unscaled: 10 at a bubble scale of 1.5 becomes 15.
void MessageManager::PlacePopupFor(SmartComponent* component)
{
    TooltipComponent& popup = *mPopup;
    if (component != nullptr)
    {
        const float scale = popup.GetScaleFactor();
        popup.mAnchor = component->getScreenBounds();
        popup.mExplicitPosition = {component->mPopupPosition[0], component->mPopupPosition[1]};
        popup.mLeftOffset = static_cast<float>(component->mTooltipOffsetXLeft) * scale;
        popup.mRightOffset = static_cast<float>(component->mTooltipOffsetX) * scale;
        popup.mVerticalOffset = static_cast<float>(component->mTooltipOffsetY) * scale;
    }
    // The flip state is reset before Reposition so that an earlier placement does not carry over.
    popup.mFlipped = false;
    popup.mResetFlip = true;
    popup.Reposition();
}

// ---- MessageManagerControlled -----------------------------------------------------------------------

MessageManagerControlled::MessageManagerControlled(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   const std::vector<std::uint32_t>& ids)
    : MessageManager(name), IViewControlled(generator, ids, this)
{}

// The request timer's callback uses this class's members, so it stops before they are destroyed.
MessageManagerControlled::~MessageManagerControlled()
{
    stopTimer(kRequestTimer);
}

// mControllerView is a bare pointer; the SafePointer to its component tells whether it may still
// be used, hence both checks. Gives an empty text when there is no view or its controller cannot
// be had.
std::string MessageManagerControlled::ViewValueText() const
{
    if (mControllerView == nullptr || mControllerComponent == nullptr)
        return std::string();
    try
    {
        // The value itself, whatever text the view makes of it.
        return FormatFixed6(mControllerView->GetParameterController(kNoParam).GetValue());
    }
    catch (const CException&)
    {
        return std::string();
    }
}

void MessageManagerControlled::SetController(IViewControlled* view)
{
    if (view != nullptr)
    {
        std::uint32_t id = kNoParam;
        try
        {
            const std::int32_t index = view->GetCurrentIndex();
            // A view without a current index (negative) is described by its first parameter.
            id = view->GetParamIdFromIdx(index >= 0 ? index : 0);
            // The same parameter on a living component goes on as it is, so its answer is not
            // thrown back to the waiting state.
            if (static_cast<std::int32_t>(id) == mDescribedParamId && mControllerComponent != nullptr)
                return;
            mControllerView = view;
            mControllerComponent = view->GetComponent();
            mDescribedParamId = static_cast<std::int32_t>(id);
            // A non-empty placeholder: in mode 0 it makes ShowNotification hold back other texts
            // until the engine has answered.
            mValueText = kWaitingForEngine;
            mDescribedName = view->GetParamDisplayName(id);
            mExtraText = view->GetParamName(id);
            mRawValueText = ViewValueText();
        }
        catch (const CException& error)
        {
            // A view without a controller for its parameter has nothing to describe.
            VLOG("gui", 4, "Message manager: ", error.what());
            // The calls above can throw after some members are already set; the null path resets
            // them and stops the timer.
            SetController(nullptr);
            return;
        }
        startTimer(kRequestTimer, kRequestPeriodMs);
        return;
    }
    // The id and the answer are cleared before ShowNotification is called, as the override passes
    // a text on to the area only when nothing is described.
    mControllerView = nullptr;
    mControllerComponent = nullptr;
    mDescribedParamId = -1;
    mValueText.clear();
    mRawValueText.clear();
    mExtraText.clear();
    if (!mPopupActive && !mTextPopupActive)
        ShowNotification("");
    if (GetNotificationArea().isVisible() || GetBubble().isVisible())
        HideAll();
    stopTimer(kRequestTimer);
}

void MessageManagerControlled::timerCallback(int id)
{
    if (id == kRequestTimer)
        SendRequest();
    else
        MessageManager::timerCallback(id);
}

void MessageManagerControlled::SendRequest()
{
    // The component has been deleted, so the bare view pointer must not be followed any more.
    if (mControllerComponent == nullptr)
        mControllerView = nullptr;
    // Read anew at each request, so the bubble shows the raw value as of the last tick.
    mRawValueText = ViewValueText();
    try
    {
        // The id travels as a parameter value; a double holds each 32-bit integer exactly. A
        // failure is only logged, and the running timer tries again 20 ms later.
        SetParamValue(GetParamIdFromIdx(0), static_cast<double>(mDescribedParamId), false);
    }
    catch (const CException& error)
    {
        VLOG("gui", 4, "Message manager request: ", error.what());
    }
}

std::uint32_t MessageManagerControlled::AnswerParamId()
{
    return GetParamCount() > 1 ? GetParamIdFromIdx(1) : kNoParam;
}

// Takes only changes of the answer parameter, and only while something is described. AnswerParamId
// gives kNoParam when a second parameter is not bound, which is why kNoParam is turned away first.
void MessageManagerControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mDescribedParamId == -1 || paramId == kNoParam || paramId != AnswerParamId())
        return;
    const auto& params = GetParams();
    if (params.size() < 2 || !params[1]->mController)
        return;
    mValueText = DataText(params[1]->mController->GetData());
    // An unfinished answer is only stored; the next ShowNotification or ShowPopup shows it.
    if (EndsWithAt(mValueText))
        return;
    if (mPopupActive || mTextPopupActive)
    {
        // Calls the base directly: the override drops entries while an answer is present, and
        // would drop this one.
        MessageManager::ShowPopup({Item(mDescribedParamId, mDescribedName, mValueText, mRawValueText, mExtraText)});
        if (mShowDescription == 0)
            ShowNotificationNow(mDescribedName);
    }
    else if (mShowDescription == 0)
        MessageManager::ShowNotification(mDescribedName + ": " + mValueText);
}

// Sorts texts from elsewhere by the state of the answer: join, append in brackets, pass on or
// drop. In mode 0 a finished answer, say "440 Hz", drops them, so a tooltip text does not
// overwrite it.
void MessageManagerControlled::ShowNotification(const std::string& text)
{
    if (mShowDescription == 0 && EndsWithAt(mValueText))
    {
        // "Gain@" and "3 dB" become "Gain, 3 dB". The '@' is replaced in the stored answer, so the
        // joining is not repeated for the next text.
        mValueText.back() = text.empty() ? ' ' : ',';
        mValueText += " " + text;
        if (HasParent())
        {
            SetNotificationAreaText(mValueText);
            GetNotificationArea().setVisible(true);
        }
        return;
    }
    if (mShowDescription == 2 && !mValueText.empty() && mValueText != kWaitingForEngine)
    {
        // Mode 2 shows both: name "Cutoff", answer "440 Hz" and text "LP" give "Cutoff: 440 Hz
        // [LP]".
        ShowNotificationNow(mDescribedName + ": " + mValueText + (text.empty() ? "" : " [" + text + "]"));
        return;
    }
    if (mDescribedParamId == -1 || mValueText.empty() || mShowDescription == 1)
        MessageManager::ShowNotification(text);
}

// Puts the unfinished answer, without its '@', above the given entries. Unlike ShowNotification it
// leaves mValueText alone, so further calls build the same first entry. With a finished answer the
// entries are dropped, since UpdateViewFromModel has already filled the bubble.
void MessageManagerControlled::ShowPopup(const std::vector<ParamTooltipInfo>& entries)
{
    if (EndsWithAt(mValueText))
    {
        std::vector<ParamTooltipInfo> list;
        list.reserve(entries.size() + 1);
        list.push_back(Item(mDescribedParamId, mDescribedName, mValueText.substr(0, mValueText.size() - 1), "", ""));
        list.insert(list.end(), entries.begin(), entries.end());
        MessageManager::ShowPopup(list);
        return;
    }
    if (mDescribedParamId == -1 || mValueText.empty())
        MessageManager::ShowPopup(entries);
}
} // namespace Veloran::JuceVeloranLib
