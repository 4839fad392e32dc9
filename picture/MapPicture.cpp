/*
 * Builds the printable picture of a controller map in two steps. describe reads each control's
 * assignment text, and whether it differs from the mode's factory map, into a Content. layOut then
 * turns that Content into a Scene of shapes in points without reading the map again. Positions
 * come from SurfaceLayout, whose boxes are relative to each control's section and are moved onto
 * the page below the title band. For the XS, the controls of the control section are skipped,
 * which leaves the channel strips.
 */
#include "picture/MapPicture.h"

#include "core/ProjectInfo.h"
#include "model/Arrays.h"
#include "model/Assignment.h"
#include "model/ControlDescription.h"
#include "model/ControlRecord.h"
#include "model/SurfaceLayout.h"

namespace MapPicture
{
namespace
{
    using Picture::Scene;
    using Picture::Shape;
    using SurfaceLayout::Box;

    // Colours are ARGB; `none` has a zero alpha byte, so a fill or stroke given it is not drawn
    // when the scene is rendered.
    constexpr juce::uint32 ink = 0xff262a33;
    constexpr juce::uint32 accent = 0xffc8362b;
    constexpr juce::uint32 caption = 0xff505050;
    constexpr juce::uint32 face = 0xffffffff;
    constexpr juce::uint32 panelFill = 0xffeeeeee;
    constexpr juce::uint32 panelEdge = 0xffbbbbbb;
    constexpr juce::uint32 slot = 0xff9aa0a8;
    constexpr juce::uint32 changeMark = 0xffffb000;
    constexpr juce::uint32 none = 0;

    // The editor's picture keeps its own coordinates, moved down under a title band; the page
    // is as wide as the editor's panel for the model.
    constexpr int titleBand = 72;
    // Page height is the title band, the margin, the panel, the margin again and the notes band,
    // stacked in that order.
    constexpr int panelHeight = SurfaceLayout::groundHeight;
    constexpr int margin = SurfaceLayout::groundInset;
    constexpr int notesBand = 30;

    /** A box of the layout moved from its section to the page. */
    Box onPage (Box box, SurfaceLayout::Section section)
    {
        const auto origin = SurfaceLayout::sectionBounds (section);
        // Adds the section's origin and the title band: a box at (10, 20) in a section whose
        // origin is (100, 50) lands at (110, 142).
        return { box.x + origin.x, box.y + origin.y + titleBand, box.width, box.height };
    }

    // Finds the control's section from its id, then moves the box as above.
    Box onPage (Box box, int controlId)
    {
        return onPage (box, SurfaceLayout::sectionOf (controlId));
    }

    // Returns the new shape so a caller can still change it, as the title band does to align its
    // text left.
    Shape& text (Scene& scene, const juce::String& words, Box box, float size, juce::uint32 colour, bool bold = false)
    {
        return scene.text (words, (float) box.x, (float) box.y, (float) box.width, (float) box.height, size, colour, bold);
    }

    void changedMark (Scene& scene, float right, float top)
    {
        // A 7-point dot whose right edge sits 2 points in from `right` and whose top sits 2 points
        // below `top`, with a translucent dark outline.
        scene.ellipse (right - 9.0f, top + 2.0f, 7.0f, 7.0f, changeMark, 0x99000000, 1.0f);
    }

