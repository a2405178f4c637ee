#!/usr/bin/env python3
"""Checks a package that kestrum archive wrote.

    python3 scripts/check-package.py PKG [SCHEMAS]

Every METS file (and the MODS record inside it, which the METS schema leaves
unchecked), ALTO file and PAGE file is validated with xmllint against the schemas in
SCHEMAS (by default $KESTRUM_SCHEMAS, else ../shared/schemas beside the repository), every IIIF manifest and
the collection against the IIIF Presentation 3 JSON schema (with python3-jsonschema);
and every file a METS file, a manifest, the collection or an ALTO file names must
exist. Prints one line per problem and exits 1 when there is any. Without every one of
the schemas it says so, naming what it missed, and checks the references only.
"""

import json
import os
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ElementTree

SCHEMAS = ("mets-1.12.1.xsd", "mods-3-7.xsd", "alto-4-4.xsd", "pagecontent-2019-07-15.xsd", "iiif-presentation-3.json")

METS = "{http://www.loc.gov/METS/}"
MODS = "{http://www.loc.gov/mods/v3}"
XLINK = "{http://www.w3.org/1999/xlink}"
ALTO = "{http://www.loc.gov/standards/alto/ns-v4#}"


def package_files(package):
    for folder, _, names in os.walk(package):
        for name in sorted(names):
            yield os.path.relpath(os.path.join(folder, name), package)


def kind_of(file):
    parts = file.split(os.sep)
    if parts[-1] == "mets.xml":
        return "mets"
    if parts[-1] in ("manifest.json", "collection.json"):
        return "iiif"
    if len(parts) > 1 and parts[-2] == "alto":
        return "alto"
    if len(parts) > 1 and parts[-2] == "page":
        return "page"
    return None


def decoded(href):
    return urllib.parse.unquote(href, encoding="utf-8", errors="surrogateescape")


