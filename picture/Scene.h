#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A picture as a list of simple shapes in points: what both the PNG and the SVG writer draw, so
    the two show the same thing. Plain data, no GUI. */
namespace Picture
{
    struct Shape
    {
        enum class Kind { rectangle, ellipse, line, text };
        enum class Align { left, centre, right };

        Kind kind = Kind::rectangle;
        float x = 0, y = 0, width = 0, height = 0;   // a line runs from (x, y) to (x + width, y + height)
        float corner = 0;                             // corner radius of a rectangle
        juce::uint32 fill = 0, stroke = 0;            // ARGB; alpha 0 draws nothing
        float strokeWidth = 1;

        juce::String text;                            // a text line, fitted into its box
        float fontSize = 10;
        bool bold = false;
        Align align = Align::centre;
    };

    struct Scene
    {
        int width = 0, height = 0;
        std::vector<Shape> shapes;

        Shape& rectangle (float x, float y, float w, float h, float corner, juce::uint32 fill, juce::uint32 stroke, float strokeWidth = 1);
        Shape& ellipse (float x, float y, float w, float h, juce::uint32 fill, juce::uint32 stroke, float strokeWidth = 1);
        Shape& line (float x1, float y1, float x2, float y2, juce::uint32 colour, float strokeWidth = 1);
        Shape& text (const juce::String& text, float x, float y, float w, float h, float fontSize, juce::uint32 colour,
                     bool bold = false, Shape::Align align = Shape::Align::centre);
    };

    /** The typeface every text is set in, by name, in both writers: a named face (not the
        framework's default placeholder) so a picture does not depend on the look of the program
        that draws it. */
    inline constexpr const char* typefaceName = "DejaVu Sans";

    /** Pixels per point a picture is drawn at: by default for print, and at most what a printed
        page needs, which keeps the image of a whole page under 50 MB. */
    constexpr int defaultScale = 2;
    constexpr int maxScale = 4;

    /** The scene as an SVG document with real text, sized at `scale` pixels per point: as the
        UTF-8 bytes of the file, and as text. */
    juce::MemoryBlock toSvgBytes (const Scene& scene, int scale);
    juce::String toSvg (const Scene& scene, int scale);
}
