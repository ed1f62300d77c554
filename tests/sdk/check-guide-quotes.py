#!/usr/bin/env python3
"""check-guide-quotes.py GUIDE EXAMPLE_DIR: every code block of the guide that is marked as a
quote of the example (an HTML comment `<!-- quote: FILE -->` on the line before its fence) must
stand in EXAMPLE_DIR/FILE word for word. A line `...` in a block skips lines of the file; the
parts around it must appear in the file in the guide's order."""
import pathlib
import re
import sys


def quotes(guide):
    lines = guide.splitlines()
    for number, line in enumerate(lines):
        marker = re.fullmatch(r"<!-- quote: (\S+) -->", line.strip())
        if not marker:
            continue
        if number + 1 >= len(lines) or not lines[number + 1].startswith("```"):
            yield number + 1, marker.group(1), None
            continue
        end = next((i for i in range(number + 2, len(lines)) if lines[i].startswith("```")), None)
        yield number + 1, marker.group(1), lines[number + 2 : end]


def find_in_order(parts, text_lines):
    position = 0
    for part in parts:
        size = len(part)
        while position + size <= len(text_lines) and text_lines[position : position + size] != part:
            position += 1
        if position + size > len(text_lines):
            return part
        position += size
    return None


def main():
    guide_path, example = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    problems, count = [], 0
    for line, name, block in quotes(guide_path.read_text(encoding="utf-8")):
        if block is None:
            problems.append(f"line {line}: the quote marker of {name} is not followed by a code block")
            continue
        source = example / name
        if not source.is_file():
            problems.append(f"line {line}: {name} is not a file of the example")
            continue
        parts, current = [], []
        for text in block:
            if text.strip() == "...":
                parts.append(current)
                current = []
            else:
                current.append(text)
        parts.append(current)
        missing = find_in_order([p for p in parts if p], source.read_text(encoding="utf-8").splitlines())
        if missing:
            problems.append(f"line {line}: not in {name} as quoted:\n    " + "\n    ".join(missing))
        count += 1
    if count == 0:
        problems.append("the guide quotes nothing of the example")
    for problem in problems:
        print(f"{guide_path.name}: {problem}", file=sys.stderr)
    if not problems:
        print(f"{count} quotes of the example stand in it as quoted")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
