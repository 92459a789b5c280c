#!/usr/bin/env python3
"""Builds the user manual from docs/manual.md and the product itself.

  build-manual.py --snapshot VEXIL-SNAPSHOT --output FOLDER [--check-only | --verify] [--source MANUAL.md]

vexil-snapshot writes what the product says about itself (facts.json: parameters, programs, keys,
Tab order, folders, version) and paints the pictures listed in docs/pictures.txt from the real
editor. The manual's source is Markdown with these additions, filled in from those facts:

  ```{.controls}          a table of controls: one parameter id a line, optionally followed by
  time: more words        ": " and words added to the product's own help text
  ```
  ```{.header-controls}   the header's buttons, list and amount with their help texts
  ```{.programs}          the factory programs: "Name: what it is for", one a line
  ```{.keys}              the key table: "Key, Key: what they do", one row a line
  ```{.tab-order}         the controls in the order Tab visits them
  ![Caption](picture:NAME)            a picture of docs/pictures.txt
  {{name}}, {{param.ID.FIELD}}        a fact (the names of Manual.simple_facts), or one field of a
                                      parameter as facts.json gives it (default, middle, min, ...)
  {{lv2-control-values:ID=V,...}}     the values of every control of the LV2 plug-in in the order
                                      of its ports, as ecasound takes them: the host's three, then
                                      each parameter at its default, or at V where named

The build fails when a parameter of the product is in no controls table (or in two), when a
program has no line, when a key the editor answers is not in the key table, when a picture is
missing or unused, or when the source names something the product does not have. --check-only
stops after those checks. Otherwise the page is written as FOLDER/vostrande-vexil-manual.html
(pandoc, pictures and fonts embedded) and FOLDER/vostrande-vexil-manual.pdf (WeasyPrint).

--verify reads the HTML and the PDF built before (the PDF's text by pdftotext) and checks that each
holds every parameter, program and key the product has, and that the page needs no other file.
"""

import argparse
import datetime
import html
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MANUAL = "vostrande-vexil-manual"
BLOCK = re.compile(r"^```\{\.([a-z-]+)\}\n(.*?)^```\n", re.M | re.S)
PLACEHOLDER = re.compile(r"\{\{([A-Za-z0-9_.:=,-]+)\}\}")
PICTURE = re.compile(r"\(picture:([A-Za-z0-9_-]+)\)")
UNIT_SPACE = re.compile(r"(\d) (%|ms|s|Hz|kHz|dB)(?![A-Za-z0-9])")


