"""Reading C++ text as code: what the tools that check the sources read past."""
import re

RAW_STRING = re.compile(r'R"([^()\\\s]{0,16})\(')


def code_of(text, keep_strings=False):
    """The text without its comments, so a name said in one is not taken for code; string and
    character literals are emptied too, unless `keep_strings`."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif (raw := RAW_STRING.match(text, i)) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', raw.end())
            j = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(text[i:j] if keep_strings else '""')
            i = j
        elif text[i] == '"' or (text[i] == "'" and not (i > 0 and text[i - 1].isalnum())):
            # (a quote after a digit or letter is a digit separator: 1'000)
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1] if keep_strings else quote * 2)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)
