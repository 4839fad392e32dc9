#include "picture/Scene.h"

namespace Picture
{
namespace
{
    Shape& add (Scene& scene, Shape::Kind kind, float x, float y, float w, float h)
    {
        auto& shape = scene.shapes.emplace_back();
        shape.kind = kind;
        shape.x = x;
        shape.y = y;
        shape.width = w;
        shape.height = h;
        return shape;
    }

    juce::String number (float value)
    {
        // Two decimals at most, and no trailing zeros: stable text for the same scene.
        auto text = juce::String (value, 2);
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return text == "-0" ? juce::String ("0") : text;
    }

    juce::String colourText (juce::uint32 argb)
    {
        return "#" + juce::String::toHexString ((int) (argb & 0xffffffu)).paddedLeft ('0', 6);
    }

    /** fill="..." or stroke="..." with its opacity; "none" when the colour is fully transparent. */
    juce::String paint (const char* attribute, juce::uint32 argb)
    {
        const auto alpha = (argb >> 24) & 0xffu;
        if (alpha == 0)
            return juce::String (attribute) + "=\"none\"";

        auto text = juce::String (attribute) + "=\"" + colourText (argb) + "\"";
        if (alpha != 0xffu)
            text << " " << attribute << "-opacity=\"" << number ((float) alpha / 255.0f) << "\"";
        return text;
    }

    /** Text for an XML document: the five special characters escaped, and characters XML 1.0
        cannot carry (a map file's name may hold any) left out. */
    juce::String escaped (const juce::String& text)
    {
        juce::String out;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            switch (c)
            {
                case '&':  out << "&amp;"; break;
                case '<':  out << "&lt;"; break;
                case '>':  out << "&gt;"; break;
                case '"':  out << "&quot;"; break;
                case '\'': out << "&apos;"; break;
                default:
                    if ((c >= 0x20 && c < 0xd800) || (c >= 0xe000 && c <= 0xfffd) || c >= 0x10000 || c == '\t')
                        out << juce::String::charToString (c);
                    break;
            }
        }
        return out;
    }

    /** An SVG viewer sets the text in its own copy of the face: the size is chosen from the
        face's average advance so the text fits its box, and a text that would still overflow is
        squeezed to the box's width. */
    constexpr float averageAdvance = 0.58f;

    juce::String textElement (const Shape& shape)
    {
        const auto length = (float) shape.text.length();
        float size = shape.fontSize;
        const float natural = averageAdvance * size * length;
        bool squeeze = false;

        if (natural > shape.width && length > 0)
        {
            size = juce::jmax (shape.fontSize * 0.7f, shape.width / (averageAdvance * length));
            squeeze = averageAdvance * size * length > shape.width;
        }

        float x = shape.x;
        const char* anchor = "start";
        if (shape.align == Shape::Align::centre) { x += shape.width / 2; anchor = "middle"; }
        if (shape.align == Shape::Align::right)  { x += shape.width;     anchor = "end"; }

        // The box's vertical centre, moved down by about half the height of a capital.
        const float baseline = shape.y + shape.height / 2 + size * 0.36f;

        juce::String element;
        element << "<text x=\"" << number (x) << "\" y=\"" << number (baseline) << "\" font-size=\"" << number (size)
                << "\" text-anchor=\"" << anchor << "\" " << paint ("fill", shape.fill);
        if (shape.bold)
            element << " font-weight=\"bold\"";
        if (squeeze)
            element << " textLength=\"" << number (shape.width) << "\" lengthAdjust=\"spacingAndGlyphs\"";
        element << ">" << escaped (shape.text) << "</text>";
        return element;
    }
}

Shape& Scene::rectangle (float x, float y, float w, float h, float corner, juce::uint32 fill, juce::uint32 stroke, float strokeWidth)
{
    auto& shape = add (*this, Shape::Kind::rectangle, x, y, w, h);
    shape.corner = corner;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = strokeWidth;
    return shape;
}

Shape& Scene::ellipse (float x, float y, float w, float h, juce::uint32 fill, juce::uint32 stroke, float strokeWidth)
{
    auto& shape = add (*this, Shape::Kind::ellipse, x, y, w, h);
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = strokeWidth;
    return shape;
}

Shape& Scene::line (float x1, float y1, float x2, float y2, juce::uint32 colour, float strokeWidth)
{
    auto& shape = add (*this, Shape::Kind::line, x1, y1, x2 - x1, y2 - y1);
    shape.stroke = colour;
    shape.strokeWidth = strokeWidth;
    return shape;
}

Shape& Scene::text (const juce::String& text, float x, float y, float w, float h, float fontSize, juce::uint32 colour,
                    bool bold, Shape::Align align)
{
    auto& shape = add (*this, Shape::Kind::text, x, y, w, h);
    shape.text = text;
    shape.fontSize = fontSize;
    shape.fill = colour;
    shape.bold = bold;
    shape.align = align;
    return shape;
}

juce::String toSvg (const Scene& scene, int scale)
{
    // A stream grows its buffer by half again each time; a string appended to would copy itself
    // whole at every step.
    juce::MemoryOutputStream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << scene.width * scale
        << "\" height=\"" << scene.height * scale << "\" viewBox=\"0 0 " << scene.width << " " << scene.height << "\">\n"
        << "<g font-family=\"" << typefaceName << ", Verdana, sans-serif\">\n";

    for (const auto& shape : scene.shapes)
    {
        switch (shape.kind)
        {
            case Shape::Kind::rectangle:
                svg << "<rect x=\"" << number (shape.x) << "\" y=\"" << number (shape.y) << "\" width=\"" << number (shape.width)
                    << "\" height=\"" << number (shape.height) << "\"";
                if (shape.corner > 0)
                    svg << " rx=\"" << number (shape.corner) << "\"";
                svg << " " << paint ("fill", shape.fill) << " " << paint ("stroke", shape.stroke)
                    << " stroke-width=\"" << number (shape.strokeWidth) << "\"/>\n";
                break;

            case Shape::Kind::ellipse:
                svg << "<ellipse cx=\"" << number (shape.x + shape.width / 2) << "\" cy=\"" << number (shape.y + shape.height / 2)
                    << "\" rx=\"" << number (shape.width / 2) << "\" ry=\"" << number (shape.height / 2) << "\" "
                    << paint ("fill", shape.fill) << " " << paint ("stroke", shape.stroke)
                    << " stroke-width=\"" << number (shape.strokeWidth) << "\"/>\n";
                break;

            case Shape::Kind::line:
                svg << "<line x1=\"" << number (shape.x) << "\" y1=\"" << number (shape.y) << "\" x2=\"" << number (shape.x + shape.width)
                    << "\" y2=\"" << number (shape.y + shape.height) << "\" " << paint ("stroke", shape.stroke)
                    << " stroke-width=\"" << number (shape.strokeWidth) << "\" stroke-linecap=\"round\"/>\n";
                break;

            case Shape::Kind::text:
                if (shape.text.isNotEmpty())
                    svg << textElement (shape) << "\n";
                break;
        }
    }

    svg << "</g>\n</svg>\n";
    return svg.toUTF8();
}
}
