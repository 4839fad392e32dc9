/*
 * Parses a UTF-8 byte buffer with expat and builds a juce::ValueTree from its elements and
 * attributes. readTree checks the size and the encoding, creates the parser and registers
 * callbacks that reach a Builder through the user-data pointer. The Builder keeps the open
 * elements on its own vector, counts elements and attributes against Limits, and stops the parser
 * with a located message at the first breach or at a document type or entity declaration. Once
 * XML_Parse returns, a problem the Builder recorded is reported before expat's own error.
 */
#include "platform/SafeXml.h"

#include "platform/OutsideText.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tesk::SafeXml
{
namespace
{
    struct Builder
    {
        Builder (XML_Parser p, const Limits& l) : parser (p), limits (l) {}

        // Only the first reason is kept, with the line where it was found; XML_FALSE asks for a
        // stop that cannot be resumed.
        void refuse (const juce::String& why)
        {
            if (problem.isEmpty())
                problem = "line " + juce::String ((int) XML_GetCurrentLineNumber (parser)) + ": " + why;

            XML_StopParser (parser, XML_FALSE);
        }

        // A conversion that fails gives an empty string instead of an error.
        static juce::String text (const XML_Char* s)
        {
            // Expat has checked the encoding; this only guards the conversion itself.
            return OutsideText::fromUtf8 (s, std::strlen (s)).value_or (juce::String());
        }

        void startElement (const XML_Char* name, const XML_Char** attributes)
        {
            // open.size() is the current depth: with maxDepth 16, a 17th nested element is
            // refused.
            if ((int) open.size() >= limits.maxDepth)
                return refuse ("elements are nested more than " + juce::String (limits.maxDepth) + " levels deep");

            // The root counts too: with maxElements 10000, the 10001st element fails.
            if (++elements > limits.maxElements)
                return refuse ("more than " + juce::String (limits.maxElements) + " elements");

            juce::ValueTree element { identifierFor (name) };

            int count = 0;
            // expat passes the attributes as a null-terminated array of name and value pairs.
            for (auto** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
            {
                if (++count > limits.maxAttributesPerElement)
                    return refuse ("an element has more than " + juce::String (limits.maxAttributesPerElement) + " attributes");

                element.setProperty (identifierFor (a[0]), text (a[1]), nullptr);
            }

            // The first element becomes the root; expat rejects a second top-level element, so
            // every later element has an open parent.
            if (open.empty())
                root = element;
            else
                open.back().appendChild (element, nullptr);

            // ValueTree handles share their data, so children appended later through this handle
            // appear in the tree already linked to root.
            open.push_back (element);
        }

        void endElement()
        {
            if (! open.empty())
                open.pop_back();
        }

        /** A document repeats a few names hundreds of times, and each identifier made is looked
            up in the framework's process-wide pool: the names seen are kept for the document's
            length. Only the first few, as a document may hold any number of different ones. */
        juce::Identifier identifierFor (const XML_Char* name)
        {
            // A linear scan over at most 32 entries, comparing the raw name as a std::string.
            for (const auto& [known, identifier] : names)
                if (known == name)
                    return identifier;

            juce::Identifier identifier (text (name));
            if (names.size() < 32)
                names.emplace_back (name, identifier);

            return identifier;
        }

        XML_Parser parser;
        // Refers to the caller's Limits, which readTree's parameter keeps alive for as long as the
        // Builder lives.
        const Limits& limits;
        std::vector<juce::ValueTree> open;
        std::vector<std::pair<std::string, juce::Identifier>> names;
        juce::ValueTree root;
        int elements = 0;
        juce::String problem;
    };

    Builder& builderOf (void* userData) { return *static_cast<Builder*> (userData); }

    struct ParserDeleter
    {
        void operator() (XML_ParserStruct* p) const { XML_ParserFree (p); }
    };
}

juce::Result readTree (const void* data, size_t numBytes, const Limits& limits, juce::ValueTree& tree)
{
    // expat takes the length as an int.
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return juce::Result::fail ("the document is too large");

    // Checked here as a whole, so that no part of it reaches a string unchecked.
    if (! OutsideText::isValidUtf8 (data, numBytes))
        return juce::Result::fail ("the text is not valid UTF-8");

    // ParserDeleter frees the parser on every return path.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    if (parser == nullptr)
        return juce::Result::fail ("out of memory");

    Builder builder (parser.get(), limits);
    XML_SetUserData (parser.get(), &builder);
    // Parameter entities, and with them any external part of a DTD, are never read.
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    XML_SetElementHandler (
        parser.get(),
        [] (void* u, const XML_Char* name, const XML_Char** attributes) { builderOf (u).startElement (name, attributes); },
        [] (void* u, const XML_Char*) { builderOf (u).endElement(); });

    // Any DOCTYPE is refused at its start, so no internal subset is processed.
    XML_SetStartDoctypeDeclHandler (parser.get(), [] (void* u, const XML_Char*, const XML_Char*, const XML_Char*, int)
                                    { builderOf (u).refuse ("document type declarations are not accepted"); });

    XML_SetEntityDeclHandler (parser.get(),
                              [] (void* u, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                                  const XML_Char*, const XML_Char*)
                              { builderOf (u).refuse ("entity declarations are not accepted"); });

    // The whole buffer goes in one call marked final, so expat also reports elements left
    // unclosed.
    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);

    // A refusal also makes XML_Parse fail as aborted; checking the Builder first reports its own
    // reason instead of that.
    if (builder.problem.isNotEmpty())
        return juce::Result::fail (builder.problem);

    if (status != XML_STATUS_OK)
        return juce::Result::fail ("line " + juce::String ((int) XML_GetCurrentLineNumber (parser.get())) + ": "
                                   + juce::String (XML_ErrorString (XML_GetErrorCode (parser.get()))));

    if (! builder.root.isValid())
        return juce::Result::fail ("there is no element");

    // tree is assigned only here and stays untouched on every failure.
    tree = builder.root;
    return juce::Result::ok();
}

} // namespace tesk::SafeXml
