"""Whole archives on a Dask cluster.

``read_pages(paths, **settings)`` gives a Dask bag of page documents. As a program,

    python3 -m kestrum.dask SCHEDULER|local --format json|page|alto --out DIR FOLDER|FILE ...

writes one output per page and ``DIR/report.jsonl`` as ``kestrum batch`` does, and

    python3 -m kestrum.dask SCHEDULER|local --archive --out DIR SRC ...

the package ``kestrum archive`` makes: the pages on the workers, the editions, the
collection and the report assembled after. The pages are spread over the workers of a
running scheduler (``tcp://host:8786``) or of a local cluster (``local``, ``--workers N``
processes). The workers must import kestrum and see the pages and DIR under the same
paths as the client.
"""

import argparse
import difflib
import errno
import fcntl
import json
import math
import os
import re
import sys
import time

import kestrum
from kestrum import _kestrum, page_process

SUFFIXES = {"json": ".json", "page": ".page.xml", "alto": ".alto.xml"}


def read_pages(paths, **settings):
    """A Dask bag of the page documents of ``paths`` (what ``kestrum.read`` gives), in
    their order. A page that cannot be read does not stop the others: in its place is
    ``{"file": path, "status": "failed", "error": reason}``, the reason being the line
    ``kestrum dump`` prints; a document has no ``status``."""
    import dask.bag

    return dask.bag.from_sequence(list(paths)).map(_read_or_failure, **settings)


def _read_or_failure(path, **settings):
    try:
        return kestrum.read(path, **settings)
    except kestrum.Error as error:
        return {"file": os.fsdecode(path), "status": "failed", "error": error.message}


# Finding the pages.

def _named_like_a_page(name):
    return any(len(name) > len(suffix) and name.endswith(suffix) for suffix in (".ps", ".s2"))


def _joined(folder, name):
    return folder + name if not folder or folder.endswith("/") else folder + "/" + name


def _pages_under(root):
    # Links to folders are not followed; a link or FIFO named like a page is a page.
    pending = [""]
    while pending:
        rel = pending.pop()
        folder = _joined(root, rel)
        try:
            entries = list(os.scandir(folder))
        except OSError:
            print(f"batch: cannot read the folder {folder}", file=sys.stderr)
            continue
        for entry in entries:
            child = rel + "/" + entry.name if rel else entry.name
            if entry.is_dir(follow_symlinks=False):
                pending.append(child)
            elif _named_like_a_page(entry.name):
                yield _joined(root, child), child


def find_pages(arguments):
    """The pages of the FOLDER and FILE arguments as ``(file, rel)``, sorted by ``file``'s bytes."""
    pages = {}
    for argument in arguments:
        if os.path.isdir(argument):
            pages.update(_pages_under(argument))
        else:
            pages[argument] = os.path.basename(argument)
    return sorted(pages.items(), key=lambda page: os.fsencode(page[0]))


def _same_file(a, b):
    try:
        return a == b or os.path.samefile(a, b)
    except OSError:
        return False


def own_outputs(pages):
    """The pages with each output path once, as ``kestrum batch`` keeps them: the same file
    reached twice is kept once; two files of one ``rel`` raise ValueError naming both."""
    kept, by_rel = [], {}
    for file, rel in pages:
        if rel not in by_rel:
            by_rel[rel] = file
            kept.append((file, rel))
        elif not _same_file(by_rel[rel], file):
            raise ValueError(f"{by_rel[rel]} and {file} would write the same output ({rel}); "
                             "run them into different --out folders")
    return kept


# A share of the run, in a worker.

def run_pages(pages, format, settings, timeout):
    """``run_page`` for each ``(file, out)`` of a share of the run, one task for several
    pages so that the scheduler's cost per task is spread over them."""
    return [page_process.run_page(file, out, format, _beside_page(file, settings), timeout) for file, out in pages]


def _beside_page(file, settings):
    """The settings with the page's own folder searched for its pictures before the
    folders named, as kestrum batch searches them (a folder holding the list's ';' cannot
    be named in it)."""
    folder = os.path.dirname(file) or "."
    if ";" in folder:
        return settings
    if not folder.startswith("/"):
        folder = "./" + folder  # not the recursive "*name", nor a lone "." the list drops
    named = settings.get("image_folders") or ""
    return dict(settings, image_folders=folder + "/" + (";" + named if named else ""))


def run_archive_pages(jobs, timeout):
    """``run_archive_page`` for each job of a share of an archive run."""
    return [page_process.run_archive_page(job, timeout) for job in jobs]


# The report.

def report_line(file, outcome):
    """One line of report.jsonl, byte for byte as ``kestrum batch`` writes it."""
    return _kestrum.report_line(os.fsencode(file), outcome["status"], outcome["blocks"], outcome["pictures"],
                                outcome["articles"], outcome["ms"], os.fsencode(outcome["error"] or ""))


