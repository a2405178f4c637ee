"""The pages the Python tests read, written by the example writer, and the command-line
host to compare with."""

import json
import os
import re
import shlex
import subprocess
import tempfile

CLI = os.environ["KESTRUM_CLI"]
MAKE_EXAMPLES = os.environ["KESTRUM_MAKE_EXAMPLES"]


def write_examples(folder):
    """The example pages in `folder`, each with the settings its .options file gives, by
    path: two editions of a newspaper set in PostScript (jiangcheng-daily/DATE/A01.ps
    ...) and the first of them as S2 pages, read one block per article (jiangcheng-daily-s2/)
    and grouped (jiangcheng-daily-s2-grouped/)."""
    subprocess.run([MAKE_EXAMPLES, folder], check=True)
    pages = []
    for root, _, names in os.walk(folder):
        for name in names:
            if name.endswith(".options"):
                with open(os.path.join(root, name)) as options:
                    pages.append((os.path.join(root, name[: -len(".options")]), shlex.split(options.read())))
    return sorted(pages)


def settings_of(options):
    """The keyword settings of the module for the command line's page options."""
    settings = {}
    words = iter(options)
    for word in words:
        key = word[2:].replace("-", "_")
        settings[key] = True if key in ("group", "articles", "resource_lookup") else next(words)
    return settings


def process_free(document):
    """The document as JSON text with the process id of the reading process's own folder,
    where previews of embedded documents lie while the page is open, left out."""
    return re.sub(r"/kestrum-\d+/", "/kestrum-PID/", json.dumps(document))


def cli(*arguments):
    return subprocess.run([CLI, *arguments], capture_output=True)


class ExampleFolder:
    """A temporary folder with the example pages, for a test class's lifetime."""

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="kestrum-py-")
        self.path = self._folder.name
        self.pages = write_examples(self.path)

    def close(self):
        self._folder.cleanup()
