/*
 * Turns a standard MIDI file into channel messages stamped in seconds with a tempo and meter map,
 * and turns a list of notes back into such a file. Reading goes from bytes to chunks to tracks:
 * readTrack adds the events of each track to one shared list, and its tempos and meters to maps
 * keyed by tick. Ticks become seconds only after the last track, because a tempo found in one
 * track governs the others too. Input that breaks a bound or a rule on the way ends in a
 * ToolError. Writing runs the other way, from absolute ticks through a sort to deltas.
 */
#include "aaxhost/render/MidiFile.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/InputFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace aaxtool
{
namespace
{

constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000; // 120 BPM
constexpr uint16_t kWrittenTicksPerQuarter = 480;
constexpr uint8_t kMaxDenominatorPower = 7; // 1/128
// A whole song is some KiB as a standard MIDI file, the densest real ones (orchestral scores,
// recorded controller sweeps) a few MiB; far beyond that it is no MIDI file the tool should read.
constexpr std::uint64_t kMaxMidiFileBytes = 64 << 20;

// An event at its absolute tick. The seconds in its MidiEvent stay 0 until readMidiSong knows the
// tempos of all tracks.
struct TickEvent
{
    uint64_t tick = 0;
    MidiEvent event;
};

// A cursor over the bytes from begin up to, but not including, end. It keeps references to the
// vector and to the error text, so both must outlive it. Reads and skips pass through need(),
// which throws before the position would leave the range.
class Reader
{
public:
    Reader(const std::vector<uint8_t>& bytes, std::size_t begin, std::size_t end, const std::string& what)
        : data(bytes), position(begin), limit(end), what(what)
    {
    }

    bool atEnd() const { return position >= limit; }
    std::size_t at() const { return position; }
    void skip(std::size_t count)
    {
        need(count);
        position += count;
    }
    uint8_t byte()
    {
        need(1);
        return data[position++];
    }
    uint8_t peek()
    {
        need(1);
        return data[position];
    }
    // Takes the highest byte first, at most four for the 32-bit result: 01 E0 with width 2 gives
    // 480.
    uint32_t bigEndian(int width)
    {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | byte();
        return value;
    }
    // Each byte gives seven bits, and a set high bit says another follows: 83 60 is 3 * 128 + 96 =
    // 480. Four bytes are the limit, so the result stays below 2^28; a fourth byte that still asks
    // for more throws.
    uint32_t variableLength()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t next = byte();
            value = (value << 7) | (next & 0x7F);
            if ((next & 0x80) == 0)
                return value;
        }
        throw ToolError(what + ": a variable-length number at byte " + std::to_string(position) +
                        " is too long");
    }

private:
    void need(std::size_t count) const
    {
        // Subtracting avoids the overflow that position + count could have with a huge length from
        // the file. It needs position <= limit, which holds as long as the range was given in
        // order, since the position moves only after this check.
        if (count > limit - position)
            throw ToolError(what + ": it ends in the middle of a chunk");
    }

    const std::vector<uint8_t>& data;
    std::size_t position;
    std::size_t limit;
    const std::string& what;
};

