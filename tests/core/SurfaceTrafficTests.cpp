// The monitor's history: bounded, filtered, and written out as text; and the queue that brings
// messages to it from the MIDI thread.

#include <gtest/gtest.h>

#include "core/SurfaceTraffic.h"

#include <thread>
#include <vector>

namespace
{
// Wraps TrafficEntry::from with the defaults most cases want: an incoming message arriving at 0
// ms. Several tests put a case number in arrivalMs so it can be read back from a shown line.
TrafficEntry entryOf (const juce::MidiMessage& message, bool incoming = true, double arrivalMs = 0)
{
    return TrafficEntry::from (message, incoming, arrivalMs);
}

/** The first data byte of each shown line, oldest first: the tests number their messages there. */
std::vector<int> shownNumbers (const MonitorHistory& history)
{
    // For a note on, bytes[1] is the note number, and the tests set that to the message's own
    // number n.
    std::vector<int> numbers;
    for (int i = 0; i < history.getNumShown(); ++i)
        numbers.push_back (history.getShown (i).entry.bytes[1]);
    return numbers;
}

TEST (MonitorHistory, KeepsTheNewestLinesAndTheFilteredViewAcrossWrapAround)
{
    // Message n is a note n, incoming when n is even; what should be shown is worked out here
    // from that rule alone.
    constexpr int added = 23;

    const std::pair<const char*, MonitorFilter::Direction> directions[] {
        { "both", MonitorFilter::Direction::both },
        { "incoming", MonitorFilter::Direction::incoming },
        { "outgoing", MonitorFilter::Direction::outgoing },
    };

    // The capacities cover every case of the 23 adds: far fewer lines, so the buffer wraps many
    // times; 22, one short, so it wraps once; 23, exactly full; and 40, never full. With capacity
    // 7, only n = 16..22 survive.
    for (const int capacity : { 1, 2, 7, 22, 23, 40 })
    {
        for (const auto& [what, direction] : directions)
        {
            // The filter is set either before the adds or after them. Both runs must give the same
            // view, so the view has to be kept up to date as lines arrive and also rebuilt from
            // the kept lines when the filter changes.
            for (const bool filterFirst : { true, false })
            {
                SCOPED_TRACE (juce::String (capacity) + " lines, " + what + (filterFirst ? ", filter set first" : ", filter set after"));

                MonitorFilter filter;
                filter.direction = direction;

                // The second argument is the start time in ms, subtracted from each arrival when
                // formatting (see the format test). Here 0 leaves times as they are.
                MonitorHistory history (capacity, 0);
                if (filterFirst)
                    history.setFilter (filter);

                for (int n = 0; n < added; ++n)
                    history.add (entryOf (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), n % 2 == 0), "Kelvo Pro X", 0);

                if (! filterFirst)
                    history.setFilter (filter);

                std::vector<int> expected;
                // Expected is the newest min(capacity, added) messages, oldest first, then
                // narrowed by direction. For capacity 7 and incoming that gives 16, 18, 20, 22.
                for (int n = juce::jmax (0, added - capacity); n < added; ++n)
                    if (direction == MonitorFilter::Direction::both || (direction == MonitorFilter::Direction::incoming) == (n % 2 == 0))
                        expected.push_back (n);

                // size() counts every kept line whatever the filter, and getTotalAdded() counts
                // every add, including lines already pushed out.
                EXPECT_EQ (history.size(), juce::jmin (capacity, added));
                EXPECT_EQ (history.getTotalAdded(), added);
                EXPECT_EQ (shownNumbers (history), expected);

                // Serials count adds from 0 in order, so each equals the line's n even after
                // wrap-around.
                for (int i = 0; i < history.getNumShown(); ++i)
                    EXPECT_EQ (history.getShown (i).serial, history.getShown (i).entry.bytes[1]);
            }
        }
    }
}

