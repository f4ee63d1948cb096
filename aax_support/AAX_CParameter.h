// A parameter of value type T (float or bool). SetValue only requests a change from the host
// while the parameter is attached to an automation delegate; the host's answer arrives as
// UpdateNormalizedValue, which applies the value and reports it back.
#pragma once

#include "aax_support/AAX_IAutomationDelegate.h"
#include "aax_support/AAX_IDisplayDelegate.h"
#include "aax_support/AAX_IParameter.h"
#include "aax_support/AAX_ITaperDelegate.h"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>

// Three forms of the value meet here: the real T that is stored, the normalized double that
// travels to and from the host, and text. The taper converts between the first two, the display
// delegate between the real value and text. The setters funnel into SetValue, and the stored value
// is written in UpdateNormalizedValue alone, so a setter on an attached parameter returns before
// the new value can be relied on.
template <typename T> class AAX_CParameter : public AAX_IParameter
{
public:
    // Counted without the terminating NUL; the constructor cuts longer identifiers to this length.
    static constexpr uint32_t kMaxIdentifierLength = 31;
    static constexpr uint32_t kDefaultNumberOfSteps = 128;
    static constexpr int32_t kTypeDiscrete = 0;
    static constexpr int32_t kTypeContinuous = 1;

    // Both delegates are cloned; the caller keeps its own.
    AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taperDelegate, const AAX_IDisplayDelegate<T>& displayDelegate,
                   bool automatable);
    ~AAX_CParameter() override;
    AAX_CParameter(const AAX_CParameter&) = delete;
    AAX_CParameter& operator=(const AAX_CParameter&) = delete;

    AAX_CParamID Identifier() const override { return mIdentifier; }
    void SetName(const AAX_CString& name) override { mName = name; }
    const AAX_CString& Name() const override { return mName; }
    void AddShortenedName(const AAX_CString& name) override;
    const AAX_CString& ShortenedName(int32_t numChars) const override;
    void ClearShortenedNames() override { mShortenedNames.clear(); }
    bool Automatable() const override { return mAutomatable; }
    void SetAutomationDelegate(AAX_IAutomationDelegate* iAutomationDelegate) override;
    void Touch() override;
    void Release() override;
    void SetNormalizedValue(double newNormalizedValue) override;
    double GetNormalizedValue() const override;
    void SetNormalizedDefaultValue(double normalizedDefault) override;
    double GetNormalizedDefaultValue() const override;
    // Follows the same path as SetValue, so an attached parameter only asks the host for its
    // default.
    void SetToDefaultValue() override { SetValue(mDefaultValue); }
    // Any count is accepted; the step methods treat 0 and 1 as having no steps.
    void SetNumberOfSteps(uint32_t numSteps) override { mNumberOfSteps = numSteps; }
    uint32_t GetNumberOfSteps() const override { return mNumberOfSteps; }
    uint32_t GetStepValue() const override;
    void SetStepValue(uint32_t iStep) override;
    bool GetValueString(int32_t iMaxNumChars, AAX_CString* oValueString) const override;
    bool GetValueString(AAX_CString* oValueString) const override;
    bool GetNormalizedValueFromString(const AAX_CString& iValueString,
                                      double* oNormalizedValue) const override;
    bool GetStringFromNormalizedValue(double iNormalizedValue, int32_t iMaxNumChars,
                                      AAX_CString& oValueString) const override;
    bool GetStringFromNormalizedValue(double iNormalizedValue, AAX_CString& oValueString) const override;
    bool SetValueFromString(const AAX_CString& iValueString) override;
    bool GetValueAsBool(bool* oValue) const override { return getOwnType(oValue); }
    bool GetValueAsInt32(int32_t* oValue) const override { return getOwnType(oValue); }
    bool GetValueAsFloat(float* oValue) const override { return getOwnType(oValue); }
    bool GetValueAsDouble(double* oValue) const override { return getOwnType(oValue); }
    bool GetValueAsString(AAX_IString* /*oValue*/) const override { return false; }
    bool SetValueWithBool(bool value) override { return setOwnType(value); }
    bool SetValueWithInt32(int32_t value) override { return setOwnType(value); }
    bool SetValueWithFloat(float value) override { return setOwnType(value); }
    bool SetValueWithDouble(double value) override { return setOwnType(value); }
    bool SetValueWithString(const AAX_IString& /*value*/) override { return false; }
    void SetType(int32_t iControlType) override { mType = iControlType; }
    int32_t GetType() const override { return mType; }
    void SetOrientation(int32_t iOrientation) override { mOrientation = iOrientation; }
    int32_t GetOrientation() const override { return mOrientation; }
    void SetTaperDelegate(AAX_ITaperDelegateBase& inTaperDelegate, bool inPreserveValue) override;
    void SetDisplayDelegate(AAX_IDisplayDelegateBase& inDisplayDelegate) override;
    void UpdateNormalizedValue(double newNormalizedValue) override;

    void SetValue(T newValue);
    T GetValue() const { return mValue.load(std::memory_order_relaxed); }

