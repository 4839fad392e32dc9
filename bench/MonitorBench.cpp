// The MIDI monitor under a flood: 10 000 messages a second from the surface for 10 seconds,
// evenly paced on a thread of their own as a backend's MIDI thread delivers them, while the
// message thread takes them into the history and the monitor's table follows (and is painted
// 30 times a second). Printed: what arrived against what was sent (goal 1.0), the messages lost,
// the longest gap between the ticks of a 1 ms timer (a frame of the message thread, against
// 16 ms) and its 99th percentile, and the peak resident memory before and after.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchEnvironment.h"
#include "core/KelvoProX.h"
#include "core/SurfaceConnection.h"
#include "core/SurfaceMessages.h"
#include "editor/MonitorComponent.h"
#include "platform/MidiPorts.h"
#include "tests/support/OneSurfacePorts.h"

namespace
{
    constexpr double frameMs = 16.0;
    constexpr int messagesPerMs = 10;
    constexpr int seconds = 10;
    constexpr int totalMessages = messagesPerMs * 1000 * seconds;

    using tesk::test::OneSurfacePorts;

    /** The gaps between the ticks of a 1 ms timer: how long the message thread was kept from it.
        Its own processor time over each gap tells its work apart from the time it was not
        running at all (other programs, on a shared machine). */
    struct FrameClock final : juce::Timer
    {
        static double threadCpuMs()
        {
            timespec t {};
            ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
            return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
        }

        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const auto cpu = threadCpuMs();
            if (last > 0)
            {
                gaps.push_back (now - last);
                longestBusy = std::max (longestBusy, cpu - lastCpu);
            }
            last = now;
            lastCpu = cpu;
        }

        /** The gaps since the last call, sorted, and the most processor time of one. */
        std::pair<std::vector<double>, double> take()
        {
            auto taken = std::move (gaps);
            gaps = {};
            std::sort (taken.begin(), taken.end());
            return { std::move (taken), std::exchange (longestBusy, 0.0) };
        }

        double last = 0, lastCpu = 0, longestBusy = 0;
        std::vector<double> gaps;
    };

    double longestOf (const std::vector<double>& sorted) { return sorted.empty() ? 0 : sorted.back(); }
    double p99Of (const std::vector<double>& sorted) { return sorted.empty() ? 0 : sorted[(size_t) ((double) (sorted.size() - 1) * 0.99)]; }

    double peakResidentMB()
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        for (const auto& line : juce::StringArray::fromLines (status))
            if (line.startsWith ("VmHWM:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue() / 1024.0;
        return 0;
    }

    juce::MidiMessage sentByControl (const CtMap& map, int controlId, int step)
    {
        const bool down = step % 2 == 0;
        return tesk::test::messageFrom (map, controlId, down ? 127 : 0, down ? 1 : 65, (step * 37) % 16384);
    }

    /** A cycle of notes, control changes and pitch bends: from a button, a knob, the jog wheel, a
        fader and the master fader of the current map, and three that no control sends. */
    std::vector<juce::MidiMessage> makeCycle (const CtMap& map, int step)
    {
        std::vector<juce::MidiMessage> cycle;
        for (const int controlId : { 94, 95, 103, 104, 112 })
            cycle.push_back (sentByControl (map, controlId, step));

        cycle.push_back (juce::MidiMessage::noteOn (16, 5, (juce::uint8) 100));
        cycle.push_back (juce::MidiMessage::controllerEvent (10, 119, step % 128));
        cycle.push_back (juce::MidiMessage::pitchWheel (15, (step * 101) % 16384));
        return cycle;
    }
}

