#!/usr/bin/env python3
"""Checks the question bank in assets/questions/*.json (or the files given) and prints every fault.

A file is a JSON array of question records: every member a non-empty text, a known category and
difficulty, four distinct answers, an ID of the form P0000 unique over the bank, no question text twice
(compared without case, accents, punctuation or spacing). Over the whole bank: every category and
difficulty present, none of the categories under 5 % of the bank, and the files of about the same size,
since each file is one page of the question service; no two questions that share their right answer and most
of their words (near-duplicates a player would meet as repeats); and neither "pick the longest answer" nor
"pick the shortest" (a random one among those tied) winning more than one question in four, the share blind
guessing wins, so that length gives nothing away. Exit status 1 on any fault.
"""
import collections
import json
import pathlib
import re
import sys
import unicodedata

MEMBERS = ("question", "right", "wrong", "worngTwo", "wrongThree", "category", "SubTipo", "Dificultad", "ID")
ANSWERS = ("right", "wrong", "worngTwo", "wrongThree")
CATEGORIES = ("Historia", "Geografía", "Biología", "Ciencia", "Tecnología", "Literatura", "Música",
              "Cine y Series", "Deportes", "Gastronomía")
DIFFICULTIES = ("Fácil", "Media", "Difícil")
ID_FORM = re.compile(r"^P\d{4}$")
MIN_CATEGORY_SHARE = 0.05
MIN_DIFFICULTY_SHARE = 0.15
MAX_FILE_SPREAD = 0.10  # largest file at most 10 % over the smallest
NEAR_DUPLICATE_SHARE = 0.6  # words two questions with the same answer may share, of all their words
MAX_RIGHT_LONGEST_SHARE = 0.25  # what blind guessing wins: one answer in four
STOP_WORDS = set("que el la los las de del en un una y a al se por con su sus es fue cual como quien cuanto "
                 "cuantos cuantas para lo le o mas este esta".split())


def fold(text, keep_punctuation=False):
    """The text without case, accents or repeated spaces, and without punctuation unless kept: texts
    that differ only in those compare equal. Answers keep it ("4 °C" and "−4 °C" differ)."""
    decomposed = unicodedata.normalize("NFD", text.casefold())
    letters = "".join(c for c in decomposed if unicodedata.category(c) != "Mn")
    if not keep_punctuation:
        letters = re.sub(r"[^\w\s]", " ", letters)
    return " ".join(letters.split())


def question_words(text):
    """The words of a question that carry its meaning: folded, without the little words every question has."""
    return {w for w in fold(text).split() if w not in STOP_WORDS and (len(w) > 2 or w.isdigit())}


def near_duplicates(entries):
    """Pairs of (where, record) that share the right answer and most of their words."""
    by_answer = collections.defaultdict(list)
    for where, record in entries:
        by_answer[fold(record["right"], keep_punctuation=True)].append((where, question_words(record["question"])))
    for group in by_answer.values():
        for i, (where, words) in enumerate(group):
            for other, other_words in group[:i]:
                union = words | other_words
                if union and len(words & other_words) / len(union) >= NEAR_DUPLICATE_SHARE:
                    yield where, other


def length_pick_share(records, pick):
    """The share of the questions a player wins who always takes the answer whose length is pick (max or
    min) of the four, a random one among those of that length: a tie counts as its chance, since a
    right answer tied for the longest with one other gives the answer away half the time."""
    won = 0.0
    for record in records:
        lengths = [len(record[a]) for a in ANSWERS]
        chosen = pick(lengths)
        if lengths[0] == chosen:
            won += 1 / lengths.count(chosen)
    return won / len(records) if records else 0.0