private:
    bool isAttached() const { return mAutomationDelegate != nullptr; }
    // Whether v lies within the taper's bounds; a NaN float passes.
    bool inTaperRange(T v) const
    {
        return !(v > mTaperDelegate->GetMaximumValue() || v < mTaperDelegate->GetMinimumValue());
    }

    // Only the accessor of the parameter's own type answers.
    template <typename U> bool getOwnType(U* oValue) const
    {
        // The test is made at compile time. For a float parameter only GetValueAsFloat reaches the
        // copy, while the bool, int32 and double accessors return false and leave the output
        // untouched.
        if constexpr (std::is_same_v<U, T>)
        {
            if (oValue == nullptr)
            {
                return false;
            }
            *oValue = mValue.load(std::memory_order_relaxed);
            return true;
        }
        else
        {
            (void)oValue;
            return false;
        }
    }
    template <typename U> bool setOwnType(U value)
    {
        if constexpr (std::is_same_v<U, T>)
        {
            // A true answer means the value was of the right type and was passed on. On an
            // attached parameter the change itself still waits for the host.
            SetValue(value);
            return true;
        }
        else
        {
            (void)value;
            return false;
        }
    }

    // The extra byte stays zero, so an identifier of full length is still terminated.
    char mIdentifier[kMaxIdentifierLength + 1] = {};
    AAX_CString mName;
    // Keyed by the length of the name; ShortenedName relies on the ascending order.
    std::map<uint32_t, AAX_CString> mShortenedNames;
    bool mAutomatable = false;
    uint32_t mNumberOfSteps = kDefaultNumberOfSteps;
    int32_t mType = kTypeContinuous;
    int32_t mOrientation = 0;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaperDelegate;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplayDelegate;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr; // borrowed
    // The host's thread and the core's report may apply values at the same moment (nothing locks a
    // parameter): the value and the notify flag are atomics, read and written relaxed.
    std::atomic<bool> mNeedsNotify{true};
    // The constructor replaces this starting value; the notify flag, initially true, makes that
    // first store happen even when the default equals T{}.
    std::atomic<T> mValue{T{}};
    T mDefaultValue{};
};

template <typename T>
AAX_CParameter<T>::AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                                  const AAX_ITaperDelegate<T>& taperDelegate,
                                  const AAX_IDisplayDelegate<T>& displayDelegate, bool automatable)
    : mName(name), mAutomatable(automatable), mTaperDelegate(taperDelegate.Clone()),
      mDisplayDelegate(displayDelegate.Clone()), mDefaultValue(defaultValue)
{
    // A null identifier gives the empty one. Two identifiers that differ only after their first 31
    // characters become equal here, and AAX_CParameterManager then refuses the second parameter.
    for (uint32_t i = 0; identifier != nullptr && i < kMaxIdentifierLength && identifier[i] != '\0'; ++i)
    {
        mIdentifier[i] = identifier[i];
    }
    // Detached, so this applies the default through the taper at once.
    SetValue(mDefaultValue);
}

