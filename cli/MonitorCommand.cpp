// tesk monitor: what a surface sends, one decoded line per message.
#include <atomic>
#include <iostream>

#include "cli/Commands.h"
#include "core/KelvoProX.h"
#include "core/SurfaceMessages.h"
#include "core/SurfaceTraffic.h"
#include "platform/Console.h"
#include "platform/MidiPorts.h"

namespace tesk::cli
{
namespace
{
    // Read by runMonitor's loop on each pass and given by reference to ScopedInterruptHandler. It
    // is atomic because it is shared outside the loop's own code.
    std::atomic<bool> interrupted { false };

    /** Hands what the port's thread receives to the printing thread. */
    struct Receiver final : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            // Runs on the port's thread and only queues the message. The time is taken on arrival,
            // so a line shows when the message came, not when it was printed.
            queue.push (TrafficEntry::from (message, true, juce::Time::getMillisecondCounterHiRes()));
        }

        // Up to 65536 entries wait here. Messages that do not fit are counted by getLost and
        // reported after the run.
        TrafficQueue queue { 65536 };
    };

    int runMonitor (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--port", "--seconds", "--mode" });
        if (! arguments.ok())
            return usageError (arguments.getError());
        if (! arguments.positionals().isEmpty())
            return usageError ("monitor takes no FILE");
        if (! arguments.has ("--port"))
            return usageError ("monitor needs --port NAME (see tesk ports)");

        // Up to a day: a longer watch is one without --seconds, ended by Ctrl-C.
        constexpr int longestSeconds = 24 * 60 * 60;
        // 0 means no time limit; the loop's condition treats seconds <= 0 as running until
        // interrupted.
        double seconds = 0;
        if (arguments.has ("--seconds"))
        {
            const auto whole = wholeNumber (arguments.get ("--seconds"), 1, longestSeconds);
            if (! whole.has_value())
                return usageError ("--seconds takes a whole number of seconds from 1 to " + juce::String (longestSeconds));
            seconds = *whole;
        }

        // A negative result marks a slug that names no mapped mode.
        const int mode = arguments.has ("--mode") ? mappedModeForSlug (arguments.get ("--mode"))
                                                  : (int) CtMode::mackie;  // what the surface holds when it starts
        if (mode < 0)
            return usageError ("unknown mode " + arguments.get ("--mode").quoted());

        CoreSession session (tool);
        session.core->setControlMode (mode);
        // Built after setControlMode, so each message is matched against the chosen mode's map.
        const SurfaceMessages::ControlIndex controls (session.core->getCurrentMap());

        const auto port = arguments.get ("--port");
        Receiver receiver;
        // The receiver is declared before the input, and the input is reset before the final
        // drain. This way the port never calls back into a receiver that is gone.
        auto input = tool.ports().openInputNamed (port, receiver);

        if (input == nullptr)
            return failure (port + ": no such MIDI input (see tesk ports)");

        // Cleared because an earlier run in the same process may have left it set.
        interrupted = false;
        auto interruptions = std::make_unique<ScopedInterruptHandler> (interrupted);
        // Taken before the port starts, so an arrival time is not earlier than start.
        const double start = juce::Time::getMillisecondCounterHiRes();
        input->start();

        // On stderr, so that what stdout carries stays one line per message; it also tells a
        // script when the port is listening.
        std::cerr << "tesk: listening to " << terminalText (port) << (seconds > 0 ? " for " + juce::String (seconds) + " s" : juce::String (" (Ctrl-C to stop)"))
                  << std::endl;

        const auto shownPort = terminalText (port);
        const auto printWaiting = [&]
        {
            // Runs on this thread only. The flush after each batch lets a program reading the pipe
            // see lines as they come.
            receiver.queue.drain ([&] (const TrafficEntry& entry)
            {
                // Times are in seconds from start; a message that arrived 1500 ms after start
                // prints as 1.5.
                std::cout << TrafficText::formatLine ((entry.arrivalMs - start) / 1000.0, true, shownPort, entry,
                                                      controls.find (entry.toMessage())) << "\n";
            });
            std::cout.flush();
        };

        // Polls every 5 ms until Ctrl-C or the end of the given time.
        while (! interrupted && (seconds <= 0 || juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000.0))
        {
            printWaiting();
            juce::Thread::sleep (5);
        }

        // The port is stopped and closed before the last drain, so nothing can arrive after it and
        // go unprinted.
        input->stop();
        input.reset();
        printWaiting();
        // The handler is removed only after the last lines are out.
        interruptions.reset();

        if (const auto lost = receiver.queue.getLost(); lost > 0)
            std::cerr << "tesk: " << lost << " messages came faster than they could be printed and were left out" << std::endl;

        // 0 whether the run timed out or was interrupted, as the help text says.
        return exitOk;
    }

    const CommandRegistration monitorCommand ({
        "monitor", "tesk monitor --port NAME [--seconds N] [--mode SLUG]",
        "Print every message a MIDI input receives, one decoded line each.",
        "Each line: seconds since the start, \"in\", the port, the bytes in hex, the message in words and the\n"
        "control that sends it in the mode's factory map (--mode, default mackie: what the surface holds\n"
        "when it starts), separated by tabs. Runs until Ctrl-C or for N seconds; the exit status is 0.",
        runMonitor });
}
}
