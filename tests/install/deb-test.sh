#!/usr/bin/env bash
# Builds the Debian package from the built tree with cpack (no second build), then reads
# it as dpkg would without installing it: its control fields, its file list, and the
# tree extracted into a temporary folder, where the program and its server module, the
# Python package, the pkg-config file and the man page must work on their own. Every
# library a program in it links must be declared: its Debian package is named in Depends.
#   deb-test.sh BUILD_DIR CPACK VERSION
set -euo pipefail
build=$1
cpack=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/kestrum-deb-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "deb-test: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb=$tmp/kestrum_${version}_${arch}.deb
(cd "$build" && "$cpack" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack wrote no $(basename "$deb"): $(ls "$tmp")"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kestrum ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
depends=$(field Depends)
depends_names=" $(sed -E 's/ \([^)]*\)//g; s/,/ /g' <<<"$depends") "
dpkg-deb --info "$deb" >"$tmp/info" || fail "dpkg-deb --info cannot read the package"
grep -q ' shlibs ' "$tmp/info" || fail "no shlibs file for libkestrum.so.1"

# The file list: everything `cmake --install` puts under /usr, owned by root.
dpkg-deb --contents "$deb" >"$tmp/contents"
for f in bin/kestrum lib/kestrum/kestrum-serve.so lib/libkestrum.so lib/libkestrum.so.1 include/kestrum/kestrum.h \
  lib/pkgconfig/kestrum.pc lib/cmake/Kestrum/KestrumConfig.cmake lib/cmake/Kestrum/KestrumTargets.cmake \
  share/man/man1/kestrum.1.gz lib/python3/dist-packages/kestrum/__init__.py lib/python3/dist-packages/kestrum/dask.py \
  share/doc/kestrum/README.md share/doc/kestrum/docs/formats.md; do
  grep -qE " \./usr/$f( -> .*)?\$" "$tmp/contents" || fail "the package lacks /usr/$f"
done
grep -qE ' \./usr/lib/python3/dist-packages/kestrum/_kestrum\..*\.so$' "$tmp/contents" || fail "the package lacks the Python extension"
if grep -v ' root/root ' "$tmp/contents" | grep -q .; then fail "files not owned by root: $(grep -v ' root/root ' "$tmp/contents" | head -n 1)"; fi

root=$tmp/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr

# Nothing in the package points back into the build tree (a RUNPATH, a CMake file).
if grep -rlF "$(cd "$build" && pwd)" "$root" >"$tmp/leaks"; then fail "the build tree is named in $(head -n 1 "$tmp/leaks")"; fi

# Each ELF file's libraries: libkestrum from the package itself, every other one from a
# Debian package the Depends line names.
while read -r elf; do
  objdump -p "$elf" >/dev/null 2>&1 || continue
  resolved=$(env -u LD_LIBRARY_PATH ldd "$elf")
  for needed in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
    # "lib => /path (address)", or "/path (address)" for the dynamic loader.
    path=$(awk -v lib="$needed" '$1 == lib && $2 == "=>" { print $3 } $1 ~ "/" lib "$" { print $1 }' <<<"$resolved")
    [ -n "$path" ] && [ "$path" != "not" ] || fail "${elf#"$root"} needs $needed, which does not resolve"
    if [ "$needed" = libkestrum.so.1 ]; then
      [ "$(readlink -f "$path")" = "$(readlink -f "$usr/lib/libkestrum.so.1")" ] \
        || fail "${elf#"$root"} finds libkestrum at $path, not in the package"
      continue
    fi
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) \
      || fail "$needed ($path, needed by ${elf#"$root"}) belongs to no Debian package"
    owner=${owner%%:*}
    [[ $depends_names == *" $owner "* ]] || fail "${elf#"$root"} links $needed from $owner, which Depends lacks: $depends"
  done
done < <(find "$root" -type f \( -name '*.so*' -o -perm -u+x \) -print)

# The extracted tree works on its own: the program, its man page, the pkg-config file
# and the Python package.
env -u LD_LIBRARY_PATH "$usr/bin/kestrum" --help >/dev/null || fail "the packaged kestrum does not run"
bash "$here/check-man-page.sh" "$usr/bin/kestrum" "$usr/share/man/man1/kestrum.1.gz" || fail "the packaged man page is incomplete"
mkdir "$tmp/empty"
served=$(cd / && env -u LD_LIBRARY_PATH "$usr/bin/kestrum" serve "$tmp/empty" --port 0 2>&1) \
  && fail "the packaged kestrum serve took an empty folder"
[[ $served == "serve: cannot read $tmp/empty/collection.json" ]] || fail "the packaged kestrum serve: $served"
libdir=$(PKG_CONFIG_PATH=$usr/lib/pkgconfig pkg-config --variable=libdir kestrum)
[ "$(readlink -f "$libdir")" = "$(readlink -f "$usr/lib")" ] || fail "kestrum.pc names $libdir"
if [[ $depends == *python3* ]]; then
  imported=$(cd / && env -u LD_LIBRARY_PATH PYTHONPATH="$usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -c 'import kestrum; print(kestrum.__file__)') || fail "the packaged Python module does not import"
  [[ $imported == "$usr/"* ]] || fail "python imported $imported, not the packaged module"
fi
echo "deb-test: $(basename "$deb"), Depends: $depends"
