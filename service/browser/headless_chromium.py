"""Debian's Chromium, headless, driven through chromedriver: the browser the
site's pages are tried in, by the site's own walk and by the first-week walk."""
from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def open_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=800,900",
                 "--lang=zh-CN", "--no-proxy-server"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
