/*
 * Builds a picture as a list of shapes through the Scene methods and writes it as an SVG document.
 * Each Scene method appends one Shape through add, fills in the fields its kind uses and returns a
 * reference into the vector. toSvgBytes writes a header, then one element per shape in list order,
 * so later shapes are drawn over earlier ones. All of this goes into an SvgWriter, and toSvg turns
 * those bytes into a juce::String. Every coordinate goes through SvgWriter::number, so equal
 * scenes give equal text.
 */
#include "picture/Scene.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Picture
{
namespace
{
    // Appends a default shape and sets its box, leaving the other fields to the caller. The
    // returned reference points into scene.shapes, so the next emplace_back that reallocates
    // invalidates it.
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

    /** The document as it is written: bytes appended to one buffer that grows by doubling, numbers
        and colours formatted in place. A picture is about a hundred kilobytes of small pieces;
        strings made and joined for each piece cost many times the writing itself. */
    class SvgWriter
    {
    public:
        // 64 kB are reserved at the start; a larger document grows the string from there.
        SvgWriter() { out.reserve (64 * 1024); }

        SvgWriter& operator<< (const char* text) { out.append (text); return *this; }
        SvgWriter& operator<< (char c) { out.push_back (c); return *this; }

        // The magnitude is taken as long long so that std::abs of the most negative int does not
        // overflow: -2147483648 writes '-' and then 2147483648.
        SvgWriter& operator<< (int value)
        {
            if (value < 0)
                out.push_back ('-');

            writeDigits ((unsigned long long) std::abs ((long long) value));
            return *this;
        }

        /** Two decimals at most, and no trailing zeros: stable text for the same scene. A float
            times 100 is exact as a double, so rounding that to an integer (ties to even) gives
            what printing the float with two decimals gives. */
        SvgWriter& number (float value)
        {
            // For example, 3.5f gives 350, written "3.5"; 0.05f gives 5, written "0.05"; -0.004f
            // rounds to -0.0, which is not below zero, so it is written "0" with no sign.
            const double hundredths = std::nearbyint ((double) value * 100.0);

            // The negated comparison also catches NaN, for which every comparison is false, and
            // the infinities. Those values, and any of 1e13 or more, are formatted by juce::String
            // instead, with trailing zeros and a bare "-0" removed.
            if (! (std::abs (hundredths) < 1.0e15))
            {
                auto text = juce::String (value, 2);
                if (text.containsChar ('.'))
                    text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
                out.append (text == "-0" ? "0" : text.toRawUTF8());
                return *this;
            }

            if (hundredths < 0)
                out.push_back ('-');

            // whole stays below 1e15 and so fits the unsigned type: the integer part is whole /
            // 100, and the last two digits are the fraction.
            const auto whole = (unsigned long long) std::abs (hundredths);
            writeDigits (whole / 100);

            // A fraction of 5 writes ".0" and then "5", one of 50 writes only ".5", and one of 0
            // writes no point at all.
            if (const auto fraction = (unsigned) (whole % 100); fraction != 0)
            {
                out.push_back ('.');
                out.push_back ((char) ('0' + fraction / 10));
                if (fraction % 10 != 0)
                    out.push_back ((char) ('0' + fraction % 10));
            }

            return *this;
        }

        /** fill="..." or stroke="..." with its opacity; "none" when the colour is fully transparent. */
        SvgWriter& paint (const char* attribute, juce::uint32 argb)
        {
            // Alpha is the top byte and the colour the low 24 bits. For example, 0x80ff0000 writes
            // fill="#ff0000" fill-opacity="0.5", because 128 / 255 rounds to 0.5.
            const auto alpha = (argb >> 24) & 0xffu;
            if (alpha == 0)
                return *this << attribute << "=\"none\"";

            char colour[8];
            // '#', six hex digits and the terminator fill the eight bytes exactly.
            std::snprintf (colour, sizeof (colour), "#%06x", (unsigned) (argb & 0xffffffu));
            *this << attribute << "=\"" << colour << "\"";

            if (alpha != 0xffu)
            {
                *this << " " << attribute << "-opacity=\"";
                number ((float) alpha / 255.0f) << "\"";
            }

            return *this;
        }

        /** Text for an XML document: the five special characters escaped, and characters XML 1.0
            cannot carry (a map file's name may hold any) left out. */
        SvgWriter& escaped (const juce::String& text)
        {
            // Reads one code point at a time; the loop ends at the string's terminating NUL.
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                switch (c)
                {
                    case '&':  out.append ("&amp;"); break;
                    case '<':  out.append ("&lt;"); break;
                    case '>':  out.append ("&gt;"); break;
                    case '"':  out.append ("&quot;"); break;
                    case '\'': out.append ("&apos;"); break;
                    default:
                        // Keeps tab and everything from space upwards except the surrogate halves,
                        // U+FFFE and U+FFFF. Newline, carriage return and every other control
                        // character are dropped.
                        if ((c >= 0x20 && c < 0xd800) || (c >= 0xe000 && c <= 0xfffd) || c >= 0x10000 || c == '\t')
                        {
                            // Encoded afresh: the string's own bytes might not be valid UTF-8.
                            char bytes[8];
                            // Writing advances the pointer, so its address minus the buffer start
                            // is the encoded length of one to four bytes.
                            juce::CharPointer_UTF8 encoded (bytes);
                            encoded.write (c);
                            out.append (bytes, (size_t) (encoded.getAddress() - bytes));
                        }
                        break;
                }
            }

            return *this;
        }

        juce::MemoryBlock toBytes() const { return { out.data(), out.size() }; }

    private:
        // Produces digits least significant first, filling the buffer backwards from its end. The
        // do-while makes zero still write "0", and 24 bytes hold the 20 digits of the largest
        // unsigned long long.
        void writeDigits (unsigned long long value)
        {
            char digits[24];
            auto* end = digits + sizeof (digits);
            auto* start = end;

            do
            {
                *--start = (char) ('0' + value % 10);
                value /= 10;
            }
            while (value > 0);

            out.append (start, (size_t) (end - start));
        }

        std::string out;
    };

    /** An SVG viewer sets the text in its own copy of the face: the size is chosen from the
        face's average advance so the text fits its box, and a text that would still overflow is
        squeezed to the box's width. */
    constexpr float averageAdvance = 0.58f;

    // length counts the string's characters, so the fit is an estimate from the average advance
    // rather than a measurement of glyphs.
    void writeText (SvgWriter& svg, const Shape& shape)
    {
        const auto length = (float) shape.text.length();
        float size = shape.fontSize;
        const float natural = averageAdvance * size * length;
        bool squeeze = false;

        // For example, 20 characters at size 10 need 0.58 × 10 × 20 = 116 points. In a 100-point
        // box the size drops to max(7, 100 / 11.6) ≈ 8.62, which fits. In a 60-point box the size
        // stops at its floor of 7, whose 81.2 points still overflow, so the text is squeezed to
        // 60.
        if (natural > shape.width && length > 0)
        {
            // The size never drops below 70% of fontSize, whatever the box width.
            size = juce::jmax (shape.fontSize * 0.7f, shape.width / (averageAdvance * length));
            squeeze = averageAdvance * size * length > shape.width;
        }

        // x is the anchor point: the box's left edge, centre or right edge, matching the
        // text-anchor written below.
        float x = shape.x;
        const char* anchor = "start";
        if (shape.align == Shape::Align::centre) { x += shape.width / 2; anchor = "middle"; }
        if (shape.align == Shape::Align::right)  { x += shape.width;     anchor = "end"; }

        // The box's vertical centre, moved down by about half the height of a capital.
        const float baseline = shape.y + shape.height / 2 + size * 0.36f;

        svg << "<text x=\"";
        svg.number (x) << "\" y=\"";
        svg.number (baseline) << "\" font-size=\"";
        svg.number (size) << "\" text-anchor=\"" << anchor << "\" ";
        svg.paint ("fill", shape.fill);
        if (shape.bold)
            svg << " font-weight=\"bold\"";
        // textLength with spacingAndGlyphs makes the viewer compress both the spacing and the
        // glyphs to the box width.
        if (squeeze)
        {
            svg << " textLength=\"";
            svg.number (shape.width) << "\" lengthAdjust=\"spacingAndGlyphs\"";
        }
        svg << ">";
        svg.escaped (shape.text) << "</text>";
    }
}

