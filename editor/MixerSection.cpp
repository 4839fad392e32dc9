/*
 * Builds the channel strips and pedal inputs of the surface picture. The constructor creates every
 * button and label. setButtonTypes attaches the labels and binds each button to its node in the
 * core's current map, with the core's undo manager for edits. resized places every part at
 * SurfaceLayout's fixed bounds for its control id, and paint draws the row legends. findButtonFor
 * maps a control id back to its button, relying on the order in which stripButtons was filled.
 */
#include "editor/MixerSection.h"

#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"
#include "editor/EditorLookAndFeel.h"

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

    // The rows start 8 ids apart. paint uses the prefix up to the dot as the row's legend, so
    // "SOLO." is drawn as "SOLO".
    constexpr StripRow stripRows[] { { 1, "REC." }, { 9, "SOLO." }, { 17, "MUTE." }, { 25, "SEL." } };
}

MixerSection::MixerSection (KelvoProX& c) : core (c)
{
    using namespace SurfaceStyle;

    for (int n = 1; n <= numStrips; ++n)
    {
        knobLabels.add (createLabel (*this, "knobLabel" + juce::String (n), "Pan. 1"));
        // Knob n gets control id firstKnobId + n - 1 and has a label above it that setButtonTypes
        // attaches.
        knobs.add (createButton (*this, *this, "pan" + juce::String (n), firstKnobId + n - 1, {}));
    }

    // The strip buttons go in control-id order (REC, SOLO, MUTE, SEL, then the knob push buttons),
    // so stripButtons[id - 1] is the button of id.
    for (const auto& row : stripRows)
        for (int n = 1; n <= numStrips; ++n)
            stripButtons.add (createButton (*this, *this, "new button", row.firstId + n - 1,
                                            // Every REC button starts as "REC.1": the binding renames them all.
                                            juce::String (row.captionPrefix) + juce::String (row.firstId == 1 ? 1 : n)));

    // The push buttons are appended after the four rows, continuing the id-order indexing that
    // stripButtons relies on. Each gets a label of its own.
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

    // The first pass finds the array empty and names its label "userALabel"; the second pass gives
    // "userBLabel".
    for (auto* text : { "USER A", "USER B" })
        pedalLabels.add (createLabel (*this, pedalLabels.isEmpty() ? "userALabel" : "userBLabel", text));

    // A knob's push is drawn as the knob's push, not as one more key.
    for (int n = 0; n < numStrips; ++n)
        stripButtons[firstPushId - 1 + n]->getProperties().set (EditorLookAndFeel::pushProperty, true);

    setButtonTypes();
    setOpaque (true);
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
    // The map is read once and the same undo manager is given to every bind, so edits from any
    // button go through the core's history.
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

    // Only ids from firstPushId on get a label. Unlike knobs, faders and pedals, strip buttons get
    // no setType here.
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

void MixerSection::paint (juce::Graphics& g)
{
    // The strip rows' legends, as printed on the surface, in the gap above each row with a
    // hairline across the strips.
    SurfaceStyle::paintGround (*this, g);

    // Every legend spans from the left of strip 1's first key to the right of the last strip's
    // key.
    const auto palette = SurfaceStyle::paletteOf (*this);
    const auto first = SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (1));
    const auto last = SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (numStrips));
    g.setFont (juce::Font (EditorPalette::small, juce::Font::bold));

    for (const auto& row : stripRows)
    {
        const auto key = SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (row.firstId));
        const juce::String legend (juce::String (row.captionPrefix).upToFirstOccurrenceOf (".", false, false));
        // The legend area is 13 pixels tall and ends 1 pixel above the row's first key.
        const juce::Rectangle<int> area (first.getX(), key.getY() - 14, last.getRight() - first.getX(), 13);
        const int textWidth = g.getCurrentFont().getStringWidth (legend) + 6;

        g.setColour (palette.mutedText);
        g.drawText (legend, area.withWidth (textWidth), juce::Justification::centredLeft, false);
        g.setColour (palette.groundEdge);
        // The hairline starts where the legend text ends and runs to the last strip's right edge.
        g.drawHorizontalLine (area.getCentreY(), (float) (area.getX() + textWidth), (float) area.getRight());
    }
}

// The ranges are checked in order. For example, id 36 returns stripButtons[35] and id 113 returns
// pedalButtons[0]. An id in none of the ranges, such as 103 or 112, returns nullptr.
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

    // Every bound comes from SurfaceLayout by control id, so the picture's geometry is kept in one
    // place.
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
