#!/usr/bin/env python3
"""The section marks of the sources that keep an index of their sections.

A file keeps an index when its opening comment says "Sections, in file order": each line of
the index names a section and, after two spaces or more, what it holds (a line that starts
with spaces only goes on with the line before):

    // Sections, in file order (each opens with a "// ----" line):
    //   the runs                 RunHeadless, RunWindow

and each section opens with its mark, a line "// ---- <name> ----...". The check: the marks
are the index's sections, in its order, and each name the index gives a section is defined in
that section (a function, a class, a constant, a macro: the name declared after a type, its
class or a keyword that makes one), not merely called or named there, nor in a comment.

    section_marks.py --root DIR [--check]    prints the files and sections; --check fails on
                                             a mark or a name out of place
"""
import argparse
import os
import re
import sys

from cpp_text import code_of

INDEX = "Sections, in file order"
MARK = re.compile(r"^// ---- (.+?) -*$")
SKIP = {"build", "build-sanitize", "build-tsan", ".git", "corpus"}


def parse_index(lines):
    """The index as [(section, [names])], or None when the file keeps none. The index lies in
    the file's opening comment, whose words say "Sections, in file order" (over line breaks)."""
    block = []
    for line in lines:
        if not line.startswith("//"):
            break
        block.append(line[2:])
    if INDEX not in " ".join(" ".join(b.split()) for b in block):
        return None
    index = []
    for body in block:
        m = re.match(r"^ {3}(\S.*?) {2,}(\S.*)$", body)
        if m:
            index.append((m.group(1), []))
            names = m.group(2)
        elif index and body.startswith(" " * 4) and body.strip():
            names = body.strip()
        else:
            continue
        index[-1][1].extend(n.strip() for n in names.split(",") if n.strip())
    return index


def check_file(path, text):
    """The faults of one file, as lines."""
    lines = text.splitlines()
    index = parse_index(lines)
    if index is None:
        return []
    faults = []
    marks = [(i, m.group(1)) for i, l in enumerate(lines) if (m := MARK.match(l))]
    wanted = [name for name, _ in index]
    found = [name for _, name in marks]
    if found != wanted:
        for name in wanted:
            if name not in found:
                faults.append(f"{path}: the index names the section \"{name}\", which has no mark")
        for name in found:
            if name not in wanted:
                faults.append(f"{path}: the mark \"{name}\" is not in the index")
        if sorted(found) == sorted(wanted):
            faults.append(f"{path}: the marks stand in another order than the index: {', '.join(found)}")
    spans = {}
    for k, (at, name) in enumerate(marks):
        end = marks[k + 1][0] if k + 1 < len(marks) else len(lines)
        spans[name] = "\n".join(lines[at + 1:end])
    for name, held in index:
        span = spans.get(name)
        if span is None:
            continue
        code = code_of(span)
        for what in held:
            if not defines(code, what):
                faults.append(f"{path}: the index puts {what} in \"{name}\", which does not define it")
    return faults


# Words before a name that make no definition of it: it is called, made, returned or cast there.
NOT_A_TYPE = {"return", "else", "case", "new", "delete", "throw", "co_return", "co_await", "co_yield", "const",
              "constexpr", "consteval", "static", "inline", "volatile", "typename", "sizeof", "alignof", "decltype",
              "not", "and", "or", "goto", "do", "if", "while", "for", "switch", "extern", "virtual", "explicit",
              "friend", "mutable", "noexcept", "static_assert", "template", "public", "private", "protected"}
# Words after which a name is defined whatever follows it.
MAKES = {"class", "struct", "union", "enum", "namespace", "using", "define", "concept"}


def defines(code, name):
    """Whether `code` defines (or declares) `name`: the name, perhaps after its class's
    `Class::`, right after a type (a word, or one ending in `>`, `*` or `&`), a word that makes one
    (`class`, `#define` ...), or its own class (a constructor), and not followed by `.` or `->`;
    a class whose members the code defines (`int Class::Member(...)`) counts."""
    last = name.split("::")[-1]
    for m in re.finditer(r"(?<![\w.>:])((?:\w+::)*)" + re.escape(name) + r"(?!\w)", code):
        after = code[m.end():].lstrip()
        if after.startswith((".", "->")):
            continue
        quals = [q for q in m.group(1).split("::") if q]
        if quals and quals[-1] == last:
            return True  # Class::Class: its constructor
        before = code[:m.start()].rstrip()
        word = re.search(r"(\w+)$", before)
        if word:
            if word.group(1) in MAKES or word.group(1) not in NOT_A_TYPE:
                if not before.endswith("#" + word.group(1)) or word.group(1) == "define":
                    return True
        elif before.endswith((">", "*", "&")) and not before.endswith(("->", "&&", ">>", ">=")):
            return True
        elif before.endswith("~"):
            return True  # a destructor
    return False


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP and not d.startswith(".")]
        for f in files:
            if f.endswith((".cpp", ".h")):
                yield os.path.join(folder, f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    faults, kept = [], 0
    for path in sorted(sources(args.root)):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        rel = os.path.relpath(path, args.root)
        index = parse_index(text.splitlines())
        if index is None:
            continue
        kept += 1
        if not args.check:
            print(f"{rel}: " + "; ".join(name for name, _ in index))
        faults += check_file(rel, text)
    for f in faults:
        print(f)
    if args.check:
        print(f"{kept} files keep an index of their sections; {len(faults)} faults")
        return 1 if faults else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