// A corner of zero or less writes no rx, giving square corners.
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

// Stored as a start point and an offset, so width and height may be negative; the writer adds them
// back to get the end point.
Shape& Scene::line (float x1, float y1, float x2, float y2, juce::uint32 colour, float strokeWidth)
{
    auto& shape = add (*this, Shape::Kind::line, x1, y1, x2 - x1, y2 - y1);
    shape.stroke = colour;
    shape.strokeWidth = strokeWidth;
    return shape;
}

// Stored as given; the writer skips an empty text and fits any other to its box.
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

// The outer size is in pixels (width × scale), while the viewBox stays in points, so the viewer
// scales everything by scale. For example, a 100 × 50 scene at scale 2 is 200 × 100 pixels. The
// group sets the font family once for every text, with fallbacks after the named face.
juce::MemoryBlock toSvgBytes (const Scene& scene, int scale)
{
    SvgWriter svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << scene.width * scale
        << "\" height=\"" << scene.height * scale << "\" viewBox=\"0 0 " << scene.width << " " << scene.height << "\">\n"
        << "<g font-family=\"" << typefaceName << ", Verdana, sans-serif\">\n";

    for (const auto& shape : scene.shapes)
    {
        switch (shape.kind)
        {
            case Shape::Kind::rectangle:
                svg << "<rect x=\"";
                svg.number (shape.x) << "\" y=\"";
                svg.number (shape.y) << "\" width=\"";
                svg.number (shape.width) << "\" height=\"";
                svg.number (shape.height) << "\"";
                if (shape.corner > 0)
                {
                    svg << " rx=\"";
                    svg.number (shape.corner) << "\"";
                }
                svg << " ";
                svg.paint ("fill", shape.fill) << " ";
                svg.paint ("stroke", shape.stroke) << " stroke-width=\"";
                svg.number (shape.strokeWidth) << "\"/>\n";
                break;

            // SVG gives an ellipse by its centre and radii, so the box is converted: a box at 10,
            // 10 sized 20 × 10 gives cx 20, cy 15, rx 10 and ry 5.
            case Shape::Kind::ellipse:
                svg << "<ellipse cx=\"";
                svg.number (shape.x + shape.width / 2) << "\" cy=\"";
                svg.number (shape.y + shape.height / 2) << "\" rx=\"";
                svg.number (shape.width / 2) << "\" ry=\"";
                svg.number (shape.height / 2) << "\" ";
                svg.paint ("fill", shape.fill) << " ";
                svg.paint ("stroke", shape.stroke) << " stroke-width=\"";
                svg.number (shape.strokeWidth) << "\"/>\n";
                break;

            // A line writes only its stroke; its fill field is ignored.
            case Shape::Kind::line:
                svg << "<line x1=\"";
                svg.number (shape.x) << "\" y1=\"";
                svg.number (shape.y) << "\" x2=\"";
                svg.number (shape.x + shape.width) << "\" y2=\"";
                svg.number (shape.y + shape.height) << "\" ";
                svg.paint ("stroke", shape.stroke) << " stroke-width=\"";
                svg.number (shape.strokeWidth) << "\" stroke-linecap=\"round\"/>\n";
                break;

            case Shape::Kind::text:
                // An empty text writes no element, not even the newline.
                if (shape.text.isNotEmpty())
                {
                    writeText (svg, shape);
                    svg << "\n";
                }
                break;
        }
    }

    svg << "</g>\n</svg>\n";
    return svg.toBytes();
}

// Decodes the UTF-8 bytes that toSvgBytes produced.
juce::String toSvg (const Scene& scene, int scale)
{
    const auto bytes = toSvgBytes (scene, scale);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}
}
