// The program that a normal build (no libFuzzer) makes of a fuzz target: it runs the target once
// on every file it is given, and on every file inside every folder it is given, so that the
// corpora in the repository are regression tests on every compiler.
#include "tests/fuzz/FuzzInput.h"

#include <juce_core/juce_core.h>

#include <iostream>

int main (int argc, char** argv)
{
    int runs = 0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File given (juce::String::fromUTF8 (argv[i]));
        juce::Array<juce::File> files;

        if (given.isDirectory())
            files = given.findChildFiles (juce::File::findFiles, true);
        else
            files.add (given);

        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            if (! file.loadFileAsData (bytes))
            {
                std::cerr << "cannot read " << file.getFullPathName() << std::endl;
                return 1;
            }

            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++runs;
        }
    }

    std::cout << "replayed " << runs << " inputs" << std::endl;
    return runs > 0 ? 0 : 1;
}
