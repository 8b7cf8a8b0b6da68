#!/usr/bin/env python3
"""Writes the dynamics-trainer file humanoid_dynamicsTrainer.xml.

Usage: make_dynamics_trainer.py [data folder]   (default: the repository's Data folder)
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import cli, trainer  # noqa: E402

if __name__ == "__main__":
    cli.run({"humanoid_dynamicsTrainer.xml": trainer.build()})
