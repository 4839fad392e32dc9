#include "app/DisplayCheck.h"

#include "platform/OutsideText.h"
#include "core/ProjectInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    const juce::String program = ProjectInfo::applicationName;
}

juce::Result checkDisplayVariable()
{
   #if JUCE_LINUX || JUCE_BSD
    if (tesk::OutsideText::environmentVariable ("DISPLAY").isEmpty())
        return juce::Result::fail (program + " needs a graphical display, but the DISPLAY environment variable is not set. "
                                             "Start it from a desktop session, or set DISPLAY to the display to use "
                                             "(for example DISPLAY=:0).");
   #endif

    return juce::Result::ok();
}

juce::Result checkDisplayConnected()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework connects when its desktop is first asked for (trying twice, as a display that
    // has just started can refuse the first connection); without a connection it knows no screens.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return juce::Result::fail (program + " needs a graphical display, but the display \""
                                   + tesk::OutsideText::environmentVariable ("DISPLAY")
                                   + "\" that the DISPLAY environment variable names cannot be opened. "
                                     "Check that a desktop session is running there, or set DISPLAY to one that is.");
   #endif

    return juce::Result::ok();
}
