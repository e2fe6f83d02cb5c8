#!/usr/bin/env bash
# Registers an account through the site's registration form, as a visitor
# without a browser would: fetch the form (its cookie and token), post it.
#   register-account.sh SITE_ADDRESS NAME PASSWORD [EMAIL]
set -euo pipefail
site=${1%/}
jar=$(mktemp)
trap 'rm -f "$jar"' EXIT
token=$(curl -fsS -c "$jar" "$site/register.html" | sed -n 's|.*name="token" value="\([^"]*\)".*|\1|p' | head -n 1)
page=$(curl -fsS -b "$jar" --data-urlencode "token=$token" --data-urlencode "name=$2" \
  --data-urlencode "password=$3" --data-urlencode "password2=$3" --data-urlencode "email=${4:-}" \
  "$site/register.html")
if ! grep -q '注册成功' <<<"$page"; then
  echo "register-account: $2 was not registered:" >&2
  sed -n 's|.*<p class="error">\([^<]*\)</p>.*|\1|p' <<<"$page" >&2
  exit 1
fi
echo "registered $2"