def pages_done_in(report):
    """The pages (as the report names them) whose latest line in the report, an open
    binary file, says "ok"."""
    latest = {}
    report.seek(0)
    for line in report:
        try:
            entry = json.loads(line)
            latest[entry["file"]] = entry["status"] == "ok"
        except (ValueError, KeyError, TypeError):
            continue  # a line cut short by an interrupted run
    return {file for file, ok in latest.items() if ok}


def open_report(path, resume):
    """The report opened for this run alone (one run at a time writes into one --out);
    resumed, cut back to its last whole line. Raises OSError."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_APPEND | os.O_CLOEXEC | os.O_NOFOLLOW, 0o666)
    report = os.fdopen(fd, "r+b", buffering=0)
    try:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            raise OSError(errno.EBUSY, "another run is writing it") from None
        if not resume:
            os.ftruncate(fd, 0)
        else:
            content = report.read()
            if content and not content.endswith(b"\n"):
                os.ftruncate(fd, content.rfind(b"\n") + 1)
    except BaseException:
        report.close()
        raise
    return report


# The program.

def _scheduler(text):
    """'local', or a scheduler's address: with a protocol (tcp://host:8786) or as host:port."""
    if text == "local" or "://" in text or re.fullmatch(r"[^\s:/]+:[0-9]+", text):
        return text
    hint = "; did you mean local?" if difflib.get_close_matches(text, ["local"]) else ""
    raise argparse.ArgumentTypeError(
        f"{text!r} is neither 'local' nor a scheduler's address such as tcp://host:8786{hint}")


def _arguments(argv):
    parser = argparse.ArgumentParser(prog="python3 -m kestrum.dask",
                                     description="Runs kestrum over whole folders of pages on a Dask cluster.")
    parser.add_argument("scheduler", type=_scheduler,
                        help="the scheduler's address, or 'local' for a cluster on this machine")
    parser.add_argument("pages", nargs="+", metavar="FOLDER|FILE")
    parser.add_argument("--format", type=str.lower, choices=sorted(SUFFIXES), default="json")
    parser.add_argument("--archive", action="store_true",
                        help="make the package kestrum archive makes of the SRC folders' editions")
    parser.add_argument("--base-url", default="", metavar="URL", help="with --archive: the package's ids' base")
    parser.add_argument("--title", default="", metavar="TEXT", help="with --archive: the editions' title")
    parser.add_argument("--page-xml", action="store_true", help="with --archive: PAGE XML beside the ALTO")
    parser.add_argument("--out", required=True, metavar="DIR")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1, metavar="N",
                        help="worker processes of the local cluster")
    parser.add_argument("--timeout", type=float, default=60, metavar="SECONDS")
    parser.add_argument("--resume", action="store_true")
    parser.add_argument("--group", action="store_true", help="the plain grouping of an S2 page's blocks")
    parser.add_argument("--articles", action="store_true", help="an S2 page's whole stories (--archive's own)")
    parser.add_argument("--resource-lookup", action="store_true")
    parser.add_argument("--image-folders", default="", metavar="LIST")
    parser.add_argument("--page-image", metavar="PATH")
    parser.add_argument("--label", metavar="TEXT")
    args = parser.parse_args(argv)
    if args.workers < 1 or not 0 < args.timeout < math.inf:
        parser.error("--workers and --timeout take a positive number")
    if args.archive and (args.page_image or args.label):
        parser.error("--archive takes each page's own preview and label")
    if args.group and args.articles:
        parser.error("--group and --articles are two groupings: one of them")
    if args.archive and args.articles:
        parser.error("--archive files whole stories unless --group")
    return args


def _client(args):
    import dask
    from distributed import Client, LocalCluster

    # A task whose worker died is reported, not run again elsewhere.
    dask.config.set({"distributed.scheduler.allowed-failures": 0})
    if args.scheduler != "local":
        return Client(args.scheduler)
    cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=None)
    return Client(cluster)


def _workers_that_fit(wanted, todo):
    sizes = []
    for file, _ in todo:
        try:
            sizes.append(os.stat(file).st_size)
        except OSError:
            pass
    available = _kestrum.available_memory()
    fit = _kestrum.workers_that_fit(wanted, sizes, available)
    if fit < wanted and fit < len(todo):
        print(f"batch: {fit} workers rather than {wanted}: the largest pages may need more than the "
              f"{available / (1 << 30):.1f} GiB available", file=sys.stderr)
    return fit


