#!/usr/bin/env python3
"""The include check fails on each kind of upward arrow and passes a tree whose arrows point down."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

# A tree with one source per room whose arrows all point down.
SOUND_TREE = {
    "base/result.h": "",
    "base/text.h": '#include "base/platform/text_encoding.h"\n',
    "base/platform/posix/files.cc": '#include "base/platform/files.h"\n#include "base/result.h"\n',
    "engine/status/status_check.cc": '#include "engine/game/game_probe.h"\n#include "base/text.h"\n',
    "config/app_context.cc": '#include "icons/icons.h"\n#include "murv/build_config.h"\n',
    "desktop/gtk/application.cc": '#include "config/app_context.h"\n#include "base/result.h"\n',
    "shell/main.cc": '#include "engine/status/status_check.h"\n#include "desktop/application.h"\n',
}


def run_check(files: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class IncludeCheckTest(unittest.TestCase):
    def test_a_tree_whose_arrows_point_down_passes(self):
        result = run_check(SOUND_TREE)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_upward_arrow_fails_and_is_named(self):
        cases = {
            "engine/game/game_root.cc": '#include "desktop/window.h"\n',
            "engine/site/site_api.cc": '#include "shell/main.h"\n',
            "base/text.cc": '#include "engine/game/game_info.h"\n',
            "config/identity.h": '#include "desktop/application.h"\n',
            "desktop/reply.cc": '#include "engine/status/settings.h"\n',
            "desktop/gtk/bridge_text.cc": '#include "shell/managed_state.h"\n',
            "base/platform/posix/system.cc": '#include "base/text.h"\n',
            "base/platform/files.h": '#include "base/file_kind.h"\n',
        }
        for source, include in cases.items():
            with self.subTest(source=source, include=include):
                result = run_check({**SOUND_TREE, source: include})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(source, result.stdout)

    def test_a_tree_without_its_rooms_fails(self):
        result = run_check({"README.md": ""})
        self.assertEqual(result.returncode, 1)
        self.assertIn("base/ holds no sources", result.stdout)


if __name__ == "__main__":
    unittest.main()
