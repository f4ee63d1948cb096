/*
 * Answers transport queries from a state held as atomic 64-bit words, so readers take no lock
 * while setState replaces it. Each Get or Is query first returns its chosen failure if one is set,
 * then copies just the words holding its fields, and then checks the caller's pointers before
 * writing to them. Fields that must agree with each other are covered by one snapshot. The
 * sequence count ties setState and the readers together: it is odd during a store, and a change
 * makes a reader of several words copy again.
 */
#include "Transport.h"

#include "HostResults.h"

#include <cstring>

// The bytes a query answers from: from its first field to the end of its last.
#define TRANSPORT_FIELDS(first, last)                                                                        \
    offsetof(TransportState, first), offsetof(TransportState, last) + sizeof(TransportState::last)
// A field of a snapshot's words.
#define TRANSPORT_FIELD(words, field)                                                                        \
    fieldAt<decltype(TransportState::field)>(words, offsetof(TransportState, field))

namespace aaxhost
{
namespace
{

// Copies the bytes out instead of casting the pointer, which avoids aliasing and alignment
// trouble. The field must lie within the range the snapshot was taken for; the other words of the
// array are uninitialized.
template <typename T> T fieldAt(const std::uint64_t* words, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(words) + offset, sizeof(value));
    return value;
}

} // namespace

Transport::Transport(bool answersV2_, const TransportState& state) : answersV2(answersV2_)
{
    // Going through setState fills the words before the object can be handed to a reader.
    setState(state);
}

void Transport::setState(const TransportState& state)
{
    // The state is stored in whole words, so its bytes go through a zeroed array of kWords first.
    // This happens before the lock, keeping the locked part short.
    std::uint64_t padded[kWords] = {};
    std::memcpy(padded, &state, sizeof(state));
    const std::lock_guard<std::mutex> guard(writing);
    // Relaxed is enough here, as the mutex already orders this writer after the one before it.
    const std::uint64_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the new words. A reader that picks up any new word then finds
    // the count changed at its second check and discards the copy.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < kWords; ++i)
        words[i].store(padded[i], std::memory_order_relaxed);
    // Even again, and released so that a reader who sees this count also sees the words. From 4
    // the count goes to 5 and then 6; a reader that began at 4 and ends at 5 or 6 starts over.
    sequence.store(start + 2, std::memory_order_release);
}

TransportState Transport::state() const
{
    std::uint64_t s[kWords];
    // The full range makes this a several-word copy, so all fields come from one setState call,
    // and the loop repeats while a writer is busy.
    snapshot<0, sizeof(TransportState)>(s);
    TransportState out;
    std::memcpy(&out, s, sizeof(out));
    return out;
}

void Transport::setResult(TransportQuery query, acfRESULT result)
{
    // The query's number is the index, so the 17 entries reach up to 16 and the first three stay
    // unused. An out-of-range value throws from at. Results are stored apart from the state, so a
    // reader may see a new result with an old state or the reverse.
    results.at(static_cast<std::size_t>(query)).store(result, std::memory_order_relaxed);
}

acfRESULT Transport::resultOf(TransportQuery query) const
{
    return results[static_cast<std::size_t>(query)].load(std::memory_order_relaxed);
}

acfRESULT Transport::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    // Version 2 is refused unless switched on at construction; the flag is const, so the answer
    // stays the same for the object's life.
    if (iid == IID_IACFUnknown || iid == IID_IAAXTransportV1 || (answersV2 && iid == IID_IAAXTransportV2))
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT Transport::GetCurrentTempo(double* tempo) const
{
    // The chosen result comes before the pointer check, so a failing query gives its own code even
    // for a null pointer.
    if (const acfRESULT r = resultOf(TransportQuery::CurrentTempo); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // A double on an 8-byte boundary fills one word, so this is a single load that never waits for
    // a writer. Tempo is the first field: bytes 0 to 8 select word 0.
    snapshot<TRANSPORT_FIELDS(tempo, tempo)>(s);
    if (tempo == nullptr)
        return kResultInvalidArgument;
    *tempo = TRANSPORT_FIELD(s, tempo);
    return ACF_OK;
}

acfRESULT Transport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CurrentMeter); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // With the usual layout both numbers share bytes 8 to 16, which is word 1, so one load gives a
    // matching pair. Moving a field in TransportState could split them; the snapshot would then
    // use the sequence check instead.
    snapshot<TRANSPORT_FIELDS(meterNumerator, meterDenominator)>(s);
    // Both pointers are checked before either is written, so a refused call leaves the caller's
    // values untouched.
    if (numerator == nullptr || denominator == nullptr)
        return kResultInvalidArgument;
    *numerator = TRANSPORT_FIELD(s, meterNumerator);
    *denominator = TRANSPORT_FIELD(s, meterDenominator);
    return ACF_OK;
}

acfRESULT Transport::IsTransportPlaying(bool* playing) const
{
    if (const acfRESULT r = resultOf(TransportQuery::IsTransportPlaying); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // One byte is wanted, but its whole word is loaded: bytes 16 to 17 round out to word 2.
    snapshot<TRANSPORT_FIELDS(playing, playing)>(s);
    if (playing == nullptr)
        return kResultInvalidArgument;
    *playing = TRANSPORT_FIELD(s, playing);
    return ACF_OK;
}

acfRESULT Transport::GetCurrentTickPosition(int64_t* ticks) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CurrentTickPosition); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(tickPosition, tickPosition)>(s);
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = TRANSPORT_FIELD(s, tickPosition);
    return ACF_OK;
}