def _shares(todo, client):
    # Shares small enough to keep every worker thread busy to the end, large enough to
    # make the cost of a task small beside its pages: a task costs the workers, the
    # scheduler and this client together some milliseconds, as much as a page or two.
    threads = max(1, sum(worker["nthreads"] for worker in client.scheduler_info()["workers"].values()))
    share = max(1, min(64, len(todo) // (threads * 4)))
    return [todo[first:first + share] for first in range(0, len(todo), share)]


def _close(client):
    cluster = client.cluster
    client.close()
    if cluster is not None:
        cluster.close()


def _summary(name, total, counts, ran, seconds, extra=""):
    print(f"{name}: {total} pages, {counts['ok']} ok, {counts['failed']} failed, {counts['timeout']} timed out, "
          f"{counts['crashed']} crashed, {total - ran} skipped in {seconds:.1f} s "
          f"({ran / seconds if seconds > 0 else 0:.1f} pages/s){extra}", file=sys.stderr)


def _finished(futures, lost=None):
    """Each page's ``(key, outcome)`` as its share finishes, from ``futures`` that map
    each share's future to its pages' keys; every page of a share whose worker was lost
    is "crashed", and handed to ``lost``."""
    from distributed import as_completed

    for future in as_completed(futures):
        keys = futures[future]
        try:
            outcomes = future.result()
        except Exception as error:  # the worker was lost, or could not run the task at all
            crashed = page_process.outcome("crashed", error=f"worker died ({type(error).__name__}: {error})")
            crashed["ms"] = 0
            outcomes = [crashed] * len(keys)
            for key in keys if lost else ():
                lost(key)
        yield from zip(keys, outcomes)
        future.release()


def run_archive(args):
    """The package of ``kestrum archive``: the pages across the workers, each edition's
    METS file and manifest, the collection and the report assembled here after."""
    try:
        # The package's folder first, so that the search for editions does not enter it.
        os.makedirs(args.out, exist_ok=True)
        plan = _kestrum.ArchiveRun(sources=args.pages, out=args.out, base_url=args.base_url, title=args.title,
                                   page_xml=args.page_xml, group=args.group, resource_lookup=args.resource_lookup,
                                   image_folders=args.image_folders)
        report = plan.open_report(args.resume)
    except (OSError, kestrum.Error) as error:
        print(f"kestrum: {error}", file=sys.stderr)
        return 2
    todo = [page for page in range(plan.page_count) if not (args.resume and plan.up_to_date(page))]
    counts = dict.fromkeys(("ok", "failed", "timeout", "crashed"), 0)
    client = _client(args)
    started = time.monotonic()
    try:
        shares = _shares(todo, client)
        submitted = client.map(run_archive_pages, [[plan.job(page) for page in share] for share in shares],
                               timeout=args.timeout, pure=False, retries=0)
        for page, outcome in _finished(dict(zip(submitted, shares)),
                                       lambda page: _kestrum.discard_page(plan.job(page), 0)):
            counts[outcome["status"]] += 1
            os.write(report, plan.report_line(page, outcome["status"], outcome["ms"], outcome["error"] or ""))
        seconds = time.monotonic() - started
    finally:
        os.close(report)
        _close(client)
    plan.finish(seconds)
    _summary("archive", plan.page_count, counts, len(todo), seconds, f"; {plan.edition_count} editions")
    return 0 if counts["ok"] == len(todo) else 1


def run(args):
    if args.archive:
        return run_archive(args)

    try:
        pages = own_outputs(find_pages(args.pages))
    except ValueError as error:
        print(f"kestrum: {error}", file=sys.stderr)
        return 2
    report_path = os.path.join(args.out, "report.jsonl")
    try:
        report = open_report(report_path, args.resume)
    except OSError as error:
        print(f"kestrum: another run is writing {report_path}" if error.errno == errno.EBUSY
              else f"kestrum: cannot write {report_path}: {error.strerror}", file=sys.stderr)
        return 2
    done = pages_done_in(report) if args.resume else set()
    settings = dict(group=args.group, articles=args.articles, resource_lookup=args.resource_lookup,
                    image_folders=args.image_folders, page_image=args.page_image, label=args.label)
    todo = [(file, rel) for file, rel in pages if _kestrum.escaped_name(os.fsencode(file)) not in done]
    if args.scheduler == "local":
        args.workers = _workers_that_fit(args.workers, todo)
    counts = dict.fromkeys(("ok", "failed", "timeout", "crashed"), 0)
    client = _client(args)
    # The run's time, as kestrum batch counts it, runs from the workers ready to the last
    # page reported: starting and closing a local cluster are not the pages' work, and a
    # running cluster is neither started nor closed.
    started = time.monotonic()
    try:
        shares = [[(file, args.out + "/" + rel + SUFFIXES[args.format]) for file, rel in share]
                  for share in _shares(todo, client)]
        # The shares go to the scheduler together: submitted one by one, they held the later
        # workers' first tasks back by some 20 ms.
        submitted = client.map(run_pages, shares, format=args.format, settings=settings, timeout=args.timeout,
                               pure=False, retries=0)
        # A page whose worker was lost leaves no output, as a page that failed.
        lost = lambda page: _kestrum.remove_failed_output(os.fsencode(page[1]), 0)  # noqa: E731
        for (file, _), outcome in _finished(dict(zip(submitted, shares)), lost):
            counts[outcome["status"]] += 1
            report.write(report_line(file, outcome))
        seconds = time.monotonic() - started
    finally:
        report.close()
        _close(client)
    _summary("batch", len(pages), counts, len(todo), seconds)
    return 0 if counts["ok"] == len(todo) else 1


def main(argv=None):
    return run(_arguments(argv))


if __name__ == "__main__":
    # Run through the package's module, so that the workers find run_pages by its name.
    from kestrum.dask import main as package_main

    sys.exit(package_main())
