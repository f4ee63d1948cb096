/*
 * Follows a reference-counted object from a count of zero to its deletion by the last Release, and
 * checks what interface queries answer and do to the count. CountedObject writes its end into a
 * log, since it can't be asked once it is gone. Each test works through the controlling unknown
 * and has to release what it took, or the object would leak.
 */
#include "aax_support/CACFUnknown.h"
#include "aax_support/acf/AAX_IACFController.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// A host-held object that reports its final release and its destruction.
class CountedObject : public CACFUnknown
{
public:
    explicit CountedObject(Log& log) : mLog(log) {}
    ~CountedObject() override { mLog.push_back("destroyed"); }
    void FinalRelease() override { mLog.push_back("final release"); }

private:
    // Held by reference, so the log has to outlive the object, whose destructor still writes to
    // it.
    Log& mLog;
};

// As a factory does: the object starts with no reference and dies on its last Release.
CountedObject* createObject(Log& log)
{
    return new CountedObject(log);
}

TEST(CACFUnknown, LivesFromItsFirstReferenceToItsLastReleaseAndIsCountedWhileAlive)
{
    Log log;
    // The counter is shared by the whole process, so the test compares with its starting value and
    // does not assume zero.
    const int32_t before = acf::activeObjectCount;
    CountedObject* object = createObject(log);
    EXPECT_EQ(acf::activeObjectCount, before + 1);

    IACFUnknown* outer = object->ControllingUnknown();
    void* answer = nullptr;
    ASSERT_EQ(outer->QueryInterface(IID_IACFUnknown, &answer), ACF_OK);
    EXPECT_EQ(answer, outer) << "the base answers with its private unknown";
    EXPECT_EQ(outer->AddRef(), 2u) << "the query took one reference";
    EXPECT_EQ(outer->Release(), 1u);
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(log, (Log{"final release", "destroyed"}));
    EXPECT_EQ(acf::activeObjectCount, before);
}

TEST(CACFUnknown, RefusesOtherInterfacesWithNullAndTakesNoReference)
{
    Log log;
    IACFUnknown* outer = createObject(log)->ControllingUnknown();
    for (const acfIID& iid : {IID_IAAXEffectParametersV1, IID_IAAXEffectParametersV2, IID_IAAXControllerV1})
    {
        // Starting from a non-null pointer shows that a refusal writes null and does not just
        // leave the output alone.
        int sentinel = 0;
        void* answer = &sentinel;
        EXPECT_EQ(outer->QueryInterface(iid, &answer), ACF_E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
    }
    EXPECT_EQ(outer->QueryInterface(IID_IACFUnknown, nullptr), ACF_E_POINTER);
    EXPECT_EQ(outer->AddRef(), 1u) << "no refused query took a reference";
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(log.back(), "destroyed");
}

TEST(CACFUnknown, ReferencesTakenAndReleasedOnManyThreadsBalance)
{
    Log log;
    IACFUnknown* outer = createObject(log)->ControllingUnknown();
    // Keeps the count at 1 or more while the threads run. Without it one thread's Release could
    // reach zero and delete the object while others still use it.
    outer->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [outer]
            {
                // Four threads make 80,000 pairs in all. If updates could get lost, the count
                // would drift and the final Release below would not return exactly 0.
                for (int i = 0; i < 20000; ++i)
                {
                    outer->AddRef();
                    outer->Release();
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(log, (Log{"final release", "destroyed"}));
}

} // namespace
