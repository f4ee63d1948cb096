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
    return withObject(count, [this](int32_t& output) { output = stateChunkIndex + 1; });
}

AAX_Result JuceAAX_Processor::GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const
{
    // Every other index has the base's answer: its own chunk at 0, a refusal anywhere else.
    if (index != stateChunkIndex)
        return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkID);
    return withObject(chunkID, [](uint32_t& output) { output = kStateChunkID; });
}

AAX_Result JuceAAX_Processor::GetChunkSize(uint32_t chunkID, uint32_t* size) const
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkID, size);
    return withObject(size,
                      [this](uint32_t& output)
                      {
                          // The state is taken once, here; the data request hands over the same bytes.
                          chunkStore.reset();
                          processor->getStateInformation(chunkStore);
                          output = static_cast<uint32_t>(chunkStore.getSize());
                      });
}

AAX_Result JuceAAX_Processor::GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunkID != kStateChunkID)
        return AAX_CEffectParameters::GetChunk(chunkID, chunk);
    return withObject(chunk,
                      [this](AAX_SPlugInChunk& output)
                      {
                          if (chunkStore.isEmpty())
                              processor->getStateInformation(chunkStore);
                          output.fSize = static_cast<int32_t>(chunkStore.getSize());
                          if (!chunkStore.isEmpty())
                              std::memcpy(output.fData, chunkStore.getData(), chunkStore.getSize());
                          chunkStore.reset();
                      });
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
