/*
 * Puts together the password reset page from fixed pieces of HTML. The head comes first, then
 * either the form or the notice, then the closing tags. No request data is written into the page:
 * its script reads the token from the address in the browser and posts it along with the new
 * password.
 */
#include "server/identity/ResetPage.h"

namespace server {

namespace {
// Leaves the card's div and the body open; ResetPage closes them after the chosen piece.
constexpr const char* kHead = R"(<!doctype html>
<html lang="es"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>Trivolta · Nueva contraseña</title>
<style>
body{margin:0;font-family:system-ui,sans-serif;background:#3b1370;color:#2a0e52;display:flex;min-height:100vh;
align-items:center;justify-content:center}
.card{background:#fff;border-radius:24px;padding:32px;max-width:360px;width:90%;box-shadow:0 8px 24px #0004}
h1{margin:0 0 16px;font-size:24px;color:#2a0e52}
input{width:100%;box-sizing:border-box;font-size:18px;padding:12px;border:2px solid #ccc;border-radius:12px;margin:8px 0}
button{width:100%;font-size:20px;padding:14px;border:0;border-radius:14px;background:#e6007e;color:#fff;font-weight:bold}
#msg{min-height:24px;margin-top:12px}
</style></head><body><div class="card">)";

// The message box stands outside the form, so it remains to show the success text once the form is
// removed. The length of 6 here and in the error text mirrors IdentityService::kMinPassword. A
// failed reply that is not JSON or carries no code falls through to the text about the expired
// link.
constexpr const char* kForm = R"(<h1>Elegí una contraseña nueva</h1>
<form id="f"><input id="p1" type="password" autocomplete="new-password" placeholder="Contraseña nueva" minlength="6" required>
<input id="p2" type="password" autocomplete="new-password" placeholder="Repetí la contraseña" minlength="6" required>
<button type="submit">Guardar</button></form><div id="msg"></div>
<script>
const token = new URLSearchParams(location.search).get('token') || '';
const msg = document.getElementById('msg');
document.getElementById('f').addEventListener('submit', async (e) => {
  e.preventDefault();
  const p1 = document.getElementById('p1').value, p2 = document.getElementById('p2').value;
  if (p1 !== p2) { msg.textContent = 'Las contraseñas no coinciden.'; return; }
  const r = await fetch('/identity/v1/resetPassword', {method: 'POST', headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({token: token, newPassword: p1})});
  if (r.ok) { document.getElementById('f').remove(); msg.textContent = 'Listo: ya podés entrar con tu contraseña nueva.'; }
  else {
    const b = await r.json().catch(() => ({}));
    const code = b.error ? b.error.code : '';
    msg.textContent = code === 'WeakPassword' ? 'La contraseña necesita al menos 6 caracteres.'
                                              : 'El enlace ya no vale. Pedí otro desde el juego.';
  }
});
</script>)";

constexpr const char* kSpent =
    R"(<h1>Enlace vencido</h1><p>Este enlace ya se usó o venció. Pedí otro desde el juego.</p>)";
}  // namespace

// The flag only picks what is shown; the link can still expire while the form is open, and the
// script then shows the refusal of the post.
std::string ResetPage(bool linkValid) {
    std::string page = kHead;
    page += linkValid ? kForm : kSpent;
    page += "</div></body></html>\n";
    return page;
}

}  // namespace server
