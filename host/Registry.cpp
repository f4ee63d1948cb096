/*
 * Maps object addresses to shared records, with one index per record type and one mutex over all
 * of them. Objects are entered by add and taken out by remove; lookups compare the address and do
 * not dereference it. Records are handed out as shared pointers, so a result stays usable after
 * its object is removed.
 */
#include "Registry.h"

namespace aaxhost
{

void Registry::add(const void* object, std::shared_ptr<CollectionRecord> record)
{
    std::lock_guard<std::mutex> guard(lock);
    // The history takes its copy first, because the next line moves the record away.
    madeCollections.push_back(record);
    collections[object] = std::move(record);
}

void Registry::add(const void* object, std::shared_ptr<EffectRecord> record)
{
    std::lock_guard<std::mutex> guard(lock);
    effects[object] = std::move(record);
}

void Registry::add(const void* object, std::shared_ptr<ComponentRecord> record)
{
    std::lock_guard<std::mutex> guard(lock);
    components[object] = std::move(record);
}

void Registry::add(const void* object, std::shared_ptr<PropertyMapRecord> record)
{
    std::lock_guard<std::mutex> guard(lock);
    propertyMaps[object] = std::move(record);
}

void Registry::remove(const void* object)
{
    // Only an address is given, not its type, so all four indexes are tried; erasing an absent key
    // does nothing. The history of collections is left alone.
    std::lock_guard<std::mutex> guard(lock);
    collections.erase(object);
    effects.erase(object);
    components.erase(object);
    propertyMaps.erase(object);
}

template <typename Record>
std::shared_ptr<Record> Registry::find(const std::map<const void*, std::shared_ptr<Record>>& index,
                                       const void* object)
{
    const auto it = index.find(object);
    return it != index.end() ? it->second : nullptr;
}

std::shared_ptr<CollectionRecord> Registry::collection(const void* object) const
{
    std::lock_guard<std::mutex> guard(lock);
    return find(collections, object);
}

std::shared_ptr<EffectRecord> Registry::effect(const void* object) const
{
    std::lock_guard<std::mutex> guard(lock);
    return find(effects, object);
}

std::shared_ptr<ComponentRecord> Registry::component(const void* object) const
{
    std::lock_guard<std::mutex> guard(lock);
    return find(components, object);
}

std::shared_ptr<PropertyMapRecord> Registry::propertyMap(const void* object) const
{
    std::lock_guard<std::mutex> guard(lock);
    return find(propertyMaps, object);
}

std::vector<std::shared_ptr<CollectionRecord>> Registry::collectionsMade() const
{
    std::lock_guard<std::mutex> guard(lock);
    // The list is copied under the lock, so later additions do not disturb the caller.
    return madeCollections;
}

} // namespace aaxhost
