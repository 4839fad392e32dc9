#pragma once

/** Where every control of the surface picture sits, in the coordinates of its section: one
    table that the editor's components and the printable picture both place controls by, so the
    two never drift apart. Plain numbers: no GUI. */
namespace SurfaceLayout
{
    struct Box
    {
        int x = 0, y = 0, width = 0, height = 0;

        bool isEmpty() const { return width <= 0 || height <= 0; }
        int getRight() const { return x + width; }
        int getBottom() const { return y + height; }
    };

    /** The channel strips with the pedal inputs, and the function and transport area. */
    enum class Section { mixer, control };

    constexpr int firstControlId = 1;
    constexpr int lastControlId = 114;
    constexpr int numStrips = 8;

    // The first control id of each row of like controls, strip 1's; strip n's is n - 1 more.
    constexpr int firstPushId = 33;
    constexpr int firstKnobId = 95;
    constexpr int firstFaderId = 104;
    constexpr int jogWheelId = 103;
    constexpr int masterFaderId = 112;
    constexpr int userAId = 113;
    constexpr int userBId = 114;
    constexpr int firstFunctionId = 41;
    constexpr int lastFunctionId = 94;

    /** The editor panel's width for each model, and the rounded ground the surface is drawn on:
        its inset from the panel's edges and its height. */
    constexpr int panelWidthX = 1010;
    constexpr int panelWidthXS = 760;
    constexpr int groundInset = 12;
    constexpr int groundHeight = 570;

    /** Which section a control id belongs to (ids 41 to 94, 103 and 112 are the function area). */
    Section sectionOf (int controlId);

    /** Where the editor places a section in its panel: the mixer at (0, 66), the function area to
        its right at (540, 22); the picture panel's own rounded ground starts at (12, 12). */
    Box sectionBounds (Section section);

    /** The control's button in its section; an empty box for an id outside 1 to 114. */
    Box controlBounds (int controlId);

    /** The label that shows a control's assignment in place of the button's caption: above each
        knob, below each knob push button, and below the jog wheel; empty for every other control. */
    Box assignmentLabelBounds (int controlId);

    /** The label "(n)" above strip n's fader, n from 1 to 8. */
    Box channelLabelBounds (int strip);

    /** The printed "USER A" (pedal 0) or "USER B" (pedal 1) beside its pedal input's button. */
    Box pedalLabelBounds (int pedal);

    /** The room under a function button (ids 41 to 94) for the caption printed on the surface. */
    Box printedCaptionBounds (int controlId);
}
