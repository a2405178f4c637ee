#!/usr/bin/env python3
"""Remembers which sources clang-tidy has found clean, so that a rerun checks only what changed.

  tidy_cache.py stale BUILD FILE...   prints the files not known clean and notes their keys
  tidy_cache.py clean BUILD           records the noted keys as clean (after a clean run)

A file's key is a hash of its preprocessed text (the file with every header it includes,
under its own compile command), the checks in .clang-tidy and the clang-tidy version: any
change to what clang-tidy would read gives a new key. The keys live in
$XDG_CACHE_HOME/kestrum-tidy (default ~/.cache/kestrum-tidy), shared by every clone.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def cache_dir():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "kestrum-tidy")


def preprocess_command(entry):
    """The compile command turned into one that writes the preprocessed text, without line markers."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    return out + ["-E", "-P"]


def key_of(entry, salt):
    text = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True, check=True).stdout
    return hashlib.sha256(salt + text).hexdigest()


def stale(build, files):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = {os.path.realpath(e["file"]): e for e in json.load(f)}
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    with open(".clang-tidy", "rb") as f:
        salt = version + f.read()
    known = cache_dir()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        keys = dict(zip(files, pool.map(lambda p: key_of(entries[os.path.realpath(p)], salt), files)))
    fresh = [p for p in files if not os.path.exists(os.path.join(known, keys[p]))]
    with open(os.path.join(build, "tidy-keys.txt"), "w", encoding="utf-8") as f:
        f.writelines(keys[p] + "\n" for p in fresh)
    for p in fresh:
        print(p)


def clean(build):
    known = cache_dir()
    os.makedirs(known, exist_ok=True)
    with open(os.path.join(build, "tidy-keys.txt"), encoding="utf-8") as f:
        for key in f.read().split():
            open(os.path.join(known, key), "w").close()


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "stale":
        stale(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "clean":
        clean(sys.argv[2])
    else:
        sys.exit(__doc__)
