/*
 * Carries MIDI traffic from a MIDI thread to the monitor and keeps it for display. TrafficEntry
 * copies a message into a fixed-size record, TrafficQueue passes records across threads through a
 * lock-free FIFO, and MonitorHistory keeps the newest records with their port and control, plus
 * the serials of those the filter passes, which getShown turns back into lines.
 * TrafficText::formatLine writes one tab-separated line per record.
 */
#include "core/SurfaceTraffic.h"

#include "core/SurfaceMessages.h"
#include "model/ControlDescription.h"
#include "model/Vocabulary.h"

TrafficEntry TrafficEntry::from (const juce::MidiMessage& message, bool isIncoming, double arrival)
{
    TrafficEntry entry;
    entry.arrivalMs = arrival;
    entry.incoming = isIncoming;
    entry.wholeSize = message.getRawDataSize();
    // At most maxBytes are kept; wholeSize keeps the real length so that a cut can be shown.
    entry.size = (juce::uint8) juce::jmin (entry.wholeSize, maxBytes);
    std::memcpy (entry.bytes, message.getRawData(), entry.size);
    return entry;
}

juce::MidiMessage TrafficEntry::toMessage() const
{
    if (size == 0)
        return {};

    // A cut System Exclusive message is still shown as one; it has lost its closing F7, so
    // every byte kept after the F0 is data.
    if (bytes[0] == 0xF0)
        return juce::MidiMessage::createSysExMessage (bytes + 1, juce::jmax (0, size - (wholeSize > size ? 1 : 2)));

    int used = 0;
    // Other messages are parsed from the kept bytes with no running status.
    return juce::MidiMessage (bytes, size, used, 0, 0.0, false);
}

//==============================================================================
// The framework's FIFO keeps one slot free to tell full from empty.
TrafficQueue::TrafficQueue (int capacity) : fifo (capacity + 1), slots ((size_t) capacity + 1) {}

bool TrafficQueue::push (const TrafficEntry& entry)
{
    // write (1) gives no space when the queue is full. The scope finishes the write only when it
    // is destroyed at return, after the slot is filled, so the consumer never reads a half-written
    // slot.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        ++lost;
        return false;
    }

    // A single entry lands in the first block or, at the wrap, in the second.
    slots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = entry;
    return true;
}

//==============================================================================
MonitorHistory::MonitorHistory (int cap, double start) : capacity (juce::jmax (1, cap)), startMs (start) {}

void MonitorHistory::add (const TrafficEntry& entry, const juce::String& port, int controlId)
{
    // Each port name is stored once and lines refer to it by index; clear keeps the names and
    // nextSerial keeps counting up.
    int portIndex = portNames.indexOf (port);
    if (portIndex < 0)
    {
        portIndex = portNames.size();
        portNames.add (port);
    }

    lines.push_back ({ entry, nextSerial++, controlId, portIndex });

    if (passes (lines.back()))
        shown.push_back (lines.back().serial);

    // One line in, at most one out: the oldest is dropped, and any shown serial older than the new
    // oldest line goes with it.
    if ((int) lines.size() > capacity)
    {
        lines.pop_front();
        while (! shown.empty() && shown.front() < lines.front().serial)
            shown.pop_front();
    }
}

void MonitorHistory::clear()
{
    lines.clear();
    shown.clear();
}

void MonitorHistory::setFilter (const MonitorFilter& newFilter)
{
    filter = newFilter;
    // Rebuilt over all kept lines, so a new filter also applies to lines already received.
    shown.clear();

    for (const auto& line : lines)
        if (passes (line))
            shown.push_back (line.serial);
}

// With the oldest line's serial at 100, a shown serial of 103 is lines[3].
const MonitorHistory::Line& MonitorHistory::getShown (int index) const
{
    // Serials are consecutive, so a serial is its line's place after the oldest.
    return lines[(size_t) (shown[(size_t) index] - lines.front().serial)];
}

