/*
 * Keeps an instrument's parameters in memory and gives views controllers over them. Controllers
 * read and write the generator's map directly, log edits in mCalls as short texts that tests
 * compare, and register in mLive so that a changed value reaches the others on the same id. The
 * generator must outlive its controllers, whose destructors still use it.
 */
#include "ViewsTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace ViewsTest
{
MemoryController::MemoryController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view)
    : IParameterController(id), mGenerator(generator), mView(view)
{
    mGenerator.mLive.push_back(this);
}

MemoryController::~MemoryController()
{
    mGenerator.mLive.erase(std::remove(mGenerator.mLive.begin(), mGenerator.mLive.end(), this), mGenerator.mLive.end());
}

MemoryParam& MemoryController::Param() const
{
    // at() throws for an id that is not in the map, which includes a controller rebound to kNone.
    return mGenerator.mParams.at(mParamId);
}

std::string MemoryController::GetValueText() const
{
    char text[32];
    // Adding 0.5 before the truncating cast rounds to the nearest percent: 0.256 gives 26.1 and so
    // "26%".
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(GetValue() * 100.0f + 0.5f));
    return text;
}

bool MemoryController::SetAssignmentSelection(bool unselect, bool)
{
    mGenerator.mCalls.push_back((unselect ? "unselect " : "select ") + std::to_string(mParamId));
    return true;
}

bool MemoryController::HandleMidiLearnClick(bool, bool)
{
    if (mMidiAssignable == nullptr || !mMidiAssignable->IsAnyModeOn())
        return false;
    return SetAssignmentSelection(false, true);
}

void MemoryController::BeginEdit()
{
    mGenerator.mCalls.push_back("begin " + std::to_string(mParamId));
}

void MemoryController::EndEdit()
{
    mGenerator.mCalls.push_back("end " + std::to_string(mParamId));
}

void MemoryController::SetValue(float value, bool notify)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    mGenerator.mCalls.push_back("value " + std::to_string(mParamId) + " " + text);
    Param().mValue = value;
    // The value is stored first, so that views hearing the change read the new one. Other
    // controllers of the id are told whatever notify says; it decides only whether this
    // controller's own view is.
    mGenerator.NotifyLive(mParamId, this);
    if (notify && mView != nullptr)
        mView->UpdateViewFromModel(mParamId);
}

void MemoryController::SetData(const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    mGenerator.mCalls.push_back("data " + std::to_string(mParamId) + " " + std::to_string(length));
    // Unlike SetValue, this tells no other controller of the parameter.
    Param().mData.assign(bytes, bytes + length);
    if (notify && mView != nullptr)
        mView->UpdateViewFromModel(mParamId);
}

void MemoryController::StoreDataQuietly(const std::uint8_t* bytes, std::int32_t length)
{
    mGenerator.mCalls.push_back("store " + std::to_string(mParamId) + " " + std::to_string(length));
    Param().mData.assign(bytes, bytes + length);
}

bool MemoryController::IsLoadingPreset() const
{
    return mGenerator.mLoadingPreset;
}

bool MemoryController::IsControllerBusy() const
{
    return mGenerator.mBusy;
}

void MemoryController::Changed()
{
    if (mView != nullptr)
        mView->UpdateViewFromModel(mParamId);
}

std::unique_ptr<UI::IParameterController> MemoryGenerator::CreateController(std::uint32_t id, UI::SmartComponent*,
                                                                            UI::IViewControlled* view)
{
    return std::make_unique<MemoryController>(*this, id, view);
}

void MemoryGenerator::RebindController(UI::IParameterController* controller, std::uint32_t id)
{
    // Logged before the id is overwritten, since the text names the old one. The controller stays
    // in mLive and from then on hears changes of its new id.
    mCalls.push_back("rebind " + std::to_string(controller->mParamId) + " " +
                     (id == kNone ? std::string("none") : std::to_string(id)));
    controller->mParamId = id;
}

void MemoryGenerator::HostSets(std::uint32_t id, float value)
{
    mParams.at(id).mValue = value;
    NotifyLive(id, nullptr);
}

void MemoryGenerator::NotifyLive(std::uint32_t id, const MemoryController* except)
{
    // A view may create or drop controllers while it hears a change (a rebuilt panel).
    const std::vector<MemoryController*> live = mLive;
    // The copy keeps the iteration valid, and the search in mLive skips a controller destroyed by
    // an earlier one's reaction. Those created meanwhile are not told.
    for (MemoryController* controller : live)
        if (controller != except && std::find(mLive.begin(), mLive.end(), controller) != mLive.end() &&
            controller->mParamId == id)
            controller->Changed();
}
} // namespace ViewsTest