template <typename T> AAX_CParameter<T>::~AAX_CParameter()
{
    // Unregisters while the identifier and both delegates still exist. The automation delegate is
    // borrowed, so it must outlive the parameter or be detached first.
    SetAutomationDelegate(nullptr);
    mTaperDelegate.reset();
    mDisplayDelegate.reset();
}

template <typename T> void AAX_CParameter<T>::AddShortenedName(const AAX_CString& name)
{
    // Two names of equal length share a key, so the later one replaces the earlier.
    mShortenedNames[name.Length()] = name;
}

template <typename T> const AAX_CString& AAX_CParameter<T>::ShortenedName(int32_t numChars) const
{
    // A negative limit, a limit the full name fits into, or a lack of shortened names all give the
    // full name. The returned reference points into this parameter and lasts only until the names
    // are changed.
    if (numChars < 0 || numChars >= static_cast<int32_t>(mName.Length()) || mShortenedNames.empty())
    {
        return mName;
    }
    // The longest one that fits; when none fits, the shortest.
    auto it = mShortenedNames.upper_bound(static_cast<uint32_t>(numChars));
    // With shortened names of 3 and 6 characters and a limit of 5, the search stops at 6 and the
    // step back gives the 3. A limit of 2 stops at the first entry, which has no predecessor, so
    // the 3 is returned although it is too long.
    if (it == mShortenedNames.begin())
    {
        return it->second;
    }
    return std::prev(it)->second;
}

template <typename T>
void AAX_CParameter<T>::SetAutomationDelegate(AAX_IAutomationDelegate* iAutomationDelegate)
{
    // The old delegate is told before the pointer is overwritten, since afterwards it could no
    // longer be reached. Passing null therefore only detaches.
    if (isAttached())
    {
        mAutomationDelegate->UnregisterParameter(mIdentifier);
    }
    mAutomationDelegate = iAutomationDelegate;
    if (isAttached())
    {
        mAutomationDelegate->RegisterParameter(mIdentifier);
    }
}

template <typename T> void AAX_CParameter<T>::Touch()
{
    if (isAttached())
    {
        mAutomationDelegate->PostTouchRequest(mIdentifier);
    }
}

template <typename T> void AAX_CParameter<T>::Release()
{
    if (isAttached())
    {
        mAutomationDelegate->PostReleaseRequest(mIdentifier);
    }
}

template <typename T> void AAX_CParameter<T>::SetNormalizedValue(double newNormalizedValue)
{
    // The trip through the real value lets the taper limit the input before it is requested. With
    // AAX_CLinearTaperNoRounding and distinct bounds, 1.5 becomes the maximum and goes out as 1.0.
    SetValue(mTaperDelegate->NormalizedToReal(newNormalizedValue));
}

template <typename T> double AAX_CParameter<T>::GetNormalizedValue() const
{
    return mTaperDelegate->RealToNormalized(mValue.load(std::memory_order_relaxed));
}

template <typename T> void AAX_CParameter<T>::SetNormalizedDefaultValue(double normalizedDefault)
{
    // Constrained once more because a taper's conversion need not clamp by itself. The current
    // value stays as it is until SetToDefaultValue is called.
    mDefaultValue = mTaperDelegate->ConstrainRealValue(mTaperDelegate->NormalizedToReal(normalizedDefault));
}

template <typename T> double AAX_CParameter<T>::GetNormalizedDefaultValue() const
{
    return mTaperDelegate->RealToNormalized(mDefaultValue);
}

