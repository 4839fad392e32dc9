// Touch to select, timed: from a message of the simulated surface arriving on the port's thread
// to the panel having painted the control it selects, in a real window (run under a display,
// the bench target starts a virtual one). Goal: within 30 ms.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/KelvoProX.h"
#include "editor/ContentComponent.h"
#include "bench/BenchEnvironment.h"
#include "simulator/SimulatedMidiPorts.h"

#include <X11/Xlib.h>

namespace
{
    constexpr double goalMs = 30.0;

    // Controls of each kind and from both sections of the picture.
    constexpr const char* touches[] { "press 87", "turn 95 1", "move 104 8192", "press 1", "turn 103 -2",
                                      "move 112 100", "press 41", "press 113", "press 33" };

    class BenchWindow final : public juce::DocumentWindow
    {
    public:
        explicit BenchWindow (KelvoProX& core) : juce::DocumentWindow ("selection bench", juce::Colours::lightgrey, 0), panel (core)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&panel, true);
            setVisible (true);
        }

        ContentComponent panel;
    };
}

int main()
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::printf ("selection bench: needs a display (the bench_selection target starts a virtual one)\n");
        return 1;
    }

    // The framework uses the window manager's atoms only if they exist; on a bare virtual
    // display nobody has made them yet and its requests with a missing atom end the program.
    // The connection stays open: a virtual display that loses its last client forgets them.
    auto* atomsConnection = XOpenDisplay (nullptr);
    if (auto* display = atomsConnection)
    {
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
                                  "_MOTIF_WM_HINTS", "_NET_WORKAREA" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    ::setenv ("TESK_MIDI", "simulated", 1);
    ::setenv ("TESK_SETTINGS_DIR", juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tesk-bench").getFullPathName().toRawUTF8(), 1);
    juce::ScopedJuceInitialiser_GUI framework;

    BenchCore bench;
    auto* product = bench.product();

    std::vector<double> delays;
    {
        BenchWindow window (bench.core);
        auto& panel = window.panel;
        std::atomic<int> shown { 0 };

        panel.getPicture().onTouchShown = [&] (int, double arrivalMs)
        {
            delays.push_back (juce::Time::getMillisecondCounterHiRes() - arrivalMs);
            ++shown;
        };

        // Let the window come up and the surface be found.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        constexpr int runs = 200;
        std::atomic<bool> done { false };

        // The surface is touched from its own thread, as a person would, a few times a second.
        std::thread surface ([&]
        {
            for (int i = 0; i < runs && ! done; ++i)
            {
                product->perform (touches[i % (int) std::size (touches)]);
                std::this_thread::sleep_for (std::chrono::milliseconds (40));
            }
        });

        const double deadline = juce::Time::getMillisecondCounterHiRes() + 30000;
        while (shown < runs && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        done = true;
        surface.join();
    }

    if (atomsConnection != nullptr)
        XCloseDisplay (atomsConnection);

    if (delays.empty())
    {
        std::printf ("selection bench: no touch was shown\n");
        return 1;
    }

    std::sort (delays.begin(), delays.end());
    double sum = 0;
    for (auto d : delays)
        sum += d;

    const double mean = sum / (double) delays.size();
    const double p95 = delays[(size_t) ((double) delays.size() * 0.95) - (delays.size() >= 20 ? 1 : 0)];
    std::printf ("touch to select: %zu touches shown; arrival to painted control: mean %.2f ms  median %.2f ms  "
                 "95th %.2f ms  worst %.2f ms  worst/goal %.3f  (goal %.0f ms, ratio < 1)\n",
                 delays.size(), mean, delays[delays.size() / 2], p95, delays.back(), delays.back() / goalMs, goalMs);

    return delays.back() < goalMs ? 0 : 1;
}
