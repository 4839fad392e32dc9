// Read before the framework's graphics module on Windows: its JPEG reader names libjpeg's
// `boolean` inside its own namespace, where only a bundled libjpeg would declare it. Windows'
// headers and Debian's Windows libjpeg both make it an unsigned char.
#pragma once
namespace juce::jpeglibNamespace
{
    typedef unsigned char boolean;
}
