#include "editor/MixerSection.h"

#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"

namespace
{
    constexpr int stripX[MixerSection::numStrips] { 24, 88, 152, 216, 280, 344, 408, 472 };

    // The three label rows sit a pixel or three off the strip columns.
    constexpr int knobLabelX[MixerSection::numStrips] { 24, 88, 152, 217, 281, 344, 408, 472 };
    constexpr int pushLabelX[MixerSection::numStrips] { 24, 88, 152, 216, 280, 343, 408, 472 };
    constexpr int channelLabelX[MixerSection::numStrips] { 24, 85, 151, 216, 280, 344, 408, 471 };

    constexpr int firstKnobId = 95;
    constexpr int firstFaderId = 104;
    constexpr int firstPushId = 33;
    constexpr int userAId = 113;
    constexpr int userBId = 114;

    constexpr int stripButtonWidth = 51;
    constexpr int stripButtonHeight = 25;

    // Rows of strip buttons, top to bottom: first control id of the row and its y.
    struct StripRow
    {
        int firstId, y;
        const char* captionPrefix;
    };

    constexpr StripRow stripRows[] {
        { 1, 160, "REC." }, { 9, 200, "SOLO." }, { 17, 240, "MUTE." }, { 25, 280, "SEL." },
    };

    const juce::Rectangle<int> userAButtonBounds { 152, 446, 51, 42 };
    const juce::Rectangle<int> userBButtonBounds { 344, 446, 51, 42 };
    constexpr int pedalLabelWidth = 45;
    constexpr int pedalLabelHeight = 18;

    /** Pedal labels centre on their button's height and keep 8 pixels off its side. */
    int pedalLabelY (juce::Rectangle<int> button)
    {
        return (int) (button.getY() + avg (-19, button.getHeight()));
    }

    int userALabelX (juce::Rectangle<int> button)
    {
        return (int) ((float) (button.getX() - 8) - 45.6f);
    }

    int userBLabelX (juce::Rectangle<int> button)
    {
        return button.getX() + 8 + button.getWidth();
    }
}

MixerSection::MixerSection()
{
    using namespace SurfaceStyle;

    for (int n = 1; n <= numStrips; ++n)
    {
        knobLabels.add (createLabel (*this, "knobLabel" + juce::String (n), "Pan. 1"));
        knobs.add (createButton (*this, *this, "pan" + juce::String (n), firstKnobId + n - 1, {}));
    }

    // The strip buttons go in control-id order (REC, SOLO, MUTE, SEL, then the knob push buttons),
    // so stripButtons[id - 1] is the button of id.
    for (const auto& row : stripRows)
        for (int n = 1; n <= numStrips; ++n)
            stripButtons.add (createButton (*this, *this, "new button", row.firstId + n - 1,
                                            // Every REC button starts as "REC.1": the binding renames them all.
                                            juce::String (row.captionPrefix) + juce::String (row.firstId == 1 ? 1 : n)));

    for (int n = 1; n <= numStrips; ++n)
    {
        stripButtons.add (createButton (*this, *this, "new button", firstPushId + n - 1, {}));
        pushLabels.add (createLabel (*this, "pushLabel" + juce::String (n), "Mon1"));
    }

    for (int n = 1; n <= numStrips; ++n)
        channelLabels.add (createLabel (*this, "channelLabel" + juce::String (n), "(" + juce::String (n) + ")"));

    for (int n = 1; n <= numStrips; ++n)
        faders.add (createButton (*this, *this, "new button", firstFaderId + n - 1, "Vol." + juce::String (n)));

    pedalButtons.add (createButton (*this, *this, "new button", userAId, "UserA"));
    pedalButtons.add (createButton (*this, *this, "new button", userBId, "UserB"));

    for (auto* text : { "USER A", "USER B" })
    {
        auto* label = createLabel (*this, pedalLabels.isEmpty() ? "userALabel" : "userBLabel", text);
        // A faint white ground, and none of the editor colours: these labels are never edited.
        label->removeColour (juce::TextEditor::textColourId);
        label->removeColour (juce::TextEditor::backgroundColourId);
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x0affffff));
        pedalLabels.add (label);
    }

    setButtonTypes();
    setSize (600, 400);
}

MixerSection::~MixerSection()
{
    // The knobs and push buttons point at labels; unbind before either goes.
    for (auto* button : knobs)
        button->setLabel (nullptr);

    for (auto* button : stripButtons)
        button->setLabel (nullptr);
}

void MixerSection::setButtonTypes()
{
    auto* core = KelvoProX::getInstance();
    const auto map = core != nullptr ? core->getCurrentMap() : CtMap (juce::ValueTree());

    for (int n = 0; n < numStrips; ++n)
    {
        knobs[n]->setLabel (knobLabels[n]);
        knobs[n]->setType (CtKind::knob);
        SurfaceStyle::bind (*knobs[n], map, firstKnobId + n);
    }

    for (int n = 0; n < numStrips; ++n)
    {
        faders[n]->setType (CtKind::fader);
        SurfaceStyle::bind (*faders[n], map, firstFaderId + n);
    }

    for (int id = 1; id <= stripButtons.size(); ++id)
    {
        if (id >= firstPushId)
            stripButtons[id - 1]->setLabel (pushLabels[id - firstPushId]);

        SurfaceStyle::bind (*stripButtons[id - 1], map, id);
    }

    for (int i = 0; i < pedalButtons.size(); ++i)
    {
        pedalButtons[i]->setType (CtKind::button);
        SurfaceStyle::bind (*pedalButtons[i], map, userAId + i);
    }
}

MappableButton* MixerSection::findButtonFor (int controlId) const
{
    if (inRange (controlId, 1, stripButtons.size()))
        return stripButtons[controlId - 1];

    if (inRange (controlId, firstKnobId, firstKnobId + numStrips - 1))
        return knobs[controlId - firstKnobId];

    if (inRange (controlId, firstFaderId, firstFaderId + numStrips - 1))
        return faders[controlId - firstFaderId];

    if (inRange (controlId, userAId, userBId))
        return pedalButtons[controlId - userAId];

    return nullptr;
}

void MixerSection::resized()
{
    for (int n = 0; n < numStrips; ++n)
    {
        const int x = stripX[n];

        knobLabels[n]->setBounds (knobLabelX[n], 22, 51, 24);
        knobs[n]->setBounds (x, 54, stripButtonWidth, stripButtonHeight);
        stripButtons[firstPushId - 1 + n]->setBounds (x, 80, stripButtonWidth, stripButtonHeight);
        pushLabels[n]->setBounds (pushLabelX[n], 112, 51, 24);

        for (const auto& row : stripRows)
            stripButtons[row.firstId - 1 + n]->setBounds (x, row.y, stripButtonWidth, stripButtonHeight);

        channelLabels[n]->setBounds (channelLabelX[n], 320, 51, 24);
        faders[n]->setBounds (x + 5, 356, 42, 68);
    }

    pedalButtons[0]->setBounds (userAButtonBounds);
    pedalButtons[1]->setBounds (userBButtonBounds);

    pedalLabels[0]->setBounds (userALabelX (pedalButtons[0]->getBounds()), pedalLabelY (pedalButtons[0]->getBounds()), pedalLabelWidth, pedalLabelHeight);
    pedalLabels[1]->setBounds (userBLabelX (pedalButtons[1]->getBounds()), pedalLabelY (pedalButtons[1]->getBounds()), pedalLabelWidth, pedalLabelHeight);
}
