#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ContentComponent.h"
#include "core/KelvoProX.h"

#include "tests/support/TestCore.h"

namespace tesk::test
{
    /** Every editor test starts from a core of its own, as the program starts: factory maps,
        MCP current, the X model, no output chosen, on the ports of a simulated KelvoPro X of its
        own (named "Kelvo Pro X", holding the factory MCP map). */
    class EditorTest : public ::testing::Test
    {
    protected:
        KelvoProX& core() { return testCore->core; }
        SimulatedProduct& product() { return *testCore->product(); }

        void setMode (int mode) { core().setControlMode (mode); }

        /** Lets queued messages (repaints, async updates) run for a moment. */
        static void pump (int ms = 10)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
        }

    private:
        std::unique_ptr<TestCore> testCore = std::make_unique<TestCore> (simulatedPorts (SimulatedProduct::Config {}));
    };

    /** The panel's widgets, found the way a user would find them: by what they are. */
    struct PanelWidgets
    {
        explicit PanelWidgets (ContentComponent& p) : panel (p) {}

        /** A widget anywhere in the panel, by its component id. */
        template <typename Type>
        Type& find (const juce::String& id)
        {
            auto* c = dynamic_cast<Type*> (findWithin (panel, id));
            if (c == nullptr)
                throw std::runtime_error (("no widget " + id).toStdString());
            return *c;
        }

        static juce::Component* findWithin (juce::Component& parent, const juce::String& id)
        {
            for (auto* child : parent.getChildren())
            {
                if (child->getComponentID() == id)
                    return child;

                if (auto* found = findWithin (*child, id))
                    return found;
            }

            return nullptr;
        }

        MappableButton& control (int controlId)
        {
            const auto id = "control" + juce::String (controlId);

            for (auto* section : { findWithin (panel, "mixerSection"), findWithin (panel, "controlSection") })
                if (auto* button = dynamic_cast<MappableButton*> (section->findChildWithID (id)))
                    return *button;

            throw std::runtime_error (("no control " + id).toStdString());
        }

        MapComboBox& channelBox() { return find<MapComboBox> ("channelBox"); }
        MapComboBox& msgTypeBox() { return find<MapComboBox> ("msgTypeBox"); }
        MapComboBox& messageBox() { return find<MapComboBox> ("messageBox"); }
        ControlModeComboBox& modeBox() { return find<ControlModeComboBox> ("modeBox"); }
        juce::Label& messageLabel() { return find<juce::Label> ("messageLabel"); }

        /** A click on a control, as the user makes it. */
        void click (int controlId)
        {
            control (controlId).triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        /** Picks an item of a chooser as the user does: with a change notification. */
        static void choose (juce::ComboBox& box, int itemId)
        {
            box.setSelectedId (itemId, juce::sendNotificationSync);
        }

        ContentComponent& panel;
    };

    /** Writes an image as PNG below the build folder's artefacts folder; returns the file. */
    inline juce::File writeArtefact (const juce::Image& image, const juce::String& name)
    {
        juce::File folder (TESK_ARTEFACT_DIR);
        folder.createDirectory();
        auto file = folder.getChildFile (name);
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }
}
