"""Running the Windows programs under Wine beside the Linux ones: a Windows path for a Linux
one, the environment a Windows program gets, and a run of one program of either kind."""

import os
import subprocess


def windows_path(path):
    """The path under Wine's drive Z:, which is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def windows_env(env, paths=()):
    """A copy of env in which the named variables, Linux paths, become Windows paths."""
    result = dict(env)
    for name in paths:
        if name in result:
            result[name] = windows_path(result[name])
    return result


def run(command, env, cwd, timeout=120, stdin=subprocess.DEVNULL):
    return subprocess.run(command, env=env, cwd=cwd, capture_output=True, timeout=timeout, stdin=stdin)