TEST (MonitorHistory, FiltersByDirectionTypeChannelAndControlKind)
{
    using D = MonitorFilter::Direction;
    using T = MonitorFilter::Type;
    using K = MonitorFilter::ControlKind;

    const juce::uint8 sysex[] { 0x00, 0x20, 0x33 };

    struct Line
    {
        juce::MidiMessage message;
        bool incoming;
        // 0 means the line belongs to no control. Otherwise the id decides which ControlKind
        // filter the line falls under.
        int controlId;
    };

    // Numbered by place; the comments give what each line is.
    const Line lines[] {
        { juce::MidiMessage::noteOn (1, 94, (juce::uint8) 127), true, 94 },   // 0 button, channel 1
        { juce::MidiMessage::noteOff (1, 94), true, 94 },                     // 1 button, note off
        { juce::MidiMessage::controllerEvent (2, 16, 67), true, 95 },         // 2 knob, channel 2
        { juce::MidiMessage::controllerEvent (1, 60, 1), true, 103 },         // 3 jog wheel
        { juce::MidiMessage::pitchWheel (3, 8192), true, 106 },               // 4 fader 3
        { juce::MidiMessage::pitchWheel (9, 0), true, 112 },                  // 5 master fader
        { juce::MidiMessage::noteOn (1, 20, (juce::uint8) 127), true, 113 },  // 6 pedal (User A)
        { juce::MidiMessage::programChange (16, 5), true, 41 },               // 7 button, channel 16
        { juce::MidiMessage::controllerEvent (5, 7, 1), true, 0 },            // 8 no control
        { juce::MidiMessage::createSysExMessage (sysex, 3), false, 0 },       // 9 out, no channel
        { juce::MidiMessage::noteOn (1, 94, (juce::uint8) 127), false, 0 },   // 10 out, channel 1
        { juce::MidiMessage::midiClock(), true, 0 },                          // 11 other, no channel
        { juce::MidiMessage::channelPressureChange (2, 40), true, 0 },        // 12 other, channel 2
    };

    MonitorHistory history (100, 0);
    // The line's place i goes into arrivalMs, so each case can read back which lines are shown.
    for (int i = 0; i < (int) std::size (lines); ++i)
        history.add (entryOf (lines[i].message, lines[i].incoming, i), "Kelvo Pro X", lines[i].controlId);

    // Builds a filter from all four criteria, which must all hold at once. Channel 0 means any
    // channel, matching the default filter used by "everything".
    const auto filterOf = [] (D d, T t, int channel, K k)
    {
        MonitorFilter f;
        f.direction = d;
        f.type = t;
        f.channel = channel;
        f.kind = k;
        return f;
    };

    struct Case
    {
        const char* what;
        MonitorFilter filter;
        std::vector<int> shown;
    };

    const Case cases[] {
        { "everything", {}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { "from the surface", filterOf (D::incoming, T::all, 0, K::all), { 0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12 } },
        { "to the surface", filterOf (D::outgoing, T::all, 0, K::all), { 9, 10 } },
        { "notes, on and off", filterOf (D::both, T::note, 0, K::all), { 0, 1, 6, 10 } },
        { "control changes", filterOf (D::both, T::controller, 0, K::all), { 2, 3, 8 } },
        { "program changes", filterOf (D::both, T::program, 0, K::all), { 7 } },
        { "pitch bends", filterOf (D::both, T::pitchBend, 0, K::all), { 4, 5 } },
        { "other types", filterOf (D::both, T::other, 0, K::all), { 9, 11, 12 } },
        { "channel 1", filterOf (D::both, T::all, 1, K::all), { 0, 1, 3, 6, 10 } },
        { "channel 2", filterOf (D::both, T::all, 2, K::all), { 2, 12 } },
        { "channel 16", filterOf (D::both, T::all, 16, K::all), { 7 } },
        { "channel 4", filterOf (D::both, T::all, 4, K::all), {} },
        { "buttons, not pedals", filterOf (D::both, T::all, 0, K::buttons), { 0, 1, 7 } },
        { "knobs", filterOf (D::both, T::all, 0, K::knobs), { 2 } },
        { "jog wheel", filterOf (D::both, T::all, 0, K::jogWheel), { 3 } },
        { "faders", filterOf (D::both, T::all, 0, K::faders), { 4 } },
        { "master fader", filterOf (D::both, T::all, 0, K::masterFader), { 5 } },
        { "pedals", filterOf (D::both, T::all, 0, K::pedals), { 6 } },
        { "no control", filterOf (D::both, T::all, 0, K::noControl), { 8, 9, 10, 11, 12 } },
        { "all four at once", filterOf (D::incoming, T::note, 1, K::buttons), { 0, 1 } },
        { "outgoing notes on channel 1 with no control", filterOf (D::outgoing, T::note, 1, K::noControl), { 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case replaces the previous filter, and the view is rebuilt over the same 13 lines.
        history.setFilter (c.filter);

        std::vector<int> shown;
        for (int i = 0; i < history.getNumShown(); ++i)
            shown.push_back ((int) history.getShown (i).entry.arrivalMs);

        EXPECT_EQ (shown, c.shown);
    }
}

TEST (MonitorHistory, ClearForgetsTheLinesButNotTheCount)
{
    MonitorHistory history (10, 0);
    for (int n = 0; n < 15; ++n)
        history.add (entryOf (juce::MidiMessage::noteOn (1, n, (juce::uint8) 1)), "Kelvo Pro X", 0);

    // Of the 15 adds, 5 have already fallen out of the 10-line buffer. clear() then empties both
    // the kept lines and the view, and formatShown() gives an empty string.
    history.clear();
    EXPECT_EQ (history.size(), 0);
    EXPECT_EQ (history.getNumShown(), 0);
    EXPECT_EQ (history.formatShown(), "");

    history.add (entryOf (juce::MidiMessage::noteOn (1, 99, (juce::uint8) 1)), "Kelvo Pro X", 0);
    // 16 is 15 + 1: clear() leaves the running count alone, so later serials keep increasing.
    EXPECT_EQ (history.getTotalAdded(), 16);
    EXPECT_EQ (shownNumbers (history), std::vector<int> { 99 });
}

TEST (MonitorHistory, FormatsEachLineAsTabSeparatedFields)
{
    // A 200-byte body repeating 0..99. Wrapped as System Exclusive it becomes 202 bytes, and the
    // hex field keeps only the first 20 (F0 through 12) followed by "...".
    juce::uint8 longSysex[200] {};
    for (int i = 0; i < 200; ++i)
        longSysex[i] = (juce::uint8) (i % 100);

    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        bool incoming;
        double arrivalMs;
        const char* port;
        int controlId;
        const char* line;
    };

    // Fields, tab-separated: seconds since the start with six decimals, in or out, port name, hex
    // bytes, the message's description, and a control name that is empty for id 0. An arrival
    // before the start, 10 against 1000, shows as 0.000000 rather than a negative time.
    const Case cases[] {
        { "a button's note", juce::MidiMessage::noteOn (1, 94, (juce::uint8) 127), true, 1250.5, "Kelvo Pro X", 94,
          "0.250500\tin\tKelvo Pro X\t90 5E 7F\tNote on, channel 1, A#(6) (94), velocity 127\tDown" },
        { "a knob's control change", juce::MidiMessage::controllerEvent (2, 16, 67), true, 3000, "Kelvo Pro X", 95,
          "2.000000\tin\tKelvo Pro X\tB1 10 43\tControl change 16 (Gp Control #1), channel 2, value 67\tKnob 1" },
        { "a fader's pitch bend", juce::MidiMessage::pitchWheel (3, 8192), true, 1000, "Kelvo Pro X", 106,
          "0.000000\tin\tKelvo Pro X\tE2 00 40\tPitch bend, channel 3, 8192\tFader 3" },
        { "sent, with no control", juce::MidiMessage::programChange (16, 5), false, 1001, "Other port", 0,
          "0.001000\tout\tOther port\tCF 05\tProgram change 5, channel 16\t" },
        { "before the start", juce::MidiMessage::noteOff (1, 0), true, 10, "p", 0,
          "0.000000\tin\tp\t80 00 00\tNote off, channel 1, C(-1) (0), velocity 0\t" },
        { "a long System Exclusive message keeps its start", juce::MidiMessage::createSysExMessage (longSysex, 200), false, 1000, "p", 0,
          "0.000000\tout\tp\tF0 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 ...\tSystem exclusive, 202 bytes\t" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Start at 1000 ms, so an arrival of 1250.5 ms prints as 0.250500 and 3000 prints as
        // 2.000000.
        MonitorHistory history (10, 1000);
        history.add (entryOf (c.message, c.incoming, c.arrivalMs), c.port, c.controlId);

        EXPECT_EQ (history.format (history.getShown (0)), juce::String (c.line));
        // formatShown() ends each line, the last one included, with a newline.
        EXPECT_EQ (history.formatShown(), juce::String (c.line) + "\n");
    }
}

TEST (TrafficQueue, HandsOverEveryMessageInOrderOrCountsItLost)
{
    // A producer thread against a consumer that drains in bursts, as the MIDI thread and the
    // message thread do: nothing may be duplicated, reordered or silently dropped.
    constexpr int pushed = 200000;
    // With room for 1024 entries against 200000 pushes, losses are likely. The test requires only
    // that every push is either received or counted as lost.
    TrafficQueue queue (1024);
    std::atomic<bool> done { false };

    std::thread producer ([&]
    {
        // arrivalMs is n and so strictly increasing, and the note is n % 128. Together they let
        // the consumer detect reordering, duplicates and entries whose fields do not belong
        // together.
        for (int n = 0; n < pushed; ++n)
            queue.push (entryOf (juce::MidiMessage::noteOn (1, n % 128, (juce::uint8) 1), true, n));
        done = true;
    });

    int received = 0;
    double last = -1;
    bool ordered = true;

    for (;;)
    {
        // Read before draining: once the producer is done, an empty drain means nothing is left.
        const bool finished = done.load();
        const int drained = queue.drain ([&] (const TrafficEntry& e)
        {
            // A repeated or out-of-order entry fails the strict increase. A mismatched note byte
            // means the entry did not arrive as it was pushed.
            ordered = ordered && e.arrivalMs > last && (int) e.arrivalMs % 128 == e.bytes[1];
            last = e.arrivalMs;
        });

        received += drained;
        // Stop only after a drain that started once the producer was done has come back empty.
        if (finished && drained == 0)
            break;

        std::this_thread::yield();
    }

    // The producer has already set done here, so joining does not wait on more pushes.
    producer.join();

    EXPECT_TRUE (ordered);
    EXPECT_EQ (received + queue.getLost(), pushed);
    EXPECT_GT (received, 0);
}

TEST (TrafficQueue, CountsWhatDoesNotFit)
{
    // Room for exactly 8 entries.
    TrafficQueue queue (8);
    int accepted = 0;
    // push() returns false for an entry that does not fit, and that entry is counted in getLost().
    for (int n = 0; n < 20; ++n)
        accepted += queue.push (entryOf (juce::MidiMessage::noteOn (1, n, (juce::uint8) 1), true, n)) ? 1 : 0;

    std::vector<int> numbers;
    queue.drain ([&] (const TrafficEntry& e) { numbers.push_back (e.bytes[1]); });

    EXPECT_EQ (accepted, 8) << "a queue holds as many entries as it was made for";
    EXPECT_EQ (queue.getLost(), 12);
    EXPECT_EQ ((int) numbers.size(), accepted);
    for (int i = 0; i < (int) numbers.size(); ++i)
        EXPECT_EQ (numbers[(size_t) i], i);

    // Once drained there is room again, for as many.
    for (int n = 0; n < 8; ++n)
        EXPECT_TRUE (queue.push (entryOf (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1)))) << n;
    // Refilled with 8 entries, the queue is full again, so a ninth push fails.
    EXPECT_FALSE (queue.push (entryOf (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1))));
}
}
