#!/usr/bin/env python3
"""The faults that scripts/mutate.sh plants, and what it needs around them:
the copies it plants them in, which tests run which lines, and the report.

  mutants.py list BASE [REGEX]     the faults on the product lines that changed
                                   since BASE (working tree against BASE), in
                                   the files whose path REGEX matches, one JSON
                                   object a line
  mutants.py apply FAULT TREE      plants one fault (a line of `list`) in the
                                   copy TREE
  mutants.py sync SOURCE TREE      makes TREE hold the sources of SOURCE (its
                                   files that git tracks or would track), writing
                                   only the files that differ, so that a build
                                   in TREE stays incremental and never keeps an
                                   object of a fault planted earlier
  mutants.py setups                the tests that set up a fixture (the
                                   samples some programs read), from CTest's
                                   JSON listing on stdin, as a regex of names
  mutants.py slow REPORT           the tests that took longer than a few seconds
                                   in a GoogleTest JSON report, as a filter
  mutants.py coverage GCOV BUILD SOURCE OUT
                                   the count of each product line in the last
                                   run of BUILD's tests (built with --coverage
                                   from SOURCE), read by the GCOV program, into
                                   the JSON file OUT
  mutants.py runs FAULT FOLDER     the test programs whose coverage in FOLDER
                                   (files PROGRAM.PHASE.json) runs a line of the
                                   fault, as PROGRAM:PHASE words, or "none"
  mutants.py field FAULT NAME      one field of a fault
  mutants.py show                  the faults on stdin, one a line, as people
                                   read them
  mutants.py report RESULTS...     what the check found: the faults caught, and
                                   those that survived, with file, line and the
                                   change (each line of RESULTS a verdict, a tab
                                   and a fault; a later file's verdict wins)

Each fault is one small textual change that a test should notice: a
comparison turned, a condition dropped or negated, a statement removed, a
constant moved by one, true and false swapped, an early return or a continue
removed.  They are found in the code only: comments, string and character
literals and preprocessor lines are masked out first.
"""

import json
import os
import re
import subprocess
import sys

PRODUCT_DIRS = ("app", "fs", "folder", "framework", "naming", "photo", "rename", "session", "settings", "ui")
SOURCE_SUFFIXES = (".cpp", ".h")
SLOW_SECONDS = 3.0


# --- Reading the code ---------------------------------------------------------


LITERAL = "\x01"


