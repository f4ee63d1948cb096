/*
 * Checks that the collection, effect descriptor and component descriptor wrappers balance their
 * references to the host unknown, both over a normal life and when construction throws.
 * RegistrationHost adds three fake objects to a fake host and enters them in its factory, where
 * the wrappers' constructors find them by class and interface ID. Wrappers are built directly or
 * through their parent, since a collection makes effect descriptors and these make component
 * descriptors; afterwards the tests read the counts.
 */
#include "FakeAcfHost.h"

#include "aax_client/AAX_VCollection.h"
#include "aax_client/AAX_VComponentDescriptor.h"
#include "aax_client/AAX_VEffectDescriptor.h"
#include "aax_support/AAX_Errors.h"
#include "aax_support/ACFException.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The host's registration objects, as far as a wrapper's construction and destruction reach them:
// the three IACFUnknown slots, borrowed from the host unknown's table.
struct RegistrationHost
{
    // The object pointers entered in the factory and the back pointers to `fake` refer to this
    // very instance, so a RegistrationHost must not be copied or moved.
    RegistrationHost()
    {
        for (FakeHostObject* object : {&collection, &effect, &component})
        {
            object->table = fake.unknown.table;
            object->host = &fake;
        }
        collection.name = "collection";
        effect.name = "effect descriptor";
        component.name = "component descriptor";
        fake.factory.components.push_back({AAXCompatibleID_ACFCollection, IID_IAAXCollection, &collection});
        fake.factory.components.push_back(
            {AAXCompatibleID_ACFEffectDescriptor, IID_IAAXEffectDescriptor, &effect});
        fake.factory.components.push_back(
            {AAXCompatibleID_ACFComponentDescriptor, IID_IAAXComponentDescriptor, &component});
    }

    // A factory query that reports success without a pointer.
    void factoryWithoutPointer()
    {
        // Removes the working answer before adding the null one for the same ID.
        fake.unknown.withdraw(IID_IACFComponentFactory);
        fake.unknown.answer(IID_IACFComponentFactory, nullptr);
    }

    bool allReleased() const
    {
        return fake.allReleased() && collection.references == 0 && effect.references == 0 &&
               component.references == 0;
    }

    // Declared before the objects that borrow its table, so it is built before them and destroyed
    // after them.
    FakeAcfHost fake;
    FakeHostObject collection;
    FakeHostObject effect;
    FakeHostObject component;
};

TEST(RegistrationWrappers, EachHoldsOneReferenceToTheHostUnknownUntilDestroyed)
{
    RegistrationHost host;
    auto collection = std::make_unique<AAX_VCollection>(host.fake.Unknown());
    // The test frees neither this pointer nor the component descriptor: each wrapper is owned by
    // the one that made it.
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    effect->NewComponentDescriptor();
    effect->NewPropertyMap();
    EXPECT_EQ(host.fake.unknown.references, 3) << "collection, effect and component descriptor";
    // Destroying the collection alone must bring the count from 3 to 0, through the effect
    // descriptor down to the component descriptor.
    collection.reset();
    EXPECT_TRUE(host.allReleased());
}

// The host unknown's reference is added before the host object is made; a creation that throws
// must give it back, and everything else the creation took.
TEST(RegistrationWrappers, ACreationThatThrowsGivesBackEveryReference)
{
    struct Case
    {
        const char* description;
        std::function<void(RegistrationHost&)> prepare;
        // The wrapper lives and dies inside the call, so no reference may be left once it returns
        // or throws.
        std::function<void(IACFUnknown*)> build;
    };
    const auto factoryWithoutPointer = [](RegistrationHost& host) { host.factoryWithoutPointer(); };
    // The factory still makes the effect object here and only the follow-up query yields null, so
    // the object's own reference has to be returned too.
    const auto effectV2WithoutPointer = [](RegistrationHost& host)
    { host.effect.answer(IID_IAAXEffectDescriptorV2, nullptr); };
    const auto componentV2WithoutPointer = [](RegistrationHost& host)
    { host.component.answer(IID_IAAXComponentDescriptorV2, nullptr); };
    const Case cases[] = {
        {"collection, factory query without pointer", factoryWithoutPointer,
         [](IACFUnknown* unknown) { AAX_VCollection wrapper(unknown); }},
        {"effect descriptor, factory query without pointer", factoryWithoutPointer,
         [](IACFUnknown* unknown) { AAX_VEffectDescriptor wrapper(unknown); }},
        {"effect descriptor, version-2 query without pointer", effectV2WithoutPointer,
         [](IACFUnknown* unknown) { AAX_VEffectDescriptor wrapper(unknown); }},
        {"component descriptor, factory query without pointer", factoryWithoutPointer,
         [](IACFUnknown* unknown) { AAX_VComponentDescriptor wrapper(unknown); }},
        {"component descriptor, version-2 query without pointer", componentV2WithoutPointer,
         [](IACFUnknown* unknown) { AAX_VComponentDescriptor wrapper(unknown); }},
        {"effect descriptor made by the collection", effectV2WithoutPointer,
         [](IACFUnknown* unknown)
         {
             // The collection is built normally, as only the effect's answers were changed.
             // NewDescriptor throws, and unwinding then destroys the collection with its
             // reference.
             AAX_VCollection collection(unknown);
             collection.NewDescriptor();
         }},
        {"component descriptor made by an effect descriptor", componentV2WithoutPointer,
         [](IACFUnknown* unknown)
         {
             AAX_VCollection collection(unknown);
             // The deepest case: the collection, the effect descriptor and the unfinished
             // component descriptor have each added a reference to the unknown, so three must come
             // back.
             collection.NewDescriptor()->NewComponentDescriptor();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        // A new host per case, because `prepare` changes its answers for good and the counts must
        // start from 0.
        RegistrationHost host;
        c.prepare(host);
        try
        {
            c.build(host.fake.Unknown());
            ADD_FAILURE() << "no exception";
        }
        catch (const ACFException& error)
        {
            EXPECT_EQ(error.Result(), ACF_E_POINTER);
        }
        // Tested apart from allReleased so that a failure prints the number of references left.
        EXPECT_EQ(host.fake.unknown.references, 0);
        EXPECT_TRUE(host.allReleased());
    }
}

} // namespace