namespace
{
    MonitorFilter::Type typeOf (const TrafficEntry& entry)
    {
        // Sorted by the high nibble of the status; polyphonic aftertouch, channel pressure, system
        // messages and empty entries fall to other.
        switch (entry.size > 0 ? entry.bytes[0] & 0xF0 : 0)
        {
            case 0x80: case 0x90: return MonitorFilter::Type::note;
            case 0xB0:            return MonitorFilter::Type::controller;
            case 0xC0:            return MonitorFilter::Type::program;
            case 0xE0:            return MonitorFilter::Type::pitchBend;
            default:              return MonitorFilter::Type::other;
        }
    }

    MonitorFilter::ControlKind kindOf (int controlId)
    {
        using K = MonitorFilter::ControlKind;
        // Tested in this order; the first test that holds decides the kind.
        if (controlId <= 0)                  return K::noControl;
        if (controlIsPedal (controlId))      return K::pedals;
        if (controlIsButton (controlId))     return K::buttons;
        if (controlIsKnob (controlId))       return K::knobs;
        if (controlIsJog (controlId))        return K::jogWheel;
        if (controlIsFader (controlId))      return K::faders;
        if (controlIsMasterFader (controlId)) return K::masterFader;
        return K::noControl;
    }
}

bool MonitorHistory::passes (const Line& line) const
{
    const auto& e = line.entry;

    if (filter.direction == MonitorFilter::Direction::incoming && ! e.incoming) return false;
    if (filter.direction == MonitorFilter::Direction::outgoing && e.incoming)   return false;
    if (filter.type != MonitorFilter::Type::all && typeOf (e) != filter.type)    return false;

    if (filter.channel != 0)
    {
        // Only status bytes 0x80 to 0xEF carry a channel, in the low nibble counting from 0:
        // status 0x91 is channel 2. System messages fail any channel filter.
        const bool channelMessage = e.size > 0 && e.bytes[0] >= 0x80 && e.bytes[0] < 0xF0;
        if (! channelMessage || (e.bytes[0] & 0x0F) + 1 != filter.channel)
            return false;
    }

    return filter.kind == MonitorFilter::ControlKind::all || kindOf (line.controlId) == filter.kind;
}

juce::String MonitorHistory::format (const Line& line) const
{
    // Seconds run from the history's startMs, not from its oldest line.
    return TrafficText::formatLine ((line.entry.arrivalMs - startMs) / 1000.0, line.entry.incoming,
                                    portNames[line.portIndex], line.entry, line.controlId);
}

juce::String MonitorHistory::formatShown() const
{
    juce::String text;
    // About 80 bytes a line are reserved up front so that a long text is not copied again and
    // again as it grows.
    text.preallocateBytes ((size_t) getNumShown() * 80);

    for (int i = 0; i < getNumShown(); ++i)
        text << format (getShown (i)) << "\n";

    return text;
}

//==============================================================================
juce::String TrafficText::formatLine (double seconds, bool incoming, const juce::String& port,
                                      const TrafficEntry& entry, int controlId)
{
    auto hex = SurfaceMessages::hexBytes (entry.bytes, entry.size);
    // The trailing "..." marks bytes that were not kept.
    if (entry.wholeSize > entry.size)
        hex << " ...";

    // Of a cut System Exclusive message the length told is the whole message's, not the part kept.
    const bool cutSysEx = entry.wholeSize > entry.size && entry.size > 0 && entry.bytes[0] == 0xF0;
    const auto meaning = cutSysEx ? "System exclusive, " + juce::String (entry.wholeSize) + " bytes"
                                  : SurfaceMessages::describe (entry.toMessage());

    // An entry stamped before the history's start shows as 0 seconds rather than a negative time.
    return juce::String (juce::jmax (0.0, seconds), 6) + "\t" + (incoming ? "in" : "out") + "\t" + port + "\t" + hex
           + "\t" + meaning
           + "\t" + (controlId > 0 ? ControlDescription::physicalName (controlId) : juce::String());
}
