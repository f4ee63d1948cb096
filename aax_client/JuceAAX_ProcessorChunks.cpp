// The effect's chunks ('elck' from the base, 'All ' with the processor's state blob) and its
// answers to the host's notifications.
#include "JuceAAX_Processor.h"

#include <cstring>

namespace AAXClasses
{

AAX_Result JuceAAX_Processor::NotificationReceived(uint32_t type, const void* data, uint32_t size)
{
    if (type == kOfflineStartNotification)
        processor->setNonRealtime(true);
    else if (type == kOfflineEndNotification)
        processor->setNonRealtime(false);
    AAX_CEffectParameters::NotificationReceived(type, data, size);
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetNumberOfChunks(int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = stateChunkIndex + 1;
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index == stateChunkIndex)
    {
        *chunkID = kStateChunkID;
        return AAX_SUCCESS;
    }
    if (index == 0)
        return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkID);
    *chunkID = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result JuceAAX_Processor::GetChunkSize(uint32_t chunkID, uint32_t* size) const
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkID, size);
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The state is taken once, here; the data request hands over the same bytes.
    chunkStore.reset();
    processor->getStateInformation(chunkStore);
    *size = static_cast<uint32_t>(chunkStore.getSize());
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::GetChunk(chunkID, chunk);
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkStore.isEmpty())
        processor->getStateInformation(chunkStore);
    chunk->fSize = static_cast<int32_t>(chunkStore.getSize());
    if (!chunkStore.isEmpty())
        std::memcpy(chunk->fData, chunkStore.getData(), chunkStore.getSize());
    chunkStore.reset();
    return AAX_SUCCESS;
}

AAX_Result JuceAAX_Processor::SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::SetChunk(chunkID, chunk);
    // A negative size is refused by the processor like any blob under its minimum.
    if (chunk != nullptr)
        processor->setStateInformation(chunk->fData, chunk->fSize);
    return AAX_SUCCESS;
}

} // namespace AAXClasses
