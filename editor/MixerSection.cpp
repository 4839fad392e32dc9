#include "editor/MixerSection.h"

#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"

namespace
{
    using SurfaceLayout::firstKnobId, SurfaceLayout::firstFaderId, SurfaceLayout::firstPushId,
          SurfaceLayout::userAId, SurfaceLayout::userBId;

    // Rows of strip buttons, top to bottom: first control id of the row and its caption.
    struct StripRow
    {
        int firstId;
        const char* captionPrefix;
    };

    constexpr StripRow stripRows[] { { 1, "REC." }, { 9, "SOLO." }, { 17, "MUTE." }, { 25, "SEL." } };
}

MixerSection::MixerSection (KelvoProX& c) : core (c)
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
    const auto map = core.getCurrentMap();
    auto* history = &core.getUndoManager();

    for (int n = 0; n < numStrips; ++n)
    {
        knobs[n]->setLabel (knobLabels[n]);
        knobs[n]->setType (CtKind::knob);
        SurfaceStyle::bind (*knobs[n], map, firstKnobId + n, history);
    }

    for (int n = 0; n < numStrips; ++n)
    {
        faders[n]->setType (CtKind::fader);
        SurfaceStyle::bind (*faders[n], map, firstFaderId + n, history);
    }

    for (int id = 1; id <= stripButtons.size(); ++id)
    {
        if (id >= firstPushId)
            stripButtons[id - 1]->setLabel (pushLabels[id - firstPushId]);

        SurfaceStyle::bind (*stripButtons[id - 1], map, id, history);
    }

    for (int i = 0; i < pedalButtons.size(); ++i)
    {
        pedalButtons[i]->setType (CtKind::button);
        SurfaceStyle::bind (*pedalButtons[i], map, userAId + i, history);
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
    using namespace SurfaceLayout;

    for (int n = 0; n < numStrips; ++n)
    {
        knobLabels[n]->setBounds (SurfaceStyle::toRectangle (assignmentLabelBounds (firstKnobId + n)));
        pushLabels[n]->setBounds (SurfaceStyle::toRectangle (assignmentLabelBounds (firstPushId + n)));
        channelLabels[n]->setBounds (SurfaceStyle::toRectangle (channelLabelBounds (n + 1)));
        knobs[n]->setBounds (SurfaceStyle::toRectangle (controlBounds (firstKnobId + n)));
        faders[n]->setBounds (SurfaceStyle::toRectangle (controlBounds (firstFaderId + n)));
    }

    for (int id = 1; id <= stripButtons.size(); ++id)
        stripButtons[id - 1]->setBounds (SurfaceStyle::toRectangle (controlBounds (id)));

    for (int i = 0; i < pedalButtons.size(); ++i)
    {
        pedalButtons[i]->setBounds (SurfaceStyle::toRectangle (controlBounds (userAId + i)));
        pedalLabels[i]->setBounds (SurfaceStyle::toRectangle (pedalLabelBounds (i)));
    }
}
