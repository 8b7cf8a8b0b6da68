"""Command-line entry shared by the generator scripts."""

import os
import sys

from . import common


def run(files):
    """Writes {relative path: text} under the data folder given as the first argument (default:
    the repository's Data folder)."""
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Data")
    for path, text in files.items():
        common.write_text(os.path.join(data, path), text)
