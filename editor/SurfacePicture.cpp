#include "editor/SurfacePicture.h"

#include "editor/EditorLookAndFeel.h"
#include "editor/SurfaceStyle.h"

SurfacePicture::SurfacePicture (KelvoProX& c, ControlSelection& s)
    : core (c), selection (s), mixerSection (c), controlSection (c)
{
    setInterceptsMouseClicks (false, true);
    setComponentID ("picture");
    setWantsKeyboardFocus (true);
    setTitle ("Surface picture: the arrow keys move the selection");

    addAndMakeVisible (mixerSection);
    addAndMakeVisible (controlSection);

    // Each section keeps its drawing, at the scale it was drawn at: a window repainted (a list or
    // a dialog closed over it) draws the picture again without drawing its 114 controls again;
    // a control that changes is drawn again alone.
    mixerSection.setBufferedToImage (true);
    controlSection.setBufferedToImage (true);
    mixerSection.setComponentID ("mixerSection");
    controlSection.setComponentID ("controlSection");

    forEachControl ([this] (MappableButton& control) { control.addListener (this); });
    selection.addListener (this);
    rebind();
}

SurfacePicture::~SurfacePicture()
{
    selection.removeListener (this);
}

template <typename Function>
void SurfacePicture::forEachControl (Function&& f)
{
    for (int id = SurfaceLayout::firstControlId; id <= SurfaceLayout::lastControlId; ++id)
    {
        auto* control = mixerSection.findButtonFor (id);
        if (control == nullptr)
            control = controlSection.findButtonFor (id);
        if (control != nullptr)
            f (*control);
    }
}

void SurfacePicture::rebind()
{
    mixerSection.setButtonTypes();
    controlSection.setButtonTypes();

    // The HUI mode gives the pedal inputs no function.
    const bool hui = core.getCurrCtMode().isHUI();

    for (int id : { SurfaceLayout::userAId, SurfaceLayout::userBId })
        if (auto* pedal = mixerSection.findButtonFor (id))
            pedal->setEnabled (! hui && pedal->isBound());
}

void SurfacePicture::showXS (bool shouldShowXS)
{
    xs = shouldShowXS;
    controlSection.setVisible (! xs);
}

MappableButton* SurfacePicture::selectedControl()
{
    const int id = selection.getSelected();
    auto* button = mixerSection.findButtonFor (id);
    return button != nullptr ? button : controlSection.findButtonFor (id);
}

MappableButton* SurfacePicture::findControl (int controlId)
{
    if (auto* button = mixerSection.findButtonFor (controlId))
        return button;

    // The XS picture hides the function area.
    return controlSection.isVisible() ? controlSection.findButtonFor (controlId) : nullptr;
}

void SurfacePicture::buttonClicked (juce::Button* button)
{
    if (auto* control = dynamic_cast<MappableButton*> (button))
    {
        selection.select (control->getControlId());

        // A click puts the keyboard here too, so the arrows go on from the control clicked.
        if (isShowing())
            grabKeyboardFocus();
    }
}

void SurfacePicture::selectionChanged (int controlId)
{
    forEachControl ([controlId] (MappableButton& control)
    {
        control.setToggleState (control.getControlId() == controlId && controlId != 0, juce::dontSendNotification);
    });

    // The panel draws the focus ring around the selected control.
    if (hasKeyboardFocus (false))
        if (auto* parent = getParentComponent())
            parent->repaint();
}

bool SurfacePicture::shownInPicture (const juce::Component& control) const
{
    // Visible up to the picture, whether or not the window is on the screen (it may be
    // minimised, or not yet shown).
    for (auto* c = &control; c != nullptr && c != this; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

void SurfacePicture::moveSelection (int dx, int dy)
{
    auto* current = selectedControl();
    const auto centreOf = [this] (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat(); };
    const auto from = current != nullptr ? centreOf (*current) : juce::Point<float> (0.0f, 0.0f);

    MappableButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();

    forEachControl ([&] (MappableButton& control)
    {
        if (&control == current || ! shownInPicture (control))
            return;

        // Ahead in the direction, near its line: distance along it, and thrice the distance across.
        const auto offset = centreOf (control) - from;
        const float along = offset.x * (float) dx + offset.y * (float) dy;
        const float across = std::abs (offset.x * (float) dy) + std::abs (offset.y * (float) dx);

        if (current != nullptr && along <= 2.0f)
            return;

        const float score = current != nullptr ? along + 3.0f * across : offset.getDistanceFromOrigin();
        if (score < bestScore)
        {
            bestScore = score;
            best = &control;
        }
    });

    if (best != nullptr)
        selection.select (best->getControlId());
}

void SurfacePicture::showTouch (int controlId, double arrivalMs)
{
    auto* control = findControl (controlId);
    if (control == nullptr)
        return;

    if (selection.getSelected() != controlId)
        selection.select (controlId);

    // A brief flash says which control it was, even when it was already selected.
    if (flashing != nullptr && flashing != control)
        stopFlash();

    flashing = control;
    control->getProperties().set (EditorLookAndFeel::flashProperty, true);
    control->repaint();
    touchToShow = controlId;
    touchArrivalMs = arrivalMs;
    startTimer (300);
}

void SurfacePicture::stopFlash()
{
    if (flashing != nullptr)
    {
        flashing->getProperties().remove (EditorLookAndFeel::flashProperty);
        flashing->repaint();
    }

    flashing = nullptr;
}

void SurfacePicture::timerCallback()
{
    stopTimer();
    stopFlash();
}

void SurfacePicture::paintOverChildren (juce::Graphics& g)
{
    // Painting goes down from the window, so this runs after the flashed control has painted.
    if (touchToShow == 0 || flashing == nullptr || ! onTouchShown)
        return;

    if (g.clipRegionIntersects (getLocalArea (flashing, flashing->getLocalBounds())))
    {
        const int shown = std::exchange (touchToShow, 0);
        onTouchShown (shown, touchArrivalMs);
    }
}

void SurfacePicture::resized()
{
    mixerSection.setBounds (SurfaceStyle::toRectangle (SurfaceLayout::sectionBounds (SurfaceLayout::Section::mixer)));
    controlSection.setBounds (SurfaceStyle::toRectangle (SurfaceLayout::sectionBounds (SurfaceLayout::Section::control))
                                  .withHeight (getHeight()));
}
