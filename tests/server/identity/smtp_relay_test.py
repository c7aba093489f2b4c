#!/usr/bin/python3
"""Password-reset mail through a real SMTP conversation: a small relay of the test's own (on a free
loopback port, AUTH PLAIN and LOGIN) takes the mail of a real trivia-server started with --smtp; the
mail carries the reset link, which sets a new password; the relay's password shows up in no log
line. A relay that is not there leaves the mail in the outbox after the retries.

Usage: smtp_relay_test.py TRIVIA_SERVER ASSETS_DIR
"""
import base64
import json
import os
import re
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

SERVER, ASSETS = sys.argv[1], sys.argv[2]
RELAY_USER, RELAY_PASSWORD = "relay-user", "s3cr3t-del-relé"


class Relay(socketserver.ThreadingTCPServer):
    """Accepts every mail; keeps (credentials, envelope, message) of each."""

    allow_reuse_address = True
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), RelayHandler)
        self.mails = []
        self.arrived = threading.Condition()


class RelayHandler(socketserver.StreamRequestHandler):
    def say(self, line):
        self.wfile.write((line + "\r\n").encode())

    def line(self):
        return self.rfile.readline().decode("utf-8", "replace").rstrip("\r\n")

    def handle(self):
        self.say("220 relay.test ESMTP")
        auth, sender, recipients = None, None, []
        while True:
            command = self.line()
            verb = command.split(" ", 1)[0].upper()
            if verb in ("EHLO", "HELO"):
                self.wfile.write(b"250-relay.test\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n")
            elif verb == "AUTH":
                parts = command.split(" ")
                if parts[1].upper() == "PLAIN":
                    if len(parts) > 2:
                        answer = parts[2]
                    else:
                        self.say("334 ")
                        answer = self.line()
                    _, user, password = base64.b64decode(answer).decode().split("\0")
                else:
                    self.say("334 VXNlcm5hbWU6")
                    user = base64.b64decode(self.line()).decode()
                    self.say("334 UGFzc3dvcmQ6")
                    password = base64.b64decode(self.line()).decode()
                auth = (user, password)
                self.say("235 2.7.0 accepted")
            elif verb == "MAIL":
                sender = command[command.index("<") + 1:command.index(">")]
                self.say("250 OK")
            elif verb == "RCPT":
                recipients.append(command[command.index("<") + 1:command.index(">")])
                self.say("250 OK")
            elif verb == "DATA":
                self.say("354 go on")
                lines = []
                while True:
                    line = self.rfile.readline()
                    if line in (b".\r\n", b""):
                        break
                    lines.append(line[1:] if line.startswith(b"..") else line)
                with self.server.arrived:
                    self.server.mails.append((auth, sender, recipients, b"".join(lines).decode()))
                    self.server.arrived.notify_all()
                self.say("250 queued")
            elif verb == "QUIT" or not command:
                self.say("221 bye")
                return
            else:
                self.say("250 OK")


def http(method, url, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            return reply.status, reply.read().decode()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


class Server:
    def __init__(self, work, *options, env=None):
        self.log = os.path.join(work, "server.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                [SERVER, "--port", "0", "--db", os.path.join(work, "trivia.db"), "--assets", ASSETS, *options],
                stdout=subprocess.PIPE, stderr=log, text=True, env={**os.environ, **(env or {})})
        self.base = self.process.stdout.readline().strip()
        assert self.base.startswith("http://127.0.0.1:"), self.base

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()


class SmtpRelay(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="smtp-test-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_reset_mail_goes_through_the_relay_with_a_working_link(self):
        relay = Relay()
        threading.Thread(target=relay.serve_forever, daemon=True).start()
        port = relay.server_address[1]
        # The user in the URL, the password in the setting, as a deployment keeps it out of `ps`.
        server = Server(self.work, "--smtp", f"smtp://{RELAY_USER}@127.0.0.1:{port}",
                        "--mail-from", "cuentas@trivia.example", env={"TRIVIA_SMTP_PASSWORD": RELAY_PASSWORD})
        try:
            status, _ = http("POST", server.base + "/identity/v1/signUp",
                             {"email": "Olvido@Example.com", "password": "secreto1"})
            self.assertEqual(status, 200)
            status, _ = http("POST", server.base + "/identity/v1/sendPasswordReset", {"email": "olvido@example.com"})
            self.assertEqual(status, 200)
            with relay.arrived:
                relay.arrived.wait_for(lambda: relay.mails, timeout=15)
            self.assertEqual(len(relay.mails), 1)
            auth, sender, recipients, message = relay.mails[0]
            self.assertEqual(auth, (RELAY_USER, RELAY_PASSWORD))
            self.assertEqual(sender, "cuentas@trivia.example")
            self.assertEqual(recipients, ["olvido@example.com"])
            self.assertIn("To: <olvido@example.com>", message)
            self.assertIn("Subject: =?UTF-8?Q?Restablec", message)
            link = re.search(r"(http://127\.0\.0\.1:\d+/identity/reset\?token=([0-9a-f]{64}))", message)
            self.assertIsNotNone(link, message)
            self.assertTrue(link.group(1).startswith(server.base))
            status, page = http("GET", link.group(1))
            self.assertEqual(status, 200)
            self.assertIn("contraseña nueva", page)
            status, _ = http("POST", server.base + "/identity/v1/resetPassword",
                             {"token": link.group(2), "newPassword": "recuperada"})
            self.assertEqual(status, 200)
            status, _ = http("POST", server.base + "/identity/v1/signInWithPassword",
                             {"email": "olvido@example.com", "password": "recuperada"})
            self.assertEqual(status, 200)
            # No mail without an account, and the answer alike.
            status, _ = http("POST", server.base + "/identity/v1/sendPasswordReset", {"email": "nadie@example.com"})
            self.assertEqual(status, 200)
            time.sleep(0.5)
            self.assertEqual(len(relay.mails), 1)
            self.assertFalse(os.path.exists(os.path.join(self.work, "outbox")))
        finally:
            log = server.stop()
            relay.shutdown()
            relay.server_close()
        self.assertIn("mail handed to the relay", log)
        self.assertNotIn(RELAY_PASSWORD, log)

    def test_a_relay_that_is_not_there_leaves_the_mail_in_the_outbox(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            closed = probe.getsockname()[1]
        server = Server(self.work, "--smtp", f"smtp://{RELAY_USER}:{RELAY_PASSWORD}@127.0.0.1:{closed}")
        try:
            http("POST", server.base + "/identity/v1/signUp", {"email": "sinrele@example.com", "password": "secreto1"})
            started = time.monotonic()
            status, _ = http("POST", server.base + "/identity/v1/sendPasswordReset", {"email": "sinrele@example.com"})
            self.assertEqual(status, 200)
            self.assertLess(time.monotonic() - started, 2, "the request waited for the relay")
            outbox = os.path.join(self.work, "outbox")

            def kept():
                # A mail is written under a hidden temporary name first, then renamed: only the
                # renamed file counts.
                names = os.listdir(outbox) if os.path.isdir(outbox) else []
                return [name for name in names if name.endswith(".eml")]

            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not kept():
                time.sleep(0.2)
            mails = kept()
            self.assertEqual(len(mails), 1)
            with open(os.path.join(outbox, mails[0]), encoding="utf-8") as mail:
                self.assertIn("/identity/reset?token=", mail.read())
        finally:
            log = server.stop()
        self.assertIn("kept in", log)
        self.assertNotIn(RELAY_PASSWORD, log)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
