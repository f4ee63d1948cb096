// A float display delegate whose answers a test chooses, and which records the texts it is asked
// to parse (shared with its clones).
#pragma once

#include "aax_support/AAX_IDisplayDelegate.h"

#include <memory>
#include <string>
#include <vector>

class FakeDisplayDelegate : public AAX_IDisplayDelegate<float>
{
public:
    std::string text = "12";
    bool formatOk = true;
    float parsedValue = 0.0f;
    bool parseOk = true;
    std::shared_ptr<std::vector<std::string>> parsedTexts = std::make_shared<std::vector<std::string>>();

    std::unique_ptr<AAX_IDisplayDelegate<float>> Clone() const override
    {
        return std::make_unique<FakeDisplayDelegate>(*this);
    }
    bool ValueToString(float /*value*/, int32_t /*maxNumChars*/, AAX_CString* valueString) const override
    {
        *valueString = AAX_CString(text);
        return formatOk;
    }
    bool ValueToString(float /*value*/, AAX_CString* valueString) const override
    {
        *valueString = AAX_CString(text);
        return formatOk;
    }
    bool StringToValue(const AAX_CString& valueString, float* value) const override
    {
        parsedTexts->push_back(valueString.StdString());
        *value = parsedValue;
        return parseOk;
    }
};
