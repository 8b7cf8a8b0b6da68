#!/usr/bin/env python3
"""Writes N user models sampled from a population description into a folder.

Usage: make_population.py DESCRIPTION N FOLDER [--seed S]

DESCRIPTION  a population description (JSON, format in Data/README.md), for example
             Data/Populations/Adults18to85.json
N            how many users to write, a whole number from 1 to 100,000 (about 13 KB each)
FOLDER       where to write them; created when missing, refused when it holds anything
--seed S     seed of the draws (a whole number, default 1): the same seed writes the same
             files byte for byte

The files are named "Person0001 - Woman 34.usi" (the number zero-padded to the width of N, at
least four digits); each file's leading comment and its "person" and "population" elements give
the person's draws (sex, age, stature and mass, capabilities, hearing, sight, impairment); the
"person" of a person drawn with a mobility aid names it.
Nothing is written when the description, N or the folder is refused (status 2, one line naming
the fault). Each file is written whole, through a temporary file renamed into place: a file that
cannot be written (a full disk) is removed again and ends the run with status 1 and one line, the
files before it kept.
"""
import argparse
import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from datagen import population  # noqa: E402


# The most users one run writes: 100,000 user models take about 1.3 GB.
MOST_USERS = 100000


def _count(text):
    try:
        value = int(text, 10)
    except ValueError:
        value = 0
    if not 1 <= value <= MOST_USERS:
        raise argparse.ArgumentTypeError("N must be a whole number from 1 to %d, not \"%s\""
                                         % (MOST_USERS, text))
    return value


def _seed(text):
    try:
        return int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError("the seed must be a whole number, not \"%s\"" % text)


def _write_whole(path, text, mode):
    """Writes the file through a temporary file of its folder renamed into place, so that it is
    whole or missing; the temporary file is removed when the writing fails."""
    handle, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".",
                                         suffix=".tmp", dir=os.path.dirname(path) or ".")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="\n") as out:
            os.fchmod(out.fileno(), mode)
            out.write(text)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def main(argv):
    parser = argparse.ArgumentParser(
        prog="make_population.py",
        description="Writes N user models sampled from a population description into FOLDER.",
        epilog="The folder must be missing or empty. The same seed writes the same files.")
    parser.add_argument("description", metavar="DESCRIPTION",
                        help="population description (JSON), e.g. "
                             "Data/Populations/Adults18to85.json")
    parser.add_argument("count", metavar="N", type=_count,
                        help="number of users (1 to %d)" % MOST_USERS)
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

    try:
        os.makedirs(args.folder, exist_ok=True)
    except OSError as e:
        parser.exit(2, "make_population.py: cannot make the folder \"%s\": %s\n"
                    % (args.folder, e.strerror or e))
    # The files get the mode a plain open would give them.
    umask = os.umask(0)
    os.umask(umask)
    written = 0
    for name, content in population.generate(description, args.count, args.seed):
        path = os.path.join(args.folder, name)
        try:
            _write_whole(path, content, 0o666 & ~umask)
        except OSError as e:
            sys.stderr.write("make_population.py: cannot write \"%s\": %s (%d user models "
                             "written before it are kept)\n" % (path, e.strerror or e, written))
            return 1
        written += 1
    print("%d user models written to %s" % (written, args.folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
