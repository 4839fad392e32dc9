#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <deque>
#include <vector>

/** One MIDI message to or from the surface, as the monitor keeps it. Plain data of a fixed
    size, so that a MIDI thread can hand it over without allocating. */
struct TrafficEntry
{
    static constexpr int maxBytes = 20;  // longer System Exclusive messages keep their start

    double arrivalMs = 0;   // juce::Time::getMillisecondCounterHiRes() when it came or went
    bool incoming = false;
    juce::uint8 size = 0;   // bytes kept
    int wholeSize = 0;      // bytes the message had
    juce::uint8 bytes[maxBytes] {};

    static TrafficEntry from (const juce::MidiMessage& message, bool incoming, double arrivalMs);
    juce::MidiMessage toMessage() const;
};

/** Hands entries from one thread to another without locks: one producer, one consumer. What
    does not fit is counted, never waited for. */
class TrafficQueue
{
public:
    /** Holds up to `capacity` entries. */
    explicit TrafficQueue (int capacity);

    /** From the producer's thread; false (and counted as lost) when the queue is full. */
    bool push (const TrafficEntry& entry);

    /** From the consumer's thread: calls f with each waiting entry, oldest first; returns how many. */
    template <typename Function>
    int drain (Function&& f)
    {
        int count = 0;
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i, ++count) f (slots[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i, ++count) f (slots[(size_t) (scope.startIndex2 + i)]);
        return count;
    }

    juce::int64 getLost() const { return lost.load(); }

private:
    juce::AbstractFifo fifo;
    std::vector<TrafficEntry> slots;
    std::atomic<juce::int64> lost { 0 };
};

/** Which lines the monitor shows. */
struct MonitorFilter
{
    enum class Direction { both, incoming, outgoing };
    enum class Type { all, note, controller, program, pitchBend, other };
    enum class ControlKind { all, buttons, knobs, jogWheel, faders, masterFader, pedals, noControl };

    Direction direction = Direction::both;
    Type type = Type::all;
    int channel = 0;  // 0 for every channel
    ControlKind kind = ControlKind::all;
};

/** The monitor's bounded history: the newest entries, each with its port and the control that
    sends it in the mode that was current when it came, and the serial numbers of those the
    filter lets through. Used on one thread. */
class MonitorHistory
{
public:
    static constexpr int defaultCapacity = 50000;

    struct Line
    {
        TrafficEntry entry;
        juce::int64 serial = 0;
        int controlId = 0;   // 0 when no control sends it
        int portIndex = 0;   // into the names of the ports seen
    };

    explicit MonitorHistory (int capacity = defaultCapacity, double startMs = juce::Time::getMillisecondCounterHiRes());

    void add (const TrafficEntry& entry, const juce::String& port, int controlId);
    void clear();

    void setFilter (const MonitorFilter& newFilter);

    /** The lines the filter lets through, oldest first. */
    int getNumShown() const { return (int) shown.size(); }
    const Line& getShown (int index) const;

    int size() const { return (int) lines.size(); }
    juce::int64 getTotalAdded() const { return nextSerial; }

    /** A line of text: seconds since the start (6 decimals), "in" or "out", the port, the bytes in
        hex, the message in words and the control's printed name, separated by tabs. */
    juce::String format (const Line& line) const;

    /** Every shown line, one per text line. */
    juce::String formatShown() const;

private:
    bool passes (const Line& line) const;

    const int capacity;
    const double startMs;
    std::deque<Line> lines;
    std::deque<juce::int64> shown;
    juce::StringArray portNames;
    MonitorFilter filter;
    juce::int64 nextSerial = 0;
};

namespace TrafficText
{
    /** One line for one message; the same for the monitor window's saved text and `tesk monitor`. */
    juce::String formatLine (double seconds, bool incoming, const juce::String& port, const TrafficEntry& entry,
                             int controlId);
}
