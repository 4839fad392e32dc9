#include "editor/ControlSection.h"

#include "editor/EditorLookAndFeel.h"
#include "core/KelvoProX.h"
#include "editor/SurfaceStyle.h"

namespace
{
    struct FunctionButtonPlace
    {
        int controlId, x, y;
        const char* caption;
    };

    // Row by row, top to bottom. The captions are placeholders until the first binding.
    constexpr FunctionButtonPlace functionButtonPlaces[] {
        { 41, 136, 16, "Name/ Value" }, { 42, 200, 16, "SMPTE" }, { 43, 264, 16, "<<" }, { 44, 328, 16, ">>" },
        { 45, 392, 16, "DAW" },
        { 47, 200, 56, "View Selectr" }, { 48, 264, 56, "Track/ Clip" }, { 49, 328, 56, "Show/Hide Browser" },
        { 50, 392, 56, "Show/Clip Detail" },
        { 46, 136, 77, "" },
        { 51, 200, 96, "" }, { 52, 264, 96, "" }, { 53, 328, 96, "" }, { 54, 392, 96, "" },
        { 55, 72, 136, "I/O" }, { 56, 136, 136, "Pan" }, { 57, 200, 136, "Send" }, { 58, 264, 136, "Instrmt Rack" },
        { 59, 328, 136, "Return Track" }, { 60, 392, 136, "" },
        { 61, 72, 176, "Draw Mode" }, { 62, 136, 176, "Follow" }, { 63, 200, 176, "Punch In" },
        { 64, 264, 176, "Punch Out" }, { 65, 328, 176, "" }, { 66, 392, 176, "Undo" },
        { 67, 200, 216, "Prev" }, { 68, 264, 216, "Add" }, { 69, 328, 216, "Next" }, { 70, 392, 216, "" },
        { 71, 200, 256, "Start" }, { 72, 264, 256, "End" }, { 73, 328, 256, "" }, { 74, 392, 256, "" },
        { 75, 200, 296, "Lock" }, { 76, 264, 296, "Flip" }, { 77, 328, 296, "" }, { 78, 392, 296, "" },
        { 79, 200, 336, "<<8" }, { 80, 264, 336, "8>>" }, { 81, 328, 336, "1<" }, { 82, 392, 336, ">1" },
        { 83, 72, 376, "Rewind" }, { 84, 136, 376, "FastFwd" }, { 85, 200, 376, "Loop" }, { 86, 264, 376, "Stop" },
        { 87, 328, 376, "Play" }, { 88, 392, 376, "Record" },
        { 90, 136, 416, "Up" }, { 89, 264, 416, "Scrub" },
        { 91, 72, 456, "Left" }, { 92, 136, 456, "Zoom" }, { 93, 200, 456, "Right" },
        { 94, 136, 496, "Down" },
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
        functionButtons.add (SurfaceStyle::createButton (*this, *this, "new button", id, placeOf (id).caption));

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
