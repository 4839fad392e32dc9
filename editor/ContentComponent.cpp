#include "ContentComponent.h"

ContentComponent::ContentComponent()
{
    setSize (1010, 670);
}

void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));
}
