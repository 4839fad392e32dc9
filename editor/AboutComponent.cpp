#include "editor/AboutComponent.h"

#include "core/ProjectInfo.h"

namespace
{
    void styleLabel (juce::Label& label)
    {
        label.setEditable (false, false, false);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
        label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffeeeeee));
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    }
}

AboutComponent::AboutComponent()
    : linkButton (TRANS ("About Us"), juce::URL (makerWebsite))
{
    titleLabel.setText (TRANS ("KelvoPro X/XS Tesk"), juce::dontSendNotification);
    titleLabel.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    styleLabel (titleLabel);
    addAndMakeVisible (titleLabel);

    copyrightLabel.setText (TRANS (juce::CharPointer_UTF8 ("\xc2\xa9 2011-2026 Norvik Sound")), juce::dontSendNotification);
    copyrightLabel.setFont (juce::Font (15.0f, juce::Font::plain));
    copyrightLabel.setJustificationType (juce::Justification::centredLeft);
    styleLabel (copyrightLabel);
    addAndMakeVisible (copyrightLabel);

    linkButton.setTooltip (makerWebsite);
    linkButton.setColour (juce::HyperlinkButton::textColourId, juce::Colours::red);
    addAndMakeVisible (linkButton);

    // Reads as "v", the version, two spaces, "Build " and the build string from ProjectInfo.
    versionLabel.setText (juce::String ("v") + ProjectInfo::versionString + "  Build " + ProjectInfo::buildString,
                          juce::dontSendNotification);
    versionLabel.setFont (juce::Font (18.0f, juce::Font::plain));
    versionLabel.setJustificationType (juce::Justification::centred);
    styleLabel (versionLabel);
    addAndMakeVisible (versionLabel);

    // The size is fixed; resized places each child at absolute coordinates worked out for this
    // size.
    setSize (500, 278);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff222222));
}

void AboutComponent::resized()
{
    // The title is 480 wide and centred, starting at x = 250 - 240 = 10. The version label starts
    // at 250 - 234 = 16 and is only 150 wide, so its centred text sits left of the middle.
    titleLabel.setBounds (getWidth() / 2 - 240, 72, 480, 56);
    copyrightLabel.setBounds (13, 243, 195, 24);
    linkButton.setBounds (393, getHeight() - 36, 94, 24);
    versionLabel.setBounds (getWidth() / 2 - 234, 128, 150, 24);
}
