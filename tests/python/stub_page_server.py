"""A page process that reads no page, for the page process tests: a page does what its
name says, and a page that is written holds the id of the process that wrote it."""

import os
import signal
import time

from kestrum import page_process


def write(file, out, format, settings):
    name = os.path.basename(file)
    if name == "crash.ps":
        # Half an output under a temporary name of this process's, as the writer makes them.
        with open(os.path.join(os.path.dirname(out), f".kestrum-{os.getpid()}-half00.tmp"), "wb") as half:
            half.write(b"half")
        os.kill(os.getpid(), signal.SIGSEGV)
    elif name == "leave.ps":
        os._exit(7)
    # A held page is named beside its output too, which a failed page loses.
    for path in (out, out + ".held") if name == "hold.ps" else (out,):
        with open(path, "wb") as written:
            written.write(str(os.getpid()).encode())
    if name == "hold.ps":
        time.sleep(30)
    return page_process.outcome("ok", len(name), 2, 3)


if __name__ == "__main__":
    page_process.serve(lambda request: write(**request))
