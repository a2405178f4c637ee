#!/usr/bin/env python3
"""Writes an archive package of page folders the way `kestrum archive` lays one out
(collection.json, and per edition manifest.json, mets.xml, images/ and alto/), with
each page drawn by `kestrum render` and its ALTO written by `kestrum dump`. It stands
in for the archive command in the publishing tests: the package it writes is what
those commands read, no more (no report, no pictures, no PAGE XML). Pages that cannot
be drawn are left out, as a failed page is.

usage: example_package.py --kestrum BIN --out DIR [--base-url URL] SRC...
"""
import argparse
import json
import os
import re
import shlex
import struct
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET

ALTO_NS = {"a": "http://www.loc.gov/standards/alto/ns-v4#"}
METS_NS = "http://www.loc.gov/METS/"
XLINK_NS = "http://www.w3.org/1999/xlink"
PAGE_ENDINGS = (".ps", ".s2")
DATE_PATTERNS = (r"(\d{4})-(\d{2})-(\d{2})", r"(\d{4})(\d{2})(\d{2})", r"(\d{4})/(\d{2})/(\d{2})")


def natural_key(name):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", name)]


def package_id(base, path):
    return base + "/".join(urllib.parse.quote(segment, safe="") for segment in path.split("/"))


def edition_date(path):
    for pattern in DATE_PATTERNS:
        found = re.search(pattern, path)
        if found:
            return "-".join(found.groups())
    return None


def jpeg_size(path):
    """The width and height a JPEG's frame header gives."""
    with open(path, "rb") as f:
        data = f.read()
    at = 2
    while at + 9 < len(data):
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + length
    raise ValueError(path + " has no JPEG frame")


def editions_of(src):
    """(edition path below SRC, folder) for every folder holding page files directly."""
    top = os.path.basename(os.path.normpath(src))
    for folder, dirs, files in sorted(os.walk(src)):
        dirs.sort()
        if any(name.lower().endswith(PAGE_ENDINGS) for name in files):
            relative = os.path.relpath(folder, src)
            yield (top if relative == "." else relative), folder, top


def run_page(kestrum, page, out, edition, name):
    options_file = page + ".options"
    options = shlex.split(open(options_file).read()) if os.path.exists(options_file) else []
    image = f"{edition}/images/{name}.jpg"
    alto = f"{edition}/alto/{name}.xml"
    drawn = subprocess.run([kestrum, "render", page, os.path.join(out, image)] + options, capture_output=True)
    if drawn.returncode != 0:
        print(f"example_package: {page} left out: {drawn.stderr.decode().strip()}", file=sys.stderr)
        return None
    subprocess.run([kestrum, "dump", page, "--format", "alto", "-o", os.path.join(out, alto)] + options, check=True)
    return image, alto


def read_alto(path):
    """Block id -> (box, text) of the ALTO file's text blocks."""
    blocks = {}
    for block in ET.parse(path).getroot().iterfind(".//a:TextBlock", ALTO_NS):
        box = tuple(int(float(block.get(k))) for k in ("HPOS", "VPOS", "WIDTH", "HEIGHT"))
        text = "".join(s.get("CONTENT", "") for s in block.iterfind(".//a:String", ALTO_NS))
        blocks[block.get("ID")] = (box, text)
    return blocks


def page_articles(kestrum, page, options):
    """The page's articles as `kestrum dump --mets` groups them: [(kind, block id), ...] each."""
    mets = subprocess.run([kestrum, "dump", page, "--format", "alto", "-o", "/dev/null", "--mets", "/dev/stdout"]
                          + options, capture_output=True, check=True).stdout
    articles = []
    for div in ET.fromstring(mets).iter(f"{{{METS_NS}}}div"):
        if div.get("TYPE") != "ARTICLE":
            continue
        parts = [(part.get("TYPE"), area.get("BEGIN")) for part in div.iterfind(f"{{{METS_NS}}}div")
                 for area in part.iter(f"{{{METS_NS}}}area")]
        articles.append(parts)
    return articles


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)


def label(text):
    return {"none": [text]}


def write_edition(kestrum, out, base, edition, folder, title):
    date = edition_date(edition)
    pages, articles = [], []
    names = sorted((n for n in os.listdir(folder) if n.lower().endswith(PAGE_ENDINGS)), key=natural_key)
    os.makedirs(os.path.join(out, edition, "images"), exist_ok=True)
    os.makedirs(os.path.join(out, edition, "alto"), exist_ok=True)
    for file_name in names:
        page = os.path.join(folder, file_name)
        name = os.path.splitext(file_name)[0]
        files = run_page(kestrum, page, out, edition, name)
        if not files:
            continue
        image, alto = files
        width, height = jpeg_size(os.path.join(out, image))
        options_file = page + ".options"
        options = shlex.split(open(options_file).read()) if os.path.exists(options_file) else []
        page_label = options[options.index("--label") + 1] if "--label" in options else name
        blocks = read_alto(os.path.join(out, alto))
        pages.append({"name": name, "label": page_label, "image": image, "alto": alto,
                      "width": width, "height": height, "order": len(pages) + 1})
        for parts in page_articles(kestrum, page, options):
            headline = "".join(blocks[b][1] for kind, b in parts if kind == "HEADLINE" and b in blocks)
            articles.append({"page": pages[-1], "parts": parts, "title": headline, "blocks": blocks})
    if not pages:
        return None
    write_manifest(out, base, edition, title, date, pages, articles)
    write_mets(out, edition, title, date, pages, articles)
    return {"id": package_id(base, f"{edition}/manifest.json"), "type": "Manifest",
            "label": label(f"{title} {date}" if date else title), "date": date or ""}


