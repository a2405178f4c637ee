"""Pages read in a process apart from the worker, so that a page that crashes or hangs
costs only that page.

Each thread that reads pages has one such process, started at its first page and serving
page after page: starting an interpreter costs more than most pages take. The process is
a fresh interpreter (``python3 -m kestrum.page_process``), never a fork of the worker:
a fork of a threaded Dask worker would hold copies of locks other threads held at that
moment. A request is one JSON line on its standard input: a page's file, output, format and
settings, or an archive page's job.
The process answers "+" as it takes the request, which tells a process that was gone
before the page from a page that killed it, and then the page's outcome as one JSON line.
"""

import json
import os
import select
import signal
import subprocess
import sys
import threading
import time
import weakref

import kestrum
from kestrum import _kestrum

# The module the page process runs; its ``serve`` reads the requests.
SERVER = "kestrum.page_process"


def outcome(status, blocks=0, pictures=0, articles=0, error=None):
    """A page's values for the report, without its file and time."""
    return {"status": status, "blocks": blocks, "pictures": pictures, "articles": articles, "error": error}


def _died(status):
    if status is not None and status < 0:
        return outcome("crashed", error=f"worker died (signal {-status})")
    return outcome("crashed", error=f"worker died (exit {status})")


# In the page process.

def write_page(file, out, format, settings):
    """Reads one page and writes its output: the page's outcome."""
    try:
        blocks, pictures, articles = kestrum.export(file, format, out, make_folders=True, **settings)
        return outcome("ok", blocks, pictures, articles)
    except kestrum.Error as error:
        return outcome("failed", error=error.message)


def _archive_page(job):
    try:
        _kestrum.archive_page(job)
        return outcome("ok")
    except kestrum.Error as error:
        return outcome("failed", error=error.message)


def answer(request):
    """The outcome of one request: an archive's page comes as its job, an export's as
    its file, output and settings."""
    if "job" in request:
        return _archive_page(request["job"].encode("utf-8", "surrogateescape"))
    return write_page(**request)


def serve(answer=answer):
    """Answers the requests on standard input until it ends (the worker went away)."""
    # The answers go to the standard output as it was at the start; anything else that
    # prints goes to the standard error.
    answers = os.fdopen(os.dup(1), "wb")
    os.dup2(2, 1)
    for request in sys.stdin.buffer:
        answers.write(b"+")
        answers.flush()
        answers.write(json.dumps(answer(json.loads(request))).encode() + b"\n")
        answers.flush()


# In the worker.

def _end(owner, process, reading):
    """Ends the page process and reaps it: its return code. One still reading a page
    (past its time, or as the worker exits) is killed; an idle one leaves by itself at
    the end of its requests."""
    if os.getpid() != owner:
        return None  # a fork of the worker holds a copy of the object, not the process
    if reading.is_set():
        process.kill()
    process.stdin.close()
    process.stdout.close()
    return process.wait()


class _NotTaken(Exception):
    """The page process was gone before it took the request."""

    def __init__(self, status):
        super().__init__()
        self.status = status


def _environment():
    # The page process imports kestrum from where this worker did.
    package_root = os.path.dirname(os.path.dirname(os.path.abspath(kestrum.__file__)))
    paths = [package_root] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
    return dict(os.environ, PYTHONPATH=os.pathsep.join(paths))


class _PageProcess:
    def __init__(self):
        self.process = subprocess.Popen([sys.executable, "-m", SERVER], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=_environment(), bufsize=0)
        self.pid = self.process.pid
        self._reading = threading.Event()
        # Also when its thread ends, and when the worker exits.
        self.end = weakref.finalize(self, _end, os.getpid(), self.process, self._reading)

    def ask(self, request, timeout):
        """The outcome of the page ``request``; raises _NotTaken when the process was gone
        before it took the request. A page that dies or is past ``timeout`` seconds ends
        the process."""
        self._reading.set()
        requests, answers = self.process.stdin.fileno(), self.process.stdout.fileno()
        try:
            view = memoryview(request)
            while view:
                view = view[os.write(requests, view):]
        except BrokenPipeError:
            raise _NotTaken(self.end()) from None
        said = b""
        deadline = time.monotonic() + timeout
        while not said.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                self.end()  # killed, being still at the page
                return outcome("timeout", error=f"timed out after {timeout:g} s")
            if select.select([answers], [], [], left)[0]:
                chunk = os.read(answers, 65536)
                if not chunk:
                    status = self.end()
                    if not said:
                        raise _NotTaken(status)
                    return _died(status)
                said += chunk
        self._reading.clear()
        return json.loads(said[1:])


_this_thread = threading.local()


def _page_process():
    process = getattr(_this_thread, "process", None)
    if process is None or not process.end.alive:
        process = _this_thread.process = _PageProcess()
    return process


def _ask(request, timeout):
    """The outcome of ``request`` in this thread's page process, and that process."""
    request = json.dumps(request).encode() + b"\n"
    for _ in range(2):
        process = _page_process()
        try:
            result = process.ask(request, timeout)
            break
        except _NotTaken as gone:
            # A process that died between pages costs the next page nothing: a fresh
            # one takes it, once.
            result = _died(gone.status)
        except BaseException:
            # Left with its answer untaken, the process would give it for the next page.
            process.end()
            raise
    return result, process


def run_page(file, out, format, settings, timeout):
    """Reads one page and writes its output in this thread's page process; the report
    line's values without ``file``."""
    start = time.monotonic()
    result, process = _ask({"file": file, "out": out, "format": format, "settings": settings}, timeout)
    if result["status"] != "ok":
        # A page that did not finish leaves no output: neither its own half, nor the
        # output an earlier run wrote for it.
        _kestrum.remove_failed_output(os.fsencode(out), process.pid)
    result["ms"] = int((time.monotonic() - start) * 1000)
    return result


def run_archive_page(job, timeout):
    """Writes one page's entry into an archive package in this thread's page process
    (``job`` as ``_kestrum.ArchiveRun.job`` gives it); the page's outcome. A page that
    does not finish leaves nothing of its entry."""
    start = time.monotonic()
    result, process = _ask({"job": job.decode("utf-8", "surrogateescape")}, timeout)
    if result["status"] != "ok":
        _kestrum.discard_page(job, process.pid)
    result["ms"] = int((time.monotonic() - start) * 1000)
    return result


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_IGN)  # Ctrl-C is the worker's to handle
    serve()