acfRESULT Transport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                            int64_t* loopEndTicks) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CurrentLoopPosition); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // The range runs from the flag to the end of the last position, so it relies on these three
    // fields being declared in this order with nothing unrelated needed between them. With 8-byte
    // alignment that is bytes 32 to 56, words 4 to 6, copied under the sequence check so that
    // start and end belong to the same loop.
    snapshot<TRANSPORT_FIELDS(looping, loopEndTicks)>(s);
    if (looping == nullptr || loopStartTicks == nullptr || loopEndTicks == nullptr)
        return kResultInvalidArgument;
    *looping = TRANSPORT_FIELD(s, looping);
    *loopStartTicks = TRANSPORT_FIELD(s, loopStartTicks);
    *loopEndTicks = TRANSPORT_FIELD(s, loopEndTicks);
    return ACF_OK;
}

acfRESULT Transport::GetCurrentNativeSampleLocation(int64_t* samplePosition) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CurrentNativeSampleLocation); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(samplePosition, samplePosition)>(s);
    if (samplePosition == nullptr)
        return kResultInvalidArgument;
    *samplePosition = TRANSPORT_FIELD(s, samplePosition);
    return ACF_OK;
}

// The sample position asked about is unnamed and ignored; the answer is whatever the state holds.
acfRESULT Transport::GetCustomTickPosition(int64_t* ticks, int64_t) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CustomTickPosition); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(customTickPosition, customTickPosition)>(s);
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = TRANSPORT_FIELD(s, customTickPosition);
    return ACF_OK;
}

acfRESULT Transport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t) const
{
    if (const acfRESULT r = resultOf(TransportQuery::BarBeatPosition); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // Bars and beats share one word and the ticks take the next, so the sequence check is what
    // keeps the three from mixing two states. The sample position is ignored here as well.
    snapshot<TRANSPORT_FIELDS(bars, displayTicks)>(s);
    if (bars == nullptr || beats == nullptr || displayTicks == nullptr)
        return kResultInvalidArgument;
    *bars = TRANSPORT_FIELD(s, bars);
    *beats = TRANSPORT_FIELD(s, beats);
    *displayTicks = TRANSPORT_FIELD(s, displayTicks);
    return ACF_OK;
}

acfRESULT Transport::GetTicksPerQuarter(uint32_t* ticks) const
{
    if (const acfRESULT r = resultOf(TransportQuery::TicksPerQuarter); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(ticksPerQuarter, ticksPerQuarter)>(s);
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = TRANSPORT_FIELD(s, ticksPerQuarter);
    return ACF_OK;
}

acfRESULT Transport::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    if (const acfRESULT r = resultOf(TransportQuery::CurrentTicksPerBeat); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // Usually the upper half of the word that also holds ticksPerQuarter: bytes 92 to 96 round out
    // to word 11, and fieldAt picks its half by offset.
    snapshot<TRANSPORT_FIELDS(ticksPerBeat, ticksPerBeat)>(s);
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = TRANSPORT_FIELD(s, ticksPerBeat);
    return ACF_OK;
}

acfRESULT Transport::GetTimelineSelectionStartPosition(int64_t* samplePosition) const
{
    if (const acfRESULT r = resultOf(TransportQuery::TimelineSelectionStartPosition); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(selectionStart, selectionStart)>(s);
    if (samplePosition == nullptr)
        return kResultInvalidArgument;
    *samplePosition = TRANSPORT_FIELD(s, selectionStart);
    return ACF_OK;
}

acfRESULT Transport::GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const
{
    if (const acfRESULT r = resultOf(TransportQuery::TimeCodeInfo); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    snapshot<TRANSPORT_FIELDS(timeCodeFrameRate, timeCodeOffset)>(s);
    if (frameRate == nullptr || offset == nullptr)
        return kResultInvalidArgument;
    *frameRate = TRANSPORT_FIELD(s, timeCodeFrameRate);
    *offset = TRANSPORT_FIELD(s, timeCodeOffset);
    return ACF_OK;
}

acfRESULT Transport::GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const
{
    if (const acfRESULT r = resultOf(TransportQuery::FeetFramesInfo); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // The rate is 32 bits and the offset 64, so they lie in two words and need the sequence check
    // to match.
    snapshot<TRANSPORT_FIELDS(feetFramesRate, feetFramesOffset)>(s);
    if (feetFramesRate == nullptr || offset == nullptr)
        return kResultInvalidArgument;
    *feetFramesRate = TRANSPORT_FIELD(s, feetFramesRate);
    *offset = TRANSPORT_FIELD(s, feetFramesOffset);
    return ACF_OK;
}

acfRESULT Transport::IsMetronomeEnabled(int32_t* enabled) const
{
    if (const acfRESULT r = resultOf(TransportQuery::IsMetronomeEnabled); r != ACF_OK)
        return r;
    std::uint64_t s[kWords];
    // The state holds a bool but the interface wants an int32, so the answer is written as exactly
    // 1 or 0.
    snapshot<TRANSPORT_FIELDS(metronomeEnabled, metronomeEnabled)>(s);
    if (enabled == nullptr)
        return kResultInvalidArgument;
    *enabled = TRANSPORT_FIELD(s, metronomeEnabled) ? 1 : 0;
    return ACF_OK;
}

} // namespace aaxhost

#undef TRANSPORT_FIELDS
#undef TRANSPORT_FIELD