template <typename T> uint32_t AAX_CParameter<T>::GetStepValue() const
{
    const double numSteps = static_cast<double>(GetNumberOfSteps());
    // One step or none leaves no interval to divide by: the last step would be 0 or negative.
    if (numSteps < 2.0)
    {
        return 0;
    }
    const double lastStep = numSteps - 1.0;
    // Adding one half before the truncation rounds to the nearest step. With 128 steps, 0.25 gives
    // 31.75 + 0.5 = 32.25, hence step 32; 1.0 gives 127.5, which is limited to 127.
    double step = GetNormalizedValue() / (1.0 / lastStep) + 0.5;
    // A NaN reads as step 0: truncating it would be undefined.
    if (!(step >= 0.0))
    {
        step = 0.0;
    }
    else if (step > lastStep)
    {
        step = lastStep;
    }
    return static_cast<uint32_t>(step);
}

template <typename T> void AAX_CParameter<T>::SetStepValue(uint32_t iStep)
{
    const uint32_t numSteps = GetNumberOfSteps();
    // With fewer than two steps the division below would have a zero or negative divisor, so the
    // value is left alone.
    if (numSteps < 2)
    {
        return;
    }
    // Spreads the steps evenly over 0..1, the inverse of GetStepValue: step 32 of 128 becomes
    // 32/127, about 0.252. A step past the last one, such as 200, exceeds 1 and is limited to 1.0
    // below.
    double normalized = (1.0 / (static_cast<double>(numSteps) - 1.0)) * static_cast<double>(iStep);
    if (normalized < 0.0)
    {
        normalized = 0.0;
    }
    else if (normalized > 1.0)
    {
        normalized = 1.0;
    }
    SetNormalizedValue(normalized);
}

template <typename T>
bool AAX_CParameter<T>::GetValueString(int32_t iMaxNumChars, AAX_CString* oValueString) const
{
    return mDisplayDelegate->ValueToString(mValue.load(std::memory_order_relaxed), iMaxNumChars,
                                           oValueString);
}

template <typename T> bool AAX_CParameter<T>::GetValueString(AAX_CString* oValueString) const
{
    return mDisplayDelegate->ValueToString(mValue.load(std::memory_order_relaxed), oValueString);
}

template <typename T>
bool AAX_CParameter<T>::GetNormalizedValueFromString(const AAX_CString& iValueString,
                                                     double* oNormalizedValue) const
{
    T value{};
    // Text that cannot be converted leaves the output untouched.
    if (!mDisplayDelegate->StringToValue(iValueString, &value))
    {
        return false;
    }
    // Written even when the value lies outside the bounds, which the answer then reports.
    if (oNormalizedValue != nullptr)
    {
        *oNormalizedValue = mTaperDelegate->RealToNormalized(value);
    }
    return inTaperRange(value);
}

template <typename T>
bool AAX_CParameter<T>::GetStringFromNormalizedValue(double iNormalizedValue, int32_t iMaxNumChars,
                                                     AAX_CString& oValueString) const
{
    // Formats a hypothetical value without touching the current one. The text is already written
    // when the range test fails, which can happen only with a taper whose conversion does not
    // clamp.
    const T value = mTaperDelegate->NormalizedToReal(iNormalizedValue);
    if (!mDisplayDelegate->ValueToString(value, iMaxNumChars, &oValueString))
    {
        return false;
    }
    return inTaperRange(value);
}

template <typename T>
bool AAX_CParameter<T>::GetStringFromNormalizedValue(double iNormalizedValue, AAX_CString& oValueString) const
{
    const T value = mTaperDelegate->NormalizedToReal(iNormalizedValue);
    if (!mDisplayDelegate->ValueToString(value, &oValueString))
    {
        return false;
    }
    return inTaperRange(value);
}

template <typename T> bool AAX_CParameter<T>::SetValueFromString(const AAX_CString& iValueString)
{
    T value{};
    if (!mDisplayDelegate->StringToValue(iValueString, &value))
    {
        return false;
    }
    // No range test: the taper clamps.
    SetValue(value);
    // True says that the text was understood, not that the value has changed: an attached
    // parameter has only sent a request.
    return true;
}

