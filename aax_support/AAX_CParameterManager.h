// Holds and owns every parameter of one plug-in instance, by position and by identifier, and
// attaches each one to the instance's automation delegate when it is added.
#pragma once

#include "aax_support/AAX_IAutomationDelegate.h"
#include "aax_support/AAX_IParameter.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class AAX_CParameterManager
{
public:
    AAX_CParameterManager() = default;
    ~AAX_CParameterManager();
    AAX_CParameterManager(const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

    // Parameters already held are not attached by this.
    void Initialize(AAX_IAutomationDelegate* iAutomationDelegate);
    int32_t NumParameters() const;
    // Takes ownership unless the parameter is null or its identifier is taken already; a refused
    // parameter stays the caller's.
    void AddParameter(AAX_IParameter* param);
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    AAX_IParameter* GetParameter(int32_t index) const;
    int32_t GetParameterIndex(AAX_CParamID identifier) const;
    // Deletes every parameter in order; each one unregisters itself on the way.
    void RemoveAllParameters();

private:
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr; // borrowed
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
    // Keyed by each held parameter's own identifier, which it keeps unchanged for its life; the map
    // owns nothing.
    std::unordered_map<std::string_view, AAX_IParameter*> mParametersByID;
};
