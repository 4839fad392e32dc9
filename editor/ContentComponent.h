#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor panel: the content of the main window. */
class ContentComponent final : public juce::Component
{
public:
    ContentComponent();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
