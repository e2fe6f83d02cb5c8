#!/usr/bin/env python3
"""Adds an account to the stand-in login service, or changes its password.

    add_account.py [--data DIR] NAME PASSWORD
"""
import argparse
import json
import pathlib
import secrets
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import login_service  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=str(HERE / "data"))
    parser.add_argument("name")
    parser.add_argument("password")
    options = parser.parse_args()
    folder = pathlib.Path(options.data)
    folder.mkdir(parents=True, exist_ok=True)
    accounts = login_service.load_accounts(folder)
    salt = secrets.token_bytes(16)
    accounts[options.name] = {"salt": salt.hex(),
                              "hash": login_service.hash_password(options.password, salt).hex()}
    (folder / login_service.ACCOUNTS_FILE).write_text(
        json.dumps(accounts, ensure_ascii=False, indent=1, sort_keys=True) + "\n", encoding="utf-8")
    print("account %s saved in %s" % (options.name, folder / login_service.ACCOUNTS_FILE))


if __name__ == "__main__":
    main()
