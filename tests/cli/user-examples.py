#!/usr/bin/env python3
"""Runs every command the README and the manual show a user, as written, and checks that it does
what the sentence around it says.

  user-examples.py --root SOURCE-FOLDER --build BUILD-FOLDER [--archive UNPACKED-ARCHIVE]

The commands are read from README.md and from the manual as the build wrote it out
(BUILD/docs/manual-work/manual.md, with the facts filled in): each indented code block, and each
inline code span that is neither a single word nor a path. Every one of them must match a row of
EXAMPLES, which either runs it or says why it cannot run here; one that matches no row fails the
test, so that a new example is never left unchecked. The rows that run play a click through the
plug-in and measure the echo:

  - ecasound and lv2apply read a click from in.wav and write out.wav; the echo must come where the
    sentence says ("sets the time to 250 ms"), or else at the time the command sets;
  - jalv's console runs under JACK's dummy driver, with ecasound playing the click into it and
    recording what comes out; `set` is checked by its echo, `presets` by the programs it lists and
    `preset ADDRESS` by the echo of the program the sentence names, as vexil-render renders it;
  - vexil-render and vexil-snapshot run in a folder where build/ is the build;
  - with --archive (the package stage), the archive's install.sh installs into a scratch home and
    --uninstall leaves it as it was.

Each command runs in a scratch folder whose home holds the build's LV2 bundle alone (~/.lv2). Ends
with a table of every example and its outcome; exits non-zero when any failed or matched no row.
"""

import argparse
import math
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import wave

RATE = 48000
CLICK_AT = 0.1  # seconds into in.wav
LV2_URI = "https://vostrande.audio/plugins/vexil"


# --- reading the examples -----------------------------------------------------------------------
class Example:
    def __init__(self, source, line, command, paragraph, rest):
        self.source = source          # "README.md" or "manual"
        self.line = line
        self.command = command        # as written, continuation lines joined
        self.paragraph = paragraph    # the text it stands in
        self.rest = rest              # the rest of its sentence, after it


def paragraphs(text):
    """(first line number, lines) of each run of non-blank lines, each item of a list on its own."""
    block, start = [], 0
    for number, line in enumerate(text.split("\n"), 1):
        if block and (not line.strip() or re.match(r"\s*([-*]|\d+\.) ", line)):
            yield start, block
            block = []
        if line.strip():
            if not block:
                start = number
            block.append(line)
    if block:
        yield start, block


def is_name(span):
    """A word, a file or a folder, an option or a setting the text names: not something to run."""
    if span.startswith("./"):
        return False
    if " " not in span or span.startswith("-"):
        return True
    if "/" in span.split(" ")[0] and " -" not in span:
        return True  # a path with a space in it
    return bool(re.match(r"(~|/|[A-Z]:\\)", span)) or bool(re.fullmatch(r"[A-Z][\w ]*\.\w+", span))


def read_examples(source, text):
    found = []
    for start, lines in paragraphs(text):
        if lines[0].lstrip().startswith("```"):
            continue  # a block the manual's build fills in from the product
        if all(line.startswith("    ") for line in lines):
            # One command a line, or over several where a line ends in a backslash.
            command = ""
            for number, line in enumerate(lines, start):
                command += line.strip()
                if command.endswith("\\"):
                    command = command[:-1].strip() + " "
                else:
                    found.append(Example(source, number, command, "", ""))
                    command = ""
            continue
        joined = " ".join(line.strip() for line in lines)
        for match in re.finditer(r"`([^`]+)`", joined):
            span = match.group(1)
            rest = re.split(r"(?<=[.!?])\s", joined[match.end():], maxsplit=1)[0]
            if not is_name(span) or is_console(joined):
                found.append(Example(source, start, span, joined, rest))
    return found


def is_console(paragraph):
    return "jalv's console" in paragraph


