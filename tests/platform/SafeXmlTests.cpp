// The reader of outside XML: the tree it builds, and what it refuses (with the reason).
#include <gtest/gtest.h>

#include "platform/SafeXml.h"

namespace
{
// Passes the UTF-8 byte count, not the character count, so texts with multi-byte characters are
// read whole.
juce::Result read (const juce::String& text, juce::ValueTree& tree, tesk::SafeXml::Limits limits = {})
{
    return tesk::SafeXml::readTree (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, tree);
}

TEST (SafeXml, BuildsTheTreeTheFrameworkWould)
{
    // The document mixes a declaration, a comment, CDATA, a processing instruction, entity and
    // character references, and CRLF line ends, so the reader is compared with JUCE's parser over
    // all of them.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- a map -->\r\n"
                              "<map mode=\"user-defined\" name=\"User &amp; Defined &#x41;\">\r\n"
                              "  <controls><control id=\"1\" value=\"5\"/>text<![CDATA[<x>]]><?pi data?>"
                              "<control id=\"2\"/></controls>\r\n</map>\r\n";

    juce::ValueTree tree;
    ASSERT_TRUE (read (text, tree).wasOk());

    const auto expected = juce::ValueTree::fromXml (*juce::parseXML (text));  // trusted text only
    EXPECT_TRUE (tree.isEquivalentTo (expected)) << tree.toXmlString() << expected.toXmlString();
    // References are resolved in attribute values: &amp; and the character reference &#x41; become
    // "&" and "A".
    EXPECT_EQ (tree.getProperty ("name").toString(), "User & Defined A");
    // Attributes keep their document order, and values stay strings even when they look like
    // numbers.
    EXPECT_EQ (tree.getChild (0).getChild (0).getPropertyName (1).toString(), "value");
    EXPECT_TRUE (tree.getChild (0).getChild (0).getProperty ("id").isString());
}

TEST (SafeXml, RefusesWithAReason)
{
    // The small limits make each refusal reachable with a short document. Four nested elements
    // exceed a depth of 3, six elements exceed 5, and three attributes exceed 2.
    tesk::SafeXml::Limits small;
    small.maxDepth = 3;
    small.maxElements = 5;
    small.maxAttributesPerElement = 2;

    struct Case
    {
        const char* what;
        juce::String text;
        const char* reason;
    };

    const Case cases[] {
        { "empty", "", "no element found" },
        { "two roots", "<a/><b/>", "junk after document element" },
        { "unclosed", "<a><b></a>", "mismatched tag" },
        { "document type", "<!DOCTYPE a><a/>", "document type declarations are not accepted" },
        { "internal subset", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "document type declarations are not accepted" },
        { "external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", "document type declarations are not accepted" },
        { "undefined entity", "<a b=\"&e;\"/>", "undefined entity" },
        { "repeated attribute", "<a b=\"1\" b=\"2\"/>", "duplicate attribute" },
        { "too deep", "<a><b><c><d/></c></b></a>", "nested more than 3 levels" },
        { "too many elements", "<a><b/><b/><b/><b/><b/></a>", "more than 5 elements" },
        { "too many attributes", "<a x=\"1\" y=\"2\" z=\"3\"/>", "more than 2 attributes" },
        { "NUL character", juce::String ("<a>") + juce::String::charToString (0x1) + "</a>", "not well-formed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The tree is given a type beforehand, which shows that a refused read leaves the caller's
        // tree as it was.
        juce::ValueTree tree ("untouched");
        const auto result = read (c.text, tree, small);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_TRUE (tree.hasType ("untouched"));
    }

    juce::ValueTree tree;
    // The 12 bytes take in the literal's terminating NUL. With default limits, the UTF-8 check
    // must be the one that reports, with exactly this message.
    const juce::MemoryBlock invalid ("<a b=\"\xC0\x80\"/>", 12);
    EXPECT_EQ (tesk::SafeXml::readTree (invalid.getData(), invalid.getSize(), {}, tree).getErrorMessage(), "the text is not valid UTF-8");
}

TEST (SafeXml, DeepAndLongDocumentsCostNoStack)
{
    // Far deeper than any stack would take recursively; refused at the limit, at once.
    const auto deep = juce::String::repeatedString ("<a>", 1000000) + juce::String::repeatedString ("</a>", 1000000);
    juce::ValueTree tree;
    // With default limits the refusal names 16 levels. A recursive reader would exhaust the stack
    // long before a million levels.
    EXPECT_TRUE (read (deep, tree).getErrorMessage().contains ("nested more than 16 levels"));

    // The whole limit is usable.
    tesk::SafeXml::Limits limits;
    // Raising the limit to 200 must allow exactly 200 levels, not one fewer.
    limits.maxDepth = 200;
    const auto allowed = juce::String::repeatedString ("<a>", 200) + juce::String::repeatedString ("</a>", 200);
    ASSERT_TRUE (read (allowed, tree, limits).wasOk());
    // Counts levels by following first children from the root down, with the root counted as level
    // one.
    int depth = 0;
    for (auto node = tree; node.isValid(); node = node.getChild (0))
        ++depth;
    EXPECT_EQ (depth, 200);
}
}
