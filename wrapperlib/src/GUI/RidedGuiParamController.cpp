#include "wrapperlib/src/GUI/RidedGuiParamController.h"

#include "basictools/Log.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "wrapperlib/src/VST3/IParamManager.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::DeclarativeUI::IViewControlled;

bool IsMessageThreadOrLocked()
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}

// The frame clock of the views: refreshes the views whose parameters changed
// since the last frame, and runs only while some refresh is waiting. It
// lives while any controller does (controllers live on the message thread).
class ViewRefreshClock final : private juce::Timer
{
public:
    static ViewRefreshClock& Acquire()
    {
        if (sInstance == nullptr)
            sInstance = new ViewRefreshClock();
        ++sInstance->mUsers;
        return *sInstance;
    }
    static ViewRefreshClock* Current() { return sInstance; }
    void Release(RidedGuiParamController* controller)
    {
        Forget(controller);
        if (--mUsers == 0)
        {
            sInstance = nullptr;
            // A refresh that destroyed the last view: the frame ends first.
            if (!mInFrame)
                delete this;
        }
    }
    void Add(RidedGuiParamController* controller)
    {
        if (std::find(mPending.begin(), mPending.end(), controller) == mPending.end())
            mPending.push_back(controller);
        if (!isTimerRunning())
            startTimerHz(RidedGuiParamController::kRefreshRate);
    }
    void Forget(RidedGuiParamController* controller)
    {
        mPending.erase(std::remove(mPending.begin(), mPending.end(), controller), mPending.end());
        std::replace(mDue.begin(), mDue.end(), controller, static_cast<RidedGuiParamController*>(nullptr));
    }

private:
    ~ViewRefreshClock() override { stopTimer(); }
    void timerCallback() override
    {
        // A view's refresh may create or destroy controllers: a destroyed
        // one is taken out of the frame's list on the way.
        mDue.swap(mPending);
        mInFrame = true;
        for (std::size_t i = 0; i < mDue.size(); ++i)
            if (RidedGuiParamController* controller = mDue[i])
                controller->RefreshView();
        mInFrame = false;
        mDue.clear();
        if (mUsers == 0)
        {
            delete this;
            return;
        }
        if (mPending.empty())
            stopTimer();
    }

    static inline ViewRefreshClock* sInstance = nullptr;
    int mUsers = 0;
    bool mInFrame = false;
    std::vector<RidedGuiParamController*> mPending;
    std::vector<RidedGuiParamController*> mDue;
};

} // namespace

RidedGuiParamController::RidedGuiParamController(IParamManager& manager, ParamId id, IViewControlled* view,
                                                 JuceVeloranLib::DeclarativeUI::SmartComponent* component)
    : GuiParamController(manager, id, view), IParameterController(id), mView(view), mComponent(component),
      mAlive(std::make_shared<std::atomic<bool>>(true))
{
    ViewRefreshClock::Acquire();
}

RidedGuiParamController::~RidedGuiParamController()
{
    mAlive->store(false);
    // The last controller takes the clock with it.
    if (ViewRefreshClock* clock = ViewRefreshClock::Current())
        clock->Release(this);
}

const ParameterDescriptor& RidedGuiParamController::Descriptor() const
{
    return GetParamManager().GetParamDescriptor(GuiParamController::mParamId);
}

float RidedGuiParamController::GetValue() const
{
    if (GuiParamController::mParamId == kNoParam)
        return 0.0f;
    try
    {
        const ParamValue& value = GetParamManager().GetParamInterface(GuiParamController::mParamId).GetValue();
        return value.IsFloat() ? value.GetFloat() : 0.0f;
    }
    catch (const std::out_of_range&)
    {
        return 0.0f;
    }
}

std::int32_t RidedGuiParamController::GetParamNbDiscreteValues() const
{
    return static_cast<std::int32_t>(Descriptor().GetNbItems());
}

float RidedGuiParamController::GetDefaultValue() const
{
    try
    {
        return GetParamManager().GetParamInterface(GuiParamController::mParamId).GetDefaultNormalized();
    }
    catch (const std::out_of_range&)
    {
        return 0.0f;
    }
}

