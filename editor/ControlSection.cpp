#include "editor/ControlSection.h"

#include "editor/EditorLookAndFeel.h"
#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"
#include "model/ControlDescription.h"

namespace
{
    struct FunctionButtonPlace
    {
        int controlId, x, y;
    };

    // Row by row, top to bottom.
    constexpr FunctionButtonPlace functionButtonPlaces[] {
        { 41, 136, 16 }, { 42, 200, 16 }, { 43, 264, 16 }, { 44, 328, 16 },
        { 45, 392, 16 },
        { 47, 200, 56 }, { 48, 264, 56 }, { 49, 328, 56 },
        { 50, 392, 56 },
        { 46, 136, 77 },
        { 51, 200, 96 }, { 52, 264, 96 }, { 53, 328, 96 }, { 54, 392, 96 },
        { 55, 72, 136 }, { 56, 136, 136 }, { 57, 200, 136 }, { 58, 264, 136 },
        { 59, 328, 136 }, { 60, 392, 136 },
        { 61, 72, 176 }, { 62, 136, 176 }, { 63, 200, 176 },
        { 64, 264, 176 }, { 65, 328, 176 }, { 66, 392, 176 },
        { 67, 200, 216 }, { 68, 264, 216 }, { 69, 328, 216 }, { 70, 392, 216 },
        { 71, 200, 256 }, { 72, 264, 256 }, { 73, 328, 256 }, { 74, 392, 256 },
        { 75, 200, 296 }, { 76, 264, 296 }, { 77, 328, 296 }, { 78, 392, 296 },
        { 79, 200, 336 }, { 80, 264, 336 }, { 81, 328, 336 }, { 82, 392, 336 },
        { 83, 72, 376 }, { 84, 136, 376 }, { 85, 200, 376 }, { 86, 264, 376 },
        { 87, 328, 376 }, { 88, 392, 376 },
        { 90, 136, 416 }, { 89, 264, 416 },
        { 91, 72, 456 }, { 92, 136, 456 }, { 93, 200, 456 },
        { 94, 136, 496 },
    };

    constexpr int firstFunctionId = 41;
    constexpr int numFunctionButtons = 54;
    constexpr int functionButtonWidth = 51;
    constexpr int functionButtonHeight = 25;

    constexpr int jogWheelId = 103;
    constexpr int masterFaderId = 112;

    static_assert (std::size (functionButtonPlaces) == numFunctionButtons);

    const FunctionButtonPlace& placeOf (int controlId)
    {
        for (const auto& place : functionButtonPlaces)
            if (place.controlId == controlId)
                return place;

        jassertfalse;
        return functionButtonPlaces[0];
    }
}

ControlSection::ControlSection()
{
    setName ("ControlSection");

    for (int id = firstFunctionId; id < firstFunctionId + numFunctionButtons; ++id)
        functionButtons.add (SurfaceStyle::createButton (*this, *this, "new button", id, ControlDescription::printedCaption (id)));

    jogWheelButton.reset (SurfaceStyle::createButton (*this, *this, "new button", jogWheelId, {}));
    jogWheelButton->getProperties().set (EditorLookAndFeel::roundProperty, true);

    jogLabel.reset (SurfaceStyle::createLabel (*this, "jogLabel", "Tape Tspt"));
    jogLabel->setName ("jogLabel");

    masterFaderButton.reset (SurfaceStyle::createButton (*this, *this, "new button", masterFaderId, "Vol.M"));

    setSize (600, 400);
    setButtonTypes();
}

ControlSection::~ControlSection()
{
    // The jog button points at its label; unbind before either goes.
    jogWheelButton->setLabel (nullptr);
}

void ControlSection::setButtonTypes()
{
    auto* core = KelvoProX::getInstance();
    const auto map = core != nullptr ? core->getCurrentMap() : CtMap (juce::ValueTree());

    for (int i = 0; i < functionButtons.size(); ++i)
        SurfaceStyle::bind (*functionButtons[i], map, firstFunctionId + i);

    jogWheelButton->setLabel (jogLabel.get());
    jogWheelButton->setType (CtKind::jogWheel);
    SurfaceStyle::bind (*jogWheelButton, map, jogWheelId);

    masterFaderButton->setType (CtKind::masterFader);
    SurfaceStyle::bind (*masterFaderButton, map, masterFaderId);
}

void ControlSection::paint (juce::Graphics& g)
{
    // The surface's printed names, small, in the 15 pixels under each function button: the
    // buttons themselves show what they send in the mode.
    g.setColour (juce::Colour (0xff505050));
    g.setFont (juce::Font (9.5f));

    for (const auto& place : functionButtonPlaces)
        g.drawFittedText (ControlDescription::printedCaption (place.controlId),
                          { place.x - 4, place.y + functionButtonHeight, functionButtonWidth + 8, 14 },
                          juce::Justification::centred, 1, 0.7f);
}

MappableButton* ControlSection::findButtonFor (int controlId) const
{
    if (inRange (controlId, firstFunctionId, firstFunctionId + numFunctionButtons - 1))
        return functionButtons[controlId - firstFunctionId];

    if (controlId == jogWheelId)
        return jogWheelButton.get();

    if (controlId == masterFaderId)
        return masterFaderButton.get();

    return nullptr;
}

void ControlSection::resized()
{
    for (int i = 0; i < functionButtons.size(); ++i)
    {
        const auto& place = placeOf (firstFunctionId + i);
        functionButtons[i]->setBounds (place.x, place.y, functionButtonWidth, functionButtonHeight);
    }

    jogWheelButton->setBounds (343, 429, 96, 96);
    jogLabel->setBounds (344, 528, 96, 32);
    masterFaderButton->setBounds (2, 400, 42, 68);
}