template <typename T>
void AAX_CParameter<T>::SetTaperDelegate(AAX_ITaperDelegateBase& inTaperDelegate, bool inPreserveValue)
{
    // The base reference does not reveal the value type, so it is checked at run time before the
    // clone.
    auto* typed = dynamic_cast<AAX_ITaperDelegate<T>*>(&inTaperDelegate);
    if (typed == nullptr)
    {
        return; // a taper for another value type cannot serve this parameter
    }
    // Read before the taper is replaced, because the new taper would place the same real value
    // elsewhere.
    const double normalized = GetNormalizedValue();
    mTaperDelegate = typed->Clone();
    // The same real value may now sit at another normalized position. The flag makes the next
    // update report it even though the stored value compares equal.
    mNeedsNotify.store(true, std::memory_order_relaxed);
    // Take the value 5 in a range 0..10, normalized 0.5, and a new linear range 0..20. Preserving
    // keeps 5, now at 0.25; otherwise 0.5 is kept and the value becomes 10. When attached, the
    // first case is a request to the host, while the second applies at once.
    if (inPreserveValue)
    {
        SetValue(mValue.load(std::memory_order_relaxed));
    }
    else
    {
        UpdateNormalizedValue(normalized);
    }
}

template <typename T> void AAX_CParameter<T>::SetDisplayDelegate(AAX_IDisplayDelegateBase& inDisplayDelegate)
{
    auto* typed = dynamic_cast<AAX_IDisplayDelegate<T>*>(&inDisplayDelegate);
    if (typed == nullptr)
    {
        return; // a display delegate for another value type cannot serve this parameter
    }
    mDisplayDelegate = typed->Clone();
    // The host refreshes the text when it hears the value again.
    if (isAttached())
    {
        mAutomationDelegate->PostCurrentValue(mIdentifier, GetNormalizedValue());
    }
}

template <typename T> void AAX_CParameter<T>::SetValue(T newValue)
{
    // Converted before the branch, so a request to the host and a direct update carry the same
    // normalized value, already limited if the taper limits it.
    const double normalized = mTaperDelegate->RealToNormalized(newValue);
    if (isAttached())
    {
        // The value changes only when the host answers with UpdateNormalizedValue.
        Touch();
        mAutomationDelegate->PostSetValueRequest(mIdentifier, normalized);
        // Closes the gesture opened by Touch; the set request has to lie between the two.
        Release();
    }
    else
    {
        // Raised so that the update stores the value even if it equals the current one.
        mNeedsNotify.store(true, std::memory_order_relaxed);
        UpdateNormalizedValue(normalized);
    }
}

// The common end of both paths: the host's answer for an attached parameter and the direct call
// from SetValue for a detached one. It never posts a set request, so an answer from the host does
// not start another round.
template <typename T> void AAX_CParameter<T>::UpdateNormalizedValue(double newNormalizedValue)
{
    const T newValue = mTaperDelegate->NormalizedToReal(newNormalizedValue);
    // IEEE inequality for float, so a NaN always counts as a change.
    if (mNeedsNotify.load(std::memory_order_relaxed) || newValue != mValue.load(std::memory_order_relaxed))
    {
        // Stored before the report, so a delegate that reads the parameter back during
        // PostCurrentValue finds the new value.
        mValue.store(newValue, std::memory_order_relaxed);
        if (isAttached())
        {
            mAutomationDelegate->PostCurrentValue(mIdentifier, newNormalizedValue);
        }
        // With the flag down, an update that yields the same real value is neither stored nor
        // reported again.
        mNeedsNotify.store(false, std::memory_order_relaxed);
    }
}

// Keeps files that include this header from instantiating these two types themselves; they link to
// the instantiations in AAX_CParameter.cpp. Another value type would be instantiated where it is
// used.
extern template class AAX_CParameter<float>;
extern template class AAX_CParameter<bool>;
