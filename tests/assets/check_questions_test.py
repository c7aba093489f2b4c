#!/usr/bin/env python3
"""The question-bank checker reports each kind of fault in a faulty file, and only those."""
import importlib.util
import json
import pathlib
import sys
import tempfile
import unittest

here = pathlib.Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("check_questions", here.parent.parent / "scripts" / "check-questions.py")
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)


class CheckQuestions(unittest.TestCase):
    def test_reports_every_fault_of_the_faulty_file(self):
        faults, _ = checker.check([here / "faulty-questions.json"])
        expected = [
            "[0]: the four answers are not distinct",
            "[1]: SubTipo must be a non-empty text",
            "[1]: unknown category 'Geografia'",
            "[1]: unknown difficulty 'Normal'",
            "[1]: ID P0001 already used",
            "[1]: same question as",
            "[2]: missing wrongThree",
            "category Historia: 0 of 2 questions",
            "difficulty Difícil: 0 of 2 questions",
        ]
        for text in expected:
            with self.subTest(fault=text):
                self.assertTrue(any(text in f for f in faults), f"not reported: {text}\n" + "\n".join(faults))

    def test_every_page_file_must_hold_every_category_and_difficulty(self):
        with tempfile.TemporaryDirectory() as folder:
            other = pathlib.Path(folder) / "other.json"
            other.write_text("[]", encoding="utf-8")
            faults, _ = checker.check([here / "faulty-questions.json", other])
        self.assertTrue(any(f.startswith("faulty-questions.json: no question of Historia") for f in faults), faults)
        self.assertTrue(any(f.startswith("other.json: no question of Historia") for f in faults), faults)
        self.assertTrue(any("uneven size" in f for f in faults), faults)

    def test_repeats_in_other_words_and_answers_given_away_by_length_are_faults(self):
        def record(number, question, right, wrong="Roma"):
            return {"question": question, "right": right, "wrong": wrong, "worngTwo": "Lima", "wrongThree": "Quito",
                    "category": "Historia", "SubTipo": "Edad Antigua", "Dificultad": "Fácil", "ID": f"P{number:04d}"}
        records = [
            record(1, "¿Qué ciudad fundó Alejandro Magno en Egipto?", "Alejandría"),
            record(2, "¿Qué ciudad egipcia fundó Alejandro Magno?", "Alejandría"),
            # Same words, another answer: a different question, not a repeat.
            record(3, "¿Qué ciudad fundó Alejandro Magno en la India?", "Bucéfala"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "bank.json"
            path.write_text(json.dumps(records), encoding="utf-8")
            faults, _ = checker.check([path])
        repeats = [f for f in faults if "near-duplicate" in f]
        self.assertEqual(repeats, ["bank.json[1]: near-duplicate of bank.json[0] (same right answer, most words shared)"])
        self.assertTrue(any("always picking the longest answer (a random one among equals) wins 100.0% of 3" in f
                            for f in faults), faults)

    def test_a_right_answer_tied_for_the_longest_or_shortest_counts_as_its_chance(self):
        def record(number, right, wrongs):
            return {"question": f"¿Pregunta número {number}?", "right": right, "wrong": wrongs[0],
                    "worngTwo": wrongs[1], "wrongThree": wrongs[2], "category": "Historia",
                    "SubTipo": "Edad Antigua", "Dificultad": "Fácil", "ID": f"P{number:04d}"}
        tied_longest = ("Bogotá", ("Madrid", "Lima", "Roma"))  # a coin toss between two: wins 1/2
        not_extreme = ("Quito", ("Madrid", "Lima", "Roma"))  # neither longest nor shortest: wins 0
        tied_shortest = ("Lima", ("Roma", "Madrid", "Bogotá"))  # shortest with one other: wins 1/2
        cases = [
            # Never strictly the longest, so the count of strict wins saw nothing: 50 % by ties alone.
            ("ties for the longest give it away", [tied_longest] * 4, "longest answer", "50.0%"),
            ("ties for the shortest give it away", [tied_shortest] * 4, "shortest answer", "50.0%"),
            # Half a win in two of four questions is 25 %, what guessing wins: not a fault.
            ("a tie's chance up to the cap passes", [tied_longest, tied_longest, not_extreme, not_extreme],
             None, None),
            # Counted whole, three three-way ties would win 75 %; at a third each they win 25 %.
            ("a three-way tie is a third of a win", [("Roma", ("Lima", "Oslo", "Ur"))] * 3 + [not_extreme],
             None, None),
        ]
        for name, bank, extreme, share in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder) / "bank.json"
                path.write_text(json.dumps([record(n + 1, r, w) for n, (r, w) in enumerate(bank)]),
                                encoding="utf-8")
                faults, _ = checker.check([path])
                given_away = [f for f in faults if "length gives the answer away" in f]
                if extreme is None:
                    self.assertEqual(given_away, [])
                else:
                    self.assertEqual(len(given_away), 1, faults)
                    self.assertIn(f"always picking the {extreme} (a random one among equals) wins {share}",
                                  given_away[0])

    def test_near_identical_texts_count_as_one_question_but_signed_answers_differ(self):
        self.assertEqual(checker.fold("¿Cuál es la CAPITAL de  Perú?"), checker.fold("cual es la capital de peru"))
        self.assertNotEqual(checker.fold("4 °C", True), checker.fold("−4 °C", True))
        self.assertNotEqual(checker.fold("@", True), checker.fold("#", True))


if __name__ == "__main__":
    sys.exit(unittest.main())