# --- sound ---------------------------------------------------------------------------------------
def write_click(path, seconds):
    frames = bytearray(int(seconds * RATE) * 4)
    at = int(CLICK_AT * RATE) * 4
    frames[at:at + 4] = struct.pack("<hh", 16384, 16384)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def read_left(path):
    """The first channel of a WAV file (16, 24 or 32-bit PCM, or 32-bit float) and its rate."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is no WAV file")
    position, fmt = 12, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            kind, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if kind == 0xFFFE:
                kind = struct.unpack("<H", body[24:26])[0]
            fmt = (kind, channels, rate, bits)
        elif chunk == b"data" and fmt:
            kind, channels, rate, bits = fmt
            width = bits // 8
            step = width * channels
            count = len(body) // step
            if kind == 3 and bits == 32:
                values = struct.unpack(f"<{count * channels}f", body[:count * step])
                return list(values[::channels]), rate
            scale = float(1 << (bits - 1))
            samples = []
            for i in range(count):
                raw = body[i * step:i * step + width]
                samples.append(int.from_bytes(raw, "little", signed=True) / scale)
            return samples, rate
        position += 8 + size + (size & 1)
    raise ValueError(f"{path} holds no audio")


def echo_after(samples, rate, dry_at):
    """Milliseconds from dry_at (a sample) to the loudest sample of the repeats, from 20 ms on, and
    the level of the dry click itself."""
    start = dry_at + int(0.02 * rate)
    if start >= len(samples):
        return None, 0.0
    loudest = max(range(start, len(samples)), key=lambda i: abs(samples[i]))
    dry = max((abs(s) for s in samples[max(0, dry_at - 48):dry_at + 48]), default=0.0)
    return 1000.0 * (loudest - dry_at) / rate, dry


def promised_ms(example, fallback):
    """The echo time the sentence states ("... to 250 ms"), else the one the command sets."""
    said = re.search(r"(\d+(?:\.\d+)?)\s*ms\b", example.rest)
    return float(said.group(1)) if said else fallback


def check_echo(example, path, dry_at, expected, dry_expected=True):
    samples, rate = read_left(path)
    if rate != RATE:
        return False, f"{path} is at {rate} Hz, not {RATE}"
    echo, dry = echo_after(samples, rate, dry_at)
    if echo is None:
        return False, f"{path} is too short"
    if max(abs(s) for s in samples[dry_at + int(0.02 * rate):]) < 1e-4:
        return False, f"no repeat after the click (expected one at {expected:g} ms)"
    text = f"echo at {echo:.2f} ms (expected {expected:g} ms)"
    ok = abs(echo - expected) <= max(3.0, 0.01 * expected)
    if not dry_expected:
        text += f", dry click {20 * math.log10(max(dry, 1e-9)):.0f} dBFS"
        ok = ok and dry < 1e-3
    return ok, text


def time_set(command, pattern):
    found = re.search(pattern, command)
    return float(found.group(1)) if found else None


# --- running ------------------------------------------------------------------------------------
class Runner:
    def __init__(self, root, build, archive, work):
        self.root, self.build, self.archive, self.work = root, build, archive, work
        self.home = os.path.join(work, "home")
        os.makedirs(os.path.join(self.home, ".lv2"))
        os.symlink(lv2_bundle(build), os.path.join(self.home, ".lv2", "Vostrande Vexil.lv2"))
        os.symlink(build, os.path.join(work, "build"))
        self.environment = dict(os.environ, HOME=self.home, LV2_PATH=os.path.join(self.home, ".lv2"))
        self.render = os.path.join(build, "tools", "vexil-render", "vexil-render")

    def run(self, command, timeout=120, **kwargs):
        return subprocess.run(command, cwd=self.work, env=self.environment, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=timeout, **kwargs)

    def programs(self):
        listing = self.run([self.render, "--list"]).stdout
        return [line.split("\t")[2] for line in listing.splitlines() if line.startswith("program\t")]

    # ecasound and lv2apply: in.wav in, out.wav out.
    def file_host(self, example, time_pattern):
        for name in ("in.wav", "out.wav"):
            if os.path.exists(os.path.join(self.work, name)):
                os.remove(os.path.join(self.work, name))
        expected = promised_ms(example, time_set(example.command, time_pattern) or 375.0)
        write_click(os.path.join(self.work, "in.wav"), CLICK_AT + 1.5 * expected / 1000.0 + 0.3)
        result = self.run(shlex.split(example.command))
        if result.returncode != 0 or not os.path.exists(os.path.join(self.work, "out.wav")):
            return False, f"exit {result.returncode}: {result.stdout.strip()[-300:]}"
        dry_expected = re.search(r"\bmix[ =]100\b", example.command) is None
        return check_echo(example, os.path.join(self.work, "out.wav"), int(CLICK_AT * RATE), expected, dry_expected)

    def ecasound(self, example):
        # The fourth value is the first parameter's, the time.
        return self.file_host(example, rf"-elv2:{re.escape(LV2_URI)},[^,]*,[^,]*,[^,]*,([0-9.]+)")

    def lv2apply(self, example):
        return self.file_host(example, r"-c time ([0-9.]+)")

    def vexil_render(self, example):
        result = self.run(shlex.split(example.command))
        if result.returncode != 0:
            return False, f"exit {result.returncode}: {result.stdout.strip()[-300:]}"
        if "--list" in example.command:
            ok = "name\tVostrande Vexil" in result.stdout and "program\t" in result.stdout
            return ok, "lists the plug-in, its parameters and programs" if ok else result.stdout[:300]
        output = re.search(r"--output (\S+)", example.command).group(1)
        expected = time_set(example.command, r"time=([0-9.]+) ms")
        # Its impulse is the first sample.
        return check_echo(example, os.path.join(self.work, output), 0, expected or 375.0,
                          "mix=100" not in example.command)

    def vexil_snapshot(self, example):
        output = os.path.join(self.work, re.search(r"--output (\S+)", example.command).group(1))
        result = self.run(shlex.split(example.command))
        if result.returncode != 0:
            return False, f"exit {result.returncode}: {result.stdout.strip()[-300:]}"
        with open(output, "rb") as file:
            head = file.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n":
            return False, f"{output} is no PNG"
        width, height = struct.unpack(">II", head[16:24])
        return width > 100 and height > 100, f"a {width} x {height} picture"

    def install_sh(self, example):
        home = os.path.join(self.work, "install-home")
        if not os.path.isdir(home):
            os.makedirs(os.path.join(home, ".config"))
            self.home_before = tree(home)
        environment = dict(self.environment, HOME=home, XDG_DATA_HOME="")
        result = subprocess.run(shlex.split(example.command), cwd=self.archive, env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        if result.returncode != 0:
            return False, f"exit {result.returncode}: {result.stdout.strip()[-300:]}"
        vst3 = os.path.join(home, ".vst3", "Vostrande Vexil.vst3")
        lv2 = os.path.join(home, ".lv2", "Vostrande Vexil.lv2")
        if "--uninstall" in example.command:
            left = sorted(set(tree(home)) - set(self.home_before))
            return not left, "the home as it was" if not left else f"left: {left[:5]}"
        ok = all(same_files(os.path.join(self.archive, os.path.basename(b)), b) for b in (vst3, lv2))
        return ok, "the VST3 in ~/.vst3 and the LV2 in ~/.lv2, as in the archive" if ok else "bundles missing"

    # --- jalv's console, under JACK's dummy driver ---
    def jalv_console(self, examples):
        launch = next((e for e in examples if e.command.startswith("jalv ")), None)
        if launch is None:
            return [(e, False, "no command that starts jalv in the same paragraph") for e in examples]
        server = f"vexil-examples-{os.getpid()}"
        environment = dict(self.environment, JACK_DEFAULT_SERVER=server, JACK_NO_AUDIO_RESERVATION="1")
        jackd = subprocess.Popen(["jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", str(RATE), "-p", "1024"],
                                 env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        log = open(os.path.join(self.work, "jalv.txt"), "w+")
        jalv = None
        try:
            time.sleep(1.0)
            # Its console writes through stdio, which holds back what goes into a pipe: line by line.
            jalv = subprocess.Popen(["stdbuf", "-oL"] + shlex.split(launch.command), cwd=self.work, env=environment,
                                    stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, text=True,
                                    start_new_session=True)
            for attempt in range(50):
                time.sleep(0.2)
                name = re.search(r"^JACK Name:\s*(.+)$", open(log.name).read(), re.M)
                if name or jalv.poll() is not None:
                    break
            if not name:
                return [(e, False, "jalv did not start: " + open(log.name).read()[-300:]) for e in examples]
            self.jack_client = name.group(1).strip()
            outcomes = [(launch, True, f"runs as JACK client \"{self.jack_client}\"")]
            for example in examples:
                if example is not launch:
                    outcomes.append(self.jalv_command(example, jalv, log, environment))
            return outcomes
        finally:
            for process in (jalv, jackd):
                if process is not None and process.poll() is None:
                    os.killpg(process.pid, signal.SIGTERM)
                    try:
                        process.wait(timeout=10)
                    except subprocess.TimeoutExpired:
                        os.killpg(process.pid, signal.SIGKILL)
            log.close()

    def jalv_say(self, jalv, log, line):
        start = log.seek(0, os.SEEK_END)
        jalv.stdin.write(line + "\n")
        jalv.stdin.flush()
        time.sleep(0.5)
        log.seek(start)
        return log.read()

    def through_jack(self, environment, seconds):
        """Plays a click into jalv's inputs and records its outputs; out.wav."""
        click, out = os.path.join(self.work, "jack-in.wav"), os.path.join(self.work, "jack-out.wav")
        write_click(click, seconds)
        if os.path.exists(out):
            os.remove(out)
        client = "jack," + self.jack_client
        result = subprocess.run(["ecasound", "-q", "-f:16,2,48000", "-a:play", "-i", click, "-o", client,
                                 "-a:record", "-i", client, "-o", out, "-t", str(seconds)],
                                cwd=self.work, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, timeout=60 + seconds)
        if result.returncode != 0 or not os.path.exists(out):
            raise RuntimeError(f"ecasound through JACK: {result.stdout.strip()[-300:]}")
        return out

    def echo_through_jack(self, environment, expected):
        out = self.through_jack(environment, CLICK_AT + 1.5 * expected / 1000.0 + 0.5)
        samples, rate = read_left(out)
        # The dry click marks when the click went in: JACK delays both by the same periods.
        dry_at = next((i for i, s in enumerate(samples) if abs(s) > 0.2), None)
        if dry_at is None:
            return None
        return echo_after(samples, rate, dry_at)[0]

    def jalv_command(self, example, jalv, log, environment):
        words = example.command.split()
        if words == ["preset"]:
            return example, True, "named with an address below"
        if jalv.poll() is not None:
            return example, False, "jalv has ended: " + open(log.name).read()[-300:]
        said = self.jalv_say(jalv, log, example.command)
        try:
            if words[0] == "set" and len(words) == 3:
                expected = promised_ms(example, float(words[2]) if words[1] == "time" else 375.0)
                echo = self.echo_through_jack(environment, expected)
                ok = echo is not None and abs(echo - expected) <= max(3.0, 0.01 * expected)
                return example, ok, f"echo at {echo:.2f} ms (expected {expected:g} ms)" if echo else "no sound"
            if words == ["presets"]:
                missing = [p for p in self.programs() if p not in said]
                return example, not missing, f"lists all {len(self.programs())} programs" if not missing else \
                    f"does not list {missing}: {said[-300:]}"
                # (the addresses it prints are checked with `preset`)
            if words[0] == "preset" and len(words) == 2:
                listed = self.jalv_say(jalv, log, "presets")
                label = re.search(re.escape(words[1]) + r"\s*\(([^)]*)\)", listed)
                named = [p for p in self.programs() if p in example.rest]
                if not label or not named or label.group(1) != named[0]:
                    return example, False, f"{words[1]} is {label.group(1) if label else 'not listed'}, " \
                                           f"the sentence names {named}"
                reference = self.program_echo(named[0])
                echo = self.echo_through_jack(environment, reference)
                ok = echo is not None and abs(echo - reference) <= max(3.0, 0.01 * reference)
                return example, ok, f"loads {named[0]}: echo at {echo:.2f} ms, through vexil-render " \
                                    f"{reference:.2f} ms" if echo else "no sound"
        except RuntimeError as error:
            return example, False, str(error)
        return example, False, "a console command this test does not know: add it to jalv_command"

    def program_echo(self, program):
        out = os.path.join(self.work, "program.wav")
        result = self.run([self.render, "--signal", "impulse", "--length", "10", "--rate", str(RATE),
                           "--program", program, "--output", out])
        if result.returncode != 0:
            raise RuntimeError(f"vexil-render --program \"{program}\": {result.stdout.strip()[-300:]}")
        samples, rate = read_left(out)
        return echo_after(samples, rate, 0)[0]


