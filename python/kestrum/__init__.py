"""Typeset newspaper pages (PostScript and S2) read by the kestrum component.

``read`` gives the page document ``kestrum dump --format json`` writes, as Python
values; ``export`` writes PAGE XML, ALTO (and METS) or JSON; ``render`` the page image.
Every call takes the page settings of the command line as keywords: ``group``,
``articles`` (an S2 page's whole stories, as ``--articles``; not with ``group``),
``page_image``, ``image_folders`` (a sequence of folders, or one ``;``-separated
string), ``resource_lookup`` and ``label``. Paths may be ``str`` (undecodable bytes
escaped as ``os.fsdecode`` gives them), ``bytes`` or path objects: the file system's
bytes reach the component unchanged.
"""

import json
import os

from .error import E_FAIL, Error
from . import _kestrum

__all__ = ["Error", "E_FAIL", "read", "export", "render", "dump"]


def _flag(name, value):
    # "no" or 0.0 would count as true under bool(): only True and False are taken.
    if not isinstance(value, bool):
        raise TypeError(f"{name} is True or False, not {value!r}")
    return value


def _settings(path, group=False, articles=False, page_image=None, image_folders=(), resource_lookup=False,
              label=None):
    if [_flag("group", group), _flag("articles", articles)] == [True, True]:
        raise ValueError("group gives the plain articles, articles whole stories: one of them")
    if not isinstance(image_folders, (str, bytes, os.PathLike)):
        image_folders = b";".join(os.fsencode(folder) for folder in image_folders)
    return dict(
        file=os.fsencode(path),
        group=group,
        articles=articles,
        page_image=os.fsencode(page_image) if page_image is not None else b"",
        image_folders=os.fsencode(image_folders),
        resource_lookup=_flag("resource_lookup", resource_lookup),
        label=label if label is not None else "",
    )


def dump(path, format="json", **settings):
    """The page in one format as bytes, exactly what ``kestrum dump --format FORMAT``
    writes, with the page's counts: ``(bytes, text blocks, pictures, articles)``."""
    return _kestrum.dump(**_settings(path, **settings), format=format)


def read(path, *, group=False, articles=False, page_image=None, image_folders=(), resource_lookup=False,
         label=None):
    """The page document of ``path`` as a dict, key for key what ``kestrum dump
    --format json`` writes."""
    text, _, _, _ = dump(path, "json", group=group, articles=articles, page_image=page_image,
                         image_folders=image_folders, resource_lookup=resource_lookup, label=label)
    return json.loads(text)


def export(path, format, out, *, mets=None, make_folders=False, **settings):
    """Writes the page as ``format`` ("page", "alto" or "json") to the file ``out``, as
    ``kestrum dump -o OUT`` does; with ``mets`` (ALTO only), the METS file that names it
    as well; with ``make_folders``, the folders of ``out`` as needed. Gives the page's
    counts: ``(text blocks, pictures, articles)``."""
    if mets is not None and format != "alto":
        raise ValueError("a METS file goes with the alto format")
    return _kestrum.export(**_settings(path, **settings), format=format, out=os.fsencode(out),
                           mets=os.fsencode(mets) if mets is not None else b"",
                           make_folders=_flag("make_folders", make_folders))


def render(path, out_jpg, **settings):
    """Writes the page image as a JPEG file, as ``kestrum render`` does."""
    _kestrum.render(**_settings(path, **settings), jpeg=os.fsencode(out_jpg))
