#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The content of the About dialog: the program's name, version, copyright and a link to the maker. */
class AboutComponent final : public juce::Component
{
public:
    AboutComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr const char* makerWebsite = "https://www.norviksound.com/";

private:
    juce::Label titleLabel { "new label" };
    juce::Label copyrightLabel { "CopyrightLabel" };
    juce::HyperlinkButton linkButton;
    juce::Label versionLabel { "VersionLabel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