class Manual:
    def __init__(self, facts, pictures):
        self.facts = facts
        self.pictures = pictures
        self.errors = []
        self.documented = {}  # parameter id -> how many controls tables list it
        self.described = set()
        self.has_programs = False
        self.keys = set()
        self.used_pictures = set()
        self.parameters = {p["id"]: p for p in facts["parameters"]}

    def error(self, text):
        self.errors.append(text)

    # --- facts in the text ----------------------------------------------------------------------
    def simple_facts(self):
        f = self.facts
        folder = "/".join(f["presetFolder"]["folders"])
        return {
            "product": f["product"],
            "maker": f["maker"],
            "version": f["version"],
            "category": f["category"],
            "description": f["description"],
            "random-amount": f"{f['randomAmount']} %",
            "undo-steps": str(f["undoSteps"]),
            "preset-folder": folder,
            "preset-folder-windows": folder.replace("/", "\\"),
            "preset-extension": f["presetFolder"]["extension"],
            "preset-category": f["presetFolder"]["defaultCategory"],
            "vary-rates": ", ".join(f["varyRates"]["labels"]),
            "vary-rate-default": f["varyRates"]["default"],
            "note-values": ", ".join(f["noteValues"]),
            "note-value-count": str(len(f["noteValues"])),
            "program-count": str(len(f["programs"]) - 1),
            "window-width": str(f["window"]["width"]),
            "window-height": str(f["window"]["height"]),
            "window-min-width": str(f["window"]["minWidth"]),
            "window-max-width": str(f["window"]["maxWidth"]),
            "tape-display": f["tapeDisplay"]["name"],
            "tape-display-help": f["tapeDisplay"]["help"],
            "random-leaves": join_words([p["name"] for p in f["parameters"] if not p["random"]]),
            "control-symbols": ", ".join(f"{p['name']} (`{p['id']}`)" for p in f["parameters"]),
            "changelog": changelog(),
        }

    def fill(self, text):
        simple = self.simple_facts()

        def value(match):
            name = match.group(1)
            if name.startswith("lv2-control-values:"):
                return self.lv2_control_values(name.partition(":")[2], match.group(0))
            if name.startswith("param."):
                parts = name.split(".")
                parameter = self.parameters.get(parts[1]) if len(parts) == 3 else None
                if parameter is None or parts[2] not in parameter or isinstance(parameter[parts[2]], (list, dict)):
                    self.error(f"{{{{{name}}}}}: no such parameter field")
                    return match.group(0)
                return str(parameter[parts[2]])
            if name not in simple:
                self.error(f"{{{{{name}}}}}: no such fact")
                return match.group(0)
            return simple[name]

        return PLACEHOLDER.sub(value, text)

    # JUCE's LV2 exporter puts three control ports before the parameters' (the metadata step fails
    # the build where they end elsewhere): latency, an output that ecasound lists all the same,
    # free-wheeling (off) and enabled, which must be on for the plug-in to process.
    LV2_HOST_CONTROLS = [("latency", 0.0), ("freeWheeling", 0.0), ("enabled", 1.0)]

    def lv2_control_values(self, settings, placeholder):
        values = {p["id"]: port_number(p["defaultValue"], p["minValue"], p["maxValue"]) for p in self.facts["parameters"]}
        for setting in filter(None, settings.split(",")):
            pid, _, number = setting.partition("=")
            try:
                wanted = float(number)
            except ValueError:
                wanted = None
            if pid not in values or wanted is None:
                self.error(f"{placeholder}: \"{setting}\" is no parameter id and number")
                continue
            values[pid] = number
        host = [f"{v:g}" for _, v in self.LV2_HOST_CONTROLS]
        return ",".join(host + [values[p["id"]] for p in self.facts["parameters"]])

    # --- generated blocks -----------------------------------------------------------------------
    def controls(self, body):
        rows = []
        for line in lines_of(body):
            pid, _, extra = line.partition(":")
            pid = pid.strip()
            parameter = self.parameters.get(pid)
            if parameter is None:
                self.error(f"controls table: the product has no parameter \"{pid}\"")
                continue
            self.documented[pid] = self.documented.get(pid, 0) + 1
            name = parameter["caption"] or parameter["name"]
            if parameter["caption"] and parameter["caption"] != parameter["name"]:
                name += f" ({parameter['name']})"
            what = sentence(parameter["help"])
            if extra.strip():
                what += " " + extra.strip()
            notes = parameter["choices"] == self.facts["noteValues"]
            rows.append([f"**{name}**", value_range(parameter, notes), unit_of(parameter, notes), parameter["default"], what])
        return table(["Control", "Range", "Unit", "Default", "What it does"], rows, "controls", [17, 19, 8, 9, 47])

    def header_controls(self, body):
        notes = {}
        for line in lines_of(body):
            name, _, extra = line.partition(":")
            notes[name.strip()] = extra.strip()
        known = {part["name"] for part in self.facts["header"]}
        for name in notes:
            if name not in known:
                self.error(f"header controls: the header has no control \"{name}\"")
        rows = []
        for number, part in enumerate(self.facts["header"], 1):
            what = " ".join(filter(None, [sentence(part["help"]), notes.get(part["name"], "")]))
            rows.append([str(number), f"**{part['name']}**", what])
        return table(["#", "Control", "What it does"], rows, "header", [4, 20, 76])

    def programs(self, body):
        self.has_programs = True
        lines = {}
        for line in lines_of(body):
            name, _, purpose = line.partition(":")
            lines[name.strip()] = purpose.strip()
        names = [p["name"] for p in self.facts["programs"]]
        for name, purpose in lines.items():
            if name not in names:
                self.error(f"programs: the product has no program \"{name}\"")
            elif not purpose:
                self.error(f"programs: \"{name}\" has no line on what it is for")
        rows = []
        for program in self.facts["programs"]:
            if program["name"] not in lines:
                self.error(f"programs: program {program['number']} \"{program['name']}\" is missing from the manual")
                continue
            self.described.add(program["name"])
            settings = ", ".join(program["settings"]) or "every control at its default"
            rows.append([str(program["number"]), f"**{program['name']}**", lines[program["name"]], settings])
        return table(["#", "Program", "What it is for", "Settings (beyond the defaults)"], rows, "programs", [4, 18, 40, 38])

    def key_table(self, body):
        rows = []
        for line in lines_of(body):
            keys, _, what = line.partition(":")
            names = [k.strip() for k in keys.split(",") if k.strip()]
            if not names or not what.strip():
                self.error(f"keys: cannot read \"{line}\" (expected \"Key, Key: what they do\")")
                continue
            self.keys.update(names)
            rows.append([", ".join(f"[{k}]{{.kbd}}" for k in names), what.strip()])
        return table(["Keys", "What they do"], rows, "keys", [30, 70])

    def tab_order(self, body):
        if body.strip():
            self.error("tab-order: the block is filled in from the product; leave it empty")
        items = "\n".join(f"1. {title}" for title in self.facts["tabOrder"])
        return f"::: {{.tab-order}}\n{items}\n:::\n"

    def expand(self, source):
        makers = {
            "controls": self.controls,
            "header-controls": self.header_controls,
            "programs": self.programs,
            "keys": self.key_table,
            "tab-order": self.tab_order,
        }

        def block(match):
            kind, body = match.group(1), match.group(2)
            if kind not in makers:
                self.error(f"unknown block {{.{kind}}}")
                return match.group(0)
            return makers[kind](body)

        text = BLOCK.sub(block, source)
        text = self.fill(text)
        # A number and its unit stay on one line.
        text = UNIT_SPACE.sub("\\1\u00a0\\2", text)

        def picture(match):
            name = match.group(1)
            if name not in self.pictures:
                self.error(f"picture:{name} is not in pictures.txt")
            self.used_pictures.add(name)
            return f"(pictures/{name}.png)"

        return PICTURE.sub(picture, text)

    def check_complete(self):
        for pid, parameter in self.parameters.items():
            count = self.documented.get(pid, 0)
            if count == 0:
                self.error(f"parameter \"{pid}\" ({parameter['name']}) is in no controls table of the manual")
            elif count > 1:
                self.error(f"parameter \"{pid}\" ({parameter['name']}) is in {count} controls tables")
        if not self.has_programs:
            for program in self.facts["programs"]:
                self.error(f"programs: program {program['number']} \"{program['name']}\" is missing from the manual")
        needed = []
        for key in self.facts["keys"]:
            if key["key"] not in needed:
                needed.append(key["key"])
        for key in needed:
            if key not in self.keys:
                ons = sorted({k["on"] for k in self.facts["keys"] if k["key"] == key})
                self.error(f"key \"{key}\" (on the {', '.join(ons)}) is missing from the manual's key table")
        for name in self.pictures:
            if name not in self.used_pictures:
                self.error(f"picture {name} of pictures.txt is not used in the manual")