def check_record(record, where, faults):
    if not isinstance(record, dict):
        faults.append(f"{where}: not a JSON object")
        return False
    missing = [m for m in MEMBERS if m not in record]
    unknown = [m for m in record if m not in MEMBERS]
    if missing:
        faults.append(f"{where}: missing {', '.join(missing)}")
    if unknown:
        faults.append(f"{where}: unknown members {', '.join(unknown)}")
    for member in MEMBERS:
        value = record.get(member)
        if member in record and (not isinstance(value, str) or not value.strip()):
            faults.append(f"{where}: {member} must be a non-empty text")
        elif isinstance(value, str) and value != value.strip():
            faults.append(f"{where}: {member} has spaces at its ends")
    if missing or any(not isinstance(record.get(m), str) for m in MEMBERS):
        return False
    if record["category"] not in CATEGORIES:
        faults.append(f"{where}: unknown category {record['category']!r}")
    if record["Dificultad"] not in DIFFICULTIES:
        faults.append(f"{where}: unknown difficulty {record['Dificultad']!r}")
    if not ID_FORM.match(record["ID"]):
        faults.append(f"{where}: ID {record['ID']!r} is not of the form P0000")
    answers = [fold(record[a], keep_punctuation=True) for a in ANSWERS]
    if len(set(answers)) != len(answers):
        faults.append(f"{where}: the four answers are not distinct")
    if any(fold(record[a], True) == fold(record["question"], True) for a in ANSWERS):
        faults.append(f"{where}: an answer repeats the question")
    return True


def check(paths):
    faults = []
    ids = {}
    texts = {}
    categories = collections.Counter()
    difficulties = collections.Counter()
    sizes = {}
    valid = []  # (where, record) of every well-formed record, for the checks over the whole bank
    for path in paths:
        try:
            records = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
            faults.append(f"{path}: cannot be read as JSON: {error}")
            continue
        if not isinstance(records, list):
            faults.append(f"{path}: must hold a JSON array of question records")
            continue
        sizes[path] = len(records)
        seen_here = set()
        for index, record in enumerate(records):
            where = f"{path.name}[{index}]"
            if not check_record(record, where, faults):
                continue
            valid.append((where, record))
            if record["ID"] in ids:
                faults.append(f"{where}: ID {record['ID']} already used at {ids[record['ID']]}")
            ids.setdefault(record["ID"], where)
            key = fold(record["question"])
            if key in texts:
                faults.append(f"{where}: same question as {texts[key]}")
            texts.setdefault(key, where)
            categories[record["category"]] += 1
            seen_here.update((record["category"], record["Dificultad"]))
            difficulties[record["Dificultad"]] += 1
        if len(paths) > 1:
            lacking = [n for n in CATEGORIES + DIFFICULTIES if n not in seen_here]
            if lacking:
                faults.append(f"{path.name}: no question of {', '.join(lacking)} (each page must be playable alone)")

    total = sum(categories.values())
    if total == 0:
        faults.append("the bank holds no question")
        return faults, ""
    for name in CATEGORIES:
        if categories[name] < MIN_CATEGORY_SHARE * total:
            faults.append(f"category {name}: {categories[name]} of {total} questions, under "
                          f"{MIN_CATEGORY_SHARE:.0%}")
    for name in DIFFICULTIES:
        if difficulties[name] < MIN_DIFFICULTY_SHARE * total:
            faults.append(f"difficulty {name}: {difficulties[name]} of {total} questions, under "
                          f"{MIN_DIFFICULTY_SHARE:.0%}")
    for where, other in near_duplicates(valid):
        faults.append(f"{where}: near-duplicate of {other} (same right answer, most words shared)")
    for name, pick in (("longest", max), ("shortest", min)):
        share = length_pick_share([r for _, r in valid], pick)
        if share > MAX_RIGHT_LONGEST_SHARE:
            faults.append(f"always picking the {name} answer (a random one among equals) wins {share:.1%} of "
                          f"{len(valid)} questions, more than chance ({MAX_RIGHT_LONGEST_SHARE:.0%}): length "
                          f"gives the answer away")
    if len(sizes) > 1 and max(sizes.values()) > (1 + MAX_FILE_SPREAD) * min(sizes.values()):
        listed = ", ".join(f"{p.name}: {n}" for p, n in sizes.items())
        faults.append(f"files of uneven size ({listed}): each is one page of the service")
    summary = ", ".join(f"{n} {categories[n]}" for n in CATEGORIES) + "; " + \
        ", ".join(f"{n} {difficulties[n]}" for n in DIFFICULTIES)
    return faults, f"{total} questions: {summary}"


def main(argv):
    if len(argv) > 1:
        paths = [pathlib.Path(a) for a in argv[1:]]
    else:
        folder = pathlib.Path(__file__).resolve().parent.parent / "assets" / "questions"
        paths = sorted(folder.glob("*.json"))
    if not paths:
        print("no question files found", file=sys.stderr)
        return 1
    faults, summary = check(paths)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} fault(s)", file=sys.stderr)
        return 1
    print(f"{len(paths)} file(s) checked, no fault; {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
