#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A tooltip window that carries the tip it shows as its window name too, so that whatever
    reads windows rather than pixels (a screen reader, a test on a virtual display) can read it. */
class NamedTooltipWindow final : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;

    juce::String getTipFor (juce::Component& component) override
    {
        const auto tip = juce::TooltipWindow::getTipFor (component);

        if (tip.isNotEmpty() && tip != getName())
            setName (tip);

        return tip;
    }
};