# --- Markdown helpers -------------------------------------------------------------------------
def lines_of(body):
    return [line.strip() for line in body.splitlines() if line.strip() and not line.strip().startswith("#")]


def port_number(value, low, high):
    """A parameter's plain value as the LV2 description writes it: in the fewest decimal places that
    lie within a float's rounding over its range (60, not 59.99999), given a new value exactly."""
    noise = (high - low) * 2.0 ** -22
    for places in range(7):
        candidate = round(value, places)
        if abs(candidate - value) <= noise:
            text = f"{candidate:.{places}f}"
            return "0" if float(text) == 0 else text
    return repr(value)


def join_words(words):
    if len(words) < 2:
        return "".join(words)
    return ", ".join(words[:-1]) + " and " + words[-1]


def sentence(text):
    text = text.strip()
    return text if not text or text.endswith((".", "!", "?")) else text + "."


def value_range(parameter, notes):
    """The range as the host shows it; `notes`: the parameter chooses among the note values."""
    choices = parameter["choices"]
    if choices and len(choices) > 5:
        return f"{choices[0]} to {choices[-1]} ({len(choices)} {'note values' if notes else 'choices'})"
    if choices:
        return ", ".join(choices[:-1]) + " or " + choices[-1] if len(choices) > 1 else choices[0]
    if not parameter["units"] and parameter["min"] in ("Off", "On"):
        return "Off or On"
    return f"{parameter['min']} to {parameter['max']}"