def write_manifest(out, base, edition, title, date, pages, articles):
    canvas = lambda page: package_id(base, f"{edition}/canvas/{page['name']}")
    items = []
    for page in pages:
        items.append({
            "id": canvas(page), "type": "Canvas", "label": label(page["label"]),
            "width": page["width"], "height": page["height"],
            "items": [{"id": canvas(page) + "/page", "type": "AnnotationPage", "items": [{
                "id": canvas(page) + "/image", "type": "Annotation", "motivation": "painting", "target": canvas(page),
                "body": {"id": package_id(base, page["image"]), "type": "Image", "format": "image/jpeg",
                         "width": page["width"], "height": page["height"]}}]}],
            "seeAlso": [{"id": package_id(base, page["alto"]), "type": "Dataset", "format": "application/xml+alto",
                         "profile": "http://www.loc.gov/standards/alto/v4/alto-4-4.xsd"}]})
    structures = []
    for number, article in enumerate(articles, 1):
        boxes = [article["blocks"][b][0] for _, b in article["parts"] if b in article["blocks"]]
        rng = {"id": package_id(base, f"{edition}/range/a{number}"), "type": "Range",
               "items": [{"id": canvas(article["page"]) + "#xywh=%d,%d,%d,%d" % box, "type": "Canvas"}
                         for box in boxes]}
        if article["title"]:
            rng["label"] = label(article["title"])
        structures.append(rng)
    manifest = {"@context": "http://iiif.io/api/presentation/3/context.json",
                "id": package_id(base, f"{edition}/manifest.json"), "type": "Manifest",
                "label": label(f"{title} {date}" if date else title), "items": items}
    if date:
        manifest["navDate"] = date + "T00:00:00Z"
    if structures:
        manifest["structures"] = structures
    write_json(os.path.join(out, edition, "manifest.json"), manifest)


def write_mets(out, edition, title, date, pages, articles):
    ET.register_namespace("", METS_NS)
    ET.register_namespace("xlink", XLINK_NS)
    m = lambda tag: f"{{{METS_NS}}}{tag}"
    mets = ET.Element(m("mets"))
    files = ET.SubElement(mets, m("fileSec"))
    for use, key, mime in (("IMAGE", "image", "image/jpeg"), ("ALTO", "alto", "text/xml")):
        group = ET.SubElement(files, m("fileGrp"), USE=use)
        for page in pages:
            f = ET.SubElement(group, m("file"), ID=f"{key}{page['order']}", MIMETYPE=mime)
            ET.SubElement(f, m("FLocat"), LOCTYPE="URL", **{f"{{{XLINK_NS}}}href": os.path.relpath(page[key], edition)})
    physical = ET.SubElement(ET.SubElement(mets, m("structMap"), TYPE="PHYSICAL"), m("div"), ID="phys",
                             TYPE="EDITION", LABEL=title)
    for page in pages:
        div = ET.SubElement(physical, m("div"), ID=f"phys{page['order']}", TYPE="PAGE", ORDER=str(page["order"]),
                            ORDERLABEL=page["label"], LABEL=page["label"])
        for key in ("image", "alto"):
            ET.SubElement(div, m("fptr"), FILEID=f"{key}{page['order']}")
    logical = ET.SubElement(ET.SubElement(mets, m("structMap"), TYPE="LOGICAL"), m("div"), ID="log",
                            TYPE="EDITION", LABEL=title)
    for number, article in enumerate(articles, 1):
        attributes = {"ID": f"log-a{number}", "TYPE": "ARTICLE", "ORDER": str(number)}
        if article["title"]:
            attributes["LABEL"] = article["title"]
        div = ET.SubElement(logical, m("div"), **attributes)
        for kind, block in article["parts"]:
            part = ET.SubElement(div, m("div"), ID=f"log-a{number}-{block}", TYPE=kind)
            ET.SubElement(ET.SubElement(part, m("fptr")), m("area"), FILEID=f"alto{article['page']['order']}",
                          BEGIN=block, BETYPE="IDREF")
    ET.ElementTree(mets).write(os.path.join(out, edition, "mets.xml"), encoding="UTF-8", xml_declaration=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrum", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--base-url", default="http://127.0.0.1:8080/")
    parser.add_argument("src", nargs="+")
    args = parser.parse_args()
    base = args.base_url if args.base_url.endswith("/") else args.base_url + "/"
    os.makedirs(args.out, exist_ok=True)
    manifests = []
    for src in args.src:
        for edition, folder, title in editions_of(src):
            entry = write_edition(args.kestrum, args.out, base, edition, folder, title)
            if entry:
                manifests.append(entry)
    manifests.sort(key=lambda entry: entry.pop("date"))
    write_json(os.path.join(args.out, "collection.json"), {
        "@context": "http://iiif.io/api/presentation/3/context.json", "id": base + "collection.json",
        "type": "Collection", "label": label("Archive"), "items": manifests})


if __name__ == "__main__":
    main()
