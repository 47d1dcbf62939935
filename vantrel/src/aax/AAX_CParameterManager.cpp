/*
 * Keeps the parameters in a vector for access by position and a map from identifier to position.
 * Both grow together in AddParameter, and parameters are never removed, so the positions stay
 * right.
 */
#include "vantrel/src/aax/AAX_CParameterManager.h"

bool AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    std::unique_ptr<AAX_IParameter> owned(parameter);
    if (!owned)
        return false;
    const std::string id = owned->Identifier();
    if (mIndex.count(id) != 0)
        return false;
    // A delegate set earlier reaches parameters added later; SetAutomationDelegate covers those
    // already here.
    owned->SetAutomationDelegate(mDelegate);
    // The size before push_back is the new position: the third parameter gets 2.
    mIndex.emplace(id, mParameters.size());
    mParameters.push_back(std::move(owned));
    return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(std::string_view id) const
{
    const auto it = mIndex.find(id);
    return it == mIndex.end() ? nullptr : mParameters[it->second].get();
}

AAX_IParameter* AAX_CParameterManager::GetParameter(std::int32_t index) const
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<std::size_t>(index)].get();
}

void AAX_CParameterManager::SetAutomationDelegate(AAX_IAutomationDelegate* delegate)
{
    mDelegate = delegate;
    for (const auto& parameter : mParameters)
        parameter->SetAutomationDelegate(delegate);
}
