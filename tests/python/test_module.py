"""The module against the command-line host: the same documents, files and failures,
and the same results from several threads at once."""

import json
import os
import re
import tempfile
import threading
import unittest

import kestrum

from pages import ExampleFolder, cli, process_free, settings_of


class ModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.examples = ExampleFolder()
        cls.out = tempfile.TemporaryDirectory(prefix="kestrum-py-out-")

    @classmethod
    def tearDownClass(cls):
        cls.examples.close()
        cls.out.cleanup()

    def out_file(self, name):
        return os.path.join(self.out.name, name)

    def test_read_is_the_dumped_document(self):
        for page, options in self.examples.pages:
            with self.subTest(page=os.path.basename(page)):
                dumped = cli("dump", page, *options)
                self.assertEqual(dumped.returncode, 0, dumped.stderr)
                # Parsed from the text, so that numbers must read back to the same double.
                self.assertEqual(process_free(kestrum.read(page, **settings_of(options))),
                                 process_free(json.loads(dumped.stdout)))

    def test_exports_are_the_dumped_files(self):
        for page, options in self.examples.pages:
            for format in ("json", "page", "alto"):
                with self.subTest(page=os.path.basename(page), format=format):
                    name = os.path.basename(page)
                    expected, got = self.out_file(f"{name}.cli.{format}"), self.out_file(f"{name}.{format}")
                    expected_mets, got_mets = (self.out_file(f"{name}.cli.mets"), self.out_file(f"{name}.mets")) \
                        if format == "alto" else (None, None)
                    mets_option = ["--mets", expected_mets] if expected_mets else []
                    dumped = cli("dump", page, *options, "--format", format, "-o", expected, *mets_option)
                    self.assertEqual(dumped.returncode, 0, dumped.stderr)
                    kestrum.export(page, format, got, mets=got_mets, **settings_of(options))
                    # A JSON file names the copies of its previews beside it by their names.
                    self.assertEqual(read_bytes(got), read_bytes(expected).replace(
                        f"{name}.cli.picture-".encode(), f"{name}.picture-".encode()))
                    if expected_mets:
                        # The METS file names its ALTO file, whose names differ here.
                        self.assertEqual(read_bytes(got_mets), read_bytes(expected_mets).replace(
                            os.path.basename(expected).encode(), os.path.basename(got).encode()))

    def test_whole_stories_are_the_dumped_articles(self):
        grouped = [(page, options) for page, options in self.examples.pages if "--group" in options]
        self.assertTrue(grouped)
        for page, options in grouped:
            stories = [option if option != "--group" else "--articles" for option in options]
            with self.subTest(page=os.path.basename(page)):
                dumped, plain = cli("dump", page, *stories), cli("dump", page, *options)
                self.assertEqual(dumped.returncode, 0, dumped.stderr)
                document = kestrum.read(page, **settings_of(stories))
                self.assertEqual(process_free(document), process_free(json.loads(dumped.stdout)))
                self.assertNotEqual(document["articles"], json.loads(plain.stdout)["articles"])
                # export and render take the setting the same way.
                expected, got = self.out_file("stories.cli.page"), self.out_file("stories.page")
                self.assertEqual(cli("dump", page, *stories, "--format", "page", "-o", expected).returncode, 0)
                self.assertEqual(kestrum.export(page, "page", got, **settings_of(stories))[2],
                                 len(document["articles"]))
                self.assertEqual(read_bytes(got), read_bytes(expected))

    def test_render_is_the_rendered_image(self):
        for ending in (".ps", ".s2"):
            page, options = next(p for p in self.examples.pages if p[0].endswith(ending))
            with self.subTest(page=os.path.basename(page)):
                expected, got = self.out_file(f"cli{ending}.jpg"), self.out_file(f"module{ending}.jpg")
                self.assertEqual(cli("render", page, *options, expected).returncode, 0)
                kestrum.render(page, got, **settings_of(options))
                self.assertEqual(read_bytes(got), read_bytes(expected))

    def test_failures_carry_the_dumped_reason(self):
        folder = self.examples.path
        garbage = self.out_file("garbage.ps")
        with open(garbage, "wb") as f:
            f.write(b"%!PS\n\x00\xff not a typeset page\n")
        empty = self.out_file("empty.s2")
        open(empty, "wb").close()
        narrow = self.out_file("narrow.s2")
        with open(narrow, "wb") as f:
            f.write(bytes.fromhex("0380e8fd03800a00"))  # 65000 x 10: not a pixel high when drawn
        s2 = os.path.join(folder, "jiangcheng-daily-s2", "2026-12-10", "A01.s2")
        unwritable = os.path.join(folder, "no-such-folder", "out.jpg")
        cases = [
            ("missing file", ["dump", self.out_file("missing.ps")], lambda p: kestrum.read(p[1])),
            ("not a page name", ["dump", os.path.join(folder, "jiangcheng-daily", "2026-12-10", "heating.jpg")],
             lambda p: kestrum.read(p[1])),
            ("a folder", ["dump", folder], lambda p: kestrum.read(p[1])),
            ("garbage", ["dump", garbage], lambda p: kestrum.read(p[1])),
            ("empty S2", ["dump", empty], lambda p: kestrum.read(p[1])),
            ("S2 page too narrow to draw", ["render", narrow, unwritable.replace("no-such-folder/", "")],
             lambda p: kestrum.render(p[1], p[2])),
            ("unwritable image", ["render", s2, unwritable], lambda p: kestrum.render(p[1], p[2])),
            ("unwritable export", ["dump", s2, "--format", "alto", "-o", unwritable],
             lambda p: kestrum.export(p[1], "alto", p[5])),
        ]
        for name, arguments, call in cases:
            with self.subTest(case=name):
                dumped = cli(*arguments)
                self.assertNotEqual(dumped.returncode, 0)
                with self.assertRaises(kestrum.Error) as raised:
                    call(arguments)
                self.assertIsInstance(raised.exception, OSError)
                self.assertEqual(raised.exception.code, kestrum.E_FAIL)
                self.assertEqual(f"kestrum: {raised.exception}\n".encode(), dumped.stderr)
                self.assertFalse(os.path.exists(unwritable))

    def test_bad_arguments_are_refused_before_reading(self):
        page = self.examples.pages[0][0]
        with self.assertRaises(ValueError):
            kestrum.dump(page, "pdf")
        with self.assertRaises(ValueError):
            kestrum.export(page, "page", self.out_file("x.xml"), mets=self.out_file("x.mets"))
        with self.assertRaises(ValueError):  # two groupings at once
            kestrum.read(page, group=True, articles=True)

    def test_any_name_on_disk_opens(self):
        page = next(p for p, _ in self.examples.pages if p.endswith(".ps"))
        with open(page, "rb") as f:
            content = f.read()
        expected = kestrum.read(page)["textBlocks"]
        # GBK bytes from Windows (one not UTF-8, one UTF-8 by chance), and Latin-1 bytes,
        # a GBK lead byte before the dot among them; the page's title is its name read as GBK.
        names = [(b"\xd6\xd0\xce\xc4.ps", "中文"), (b"\xcd\xbc\xc6\xac.ps", "图片"), (b"caf\xe9.ps", "caf\ufffd")]
        for name, title in names:
            path = os.path.join(os.fsencode(self.out.name), name)
            with open(path, "wb") as f:
                f.write(content)
            for given in (path, os.fsdecode(path)):
                with self.subTest(name=name, given=type(given).__name__):
                    document = kestrum.read(given)
                    # The document names the page as text: its bytes that are no UTF-8 escaped.
                    self.assertEqual(document["file"], kestrum._kestrum.escaped_name(path))
                    self.assertEqual(document["page"]["title"], title)
                    self.assertEqual(document["textBlocks"], expected)

    def test_flags_take_true_or_false_only(self):
        page = self.examples.pages[0][0]
        for flag in ("group", "articles"):
            for value in ("no", 0, None):
                with self.subTest(flag=flag, value=value), self.assertRaises(TypeError):
                    kestrum.read(page, **{flag: value})

    def test_outputs_are_never_inputs_and_never_written_through_links(self):
        page = next(p for p, _ in self.examples.pages if p.endswith(".ps"))
        preview = self.out_file("preview.jpg")
        kestrum.render(page, preview)
        kept = self.out_file("kept.txt")
        with open(kept, "wb") as f:
            f.write(b"the file a link names")
        link = self.out_file("link.json")
        os.symlink(kept, link)
        cases = [
            ("render over its preview", lambda: kestrum.render(page, preview, page_image=preview),
             f"refusing to write {preview}: it is the page image ({preview})"),
            ("export over its page", lambda: kestrum.export(page, "json", page),
             f"refusing to write {page}: it is the page ({page})"),
            ("export through a link", lambda: kestrum.export(page, "json", link),
             f"cannot write {link}: it is a symbolic link (remove it, or name the file it points to)"),
        ]
        before = [read_bytes(path) for path in (page, preview, kept)]
        for name, call, message in cases:
            with self.subTest(case=name):
                with self.assertRaises(kestrum.Error) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)
                self.assertEqual([read_bytes(path) for path in (page, preview, kept)], before)
        self.assertTrue(os.path.islink(link))

    def test_threads_writing_one_output_each_write_it_whole(self):
        page, options = next((p, o) for p, o in self.examples.pages if p.endswith(".s2"))
        out = self.out_file("shared.alto.xml")
        alone = self.out_file("alone.alto.xml")
        kestrum.export(page, "alto", alone, **settings_of(options))
        errors = []

        def write():
            try:
                for _ in range(5):
                    kestrum.export(page, "alto", out, **settings_of(options))
            except kestrum.Error as error:
                errors.append(error)

        threads = [threading.Thread(target=write) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(errors, [])
        self.assertEqual(read_bytes(out), read_bytes(alone))
        self.assertEqual([name for name in os.listdir(self.out.name) if name.startswith(".kestrum-")], [])

    def test_threads_read_as_one_by_one(self):
        broken = self.out_file("broken.ps")
        with open(broken, "wb") as f:
            f.write(b"%!PS-Adobe-3.0\n" + b"(\xb0\xa1) show\n" * 50)
        work = [(page, settings_of(options)) for page, options in self.examples.pages] + [(broken, {})]

        # A page open on several threads at once gives each its own preview of an
        # embedded graphic, so the previews' names are left out of the comparison.
        def outcome(page, settings):
            try:
                return re.sub(r"-[0-9A-Za-z]{6,8}\.jpg", "-*.jpg", process_free(kestrum.read(page, **settings)))
            except kestrum.Error as error:
                return ("error", error.code, str(error))

        alone = [outcome(*item) for item in work]
        rounds = 3
        results = [[] for _ in range(4)]

        def run(into):
            for _ in range(rounds):
                into.append([outcome(*item) for item in work])

        threads = [threading.Thread(target=run, args=(into,)) for into in results]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for into in results:
            self.assertEqual(into, [alone] * rounds)


def read_bytes(path):
    """The file's bytes, with the clock readings of the PAGE, ALTO and METS headers left
    out: two writes a second apart differ there only."""
    with open(path, "rb") as f:
        return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", b"TIME", f.read())


if __name__ == "__main__":
    unittest.main()
