/*
 * Collects map files that failed to open. Every failure is counted, but only the first mostKept
 * names and reasons are kept, and describe() turns them into one message.
 */
#include "core/HandOverFailures.h"

void HandOverFailures::add (const juce::File& file, const juce::String& why)
{
    ++count;

    // Failures after the first mostKept (20) raise the count without being kept.
    if ((int) kept.size() < mostKept)
        kept.push_back ({ file.getFileName(), why });
}

void HandOverFailures::clear()
{
    kept.clear();
    count = 0;
}

juce::String HandOverFailures::describe() const
{
    if (count == 0)
        return {};

    juce::StringArray names, lines;
    for (const auto& failure : kept)
    {
        // The summary line names at most three files.
        if (names.size() < 3)
            names.add (failure.name);
        lines.add (failure.name + ": " + failure.why);
    }

    // For example, 25 failures give three names, then "and 22 more". Below that come 20 kept lines
    // and "(5 more not listed)".
    const auto more = count - names.size();
    auto text = (count == 1 ? juce::String ("A map file handed to the editor could not be opened: ")
                            : juce::String (count) + " map files handed to the editor could not be opened: ")
                + names.joinIntoString (", ") + (more > 0 ? " and " + juce::String (more) + " more" : juce::String());

    if (count > (int) kept.size())
        lines.add ("(" + juce::String (count - (int) kept.size()) + " more not listed)");

    return text + "\n" + lines.joinIntoString ("\n");
}
