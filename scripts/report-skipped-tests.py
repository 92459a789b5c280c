#!/usr/bin/env python3
"""Names every test a CTest run skipped, with the reason it gave, in a banner a reader of the log
cannot miss, and exits 1 when there is any: a skipped test tested nothing, and no test of this
project is expected to skip.

usage: report-skipped-tests.py CTEST-JUNIT-FILE
"""

import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(testcase):
    """The lines the test printed after GoogleTest's "Skipped", or the skip element's message."""
    output = testcase.findtext("system-out") or ""
    lines = output.splitlines()
    for index, line in enumerate(lines):
        if line.rstrip().endswith("Skipped"):
            reason = []
            for following in lines[index + 1:]:
                if not following.strip() or following.startswith("["):
                    break
                reason.append(following.strip())
            if reason:
                return " ".join(reason)
    skipped = testcase.find("skipped")
    return (skipped.get("message") if skipped is not None else None) or "no reason given"


def main(arguments):
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        root = ElementTree.parse(arguments[0]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"report-skipped-tests: cannot read {arguments[0]}: {error}", file=sys.stderr)
        return 1

    skipped = [case for case in root.iter("testcase")
               if case.get("status") == "notrun" or case.find("skipped") is not None]
    if not skipped:
        print("tests: none skipped")
        return 0

    rule = "#" * 100
    print(rule)
    print(f"##  {len(skipped)} TEST{'S' if len(skipped) > 1 else ''} SKIPPED: they tested nothing, so this run fails.")
    for case in skipped:
        print(f"##    {case.get('name')}: {skip_reason(case)}")
    print(rule)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
