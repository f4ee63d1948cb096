/*
 * Accepts the speaker-arrangement texts and drops them, leaving the processor unchanged.
 */
#include "JuceBridge.h"

namespace jucebridge
{

void setSpeakerArrangement(juce::AudioProcessor&, const char*, const char*) {}

} // namespace jucebridge
