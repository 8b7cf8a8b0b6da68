#!/usr/bin/env python3
"""Writes N user models sampled from a population description into a folder.

Usage: make_population.py DESCRIPTION N FOLDER [--seed S]

DESCRIPTION  a population description (JSON, format in Data/README.md), for example
             Data/Populations/Adults18to85.json
N            how many users to write, a whole number of at least 1
FOLDER       where to write them; created when missing, refused when it holds anything
--seed S     seed of the draws (a whole number, default 1): the same seed writes the same
             files byte for byte

The files are named "Person0001 - Woman 34.usi" (the number zero-padded to the width of N, at
least four digits); each file's leading comment gives the person's draws. Nothing is written
when the description, N or the folder is refused.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import common, population  # noqa: E402


def _count(text):
    try:
        value = int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError("N must be a whole number of at least 1, not \"%s\""
                                          % text)
    if value < 1:
        raise argparse.ArgumentTypeError("N must be a whole number of at least 1, not \"%s\""
                                         % text)
    return value


def _seed(text):
    try:
        return int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError("the seed must be a whole number, not \"%s\"" % text)


def main(argv):
    parser = argparse.ArgumentParser(
        prog="make_population.py",
        description="Writes N user models sampled from a population description into FOLDER.",
        epilog="The folder must be missing or empty. The same seed writes the same files.")
    parser.add_argument("description", metavar="DESCRIPTION",
                        help="population description (JSON), e.g. "
                             "Data/Populations/Adults18to85.json")
    parser.add_argument("count", metavar="N", type=_count, help="number of users (>= 1)")
    parser.add_argument("folder", metavar="FOLDER", help="output folder (missing or empty)")
    parser.add_argument("--seed", type=_seed, default=1, help="seed of the draws (default 1)")
    args = parser.parse_args(argv)

    try:
        with open(args.description, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        parser.exit(2, "make_population.py: cannot read the description \"%s\": %s\n"
                    % (args.description, e))
    try:
        description = population.parse(text)
    except population.DescriptionError as e:
        parser.exit(2, "make_population.py: cannot use the description \"%s\": %s\n"
                    % (args.description, e))
    if os.path.exists(args.folder):
        if not os.path.isdir(args.folder):
            parser.exit(2, "make_population.py: \"%s\" is not a folder\n" % args.folder)
        if os.listdir(args.folder):
            parser.exit(2, "make_population.py: the folder \"%s\" is not empty; give a new or "
                           "empty folder\n" % args.folder)

    written = 0
    for name, content in population.generate(description, args.count, args.seed):
        common.write_text(os.path.join(args.folder, name), content)
        written += 1
    print("%d user models written to %s" % (written, args.folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