def unit_of(parameter, notes):
    if notes:
        return "note value"
    if parameter["units"]:
        return ", ".join(parameter["units"])
    return "switch" if parameter["control"] == "switch" else "choice"


def cell(text):
    return text.replace("|", "\\|").replace("\n", " ")


def table(header, rows, kind, widths):
    """A pipe table in a block of the given class, which the style sheet lays out; the columns'
    widths are in proportion to `widths` (pandoc reads them from the dashes under the header)."""
    out = [f"::: {{.table .{kind}}}", "", "| " + " | ".join(header) + " |", "|" + "|".join("-" * w for w in widths) + "|"]
    out += ["| " + " | ".join(cell(c) for c in row) + " |" for row in rows]
    out += ["", ":::"]
    return "\n".join(out) + "\n"


# --- running the tools ------------------------------------------------------------------------
def run(command, what, environment=None):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=environment)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        raise SystemExit(f"build-manual: {what} failed ({' '.join(command[:1])} exited with {result.returncode})")
    return result.stdout


def read_pictures(path):
    pictures = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if line and not line.startswith("#"):
                name, _, options = line.partition(":")
                pictures[name.strip()] = options.strip()
    return pictures


def release_epoch(version):
    """The date of the version's entry in CHANGELOG.md, as seconds since 1970 (0 without one)."""
    with open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8") as file:
        match = re.search(rf"^## {re.escape(version)} \((\d{{4}})-(\d{{2}})-(\d{{2}})\)$", file.read(), re.M)
    if not match:
        return "0"
    when = datetime.datetime(*map(int, match.groups()), tzinfo=datetime.timezone.utc)
    return str(int(when.timestamp()))


def changelog():
    """CHANGELOG.md without its own title and introduction, its releases one level down."""
    with open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8") as file:
        text = file.read()
    start = text.find("\n## ")
    return re.sub(r"^## ", "### ", text[start + 1:], flags=re.M) if start >= 0 else ""


def build(manual, source_text, output, snapshot, pandoc, weasyprint):
    work = os.path.join(output, "manual-work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run([snapshot, "--batch", os.path.join(HERE, "pictures.txt"), "--output-folder", os.path.join(work, "pictures")],
        "painting the pictures")

    markdown = os.path.join(work, "manual.md")
    with open(markdown, "w", encoding="utf-8") as file:
        file.write(source_text)

    page = os.path.join(output, MANUAL + ".html")
    run([pandoc, markdown, "--from", "markdown", "--to", "html5", "--standalone", "--self-contained",
         "--toc", "--toc-depth", "2", "--section-divs", "--css", os.path.join(HERE, "manual.css"),
         "--resource-path", os.pathsep.join([work, HERE, ROOT]),
         "--metadata", f"pagetitle={manual.facts['product']} {manual.facts['version']} manual",
         "--output", page], "pandoc")
    check_page(page, len(manual.used_pictures))

    # The fonts WeasyPrint embeds carry a time stamp; dated at the release, the same sources give
    # the same PDF, as the packages that carry it need.
    pdf = os.path.join(output, MANUAL + ".pdf")
    run([weasyprint, "--quiet", page, pdf], "WeasyPrint",
        dict(os.environ, SOURCE_DATE_EPOCH=os.environ.get("SOURCE_DATE_EPOCH", release_epoch(manual.facts["version"]))))
    print(f"{page} ({os.path.getsize(page)} bytes)\n{pdf} ({os.path.getsize(pdf)} bytes)")