    void drawControl (Scene& scene, int id, const ControlText& control)
    {
        // `b` is on the page already; `label` stays in section coordinates and is empty when the
        // control has no separate label box.
        const auto b = onPage (SurfaceLayout::controlBounds (id), id);
        const auto label = SurfaceLayout::assignmentLabelBounds (id);
        const float x = (float) b.x, y = (float) b.y, w = (float) b.width, h = (float) b.height;

        switch (Defa::kindForCid (id))
        {
            case CtKind::knob:
            {
                // The knob's diameter is the box's height less 2, centred in the box; the pointer
                // runs straight up to 3 points inside the rim. For h = 40: d = 38, and the line
                // ends 16 points above the centre.
                const float d = h - 2.0f, cx = x + w / 2, cy = y + h / 2;
                scene.ellipse (cx - d / 2, cy - d / 2, d, d, face, ink, 1.5f);
                scene.line (cx, cy, cx, cy - d / 2 + 3.0f, ink, 2.0f);
                break;
            }

            case CtKind::jogWheel:
            {
                scene.ellipse (x + 1, y + 1, w - 2, h - 2, face, ink, 1.5f);
                // A 14-point dimple placed 62% across and 20% down the wheel.
                scene.ellipse (x + w * 0.62f, y + h * 0.2f, 14.0f, 14.0f, panelFill, slot, 1.0f);
                break;
            }

            case CtKind::fader:
            case CtKind::masterFader:
            {
                scene.rectangle (x, y, w, h, 3.0f, 0xfff8f8f8, slot, 1.0f);
                // The track stops 5 points short of each end of the fader's box.
                scene.line (x + w / 2, y + 5, x + w / 2, y + h - 5, slot, 3.0f);
                // The assignment on a band across the cap, where a label would sit on the surface.
                scene.rectangle (x - 3, y + h / 2 - 8, w + 6, 16, 2.0f, face, ink, 1.2f);
                // Same box as the band just drawn: 3 points wider on each side and 16 high,
                // centred on the fader's middle.
                text (scene, control.text, { b.x - 3, b.y + b.height / 2 - 8, b.width + 6, 16 }, 9.5f, ink, true);
                break;
            }

            default:
                scene.rectangle (x, y, w, h, 4.0f, face, ink, 1.2f);
                // With no label box, the text goes inside the button, inset by 2 points on each
                // side.
                if (label.isEmpty())
                    text (scene, control.text, { b.x + 2, b.y, b.width - 4, b.height }, 9.5f, ink, true);
                break;
        }

        // A separate label box takes the text for any kind of control, moved to the page by the
        // control's section.
        if (! label.isEmpty())
            text (scene, control.text, onPage (label, id), 10.5f, ink, true);

        // The dot goes at the top-right corner of the control's box.
        if (control.changed)
            changedMark (scene, x + w, y);
    }
}

Content describe (const CtMap& map, bool xs, const juce::String& name)
{
    Content content;
    content.name = name;
    content.mode = map.getCtMode();
    content.xs = xs;

    // Slot id - 1, so the array of lastControlId entries has the last id in its last slot.
    for (int id = SurfaceLayout::firstControlId; id <= SurfaceLayout::lastControlId; ++id)
        content.controls[(size_t) (id - 1)] = describeControl (map, id);

    return content;
}

ControlText describeControl (const CtMap& map, int id)
{
    // A control a file lacks shows its record's data byte, as in the editor.
    const int value = Defa::shownValue (map, id);

    ControlText text;
    // Surrounding whitespace is trimmed so that it cannot shift the centred text.
    text.text = Defa::assignmentText (map, Defa::kindForCid (id), id, value).trim();
    // Compared using the same value the text was made from.
    text.changed = ControlDescription::differsFromFactory (map, id, value);
    return text;
}

Scene layOut (const Content& content)
{
    Scene scene;
    scene.shapes.reserve (512);   // about 320 for the X: made once, not grown
    // The page is as wide as the panel for the chosen model.
    scene.width = content.xs ? SurfaceLayout::panelWidthXS : SurfaceLayout::panelWidthX;
    scene.height = titleBand + margin + panelHeight + margin + notesBand;

    const int w = scene.width;
    const auto model = juce::String (content.xs ? "KelvoPro XS" : "KelvoPro X");

    // A white background with no outline, drawn first so that every other shape lies on it.
    scene.rectangle (0, 0, (float) w, (float) scene.height, 0, face, none);

    // Title band: what the map is, in which mode, for which model.
    text (scene, content.name, { 24, 12, w - 48, 30 }, 22.0f, ink, true).align = Shape::Align::left;
    text (scene, CtMode::nameForType (content.mode) + " mode  \xc2\xb7  " + model, { 24, 44, w - 48, 20 }, 13.0f, caption)
        .align = Shape::Align::left;

    // The surface on its panel, with the model's name where the editor shows its wordmark.
    scene.rectangle (margin, (float) titleBand + margin, (float) w - 2 * margin, (float) panelHeight, 15.0f, panelFill, panelEdge, 2.0f);
    // The wordmark sits at fixed points near the panel's top-left corner, with the model's letters
    // in the accent colour after it.
    scene.text ("KelvoPro", 34, (float) titleBand + 24, 126, 32, 24.0f, ink, true, Shape::Align::left);
    scene.text (content.xs ? "XS" : "X", 150, (float) titleBand + 24, 48, 32, 24.0f, accent, true, Shape::Align::left);

    for (int id = SurfaceLayout::firstControlId; id <= SurfaceLayout::lastControlId; ++id)
    {
        // The XS has no control section, so its controls and their captions are left out.
        if (content.xs && SurfaceLayout::sectionOf (id) == SurfaceLayout::Section::control)
            continue;

        // A caption is drawn only when there is one, and only when it is not an empty string.
        if (const char* printed = ControlDescription::printedCaption (id); printed != nullptr && *printed != 0)
            text (scene, printed, onPage (SurfaceLayout::printedCaptionBounds (id), id), 8.5f, caption);

        drawControl (scene, id, content.controls[(size_t) (id - 1)]);
    }

    for (int strip = 1; strip <= SurfaceLayout::numStrips; ++strip)
        text (scene, "(" + juce::String (strip) + ")", onPage (SurfaceLayout::channelLabelBounds (strip), SurfaceLayout::Section::mixer), 11.0f, ink);

    text (scene, "USER A", onPage (SurfaceLayout::pedalLabelBounds (0), SurfaceLayout::Section::mixer), 10.0f, ink, true);
    text (scene, "USER B", onPage (SurfaceLayout::pedalLabelBounds (1), SurfaceLayout::Section::mixer), 10.0f, ink, true);

    // Notes: what the amber dot means, and what made the picture.
    const float notesY = (float) (titleBand + margin + panelHeight + margin);
    // The dot spans x 24 to 31, so it lines up with the title's left edge at 24.
    changedMark (scene, 33.0f, notesY + 7.0f);
    scene.text ("differs from the mode's factory map", 38, notesY + 4, 300, 16, 10.0f, caption, false, Shape::Align::left);
    // Right-aligned in a 300-point box that ends 24 points from the page's right edge, which
    // matches the title's right margin.
    scene.text (ProjectInfo::nameAndVersion, (float) w - 324, notesY + 4, 300, 16, 10.0f, caption, false, Shape::Align::right);

    return scene;
}
}
