"""The layering check itself, on a small tree with one mistake of each kind."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


class LayeringCheck(unittest.TestCase):
    def test_each_kind_of_mistake_is_found_and_nothing_else(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")
        found = sorted(p.split(": ", 1)[0] + " | " + p.rsplit(": ", 1)[1] for p in check_layers.check(root))
        self.assertEqual(found, sorted([
            'model/Bad.h | a GUI module in a layer without GUI',
            'core/Bad.cpp | not a layer this one may use',                              # editor/View.h
            'core/Bad.cpp | not a folder-qualified name of a file in the tree',         # "Other.h"
            'modules/norvik_firmware/Session.cpp | not a layer this one may use',       # its ui/
            'cli/Tool.cpp | not a layer this one may use',                              # the wizard's windows
            'picture/Drawing.cpp | a GUI module this layer may not use',               # windows, not graphics
            'core/Session.cpp | not a layer this one may use',                          # the simulated product
            'modules/norvik_firmware/Session.cpp | a process-wide accessor below the editor',
            'simulator/Device.cpp | not a layer this one may use',                      # the core
        ]))

    def test_the_program_itself_keeps_its_layers(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        self.assertEqual(check_layers.check(os.path.abspath(root)), [])


if __name__ == "__main__":
    unittest.main()
