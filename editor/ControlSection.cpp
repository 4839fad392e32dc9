/*
 * Builds and places the function buttons, the jog wheel with its label and the master fader of the
 * surface picture, each at the fixed bounds that SurfaceLayout gives its control id. The
 * constructor creates every button, then calls setButtonTypes, which binds each one to its node in
 * the core's current map; a later call rebinds them to whatever map is current then. findButtonFor
 * maps a control id back to its button, and paint draws the printed captions under the function
 * buttons.
 */
#include "editor/ControlSection.h"

#include "editor/EditorLookAndFeel.h"
#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"
#include "model/ControlDescription.h"

namespace
{
    using SurfaceLayout::firstFunctionId;
    // One button per id from the first to the last function id, both included: for ids 41 to 94
    // this is 94 - 41 + 1 = 54.
    constexpr int numFunctionButtons = SurfaceLayout::lastFunctionId - firstFunctionId + 1;
    using SurfaceLayout::jogWheelId, SurfaceLayout::masterFaderId;
}

ControlSection::ControlSection (KelvoProX& c) : core (c)
{
    setName ("ControlSection");

    for (int id = firstFunctionId; id < firstFunctionId + numFunctionButtons; ++id)
        functionButtons.add (SurfaceStyle::createButton (*this, *this, "new button", id, ControlDescription::printedCaption (id)));

    jogWheelButton.reset (SurfaceStyle::createButton (*this, *this, "new button", jogWheelId, {}));
    jogWheelButton->getProperties().set (EditorLookAndFeel::roundProperty, true);

    jogLabel.reset (SurfaceStyle::createLabel (*this, "jogLabel", "Tape Tspt"));
    jogLabel->setName ("jogLabel");

    masterFaderButton.reset (SurfaceStyle::createButton (*this, *this, "new button", masterFaderId, "Vol.M"));

    setOpaque (true);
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
    // The map is read once, so every button in one call binds to the same map, and each gets the
    // core's undo manager.
    const auto map = core.getCurrentMap();
    auto* history = &core.getUndoManager();

    for (int i = 0; i < functionButtons.size(); ++i)
        SurfaceStyle::bind (*functionButtons[i], map, firstFunctionId + i, history);

    jogWheelButton->setLabel (jogLabel.get());
    jogWheelButton->setType (CtKind::jogWheel);
    SurfaceStyle::bind (*jogWheelButton, map, jogWheelId, history);

    masterFaderButton->setType (CtKind::masterFader);
    SurfaceStyle::bind (*masterFaderButton, map, masterFaderId, history);
}

void ControlSection::paint (juce::Graphics& g)
{
    SurfaceStyle::paintGround (*this, g);

    // The surface's printed names, small, in the 15 pixels under each function button: the
    // buttons themselves show what they send in the mode.
    g.setColour (SurfaceStyle::paletteOf (*this).mutedText);
    g.setFont (juce::Font (EditorPalette::small));

    for (int id = firstFunctionId; id < firstFunctionId + numFunctionButtons; ++id)
        g.drawFittedText (ControlDescription::printedCaption (id), SurfaceStyle::toRectangle (SurfaceLayout::printedCaptionBounds (id)),
                          juce::Justification::centred, 1, 0.6f);
}

MappableButton* ControlSection::findButtonFor (int controlId) const
{
    // A function id indexes the array by its offset from the first id: when the first id is 41, id
    // 45 gives functionButtons[4].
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
    // The bounds come from the layout by id alone, not from this component's size.
    for (int i = 0; i < functionButtons.size(); ++i)
        functionButtons[i]->setBounds (SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (firstFunctionId + i)));

    jogWheelButton->setBounds (SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (jogWheelId)));
    jogLabel->setBounds (SurfaceStyle::toRectangle (SurfaceLayout::assignmentLabelBounds (jogWheelId)));
    masterFaderButton->setBounds (SurfaceStyle::toRectangle (SurfaceLayout::controlBounds (masterFaderId)));
}
