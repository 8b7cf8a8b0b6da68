#!/usr/bin/env python3
"""Checks that no source of the simulation core includes a higher layer.

Usage: check_layers.py <Kestrum source folder>   scans every .h/.cpp outside tests/
       check_layers.py --self-test              proves the scan finds upward includes

Every quoted include is resolved the way the compiler does it: first beside the including file,
then from the core's root folder. An include that lands in a folder of a higher layer than the
including file's is reported, and the exit status is 1.
"""
import os
import re
import sys
import tempfile

# Layer rank of each top folder of the core; Human and Motion form one layer.
RANK = {
    "Foundation": 1,
    "Body": 2,
    "Scene": 3,
    "Human": 4,
    "Motion": 4,
    "Simulation": 5,
    "InterfaceUse": 6,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def top_folder(root, path):
    rel = os.path.relpath(path, root)
    return rel.split(os.sep)[0] if not rel.startswith("..") else None


def included_folder(root, including, name):
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.exists(beside):
        return top_folder(root, beside)
    first = name.split("/")[0]
    return first if first in RANK else None


def scan(root):
    faults = []
    for folder in RANK:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8", errors="replace") as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = included_folder(root, path, m.group(1))
                        if target is None or RANK[target] <= RANK[folder]:
                            continue
                        faults.append("%s:%d: %s layer includes %s" % (
                            os.path.relpath(path, root), number, folder, m.group(1)))
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        files = {
            "Scene/Probe.h": "",
            "Foundation/Base.h": "",
            "Body/ByFolder.cpp": '#include "Scene/Probe.h"\n',
            "Body/ByRelativePath.cpp": '#include "../Scene/Probe.h"\n',
            "Body/Allowed.cpp": '#include "Foundation/Base.h"\n#include "../Foundation/Base.h"\n',
            "Motion/SameLayer.cpp": '#include "Human/Model.h"\n',
        }
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        faults = scan(root)
        expected = ["Body/ByFolder.cpp:1", "Body/ByRelativePath.cpp:1"]
        found = sorted(fault.split(": ")[0] for fault in faults)
        if found != expected:
            print("self-test failed: expected %s, found %s" % (expected, faults))
            return 1
    print("self-test passed")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = scan(argv[1])
    for fault in faults:
        print(fault)
    print("%d upward include(s)" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
