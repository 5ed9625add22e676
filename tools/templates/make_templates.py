#!/usr/bin/env python3
"""Builds the shipped templates and the sample work system of data/ from the readable
sources in this directory.

    python3 tools/templates/make_templates.py

Sources (UTF-8):
  <name>.vorlage   one template: header lines "@verzeichnis", "@beschreibung", then nodes.
                   A node line is "<level 1..3> <caption>"; the lines "E: ", "S: " and "B: "
                   after it add a line to its explanation, rating hint and aggravating
                   conditions.
  beispiel.py      the sample work system (ratings, descriptions and measures by caption).

Output files are Windows-1252 with CR LF, as the program writes them. Node ids are drawn
from a fixed seed, so a rebuild gives the same files.
"""
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data")
PIECE = 250


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp1252"))


class Node:
    def __init__(self, level, caption):
        self.level = level
        self.caption = caption
        self.texts = {"E": [], "S": [], "B": []}
        self.id = 0


def read_template(path):
    head, nodes = {}, []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n").rstrip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("@"):
                key, _, value = line[1:].partition(" ")
                head[key] = value.strip()
            elif line[:2] in ("E:", "S:", "B:"):
                nodes[-1].texts[line[0]].append(line[2:].strip())
            else:
                level, _, caption = line.partition(" ")
                nodes.append(Node(int(level) - 1, caption.strip()))
    return head, nodes


def assign_ids(nodes, seed):
    rnd = random.Random(seed)
    used = {81279}
    for n in nodes:
        while True:
            v = rnd.randint(1, 9999)
            if v not in used:
                break
        used.add(v)
        n.id = v


def pieces(lines):
    text = "|".join(lines)
    assert len(text) <= 8 * PIECE, "hint text too long"
    return [text[i:i + PIECE] for i in range(0, len(text), PIECE)]


def tree_lines(nodes):
    out = ["[~Baumknoten]", "anzahl=%d" % len(nodes)]
    out += ["%d=%d" % (i, n.id) for i, n in enumerate(nodes)]
    for i, n in enumerate(nodes):
        out.append("[%d]" % n.id)
        parts = {k: pieces(v) for k, v in n.texts.items()}
        for number in range(1, 9):
            for key, name in (("E", "erlaeuterung"), ("S", "einstufung"), ("B", "erschwernis")):
                if len(parts[key]) >= number:
                    out.append("%s%s=%s" % (name, "" if number == 1 else number, parts[key][number - 1]))
        out.append("caption=" + n.caption)
        out.append("level=%d" % n.level)
        out.append("parent=%d" % (nodes[i - 1].id if i else -1))
    return out


def check(nodes, name):
    for i, n in enumerate(nodes):
        leaf = i + 1 == len(nodes) or nodes[i + 1].level <= n.level
        if leaf and not all(n.texts.values()):
            sys.exit("%s: leaf '%s' lacks a hint text" % (name, n.caption))
        if i and n.level > nodes[i - 1].level + 1:
            sys.exit("%s: '%s' skips a level" % (name, n.caption))


def build_template(source, seed):
    head, nodes = read_template(source)
    check(nodes, source)
    assign_ids(nodes, seed)
    target = os.path.join(DATA, "Vorlagen", head["verzeichnis"])
    write_text(os.path.join(target, "apinfo.dat"), ["[Arbeitssystem]", "APlatz=" + head["beschreibung"]])
    write_text(os.path.join(target, "default.tre"), tree_lines(nodes))
    write_text(os.path.join(target, "default.dat"),
               ["[Kopfdaten]", "beschreibung=" + head["beschreibung"], "Bewertung=0"])
    leaves = sum(1 for i, n in enumerate(nodes) if i + 1 == len(nodes) or nodes[i + 1].level <= n.level)
    print("%s: %d nodes, %d leaves" % (head["verzeichnis"], len(nodes), leaves))
    return head, nodes


def main():
    general = None
    for i, name in enumerate(sorted(f for f in os.listdir(HERE) if f.endswith(".vorlage"))):
        head, nodes = build_template(os.path.join(HERE, name), 1400 + i)
        if head["verzeichnis"] == "Allgemein":
            general = nodes
    sys.path.insert(0, HERE)
    import beispiel
    target = os.path.join(DATA, "Beispiel")
    if os.path.isdir(target):
        shutil.rmtree(target)
    beispiel.build(target, general, tree_lines(general), write_text)


if __name__ == "__main__":
    main()
