"""The online login service of the stand-in site: SOAP 1.1 operation userLogin.

Accounts live in accounts.json in the site's data folder, as
{"name": {"salt": hex, "hash": hex}} with PBKDF2-SHA256 password hashes; add
them with add_account.py. Answers "1|<key>" (admitted, with a fresh key),
"0" (wrong password) or "2" (unknown account); a request that is not a
userLogin call gets a SOAP fault. Passwords are never logged or echoed.
"""
import hashlib
import hmac
import json
import secrets
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

SOAP_NS = "http://schemas.xmlsoap.org/soap/envelope/"
ACCOUNTS_FILE = "accounts.json"
ITERATIONS = 100_000
LARGEST_REQUEST = 64 * 1024


def hash_password(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, ITERATIONS)


def load_accounts(folder):
    try:
        return json.loads((folder / ACCOUNTS_FILE).read_text(encoding="utf-8"))
    except FileNotFoundError:
        return {}


def check(accounts, name, password):
    account = accounts.get(name)
    if account is None:
        return "2"
    expected = bytes.fromhex(account["hash"])
    if not hmac.compare_digest(hash_password(password, bytes.fromhex(account["salt"])), expected):
        return "0"
    return "1|" + secrets.token_hex(8)


def local(tag):
    return tag.rsplit("}", 1)[-1]


def read_call(body):
    """(name, password) of a userLogin call, or None for anything else."""
    if len(body) > LARGEST_REQUEST or b"<!DOCTYPE" in body or b"<!ENTITY" in body:
        return None
    try:
        root = ET.fromstring(body)
    except ET.ParseError:
        return None
    if root.tag != "{%s}Envelope" % SOAP_NS:
        return None
    body_element = root.find("{%s}Body" % SOAP_NS)
    if body_element is None or len(body_element) == 0 or local(body_element[0].tag) != "userLogin":
        return None
    fields = {local(child.tag): child.text or "" for child in body_element[0]}
    if "txtName" not in fields or "txtPass" not in fields:
        return None
    return fields["txtName"], fields["txtPass"]


def envelope(inner):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s"><soap:Body>%s</soap:Body></soap:Envelope>'
            % (SOAP_NS, inner)).encode("utf-8")


def user_login(request):
    headers = {"Content-Type": "text/xml; charset=utf-8"}
    call = read_call(request.body)
    if call is None:
        fault = ("<soap:Fault><faultcode>soap:Client</faultcode>"
                 "<faultstring>Not a userLogin request</faultstring></soap:Fault>")
        return 500, headers, envelope(fault)
    result = check(load_accounts(request.options.data), *call)
    namespace = "http://192.168.0.2:1377/WS/"
    reply = ('<userLoginResponse xmlns="%s"><userLoginResult>%s</userLoginResult>'
             "</userLoginResponse>" % (namespace, escape(result)))
    return 200, headers, envelope(reply)


ROUTES = [("POST", "/WS/userService.asmx", user_login)]
