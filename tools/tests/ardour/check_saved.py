#!/usr/bin/env python3
"""Checks that what Ardour saved for the instrument's parameters (its
automation controls in the session file) is what the plug-in plays: the
plug-in's own values are read by loading the state chunk of the same session
file into it (veloran_host --read-state).

    check_saved.py SESSION.ardour VELORAN_HOST BUNDLE TAG
"""
import base64
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def saved(session):
    """Ardour's values by parameter id, and the plug-in's state chunk."""
    root = ET.parse(session).getroot()
    for processor in root.iter("Processor"):
        if processor.get("type") != "vst3":
            continue
        controls = {}
        for node in processor.iter("Controllable"):
            if node.get("parameter") is not None:
                controls[int(node.get("parameter"))] = (node.get("name"), float(node.get("value")))
        chunks = [c.text for c in processor.iter("chunk") if c.text]
        if chunks:
            return controls, base64.b64decode(chunks[0].strip())
    raise SystemExit("FAIL: %s holds no state of the instrument" % session)


def played(host, bundle, chunk):
    with tempfile.NamedTemporaryFile(suffix=".state", delete=False) as f:
        f.write(chunk)
        path = f.name
    try:
        out = subprocess.run([host, "--bundle", bundle, "--read-state", path], capture_output=True, text=True,
                             timeout=120, check=False)
    finally:
        os.unlink(path)
    if out.returncode != 0:
        raise SystemExit("FAIL: the plug-in did not read the saved state:\n" + out.stdout[-2000:] + out.stderr[-2000:])
    values = {}
    for line in out.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) == 4 and fields[0].isdigit():
            values[int(fields[0])] = float(fields[2])
    return values


def main():
    session, host, bundle, tag = sys.argv[1:5]
    controls, chunk = saved(session)
    plays = played(host, bundle, chunk)
    differing = []
    for index, (name, value) in sorted(controls.items()):
        if index not in plays:
            continue
        want = plays[index]
        if abs(value - want) > 1e-4 * max(1.0, abs(want)):
            differing.append("%s: Ardour %.6g, the plug-in %.6g" % (name, value, want))
    compared = len([i for i in controls if i in plays])
    if compared < 60:
        print("FAIL: %s: only %d parameters compared" % (tag, compared))
        return 1
    if differing:
        print("FAIL: %s: Ardour saved %d values other than the plug-in plays: %s" %
              (tag, len(differing), "; ".join(differing[:12])))
        return 1
    print("%s: Ardour saved what the plug-in plays (%d parameters)" % (tag, compared))
    return 0


if __name__ == "__main__":
    sys.exit(main())
