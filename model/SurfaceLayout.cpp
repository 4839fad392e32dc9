/*
 * Gives each control's rectangle in its section's coordinates from a few constant tables, with no
 * GUI dependency. controlBounds tries the ranges of strip buttons, push buttons, knobs and faders,
 * placing them by strip index; then it tries the single controls, and last it searches
 * functionButtonPlaces by id. The label functions start from the same column tables, and
 * printedCaptionBounds starts from controlBounds itself. An id that nothing matches gets an empty
 * Box.
 */
#include "model/SurfaceLayout.h"

#include <iterator>

namespace SurfaceLayout
{
namespace
{
    // Strip n's column starts at stripX[n - 1], and columns are 64 pixels apart.
    constexpr int stripX[numStrips] { 24, 88, 152, 216, 280, 344, 408, 472 };

    // The three label rows sit a pixel or three off the strip columns.
    constexpr int knobLabelX[numStrips] { 24, 88, 152, 217, 281, 344, 408, 472 };
    constexpr int pushLabelX[numStrips] { 24, 88, 152, 216, 280, 343, 408, 472 };
    constexpr int channelLabelX[numStrips] { 24, 85, 151, 216, 280, 344, 408, 471 };

    constexpr int buttonWidth = 51;
    constexpr int buttonHeight = 25;

    // Rows of strip buttons, top to bottom: REC, SOLO, MUTE, SEL.
    struct StripRow
    {
        int firstId, y;
    };

    // Each row covers ids firstId to firstId + 7.
    constexpr StripRow stripRows[] { { 1, 160 }, { 9, 200 }, { 17, 240 }, { 25, 280 } };

    constexpr Box userAButton { 152, 446, 51, 42 };
    constexpr Box userBButton { 344, 446, 51, 42 };
    constexpr int pedalLabelWidth = 45;
    constexpr int pedalLabelHeight = 18;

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

    // Checks only the count of entries against the function id range. controlBounds looks entries
    // up by controlId, so they may sit in any order, as 46 and the 90/89 pair do.
    static_assert (std::size (functionButtonPlaces) == lastFunctionId - firstFunctionId + 1);

    constexpr bool within (int x, int lo, int hi) { return lo <= x && x <= hi; }

    // Zero-based strip index: 0 for the row's first id.
    int stripOf (int controlId, int firstId) { return controlId - firstId; }
}

// Ids outside 1 to 114 also fall to the mixer section, because only the function range, the jog
// wheel and the master fader are tested.
Section sectionOf (int controlId)
{
    return within (controlId, firstFunctionId, lastFunctionId) || controlId == jogWheelId || controlId == masterFaderId
               ? Section::control
               : Section::mixer;
}

Box sectionBounds (Section section)
{
    return section == Section::mixer ? Box { 0, 66, 540, 500 } : Box { 540, 22, 450, 670 };
}

Box controlBounds (int controlId)
{
    // For example, id 19 lies in the row starting at 17 at strip index 2, giving { 152, 240, 51,
    // 25 }.
    for (const auto& row : stripRows)
        if (within (controlId, row.firstId, row.firstId + numStrips - 1))
            return { stripX[stripOf (controlId, row.firstId)], row.y, buttonWidth, buttonHeight };

    if (within (controlId, firstPushId, firstPushId + numStrips - 1))
        return { stripX[stripOf (controlId, firstPushId)], 80, buttonWidth, buttonHeight };

    if (within (controlId, firstKnobId, firstKnobId + numStrips - 1))
        return { stripX[stripOf (controlId, firstKnobId)], 54, buttonWidth, buttonHeight };

    // Faders are narrower and taller than buttons and sit 5 pixels right of the strip column: id
    // 106 gives { 157, 356, 42, 68 }.
    if (within (controlId, firstFaderId, firstFaderId + numStrips - 1))
        return { stripX[stripOf (controlId, firstFaderId)] + 5, 356, 42, 68 };

    if (controlId == userAId) return userAButton;
    if (controlId == userBId) return userBButton;
    if (controlId == jogWheelId) return { 343, 429, 96, 96 };
    if (controlId == masterFaderId) return { 2, 400, 42, 68 };

    // A linear search over 54 entries. Ids that are not found, such as 0 or 115, reach the empty
    // Box.
    for (const auto& place : functionButtonPlaces)
        if (place.controlId == controlId)
            return { place.x, place.y, buttonWidth, buttonHeight };

    return {};
}

Box assignmentLabelBounds (int controlId)
{
    if (within (controlId, firstKnobId, firstKnobId + numStrips - 1))
        return { knobLabelX[stripOf (controlId, firstKnobId)], 22, 51, 24 };

    if (within (controlId, firstPushId, firstPushId + numStrips - 1))
        return { pushLabelX[stripOf (controlId, firstPushId)], 112, 51, 24 };

    if (controlId == jogWheelId)
        return { 344, 528, 96, 32 };

    return {};
}

Box channelLabelBounds (int strip)
{
    // Strips count from 1, so strip 2 reads channelLabelX[1] and gives { 85, 320, 51, 24 }.
    return within (strip, 1, numStrips) ? Box { channelLabelX[strip - 1], 320, 51, 24 } : Box {};
}

Box pedalLabelBounds (int pedal)
{
    // Centred on the button's height and kept 8 pixels off its side.
    const auto& button = pedal == 0 ? userAButton : userBButton;
    // For User A: 446 + (42 - 19) / 2.0 = 457.5, truncated to 457. Any pedal other than 0 takes
    // User B's button.
    const int y = (int) (button.y + (button.height - 19) / 2.0);
    // Pedal 0's label lies left of its button: (152 - 8) - 45.6 = 98.4 gives x 98. Pedal 1's
    // starts right of its button at 344 + 51 + 8 = 403.
    const int x = pedal == 0 ? (int) ((double) (button.x - 8) - 45.6) : button.getRight() + 8;
    return { x, y, pedalLabelWidth, pedalLabelHeight };
}

Box printedCaptionBounds (int controlId)
{
    if (! within (controlId, firstFunctionId, lastFunctionId))
        return {};

    const auto button = controlBounds (controlId);
    // The caption area sits directly under the button, 4 pixels wider on each side and 14 high: id
    // 41 gives { 132, 41, 59, 14 }.
    return { button.x - 4, button.getBottom(), button.width + 8, 14 };
}
}
