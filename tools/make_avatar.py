#!/usr/bin/env python3
"""Writes the avatar of the standard man under Avatars/ManModel_Marine/ (see datagen/avatar.py
for the character file format).

Usage: make_avatar.py [data folder]   (default: the repository's Data folder)
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import cli, avatar  # noqa: E402

if __name__ == "__main__":
    cli.run(avatar.files())
