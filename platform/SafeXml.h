#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tesk
{

/** Reads XML that came from outside the program (map files, the settings, the firmware
    catalogue) into a value tree, with a streaming parser that keeps its own stack: no depth of
    nesting reaches the program's stack, and nothing is expanded. The framework's own reader is
    recursive and expands entities, so outside text never goes to it; trees are still written
    with the framework's writer. */
namespace SafeXml
{
    struct Limits
    {
        int maxDepth = 16;           // the root element is depth 1
        int maxElements = 10000;
        int maxAttributesPerElement = 256;
    };

    /** The document as a tree: element names become types, attributes become string properties
        in document order, child elements become children. Text, comments, CDATA and processing
        instructions are dropped.

        Fails, with a text that says why and where, on text that is not well-formed UTF-8 XML,
        on a repeated attribute, on a document type declaration, on any entity but the five
        predefined ones and character references, and past a limit. `tree` is set only on
        success. */
    juce::Result readTree (const void* data, size_t numBytes, const Limits& limits, juce::ValueTree& tree);
}

} // namespace tesk