int main()
{
    setHeadlessBenchEnvironment();
    juce::ScopedJuceInitialiser_GUI framework;

    BenchCore bench;
    auto* core = &bench.core;
    core->setControlMode (CtMode::mackie);
    core->setCurrentOutputDevice ({});

    const double peakBefore = peakResidentMB();
    bool ok = true;

    {
        OneSurfacePorts ports;
        SurfaceConnection connection (*core, ports);
        connection.update();

        if (! ports.isOpen())
        {
            std::printf ("monitor bench: the surface's input was not opened\n");
            return 1;
        }

        // Counted, so that a changed factory map shows in the figures rather than passing unseen.
        const SurfaceMessages::ControlIndex index (core->getCurrentMap());
        const auto cycle = makeCycle (core->getCurrentMap(), 0);
        int fromControls = 0;
        for (const auto& message : cycle)
            fromControls += index.find (message) > 0 ? 1 : 0;

        // Painted into an image as often as the table refreshes, display or not: the message
        // thread carries the same work everywhere, and no window is opened (outside an
        // application the framework ends the program on an X error, which a bare virtual display
        // without a window manager gives for a window).
        MonitorComponent monitor (connection);

        struct OffscreenPainter final : juce::Timer
        {
            explicit OffscreenPainter (juce::Component& c)
                : component (c), image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true) {}

            void timerCallback() override
            {
                juce::Graphics g (image);
                component.paintEntireComponent (g, true);
            }

            juce::Component& component;
            juce::Image image;
        } painter (monitor);

        painter.startTimerHz (30);

        auto* messageManager = juce::MessageManager::getInstance();
        FrameClock frames;
        frames.startTimer (1);

        // The floor: the same timer with nothing coming in.
        messageManager->runDispatchLoopUntil (200);
        frames.take();
        messageManager->runDispatchLoopUntil (2000);
        const auto [idleGaps, idleBusy] = frames.take();

        std::atomic<bool> producing { true };
        std::atomic<int> sent { 0 };
        double producerMs = 0;
        double latestMs = 0;  // the latest a millisecond's messages went out

        std::thread producer ([&]
        {
            const auto map = core->getCurrentMap();
            std::vector<std::vector<juce::MidiMessage>> cycles;
            for (int step = 0; step < 16; ++step)
                cycles.push_back (makeCycle (map, step));

            using clock = std::chrono::steady_clock;
            const auto start = clock::now();
            int n = 0;

            for (int ms = 0; ms < seconds * 1000; ++ms)
            {
                // Paced against the start, so that late wake-ups do not add up. A spinning
                // sleep would take a core from the message thread that a MIDI thread, which
                // blocks, does not.
                const auto due = start + std::chrono::milliseconds (ms);
                std::this_thread::sleep_until (due);
                latestMs = std::max (latestMs, std::chrono::duration<double, std::milli> (clock::now() - due).count());

                for (int i = 0; i < messagesPerMs; ++i, ++n)
                {
                    const auto& c = cycles[(size_t) ((n / 8) % 16)];
                    ports.deliver (c[(size_t) (n % 8)]);
                }

                sent = n;
            }

            producerMs = std::chrono::duration<double, std::milli> (clock::now() - start).count();
            producing = false;
        });

        while (producing)
            messageManager->runDispatchLoopUntil (50);

        producer.join();
        const auto [floodGaps, floodBusy] = frames.take();

        // What is still queued is taken, and the table catches up.
        messageManager->runDispatchLoopUntil (300);
        frames.stopTimer();
        painter.stopTimer();

        const auto& history = connection.getHistory();
        const auto added = history.getTotalAdded();
        const auto lost = connection.getLostMessages();
        const double peakAfter = peakResidentMB();
        const double longest = longestOf (floodGaps);
        const double ratio = (double) added / (double) sent.load();

        std::printf ("monitor %dx%d: %d messages/s for %d s from a thread (%d of each 8 from controls of the MCP map), "
                     "table painted into an image at 30 Hz; frame %.0f ms\n",
                     monitor.getWidth(), monitor.getHeight(), messagesPerMs * 1000, seconds, fromControls, frameMs);
        std::printf ("%-38s %d in %.0f ms (%.0f/s), each millisecond's %d at most %.3f ms late\n", "messages sent",
                     sent.load(), producerMs, sent.load() * 1000.0 / producerMs, messagesPerMs, latestMs);
        std::printf ("%-38s %lld  received/sent %.4f  (goal 1.0)\n", "messages in history (total added)", (long long) added, ratio);
        std::printf ("%-38s %lld  (goal 0)\n", "lost", (long long) lost);
        std::printf ("%-38s longest %7.3f ms  p99 %7.3f ms  over %zu ticks  longest/frame %.3f  (goal < 1); busy at most %.3f ms of one\n",
                     "message-thread frame (1 ms timer gap)", longest, p99Of (floodGaps), floodGaps.size(), longest / frameMs, floodBusy);
        std::printf ("%-38s longest %7.3f ms  p99 %7.3f ms  over %zu ticks  longest/frame %.3f; busy at most %.3f ms of one\n",
                     "  the same, idle for 2 s before", longestOf (idleGaps), p99Of (idleGaps), idleGaps.size(), longestOf (idleGaps) / frameMs, idleBusy);
        std::printf ("%-38s before %.1f MB  after %.1f MB  (history holds %d lines)\n", "peak resident memory (VmHWM)",
                     peakBefore, peakAfter, history.size());

        // The gaps also hold the time other programs had the processor; the message thread's own
        // work is what must fit in a frame.
        ok = sent.load() == totalMessages && added == sent.load() && lost == 0 && floodBusy < frameMs;
    }

    return ok ? 0 : 1;
}