std::int32_t RidedGuiParamController::GetParamEngineIndex() const
{
    return Descriptor().mEngineParamIndex;
}

std::string RidedGuiParamController::GetParamName() const
{
    return Descriptor().mName;
}

std::string RidedGuiParamController::GetParamDisplayName() const
{
    try
    {
        return GetParamManager().GetParamInterface(GuiParamController::mParamId).GetName();
    }
    catch (const std::out_of_range&)
    {
        return Descriptor().mDisplayName;
    }
}

std::optional<std::string> FormatSecondsOrMilliseconds(const std::string& unit, double value)
{
    const bool secondsFirst = unit.rfind("s-ms", 0) == 0;
    if (!secondsFirst && unit.rfind("ms-s", 0) != 0)
        return std::nullopt;
    int seconds = 3;
    int milliseconds = 0;
    const auto digit = [&](std::size_t at, int& out) {
        if (at < unit.size() && unit[at] >= '0' && unit[at] <= '9')
            out = unit[at] - '0';
    };
    if (unit.size() >= 11 && unit.compare(5, 5, "prec-") == 0)
    {
        digit(10, seconds);
        if (unit.size() >= 13 && unit[11] == '-')
            digit(12, milliseconds);
    }
    const auto fixed = [](double v, int decimals, const char* suffix) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f %s", decimals, v, suffix);
        return std::string(text);
    };
    if (secondsFirst)
        return value >= 1.0 ? fixed(value, seconds, "s") : fixed(value * 1000.0, milliseconds, "ms");
    return value >= 1000.0 ? fixed(value * 0.001, seconds, "s") : fixed(value, milliseconds, "ms");
}

std::string RidedGuiParamController::GetValueText() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    const float value = GetValue();
    const std::string& unit = descriptor.mUnit;
    if (descriptor.GetNbItems() > 0)
    {
        const std::string& item = descriptor.GetItemList().mItems[descriptor.GetItemIndexFromNormalized(value)];
        return unit.empty() ? item : item + " " + unit;
    }
    const ParamMapping& mapping = descriptor.mMapping;
    const float mapped = mapping.NormalizedToMapped(value);
    // The value as the view shows it: six decimals, read back.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.6f", static_cast<double>(mapped));
    if (std::optional<std::string> text = FormatSecondsOrMilliseconds(unit, std::strtod(shown, nullptr)))
        return *text;
    return FormatFloat(mapped, mapping.GetPrecision()) + (unit.empty() ? "" : " " + unit);
}

std::string RidedGuiParamController::GetDescription() const
{
    return Descriptor().mDescription;
}

std::int32_t RidedGuiParamController::GetDataSize() const
{
    const ParamValue& value = Descriptor().mDefaultValue;
    return value.IsFloat() ? 0 : static_cast<std::int32_t>(value.GetSize());
}

std::vector<std::uint8_t> RidedGuiParamController::GetData() const
{
    if (GuiParamController::mParamId == kNoParam)
        return {};
    try
    {
        const ParamValue& value = GetParamManager().GetParamInterface(GuiParamController::mParamId).GetValue();
        if (value.IsFloat() || value.GetData() == nullptr)
            return {};
        return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
}

std::vector<std::string> RidedGuiParamController::GetItemTexts() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    if (descriptor.GetNbItems() == 0)
        return {};
    return descriptor.GetItemList().mItems;
}

std::string RidedGuiParamController::GetUnitText() const
{
    return Descriptor().mUnit;
}

std::string RidedGuiParamController::GetLabelPrefix() const
{
    return Descriptor().mMidiPrefixName;
}

ParamMapping RidedGuiParamController::GetParamMapping() const
{
    return Descriptor().mMapping;
}

bool RidedGuiParamController::IsMidiLearnable() const
{
    return (Descriptor().mFlags & kParamFlagMidiAssignable) != 0;
}

