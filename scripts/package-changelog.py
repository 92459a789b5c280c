#!/usr/bin/env python3
"""Writes CHANGELOG.md as a Debian changelog, for the .deb.

  package-changelog.py CHANGELOG.md > changelog

Each release in CHANGELOG.md is a heading "## VERSION (YYYY-MM-DD)" followed by items "- text",
continued on lines indented by two spaces; it becomes one Debian entry dated at noon UTC of that day.
"""

import datetime
import re
import sys
import textwrap

PACKAGE = "vostrande-vexil"
MAINTAINER = "Vostrande Audio <support@vostrande.audio>"
HEADING = re.compile(r"^## (\d+(?:\.\d+)*) \((\d{4}-\d{2}-\d{2})\)$")


def releases(lines):
    """(version, date, [item text]) for each release, in the file's order."""
    found = []
    for line in lines:
        heading = HEADING.match(line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and line.startswith("  ") and found[-1][2]:
            found[-1][2][-1] += " " + line.strip()
    return found


def debian_entry(version, date, items):
    when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(hour=12, tzinfo=datetime.timezone.utc)
    body = "\n".join(textwrap.fill(item.replace("`", ""), width=78, initial_indent="  * ", break_on_hyphens=False,
                                   subsequent_indent="    ") for item in items)
    return (f"{PACKAGE} ({version}) stable; urgency=medium\n\n{body}\n\n"
            f" -- {MAINTAINER}  {when.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")


def main(arguments):
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as file:
        found = releases(file.read().splitlines())
    if not found or any(not items for _, _, items in found):
        print(f"{arguments[0]}: no releases, or a release without items", file=sys.stderr)
        return 1
    print("\n".join(debian_entry(*release) for release in found), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
