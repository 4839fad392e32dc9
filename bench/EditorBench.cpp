// The editor's heaviest reactions, against one frame (16 ms): a mode switch (114 controls
// rebound, their texts refreshed and the inspector refilled for the selected control) and a full
// repaint of the panel into an image, at 100 % and at the largest zoom (200 %).
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchEnvironment.h"
#include "editor/ContentComponent.h"
#include "core/KelvoProX.h"

namespace
{
    constexpr double frameMs = 16.0;

    struct Timing
    {
        std::vector<double> samples;

        double mean() const
        {
            double sum = 0;
            for (auto s : samples)
                sum += s;
            return sum / (double) samples.size();
        }

        double worst() const { return *std::max_element (samples.begin(), samples.end()); }

        double median() const
        {
            auto sorted = samples;
            std::sort (sorted.begin(), sorted.end());
            return sorted[sorted.size() / 2];
        }
    };

    template <typename Function>
    Timing measure (int runs, Function&& f)
    {
        Timing timing;
        for (int i = 0; i < runs; ++i)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            f (i);
            timing.samples.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        }
        return timing;
    }

    void report (const char* what, const Timing& t)
    {
        std::printf ("%-38s mean %7.3f ms  median %7.3f ms  worst %7.3f ms  mean/frame %.3f  worst/frame %.3f  (goal < 1)\n",
                     what, t.mean(), t.median(), t.worst(), t.mean() / frameMs, t.worst() / frameMs);
    }
}

/** A widget anywhere in a component, by its id. */
juce::Component* findWithin (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findWithin (*child, id))
            return found;
    }

    return nullptr;
}

int main()
{
    setHeadlessBenchEnvironment();
    juce::ScopedJuceInitialiser_GUI framework;

    BenchCore bench;

    bool ok = true;
    {
        ContentComponent panel (bench.core);

        auto* modeBox = dynamic_cast<juce::ComboBox*> (findWithin (panel, "modeBox"));
        auto* knob = dynamic_cast<juce::Button*> (findWithin (panel, "control95"));

        if (modeBox == nullptr || knob == nullptr)
        {
            std::printf ("editor bench: the panel's widgets were not found\n");
            return 1;
        }

        // A selected control, so the choosers are refilled on every switch (128 values in the Mackie modes).
        knob->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        constexpr int warmUp = 8;
        constexpr int runs = 200;

        auto switchMode = [modeBox] (int i) { modeBox->setSelectedItemIndex (i % 4, juce::sendNotificationSync); };
        measure (warmUp, switchMode);
        const auto switching = measure (runs, switchMode);

        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        auto repaint = [&panel, &image] (int)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        };
        measure (warmUp, repaint);
        const auto painting = measure (runs, repaint);

        // At the largest zoom, as the window draws it: the same panel through a transform.
        juce::Image large (juce::Image::ARGB, panel.getWidth() * 2, panel.getHeight() * 2, true);
        auto repaintLarge = [&panel, &large] (int)
        {
            juce::Graphics g (large);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            panel.paintEntireComponent (g, true);
        };
        measure (warmUp, repaintLarge);
        const auto paintingLarge = measure (runs, repaintLarge);

        // The same after every control changed (a mode switch): nothing kept from before.
        auto switchAndRepaintLarge = [&] (int i)
        {
            switchMode (i);
            repaintLarge (i);
        };
        measure (warmUp, switchAndRepaintLarge);
        const auto switchingPaintingLarge = measure (runs / 4, switchAndRepaintLarge);

        std::printf ("editor panel %dx%d, %d runs each after %d warm-up runs; frame %.0f ms\n",
                     panel.getWidth(), panel.getHeight(), runs, warmUp, frameMs);
        report ("mode switch (rebind 114, choosers)", switching);
        report ("full repaint into an image", painting);
        report ("full repaint at 200 %", paintingLarge);
        report ("mode switch and repaint at 200 %", switchingPaintingLarge);

        ok = switching.mean() < frameMs && painting.mean() < frameMs && paintingLarge.mean() < frameMs
             && switchingPaintingLarge.mean() < frameMs;
    }

    return ok ? 0 : 1;
}
