#!/usr/bin/python3
"""The operators' console in headless Chromium against a real trivia-server on a temporary database, a
season run end to end: off without operators, sign-in, refusals without a session and with a wrong
CSRF token (nothing changed), a question edited and served, a question file imported (a bad record
refused by name, nothing imported), a challenge edited (an impossible cooldown and a missing picture
refused by name) and served, games watched arriving on the live figures, a player found, the season
ended, a prize granted and both seen in the player's inventory, the winner's report read and exported
as CSV. Screenshots of every page go to SCREENSHOT_DIR.

Usage: console_browser_test.py TRIVIA_SERVER ASSETS_DIR SCREENSHOT_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ready
from selenium.webdriver.support.ui import Select, WebDriverWait

SERVER, ASSETS, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
PASSWORD = "contraseña-de-prueba"


def http(method, url, body=None, headers=None):
    """(status, parsed JSON or None) of one request; refusals are answers, not exceptions."""
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url, data=data, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            status, text = reply.status, reply.read()
    except urllib.error.HTTPError as refusal:
        status, text = refusal.code, refusal.read()
    try:
        return status, json.loads(text)
    except ValueError:
        return status, None


class Console(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="console-test-")
        cls.db = os.path.join(cls.work, "trivia.db")
        cls.server = subprocess.Popen([SERVER, "--port", "0", "--db", cls.db, "--assets", ASSETS],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.base = cls.server.stdout.readline().strip()
        assert cls.base.startswith("http://127.0.0.1:"), cls.base
        cls.driver = None
        cls.downloads = os.path.join(cls.work, "downloads")

    @classmethod
    def tearDownClass(cls):
        if cls.driver:
            cls.driver.quit()
        cls.server.terminate()
        cls.server.wait(timeout=20)
        shutil.rmtree(cls.work, ignore_errors=True)

    # helpers

    def game(self, operation, body, token=None):
        headers = {"Content-Type": "application/json"}
        if token:
            headers["X-Session-Token"] = token
        status, reply = http("POST", self.base + "/game/" + operation, body, headers)
        self.assertEqual(status, 200, reply)
        return reply

    def call(self, token, function, argument=None):
        body = {"functionName": function}
        if argument is not None:
            body["functionParameter"] = argument
        return self.game("CallServerFunction", body, token)["functionResult"]

    def served_question(self, question_id):
        status, page = http("GET", self.base + "/public/questions?limit=10000&page=1")
        self.assertEqual(status, 200)
        return next(q for q in page["questions"] if q["ID"] == question_id)

    def start_browser(self):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,1000", "--user-data-dir=" + os.path.join(self.work, "profile")):
            options.add_argument(flag)
        options.add_experimental_option("prefs", {"download.default_directory": self.downloads,
                                                  "download.prompt_for_download": False})
        type(self).driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(10)
        return self.driver

    def wait_for(self, selector, visible=True):
        condition = ready.visibility_of_element_located if visible else ready.presence_of_element_located
        return WebDriverWait(self.driver, 10).until(condition((By.CSS_SELECTOR, selector)))

    def wait_text(self, selector, text):
        WebDriverWait(self.driver, 10).until(ready.text_to_be_present_in_element((By.CSS_SELECTOR, selector), text))

    def shot(self, name):
        """The whole page, not only the window: the window grows to the page's height for the shot."""
        os.makedirs(SHOTS, exist_ok=True)
        height = self.driver.execute_script("return document.documentElement.scrollHeight")
        self.driver.set_window_size(1280, max(1000, min(height + 140, 6000)))
        self.driver.save_screenshot(os.path.join(SHOTS, name + ".png"))
        self.driver.set_window_size(1280, 1000)

    def challenge(self, token, name):
        """The challenge record `name` as the game reads it."""
        data = self.game("FetchTitleData", {}, token)["data"]
        return next(c for c in json.loads(data["DesafiosDisponibles"])["Items"] if c["Nombre"] == name)

    def play(self, token):
        self.assertTrue(self.call(token, "JugarTrivolta"))
        self.call(token, "NewScoreSystem", {"Leaderboardname": "Trivolta", "Racha": [1, 2], "Tiempo": [3, 4]})

    def member(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, "#challenge-fields [data-member=%s]" % name)

    def set_member(self, name, value):
        field = self.member(name)
        field.clear()
        field.send_keys(str(value))

    def fetch_in_page(self, method, path, body, csrf):
        """A request sent by the console's own page, with its cookie: what a forged form would carry."""
        return self.driver.execute_async_script(
            """const [method, path, body, csrf, done] = arguments;
            fetch(path, {method, credentials: 'same-origin',
                         headers: {'Content-Type': 'application/json', 'X-CSRF-Token': csrf},
                         body: JSON.stringify(body)})
              .then(r => r.text().then(t => done([r.status, t])));""", method, path, body, csrf)

    def test_console_end_to_end(self):
        # Off while no operator exists: the pages and the API alike.
        for path in ("/admin/", "/admin/api/session"):
            self.assertEqual(http("GET", self.base + path)[0], 404, path)
        added = subprocess.run([SERVER, "add-operator", "ana.op", "--db", self.db], input=PASSWORD + "\n",
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(added.returncode, 0, added.stderr)
        self.assertEqual(http("GET", self.base + "/admin/")[0], 200)

        # A player with a score in the current season of Trivolta.
        player = self.game("SignInWithCustomId", {"customId": "consola-ana", "createAccount": True})
        token, player_id = player["sessionToken"], player["playerId"]
        self.game("SetDisplayName", {"displayName": "Ana Prueba"}, token)
        self.play(token)

        before = self.served_question("P0001")
        edit = dict(before, question="¿En qué año llegó Colón a América por primera vez?")

        # Without a session every console call is refused and nothing changes.
        json_headers = {"Content-Type": "application/json"}
        for method, path, body in (("GET", "questions?text=colon", None), ("GET", "players?q=Ana", None),
                                   ("POST", "questions/save", {"question": edit}),
                                   ("POST", "season/end", {"statistic": "Trivolta", "season": 0})):
            status, reply = http(method, self.base + "/admin/api/" + path, body, json_headers)
            self.assertEqual(status, 401, (path, reply))
        status, _ = http("POST", self.base + "/admin/api/signin", {"name": "ana.op", "password": "otra-clave"},
                         json_headers)
        self.assertEqual(status, 401)
        self.assertEqual(self.served_question("P0001"), before)

        driver = self.start_browser()
        driver.get(self.base + "/admin/")
        self.wait_for("#signin-name").send_keys("ana.op")
        driver.find_element(By.ID, "signin-password").send_keys(PASSWORD)
        self.assertFalse(driver.find_element(By.ID, "nav").is_displayed())
        self.shot("01-signin")
        driver.find_element(By.ID, "signin-submit").click()
        self.wait_text("#question-count", "preguntas")
        cookie = driver.get_cookie("trivia_operator")
        self.assertTrue(cookie["httpOnly"])
        self.assertEqual(cookie["sameSite"], "Strict")
        self.assertIsNone(driver.execute_script("return document.cookie.match(/trivia_operator/)"))
        self.shot("02-questions")

        # The page's cookie with a wrong CSRF token: refused, nothing changed.
        status, text = self.fetch_in_page("POST", "/admin/api/questions/save", {"question": edit}, "0" * 64)
        self.assertEqual(status, 403, text)
        self.assertEqual(self.served_question("P0001"), before)

        # Edit a question; the question service serves the new text.
        search = driver.find_element(By.ID, "question-text")
        search.send_keys("P0001")
        driver.find_element(By.ID, "question-search-submit").click()
        self.wait_text("#question-count", "1 pregunta")
        driver.find_element(By.CSS_SELECTOR, "#question-results tbody tr").click()
        field = self.wait_for("#question-edit textarea[name=question]")
        field.clear()
        field.send_keys(edit["question"])
        wrong = driver.find_element(By.CSS_SELECTOR, "#question-edit input[name=wrong]")
        wrong.clear()
        wrong.send_keys(before["right"])  # two answers alike: refused by the checker's rules
        driver.find_element(By.ID, "question-save").click()
        self.wait_text("#message", "differ")
        self.assertEqual(self.served_question("P0001"), before)
        wrong.clear()
        wrong.send_keys(before["wrong"])
        driver.find_element(By.ID, "question-save").click()
        self.wait_text("#message", "Pregunta P0001 guardada")
        self.shot("03-question-edited")
        self.assertEqual(self.served_question("P0001"), edit)

        # A question file: one bad record among 500 stops the whole import, named; then a good one.
        records = [{"question": "¿Pregunta importada %d?" % i, "right": "Sí %d" % i, "wrong": "No %d" % i,
                    "worngTwo": "Quizá %d" % i, "wrongThree": "Nunca %d" % i, "category": "Historia",
                    "SubTipo": "Importada", "Dificultad": "Fácil", "ID": "IMP%03d" % i} for i in range(1, 501)]
        bad = [dict(r) for r in records]
        del bad[316]["right"]
        total = http("GET", self.base + "/public/questions?limit=1&page=1")[1]["total"]
        for name, content in (("malo.json", bad), ("bueno.json", records)):
            with open(os.path.join(self.work, name), "w", encoding="utf-8") as out:
                json.dump(content, out, ensure_ascii=False)
        driver.find_element(By.ID, "question-file").send_keys(os.path.join(self.work, "malo.json"))
        driver.find_element(By.ID, "question-import-submit").click()
        self.wait_text("#message", "question 317 (ID IMP317)")
        self.assertEqual(http("GET", self.base + "/public/questions?limit=1&page=1")[1]["total"], total)
        self.shot("04-question-import-refused")
        driver.find_element(By.ID, "question-file").send_keys(os.path.join(self.work, "bueno.json"))
        driver.find_element(By.ID, "question-import-submit").click()
        self.wait_text("#message", "500 preguntas importadas de bueno.json")
        self.assertEqual(http("GET", self.base + "/public/questions?limit=1&page=1")[1]["total"], total + 500)
        self.assertEqual(self.served_question("IMP317")["question"], "¿Pregunta importada 317?")

        # A challenge edited in its form: an impossible cooldown and a missing picture are refused,
        # each by its member's name, and nothing changes; then the edit is served to the game.
        before_challenge = self.challenge(token, "Café Aurora")
        driver.find_element(By.CSS_SELECTOR, "nav [data-page=content]").click()
        self.wait_for("#challenge-list tbody tr[data-id='101']").click()
        self.wait_for("#challenge-fields [data-member=CoolDownDesafioMinutos]")
        self.wait_for("#challenge-fields .field-picture img")  # the pictures are previewed
        WebDriverWait(driver, 10).until(lambda d: d.execute_script(
            "return [...document.querySelectorAll('#challenge-fields .field-picture img')]"
            ".filter(i => !i.hidden).every(i => i.complete && i.naturalWidth > 0)"))
        self.shot("05-challenge-form")
        self.set_member("CoolDownDesafioMinutos", -30)
        driver.find_element(By.ID, "challenge-save").click()
        self.wait_text("#message", "CoolDownDesafioMinutos")
        self.set_member("CoolDownDesafioMinutos", 90)
        self.set_member("LinkImagenMarca", "{{BASE_URL}}/pictures/no-existe.png")
        self.wait_text("#challenge-fields [data-for=LinkImagenMarca]", "no se encuentra")
        driver.find_element(By.ID, "challenge-save").click()
        self.wait_text("#message", "LinkImagenMarca")
        self.assertIn("invalid", self.member("LinkImagenMarca").find_element(By.XPATH, "..").get_attribute("class"))
        self.shot("06-challenge-refused")
        self.assertEqual(self.challenge(token, "Café Aurora"), before_challenge)
        # A new name would start an empty board: the page asks first, and a "no" sends nothing.
        self.set_member("Nombre", "Café Aurora Plus")
        driver.find_element(By.ID, "challenge-save").click()
        question = WebDriverWait(driver, 10).until(ready.alert_is_present())
        self.assertIn("tabla de posiciones vacía", question.text)
        question.dismiss()
        self.assertEqual(self.challenge(token, "Café Aurora"), before_challenge)
        self.set_member("Nombre", "Café Aurora")
        self.set_member("LinkImagenMarca", before_challenge["LinkImagenMarca"])
        self.set_member("DescripcionDesafio", "Despertá tu mente con Café Aurora: ¡ahora cada hora y media!")
        driver.find_element(By.ID, "challenge-save").click()
        self.wait_text("#message", "Desafío «Café Aurora» guardado")
        edited = self.challenge(token, "Café Aurora")
        # Restored above with the address the game sees; stored as the placeholder, so it survives a move.
        status, stored = http("GET", self.base + "/admin/api/titledata",
                              headers={"Cookie": "trivia_operator=" + cookie["value"]})
        self.assertEqual(status, 200)
        self.assertEqual(next(c for c in stored["challenges"] if c["Id"] == "101")["LinkImagenMarca"],
                         "{{BASE_URL}}/pictures/sponsor-cafe.png")
        self.assertEqual(edited["CoolDownDesafioMinutos"], 90)
        self.assertEqual(edited["DescripcionDesafio"], "Despertá tu mente con Café Aurora: ¡ahora cada hora y media!")
        self.assertEqual({k: v for k, v in edited.items() if k not in ("CoolDownDesafioMinutos", "DescripcionDesafio")},
                         {k: v for k, v in before_challenge.items() if k not in ("CoolDownDesafioMinutos", "DescripcionDesafio")})
        # The other keys as JSON: what does not parse is refused before it leaves the page.
        status_form = self.wait_for(".title-key[data-key=ServerStatus] textarea")
        status_form.clear()
        status_form.send_keys('{"Items": [')
        driver.find_element(By.CSS_SELECTOR, ".title-key[data-key=ServerStatus] button[type=submit]").click()
        self.wait_text("#message", "no es JSON válido")
        self.shot("07-content")

        # Live figures: a game played meanwhile shows up at the page's next refresh.
        driver.find_element(By.CSS_SELECTOR, "nav [data-page=figures]").click()
        self.wait_text("#figure-list", "Partidas en 24 horas\n1")
        self.play(token)
        WebDriverWait(driver, 15).until(ready.text_to_be_present_in_element(
            (By.ID, "figure-list"), "Partidas en 24 horas\n2"))
        figures = driver.find_element(By.ID, "figure-list").text
        self.assertIn("Jugadores hoy\n1", figures)
        self.assertIn("Errores del servidor (5xx), última hora\n0,0 %", figures)
        self.wait_text("#figure-top tbody", "Ana Prueba")
        self.shot("08-figures")

        # Players: found by name, with balance, games and items.
        driver.find_element(By.CSS_SELECTOR, "nav [data-page=players]").click()
        self.wait_for("#player-query").send_keys("Ana")
        driver.find_element(By.ID, "player-search-submit").click()
        self.wait_text("#player-results tbody", player_id)
        driver.find_element(By.CSS_SELECTOR, "#player-results tbody tr").click()
        self.wait_text("#player-detail", "Saldo")
        self.assertIn("TK: 5", driver.find_element(By.ID, "player-detail").text)
        self.shot("09-player")

        # Seasons: the trophies shown first, then handed out.
        driver.find_element(By.ID, "player-grant").click()
        self.wait_for("button.season-end[data-statistic=Trivolta]").click()
        self.wait_text("#season-preview-ranking tbody", "Ana Prueba")
        self.assertIn("1 jugador recibirá", driver.find_element(By.ID, "season-preview-summary").text)
        self.shot("10-season-preview")
        driver.find_element(By.ID, "season-end-confirm").click()
        self.wait_text("#message", "1 trofeo entregado")

        # A prize to the player found above (its id already in the form), for a dated challenge.
        self.assertEqual(driver.find_element(By.ID, "prize-player").get_attribute("value"), player_id)
        Select(driver.find_element(By.ID, "prize-item")).select_by_value("Premio Trivolta")
        driver.find_element(By.CSS_SELECTOR, "#prize-form input[name=TituloDelPremio]").send_keys("Entrada al cine")
        driver.find_element(By.CSS_SELECTOR, "#prize-form input[name=NombreDesafio]").send_keys("Café Aurora 5/3/2026")
        driver.find_element(By.ID, "prize-submit").click()
        # The season's message also says "entregado": wait for the prize's own.
        self.wait_text("#message", "Premio «Premio Trivolta» entregado")
        self.shot("11-seasons-prize")

        inventory = self.game("FetchInventory", {}, token)["Inventory"]
        trophy = next(i for i in inventory if i["CustomData"].get("LeadeboardName") == "Trivolta")
        self.assertEqual(trophy["CustomData"]["Position"], "1")
        prize = next(i for i in inventory if i["ItemId"] == "Premio Trivolta")
        self.assertEqual(prize["CustomData"]["TituloDelPremio"], "Entrada al cine")

        # The winner claims: registers with personal data and reports the prize.
        account = {"email": "ana@correo.example", "password": "clave-de-ana-1", "fullName": "=Ana Prueba",
                   "phoneNumber": 5491155550000, "genre": "Femenino", "DNI": 30123456,
                   "birthday": "1990-05-04", "province": "Córdoba"}
        status, reply = http("POST", self.base + "/public/register", account, json_headers)
        self.assertEqual(status, 200, reply)
        status, tokens = http("POST", self.base + "/public/login",
                              {"type": "user", "email": account["email"], "password": account["password"]},
                              json_headers)
        self.assertEqual(status, 200, tokens)
        status, reply = http("POST", self.base + "/public/winner",
                             {"playfabId": player_id, "date": "2026-03-05", "user": ""},
                             dict(json_headers, Authorization="Bearer " + tokens["token"]))
        self.assertEqual(status, 200, reply)

        # The winner's report with the personal data, for operators only; its CSV defuses formulas.
        for path in ("winners", "winners.csv"):
            self.assertEqual(http("GET", self.base + "/admin/api/" + path)[0], 401, path)
        driver.find_element(By.CSS_SELECTOR, "nav [data-page=winners]").click()
        self.wait_text("#winners-list tbody", "30123456")
        row = driver.find_element(By.CSS_SELECTOR, "#winners-list tbody tr").text
        for value in (player_id, "2026-03-05", "ana@correo.example", "=Ana Prueba", "Córdoba"):
            self.assertIn(value, row)
        self.shot("12-winners")
        driver.find_element(By.ID, "winners-csv").click()
        path = os.path.join(self.downloads, "ganadores.csv")
        WebDriverWait(driver, 15).until(lambda d: os.path.exists(path) and os.path.getsize(path) > 0)
        with open(path, encoding="utf-8", newline="") as exported:
            lines = exported.read().split("\r\n")
        self.assertTrue(lines[0].startswith("reported,playerId,challengeDate"), lines[0])
        self.assertIn("'=Ana Prueba", lines[1])
        self.assertIn(player_id + ",2026-03-05,", lines[1])

        # Every change is in the audit trail, with who made it.
        driver.find_element(By.CSS_SELECTOR, "nav [data-page=audit]").click()
        self.wait_text("#audit-list tbody", "winners.export")
        audit = driver.find_element(By.ID, "audit-list").text
        for action in ("signin", "question.edit", "questions.import", "challenge.edit", "season.end",
                       "prize.grant", "winners.export"):
            self.assertIn(action, audit)
        self.assertIn("ana.op", audit)
        self.shot("13-audit")

        # Signed out, the old cookie opens nothing.
        driver.find_element(By.ID, "signout").click()
        self.wait_for("#signin-name")
        status, _ = http("GET", self.base + "/admin/api/session",
                         headers={"Cookie": "trivia_operator=" + cookie["value"]})
        self.assertEqual(status, 401)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
