#!/usr/bin/env bash
# Sets up, builds, writes the example pages (two editions of a newspaper in PostScript,
# the first also as S2 pages, read plain and grouped) and exports each one: JSON, PAGE
# XML, ALTO with its METS file, and the HTML view (a grouped S2 page's and a PostScript
# page's also with its whole stories, PAGE.articles.html), beside the page; then a batch over the PostScript
# editions prints its summary and report; then the PostScript editions are made into an
# archive package, and every reference it holds is resolved (scripts/check-package.py).
# Every XML and IIIF file is validated against the official schemas when they are found
# (--schemas DIR, else $KESTRUM_SCHEMAS, else ../shared/schemas beside the repository);
# the first and the last line say whether it was.
set -euo pipefail
usage="usage: bash scripts/run-examples.sh [--schemas DIR]   (or KESTRUM_SCHEMAS=DIR)"
schemas=${KESTRUM_SCHEMAS:-}
while [ $# -gt 0 ]; do
  case $1 in
    --schemas) [ $# -ge 2 ] || { echo "run-examples: --schemas needs a folder; $usage" >&2; exit 1; }
               schemas=$2; shift 2 ;;
    --schemas=*) schemas=${1#--schemas=}; shift ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "run-examples: unknown argument $1; $usage" >&2; exit 1 ;;
  esac
done
# A folder the user named is taken from where they stand, the default from the repository.
if [ -n "$schemas" ]; then schemas=$(realpath -m "$schemas"); fi
cd "$(dirname "$0")/.."
schemas=$(realpath -m "${schemas:-../shared/schemas}")
required=(pagecontent-2019-07-15.xsd alto-4-4.xsd mets-1.12.1.xsd mods-3-7.xsd iiif-presentation-3.json)
missing=()
for schema in "${required[@]}"; do [ -f "$schemas/$schema" ] || missing+=("$schema"); done
if [ ${#missing[@]} -eq 0 ]; then
  validation="validated against $schemas"
elif [ ${#missing[@]} -eq ${#required[@]} ]; then
  validation="not validated: schemas not found at $schemas; see README 'Validating'"
else
  validation="not validated: ${missing[*]} not found at $schemas; see README 'Validating'"
fi
if [ ${#missing[@]} -eq 0 ]; then echo "run-examples: validating against $schemas"; else echo "run-examples: $validation"; fi
bash scripts/setup.sh
bash scripts/build.sh build
rm -rf build/examples build/examples-batch
mkdir -p build/examples
build/make_examples build/examples
find build/examples \( -name '*.ps' -o -name '*.s2' \) -print | sort | while read -r page; do
  options=()
  if [ -f "$page.options" ]; then read -r -a options < "$page.options" || true; fi
  build/kestrum dump "$page" "${options[@]}" -o "$page.json"
  build/kestrum dump "$page" "${options[@]}" --format page -o "$page.page.xml"
  build/kestrum dump "$page" "${options[@]}" --format alto -o "$page.alto.xml" --mets "$page.mets.xml"
  build/kestrum view "$page" "$page.html" "${options[@]}"
  echo "== $page -> .json .page.xml .alto.xml .mets.xml .html"
  # A grouped S2 page's whole stories beside its plain articles; a PostScript page's
  # numbered articles completed with their photos and captions.
  if [[ " ${options[*]} " == *" --group "* ]]; then
    build/kestrum view "$page" "$page.articles.html" "${options[@]/--group/--articles}"
    echo "== $page -> .articles.html (whole stories)"
  elif [[ "$page" == *.ps ]]; then
    build/kestrum view "$page" "$page.articles.html" "${options[@]}" --articles
    echo "== $page -> .articles.html (whole stories)"
  fi
  if [ ${#missing[@]} -eq 0 ]; then
    xmllint --noout --nonet --schema "$schemas/pagecontent-2019-07-15.xsd" "$page.page.xml"
    xmllint --noout --nonet --schema "$schemas/alto-4-4.xsd" "$page.alto.xml"
    xmllint --noout --nonet --schema "$schemas/mets-1.12.1.xsd" "$page.mets.xml"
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
python3=/usr/bin/python3
[ -x "$python3" ] || python3=python3
"$python3" scripts/check-package.py build/example-archive "$schemas"
echo "run-examples: done (build/examples, build/example-archive): $validation"
