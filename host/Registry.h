// The objects one component factory has made, by interface address, with their records. When
// the plug-in hands one of them back (a descriptor to AddEffect, a map to AddProcessProc_Native)
// the host finds its record here without calling into a pointer it cannot vouch for.
#pragma once

#include "DescriptionRecords.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace aaxhost
{

class Registry
{
public:
    void add(const void* object, std::shared_ptr<CollectionRecord> record);
    void add(const void* object, std::shared_ptr<EffectRecord> record);
    void add(const void* object, std::shared_ptr<ComponentRecord> record);
    void add(const void* object, std::shared_ptr<PropertyMapRecord> record);
    // Called by each object as it dies, so that a later object at the same address is not mistaken for it.
    void remove(const void* object);

    std::shared_ptr<CollectionRecord> collection(const void* object) const;
    std::shared_ptr<EffectRecord> effect(const void* object) const;
    std::shared_ptr<ComponentRecord> component(const void* object) const;
    std::shared_ptr<PropertyMapRecord> propertyMap(const void* object) const;

    // Every collection made, oldest first, also after the objects died.
    std::vector<std::shared_ptr<CollectionRecord>> collectionsMade() const;

private:
    template <typename Record>
    static std::shared_ptr<Record> find(const std::map<const void*, std::shared_ptr<Record>>& index,
                                        const void* object);

    mutable std::mutex lock;
    std::map<const void*, std::shared_ptr<CollectionRecord>> collections;
    std::map<const void*, std::shared_ptr<EffectRecord>> effects;
    std::map<const void*, std::shared_ptr<ComponentRecord>> components;
    std::map<const void*, std::shared_ptr<PropertyMapRecord>> propertyMaps;
    std::vector<std::shared_ptr<CollectionRecord>> madeCollections;
};

} // namespace aaxhost