def tree(top):
    """Every folder and file below top, relative to it."""
    return sorted(os.path.relpath(os.path.join(d, f), top) for d, ds, fs in os.walk(top) for f in ds + fs)


def same_files(a, b):
    return os.path.isdir(b) and tree(a) == tree(b)


def lv2_bundle(build):
    for kind in ("Release", "Debug", "RelWithDebInfo", "MinSizeRel"):
        bundle = os.path.join(build, "VostrandeVexil_artefacts", kind, "LV2", "Vostrande Vexil.lv2")
        if os.path.isdir(bundle):
            return bundle
    raise SystemExit(f"user-examples: no LV2 bundle in {build}")


# --- the table ----------------------------------------------------------------------------------
# Each row: a pattern the command matches (or, for jalv's console, the paragraph), and either the
# runner that checks it or why it cannot run here. The first row that matches counts.
PACKAGE_STAGE = "needs the release packages (scripts/package.sh): the package stage runs it"
EXAMPLES = [
    (r"^ecasound ", "ecasound", None),
    (r"^lv2apply ", "lv2apply", None),
    (r"^build/tools/vexil-render/vexil-render ", "vexil_render", None),
    (r"^build/tools/vexil-snapshot/vexil-snapshot ", "vexil_snapshot", None),
    (r"^\./install\.sh( --uninstall)?$", "install_sh", None),
    (r"^VostrandeVexil:", None, "an Audacity macro: Audacity, its mod-script-pipe and a display are not "
                                "part of the test command (checked by hand in Audacity 3.2)"),
    (r"^sudo \./install\.sh --system", None, "installs for every user into /usr/lib with sudo; the .deb's install "
                                            "into the same folders is the package stage's"),
    (r"^sudo apt (install|remove)", None, "the package stage installs and purges the same .deb with apt-get"),
    (r"^man vostrande-vexil$", None, "the package stage checks the installed man page"),
    (r"^\./scripts/(demo|test)\.sh$", None, "the set-up commands: CI runs both on a clean clone (.ci/run)"),
    (r"^\./scripts/package\.sh$", None, "the package stage runs it"),
    (r"^\./scripts/fuzz-long\.sh ", None, "fuzzes for hours: run by hand"),
    (r"^(\./scripts/(build|test)-windows\.sh|WINEPREFIX=\S+ wine )", None,
     "the Windows stage (scripts/test-windows.sh) cross-builds and runs it under Wine"),
    (r"^(valgrind .*|xvfb-run .*)?build/benchmarks/", None, "a benchmark: measures for minutes, and the test "
                                                             "command runs none"),
    (r"^cmake --build build$", None, "the build itself (scripts/build.sh)"),
    (r"^vexil-snapshot --(manual-facts|batch)", None, "the manual's build runs it; manual_names_every_control_"
                                                      "program_and_key checks what it made"),
    (r"^vexil-snapshot --help$", "vexil_snapshot_help", None),
]


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--archive", help="the unpacked Linux archive: its install.sh is run too")
    options = parser.parse_args(arguments)
    build = os.path.abspath(options.build)

    manual = os.path.join(build, "docs", "manual-work", "manual.md")
    if not os.path.exists(manual):
        raise SystemExit(f"user-examples: no {manual}: build the manual first (target vexil_manual)")
    examples = []
    for source, path in (("README.md", os.path.join(options.root, "README.md")), ("manual", manual)):
        with open(path, encoding="utf-8") as file:
            examples += read_examples(source, file.read())

    work = tempfile.mkdtemp(prefix="vexil-examples-")
    runner = Runner(os.path.abspath(options.root), build, options.archive and os.path.abspath(options.archive), work)
    results, console = [], []
    try:
        for example in examples:
            if example.paragraph and is_console(example.paragraph):
                console.append(example)
                continue
            row = next((r for r in EXAMPLES if re.search(r[0], example.command)), None)
            if row is None:
                results.append((example, False, "in no row of the test's table: add one that runs it, or says why not"))
            elif row[2] is not None:
                results.append((example, None, row[2]))
            elif row[1] == "install_sh" and not options.archive:
                results.append((example, None, PACKAGE_STAGE))
            elif options.archive and row[1] != "install_sh":
                results.append((example, None, "run by the Linux suite (user_examples_do_what_they_say)"))
            elif row[1] == "vexil_snapshot_help":
                result = runner.run([os.path.join(build, "tools", "vexil-snapshot", "vexil-snapshot"), "--help"])
                results.append((example, result.returncode == 0 and "--output" in result.stdout, "prints its options"))
            else:
                try:
                    results.append((example, *getattr(runner, row[1])(example)))
                except Exception as error:  # a failed example, whatever went wrong
                    results.append((example, False, f"{type(error).__name__}: {error}"))
        if console and not options.archive:
            results += runner.jalv_console(console)
        elif console:
            results += [(e, None, "run by the Linux suite (user_examples_do_what_they_say)") for e in console]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    failed = 0
    for example, ok, what in results:
        state = "cannot run here" if ok is None else ("ok" if ok else "FAILED")
        failed += ok is False
        print(f"{state:16} {example.source}:{example.line}: {example.command[:110]}\n{'':16} {what}")
    ran = sum(1 for _, ok, _ in results if ok is not None)
    print(f"user examples: {len(results)} found, {ran} run, {ran - failed} passed, {failed} failed, "
          f"{len(results) - ran} cannot run here")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
