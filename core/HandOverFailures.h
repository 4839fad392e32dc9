#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Map files handed to the editor from outside (its command line, later starts of the program)
    that could not be opened, gathered so that however many fail, they are told in one place
    rather than in a window each. Holds the first few in full and counts the rest. */
class HandOverFailures final
{
public:
    void add (const juce::File& file, const juce::String& why);
    void clear();

    bool isEmpty() const { return count == 0; }
    int size() const { return count; }

    /** A first line with the count and the first names, then a line for each file kept, with why. */
    juce::String describe() const;

    static constexpr int mostKept = 20;

private:
    struct Failure
    {
        juce::String name, why;
    };

    std::vector<Failure> kept;
    int count = 0;
};
