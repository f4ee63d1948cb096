// The effect the chunk fuzzer restores into: two continuous and two two-state parameters besides
// the master bypass, ready without a host. Its parameters are not attached to an automation
// delegate, so a restored value applies at once.
#pragma once

#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CEffectParameters.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CParameter.h"
#include "aax_support/AAX_CVSTDisplayDelegate.h"

#include <array>
#include <memory>
#include <vector>

class ChunkFuzzEffect : public AAX_CEffectParameters
{
public:
    ChunkFuzzEffect()
    {
        mValueTexts.fill("value");
        addBool(kMasterBypassID, false);
        addFloat("0", 0.5f);
        addBool("1", true);
        addFloat("2", 0.25f);
        addBool("10", false);
        FilteredParameterIds().insert(kMasterBypassID);
    }

    // The controls-state chunk of the current values: the record's header, then its data.
    std::vector<unsigned char> controlsChunk()
    {
        uint32_t size = 0;
        GetChunkSize(kControlsChunkID, &size);
        std::vector<unsigned char> record(AAX_kChunkHeaderSize + size);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        GetChunk(kControlsChunkID, chunk);
        chunk->fChunkID = kControlsChunkID;
        return record;
    }

private:
    void addFloat(const char* id, float value)
    {
        ParameterManager().AddParameter(
            std::make_unique<AAX_CParameter<float>>(id, AAX_CString(id), value,
                                                    AAX_CLinearTaperNoRounding<float, -1>(0.0f, 1.0f),
                                                    AAX_CVSTDisplayDelegate<float>(mValueTexts.data()), true)
                .release());
    }
    void addBool(const char* id, bool value)
    {
        ParameterManager().AddParameter(std::make_unique<AAX_CParameter<bool>>(
                                            id, AAX_CString(id), value, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("off", "on"), true)
                                            .release());
    }

    std::array<const char*, AAX_CVSTDisplayDelegate<float>::kTableSize> mValueTexts{};
};