def mask(text):
    """The text with every character that is not code turned into a blank
    (comments, preprocessor lines) or into LITERAL (string and character
    literals, which stay one token); newlines stay, so that offsets and
    lines are those of the text."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            j = i
            while j < n and (text[j] != "\n" or text[j - 1] == "\\"):
                j += 1
            blank(out, i, j)
            i = j
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(out, i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(out, i, j)
            i = j
        elif c == "R" and text.startswith('"', i + 1) and not is_word(text, i - 1):
            open_end = text.find("(", i + 2)
            delimiter = ")" + text[i + 2:open_end] + '"'
            j = text.find(delimiter, open_end)
            j = n if j < 0 else j + len(delimiter)
            blank(out, i, j, LITERAL)
            i = j
        elif c in "\"'":
            if c == "'" and is_digit(text, i - 1) and is_digit(text, i + 1):
                i += 1  # a digit separator
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            blank(out, i, j + 1, LITERAL)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def blank(out, start, end, by=" "):
    for k in range(start, min(end, len(out))):
        if out[k] != "\n":
            out[k] = by


def is_digit(text, at):
    return 0 <= at < len(text) and text[at].isdigit()


def is_word(text, at):
    return 0 <= at < len(text) and (text[at].isalnum() or text[at] == "_")


def matching(code, at, opening, closing, step):
    """The offset of the bracket that matches the one at `at`, scanning by
    step (+1 forwards, -1 backwards); -1 if none."""
    depth = 0
    i = at
    while 0 <= i < len(code):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
        i += step
    return -1


def next_token(code, at):
    """The offset of the first non-blank character at or after `at`."""
    while at < len(code) and code[at].isspace():
        at += 1
    return at


def previous_token(code, at):
    """The offset of the last non-blank character before `at`."""
    at -= 1
    while at >= 0 and code[at].isspace():
        at -= 1
    return at


def ends_with_word(code, at, word):
    """Whether the word `word` ends at offset `at`."""
    start = at - len(word) + 1
    return start >= 0 and code[start:at + 1] == word and not is_word(code, start - 1)


def word_before(code, at):
    """The word that ends at or just before offset `at` (blanks skipped)."""
    end = previous_token(code, at) + 1
    start = end
    while start > 0 and is_word(code, start - 1):
        start -= 1
    return code[start:end]


# --- The faults ---------------------------------------------------------------

TURNED = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">"}
CONTROL_HEADS = ("if", "for", "while", "switch")


def faults_in(path, text, lines):
    """Every fault on the given lines (1-based) of one file."""
    code = mask(text)
    starts = [0]
    for k, c in enumerate(text):
        if c == "\n":
            starts.append(k + 1)

    def line_of(offset):
        lo, hi = 0, len(starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if starts[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def wanted(offset):
        line = line_of(offset)
        if line not in lines:
            return False
        source = text[starts[line - 1]:text.find("\n", starts[line - 1])]
        return "static_assert" not in source

    found = []

    def add(kind, start, end, replacement):
        if not wanted(start):
            return
        found.append({"file": path, "line": line_of(start), "kind": kind, "start": start,
                      "before": text[start:end], "after": replacement})

    # A comparison turned: binary operators, which the house style sets
    # between blanks (template brackets and arrows never are).
    for m in re.finditer(r"(?<=\s)(==|!=|<=|>=|<|>)(?=\s)", code):
        add("comparison turned", m.start(), m.end(), TURNED[m.group(1)])

    # A condition negated: the whole condition of an if or a while, and a
    # logical not taken away.
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        if code.startswith("constexpr", m.end()):
            continue
        opening = m.end() - 1
        closing = matching(code, opening, "(", ")", 1)
        if closing > 0:
            # Of `if (init; condition)`, the condition.
            start = opening + 1 + top_level_semicolon_end(code[opening + 1:closing])
            start = next_token(code, start)
            add("condition negated", start, closing, "!(" + text[start:closing] + ")")
    for m in re.finditer(r"(?<![\w)\]])!(?!=)", code):
        add("condition negated", m.start(), m.end(), "")

    # A condition dropped: one operand of && or || goes.
    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", code):
        left = operand_start(code, m.start())
        right = operand_end(code, m.end())
        if left < 0 or right < 0:
            continue
        add("condition dropped", left, m.end(), "")
        add("condition dropped", m.start() - 1, right, "")

    # A statement removed; an early return and a continue removed.
    for start, end in statements(code):
        head = code[start:end]
        if re.match(r"return\b", head):
            if is_early_return(code, start, end):
                add("early return removed", start, end, "{}")
        elif re.match(r"continue\s*;", head):
            add("continue removed", start, end, "{}")
        elif is_expression_statement(head):
            add("statement removed", start, end, "{}")

    # true and false swapped.
    for m in re.finditer(r"\b(true|false)\b", code):
        add("true/false swapped", m.start(), m.end(), "false" if m.group(1) == "true" else "true")

    # A constant moved by one.
    for m in re.finditer(r"(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.])", code):
        digits, suffix = m.group(1), m.group(2)
        try:
            value = int(digits, 8) if re.fullmatch(r"0\d+", digits) else int(digits, 0)
        except ValueError:
            continue
        if digits.lower().startswith("0x"):
            spelled = ("0x%x" if digits[2:].islower() else "0x%X") % (value + 1)
        else:
            spelled = str(value + 1)
        add("constant moved by one", m.start(), m.end(), spelled + suffix)
    found.sort(key=lambda fault: (fault["line"], fault["start"]))
    return found


def top_level_semicolon_end(code):
    """Where the text after the last ';' outside brackets begins; 0 if none."""
    depth, after = 0, 0
    for k, c in enumerate(code):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == ";" and depth == 0:
            after = k + 1
    return after


STOPS_LEFT = set(",;{}?=:(")
STOPS_RIGHT = set(",;{}?=:)")


def operand_start(code, op):
    """Where the operand left of the operator at `op` begins: after the
    nearest unmatched '(' or a separator at its own depth, or after 'return'."""
    depth = 0
    i = op - 1
    while i >= 0:
        c = code[i]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            if code.startswith("&&", i - 1) or code.startswith("||", i - 1):
                break
            if c in STOPS_LEFT and not part_of_operator(code, i):
                break
            if code[i - 5:i + 1] == "return" and not is_word(code, i - 6):
                break
        i -= 1
    start = next_token(code, i + 1)
    return start if start < op else -1


def operand_end(code, op):
    """Where the operand right of the operator that ends at `op` ends."""
    depth = 0
    i = op
    while i < len(code):
        c = code[i]
        if c == "(":
            depth += 1
        elif c == ")":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            if code.startswith("&&", i) or code.startswith("||", i):
                break
            if c in STOPS_RIGHT and not part_of_operator(code, i):
                break
        i += 1
    end = previous_token(code, i) + 1
    return end if end > op else -1


def part_of_operator(code, i):
    """Whether the ':' or '=' at i belongs to '::', '==', '<=', '!=' and the like."""
    c = code[i]
    if c == ":":
        return code[i - 1:i + 1] == "::" or code[i:i + 2] == "::"
    if c == "=":
        return code[i - 1] in "=!<>+-*/%&|^" or code[i + 1:i + 2] == "="
    return False


def statements(code):
    """(start, end) of each statement that begins a line or follows the
    condition of an if or an else on the same line, up to its ';' at its own
    depth: the candidates for removal."""
    found = []
    for m in re.finditer(r"(?m)^[ \t]*(\S)", code):
        start = m.start(1)
        before = previous_token(code, start)
        if before >= 0 and code[before] not in ";{}:)" and not ends_with_word(code, before, "else"):
            continue  # the line goes on with the statement before it
        if before >= 0 and code[before] == ":" and before > 0 and code[before - 1] == ":":
            continue
        found.append(start)
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        closing = matching(code, m.end() - 1, "(", ")", 1)
        if closing > 0:
            body = next_token(code, closing + 1)
            if body < len(code) and code[body] != "{" and "\n" not in code[closing:body]:
                found.append(body)
    for m in re.finditer(r"\belse\s+(?=[^\s{i])", code):
        if "\n" not in m.group(0):
            found.append(m.end())
    spans = []
    for start in sorted(set(found)):
        end = statement_end(code, start)
        if end > 0:
            spans.append((start, end))
    return spans


def statement_end(code, start):
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return -1
        elif c == ";" and depth == 0:
            return i + 1
        i += 1
    return -1


def is_expression_statement(statement):
    """A call, an assignment or a step of a counter: no declaration, no
    control statement."""
    if re.match(r"(if|for|while|switch|do|else|case|default|return|break|continue|goto|using|"
                r"typedef|namespace|template|static_assert|delete|throw)\b", statement):
        return False
    return bool(re.match(r"(\+\+|--)?[A-Za-z_][\w:]*(\.|->|\[|\(|\+\+|--|\s*([-+*/%|&^]|<<|>>)?=[^=])",
                         statement))


def is_early_return(code, start, end):
    """A return the function can go on past: the body of an if or an else,
    one that more statements follow in its block, one in a case of a switch,
    or the last of a block that belongs to a control statement."""
    before = previous_token(code, start)
    if before >= 0 and (code[before] == ")" or ends_with_word(code, before, "else")):
        return True
    if before >= 0 and code[before] == ":" and code[before - 1] != ":":
        return True
    after = next_token(code, end)
    if after >= len(code) or code[after] != "}":
        return True
    opening = matching(code, after, "}", "{", -1)
    if opening < 0:
        return False
    head = previous_token(code, opening)
    if head >= 0 and (ends_with_word(code, head, "else") or ends_with_word(code, head, "do")):
        return True
    if head >= 0 and code[head] == ")":
        paren = matching(code, head, ")", "(", -1)
        return word_before(code, paren) in CONTROL_HEADS
    return False


# --- Which lines changed ------------------------------------------------------


def is_product_file(path):
    return path.split("/", 1)[0] in PRODUCT_DIRS and path.endswith(SOURCE_SUFFIXES)


def changed_lines(base):
    """{path: set of line numbers} of the product lines that the working tree
    changed or added since base; a new file counts whole."""
    diff = subprocess.run(["git", "diff", "-U0", "--no-color", "--no-ext-diff", base, "--"] +
                          list(PRODUCT_DIRS), capture_output=True, text=True, check=True).stdout
    changed = {}
    path = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and path and is_product_file(path):
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(m.group(1)), int(m.group(2) or "1")
            changed.setdefault(path, set()).update(range(first, first + count))
    untracked = subprocess.run(["git", "ls-files", "-o", "--exclude-standard", "--"] + list(PRODUCT_DIRS),
                               capture_output=True, text=True, check=True).stdout.split()
    for path in untracked:
        if is_product_file(path):
            with open(path, encoding="utf-8") as f:
                changed[path] = set(range(1, f.read().count("\n") + 2))
    return changed


# --- The commands -------------------------------------------------------------


def command_list(base, only):
    for path, lines in sorted(changed_lines(base).items()):
        if not os.path.exists(path) or not re.search(only, path):
            continue
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        for fault in faults_in(path, text, lines):
            print(json.dumps(fault, ensure_ascii=False))


def command_apply(fault_text, tree):
    fault = json.loads(fault_text)
    path = os.path.join(tree, fault["file"])
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    start, before = fault["start"], fault["before"]
    if text[start:start + len(before)] != before:
        sys.exit("mutants.py: %s:%d is not as listed" % (fault["file"], fault["line"]))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text[:start] + fault["after"] + text[start + len(before):])


def command_sync(source, tree):
    listed = subprocess.run(["git", "-C", source, "ls-files", "-co", "--exclude-standard", "-z"],
                            capture_output=True, check=True).stdout.decode().split("\0")
    wanted = set()
    for name in filter(None, listed):
        origin = os.path.join(source, name)
        if not os.path.isfile(origin) or os.path.islink(origin):
            continue
        wanted.add(name)
        copy = os.path.join(tree, name)
        with open(origin, "rb") as f:
            data = f.read()
        if os.path.isfile(copy):
            with open(copy, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        with open(copy, "wb") as f:
            f.write(data)
        os.chmod(copy, os.stat(origin).st_mode & 0o777)
    for folder, subfolders, files in os.walk(tree):
        relative = os.path.relpath(folder, tree)
        if relative == "build" or relative.startswith("build" + os.sep):
            subfolders[:] = []
            continue
        for name in files:
            path = os.path.normpath(os.path.join(relative, name))
            if path not in wanted:
                os.remove(os.path.join(folder, name))


def command_setups():
    names = [test["name"] for test in json.load(sys.stdin).get("tests", [])
             if any(p["name"] == "FIXTURES_SETUP" for p in test.get("properties", []))]
    print("^(" + "|".join(re.escape(name) for name in names) + ")$" if names else "")


def command_slow(report):
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    slow = []
    for suite in data.get("testsuites", []):
        for test in suite.get("testsuite", []):
            if float(test.get("time", "0s").rstrip("s")) > SLOW_SECONDS:
                slow.append(suite["name"] + "." + test["name"])
    print(":".join(slow))


def command_coverage(gcov, build, source, out):
    """The count of each product line that ran in the build's last tests, as
    gcov reads its notes (a unit whose data is missing ran nowhere)."""
    notes = []
    for folder, _, files in os.walk(build):
        notes += [os.path.join(folder, name) for name in files if name.endswith(".gcno")]
    output = subprocess.run([gcov, "--json-format", "--stdout"] + notes, cwd=build, capture_output=True,
                            text=True).stdout
    counts = {}
    decoder = json.JSONDecoder()
    at = 0
    while True:
        while at < len(output) and output[at].isspace():
            at += 1
        if at >= len(output):
            break
        unit, at = decoder.raw_decode(output, at)
        for data in unit.get("files", []):
            path = os.path.relpath(os.path.join(unit["current_working_directory"], data["file"]), source)
            if not is_product_file(path):
                continue
            lines = counts.setdefault(path, {})
            for line in data["lines"]:
                number = str(line["line_number"])
                lines[number] = max(lines.get(number, 0), line["count"])
    # A run that left no counts at all (its data went elsewhere) tells
    # nothing: without a coverage, the program is run against every fault.
    if not any(count for lines in counts.values() for count in lines.values()):
        print("mutants.py: no coverage from %s" % build, file=sys.stderr)
        return
    with open(out, "w", encoding="utf-8") as f:
        json.dump(counts, f)


def command_runs(fault_text, folder):
    """The test programs, with their phase ("rename_tests:quick"), whose
    coverage in folder says they run a line of the fault, or cannot say (no
    line of it is code that gcov counts); "none" when none does.  Every file
    the build compiles is in each coverage, with counts of 0 where the
    program does not hold it."""
    fault = json.loads(fault_text)
    lines = range(fault["line"], fault["line"] + fault["before"].count("\n") + 1)
    runners = []
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            counts = json.load(f).get(fault["file"])
        if counts is None:
            continue  # not compiled in this build
        seen = [counts[str(n)] for n in lines if str(n) in counts]
        if not seen or max(seen) > 0:
            runners.append(name[:-len(".json")].replace(".", ":"))
    print(" ".join(runners) if runners else "none")


def command_field(fault_text, name):
    print(json.loads(fault_text)[name])


def describe(fault):
    def short(text):
        text = " ".join(text.split())
        return text if len(text) <= 70 else text[:67] + "..."
    return "%s:%d: %s: `%s` -> `%s`" % (fault["file"], fault["line"], fault["kind"], short(fault["before"]),
                                        short(fault["after"]))


def command_show():
    for line in sys.stdin:
        if line.strip():
            print(describe(json.loads(line)))


def command_report(results):
    """What became of each fault: the verdict of the last stage that tried it."""
    verdicts = {}
    for stage, path in enumerate(results):
        with open(path, encoding="utf-8") as f:
            for line in f:
                verdict, fault_text = line.rstrip("\n").split("\t", 1)
                fault = json.loads(fault_text)
                verdicts[(fault["file"], fault["start"], fault["before"], fault["after"])] = (verdict, stage, fault)
    groups = {}
    for verdict, stage, fault in verdicts.values():
        group = "caught" if verdict.startswith(("caught", "timed out")) else verdict
        group = "survived" if group == "not run" else group
        groups.setdefault(group, []).append((fault, verdict, stage))
    caught = groups.get("caught", [])
    under_wine = sum(1 for _, _, stage in caught if stage > 0)
    print("mutate: %d faults planted" % len(verdicts))
    print("  caught: %d%s" % (len(caught), " (%d of them under Wine)" % under_wine if under_wine else ""))
    print("  survived: %d" % len(groups.get("survived", [])))
    for group, what in (("did not build", "did not build"),
                        ("not built", "not tried: only the Windows build compiles the file (--wine tries it)"),
                        ("not planted", "not planted: the source changed while the check ran")):
        if groups.get(group):
            print("  %s: %d" % (what, len(groups[group])))
    for group, title in (("survived", "The faults no test caught"), ("not built", "The faults not tried")):
        entries = sorted(groups.get(group, []), key=lambda entry: (entry[0]["file"], entry[0]["start"]))
        if entries:
            print(title + ":")
        for fault, verdict, stage in entries:
            notes = []
            if verdict == "not run":
                notes.append("no test runs the line")
            if stage > 0:
                notes.append("under Wine too")
            print("  " + describe(fault) + ("  (%s)" % "; ".join(notes) if notes else ""))


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "list":
        command_list(argv[2], argv[3] if len(argv) == 4 else "")
    elif len(argv) == 4 and argv[1] == "apply":
        command_apply(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "sync":
        command_sync(argv[2], argv[3])
    elif len(argv) == 2 and argv[1] == "setups":
        command_setups()
    elif len(argv) == 3 and argv[1] == "slow":
        command_slow(argv[2])
    elif len(argv) == 6 and argv[1] == "coverage":
        command_coverage(argv[2], argv[3], argv[4], argv[5])
    elif len(argv) == 4 and argv[1] == "runs":
        command_runs(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "field":
        command_field(argv[2], argv[3])
    elif len(argv) == 2 and argv[1] == "show":
        command_show()
    elif len(argv) >= 3 and argv[1] == "report":
        command_report(argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
