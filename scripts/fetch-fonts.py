#!/usr/bin/python3
"""Rebuilds the embedded TrueType fonts in resources/ and their licence texts.

Needs Debian's fonts-sora, fonts-jetbrains-mono and python3-fonttools, and npm for the
Archivo faces (turned from WOFF into TrueType) and Sora Medium, which Debian does not ship.
The output is committed, so a normal build never runs this.
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont, newTable
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

ROOT = pathlib.Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "resources"
SORA_DIR = pathlib.Path("/usr/share/fonts/opentype/sora")
MONO_DIR = pathlib.Path("/usr/share/fonts/truetype/jetbrains-mono")
NPM_PACKAGES = ["@fontsource/archivo@5.3.0", "@fontsource/sora@5.3.0"]

# Every file gets the same timestamps, so reruns give equal bytes.
FIXED_TIMESTAMP = 0x00000000DA5DE5C0  # 2020-01-01, seconds since 1904


def cff_to_glyf (font):
    """Turns cubic CFF outlines into quadratic TrueType ones (max error 1 unit)."""
    glyph_order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in glyph_order:
        pen = TTGlyphPen (glyph_set)
        glyph_set[name].draw (Cu2QuPen (pen, 1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()

    font["loca"] = newTable ("loca")
    font["glyf"] = glyf = newTable ("glyf")
    glyf.glyphOrder = glyph_order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile (font)
    for name in glyph_order:
        glyphs[name].recalcBounds (glyf)

    maxp = newTable ("maxp")
    maxp.tableVersion = 0x00010000
    maxp.numGlyphs = len (glyph_order)
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr (maxp, field, 0)
    maxp.maxZones = 1
    font["maxp"] = maxp
    font["head"].glyphDataFormat = 0
    font["post"].formatType = 2.0
    font["post"].extraNames = []
    font["post"].mapping = {}
    font.sfntVersion = "\x00\x01\x00\x00"


def open_font (path):
    return TTFont (str (path), recalcTimestamp=False)


def save_ttf (font, name, weight=None, typographic=None):
    font.flavor = None
    if typographic is not None:
        # The web subsets name a Medium face as its own family; give it the family and style
        # that the other faces of its family use.
        family, style = typographic
        font["name"].setName (family, 16, 3, 1, 0x409)
        font["name"].setName (style, 17, 3, 1, 0x409)
    if weight is not None:
        font["OS/2"].usWeightClass = weight
    font["head"].created = FIXED_TIMESTAMP
    font["head"].modified = FIXED_TIMESTAMP
    target = RESOURCES / name
    font.save (str (target), reorderTables=True)
    print (f"{target.relative_to (ROOT)}: {target.stat().st_size} bytes")


def main():
    RESOURCES.mkdir (exist_ok=True)

    for style in ("Regular", "Medium"):
        save_ttf (open_font (MONO_DIR / f"JetBrainsMono-{style}.ttf"), f"JetBrainsMono-{style}.ttf")

    # Debian's Sora files carry odd weight classes; give them their real ones.
    for style, weight in (("Light", 300), ("Regular", 400), ("SemiBold", 600)):
        font = open_font (SORA_DIR / f"Sora-{style}.otf")
        cff_to_glyf (font)
        save_ttf (font, f"Sora-{style}.ttf", weight)

    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run (["npm", "install", "--prefix", tmp, "--no-audit", "--no-fund", "--silent"]
                        + NPM_PACKAGES, check=True)
        modules = pathlib.Path (tmp) / "node_modules" / "@fontsource"

        # Debian's Sora has no Medium weight.
        save_ttf (open_font (modules / "sora/files/sora-latin-500-normal.woff"), "Sora-Medium.ttf",
                  typographic=("Sora", "Medium"))

        archivo = modules / "archivo/files"
        for source, name, typographic in (("400-normal", "Archivo-Regular.ttf", None),
                                          ("500-normal", "Archivo-Medium.ttf", ("Archivo", "Medium")),
                                          ("400-italic", "Archivo-Italic.ttf", None)):
            save_ttf (open_font (archivo / f"archivo-latin-{source}.woff"), name, typographic=typographic)

        shutil.copyfile (modules / "archivo/LICENSE", RESOURCES / "Archivo-OFL.txt")

    # Debian keeps the licence inside its copyright file, indented as a DEP-5 paragraph.
    copyright_lines = pathlib.Path ("/usr/share/doc/fonts-sora/copyright").read_text().splitlines()
    start = next (i for i, line in enumerate (copyright_lines) if line.startswith ("License: OFL-1.1"))
    licence = []
    for line in copyright_lines[start + 1:]:
        if not line.startswith (" "):
            break
        licence.append ("" if line.strip() == "." else line[1:])
    ofl = "\n".join (licence).rstrip() + "\n"

    (RESOURCES / "Sora-OFL.txt").write_text (
        "Copyright 2019 The Sora Project Authors (https://github.com/sora-xor/sora-font)\n\n" + ofl)
    (RESOURCES / "JetBrainsMono-OFL.txt").write_text (
        "Copyright 2020 The JetBrains Mono Project Authors (https://github.com/JetBrains/JetBrainsMono)\n\n" + ofl)
    return 0


if __name__ == "__main__":
    sys.exit (main())
