// An automation delegate that logs every call in order, so a test can compare what the host
// would have received with one expected list.
#pragma once

#include "aax_support/AAX_IAutomationDelegate.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

struct AutomationCall
{
    std::string operation;
    std::string id;
    double value = 0.0; // only for requests and posts

    bool operator==(const AutomationCall& other) const
    {
        const bool sameValue = value == other.value || (std::isnan(value) && std::isnan(other.value));
        return operation == other.operation && id == other.id && sameValue;
    }
    friend std::ostream& operator<<(std::ostream& out, const AutomationCall& call)
    {
        return out << call.operation << "(" << call.id << ", " << call.value << ")";
    }
};

class RecordingAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    std::vector<AutomationCall> calls;

    AAX_Result RegisterParameter(AAX_CParamID id) override { return log("register", id); }
    AAX_Result UnregisterParameter(AAX_CParamID id) override { return log("unregister", id); }
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override
    {
        return log("request", id, value);
    }
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) override { return log("post", id, value); }
    AAX_Result PostTouchRequest(AAX_CParamID id) override { return log("touch", id); }
    AAX_Result PostReleaseRequest(AAX_CParamID id) override { return log("release", id); }
    AAX_Result GetTouchState(AAX_CParamID id, bool* /*touched*/) override { return log("touchState", id); }

private:
    AAX_Result log(const char* operation, AAX_CParamID id, double value = 0.0)
    {
        calls.push_back({operation, id, value});
        // A failure code: the parameter objects must not depend on the answer.
        return AAX_ERROR_NULL_OBJECT;
    }
};
