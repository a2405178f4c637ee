"""The Dask runner on a local cluster of two worker processes: the outputs and the
report of kestrum batch, a broken page reported while the run goes on; the package of
kestrum archive."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

import kestrum
import kestrum.dask

from pages import CLI, cli, process_free, write_examples


def processes_marked(marker):
    """The live processes whose environment holds ``marker``."""
    marked = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    marked.append(int(pid))
        except OSError:
            continue  # gone, or not ours to read
    return marked


def run_dask(test, *arguments):
    """The run, once none of its processes, workers or page processes, is left."""
    run_id = str(uuid.uuid4())
    marker = f"KESTRUM_TEST_RUN={run_id}".encode()
    run = subprocess.run([sys.executable, "-m", "kestrum.dask", "local", "--workers", "2", *arguments],
                         capture_output=True, cwd=os.getcwd(), env=dict(os.environ, KESTRUM_TEST_RUN=run_id))
    deadline = time.monotonic() + 10
    while processes_marked(marker) and time.monotonic() < deadline:
        time.sleep(0.1)
    test.assertEqual(processes_marked(marker), [], "left after the run")
    return run


def report_of(out, test):
    """The report's lines by page, with the times left out."""
    lines = {}
    with open(os.path.join(out, "report.jsonl"), "rb") as report:
        for line in report:
            entry = json.loads(line)
            keys = list(entry)
            test.assertIsInstance(entry.pop("ms"), int)
            lines.setdefault(entry["file"], []).append((keys, entry))
    return lines


def without_times(content):
    # PAGE and ALTO files carry the moment they were written.
    return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"TIME", content)


