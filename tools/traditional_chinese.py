#!/usr/bin/env python3
"""Writes the traditional-Chinese columns of the text tables from their Chinese columns.

The traditional column is derived text: edit the Chinese (simplified) text, then run

    tools/traditional_chinese.py           rewrite every traditional column that differs
    tools/traditional_chinese.py --check   only list the rows whose column is out of date

It converts with OpenCC's Taiwan-standard characters (Debian's `opencc` package, `s2tw`) and
then checks the people's and places' names against the table below, which was read by hand;
a name converted otherwise stops the run. Only the lines of rows whose column changes are
rewritten, so a table keeps its layout.
"""
import json
import os
import re
import subprocess
import sys

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "bundles", "gamedatas", "tables")

# table: (rows member, simplified column, traditional column)
COLUMNS = {
    "LanguageText": ("languageText", "Ch", "Cht"),
    "ChatTexts": ("chatTexts", "Ch", "Cht"),
    "ClueData": ("clueData", "Ch", "Cht"),
    "InferenceData": ("inferenceData", "Ch", "Cht"),
    "ResultData": ("resultData", "Ch", "Cht"),
    "Tipsword": ("tipsword", "TextCN", "TextCNT"),
    "Itemtips": ("itemtips", "Ch", "Cht"),
}

# Names as they are written in traditional Chinese, checked by hand.
NAMES = {
    "李探长": "李探長", "李管家": "李管家", "林教授": "林教授", "陈明": "陳明", "老王": "老王",
    "苏燕": "蘇燕", "高船长": "高船長", "周文书": "周文書", "老苏": "老蘇", "苏师傅": "蘇師傅",
    "何老伯": "何老伯", "大副": "大副", "守塔人": "守塔人", "海燕号": "海燕號", "海燕保险": "海燕保險",
    "港务局": "港務局", "旧书店": "舊書店", "灯塔": "燈塔", "码头": "碼頭", "第三街": "第三街",
}

# Phrases the conversion gets wrong in these texts, read by hand, and how they are written.
FIXES = {"菸鬥": "菸斗", "畫本里": "畫本裡", "通道里": "通道裡"}

# Rows whose traditional text is its own, not a conversion: the name of the language itself.
OWN = {("LanguageText", "100")}

ROW = re.compile(r"^(\s*)(\{.*\})(,?)\s*$")


def convert(texts):
    """Converts many texts in one run of opencc (a text's own line breaks kept apart)."""
    if not texts:
        return []
    joined = "\n".join(t.replace("\n", "\u2028") for t in texts)
    out = subprocess.run(["opencc", "-c", "s2tw.json"], input=joined, capture_output=True, text=True, check=True)
    lines = out.stdout.rstrip("\n").split("\n")
    if len(lines) != len(texts):
        sys.exit("opencc gave %d lines for %d texts" % (len(lines), len(texts)))
    fixed = []
    for line in lines:
        for wrong, right in FIXES.items():
            line = line.replace(wrong, right)
        fixed.append(line.replace("\u2028", "\n"))
    return fixed


def check_names(simplified, traditional, where):
    for name, written in NAMES.items():
        if name in simplified and written not in traditional:
            sys.exit("%s: %r reads %r, not %r" % (where, name, traditional, written))


def main():
    check_only = "--check" in sys.argv[1:]
    stale = 0
    for table, (_, src, dst) in COLUMNS.items():
        path = os.path.join(TABLES, table + ".json")
        lines = open(path, encoding="utf-8").read().split("\n")
        at = []
        for i, line in enumerate(lines):
            m = ROW.match(line)
            if m and line.strip().startswith('{"'):
                at.append((i, m, json.loads(m.group(2))))
        converted = convert([row.get(src, "") for _, _, row in at])
        changed = 0
        for (i, m, row), text in zip(at, converted):
            if (table, row.get("ID")) in OWN:
                continue
            check_names(row.get(src, ""), text, "%s %s" % (table, row.get("ID")))
            if row.get(dst) == text:
                continue
            changed += 1
            if check_only:
                print("%s %s: %r -> %r" % (table, row.get("ID"), row.get(dst), text))
                continue
            row[dst] = text
            lines[i] = m.group(1) + json.dumps(row, ensure_ascii=False) + m.group(3)
        stale += changed
        if changed and not check_only:
            text = "\n".join(lines)
            json.loads(text)
            open(path, "w", encoding="utf-8").write(text)
            print("%s: %d rows" % (table, changed))
    if check_only and stale:
        sys.exit(1)


if __name__ == "__main__":
    main()
