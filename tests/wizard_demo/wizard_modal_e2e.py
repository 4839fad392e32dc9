#!/usr/bin/env python3
"""The wizard's questions under Xvfb, which has no window manager: a question opened by the
wizard stays above it and keeps the input. The product question of a recovery is opened, a
click on the wizard behind it must leave it on top (its list still opens), Escape closes its
list and then the question itself, and the wizard answers the next click again."""

import argparse
import os

import e2elib as e
import wizardlib as w

# Long enough for the wizard to put its windows back in order after the framework's reorder.
RESTACK_BOUND_S = 5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()
    artefacts = e.artefact_folder("firmware-wizard-modal")

    with e.private_folders() as (root, env), e.virtual_display() as display:
        env.update(DISPLAY=display, TESK_MIDI="simulated", TESK_SIM_STATE="loader",
                   TESK_SIM_LOG=os.path.join(root, "device.log"))
        demo = e.start([args.demo, "--manual", "--no-hub-warning"], env, "wizard_demo", cwd=root)
        shot = w.screenshots(display, artefacts)

        def question_on_top(question, wizard, what):
            e.wait_until(lambda: w.is_above(display, question, wizard), RESTACK_BOUND_S,
                         what="the question to be above the wizard " + what)

        # The recovery offer, then the product question, both above the wizard.
        def wizard_and_offer():
            found = e.find_windows(display, "^Firmware Upgrade$")
            return found if len(found) == 2 else None

        pair = e.wait_until(wizard_and_offer, 20, what="the wizard and the recovery offer")
        sizes = {window: e.settled_geometry(display, window)[2:] for window in pair}
        wizard, offer = sorted(pair, key=lambda window: sizes[window][0] * sizes[window][1], reverse=True)
        x0 = sizes[wizard][0] // 2 - 240
        question_on_top(offer, wizard, "as the offer opens")
        e.key(display, offer, "Return")

        question = e.wait_for_window(display, "^Which Product Is It\\?$")
        _, _, qw, qh = e.settled_geometry(display, question)
        question_on_top(question, wizard, "as it opens")

        def open_list():
            # The chooser's box, 12 pixels above the middle of the question (it ends at the
            # middle): only a question on top gets the click.
            e.click(display, question, qw // 2, qh // 2 - 12)
            e.wait_for_window(display, "^menu$", timeout=10)

        # A click on the wizard, which the question blocks: the question stays on top.
        e.click(display, wizard, x0 + 45, 102)
        question_on_top(question, wizard, "after a click on the wizard")
        open_list()
        shot("1-list-open", "root")

        # Escape closes the list; the question stays above the wizard and keeps the keys.
        e.xdotool(display, "key", "Escape")
        e.wait_until(lambda: not e.find_windows(display, "^menu$"), 10, what="the list to close")
        question_on_top(question, wizard, "after Escape on its list")
        shot("2-question-after-escape-on-list", "root")

        # Escape again cancels the question itself.
        e.key(display, question, "Escape")
        e.wait_until(lambda: question not in e.find_windows(display, "."), 10, what="Escape to close the question")
        shot("3-question-closed", "root")

        # The wizard answers clicks: Connect finds the device still in its loader and offers it again.
        offer = e.click_until(display, wizard, x0 + 45, 102,
                              lambda: next((x for x in e.find_windows(display, "^Firmware Upgrade$") if x != wizard), None),
                              timeout=30, retry_after=5.0, what="Connect to answer")
        question_on_top(offer, wizard, "when Connect offers the recovery again")
        shot("4-connect-answered", "root")
        e.key(display, offer, "Escape")
        e.wait_until(lambda: offer not in e.find_windows(display, "."), 10, what="the offer to close")
        w.escape_wizard(display, wizard, demo)


if __name__ == "__main__":
    e.run_test(main)
