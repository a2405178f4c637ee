#!/usr/bin/env bash
# Sets up, builds, writes the example pages (two editions of a newspaper in PostScript,
# the first also as S2 pages, read plain and grouped) and exports each one: JSON, PAGE
# XML, ALTO with its METS file, and the HTML view (a grouped S2 page's and a PostScript
# page's also with its whole stories, PAGE.articles.html), beside the page; every XML file is
# checked against the schemas when a copy of shared/ lies beside the repository; then a
# batch over the PostScript editions prints its summary and report; then the PostScript
# editions are made into an archive package, and every file of it is validated and
# every reference it holds resolved (scripts/check-package.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
rm -rf build/examples build/examples-batch
mkdir -p build/examples
build/make_examples build/examples
schemas=${KESTRUM_SCHEMAS:-../shared/schemas}  # a copy of shared/ beside the repository
find build/examples \( -name '*.ps' -o -name '*.s2' \) -print | sort | while read -r page; do
  options=()
  if [ -f "$page.options" ]; then read -r -a options < "$page.options" || true; fi
  build/kestrum dump "$page" "${options[@]}" -o "$page.json"
  build/kestrum dump "$page" "${options[@]}" --format page -o "$page.page.xml"
  build/kestrum dump "$page" "${options[@]}" --format alto -o "$page.alto.xml" --mets "$page.mets.xml"
  build/kestrum view "$page" "$page.html" "${options[@]}"
  echo "== $page -> .json .page.xml .alto.xml .mets.xml .html"
  # A grouped S2 page's whole stories beside its specified articles; a PostScript page's
  # numbered articles completed with their photos and captions.
  if [[ " ${options[*]} " == *" --group "* ]]; then
    build/kestrum view "$page" "$page.articles.html" "${options[@]/--group/--articles}"
    echo "== $page -> .articles.html (whole stories)"
  elif [[ "$page" == *.ps ]]; then
    build/kestrum view "$page" "$page.articles.html" "${options[@]}" --articles
    echo "== $page -> .articles.html (whole stories)"
  fi
  if [ -d "$schemas" ]; then
    xmllint --noout --nonet --schema "$schemas/pagecontent-2019-07-15.xsd" "$page.page.xml"
    xmllint --noout --nonet --schema "$schemas/alto-4-4.xsd" "$page.alto.xml"
    xmllint --noout --nonet --schema "$schemas/mets-1.12.1.xsd" "$page.mets.xml"
  else
    echo "run-examples: no schemas at $schemas (a copy of shared/ beside the repository): not validated"
  fi
  head -c 400 "$page.json"
  echo
done
# The PostScript editions at once, as an archive run: one JSON file per page and the report.
set +e
build/kestrum batch build/examples/jiangcheng-daily --out build/examples-batch --format json \
  --image-folders '*build/examples/jiangcheng-daily'
status=$?
set -e
cat build/examples-batch/report.jsonl
[ "$status" -eq 0 ]

# The example archive: the PostScript editions, filed by paper and date, into a package.
rm -rf build/example-archive
build/kestrum archive build/examples/jiangcheng-daily --out build/example-archive --page-xml
echo "== build/example-archive: open build/example-archive/report.html; collection.json for a IIIF viewer"
# Validated against the schemas when shared/ lies beside the repository; said plainly when not.
python3=/usr/bin/python3
[ -x "$python3" ] || python3=python3
"$python3" scripts/check-package.py build/example-archive "$schemas"
