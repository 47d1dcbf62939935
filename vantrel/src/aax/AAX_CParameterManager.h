#pragma once

// The parameters of one effect, owned, in the order they were added, found by
// their identifiers.

#include "vantrel/src/aax/AAX_CParameter.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AAX_CParameterManager
{
public:
    // Takes ownership. A parameter whose identifier is already taken is
    // refused (and deleted): false.
    bool AddParameter(AAX_IParameter* parameter);
    AAX_IParameter* GetParameterByID(std::string_view id) const;
    AAX_IParameter* GetParameter(std::int32_t index) const;
    std::int32_t NumParameters() const { return static_cast<std::int32_t>(mParameters.size()); }
    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate);

private:
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
    std::map<std::string, std::size_t, std::less<>> mIndex;
    AAX_IAutomationDelegate* mDelegate = nullptr;
};
