#!/usr/bin/python3
"""Registers the first week's owner through the site's registration page in
headless Chromium, as the owner would: open the page, fill in the form, press
the button, and read the answer. A picture of the answer goes to SHOT_DIR.
    register_owner.py SITE_ADDRESS NAME PASSWORD SHOT_DIR
"""
import pathlib
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The site's browser helper, shared with the site's own walk.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "service" / "browser"))
from headless_chromium import open_browser  # noqa: E402


def main():
    site, name, password, shots = sys.argv[1].rstrip("/") + "/", sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
    shots.mkdir(parents=True, exist_ok=True)
    browser = open_browser()
    try:
        browser.get(site + "register.html")
        for field, text in (("name", name), ("password", password), ("password2", password)):
            browser.find_element(By.ID, field).send_keys(text)
        form = browser.find_element(By.ID, "register-button")
        form.click()
        # The form's page goes stale once the answer has replaced it.
        WebDriverWait(browser, 60).until(lambda b: "注册成功" in b.page_source or
                                         b.find_elements(By.CSS_SELECTOR, "#register .error"))
        browser.save_screenshot(str(shots / "register-owner.png"))
        if "注册成功" not in browser.page_source:
            errors = [e.text for e in browser.find_elements(By.CSS_SELECTOR, "#register .error")]
            raise SystemExit("register_owner: %s was not registered: %s" % (name, "; ".join(errors)))
        if "帐号“%s”注册成功" % name not in browser.page_source:
            raise SystemExit("register_owner: the success page does not name %s" % name)
        print("registered %s through the form in Chromium" % name)
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