def files_under(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = without_times(f.read())
    return found


class DaskRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kestrum-dask-")
        os.chdir(cls.work)
        # archive/ holds one edition of the example pages in each format, folders down
        # (its front page at the top), and a broken page.
        write_examples("archive")
        shutil.rmtree("archive/jiangcheng-daily/2026-12-11")
        shutil.rmtree("archive/jiangcheng-daily-s2-grouped")
        cls.front = "archive/A01.ps"
        shutil.move("archive/jiangcheng-daily/2026-12-10/A01.ps", cls.front)
        os.makedirs("archive/1987")
        with open("archive/1987/broken.ps", "wb") as f:
            f.write(b"%!PS\x00 not a page\n")
        cls.pages = ["archive/1987/broken.ps", cls.front, "archive/jiangcheng-daily/2026-12-10/A02.ps",
                     "archive/jiangcheng-daily-s2/2026-12-10/A01.s2", "archive/jiangcheng-daily-s2/2026-12-10/A02.s2"]

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.work)

    def test_run_writes_what_dump_writes_and_reports_every_page(self):
        run = run_dask(self, "--format", "Page", "--timeout", "30.5", "--out", "out", "--image-folders", "archive",
                       "archive")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(b"batch: 5 pages, 4 ok, 1 failed, 0 timed out, 0 crashed, 0 skipped in ", run.stderr)
        report = report_of("out", self)
        self.assertEqual(sorted(report), sorted(self.pages))
        for page in self.pages:
            with self.subTest(page=page):
                [(keys, entry)] = report[page]
                self.assertEqual(keys, ["file", "status", "blocks", "pictures", "articles", "ms", "error"])
                dumped = cli("dump", page, "--format", "page", "--image-folders", "archive")
                output = os.path.join("out", os.path.relpath(page, "archive") + ".page.xml")
                if dumped.returncode == 0:
                    doc = kestrum.read(page, image_folders="archive")
                    self.assertEqual(entry, {"file": page, "status": "ok", "blocks": len(doc["textBlocks"]),
                                             "pictures": len(doc["pictures"]),
                                             "articles": len(doc["articles"]), "error": None})
                    with open(output, "rb") as f:
                        self.assertEqual(without_times(f.read()), without_times(dumped.stdout))
                else:
                    self.assertEqual(entry, {"file": page, "status": "failed", "blocks": 0, "pictures": 0,
                                             "articles": 0, "error": dumped.stderr.decode()[9:-1]})
                    self.assertFalse(os.path.exists(output))
        self.assertEqual(sorted(files_under("out")), sorted(
            ["report.jsonl"] + [os.path.relpath(p, "archive") + ".page.xml" for p in self.pages if "broken" not in p]))

        # Resumed, only the page that failed runs again.
        resumed = run_dask(self, "--format", "page", "--out", "out", "--resume", "--image-folders", "archive",
                           "archive")
        self.assertEqual(resumed.returncode, 1)
        self.assertIn(b"batch: 5 pages, 0 ok, 1 failed, 0 timed out, 0 crashed, 4 skipped in ", resumed.stderr)
        self.assertEqual(len(report_of("out", self)["archive/1987/broken.ps"]), 2)

    def test_run_equals_kestrum_batch(self):
        for format, grouping in (("json", "--group"), ("page", "--group"), ("alto", "--group"),
                                 ("json", "--articles")):
            with self.subTest(format=format, grouping=grouping):
                dask_out, batch_out = f"dask-{format}{grouping}", f"batch-{format}{grouping}"
                run = run_dask(self, "--format", format, "--out", dask_out, grouping, "archive", self.front)
                batch = subprocess.run([CLI, "batch", "archive", self.front, "--out", batch_out,
                                        "--format", format, grouping, "--jobs", "2"], capture_output=True)
                self.assertEqual(run.returncode, batch.returncode, batch.stderr)
                self.assertEqual(report_of(dask_out, self), report_of(batch_out, self))
                ran, batched = files_under(dask_out), files_under(batch_out)
                del ran["report.jsonl"], batched["report.jsonl"]
                self.assertEqual(ran, batched)

    def test_resume_goes_by_each_pages_latest_line(self):
        os.makedirs("again")
        shutil.copy(self.front, "again/a.ps")
        with open("again/b.s2", "wb") as f:
            f.write(b"junk")
        runs = [("", 1, b"2 pages, 1 ok, 1 failed, 0 timed out, 0 crashed, 0 skipped"),
                ("fix b.s2", 0, b"2 pages, 1 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped"),
                ("", 0, b"2 pages, 0 ok, 0 failed, 0 timed out, 0 crashed, 2 skipped")]
        for step, (change, code, summary) in enumerate(runs):
            with self.subTest(step=step):
                if change:
                    shutil.copy("archive/jiangcheng-daily-s2/2026-12-10/A01.s2", "again/b.s2")
                run = run_dask(self, "--out", "again-out", *(["--resume"] if step else []), "again")
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertIn(b"batch: " + summary + b" in ", run.stderr)
        statuses = {}
        with open("again-out/report.jsonl", "rb") as report:
            for line in report:
                entry = json.loads(line)
                statuses.setdefault(entry["file"], []).append(entry["status"])
        self.assertEqual(statuses, {"again/a.ps": ["ok"], "again/b.s2": ["failed", "ok"]})

    def test_pages_that_would_share_an_output_are_refused(self):
        os.makedirs("other/1987")
        shutil.copy(self.front, "other/1987/broken.ps")
        run = subprocess.run([sys.executable, "-m", "kestrum.dask", "local", "--out", "shared-out", "archive/1987",
                              "other/1987"], capture_output=True)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr, b"kestrum: archive/1987/broken.ps and other/1987/broken.ps would "
                                     b"write the same output (broken.ps); run them into different --out "
                                     b"folders\n")
        self.assertFalse(os.path.exists("shared-out"))

    def test_pages_bag_holds_the_documents(self):
        from distributed import Client, LocalCluster

        # The broken page is a failure in its place; the others are read all the same.
        with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1", dashboard_address=None) as cluster, \
                Client(cluster):
            documents = kestrum.dask.read_pages(self.pages, group=True).compute()
        broken = "archive/1987/broken.ps"
        reason = cli("dump", broken).stderr.decode().removeprefix("kestrum: ").rstrip("\n")
        self.assertEqual(documents[0], {"file": broken, "status": "failed", "error": reason})
        self.assertEqual([process_free(document) for document in documents[1:]],
                         [process_free(kestrum.read(page, group=True)) for page in self.pages[1:]])

    def test_typos_are_usage_errors(self):
        usage = "usage: python3 -m kestrum.dask [-h] "
        cases = [
            (["lcoal", "--out", "o", "archive"],
             "python3 -m kestrum.dask: error: argument scheduler: 'lcoal' is neither 'local' nor a scheduler's "
             "address such as tcp://host:8786; did you mean local?"),
            (["schedular", "--out", "o", "archive"],
             "python3 -m kestrum.dask: error: argument scheduler: 'schedular' is neither 'local' nor a scheduler's "
             "address such as tcp://host:8786"),
            (["local", "--out", "o", "archive", "--fromat=alto"],
             "python3 -m kestrum.dask: error: unrecognized arguments: --fromat=alto"),
            (["local", "--format", "xml", "--out", "o", "archive"],
             "python3 -m kestrum.dask: error: argument --format: invalid choice: 'xml' (choose from 'alto', 'json', "
             "'page')"),
            (["local", "--workers", "0", "--out", "o", "archive"],
             "python3 -m kestrum.dask: error: --workers and --timeout take a positive number"),
            (["local", "--timeout", "nan", "--out", "o", "archive"],
             "python3 -m kestrum.dask: error: --workers and --timeout take a positive number"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                run = subprocess.run([sys.executable, "-m", "kestrum.dask", *arguments], capture_output=True)
                self.assertEqual(run.returncode, 2)
                lines = run.stderr.decode().splitlines()
                self.assertTrue(lines[0].startswith(usage), lines)
                self.assertEqual(lines[-1], message)
                self.assertNotIn("Traceback", run.stderr.decode())
                self.assertFalse(os.path.exists("o"))


def package_of(folder):
    """A package's files without the clocks' readings: the XML files' times, the page
    records' step times; the report is the run's own."""
    files = files_under(folder)
    for report in ("report.jsonl", "report.html"):
        files.pop(report, None)
    return {name: re.sub(rb'"times":\{[^}]*\}', b'"times":{}', content) for name, content in files.items()}


class DaskArchiveTest(unittest.TestCase):
    """The archive package made on a local cluster is the one kestrum archive makes."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kestrum-dask-archive-")
        os.chdir(cls.work)
        write_examples("examples")
        # Two editions of a paper: the PostScript pages of one day, the grouped S2 pages of
        # the same day filed as the next, each folder with its photos and previews.
        shutil.copytree("examples/jiangcheng-daily/2026-12-10", "src/city/2026-12-10")
        shutil.copytree("examples/jiangcheng-daily-s2-grouped/2026-12-10", "src/city/2026-12-11")
        with open("src/city/2026-12-11/broken.ps", "wb") as f:
            f.write(b"%!PS\x00 not a page\n")

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.work)

    def test_package_equals_kestrum_archive(self):
        run = run_dask(self, "--archive", "--out", "dask", "--group", "--page-xml", "src")
        archive = subprocess.run([CLI, "archive", "src", "--out", "cli", "--group", "--page-xml", "--jobs", "2"],
                                 capture_output=True)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(archive.returncode, 1, archive.stderr)
        self.assertIn(b"archive: 5 pages, 4 ok, 1 failed, 0 timed out, 0 crashed, 0 skipped in ", run.stderr)
        self.assertEqual(report_of("dask", self), report_of("cli", self))
        self.assertEqual(package_of("dask"), package_of("cli"))
        self.assertIn("city/2026-12-10/manifest.json", package_of("dask"))

        # Resumed, only the page that failed runs again, and the package stays.
        resumed = run_dask(self, "--archive", "--out", "dask", "--group", "--page-xml", "--resume", "src")
        self.assertIn(b"archive: 5 pages, 0 ok, 1 failed, 0 timed out, 0 crashed, 4 skipped in ", resumed.stderr)
        self.assertEqual(package_of("dask"), package_of("cli"))


if __name__ == "__main__":
    unittest.main()
