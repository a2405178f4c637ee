"""Every output of every example page lists the same articles: JSON, PAGE, ALTO with
METS, the view, the batch report and the Python module, each read back on its own
terms and reduced to one table of counts: per article (and for the blocks outside
articles) how many text regions and pictures it holds; and the archive package made
of the example editions holds the same."""

import json
import os
import re
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import kestrum

from pages import ExampleFolder, cli, settings_of

PICTURE = "picture"
TEXT = "text"


def text_regions(block):
    """A composite block is exported as the blocks it was merged from."""
    return sum(text_regions(part) for part in block["parts"]) if block["parts"] else 1


def group_of_document(blocks, pictures):
    texts = sum(text_regions(b) for b in blocks)
    texts += sum(text_regions(p["caption"]) for p in pictures if p["caption"])
    return texts, len(pictures)


def table_of_json(doc):
    table = []
    for article in doc["articles"]:
        roles = [article[r] for r in ("leadTitle", "mainTitle", "subTitle", "body") if article[r]]
        table.append(group_of_document(roles, article["pictures"]))
    if doc["textBlocks"] or doc["pictures"]:
        table.append(group_of_document(doc["textBlocks"], doc["pictures"]))
    return table


def kind_of_region_id(region):
    return PICTURE if region.startswith("i") else TEXT


def counts(kinds):
    return kinds.count(TEXT), kinds.count(PICTURE)


def table_of_page_xml(path):
    groups = ElementTree.parse(path).getroot().iterfind(".//{*}OrderedGroupIndexed")
    return [counts([kind_of_region_id(r.get("regionRef")) for r in g.iterfind(".//{*}RegionRefIndexed")]) for g in groups]


def table_of_mets(path):
    logical = next(m for m in ElementTree.parse(path).getroot().iterfind(".//{*}structMap") if m.get("TYPE") == "LOGICAL")
    page = logical.find("{*}div")
    kind = {"HEADLINE": TEXT, "TEXTBLOCK": TEXT, "CAPTION": TEXT, "ILLUSTRATION": PICTURE}
    table, loose = [], []
    for div in page.findall("{*}div"):
        if div.get("TYPE") == "ARTICLE":
            table.append(counts([kind[d.get("TYPE")] for d in div.findall("{*}div")]))
        else:
            loose.append(kind[div.get("TYPE")])
    return table + ([counts(loose)] if loose else [])


def table_of_alto(path, mets):
    """ALTO holds the regions the METS areas point at, and no others."""
    root = ElementTree.parse(path).getroot()
    ids = {e.get("ID") for tag in ("TextBlock", "Illustration") for e in root.iterfind(".//{*}" + tag)}
    areas = {a.get("BEGIN") for a in ElementTree.parse(mets).getroot().iterfind(".//{*}area")}
    return ids == areas, counts([kind_of_region_id(i) for i in ids])


def table_of_view(path):
    with open(path, encoding="utf-8") as f:
        html = f.read()
    order = re.findall(r'<li data-group="([^"]+)"', html)
    regions = re.findall(r'<polygon[^>]*class="region (\w+)"[^>]*data-group="([^"]+)"', html)
    return [counts([PICTURE if role == PICTURE else TEXT for role, g in regions if g == group]) for group in order]


def without_paths(value):
    """The value with every "imagePath" entry left out, however deep."""
    if isinstance(value, dict):
        return {k: without_paths(v) for k, v in value.items() if k != "imagePath"}
    if isinstance(value, list):
        return [without_paths(v) for v in value]
    return value


class OutputsAgreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.examples = ExampleFolder()
        cls.out = tempfile.TemporaryDirectory(prefix="kestrum-py-agree-")

    @classmethod
    def tearDownClass(cls):
        cls.examples.close()
        cls.out.cleanup()

    def test_every_output_lists_the_same_articles(self):
        self.assertGreaterEqual(len(self.examples.pages), 8)
        for number, (page, options) in enumerate(self.examples.pages):
            with self.subTest(page=os.path.relpath(page, self.examples.path)):
                out = os.path.join(self.out.name, str(number))
                os.makedirs(out)
                files = {f: os.path.join(out, "page." + f) for f in ("json", "page", "alto", "mets", "html")}
                for arguments in (["dump", page, *options, "-o", files["json"]],
                                  ["dump", page, *options, "--format", "page", "-o", files["page"]],
                                  ["dump", page, *options, "--format", "alto", "-o", files["alto"],
                                   "--mets", files["mets"]],
                                  ["view", page, files["html"], *options],
                                  ["batch", page, *options, "--out", os.path.join(out, "batch")]):
                    run = cli(*arguments)
                    self.assertEqual(run.returncode, 0, run.stderr)
                with open(files["json"], encoding="utf-8") as f:
                    doc = json.load(f)
                with open(os.path.join(out, "batch", "report.jsonl"), encoding="utf-8") as f:
                    [report] = [json.loads(line) for line in f]
                settings = settings_of(options)
                _, blocks, pictures, articles = kestrum.dump(page, "json", **settings)

                table = table_of_json(doc)
                self.assertTrue(doc["articles"], "every example page has articles")
                self.assertEqual(table_of_page_xml(files["page"]), table, "PAGE")
                self.assertEqual(table_of_mets(files["mets"]), table, "METS")
                self.assertEqual(table_of_view(files["html"]), table, "view")
                whole, alto = table_of_alto(files["alto"], files["mets"])
                self.assertTrue(whole, "ALTO holds what METS points at")
                self.assertEqual(alto, tuple(map(sum, zip(*table))), "ALTO")
                # A picture's file differs where the page embeds it: dump copies the
                # embedded document's preview beside its output, read lends its own.
                self.assertEqual(without_paths(kestrum.read(page, **settings)["articles"]),
                                 without_paths(doc["articles"]), "Python")
                listed = (len(doc["textBlocks"]), len(doc["pictures"]), len(doc["articles"]))
                self.assertEqual((report["blocks"], report["pictures"], report["articles"]), listed, "report")
                self.assertEqual((blocks, pictures, articles), listed, "Python's counts")


    def test_the_archive_package_holds_the_same_articles(self):
        editions = os.path.join(self.examples.path, "jiangcheng-daily")
        package = os.path.join(self.out.name, "package")
        run = cli("archive", editions, "--out", package, "--page-xml")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(package, "report.jsonl"), encoding="utf-8") as f:
            report = {line["file"]: line for line in map(json.loads, f)}
        pages = [(page, options) for page, options in self.examples.pages if page.startswith(editions + os.sep)]
        self.assertEqual(len(pages), 4)
        self.assertEqual(sorted(report), sorted(page for page, _ in pages))
        for page, options in pages:
            with self.subTest(page=os.path.relpath(page, self.examples.path)):
                dumped = os.path.join(self.out.name, "archived-page.json")
                run = cli("dump", page, *options, "-o", dumped)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(dumped, encoding="utf-8") as f:
                    doc = json.load(f)
                table = table_of_json(doc)
                edition, name = os.path.relpath(os.path.splitext(page)[0], editions).split(os.sep)
                self.assertEqual(table_of_page_xml(os.path.join(package, edition, "page", name + ".xml")), table)
                # The package counts every text region, picture and article of the page.
                texts, pictures = map(sum, zip(*table))
                self.assertEqual((report[page]["blocks"], report[page]["pictures"], report[page]["articles"]),
                                 (texts, pictures, len(doc["articles"])))


if __name__ == "__main__":
    unittest.main()
