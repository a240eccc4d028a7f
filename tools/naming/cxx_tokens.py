"""A small C++ tokenizer for the naming tools: enough to tell identifiers in code apart from
identifiers inside comments, string and character literals, which the renames treat differently."""

import re

# Token kinds.
IDENT = "ident"
NUMBER = "number"
STRING = "string"      # also character literals and raw strings
COMMENT = "comment"
SPACE = "space"        # whitespace and line continuations
PUNCT = "punct"
DIRECTIVE = "directive"  # the '#' that starts a preprocessor line

_IDENT_RE = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
_NUMBER_RE = re.compile(r"\.?[0-9](?:[eEpP][+-]|['A-Za-z_0-9.])*")
_SPACE_RE = re.compile(r"(?:[ \t\r\n\f\v]|\\\r?\n)+")
_PUNCTS = sorted(
    ["::", "->*", "->", ".*", "...", "<<=", ">>=", "<=>", "++", "--", "<<", ">>", "<=", ">=", "==",
     "!=", "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##", "[[", "]]"],
    key=len, reverse=True)
_STRING_PREFIX_RE = re.compile(r"(?:u8|u|U|L)?R?\"|(?:u8|u|U|L)?'")


class Token:
    __slots__ = ("kind", "text", "start")

    def __init__(self, kind, text, start):
        self.kind = kind
        self.text = text
        self.start = start

    def __repr__(self):
        return f"Token({self.kind}, {self.text!r})"


def _scan_quoted(src, pos, quote):
    """Returns the end of a string or character literal whose opening quote is at pos."""
    i = pos + 1
    n = len(src)
    while i < n:
        c = src[i]
        if c == "\\":
            i += 2
            continue
        if c == quote or c == "\n":
            return i + 1
        i += 1
    return n


def tokenize(src):
    """Splits C++ source text into tokens; concatenating the texts gives the source back."""
    tokens = []
    i = 0
    n = len(src)
    line_start = True  # only whitespace since the last newline
    while i < n:
        c = src[i]
        if c in " \t\r\n\f\v" or (c == "\\" and src.startswith("\n", i + 1)) \
                or (c == "\\" and src.startswith("\r\n", i + 1)):
            m = _SPACE_RE.match(src, i)
            text = m.group(0)
            tokens.append(Token(SPACE, text, i))
            if "\n" in text.replace("\\\n", "").replace("\\\r\n", ""):
                line_start = True
            i = m.end()
            continue
        if src.startswith("//", i):
            j = i
            while True:
                k = src.find("\n", j)
                if k == -1:
                    j = n
                    break
                # A backslash at the end of a // line continues the comment.
                if src[k - 1] == "\\" or (src[k - 1] == "\r" and src[k - 2] == "\\"):
                    j = k + 1
                    continue
                j = k
                break
            tokens.append(Token(COMMENT, src[i:j], i))
            i = j
            continue
        if src.startswith("/*", i):
            k = src.find("*/", i + 2)
            j = n if k == -1 else k + 2
            tokens.append(Token(COMMENT, src[i:j], i))
            i = j
            continue
        m = _STRING_PREFIX_RE.match(src, i)
        if m and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            prefix = m.group(0)
            if prefix.endswith('R"'):
                open_paren = src.find("(", m.end())
                delim = src[m.end():open_paren]
                close = src.find(")" + delim + '"', open_paren)
                j = n if close == -1 else close + len(delim) + 2
            else:
                j = _scan_quoted(src, m.end() - 1, prefix[-1])
            # A user-defined literal suffix belongs to the literal.
            s = _IDENT_RE.match(src, j)
            if s and s.group(0).startswith("_"):
                j = s.end()
            tokens.append(Token(STRING, src[i:j], i))
            line_start = False
            i = j
            continue
        if c == "#" and line_start:
            tokens.append(Token(DIRECTIVE, "#", i))
            line_start = False
            i += 1
            continue
        line_start = False
        if ("a" <= c <= "z") or ("A" <= c <= "Z") or c == "_":
            m = _IDENT_RE.match(src, i)
            tokens.append(Token(IDENT, m.group(0), i))
            i = m.end()
            continue
        if "0" <= c <= "9" or (c == "." and i + 1 < n and "0" <= src[i + 1] <= "9"):
            m = _NUMBER_RE.match(src, i)
            tokens.append(Token(NUMBER, m.group(0), i))
            i = m.end()
            continue
        for p in _PUNCTS:
            if src.startswith(p, i):
                tokens.append(Token(PUNCT, p, i))
                i += len(p)
                break
        else:
            tokens.append(Token(PUNCT, c, i))
            i += 1
    return tokens


def is_pascal_case(name):
    """A name that starts with a capital and has a lower-case letter (so not a macro or an acronym)."""
    return bool(re.fullmatch(r"[A-Z][A-Za-z0-9]*", name)) and any(ch.islower() for ch in name)


def lower_camel(name):
    """PascalCase to lowerCamel, a leading acronym as one word: CfbHeader -> cfbHeader,
    CFBHeader -> cfbHeader, UTF8Length -> utf8Length, IO -> io."""
    i = 0
    while i < len(name) and (name[i].isupper() or name[i].isdigit()):
        i += 1
    if i == len(name):
        return name.lower()
    if i > 1 and name[i].islower() and name[i - 1].isupper():
        i -= 1  # the last capital starts the next word
    if i == 0:
        return name
    return name[:i].lower() + name[i:]
