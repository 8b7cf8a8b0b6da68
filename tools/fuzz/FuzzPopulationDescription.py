#!/usr/bin/python3
"""Fuzz target of the population description reader (tools/datagen/population.py): any text
either is refused with DescriptionError or gives users the writer writes as well-formed user
models, their statures and masses within the ranges the simulation reads and their mobility aids
among those it knows; nothing else may come out of it (a traceback of make_population.py).

    FuzzPopulationDescription.py replay CORPUS...
        runs every file of the corpus folders once (CTest)
    FuzzPopulationDescription.py fuzz SECONDS ARTIFACTS CORPUS...
        for SECONDS, runs inputs that Hypothesis makes from the corpus: a description with one
        value replaced, a field dropped or added, or its bytes cut and flipped (scripts/fuzz.sh);
        a failing input is kept in the folder ARTIFACTS and the status is 1
"""
import copy
import hashlib
import json
import os
import sys
import time
import traceback
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from datagen import population, population_aids, population_body  # noqa: E402


def one_input(data):
    """The check of one input; raises on a fault of the reader or the writer."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        return  # make_population.py refuses a description that is not UTF-8 before reading it
    try:
        description = population.parse(text)
    except population.DescriptionError:
        return
    for name, content in population.generate(description, 3, 1):
        if not name.endswith(".usi") or "/" in name or name.startswith("."):
            raise AssertionError("a user model's file name %r" % name)
        root = ElementTree.fromstring(content.encode("utf-8"))
        # A body the simulation would refuse must never be written.
        for key, (lo, hi) in (("stature", population_body.STATURE_RANGE),
                              ("mass", population_body.MASS_RANGE)):
            element = root.find("person/" + key)
            if element is not None and not lo <= float(element.get("value")) <= hi:
                raise AssertionError("a %s of %s" % (key, element.get("value")))
        # Only an aid the simulation knows, and only where the description gives aids.
        aid = root.find("person/mobilityAid")
        if aid is not None and (aid.get("value") not in population_aids.AIDS
                                or not description["aids"]):
            raise AssertionError("a mobility aid %r" % aid.get("value"))


def corpus(folders):
    files = []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                files.append(path)
    return files


def replay(folders):
    files = corpus(folders)
    for path in files:
        with open(path, "rb") as f:
            data = f.read()
        try:
            one_input(data)
        except Exception:  # noqa: BLE001 - every other exception is the fault looked for
            print("FAILED on %s:\n%s" % (path, traceback.format_exc()))
            return 1
    print("%d inputs replayed" % len(files))
    return 0


def fuzz(seconds, artifacts, folders):
    # Hypothesis keeps its working files beside the artifacts, not in the working folder.
    os.environ.setdefault("HYPOTHESIS_STORAGE_DIRECTORY", os.path.join(artifacts, ".hypothesis"))
    from hypothesis import HealthCheck, given, settings, strategies as st

    seeds = []
    for path in corpus(folders):
        with open(path, "rb") as f:
            seeds.append(f.read())
    values = st.recursive(
        st.none() | st.booleans() | st.integers() | st.floats() | st.text(max_size=8),
        lambda inner: st.lists(inner, max_size=4) | st.dictionaries(st.text(max_size=8), inner,
                                                                     max_size=4),
        max_leaves=8)

    def places(value, path=()):
        """Every (path, value) of a JSON value."""
        yield path, value
        if isinstance(value, dict):
            for key, item in value.items():
                yield from places(item, path + (key,))
        elif isinstance(value, list):
            for i, item in enumerate(value):
                yield from places(item, path + (i,))

    def replaced(document, path, new):
        if not path:
            return new
        document = copy.deepcopy(document)
        parent = document
        for key in path[:-1]:
            parent = parent[key]
        parent[path[-1]] = new
        return document

    @st.composite
    def inputs(draw):
        seed = draw(st.sampled_from(seeds))
        how = draw(st.sampled_from(["value", "drop", "add", "bytes"]))
        try:
            document = json.loads(seed.decode("utf-8"))
        except (UnicodeDecodeError, ValueError, RecursionError):
            how = "bytes"
        if how == "bytes":
            data = bytearray(seed)
            for _ in range(draw(st.integers(1, 8))):
                if not data:
                    break
                at = draw(st.integers(0, len(data) - 1))
                data[at] = draw(st.integers(0, 255))
            cut = draw(st.integers(0, len(data)))
            return bytes(data[:cut] if draw(st.booleans()) else data)
        spots = list(places(document))
        path, value = draw(st.sampled_from(spots))
        if how == "value":
            document = replaced(document, path, draw(values))
        elif how == "drop" and path:
            document = copy.deepcopy(document)
            parent = document
            for key in path[:-1]:
                parent = parent[key]
            del parent[path[-1]]
        elif how == "add" and isinstance(value, dict):
            grown = dict(value)
            grown[draw(st.text(max_size=12))] = draw(values)
            document = replaced(document, path, grown)
        return json.dumps(document).encode("utf-8")

    failure = []

    @settings(max_examples=200, deadline=None, database=None,
              suppress_health_check=list(HealthCheck))
    @given(inputs())
    def check(data):
        try:
            one_input(data)
        except Exception:
            failure[:] = [data]
            raise

    end = time.monotonic() + seconds
    runs = 0
    while time.monotonic() < end:
        try:
            check()
        except Exception:  # noqa: BLE001
            os.makedirs(artifacts, exist_ok=True)
            data = failure[0] if failure else b""
            path = os.path.join(artifacts, "crash-" + hashlib.sha1(data).hexdigest())
            with open(path, "wb") as f:
                f.write(data)
            print("FAILED: the input is kept in %s\n%s" % (path, traceback.format_exc()))
            return 1
        runs += 200
    print("%d inputs in %d s, no fault" % (runs, seconds))
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "replay":
        sys.exit(replay(sys.argv[2:]))
    if len(sys.argv) >= 5 and sys.argv[1] == "fuzz":
        sys.exit(fuzz(float(sys.argv[2]), sys.argv[3], sys.argv[4:]))
    print(__doc__)
    sys.exit(2)