// Program change and channel pressure carry one data byte, the other channel messages two. It is
// meant for 0x80 to 0xEF; readTrack has dealt with the higher values before it asks.
int dataBytesOf(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The denominator stays a power of two as in the file: 6/8 is numerator 6 and power 3.
struct Meter
{
    uint8_t numerator;
    uint8_t denominatorPower;
};

// Reads one track, adding up its deltas from tick 0. It appends to containers the tracks share, so
// a tempo or meter replaces an earlier one at the same tick, even one from another track. It ends
// at the end-of-track event or, when that is absent, at the end of the chunk.
void readTrack(Reader& track, std::vector<TickEvent>& events, std::map<uint64_t, uint32_t>& tempos,
               std::map<uint64_t, Meter>& meters, const std::string& what)
{
    uint64_t tick = 0;
    // The last channel status, which following events may leave out; 0 means there is none to
    // reuse.
    uint8_t running = 0;
    while (!track.atEnd())
    {
        tick += track.variableLength();
        // Only peeked at, because under running status this byte is already the first data byte.
        // After 90 3C 64, the bytes 00 40 64 are a delta of 0 and another 0x90 message with data
        // 40 64.
        uint8_t status = track.peek();
        if (status & 0x80)
            track.skip(1);
        else if (running != 0)
            status = running;
        else
            throw ToolError(what + ": a data byte at byte " + std::to_string(track.at()) + " has no status");

        if (status == 0xFF)
        {
            const uint8_t type = track.byte();
            const uint32_t length = track.variableLength();
            // A tempo event of another length falls through to the skip below, like a type not
            // handled here.
            if (type == 0x51 && length == 3)
            {
                const uint32_t microseconds = track.bigEndian(3);
                // No time at all per quarter note would put the rest of the song at one instant.
                if (microseconds == 0)
                    throw ToolError(what + ": the tempo event at tick " + std::to_string(tick) +
                                    " sets 0 microseconds per quarter note");
                tempos[tick] = microseconds;
            }
            else if (type == 0x58 && length >= 2)
            {
                const uint8_t numerator = track.byte();
                const uint8_t power = track.byte();
                track.skip(length - 2); // MIDI clocks per click, 32nds per quarter: not for a host
                // Checking the power here bounds the shift that later turns it into a denominator.
                if (numerator == 0 || power > kMaxDenominatorPower)
                    throw ToolError(what + ": the time signature at tick " + std::to_string(tick) + " is " +
                                    std::to_string(numerator) + "/2^" + std::to_string(power) +
                                    ", no meter (a numerator from 1, a denominator up to 1/" +
                                    std::to_string(1 << kMaxDenominatorPower) + ")");
                meters[tick] = {numerator, power};
            }
            else
                track.skip(length);
            // Bytes after the end-of-track event are ignored; the caller finds the next chunk by
            // the declared length, not by where this reader stopped.
            if (type == 0x2F)
                return;
            // A meta event cancels running status, as system exclusive does below: the next event
            // must bring its own status byte or it is refused.
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7)
        {
            track.skip(track.variableLength()); // system exclusive: not for the plug-in's MIDI node
            running = 0;
            continue;
        }
        if (status >= 0xF0)
            throw ToolError(what + ": unexpected status byte " + std::to_string(status));
        running = status;
        TickEvent event;
        event.tick = tick;
        event.event.bytes[0] = status;
        // The status byte plus its data: 3 for a note-on, 2 for a program change.
        event.event.length = 1 + static_cast<uint32_t>(dataBytesOf(status));
        for (uint32_t i = 1; i < event.event.length; ++i)
            event.event.bytes[i] = track.byte() & 0x7F;
        events.push_back(event);
    }
}

// The counterpart of Reader::bigEndian: writes the low `width` bytes, highest first, and drops
// what lies above them. 480 with width 2 becomes 01 E0.
void putWord(std::vector<uint8_t>& bytes, uint32_t value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The seven-bit groups come out lowest first and are written highest first, each but the last with
// its high bit set: 480 splits into 60 and 03 and is written as 83 60. Five groups are enough for
// 32 bits.
void putVariableLength(std::vector<uint8_t>& bytes, uint32_t value)
{
    uint8_t groups[5];
    int count = 0;
    // The body runs once even for 0, which must still produce a byte.
    do
    {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 0)
    {
        --count;
        bytes.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

} // namespace

MidiSong readMidiSong(const std::string& path)
{
    InputFile file(path, "MIDI file", kMaxMidiFileBytes);
    const std::string what = "the MIDI file " + path + " is not a standard MIDI file this tool reads";
    // The header first: what is no MIDI file at all fails before the rest is read.
    std::vector<uint8_t> bytes = file.read(4);
    // The size is tested first, so that memcmp does not read past a shorter file.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0)
        throw ToolError(what + ": no MThd header");
    const auto rest = file.readRest();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    // Four bytes of tag, four of length and six of header fields.
    if (bytes.size() < 14)
        throw ToolError(what + ": no MThd header");

    Reader header(bytes, 4, bytes.size(), what);
    const uint32_t headerLength = header.bigEndian(4);
    if (headerLength < 6)
        throw ToolError(what + ": the header is too short");
    const uint32_t format = header.bigEndian(2);
    const uint32_t trackCount = header.bigEndian(2);
    const uint32_t division = header.bigEndian(2);
    // Format 2 holds independent sequences, which the merge below would lay over one another.
    if (format > 1)
        throw ToolError(what + ": format " + std::to_string(format) + " (only formats 0 and 1)");
    if (division == 0)
        throw ToolError(what + ": zero ticks per quarter note");
    // A header may be longer than the six bytes read here; the rest is stepped over to reach the
    // first chunk.
    header.skip(headerLength - 6);

    std::vector<TickEvent> events;
    std::map<uint64_t, uint32_t> tempos;
    std::map<uint64_t, Meter> meters;
    std::size_t position = header.at();
    // Only MTrk chunks count as found, others are passed over. The loop also ends when fewer than
    // 8 bytes remain for a chunk header, so a file with fewer tracks than it announces is
    // accepted.
    for (uint32_t found = 0; found < trackCount && position + 8 <= bytes.size();)
    {
        Reader chunk(bytes, position, bytes.size(), what);
        const bool isTrack = std::memcmp(bytes.data() + position, "MTrk", 4) == 0;
        chunk.skip(4);
        const uint32_t length = chunk.bigEndian(4);
        const std::size_t begin = chunk.at();
        // The loop condition left room for the 8 header bytes, so begin is at most the size and
        // the subtraction cannot wrap.
        if (length > bytes.size() - begin)
            throw ToolError(what + ": a chunk runs past the end of the file");
        if (isTrack)
        {
            Reader track(bytes, begin, begin + length, what);
            readTrack(track, events, tempos, meters, what);
            ++found;
        }
        position = begin + length;
    }
    // The sort must be stable: messages at one tick keep their track and file order, so a program
    // change written before a note-on still precedes it.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    // Ticks to seconds: SMPTE divisions count ticks per frame, otherwise ticks per quarter note
    // at the tempo in force.
    MidiSong song;
    song.hasTempos = !tempos.empty();
    song.hasMeters = !meters.empty();
    const bool smpte = (division & 0x8000) != 0;
    // The high byte is the negative frame rate in two's complement, the low byte the ticks per
    // frame: 0xE728 gives 256 - 231 = 25 frames of 40 ticks, 1000 ticks per second.
    const double smpteTicksPerSecond =
        smpte ? (256 - static_cast<double>(division >> 8)) * static_cast<double>(division & 0xFF) : 0.0;
    std::vector<TempoChange> tempoChanges;
    std::vector<MeterChange> meterChanges;
    if (smpte)
    {
        // Events stand in seconds; tempo events only say where the quarter notes fall.
        double seconds = 0.0, quarters = 0.0, bpm = 60e6 / kDefaultMicrosecondsPerQuarter;
        // The map runs in ascending ticks, so each step adds the quarters played since the
        // previous change at the tempo before it. At 1000 ticks per second, a first tempo of 60
        // BPM at tick 2000 comes after 2 s at 120 BPM, so it stands at quarter 4.
        for (const auto& [tick, microseconds] : tempos)
        {
            const double at = static_cast<double>(tick) / smpteTicksPerSecond;
            quarters += (at - seconds) * bpm / 60.0;
            seconds = at;
            bpm = 60e6 / microseconds;
            tempoChanges.push_back({quarters, bpm});
        }
    }
    else
    {
        for (const auto& [tick, microseconds] : tempos)
            tempoChanges.push_back({static_cast<double>(tick) / division, 60e6 / microseconds});
    }
    // Meters need positions in quarter notes, which under SMPTE follow from the tempos, so a map
    // without meters is built first. tempoChanges is not moved here, because the final map below
    // still takes it.
    const TempoMap tempoOnly(tempoChanges, {});
    const auto quartersAtTick = [&](uint64_t tick)
    {
        return smpte ? tempoOnly.quartersAt(static_cast<double>(tick) / smpteTicksPerSecond)
                     : static_cast<double>(tick) / division;
    };
    for (const auto& [tick, meter] : meters)
        meterChanges.push_back({quartersAtTick(tick), meter.numerator, int32_t{1} << meter.denominatorPower});
    song.tempoMap = TempoMap(std::move(tempoChanges), std::move(meterChanges));
    song.events.reserve(events.size());
    for (const auto& item : events)
    {
        MidiEvent event = item.event;
        // With 480 ticks per quarter note and no tempo event, tick 960 is quarter 2, thus 1.0 s at
        // 120 BPM.
        event.seconds = smpte ? static_cast<double>(item.tick) / smpteTicksPerSecond
                              : song.tempoMap.secondsAt(static_cast<double>(item.tick) / division);
        song.events.push_back(event);
    }
    return song;
}

// Beats are quarter notes. Starts must not be negative, as ticks are unsigned, and the tempo must
// be above about 3.58 BPM for its microseconds to fit three bytes.
std::vector<uint8_t> midiFileBytes(const std::vector<MidiNote>& notes, double tempo)
{
    struct Timed
    {
        uint32_t tick;
        std::array<uint8_t, 3> bytes;
    };
    std::vector<Timed> timed;
    for (const auto& note : notes)
    {
        const auto start = static_cast<uint32_t>(std::llround(note.startBeats * kWrittenTicksPerQuarter));
        // The sum is rounded, not the length, so that a note ends on the tick where the next one
        // starts. Start and length of 0.501 beats end at tick 481, where a note at 1.002 beats
        // begins; rounding the length separately would give 480.
        const auto end = static_cast<uint32_t>(
            std::llround((note.startBeats + note.lengthBeats) * kWrittenTicksPerQuarter));
        timed.push_back({start, {0x90, note.key, note.velocity}});
        timed.push_back({end, {0x80, note.key, 0}});
    }
    // At equal ticks the order of insertion stays. For notes listed in time order, the end of one
    // therefore precedes the start of the next on the same key, which would otherwise be cut off
    // at once.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.tick < b.tick; });

    std::vector<uint8_t> track;
    putVariableLength(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    // 120 BPM gives 500000 microseconds, written as 07 A1 20.
    putWord(track, static_cast<uint32_t>(std::llround(60e6 / tempo)), 3);
    uint32_t last = 0;
    for (const auto& event : timed)
    {
        // The sort above keeps this unsigned difference from wrapping.
        putVariableLength(track, event.tick - last);
        last = event.tick;
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
    }
    putVariableLength(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd'};
    // The header's length, then format 0, one track and the ticks per quarter note.
    putWord(bytes, 6, 4);
    putWord(bytes, 0, 2);
    putWord(bytes, 1, 2);
    putWord(bytes, kWrittenTicksPerQuarter, 2);
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    // The chunk length precedes its data, which is why the track was built in a vector of its own.
    putWord(bytes, static_cast<uint32_t>(track.size()), 4);
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

} // namespace aaxtool
