#!/usr/bin/python3
"""The registration and reset pages in headless Chromium, as a visitor uses them.

Starts motavo-site on loopback with a mail sink, registers through the form
(first with a mistake, then right), asks for a reset link, follows it from the
mail and sets a new password, then logs in with the login call Motavo sends.
Screenshots go to OUT_DIR.
    registration_walk.py MOTAVO_SITE OUT_DIR
"""
import base64
import pathlib
import re
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from headless_chromium import open_browser


class MailSink(threading.Thread):
    """A mail server on loopback that keeps every mail's decoded body."""

    def __init__(self):
        super().__init__(daemon=True)
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.bodies = []

    def run(self):
        while True:
            connection, _ = self.listener.accept()
            with connection, connection.makefile("rwb") as stream:
                stream.write(b"220 sink\r\n"); stream.flush()
                data = None
                for line in stream:
                    line = line.rstrip(b"\r\n")
                    if data is not None:
                        if line == b".":
                            text = b"\r\n".join(data).split(b"\r\n\r\n", 1)[1]
                            self.bodies.append(base64.b64decode(text).decode("utf-8"))
                            data = None
                            stream.write(b"250 kept\r\n")
                        else:
                            data.append(line)
                    elif line == b"DATA":
                        data = []
                        stream.write(b"354 go on\r\n")
                    elif line == b"QUIT":
                        stream.write(b"221 bye\r\n"); stream.flush()
                        break
                    else:
                        stream.write(b"250 ok\r\n")
                    stream.flush()


def login(base, name, password):
    body = ('<?xml version="1.0"?><SOAP:Envelope xmlns:SOAP="http://schemas.xmlsoap.org/soap/envelope/">'
            '<SOAP:Body><userLogin xmlns="http://192.168.0.2:1377/WS/"><txtName>%s</txtName>'
            '<txtPass>%s</txtPass></userLogin></SOAP:Body></SOAP:Envelope>' % (name, password))
    request = urllib.request.Request(base + "WS/userService.asmx", body.encode("utf-8"),
                                     {"Content-Type": "text/xml; charset=utf-8"})
    reply = urllib.request.urlopen(request, timeout=30).read().decode("utf-8")
    return re.search(r"<userLoginResult>([^<]*)<", reply).group(1)


def submit(browser, button, text):
    """Presses a form's button and waits for the page that answers with `text`."""
    browser.find_element(By.ID, button).click()
    try:
        WebDriverWait(browser, 30).until(lambda b: text in b.page_source)
    except Exception:
        pass
    return text in browser.page_source


def expect(condition, what):
    if not condition:
        raise SystemExit("registration walk: " + what)
    print("ok:", what)


def main():
    site_program, out = sys.argv[1], pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    sink = MailSink()
    sink.start()
    data = tempfile.mkdtemp()
    site = subprocess.Popen([site_program, "--data", data, "--port", "0", "--smtp-host", "127.0.0.1",
                             "--smtp-port", str(sink.port)], stdout=subprocess.PIPE, text=True)
    try:
        port = re.search(r":(\d+)/", site.stdout.readline()).group(1)
        base = "http://127.0.0.1:%s/" % port
        browser = open_browser()
        try:
            browser.get(base + "register.html")
            browser.find_element(By.ID, "name").send_keys("王小明")
            browser.find_element(By.ID, "password").send_keys("abc")
            browser.find_element(By.ID, "password2").send_keys("abc")
            browser.find_element(By.ID, "email").send_keys("wang@example.com")
            expect(submit(browser, "register-button", "密码太短"),
                   "a short password is refused in Chinese on the same page")
            expect(browser.find_element(By.CSS_SELECTOR, "#register .error").text.startswith("密码太短"),
                   "the refusal is shown in the form's error box")
            expect(browser.find_element(By.ID, "name").get_attribute("value") == "王小明", "the name is kept")
            expect(browser.find_element(By.ID, "password").get_attribute("value") == "", "the password is not")
            browser.save_screenshot(str(out / "register-error-800.png"))
            browser.find_element(By.ID, "password").send_keys("week1pw")
            browser.find_element(By.ID, "password2").send_keys("week1pw")
            expect(submit(browser, "register-button", "注册成功"), "the account is registered")
            browser.save_screenshot(str(out / "register-done-800.png"))
            expect(login(base, "王小明", "week1pw").startswith("1|"), "it logs in as Motavo does")

            browser.set_window_size(390, 844)
            browser.get(base + "register.html")
            browser.save_screenshot(str(out / "register-phone.png"))
            browser.find_element(By.ID, "forgot-name").send_keys("王小明")
            expect(submit(browser, "forgot-button", "w***@example.com"), "the reset link is mailed")
            link = re.search(r"http://\S+/reset\.html\?token=[0-9a-f]+", sink.bodies[0]).group(0)
            browser.get(link.replace("http://127.0.0.1:8765/", base))
            browser.find_element(By.ID, "password").send_keys("newpass1")
            browser.find_element(By.ID, "password2").send_keys("newpass1")
            expect(submit(browser, "reset-button", "密码已修改"), "the new password is set")
            browser.save_screenshot(str(out / "reset-done-phone.png"))
            expect(login(base, "王小明", "newpass1").startswith("1|"), "the new password logs in")
            expect(login(base, "王小明", "week1pw") == "0", "the old one does not")
            browser.get(link.replace("http://127.0.0.1:8765/", base))
            expect("已失效" in browser.page_source, "the link works once")
        finally:
            browser.quit()
    finally:
        site.terminate()
        site.wait(10)


if __name__ == "__main__":
    main()
