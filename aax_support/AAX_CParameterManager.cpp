/*
 * Keeps the same parameters in two containers: a vector that owns them and gives their position,
 * and a map that finds them by identifier. AddParameter fills both and hands over the automation
 * delegate, so Initialize has to run before the first addition. RemoveAllParameters empties both.
 */
#include "aax_support/AAX_CParameterManager.h"

#include <cstring>

AAX_CParameterManager::~AAX_CParameterManager()
{
    // Each attached parameter calls its automation delegate as it goes, so the delegate must still
    // exist here.
    RemoveAllParameters();
}

void AAX_CParameterManager::Initialize(AAX_IAutomationDelegate* iAutomationDelegate)
{
    mAutomationDelegate = iAutomationDelegate;
}

int32_t AAX_CParameterManager::NumParameters() const
{
    return static_cast<int32_t>(mParameters.size());
}

void AAX_CParameterManager::AddParameter(AAX_IParameter* param)
{
    if (param == nullptr || param->Identifier() == nullptr ||
        GetParameterByID(param->Identifier()) != nullptr)
    {
        return;
    }
    // Storage first, so that a failed allocation leaves the parameter detached and the caller's.
    if (mParameters.size() == mParameters.capacity())
    {
        mParameters.reserve(mParameters.empty() ? 8 : 2 * mParameters.size());
    }
    mParametersByID.emplace(param->Identifier(), param);
    param->SetAutomationDelegate(mAutomationDelegate);
    // The room reserved above means this cannot fail for want of memory, when the map already
    // refers to the parameter.
    mParameters.emplace_back(param);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    if (identifier == nullptr)
    {
        return nullptr;
    }
    const auto it = mParametersByID.find(identifier);
    return it != mParametersByID.end() ? it->second : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    if (index < 0 || index >= NumParameters())
    {
        return nullptr;
    }
    return mParameters[static_cast<std::size_t>(index)].get();
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    if (identifier == nullptr)
    {
        return -1;
    }
    // The map holds no positions, so the vector is searched. An index stays valid until
    // RemoveAllParameters, as additions go to the end.
    for (std::size_t i = 0; i < mParameters.size(); ++i)
    {
        if (std::strcmp(mParameters[i]->Identifier(), identifier) == 0)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void AAX_CParameterManager::RemoveAllParameters()
{
    // The keys are the parameters' own identifiers: gone before they are.
    mParametersByID.clear();
    for (auto& param : mParameters)
    {
        // Clearing the vector alone would leave the order of destruction unspecified; resetting
        // slot by slot makes it first to last.
        param.reset();
    }
    mParameters.clear();
}