bool RidedGuiParamController::IsMappable() const
{
    return (Descriptor().mMappingFlags & kMappingFlagMappable) != 0;
}

bool RidedGuiParamController::IsMapAssignable() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    return (descriptor.mMappingFlags & kMappingFlagMapAssignable) != 0 && descriptor.mNbMapping < 2;
}

bool RidedGuiParamController::SetAssignmentSelection(bool unselect, bool flag)
{
    if (GuiParamController::mParamId == kNoParam)
        return false;
    GetParamManager().SetLastSelectedParameterId(GuiParamController::mParamId, unselect, flag);
    return true;
}

void RidedGuiParamController::BeginEdit()
{
    if (GuiParamController::mParamId != kNoParam)
        GetParamManager().beginEdit(GetChangeSource(), GuiParamController::mParamId);
}

void RidedGuiParamController::EndEdit()
{
    if (GuiParamController::mParamId != kNoParam)
        GetParamManager().endEdit(GetChangeSource(), GuiParamController::mParamId);
}

void RidedGuiParamController::SetValue(float value, bool notify)
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return;
    VLOG("gui", 1, "Gui change to ", value, " - update value for ", Descriptor().mName, " id:", id);
    GetParamManager().performEdit(GetChangeSource(), id, ParamValue(value));
    if (notify && mView != nullptr)
        mView->UpdateViewFromModel(id);
}

void RidedGuiParamController::SetData(const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam || length < 0)
        return;
    GetParamManager().performEdit(GetChangeSource(), id,
                                  ParamValue(bytes, static_cast<std::uint64_t>(bytes != nullptr ? length : 0)));
    if (notify && mView != nullptr)
        mView->UpdateViewFromModel(id);
}

void RidedGuiParamController::MarkPending()
{
    mPending = true;
    if (ViewRefreshClock* clock = ViewRefreshClock::Current())
        clock->Add(this);
}

void RidedGuiParamController::OnValueChanged(const ParamValue&, ChangeSource)
{
    if (IsMessageThreadOrLocked())
    {
        MarkPending();
        return;
    }
    // Never touch the view or the clock from another thread: the message
    // thread picks the change up.
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    juce::MessageManager::callAsync([this, alive] {
        const auto token = alive.lock();
        if (token && token->load())
            MarkPending();
    });
}

void RidedGuiParamController::OnValueShown(const ParamValue& value)
{
    if (!value.IsFloat() || mView == nullptr)
        return;
    if (IsMessageThreadOrLocked())
    {
        mView->UpdateViewFromNotifiedValue(GuiParamController::mParamId, value.GetFloat());
        return;
    }
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    const float shown = value.GetFloat();
    juce::MessageManager::callAsync([this, alive, shown] {
        const auto token = alive.lock();
        if (token && token->load() && mView != nullptr)
            mView->UpdateViewFromNotifiedValue(GuiParamController::mParamId, shown);
    });
}

void RidedGuiParamController::RefreshView()
{
    if (!mPending)
        return;
    mPending = false;
    if (mView != nullptr)
        mView->UpdateViewFromModel(GuiParamController::mParamId);
}

void RidedGuiParamController::Rebind(ParamId id)
{
    const ParamId old = GuiParamController::mParamId;
    if (old == id)
        return;
    GetParamManager().ChangeRegisteredController(this, old, id);
    GuiParamController::mParamId = id;
    IParameterController::mParamId = id;
}

std::unique_ptr<JuceVeloranLib::DeclarativeUI::IParameterController> GuiParamControllerGenerator::CreateController(
    std::uint32_t paramId, JuceVeloranLib::DeclarativeUI::SmartComponent* component, IViewControlled* view)
{
    return std::make_unique<RidedGuiParamController>(mManager, paramId, view, component);
}

void GuiParamControllerGenerator::RebindController(JuceVeloranLib::DeclarativeUI::IParameterController* controller,
                                                   std::uint32_t paramId)
{
    if (auto* own = dynamic_cast<RidedGuiParamController*>(controller))
        own->Rebind(paramId);
}
} // namespace Veloran::WrapperLib
