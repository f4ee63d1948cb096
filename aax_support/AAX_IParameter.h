// The host's view of one parameter: identity, names, values through the taper, texts through
// the display delegate, and the link to the host's automation.
#pragma once

#include "aax_support/AAX_CString.h"
#include "aax_support/AAX_Types.h"

#include <cstdint>

class AAX_IAutomationDelegate;
class AAX_IDisplayDelegateBase;
class AAX_ITaperDelegateBase;

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    virtual void SetName(const AAX_CString& name) = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual void AddShortenedName(const AAX_CString& name) = 0;
    // Returns a reference, not a copy: copy the text if it has to outlive a later change to the
    // names, such as ClearShortenedNames.
    virtual const AAX_CString& ShortenedName(int32_t numChars) const = 0;
    virtual void ClearShortenedNames() = 0;
    virtual bool Automatable() const = 0;
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* iAutomationDelegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;
    // In AAX, setting a value is a request that goes out through the automation delegate; the
    // host's answer comes back and takes effect through UpdateNormalizedValue.
    virtual void SetNormalizedValue(double newNormalizedValue) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue(double normalizedDefault) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    virtual void SetNumberOfSteps(uint32_t numSteps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual uint32_t GetStepValue() const = 0;
    virtual void SetStepValue(uint32_t iStep) = 0;
    virtual bool GetValueString(int32_t iMaxNumChars, AAX_CString* oValueString) const = 0;
    virtual bool GetValueString(AAX_CString* oValueString) const = 0;
    // Converts without changing the parameter, as the const shows; SetValueFromString is the
    // variant that changes it.
    virtual bool GetNormalizedValueFromString(const AAX_CString& iValueString,
                                              double* oNormalizedValue) const = 0;
    // The text is for the value passed in, not for the current one, so a caller can ask how any
    // position would read without moving the parameter.
    virtual bool GetStringFromNormalizedValue(double iNormalizedValue, int32_t iMaxNumChars,
                                              AAX_CString& oValueString) const = 0;
    virtual bool GetStringFromNormalizedValue(double iNormalizedValue, AAX_CString& oValueString) const = 0;
    virtual bool SetValueFromString(const AAX_CString& iValueString) = 0;
    // The typed getters report through the returned bool whether the value could be given in that
    // type; test it before using the output.
    virtual bool GetValueAsBool(bool* oValue) const = 0;
    virtual bool GetValueAsInt32(int32_t* oValue) const = 0;
    virtual bool GetValueAsFloat(float* oValue) const = 0;
    virtual bool GetValueAsDouble(double* oValue) const = 0;
    // Takes the string interface instead of AAX_CString, so the text can also go into a string
    // object supplied by the host.
    virtual bool GetValueAsString(AAX_IString* oValue) const = 0;
    virtual bool SetValueWithBool(bool value) = 0;
    virtual bool SetValueWithInt32(int32_t value) = 0;
    virtual bool SetValueWithFloat(float value) = 0;
    virtual bool SetValueWithDouble(double value) = 0;
    virtual bool SetValueWithString(const AAX_IString& value) = 0;
    virtual void SetType(int32_t iControlType) = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetOrientation(int32_t iOrientation) = 0;
    virtual int32_t GetOrientation() const = 0;
    // A new taper changes what a normalized value stands for: with linear tapers, 0.5 is 50 on a
    // range of 0..100 but 100 on 0..200. The normalized and the real value therefore cannot both
    // stay as they were, and inPreserveValue settles which one gives way. The untyped base also
    // means the compiler cannot check that the delegate fits the parameter's value type.
    virtual void SetTaperDelegate(AAX_ITaperDelegateBase& inTaperDelegate, bool inPreserveValue) = 0;
    virtual void SetDisplayDelegate(AAX_IDisplayDelegateBase& inDisplayDelegate) = 0;
    virtual void UpdateNormalizedValue(double newNormalizedValue) = 0;
};