class Checker:
    def __init__(self, package):
        self.package = package
        self.problems = []

    def problem(self, text):
        self.problems.append(text)

    def exists(self, path):
        return os.path.isfile(os.path.join(self.package, path))

    # The references.

    def check_mets(self, file):
        folder = os.path.dirname(file)
        root = ElementTree.parse(os.path.join(self.package, file)).getroot()
        altos = {}
        for entry in root.iter(METS + "file"):
            location = entry.find(METS + "FLocat")
            href = location.get(XLINK + "href") if location is not None else None
            target = os.path.normpath(os.path.join(folder, decoded(href or "")))
            if not href or not self.exists(target):
                self.problem(f"{file}: file {entry.get('ID')} names {href}, which is not there")
            elif entry.get("MIMETYPE") == "text/xml" and entry.get("ID", "").startswith("alto"):
                alto = ElementTree.parse(os.path.join(self.package, target)).getroot()
                altos[entry.get("ID")] = {element.get("ID") for element in alto.iter() if element.get("ID")}
        for area in root.iter(METS + "area"):
            if area.get("BEGIN") not in altos.get(area.get("FILEID"), ()):
                self.problem(f"{file}: an area names {area.get('FILEID')}#{area.get('BEGIN')}, which is not there")

    def check_alto(self, file):
        folder = os.path.dirname(file)
        root = ElementTree.parse(os.path.join(self.package, file)).getroot()
        names = [(element.get("FILEID"), "picture") for element in root.iter(ALTO + "Illustration")
                 if element.get("FILEID")]
        names += [(element.text, "image") for element in root.iter(ALTO + "fileName")
                  if element.text and element.text.startswith("../")]
        for name, what in names:
            if not self.exists(os.path.normpath(os.path.join(folder, name))):
                self.problem(f"{file}: its {what} {name} is not there")

    def check_iiif(self, file, base):
        with open(os.path.join(self.package, file), "rb") as f:
            document = json.load(f)
        canvases = {item["id"] for item in document.get("items", []) if item.get("type") == "Canvas"}
        ids = []

        def collect(value):
            if isinstance(value, dict):
                if isinstance(value.get("id"), str):
                    ids.append(value["id"])
                for item in value.values():
                    collect(item)
            elif isinstance(value, list):
                for item in value:
                    collect(item)

        collect(document)
        for id in ids:
            if not id.startswith(base):
                self.problem(f"{file}: {id} is not under the package's base {base}")
                continue
            path, _, fragment = decoded(id[len(base):]).partition("#")
            if fragment:
                if id.partition("#")[0] not in canvases:
                    self.problem(f"{file}: {id} is a part of no canvas of the manifest")
            elif "/canvas/" not in path and "/range/" not in path and not self.exists(path):
                self.problem(f"{file}: {id} is not there")

    # The schemas.

    def validate_xml(self, files, schema, names=None):
        """xmllint's complaints about ``files``; ``names`` gives the name to report a file by."""
        if not files:
            return
        run = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", schema, *files], capture_output=True,
                             text=True, errors="replace")
        for line in run.stderr.splitlines():
            if line.endswith(" validates"):
                continue
            for file, name in (names or {}).items():
                line = line.replace(file, name)
            self.problem(line)

    def validate_mods(self, mets_files, schema):
        with tempfile.TemporaryDirectory(prefix="kestrum-mods-") as folder:
            records = {}
            for file in mets_files:
                root = ElementTree.parse(file).getroot()
                for mods in root.iter(MODS + "mods"):
                    record = os.path.join(folder, f"{len(records)}.xml")
                    ElementTree.ElementTree(mods).write(record, encoding="utf-8", xml_declaration=True)
                    records[record] = f"the MODS record of {file}"
            self.validate_xml(list(records), schema, records)

    def validate_iiif(self, files, schema_path):
        try:
            import jsonschema
        except ImportError:
            self.problem("python3-jsonschema is not installed (scripts/setup.sh installs it): IIIF not validated")
            return
        with open(schema_path, "rb") as f:
            schema = json.load(f)
        # Each document against its own class, for errors that say where they are.
        validators = {}
        for kind in ("manifest", "collection"):
            own = {key: value for key, value in schema.items() if key != "oneOf"}
            own["$ref"] = f"#/classes/{kind}"
            validators[kind] = jsonschema.Draft7Validator(own)
        for file in files:
            kind = "collection" if os.path.basename(file) == "collection.json" else "manifest"
            with open(file, "rb") as f:
                error = jsonschema.exceptions.best_match(validators[kind].iter_errors(json.load(f)))
            if error is not None:
                where = "/".join(str(part) for part in error.absolute_path) or "the document"
                self.problem(f"{os.path.relpath(file, self.package)}: {where}: {error.message[:200]}")


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    package = argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    schemas = argv[2] if len(argv) == 3 else (os.environ.get("KESTRUM_SCHEMAS")
                                              or os.path.join(here, "..", "..", "shared", "schemas"))
    missing = [name for name in SCHEMAS if not os.path.isfile(os.path.join(schemas, name))]
    checker = Checker(package)
    try:
        with open(os.path.join(package, "collection.json"), "rb") as f:
            base = json.load(f)["id"][:-len("collection.json")]
    except (OSError, ValueError, KeyError, TypeError):
        print(f"check-package: {package} holds no collection.json of a package", file=sys.stderr)
        return 1
    files = {}
    for file in package_files(package):
        kind = kind_of(file)
        if kind:
            files.setdefault(kind, []).append(file)
    for file in files.get("mets", []):
        checker.check_mets(file)
    for file in files.get("alto", []):
        checker.check_alto(file)
    for file in files.get("iiif", []):
        checker.check_iiif(file, base)
    if not missing:
        full = {kind: [os.path.join(package, file) for file in names] for kind, names in files.items()}
        checker.validate_xml(full.get("mets", []), os.path.join(schemas, "mets-1.12.1.xsd"))
        checker.validate_mods(full.get("mets", []), os.path.join(schemas, "mods-3-7.xsd"))
        checker.validate_xml(full.get("alto", []), os.path.join(schemas, "alto-4-4.xsd"))
        checker.validate_xml(full.get("page", []), os.path.join(schemas, "pagecontent-2019-07-15.xsd"))
        checker.validate_iiif(full.get("iiif", []), os.path.join(schemas, "iiif-presentation-3.json"))
        validated = "validated against " + os.path.normpath(schemas)
    else:
        what = "schemas" if len(missing) == len(SCHEMAS) else " ".join(missing)
        validated = f"NOT validated: {what} not found at {os.path.normpath(schemas)}; see README 'Validating'"
    for problem in checker.problems:
        print(problem)
    counts = ", ".join(f"{len(names)} {kind}" for kind, names in sorted(files.items()))
    print(f"check-package: {package}: {counts} files, references checked, {validated}: "
          f"{len(checker.problems)} problems", file=sys.stderr)
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