def check_page(page, pictures):
    """The page stands alone: every picture and font is inside it, nothing is fetched."""
    with open(page, encoding="utf-8") as file:
        text = file.read()
    sources = re.findall(r'\bsrc="([^"]*)"', text)
    outside = [s for s in sources if not s.startswith("data:")]
    embedded = sum(1 for s in sources if s.startswith("data:image/png"))
    if outside or embedded != pictures or re.search(r"url\((?!data:|#)", text):
        raise SystemExit(f"build-manual: {page} refers to files outside itself ({outside[:3]}) or holds "
                         f"{embedded} of its {pictures} pictures")


def page_text(page):
    with open(page, encoding="utf-8") as file:
        text = re.sub(r"<[^>]+>", " ", file.read())
    return html.unescape(text)


def pdf_text(pdf):
    return run(["pdftotext", "-layout", pdf, "-"], "pdftotext")


def verify(facts, output):
    """The built page and PDF each name everything the manual must cover."""
    page = os.path.join(output, MANUAL + ".html")
    pdf = os.path.join(output, MANUAL + ".pdf")
    pictures = len(read_pictures(os.path.join(HERE, "pictures.txt")))
    check_page(page, pictures)
    needed = [p["name"] for p in facts["parameters"]] + [p["caption"] for p in facts["parameters"] if p["caption"]]
    needed += [p["name"] for p in facts["programs"]] + [k["key"] for k in facts["keys"]]
    missing = []
    for path, text in ((page, page_text(page)), (pdf, pdf_text(pdf))):
        words = " ".join(text.replace("\u00a0", " ").split())
        missing += [f"{os.path.basename(path)}: \"{name}\" is not in it" for name in needed if name not in words]
    if missing:
        sys.stderr.write("\n".join(missing) + "\n")
        return 1
    print(f"{page} and {pdf}: {len(needed)} names each, {pictures} pictures in the page")
    return 0


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--snapshot", required=True, help="the built vexil-snapshot")
    parser.add_argument("--output", required=True, help="folder for the manual and its working files")
    parser.add_argument("--source", default=os.path.join(HERE, "manual.md"), help="the manual's source")
    parser.add_argument("--check-only", action="store_true", help="check the source against the product and stop")
    parser.add_argument("--verify", action="store_true", help="check the manual built before in the output folder")
    parser.add_argument("--facts", help="facts written by vexil-snapshot --manual-facts before, instead of asking it again")
    parser.add_argument("--pandoc", default="pandoc", help="the pandoc program")
    parser.add_argument("--weasyprint", default="weasyprint", help="the weasyprint program")
    options = parser.parse_args(arguments)

    os.makedirs(options.output, exist_ok=True)
    facts_file = options.facts or os.path.join(options.output, "facts.json")
    if not options.facts:
        run([options.snapshot, "--manual-facts", facts_file], "reading the product's facts")
    with open(facts_file, encoding="utf-8") as file:
        facts = json.load(file)
    if options.verify:
        return verify(facts, options.output)
    with open(options.source, encoding="utf-8") as file:
        source = file.read()

    manual = Manual(facts, read_pictures(os.path.join(HERE, "pictures.txt")))
    expanded = manual.expand(source)
    manual.check_complete()
    if manual.errors:
        sys.stderr.write("".join(f"{options.source}: {e}\n" for e in manual.errors))
        count = len(manual.errors)
        sys.stderr.write(f"build-manual: the manual does not match the product ({count} problem{'s' * (count != 1)})\n")
        return 1
    print(f"manual: {len(manual.parameters)} parameters, {len(manual.described)} programs and "
          f"{len(manual.keys)} keys documented, {len(manual.used_pictures)} pictures")
    if options.check_only:
        return 0
    build(manual, expanded, options.output, options.snapshot, options.pandoc, options.weasyprint)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
