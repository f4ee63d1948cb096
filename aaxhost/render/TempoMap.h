// The song's time: tempo and meter over the timeline, as a MIDI file's tempo events (FF 51) and
// time signatures (FF 58) set them, or one tempo in 4/4 throughout. Positions are in seconds from
// the start and in quarter notes (PPQ); the transport takes its state for each block from here.
#pragma once

#include <cstdint>
#include <vector>

namespace aaxtool
{

struct TempoChange
{
    double quarters = 0.0; // where it starts
    double bpm = 120.0;
};

// A time signature; it starts a bar where it stands.
struct MeterChange
{
    double quarters = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
};

// Where the song stands at one moment.
struct SongPosition
{
    double bpm = 120.0;
    double quarters = 0.0; // PPQ position
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t bar = 1;               // counted from 1
    int32_t beat = 1;              // in the bar, counted from 1, in beats of the meter's denominator
    double barStartQuarters = 0.0; // PPQ position of the bar's first beat
    double quartersIntoBeat = 0.0; // how far past the beat's start
};

class TempoMap
{
public:
    // `bpm` throughout, in 4/4.
    explicit TempoMap(double bpm = 120.0);
    // Changes in any order; the first tempo holds back to the start (120 BPM before a first
    // change after the start), and 4/4 holds until the first meter. Tempos must be positive and
    // finite, numerators and denominators at least 1.
    TempoMap(std::vector<TempoChange> tempos, std::vector<MeterChange> meters);

    // The same meters with `bpm` throughout.
    TempoMap withTempo(double bpm) const;

    double secondsAt(double quarters) const;
    double quartersAt(double seconds) const;
    SongPosition at(double seconds) const;

    const std::vector<TempoChange>& tempos() const { return tempoChanges; }
    const std::vector<MeterChange>& meters() const { return meterChanges; }

private:
    struct Segment
    {
        double quarters;
        double seconds;
        double bpm;
    };

    void build();

    std::vector<TempoChange> tempoChanges;
    std::vector<MeterChange> meterChanges;
    std::vector<Segment> segments;  // from each tempo change on, with the seconds where it starts
    std::vector<int64_t> meterBars; // the bar each meter starts
};

} // namespace aaxtool
